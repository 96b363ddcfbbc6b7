#pragma once
// Money texts of the engine's sentences. Every rounding here is half away from zero on the amount's exact
// double value (1.005 is 1.00499.. and gives 1.00; 0.125 is exact and gives 0.13).
#include <QString>

namespace gst_recon {

// The amount with exactly `places` decimals, "-" kept (also on a value that rounds to zero).
QString gstFixed(double amount, int places);
// Amount rounded to whole paise and back to rupees, halves away from zero on the product x * 100.
double gstRoundToPaise(double amount);
// "1.23 Cr", "2.50 L", "1.5 K", "999" by the absolute value; the sign stays in the text.
QString gstCompact(double amount);
// "-" when below zero, then |amount| with two decimals grouped the Indian way (12,34,567.50).
QString gstIndianMoney(double amount);
// "Rs " then the amount with two decimals grouped the Indian way ("Rs -52,000.00").
QString gstRsMoney(double amount);
// Indian grouping of a whole-rupee digit string: last three digits, then pairs.
QString gstIndianGrouping(const QString& digits);

}  // namespace gst_recon
