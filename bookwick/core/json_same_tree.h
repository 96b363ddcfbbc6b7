#pragma once
// Deep equality of two replies' parts without recursion over their depth.
#include "core/json.h"

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace json {

// Objects alike key for key, lists position by position, scalars as the JSON library compares them (5 equals
// 5.0, "5" does not), null to null. Walked with its own stack, so a reply may nest as deep as it likes.
// `pending` is the walk's stack, handed in by a caller that compares many values one after another.
inline bool sameTree(const Json& a, const Json& b, std::vector<std::pair<const Json*, const Json*>>& pending) {
  pending.clear();
  pending.emplace_back(&a, &b);
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    if (x->is_object() && y->is_object()) {
      if (x->size() != y->size()) return false;
      // Members most often come in the same order: the one at the same place is tried before a search.
      const auto& ym = y->get_ref<const Json::object_t&>();
      auto at = ym.begin();
      for (const auto& [key, value] : x->get_ref<const Json::object_t&>()) {
        if (at != ym.end() && at->first == key) {
          pending.emplace_back(&value, &at->second);
          ++at;
          continue;
        }
        const auto it = ym.find(key);
        if (it == ym.end()) return false;
        pending.emplace_back(&value, &it->second);
        at = std::next(it) == ym.end() ? ym.begin() : std::next(it);
      }
    } else if (x->is_array() && y->is_array()) {
      if (x->size() != y->size()) return false;
      for (std::size_t i = 0; i < x->size(); ++i) pending.emplace_back(&(*x)[i], &(*y)[i]);
    } else if (x->is_object() || y->is_object() || x->is_array() || y->is_array() || *x != *y) {
      return false;
    }
  }
  return true;
}

inline bool sameTree(const Json& a, const Json& b) {
  std::vector<std::pair<const Json*, const Json*>> pending;
  return sameTree(a, b, pending);
}

}  // namespace json
