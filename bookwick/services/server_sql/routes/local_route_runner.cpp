/*
 * Answers a company route from the copy held on the device, with the server deciding which SQL is
 * needed. answer() rules out calls that cannot be served here, finds the copy and hands over to
 * localAnswer(). That asks the server for statements, runs the new ones on the copy, sends their
 * typed rows with the next request and repeats until the server reports the route complete. A
 * refusal on the way becomes an empty result with a log line, and some refusals put the route's
 * name into serverOnly_, so that this runner does not try it again.
 */
#include "services/server_sql/routes/local_route_runner.h"

#include "core/clock.h"
#include "core/log.h"
#include "services/api/api_client.h"
#include "services/local_store/copy_page_cipher.h"
#include "services/local_store/local_company_store.h"
#include "services/server_sql/pg_numeric.h"
#include "services/server_sql/routes/pinned_api.h"
#include "utils/data_source_log.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>
#include <nlohmann/json.hpp>

namespace {

// answer() searches failure messages for this text to decide whether a route is worth another try,
// so the wording is part of the logic and not only for display.
const QString kTimeLimit = QStringLiteral("the device took longer than its time limit");

[[noreturn]] void fail(const QString& sentence) { throw LocalRouteError(sentence); }
[[noreturn]] void envelopeFault(const char* code) { throw QueryEnvelopeException(QString::fromLatin1(code)); }

// The cases follow the order of the alternatives in PgValue: none, integer, double, text, bytes. A
// change of that order has to be repeated here.
QString kindOf(const PgValue& v) {
  switch (v.index()) {
    case 0: return QStringLiteral("null");
    case 1: return QStringLiteral("integer");
    case 2: return QStringLiteral("double");
    case 3: return QStringLiteral("text");
    default: return QStringLiteral("bytes");
  }
}

// Fills with zeros on the left: pad(7, 3) gives "007".
QString pad(qint64 n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }

// An ISO-8601 date, or date and time of day; a zone makes it UTC.
std::optional<QString> timestampText(const QString& text) {
  // The anchors demand that the whole text matches. Time, seconds, fraction and zone are each
  // optional, and a missing time counts as midnight.
  static const QRegularExpression shape(QStringLiteral(
      "\\A([0-9]{4})-([0-9]{2})-([0-9]{2})(?:[T ]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:[.,]([0-9]{1,9}))?)?)?"
      "(?: ?(Z|z|[+-][0-9]{2}(?::?[0-9]{2})?))?\\z"));
  const auto m = shape.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
  const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
  const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
  // Makes six digits of any fraction: "5" becomes "500000", and "123456789" is cut, not rounded,
  // to "123456".
  const qint64 micros = m.captured(7).isEmpty() ? 0 : (m.captured(7) + QStringLiteral("00000")).left(6).toLongLong();
  // The pattern checks digits only, so ranges are checked here. Hour 24 and second 60 are refused.
  if (!date.isValid() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  QDateTime at(date, QTime(hour, minute, second), Qt::UTC);
  const QString zone = m.captured(8);
  const bool utc = !zone.isEmpty();
  if (utc && zone != QLatin1String("Z") && zone != QLatin1String("z")) {
    const QString digits = QString(zone).remove(QLatin1Char(':'));
    const int sign = digits.startsWith(QLatin1Char('-')) ? -1 : 1;
    const int hh = digits.mid(1, 2).toInt();
    const int mm = digits.size() > 3 ? digits.mid(3, 2).toInt() : 0;
    if (mm > 59) return std::nullopt;
    // An offset ahead of UTC is subtracted. 2024-01-01T00:30:00+05:30 moves back 19800 seconds and
    // gives 2023-12-31T19:00:00.000Z.
    at = at.addSecs(-sign * (hh * 3600 + mm * 60));
  }
  const QDate d = at.date();
  const QTime t = at.time();
  // The shift to UTC can carry a time near either end out of the four-digit years, so the year is
  // checked after it.
  if (d.year() < 0 || d.year() > 9999) return std::nullopt;
  QString out = pad(d.year(), 4) + QLatin1Char('-') + pad(d.month(), 2) + QLatin1Char('-') + pad(d.day(), 2) +
                QLatin1Char('T') + pad(t.hour(), 2) + QLatin1Char(':') + pad(t.minute(), 2) + QLatin1Char(':') +
                pad(t.second(), 2) + QLatin1Char('.') + pad(micros / 1000, 3);
  // Milliseconds are always written, microseconds only when they are not zero: 500000 gives ".500"
  // and 123456 gives ".123456".
  if (micros % 1000 != 0) out += pad(micros % 1000, 3);
  if (utc) out += QLatin1Char('Z');
  return out;
}

// Gives a SQLite value the JSON form of its Postgres type, or fails when the value does not fit
// that type. A branch that cannot convert falls through to the failure at the end, and so does an
// unknown type name. NULL passes for every type.
Json typed(const QString& column, const PgValue& value, const QString& type) {
  if (pgIsNull(value)) return nullptr;
  const auto* i = std::get_if<qint64>(&value);
  const auto* d = std::get_if<double>(&value);
  const auto* s = std::get_if<QString>(&value);
  if (type == QLatin1String("double")) {
    if (i) return double(*i);
    if (d) return *d;
  } else if (type == QLatin1String("int")) {
    if (i) return *i;
    // A double counts as an integer only when it is whole and below 9e15, which is under 2^53, so
    // no digits have been lost. 2.0 gives 2, while 2.5 is refused.
    if (d && std::trunc(*d) == *d && std::fabs(*d) < 9e15) return static_cast<qint64>(*d);
  } else if (type == QLatin1String("text") || type == QLatin1String("jsonb") || type == QLatin1String("json")) {
    // The JSON types are passed on as their text and are not parsed.
    if (s) return json::toStd(*s);
  } else if (type == QLatin1String("bool")) {
    // Only 0 and 1 are taken as booleans. A 2 is refused rather than read as true.
    if (i && (*i == 0 || *i == 1)) return *i == 1;
    if (d && (*d == 0.0 || *d == 1.0)) return *d == 1.0;
  } else if (type == QLatin1String("timestamp")) {
    if (s)
      if (const auto t = timestampText(*s)) return json::toStd(*t);
  } else if (type == QLatin1String("text[]")) {
    if (s) {
      try {
        Json list = json::parse(s->toUtf8());
        bool ok = list.is_array();
        // Each element must be a string or null. An empty list passes, while one number in the
        // list makes the whole value fail.
        for (const Json& item : list) ok = ok && (item.is_string() || item.is_null());
        if (ok) return list;
      } catch (const FormatError&) {
      }
    }
  } else if (type == QLatin1String("numeric")) {
    if (s) {
      try {
        // The text must come back unchanged from PgNum, so a number in any other spelling than
        // PgNum's own is refused.
        if (PgNum::parse(*s).toString() == *s) return json::toStd(*s);
      } catch (const std::exception&) {
      }
    }
  } else if (type == QLatin1String("date")) {
    static const QRegularExpression shape(QStringLiteral("\\A[0-9]{4}-[0-9]{2}-[0-9]{2}\\z"));
    if (s && shape.match(*s).hasMatch()) return json::toStd(*s);
  }
  fail(QStringLiteral("column \"") + column + QStringLiteral("\": cannot give ") + type + QStringLiteral(" for ") +
       kindOf(value));
}

PgValue bindOf(const Json& v) {
  if (v.is_null()) return PgValue();
  if (v.is_boolean()) return PgValue(qint64(v.get<bool>() ? 1 : 0));
  // Stands before the integer test because the JSON library counts unsigned numbers as integers
  // too. A value above INT64_MAX would not fit qint64 and becomes a double.
  if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(INT64_MAX))
    return PgValue(double(v.get<std::uint64_t>()));
  if (v.is_number_integer()) return PgValue(qint64(v.get<std::int64_t>()));
  if (v.is_number_float()) return PgValue(v.get<double>());
  if (v.is_string()) return PgValue(json::toQString(v.get<std::string>()));
  // What remains, lists and objects, is bound as JSON text.
  return PgValue(QString::fromUtf8(json::dump(v)));
}

// A statement as the server sent it, and its identity: the SQL and its binds.
struct Captured {
  LocalStatement statement;
  // The binds as received, kept beside their converted form so that the answer can return them to
  // the server unchanged.
  Json binds;
  Json types = Json::object();
  QString key;
};

std::vector<Captured> parseStatements(const Json& payload) {
  const Json* list = json::array(payload, "statements");
  if (!list) envelopeFault("bad_format");
  std::vector<Captured> out;
  out.reserve(list->size());
  for (const Json& item : *list) {
    const auto sql = json::string(item, "sql");
    const Json* binds = json::array(item, "binds");
    // Each placeholder needs exactly one bind. A mismatch rejects the whole payload before any
    // statement runs.
    if (!item.is_object() || !sql || !binds || int(binds->size()) != placeholderCount(*sql))
      envelopeFault("bad_format");
    Captured c;
    c.statement.sql = *sql;
    for (const Json& b : *binds) c.statement.binds.push_back(bindOf(b));
    c.binds = *binds;
    if (const Json* guard = json::object(item, "guard"))
      c.statement.guard = StatementGuard::fromMap(
          QJsonDocument::fromJson(json::dump(*guard)).object().toVariantMap());
    if (json::field(item, "params") != json::Field::Absent && !json::object(item, "params")) envelopeFault("bad_format");
    if (json::field(item, "types") != json::Field::Absent) {
      const Json* types = json::object(item, "types");
      if (!types) envelopeFault("bad_format");
      for (const auto& [column, type] : types->items())
        if (!type.is_string()) envelopeFault("bad_format");
      c.types = *types;
    }
    // The zero character marks where the SQL ends and the binds begin. The same SQL with other
    // binds has another key and so runs as a statement of its own.
    c.key = *sql + QChar(0) + QString::fromUtf8(json::dump(*binds));
    out.push_back(std::move(c));
  }
  return out;
}

// Takes the route's data out of a finished payload. A successful answer without data gives an
// empty map, while data of another kind is a failure. An unsuccessful answer fails with the
// server's code and message when it has them.
Json answerData(const Json& payload) {
  const Json* answer = json::object(payload, "answer");
  if (answer && json::boolean(*answer, "ok") == true) {
    const json::Field data = json::field(*answer, "data");
    if (data == json::Field::Absent) return Json::object();
    if (const Json* map = json::object(*answer, "data")) return json::parse(json::dump(*map));
    fail(QStringLiteral("the route answered without a map"));
  }
  QString sentence = QStringLiteral("the route did not answer successfully");
  if (const Json* error = answer ? json::object(*answer, "error") : nullptr)
    sentence += QStringLiteral(" (") + json::textForm(error->value("code", Json())) + QStringLiteral(": ") +
                json::textForm(error->value("message", Json())) + QStringLiteral(")");
  fail(sentence);
}

}  // namespace

