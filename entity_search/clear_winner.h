#pragma once
// Whether the first match of a ranking may be taken without asking the user: never when spelling
// variants or qualifier siblings are in play, and only when the first clearly beats the second.
#include <QString>
#include <span>
#include <vector>

#include "entity_search/entity_search_match.h"

namespace entity_search {

namespace detail {
struct MatchFacts {
  double score;
  EntitySearchTier tier;
  const QString* wording;
};
bool hasClearWinner(std::span<const MatchFacts> matches, const QString& query, bool requireCompleteName);
// The first match's wording names what was typed, allowing small typos and corporate suffixes.
bool winnerWordingMatchesQuery(const QString& query, const QString& wording);
}  // namespace detail

template <typename T>
bool hasClearEntitySearchWinner(const std::vector<EntitySearchMatch<T>>& matches, const QString& query,
                                bool requireCompleteName = false) {
  std::vector<detail::MatchFacts> facts;
  facts.reserve(matches.size());
  for (const auto& m : matches) facts.push_back({m.score, m.tier, &m.wording});
  return detail::hasClearWinner(facts, query, requireCompleteName);
}

}  // namespace entity_search
