#pragma once
// One call route per chain of customer screens: the opener's call, else its question API's customerRpc,
// else the cloud client; the same route is handed to every screen, picker and voucher opening it starts.
#include "core/call_route.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class FinalQuestionApi;
struct CustomerSnapshotScope;

CallRoutePtr customerChainRoute(CallRoutePtr rpc, const std::shared_ptr<const FinalQuestionApi>& api);
// From a page's properties: "rpc" or "call" (a call route or a question API), else "api" (a question API).
CallRoutePtr customerChainRoute(const QVariantMap& properties);
// An opener's text under `key`, else under `fallback` (the older name some openers still send).
QString openerText(const QVariantMap& properties, const char* key, const char* fallback = nullptr);
// The value a page's properties carry the route in ("rpc").
QVariant customerRouteValue(const CallRoutePtr& route);
// The customer a picker page (`pickerId`) gives back, opened on the navigator over the same route; none when it
// closes without one.
QCoro::Task<std::optional<QVariantMap>> pickCustomerOver(QString pickerId, QString companyGuid, QString companyName,
                                                         CallRoutePtr rpc);
// A customer's ledger page (`ledgerId`) for `scope`, opened on the navigator over the same route.
void openCustomerLedgerOver(const QString& ledgerId, const CustomerSnapshotScope& scope, const QString& companyName,
                            const QString& customerName, const CallRoutePtr& rpc);