Json asPostgresTyped(const std::vector<LocalRow>& rows, const Json& types) {
  Json out = Json::array();
  if (rows.empty()) return out;
  std::vector<QString> typeOf;
  // The types are looked up once, for the columns of the first row, and later rows use them by
  // position. An empty result returns before this and needs no types.
  for (const auto& [column, value] : rows.front()) {
    const auto type = json::string(types, json::toStd(column));
    if (!type) fail(QStringLiteral("no Postgres type for column \"") + column + QStringLiteral("\""));
    typeOf.push_back(*type);
  }
  for (const LocalRow& row : rows) {
    Json typedRow = Json::object();
    for (std::size_t c = 0; c < row.size(); ++c) {
      // A row longer than the first looks up its extra columns by name. An unknown one gets an
      // empty type, which typed() accepts only for NULL.
      const QString type = c < typeOf.size() ? typeOf[c]
                                             : json::string(types, json::toStd(row[c].first)).value_or(QString());
      typedRow[json::toStd(row[c].first)] = typed(row[c].first, row[c].second, type);
    }
    out.push_back(std::move(typedRow));
  }
  return out;
}

// Counts the question marks outside quotes. `SELECT '?' WHERE "a?" = ?` gives 1. A doubled quote,
// as in 'it''s ?', closes and reopens at once, so the mark after it is still skipped.
int placeholderCount(const QString& sql) {
  int count = 0;
  QChar quote;
  for (const QChar c : sql) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u'?') {
      ++count;
    }
  }
  return count;
}

