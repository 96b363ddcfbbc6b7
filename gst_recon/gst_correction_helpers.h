#pragma once
// How every correction rule compares money (whole paise), dates (day numbers) and document numbers
// (reduced form), and reads the text-keyed correction rows. Pure; bad input gives the neutral value.
#include "core/json.h"

#include <QString>
#include <vector>

namespace gst_recon {

// One per cent of |x|, at least 0.05 and at most 2 rupees. Callers compare inclusively.
double tol(double x);
// Whole paise of x * 100 (the product in double), halves away from zero.
qint64 paise(double x);
// Whole paise with halves to even, as the server's engine rounds; 0 for a non-finite amount.
qint64 pyPaise(double x);
// Day number of yyyymmdd or yyyy-mm-dd; 0 when not a real date (1970-01-01 also gives 0).
qint64 day(const QString& s);
// Reading a correction row: the value as a double (numbers, or text that reads as a decimal) else 0;
// the value as text, empty when absent or null.
double n(const Json& map, std::string_view key);
QString s(const Json& map, std::string_view key);
// True only for the boolean true (a text "true" is false).
bool isTrue(const Json& map, std::string_view key);
// Positions ordered by "portalValue", largest first; equal values keep ascending position.
std::vector<int> biggestFirst(const std::vector<Json>& rows);
// Upper-cased letters and digits only; leading zeros stay.
QString docDigitsAndLetters(const QString& text);
// yyyy-mm-dd of a readable date, else "".
QString gstIsoDate(const QString& text);
// Length-prefixed join so ("AB","C") and ("A","BC") stay apart.
QString joinKey(const QString& a, const QString& b);

// A decimal number in text: optional sign, fraction and exponent, white space around allowed. A word
// (NaN, Infinity), a thousands separator or digits past a double's range make it unreadable.
std::optional<double> gstParseDecimal(const QString& text);

}  // namespace gst_recon
