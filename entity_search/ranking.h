#pragma once
// The ranking itself, over candidates reduced to their wordings; rankEntitySearch wraps it for any
// record type.
#include <QString>
#include <optional>
#include <span>
#include <vector>

#include "entity_search/entity_search_tier.h"
#include "entity_search/qualifier_siblings.h"

namespace entity_search {
class EntitySearchTextPreparation;
}

namespace entity_search::detail {

struct RankedWording {
  std::size_t candidate;
  double score;
  EntitySearchTier tier;
  std::size_t wording;  // flat position of the wording that earned it
};

// wordings holds every candidate's name then aliases; candidates[c] is candidate c's slice of it.
std::vector<RankedWording> rankWordings(const QString& query, std::span<const QString* const> wordings,
                                        std::span<const WordingRange> candidates, std::optional<int> limit,
                                        EntitySearchTextPreparation* preparation);

}  // namespace entity_search::detail
