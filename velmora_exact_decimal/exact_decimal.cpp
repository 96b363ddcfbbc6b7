/*
 * Reads decimal text into a GMP integer plus a count of fraction digits, and does the arithmetic,
 * comparison, rounding and printing on that pair. Text, integer and double constructors all end in
 * parse, the one place where input is checked and where a negative scale is removed; the rest
 * relies on a scale of zero or more. Addition brings both operands to the larger scale,
 * subtraction is addition of the negation, and comparison takes the sign of the difference.
 * Results get fresh digits, so digits already shared between copies are never altered.
 */
#include "velmora_exact_decimal/exact_decimal.h"

#include "core/json.h"

#include <gmpxx.h>

#include <charconv>
#include <climits>
#include <limits>
#include <stdexcept>
#include <string>

struct LedgerMovementDecimal::Digits {
  mpz_class value;
};

namespace {

const QString kInvalidAmount = QStringLiteral("Missing or invalid exact money amount.");
const QString kInvalidExponent = QStringLiteral("Invalid money exponent.");
// Bounds the zeros an exponent can append to 1000; the digits written out in the text are not
// limited by it.
constexpr std::int64_t kMaxExponent = 1000;

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// 10^n; n is a count of digits, far below what a 32-bit unsigned long (GMP's argument) holds in practice.
mpz_class powerOfTen(std::int64_t n) {
  // A negative count would turn into a huge power in the unsigned cast; at() relies on this check
  // when asked for a scale below its own.
  if (n < 0 || static_cast<std::uint64_t>(n) > UINT32_MAX) throw ExactDecimalError(kInvalidAmount);
  mpz_class out;
  mpz_ui_pow_ui(out.get_mpz_t(), 10, static_cast<unsigned long>(static_cast<std::uint32_t>(n)));
  return out;
}

mpz_class fromDigits(const std::string& digits) {
  mpz_class out;
  // GMP refuses an empty string, so no digits are taken as zero.
  if (digits.empty()) return out;
  if (mpz_set_str(out.get_mpz_t(), digits.c_str(), 10) != 0) throw ExactDecimalError(kInvalidAmount);
  return out;
}

struct Parsed {
  mpz_class unscaled;
  std::int64_t scale = 0;
};

// The whole text must be: optional sign, then digits with an optional point and fraction digits or a point
// and fraction digits, then an optional exponent; nothing is trimmed.
Parsed parse(const QString& text) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  bool negative = false;
  // One sign at most is consumed: in "+-1" the second sign is neither digit nor point, so the text
  // is refused.
  if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  std::string intDigits, fracDigits;
  while (i < n && isDigit(text[i].unicode())) intDigits += char(text[i++].unicode());
  if (i < n && text[i] == u'.') {
    ++i;
    while (i < n && isDigit(text[i].unicode())) fracDigits += char(text[i++].unicode());
    if (fracDigits.empty()) throw ExactDecimalError(kInvalidAmount);  // "1." and "."
  } else if (intDigits.empty()) {
    throw ExactDecimalError(kInvalidAmount);
  }
  std::int64_t exponent = 0;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    bool expNegative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) expNegative = text[i++] == u'-';
    std::string expDigits;
    while (i < n && isDigit(text[i].unicode())) expDigits += char(text[i++].unicode());
    if (expDigits.empty()) throw ExactDecimalError(kInvalidAmount);
    // Trailing characters are looked for before the exponent's size, so "1e9999x" is reported as
    // an invalid amount and not as an invalid exponent.
    if (i != n) throw ExactDecimalError(kInvalidAmount);
    // Read as a signed 64-bit integer: -9223372036854775808 fits, its magnitude does not.
    const std::string signedDigits = (expNegative ? "-" : "") + expDigits;
    // from_chars takes a leading minus but no plus, which is why only the minus was put back.
    // Leading zeros are harmless: "0001" reads as 1.
    const auto res = std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), exponent);
    if (res.ec != std::errc()) throw ExactDecimalError(kInvalidExponent);
    // Catches exponents that fit 64 bits but are too large, and so also keeps the subtraction from
    // the fraction count below from overflowing.
    if (exponent > kMaxExponent || exponent < -kMaxExponent) throw ExactDecimalError(kInvalidExponent);
  }
  if (i != n) throw ExactDecimalError(kInvalidAmount);

  Parsed out;
  out.unscaled = fromDigits(intDigits + fracDigits);
  if (negative) out.unscaled = -out.unscaled;
  // "1.25e-2" has two fraction digits, so 125 gets scale 2 + 2 = 4. "2e3" gives 0 - 3 = -3, and
  // the step below turns it into 2000 with scale 0.
  out.scale = static_cast<std::int64_t>(fracDigits.size()) - exponent;
  if (out.scale < 0) {
    out.unscaled *= powerOfTen(-out.scale);
    out.scale = 0;
  }
  return out;
}

std::string digitsOf(const mpz_class& v) { return v.get_str(10); }

}  // namespace

