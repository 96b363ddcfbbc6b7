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
  detail::ScratchLease lease;
  detail::RankingScratch& s = *lease;
  s.candidates.clear();
  s.wordings.clear();
  s.ranges.clear();
  s.keys.clear();
  auto add = [&](const Candidate& c) {
    const std::size_t begin = s.wordings.size();
    s.candidates.push_back(&c);
    s.wordings.push_back(&c.name);
    s.keys.push_back({c.name.constData(), c.name.size()});
    for (const QString& alias : c.aliases) {
      s.wordings.push_back(&alias);
      s.keys.push_back({alias.constData(), alias.size()});
    }
    s.ranges.push_back({begin, s.wordings.size()});
  };
  if constexpr (std::ranges::forward_range<R> && std::is_lvalue_reference_v<std::ranges::range_reference_t<R>>) {
    for (const Candidate& c : candidates) add(c);
  } else {
    for (auto&& c : candidates) copies.push_back(c);
    for (const Candidate& c : copies) add(c);
  }
  detail::rankWordings(query, s, options.limit, options.preparation);
  std::vector<EntitySearchMatch<T>> out;
  out.reserve(s.matches.size());
  for (const detail::RankedWording& r : s.matches)
    out.push_back({static_cast<const Candidate*>(s.candidates[r.candidate])->value, r.score, r.tier,
                   *s.wordings[r.wording]});
  return out;
}

}  // namespace entity_search
