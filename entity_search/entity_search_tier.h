#pragma once
// How a match was earned. The declared order is the tie-break between equal scores of one candidate's
// wordings: an earlier member wins.
#include <QString>

namespace entity_search {

enum class EntitySearchTier {
  exact,
  compact,
  tokenPrefix,
  tokenTypo,
  phonetic,
  qualifierSibling,
  phoneticQualifierSibling,
  phraseFallback,
  phoneticCollision,
};

// "EntitySearchTier." followed by the member name.
QString entitySearchTierText(EntitySearchTier tier);

}  // namespace entity_search