LedgerMovementDecimal::LedgerMovementDecimal(std::shared_ptr<const Digits> unscaled, std::int64_t scale)
    : unscaled_(std::move(unscaled)), scale_(scale) {}

LedgerMovementDecimal::LedgerMovementDecimal(const QString& text) {
  Parsed p = parse(text);
  unscaled_ = std::make_shared<const Digits>(Digits{std::move(p.unscaled)});
  scale_ = p.scale;
}

// A null pointer becomes an empty text, which parse refuses.
LedgerMovementDecimal::LedgerMovementDecimal(const char* text)
    : LedgerMovementDecimal(text ? QString::fromUtf8(text) : QString()) {}

LedgerMovementDecimal::LedgerMovementDecimal(std::int64_t value)
    : LedgerMovementDecimal(QString::number(static_cast<qlonglong>(value))) {}

LedgerMovementDecimal::LedgerMovementDecimal(double value) : LedgerMovementDecimal(json::doubleText(value)) {}

const LedgerMovementDecimal& LedgerMovementDecimal::zero() {
  static const LedgerMovementDecimal z(QStringLiteral("0"));
  return z;
}

// At its own scale the digits are shared, not copied. Otherwise zeros are appended: 1.5 at scale 3
// is 15 * 10^2 = 1500.
std::shared_ptr<const LedgerMovementDecimal::Digits> LedgerMovementDecimal::at(std::int64_t targetScale) const {
  if (targetScale == scale_) return unscaled_;
  return std::make_shared<const Digits>(Digits{unscaled_->value * powerOfTen(targetScale - scale_)});
}

LedgerMovementDecimal LedgerMovementDecimal::operator+(const LedgerMovementDecimal& other) const {
  const std::int64_t s = std::max(scale_, other.scale_);
  // The result type must be spelled out. GMP's sum is a lazy expression that refers to its
  // operands, and the pointers at() returns may be their last owners until the end of this
  // statement; auto would leave it dangling.
  mpz_class sum = at(s)->value + other.at(s)->value;
  return LedgerMovementDecimal(std::make_shared<const Digits>(Digits{std::move(sum)}), s);
}

LedgerMovementDecimal LedgerMovementDecimal::operator-(const LedgerMovementDecimal& other) const {
  return *this + (-other);
}

LedgerMovementDecimal LedgerMovementDecimal::operator-() const {
  mpz_class negated = -unscaled_->value;
  return LedgerMovementDecimal(std::make_shared<const Digits>(Digits{std::move(negated)}), scale_);
}

int LedgerMovementDecimal::compareTo(const LedgerMovementDecimal& other) const { return (*this - other).sign(); }

int LedgerMovementDecimal::sign() const { return sgn(unscaled_->value); }

LedgerMovementDecimal LedgerMovementDecimal::rounded(int places) const {
  if (places < 0) throw std::invalid_argument("Negative number of places: " + std::to_string(places));
  // Only zeros are added here, so nothing is lost: 7 at three places becomes 7000 with scale 3.
  if (places >= scale_) return LedgerMovementDecimal(at(places), places);
  const mpz_class divisor = powerOfTen(scale_ - places);
  // Rounding works on the magnitude and puts the sign back last, so halves move away from zero on
  // both sides.
  mpz_class magnitude = abs(unscaled_->value);
  mpz_class quotient, remainder;
  mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), magnitude.get_mpz_t(), divisor.get_mpz_t());
  // For -2.345 at two places, 2345 / 10 gives 234 remainder 5; 2 * 5 reaches 10, so the result is
  // 235, then -2.35.
  if (2 * remainder >= divisor) quotient += 1;
  if (sgn(unscaled_->value) < 0) quotient = -quotient;
  return LedgerMovementDecimal(std::make_shared<const Digits>(Digits{std::move(quotient)}), places);
}

QString LedgerMovementDecimal::toString() const {
  std::string digits = digitsOf(abs(unscaled_->value));
  // At least one digit must stand before the point: 5 with scale 2 is padded to "005" and printed
  // as "0.05". The sign goes in last so that it is not counted as a digit.
  const auto width = static_cast<std::size_t>(scale_) + 1;
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  if (scale_ > 0) digits.insert(digits.size() - static_cast<std::size_t>(scale_), 1, '.');
  if (sgn(unscaled_->value) < 0) digits.insert(0, 1, '-');
  return QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()));
}

double LedgerMovementDecimal::toDouble() const {
  const QByteArray text = toString().toLatin1();
  double out = 0;
  const auto res = std::from_chars(text.constData(), text.constData() + text.size(), out);
  if (res.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone on overflow and underflow; tell them apart by magnitude.
    const bool tiny = abs(unscaled_->value) < powerOfTen(scale_);
    // Below 1 in magnitude means underflow, as with 1e-1000, and the result keeps its sign as a
    // signed zero; anything larger overflowed.
    if (tiny) return sign() < 0 ? -0.0 : 0.0;
    return sign() < 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  return out;
}

QString LedgerMovementDecimal::unscaledText() const { return QString::fromStdString(digitsOf(unscaled_->value)); }
