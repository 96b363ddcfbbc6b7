#pragma once
// The sales-bill page on its screen id, with the services its state calls outside itself.
#include "final/sales_bill/sales_bill_snapshot_screen_state.h"

void registerSalesBillScreens(SalesBillSnapshotServices services = SalesBillSnapshotServices::defaults());

// The navigator's properties that open the page on a scope, a company name and, optionally, a loader.
QVariantMap salesBillSnapshotProperties(const SalesBillSnapshotScope& scope, const QString& companyName,
                                        const SalesBillLoader& loader = nullptr);
