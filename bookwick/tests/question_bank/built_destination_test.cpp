// The built-question router against a recording push: every key reaches its screen id with what that screen
// needs, picks and preselections are checked with their sentences, and cancelled pickers end quietly.
#include "core/clock.h"
#include "core/errors.h"
#include "kits/supplier_lane_door/supplier_lane_router.h"
#include "final/question_bank/built_question_destination.h"
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "screens/gst/gst_screen_ids.h"
#include "final/home/home_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "screens/stock_shelf/sql_lab_screen_ids.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"
#include "final/question_bank/cash_bank/cash_bank_question_screen_ids.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <map>
#include <stdexcept>

namespace built_destination_test {

using namespace Qt::StringLiterals;
using testing_support::run;

const QString kCompany = u"co-1"_s;

// Answers the current financial year and records every call.
class PeriodRoute : public CallRoute {
 public:
  QCoro::Task<Json> call(QString name, Json params) const override {
    calls.push_back(name);
    if (name != u"getFinalDatePeriods") co_return Json::object();
    Json sel = {{"from_date", "20260401"}, {"to_date", "20270331"}, {"label", "FY 2026-27"}, {"key", "fy"}};
    co_return Json{{"reference_date", "20260610"}, {"unit", params.value("p_unit", "")},
                   {"mode", params.value("p_mode", "")},         {"year_basis", params.value("p_year_basis", "")},
                   {"options", Json::array({sel})},               {"quick_periods", Json::array()},
                   {"selection", sel}};
  }
  mutable QStringList calls;
};

QuestionEntityPickerInputs pickerInputs(const QVariantMap& props) {
  return props.value(u"inputs"_s).value<QuestionEntityPickerInputs>();
}

// A row of this company that passes every role test.
FinalHomeSearchRow goodRow(const QString& kind) {
  FinalHomeSearchRow r{kCompany, kind, u"g-1"_s, u"Picked"_s, {}, {}};
  for (bool FinalHomeSearchRow::*f :
       {&FinalHomeSearchRow::isSalesLedger, &FinalHomeSearchRow::isPurchaseLedger, &FinalHomeSearchRow::isIncomeLedger,
        &FinalHomeSearchRow::isIncomeGroup, &FinalHomeSearchRow::isExpense, &FinalHomeSearchRow::isFixedAsset,
        &FinalHomeSearchRow::isCapital, &FinalHomeSearchRow::isDutiesTax, &FinalHomeSearchRow::isAdvancesLedger,
        &FinalHomeSearchRow::isInvestmentLedger, &FinalHomeSearchRow::isDepositsLedger, &FinalHomeSearchRow::isCustomer,
        &FinalHomeSearchRow::isSupplier})
    r.*f = true;
  return r;
}

// "customer.receipts" asked for its one figure.
FinalQuestionListing simpleCustomerListing(const QString& focus) {
  FinalQuestionListing::Details d;
  d.destination = u"built_customer_snapshot"_s;
  d.focus = focus;
  d.simpleAnswer = true;
  return FinalQuestionListing(u"customer.receipts"_s, u"w"_s, u"f"_s, u""_s, d);
}

struct Pushed {
  QString id;
  QVariantMap props;
};

class BuiltDestination : public testing::Test {
 protected:
  BuiltDestination() { clock.setNow(QDateTime(QDate(2026, 6, 10), QTime(6, 30), Qt::UTC)); }

  // The screens pushed, pickers included; a picker answers from `pick` (cancelled when it has none).
  BuiltQuestionPush recorder() {
    return [this](QString id, QVariantMap props) -> QCoro::Task<QVariant> {
      pushed.push_back({id, props});
      QVariant answer;
      if (id == ScreenIds::questionEntityPicker && entityPick) answer = QVariant::fromValue(*entityPick);
      if (id == ScreenIds::questionEntityPicker && !entityPick && pickAnyEntity)
        answer = QVariant::fromValue(goodRow(pickerInputs(props).kind));
      if ((id == ScreenIds::customerPicker || id == ScreenIds::supplierPicker) && partyPick) answer = *partyPick;
      // The user left the calling screen while the picker was open.
      if (closeCallerOnPick) caller.reset();
      return ready(answer);
    };
  }
  static QCoro::Task<QVariant> ready(QVariant v) { co_return v; }

