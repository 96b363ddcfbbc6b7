/*
 * Builds the text of a tier from a fixed prefix and a name chosen by the switch. The names are
 * written by hand and not derived from the enum, so adding or renaming a member means changing its
 * case here too, or the two drift apart.
 */
#include "entity_search/entity_search_tier.h"

namespace entity_search {

QString entitySearchTierText(EntitySearchTier tier) {
  const char* name = "";
  switch (tier) {
    case EntitySearchTier::exact: name = "exact"; break;
    case EntitySearchTier::compact: name = "compact"; break;
    case EntitySearchTier::tokenPrefix: name = "tokenPrefix"; break;
    case EntitySearchTier::tokenTypo: name = "tokenTypo"; break;
    case EntitySearchTier::phonetic: name = "phonetic"; break;
    case EntitySearchTier::qualifierSibling: name = "qualifierSibling"; break;
    case EntitySearchTier::phoneticQualifierSibling: name = "phoneticQualifierSibling"; break;
    case EntitySearchTier::phraseFallback: name = "phraseFallback"; break;
    case EntitySearchTier::phoneticCollision: name = "phoneticCollision"; break;
  }
  return QStringLiteral("EntitySearchTier.") + QLatin1StringView(name);
}

}  // namespace entity_search
