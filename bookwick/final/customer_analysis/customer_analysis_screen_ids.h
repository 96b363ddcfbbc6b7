#pragma once
// The screen ids this area owns besides the host's: `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML.
#include "kits/base/screen_ids.h"

#define VELMORA_CUSTOMER_ANALYSIS_SCREEN_IDS(X) \
  X(customerSupportingRows, "Supporting entries") \
  X(customerRankings, "Customer rankings") \
  X(customerMetricHistory, "Customer balance history") \
  X(customerMetricOverdueBills, "Overdue bills")

VELMORA_DECLARE_SCREEN_IDS(declareCustomerAnalysisScreenIds, VELMORA_CUSTOMER_ANALYSIS_SCREEN_IDS)
