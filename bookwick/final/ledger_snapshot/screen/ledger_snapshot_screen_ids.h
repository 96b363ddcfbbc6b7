#pragma once
// The screen ids this area owns beside the ones its openers already name (cashBankLedgerSnapshot,
// expenseLedger): the expense ledger's month list and entries pages.
#include "kits/base/screen_ids.h"

#define VELMORA_LEDGER_SNAPSHOT_SCREEN_IDS(X) \
  X(expenseLedgerMonths, "Monthly expense") \
  X(expenseLedgerEntries, "Expense entries")

VELMORA_DECLARE_SCREEN_IDS(declareLedgerSnapshotScreenIds, VELMORA_LEDGER_SNAPSHOT_SCREEN_IDS)
