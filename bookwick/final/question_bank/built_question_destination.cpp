#include "final/question_bank/built_question_destination.h"

#include "core/clock.h"
#include "final/question_bank/app_screen_doors.h"
#include "core/errors.h"
#include "kits/supplier_lane_door/supplier_lane_router.h"
#include "final/question_bank/final_question_drill_screen.h"
#include "kits/final_shared/final_date_api.h"
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "final/home/home_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "kits/base/navigator.h"
#include "screens/stock_shelf/sql_lab_screen_ids.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "final/question_bank/cash_bank/cash_bank_question_screen_ids.h"

#include <QHash>
#include <memory>
#include <nlohmann/json.hpp>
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

}  // namespace

namespace {
bool in(const QString& key, std::initializer_list<const char16_t*> keys) {
  for (const auto* k : keys)
    if (key == QStringView(k)) return true;
  return false;
}

// Texts compared character by character; a prefix is the smaller.
bool textAfter(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) > 0; }
}  // namespace

bool BuiltQuestionOpen::mounted() const { return !args.context.isNull(); }

QVariantMap BuiltQuestionOpen::company() const {
  return {{u"companyGuid"_s, args.companyGuid}, {u"companyName"_s, args.companyName}};
}

QVariantMap BuiltQuestionOpen::period() const {
  QVariantMap m = company();
  m.insert(u"fromYmd"_s, args.fromYmd);
  m.insert(u"toYmd"_s, args.toYmd);
  return m;
}

QVariant BuiltQuestionOpen::apiValue() const { return QVariant::fromValue(args.api); }

QVariantMap BuiltQuestionOpen::withCall(QVariantMap m, const QString& apiClass) const {
  m.insert(u"call"_s, apiValue());
  if (!apiClass.isEmpty()) m.insert(u"apiClass"_s, apiClass);
  return m;
}

QVariantMap BuiltQuestionOpen::withListing(QVariantMap m) const {
  m.insert(u"listingId"_s, args.listing.id());
  m.insert(u"wording"_s, args.listing.wording());
  m.insert(u"focus"_s, focus);
  return m;
}

QCoro::Task<void> BuiltQuestionOpen::target(QString id, QVariantMap props) {
  if (!mounted()) co_return;
  co_await push(std::move(id), std::move(props));
}