  BuiltQuestionArgs args(const QString& destination, const QString& focus = {}, const QString& id = u"q.1"_s) {
    FinalQuestionListing::Details d;
    d.destination = destination;
    if (!focus.isNull()) d.focus = focus;
    return BuiltQuestionArgs{caller.get(), api,      kCompany, u"Acme Traders"_s, u"20260401"_s,
                             u"20260630"_s, FinalQuestionListing(id, u"How are we doing?"_s, u"f"_s, u""_s, d)};
  }
  void open(BuiltQuestionArgs a) { run(openBuiltQuestion(std::move(a), recorder())); }
  // The sentence the open failed with, or "" when it did not fail.
  QString failure(BuiltQuestionArgs a) {
    try {
      open(std::move(a));
    } catch (const std::exception& e) {
      return errorText(e);
    }
    return {};
  }
  QStringList ids() const {
    QStringList out;
    for (const auto& p : pushed) out.append(p.id);
    return out;
  }

  FakeClock clock;
  ScopedClock scoped{clock};
  std::unique_ptr<QObject> caller = std::make_unique<QObject>();
  std::shared_ptr<PeriodRoute> route = std::make_shared<PeriodRoute>();
  std::shared_ptr<const FinalQuestionApi> api = std::make_shared<FinalQuestionApi>(route);
  std::vector<Pushed> pushed;
  std::optional<FinalHomeSearchRow> entityPick;
  bool pickAnyEntity = true;
  std::optional<QVariantMap> partyPick =
      QVariantMap{{u"company_guid"_s, kCompany}, {u"ledger_guid"_s, u"c-9"_s}, {u"customer"_s, u"Ravi"_s}};
  bool closeCallerOnPick = false;
};

struct Case {
  const char* key;
  const char* focus;
  QString picker;  // the picker pushed first, or none
  QString target;
  QVariantMap args;  // a part of what the target is given
};

TEST_F(BuiltDestination, AllBuiltDestinations) {
  const QString E = ScreenIds::questionEntityPicker, C = ScreenIds::customerPicker, S = ScreenIds::supplierPicker;
  const QVariantMap none;
  const std::vector<Case> cases = {
      {"payables_bills_older_than", "", {}, supplier_lane::page_ids::olderBills, {{u"asOn"_s, u"20260630"_s}, {u"days"_s, 90}}},
      {"purchase_quiet_suppliers", "", {}, supplier_lane::page_ids::quiet, {{u"fromYmd"_s, u"20260401"_s}, {u"toYmd"_s, u"20260630"_s}}},
      {"purchase_supplier_rate_change", "", S, supplier_lane::page_ids::rateChange, {{u"fromYmd"_s, u"20260401"_s}, {u"supplierGuid"_s, u"c-9"_s}}},
      {"parties_customer_and_supplier", "", {}, supplier_lane::page_ids::parties, {{u"asOn"_s, u"20260630"_s}}},
      {"app_gst_books_vs_portal", "", {}, ScreenIds::appScreenDoor, {{u"target"_s, ScreenIds::gstReturns}, {u"title"_s, u"Books vs Portal"_s}}},
      {"app_add_voucher", "", {}, ScreenIds::appScreenDoor, {{u"target"_s, ScreenIds::addVoucherWizard}, {u"title"_s, u"Add a voucher"_s}}},
      {"purchase_supplier_terms_payment", "", {}, supplier_lane::page_ids::terms, {{u"fromYmd"_s, u"20260401"_s}, {u"toYmd"_s, u"20260630"_s}}},
      {"built_purchase_question", "", {}, ScreenIds::purchaseQuestion, {{u"topN"_s, 3}, {u"initialSearch"_s, u""_s}, {u"apiClass"_s, u"PurchaseQuestionApi"_s}}},
      {"built_income_question", "", {}, ScreenIds::incomeQuestion,
       {{u"callName"_s, u"getFinalIncomeQuestion"_s}, {u"headName"_s, u"Income"_s}, {u"allHeadsLabel"_s, u"All income heads"_s},
        {u"showSelectedHeads"_s, false}, {u"showIncomeCreditDebit"_s, true}, {u"showLedgerGroupRows"_s, false}}},
      {"built_sales_income_question", "", {}, ScreenIds::salesIncomeQuestion, {{u"callName"_s, u"getFinalSalesIncomeQuestion"_s}}},
      {"built_profit_cash", "", {}, ScreenIds::profitCash, {{u"apiClass"_s, u"ProfitCashApi"_s}}},
      {"built_profit_growth_together", "", {}, ScreenIds::profitGrowthTogether, {{u"apiClass"_s, u"ProfitComparisonApi"_s}}},
      {"built_profit_margin_comparison", "", {}, ScreenIds::profitMargin, {{u"apiClass"_s, u"ProfitComparisonApi"_s}}},
      {"built_profit_question", "", {}, ScreenIds::profitQuestion, {{u"apiClass"_s, u"ProfitQuestionApi"_s}}},
      {"built_profit_level", "", {}, ScreenIds::profitQuestion, {{u"listingId"_s, u"q.1"_s}}},
      {"built_profit_comparison", "", {}, ScreenIds::profitComparison, {{u"apiClass"_s, u"ProfitComparisonApi"_s}}},
      {"built_profit_change_reasons", "", {}, ScreenIds::profitChangeReasons, {{u"callName"_s, u"getFinalProfitChangeReasons"_s}}},
      {"built_profit_expenses", "", {}, ScreenIds::profitExpenses, {{u"apiClass"_s, u"ProfitExpensesApi"_s}}},
      {"built_profit_monthly", "", {}, ScreenIds::monthlyProfit, {{u"apiClass"_s, u"MonthlyProfitApi"_s}}},
      {"built_profit_growth", "", {}, ScreenIds::profitGrowth, {{u"callName"_s, u"getFinalProfitGrowth"_s}}},
      {"built_sales_group_snapshot", "", {}, ScreenIds::salesGroupSnapshot, {{u"apiClass"_s, u"SalesLedgerApi"_s}}},
      {"built_sales_ledger_snapshot", "", E, ScreenIds::salesLedgerSnapshot, {{u"ledgerGuid"_s, u"g-1"_s}, {u"label"_s, u"Picked"_s}}},
      {"built_purchase_group_snapshot", "", {}, ScreenIds::purchaseGroupSnapshot, {{u"apiClass"_s, u"PurchaseLedgerApi"_s}}},
      {"built_purchase_ledger_snapshot", "", E, ScreenIds::purchaseLedgerSnapshot, {{u"ledgerGuid"_s, u"g-1"_s}}},
      {"built_income_ledger_snapshot", "", E, ScreenIds::incomeSnapshot, {{u"ledgerGuid"_s, u"g-1"_s}, {u"apiClass"_s, u"IncomeSnapshotApi"_s}}},
      {"built_income_group_snapshot", "", E, ScreenIds::incomeSnapshot, {{u"groupGuid"_s, u"g-1"_s}, {u"label"_s, u"Picked"_s}}},
      {"built_expense_snapshot", "", E, ScreenIds::expenseLedger, {{u"apiClass"_s, u"ExpenseLedgerApi"_s}}},
      {"built_debtors_group_snapshot", "", {}, ScreenIds::debtorsGroup, {{u"ledgerGuid"_s, u"directory"_s}}},
      {"built_creditors_group_snapshot", "", {}, ScreenIds::creditorsGroupSnapshot, {{u"apiClass"_s, u"CreditorsGroupApi"_s}}},
      {"built_fixed_asset_group_snapshot", "", {}, ScreenIds::fixedAssetGroupSnapshot, {{u"apiClass"_s, u"FixedAssetGroupApi"_s}}},
      {"built_fixed_asset_snapshot", "", E, ScreenIds::fixedAssetLedger, {{u"apiClass"_s, u"FixedAssetLedgerApi"_s}}},
      {"built_capital_snapshot", "", E, ScreenIds::fixedAssetLedger, {{u"apiClass"_s, u"CapitalLedgerApi"_s}}},
      {"built_duties_tax_group_snapshot", "", {}, ScreenIds::dutiesTaxGroupSnapshot, {{u"apiClass"_s, u"DutiesTaxGroupApi"_s}}},
      {"built_duties_tax_snapshot", "", E, ScreenIds::dutiesTaxSnapshot, {{u"apiClass"_s, u"DutiesTaxSnapshotApi"_s}}},
      {"built_advances_snapshot", "", E, ScreenIds::advancesSnapshot, {{u"ledgerGuid"_s, u"g-1"_s}}},
      {"built_advances_group_snapshot", "", {}, ScreenIds::advancesSnapshot, {{u"label"_s, u"Loans & Advances (Asset)"_s}}},
      {"built_investment_snapshot", "", E, ScreenIds::investmentSnapshot, {{u"balanceLabel"_s, u"Book value"_s}, {u"ledgerGuid"_s, u"g-1"_s}}},
      {"built_investment_group_snapshot", "", {}, ScreenIds::investmentSnapshot, {{u"label"_s, u"Investments"_s}, {u"title"_s, u"Investments"_s}}},
      {"built_deposits_snapshot", "", E, ScreenIds::depositsSnapshot, {{u"ledgerGuid"_s, u"g-1"_s}}},
      {"built_deposits_group_snapshot", "", {}, ScreenIds::depositsSnapshot, {{u"label"_s, u"Deposits (Asset)"_s}}},
      {"built_loan_snapshot", "", E, ScreenIds::loanLedger, {{u"apiClass"_s, u"LoanLedgerApi"_s}}},
      {"ledger_closing_as_on", "", E, ScreenIds::ledgerClosingQuestion, {{u"title"_s, u"Closing balance"_s}, {u"toYmd"_s, u"20270331"_s}}},
      {"ledger_period_answer", "credit", E, ScreenIds::ledgerClosingQuestion,
       {{u"title"_s, u"Total credit"_s}, {u"measure"_s, u"credit"_s}, {u"fromYmd"_s, u"20260401"_s}}},
      {"ledger_statement", "", E, ScreenIds::universalLedgerDrilldown, {{u"finalFlag"_s, false}, {u"toYmd"_s, u"20270331"_s}}},
      {"built_ledger_last_entry", "", E, ScreenIds::latestLedgerDay, {{u"kind"_s, u"entry"_s}, {u"asOnYmd"_s, u"20270331"_s}}},
      {"built_customer_last_receipt", "", C, ScreenIds::latestLedgerDay, {{u"kind"_s, u"receipt"_s}, {u"ledgerName"_s, u"Ravi"_s}}},
      {"built_supplier_last_payment", "", S, ScreenIds::latestLedgerDay, {{u"kind"_s, u"payment"_s}, {u"ledgerGuid"_s, u"c-9"_s}}},
      {"built_due_next", "", {}, ScreenIds::moneyComingIn, {{u"endYmd"_s, u"20260630"_s}}},
      {"expected_receipts", "", {}, ScreenIds::moneyComingIn, {{u"periodApi"_s, true}}},
      {"bank_group_balances", "", {}, ScreenIds::bankGroupBalances, {{u"reportId"_s, u"q.1"_s}, {u"asOn"_s, u"20260630"_s}}},
      {"bank_balance_position", "", {}, ScreenIds::bankBalancePosition, {{u"asOn"_s, u"20260630"_s}}},
      {"cash_bank_period_summary", "", {}, ScreenIds::cashBankPeriodSummary, {{u"fromYmd"_s, u"20260401"_s}}},
      {"bank_monthly_movement", "", {}, ScreenIds::bankMonthlyMovement, {{u"cash"_s, false}}},
      {"cash_monthly_movement", "", {}, ScreenIds::bankMonthlyMovement, {{u"cash"_s, true}}},
      {"biggest_payments", "", {}, ScreenIds::biggestPayments, {{u"listingId"_s, u"q.1"_s}}},
      {"biggest_receipts", "", {}, ScreenIds::biggestPayments, {{u"listingId"_s, u"q.1"_s}}},
      {"repeated_payments", "", {}, ScreenIds::repeatedPayments, {{u"listingId"_s, u"q.1"_s}}},
      {"expense_settlement", "", {}, ScreenIds::expenseSettlement, {{u"listingId"_s, u"q.1"_s}}},
      {"payment_purpose", "", {}, ScreenIds::paymentPurpose, {{u"moneyScope"_s, u"all"_s}}},
      {"receipt_sources", "", {}, ScreenIds::receiptSources, {{u"listingId"_s, u"q.1"_s}}},
      {"cash_bank_party_period", "", E, ScreenIds::cashBankCounterparty, {{u"partyGuid"_s, u"g-1"_s}, {u"pickParty"_s, true}}},
      {"cash_bank_counterparties", "", {}, ScreenIds::cashBankCounterparty, {{u"showFilters"_s, true}, {u"destination"_s, u"cash_bank_counterparties"_s}}},
      {"stock_usage_ranking", "", {}, ScreenIds::stockUsage, {{u"mode"_s, u"fast"_s}}},
      {"stock_low_stock", "", {}, ScreenIds::lowStock, {{u"apiClass"_s, u"LowStockApi"_s}}},
      {"stock_money_items", "", {}, ScreenIds::stockMoneyItems, {{u"toYmd"_s, u"20260630"_s}}},
      {"stock_closing_value", "", {}, ScreenIds::stockClosingValue, {{u"periodApi"_s, true}}},
      {"stock_money_godowns", "", {}, ScreenIds::stockMoneyGodowns, {{u"grouping"_s, u"godowns"_s}}},
      {"stock_money_groups", "", {}, ScreenIds::stockMoneyGroups, {{u"toYmd"_s, u"20260630"_s}}},
      {"built_sales_dashboard", "", {}, ScreenIds::salesDashboardQuestion, {{u"tab"_s, u"summary"_s}, {u"fromDate"_s, QDate(2026, 4, 1)}}},
      {"built_receivables_credits", "", {}, ScreenIds::receivablesBalanceQuestion, {{u"credit"_s, true}}},
      {"built_receivables_ageing", "debtor_rows", {}, ScreenIds::receivablesAgeing,
       {{u"debtorRows"_s, true}, {u"debtorsOnly"_s, false}, {u"method"_s, u"fifo_adjusted"_s}, {u"clock"_s, u"due_date"_s},
        {u"endFromServer"_s, true}, {u"backLabel"_s, u"Back to customer analysis"_s}}},
      {"built_paying_slower", "", {}, ScreenIds::payingSpeedQuestion, {{u"faster"_s, false}}},
      {"built_paying_faster", "", {}, ScreenIds::payingSpeedQuestion, {{u"faster"_s, true}, {u"wording"_s, u"How are we doing?"_s}}},
      {"built_item_snapshot", "movement", E, ScreenIds::stockSnapshot,
       {{u"itemGuid"_s, u"g-1"_s}, {u"asOnYmd"_s, u"20260630"_s}, {u"focusKey"_s, u"movement"_s}, {u"focus"_s, QVariant()}}},
      {"built_item_closing", "", E, ScreenIds::stockItemClosing, {{u"itemLabel"_s, u"Picked"_s}}},
      {"built_item_last_sale", "", E, ScreenIds::itemLastSale, {{u"chooseCustomer"_s, true}}},
      {"built_item_rate_range", "", E, ScreenIds::itemRateRange, {{u"purchases"_s, false}, {u"lastTwelveMonths"_s, true}}},
      {"built_item_purchase_range", "", E, ScreenIds::itemRateRange, {{u"purchases"_s, true}}},
      {"built_item_last_purchase", "", E, ScreenIds::itemLastPurchase, {{u"chooseSupplier"_s, true}}},
      {"built_item_sales_summary", "", E, ScreenIds::itemSalesSummary, {{u"itemGuid"_s, u"g-1"_s}}},
      {"built_purchase_rate_trend", "", E, ScreenIds::purchaseRateTrend, {{u"itemGuid"_s, u"g-1"_s}}},
      {"built_godown_snapshot", "items", E, ScreenIds::godownSnapshot, {{u"godownGuid"_s, u"g-1"_s}, {u"focusKey"_s, u"items"_s}}},
      {"built_sales_bill", "", E, ScreenIds::universalVoucherDrilldown, {{u"voucherGuid"_s, u"g-1"_s}}},
      {"built_customer_buying_payment_activity", "", C, ScreenIds::customerBuyingPayments, {{u"customer"_s, u"Ravi"_s}}},
      {"built_customer_last_sale", "", C, ScreenIds::latestSalesBill, {{u"asOnYmd"_s, u"20260630"_s}}},
      {"built_customer_ageing", "debtors", C, ScreenIds::receivablesAgeing, {{u"ledgerGuid"_s, u"c-9"_s}, {u"debtorsOnly"_s, false}}},
      {"built_customer_orders", "", C, ScreenIds::customerSalesOrders, {{u"ledgerGuid"_s, u"c-9"_s}}},
      {"built_customer_snapshot", "", C, ScreenIds::customerSnapshot, {{u"customer"_s, u"Ravi"_s}}},
      {"built_customer_sales_receipts", "", C, ScreenIds::customerSummary, {{u"mode"_s, u"pair"_s}}},
      {"built_customer_metric", "sales", C, ScreenIds::customerAnalysis, {{u"metricFocus"_s, u"sales"_s}}},
      {"built_customer_analysis", "", C, ScreenIds::customerAnalysis, {{u"reportId"_s, u"customer.rankings"_s}}},
      {"built_customer_concentration", "", C, ScreenIds::customerConcentrationPosition, {{u"fromYmd"_s, u"20260401"_s}}},
      {"built_customer_vouchers", "", C, ScreenIds::customerVouchers, {{u"ledgerGuid"_s, u"c-9"_s}}},
      {"built_customer_ledger", "", C, ScreenIds::customerDetailedLedger, {{u"ledgerGuid"_s, u"c-9"_s}}},
      {"built_customer_payment_timing", "", C, ScreenIds::customerPaymentTiming, {{u"customer"_s, u"Ravi"_s}}},
      {"built_customer_dues", "", C, ScreenIds::customerDues, {{u"tab"_s, u"dueNow"_s}, {u"asOnYmd"_s, u"20260630"_s}}},
  };
  ASSERT_EQ(cases.size(), 96u);
  QStringList seen;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    seen.append(QString::fromLatin1(c.key));
    pushed.clear();
    partyPick = QVariantMap{{u"company_guid"_s, kCompany}, {u"ledger_guid"_s, u"c-9"_s},
                            {u"customer"_s, u"Ravi"_s}, {u"supplier"_s, u"Ravi"_s}};
    open(args(QString::fromLatin1(c.key), QString::fromLatin1(c.focus)));
    QStringList want;
    if (!c.picker.isEmpty()) want.append(c.picker);
    want.append(c.target);
    ASSERT_EQ(ids(), want);
    const QVariantMap& got = pushed.back().props;
    EXPECT_EQ(got.value(u"companyGuid"_s), kCompany);
    for (auto it = c.args.cbegin(); it != c.args.cend(); ++it) EXPECT_EQ(got.value(it.key()), it.value()) << it.key().toStdString();
  }
  // Every key of the router once, and the table ends where the router's list does.
  EXPECT_EQ(seen, builtQuestionDestinations());
}

