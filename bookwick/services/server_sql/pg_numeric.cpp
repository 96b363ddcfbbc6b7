/*
 * Does exact decimal arithmetic on a GMP integer and a scale, the number being value_ / 10^scale_:
 * 12.50 is 1250 at scale 2. Operations bring their operands to a common scale where needed, work
 * on the integers, and pass results that may have grown through checked, which refuses what lies
 * beyond the numeric limits. The scale is part of the result, since it decides how many decimals
 * are printed, while comparison and hashing ignore it. Data outside the rules is refused through
 * PgSemantics, while a broken internal precondition throws std::invalid_argument.
 */
#include "services/server_sql/pg_numeric.h"

#include "services/server_sql/pg_semantics.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

bool pgNumIsSpace(QChar c) {
  const char16_t u = c.unicode();
  return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\v' || u == '\f';
}

[[noreturn]] void pgNumBadSyntax(const QString& original) {
  PgSemantics::refuse(QStringLiteral("invalid input syntax for type numeric: \"%1\"").arg(original));
}

[[noreturn]] void pgNumOverflow() { PgSemantics::refuse(QStringLiteral("value overflows numeric format")); }

// Number of decimal digits of |v| (0 for zero).
std::int64_t pgNumDigitCount(const mpz_class& v) {
  if (v == 0) return 0;
  std::size_t n = mpz_sizeinbase(v.get_mpz_t(), 10);  // may be one too many
  // GMP's decimal size is exact or one too large, so the value is compared with the smallest
  // number of n digits. If 99 is reported as 3 digits, 99 < 100 corrects it to 2.
  mpz_class p = PgNum::pow10(static_cast<std::uint32_t>(n - 1));
  mpz_class a = ::abs(v);
  return a >= p ? static_cast<std::int64_t>(n) : static_cast<std::int64_t>(n - 1);
}

}  // namespace

// Guards only against a negative scale. The size limits are not tested here, so code that makes a
// larger number must go through checked.
PgNum::PgNum(mpz_class value, int scale) : value_(std::move(value)), scale_(scale) {
  if (scale < 0) throw std::invalid_argument("negative scale");
}

// The magnitude is taken in unsigned arithmetic because the smallest int64 has no positive
// counterpart: negating it as signed would overflow, while here it becomes 2^63.
mpz_class mpzFromInt64(std::int64_t n) {
  // The magnitude as two 32-bit halves: every GMP call here takes a value below 2^32.
  const std::uint64_t mag = n < 0 ? ~static_cast<std::uint64_t>(n) + 1 : static_cast<std::uint64_t>(n);
  mpz_class v;
  mpz_set_ui(v.get_mpz_t(), static_cast<std::uint32_t>(mag >> 32));
  mpz_mul_2exp(v.get_mpz_t(), v.get_mpz_t(), 32);
  mpz_add_ui(v.get_mpz_t(), v.get_mpz_t(), static_cast<std::uint32_t>(mag));
  if (n < 0) mpz_neg(v.get_mpz_t(), v.get_mpz_t());
  return v;
}

std::optional<std::int64_t> mpzToInt64(const mpz_class& v) {
  // Must come before the export, which writes as many words as the value needs while parts has
  // room for 64 bits. In base 2 this size is exact.
  if (mpz_sizeinbase(v.get_mpz_t(), 2) > 64) return std::nullopt;
  std::uint64_t mag = 0;
  std::size_t words = 0;
  std::uint32_t parts[2] = {0, 0};
  // Words come least significant first, so parts[0] is the low half. Zero writes no words and
  // relies on parts starting at zero.
  mpz_export(parts, &words, -1, sizeof(std::uint32_t), 0, 0, v.get_mpz_t());
  mag = (static_cast<std::uint64_t>(parts[1]) << 32) | parts[0];
  const std::uint64_t limit = std::uint64_t(1) << 63;
  // The negative side reaches one further than the positive: a magnitude of 2^63 fits only as the
  // minimum, which is returned directly because the cast and negation cannot form it.
  if (sgn(v) < 0) {
    if (mag > limit) return std::nullopt;
    return mag == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(mag);
  }
  if (mag >= limit) return std::nullopt;
  return static_cast<std::int64_t>(mag);
}

