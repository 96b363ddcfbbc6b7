#pragma once
// The receipt page: who paid, into which accounts, against which bills or ledgers, other debits and the voucher
// as recorded.
#include "final/voucher_snapshots/voucher_snapshot_kind.h"

struct ReceiptVoucherScreen {
  static const VoucherSnapshotKind& kind();
};
