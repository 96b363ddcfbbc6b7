#pragma once
// An exact decimal: an integer of any size and the number of its digits after the point. Never normalised,
// so 1.50 and 1.5 compare equal and still print as written. Immutable; copies share their digits.
#include "core/errors.h"

#include <QString>
#include <cstdint>
#include <memory>

// Thrown when a text is not a decimal this type reads.
class ExactDecimalError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

class LedgerMovementDecimal {
 public:
  // Parses the text exactly as given (nothing trimmed); throws ExactDecimalError.
  explicit LedgerMovementDecimal(const QString& text);
  explicit LedgerMovementDecimal(const char* text);
  explicit LedgerMovementDecimal(std::int64_t value);
  // The double's usual shortest text (5.0 reads as 5.0, scale 1); NaN and infinities are refused.
  explicit LedgerMovementDecimal(double value);

  static const LedgerMovementDecimal& zero();

  LedgerMovementDecimal operator+(const LedgerMovementDecimal& other) const;
  LedgerMovementDecimal operator-(const LedgerMovementDecimal& other) const;
  LedgerMovementDecimal operator-() const;

  int compareTo(const LedgerMovementDecimal& other) const;
  int sign() const;
  bool isZero() const { return sign() == 0; }
  // Exactly `places` digits after the point, halves away from zero; a negative count throws
  // std::invalid_argument.
  LedgerMovementDecimal rounded(int places) const;
  QString toString() const;
  double toDouble() const;

  std::int64_t scale() const { return scale_; }
  // The digits without the point, with the sign, in decimal.
  QString unscaledText() const;

  friend bool operator==(const LedgerMovementDecimal& a, const LedgerMovementDecimal& b) {
    return a.compareTo(b) == 0;
  }
  friend auto operator<=>(const LedgerMovementDecimal& a, const LedgerMovementDecimal& b) {
    return a.compareTo(b) <=> 0;
  }

  struct Digits;

 private:
  LedgerMovementDecimal(std::shared_ptr<const Digits> unscaled, std::int64_t scale);
  // The unscaled value at a scale not below this one's.
  std::shared_ptr<const Digits> at(std::int64_t targetScale) const;

  std::shared_ptr<const Digits> unscaled_;
  std::int64_t scale_ = 0;
};
