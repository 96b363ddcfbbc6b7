#include "final/question_bank/built_question_destination.h"

#include "core/clock.h"
#include "final/question_bank/app_screen_doors.h"
#include "core/errors.h"
#include "final/question_bank/final_question_drill_screen.h"
#include "final/shared/final_date_api.h"
#include "screens/kit/navigator.h"
#include "screens/kit/screen_ids.h"

#include <QHash>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QString E1 = u"Choose the supplier in this company."_s;
const QString E2 = u"Choose the supplier or item in this company."_s;
const QString E3 = u"Choose a sales ledger in this company."_s;
const QString E4 = u"Choose a purchase ledger in this company."_s;
const QString E5 = u"Choose a Direct or Indirect Income ledger or group in this company."_s;
const QString E6 = u"Selection changed its company or kind"_s;
const QString E7 = u"Choose a Duties & Taxes ledger"_s;
const QString E8 = u"Choose a party in this company."_s;
const QString E9 = u"Customer selection changed its company"_s;
const QString E10 = u"Supplier selection changed its company"_s;

QString defaultText(const Json* defaults, const char* key, const QString& fallback) {
  if (!defaults || !defaults->is_object()) return fallback;
  const auto it = defaults->find(key);
  if (it == defaults->end() || !it->is_string()) return fallback;
  return QString::fromStdString(it->get<std::string>());
}

// The router's whole state for one call.
struct Open {
  BuiltQuestionArgs a;
  BuiltQuestionPush push;
  QString key;
  QString focus;

  bool mounted() const { return !a.context.isNull(); }

  QVariantMap company() const { return {{u"companyGuid"_s, a.companyGuid}, {u"companyName"_s, a.companyName}}; }
  QVariantMap period() const {
    QVariantMap m = company();
    m.insert(u"fromYmd"_s, a.fromYmd);
    m.insert(u"toYmd"_s, a.toYmd);
    return m;
  }
  // The question API: targets read the call (its customerRpc) or the API itself from it.
  QVariant apiValue() const { return QVariant::fromValue(a.api); }
  QVariantMap withCall(QVariantMap m, const QString& apiClass = {}) const {
    m.insert(u"call"_s, apiValue());
    if (!apiClass.isEmpty()) m.insert(u"apiClass"_s, apiClass);
    return m;
  }
  QVariantMap withListing(QVariantMap m) const {
    m.insert(u"listingId"_s, a.listing.id());
    m.insert(u"wording"_s, a.listing.wording());
    m.insert(u"focus"_s, focus);
    return m;
  }

  QCoro::Task<void> target(QString id, QVariantMap props) {
    if (!mounted()) co_return;
    co_await push(std::move(id), std::move(props));
  }

  // The entity picker, or the preselection in its place; none when the pick was cancelled or the caller
  // went away.
  QCoro::Task<std::optional<FinalHomeSearchRow>> entity(QString kind, QString flag) {
    if (a.preselectedEntity) {
      if (!mounted()) co_return std::nullopt;
      co_return std::optional<FinalHomeSearchRow>(a.preselectedEntity);  // a copy: the task library moves from a plain lvalue
    }
    QuestionEntityPickerInputs inputs;
    inputs.kind = kind;
    inputs.api = a.api;
    inputs.scope = {a.companyGuid, a.companyName, QDate::fromString(a.fromYmd, u"yyyyMMdd"_s),
                    QDate::fromString(a.toYmd, u"yyyyMMdd"_s)};
    static const QHash<QString, bool QuestionEntityPickerFlags::*> flags = {
        {u"salesOnly"_s, &QuestionEntityPickerFlags::salesOnly},
        {u"purchaseOnly"_s, &QuestionEntityPickerFlags::purchaseOnly},
        {u"incomeOnly"_s, &QuestionEntityPickerFlags::incomeOnly},
        {u"expensesOnly"_s, &QuestionEntityPickerFlags::expensesOnly},
        {u"fixedAssetsOnly"_s, &QuestionEntityPickerFlags::fixedAssetsOnly},
        {u"capitalOnly"_s, &QuestionEntityPickerFlags::capitalOnly},
        {u"dutiesTaxOnly"_s, &QuestionEntityPickerFlags::dutiesTaxOnly},
        {u"advancesOnly"_s, &QuestionEntityPickerFlags::advancesOnly},
        {u"investmentsOnly"_s, &QuestionEntityPickerFlags::investmentsOnly},
        {u"depositsOnly"_s, &QuestionEntityPickerFlags::depositsOnly},
        {u"loansOnly"_s, &QuestionEntityPickerFlags::loansOnly},
    };
    if (const auto it = flags.constFind(flag); it != flags.cend()) inputs.flags.*(*it) = true;
    const QVariant picked = co_await push(ScreenIds::questionEntityPicker, question_entity_picker::properties(inputs));
    if (!mounted() || !picked.canConvert<FinalHomeSearchRow>()) co_return std::nullopt;
    co_return picked.value<FinalHomeSearchRow>();
  }

  void checkRow(const FinalHomeSearchRow& row, const QString& kind, bool role, const QString& error) const {
    if (row.companyGuid != a.companyGuid || row.kind != kind || row.entityGuid.isEmpty() || !role)
      throw FormatError(error);
  }

