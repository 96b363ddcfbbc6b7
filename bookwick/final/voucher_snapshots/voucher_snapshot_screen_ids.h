#pragma once
// The screen ids this area owns: `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML. Each line gives the
// title of the "not built yet" page the id opens until a view is registered for it. The seven voucher pages
// themselves are on the drill-down's ids.
#include "kits/base/screen_ids.h"

#define VELMORA_VOUCHER_SNAPSHOT_SCREEN_IDS(X) X(voucherSnapshotPage, "Voucher entry")

VELMORA_DECLARE_SCREEN_IDS(declareVoucherSnapshotScreenIds, VELMORA_VOUCHER_SNAPSHOT_SCREEN_IDS)