TEST_F(BuiltDestination, AnUnknownKeyFailsBeforeAnyPicker) {
  for (const QString& key : {u"generic.answer"_s, u""_s, u"built_whatever"_s}) {
    EXPECT_EQ(failure(args(key)), u"Unknown built question destination"_s);
  }
  FinalQuestionListing noDestination(u"q"_s, u"w"_s, u"f"_s, u""_s);
  EXPECT_EQ(failure(BuiltQuestionArgs{caller.get(), api, kCompany, u"A"_s, u"20260401"_s, u"20260630"_s,
                                      noDestination}),
            u"Unknown built question destination"_s);
  EXPECT_TRUE(pushed.empty());
}

// Each check's sentence, from a preselection or pick that does not fit.
TEST_F(BuiltDestination, ChecksFailWithTheirSentences) {
  FinalHomeSearchRow other = goodRow(u"ledger"_s);
  other.companyGuid = u"co-2"_s;
  FinalHomeSearchRow notSales = goodRow(u"ledger"_s);
  notSales.isSalesLedger = false;
  FinalHomeSearchRow item = goodRow(u"item"_s);
  FinalHomeSearchRow noGuid = goodRow(u"ledger"_s);
  noGuid.entityGuid.clear();
  FinalHomeSearchRow ledgerNotDuty = goodRow(u"ledger"_s);
  ledgerNotDuty.isDutiesTax = false;
  FinalHomeSearchRow group = goodRow(u"group"_s);
  struct Check {
    const char* key;
    const char* focus;
    FinalHomeSearchRow row;
    QString sentence;
  };
  const std::vector<Check> checks = {
      {"purchase_quiet_suppliers", "", other, u"Choose the supplier in this company."_s},
      {"built_purchase_question", "supplier", item, u"Choose the supplier or item in this company."_s},
      {"built_purchase_question", "", goodRow(u"ledger"_s), u"Choose the supplier or item in this company."_s},
      {"built_sales_ledger_snapshot", "", notSales, u"Choose a sales ledger in this company."_s},
      {"built_purchase_ledger_snapshot", "", other, u"Choose a purchase ledger in this company."_s},
      {"built_income_group_snapshot", "", goodRow(u"ledger"_s), u"Choose a Direct or Indirect Income ledger or group in this company."_s},
      {"built_expense_snapshot", "", noGuid, u"Selection changed its company or kind"_s},
      {"built_item_snapshot", "", group, u"Selection changed its company or kind"_s},
      {"built_duties_tax_snapshot", "", ledgerNotDuty, u"Choose a Duties & Taxes ledger"_s},
      {"cash_bank_party_period", "", other, u"Choose a party in this company."_s},
  };
  for (const auto& c : checks) {
    SCOPED_TRACE(c.key);
    pushed.clear();
    auto a = args(QString::fromLatin1(c.key), QString::fromLatin1(c.focus));
    a.preselectedEntity = c.row;
    EXPECT_EQ(failure(a), c.sentence);
    EXPECT_TRUE(pushed.empty()) << "nothing opens for a pick that does not fit";
  }
  // A loan ledger is any ledger of the company: no role is tested.
  FinalHomeSearchRow plain{kCompany, u"ledger"_s, u"l-1"_s, u"Bank loan"_s, {}, {}};
  auto loan = args(u"built_loan_snapshot"_s);
  loan.preselectedEntity = plain;
  EXPECT_EQ(failure(loan), u""_s);
  EXPECT_EQ(ids(), QStringList{ScreenIds::loanLedger});
}