  // A customer or supplier map: this company's, with a ledger GUID that is a non-empty text.
  static bool partyFits(const QVariantMap& m, const QString& companyGuid) {
    const QVariant ledger = m.value(u"ledger_guid"_s);
    return m.value(u"company_guid"_s).typeId() == QMetaType::QString &&
           m.value(u"company_guid"_s).toString() == companyGuid && ledger.typeId() == QMetaType::QString &&
           !ledger.toString().isEmpty();
  }

  // "customer" or "supplier": the preselection (customers only) or the picker; none when cancelled.
  QCoro::Task<std::optional<QVariantMap>> party(bool supplier) {
    std::optional<QVariantMap> picked;
    if (!supplier && a.preselectedCustomer) {
      picked = a.preselectedCustomer;
    } else {
      QVariantMap props = withCall(company());
      const QVariant r = co_await push(supplier ? ScreenIds::supplierPicker : ScreenIds::customerPicker, props);
      if (r.typeId() == QMetaType::QVariantMap) picked = r.toMap();
    }
    if (!picked || !mounted()) co_return std::nullopt;
    if (!partyFits(*picked, a.companyGuid)) throw FormatError(supplier ? E10 : E9);
    co_return picked;
  }

  QCoro::Task<void> currentYear(bool endOnly) {
    if (a.preserveLedgerDates) co_return;
    FinalDateApi dates(a.api);  // the question API is a route itself: its calls take its customerRpc
    FinalDateApi::LoadArgs load;
    load.unit = u"fy"_s;
    load.mode = u"current"_s;
    load.count = 1;
    const FinalDatePeriods periods = co_await dates.load(load);
    if (!periods.selection) throw FormatError(u"Missing current period"_s);
    if (!endOnly) a.fromYmd = periods.selection->fromYmd;
    a.toYmd = periods.selection->toYmd;
  }

  QVariantMap ageing(QVariantMap p, bool debtorsOnly = false, bool debtorRows = false) const {
    const Json* d = a.listing.defaults();
    p.insert(u"method"_s, defaultText(d, "method", u"fifo_adjusted"_s));
    p.insert(u"clock"_s, defaultText(d, "clock", u"due_date"_s));
    const QString band = defaultText(d, "band", {});
    if (!band.isEmpty()) p.insert(u"band"_s, band);
    p.insert(u"debtorsOnly"_s, debtorsOnly);
    p.insert(u"debtorRows"_s, debtorRows);
    p.insert(u"endFromServer"_s, !a.preserveAgeingDate);
    p.insert(u"backLabel"_s, u"Back to customer analysis"_s);
    p.insert(u"periodApi"_s, true);
    return p;
  }

  QCoro::Task<void> run();
  QCoro::Task<void> runCustomer();
  QCoro::Task<void> runEntityTarget(const FinalHomeSearchRow& row);
};

bool in(const QString& key, std::initializer_list<const char16_t*> keys) {
  for (const auto* k : keys)
    if (key == QStringView(k)) return true;
  return false;
}

// Texts compared character by character; a prefix is the smaller.
bool textAfter(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) > 0; }


