#pragma once
// The two adapters that stand first in every compose registry: total sales for a window, and the same
// sales split by customer, both read from the sales dashboard's calls over the default cloud client.
#include "ai_ask/compose/compose_adapter.h"
#include "core/call_route.h"
#include "core/json.h"

#include <QList>

namespace compose {

// Summary first. route: the calls' road; none (the app's form) goes to the default cloud client.
QList<ComposeAdapter> composeDefaultRegistryAdapters(CallRoutePtr route = nullptr);

// A reply's data as a read for the request; FormatError with the reason when the reply is not the
// summary or customer split of the request's company and dates.
ComposeRead composeReadFromSalesSummary(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromSalesCustomers(const ComposeRequest& request, const Json& reply);

}  // namespace compose