QString companyGuidOf(const Json& args) {
  for (const char* key : {"companyGuid", "company_guid"}) {
    // The first spelling that is present wins, even if its value turns out empty after trimming.
    if (json::field(args, key) != json::Field::Present) continue;
    const Json& v = args[key];
    return (v.is_string() ? json::toQString(v.get<std::string>()) : json::textForm(v)).trimmed();
  }
  return QString();
}

LocalRouteRunner::LocalRouteRunner(CallRoutePtr call, std::shared_ptr<DeviceQueryKey> deviceKey, CopyFinder finder,
                                   LocalRunOptions runOptions)
    : call_(std::move(call)), deviceKey_(std::move(deviceKey)), finder_(std::move(finder)), runOptions_(runOptions) {
  // The statement runner opens copies on its own workers: they decipher pages with OpenSSL's code too.
  installCopyPageCipher();
}

std::unique_ptr<LocalRouteRunner> LocalRouteRunner::standard() {
  return std::make_unique<LocalRouteRunner>(makeCallRoute(&PinnedApi::rpc), std::make_shared<DeviceQueryKey>(),
                                            &LocalCompanyStore::fileIfDownloaded);
}

// Routes that are left out from the start. getLocalRouteQueries is the very call that
// localAnswer() makes to the server.
bool LocalRouteRunner::neverOnDevice(const QString& name) {
  static const QSet<QString> names{QStringLiteral("getLocalRouteQueries"), QStringLiteral("getLocalQuery"),
                                   QStringLiteral("downloadCompanyTable"), QStringLiteral("getCompanyChanges"),
                                   QStringLiteral("getDataVersion")};
  return names.contains(name);
}