QCoro::Task<void> Open::run() {
  const QString& k = key;

  if (in(k, {u"payables_bills_older_than", u"purchase_quiet_suppliers", u"purchase_supplier_rate_change",
             u"parties_customer_and_supplier"})) {
    QVariantMap p = withCall(period());
    p.insert(u"key"_s, k);
    p.insert(u"compareFromYmd"_s, a.compareFromYmd.value_or(QString()));
    p.insert(u"compareToYmd"_s, a.compareToYmd.value_or(QString()));
    if (const auto& e = a.preselectedEntity) {
      checkRow(*e, u"ledger"_s, true, E1);
      p.insert(u"entityGuid"_s, e->entityGuid);
      p.insert(u"entityLabel"_s, e->label);
    }
    co_return co_await target(ScreenIds::supplierLaneQuestion, p);
  }
  if (in(k, {u"app_gst_books_vs_portal", u"app_add_voucher"})) {
    AppDoorServices door = AppDoorServices::defaults();
    door.push = push;
    co_return co_await openAppScreenDoor(a.context, a.companyGuid, a.companyName, k, std::move(door));
  }
  if (k == u"purchase_supplier_terms_payment")
    co_return co_await target(ScreenIds::supplierTermsPaymentQuestion, withCall(period()));
  if (k == u"built_purchase_question") {
    QString kind;
    if (focus == u"supplier" || focus == u"ledger") kind = u"ledger"_s;
    if (focus == u"item") kind = u"item"_s;
    QVariantMap p = withListing(withCall(period(), u"PurchaseQuestionApi"_s));
    p.insert(u"initialSearch"_s, QString());
    p.insert(u"topN"_s, a.purchaseTopN.value_or(3));
    if (const auto& e = a.preselectedEntity) {
      if (kind.isEmpty()) throw FormatError(E2);
      checkRow(*e, kind, true, E2);
      p.insert(focus == u"supplier" ? u"supplierGuid"_s : focus == u"ledger" ? u"ledgerGuid"_s : u"itemGuid"_s,
               e->entityGuid);
    }
    co_return co_await target(ScreenIds::purchaseQuestion, p);
  }
  if (k == u"built_income_question") {
    QVariantMap p = withListing(withCall(period(), u"IncomeQuestionApi"_s));
    p.insert(u"callName"_s, u"getFinalIncomeQuestion"_s);
    p.insert(u"question"_s, u"built_income_question"_s);
    p.insert(u"headName"_s, u"Income"_s);
    p.insert(u"scopeLabelKey"_s, u"income_scope_label"_s);
    p.insert(u"allHeadsLabel"_s, u"All income heads"_s);
    p.insert(u"showSelectedHeads"_s, false);
    p.insert(u"showIncomeCreditDebit"_s, true);
    p.insert(u"showLedgerGroupRows"_s, false);
    co_return co_await target(ScreenIds::incomeQuestion, p);
  }
  if (k == u"built_sales_income_question") {
    QVariantMap p = withListing(withCall(period(), u"SalesIncomeQuestionApi"_s));
    p.insert(u"callName"_s, u"getFinalSalesIncomeQuestion"_s);
    p.insert(u"question"_s, u"built_sales_income_question"_s);
    co_return co_await target(ScreenIds::salesIncomeQuestion, p);
  }
  if (k == u"built_profit_cash") co_return co_await target(ScreenIds::profitCash, withCall(period(), u"ProfitCashApi"_s));
  if (k == u"built_profit_growth_together")
    co_return co_await target(ScreenIds::profitGrowthTogether, withListing(withCall(period(), u"ProfitComparisonApi"_s)));
  if (k == u"built_profit_margin_comparison")
    co_return co_await target(ScreenIds::profitMargin, withListing(withCall(period(), u"ProfitComparisonApi"_s)));
  if (in(k, {u"built_profit_question", u"built_profit_level"}))
    co_return co_await target(ScreenIds::profitQuestion, withListing(withCall(period(), u"ProfitQuestionApi"_s)));
  if (k == u"built_profit_comparison")
    co_return co_await target(ScreenIds::profitComparison, withListing(withCall(period(), u"ProfitComparisonApi"_s)));
  if (k == u"built_profit_change_reasons") {
    QVariantMap p = withListing(withCall(period(), u"ProfitGrowthApi"_s));
    p.insert(u"callName"_s, u"getFinalProfitChangeReasons"_s);
    co_return co_await target(ScreenIds::profitChangeReasons, p);
  }
  if (k == u"built_profit_expenses")
    co_return co_await target(ScreenIds::profitExpenses, withListing(withCall(period(), u"ProfitExpensesApi"_s)));
  if (k == u"built_profit_monthly")
    co_return co_await target(ScreenIds::monthlyProfit, withCall(period(), u"MonthlyProfitApi"_s));
  if (k == u"built_profit_growth") {
    QVariantMap p = withListing(withCall(period(), u"ProfitGrowthApi"_s));
    p.insert(u"callName"_s, u"getFinalProfitGrowth"_s);
    co_return co_await target(ScreenIds::profitGrowth, p);
  }
  if (k == u"built_sales_group_snapshot")
    co_return co_await target(ScreenIds::salesGroupSnapshot, withCall(period(), u"SalesLedgerApi"_s));
  if (k == u"built_purchase_group_snapshot")
    co_return co_await target(ScreenIds::purchaseGroupSnapshot, withCall(period(), u"PurchaseLedgerApi"_s));

  // Branches that take one picked ledger or group.
  struct LedgerBranch {
    const char16_t* key;
    const char* kind;
    const char* flag;
    bool FinalHomeSearchRow::*role;  // none: no role tested
    const QString* error;
  };
  static const LedgerBranch ledgerBranches[] = {
      {u"built_sales_ledger_snapshot", "ledger", "salesOnly", &FinalHomeSearchRow::isSalesLedger, &E3},
      {u"built_purchase_ledger_snapshot", "ledger", "purchaseOnly", &FinalHomeSearchRow::isPurchaseLedger, &E4},
      {u"built_income_ledger_snapshot", "ledger", "incomeOnly", &FinalHomeSearchRow::isIncomeLedger, &E5},
      {u"built_income_group_snapshot", "group", "incomeOnly", &FinalHomeSearchRow::isIncomeGroup, &E5},
      {u"built_expense_snapshot", "ledger", "expensesOnly", &FinalHomeSearchRow::isExpense, &E6},
      {u"built_fixed_asset_snapshot", "ledger", "fixedAssetsOnly", &FinalHomeSearchRow::isFixedAsset, &E6},
      {u"built_capital_snapshot", "ledger", "capitalOnly", &FinalHomeSearchRow::isCapital, &E6},
      {u"built_duties_tax_snapshot", "ledger", "dutiesTaxOnly", &FinalHomeSearchRow::isDutiesTax, &E7},
      {u"built_advances_snapshot", "ledger", "advancesOnly", &FinalHomeSearchRow::isAdvancesLedger, &E6},
      {u"built_investment_snapshot", "ledger", "investmentsOnly", &FinalHomeSearchRow::isInvestmentLedger, &E6},
      {u"built_deposits_snapshot", "ledger", "depositsOnly", &FinalHomeSearchRow::isDepositsLedger, &E6},
      {u"built_loan_snapshot", "ledger", "loansOnly", nullptr, &E6},
  };
  for (const auto& b : ledgerBranches) {
    if (k != QStringView(b.key)) continue;
    const auto row = co_await entity(QString::fromLatin1(b.kind), QString::fromLatin1(b.flag));
    if (!row) co_return;
    checkRow(*row, QString::fromLatin1(b.kind), b.role ? (*row).*(b.role) : true, *b.error);
    QVariantMap p = period();
    p.insert(u"ledgerGuid"_s, row->entityGuid);
    p.insert(u"label"_s, row->label);
    if (k == u"built_sales_ledger_snapshot")
      co_return co_await target(ScreenIds::salesLedgerSnapshot, withCall(p, u"SalesLedgerApi"_s));
    if (k == u"built_purchase_ledger_snapshot")
      co_return co_await target(ScreenIds::purchaseLedgerSnapshot, withCall(p, u"PurchaseLedgerApi"_s));
    if (k == u"built_income_ledger_snapshot" || k == u"built_income_group_snapshot") {
      if (k == u"built_income_group_snapshot") p.insert(u"groupGuid"_s, p.take(u"ledgerGuid"_s));
      co_return co_await target(ScreenIds::incomeSnapshot, withCall(p, u"IncomeSnapshotApi"_s));
    }
    if (k == u"built_expense_snapshot")
      co_return co_await target(ScreenIds::expenseLedger, withCall(p, u"ExpenseLedgerApi"_s));
    if (k == u"built_fixed_asset_snapshot")
      co_return co_await target(ScreenIds::fixedAssetLedger, withCall(p, u"FixedAssetLedgerApi"_s));
    if (k == u"built_capital_snapshot")
      co_return co_await target(ScreenIds::fixedAssetLedger, withCall(p, u"CapitalLedgerApi"_s));
    if (k == u"built_duties_tax_snapshot")
      co_return co_await target(ScreenIds::dutiesTaxSnapshot, withCall(p, u"DutiesTaxSnapshotApi"_s));
    if (k == u"built_advances_snapshot")
      co_return co_await target(ScreenIds::advancesSnapshot, withCall(p, u"AdvancesSnapshotApi"_s));
    if (k == u"built_investment_snapshot") {
      p.insert(u"title"_s, u"Investments"_s);
      p.insert(u"caption"_s, u"Investments"_s);
      p.insert(u"balanceLabel"_s, u"Book value"_s);
      co_return co_await target(ScreenIds::investmentSnapshot, withCall(p, u"InvestmentSnapshotApi"_s));
    }
    if (k == u"built_deposits_snapshot")
      co_return co_await target(ScreenIds::depositsSnapshot, withCall(p, u"DepositsSnapshotApi"_s));
    co_return co_await target(ScreenIds::loanLedger, withCall(p, u"LoanLedgerApi"_s));
  }

  if (k == u"built_debtors_group_snapshot") {
    QVariantMap p = withCall(period(), u"DebtorsGroupApi"_s);
    p.insert(u"ledgerGuid"_s, u"directory"_s);
    co_return co_await target(ScreenIds::debtorsGroup, p);
  }
  if (k == u"built_creditors_group_snapshot")
    co_return co_await target(ScreenIds::creditorsGroupSnapshot, withCall(period(), u"CreditorsGroupApi"_s));
  if (k == u"built_fixed_asset_group_snapshot")
    co_return co_await target(ScreenIds::fixedAssetGroupSnapshot, withCall(period(), u"FixedAssetGroupApi"_s));
  if (k == u"built_duties_tax_group_snapshot")
    co_return co_await target(ScreenIds::dutiesTaxGroupSnapshot, withCall(period(), u"DutiesTaxGroupApi"_s));
  // The group views of these three take no pick: a preselection is ignored.
  if (k == u"built_advances_group_snapshot") {
    QVariantMap p = withCall(period(), u"AdvancesSnapshotApi"_s);
    p.insert(u"label"_s, u"Loans & Advances (Asset)"_s);
    co_return co_await target(ScreenIds::advancesSnapshot, p);
  }
  if (k == u"built_investment_group_snapshot") {
    QVariantMap p = withCall(period(), u"InvestmentSnapshotApi"_s);
    p.insert(u"label"_s, u"Investments"_s);
    p.insert(u"title"_s, u"Investments"_s);
    p.insert(u"caption"_s, u"Investments"_s);
    p.insert(u"balanceLabel"_s, u"Book value"_s);
    co_return co_await target(ScreenIds::investmentSnapshot, p);
  }
  if (k == u"built_deposits_group_snapshot") {
    QVariantMap p = withCall(period(), u"DepositsSnapshotApi"_s);
    p.insert(u"label"_s, u"Deposits (Asset)"_s);
    co_return co_await target(ScreenIds::depositsSnapshot, p);
  }

  if (in(k, {u"ledger_closing_as_on", u"ledger_period_answer", u"ledger_statement"})) {
    static const QHash<QString, QString> measures = {{u"opening"_s, u"Opening balance"_s},
                                                     {u"debit"_s, u"Total debit"_s},
                                                     {u"credit"_s, u"Total credit"_s},
                                                     {u"net"_s, u"Net transactions"_s}};
    if (k == u"ledger_period_answer" && !measures.contains(focus))
      throw FormatError(u"This question asks for a measure the ledger answer does not have."_s);
    co_await currentYear(false);
    if (!mounted()) co_return;
    const auto row = co_await entity(u"ledger"_s, {});
    if (!row) co_return;
    checkRow(*row, u"ledger"_s, true, E6);
    QVariantMap p = withListing(withCall(period()));
    p.insert(u"ledgerGuid"_s, row->entityGuid);
    p.insert(u"label"_s, row->label);
    if (k == u"ledger_statement") {
      p.insert(u"finalFlag"_s, false);
      p.insert(u"periodApi"_s, true);
      co_return co_await target(ScreenIds::universalLedgerDrilldown, p);
    }
    if (k == u"ledger_period_answer") {
      p.insert(u"measure"_s, focus);
      p.insert(u"title"_s, measures.value(focus));
    } else {
      p.remove(u"fromYmd"_s);
      p.insert(u"title"_s, u"Closing balance"_s);
    }
    co_return co_await target(ScreenIds::ledgerClosingQuestion, p);
  }

  if (in(k, {u"built_ledger_last_entry", u"built_customer_last_receipt", u"built_supplier_last_payment"})) {
    co_await currentYear(true);
    if (!mounted()) co_return;
    QString ledgerGuid, name, kind;
    if (k == u"built_customer_last_receipt" ||
        (k == u"built_supplier_last_payment" && !a.preselectedEntity)) {
      const bool supplier = k == u"built_supplier_last_payment";
      const auto picked = co_await party(supplier);
      if (!picked) co_return;
      ledgerGuid = picked->value(u"ledger_guid"_s).toString();
      name = picked->value(supplier ? u"supplier"_s : u"customer"_s).toString();
    } else {
      const auto row = co_await entity(u"ledger"_s, {});
      if (!row) co_return;
      checkRow(*row, u"ledger"_s, true, E6);
      ledgerGuid = row->entityGuid;
      name = row->label;
    }
    kind = k == u"built_customer_last_receipt" ? u"receipt"_s
           : k == u"built_supplier_last_payment" ? u"payment"_s
                                                   : u"entry"_s;
    QVariantMap p = withCall(company());
    p.insert(u"kind"_s, kind);
    p.insert(u"wording"_s, a.listing.wording());
    p.insert(u"ledgerName"_s, name);
    p.insert(u"ledgerGuid"_s, ledgerGuid);
    p.insert(u"asOnYmd"_s, a.toYmd);
    p.insert(u"periodApi"_s, true);
    co_return co_await target(ScreenIds::latestLedgerDay, p);
  }
  if (in(k, {u"built_due_next", u"expected_receipts"})) {
    QVariantMap p = withCall(company());
    p.insert(u"periodApi"_s, true);
    const QString today = Clock::instance().indiaToday().toString(u"yyyyMMdd"_s);
    if (textAfter(a.toYmd, today)) p.insert(u"endYmd"_s, a.toYmd);
    co_return co_await target(ScreenIds::moneyComingIn, p);
  }
  if (k == u"bank_group_balances") {
    QVariantMap p = withCall(company());
    p.insert(u"reportId"_s, a.listing.id());
    p.insert(u"toYmd"_s, a.toYmd);
    p.insert(u"periodApi"_s, true);
    co_return co_await target(ScreenIds::bankGroupBalances, p);
  }
  if (k == u"bank_balance_position") {
    QVariantMap p = withCall(company());
    p.insert(u"toYmd"_s, a.toYmd);
    co_return co_await target(ScreenIds::bankBalancePosition, p);
  }
  if (k == u"cash_bank_period_summary") co_return co_await target(ScreenIds::cashBankPeriodSummary, withCall(period()));
  if (in(k, {u"bank_monthly_movement", u"cash_monthly_movement"})) {
    QVariantMap p = withCall(period());
    p.insert(u"cash"_s, k == u"cash_monthly_movement");
    co_return co_await target(ScreenIds::bankMonthlyMovement, p);
  }
  if (in(k, {u"biggest_payments", u"biggest_receipts"}))
    co_return co_await target(ScreenIds::biggestPayments, withListing(withCall(period())));
  if (k == u"repeated_payments") co_return co_await target(ScreenIds::repeatedPayments, withListing(withCall(period())));
  if (k == u"expense_settlement")
    co_return co_await target(ScreenIds::expenseSettlement, withListing(withCall(period())));
  if (k == u"payment_purpose") {
    QVariantMap p = withListing(withCall(period()));
    p.insert(u"moneyScope"_s, a.moneyScope.value_or(u"all"_s));
    co_return co_await target(ScreenIds::paymentPurpose, p);
  }
  if (k == u"receipt_sources") co_return co_await target(ScreenIds::receiptSources, withListing(withCall(period())));
  if (k == u"cash_bank_party_period") {
    const auto row = co_await entity(u"ledger"_s, {});
    if (!row) co_return;
    checkRow(*row, u"ledger"_s, true, E8);
    QVariantMap p = withListing(withCall(period()));
    p.insert(u"showFilters"_s, true);
    p.insert(u"partyGuid"_s, row->entityGuid);
    p.insert(u"partyLabel"_s, row->label);
    p.insert(u"pickParty"_s, true);
    co_return co_await target(ScreenIds::cashBankCounterparty, p);
  }
  if (k == u"cash_bank_counterparties") {
    QVariantMap p = withListing(withCall(period()));
    p.insert(u"showFilters"_s, true);
    co_return co_await target(ScreenIds::cashBankCounterparty, p);
  }
  if (k == u"stock_usage_ranking") {
    QVariantMap p = withCall(period(), u"StockUsageApi"_s);
    p.insert(u"mode"_s, u"fast"_s);
    co_return co_await target(ScreenIds::stockUsage, p);
  }
  if (k == u"stock_low_stock") co_return co_await target(ScreenIds::lowStock, withCall(period(), u"LowStockApi"_s));
  if (in(k, {u"stock_money_items", u"stock_closing_value", u"stock_money_godowns", u"stock_money_groups"})) {
    QVariantMap p = withCall(company());
    p.insert(u"toYmd"_s, a.toYmd);
    if (k == u"stock_money_items") co_return co_await target(ScreenIds::stockMoneyItems, p);
    if (k == u"stock_closing_value") {
      p.insert(u"periodApi"_s, true);
      co_return co_await target(ScreenIds::stockClosingValue, p);
    }
    if (k == u"stock_money_godowns") {
      p.insert(u"grouping"_s, u"godowns"_s);
      co_return co_await target(ScreenIds::stockMoneyGodowns, p);
    }
    co_return co_await target(ScreenIds::stockMoneyGroups, p);
  }
  if (k == u"built_sales_dashboard") {
    QVariantMap p = withCall(company(), u"FinalSalesDashboardApi"_s);
    p.insert(u"fromDate"_s, QDate::fromString(a.fromYmd, u"yyyyMMdd"_s));
    p.insert(u"toDate"_s, QDate::fromString(a.toYmd, u"yyyyMMdd"_s));
    const QString tab = focus.isEmpty() ? u"summary"_s : focus;
    if (focus == u"places") {
      p.insert(u"embedded"_s, false);
      co_return co_await target(ScreenIds::salesGeography, p);
    }
    if (in(tab, {u"summary", u"customers", u"items", u"ledgers"})) {
      p.insert(u"tab"_s, tab);
      p.insert(u"wording"_s, a.listing.wording());
      p.insert(u"periodApi"_s, true);
      co_return co_await target(ScreenIds::salesDashboardQuestion, p);
    }
    const bool compare = a.compareFromYmd && a.compareToYmd;
    p.insert(u"contributionTab"_s, u"customers"_s);
    p.insert(u"compare"_s, compare);
    if (compare) {
      p.insert(u"compareFromDate"_s, QDate::fromString(*a.compareFromYmd, u"yyyyMMdd"_s));
      p.insert(u"compareToDate"_s, QDate::fromString(*a.compareToYmd, u"yyyyMMdd"_s));
    }
    co_return co_await target(ScreenIds::salesDashboard, p);
  }
  if (k == u"built_receivables_credits") {
    QVariantMap p = withCall(period());
    p.insert(u"creditBalances"_s, true);
    co_return co_await target(ScreenIds::receivablesBalanceQuestion, p);
  }
  if (k == u"built_receivables_ageing") {
    QVariantMap p = withCall(period());
    const auto& c = a.preselectedCustomer;
    if (c) {
      if (!partyFits(*c, a.companyGuid)) throw FormatError(E9);
      p.insert(u"ledgerGuid"_s, c->value(u"ledger_guid"_s).toString());
      p.insert(u"customer"_s, c->value(u"customer"_s).toString());
    }
    co_return co_await target(ScreenIds::receivablesAgeing,
                              ageing(p, !c && focus == u"debtors", !c && focus == u"debtor_rows"));
  }
  if (in(k, {u"built_paying_slower", u"built_paying_faster"})) {
    QVariantMap p = period();
    p.insert(u"faster"_s, k == u"built_paying_faster");
    p.insert(u"wording"_s, a.listing.wording());
    p.insert(u"api"_s, apiValue());
    co_return co_await target(ScreenIds::payingSpeedQuestion, p);
  }

  static const QHash<QString, QString> entityKinds = {
      {u"built_item_snapshot"_s, u"item"_s},        {u"built_item_closing"_s, u"item"_s},
      {u"built_item_last_sale"_s, u"item"_s},       {u"built_item_rate_range"_s, u"item"_s},
      {u"built_item_purchase_range"_s, u"item"_s},  {u"built_item_last_purchase"_s, u"item"_s},
      {u"built_item_sales_summary"_s, u"item"_s},   {u"built_purchase_rate_trend"_s, u"item"_s},
      {u"built_godown_snapshot"_s, u"godown"_s},    {u"built_sales_bill"_s, u"voucher"_s},
  };
  if (const auto it = entityKinds.constFind(k); it != entityKinds.cend()) {
    const auto row = co_await entity(*it, {});
    if (!row) co_return;
    checkRow(*row, *it, true, E6);
    co_return co_await runEntityTarget(*row);
  }
  co_return co_await runCustomer();
}

