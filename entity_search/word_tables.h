#pragma once
// The fixed word tables: corporate suffixes, controlled spelling variants of common Indian name words,
// and the spoken words of small numbers. Lookups take tokens exactly as tokenised (lower case).
#include <QStringView>
#include <cstdint>

namespace entity_search::detail {

// Canonical corporate word of a token ("pvt" and "private" share one), or -1.
std::int8_t corporateWordOf(QStringView token);
// False for almost every token that is no corporate word, without a call: the corporate words are
// "pvt", "private", "ltd", "limited", "co", "company", "corp" and "corporation".
inline bool mayBeCorporateWord(QStringView token) {
  const qsizetype n = token.size();
  if (n < 2 || n > 11) return false;
  const char16_t c = token.front().unicode();
  return c == u'p' || c == u'l' || c == u'c';
}
QStringView corporateCanonicalText(std::int8_t word);

// Spelling group of a token ("shri", "sri", "sree" and "shree" share one), or -1.
std::int8_t phoneticGroupOf(QStringView token);
QStringView phoneticCanonicalText(std::int8_t group);
int phoneticGroupCount();

// Which (length, first letter) pairs the spellings of some groups have: bit (letter - 'a') of entry
// [length]. Lets a preparation skip tokens that cannot be a spelling of the query's groups.
struct SpellingMask {
  static constexpr int kMaxLength = 16;
  std::uint32_t firstLetters[kMaxLength] = {};
  bool mayMatch(QStringView token) const {
    const qsizetype n = token.size();
    if (n >= kMaxLength) return false;
    const char16_t c = n > 0 ? token.front().unicode() : 0;
    return c >= u'a' && c <= u'z' && (firstLetters[n] >> (c - u'a') & 1);
  }
};
SpellingMask phoneticSpellingMask(std::uint32_t groups);

// The spoken word of a numeric token ("2" gives "two"); empty when it has none (16 to 19, 21 up, "01").
QStringView spokenNumber(QStringView token);

}  // namespace entity_search::detail
