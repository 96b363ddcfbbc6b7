#pragma once
// The screen ids this area owns: `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML. Each line gives the
// title of the "not built yet" page the id opens until a view is registered for it. The picker, the detailed
// ledger, the vouchers and the sales orders take the Question Bank's ids.
#include "kits/base/screen_ids.h"

#define VELMORA_CUSTOMER_LEDGER_SCREEN_IDS(X) \
  X(customerLedger, "Customer ledger") \
  X(customerSalesOrderLines, "Order item lines")

VELMORA_DECLARE_SCREEN_IDS(declareCustomerLedgerScreenIds, VELMORA_CUSTOMER_LEDGER_SCREEN_IDS)
