#pragma once
// The screen ids this area owns: `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML. Each line gives the
// title of the "not built yet" page the id opens until a view is registered for it. Payment status, dues,
// timing and speed take the Question Bank's ids.
#include "kits/base/screen_ids.h"

#define VELMORA_CUSTOMER_BILLS_SCREEN_IDS(X) \
  X(customerBillJourney, "Bill journey") \
  X(customerDuesPicker, "Choose customer") \
  X(paymentSpeedBill, "Bill Journey") \
  X(paymentSpeedOverdueBills, "Overdue bills")

VELMORA_DECLARE_SCREEN_IDS(declareCustomerBillsScreenIds, VELMORA_CUSTOMER_BILLS_SCREEN_IDS)
