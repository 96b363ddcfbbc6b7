#pragma once
// The screen ids this area owns: `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML. Each line gives the
// title of the "not built yet" page the id opens until a view is registered for it.
#include "kits/base/screen_ids.h"

#define VELMORA_SHELL_SCREEN_IDS(X) \
  X(splash, "") \
  X(appShell, "") \
  X(dbCorrupt, "") \
  X(appError, "") \
  X(noCompany, "") \
  X(assistant, "Ask Velmora") \
  X(mobileVoucherEntry, "Add Voucher")

VELMORA_DECLARE_SCREEN_IDS(declareShellScreenIds, VELMORA_SHELL_SCREEN_IDS)
