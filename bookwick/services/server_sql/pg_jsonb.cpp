/*
 * Turns JSON text into trees of shared, read-only nodes and prints, joins, orders and picks from
 * those trees by PostgreSQL's jsonb rules. Text goes in through a one-pass reader that builds
 * nodes bottom-up on its own stack, and each object it closes passes through the same sorting step
 * as objects built elsewhere, so key order and uniqueness are settled in one place. A number keeps
 * both its literal and its parsed value, because the two output forms need different ones. The
 * writer also walks with an explicit stack, so a deep value costs heap and not call stack. Nodes
 * are shared between trees, so a finished node must not be changed.
 */
#include "services/server_sql/pg_jsonb.h"

#include "services/server_sql/pg_semantics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

const QString kJsonSyntax = QStringLiteral("invalid input syntax for type json");

// For syntax errors, which are refusals; broken string contents go through jsonBadString instead
// and fail the statement. Choosing the wrong one changes how the statement ends.
[[noreturn]] void jsonBad() { PgSemantics::refuse(kJsonSyntax); }

bool jsonSpace(char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int jsonHex(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A failure of the JSON string rules: not a refusal, the statement fails with it.
[[noreturn]] void jsonBadString(const char* why) {
  throw VelmoraError(QStringLiteral("malformed JSON string: ") + QString::fromLatin1(why));
}

// Reads one text, once: the position and node count are not reset between calls. It keeps a
// reference to the text, so the text must outlive the reader. Each helper leaves at_ just after
// what it consumed, and the caller judges what follows.
class JsonReader {
 public:
  explicit JsonReader(const QString& t) : s_(t), n_(t.size()) {}

  JPtr read() {
    // The length is tested before any node is made, so an oversized text costs nothing but this
    // comparison.
    if (n_ > PgJsonb::kMaxChars) tooLarge();
    // Containers under construction; a value completes into the innermost one.
    struct Frame {
      std::shared_ptr<JValue> v;
      QString key;
    };
    std::vector<Frame> stack;
    JPtr done;
    skip();
    for (;;) {
      // Read one value (or open a container).
      if (at_ >= n_) jsonBad();
      JPtr value;
      // Containers and scalars count alike, keys do not: {"a":[1,2]} is four nodes. The mask below
      // calls the checkpoint once every 4096 nodes, so a long read still reaches it regularly.
      if (++nodes_ > PgJsonb::kMaxNodes) tooLarge();
      if ((nodes_ & 0xFFF) == 0) PgSemantics::checkpoint();
      const char16_t c = s_[at_].unicode();
      if (c == '{' || c == '[') {
        ++at_;
        // The stack holds the containers already open, so with a limit of 1000 the thousandth
        // level opens and the next one is refused, even if it is empty.
        if (int(stack.size()) >= PgJsonb::kMaxDepth) PgSemantics::refuse(QStringLiteral("a JSON value nested too deeply"));
        auto v = std::make_shared<JValue>();
        v->kind = c == '{' ? JValue::Kind::Obj : JValue::Kind::Arr;
        skip();
        // An empty container is complete at once and never gets a frame. This is the only place
        // where a closing bracket may stand instead of a value, which is why [1,] fails: after the
        // comma a value is expected.
        if (at_ < n_ && s_[at_] == (c == '{' ? u'}' : u']')) {
          ++at_;
          value = v;
        } else {
          stack.push_back({v, {}});
          // The first key is read here and later ones after each comma, so when a member's value
          // completes, its key is already waiting in the frame.
          if (c == '{') readKey(stack.back().key);
          continue;
        }
      } else {
        value = scalar();
      }
      // Complete values upwards while containers close.
      for (;;) {
        // With no container open, the value just completed is the whole document. Setting done
        // also ends the outer loop.
        if (stack.empty()) {
          done = value;
          break;
        }
        // This reference points into the stack and dies with pop_back, so the container's pointer
        // is copied to closed before the pop.
        Frame& f = stack.back();
        if (f.v->kind == JValue::Kind::Obj)
          f.v->members.emplace_back(f.key, value);
        else
          f.v->elements.push_back(value);
        skip();
        if (at_ < n_ && s_[at_] == u',') {
          ++at_;
          skip();
          if (f.v->kind == JValue::Kind::Obj) readKey(f.key);
          // Leaving with done still null sends the outer loop on to read the next value of the
          // same container.
          value = nullptr;
          break;
        }
        if (at_ >= n_ || s_[at_] != (f.v->kind == JValue::Kind::Obj ? u'}' : u']')) jsonBad();
        ++at_;
        std::shared_ptr<JValue> closed = f.v;
        stack.pop_back();
        if (closed->kind == JValue::Kind::Obj) {
          // Members are collected in text order and sorted once, at the closing brace.
          // {"b":1,"a":2,"b":3} becomes a:2, b:3.
          JPtr sorted = PgJsonb::object(std::move(closed->members));
          value = sorted;
        } else {
          value = closed;
        }
      }
      if (done) break;
    }
    skip();
    // Only space may follow the value. This check also rejects what scalar leaves unread, such as
    // the 1 of 01 or the x of truex.
    if (at_ != n_) jsonBad();
    return done;
  }

 private:
  [[noreturn]] static void tooLarge() {
    PgSemantics::refuse(QStringLiteral("a JSON value larger than the device reads (%1 characters, %2 values)")
                            .arg(PgJsonb::kMaxChars)
                            .arg(PgJsonb::kMaxNodes));
  }

  void skip() {
    while (at_ < n_ && jsonSpace(s_[at_].unicode())) ++at_;
  }

  void readKey(QString& key) {
    skip();
    if (at_ >= n_ || s_[at_] != u'"') jsonBad();
    key = string();
    skip();
    if (at_ >= n_ || s_[at_] != u':') jsonBad();
    ++at_;
    skip();
  }

  // Works in two passes: the first finds the closing quotation mark, stepping over the character
  // after each backslash so that \" does not end the string, and the second decodes. A text ending
  // in a lone backslash pushes end past the text and is refused as unterminated.
  QString string() {
    // s_[at_] is the opening quotation mark.
    qsizetype end = at_ + 1;
    while (end < n_ && s_[end] != u'"') end += s_[end] == u'\\' ? 2 : 1;
    if (end >= n_) jsonBad();
    QString out;
    out.reserve(end - at_);
    for (qsizetype i = at_ + 1; i < end; ++i) {
      const char16_t c = s_[i].unicode();
      if (c < 0x20) jsonBadString("a control character");
      if (c != '\\') {
        out += QChar(c);
        continue;
      }
      const char16_t e = s_[++i].unicode();
      switch (e) {
        case '"': out += u'"'; break;
        case '\\': out += u'\\'; break;
        case '/': out += u'/'; break;
        case 'b': out += u'\b'; break;
        case 'f': out += u'\f'; break;
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case 't': out += u'\t'; break;
        case 'u': {
          // Here i is on the u, so the four digits take i + 1 to i + 4 and must all lie before the
          // closing quotation mark.
          if (i + 4 >= end) jsonBadString("a short \\u escape");
          int v = 0;
          for (int k = 1; k <= 4; ++k) {
            const int h = jsonHex(s_[i + k].unicode());
            if (h < 0) jsonBadString("a \\u escape that is not hexadecimal");
            v = v * 16 + h;
          }
          i += 4;
          if (v == 0) PgSemantics::refuse(QStringLiteral("\\u0000 in a JSONB string"));
          out += QChar(char16_t(v));
          break;
        }
        default:
          jsonBadString("an unknown escape");
      }
    }
    // PostgreSQL refuses a surrogate that is not part of a pair.
    for (qsizetype i = 0; i < out.size(); ++i) {
      if (out[i].isHighSurrogate() && i + 1 < out.size() && out[i + 1].isLowSurrogate()) {
        ++i;
        continue;
      }
      if (out[i].isSurrogate()) jsonBad();
    }
    at_ = end + 1;
    return out;
  }

  // Moves at_ only on a full match, so a failed try leaves the position for the next alternative.
  // It does not look at the character after the word.
  bool literal(const char* word) {
    const qsizetype len = qsizetype(strlen(word));
    if (at_ + len > n_) return false;
    for (qsizetype k = 0; k < len; ++k)
      if (s_[at_ + k] != QLatin1Char(word[k])) return false;
    at_ += len;
    return true;
  }

  JPtr scalar() {
    auto v = std::make_shared<JValue>();
    const char16_t c = s_[at_].unicode();
    if (c == '"') {
      v->kind = JValue::Kind::Str;
      v->str = string();
      return v;
    }
    if (literal("true") || literal("false")) {
      v->kind = JValue::Kind::Bool;
      // By now at_ is past the word, so its last two letters tell the words apart: "ue" for true,
      // "se" for false.
      v->boolean = s_[at_ - 1] == u'e' && s_[at_ - 2] == u'u';
      return v;
    }
    // A new JValue is already of kind Null, so nothing needs to be set.
    if (literal("null")) return v;
    // -?(0|[1-9]\d*)(\.\d+)?([eE][+-]?\d+)?, longest match.
    const qsizetype start = at_;
    qsizetype i = at_;
    const auto digit = [&](qsizetype k) { return k < n_ && s_[k] >= u'0' && s_[k] <= u'9'; };
    if (i < n_ && s_[i] == u'-') ++i;
    if (!digit(i)) jsonBad();
    // A leading zero ends the integer part, so 01 yields 0 and leaves the 1 for the caller to
    // reject.
    if (s_[i] == u'0')
      ++i;
    else
      while (digit(i)) ++i;
    bool integral = true;
    if (i < n_ && s_[i] == u'.' && digit(i + 1)) {
      integral = false;
      ++i;
      while (digit(i)) ++i;
    }
    if (i < n_ && (s_[i] == u'e' || s_[i] == u'E')) {
      qsizetype j = i + 1;
      if (j < n_ && (s_[j] == u'+' || s_[j] == u'-')) ++j;
      // An exponent is taken only if a digit follows the optional sign; otherwise the e stays
      // unread and the caller refuses it.
      if (digit(j)) {
        integral = false;
        while (digit(j)) ++j;
        i = j;
      }
    }
    v->kind = JValue::Kind::Num;
    v->str = s_.mid(start, i - start);
    // A literal that is valid JSON is still refused here when it exceeds the limits of numeric.
    // For 1e2, str stays "1e2", num is 100 and integral is false.
    v->num = PgNum::parse(v->str);
    v->integral = integral;
    at_ = i;
    return v;
  }

  const QString& s_;
  const qsizetype n_;
  qsizetype at_ = 0;
  qsizetype nodes_ = 0;
};

// One entry for each thread, so no lock is needed. Text and value belong together and must be
// replaced together.
thread_local QString tJsonCacheText;
thread_local JPtr tJsonCacheValue;

}  // namespace

JPtr PgJsonb::parse(const QString& text) { return JsonReader(text).read(); }

JPtr PgJsonb::parseCached(const QString& text) {
  if (tJsonCacheValue && text == tJsonCacheText) return tJsonCacheValue;
  // A parse that throws leaves the earlier entry intact, because the cache is written only after
  // it succeeds.
  JPtr v = parse(text);
  tJsonCacheText = text;
  tJsonCacheValue = v;
  return v;
}

// Length in UTF-8 bytes decides first and the bytes only on a tie: "b" comes before "aa", and "zz"
// before "é", which also takes two bytes but starts with a higher one. The order must match the
// sort in object.
int PgJsonb::keyCompare(const QString& a, const QString& b) {
  // ASCII keys: UTF-8 length and bytes are the code units themselves.
  const auto ascii = [](const QString& s) {
    for (const QChar c : s)
      if (c.unicode() >= 0x80) return false;
    return true;
  };
  if (ascii(a) && ascii(b)) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int c = QString::compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
  if (ua.size() != ub.size()) return ua.size() < ub.size() ? -1 : 1;
  const int c = std::memcmp(ua.constData(), ub.constData(), size_t(ua.size()));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Each key is encoded once and the sort moves only small entries with an index. The sort has to be
// stable: equal keys must keep their arrival order for the later one to win.
JPtr PgJsonb::object(std::vector<std::pair<QString, JPtr>> members) {
  struct Keyed {
    QByteArray utf8;
    std::size_t at;
  };
  std::vector<Keyed> keys;
  keys.reserve(members.size());
  for (std::size_t i = 0; i < members.size(); ++i) keys.push_back({members[i].first.toUtf8(), i});
  std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
    if (a.utf8.size() != b.utf8.size()) return a.utf8.size() < b.utf8.size();
    return std::memcmp(a.utf8.constData(), b.utf8.constData(), size_t(a.utf8.size())) < 0;
  });
  auto v = std::make_shared<JValue>();
  v->kind = JValue::Kind::Obj;
  v->members.reserve(members.size());
  for (std::size_t k = 0; k < keys.size(); ++k) {
    // Equal keys sit together in arrival order: the last one wins.
    if (k + 1 < keys.size() && keys[k + 1].utf8 == keys[k].utf8) continue;
    v->members.push_back(std::move(members[keys[k].at]));
  }
  return v;
}

