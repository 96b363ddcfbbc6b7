#pragma once
// The seven voucher pages on the drill-down's screen ids, and the pages they push on this area's own.
void registerVoucherSnapshotScreens();
