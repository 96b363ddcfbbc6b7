/*
 * Finds the call route that a chain of customer screens shares and passes it on to the pages it
 * opens. A route leaves through customerRouteValue() under "rpc", and the overload that takes a
 * property map reads it back under that key, so the two must stay in step. When nothing usable is
 * given, the cloud route is used.
 */
#include "final/customer_analysis/kit/customer_route.h"

#include "final_records/customer_snapshot_scope.h"
#include "kits/base/navigator.h"
#include "kits/qb/final_question_api.h"
#include "services/api/cloud_route.h"

namespace {
// QVariant holds each pointer type apart, so a route, a const API and a plain API are each tried.
// A null pointer inside the value falls through to the next try.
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

QString openerText(const QVariantMap& p, const char* key, const char* fallback) {
  QString v = p.value(QString::fromLatin1(key)).toString();
  // A blank text counts as missing, so the fallback is read even when the first key is present.
  if (v.isEmpty() && fallback) v = p.value(QString::fromLatin1(fallback)).toString();
  return v;
}

CallRoutePtr customerChainRoute(const QVariantMap& p) {
  // The first key that yields a route wins, in this order.
  for (const char* key : {"rpc", "call", "api"})
    if (CallRoutePtr r = routeOf(p.value(QString::fromLatin1(key)))) return r;
  return cloudRoute();
}

QVariant customerRouteValue(const CallRoutePtr& route) { return QVariant::fromValue(route); }

QCoro::Task<std::optional<QVariantMap>> pickCustomerOver(QString pickerId, QString companyGuid, QString companyName,
                                                         CallRoutePtr rpc) {
  auto job = Navigator::instance().push(std::move(pickerId), {{QStringLiteral("companyGuid"), companyGuid},
                                                              {QStringLiteral("companyName"), companyName},
                                                              {QStringLiteral("rpc"), customerRouteValue(rpc)}});
  const QVariant picked = co_await std::move(job);
  // Only a map counts as a pick; any other result, an invalid value included, becomes none.
  if (picked.typeId() != QMetaType::QVariantMap) co_return std::nullopt;
  co_return picked.toMap();
}

void openCustomerLedgerOver(const QString& ledgerId, const CustomerSnapshotScope& scope, const QString& companyName,
                            const QString& customerName, const CallRoutePtr& rpc) {
  Navigator::instance().open(ledgerId, {{QStringLiteral("companyGuid"), scope.companyGuid},
                                        {QStringLiteral("ledgerGuid"), scope.ledgerGuid},
                                        {QStringLiteral("fromYmd"), scope.fromDate},
                                        {QStringLiteral("toYmd"), scope.toDate},
                                        {QStringLiteral("companyName"), companyName},
                                        {QStringLiteral("customerName"), customerName},
                                        {QStringLiteral("rpc"), customerRouteValue(rpc)}});
}