// The entity picker, or the preselection in its place; none when the pick was cancelled or the caller
// went away.
QCoro::Task<std::optional<FinalHomeSearchRow>> BuiltQuestionOpen::entity(QString kind, QString flag) {
  if (args.preselectedEntity) {
    if (!mounted()) co_return std::nullopt;
    co_return std::optional<FinalHomeSearchRow>(args.preselectedEntity);  // a copy: the task library moves from a plain lvalue
  }
  QuestionEntityPickerInputs inputs;
  inputs.kind = kind;
  inputs.api = args.api;
  inputs.scope = {args.companyGuid, args.companyName, QDate::fromString(args.fromYmd, u"yyyyMMdd"_s),
                  QDate::fromString(args.toYmd, u"yyyyMMdd"_s)};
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

void BuiltQuestionOpen::checkRow(const FinalHomeSearchRow& row, const QString& kind, bool role, const QString& error) const {
  if (row.companyGuid != args.companyGuid || row.kind != kind || row.entityGuid.isEmpty() || !role)
    throw FormatError(error);
}

// A customer or supplier map: this company's, with a ledger GUID that is a non-empty text.
bool BuiltQuestionOpen::partyFits(const QVariantMap& m, const QString& companyGuid) {
  const QVariant ledger = m.value(u"ledger_guid"_s);
  return m.value(u"company_guid"_s).typeId() == QMetaType::QString &&
         m.value(u"company_guid"_s).toString() == companyGuid && ledger.typeId() == QMetaType::QString &&
         !ledger.toString().isEmpty();
}

// "customer" or "supplier": the preselection (customers only) or the picker; none when cancelled.
QCoro::Task<std::optional<QVariantMap>> BuiltQuestionOpen::party(bool supplier) {
  std::optional<QVariantMap> picked;
  if (!supplier && args.preselectedCustomer) {
    picked = args.preselectedCustomer;
  } else {
    QVariantMap props = withCall(company());
    const QVariant r = co_await push(supplier ? ScreenIds::supplierPicker : ScreenIds::customerPicker, props);
    if (r.typeId() == QMetaType::QVariantMap) picked = r.toMap();
  }
  if (!picked || !mounted()) co_return std::nullopt;
  if (!partyFits(*picked, args.companyGuid)) throw FormatError(supplier ? E10 : E9);
  co_return picked;
}

QCoro::Task<void> BuiltQuestionOpen::currentYear(bool endOnly) {
  if (args.preserveLedgerDates) co_return;
  FinalDateApi dates(args.api);  // the question API is a route itself: its calls take its customerRpc
  FinalDateApi::LoadArgs load;
  load.unit = u"fy"_s;
  load.mode = u"current"_s;
  load.count = 1;
  const FinalDatePeriods periods = co_await dates.load(load);
  if (!periods.selection) throw FormatError(u"Missing current period"_s);
  if (!endOnly) args.fromYmd = periods.selection->fromYmd;
  args.toYmd = periods.selection->toYmd;
}

QVariantMap BuiltQuestionOpen::ageing(QVariantMap p, bool debtorsOnly, bool debtorRows) const {
  const Json* d = args.listing.defaults();
  p.insert(u"method"_s, defaultText(d, "method", u"fifo_adjusted"_s));
  p.insert(u"clock"_s, defaultText(d, "clock", u"due_date"_s));
  const QString band = defaultText(d, "band", {});
  if (!band.isEmpty()) p.insert(u"band"_s, band);
  p.insert(u"debtorsOnly"_s, debtorsOnly);
  p.insert(u"debtorRows"_s, debtorRows);
  p.insert(u"endFromServer"_s, !args.preserveAgeingDate);
  p.insert(u"backLabel"_s, u"Back to customer analysis"_s);
  p.insert(u"periodApi"_s, true);
  return p;
}

namespace {

// What a picked item, godown or voucher opens.
QCoro::Task<void> entityTarget(BuiltQuestionOpen& o, const FinalHomeSearchRow& row) {
  const QString& k = o.key;
  BuiltQuestionArgs& a = o.args;
  const QString& focus = o.focus;
  QVariantMap p = o.company();
  p.insert(u"api"_s, o.apiValue());
  if (k == u"built_sales_bill") {
    p.insert(u"voucherGuid"_s, row.entityGuid);
    co_return co_await o.target(ScreenIds::universalVoucherDrilldown, o.withCall(p));
  }
  p.insert(u"itemGuid"_s, row.entityGuid);
  p.insert(u"itemLabel"_s, row.label);
  if (k == u"built_item_closing") {
    p.insert(u"toYmd"_s, a.toYmd);
    p.insert(u"apiClass"_s, u"StockItemClosingApi"_s);
    p.insert(u"periodApi"_s, true);
    co_return co_await o.target(ScreenIds::stockItemClosing, p);
  }
  if (in(k, {u"built_item_snapshot", u"built_godown_snapshot"})) {
    if (k == u"built_godown_snapshot") p.insert(u"godownGuid"_s, p.take(u"itemGuid"_s));
    p.remove(u"itemLabel"_s);
    p.insert(u"asOnYmd"_s, a.toYmd);
    // The pages name it `focusKey`: a `focus` would land on the page item's own keyboard focus.
    if (!focus.isEmpty()) p.insert(u"focusKey"_s, focus);
    p.insert(u"apiClass"_s, k == u"built_item_snapshot" ? u"StockSnapshotApi"_s : u"GodownSnapshotApi"_s);
    co_return co_await o.target(k == u"built_item_snapshot" ? ScreenIds::stockSnapshot : ScreenIds::godownSnapshot, p);
  }
  if (in(k, {u"built_item_last_sale", u"built_item_last_purchase"})) {
    p = o.withListing(p);
    p.insert(u"asOnYmd"_s, a.toYmd);
    // The screen's own "choose another" door: the entity picker for customers (suppliers), this call's period.
    p.insert(k == u"built_item_last_sale" ? u"chooseCustomer"_s : u"chooseSupplier"_s, true);
    co_return co_await o.target(k == u"built_item_last_sale" ? ScreenIds::itemLastSale : ScreenIds::itemLastPurchase, p);
  }
  p.insert(u"fromYmd"_s, a.fromYmd);
  p.insert(u"toYmd"_s, a.toYmd);
  if (k == u"built_purchase_rate_trend") co_return co_await o.target(ScreenIds::purchaseRateTrend, p);
  if (k == u"built_item_sales_summary") co_return co_await o.target(ScreenIds::itemSalesSummary, p);
  p.insert(u"lastTwelveMonths"_s, !a.preserveLedgerDates);
  p.insert(u"purchases"_s, k == u"built_item_purchase_range");
  co_return co_await o.target(ScreenIds::itemRateRange, p);
}

// Each destination of the question bank's own: a handler per key (or per family of keys that share a pick).
// The supplier questions: their own opener turns the key into its page (the rate question picks the supplier
// when none was preselected).
SupplierLaneOpen supplierLaneOpen(BuiltQuestionOpen& o) {
  BuiltQuestionArgs& a = o.args;
  SupplierLaneOpen l;
  l.context = a.context;
  l.companyGuid = a.companyGuid;
  l.companyName = a.companyName;
  l.compareFromYmd = a.compareFromYmd;
  l.compareToYmd = a.compareToYmd;
  l.questionId = o.key;
  l.fromYmd = a.fromYmd;
  l.toYmd = a.toYmd;
  l.call = o.apiValue();
  l.push = o.push;
  return l;
}

QCoro::Task<void> openPayablesBillsOlderThan(BuiltQuestionOpen& o) {
  SupplierLaneOpen l = supplierLaneOpen(o);
  if (const auto& e = o.args.preselectedEntity) {
    o.checkRow(*e, u"ledger"_s, true, E1);
    l.supplierGuid = e->entityGuid;
    l.supplierName = e->label;
  }
  co_return co_await openSupplierLaneQuestion(std::move(l));
}

QCoro::Task<void> openAppGstBooksVsPortal(BuiltQuestionOpen& o) {
  const QString& k = o.key;
  BuiltQuestionArgs& a = o.args;
  const BuiltQuestionPush& push = o.push;
  AppDoorServices door = AppDoorServices::defaults();
  door.push = push;
  co_return co_await openAppScreenDoor(a.context, a.companyGuid, a.companyName, k, std::move(door));
}

QCoro::Task<void> openPurchaseSupplierTermsPayment(BuiltQuestionOpen& o) {
  co_return co_await openSupplierTermsPaymentQuestion(supplierLaneOpen(o));
}

QCoro::Task<void> openBuiltPurchaseQuestion(BuiltQuestionOpen& o) {
  BuiltQuestionArgs& a = o.args;
  const QString& focus = o.focus;
  QString kind;
  if (focus == u"supplier" || focus == u"ledger") kind = u"ledger"_s;
  if (focus == u"item") kind = u"item"_s;
  QVariantMap p = o.withListing(o.withCall(o.period(), u"PurchaseQuestionApi"_s));
  p.insert(u"initialSearch"_s, QString());
  p.insert(u"topN"_s, a.purchaseTopN.value_or(3));
  if (const auto& e = a.preselectedEntity) {
    if (kind.isEmpty()) throw FormatError(E2);
    o.checkRow(*e, kind, true, E2);
    p.insert(focus == u"supplier" ? u"supplierGuid"_s : focus == u"ledger" ? u"ledgerGuid"_s : u"itemGuid"_s,
             e->entityGuid);
  }
  co_return co_await o.target(ScreenIds::purchaseQuestion, p);
}

QCoro::Task<void> openBuiltIncomeQuestion(BuiltQuestionOpen& o) {
  QVariantMap p = o.withListing(o.withCall(o.period(), u"IncomeQuestionApi"_s));
  p.insert(u"callName"_s, u"getFinalIncomeQuestion"_s);
  p.insert(u"question"_s, u"built_income_question"_s);
  p.insert(u"headName"_s, u"Income"_s);
  p.insert(u"scopeLabelKey"_s, u"income_scope_label"_s);
  p.insert(u"allHeadsLabel"_s, u"All income heads"_s);
  p.insert(u"showSelectedHeads"_s, false);
  p.insert(u"showIncomeCreditDebit"_s, true);
  p.insert(u"showLedgerGroupRows"_s, false);
  co_return co_await o.target(ScreenIds::incomeQuestion, p);
}

QCoro::Task<void> openBuiltSalesIncomeQuestion(BuiltQuestionOpen& o) {
  QVariantMap p = o.withListing(o.withCall(o.period(), u"SalesIncomeQuestionApi"_s));
  p.insert(u"callName"_s, u"getFinalSalesIncomeQuestion"_s);
  p.insert(u"question"_s, u"built_sales_income_question"_s);
  co_return co_await o.target(ScreenIds::salesIncomeQuestion, p);
}

QCoro::Task<void> openBuiltProfitCash(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::profitCash, o.withCall(o.period(), u"ProfitCashApi"_s));
}

QCoro::Task<void> openBuiltProfitGrowthTogether(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::profitGrowthTogether, o.withListing(o.withCall(o.period(), u"ProfitComparisonApi"_s)));
}

