#pragma once
// The contra page: the transfer, the accounts it moved between, its bill references and narration.
#include "final/voucher_snapshots/voucher_snapshot_kind.h"

struct ContraVoucherScreen {
  static const VoucherSnapshotKind& kind();
};