QCoro::Task<void> Open::runEntityTarget(const FinalHomeSearchRow& row) {
  const QString& k = key;
  QVariantMap p = company();
  p.insert(u"api"_s, apiValue());
  if (k == u"built_sales_bill") {
    p.insert(u"voucherGuid"_s, row.entityGuid);
    co_return co_await target(ScreenIds::universalVoucherDrilldown, withCall(p));
  }
  p.insert(u"itemGuid"_s, row.entityGuid);
  p.insert(u"itemLabel"_s, row.label);
  if (k == u"built_item_closing") {
    p.insert(u"toYmd"_s, a.toYmd);
    p.insert(u"apiClass"_s, u"StockItemClosingApi"_s);
    p.insert(u"periodApi"_s, true);
    co_return co_await target(ScreenIds::stockItemClosing, p);
  }
  if (in(k, {u"built_item_snapshot", u"built_godown_snapshot"})) {
    if (k == u"built_godown_snapshot") p.insert(u"godownGuid"_s, p.take(u"itemGuid"_s));
    p.remove(u"itemLabel"_s);
    p.insert(u"asOnYmd"_s, a.toYmd);
    p.insert(u"focus"_s, focus);
    p.insert(u"apiClass"_s, k == u"built_item_snapshot" ? u"StockSnapshotApi"_s : u"GodownSnapshotApi"_s);
    co_return co_await target(k == u"built_item_snapshot" ? ScreenIds::stockSnapshot : ScreenIds::godownSnapshot, p);
  }
  if (in(k, {u"built_item_last_sale", u"built_item_last_purchase"})) {
    p = withListing(p);
    p.insert(u"asOnYmd"_s, a.toYmd);
    // The screen's own "choose another" door: the entity picker for customers (suppliers), this call's period.
    p.insert(k == u"built_item_last_sale" ? u"chooseCustomer"_s : u"chooseSupplier"_s, true);
    co_return co_await target(k == u"built_item_last_sale" ? ScreenIds::itemLastSale : ScreenIds::itemLastPurchase, p);
  }
  p.insert(u"fromYmd"_s, a.fromYmd);
  p.insert(u"toYmd"_s, a.toYmd);
  if (k == u"built_purchase_rate_trend") co_return co_await target(ScreenIds::purchaseRateTrend, p);
  if (k == u"built_item_sales_summary") co_return co_await target(ScreenIds::itemSalesSummary, p);
  p.insert(u"lastTwelveMonths"_s, !a.preserveLedgerDates);
  p.insert(u"purchases"_s, k == u"built_item_purchase_range");
  co_return co_await target(ScreenIds::itemRateRange, p);
}

