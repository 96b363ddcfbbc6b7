#pragma once
// The screen ids this area owns: `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML. Each line gives the
// title of the "not built yet" page the id opens until a view is registered for it.
#include "kits/base/screen_ids.h"

#define VELMORA_DESKTOP_SCREEN_IDS(X) \
  X(syncProcess, "Sync Process") \
  X(desktopProfile, "Profile") \
  X(mobileVoucherInbox, "Pending Vouchers")

VELMORA_DECLARE_SCREEN_IDS(declareDesktopScreenIds, VELMORA_DESKTOP_SCREEN_IDS)