JPtr PgJsonb::array(std::vector<JPtr> elements) {
  auto v = std::make_shared<JValue>();
  v->kind = JValue::Kind::Arr;
  v->elements = std::move(elements);
  return v;
}

JPtr PgJsonb::string(const QString& s) {
  auto v = std::make_shared<JValue>();
  v->kind = JValue::Kind::Str;
  v->str = s;
  return v;
}

// Escapes only quotation marks, backslashes and characters below 0x20. Slashes and non-ASCII text
// pass through unchanged, so "\/" is read and then written as "/".
QString PgJsonb::quote(const QString& s) {
  QString out;
  out.reserve(s.size() + 2);
  out += u'"';
  for (const QChar ch : s) {
    const char16_t c = ch.unicode();
    switch (c) {
      case '"': out += QLatin1String("\\\""); break;
      case '\\': out += QLatin1String("\\\\"); break;
      case '\b': out += QLatin1String("\\b"); break;
      case '\t': out += QLatin1String("\\t"); break;
      case '\n': out += QLatin1String("\\n"); break;
      case '\f': out += QLatin1String("\\f"); break;
      case '\r': out += QLatin1String("\\r"); break;
      default:
        if (c < 0x20)
          out += QStringLiteral("\\u%1").arg(unsigned(c), 4, 16, QLatin1Char('0'));
        else
          out += ch;
    }
  }
  out += u'"';
  return out;
}