TEST_F(BuiltDestination, CustomerAndSupplierMapsAreChecked) {
  const std::vector<std::pair<QVariantMap, const char*>> bad = {
      {{{u"company_guid"_s, u"co-2"_s}, {u"ledger_guid"_s, u"c-1"_s}}, "another company"},
      {{{u"company_guid"_s, kCompany}, {u"ledger_guid"_s, u""_s}}, "an empty GUID"},
      {{{u"company_guid"_s, kCompany}, {u"ledger_guid"_s, 7}}, "a GUID that is no text"},
      {{{u"company_guid"_s, kCompany}}, "no GUID"},
  };
  for (const auto& [map, what] : bad) {
    SCOPED_TRACE(what);
    auto a = args(u"built_customer_vouchers"_s);
    a.preselectedCustomer = map;
    EXPECT_EQ(failure(a), u"Customer selection changed its company"_s);
    auto ageing = args(u"built_receivables_ageing"_s);
    ageing.preselectedCustomer = map;
    EXPECT_EQ(failure(ageing), u"Customer selection changed its company"_s);
    partyPick = map;
    EXPECT_EQ(failure(args(u"built_supplier_last_payment"_s)), u"Supplier selection changed its company"_s);
  }
  EXPECT_EQ(ids(), QStringList(bad.size(), ScreenIds::supplierPicker)) << "only pickers were pushed";
}