QCoro::Task<void> Open::runCustomer() {
  const QString& k = key;
  const auto picked = co_await party(false);
  if (!picked) co_return;
  const QString ledgerGuid = picked->value(u"ledger_guid"_s).toString();
  const QString name = picked->value(u"customer"_s).toString();
  if (!isValidPeriodDate(a.fromYmd) || !isValidPeriodDate(a.toYmd) || a.fromYmd > a.toYmd)
    throw FormatError(u"Select a customer and a valid period."_s);
  QVariantMap p = withCall(period());
  p.insert(u"ledgerGuid"_s, ledgerGuid);
  p.insert(u"customer"_s, name);
  p.insert(u"api"_s, apiValue());
  if (k == u"built_customer_buying_payment_activity") {
    p.remove(u"fromYmd"_s);
    p.remove(u"toYmd"_s);
    if (a.preserveLedgerDates) p.insert(u"asOnYmd"_s, a.toYmd);
    p.insert(u"periodApi"_s, true);
    co_return co_await target(ScreenIds::customerBuyingPayments, p);
  }
  if (k == u"built_customer_last_sale") {
    p.remove(u"fromYmd"_s);
    p.insert(u"asOnYmd"_s, a.toYmd);
    co_return co_await target(ScreenIds::latestSalesBill, withListing(p));
  }
  if (k == u"built_customer_ageing") co_return co_await target(ScreenIds::receivablesAgeing, ageing(p));
  if (k == u"built_customer_orders") co_return co_await target(ScreenIds::customerSalesOrders, p);
  if (k == u"built_customer_snapshot") {
    static const QHash<QString, QString> simple = {{u"customer.closing"_s, u"closing"_s},
                                                   {u"customer.receipts"_s, u"receipts"_s},
                                                   {u"customer.net_sales"_s, u"sales"_s}};
    const auto it = simple.constFind(a.listing.id());
    if (a.listing.simpleAnswer() && it != simple.cend() && *it == focus)
      co_return co_await target(ScreenIds::simpleCustomerAnswer, withListing(p));
    co_return co_await target(ScreenIds::customerSnapshot, withListing(p));
  }
  if (k == u"built_customer_sales_receipts") {
    p.insert(u"mode"_s, u"pair"_s);
    p.insert(u"periodApi"_s, true);
    co_return co_await target(ScreenIds::customerSummary, p);
  }
  if (k == u"built_customer_metric") {
    p.insert(u"metricFocus"_s, focus);
    co_return co_await target(ScreenIds::customerAnalysis, p);
  }
  if (k == u"built_customer_analysis") {
    p.insert(u"reportId"_s, u"customer.rankings"_s);
    co_return co_await target(ScreenIds::customerAnalysis, p);
  }
  if (k == u"built_customer_concentration") co_return co_await target(ScreenIds::customerConcentrationPosition, p);
  if (k == u"built_customer_vouchers") co_return co_await target(ScreenIds::customerVouchers, p);
  if (k == u"built_customer_ledger") co_return co_await target(ScreenIds::customerDetailedLedger, p);
  if (k == u"built_customer_payment_timing") {
    p.remove(u"fromYmd"_s);
    p.remove(u"toYmd"_s);
    if (a.preserveAgeingDate) p.insert(u"asOnYmd"_s, a.toYmd);
    p.insert(u"periodApi"_s, true);
    co_return co_await target(ScreenIds::customerPaymentTiming, p);
  }
  // built_customer_dues
  p.remove(u"fromYmd"_s);
  p.remove(u"toYmd"_s);
  p.insert(u"asOnYmd"_s, a.toYmd);
  p.insert(u"tab"_s, u"dueNow"_s);
  co_return co_await target(ScreenIds::customerDues, p);
}

}  // namespace

