/*
 * Numbers the distinct words of a candidate list once, then judges wordings for a query by what
 * its tokens can do with those words. ListIndex gathers the words, briefs, signatures and two
 * lookup tables. QueryScreen tests the query's tokens against the words and packs the answers into
 * one 64-bit value per word, which WordingScreen reads through a wording's word numbers. Those
 * values live in the WordTestCache, so the cache and the index must outlive the screen, and
 * building another screen with the same cache overwrites them.
 */
#include "entity_search/list_index.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <limits>

#include "entity_search/text_ops.h"
#include "entity_search/token_assignment.h"
#include "entity_search/word_tables.h"
#include "entity_search/wording_score.h"

namespace entity_search::detail {

namespace {

// Starts at 1 because a fresh cache entry has serial 0, which must match no index.
std::atomic<std::uint64_t> nextListIndexSerial{1};

constexpr std::uint32_t kNoWord = std::numeric_limits<std::uint32_t>::max();

// Word test bits of one query token against one word.
constexpr std::uint8_t kPairs = 1;   // same class, and tokenPair could pair them
constexpr std::uint8_t kPrefix = 2;  // allTokenPrefixes's match: the same number, or the word begins with it
constexpr std::uint8_t kSpoken = 4;  // a number and a word one edit from its spoken form

// A prefix match also sets kPairs, so a prefix is never lost to the pairing test. When just one
// side is a number, that side is put in its spoken form and the other may differ from it by one
// edit.
std::uint8_t wordTests(QStringView q, bool qNumeric, QStringView w, bool wNumeric) {
  if (qNumeric == wNumeric) {
    if (qNumeric) return sameText(q, w) ? kPairs | kPrefix : 0;
    if (beginsWith(w, q)) return kPairs | kPrefix;
    return wordPairEdits(q, w, allowedEdits(q.size())) >= 0 ? kPairs : 0;
  }
  const QStringView said = spokenNumber(qNumeric ? q : w);
  return !said.isEmpty() && boundedDamerauLevenshtein(said, qNumeric ? w : q, 1) <= 1 ? kSpoken : 0;
}

// Gives the tests of one token against every word, reusing an entry with the same list serial and
// token text. The reference holds only until its entry is reused for another token, so read it
// before asking for more.
const std::vector<std::uint8_t>& testsOf(const ListIndex& index, const SearchToken& token, WordTestCache& cache) {
  const std::uint64_t use = ++cache.clock;
  for (WordTestCache::Entry& e : cache.entries)
    if (e.serial == index.serial() && sameText(e.token, token.text)) {
      e.lastUse = use;
      return e.tests;
    }
  // Reserving the full number at once keeps emplace_back from moving entries, and with them the
  // results already handed out.
  if (cache.entries.capacity() < WordTestCache::kEntries) cache.entries.reserve(WordTestCache::kEntries);
  WordTestCache::Entry* slot;
  if (cache.entries.size() < WordTestCache::kEntries) {
    slot = &cache.entries.emplace_back();
  } else {
    // With all entries taken, the one used longest ago gives way.
    slot = &*std::min_element(cache.entries.begin(), cache.entries.end(),
                              [](const auto& a, const auto& b) { return a.lastUse < b.lastUse; });
  }
  slot->serial = index.serial();
  slot->token = token.text.toString();
  slot->lastUse = use;
  slot->tests.resize(index.wordCount());
  for (std::uint32_t v = 0; v < index.wordCount(); ++v)
    slot->tests[v] = wordTests(token.text, token.numeric, index.word(v), index.numericWord(v));
  return slot->tests;
}

}  // namespace

ListIndex::ListIndex(std::span<const PreparedText> wordings) : serial_(nextListIndexSerial.fetch_add(1)) {
  std::size_t tokenCount = 0;
  for (const PreparedText& w : wordings) tokenCount += w.tokens.size();
  tokenWords_.resize(tokenCount);
  briefs_.resize(wordings.size());
  grams_.resize(wordings.size());
  // Open addressing over the words met so far, at most half full.
  std::size_t slotCount = 16;
  while (slotCount < 2 * tokenCount) slotCount <<= 1;
  // The slot count is a power of two so that a mask can wrap the probe: 20 tokens need 40 slots,
  // so 16 doubles to 64. A free slot, marked kNoWord, ends the search for a new word.
  std::vector<std::uint32_t> slotWord(slotCount, kNoWord);
  std::vector<std::uint64_t> slotHash(slotCount);
  std::uint32_t next = 0;
  for (std::size_t k = 0; k < wordings.size(); ++k) {
    const PreparedText& w = wordings[k];
    WordingBrief& b = briefs_[k];
    b.characters = w.characters;
    b.firstWord = next;
    b.compactLength = std::uint16_t(std::min<qsizetype>(w.compact.size(), WordingBrief::kLong));
    b.tokenCount = std::uint8_t(std::min<std::size_t>(w.tokens.size(), WordingBrief::kMany));
    // A count of exactly 255 goes here too, since the stored 255 tells tokenCount to look in
    // manyTokens_. 300 tokens are kept as 255 in the brief and 300 here.
    if (b.tokenCount == WordingBrief::kMany) {
      if (manyTokens_.empty()) manyTokens_.resize(wordings.size());
      manyTokens_[k] = std::uint32_t(w.tokens.size());
    }
    std::size_t numbers = 0;
    for (const SearchToken& t : w.tokens) {
      const std::uint64_t h = hashText(t.text);
      std::uint32_t v = kNoWord;
      for (std::size_t s = h & (slotCount - 1);; s = (s + 1) & (slotCount - 1)) {
        v = slotWord[s];
        if (v == kNoWord) {
          v = std::uint32_t(words_.size());
          slotWord[s] = v;
          slotHash[s] = h;
          // These four vectors grow together, so one word number indexes them all.
          words_.push_back(t.text);
          numeric_.push_back(t.numeric);
          groups_.push_back(t.phonetic);
          firstUnits_.push_back(t.text.isEmpty() ? u'\0' : t.text.front().unicode());
          break;
        }
        if (slotHash[s] == h && sameText(words_[v], t.text)) break;
      }
      tokenWords_[next++] = v;
      numbers += t.numeric;
    }
    b.numbers = std::uint8_t(std::min<std::size_t>(numbers, WordingBrief::kMany));
    WordingGrams& g = grams_[k];
    g.repeatedTrigrams = trigramSignature(w.compact, g.trigrams);
    g.bigrams = bigramSignature(w.compact);
  }

  // Wordings by first word, in list order within each.
  firstWordStart_.assign(words_.size() + 1, 0);
  // Each count goes one place past its word, so the running sum turns counts into starts: 2, 0 and
  // 1 wordings give 0, 2, 0, 1 and then 0, 2, 2, 3. A wording without tokens is skipped because
  // its firstWord points at no token of its own.
  for (std::size_t k = 0; k < wordings.size(); ++k)
    if (!wordings[k].tokens.empty()) ++firstWordStart_[tokenWords_[briefs_[k].firstWord] + 1];
  for (std::size_t v = 0; v < words_.size(); ++v) firstWordStart_[v + 1] += firstWordStart_[v];
  firstWordings_.resize(firstWordStart_.back());
  {
    // The write positions are a copy, as firstWordStart_ must keep the starts.
    std::vector<std::uint32_t> fill(firstWordStart_.begin(), firstWordStart_.end() - 1);
    for (std::size_t k = 0; k < wordings.size(); ++k)
      if (!wordings[k].tokens.empty()) firstWordings_[fill[tokenWords_[briefs_[k].firstWord]]++] = std::uint32_t(k);
  }

  // Wordings by the hash of their compact form.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> byHash(wordings.size());
  for (std::size_t k = 0; k < wordings.size(); ++k) byHash[k] = {hashText(wordings[k].compact), std::uint32_t(k)};
  // Pairs sort by hash and then by wording number, which keeps list order within one hash.
  std::sort(byHash.begin(), byHash.end());
  compactHashes_.resize(byHash.size());
  compactOrder_.resize(byHash.size());
  for (std::size_t i = 0; i < byHash.size(); ++i) {
    compactHashes_[i] = byHash[i].first;
    compactOrder_[i] = byHash[i].second;
  }
}

std::span<const std::uint32_t> ListIndex::sameCompactWordings(QStringView compact) const {
  // Different texts can share a hash, so the caller still has to compare the texts. No match gives
  // an empty span.
  const auto [from, to] = std::equal_range(compactHashes_.begin(), compactHashes_.end(), hashText(compact));
  return std::span<const std::uint32_t>(compactOrder_).subspan(std::size_t(from - compactHashes_.begin()),
                                                                std::size_t(to - from));
}

std::int64_t ListIndex::bytes() const {
  // The 4 is one word's numeric flag, group and first unit: 1 + 1 + 2 bytes. Sizes are counted,
  // not spare capacity.
  return std::int64_t(sizeof(ListIndex) + words_.size() * (sizeof(QStringView) + 4) +
                      tokenWords_.size() * sizeof(std::uint32_t) + briefs_.size() * sizeof(WordingBrief) +
                      grams_.size() * sizeof(WordingGrams) +
                      (manyTokens_.size() + firstWordStart_.size() + firstWordings_.size() + compactOrder_.size()) *
                          sizeof(std::uint32_t) +
                      compactHashes_.size() * sizeof(std::uint64_t));
}

QueryScreen::QueryScreen(const ListIndex& index, const PreparedText& query, const TrigramProfile& trigrams,
                         WordTestCache& cache)
    : index_(index),
      tests_(nullptr),
      characters_(query.characters),
      bigrams_(bigramSignature(query.compact)),
      trigrams_(trigrams.signature()),
      length_(query.compact.size()),
      firstUnit_(query.compact.isEmpty() ? u'\0' : query.compact.front().unicode()),
      tokens_(query.tokens.size()),
      endsCorporate_(!query.tokens.empty() && query.tokens.back().corporate >= 0) {
  std::uint32_t groups = 0;
  for (const SearchToken& t : query.tokens) {
    if (t.numeric) ++numbers_;
    // Groups are bits of a 32-bit mask, so a group number must stay below 32.
    if (t.phonetic >= 0) groups |= 1u << t.phonetic;
  }
  std::vector<std::uint64_t>& combined = cache.combined;
  combined.assign(index.wordCount(), 0);
  tests_ = combined.data();
  // Comes before the token limit below, so spelling variants are marked even for a query too long
  // to be screened word by word.
  if (groups)
    for (std::uint32_t v = 0; v < index.wordCount(); ++v) {
      const std::int8_t g = index.spellingGroup(v);
      if (g < 0 || !(groups >> g & 1)) continue;
      for (const SearchToken& t : query.tokens)
        if (t.phonetic == g && !sameText(t.text, index.word(v))) combined[v] |= kOtherSpelling;
    }
  const std::size_t n = query.tokens.size();
  // Leaves every_ at 0, which makes the pair and prefix tests let every wording through.
  if (n == 0 || n > kMaxTokens) return;
  for (std::size_t i = 0; i < n; ++i) {
    const std::vector<std::uint8_t>& tests = testsOf(index, query.tokens[i], cache);
    for (std::size_t v = 0; v < combined.size(); ++v) {
      const std::uint64_t b = tests[v];
      // Query token 2 sets bit 2 for a pair, 18 for a prefix and 34 for a spoken number. With at
      // most 16 tokens the three ranges can't overlap or reach kOtherSpelling.
      combined[v] |= ((b & kPairs) << i) | (std::uint64_t((b & kPrefix) != 0) << (16 + i)) |
                     (std::uint64_t((b & kSpoken) != 0) << (32 + i));
    }
  }
  every_ = (std::uint64_t(1) << n) - 1;
}

// Needs screensWords(): without word tests no pair bit is set and out stays empty.
void QueryScreen::firstTokenAligned(std::size_t tokenCount, std::vector<std::uint32_t>& out) const {
  out.clear();
  for (std::uint32_t v = 0; v < index_.wordCount(); ++v)
    if (tests_[v] & 1)
      for (const std::uint32_t k : index_.firstWordWordings(v))
        if (index_.tokenCount(k) == tokenCount) out.push_back(k);
  // Wordings were gathered word by word, so sorting restores list order. Each has one first word,
  // so none appears twice.
  std::sort(out.begin(), out.end());
}


std::optional<bool> WordingScreen::allTokenPrefixes(const PreparedText& w) const {
  const std::uint64_t every = screen_->every_;
  const std::size_t n = std::size_t(std::countr_one(every)), m = w.tokens.size();
  // Wording positions are bits of a 64-bit mask, hence the limit on m.
  if (!every || n > kFewChoosers || m > 64) return std::nullopt;
  if (n > m) return false;
  const std::uint32_t* words = screen_->index_.tokenWords() + brief_->firstWord;
  // Bit j of masks[i] means query token i may take wording token j. For "ra ram" against "ram das"
  // both masks are 1, so the two tokens compete for one word and the answer is false.
  std::uint64_t masks[kFewChoosers] = {};
  for (std::size_t j = 0; j < m; ++j) {
    const std::uint64_t prefixes = (screen_->tests_[words[j]] >> 16) & every;
    for (std::size_t i = 0; i < n; ++i)
      if (prefixes >> i & 1) masks[i] |= std::uint64_t(1) << j;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (!masks[i]) return false;
  return n == 1 || hasDistinctChoices(masks, n);
}

}  // namespace entity_search::detail
