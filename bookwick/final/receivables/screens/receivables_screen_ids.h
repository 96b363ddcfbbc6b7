#pragma once
// The screen ids this area owns beside those its openers already name: `ScreenIds::<name>` in C++,
// `ScreenIds.<name>` in QML. Each line gives the title of the "not built yet" page until a view is registered.
#include "kits/base/screen_ids.h"

#define VELMORA_RECEIVABLES_SCREEN_IDS(X) \
  X(customerDetails, "Customer details") \
  X(receivablesPlace, "Receivables by place") \
  X(receivablesPartyAgeingDetail, "Age of bills") \
  X(receivablesPayingSlower, "Customers paying slower")

VELMORA_DECLARE_SCREEN_IDS(declareReceivablesScreenIds, VELMORA_RECEIVABLES_SCREEN_IDS)
