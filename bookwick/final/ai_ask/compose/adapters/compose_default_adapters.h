#pragma once
// The two adapters that stand first in every compose registry: total sales for a window, and the same
// sales split by customer, both read through the sales dashboard's client in its cached form.
#include "ai_ask/compose/compose_adapter.h"
#include "core/json.h"

#include <QList>

class CachedApiClient;

namespace compose {

// Summary first. Both go through the answer cache (the given one, else the process's), never another
// group's route: the dashboard's own checks and kept answers are what these two share with the home cards.
QList<ComposeAdapter> composeDefaultRegistryAdapters(CachedApiClient* cached = nullptr);

// A reply's data as a read for the request; FormatError with the reason when the reply is not the
// summary or customer split of the request's company and dates.
ComposeRead composeReadFromSalesSummary(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromSalesCustomers(const ComposeRequest& request, const Json& reply);

}  // namespace compose