QString PgJsonb::text(const JValue& root) {
  QString out;
  write(out, root, false);
  return out;
}

void PgJsonb::write(QString& out, const JValue& root, bool compact) {
  // An explicit stack: (container, index of the next child).
  struct Step {
    const JValue* v;
    std::size_t next;
  };
  std::vector<Step> stack;
  const QLatin1String comma = compact ? QLatin1String(",") : QLatin1String(", ");
  const QLatin1String colon = compact ? QLatin1String(":") : QLatin1String(": ");
  const auto scalarText = [&out, compact](const JValue& v) {
    switch (v.kind) {
      case JValue::Kind::Str: out += quote(v.str); break;
      // The literal 1e2 is written as 1e2 in compact form and as 100 in canonical form.
      case JValue::Kind::Num: out += compact ? v.str : v.num.toString(); break;
      case JValue::Kind::Bool: out += v.boolean ? QLatin1String("true") : QLatin1String("false"); break;
      default: out += QLatin1String("null"); break;
    }
  };
  const auto open = [&](const JValue& v) {
    if (v.isObj() || v.isArr()) {
      out += v.isObj() ? u'{' : u'[';
      stack.push_back({&v, 0});
    } else {
      scalarText(v);
    }
  };
  open(root);
  while (!stack.empty()) {
    Step& top = stack.back();
    const JValue& v = *top.v;
    const std::size_t count = v.isObj() ? v.members.size() : v.elements.size();
    if (top.next == count) {
      out += v.isObj() ? u'}' : u']';
      stack.pop_back();
      continue;
    }
    if (top.next > 0) out += comma;
    // The index moves on before open is called, because open may push to the stack and move its
    // storage, leaving top dangling. Nothing may use top after that call.
    const std::size_t i = top.next++;
    if (v.isObj()) {
      out += quote(v.members[i].first);
      out += colon;
      open(*v.members[i].second);
    } else {
      open(*v.elements[i]);
    }
  }
}