void mpzAddInt64(mpz_class& total, std::int64_t n, bool subtract) {
  // The sign of n and the subtract flag cancel out: subtracting -5 adds 5.
  const bool negative = (n < 0) != subtract;
  const std::uint64_t mag = n < 0 ? ~static_cast<std::uint64_t>(n) + 1 : static_cast<std::uint64_t>(n);
  // Magnitudes below 2^32 are added in place without a temporary number; larger ones take the
  // longer way below.
  if (mag <= 0xFFFFFFFFu) {
    if (negative)
      mpz_sub_ui(total.get_mpz_t(), total.get_mpz_t(), static_cast<std::uint32_t>(mag));
    else
      mpz_add_ui(total.get_mpz_t(), total.get_mpz_t(), static_cast<std::uint32_t>(mag));
    return;
  }
  const mpz_class big = mpzFromInt64(n);
  // Here big already carries the sign of n, so only subtract decides, not negative.
  if (subtract)
    total -= big;
  else
    total += big;
}

mpz_class PgNum::pow10(std::uint32_t n) {
  // Powers 0 to 19 come from a table built on first use; larger ones are computed on each call.
  static const std::vector<mpz_class> small = [] {
    std::vector<mpz_class> t(20);
    t[0] = 1;
    for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
    return t;
  }();
  if (n < small.size()) return small[n];
  static const mpz_class ten(10);
  mpz_class r;
  mpz_pow_ui(r.get_mpz_t(), ten.get_mpz_t(), n);
  return r;
}

PgNum PgNum::checked(mpz_class value, int scale) {
  if (scale > kMaxScale) pgNumOverflow();
  // Digits minus scale is the number of integer digits: 12345 at scale 2 has 3. Zero is exempt, as
  // it has no digits to count.
  if (value != 0 && pgNumDigitCount(value) - scale > kMaxIntegerDigits) pgNumOverflow();
  return PgNum(std::move(value), scale);
}

PgNum PgNum::fromInt(std::int64_t n) {
  return PgNum(mpzFromInt64(n), 0);
}