TEST_F(BuiltDestination, APickerClosedWithoutAChoiceEndsQuietly) {
  pickAnyEntity = false;
  partyPick.reset();
  for (const QString& key : {u"built_sales_ledger_snapshot"_s, u"built_customer_snapshot"_s, u"ledger_statement"_s,
                             u"built_supplier_last_payment"_s}) {
    pushed.clear();
    EXPECT_EQ(failure(args(key)), u""_s) << key.toStdString();
    EXPECT_EQ(pushed.size(), 1u) << key.toStdString() << ": the picker only";
  }
}

TEST_F(BuiltDestination, NothingOpensOverACallerThatWentAway) {
  closeCallerOnPick = true;
  EXPECT_EQ(failure(args(u"built_sales_ledger_snapshot"_s)), u""_s);
  EXPECT_EQ(ids(), QStringList{ScreenIds::questionEntityPicker});
}

TEST_F(BuiltDestination, ExpectedReceiptsEndOnlyAfterToday) {
  auto a = args(u"expected_receipts"_s);
  a.toYmd = u"20260610"_s;  // today
  open(a);
  EXPECT_FALSE(pushed.back().props.contains(u"endYmd"_s));
  auto b = args(u"expected_receipts"_s);
  b.toYmd = u"20260611"_s;
  open(b);
  EXPECT_EQ(pushed.back().props.value(u"endYmd"_s), u"20260611"_s);
  b.toYmd = u"2026061"_s;  // a prefix of today is the smaller text
  open(b);
  EXPECT_FALSE(pushed.back().props.contains(u"endYmd"_s));
}