QCoro::Task<void> openBuiltProfitMarginComparison(BuiltQuestionOpen& o) {
  // The listing's defaults say whether one level or all of them are asked.
  QVariantMap p = o.withListing(o.withCall(o.period(), u"ProfitComparisonApi"_s));
  if (const Json* d = o.args.listing.defaults()) p.insert(u"defaults"_s, QVariant::fromValue(std::make_shared<const Json>(*d)));
  co_return co_await o.target(ScreenIds::profitMargin, p);
}

// The statement and the level question share one page: the destination picks the view, the listing's
// defaults the level and measure.
QCoro::Task<void> openBuiltProfitQuestion(BuiltQuestionOpen& o) {
  QVariantMap p = o.withListing(o.withCall(o.period(), u"ProfitQuestionApi"_s));
  p.insert(u"destination"_s, o.key);
  if (const Json* d = o.args.listing.defaults()) p.insert(u"defaults"_s, QVariant::fromValue(std::make_shared<const Json>(*d)));
  co_return co_await o.target(ScreenIds::profitQuestion, p);
}

QCoro::Task<void> openBuiltProfitComparison(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::profitComparison, o.withListing(o.withCall(o.period(), u"ProfitComparisonApi"_s)));
}

QCoro::Task<void> openBuiltProfitChangeReasons(BuiltQuestionOpen& o) {
  QVariantMap p = o.withListing(o.withCall(o.period(), u"ProfitGrowthApi"_s));
  p.insert(u"callName"_s, u"getFinalProfitChangeReasons"_s);
  co_return co_await o.target(ScreenIds::profitChangeReasons, p);
}

QCoro::Task<void> openBuiltProfitExpenses(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::profitExpenses, o.withListing(o.withCall(o.period(), u"ProfitExpensesApi"_s)));
}

QCoro::Task<void> openBuiltProfitMonthly(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::monthlyProfit, o.withCall(o.period(), u"MonthlyProfitApi"_s));
}

QCoro::Task<void> openBuiltProfitGrowth(BuiltQuestionOpen& o) {
  QVariantMap p = o.withListing(o.withCall(o.period(), u"ProfitGrowthApi"_s));
  p.insert(u"callName"_s, u"getFinalProfitGrowth"_s);
  co_return co_await o.target(ScreenIds::profitGrowth, p);
}

QCoro::Task<void> openBuiltSalesGroupSnapshot(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::salesGroupSnapshot, o.withCall(o.period(), u"SalesLedgerApi"_s));
}

QCoro::Task<void> openBuiltPurchaseGroupSnapshot(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::purchaseGroupSnapshot, o.withCall(o.period(), u"PurchaseLedgerApi"_s));
}