// Accepts surrounding space, a sign, digits with an optional point and an optional exponent; ".5"
// and "5." both pass, while words such as NaN have no digits and are refused.
PgNum PgNum::parse(const QString& text) {
  int b = 0, e = text.size();
  while (b < e && pgNumIsSpace(text[b])) ++b;
  while (e > b && pgNumIsSpace(text[e - 1])) --e;
  int i = b;
  bool negative = false;
  if (i < e && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  std::string digits;
  int intDigits = 0, fracDigits = 0;
  while (i < e && text[i] >= u'0' && text[i] <= u'9') digits.push_back(char(text[i++].unicode())), ++intDigits;
  if (i < e && text[i] == u'.') {
    ++i;
    while (i < e && text[i] >= u'0' && text[i] <= u'9') digits.push_back(char(text[i++].unicode())), ++fracDigits;
  }
  if (intDigits + fracDigits == 0) pgNumBadSyntax(text);
  std::int64_t exponent = 0;
  if (i < e && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    bool expNegative = false;
    if (i < e && (text[i] == u'+' || text[i] == u'-')) expNegative = text[i++] == u'-';
    int expDigits = 0;
    bool huge = false;
    while (i < e && text[i] >= u'0' && text[i] <= u'9') {
      // Accumulation stops once the exponent is past 10^11, far from overflowing int64, but the
      // digits are still consumed. So trailing junk is reported as bad syntax before the size is
      // judged.
      if (exponent > std::int64_t(100000000000))
        huge = true;
      else
        exponent = exponent * 10 + (text[i].unicode() - '0');
      ++i, ++expDigits;
    }
    if (expDigits == 0) pgNumBadSyntax(text);
    if (i != e) pgNumBadSyntax(text);
    // PostgreSQL rejects exponents this large outright; smaller ones still meet the limits below.
    if (huge || exponent >= std::int64_t(1073741823)) pgNumOverflow();
    if (expNegative) exponent = -exponent;
  }
  if (i != e) pgNumBadSyntax(text);

  // An exponent only shifts the scale: 1.50e1 is 150 at scale 1, which is 15.0. 1.5e3 gives 15 at
  // scale -2, turned into 1500 at scale 0 further down.
  std::int64_t scale = static_cast<std::int64_t>(fracDigits) - exponent;
  if (scale > kMaxScale) pgNumOverflow();
  // The size is checked on the digits, before any number is made of them: a text of millions of digits
  // is refused at once rather than converted.
  const std::size_t significant = digits.size() - std::min(digits.size(), digits.find_first_not_of('0'));
  // Zero keeps its written decimals, so 0.00 stays at scale 2, and it skips the integer-digit
  // limit whatever its exponent.
  if (significant == 0) return PgNum(mpz_class(0), scale < 0 ? 0 : static_cast<int>(scale));
  if (std::int64_t(significant) - scale > kMaxIntegerDigits) pgNumOverflow();
  mpz_class value(digits, 10);
  if (negative) value = -value;
  if (scale < 0) {
    value *= pow10(static_cast<std::uint32_t>(-scale));
    scale = 0;
  }
  return PgNum(value, static_cast<int>(scale));
}

// Widens only, by appending zeros, and so is exact: 1.5 at scale 3 is 1500. Narrowing would lose
// digits and belongs to rounded.
PgNum PgNum::at(int scale) const {
  if (scale < scale_) throw std::invalid_argument("scale below the value's own");
  if (scale == scale_) return *this;
  return PgNum(value_ * pow10(static_cast<std::uint32_t>(scale - scale_)), scale);
}

PgNum PgNum::operator+(const PgNum& o) const {
  const int s = std::max(scale_, o.scale_);
  return checked(at(s).value_ + o.at(s).value_, s);
}

PgNum PgNum::operator-(const PgNum& o) const {
  const int s = std::max(scale_, o.scale_);
  return checked(at(s).value_ - o.at(s).value_, s);
}

// Scales add up without alignment: 1.5 * 0.20 is 15 * 20 = 300 at scale 3, or 0.300.
PgNum PgNum::operator*(const PgNum& o) const {
  // PostgreSQL rounds a product whose exact scale it cannot store; the device refuses it.
  return checked(value_ * o.value_, scale_ + o.scale_);
}

PgNum PgNum::negate() const { return PgNum(-value_, scale_); }
PgNum PgNum::abs() const { return PgNum(::abs(value_), scale_); }

// Finds the first non-zero digit in base 10000 and its position, which divide needs to choose its
// scale. 12345.6 splits into 1, 2345 and 6000, giving weight 1 and first digit 1; 0.00012 gives
// weight -1 and first digit 1.
PgNum::BaseWeight PgNum::baseWeight() const {
  if (value_ == 0) return {};
  std::string digits = mpz_class(::abs(value_)).get_str(10);
  std::string intPart, fracPart;
  if (static_cast<int>(digits.size()) > scale_) {
    intPart = digits.substr(0, digits.size() - scale_);
    fracPart = digits.substr(digits.size() - scale_);
  } else {
    intPart = "0";
    fracPart = std::string(scale_ - digits.size(), '0') + digits;
  }
  // Zeros go on the left of the integer part and the right of the fraction, so that groups of four
  // meet at the decimal point.
  intPart.insert(0, (4 - intPart.size() % 4) % 4, '0');
  fracPart.append((4 - fracPart.size() % 4) % 4, '0');
  const std::string all = intPart + fracPart;
  const int intGroups = static_cast<int>(intPart.size() / 4);
  for (std::size_t g = 0; g * 4 < all.size(); ++g) {
    const int group = std::stoi(all.substr(g * 4, 4));
    if (group != 0) return {intGroups - 1 - static_cast<int>(g), group};
  }
  return {};
}

// Rounds half away from zero, on magnitudes, with the sign put back last. 1.00 / 8 at scale 2
// divides 100 by 8: quotient 12, remainder 4, and 2 * 4 >= 8 makes it 13, or 0.13. The divisor
// must not be zero.
mpz_class PgNum::divRound(const PgNum& a, const PgNum& b, int scale) {
  mpz_class num = ::abs(a.value_), den = ::abs(b.value_);
  const std::int64_t shift = static_cast<std::int64_t>(b.scale_) + scale - a.scale_;
  if (shift >= 0)
    num *= pow10(static_cast<std::uint32_t>(shift));
  else
    den *= pow10(static_cast<std::uint32_t>(-shift));
  mpz_class q, r;
  mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
  if (2 * r >= den) ++q;
  if ((sgn(a.value_) < 0) != (sgn(b.value_) < 0)) q = -q;
  return q;
}

PgNum PgNum::divide(const PgNum& o) const {
  if (o.value_ == 0) PgSemantics::refuse(QStringLiteral("division by zero"));
  const BaseWeight w1 = baseWeight(), w2 = o.baseWeight();
  int qweight = w1.weight - w2.weight;
  // Estimates the quotient's weight: a first digit not above the divisor's costs one group. For 1
  // / 3 the weight falls to -1 and the scale is 16 + 4 = 20; for 20000 / 3 it is 0 and the scale
  // 16.
  if (w1.firstDigit <= w2.firstDigit) --qweight;
  int rscale = 16 - 4 * qweight;
  rscale = std::max({rscale, scale_, o.scale_, 0});
  // Applied last, so the cap wins even over an operand's own scale.
  rscale = std::min(rscale, kMaxDivScale);
  return checked(divRound(*this, o, rscale), rscale);
}

// Negative places work left of the point: 1250 to -2 places is 12 remainder 50, giving 1300 when
// rounding and 1200 when truncating.
PgNum PgNum::rounded(std::int64_t places, bool roundHalf) const {
  // PostgreSQL clamps the requested places to what a numeric can hold.
  const int n = static_cast<int>(std::clamp<std::int64_t>(places, kMinRoundPlaces, kMaxRoundPlaces));
  // Nothing is cut off, so the value is only padded: 1.5 to 3 places is 1.500.
  if (n >= scale_) return at(n);
  // Far below the number's size the result is zero, without building a huge power of ten.
  if (n < 0 && value_ != 0 && pgNumDigitCount(value_) - scale_ < -n - 1) return PgNum(mpz_class(0), 0);
  const mpz_class divisor = pow10(static_cast<std::uint32_t>(scale_ - n));
  mpz_class q, r;
  const mpz_class mag = ::abs(value_);
  mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), mag.get_mpz_t(), divisor.get_mpz_t());
  if (roundHalf && 2 * r >= divisor) ++q;
  if (value_ < 0) q = -q;
  // Checked because rounding can carry into a new digit, as 9.9 does to 10.
  if (n >= 0) return checked(q, n);
  return checked(q * pow10(static_cast<std::uint32_t>(-n)), 0);
}

