#pragma once
// The sales page's reply readers its files share: a number, whether it is there, a flag, a text.
#include "final/home/sales/final_sales_screen.h"
#include "final/home/sales/sales_small_views.h"
#include "core/json.h"
#include "core/reply_check.h"
#include <nlohmann/json.hpp>
#include <optional>

namespace sales_parts {

using json::member;
namespace sv = sales_views;

inline std::optional<double> num(const Json& map, const char* key) { return sv::number(member(map, key)); }

inline bool present(const Json& map, const char* key) { return num(map, key).has_value(); }

inline bool flag(const Json& map, const char* key) { return member(map, key).is_boolean() && member(map, key).get<bool>(); }

inline QString text(const Json& map, const char* key) {
  const Json& v = member(map, key);
  return v.is_string() ? json::toQString(v.get_ref<const std::string&>()) : QString();
}

}  // namespace sales_parts
