#pragma once
// The purchase area's own page ids: a month of an item's purchase rate, opened from the rate page.
#include "kits/base/screen_ids.h"

#define VELMORA_PURCHASE_SCREEN_IDS(X) X(purchaseRateMonthBills, "Purchase vouchers")
VELMORA_DECLARE_SCREEN_IDS(declarePurchaseScreenIds, VELMORA_PURCHASE_SCREEN_IDS)
