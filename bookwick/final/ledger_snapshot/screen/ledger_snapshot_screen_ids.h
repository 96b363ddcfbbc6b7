#pragma once
// The screen ids this area owns beside the ones its openers already name (cashBankLedgerSnapshot,
// expenseLedger, loanLedger, fixedAssetLedger, capitalLedger): the expense ledger's month list and entries pages,
// a fixed-asset movement's page, a fixed-asset or capital ledger's full ledger, and the income snapshot's own page
// (its id's door checks the scope first) and its group's entries, a creditor's months, a tax ledger's drill levels, the advances pages' entries, the sales and purchase snapshot pages behind their
// ids' doors, and the two groups' ledger pages.
#include "kits/base/screen_ids.h"

#define VELMORA_LEDGER_SNAPSHOT_SCREEN_IDS(X) \
  X(expenseLedgerMonths, "Monthly expense") \
  X(expenseLedgerEntries, "Expense entries") \
  X(fixedAssetGroupMovement, "Fixed asset movement") \
  X(fixedAssetFullLedger, "Fixed asset ledger") \
  X(creditorMonths, "Month by month") \
  X(dutiesTaxSnapshotDrill, "Parties & ledgers") \
  X(advancesSnapshotEntries, "Ledger entries") \
  X(incomeSnapshotPage, "Income snapshot") \
  X(incomeSnapshotEntries, "Income ledger") \
  X(salesSnapshotPage, "Sales snapshot") \
  X(purchaseSnapshotPage, "Purchase snapshot") \
  X(salesGroupLedger, "Sales Accounts ledger") \
  X(purchaseGroupLedger, "Purchase ledger")

VELMORA_DECLARE_SCREEN_IDS(declareLedgerSnapshotScreenIds, VELMORA_LEDGER_SNAPSHOT_SCREEN_IDS)
