#pragma once
// The screen ids this area owns: `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML. Each line gives the
// title of the "not built yet" page the id opens until a view is registered for it.
#include "kits/base/screen_ids.h"

#define VELMORA_GST_SCREEN_IDS(X) \
  X(gstReturns, "GST Data") \
  X(gstRegister, "Purchase Register") \
  X(gstReconciliation, "2A / 2B Reconciliation") \
  X(gstBooksMatch, "Books vs Portal")

VELMORA_DECLARE_SCREEN_IDS(declareGstScreenIds, VELMORA_GST_SCREEN_IDS)
