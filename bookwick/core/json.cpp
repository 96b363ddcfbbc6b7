/*
 * Reads, compares, prints and parses JSON values. Typed reads by key look the member up first and
 * check its kind second, so a missing key and a wrong kind both end as an empty result. Parsing
 * tries a quick reader and starts over with the library's parser when that gives up; both send
 * events to the same kind of builder, which attaches each finished value to the innermost open
 * container. For compact text, a long enough list is written in parts on several threads and
 * joined in list order.
 */
#include "core/json.h"
#include "core/json_compact_text.h"
#include "core/json_number_text.h"

#include "core/errors.h"
#include "core/json_library_parse.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <future>
#include <utility>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace json {

// Keeps a null member apart from a missing one, a difference the typed readers below flatten to
// nullopt.
Field field(const Json& obj, std::string_view key) {
  if (!obj.is_object()) return Field::Absent;
  auto it = obj.find(key);
  if (it == obj.end()) return Field::Absent;
  return it->is_null() ? Field::Null : Field::Present;
}

// The pointer leads into `obj` itself, so it holds only while `obj` lives and gains or loses no
// members. A null member gives a valid pointer to a null value, not nullptr.
static const Json* member(const Json& obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

QString toQString(const std::string& s) {
  // QString::fromUtf8 drops a leading byte-order mark; a text's own U+FEFF is a character like any other.
  if (s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0)
    return QChar(0xFEFF) + QString::fromUtf8(s.data() + 3, qsizetype(s.size() - 3));
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

Json fromQString(const QString& s) { return Json(toStd(s)); }

std::string toStd(const QString& s) {
  // Most texts are ASCII: copied straight across (short ones without any allocation).
  const char16_t* u = reinterpret_cast<const char16_t*>(s.utf16());
  const qsizetype n = s.size();
  std::string out(size_t(n), '\0');
  for (qsizetype i = 0; i < n; ++i) {
    if (u[i] >= 0x80) {
      // One unit outside ASCII discards what was copied so far and converts the whole text, so
      // `out` is returned only when every unit was below 0x80.
      const QByteArray b = s.toUtf8();
      return std::string(b.constData(), size_t(b.size()));
    }
    out[size_t(i)] = char(u[i]);
  }
  return out;
}

std::optional<QString> asString(const Json& v) {
  if (!v.is_string()) return std::nullopt;
  return toQString(v.get_ref<const std::string&>());
}

std::optional<qint64> asInteger(const Json& v) {
  // The library counts unsigned values as integers too, so they are excluded here and get the
  // range check below.
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<qint64>();
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    // The largest value accepted is 9223372036854775807; one more has no qint64 form and gives
    // nullopt instead of wrapping to a negative number.
    if (u > std::uint64_t(std::numeric_limits<qint64>::max())) return std::nullopt;
    return qint64(u);
  }
  return std::nullopt;
}

std::optional<double> asNumber(const Json& v) {
  if (!v.is_number()) return std::nullopt;
  return v.get<double>();
}

std::optional<bool> asBool(const Json& v) {
  if (!v.is_boolean()) return std::nullopt;
  return v.get<bool>();
}

std::optional<QString> string(const Json& obj, std::string_view key) {
  const Json* m = member(obj, key);
  return m ? asString(*m) : std::nullopt;
}
QString textOf(const Json& obj, std::string_view key) {
  const Json* m = member(obj, key);
  // The null check comes before textForm, which would otherwise answer with the word "null".
  return m && !m->is_null() ? textForm(*m) : QString();
}
QString trimmedString(const Json& obj, std::string_view key) { return string(obj, key).value_or(QString()).trimmed(); }
std::optional<qint64> integer(const Json& obj, std::string_view key) {
  const Json* m = member(obj, key);
  return m ? asInteger(*m) : std::nullopt;
}
std::optional<double> number(const Json& obj, std::string_view key) {
  const Json* m = member(obj, key);
  return m ? asNumber(*m) : std::nullopt;
}
std::optional<double> real(const Json& obj, std::string_view key) {
  const Json* m = member(obj, key);
  // Checks the stored kind, not the value: a member parsed from 5.0 passes, one parsed from 5 does
  // not, though number() takes both.
  if (!m || !m->is_number_float()) return std::nullopt;
  return m->get<double>();
}
std::optional<bool> boolean(const Json& obj, std::string_view key) {
  const Json* m = member(obj, key);
  return m ? asBool(*m) : std::nullopt;
}
const Json* object(const Json& obj, std::string_view key) {
  const Json* m = member(obj, key);
  return m && m->is_object() ? m : nullptr;
}
const Json* array(const Json& obj, std::string_view key) {
  const Json* m = member(obj, key);
  return m && m->is_array() ? m : nullptr;
}

// Writes the text to `out` without a terminating zero and returns its length. `out` needs room for
// kDoubleTextRoom characters, the bound the exponent branch passes to to_chars.
std::size_t doubleTextChars(double d, char* out) {
  const auto fixed = [out](const char* text) {
    std::size_t n = 0;
    for (; text[n]; ++n) out[n] = text[n];
    return n;
  };
  if (std::isnan(d)) return fixed("NaN");
  if (std::isinf(d)) return fixed(d > 0 ? "Infinity" : "-Infinity");
  // Zero must be settled before the layout: it lies below 1e-6 and would come out in exponent
  // notation. signbit is needed because -0.0 == 0.
  if (d == 0) return fixed(std::signbit(d) ? "-0.0" : "0.0");
  // Shortest digits that read back to the same double, then laid out: plain notation for
  // 1e-6 <= |d| < 1e21, exponent notation outside, integral values keeping ".0". Laid out on the
  // stack: answers and exports write one for each figure of every row.
  char sci[40];
  // Scientific form gives one shape to take apart: 1234.5 becomes "1.2345e+03", from which the
  // loop below collects the digits "12345" and the exponent 3.
  const char* const sciEnd = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific).ptr;
  const char* at = sci;
  const bool neg = *at == '-';
  if (neg) ++at;
  char digits[32];
  int count = 0;
  for (; at < sciEnd && *at != 'e'; ++at)
    if (*at != '.') digits[count++] = *at;
  int exp = 0;
  if (at < sciEnd) {
    ++at;  // past the 'e'
    const bool expNeg = *at == '-';
    // from_chars accepts no leading '+', so the sign is stepped over by hand and a minus is
    // applied afterwards.
    if (*at == '-' || *at == '+') ++at;
    std::from_chars(at, sciEnd, exp);
    if (expNeg) exp = -exp;
  }
  int n = 0;
  if (neg) out[n++] = '-';
  auto put = [&](const char* from, int length) {
    for (int i = 0; i < length; ++i) out[n++] = from[i];
  };
  auto zeros = [&](int length) {
    for (int i = 0; i < length; ++i) out[n++] = '0';
  };
  const double a = std::fabs(d);
  if (a >= 1e-6 && a < 1e21) {
    const int point = exp + 1;  // digits before the decimal point
    // A value below 1: 0.00012 has digits "12" and exponent -4, so point is -3 and three zeros go
    // between "0." and the digits.
    if (point <= 0) {
      put("0.", 2);
      zeros(-point);
      put(digits, count);
    } else if (point >= count) {
      put(digits, count);
      // The digits end at or before the point: 1500 has digits "15" and point 4, so two zeros are
      // added, then ".0". For 5.0 no zeros are needed.
      zeros(point - count);
      put(".0", 2);
    } else {
      // The point falls inside the digits: "12345" with point 4 gives "1234.5".
      put(digits, point);
      out[n++] = '.';
      put(digits + point, count - point);
    }
  } else {
    // Exponent notation has no ".0" for a single digit and does not pad the exponent: 1e21 gives
    // "1e+21" and 1.5e-7 gives "1.5e-7".
    out[n++] = digits[0];
    if (count > 1) {
      out[n++] = '.';
      put(digits + 1, count - 1);
    }
    out[n++] = 'e';
    out[n++] = exp >= 0 ? '+' : '-';
    // The sign is already written, so only the magnitude follows; the end to_chars returns, taken
    // from the start of `out`, is the full length.
    n = int(std::to_chars(out + n, out + kDoubleTextRoom, std::abs(exp)).ptr - out);
  }
  return std::size_t(n);
}

