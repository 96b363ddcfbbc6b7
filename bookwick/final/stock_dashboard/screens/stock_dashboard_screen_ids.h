#pragma once
// The screen ids this area adds beside the dashboard, low stock and usage ids the home and the Question Bank
// declare: an item's stock movement, one month of it and the lines behind one of its figures.
#include "kits/base/screen_ids.h"

#define VELMORA_STOCK_DASHBOARD_SCREEN_IDS(X) \
  X(lowStockMovement, "Stock movement") \
  X(stockMovementMonth, "Month movement") \
  X(lowStockEvidence, "Stock evidence")

VELMORA_DECLARE_SCREEN_IDS(declareStockDashboardScreenIds, VELMORA_STOCK_DASHBOARD_SCREEN_IDS)