const QStringList& builtQuestionDestinations() {
  static const QStringList keys = {
      u"payables_bills_older_than"_s, u"purchase_quiet_suppliers"_s, u"purchase_supplier_rate_change"_s,
      u"parties_customer_and_supplier"_s, u"app_gst_books_vs_portal"_s, u"app_add_voucher"_s,
      u"purchase_supplier_terms_payment"_s, u"built_purchase_question"_s, u"built_income_question"_s,
      u"built_sales_income_question"_s, u"built_profit_cash"_s, u"built_profit_growth_together"_s,
      u"built_profit_margin_comparison"_s, u"built_profit_question"_s, u"built_profit_level"_s,
      u"built_profit_comparison"_s, u"built_profit_change_reasons"_s, u"built_profit_expenses"_s,
      u"built_profit_monthly"_s, u"built_profit_growth"_s, u"built_sales_group_snapshot"_s,
      u"built_sales_ledger_snapshot"_s, u"built_purchase_group_snapshot"_s, u"built_purchase_ledger_snapshot"_s,
      u"built_income_ledger_snapshot"_s, u"built_income_group_snapshot"_s, u"built_expense_snapshot"_s,
      u"built_debtors_group_snapshot"_s, u"built_creditors_group_snapshot"_s, u"built_fixed_asset_group_snapshot"_s,
      u"built_fixed_asset_snapshot"_s, u"built_capital_snapshot"_s, u"built_duties_tax_group_snapshot"_s,
      u"built_duties_tax_snapshot"_s, u"built_advances_snapshot"_s, u"built_advances_group_snapshot"_s,
      u"built_investment_snapshot"_s, u"built_investment_group_snapshot"_s, u"built_deposits_snapshot"_s,
      u"built_deposits_group_snapshot"_s, u"built_loan_snapshot"_s, u"ledger_closing_as_on"_s,
      u"ledger_period_answer"_s, u"ledger_statement"_s, u"built_ledger_last_entry"_s,
      u"built_customer_last_receipt"_s, u"built_supplier_last_payment"_s, u"built_due_next"_s,
      u"expected_receipts"_s, u"bank_group_balances"_s, u"bank_balance_position"_s, u"cash_bank_period_summary"_s,
      u"bank_monthly_movement"_s, u"cash_monthly_movement"_s, u"biggest_payments"_s, u"biggest_receipts"_s,
      u"repeated_payments"_s, u"expense_settlement"_s, u"payment_purpose"_s, u"receipt_sources"_s,
      u"cash_bank_party_period"_s, u"cash_bank_counterparties"_s, u"stock_usage_ranking"_s, u"stock_low_stock"_s,
      u"stock_money_items"_s, u"stock_closing_value"_s, u"stock_money_godowns"_s, u"stock_money_groups"_s,
      u"built_sales_dashboard"_s, u"built_receivables_credits"_s, u"built_receivables_ageing"_s,
      u"built_paying_slower"_s, u"built_paying_faster"_s, u"built_item_snapshot"_s, u"built_item_closing"_s,
      u"built_item_last_sale"_s, u"built_item_rate_range"_s, u"built_item_purchase_range"_s,
      u"built_item_last_purchase"_s, u"built_item_sales_summary"_s, u"built_purchase_rate_trend"_s,
      u"built_godown_snapshot"_s, u"built_sales_bill"_s, u"built_customer_buying_payment_activity"_s,
      u"built_customer_last_sale"_s, u"built_customer_ageing"_s, u"built_customer_orders"_s,
      u"built_customer_snapshot"_s, u"built_customer_sales_receipts"_s, u"built_customer_metric"_s,
      u"built_customer_analysis"_s, u"built_customer_concentration"_s, u"built_customer_vouchers"_s,
      u"built_customer_ledger"_s, u"built_customer_payment_timing"_s, u"built_customer_dues"_s,
  };
  return keys;
}

bool isBuiltQuestionDestination(const QString& key) { return builtQuestionDestinations().contains(key); }

QCoro::Task<void> openBuiltQuestion(BuiltQuestionArgs args, BuiltQuestionPush push) {
  const std::optional<QString> destination = args.listing.destination();
  if (!destination || !isBuiltQuestionDestination(*destination))
    throw std::invalid_argument("Unknown built question destination");
  if (!push) push = [](QString id, QVariantMap props) { return Navigator::instance().push(std::move(id), std::move(props)); };
  Open open{std::move(args), std::move(push), *destination, {}};
  open.focus = open.a.listing.focus().value_or(QString());
  co_await open.run();
}