QCoro::Task<void> openBuiltSalesLedgerSnapshot(BuiltQuestionOpen& o) {
  const QString& k = o.key;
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
    const auto row = co_await o.entity(QString::fromLatin1(b.kind), QString::fromLatin1(b.flag));
    if (!row) co_return;
    o.checkRow(*row, QString::fromLatin1(b.kind), b.role ? (*row).*(b.role) : true, *b.error);
    QVariantMap p = o.period();
    p.insert(u"ledgerGuid"_s, row->entityGuid);
    p.insert(u"label"_s, row->label);
    if (k == u"built_sales_ledger_snapshot")
      co_return co_await o.target(ScreenIds::salesLedgerSnapshot, o.withCall(p, u"SalesLedgerApi"_s));
    if (k == u"built_purchase_ledger_snapshot")
      co_return co_await o.target(ScreenIds::purchaseLedgerSnapshot, o.withCall(p, u"PurchaseLedgerApi"_s));
    if (k == u"built_income_ledger_snapshot" || k == u"built_income_group_snapshot") {
      if (k == u"built_income_group_snapshot") p.insert(u"groupGuid"_s, p.take(u"ledgerGuid"_s));
      co_return co_await o.target(ScreenIds::incomeSnapshot, o.withCall(p, u"IncomeSnapshotApi"_s));
    }
    if (k == u"built_expense_snapshot")
      co_return co_await o.target(ScreenIds::expenseLedger, o.withCall(p, u"ExpenseLedgerApi"_s));
    if (k == u"built_fixed_asset_snapshot")
      co_return co_await o.target(ScreenIds::fixedAssetLedger, o.withCall(p, u"FixedAssetLedgerApi"_s));
    if (k == u"built_capital_snapshot")
      co_return co_await o.target(ScreenIds::fixedAssetLedger, o.withCall(p, u"CapitalLedgerApi"_s));
    if (k == u"built_duties_tax_snapshot")
      co_return co_await o.target(ScreenIds::dutiesTaxSnapshot, o.withCall(p, u"DutiesTaxSnapshotApi"_s));
    if (k == u"built_advances_snapshot")
      co_return co_await o.target(ScreenIds::advancesSnapshot, o.withCall(p, u"AdvancesSnapshotApi"_s));
    if (k == u"built_investment_snapshot") {
      p.insert(u"title"_s, u"Investments"_s);
      p.insert(u"caption"_s, u"Investments"_s);
      p.insert(u"balanceLabel"_s, u"Book value"_s);
      co_return co_await o.target(ScreenIds::investmentSnapshot, o.withCall(p, u"InvestmentSnapshotApi"_s));
    }
    if (k == u"built_deposits_snapshot")
      co_return co_await o.target(ScreenIds::depositsSnapshot, o.withCall(p, u"DepositsSnapshotApi"_s));
    co_return co_await o.target(ScreenIds::loanLedger, o.withCall(p, u"LoanLedgerApi"_s));
  }
}

QCoro::Task<void> openBuiltDebtorsGroupSnapshot(BuiltQuestionOpen& o) {
  QVariantMap p = o.withCall(o.period(), u"DebtorsGroupApi"_s);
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
  p.insert(u"label"_s, u"Deposits (Asset)"_s);
  co_return co_await o.target(ScreenIds::depositsSnapshot, p);
}

QCoro::Task<void> openLedgerClosingAsOn(BuiltQuestionOpen& o) {
  const QString& k = o.key;
  const QString& focus = o.focus;
  static const QHash<QString, QString> measures = {{u"opening"_s, u"Opening balance"_s},
                                                   {u"debit"_s, u"Total debit"_s},
                                                   {u"credit"_s, u"Total credit"_s},
                                                   {u"net"_s, u"Net transactions"_s}};
  if (k == u"ledger_period_answer" && !measures.contains(focus))
    throw FormatError(u"This question asks for a measure the ledger answer does not have."_s);
  co_await o.currentYear(false);
  if (!o.mounted()) co_return;
  const auto row = co_await o.entity(u"ledger"_s, {});
  if (!row) co_return;
  o.checkRow(*row, u"ledger"_s, true, E6);
  QVariantMap p = o.withListing(o.withCall(o.period()));
  p.insert(u"ledgerGuid"_s, row->entityGuid);
  p.insert(u"label"_s, row->label);
  if (k == u"ledger_statement") {
    p.insert(u"finalFlag"_s, false);
    p.insert(u"periodApi"_s, true);
    co_return co_await o.target(ScreenIds::universalLedgerDrilldown, p);
  }
  if (k == u"ledger_period_answer") {
    p.insert(u"measure"_s, focus);
    p.insert(u"title"_s, measures.value(focus));
  } else {
    p.remove(u"fromYmd"_s);
    p.insert(u"title"_s, u"Closing balance"_s);
  }
  co_return co_await o.target(ScreenIds::ledgerClosingQuestion, p);
}

QCoro::Task<void> openBuiltLedgerLastEntry(BuiltQuestionOpen& o) {
  const QString& k = o.key;
  BuiltQuestionArgs& a = o.args;
  co_await o.currentYear(true);
  if (!o.mounted()) co_return;
  QString ledgerGuid, name, kind;
  if (k == u"built_customer_last_receipt" ||
      (k == u"built_supplier_last_payment" && !a.preselectedEntity)) {
    const bool supplier = k == u"built_supplier_last_payment";
    const auto picked = co_await o.party(supplier);
    if (!picked) co_return;
    ledgerGuid = picked->value(u"ledger_guid"_s).toString();
    name = picked->value(supplier ? u"supplier"_s : u"customer"_s).toString();
  } else {
    const auto row = co_await o.entity(u"ledger"_s, {});
    if (!row) co_return;
    o.checkRow(*row, u"ledger"_s, true, E6);
    ledgerGuid = row->entityGuid;
    name = row->label;
  }
  kind = k == u"built_customer_last_receipt" ? u"receipt"_s
         : k == u"built_supplier_last_payment" ? u"payment"_s
                                                 : u"entry"_s;
  QVariantMap p = o.withCall(o.company());
  p.insert(u"kind"_s, kind);
  p.insert(u"wording"_s, a.listing.wording());
  p.insert(u"ledgerName"_s, name);
  p.insert(u"ledgerGuid"_s, ledgerGuid);
  p.insert(u"asOnYmd"_s, a.toYmd);
  p.insert(u"periodApi"_s, true);
  co_return co_await o.target(ScreenIds::latestLedgerDay, p);
}

QCoro::Task<void> openBuiltDueNext(BuiltQuestionOpen& o) {
  BuiltQuestionArgs& a = o.args;
  QVariantMap p = o.withCall(o.company());
  p.insert(u"periodApi"_s, true);
  const QString today = Clock::instance().indiaToday().toString(u"yyyyMMdd"_s);
  if (textAfter(a.toYmd, today)) p.insert(u"endYmd"_s, a.toYmd);
  co_return co_await o.target(ScreenIds::moneyComingIn, p);
}

QCoro::Task<void> openBankGroupBalances(BuiltQuestionOpen& o) {
  BuiltQuestionArgs& a = o.args;
  QVariantMap p = o.withCall(o.company());
  p.insert(u"reportId"_s, a.listing.id());
  p.insert(u"asOn"_s, a.toYmd);
  p.insert(u"periodApi"_s, true);
  co_return co_await o.target(ScreenIds::bankGroupBalances, p);
}