// Two objects merge, and since the right side's members come last they win: {"a":1} || {"a":2}
// gives {"a":2}. Otherwise arrays contribute their elements and anything else counts as one
// element, so [1] || {"a":2} gives [1, {"a": 2}] and 1 || 2 gives [1, 2].
JPtr PgJsonb::concat(const JPtr& a, const JPtr& b) {
  if (a->isObj() && b->isObj()) {
    std::vector<std::pair<QString, JPtr>> m = a->members;
    m.insert(m.end(), b->members.begin(), b->members.end());
    return object(std::move(m));
  }
  // Two objects have already returned, so this catches exactly an object beside a scalar, JSON
  // null included.
  if ((a->isObj() && !b->isArr()) || (b->isObj() && !a->isArr()))
    PgSemantics::refuse(QStringLiteral("jsonb || of an object and a scalar"));
  std::vector<JPtr> out;
  const auto add = [&out](const JPtr& v) {
    if (v->isArr())
      out.insert(out.end(), v->elements.begin(), v->elements.end());
    else
      out.push_back(v);
  };
  add(a);
  add(b);
  return array(std::move(out));
}

QString PgJsonb::typeOf(const JValue& v) {
  switch (v.kind) {
    case JValue::Kind::Obj: return QStringLiteral("object");
    case JValue::Kind::Arr: return QStringLiteral("array");
    case JValue::Kind::Str: return QStringLiteral("string");
    case JValue::Kind::Num: return QStringLiteral("number");
    case JValue::Kind::Bool: return QStringLiteral("boolean");
    default: return QStringLiteral("null");
  }
}

