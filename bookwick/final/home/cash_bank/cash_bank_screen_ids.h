#pragma once
// The screen ids this area owns: `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML. Each line gives the
// title of the "not built yet" page the id opens until a view is registered for it.
#include "kits/base/screen_ids.h"

#define VELMORA_CASH_BANK_SCREEN_IDS(X) \
  X(cashBankLedgerSnapshot, "Cash and bank ledger") \
  X(paymentPurpose, "Payment purpose") \
  X(cashBankDashboard, "Cash & bank")

VELMORA_DECLARE_SCREEN_IDS(declareCashBankScreenIds, VELMORA_CASH_BANK_SCREEN_IDS)
