#include "services/server_sql/pg_semantics.h"

#include "core/clock.h"
#include "services/server_sql/pg_numeric.h"
#include "services/server_sql/pg_values.h"

#include <QList>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// One per worker thread: a run lives on one worker, so nothing here is shared between threads.
thread_local QString tPgLastRefusal;
// The run whose clock this thread started last (each worker runs one at a time).
thread_local PgSemantics* tPgCurrentRun = nullptr;

const QString kPgLate = QStringLiteral("the device took longer than its time limit");

bool semIsSpace(char16_t u) { return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\v' || u == '\f'; }

QString semTrim(const QString& s) {
  int b = 0, e = s.size();
  while (b < e && semIsSpace(s[b].unicode())) ++b;
  while (e > b && semIsSpace(s[e - 1].unicode())) --e;
  return s.mid(b, e - b);
}

// The en_US text order over ASCII, level by level as the C library's collation walks it. Level 1:
// '$', digits, then letters without case; every other character is ignored. Level 2: one equal weight per
// character not ignored, but characters other than letters are walked backwards in runs (see
// semSecondLevelCount). Level 3: lower case (digits and '$' count as lower) before upper case. Level 4:
// every character by its own rank.
struct SemAsciiWeights {
  std::uint8_t primary[128];
  std::uint8_t caseWeight[128];
  std::uint8_t rank[128];
};

constexpr SemAsciiWeights semMakeWeights() {
  SemAsciiWeights w{};
  // Level-4 ranks, lowest first.
  constexpr char kRanked[] =
      "\x01\x02\x03\x04\x05\x06\x07\x08\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f\x7f"
      "\t\n\v\f\r !\"#%&'()*+,-./:;<=>?@[\\]^_`{|}~$0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int i = 0; i + 1 < int(sizeof kRanked); ++i) w.rank[static_cast<unsigned char>(kRanked[i])] = std::uint8_t(i + 2);
  w.rank[0] = 1;
  w.primary[unsigned('$')] = 1;
  w.caseWeight[unsigned('$')] = 1;
  for (int c = '0'; c <= '9'; ++c) w.primary[c] = std::uint8_t(2 + c - '0'), w.caseWeight[c] = 1;
  for (int c = 'a'; c <= 'z'; ++c) {
    w.primary[c] = w.primary[c - 32] = std::uint8_t(12 + c - 'a');
    w.caseWeight[c] = 1;
    w.caseWeight[c - 32] = 2;
  }
  return w;
}
constexpr SemAsciiWeights kSemWeights = semMakeWeights();

inline bool semLetter(unsigned c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// Compares the sequences of non-zero weights `table[c]`; a shorter sequence that is a prefix sorts first.
template <class C>
int semLevelOrder(const std::uint8_t* table, const C* a, int na, const C* b, int nb) {
  int i = 0, j = 0;
  for (;;) {
    while (i < na && table[unsigned(a[i])] == 0) ++i;
    while (j < nb && table[unsigned(b[j])] == 0) ++j;
    if (i == na || j == nb) return i == na && j == nb ? 0 : (i == na ? -1 : 1);
    const int wa = table[unsigned(a[i])], wb = table[unsigned(b[j])];
    if (wa != wb) return wa < wb ? -1 : 1;
    ++i, ++j;
  }
}

// How many level-2 weights the collation walk yields. Characters other than letters are taken in runs
// from the last backwards; when a letter ends the run, the walk skips the run's second-to-last
// character (so a digit there does not count). The comparison is by count, as all level-2 weights of
// ASCII are equal.
template <class C>
int semSecondLevelCount(const C* s, int n) {
  int count = 0, p = 0;
  while (p < n) {
    int q = p;
    while (q < n && !semLetter(unsigned(s[q]))) ++q;
    for (int k = q - 1; k >= p; --k)
      if (!(q < n && q - p >= 2 && k == q - 2) && kSemWeights.primary[unsigned(s[k])] != 0) ++count;
    if (q < n) ++count;  // the letter that ended the run
    p = q + 1;
  }
  return count;
}

// The whole order of two ASCII texts; 0 only for equal texts.
template <class C>
int semAsciiOrder(const C* a, int na, const C* b, int nb) {
  if (const int c = semLevelOrder(kSemWeights.primary, a, na, b, nb)) return c;
  const int ca = semSecondLevelCount(a, na), cb = semSecondLevelCount(b, nb);
  if (ca != cb) return ca < cb ? -1 : 1;
  if (const int c = semLevelOrder(kSemWeights.caseWeight, a, na, b, nb)) return c;
  return semLevelOrder(kSemWeights.rank, a, na, b, nb);
}

template <class C>
int semCodeUnitOrder(const C* a, int na, const C* b, int nb) {
  const int n = std::min(na, nb);
  for (int i = 0; i < n; ++i)
    if (a[i] != b[i]) return unsigned(a[i]) < unsigned(b[i]) ? -1 : 1;
  return na == nb ? 0 : (na < nb ? -1 : 1);
}

// Walks UTF-8 as UTF-16 code units (invalid bytes read as U+FFFD), so the late and non-ASCII orders of
// the collation match the order of the same texts as QStrings.
struct SemUtf16Walker {
  const unsigned char* p;
  const unsigned char* end;
  char16_t pending = 0;
  bool next(char16_t& out) {
    if (pending) {
      out = pending;
      pending = 0;
      return true;
    }
    if (p >= end) return false;
    unsigned c = *p++;
    char32_t cp = 0xFFFD;
    int more = 0;
    if (c < 0x80)
      cp = c;
    else if ((c & 0xE0) == 0xC0)
      cp = c & 0x1F, more = 1;
    else if ((c & 0xF0) == 0xE0)
      cp = c & 0x0F, more = 2;
    else if ((c & 0xF8) == 0xF0)
      cp = c & 0x07, more = 3;
    for (int k = 0; k < more; ++k) {
      if (p >= end || (*p & 0xC0) != 0x80) {
        cp = 0xFFFD;
        more = 0;
        break;
      }
      cp = (cp << 6) | (*p++ & 0x3F);
    }
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      cp -= 0x10000;
      out = char16_t(0xD800 + (cp >> 10));
      pending = char16_t(0xDC00 + (cp & 0x3FF));
      return true;
    }
    out = cp > 0x10FFFF ? char16_t(0xFFFD) : char16_t(cp);
    return true;
  }
};

int semUtf16OrderOfUtf8(const char* a, int na, const char* b, int nb) {
  SemUtf16Walker wa{reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(a) + na};
  SemUtf16Walker wb{reinterpret_cast<const unsigned char*>(b), reinterpret_cast<const unsigned char*>(b) + nb};
  for (;;) {
    char16_t ca = 0, cb = 0;
    const bool ha = wa.next(ca), hb = wb.next(cb);
    if (!ha || !hb) return ha == hb ? 0 : (ha ? 1 : -1);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
}

// A whole number from an integer or a double without fraction, clamped far beyond any text length.
std::optional<std::int64_t> semWhole(const PgValue& v) {
  constexpr std::int64_t kFar = std::int64_t(1) << 62;
  if (const auto* i = std::get_if<qint64>(&v)) return std::clamp<std::int64_t>(*i, -kFar, kFar);
  if (const auto* d = std::get_if<double>(&v)) {
    if (!std::isfinite(*d) || std::floor(*d) != *d) return std::nullopt;
    if (*d >= double(kFar)) return kFar;
    if (*d <= -double(kFar)) return -kFar;
    return static_cast<std::int64_t>(*d);
  }
  return std::nullopt;
}

// A number past PostgreSQL's 32-bit integer, where PostgreSQL takes one: it has no form of the function for a
// wider value, so it rejects the call whatever the other arguments are (NULL included).
bool semPastInt4(const PgValue& v) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min(), kMax = std::numeric_limits<std::int32_t>::max();
  if (const auto* i = std::get_if<qint64>(&v)) return *i < kMin || *i > kMax;
  if (const auto* d = std::get_if<double>(&v)) return !std::isnan(*d) && !(*d >= kMin && *d <= kMax);
  return false;
}

bool semIsNumber(const PgValue& v) { return std::holds_alternative<qint64>(v) || std::holds_alternative<double>(v); }

// Exact comparison of an integer with a double.
int semCompareIntDouble(qint64 i, double d) {
  // Exact without a wider floating type (long double is a double on Windows): compare the whole part,
  // then the fraction.
  if (d >= 9223372036854775808.0) return -1;
  if (d < -9223372036854775808.0) return 1;
  const double whole = std::trunc(d);
  const auto w = static_cast<std::int64_t>(whole);
  if (i != w) return i < w ? -1 : 1;
  const double frac = d - whole;
  return frac > 0 ? -1 : (frac < 0 ? 1 : 0);
}

int semCompareNumbers(const PgValue& a, const PgValue& b) {
  if (const auto* ia = std::get_if<qint64>(&a)) {
    if (const auto* ib = std::get_if<qint64>(&b)) return *ia < *ib ? -1 : (*ia > *ib ? 1 : 0);
    return semCompareIntDouble(*ia, std::get<double>(b));
  }
  const double da = std::get<double>(a);
  if (const auto* ib = std::get_if<qint64>(&b)) return -semCompareIntDouble(*ib, da);
  const double db = std::get<double>(b);
  return da < db ? -1 : (da > db ? 1 : 0);
}

bool semDigitsOnly(const QString& s) {
  for (QChar c : s)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// Rounds digits × 10^-scale to `places` places (negative: to a multiple of 10^-places), half away from
// zero. Gives the digits at max(places, 0).
mpz_class semRoundDecimal(const mpz_class& digits, int scale, std::int64_t places) {
  const mpz_class mag = ::abs(digits);
  const std::int64_t intDigits = std::int64_t(mpz_sizeinbase(mag.get_mpz_t(), 10)) - scale;
  // Far below the number's size the result is zero whichever way it rounds.
  if (places < 0 && -places > intDigits + 1) return 0;
  const mpz_class divisor = PgNum::pow10(static_cast<std::uint32_t>(scale - places));
  mpz_class q, r;
  mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), mag.get_mpz_t(), divisor.get_mpz_t());
  if (2 * r >= divisor) ++q;
  if (places < 0) q *= PgNum::pow10(static_cast<std::uint32_t>(-places));
  return digits < 0 ? mpz_class(-q) : q;
}

}  // namespace

