/*
 * Tries a question API held as a pointer to const, then one to non-const, then a bare route; a
 * null API gives nullptr at once.
 */
#include "kits/qb/question_call_route.h"

#include "kits/qb/final_question_api.h"

#include <memory>

CallRoutePtr routeOfCall(const QVariant& call) {
  if (call.canConvert<std::shared_ptr<const FinalQuestionApi>>()) {
    const auto api = call.value<std::shared_ptr<const FinalQuestionApi>>();
    return api ? api->customerRoute() : nullptr;
  }
  if (call.canConvert<std::shared_ptr<FinalQuestionApi>>()) {
    const auto api = call.value<std::shared_ptr<FinalQuestionApi>>();
    return api ? api->customerRoute() : nullptr;
  }
  if (call.canConvert<CallRoutePtr>()) return call.value<CallRoutePtr>();
  return nullptr;
}
