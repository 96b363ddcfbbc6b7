/*
 * Maps lower-case tokens to small group numbers, and those numbers back to one canonical spelling.
 * Corporate words and name variants each have a table and a SpellingIndex, built from the table on
 * the first lookup and unchanged afterwards. A group number is the group's position in its table,
 * so the lookups, the canonical texts and the bits of phoneticSpellingMask all depend on the table
 * order. Small numbers are turned into words separately, straight from their digits.
 */
#include "entity_search/word_tables.h"

#include "entity_search/text_ops.h"

#include <array>
#include <vector>

namespace entity_search::detail {

namespace {

struct Spelling {
  const char16_t* text;
  std::int8_t group;
};

struct Entry {
  QStringView text;
  std::int8_t group;
};

constexpr std::array<const char16_t*, 4> kCorporateCanonical = {u"private", u"limited", u"company", u"corporation"};
// The second value is a position in kCorporateCanonical, so both tables change together.
// mayBeCorporateWord in the header admits lengths 2 to 11 beginning with p, l or c; a word outside
// that needs the test widened as well.
constexpr std::array<Spelling, 8> kCorporate = {{{u"pvt", 0},
                                                 {u"private", 0},
                                                 {u"ltd", 1},
                                                 {u"limited", 1},
                                                 {u"co", 2},
                                                 {u"company", 2},
                                                 {u"corp", 3},
                                                 {u"corporation", 3}}};

// Canonical form first in each group.
const std::vector<std::vector<const char16_t*>>& phoneticGroups() {
  // Whole tokens are looked up, which is why "mahalaxmi" has a group besides "laxmi". Positions
  // serve as bits of a 32-bit mask in phoneticSpellingMask, so the table can hold at most 32
  // groups. A spelling listed in two groups would be found in the earlier one.
  static const std::vector<std::vector<const char16_t*>> groups = {
      {u"shree", u"shri", u"sri", u"sree"},
      {u"laxmi", u"lakshmi"},
      {u"krishna", u"krushna"},
      {u"chaudhary", u"choudhary", u"chowdhary"},
      {u"agarwal", u"agrawal", u"agarwala", u"aggarwal"},
      {u"mohammad", u"mohammed", u"mohd"},
      {u"deepak", u"dipak"},
      {u"prakash", u"parkash"},
      {u"vishwakarma", u"vishvakarma"},
      {u"singh", u"sinh"},
      {u"mahavir", u"mahaveer", u"mahabir"},
      {u"jay", u"jai"},
      {u"gurukripa", u"gurukrupa"},
      {u"kripa", u"krupa"},
      {u"chauhan", u"chavhan", u"chouhan"},
      {u"siddhi", u"sidhhi"},
      {u"riddhi", u"ridhi"},
      {u"pooja", u"puja"},
      {u"aarti", u"arti"},
      {u"gauri", u"gouri", u"gowri"},
      {u"rajendra", u"rajinder"},
      {u"ravindra", u"ravinder"},
      {u"anand", u"aanand"},
      {u"srinivasa", u"sreenivasa"},
      {u"kartik", u"karthik"},
      {u"mahalaxmi", u"mahalakshmi"},
      {u"kishan", u"kisan"},
  };
  return groups;
}

// Buckets by (length, first letter) so a lookup compares one or two spellings, not the whole table.
class SpellingIndex {
 public:
  static constexpr int kMaxLength = 16;
  // Needs a text of 2 to 15 characters beginning with a to z: a longer one would index past the
  // arrays, and find turns away a single letter. The stored view does not own its characters, so
  // the text must outlive the index, as the literals do.
  void add(const char16_t* text, std::int8_t group) {
    const QStringView v(text);
    buckets_[slot(v)].push_back({v, group});
    firstLetters_[std::size_t(v.size())] |= 1u << (v.front().unicode() - u'a');
  }
  // Most tokens are turned away by the (length, first letter) mask before any comparison.
  std::int8_t find(QStringView token) const {
    const qsizetype n = token.size();
    // Both range checks come before the array read and the shift they protect. In the corporate
    // index length 3 has just the bits for p and l, so "ram" leaves at the mask without a
    // comparison.
    if (n < 2 || n >= kMaxLength) return -1;
    const char16_t first = token.front().unicode();
    if (first < u'a' || first > u'z' || !(firstLetters_[std::size_t(n)] >> (first - u'a') & 1)) return -1;
    for (const Entry& e : buckets_[slot(token)])
      if (sameText(token, e.text)) return e.group;
    return -1;
  }