QString pgValueText(const PgValue& v) {
  return std::visit(
      [](const auto& x) -> QString {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>)
          return QStringLiteral("NULL");
        else if constexpr (std::is_same_v<T, qint64>)
          return QString::number(x);
        else if constexpr (std::is_same_v<T, double>) {
          if (std::isnan(x)) return QStringLiteral("NaN");
          if (std::isinf(x)) return x > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
          return float8Text(x);
        } else if constexpr (std::is_same_v<T, QString>)
          return x;
        else
          return QStringLiteral("\\x") + QString::fromLatin1(x.toHex());
      },
      v);
}

namespace {

// Whether the decimal digits × 10^(exponent + 1 - digit count) lie exactly halfway between x and a
// neighbouring double. PostgreSQL's shortest output does not take such a boundary value.
bool semOnBoundary(double x, const std::string& digits, int exponent) {
  // A midpoint of two doubles is a dyadic fraction: a decimal D / 10^s equals one only when 5^s divides D,
  // and an integer equals one only past 2^53. Most values are ruled out here without big numbers.
  const std::int64_t places = std::int64_t(digits.size()) - 1 - exponent;
  if (places <= 0) {
    if (std::fabs(x) < 9007199254740992.0) return false;
  } else if (digits.size() <= 18) {
    if (places > 27) return false;
    std::uint64_t d = 0, five = 1;
    for (const char c : digits) d = d * 10 + std::uint64_t(c - '0');
    for (std::int64_t k = 0; k < places; ++k) five *= 5;
    if (d % five != 0) return false;
  }
  mpq_class c(mpz_class(digits, 10));
  const std::int64_t pow = std::int64_t(exponent) + 1 - std::int64_t(digits.size());
  const mpz_class p = PgNum::pow10(static_cast<std::uint32_t>(pow < 0 ? -pow : pow));
  if (pow >= 0)
    c *= p;
  else
    c /= p;
  c.canonicalize();
  const double ax = std::fabs(x);
  for (double n : {std::nextafter(ax, 0.0), std::nextafter(ax, HUGE_VAL)}) {
    if (!std::isfinite(n)) continue;
    mpq_class mid = (mpq_class(ax) + mpq_class(n)) / 2;
    mid.canonicalize();
    if (mid == c) return true;
  }
  return false;
}

PgShortest semDigitsOf(const char* begin, const char* end) {
  const std::string s(begin, end);
  PgShortest r;
  std::size_t i = 0;
  if (s[i] == '-') r.negative = true, ++i;
  const std::size_t e = s.find('e');
  for (; i < e; ++i)
    if (s[i] != '.') r.digits.push_back(s[i]);
  while (r.digits.size() > 1 && r.digits.back() == '0') r.digits.pop_back();
  r.exponent = std::stoi(s.substr(e + 1));
  return r;
}

}  // namespace

