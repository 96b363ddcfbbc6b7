#pragma once
// Giving every query token its own wording token. Both searches are polynomial in the token counts, so
// a long pasted query or name cannot stall a ranking.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace entity_search::detail {

// options[i] lists the wording positions query token i may take. True when every query token can take
// a different one.
bool hasCompleteAssignment(const std::vector<std::vector<int>>& options, int wordingCount);

// The same for at most kFewChoosers query tokens whose options are bits of masks[i] (positions below 64):
// true exactly when every set of tokens has at least as many options between them as it has tokens.
constexpr std::size_t kFewChoosers = 6;
bool hasDistinctChoices(const std::uint64_t* masks, std::size_t n);

struct PairChoice {
  int position;  // wording token
  int edits;
  bool spoken;  // a number paired with its spoken word
};

struct TypoAssignment {
  int edits = 0;
  bool spoken = false;
};

// The assignment with the fewest total edits; between equal totals one without a spoken pair wins.
// pairs[i] lists query token i's possible pairs; none when some token cannot be placed.
std::optional<TypoAssignment> bestTypoAssignment(std::span<const std::vector<PairChoice>> pairs,
                                                 int wordingCount);

// The same answer by a minimum-cost matching; used for many tokens, and as the search's check in tests.
std::optional<TypoAssignment> bestTypoAssignmentByMatching(std::span<const std::vector<PairChoice>> pairs,
                                                           int wordingCount);

}  // namespace entity_search::detail
