// The balance snapshots: a group as it stands, or one ledger or group picked.
#include "final/question_bank/question_destination_areas.h"
#include "final/home/home_screen_ids.h"

using namespace Qt::StringLiterals;

namespace {

const QString kBalanceOtherSalesLedger = u"Choose a sales ledger in this company."_s;
const QString kBalanceOtherPurchaseLedger = u"Choose a purchase ledger in this company."_s;
const QString kBalanceOtherIncome = u"Choose a Direct or Indirect Income ledger or group in this company."_s;
const QString kBalanceOtherDutiesTax = u"Choose a Duties & Taxes ledger"_s;

// The group openers wait for no pick: they take the period, add the name of the call and go
// straight to their screen.
QCoro::Task<void> openBuiltSalesGroupSnapshot(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::salesGroupSnapshot, o.withCall(o.period(), u"SalesLedgerApi"_s));
}

QCoro::Task<void> openBuiltPurchaseGroupSnapshot(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::purchaseGroupSnapshot, o.withCall(o.period(), u"PurchaseLedgerApi"_s));
}

// Serves the twelve keys that need a pick. The key selects a table row, the row says what to ask
// for and how to check the answer, and the chain of key tests below chooses the screen and call. A
// key without a table row runs off the end of the loop and completes with no screen opened and no
// error.
QCoro::Task<void> openBuiltSalesLedgerSnapshot(BuiltQuestionOpen& o) {
  const QString& k = o.key;
  // Branches that take one picked ledger or group.
  struct LedgerBranch {
    const char16_t* key;
    const char* kind;
    const char* flag;
    // A pointer to one of the row's bool members, so a single check below can test a different
    // role for each key.
    bool FinalHomeSearchRow::*role;  // none: no role tested
    // Points at a string with static lifetime, which the static table can refer to for the whole
    // run.
    const QString* error;
  };
  // The keys are distinct, so row order does not matter. The two income rows share the flag
  // "incomeOnly" and differ in kind and role: one asks for a "ledger" and tests isIncomeLedger,
  // the other asks for a "group" and tests isIncomeGroup.
  static const LedgerBranch ledgerBranches[] = {
      {u"built_sales_ledger_snapshot", "ledger", "salesOnly", &FinalHomeSearchRow::isSalesLedger, &kBalanceOtherSalesLedger},
      {u"built_purchase_ledger_snapshot", "ledger", "purchaseOnly", &FinalHomeSearchRow::isPurchaseLedger, &kBalanceOtherPurchaseLedger},
      {u"built_income_ledger_snapshot", "ledger", "incomeOnly", &FinalHomeSearchRow::isIncomeLedger, &kBalanceOtherIncome},
      {u"built_income_group_snapshot", "group", "incomeOnly", &FinalHomeSearchRow::isIncomeGroup, &kBalanceOtherIncome},
      {u"built_expense_snapshot", "ledger", "expensesOnly", &FinalHomeSearchRow::isExpense, &BuiltQuestionOpen::kindChanged},
      {u"built_fixed_asset_snapshot", "ledger", "fixedAssetsOnly", &FinalHomeSearchRow::isFixedAsset, &BuiltQuestionOpen::kindChanged},
      {u"built_capital_snapshot", "ledger", "capitalOnly", &FinalHomeSearchRow::isCapital, &BuiltQuestionOpen::kindChanged},
      {u"built_duties_tax_snapshot", "ledger", "dutiesTaxOnly", &FinalHomeSearchRow::isDutiesTax, &kBalanceOtherDutiesTax},
      {u"built_advances_snapshot", "ledger", "advancesOnly", &FinalHomeSearchRow::isAdvancesLedger, &BuiltQuestionOpen::kindChanged},
      {u"built_investment_snapshot", "ledger", "investmentsOnly", &FinalHomeSearchRow::isInvestmentLedger, &BuiltQuestionOpen::kindChanged},
      {u"built_deposits_snapshot", "ledger", "depositsOnly", &FinalHomeSearchRow::isDepositsLedger, &BuiltQuestionOpen::kindChanged},
      {u"built_loan_snapshot", "ledger", "loansOnly", nullptr, &BuiltQuestionOpen::kindChanged},
  };
  for (const auto& b : ledgerBranches) {
    // Non-matching rows are skipped before anything is awaited, and the matching one returns from
    // inside the loop, so at most one pick is requested.
    if (k != QStringView(b.key)) continue;
    const auto row = co_await o.entity(QString::fromLatin1(b.kind), QString::fromLatin1(b.flag));
    // Without a picked row the question ends quietly and no screen opens.
    if (!row) co_return;
    // The role is read from the picked row through the table's member pointer. For
    // built_duties_tax_snapshot that is row->isDutiesTax, passed with kBalanceOtherDutiesTax. The
    // loan branch has no role and passes true, so there only the kind and the "loansOnly" flag
    // describe what was wanted.
    o.checkRow(*row, QString::fromLatin1(b.kind), b.role ? (*row).*(b.role) : true, *b.error);
    QVariantMap p = o.period();
    // Stored under ledgerGuid for a picked group too; the income group branch renames it below.
    p.insert(u"ledgerGuid"_s, row->entityGuid);
    p.insert(u"label"_s, row->label);
    if (k == u"built_sales_ledger_snapshot")
      co_return co_await o.target(ScreenIds::salesLedgerSnapshot, o.withCall(p, u"SalesLedgerApi"_s));
    if (k == u"built_purchase_ledger_snapshot")
      co_return co_await o.target(ScreenIds::purchaseLedgerSnapshot, o.withCall(p, u"PurchaseLedgerApi"_s));
    if (k == u"built_income_ledger_snapshot" || k == u"built_income_group_snapshot") {
      // take() removes ledgerGuid and hands its value to groupGuid, so a group with guid G leaves
      // here as groupGuid = G with no ledgerGuid beside it. Both income keys then share one screen
      // and one call.
      if (k == u"built_income_group_snapshot") p.insert(u"groupGuid"_s, p.take(u"ledgerGuid"_s));
      co_return co_await o.target(ScreenIds::incomeSnapshot, o.withCall(p, u"IncomeSnapshotApi"_s));
    }
    if (k == u"built_expense_snapshot")
      co_return co_await o.target(ScreenIds::expenseLedger, o.withCall(p, u"ExpenseLedgerApi"_s));
    if (k == u"built_fixed_asset_snapshot")
      co_return co_await o.target(ScreenIds::fixedAssetLedger, o.withCall(p, u"FixedAssetLedgerApi"_s));
    // Capital opens the same screen as fixed assets; the call name is what tells the two apart.
    if (k == u"built_capital_snapshot")
      co_return co_await o.target(ScreenIds::fixedAssetLedger, o.withCall(p, u"CapitalLedgerApi"_s));
    if (k == u"built_duties_tax_snapshot")
      co_return co_await o.target(ScreenIds::dutiesTaxSnapshot, o.withCall(p, u"DutiesTaxSnapshotApi"_s));
    if (k == u"built_advances_snapshot")
      co_return co_await o.target(ScreenIds::advancesSnapshot, o.withCall(p, u"AdvancesSnapshotApi"_s));
    if (k == u"built_investment_snapshot") {
      // These three texts match the ones the investment group opener sets, so the shared screen
      // reads the same for one ledger and for the group. The label differs: here it is the picked
      // row's.
      p.insert(u"title"_s, u"Investments"_s);
      p.insert(u"caption"_s, u"Investments"_s);
      p.insert(u"balanceLabel"_s, u"Book value"_s);
      co_return co_await o.target(ScreenIds::investmentSnapshot, o.withCall(p, u"InvestmentSnapshotApi"_s));
    }
    if (k == u"built_deposits_snapshot")
      co_return co_await o.target(ScreenIds::depositsSnapshot, o.withCall(p, u"DepositsSnapshotApi"_s));
    // The loan key has no test of its own and lands here. A new table row therefore needs its own
    // test above, or its pick would open the loan screen.
    co_return co_await o.target(ScreenIds::loanLedger, o.withCall(p, u"LoanLedgerApi"_s));
  }
}

