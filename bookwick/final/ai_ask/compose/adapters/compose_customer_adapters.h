#pragma once
// The customer family of the compose registry: one chosen customer's net sales and receipts over the
// period, and its closing balance and overdue amount as on the last day, each one section of the customer
// snapshot asked with that section as its focus. A reply is compared with the customer and dates twice: by
// the snapshot client and again here. Readers are pure functions of request and reply; figures below 0.005
// read as zero.
#include "ai_ask/compose/compose_adapter.h"
#include "core/call_route.h"
#include "core/json.h"

#include <QList>

namespace compose {

// rpc: the registry's route; none is the cloud client.
QList<ComposeAdapter> composeCustomerAdapters(CallRoutePtr rpc);

ComposeRead composeReadFromCustomerNetSales(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromCustomerReceipts(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromCustomerClosing(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromCustomerOverdue(const ComposeRequest& request, const Json& reply);

}  // namespace compose