QCoro::Task<void> openBankBalancePosition(BuiltQuestionOpen& o) {
  BuiltQuestionArgs& a = o.args;
  QVariantMap p = o.withCall(o.company());
  p.insert(u"asOn"_s, a.toYmd);
  co_return co_await o.target(ScreenIds::bankBalancePosition, p);
}

QCoro::Task<void> openCashBankPeriodSummary(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::cashBankPeriodSummary, o.withCall(o.period()));
}

QCoro::Task<void> openBankMonthlyMovement(BuiltQuestionOpen& o) {
  const QString& k = o.key;
  QVariantMap p = o.withCall(o.period());
  p.insert(u"cash"_s, k == u"cash_monthly_movement");
  co_return co_await o.target(ScreenIds::bankMonthlyMovement, p);
}

QCoro::Task<void> openBiggestPayments(BuiltQuestionOpen& o) {
  // The basis line is the information sheet's text until an answer brings its own.
  QVariantMap p = o.withListing(o.withCall(o.period()));
  p.insert(u"basisLine"_s, o.args.listing.basisLine());
  co_return co_await o.target(ScreenIds::biggestPayments, p);
}

QCoro::Task<void> openRepeatedPayments(BuiltQuestionOpen& o) {
  // The page checks that its reply echoes the listing's tags.
  QVariantMap p = o.withListing(o.withCall(o.period()));
  if (const Json* tags = o.args.listing.tags()) p.insert(u"tags"_s, QVariant::fromValue(std::make_shared<const Json>(*tags)));
  co_return co_await o.target(ScreenIds::repeatedPayments, p);
}

QCoro::Task<void> openExpenseSettlement(BuiltQuestionOpen& o) {
  // The page checks that its reply echoes the listing's tags.
  QVariantMap p = o.withListing(o.withCall(o.period()));
  if (const Json* tags = o.args.listing.tags()) p.insert(u"tags"_s, QVariant::fromValue(std::make_shared<const Json>(*tags)));
  co_return co_await o.target(ScreenIds::expenseSettlement, p);
}

QCoro::Task<void> openPaymentPurpose(BuiltQuestionOpen& o) {
  BuiltQuestionArgs& a = o.args;
  QVariantMap p = o.withListing(o.withCall(o.period()));
  p.insert(u"moneyScope"_s, a.moneyScope.value_or(u"all"_s));
  co_return co_await o.target(ScreenIds::paymentPurpose, p);
}

QCoro::Task<void> openReceiptSources(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::receiptSources, o.withListing(o.withCall(o.period())));
}

// The counterparty answer takes its side, scope and movement from the listing, and its mode from the
// destination: it reads the whole listing, not only its id.
QVariantMap cashBankCounterpartyInputs(const BuiltQuestionOpen& o) {
  const FinalQuestionListing& l = o.args.listing;
  QVariantMap p = o.withListing(o.withCall(o.period()));
  p.insert(u"basisLine"_s, l.basisLine());
  p.insert(u"destination"_s, o.key);
  if (const Json* d = l.defaults()) p.insert(u"defaults"_s, QVariant::fromValue(std::make_shared<const Json>(*d)));
  if (o.args.moneyScope) p.insert(u"moneyScope"_s, *o.args.moneyScope);
  p.insert(u"showFilters"_s, true);
  return p;
}

QCoro::Task<void> openCashBankPartyPeriod(BuiltQuestionOpen& o) {
  const auto row = co_await o.entity(u"ledger"_s, {});
  if (!row) co_return;
  o.checkRow(*row, u"ledger"_s, true, E8);
  QVariantMap p = cashBankCounterpartyInputs(o);
  p.insert(u"partyGuid"_s, row->entityGuid);
  p.insert(u"partyName"_s, row->label);
  p.insert(u"pickParty"_s, true);
  co_return co_await o.target(ScreenIds::cashBankCounterparty, p);
}

QCoro::Task<void> openCashBankCounterparties(BuiltQuestionOpen& o) {
  QVariantMap p = cashBankCounterpartyInputs(o);
  co_return co_await o.target(ScreenIds::cashBankCounterparty, p);
}

QCoro::Task<void> openStockUsageRanking(BuiltQuestionOpen& o) {
  QVariantMap p = o.withCall(o.period(), u"StockUsageApi"_s);
  p.insert(u"mode"_s, u"fast"_s);
  co_return co_await o.target(ScreenIds::stockUsage, p);
}

QCoro::Task<void> openStockLowStock(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::lowStock, o.withCall(o.period(), u"LowStockApi"_s));
}

QCoro::Task<void> openStockMoneyItems(BuiltQuestionOpen& o) {
  const QString& k = o.key;
  BuiltQuestionArgs& a = o.args;
  QVariantMap p = o.withCall(o.company());
  p.insert(u"toYmd"_s, a.toYmd);
  if (k == u"stock_money_items") co_return co_await o.target(ScreenIds::stockMoneyItems, p);
  if (k == u"stock_closing_value") {
    p.insert(u"periodApi"_s, true);
    co_return co_await o.target(ScreenIds::stockClosingValue, p);
  }
  if (k == u"stock_money_godowns") {
    p.insert(u"grouping"_s, u"godowns"_s);
    co_return co_await o.target(ScreenIds::stockMoneyGodowns, p);
  }
  co_return co_await o.target(ScreenIds::stockMoneyGroups, p);
}

