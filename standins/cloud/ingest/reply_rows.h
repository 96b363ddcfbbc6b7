#pragma once
// A reply's rows built member by member in place. `Json{{"key", value}, ...}` makes every member a list of
// two first and then reads the lists into a map, which was much of making the thousands of rows of a band's
// bills or the chase list; appending each member to the map's own vector skips both that and the scan for a
// key already there, so the keys must be new (and stay in the order they are appended).
#include "core/json.h"

#include <nlohmann/json.hpp>

#include <cstddef>

namespace reply_rows {

using Members = Json::object_t::Container;

// `row`'s members, `row` made a map first if it is not one, with room for `more` of them.
inline Members& members(Json& row, std::size_t more = 0) {
  if (!row.is_object()) row = Json::object();
  Members& m = static_cast<Members&>(row.get_ref<Json::object_t&>());
  if (more) m.reserve(m.size() + more);
  return m;
}

}  // namespace reply_rows
