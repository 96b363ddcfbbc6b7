#pragma once
// The purchase dashboard's own ids beside the home's (purchaseDashboard): a month of it and the purchases by
// place.
#include "kits/base/screen_ids.h"

#define VELMORA_PURCHASE_DASHBOARD_SCREEN_IDS(X) \
  X(purchaseMonth, "Purchases of a month")       \
  X(purchasePlaces, "Purchases by place")

VELMORA_DECLARE_SCREEN_IDS(declarePurchaseDashboardScreenIds, VELMORA_PURCHASE_DASHBOARD_SCREEN_IDS)
