#pragma once
// The score of one wording against the query, and the token tests it is made of.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "entity_search/entity_search_tier.h"
#include "entity_search/list_index.h"
#include "entity_search/prepared_text.h"
#include "entity_search/text_measures.h"
#include "entity_search/text_ops.h"

namespace entity_search::detail {

using Tokens = std::span<const SearchToken>;

struct ScoredWording {
  double score;
  EntitySearchTier tier;
};

struct TokenPair {
  int position;  // the wording token
  int edits;
  bool spoken;
};

// What one ranking needs of its query, worked out once.
class QueryContext {
 public:
  explicit QueryContext(const PreparedText& query);
  const PreparedText& text() const { return text_; }
  bool hasPhoneticToken() const { return hasPhonetic_; }
  // Ends in a corporate word: without one no wording can be its corporate equivalent.
  bool endsInCorporateWord() const { return endsCorporate_; }
  const TrigramProfile& trigrams() const { return trigrams_; }

 private:
  PreparedText text_;
  bool hasPhonetic_ = false;
  bool endsCorporate_ = false;
  TrigramProfile trigrams_;
};

// Edits allowed between two different words, by the query word's length.
inline int allowedEdits(qsizetype queryLength) { return queryLength <= 3 ? -1 : queryLength <= 7 ? 1 : 2; }

// Two words (neither a number): 0 when equal or the wording's word begins with the query's, else the
// edit distance when within the allowance and close enough for their length; -1 when they do not pair.
inline int wordPairEdits(QStringView q, QStringView w, int allowed) {
  if (beginsWith(w, q)) return 0;
  if (allowed < 0 || std::abs(q.size() - w.size()) > allowed) return -1;
  const int d = boundedDamerauLevenshtein(q, w, allowed);
  if (d > allowed) return -1;
  const double longer = double(std::max(q.size(), w.size()));
  return 1.0 - double(d) / longer >= 0.7 ? d : -1;
}

bool numericAnchorsEqual(Tokens a, Tokens b);
bool queryNumericAnchorsPresent(Tokens query, Tokens wording);
bool safeContains(const PreparedText& query, const PreparedText& wording);
bool allTokenPrefixes(Tokens query, Tokens wording);
bool hasCorporateBusinessAnchors(Tokens core);
// The number of tokens before the trailing run of corporate words.
std::size_t corporateCoreLength(Tokens tokens);
bool trailingCorporateEquivalent(Tokens a, Tokens b);
int exactAnchorSupport(Tokens query, Tokens wording, std::size_t skip);
// Whether query token i may pair with wording token j; support is exactAnchorSupport for i, or -1 to
// have it worked out here.
std::optional<TokenPair> tokenPair(Tokens query, Tokens wording, std::size_t j, std::size_t i, int support = -1);
std::optional<double> tokenTypoScore(Tokens query, Tokens wording);

// With a screen (the wording is in a kept list) the steps it rules out are skipped; the score is the same.
std::optional<ScoredWording> entitySearchScore(const QueryContext& query, const PreparedText& wording,
                                               const WordingScreen* screen = nullptr);

}  // namespace entity_search::detail
