#pragma once
// Fixed-point texts of doubles, decided on the double's exact binary value (2.675 is stored just below
// 2.675, so it gives 2.67), and the Indian grouping of digit runs. Shared by every money formatter.
#include <QString>

namespace fixed_decimal {

// x rounded to `places` decimals, a value exactly halfway going away from zero, written with a point
// and exactly `places` digits (none for 0). A negative value that rounds to zero keeps its "-".
// Not-a-number gives "NaN", infinities "Infinity" and "-Infinity".
QString text(double x, int places);

// x rounded to a whole number, halves away from zero, as a digit run of its magnitude (no sign).
QString wholeDigits(double x);

// The last three digits, then pairs from the right, joined with ",". Runs shorter than `minDigits`
// come back unchanged.
QString indianGroup(const QString& digits, int minDigits = 4);

// Groups the whole part of a fixed text ("-1234567.89" gives "-12,34,567.89").
QString groupFixed(const QString& fixed, int minDigits = 4);

}  // namespace fixed_decimal