PgShortest shortestDigits(double x) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  PgShortest r = semDigitsOf(buf, res.ptr);
  // A shortest form that sits exactly on a rounding boundary still reads back as x, but PostgreSQL
  // prints the next longer form strictly inside the interval; so does the device.
  for (int precision = int(r.digits.size()); precision <= 17 && semOnBoundary(x, r.digits, r.exponent); ++precision) {
    res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, precision);
    r = semDigitsOf(buf, res.ptr);
  }
  return r;
}

PgDecimal decimalOf(double x) {
  if (!std::isfinite(x)) PgSemantics::refuse(QStringLiteral("a sum of ") + pgValueText(x));
  if (x == 0 || std::fabs(x) < 1e11) {
    static const double kScales[] = {1.0, 100.0, 10000.0};
    static const int kScaleDigits[] = {0, 2, 4};
    for (int k = 0; k < 3; ++k) {
      const double c = std::round(x * kScales[k]);
      if (c / kScales[k] == x) {
        PgDecimal d;
        d.digits = mpzFromInt64(static_cast<std::int64_t>(c));
        d.scale = kScaleDigits[k];
        return d;
      }
    }
  }
  const PgShortest s = shortestDigits(x);
  PgDecimal d;
  d.digits = mpz_class(s.digits, 10);
  if (s.negative) d.digits = -d.digits;
  std::int64_t scale = static_cast<std::int64_t>(s.digits.size()) - 1 - s.exponent;
  if (scale < 0) {
    d.digits *= PgNum::pow10(static_cast<std::uint32_t>(-scale));
    scale = 0;
  }
  d.scale = static_cast<int>(scale);
  return d;
}

