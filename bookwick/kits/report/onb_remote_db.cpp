#include "kits/report/onb_remote_db.h"

#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

namespace {

bool isWord(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}
bool isSpace(QChar c) {
  const char16_t u = c.unicode();
  return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f' || u == '\v';
}
bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Whether `word` (upper-case ASCII) stands at `i`, in any case.
bool wordAt(QStringView s, qsizetype i, QLatin1StringView word) {
  if (i + word.size() > s.size()) return false;
  for (qsizetype k = 0; k < word.size(); ++k) {
    char16_t c = s[i + k].unicode();
    if (c >= 'a' && c <= 'z') c = char16_t(c - 'a' + 'A');
    if (c != char16_t(word[k].unicode())) return false;
  }
  return true;
}
qsizetype skipSpace(QStringView s, qsizetype i) {
  while (i < s.size() && isSpace(s[i])) ++i;
  return i;
}
bool boundaryAfter(QStringView s, qsizetype i) { return i >= s.size() || !isWord(s[i]); }
char16_t upper(QChar c) {
  const char16_t u = c.unicode();
  return u >= 'a' && u <= 'z' ? char16_t(u - 'a' + 'A') : u;
}

enum class Piece { Code, Quoted, Comment };
struct Token {
  Piece piece;
  qsizetype from;
  qsizetype size;
};

// Just past the quote opened at `open` (a doubled quote mark stays inside it), or the end of the text.
qsizetype sqlQuotedEnd(QStringView sql, qsizetype open) {
  const QChar mark = sql[open];
  qsizetype j = open + 1;
  while (j < sql.size()) {
    if (sql[j] == mark) {
      if (j + 1 < sql.size() && sql[j + 1] == mark) {
        j += 2;
        continue;
      }
      return j + 1;
    }
    ++j;
  }
  return j;
}

// The statement cut into code, quoted texts and names (copied as written), and line comments.
std::vector<Token> tokens(QStringView sql) {
  std::vector<Token> out;
  qsizetype i = 0, codeFrom = 0;
  const qsizetype n = sql.size();
  const auto flushCode = [&](qsizetype to) {
    if (to > codeFrom) out.push_back({Piece::Code, codeFrom, to - codeFrom});
  };
  while (i < n) {
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"') {
      flushCode(i);
      const qsizetype j = sqlQuotedEnd(sql, i);
      out.push_back({Piece::Quoted, i, j - i});
      i = codeFrom = j;
    } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
      flushCode(i);
      qsizetype j = i;
      while (j < n && sql[j] != u'\n') ++j;
      out.push_back({Piece::Comment, i, j - i});
      i = codeFrom = j;
    } else {
      ++i;
    }
  }
  flushCode(n);
  return out;
}

// The three rewrites over a code piece in one walk, appended to `out`: at each word start, the match its
// first letter may begin, the rest copied in runs.
template <typename Match>
void rewrite(QStringView s, Match match, QString& out) {
  qsizetype i = 0, copied = 0;
  const qsizetype n = s.size();
  const QChar* d = s.data();
  while (i < n) {
    if (!isWord(d[i])) {
      ++i;
      continue;
    }
    const qsizetype end = match(s, i, out, copied);
    if (end > i) {
      i = copied = end;
      continue;
    }
    while (i < n && isWord(d[i])) ++i;
  }
  out.append(s.mid(copied));
}

// Where a character code ends, without writing it.
qsizetype charCodeEnd(QStringView s, qsizetype i) {
  if (!wordAt(s, i, QLatin1StringView("CHAR"))) return -1;
  qsizetype j = skipSpace(s, i + 4);
  if (j >= s.size() || s[j] != u'(') return -1;
  j = skipSpace(s, j + 1);
  const qsizetype digits = j;
  while (j < s.size() && isDigit(s[j])) ++j;
  if (j == digits) return -1;
  j = skipSpace(s, j);
  if (j >= s.size() || s[j] != u')') return -1;
  return j + 1;
}

qsizetype charCode(QStringView s, qsizetype i, QString& out) {
  const qsizetype end = charCodeEnd(s, i);
  if (end < 0) return -1;
  const qsizetype digits = skipSpace(s, skipSpace(s, i + 4) + 1);
  qsizetype digitsEnd = digits;
  while (isDigit(s[digitsEnd])) ++digitsEnd;
  out.append(QLatin1StringView("CHR(")).append(s.mid(digits, digitsEnd - digits)).append(u')');
  return end;
}

qsizetype unlimited(QStringView s, qsizetype i, QString&) {
  if (!wordAt(s, i, QLatin1StringView("LIMIT"))) return -1;
  const qsizetype j = skipSpace(s, i + 5);
  if (j == i + 5 || j + 1 >= s.size() || s[j] != u'-' || s[j + 1] != u'1' || !boundaryAfter(s, j + 2)) return -1;
  return j + 2;
}

