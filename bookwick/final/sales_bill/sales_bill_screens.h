#pragma once
// The sales-bill page and the item answer pages on their screen ids, with the services their states call
// outside themselves.
#include "final/sales_bill/item_answer_services.h"
#include "final/sales_bill/sales_bill_snapshot_screen_state.h"

void registerSalesBillScreens(SalesBillSnapshotServices services = SalesBillSnapshotServices::defaults(),
                              ItemAnswerServicesPtr items = std::make_shared<ItemAnswerServices>());