QString doubleText(double d) {
  char out[kDoubleTextRoom];
  const std::size_t n = doubleTextChars(d, out);
  return QString::fromLatin1(out, qsizetype(n));
}

QString textForm(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return QStringLiteral("null");
    case Json::value_t::boolean:
      return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::string:
      return toQString(v.get_ref<const std::string&>());
    case Json::value_t::number_integer:
      return QString::number(v.get<qint64>());
    case Json::value_t::number_unsigned:
      return QString::number(v.get<quint64>());
    case Json::value_t::number_float:
      return doubleText(v.get<double>());
    default:
      // Arrays and objects land here. This dump is the strict one and throws on a string that is
      // not valid UTF-8, unlike dump() below, which replaces the bad bytes.
      return toQString(v.dump());
  }
}

// Recursive, so the number rule also holds inside lists and maps: [5] equals [5.0]. A NaN equals
// nothing, itself included.
bool equals(const Json& a, const Json& b) {
  if (a.is_number() && b.is_number()) {
    if (a.is_number_float() || b.is_number_float()) return a.get<double>() == b.get<double>();
    // The same number can be stored either way: the quick reader stores 5 as unsigned, while a
    // Json made from a qint64 is signed. The kinds must therefore not decide the answer.
    if (a.is_number_unsigned() || b.is_number_unsigned()) {
      // Compare as unsigned only when both are non-negative.
      const auto av = asInteger(a), bv = asInteger(b);
      if (av && bv) return *av == *bv;
      if (a.is_number_unsigned() && b.is_number_unsigned()) return a.get<quint64>() == b.get<quint64>();
      // Exactly one side is above the qint64 range here, so the other cannot match it.
      return false;
    }
    return a.get<qint64>() == b.get<qint64>();
  }
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    // With equal sizes and no key twice in a map, finding each member of `a` in `b` is enough; `b`
    // needs no pass of its own.
    if (a.size() != b.size()) return false;
    // A map's own lookup scans its keys; large maps (one key per voucher) get an index instead.
    constexpr size_t kScanLimit = 16;
    if (b.size() <= kScanLimit) {
      for (auto it = a.begin(); it != a.end(); ++it) {
        auto other = b.find(it.key());
        if (other == b.end() || !equals(it.value(), *other)) return false;
      }
      return true;
    }
    // The index borrows keys and values from `b` and copies neither, which holds because `b` is
    // not changed during the comparison.
    std::unordered_map<std::string_view, const Json*> index;
    index.reserve(b.size() * 2);
    for (const auto& [key, value] : b.get_ref<const Json::object_t&>()) index.emplace(key, &value);
    for (const auto& [key, value] : a.get_ref<const Json::object_t&>()) {
      const auto other = index.find(key);
      if (other == index.end() || !equals(value, *other->second)) return false;
    }
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!equals(a[i], b[i])) return false;
    return true;
  }
  // Only values of one same kind that is neither number, object nor array get this far, such as
  // two strings, two booleans or two nulls.
  return a == b;
}

