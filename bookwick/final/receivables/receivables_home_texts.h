#pragma once
// The receivables home's small decisions, kept out of the view: the hero's label and tone, a customer's
// avatar initials, and the balances list's largest-amount fold and bar fraction.
#include "core/json.h"

#include <QColor>
#include <QString>
#include <optional>

namespace receivables_home {

struct HeroTone {
  QString label;
  QColor colour;
};
// "Net receivables" in green when the net (missing: 0) is not below 0, else "Net credit balance" in red.
HeroTone heroTone(const Json& netReceivable);
// The big figure's size: 27 with large text or below 360 wide, else 32.
inline double heroSize(bool largeText, double width) { return largeText || width < 360 ? 27 : 32; }
// 14-point text past 19.6 points.
inline bool largeText(double textScale) { return 14 * textScale > 19.6; }

// The first two letters of one piece, the first letters of two pieces, "·" for none; upper case.
QString initials(const QString& name);

// A row's amount: `credit_amount` when the row has that key, else `amount`; none when it does not read.
std::optional<double> rowAmount(const Json& row);
// The largest amount over the rows, from 0; a row whose amount does not read counts 0.
double largestAmount(const Json& rows);
// The bar's fill, 0..1; 0 when the largest is not above 0 or the amount does not read.
double barFraction(std::optional<double> amount, double largest);

}  // namespace receivables_home
