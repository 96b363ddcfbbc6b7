#pragma once
// The sales-bill page on its screen id, with the services its state calls outside itself.
#include "final/sales_bill/sales_bill_snapshot_screen_state.h"

void registerSalesBillScreens(SalesBillSnapshotServices services = SalesBillSnapshotServices::defaults());