QCoro::Task<void> openBuiltDebtorsGroupSnapshot(BuiltQuestionOpen& o) {
  QVariantMap p = o.withCall(o.period(), u"DebtorsGroupApi"_s);
  // Debtors pass the fixed word "directory" where the other branches put a picked guid. It is
  // inserted after withCall, into the map that withCall returned.
  p.insert(u"ledgerGuid"_s, u"directory"_s);
  co_return co_await o.target(ScreenIds::debtorsGroup, p);
}

QCoro::Task<void> openBuiltCreditorsGroupSnapshot(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::creditorsGroupSnapshot, o.withCall(o.period(), u"CreditorsGroupApi"_s));
}

QCoro::Task<void> openBuiltFixedAssetGroupSnapshot(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::fixedAssetGroupSnapshot, o.withCall(o.period(), u"FixedAssetGroupApi"_s));
}

QCoro::Task<void> openBuiltDutiesTaxGroupSnapshot(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::dutiesTaxGroupSnapshot, o.withCall(o.period(), u"DutiesTaxGroupApi"_s));
}

QCoro::Task<void> openBuiltAdvancesGroupSnapshot(BuiltQuestionOpen& o) {
  // The group views of these three take no pick: a preselection is ignored.
  QVariantMap p = o.withCall(o.period(), u"AdvancesSnapshotApi"_s);
  // The label is fixed text because there is no picked row to take it from. The screen and call
  // are those of the single-ledger advances branch, but no ledgerGuid is added here.
  p.insert(u"label"_s, u"Loans & Advances (Asset)"_s);
  co_return co_await o.target(ScreenIds::advancesSnapshot, p);
}