namespace {

// Builds the document from the parser's events. The library's own builder looks every key up in the
// ordered map it is filling, a scan per key, so a map with 100,000 keys took minutes; here an object past
// a few keys gets a hash index. Nesting deeper than kMaxDepth is refused.
class LinearBuilder {
 public:
  using string_t = Json::string_t;

  bool null() { return put(Json(nullptr)); }
  bool boolean(bool v) { return put(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return put(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return put(Json(v)); }
  bool number_float(Json::number_float_t v, const string_t&) { return put(Json(v)); }
  bool string(string_t& v) { return put(Json(std::move(v))); }
  // Returning false from an event stops the reader that sent it; parse_error does so too, which
  // makes sax_parse return false instead of throwing.
  bool binary(Json::binary_t&) { return false; }
  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  // The key waits in its object's frame until the value is complete. A nested container gets a
  // frame of its own, so its keys cannot overwrite this one.
  bool key(string_t& k) {
    stack_.back().key = std::move(k);
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  // Moves the document out, so it is called once, and only after a reader has reported success.
  Json take() { return std::move(root_); }

 private:
  // One container still being filled. `key` is the member whose value is awaited and is not used
  // for arrays; `index` maps a key to its position in the object.
  struct Frame {
    Json value;
    std::string key;
    std::unordered_map<std::string, size_t> index;  // filled once the object passes kScanLimit keys
  };
  static constexpr size_t kScanLimit = 16;

  bool open(Json container) {
    // This check also bounds the recursion of the quick reader, which calls open() before it
    // descends into a container. The library's run meets the same limit, so a document nested too
    // deeply ends as FormatError.
    if (stack_.size() > size_t(kMaxDepth)) return false;  // as deep as the fast reader allows
    stack_.push_back(Frame{std::move(container), {}, {}});
    return true;
  }

  bool close() {
    // The frame is moved out and popped before put(), so that put() sees the parent as the top of
    // the stack, or an empty stack when the outermost container closes.
    Frame done = std::move(stack_.back());
    stack_.pop_back();
    return put(std::move(done.value));
  }

  // Takes each finished value, scalar or container: it becomes the root when nothing is open, an
  // element of an open array, or the value of the pending key.
  bool put(Json v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return true;
    }
    Frame& f = stack_.back();
    if (f.value.is_array()) {
      f.value.get_ref<Json::array_t&>().push_back(std::move(v));
      return true;
    }
    auto& map = f.value.get_ref<Json::object_t&>();
    // The later of two equal keys wins, in the first one's place (as the library's builder does).
    size_t at = map.size();
    if (map.size() < kScanLimit) {
      for (size_t i = 0; i < map.size(); ++i)
        if ((map.begin() + ptrdiff_t(i))->first == f.key) at = i;
    } else {
      // Runs once per object, when it already holds 16 members. The positions stay right
      // afterwards because members are only appended or overwritten in place, never removed.
      if (f.index.empty())
        for (size_t i = 0; i < map.size(); ++i) f.index.emplace((map.begin() + ptrdiff_t(i))->first, i);
      // The index takes a copy of the key, which leaves f.key intact to be moved into the map
      // below.
      const auto [it, inserted] = f.index.emplace(f.key, map.size());
      if (!inserted) at = it->second;
    }
    if (at < map.size())
      (map.begin() + ptrdiff_t(at))->second = std::move(v);
    else
      map.emplace_back(std::move(f.key), std::move(v));
    return true;
  }

  std::vector<Frame> stack_;
  Json root_;
};

// A quick reader for the plain documents replies nearly always are: ASCII text, simple escapes, numbers of
// at most 18 digits. It feeds the same builder as the library's parser, so what it builds is the same; on
// anything else (non-ASCII bytes, \u escapes, long numbers, a byte-order mark, any error) it gives up and
// the library's parser reads the document from the start, deciding every error.
class QuickReader {
 public:
  QuickReader(const char* begin, const char* end, LinearBuilder& out) : p_(begin), end_(end), out_(out) {}

  bool read() {
    skipSpace();
    if (!value()) return false;
    skipSpace();
    // Anything left after the value is a failure, so "1 2" is not read as 1.
    return p_ == end_;
  }

 private:
  void skipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool literal(const char* word, size_t n) {
    // The length is compared first so that memcmp cannot read past the end of the input.
    if (size_t(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
    p_ += n;
    return true;
  }

  // Expects to stand on the value's first character, with spaces already skipped, and leaves p_
  // just past the value on success. After a false result neither p_ nor the builder's content is
  // of use.
  bool value() {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return object();
      case '[': return array();
      case '"': {
        Json::string_t s;
        return text(s) && out_.string(s);
      }
      case 't': return literal("true", 4) && out_.boolean(true);
      case 'f': return literal("false", 5) && out_.boolean(false);
      case 'n': return literal("null", 4) && out_.null();
      default: return number();
    }
  }

  bool object() {
    ++p_;
    // The size -1 is the library's way of saying that the number of members is not known
    // beforehand.
    if (!out_.start_object(std::size_t(-1))) return false;
    skipSpace();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return out_.end_object();
    }
    for (;;) {
      skipSpace();
      Json::string_t k;
      // After a comma a quote is required, so {"a":1,} fails here; the empty object was dealt with
      // before the loop.
      if (p_ == end_ || *p_ != '"' || !text(k) || !out_.key(k)) return false;
      skipSpace();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      skipSpace();
      if (!value()) return false;
      skipSpace();
      if (p_ == end_) return false;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != '}') return false;
      ++p_;
      return out_.end_object();
    }
  }

  bool array() {
    ++p_;
    if (!out_.start_array(std::size_t(-1))) return false;
    skipSpace();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return out_.end_array();
    }
    for (;;) {
      skipSpace();
      // In [1,] the ']' after the comma reaches number(), which finds no digit and fails.
      if (!value()) return false;
      skipSpace();
      if (p_ == end_) return false;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != ']') return false;
      ++p_;
      return out_.end_array();
    }
  }

