#pragma once
// The screen ids this area owns: `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML. Each line gives the
// title of the "not built yet" page the id opens until a view is registered for it.
#include "kits/base/screen_ids.h"

#define VELMORA_SALES_BILL_SCREEN_IDS(X) \
  X(salesBillSnapshot, "Sales Bill Snapshot") \
  X(customerSnapshot, "Customer snapshot") \
  X(latestSalesBill, "Latest sales bill") \
  X(itemLastSale, "Last sale") \
  X(itemLastPurchase, "Last purchase") \
  X(itemSalesSummary, "Item sales") \
  X(itemSalesBills, "Bills") \
  X(itemRateRange, "Rate range")

VELMORA_DECLARE_SCREEN_IDS(declareSalesBillScreenIds, VELMORA_SALES_BILL_SCREEN_IDS)