QString decimalText(const mpz_class& digits, int scale) {
  std::string mag = mpz_class(::abs(digits)).get_str(10);
  if (scale > 0 && static_cast<int>(mag.size()) <= scale) mag.insert(0, scale + 1 - mag.size(), '0');
  std::string out;
  if (digits < 0) out.push_back('-');
  if (scale > 0) {
    out.append(mag, 0, mag.size() - scale);
    out.push_back('.');
    out.append(mag, mag.size() - scale, std::string::npos);
  } else {
    out += mag;
  }
  return QString::fromLatin1(out.data(), static_cast<int>(out.size()));
}

double decimalToDouble(const mpz_class& digits, int scale) {
  std::string s = digits.get_str(10);
  if (scale > 0) s += "e-" + std::to_string(scale);
  double d = 0;
  const auto res = std::from_chars(s.data(), s.data() + s.size(), d);
  if (res.ec == std::errc::result_out_of_range) {
    // Too large reads as infinite, too small as zero; callers refuse what PostgreSQL refuses.
    const bool tiny = scale > 0 && static_cast<std::int64_t>(mpz_sizeinbase(digits.get_mpz_t(), 10)) < scale;
    const double mag = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    return digits < 0 ? -mag : mag;
  }
  return d;
}

void PgSemantics::noteDivergence(const QString& note) {
  if (!divergenceNote) divergenceNote = note;
}

PgSemantics::~PgSemantics() {
  if (tPgCurrentRun == this) tPgCurrentRun = nullptr;
}

void PgSemantics::checkpoint() {
  if (PgSemantics* run = tPgCurrentRun; run && run->lateNow()) refuse(kPgLate);
}

void PgSemantics::startClock(std::chrono::microseconds budget) {
  tPgCurrentRun = this;
  clock_ = clockSource_ ? clockSource_ : &Clock::instance();
  clockStart_ = clock_->monotonic();
  budget_ = budget;
  late_ = false;
  started_ = true;
}

