#pragma once
// The lenient readers the purchase files share: a member or null, a text or "".
#include "core/json.h"

#include <nlohmann/json.hpp>

#include <QString>

namespace purchase_json {
inline const Json& nullJson() {
  static const Json n;
  return n;
}
inline const Json& at(const Json* m, const char* key) {
  if (!m || !m->is_object()) return nullJson();
  const auto it = m->find(key);
  return it == m->end() ? nullJson() : *it;
}
inline const Json& at(const Json& m, const char* key) { return at(&m, key); }
inline QString str(const Json& v) { return v.is_string() ? json::toQString(v.get<std::string>()) : QString(); }
// A text as it is, anything else in its text form, null as "".
inline QString plainText(const Json& v) { return v.is_null() ? QString() : v.is_string() ? str(v) : json::textForm(v); }
inline bool isText(const Json& v, const char* s) { return v.is_string() && v.get_ref<const std::string&>() == s; }
}  // namespace purchase_json
