#pragma once
// The journal page: total debits and credits, the entries by side, bill references and narration.
#include "final/voucher_snapshots/voucher_snapshot_kind.h"

struct JournalVoucherScreen {
  static const VoucherSnapshotKind& kind();
};