QCoro::Task<void> openBuiltInvestmentGroupSnapshot(BuiltQuestionOpen& o) {
  QVariantMap p = o.withCall(o.period(), u"InvestmentSnapshotApi"_s);
  p.insert(u"label"_s, u"Investments"_s);
  p.insert(u"title"_s, u"Investments"_s);
  p.insert(u"caption"_s, u"Investments"_s);
  p.insert(u"balanceLabel"_s, u"Book value"_s);
  co_return co_await o.target(ScreenIds::investmentSnapshot, p);
}

QCoro::Task<void> openBuiltDepositsGroupSnapshot(BuiltQuestionOpen& o) {
  QVariantMap p = o.withCall(o.period(), u"DepositsSnapshotApi"_s);
  // As with advances, this shares the screen and call of the single-ledger branch and differs by
  // its fixed label and by adding no ledgerGuid.
  p.insert(u"label"_s, u"Deposits (Asset)"_s);
  co_return co_await o.target(ScreenIds::depositsSnapshot, p);
}

}  // namespace

// Pairs each key with its opener. The keys that need a pick repeat openBuiltSalesLedgerSnapshot,
// which tells them apart by o.key, so each of them must be spelled here exactly as in its
// ledgerBranches table. The group keys have openers of their own, except
// built_income_group_snapshot, which needs a picked group and so goes through the table.
BuiltQuestionDestinationList balanceSnapshotQuestionDestinations() {
  return {
      {u"built_sales_group_snapshot"_s, builtQuestionStep<openBuiltSalesGroupSnapshot>()},
      {u"built_sales_ledger_snapshot"_s, builtQuestionStep<openBuiltSalesLedgerSnapshot>()},
      {u"built_purchase_group_snapshot"_s, builtQuestionStep<openBuiltPurchaseGroupSnapshot>()},
      {u"built_purchase_ledger_snapshot"_s, builtQuestionStep<openBuiltSalesLedgerSnapshot>()},
      {u"built_income_ledger_snapshot"_s, builtQuestionStep<openBuiltSalesLedgerSnapshot>()},
      {u"built_income_group_snapshot"_s, builtQuestionStep<openBuiltSalesLedgerSnapshot>()},
      {u"built_expense_snapshot"_s, builtQuestionStep<openBuiltSalesLedgerSnapshot>()},
      {u"built_debtors_group_snapshot"_s, builtQuestionStep<openBuiltDebtorsGroupSnapshot>()},
      {u"built_creditors_group_snapshot"_s, builtQuestionStep<openBuiltCreditorsGroupSnapshot>()},
      {u"built_fixed_asset_group_snapshot"_s, builtQuestionStep<openBuiltFixedAssetGroupSnapshot>()},
      {u"built_fixed_asset_snapshot"_s, builtQuestionStep<openBuiltSalesLedgerSnapshot>()},
      {u"built_capital_snapshot"_s, builtQuestionStep<openBuiltSalesLedgerSnapshot>()},
      {u"built_duties_tax_group_snapshot"_s, builtQuestionStep<openBuiltDutiesTaxGroupSnapshot>()},
      {u"built_duties_tax_snapshot"_s, builtQuestionStep<openBuiltSalesLedgerSnapshot>()},
      {u"built_advances_snapshot"_s, builtQuestionStep<openBuiltSalesLedgerSnapshot>()},
      {u"built_advances_group_snapshot"_s, builtQuestionStep<openBuiltAdvancesGroupSnapshot>()},
      {u"built_investment_snapshot"_s, builtQuestionStep<openBuiltSalesLedgerSnapshot>()},
      {u"built_investment_group_snapshot"_s, builtQuestionStep<openBuiltInvestmentGroupSnapshot>()},
      {u"built_deposits_snapshot"_s, builtQuestionStep<openBuiltSalesLedgerSnapshot>()},
      {u"built_deposits_group_snapshot"_s, builtQuestionStep<openBuiltDepositsGroupSnapshot>()},
      {u"built_loan_snapshot"_s, builtQuestionStep<openBuiltSalesLedgerSnapshot>()},
  };
}
