#pragma once
// The screen ids this area owns beside the home's `salesDashboard`: `ScreenIds::<name>` in C++,
// `ScreenIds.<name>` in QML, each with the title of its "not built yet" page.
#include "kits/base/screen_ids.h"

#define VELMORA_SALES_SCREEN_IDS(X) \
  X(salesDrill, "Sales vouchers") \
  X(salesRecordedVoucher, "Recorded voucher") \
  X(salesMonth, "Month sales")

VELMORA_DECLARE_SCREEN_IDS(declareSalesScreenIds, VELMORA_SALES_SCREEN_IDS)
