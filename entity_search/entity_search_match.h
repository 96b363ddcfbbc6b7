#pragma once
// One ranked result: the candidate's value handed back untouched, with the wording that earned the score.
#include <QString>

#include "entity_search/entity_search_tier.h"

namespace entity_search {

template <typename T>
struct EntitySearchMatch {
  T value;
  double score = 0;  // at most 1.0
  EntitySearchTier tier = EntitySearchTier::exact;
  QString wording;  // the name or alias exactly as the candidate gave it
};

}  // namespace entity_search