qsizetype unlimited(QStringView s, qsizetype i, QString&);

qsizetype realCast(QStringView s, qsizetype i, QString& out) {
  if (!wordAt(s, i, QLatin1StringView("AS"))) return -1;
  qsizetype j = skipSpace(s, i + 2);
  if (j == i + 2) return -1;
  // An unlimited limit between them goes first, leaving its spaces: they then stand together.
  for (qsizetype e; (e = unlimited(s, j, out)) > j;) j = skipSpace(s, e);
  if (!wordAt(s, j, QLatin1StringView("REAL")) || !boundaryAfter(s, j + 4)) return -1;
  return j + 4;
}

// The first built-in the cloud lacks, called or given a quoted text, in a code piece; `quoteFollows`: the
// piece is followed by a quoted text.
QString refusedBuiltIn(QStringView s, bool quoteFollows) {
  static const QLatin1StringView words[] = {QLatin1StringView("GLOB"), QLatin1StringView("PRINTF"),
                                            QLatin1StringView("INSTR"), QLatin1StringView("JULIANDAY")};
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (!isWord(s[i]) || (i > 0 && isWord(s[i - 1]))) continue;
    const char16_t c = upper(s[i]);
    if (c != 'G' && c != 'P' && c != 'I' && c != 'J') continue;
    for (const auto w : words) {
      if (!wordAt(s, i, w)) continue;
      const qsizetype j = skipSpace(s, i + w.size());
      if ((j < s.size() && (s[j] == u'(' || s[j] == u'\'')) || (j == s.size() && quoteFollows))
        return s.mid(i, w.size()).toString();
    }
  }
  return {};
}

class NamedAnswerRoute final : public CallRoute {
 public:
  explicit NamedAnswerRoute(CallRoutePtr read) : read_(std::move(read)) {}
  QCoro::Task<Json> call(QString name, Json params) const override {
    const CallRoutePtr route = read_;
    auto asking = route->call(std::move(name), std::move(params));
    co_return co_await std::move(asking);
  }

 private:
  CallRoutePtr read_;
};

QCoro::Task<void> done() { co_return; }

// A row as the device's own copy gives it: a boolean as 1 or 0. Changed in place, so a large reply's rows are
// handed on, not copied.
void normalise(Json& row) {
  for (auto it = row.begin(); it != row.end(); ++it)
    if (it.value().is_boolean()) it.value() = it.value().get<bool>() ? 1 : 0;
}

}  // namespace

namespace {

// The statement walked as tokens, then searched for the built-ins the cloud lacks: the reading every
// statement must get. The fast walk below hands a statement here when it may name one of them.
QString exactToPostgres(const QString& sqliteSql) {
  const QStringView sql(sqliteSql);
  const std::vector<Token> pieces = tokens(sql);
  QString out;
  out.reserve(sqliteSql.size() + 32);
  // The three rewrites over code, comments gone, then the refusal over what is left.
  std::vector<std::pair<qsizetype, qsizetype>> codeRanges;  // in `out`, for the refusal
  bool lastWasCode = false;
  for (const Token& t : pieces) {
    if (t.piece == Piece::Comment) continue;
    const QStringView text = sql.mid(t.from, t.size);
    if (t.piece == Piece::Quoted) {
      out.append(text);
      lastWasCode = false;
      continue;
    }
    const qsizetype from = out.size();
    rewrite(text, [](QStringView s, qsizetype i, QString& o, qsizetype copied) -> qsizetype {
      if (i > 0 && isWord(s[i - 1])) return -1;
      QString scratch;  // never written: the matches below only measure
      qsizetype end = -1;
      switch (upper(s[i])) {
        case 'C':
          if (charCodeEnd(s, i) < 0) return -1;
          o.append(s.mid(copied, i - copied));
          return charCode(s, i, o);
        case 'L':
          end = unlimited(s, i, scratch);
          if (end > i) o.append(s.mid(copied, i - copied));
          return end;
        case 'A':
          end = realCast(s, i, scratch);
          if (end > i) o.append(s.mid(copied, i - copied)).append(QLatin1StringView("AS DOUBLE PRECISION"));
          return end;
        default:
          return -1;
      }
    }, out);
    if (lastWasCode)
      codeRanges.back().second = out.size();
    else
      codeRanges.emplace_back(from, out.size());
    lastWasCode = true;
  }
  const QStringView written(out);
  for (const auto& [from, to] : codeRanges) {
    const bool quoteFollows = to < out.size() && out[to] == u'\'';
    const QString word = refusedBuiltIn(written.mid(from, to - from), quoteFollows);
    if (!word.isEmpty())
      throw UnsupportedOperationError(QStringLiteral("This query uses the SQLite built-in \"") + word +
                                      QStringLiteral("\", which Velmora does not have. The bill-reference due-date "
                                                     "resolution has not been ported to PostgreSQL yet; the ledger "
                                                     "view is unaffected."));
  }
  return out;
}

}  // namespace

