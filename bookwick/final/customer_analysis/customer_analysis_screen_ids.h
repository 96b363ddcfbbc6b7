#pragma once
// The screen ids this area owns besides the host's: `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML.
#include "kits/base/screen_ids.h"

#define VELMORA_CUSTOMER_ANALYSIS_SCREEN_IDS(X) X(customerSupportingRows, "Supporting entries")

VELMORA_DECLARE_SCREEN_IDS(declareCustomerAnalysisScreenIds, VELMORA_CUSTOMER_ANALYSIS_SCREEN_IDS)
