#pragma once
// The ledger snapshot pages: the cash and bank ledger (snapshot and full ledger, with its CC/OD view), the
// loan ledger (its services are the cash and bank page's), the expense ledger (snapshot, months, entries) and
// the income snapshot with its group's entries, and the sales and purchase snapshots behind their ids' doors
// with their groups' ledger pages.
#include "final/ledger_snapshot/screen/cash_bank_ledger_screen_state.h"
#include "final/ledger_snapshot/screen/expense_ledger_screen_state.h"
#include "final/ledger_snapshot/screen/income_snapshot_screen_state.h"

void registerLedgerSnapshotScreens(CashBankLedgerServicesPtr services = std::make_shared<CashBankLedgerServices>(),
                                   ExpenseLedgerServicesPtr expense = std::make_shared<ExpenseLedgerServices>(),
                                   IncomeSnapshotServicesPtr income = std::make_shared<IncomeSnapshotServices>());
