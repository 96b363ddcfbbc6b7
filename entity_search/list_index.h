#pragma once
// What a kept candidate list knows of its wordings besides their prepared texts, worked out once when the
// list is kept: each distinct word once (so a query word meets a word once, not once per wording that has
// it), each wording's tokens as numbers into those words, and per wording a brief (character set, lengths,
// count of numbers) and the signatures of its bigrams and trigrams.
//
// A ranking turns it, per query, into a screen: cheap tests that say which score steps a wording cannot
// pass. Each test is a necessary condition of its step (or, where said, the step's own answer), and every
// step a wording may pass still runs in full, so a screened ranking gives exactly what an unscreened one
// does. Most wordings are turned away on their brief and word tests alone, without their prepared text
// being read at all: what a keystroke reads per wording is a few dozen bytes, not a few hundred.
#include <QString>
#include <QStringView>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "entity_search/prepared_text.h"
#include "entity_search/text_measures.h"
#include "entity_search/text_ops.h"

namespace entity_search::detail {

// What the first look at a wording reads.
struct WordingBrief {
  std::uint64_t characters = 0;    // as PreparedText's
  std::uint32_t firstWord = 0;     // where its tokens' word numbers start in ListIndex::tokenWords
  std::uint16_t compactLength = 0; // kLong for that many units or more
  std::uint8_t tokenCount = 0;     // kMany for that many or more
  std::uint8_t numbers = 0;        // numeric tokens; kMany for that many or more
  static constexpr std::uint16_t kLong = 0xFFFF;
  static constexpr std::uint8_t kMany = 0xFF;
};

// What the containment and dice tests read, for the wordings that get that far.
struct WordingGrams {
  std::uint64_t bigrams = 0;           // bigramSignature of the compact form
  TrigramProfile::Signature trigrams{};
  std::uint32_t repeatedTrigrams = 0;  // as trigramSignature counts them
};

// One bit (of 64) for each pair of adjacent units: a text containing another holds all of its bits.
inline std::uint64_t bigramSignature(QStringView text) {
  const char16_t* u = unitsOf(text);
  std::uint64_t bits = 0;
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    const std::uint32_t pair = (std::uint32_t(u[i]) << 16) | u[i + 1];
    bits |= std::uint64_t(1) << ((pair * 0x9E3779B1u) >> 26);
  }
  return bits;
}

class ListIndex {
 public:
  explicit ListIndex(std::span<const PreparedText> wordings);
  // Unique to this index for the life of the process, so per-query work can be kept against it.
  std::uint64_t serial() const { return serial_; }
  std::size_t wordCount() const { return words_.size(); }
  QStringView word(std::uint32_t v) const { return words_[v]; }
  bool numericWord(std::uint32_t v) const { return numeric_[v] != 0; }
  std::int8_t spellingGroup(std::uint32_t v) const { return groups_[v]; }
  char16_t firstUnit(std::uint32_t v) const { return firstUnits_[v]; }
  const WordingBrief& brief(std::size_t k) const { return briefs_[k]; }
  const WordingGrams& grams(std::size_t k) const { return grams_[k]; }
  std::size_t tokenCount(std::size_t k) const {
    const std::uint8_t n = briefs_[k].tokenCount;
    return n == WordingBrief::kMany ? manyTokens_[k] : n;
  }
  const std::uint32_t* tokenWords() const { return tokenWords_.data(); }
  // The wordings whose first token is word v, in list order.
  std::span<const std::uint32_t> firstWordWordings(std::uint32_t v) const {
    return std::span<const std::uint32_t>(firstWordings_).subspan(firstWordStart_[v],
                                                                   firstWordStart_[v + 1] - firstWordStart_[v]);
  }
  // The wordings whose compact form may be compact (the same hash), in list order.
  std::span<const std::uint32_t> sameCompactWordings(QStringView compact) const;
  std::int64_t bytes() const;

 private:
  std::uint64_t serial_;
  std::vector<QStringView> words_;  // views into the kept list's characters
  std::vector<std::uint8_t> numeric_;
  std::vector<std::int8_t> groups_;  // spelling group of each word, -1 for none
  std::vector<char16_t> firstUnits_;
  std::vector<std::uint32_t> tokenWords_;
  std::vector<WordingBrief> briefs_;
  std::vector<WordingGrams> grams_;
  std::vector<std::uint32_t> manyTokens_;       // token counts, read only past WordingBrief::kMany
  std::vector<std::uint32_t> firstWordStart_;  // word v's wordings are firstWordings_[start[v], start[v + 1])
  std::vector<std::uint32_t> firstWordings_;
  std::vector<std::uint64_t> compactHashes_;  // sorted; compactOrder_[i] has compactHashes_[i]
  std::vector<std::uint32_t> compactOrder_;
};

