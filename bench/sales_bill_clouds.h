// The sales-bill fixture's cloud stand-in wired as the benches of one area read it: the route files each
// area's pages call, beside the fixture's own.
#pragma once

#include "bench_cloud.h"
#include "tests/sales_bill/sales_bill_cloud.h"

namespace bench_cloud {

// The profit pages, over the home figures' statement.
struct ProfitCloud final : WiredCloud<sales_bill_cloud::SalesBillCloud> {
  ProfitCloud() : WiredCloud({"home_figures", "profit_questions"}) {}
};

// The purchase pages, beside the home figures' purchase box.
struct PurchaseCloud final : WiredCloud<sales_bill_cloud::SalesBillCloud> {
  PurchaseCloud() : WiredCloud({"home_figures", "purchase_questions"}) {}
};

// The sales dashboard and its places.
struct SalesCloud final : WiredCloud<sales_bill_cloud::SalesBillCloud> {
  SalesCloud() : WiredCloud({"sales_dashboard"}) {}
};

}  // namespace bench_cloud
