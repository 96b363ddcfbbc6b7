#pragma once
// Amount texts of the audit and review screens: Indian grouping from five digits, compact rupee forms
// with trimmed decimals, and exact decimals printed digit for digit as the server sent them.
#include "core/json.h"

#include <QString>
#include <optional>

class AuditNumberFormatter {
 public:
  AuditNumberFormatter() = delete;

  static QString compactIndianNumber(double n);
  // Two decimals, grouped from five digits, "-" before negatives; empty for NaN and infinities.
  static QString indianNumber(double x);
  // The ASCII digits of the text, grouped when there are five or more.
  static QString indianDigits(const QString& t);
  // Grouped text of an exact decimal (optional sign, digits, optional point and digits), or none.
  static std::optional<QString> exactDecimal(const Json& value);
  static std::optional<QString> exactDecimal(const QString& text);
};
