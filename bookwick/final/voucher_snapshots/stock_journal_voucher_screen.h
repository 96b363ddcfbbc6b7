#pragma once
// The stock journal page: the stock that went out and came in, with its godowns and batches, and the voucher as
// recorded.
#include "final/voucher_snapshots/voucher_snapshot_kind.h"

struct StockJournalVoucherScreen {
  static const VoucherSnapshotKind& kind();
};
