#pragma once
// The payment page: what was paid, from which accounts, against which bills or ledgers, and the voucher as
// recorded.
#include "final/voucher_snapshots/voucher_snapshot_kind.h"

struct PaymentVoucherScreen {
  static const VoucherSnapshotKind& kind();
};
