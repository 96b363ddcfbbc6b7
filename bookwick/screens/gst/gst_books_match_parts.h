#pragma once
// The books-vs-portal screen's reader its files share: a text of the company record.
#include "core/json.h"
#include <nlohmann/json.hpp>
#include <QString>

namespace books_match_parts {

inline QString companyText(const std::optional<Json>& company, const char* key) {
  if (!company || !company->is_object()) return {};
  const auto it = company->find(key);
  if (it == company->end() || it->is_null()) return {};
  return json::textForm(*it);
}

}  // namespace books_match_parts
