/*
 * Decides whether a query may be searched, counting and classifying whole code points so that a
 * character stored as a surrogate pair counts once.
 */
#include "kits/home/home_search_text.h"

#include <QChar>
#include <QList>

namespace home_search {

int codePoints(const QString& text) { return int(text.toUcs4().size()); }

bool hasLetterOrDigit(const QString& text) {
  for (const char32_t c : text.toUcs4())
    if (QChar::isLetter(c) || QChar::isNumber(c)) return true;
  return false;
}

bool canSearch(const QString& trimmed) { return codePoints(trimmed) <= kMaxQueryCodePoints && hasLetterOrDigit(trimmed); }

}  // namespace home_search
