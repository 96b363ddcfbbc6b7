#pragma once
// The score of one wording against the query, and the token tests it is made of.
#include <optional>
#include <span>
#include <vector>

#include "entity_search/entity_search_tier.h"
#include "entity_search/prepared_text.h"
#include "entity_search/text_measures.h"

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

std::optional<ScoredWording> entitySearchScore(const QueryContext& query, const PreparedText& wording);

}  // namespace entity_search::detail
