#pragma once
// The screen ids this area owns besides the reports tab's statements page (`ScreenIds::reportView`, named by
// the phone's area): `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML.
#include "kits/base/screen_ids.h"

#define VELMORA_ANALYSIS_SCREEN_IDS(X) \
  X(groupDetail, "Group") \
  X(ledgerDetail, "Ledger") \
  X(analysisStockSummary, "Stock Summary")

VELMORA_DECLARE_SCREEN_IDS(declareAnalysisScreenIds, VELMORA_ANALYSIS_SCREEN_IDS)
