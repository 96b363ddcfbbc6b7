#include "final/customer_analysis/kit/customer_route.h"

#include "kits/qb/final_question_api.h"
#include "services/api/cloud_route.h"

namespace {
CallRoutePtr routeOf(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return nullptr;
  if (v.canConvert<CallRoutePtr>())
    if (CallRoutePtr r = v.value<CallRoutePtr>()) return r;
  if (v.canConvert<std::shared_ptr<const FinalQuestionApi>>())
    if (const auto a = v.value<std::shared_ptr<const FinalQuestionApi>>()) return a->customerRoute();
  if (v.canConvert<std::shared_ptr<FinalQuestionApi>>())
    if (const auto a = v.value<std::shared_ptr<FinalQuestionApi>>()) return a->customerRoute();
  return nullptr;
}
}  // namespace

CallRoutePtr customerChainRoute(CallRoutePtr rpc, const std::shared_ptr<const FinalQuestionApi>& api) {
  if (rpc) return rpc;
  if (api) return api->customerRoute();
  return cloudRoute();
}

CallRoutePtr customerChainRoute(const QVariantMap& p) {
  for (const char* key : {"rpc", "call", "api"})
    if (CallRoutePtr r = routeOf(p.value(QString::fromLatin1(key)))) return r;
  return cloudRoute();
}

QVariant customerRouteValue(const CallRoutePtr& route) { return QVariant::fromValue(route); }
