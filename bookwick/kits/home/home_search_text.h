#pragma once
// What the home search may send: counted in code points (not UTF-16 units), letters and digits by Unicode class.
#include <QString>

namespace home_search {

inline constexpr int kMaxQueryCodePoints = 120;

int codePoints(const QString& text);
// Holds a character of the Unicode letter or number classes.
bool hasLetterOrDigit(const QString& text);
// A trimmed text of at most 120 code points with a letter or digit.
bool canSearch(const QString& trimmed);

}  // namespace home_search
