#pragma once
// The stock dashboard area on its screen ids, with the services its states call outside themselves: the
// dashboard and its full list (stockDashboard), low stock (lowStock), stock usage (stockUsage), and the item
// movement with its month and evidence pages.
#include "final/stock_dashboard/screens/low_stock_movement_screen.h"
#include "final/stock_dashboard/screens/low_stock_screen.h"
#include "final/stock_dashboard/screens/stock_dashboard_screen.h"
#include "final/stock_dashboard/screens/stock_usage_screen.h"

struct StockDashboardAreaServices {
  StockDashboardServicesPtr dashboard = std::make_shared<StockDashboardServices>();
  LowStockServicesPtr lowStock = std::make_shared<LowStockServices>();
  StockUsageServicesPtr usage = std::make_shared<StockUsageServices>();
  StockMovementPageServicesPtr movement = std::make_shared<StockMovementPageServices>();
  static StockDashboardAreaServices defaults() { return {}; }
};

void registerStockDashboardScreens(StockDashboardAreaServices services = StockDashboardAreaServices::defaults());