 private:
  // One row of 26 letters per length: "ltd" goes to 3 * 26 + 11 = 89.
  static std::size_t slot(QStringView v) {
    return std::size_t(v.size()) * 26 + std::size_t(v.front().unicode() - u'a');
  }
  std::array<std::vector<Entry>, kMaxLength * 26> buckets_;
  std::array<std::uint32_t, kMaxLength> firstLetters_{};
};

const SpellingIndex& corporateIndex() {
  // Built once, on the first call; the language makes that initialisation safe when several
  // threads arrive together.
  static const SpellingIndex index = [] {
    SpellingIndex i;
    for (const Spelling& s : kCorporate) i.add(s.text, s.group);
    return i;
  }();
  return index;
}

const SpellingIndex& phoneticIndex() {
  static const SpellingIndex index = [] {
    SpellingIndex i;
    const auto& groups = phoneticGroups();
    for (std::size_t g = 0; g < groups.size(); ++g)
      for (const char16_t* s : groups[g]) i.add(s, std::int8_t(g));
    return i;
  }();
  return index;
}

}  // namespace

std::int8_t corporateWordOf(QStringView token) { return corporateIndex().find(token); }

QStringView corporateCanonicalText(std::int8_t word) {
  return word < 0 ? QStringView() : QStringView(kCorporateCanonical[std::size_t(word)]);
}

std::int8_t phoneticGroupOf(QStringView token) { return phoneticIndex().find(token); }

QStringView phoneticCanonicalText(std::int8_t group) {
  return group < 0 ? QStringView() : QStringView(phoneticGroups()[std::size_t(group)].front());
}

int phoneticGroupCount() { return int(phoneticGroups().size()); }

// Bit g of groups selects group g. For groups = 1, the "shree" spellings have lengths 3, 4 and 5,
// so bit 18 (the letter s) is set in those three entries. "store" passes that mask too: it can
// rule a token out but not confirm it.
SpellingMask phoneticSpellingMask(std::uint32_t groups) {
  SpellingMask mask;
  const auto& all = phoneticGroups();
  for (std::size_t g = 0; g < all.size(); ++g) {
    if (!(groups >> g & 1)) continue;
    for (const char16_t* s : all[g]) {
      const QStringView v(s);
      if (v.size() < SpellingMask::kMaxLength) mask.firstLetters[v.size()] |= 1u << (v.front().unicode() - u'a');
    }
  }
  return mask;
}

QStringView spokenNumber(QStringView token) {
  static constexpr std::array<const char16_t*, 16> small = {
      u"zero", u"one",    u"two",    u"three",  u"four",     u"five",     u"six",     u"seven",
      u"eight", u"nine", u"ten", u"eleven", u"twelve", u"thirteen", u"fourteen", u"fifteen"};
  if (token.size() == 1) {
    const char16_t c = token[0].unicode();
    if (c >= u'0' && c <= u'9') return QStringView(small[c - u'0']);
    return {};
  }
  // "12" reads entry 10 + 2, "twelve". "01" fails on its first digit, so a leading zero has no
  // spoken form.
  if (token.size() == 2 && token[0] == u'1' && token[1] >= u'0' && token[1] <= u'5')
    return QStringView(small[10 + (token[1].unicode() - u'0')]);
  if (token == u"20") return u"twenty";
  return {};
}

}  // namespace entity_search::detail