TEST_F(BuiltDestination, GroupSnapshotsNeedNoPickerButIncomeGroupsDo) {
  for (const QString& key : {u"built_sales_group_snapshot"_s, u"built_purchase_group_snapshot"_s,
                             u"built_fixed_asset_group_snapshot"_s, u"built_debtors_group_snapshot"_s,
                             u"built_creditors_group_snapshot"_s, u"built_duties_tax_group_snapshot"_s}) {
    pushed.clear();
    open(args(key));
    EXPECT_EQ(pushed.size(), 1u) << key.toStdString();
    EXPECT_NE(pushed[0].id, ScreenIds::questionEntityPicker) << key.toStdString();
  }
  pushed.clear();
  open(args(u"built_income_group_snapshot"_s));
  ASSERT_EQ(pushed.size(), 2u);
  EXPECT_EQ(pickerInputs(pushed[0].props).kind, u"group"_s);
  EXPECT_TRUE(pickerInputs(pushed[0].props).flags.incomeOnly);
  EXPECT_EQ(pickerInputs(pushed[0].props).scope.fromDate, QDate(2026, 4, 1));
  EXPECT_EQ(pickerInputs(pushed[0].props).api, api);
}

TEST_F(BuiltDestination, AdvancesInvestmentAndDepositGroupsIgnoreAPreselection) {
  FinalHomeSearchRow other = goodRow(u"item"_s);
  other.companyGuid = u"co-2"_s;
  const std::map<QString, QString> titles = {{u"built_advances_group_snapshot"_s, u"Loans & Advances (Asset)"_s},
                                             {u"built_investment_group_snapshot"_s, u"Investments"_s},
                                             {u"built_deposits_group_snapshot"_s, u"Deposits (Asset)"_s}};
  for (const auto& [key, title] : titles) {
    pushed.clear();
    auto a = args(key);
    a.preselectedEntity = other;
    open(a);
    ASSERT_EQ(pushed.size(), 1u) << key.toStdString();
    EXPECT_EQ(pushed[0].props.value(u"label"_s), title);
    EXPECT_FALSE(pushed[0].props.contains(u"ledgerGuid"_s));
  }
}

