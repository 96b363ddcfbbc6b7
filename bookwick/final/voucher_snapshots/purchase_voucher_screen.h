#pragma once
// The purchase page: the party and its amount, the items or expenses, the make-up of the amount and the voucher as
// recorded.
#include "final/voucher_snapshots/voucher_snapshot_kind.h"

struct PurchaseVoucherScreen {
  static const VoucherSnapshotKind& kind();
};