  // At the opening quote; plain runs are appended whole.
  bool text(Json::string_t& s) {
    ++p_;
    for (;;) {
      const char* run = p_;
      while (p_ != end_) {
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++p_;
      }
      // The run is added before its end is examined, so "ab\ncd" is built as "ab", the line feed,
      // then "cd".
      s.append(run, size_t(p_ - run));
      if (p_ == end_) return false;
      const char c = *p_;
      if (c == '"') {
        ++p_;
        return true;
      }
      // The order matters: p_ moves on to the escape letter only if this is a backslash. A control
      // character or a byte from 0x80 up gives up here.
      if (c != '\\' || ++p_ == end_) return false;
      switch (*p_) {
        case '"': s.push_back('"'); break;
        case '\\': s.push_back('\\'); break;
        case '/': s.push_back('/'); break;
        case 'b': s.push_back('\b'); break;
        case 'f': s.push_back('\f'); break;
        case 'n': s.push_back('\n'); break;
        case 'r': s.push_back('\r'); break;
        case 't': s.push_back('\t'); break;
        default: return false;
      }
      ++p_;
    }
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  bool number() {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !digit(*p_)) return false;
    // A leading zero stands alone: for 012 the number ends after 0, and the caller then fails on
    // the 1.
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    const char* intEnd = p_;
    bool isFloat = false;
    if (p_ != end_ && *p_ == '.') {
      isFloat = true;
      ++p_;
      if (p_ == end_ || !digit(*p_)) return false;
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      isFloat = true;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !digit(*p_)) return false;
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    if (isFloat) {
      double d = 0;
      const auto [at, ec] = std::from_chars(start, p_, d);
      // A number out of a double's range, such as 1e400, is left to the library's parser. The `at`
      // check makes sure the whole text was used.
      if (ec != std::errc() || at != p_ || !std::isfinite(d)) return false;
      Json::string_t unused;
      return out_.number_float(d, unused);
    }
    const char* digits = negative ? start + 1 : start;
    // Up to 18 digits the loop below cannot overflow: 999999999999999999 is under the int64 limit
    // of about 9.22e18. The minus sign is not counted.
    if (intEnd - digits > 18) return false;
    std::int64_t v = 0;
    for (const char* d = digits; d != intEnd; ++d) v = v * 10 + (*d - '0');
    // Non-negative integers are reported as unsigned and negative ones as signed, matching the
    // library's parser.
    return negative ? out_.number_integer(-v) : out_.number_unsigned(Json::number_unsigned_t(v));
  }

