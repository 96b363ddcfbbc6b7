/*
 * Small readers that turn loosely typed input, JSON replies and QML property maps, into values the
 * receivables screens can use without checking each step. Missing or unsuitable input comes back
 * as null or empty text.
 */
#include "final/receivables/screens/screen_inputs.h"

#include "kits/qb/final_question_api.h"

#include <nlohmann/json.hpp>

namespace receivables_inputs {

const Json& at(const Json& map, const char* key) {
  // Static because a reference to it is returned; a local would be gone by then.
  static const Json none;
  if (!map.is_object()) return none;
  const auto it = map.find(key);
  // The reference points into the map, so it must not outlive it.
  return it == map.end() ? none : *it;
}

QString text(const Json& value) { return value.is_null() ? QString() : json::textForm(value); }

QString firstText(const QVariantMap& properties, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    const QVariant v = properties.value(QString::fromLatin1(k));
    // A number 0 counts, as its text is "0".
    if (v.isValid() && !v.isNull() && !v.toString().isEmpty()) return v.toString();
  }
  return {};
}

CallRoutePtr routeOf(const QVariantMap& properties) {
  // The key order is the precedence, and a null pointer under one key lets the search go on.
  for (const char* key : {"rpc", "call", "api"}) {
    const QVariant v = properties.value(QString::fromLatin1(key));
    if (!v.isValid() || v.isNull()) continue;
    if (v.canConvert<CallRoutePtr>())
      if (CallRoutePtr r = v.value<CallRoutePtr>()) return r;
    if (v.canConvert<std::shared_ptr<const FinalQuestionApi>>())
      if (const auto a = v.value<std::shared_ptr<const FinalQuestionApi>>()) return a->customerRoute();
    if (v.canConvert<std::shared_ptr<FinalQuestionApi>>())
      if (const auto a = v.value<std::shared_ptr<FinalQuestionApi>>()) return a->customerRoute();
  }
  return nullptr;
}

}  // namespace receivables_inputs
