#pragma once
// The screen ids this area owns (the movement, concentration and trend screens take the Question Bank's ids):
// `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML, each with the title of its "not built yet" page.
#include "kits/base/screen_ids.h"

#define VELMORA_CUSTOMER_POSITION_SCREEN_IDS(X) \
  X(customerOverdueBills, "Overdue bills") \
  X(customerOpenExposure, "Open exposure") \
  X(customerBuyingPaymentSupport, "Supporting vouchers")

VELMORA_DECLARE_SCREEN_IDS(declareCustomerPositionScreenIds, VELMORA_CUSTOMER_POSITION_SCREEN_IDS)
