#pragma once
// How the ledger pages write a figure (compact when its text reads as a number, else its exact text), and what
// they read from their openers and hand to the pages they open.
#include "core/call_route.h"
#include "core/json.h"
#include "final_records/customer_snapshot_scope.h"

#include <QVariantMap>
#include <initializer_list>

#include <QString>

namespace ledger_figures {
QString compact(const Json& value);
QString exact(const Json& value);
// The route a page was opened with: "rpc" or "call" (a route or a question API), else "api"; none for the cloud.
CallRoutePtr routeFrom(const QVariantMap& properties);
// The first of the keys the properties hold, as text.
QString firstText(const QVariantMap& properties, std::initializer_list<const char*> keys);
// What opens the full ledger of a snapshot's ledger over the same period, read through `ledgerApi`.
QVariantMap fullLedgerProperties(const CustomerSnapshotScope& scope, const QString& companyName,
                                 const QString& ledgerName, const QVariant& ledgerApi);
}  // namespace ledger_figures