bool PgSemantics::late() {
  if (late_) return true;
  if (!started_) return false;
  if (++ticks_ % 256 != 0) return false;
  if (stop_ && stop_->load(std::memory_order_relaxed)) {
    late_ = true;
    noteDivergence(kPgLate);
    return true;
  }
  const auto used = std::chrono::duration_cast<std::chrono::microseconds>(clock_->monotonic() - clockStart_);
  if (used > budget_) {
    late_ = true;
    noteDivergence(kPgLate);
    return true;
  }
  return false;
}

bool PgSemantics::lateNow() {
  if (late_) return true;
  if (!started_) return false;
  if ((stop_ && stop_->load(std::memory_order_relaxed)) ||
      std::chrono::duration_cast<std::chrono::microseconds>(clock_->monotonic() - clockStart_) > budget_) {
    late_ = true;
    noteDivergence(kPgLate);
  }
  return late_;
}

void PgSemantics::tick() {
  if (late()) refuse(kPgLate);
}

QString PgSemantics::lastRefusal() { return tPgLastRefusal; }
void PgSemantics::clearLastRefusal() { tPgLastRefusal.clear(); }

void PgSemantics::refuse(const QString& sentence) {
  tPgLastRefusal = sentence;
  throw PgSemanticsRefused(sentence);
}

int PgSemantics::compare(const std::optional<QString>& a, const std::optional<QString>& b) {
  if (!a || !b) return !a && !b ? 0 : (!a ? 1 : -1);
  return compare(*a, *b);
}

int PgSemantics::compare(const QString& a, const QString& b) {
  return compareUnits(reinterpret_cast<const char16_t*>(a.utf16()), a.size(),
                      reinterpret_cast<const char16_t*>(b.utf16()), b.size());
}

int PgSemantics::compareUnits(const char16_t* a, int na, const char16_t* b, int nb) {
  if (na == nb && std::memcmp(a, b, sizeof(char16_t) * na) == 0) return 0;
  if (late()) return semCodeUnitOrder(a, na, b, nb);
  // U+FFFD does not count as ASCII here: PostgreSQL's order gives it a weight after the letters.
  // A NUL cannot be stored in PostgreSQL's text; it is not ordered either.
  for (int i = 0; i < na; ++i)
    if (a[i] > 127 || a[i] == 0) goto nonAscii;
  for (int i = 0; i < nb; ++i)
    if (b[i] > 127 || b[i] == 0) goto nonAscii;
  return semAsciiOrder(a, na, b, nb);
nonAscii:
  noteDivergence(QStringLiteral("non-ASCII text in an ORDER BY"));
  return semCodeUnitOrder(a, na, b, nb);
}

int PgSemantics::compareUtf8(const char* a, int na, const char* b, int nb) {
  if (na == nb && std::memcmp(a, b, na) == 0) return 0;
  if (late()) return semUtf16OrderOfUtf8(a, na, b, nb);
  bool ascii = true;
  for (int i = 0; i < na && ascii; ++i) ascii = static_cast<unsigned char>(a[i] - 1) < 0x7F;
  for (int i = 0; i < nb && ascii; ++i) ascii = static_cast<unsigned char>(b[i] - 1) < 0x7F;
  if (!ascii) {
    noteDivergence(QStringLiteral("non-ASCII text in an ORDER BY"));
    return semUtf16OrderOfUtf8(a, na, b, nb);
  }
  const auto* ua = reinterpret_cast<const unsigned char*>(a);
  const auto* ub = reinterpret_cast<const unsigned char*>(b);
  return semAsciiOrder(ua, na, ub, nb);
}

PgValue PgSemantics::text(const PgValue& x) {
  if (pgIsNull(x)) return {};
  if (std::holds_alternative<QString>(x)) return x;
  refuse(QStringLiteral("::text of a number"));
}

PgValue PgSemantics::length(const PgValue& s) {
  if (pgIsNull(s)) return {};
  const auto* t = std::get_if<QString>(&s);
  if (!t) refuse(QStringLiteral("LENGTH of a number"));
  qint64 n = 0;
  for (int i = 0; i < t->size(); ++i) {
    if (t->at(i).isHighSurrogate() && i + 1 < t->size() && t->at(i + 1).isLowSurrogate()) ++i;
    ++n;
  }
  return n;
}