PgNum PgNum::round(std::int64_t places) const { return rounded(places, true); }
PgNum PgNum::trunc(std::int64_t places) const { return rounded(places, false); }

// Equality ignores the scale, so 1.0 equals 1.00. hashCode must agree with this.
int PgNum::compareTo(const PgNum& o) const {
  const int s = std::max(scale_, o.scale_);
  const int c = cmp(at(s).value_, o.at(s).value_);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::size_t PgNum::hashCode() const {
  // Equal values hash alike whatever their scales: hash the value without trailing zeros.
  mpz_class v = value_;
  int s = scale_;
  // Only zeros after the point are stripped: 1.50 becomes 15 at scale 1, the same as 1.5, while
  // 100 at scale 0 is left alone.
  while (s > 0 && mpz_divisible_ui_p(v.get_mpz_t(), 10)) {
    v /= 10;
    --s;
  }
  return std::hash<std::string>{}(v.get_str(16)) ^ (static_cast<std::size_t>(s) * 0x9e3779b97f4a7c15ULL);
}

QString PgNum::toString() const { return decimalText(value_, scale_); }

double PgNum::toDouble() const {
  // PostgreSQL refuses a numeric that a double cannot hold (too large, or non-zero but too small).
  const double d = decimalToDouble(value_, scale_);
  if (std::isinf(d) || (d == 0 && value_ != 0))
    PgSemantics::refuse(QStringLiteral("value out of range for type double precision"));
  return d;
}

// Rounds half away from zero before the range is tested, so 2.5 gives 3, -2.5 gives -3, and
// 9223372036854775807.4 still fits while .5 is refused.
std::int64_t PgNum::toInt() const {
  const PgNum r = round(0);
  const auto n = mpzToInt64(r.value_);
  if (!n) PgSemantics::refuse(QStringLiteral("integer out of range"));
  return *n;
}
