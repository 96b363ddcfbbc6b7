#pragma once
// Small readers for checking a reply's members where absent and wrong-kind values are simply "not that".
#include "core/json.h"

#include <initializer_list>
#include <nlohmann/json.hpp>

namespace json {

// The member under `key`, or null when `map` is no map or has none.
inline const Json& member(const Json& map, const char* key) {
  static const Json null;
  if (!map.is_object()) return null;
  const auto it = map.find(key);
  return it == map.end() ? null : *it;
}

// A text equal to `expected`; any other kind is not.
inline bool textIs(const Json& v, const QString& expected) {
  return v.is_string() && toQString(v.get_ref<const std::string&>()) == expected;
}

// A text that is one of `allowed`, byte for byte.
inline bool oneOf(const Json& v, std::initializer_list<const char*> allowed) {
  if (!v.is_string()) return false;
  for (const char* a : allowed)
    if (v.get_ref<const std::string&>() == a) return true;
  return false;
}

}  // namespace json