TEST_F(BuiltDestination, LedgerQuestionsOpenOnTheCurrentYearUnlessTheCallerKeepsItsDates) {
  open(args(u"ledger_statement"_s));
  EXPECT_EQ(route->calls, QStringList{u"getFinalDatePeriods"_s});
  EXPECT_EQ(pushed.back().props.value(u"fromYmd"_s), u"20260401"_s);
  EXPECT_EQ(pushed.back().props.value(u"toYmd"_s), u"20270331"_s);
  route->calls.clear();
  auto keep = args(u"ledger_statement"_s);
  keep.fromYmd = u"20250101"_s;
  keep.preserveLedgerDates = true;
  open(keep);
  EXPECT_TRUE(route->calls.isEmpty());
  EXPECT_EQ(pushed.back().props.value(u"fromYmd"_s), u"20250101"_s);
  EXPECT_EQ(pushed.back().props.value(u"toYmd"_s), u"20260630"_s);
}

TEST_F(BuiltDestination, LedgerPeriodAnswerNeedsOneOfItsMeasures) {
  for (const QString& focus : {u"closing"_s, u""_s, u"Debit"_s}) {
    pushed.clear();
    EXPECT_NE(failure(args(u"ledger_period_answer"_s, focus)), u""_s) << focus.toStdString();
    EXPECT_TRUE(pushed.empty());
  }
  const std::map<QString, QString> titles = {{u"opening"_s, u"Opening balance"_s}, {u"debit"_s, u"Total debit"_s},
                                             {u"net"_s, u"Net transactions"_s}};
  for (const auto& [focus, title] : titles) {
    open(args(u"ledger_period_answer"_s, focus));
    EXPECT_EQ(pushed.back().props.value(u"title"_s), title);
  }
}