namespace {

// Character kinds of the fast walk; everything past ASCII is "other".
enum : unsigned char { kSqlOther, kSqlWord, kSqlQuote, kSqlDash };
struct SqlKinds {
  unsigned char k[128] = {};
  constexpr SqlKinds() {
    for (int c = 'a'; c <= 'z'; ++c) k[c] = kSqlWord;
    for (int c = 'A'; c <= 'Z'; ++c) k[c] = kSqlWord;
    for (int c = '0'; c <= '9'; ++c) k[c] = kSqlWord;
    k[int('_')] = kSqlWord;
    k[int('\'')] = kSqlQuote;
    k[int('"')] = kSqlQuote;
    k[int('-')] = kSqlDash;
  }
};
constexpr SqlKinds kSqlKinds;
inline unsigned char sqlKindOf(char16_t c) { return c < 128 ? kSqlKinds.k[c] : kSqlOther; }

}  // namespace

// One walk over the text, copying runs as they stand and writing only where a rewrite or a comment cuts
// them; it gives what the token walk gives (a statement naming a refused built-in goes to it).
QString onbToPostgres(const QString& sqliteSql) {
  const qsizetype n = sqliteSql.size();
  const char16_t* in = reinterpret_cast<const char16_t*>(sqliteSql.utf16());
  const QStringView s(sqliteSql);
  // The widest rewrite, "AS REAL" to "AS DOUBLE PRECISION", less than triples what it replaces.
  QString out(3 * n + 16, Qt::Uninitialized);
  char16_t* const w0 = reinterpret_cast<char16_t*>(out.data());
  char16_t* w = w0;
  qsizetype run = 0;  // the input from here on is copied as it stands
  const auto flush = [&](qsizetype to) {
    std::copy(in + run, in + to, w);
    w += to - run;
  };
  const auto put = [&w](QStringView v) {
    std::copy(v.utf16(), v.utf16() + v.size(), w);
    w += v.size();
  };
  QString scratch;
  qsizetype i = 0;
  while (i < n) {
    const char16_t c = in[i];
    switch (sqlKindOf(c)) {
      case kSqlWord: {
        // A word start (a word is always walked whole). The matches read only spaces, brackets, digits and
        // letters past it, which never start a quote or a comment, so they see what the code piece holds.
        qsizetype next = -1;
        switch (c | 0x20) {
          case 'c':
            next = charCodeEnd(s, i);
            if (next > i) {
              flush(i);
              charCode(s, i, scratch);
              put(scratch);
              scratch.clear();
            }
            break;
          case 'l':
            next = unlimited(s, i, scratch);
            if (next > i) flush(i);
            break;
          case 'a':
            next = realCast(s, i, scratch);
            if (next > i) {
              flush(i);
              put(u"AS DOUBLE PRECISION");
            }
            break;
          case 'g': case 'p': case 'i': case 'j':
            // A built-in the cloud lacks may be named: the exact walk decides.
            if (wordAt(s, i, QLatin1StringView("GLOB")) || wordAt(s, i, QLatin1StringView("PRINTF")) ||
                wordAt(s, i, QLatin1StringView("INSTR")) || wordAt(s, i, QLatin1StringView("JULIANDAY")))
              return exactToPostgres(sqliteSql);
            break;
          default: break;
        }
        if (next > i) {
          i = run = next;
          break;
        }
        ++i;
        while (i < n && sqlKindOf(in[i]) == kSqlWord) ++i;
        break;
      }
      case kSqlQuote: {
        i = sqlQuotedEnd(s, i);
        break;
      }
      case kSqlDash:
        if (i + 1 < n && in[i + 1] == u'-') {
          flush(i);
          while (i < n && in[i] != u'\n') ++i;
          run = i;
          break;
        }
        ++i;
        break;
      default: ++i; break;
    }
  }
  flush(n);
  out.truncate(w - w0);
  return out;
}

OnbRemoteDb::OnbRemoteDb(QString companyGuid, CallRoutePtr read, CallRoutePtr longRead)
    : companyGuid_(std::move(companyGuid)),
      read_(orCloud(std::move(read))),
      longRead_(longRead ? std::move(longRead) : longCloudRoute()) {}

std::shared_ptr<OnbRemoteDb> OnbRemoteDb::overCloud(const QString& companyGuid) {
  return std::make_shared<OnbRemoteDb>(companyGuid, cloudRoute(), longCloudRoute());
}