  const char* p_;
  const char* end_;
  LinearBuilder& out_;
};

}  // namespace

Json parse(QByteArrayView bytes, const QString& userSentence) {
  {
    // The inner block discards a half-filled builder before the second attempt, which begins with
    // an empty one.
    LinearBuilder quick;
    if (QuickReader(bytes.begin(), bytes.end(), quick).read()) return quick.take();
  }
  return detail::parseByLibrary(bytes, userSentence);
}

Json detail::parseByLibrary(QByteArrayView bytes, const QString& userSentence) {
  LinearBuilder builder;
  // The builder turns errors into a false result, so malformed text and a refused depth leave by
  // the same exception.
  if (!Json::sax_parse(bytes.begin(), bytes.end(), &builder)) throw FormatError(userSentence);
  return builder.take();
}

namespace {

constexpr std::size_t kCompactSplitBytes = 1 << 20;  // a list about this long in text is written in parts
constexpr std::size_t kCompactLongList = 64;           // fewer items are never worth the parts
constexpr int kCompactLookDepth = 6;                   // deeper values are written whole

// Whether a value may hold a list worth writing in parts: a long list, or a container of a few values.
bool compactWorthLooking(const Json& v) {
  // Lists of 17 to 63 items fail both tests and are written whole, along with whatever they
  // contain.
  if (v.is_array()) return v.size() >= kCompactLongList || (v.size() <= 16 && !v.empty());
  return v.is_object() && !v.empty();
}

// Appends the text of `v` to `out`, descending only where a long list may be found; everything
// else is left to dump(). `depth` is the number of containers above `v`.
void compactInto(std::string& out, const Json& v, int depth) {
  if (depth >= kCompactLookDepth || !compactWorthLooking(v)) {
    out += v.dump();
    return;
  }
  if (v.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : v.get_ref<const Json::object_t&>()) {
      if (!std::exchange(first, false)) out += ',';
      // Dumping the key as a JSON string gives it the same quotes and escapes that dumping the
      // whole object would.
      out += Json(key).dump();
      out += ':';
      compactInto(out, value, depth + 1);
    }
    out += '}';
    return;
  }
  const Json::array_t& items = v.get_ref<const Json::array_t&>();
  const std::size_t n = items.size();
  if (n < kCompactLongList) {
    out += '[';
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) out += ',';
      compactInto(out, items[i], depth + 1);
    }
    out += ']';
    return;
  }
  // The list's length in text guessed from its first, middle and last items.
  const std::size_t sampled = items[0].dump().size() + items[n / 2].dump().size() + items[n - 1].dump().size();
  // With samples averaging 1000 characters, 1000 items are guessed at 1,000,000, below the
  // 1,048,576 limit, and are written whole; 2000 items are split.
  if (sampled / 3 * n < kCompactSplitBytes) {
    out += v.dump();
    return;
  }
  const std::size_t parts = std::min<std::size_t>(8, n / 8);
  // Rounded up so that the parts cover the whole list: 100 items in 8 parts gives 13 each, and the
  // last part holds the remaining 9.
  const std::size_t per = (n + parts - 1) / parts;
  // Captures the list by reference, so the list must outlive the threads and stay unchanged until
  // they finish. Commas between parts are not written here but when the parts are joined.
  const auto write = [&items, n, per](std::size_t k) {
    std::string text;
    for (std::size_t i = k * per; i < std::min(n, (k + 1) * per); ++i) {
      if (i > k * per) text += ',';
      text += items[i].dump();
    }
    return text;
  };
  std::vector<std::future<std::string>> later;
  // The other parts are started before this thread writes part 0, so that all can run at once. If
  // write(0) throws, the futures' destructors wait for their threads, and `items` is still there
  // for them.
  for (std::size_t k = 1; k < parts; ++k) later.push_back(std::async(std::launch::async, write, k));
  const std::string firstPart = write(0);
  out += '[';
  out += firstPart;
  for (auto& f : later) {
    // get() waits for the part and rethrows what its dump threw. Taking the futures in the order
    // they were started keeps the items in list order.
    const std::string t = f.get();
    if (!t.empty()) out += ',', out += t;
  }
  out += ']';
}

}  // namespace

std::string compactText(const Json& v) {
  std::string out;
  compactInto(out, v, 0);
  return out;
}

// Never fails on invalid UTF-8: the replace handler puts U+FFFD for the bad bytes, where
// compactText() throws. The -1 asks for no line breaks or indentation, and false leaves non-ASCII
// text unescaped.
QByteArray dump(const Json& v) {
  const std::string s = v.dump(-1, ' ', false, Json::error_handler_t::replace);
  return QByteArray(s.data(), qsizetype(s.size()));
}

}  // namespace json
