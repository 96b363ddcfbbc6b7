#pragma once
// How the ledger pages write a figure: compact when its text reads as a number, else its exact text.
#include "core/call_route.h"
#include "core/json.h"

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
}  // namespace ledger_figures
