#pragma once
#include "final/stock_snapshot/screen/stock_snapshot_screen_state.h"

// Registers the item snapshot page on `stockSnapshot`; tests pass their own services.
void registerStockSnapshotScreens(StockSnapshotServicesPtr services = std::make_shared<StockSnapshotServices>());