// What one query token can do with each word of a list (QueryScreen's word tests). A thread keeps them
// for its last few query tokens: typing changes only the last token, so the others are not worked out
// again on every keystroke.
struct WordTestCache {
  struct Entry {
    std::uint64_t serial = 0;
    QString token;
    std::vector<std::uint8_t> tests;
    std::uint64_t lastUse = 0;
  };
  static constexpr std::size_t kEntries = 8;
  std::vector<Entry> entries;
  std::uint64_t clock = 0;
  std::vector<std::uint64_t> combined;  // per word, every query token's tests
};

class QueryScreen;

// One wording of the list under one query's screen.
class WordingScreen {
 public:
  // Every query token has a word it may pair with (tokenTypoScore's first test).
  bool mayPairEveryToken() const;
  // Every query token may be a prefix of, or the same number as, some word (allTokenPrefixes).
  bool mayPrefixEveryToken() const;
  // allTokenPrefixes's own answer, from the word tests (whose prefix bit is its test of a token pair),
  // when there are few enough tokens; nullopt when not.
  std::optional<bool> allTokenPrefixes(const PreparedText& w) const;
  // Some token is a different spelling in the group of a query token (hasControlledPhoneticRelation's
  // own answer).
  bool maySpellAlike() const;
  // The wording's compact form may contain the query's, or (when 4 or more units) be contained in it.
  bool mayContainEitherWay(qsizetype wordingLength) const;
  bool mayHaveAsManyNumbers() const;
  // Neither the wording nor the query has a number (so their numbers are equal).
  bool hasNoNumbers() const;
  // The trigram dice of the compact forms may reach floor.
  bool mayReachDice(qsizetype queryLength, qsizetype wordingLength, double floor) const;

 private:
  friend class QueryScreen;
  const QueryScreen* screen_ = nullptr;
  const WordingBrief* brief_ = nullptr;
  std::size_t k_ = 0;
  std::uint64_t tests_ = 0;  // the word tests of its tokens, ORed
};

class QueryScreen {
 public:
  // Query tokens beyond this many are not screened word by word (their word tests pass everything).
  static constexpr std::size_t kMaxTokens = 16;
  static constexpr double kDiceFloor = 0.72;  // entitySearchScore's

  QueryScreen(const ListIndex& index, const PreparedText& query, const TrigramProfile& trigrams,
              WordTestCache& cache);
  const ListIndex& index() const { return index_; }
  // Whether wording k may score, or stand as a spelling variant, under this query (read from its brief
  // and word tests, and its grams when those decide); its screen through out when it may.
  bool mayMatter(std::size_t k, WordingScreen& out) const;
  // Whether the query's tokens are screened word by word (not when there are too many of them).
  bool screensWords() const { return every_ != 0; }
  // Sorted into out: every wording of tokenCount tokens whose first token may align with the query's:
  // as words or as equal numbers (the qualifier base witness's first test).
  void firstTokenAligned(std::size_t tokenCount, std::vector<std::uint32_t>& out) const;

 private:
  friend class WordingScreen;
  const ListIndex& index_;
  // Per word: bit i pairs with query token i, 16 + i prefix, 32 + i spoken; kOtherSpelling for a
  // different spelling in the spelling group of some query token.
  static constexpr std::uint64_t kOtherSpelling = std::uint64_t(1) << 63;
  const std::uint64_t* tests_;
  std::uint64_t every_ = 0;  // bit i for every query token, 0 when tokens are not screened
  std::uint64_t characters_ = 0;
  std::uint64_t bigrams_ = 0;
  const TrigramProfile::Signature& trigrams_;
  qsizetype length_ = 0;  // of the compact form
  char16_t firstUnit_ = 0;
  std::size_t tokens_ = 0;
  std::uint32_t numbers_ = 0;
  bool endsCorporate_ = false;
};

inline bool WordingScreen::mayPairEveryToken() const {
  const std::uint64_t every = screen_->every_;
  return !every || ((tests_ | (tests_ >> 32)) & every) == every;
}