TEST_F(BuiltDestination, FocusChoosesTheSalesAndCustomerScreens) {
  auto places = args(u"built_sales_dashboard"_s, u"places"_s);
  open(places);
  EXPECT_EQ(pushed.back().id, ScreenIds::salesGeography);
  auto other = args(u"built_sales_dashboard"_s, u"growth"_s);
  other.compareFromYmd = u"20250401"_s;
  open(other);
  EXPECT_EQ(pushed.back().id, ScreenIds::salesDashboard);
  EXPECT_EQ(pushed.back().props.value(u"compare"_s), false) << "one comparison date is not a comparison";
  other.compareToYmd = u"20250630"_s;
  open(other);
  EXPECT_EQ(pushed.back().props.value(u"compare"_s), true);
  EXPECT_EQ(pushed.back().props.value(u"initialTab"_s), u"customers"_s);

  auto simple = args(u"built_customer_snapshot"_s, u"receipts"_s, u"customer.receipts"_s);
  simple.listing = simpleCustomerListing(u"receipts"_s);
  open(simple);
  EXPECT_EQ(pushed.back().id, ScreenIds::simpleCustomerAnswer);
  simple.listing = simpleCustomerListing(u"sales"_s);
  open(simple);
  EXPECT_EQ(pushed.back().id, ScreenIds::customerSnapshot);
  // A focused question reaches the page as its focus and title; an unfocused one opens the whole snapshot.
  EXPECT_EQ(pushed.back().props.value(u"focusKey"_s), u"sales"_s);
  EXPECT_EQ(pushed.back().props.value(u"title"_s), u"w"_s);
  auto whole = args(u"built_customer_snapshot"_s, u""_s);
  open(whole);
  EXPECT_EQ(pushed.back().id, ScreenIds::customerSnapshot);
  EXPECT_FALSE(pushed.back().props.contains(u"focusKey"_s));
  EXPECT_FALSE(pushed.back().props.contains(u"title"_s));
  EXPECT_FALSE(pushed.back().props.contains(u"wording"_s));

  auto ageing = args(u"built_receivables_ageing"_s, u"debtor_rows"_s);
  ageing.preselectedCustomer = partyPick;
  open(ageing);
  EXPECT_EQ(pushed.back().props.value(u"debtorRows"_s), false);
  EXPECT_EQ(pushed.back().props.value(u"ledgerGuid"_s), u"c-9"_s);
}

}  // namespace built_destination_test
