#pragma once
// Replies that pass the stock reads' checks, shared by the read cases and the screen cases.
#include "core/json.h"
#include "kits/qb/stock_dashboard_api.h"
#include "kits/qb/stock_usage_api.h"

namespace stock_read_test {
// A dashboard reply for `ask`: two items (Bolt with 66.6 % of the value, Nut), two selling rows in selling sorts.
Json replyFor(const StockDashboardApi::Ask& ask);
// A usage reply for `ask`: units Kg, "Kg " and Nos; without a unit it asks for one.
Json usageFor(const StockUsageApi::Ask& ask);
// One low-stock row of company "co-1".
Json stockItem(const char* guid);
// The movement reply of item "it-1" of "co-1", 1 Jan to 31 Mar 2025: one month, a top customer with one bill.
Json lowMovement();
}  // namespace stock_read_test