// The pointer is owned by v and valid only while v lives. A value that is not an object gives
// null, just like a missing key; a member holding JSON null gives a real node.
const JValue* PgJsonb::field(const JValue& v, const QString& key) {
  if (!v.isObj()) return nullptr;
  for (const auto& [k, m] : v.members)
    if (k == key) return m.get();
  return nullptr;
}

// A missing value and JSON null both come out as no text, so callers cannot tell them apart here.
// Strings come without quotation marks, containers as canonical text.
std::optional<QString> PgJsonb::asText(const JValue* v) {
  if (!v) return std::nullopt;
  switch (v->kind) {
    case JValue::Kind::Str: return v->str;
    case JValue::Kind::Num: return v->num.toString();
    case JValue::Kind::Bool: return v->boolean ? QStringLiteral("true") : QStringLiteral("false");
    case JValue::Kind::Null: return std::nullopt;
    default: return text(*v);
  }
}

double PgJsonb::numberAsDouble(const JValue& v) {
  const std::string s = v.str.toStdString();
  double d = 0;
  // Reads the literal itself, independent of the locale. Numbers from the reader never start with
  // a plus sign, which from_chars would not accept.
  const auto res = std::from_chars(s.data(), s.data() + s.size(), d);
  if (res.ec == std::errc::result_out_of_range) {
    // Too large is infinite, too small is zero, as the decimal's nearest double.
    const bool tiny = s.find_first_of("eE") != std::string::npos && s.find("e-") != std::string::npos;
    const bool tinyUpper = s.find("E-") != std::string::npos;
    const double mag = (tiny || tinyUpper) ? 0.0 : HUGE_VAL;
    return s[0] == '-' ? -mag : mag;
  }
  return d;
}
