#pragma once
// The screen id this area owns beside the snapshot's own (customerSnapshot, which its openers already name):
// the customer's ledger entries page.
#include "kits/base/screen_ids.h"

#define VELMORA_CUSTOMER_SNAPSHOT_SCREEN_IDS(X) X(customerSnapshotLedger, "Customer ledger")

VELMORA_DECLARE_SCREEN_IDS(declareCustomerSnapshotScreenIds, VELMORA_CUSTOMER_SNAPSHOT_SCREEN_IDS)