PgValue PgSemantics::substr(const PgValue& s, const PgValue& n, const std::optional<PgValue>& k) {
  // PostgreSQL's positions and lengths are 32-bit integers; it has no SUBSTRING for wider ones.
  if (semPastInt4(n) || (k && semPastInt4(*k))) refuse(QStringLiteral("a SUBSTRING position out of range"));
  if (pgIsNull(s) || pgIsNull(n) || (k && pgIsNull(*k))) return {};
  const auto* t = std::get_if<QString>(&s);
  if (!t) refuse(QStringLiteral("SUBSTRING of a number"));
  const auto from = semWhole(n);
  std::optional<std::int64_t> count;
  if (k) count = semWhole(*k);
  if (!from || (k && !count)) refuse(QStringLiteral("a fractional position"));
  if (count && *count < 0) refuse(QStringLiteral("negative SUBSTRING length"));
  const QList<uint> cps = t->toUcs4();
  const std::int64_t len = cps.size();
  const std::int64_t start = std::max<std::int64_t>(*from, 1);
  std::int64_t end = len + 1;
  // Compared as a difference, so no sum can overflow.
  if (count && *count < end - *from) end = *from + *count;
  if (start >= end) return QString();
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()) + (start - 1),
                           static_cast<qsizetype>(end - start));
}

PgValue PgSemantics::fold(const PgValue& s, bool upper) {
  if (pgIsNull(s)) return {};
  const auto* t = std::get_if<QString>(&s);
  if (!t) refuse(QStringLiteral("UPPER/LOWER of a number"));
  QString out = *t;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    if (u > 127 && u != 0xFFFD) refuse(QStringLiteral("UPPER/LOWER of non-ASCII text"));
    if (upper && u >= 'a' && u <= 'z') c = QChar(u - 32);
    if (!upper && u >= 'A' && u <= 'Z') c = QChar(u + 32);
  }
  return out;
}

PgValue PgSemantics::round(const PgValue& x) {
  if (pgIsNull(x)) return {};
  if (std::holds_alternative<qint64>(x)) return x;
  if (const auto* d = std::get_if<double>(&x); d && std::isfinite(*d)) {
    // A double may stand for a numeric (halves away from zero) or a double (halves to even).
    if (std::fabs(*d - std::trunc(*d)) == 0.5) refuse(QStringLiteral("ROUND of an exact half"));
    return std::round(*d) + 0.0;
  }
  refuse(QStringLiteral("ROUND of ") + pgValueText(x));
}

PgValue PgSemantics::round(const PgValue& x, const PgValue& n) {
  // ROUND(numeric, integer): PostgreSQL clamps places within its 32-bit integer and has no ROUND for wider ones.
  if (semPastInt4(n)) refuse(QStringLiteral("integer out of range"));
  if (pgIsNull(x) || pgIsNull(n)) return {};
  if (const auto* i = std::get_if<qint64>(&x)) {
    const auto places = semWhole(n);
    if (!places) refuse(QStringLiteral("a fractional position"));
    if (*places >= 0) return x;
    const mpz_class r = semRoundDecimal(mpzFromInt64(*i), 0, *places);
    const auto out = mpzToInt64(r);
    if (!out) refuse(QStringLiteral("integer out of range"));
    return static_cast<qint64>(*out);
  }
  if (const auto* d = std::get_if<double>(&x); d && std::isfinite(*d)) {
    const auto places = semWhole(n);
    if (!places) refuse(QStringLiteral("a fractional position"));
    const PgDecimal dec = decimalOf(*d);
    if (dec.scale <= *places) return x;
    const mpz_class r = semRoundDecimal(dec.digits, dec.scale, *places);
    const double out = decimalToDouble(r, static_cast<int>(std::max<std::int64_t>(*places, 0)));
    if (std::isinf(out)) refuse(QStringLiteral("value out of range for type double precision"));
    return out + 0.0;
  }
  refuse(QStringLiteral("ROUND of ") + pgValueText(x));
}

