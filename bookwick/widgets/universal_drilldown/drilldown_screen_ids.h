#pragma once
// The screen ids this area owns: `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML. Each line gives the
// title of the "not built yet" page the id opens until a view is registered for it.
#include "kits/base/screen_ids.h"

#define VELMORA_DRILLDOWN_SCREEN_IDS(X) \
  X(universalVoucherDrilldown, "Voucher") \
  X(voucherView, "Voucher") \
  X(ledgerVoucherPresentation, "Voucher") \
  X(purchaseVoucherSnapshot, "Purchase voucher") \
  X(paymentVoucherSnapshot, "Payment voucher") \
  X(receiptVoucherSnapshot, "Receipt voucher") \
  X(stockJournalVoucherSnapshot, "Stock journal voucher") \
  X(journalVoucherSnapshot, "Journal voucher") \
  X(contraVoucherSnapshot, "Contra voucher") \
  X(noteVoucherSnapshot, "Note voucher") \
  X(universalLedgerDrilldown, "Ledger")

VELMORA_DECLARE_SCREEN_IDS(declareDrilldownScreenIds, VELMORA_DRILLDOWN_SCREEN_IDS)
