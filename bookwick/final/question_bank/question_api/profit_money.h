#pragma once
// The money texts of the profit pages. Amounts arrive as decimal texts in rupees; they are compared and
// formatted as whole paise of any size, never through a double except for the last compact rounding.
//   paise:     trimmed text "-?digits(.digits)?", else zero; half away from zero on the third decimal.
//   fromPaise: the decimal text of paise ("-0.05").
//   compact:   below ₹1,000 with paise the exact amount, else the compact form; "−" (U+2212) before a
//              negative amount, "+" before a positive one when signed, nothing before zero.
//   money:     the change-reasons pages' form: from ₹1,000 the compact form with no-break spaces, else the
//              exact amount with paise; a value that is not a decimal text shows "—".
#include "core/json.h"

#include <QString>
#include <optional>

class LedgerMovementDecimal;

namespace profit_money {

LedgerMovementDecimal paise(const Json& amount);
LedgerMovementDecimal paise(const QString& amount);
QString fromPaise(const LedgerMovementDecimal& paise);
bool isZero(const Json& amount);
bool negative(const Json& amount);
QString compact(const Json& amount, bool signedForm = false);
QString money(const Json& value, bool signedForm = false);
// The growth pages' form: a decimal text or number as `compact` (whole rupees compact below ₹1,000 too, a
// fraction below ₹1,000 exact), anything else "—".
QString growth(const Json& value, bool signedForm = false);
// The sign's direction of a decimal text or number: -1, 0 or 1; nullopt when it is not one.
std::optional<int> signOf(const Json& value);

// The minus sign the profit pages put before a negative amount.
inline const QString kMinus = QStringLiteral("\u2212");

}  // namespace profit_money
