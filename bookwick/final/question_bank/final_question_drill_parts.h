#pragma once
// The drill page's readers its files share: a value's text, the parent row's name, a map overlaid with the
// reply's echo.
#include "final/question_bank/final_question_drill_screen.h"
#include "core/json.h"
#include "core/reply_check.h"
#include <nlohmann/json.hpp>
#include <optional>

namespace final_question_drill {

// A value's text: none when absent or null, a text as it is, anything else in its text form.
inline std::optional<QString> textOf(const Json* v) {
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_string()) return json::toQString(v->get_ref<const std::string&>());
  return json::textForm(*v);
}

inline QString textOr(const Json* v, const QString& otherwise = QString()) { return textOf(v).value_or(otherwise); }

inline QString parentName(const FinalQuestionDrillInputs& in) { return textOr(json::find(in.parentRow, "name")); }

inline Json overlaid(const Json& mine, const Json& echoed) {
  Json out = mine.is_object() ? mine : Json::object();
  if (echoed.is_object())
    for (auto it = echoed.begin(); it != echoed.end(); ++it) out[it.key()] = it.value();
  return out;
}

}  // namespace final_question_drill
