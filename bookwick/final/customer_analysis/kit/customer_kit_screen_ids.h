#pragma once
// The screen ids of the customer kit's own pages: `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML. The
// customer bills area declares and registers them.
#include "kits/base/screen_ids.h"

#define VELMORA_CUSTOMER_KIT_SCREEN_IDS(X) X(billJourney, "Bill journey")

VELMORA_DECLARE_SCREEN_IDS(declareCustomerKitScreenIds, VELMORA_CUSTOMER_KIT_SCREEN_IDS)
