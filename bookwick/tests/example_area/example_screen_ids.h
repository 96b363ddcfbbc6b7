#pragma once
// The example area's screen ids: the ledger movement report, and its vouchers page named for later.
#include "kits/base/screen_ids.h"

#define VELMORA_EXAMPLE_SCREEN_IDS(X)            \
  X(exampleLedgerMovement, "Ledger movement") \
  X(exampleLedgerVouchers, "Ledger vouchers")

VELMORA_DECLARE_SCREEN_IDS(declareExampleScreenIds, VELMORA_EXAMPLE_SCREEN_IDS)