QCoro::Task<void> openBuiltSalesDashboard(BuiltQuestionOpen& o) {
  BuiltQuestionArgs& a = o.args;
  const QString& focus = o.focus;
  QVariantMap p = o.withCall(o.company(), u"FinalSalesDashboardApi"_s);
  p.insert(u"fromDate"_s, QDate::fromString(a.fromYmd, u"yyyyMMdd"_s));
  p.insert(u"toDate"_s, QDate::fromString(a.toYmd, u"yyyyMMdd"_s));
  const QString tab = focus.isEmpty() ? u"summary"_s : focus;
  if (focus == u"places") {
    p.insert(u"embedded"_s, false);
    co_return co_await o.target(ScreenIds::salesGeography, p);
  }
  if (in(tab, {u"summary", u"customers", u"items", u"ledgers"})) {
    p.insert(u"tab"_s, tab);
    p.insert(u"wording"_s, a.listing.wording());
    p.insert(u"periodApi"_s, true);
    co_return co_await o.target(ScreenIds::salesDashboardQuestion, p);
  }
  const bool compare = a.compareFromYmd && a.compareToYmd;
  p.insert(u"initialTab"_s, u"customers"_s);
  p.insert(u"compare"_s, compare);
  if (compare) {
    p.insert(u"compareFromDate"_s, QDate::fromString(*a.compareFromYmd, u"yyyyMMdd"_s));
    p.insert(u"compareToDate"_s, QDate::fromString(*a.compareToYmd, u"yyyyMMdd"_s));
  }
  co_return co_await o.target(ScreenIds::salesDashboard, p);
}

QCoro::Task<void> openBuiltReceivablesCredits(BuiltQuestionOpen& o) {
  QVariantMap p = o.withCall(o.period());
  p.insert(u"credit"_s, true);
  co_return co_await o.target(ScreenIds::receivablesBalanceQuestion, p);
}

QCoro::Task<void> openBuiltReceivablesAgeing(BuiltQuestionOpen& o) {
  BuiltQuestionArgs& a = o.args;
  const QString& focus = o.focus;
  QVariantMap p = o.withCall(o.period());
  const auto& c = a.preselectedCustomer;
  if (c) {
    if (!BuiltQuestionOpen::partyFits(*c, a.companyGuid)) throw FormatError(E9);
    p.insert(u"ledgerGuid"_s, c->value(u"ledger_guid"_s).toString());
    p.insert(u"customer"_s, c->value(u"customer"_s).toString());
  }
  co_return co_await o.target(ScreenIds::receivablesAgeing,
                            o.ageing(p, !c && focus == u"debtors", !c && focus == u"debtor_rows"));
}

QCoro::Task<void> openBuiltPayingSlower(BuiltQuestionOpen& o) {
  const QString& k = o.key;
  BuiltQuestionArgs& a = o.args;
  QVariantMap p = o.period();
  p.insert(u"faster"_s, k == u"built_paying_faster");
  p.insert(u"wording"_s, a.listing.wording());
  p.insert(u"api"_s, o.apiValue());
  co_return co_await o.target(ScreenIds::payingSpeedQuestion, p);
}

// An item, godown or voucher picked, then what it opens.
QCoro::Task<void> openBuiltItemSnapshot(BuiltQuestionOpen& o) {
  static const QHash<QString, QString> entityKinds = {
      {u"built_item_snapshot"_s, u"item"_s},        {u"built_item_closing"_s, u"item"_s},
      {u"built_item_last_sale"_s, u"item"_s},       {u"built_item_rate_range"_s, u"item"_s},
      {u"built_item_purchase_range"_s, u"item"_s},  {u"built_item_last_purchase"_s, u"item"_s},
      {u"built_item_sales_summary"_s, u"item"_s},   {u"built_purchase_rate_trend"_s, u"item"_s},
      {u"built_godown_snapshot"_s, u"godown"_s},    {u"built_sales_bill"_s, u"voucher"_s},
  };
  const QString kind = entityKinds.value(o.key);
  const auto row = co_await o.entity(kind, {});
  if (!row) co_return;
  o.checkRow(*row, kind, true, E6);
  co_return co_await entityTarget(o, *row);
}