inline bool WordingScreen::mayPrefixEveryToken() const {
  const std::uint64_t every = screen_->every_;
  return !every || ((tests_ >> 16) & every) == every;
}

inline bool WordingScreen::maySpellAlike() const { return (tests_ & QueryScreen::kOtherSpelling) != 0; }

inline bool WordingScreen::mayContainEitherWay(qsizetype wordingLength) const {
  const auto& q = screen_->trigrams_;
  const WordingGrams& g = screen_->index_.grams(k_);
  const auto& w = g.trigrams;
  const std::uint64_t qb = screen_->bigrams_, wb = g.bigrams;
  const bool queryInside =
      ((qb & ~wb) | (q[0] & ~w[0]) | (q[1] & ~w[1]) | (q[2] & ~w[2]) | (q[3] & ~w[3])) == 0;
  if (queryInside) return true;
  return wordingLength >= 4 && ((wb & ~qb) | (w[0] & ~q[0]) | (w[1] & ~q[1]) | (w[2] & ~q[2]) | (w[3] & ~q[3])) == 0;
}

inline bool WordingScreen::mayReachDice(qsizetype queryLength, qsizetype wordingLength, double floor) const {
  if (queryLength < 3 || wordingLength < 3) return true;  // diceAtLeast settles these at once
  const auto& q = screen_->trigrams_;
  const WordingGrams& g = screen_->index_.grams(k_);
  const auto& w = g.trigrams;
  // Each shared trigram sets a bit both signatures have, or repeats a bit of the wording's.
  std::size_t shared =
      std::size_t(countBits(q[0] & w[0]) + countBits(q[1] & w[1]) + countBits(q[2] & w[2]) + countBits(q[3] & w[3])) +
      g.repeatedTrigrams;
  shared = std::min(shared, std::size_t(queryLength - 2));
  // diceAtLeast's own bound, met by every text it does not turn away.
  return 2.0 * double(shared) / double((queryLength - 2) + (wordingLength - 2)) >= floor;
}

inline bool WordingScreen::mayHaveAsManyNumbers() const {
  return brief_->numbers == WordingBrief::kMany || brief_->numbers == screen_->numbers_;
}

inline bool WordingScreen::hasNoNumbers() const { return brief_->numbers == 0 && screen_->numbers_ == 0; }

inline bool QueryScreen::mayMatter(std::size_t k, WordingScreen& out) const {
  const WordingBrief& b = index_.brief(k);
  out.screen_ = this;
  out.brief_ = &b;
  out.k_ = k;
  // An empty wording never scores, and has no token to be a spelling variant.
  if (b.compactLength == 0) return false;
  const std::size_t n = b.tokenCount == WordingBrief::kMany ? index_.tokenCount(k) : b.tokenCount;
  const std::uint32_t* words = index_.tokenWords() + b.firstWord;
  std::uint64_t all = 0;
  for (std::size_t t = 0; t < n; ++t) all |= tests_[words[t]];
  out.tests_ = all;
  if (out.maySpellAlike()) return true;
  // Equal, compact, prefix, token-prefix and containing texts all hold every query character.
  const bool holdsQuery = mayHoldAll(b.characters, characters_);
  if (holdsQuery) {
    // Equal or beginning with the query: as long at least, and the same first unit (the compact form
    // begins with the first token).
    if ((b.compactLength >= length_ || b.compactLength == WordingBrief::kLong) &&
        index_.firstUnit(words[0]) == firstUnit_)
      return true;
    if (out.mayPrefixEveryToken() || out.mayContainEitherWay(b.compactLength)) return true;
  }
  // A corporate equivalent has as many tokens.
  if (endsCorporate_ && n == tokens_) return true;
  // Contained in the query: every character of the wording is the query's.
  if (!holdsQuery && mayHoldAll(characters_, b.characters) && out.mayContainEitherWay(b.compactLength)) return true;
  if (out.mayPairEveryToken()) return true;
  // The phrase fallback: five units or more, as many numbers, lengths within 0.6 and the dice.
  if (length_ < 5 || !out.mayHaveAsManyNumbers()) return false;
  if (b.compactLength == WordingBrief::kLong) return true;
  const double shorter = double(std::min<qsizetype>(length_, b.compactLength));
  const double longer = double(std::max<qsizetype>(length_, b.compactLength));
  return shorter / longer >= 0.6 && out.mayReachDice(length_, b.compactLength, kDiceFloor);
}

}  // namespace entity_search::detail