// The parameters are taken by value because a coroutine can outlive its caller's variables while
// it is suspended. An empty result means that the device gives no answer.
QCoro::Task<std::optional<Json>> LocalRouteRunner::answer(QString name, std::optional<Json> args) {
  if (!args || neverOnDevice(name) || serverOnly_.contains(name)) co_return std::nullopt;
  const QString guid = companyGuidOf(*args);
  if (guid.isEmpty()) co_return std::nullopt;
  auto find = finder_(guid);
  const std::optional<LocalCompanyFile> copy = co_await std::move(find);
  if (!copy) co_return std::nullopt;

  const Stopwatch watch;
  QString declined;
  try {
    auto job = localAnswer(*args, *copy, name);
    Json data = co_await std::move(job);
    vlog::print(DataSourceLog::phoneCopy(name, watch.elapsed()));
    co_return data;
  } catch (const ApiException& e) {
    // These two codes apply to the route itself and not to this one attempt, so its name is
    // remembered for the life of this runner.
    if (e.code() == QLatin1String("server_only") || e.code() == QLatin1String("not_on_device")) {
      serverOnly_.insert(name);
      co_return std::nullopt;
    }
    declined = e.text();
  } catch (const std::exception& e) {
    declined = errorText(e);
    // Of the remaining failures only a time-out is remembered. After any other, the next call
    // tries the device again.
    if (declined.contains(kTimeLimit)) serverOnly_.insert(name);
  }
  vlog::print(DataSourceLog::phoneCopyDeclined(name, declined));
  co_return std::nullopt;
}