// The customer questions: the customer picked (or preselected), then the target with its period.
QCoro::Task<void> openForCustomer(BuiltQuestionOpen& o) {
  const QString& k = o.key;
  BuiltQuestionArgs& a = o.args;
  const QString& focus = o.focus;
  const auto picked = co_await o.party(false);
  if (!picked) co_return;
  const QString ledgerGuid = picked->value(u"ledger_guid"_s).toString();
  const QString name = picked->value(u"customer"_s).toString();
  if (!isValidPeriodDate(a.fromYmd) || !isValidPeriodDate(a.toYmd) || a.fromYmd > a.toYmd)
    throw FormatError(u"Select a customer and a valid period."_s);
  QVariantMap p = o.withCall(o.period());
  p.insert(u"ledgerGuid"_s, ledgerGuid);
  p.insert(u"customer"_s, name);
  p.insert(u"api"_s, o.apiValue());
  if (k == u"built_customer_buying_payment_activity") {
    p.remove(u"fromYmd"_s);
    p.remove(u"toYmd"_s);
    if (a.preserveLedgerDates) p.insert(u"asOnYmd"_s, a.toYmd);
    p.insert(u"periodApi"_s, true);
    co_return co_await o.target(ScreenIds::customerBuyingPayments, p);
  }
  if (k == u"built_customer_last_sale") {
    p.remove(u"fromYmd"_s);
    p.insert(u"asOnYmd"_s, a.toYmd);
    co_return co_await o.target(ScreenIds::latestSalesBill, o.withListing(p));
  }
  if (k == u"built_customer_ageing") co_return co_await o.target(ScreenIds::receivablesAgeing, o.ageing(p));
  if (k == u"built_customer_orders") co_return co_await o.target(ScreenIds::customerSalesOrders, p);
  if (k == u"built_customer_snapshot") {
    static const QHash<QString, QString> simple = {{u"customer.closing"_s, u"closing"_s},
                                                   {u"customer.receipts"_s, u"receipts"_s},
                                                   {u"customer.net_sales"_s, u"sales"_s}};
    const auto it = simple.constFind(a.listing.id());
    if (a.listing.simpleAnswer() && it != simple.cend() && *it == focus)
      co_return co_await o.target(ScreenIds::simpleCustomerAnswer, o.withListing(p));
    // The page names its focus `focusKey` and shows the question as its title, so a focused question opens
    // the focused answer rather than the whole snapshot.
    p = o.withListing(p);
    if (!focus.isEmpty()) {
      p.insert(u"focusKey"_s, focus);
      p.insert(u"title"_s, a.listing.wording());
    } else {
      // The page takes a wording for its title too; without a focus that would ask for an answer it has none of.
      p.remove(u"wording"_s);
    }
    co_return co_await o.target(ScreenIds::customerSnapshot, p);
  }
  if (k == u"built_customer_sales_receipts") {
    p.insert(u"mode"_s, u"pair"_s);
    p.insert(u"periodApi"_s, true);
    co_return co_await o.target(ScreenIds::customerSummary, p);
  }
  if (k == u"built_customer_metric") {
    p.insert(u"metricFocus"_s, focus);
    co_return co_await o.target(ScreenIds::customerAnalysis, p);
  }
  if (k == u"built_customer_analysis") {
    p.insert(u"reportId"_s, u"customer.rankings"_s);
    co_return co_await o.target(ScreenIds::customerAnalysis, p);
  }
  if (k == u"built_customer_concentration") co_return co_await o.target(ScreenIds::customerConcentrationPosition, p);
  if (k == u"built_customer_vouchers") co_return co_await o.target(ScreenIds::customerVouchers, p);
  if (k == u"built_customer_ledger") co_return co_await o.target(ScreenIds::customerDetailedLedger, p);
  if (k == u"built_customer_payment_timing") {
    p.remove(u"fromYmd"_s);
    p.remove(u"toYmd"_s);
    if (a.preserveAgeingDate) p.insert(u"asOnYmd"_s, a.toYmd);
    p.insert(u"periodApi"_s, true);
    co_return co_await o.target(ScreenIds::customerPaymentTiming, p);
  }
  // built_customer_dues
  p.remove(u"fromYmd"_s);
  p.remove(u"toYmd"_s);
  p.insert(u"asOnYmd"_s, a.toYmd);
  p.insert(u"tab"_s, u"dueNow"_s);
  co_return co_await o.target(ScreenIds::customerDues, p);
}

struct Destination {
  QString key;
  BuiltQuestionHandler open;
};

