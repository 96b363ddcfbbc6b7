#pragma once
// The stock group of the compose registry: seventeen adapters, eleven over traded margin (the business's,
// by item, by customer, one customer's, one item's in total, by customer and by month, month by month, and
// three item rankings) and six over stock value as on the window's last day (one item, one godown, one
// godown's items, and by item, godown and stock group). The snapshot and margin reads go through their
// own clients over the cloud client; only the stock-value lists ask through the registry's route. Every
// reader is a pure function of its request and reply(s) and throws FormatError at the first mismatch; a
// step without the item, godown or customer it needs fails the same way before anything is sent. Zero
// here is exactly 0, and an amount that is there but unreadable is an error, not an absent value.
#include "ai_ask/compose/compose_adapter.h"
#include "core/call_route.h"
#include "core/json.h"

#include <QList>
#include <vector>

namespace compose {

enum class ComposeStockMoneyKind { items, godowns, groups };

// rpc: the route the stock-value lists ask through. cloud: where the snapshot and margin clients send;
// none is the cloud client.
QList<ComposeAdapter> composeStockAdapters(CallRoutePtr rpc, CallRoutePtr cloud = nullptr);

// Stock value, as on the request's last day.
ComposeRead composeReadFromItemStock(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromGodownStock(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromGodownItems(const ComposeRequest& request, const std::vector<Json>& pages);
ComposeRead composeReadFromStockMoney(const ComposeRequest& request, const Json& answer, ComposeStockMoneyKind kind);

// Traded margin over the request's window.
ComposeRead composeReadFromMarginTotal(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromMarginItems(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromMarginCustomers(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromCustomerMargin(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromItemCustomerMargin(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromItemMargin(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromMarginMonthlyTrend(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromItemMarginTrend(const ComposeRequest& request, const Json& reply);
ComposeRead composeReadFromMarginRanking(const ComposeRequest& request, const Json& reply, const QString& questionId);

}  // namespace compose
