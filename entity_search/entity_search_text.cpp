/*
 * Both functions run the search's own preparation and copy one form out with toString, because the
 * views must not outlive the local arena.
 */
#include "entity_search/entity_search_text.h"

#include "entity_search/prepared_text.h"
#include "entity_search/text_arena.h"

namespace entity_search {

QString washEntitySearchText(QStringView text) {
  detail::TextArena arena;
  return detail::prepareText(text, arena).washed.toString();
}

QString compactEntitySearchText(QStringView text) {
  detail::TextArena arena;
  return detail::prepareText(text, arena).compact.toString();
}

}  // namespace entity_search