// The question bank's own keys first, in the order its questions list them; areas add theirs after.
struct Destinations {
  std::vector<Destination> table;
  QStringList keys;
  Destinations() {
    const Destination own[] = {
      {u"payables_bills_older_than"_s, openPayablesBillsOlderThan},
      {u"purchase_quiet_suppliers"_s, openPayablesBillsOlderThan},
      {u"purchase_supplier_rate_change"_s, openPayablesBillsOlderThan},
      {u"parties_customer_and_supplier"_s, openPayablesBillsOlderThan},
      {u"app_gst_books_vs_portal"_s, openAppGstBooksVsPortal},
      {u"app_add_voucher"_s, openAppGstBooksVsPortal},
      {u"purchase_supplier_terms_payment"_s, openPurchaseSupplierTermsPayment},
      {u"built_purchase_question"_s, openBuiltPurchaseQuestion},
      {u"built_income_question"_s, openBuiltIncomeQuestion},
      {u"built_sales_income_question"_s, openBuiltSalesIncomeQuestion},
      {u"built_profit_cash"_s, openBuiltProfitCash},
      {u"built_profit_growth_together"_s, openBuiltProfitGrowthTogether},
      {u"built_profit_margin_comparison"_s, openBuiltProfitMarginComparison},
      {u"built_profit_question"_s, openBuiltProfitQuestion},
      {u"built_profit_level"_s, openBuiltProfitQuestion},
      {u"built_profit_comparison"_s, openBuiltProfitComparison},
      {u"built_profit_change_reasons"_s, openBuiltProfitChangeReasons},
      {u"built_profit_expenses"_s, openBuiltProfitExpenses},
      {u"built_profit_monthly"_s, openBuiltProfitMonthly},
      {u"built_profit_growth"_s, openBuiltProfitGrowth},
      {u"built_sales_group_snapshot"_s, openBuiltSalesGroupSnapshot},
      {u"built_sales_ledger_snapshot"_s, openBuiltSalesLedgerSnapshot},
      {u"built_purchase_group_snapshot"_s, openBuiltPurchaseGroupSnapshot},
      {u"built_purchase_ledger_snapshot"_s, openBuiltSalesLedgerSnapshot},
      {u"built_income_ledger_snapshot"_s, openBuiltSalesLedgerSnapshot},
      {u"built_income_group_snapshot"_s, openBuiltSalesLedgerSnapshot},
      {u"built_expense_snapshot"_s, openBuiltSalesLedgerSnapshot},
      {u"built_debtors_group_snapshot"_s, openBuiltDebtorsGroupSnapshot},
      {u"built_creditors_group_snapshot"_s, openBuiltCreditorsGroupSnapshot},
      {u"built_fixed_asset_group_snapshot"_s, openBuiltFixedAssetGroupSnapshot},
      {u"built_fixed_asset_snapshot"_s, openBuiltSalesLedgerSnapshot},
      {u"built_capital_snapshot"_s, openBuiltSalesLedgerSnapshot},
      {u"built_duties_tax_group_snapshot"_s, openBuiltDutiesTaxGroupSnapshot},
      {u"built_duties_tax_snapshot"_s, openBuiltSalesLedgerSnapshot},
      {u"built_advances_snapshot"_s, openBuiltSalesLedgerSnapshot},
      {u"built_advances_group_snapshot"_s, openBuiltAdvancesGroupSnapshot},
      {u"built_investment_snapshot"_s, openBuiltSalesLedgerSnapshot},
      {u"built_investment_group_snapshot"_s, openBuiltInvestmentGroupSnapshot},
      {u"built_deposits_snapshot"_s, openBuiltSalesLedgerSnapshot},
      {u"built_deposits_group_snapshot"_s, openBuiltDepositsGroupSnapshot},
      {u"built_loan_snapshot"_s, openBuiltSalesLedgerSnapshot},
      {u"ledger_closing_as_on"_s, openLedgerClosingAsOn},
      {u"ledger_period_answer"_s, openLedgerClosingAsOn},
      {u"ledger_statement"_s, openLedgerClosingAsOn},
      {u"built_ledger_last_entry"_s, openBuiltLedgerLastEntry},
      {u"built_customer_last_receipt"_s, openBuiltLedgerLastEntry},
      {u"built_supplier_last_payment"_s, openBuiltLedgerLastEntry},
      {u"built_due_next"_s, openBuiltDueNext},
      {u"expected_receipts"_s, openBuiltDueNext},
      {u"bank_group_balances"_s, openBankGroupBalances},
      {u"bank_balance_position"_s, openBankBalancePosition},
      {u"cash_bank_period_summary"_s, openCashBankPeriodSummary},
      {u"bank_monthly_movement"_s, openBankMonthlyMovement},
      {u"cash_monthly_movement"_s, openBankMonthlyMovement},
      {u"biggest_payments"_s, openBiggestPayments},
      {u"biggest_receipts"_s, openBiggestPayments},
      {u"repeated_payments"_s, openRepeatedPayments},
      {u"expense_settlement"_s, openExpenseSettlement},
      {u"payment_purpose"_s, openPaymentPurpose},
      {u"receipt_sources"_s, openReceiptSources},
      {u"cash_bank_party_period"_s, openCashBankPartyPeriod},
      {u"cash_bank_counterparties"_s, openCashBankCounterparties},
      {u"stock_usage_ranking"_s, openStockUsageRanking},
      {u"stock_low_stock"_s, openStockLowStock},
      {u"stock_money_items"_s, openStockMoneyItems},
      {u"stock_closing_value"_s, openStockMoneyItems},
      {u"stock_money_godowns"_s, openStockMoneyItems},
      {u"stock_money_groups"_s, openStockMoneyItems},
      {u"built_sales_dashboard"_s, openBuiltSalesDashboard},
      {u"built_receivables_credits"_s, openBuiltReceivablesCredits},
      {u"built_receivables_ageing"_s, openBuiltReceivablesAgeing},
      {u"built_paying_slower"_s, openBuiltPayingSlower},
      {u"built_paying_faster"_s, openBuiltPayingSlower},
      {u"built_item_snapshot"_s, openBuiltItemSnapshot},
      {u"built_item_closing"_s, openBuiltItemSnapshot},
      {u"built_item_last_sale"_s, openBuiltItemSnapshot},
      {u"built_item_rate_range"_s, openBuiltItemSnapshot},
      {u"built_item_purchase_range"_s, openBuiltItemSnapshot},
      {u"built_item_last_purchase"_s, openBuiltItemSnapshot},
      {u"built_item_sales_summary"_s, openBuiltItemSnapshot},
      {u"built_purchase_rate_trend"_s, openBuiltItemSnapshot},
      {u"built_godown_snapshot"_s, openBuiltItemSnapshot},
      {u"built_sales_bill"_s, openBuiltItemSnapshot},
      {u"built_customer_buying_payment_activity"_s, openForCustomer},
      {u"built_customer_last_sale"_s, openForCustomer},
      {u"built_customer_ageing"_s, openForCustomer},
      {u"built_customer_orders"_s, openForCustomer},
      {u"built_customer_snapshot"_s, openForCustomer},
      {u"built_customer_sales_receipts"_s, openForCustomer},
      {u"built_customer_metric"_s, openForCustomer},
      {u"built_customer_analysis"_s, openForCustomer},
      {u"built_customer_concentration"_s, openForCustomer},
      {u"built_customer_vouchers"_s, openForCustomer},
      {u"built_customer_ledger"_s, openForCustomer},
      {u"built_customer_payment_timing"_s, openForCustomer},
      {u"built_customer_dues"_s, openForCustomer},
    };
    for (const Destination& d : own) add(d.key, d.open);
  }
  void add(const QString& key, BuiltQuestionHandler open) {
    for (Destination& d : table)
      if (d.key == key) {
        d.open = std::move(open);
        return;
      }
    table.push_back({key, std::move(open)});
    keys.append(key);
  }
  const BuiltQuestionHandler* find(const QString& key) const {
    for (const Destination& d : table)
      if (d.key == key) return &d.open;
    return nullptr;
  }
};

Destinations& destinations() {
  static Destinations all;
  return all;
}

}  // namespace

void registerBuiltQuestionDestination(const QString& key, BuiltQuestionHandler open) {
  destinations().add(key, std::move(open));
}

const QStringList& builtQuestionDestinations() { return destinations().keys; }

bool isBuiltQuestionDestination(const QString& key) { return destinations().find(key) != nullptr; }

QCoro::Task<void> openBuiltQuestion(BuiltQuestionArgs args, BuiltQuestionPush push) {
  const std::optional<QString> destination = args.listing.destination();
  const BuiltQuestionHandler* handler = destination ? destinations().find(*destination) : nullptr;
  if (!handler) throw std::invalid_argument("Unknown built question destination");
  if (!push) push = [](QString id, QVariantMap props) { return Navigator::instance().push(std::move(id), std::move(props)); };
  BuiltQuestionOpen open{std::move(args), std::move(push), *destination, {}};
  open.focus = open.args.listing.focus().value_or(QString());
  // A copy: a registration made while this one runs leaves it alone.
  const BuiltQuestionHandler run = *handler;
  co_await run(open);
}
