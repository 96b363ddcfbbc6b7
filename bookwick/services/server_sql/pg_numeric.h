#pragma once
// PostgreSQL's numeric on the device: an exact decimal that keeps PostgreSQL's digits and display
// scales, including the scale PostgreSQL picks for a quotient. Numeric values travel as its canonical
// text. Inputs and results beyond PostgreSQL's own numeric limits are refused, never expanded.
#include <QString>
#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <optional>

// 64-bit integers to and from GMP without `long`, which is 32 bits on Windows.
mpz_class mpzFromInt64(std::int64_t n);
std::optional<std::int64_t> mpzToInt64(const mpz_class& v);
// total += n (or -= n when `subtract`).
void mpzAddInt64(mpz_class& total, std::int64_t n, bool subtract = false);

class PgNum {
 public:
  // PostgreSQL's limits: digits before the point, and the display scale.
  static constexpr int kMaxIntegerDigits = 131072;
  static constexpr int kMaxScale = 16383;
  // A quotient's scale, and the places round and trunc clamp to (as PostgreSQL does).
  static constexpr int kMaxDivScale = 1000;
  static constexpr int kMinRoundPlaces = -(32767 + 1) * 4 - 1;
  static constexpr int kMaxRoundPlaces = kMaxScale;

  PgNum() = default;
  // A negative scale is a programming fault (std::invalid_argument), never a user refusal.
  PgNum(mpz_class value, int scale);

  static PgNum parse(const QString& text);
  static PgNum fromInt(std::int64_t n);

  const mpz_class& value() const { return value_; }
  int scale() const { return scale_; }

  PgNum operator+(const PgNum& o) const;
  PgNum operator-(const PgNum& o) const;
  PgNum operator*(const PgNum& o) const;
  PgNum negate() const;
  PgNum abs() const;
  PgNum divide(const PgNum& o) const;
  PgNum round(std::int64_t places) const;
  PgNum trunc(std::int64_t places) const;

  int compareTo(const PgNum& o) const;
  bool operator==(const PgNum& o) const { return compareTo(o) == 0; }
  std::size_t hashCode() const;

  QString toString() const;
  double toDouble() const;
  std::int64_t toInt() const;

  // The value expressed at a scale at least as large as its own.
  PgNum at(int scale) const;
  static mpz_class pow10(std::uint32_t n);

  // Weight and first digit in base 10000, as PostgreSQL chooses a quotient's scale from them.
  struct BaseWeight {
    int weight = 0;
    int firstDigit = 0;
  };
  BaseWeight baseWeight() const;
  // |a| / |b| at `scale` places, rounded half away from zero, signed.
  static mpz_class divRound(const PgNum& a, const PgNum& b, int scale);

 private:
  PgNum rounded(std::int64_t places, bool roundHalf) const;
  // Refuses a result PostgreSQL could not hold.
  static PgNum checked(mpz_class value, int scale);
  mpz_class value_;
  int scale_ = 0;
};
