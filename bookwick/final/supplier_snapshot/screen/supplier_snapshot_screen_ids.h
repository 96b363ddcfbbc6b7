#pragma once
// The screen ids this area owns beside the snapshot's own (supplierSnapshot, which its openers already name):
// the supplier's ledger and the two sheets the page's figures open.
#include "kits/base/screen_ids.h"

#define VELMORA_SUPPLIER_SNAPSHOT_SCREEN_IDS(X) \
  X(supplierSnapshotLedger, "Supplier ledger")  \
  X(supplierSnapshotEvidence, "Supplier entries") \
  X(supplierSnapshotClosing, "Closing balance")

VELMORA_DECLARE_SCREEN_IDS(declareSupplierSnapshotScreenIds, VELMORA_SUPPLIER_SNAPSHOT_SCREEN_IDS)