PgValue PgSemantics::int8(const PgValue& x) {
  if (pgIsNull(x)) return {};
  if (std::holds_alternative<qint64>(x)) return x;
  if (const auto* d = std::get_if<double>(&x)) {
    if (!std::isfinite(*d) || std::fabs(*d) > 9.2e18) refuse(QStringLiteral("::int out of range"));
    if (*d - std::floor(*d) == 0.5) refuse(QStringLiteral("::int of an exact half"));
    return static_cast<qint64>(std::llround(*d));
  }
  if (const auto* s = std::get_if<QString>(&x)) {
    const QString t = semTrim(*s);
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
    bool ok = i < t.size();
    unsigned __int128 mag = 0;
    for (; ok && i < t.size(); ++i) {
      if (t[i] < u'0' || t[i] > u'9')
        ok = false;
      else if ((mag = mag * 10 + (t[i].unicode() - '0')) > (unsigned __int128)(1) << 63)
        ok = false;
    }
    if (ok && (negative || mag < ((unsigned __int128)(1) << 63)))
      return negative ? static_cast<qint64>(-static_cast<__int128>(mag)) : static_cast<qint64>(mag);
  }
  refuse(QStringLiteral("::int of ") + pgValueText(x));
}

PgValue PgSemantics::float8(const PgValue& x) {
  if (pgIsNull(x)) return {};
  if (std::holds_alternative<double>(x)) return x;
  if (const auto* i = std::get_if<qint64>(&x)) return static_cast<double>(*i);
  if (const auto* s = std::get_if<QString>(&x)) {
    QByteArray t = semTrim(*s).toLatin1();
    // A decimal number only: [+-] digits [. digits] [e [+-] digits], at least one digit.
    int i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    int mantissa = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++mantissa;
    if (i < t.size() && t[i] == '.') {
      ++i;
      while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++mantissa;
    }
    bool ok = mantissa > 0 && semTrim(*s).size() == t.size();
    if (ok && i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
      ++i;
      if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
      int expDigits = 0;
      while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++expDigits;
      ok = expDigits > 0;
    }
    if (ok && i == t.size()) {
      const char* begin = t.constData();
      if (*begin == '+') ++begin;
      double d = 0;
      const auto res = std::from_chars(begin, t.constData() + t.size(), d);
      if (res.ec == std::errc() && res.ptr == t.constData() + t.size() && std::isfinite(d)) return d;
    }
  }
  refuse(QStringLiteral("::double precision of ") + pgValueText(x));
}

std::optional<std::size_t> PgSemantics::extreme(const std::vector<PgValue>& values, bool greatest) {
  std::optional<std::size_t> best;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const PgValue& v = values[i];
    if (pgIsNull(v)) continue;
    if (!best) {
      best = i;
      continue;
    }
    const PgValue& b = values[*best];
    int c = 0;
    if (semIsNumber(v) && semIsNumber(b)) {
      c = semCompareNumbers(v, b);
    } else if (std::holds_alternative<QString>(v) && std::holds_alternative<QString>(b)) {
      const QString& sv = std::get<QString>(v);
      const QString& sb = std::get<QString>(b);
      if (!(semDigitsOnly(sv) && semDigitsOnly(sb) && sv.size() == sb.size()))
        refuse(QStringLiteral("GREATEST/LEAST over text"));
      c = QString::compare(sv, sb);
    } else {
      refuse(QStringLiteral("GREATEST/LEAST over mixed types"));
    }
    if (greatest ? c > 0 : c < 0) best = i;
  }
  return best;
}

PgValue PgSemantics::one(const PgValue& n) {
  if (const auto* i = std::get_if<qint64>(&n); i && *i > 1)
    noteDivergence(QStringLiteral("DISTINCT ON would choose between tied rows"));
  return qint64(1);
}

void ExactSum::addDigits(const mpz_class& digits, int inScale, bool remove) {
  if (inScale > scale) {
    total *= PgNum::pow10(static_cast<std::uint32_t>(inScale - scale));
    scale = inScale;
  }
  if (inScale < scale) {
    const mpz_class scaled = digits * PgNum::pow10(static_cast<std::uint32_t>(scale - inScale));
    if (remove)
      total -= scaled;
    else
      total += scaled;
  } else if (remove) {
    total -= digits;
  } else {
    total += digits;
  }
  count += remove ? -1 : 1;
}