QCoro::Task<Json> OnbRemoteDb::finalAnswer(QString name, Json args) const {
  const CallRoutePtr route = read_;  // kept for the await: the database may go first
  auto call = route->call(std::move(name), std::move(args));
  co_return co_await std::move(call);
}

QCoro::Task<Json> OnbRemoteDb::longAnswer(QString name, Json args) const {
  const CallRoutePtr route = longRead_;
  auto call = route->call(std::move(name), std::move(args));
  co_return co_await std::move(call);
}

CallRoutePtr OnbRemoteDb::finalAnswerRoute() const { return std::make_shared<NamedAnswerRoute>(read_); }

QCoro::Task<OnbQueryResult> OnbRemoteDb::rawQueryWithSchema(QString sql, Json args) const {
  return read(std::move(sql), std::move(args), true);
}

QCoro::Task<std::vector<Json>> OnbRemoteDb::rawRows(QString sql, Json args) const {
  auto reading = read(std::move(sql), std::move(args), false);
  OnbQueryResult r = co_await std::move(reading);
  co_return std::move(r.rows);
}

QCoro::Task<OnbQueryResult> OnbRemoteDb::read(QString sql, Json args, bool normalised) const {
  const QString rewritten = onbToPostgres(sql);
  Json params = Json::object();
  params["companyGuid"] = companyGuid_.toStdString();
  params["sql"] = rewritten.toStdString();
  params["args"] = args.is_array() ? std::move(args) : Json::array();
  const CallRoutePtr route = read_;
  auto asking = route->call(QStringLiteral("runReadQuery"), std::move(params));
  Json reply = co_await std::move(asking);
  OnbQueryResult result;
  if (const Json* columns = json::array(reply, "columns"))
    for (const Json& c : *columns) result.columns.push_back(c.is_string() ? json::toQString(c.get<std::string>()) : json::textForm(c));
  if (reply.is_object())
    if (const auto found = reply.find("rows"); found != reply.end() && found->is_array()) {
      // The reply's own list taken whole: its rows are neither moved one by one nor copied.
      result.rows = std::move(found->get_ref<Json::array_t&>());
      std::erase_if(result.rows, [](const Json& r) { return !r.is_object(); });
      if (normalised)
        for (Json& r : result.rows) normalise(r);
    }
  co_return result;
}

QCoro::Task<OnbQueryResult> OnbRemoteDb::rawQueryWithSchema(QString sql) const {
  return rawQueryWithSchema(std::move(sql), Json::array());
}

QCoro::Task<std::vector<Json>> OnbRemoteDb::rawQuery(QString sql) const { return rawQuery(std::move(sql), Json::array()); }

QCoro::Task<std::vector<Json>> OnbRemoteDb::rawQuery(QString sql, Json args) const {
  auto reading = rawQueryWithSchema(std::move(sql), std::move(args));
  OnbQueryResult r = co_await std::move(reading);
  co_return std::move(r.rows);
}

QCoro::Task<std::vector<Json>> OnbRemoteDb::query(QString sql, Json args) const {
  return rawQuery(std::move(sql), std::move(args));
}

QCoro::Task<void> OnbRemoteDb::execute(const QString& sql) const {
  const QString t = sql.trimmed();
  if (t.isEmpty() || (wordAt(QStringView(t), 0, QLatin1StringView("PRAGMA")) && boundaryAfter(QStringView(t), 6)))
    return done();
  refuse("execute");
}

void OnbRemoteDb::insert(const QString&, const Json&) const { refuse("insert"); }
void OnbRemoteDb::update(const QString&, const Json&, const QString&) const { refuse("update"); }
void OnbRemoteDb::deleteRows(const QString&, const QString&) const { refuse("delete"); }
void OnbRemoteDb::batch() const { refuse("batch"); }
void OnbRemoteDb::transaction() const { refuse("transaction"); }
void OnbRemoteDb::close() const { refuse("close"); }

QString OnbRemoteDb::readOnlySentence(const QString& operation) {
  return QStringLiteral("OnbRemoteDb is read-only; Symbol(\"") + operation +
         QStringLiteral("\") is not available over the API.");
}

void OnbRemoteDb::refuse(const char* operation) {
  throw UnsupportedOperationError(readOnlySentence(QString::fromLatin1(operation)));
}

bool onbOffersStock(const Json& reply, const QString& companyGuid) {
  if (!reply.is_object()) return false;
  const auto guid = reply.find("company_guid");
  if (guid == reply.end() || !guid->is_string() || QString::fromStdString(guid->get<std::string>()) != companyGuid)
    return false;
  const auto count = reply.find("stock_item_count");
  return count != reply.end() && count->is_number() && count->get<double>() > 0;
}
