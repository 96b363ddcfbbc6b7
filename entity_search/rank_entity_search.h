#pragma once
// Ranks named records against what the user typed: best first, empty when nothing matches.
//
//   auto matches = rankEntitySearch(query, candidates, {.limit = 20, .preparation = &cache});
//
// The candidates are read once; their order is the last tie-break. Without a cache every text is
// prepared for this call only.
#include <QString>
#include <optional>
#include <ranges>
#include <type_traits>
#include <vector>

#include "entity_search/entity_search_candidate.h"
#include "entity_search/entity_search_match.h"
#include "entity_search/entity_search_text_preparation.h"
#include "entity_search/ranking.h"

namespace entity_search {

struct EntitySearchOptions {
  std::optional<int> limit = std::nullopt;  // keep at most this many (negative counts as 0)
  EntitySearchTextPreparation* preparation = nullptr;
};

namespace detail {
template <typename C>
struct CandidateValue;
template <typename T>
struct CandidateValue<EntitySearchCandidate<T>> {
  using type = T;
};
template <typename R>
using CandidateValueOf = typename CandidateValue<std::remove_cvref_t<std::ranges::range_value_t<R>>>::type;
}  // namespace detail

template <std::ranges::input_range R>
std::vector<EntitySearchMatch<detail::CandidateValueOf<R>>> rankEntitySearch(const QString& query, R&& candidates,
                                                                             EntitySearchOptions options = {}) {
  using T = detail::CandidateValueOf<R>;
  using Candidate = EntitySearchCandidate<T>;
  std::vector<Candidate> copies;  // only for ranges that cannot be walked twice
  std::vector<const Candidate*> list;
  if constexpr (std::ranges::forward_range<R> && std::is_lvalue_reference_v<std::ranges::range_reference_t<R>>) {
    for (const Candidate& c : candidates) list.push_back(&c);
  } else {
    for (auto&& c : candidates) copies.push_back(c);
    for (const Candidate& c : copies) list.push_back(&c);
  }
  std::vector<const QString*> wordings;
  std::vector<detail::WordingRange> ranges;
  ranges.reserve(list.size());
  wordings.reserve(list.size());
  for (const Candidate* c : list) {
    const std::size_t begin = wordings.size();
    wordings.push_back(&c->name);
    for (const QString& alias : c->aliases) wordings.push_back(&alias);
    ranges.push_back({begin, wordings.size()});
  }
  const std::vector<detail::RankedWording> ranked =
      detail::rankWordings(query, wordings, ranges, options.limit, options.preparation);
  std::vector<EntitySearchMatch<T>> out;
  out.reserve(ranked.size());
  for (const detail::RankedWording& r : ranked)
    out.push_back({list[r.candidate]->value, r.score, r.tier, *wordings[r.wording]});
  return out;
}

}  // namespace entity_search