void ExactSum::addSmall(std::int64_t c, int inScale, bool remove) {
  // Money-like inputs (|c| < 10^15, at most 4 places) stay in machine words until they reach the total.
  static constexpr std::int64_t kPow[] = {1, 10, 100, 1000, 10000};
  if (inScale > scale) {
    mpz_mul_ui(total.get_mpz_t(), total.get_mpz_t(), static_cast<std::uint32_t>(kPow[inScale - scale]));
    scale = inScale;
  }
  const int k = scale - inScale;
  if (k > 4) {
    addDigits(mpzFromInt64(c), inScale, remove);
    return;
  }
  // |x| < 10^11 and a total scale of at most 4 keep |v| below 10^15.
  mpzAddInt64(total, c * kPow[k], remove);
  count += remove ? -1 : 1;
}

void ExactSum::add(const PgValue& x, bool remove) {
  if (pgIsNull(x)) return;
  if (const auto* i = std::get_if<qint64>(&x)) {
    addSmallInteger(*i, remove);
    return;
  }
  if (const auto* d = std::get_if<double>(&x)) {
    addDouble(*d, remove);
    return;
  }
  PgSemantics::refuse(QStringLiteral("SUM over text"));
}

void ExactSum::addSmallInteger(qint64 n, bool remove) {
  if (scale == 0) {
    mpzAddInt64(total, n, remove);
    count += remove ? -1 : 1;
    return;
  }
  addDigits(mpzFromInt64(n), 0, remove);
}

bool ExactSum::smallDouble(double x, std::int64_t& units, int& places) {
  // The same trial scales as decimalOf, without building a big integer per row.
  if (std::isfinite(x) && (x == 0 || std::fabs(x) < 1e11)) {
    static const double kScales[] = {1.0, 100.0, 10000.0};
    for (int k = 0; k < 3; ++k) {
      const double c = std::round(x * kScales[k]);
      if (c / kScales[k] == x) {
        units = static_cast<std::int64_t>(c);
        places = 2 * k;
        return true;
      }
    }
  }
  return false;
}

void ExactSum::addTotal(const mpz_class& digits, int inScale, std::int64_t inputs, bool doubles, bool fractions) {
  if (inputs <= 0) return;
  addDigits(digits, inScale, false);
  count += inputs - 1;
  sawDouble = sawDouble || doubles;
  sawFraction = sawFraction || fractions;
}

void ExactSum::addDouble(double x, bool remove) {
  sawDouble = true;
  std::int64_t units = 0;
  int places = 0;
  if (smallDouble(x, units, places)) {
    if (places > 0) sawFraction = true;
    addSmall(units, places, remove);
    return;
  }
  const PgDecimal dec = decimalOf(x);
  if (dec.scale > 0) sawFraction = true;
  addDigits(dec.digits, dec.scale, remove);
}

bool ExactSum::onBoundary(const PgNumber& b) const {
  PgDecimal bd;
  if (const auto* i = std::get_if<qint64>(&b)) {
    bd.digits = mpzFromInt64(*i);
  } else {
    const double d = std::get<double>(b);
    if (!std::isfinite(d)) return false;
    bd = decimalOf(d);
  }
  const mpz_class lhs = ::abs(total) * PgNum::pow10(static_cast<std::uint32_t>(bd.scale));
  const mpz_class rhs = ::abs(bd.digits) * PgNum::pow10(static_cast<std::uint32_t>(scale));
  return lhs == rhs;
}

PgValue ExactSum::value(PgSemantics& semantics) const {
  if (count < 1) return {};
  if (count > 1 && sawFraction) {
    for (const PgNumber& b : semantics.boundaries)
      if (onBoundary(b)) {
        semantics.noteDivergence(QStringLiteral("a sum lands exactly on a value the query compares"));
        break;
      }
  }
  if (sawDouble || scale > 0) {
    const double d = decimalToDouble(total, scale);
    if (std::isinf(d)) PgSemantics::refuse(QStringLiteral("value out of range for type double precision"));
    return d;
  }
  const auto n = mpzToInt64(total);
  if (!n) PgSemantics::refuse(QStringLiteral("an integer sum out of range"));
  return static_cast<qint64>(*n);
}