QCoro::Task<Json> LocalRouteRunner::localAnswer(Json args, LocalCompanyFile copy, QString name) {
  const QString guid = companyGuidOf(args);
  const QString queryId = QStringLiteral("route:") + name;
  auto keyJob = deviceKey_->keyPair();
  const DeviceKeyPair pair = co_await std::move(keyJob);
  // The same key pair serves all rounds of this route, so each reply can be opened with it.
  const std::string publicKey = pair.publicKey.toBase64().toStdString();

  // Each ran statement is encoded once; a round copies the encoded rows, never re-types them, and the size
  // check adds kept lengths, so the cost of a round follows what it sends.
  Json answered = Json::array();
  // Starts at 2 for the brackets of the JSON list. Entries of 40 and 60 characters lead to 42 and
  // then, with the comma, to 103.
  qsizetype answeredChars = 2;
  QHash<QString, qsizetype> ran;
  const LocalFileRunner runner(copy.path, copy.key, runOptions_);

  for (int round = 1; round <= kMaxRounds; ++round) {
    if (answeredChars > kMaxAnsweredChars) fail(QStringLiteral("too many rows to confirm this route locally"));
    Json request = Json::object();
    request["companyGuid"] = json::toStd(guid);
    request["route"] = json::toStd(name);
    request["args"] = args;
    // Each request carries all rows gathered so far, not only those of the last round, which is
    // why their total size is limited above.
    if (!answered.empty()) request["answered"] = answered;
    request["devicePublicKey"] = publicKey;
    request["pgSemantics"] = 2;
    auto call = call_->call(QStringLiteral("getLocalRouteQueries"), std::move(request));
    const Json reply = co_await std::move(call);

    const Json payload = openQueryEnvelope(reply, guid, pair, queryId);
    // The payload must name the route that was asked for, so a reply meant for another route is
    // not used.
    if (json::string(payload, "route") != name) envelopeFault("wrong_query");
    std::vector<Captured> statements = parseStatements(payload);

    if (json::boolean(payload, "complete") == true) {
      // A finished answer counts only if every statement it lists was run here. Otherwise it would
      // rest on rows that did not come from this copy.
      for (const Captured& c : statements)
        if (!ran.contains(c.key)) fail(QStringLiteral("answer built from other statements"));
      co_return answerData(payload);
    }

    // New statements once each, where first seen, with the types and guard of their last mention.
    std::vector<Captured> fresh;
    QHash<QString, std::size_t> position;
    for (Captured& c : statements) {
      if (ran.contains(c.key)) continue;
      const auto at = position.find(c.key);
      if (at == position.end()) {
        // The index is taken before the push, so it is the place the statement is about to get.
        position.insert(c.key, fresh.size());
        fresh.push_back(std::move(c));
      } else {
        fresh[*at].types = std::move(c.types);
        fresh[*at].statement.guard = std::move(c.statement.guard);
      }
    }
    // Without a new statement the next request would be the same as this one, so the loop ends
    // here instead of using up its rounds.
    if (fresh.empty()) fail(QStringLiteral("the route asked for nothing new and did not finish"));

    std::vector<LocalStatement> batch;
    batch.reserve(fresh.size());
    // The statements are copied, not moved, because their SQL is needed again when the rows are
    // packed.
    for (const Captured& c : fresh) batch.push_back(c.statement);
    auto runJob = runner.run(std::move(batch));
    const LocalResult results = co_await std::move(runJob);
    for (std::size_t k = 0; k < fresh.size(); ++k) {
      Json one = Json::object();
      one["sql"] = json::toStd(fresh[k].statement.sql);
      one["binds"] = fresh[k].binds;
      // Results belong to statements by position. A statement without a result is reported with no
      // rows.
      one["rows"] = asPostgresTyped(k < results.size() ? results[k] : std::vector<LocalRow>{}, fresh[k].types);
      // The length is counted in UTF-16 units, the same measure for each entry, and not in the
      // bytes sent.
      const qsizetype chars = QString::fromUtf8(json::dump(one)).size();
      answeredChars += chars + (answered.empty() ? 0 : 1);
      ran.insert(fresh[k].key, chars);
      answered.push_back(std::move(one));
    }
  }
  // Reached when the rounds are used up without a complete answer. The number in the sentence is
  // plain text, so it has to change together with kMaxRounds.
  fail(QStringLiteral("route did not settle in 12 rounds"));
}
