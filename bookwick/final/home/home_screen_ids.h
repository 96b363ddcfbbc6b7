#pragma once
// The screen ids this area owns: `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML. Each line gives the
// title of the "not built yet" page the id opens until a view is registered for it.
#include "kits/base/screen_ids.h"

#define VELMORA_HOME_SCREEN_IDS(X) \
  X(salesGroupSnapshot, "Sales Accounts") \
  X(salesLedgerSnapshot, "Sales ledger") \
  X(purchaseGroupSnapshot, "Purchase Accounts") \
  X(purchaseLedgerSnapshot, "Purchase ledger") \
  X(incomeSnapshot, "Income") \
  X(expenseLedger, "Expense ledger") \
  X(debtorsGroup, "Sundry Debtors") \
  X(creditorsGroupSnapshot, "Sundry Creditors") \
  X(fixedAssetGroupSnapshot, "Fixed Assets") \
  X(fixedAssetLedger, "Ledger snapshot") \
  X(dutiesTaxGroupSnapshot, "Duties & Taxes") \
  X(dutiesTaxSnapshot, "Duties & Taxes ledger") \
  X(advancesSnapshot, "Loans & Advances (Asset)") \
  X(investmentSnapshot, "Investments") \
  X(depositsSnapshot, "Deposits (Asset)") \
  X(loanLedger, "Loan ledger") \
  X(supplierSnapshot, "Supplier snapshot") \
  X(capitalLedger, "Capital ledger") \
  X(salesDashboard, "Sales") \
  X(purchaseDashboard, "Purchases") \
  X(stockDashboard, "Stock") \
  X(receivablesDashboard, "Receivables") \
  X(homeRecentActivity, "Recent activity") \
  X(godownSnapshot, "Godown snapshot")

VELMORA_DECLARE_SCREEN_IDS(declareHomeScreenIds, VELMORA_HOME_SCREEN_IDS)
