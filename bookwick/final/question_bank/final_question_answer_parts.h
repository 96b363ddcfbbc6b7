#pragma once
// The answer page's readers its files share: the service time question's id, a member that is there, a text.
#include "core/json.h"
#include "core/reply_check.h"
#include <nlohmann/json.hpp>
#include <QString>

namespace final_question_answer {

using namespace Qt::StringLiterals;

inline const QString kServiceTime = u"sales.order_service_time"_s;

// A member that is present and not null.
inline const Json* present(const Json& map, const QString& key) {
  if (!map.is_object()) return nullptr;
  const auto it = map.find(json::toStd(key));
  return it == map.end() || it->is_null() ? nullptr : &*it;
}

using json::textAt;

inline bool nonEmptyText(const Json* v) { return v && v->is_string() && !v->get_ref<const std::string&>().empty(); }

}  // namespace final_question_answer
