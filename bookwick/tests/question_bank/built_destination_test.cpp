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
#include "standins/cloud/question_registry.h"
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

// The rows and party maps the fixture hands out carry this GUID, and the router compares a pick's
// company with it. The refusal tests use co-2 as the company that doesn't match.
const QString kCompany = u"co-1"_s;

// Answers the current financial year and records every call.
class PeriodRoute : public CallRoute {
 public:
  // The call is const while the list of calls is mutable, because FinalQuestionApi reaches the
  // route through a const interface and the tests still need to see what was asked. The fixture
  // keeps its own pointer to the route for that.
  QCoro::Task<Json> call(QString name, Json params) const override {
    calls.push_back(name);
    // A call by another name gets an empty object, so a page that asks for something else receives
    // no figures from here.
    if (name != u"getFinalDatePeriods") co_return Json::object();
    // The year runs to 20270331 while the caller's dates in args() end at 20260630. The differing
    // end shows whether a page was given the server's year or the caller's dates.
    Json sel = {{"from_date", "20260401"}, {"to_date", "20270331"}, {"label", "FY 2026-27"}, {"key", "fy"}};
    // The unit, mode and year basis are echoed from the request, with an empty text when the
    // caller sent none. reference_date is 10 June 2026, the same day as the fixture's clock, so
    // the server's today and the local one agree.
    co_return Json{{"reference_date", "20260610"}, {"unit", params.value("p_unit", "")},
                   {"mode", params.value("p_mode", "")},         {"year_basis", params.value("p_year_basis", "")},
                   {"options", Json::array({sel})},               {"quick_periods", Json::array()},
                   {"selection", sel}};
  }
  mutable QStringList calls;
};

// The picker gets its whole input as one struct under the key "inputs". If the key is missing or
// holds another type, value() gives a default-built struct, so a wrong push shows up as a wrong
// kind and not as a crash.
QuestionEntityPickerInputs pickerInputs(const QVariantMap& props) {
  return props.value(u"inputs"_s).value<QuestionEntityPickerInputs>();
}

// A row of this company that passes every role test.
FinalHomeSearchRow goodRow(const QString& kind) {
  FinalHomeSearchRow r{kCompany, kind, u"g-1"_s, u"Picked"_s, {}, {}};
  // Sets the role flags through member pointers, so that a row starts out with all the listed
  // roles and a test can clear just the one it is about. With isSalesLedger cleared, for example,
  // a refusal can't be blamed on another role. A role added to FinalHomeSearchRow and checked by
  // the router needs a place in this list, or picks for it will be refused.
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
  // Id, wording and simpleAnswer stay the same for any focus given, so two listings made here
  // differ in their focus alone. That lets a test show that the focus decides which page opens.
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

// Drives openBuiltQuestion with no real screens: args() builds the question, the Recorder stands
// in for navigation and notes each push, and the members below script what a picker answers.
// GoogleTest makes a new fixture for each test, so the scripts and the pushed list start afresh;
// within one test the list grows until it is cleared.
class BuiltDestination : public testing::Test {
 protected:
  // 06:30 UTC is 12:00 in India, so the date is 10 June in both. The test for expected receipts
  // counts on that day being today. The clock is already installed when this body runs, because
  // members are built before it.
  BuiltDestination() { clock.setNow(QDateTime(QDate(2026, 6, 10), QTime(6, 30), Qt::UTC)); }

  // The screens pushed, pickers included; a picker answers from `pick` (cancelled when it has none).
  class Recorder : public BuiltQuestionPages {
   public:
    // Keeps a reference to the fixture and no state of its own, as a new Recorder is made for each
    // open.
    explicit Recorder(BuiltDestination& f) : f_(f) {}
    QCoro::Task<QVariant> push(QString id, QVariantMap props) override {
      // Recorded before the answer is worked out, so a cancelled picker and one whose caller went
      // away still count as pushed.
      f_.pushed.push_back({id, props});
      QVariant answer;
      // A fixed entityPick wins. Without it, and with pickAnyEntity on, the next step makes a
      // fitting row of whatever kind the picker was asked for, so one script serves items, groups,
      // ledgers and the rest.
      if (id == ScreenIds::questionEntityPicker && f_.entityPick) answer = QVariant::fromValue(*f_.entityPick);
      if (id == ScreenIds::questionEntityPicker && !f_.entityPick && f_.pickAnyEntity)
        answer = QVariant::fromValue(goodRow(pickerInputs(props).kind));
      // Party pickers answer with a map, not with a FinalHomeSearchRow, and both customer and
      // supplier pickers read the same partyPick.
      if ((id == ScreenIds::customerPicker || id == ScreenIds::supplierPicker) && f_.partyPick) answer = *f_.partyPick;
      // The user left the calling screen while the picker was open.
      if (f_.closeCallerOnPick) f_.caller.reset();
      // An answer that was never set is an invalid QVariant, which the router takes as a picker
      // closed without a choice. The target pages return the same, since nothing is read from
      // them.
      co_return answer;
    }

   private:
    BuiltDestination& f_;
  };
  BuiltQuestionPagesPtr recorder() { return std::make_shared<Recorder>(*this); }

  // Builds a question that opens without trouble unless the test changes a field. The dates are
  // the first quarter of the financial year, and no entity or customer is preselected, so keys
  // that need one go through a picker.
  BuiltQuestionArgs args(const QString& destination, const QString& focus = {}, const QString& id = u"q.1"_s) {
    FinalQuestionListing::Details d;
    d.destination = destination;
    // The test is isNull and not isEmpty: a focus left out stays unset in the listing, while an
    // empty text that was passed on purpose is set. Both forms are used below, as the table passes
    // its focus column even where it is blank.
    if (!focus.isNull()) d.focus = focus;
    // The caller is passed as the raw pointer held at this moment. A test that destroys the caller
    // must do so after building these, as closeCallerOnPick does.
    return BuiltQuestionArgs{caller.get(), api,      kCompany, u"Acme Traders"_s, u"20260401"_s,
                             u"20260630"_s, FinalQuestionListing(id, u"How are we doing?"_s, u"f"_s, u""_s, d)};
  }
  // Each open gets its own recorder, but the pushes all go to the one list in the fixture. Several
  // opens in a row therefore add up, and tests look at pushed.back() or clear the list first.
  void open(BuiltQuestionArgs a) { run(openBuiltQuestion(std::move(a), recorder())); }
  // The sentence the open failed with, or "" when it did not fail.
  QString failure(BuiltQuestionArgs a) {
    // An empty result means just that nothing was thrown. An opened page and a cancelled picker
    // both give it, so the tests look at the pushed pages as well to tell the two apart.
    try {
      open(std::move(a));
    } catch (const std::exception& e) {
      // errorText turns the exception into the sentence that the tests compare, so a check that
      // throws the right type with another wording still fails.
      return errorText(e);
    }
    return {};
  }
  // The ids in push order. Comparing the whole list catches an extra or a repeated page, which a
  // look at the last one would miss.
  QStringList ids() const {
    QStringList out;
    for (const auto& p : pushed) out.append(p.id);
    return out;
  }

  FakeClock clock;
  // Must stay below clock: it takes the clock by reference, and members are destroyed in reverse
  // order, so the clock is still alive when this one goes.
  ScopedClock scoped{clock};
  // Owned here so that a test or the Recorder can destroy it in the middle of an open, as happens
  // when a user leaves the screen.
  std::unique_ptr<QObject> caller = std::make_unique<QObject>();
  std::shared_ptr<PeriodRoute> route = std::make_shared<PeriodRoute>();
  // Built from route and so declared after it; initialised the other way round it would copy a
  // pointer that has not been set yet.
  std::shared_ptr<const FinalQuestionApi> api = std::make_shared<FinalQuestionApi>(route);
  std::vector<Pushed> pushed;
  std::optional<FinalHomeSearchRow> entityPick;
  // On by default, so a test that isn't about picking gets past the picker. Closing the picker
  // takes this switched off and entityPick left unset.
  bool pickAnyEntity = true;
  // The name sits under "customer" and there is no "supplier" key. Supplier pages opened with this
  // default therefore get a blank name, which is what the directory's expected lines show as
  // "ledgerName=" and "supplierName=".
  std::optional<QVariantMap> partyPick =
      QVariantMap{{u"company_guid"_s, kCompany}, {u"ledger_guid"_s, u"c-9"_s}, {u"customer"_s, u"Ravi"_s}};
  // Takes effect at the first push of an open. The picker's answer is still delivered, so what
  // stops the target page is the missing caller and not a missing pick.
  bool closeCallerOnPick = false;
};

struct Case {
  const char* key;
  const char* focus;
  // An empty text means that the key opens its page directly. If a key starts or stops asking for
  // a pick, its row fails on the list of ids.
  QString picker;  // the picker pushed first, or none
  QString target;
  // Checked key by key, so a page may be given more than is listed here. The full set of
  // properties is compared in the directory test further down, for the questions that the
  // directory holds.
  QVariantMap args;  // a part of what the target is given
};

// One row per router key, opened with picks that fit. It checks that the picker comes first where
// there is one, that the right page follows, that the page knows its company, and that a few
// telling properties arrive. Pages shared by several keys are told apart by those properties:
// itemRateRange, for example, by purchases false or true.
TEST_F(BuiltDestination, AllBuiltDestinations) {
  const QString E = ScreenIds::questionEntityPicker, C = ScreenIds::customerPicker, S = ScreenIds::supplierPicker;
  const QVariantMap none;
  // The rows stand in the same order as builtQuestionDestinations(), as the list of keys is
  // compared with it at the end. A new key goes in at the matching place, with the count below
  // raised by one.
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
  // Checked before anything opens, so a row lost in an edit shows as a wrong count first and not
  // as a long difference between two lists.
  ASSERT_EQ(cases.size(), 96u);
  // Collects the keys as they are tried. Comparing this list with the router's own finds a key
  // that has no row, a key listed twice and a row out of order.
  QStringList seen;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    seen.append(QString::fromLatin1(c.key));
    // Without this the pages of earlier rows would still be in the list, and the comparison of ids
    // below would fail from the second row on.
    pushed.clear();
    // Holds the name under both keys, since a supplier page reads "supplier" and a customer page
    // "customer". The built_supplier_last_payment and built_customer_last_receipt rows can both be
    // given a ledger this way.
    partyPick = QVariantMap{{u"company_guid"_s, kCompany}, {u"ledger_guid"_s, u"c-9"_s},
                            {u"customer"_s, u"Ravi"_s}, {u"supplier"_s, u"Ravi"_s}};
    open(args(QString::fromLatin1(c.key), QString::fromLatin1(c.focus)));
    // The picker, if there is one, and then the target, and nothing else. A picker pushed twice or
    // a second page on top would fail here.
    QStringList want;
    if (!c.picker.isEmpty()) want.append(c.picker);
    want.append(c.target);
    // Must stop the row on a mismatch: with nothing pushed, back() on an empty vector below would
    // be undefined.
    ASSERT_EQ(ids(), want);
    const QVariantMap& got = pushed.back().props;
    EXPECT_EQ(got.value(u"companyGuid"_s), kCompany);
    // value() gives an invalid QVariant for a key that isn't there, which doesn't equal false, 0
    // or a text, so a property that was left out can't pass for one of those. The exception is the
    // item snapshot's focus, where an invalid QVariant is the expected value and an absent key is
    // right.
    for (auto it = c.args.cbegin(); it != c.args.cend(); ++it) EXPECT_EQ(got.value(it.key()), it.value()) << it.key().toStdString();
  }
  // Every key of the router once, and the table ends where the router's list does.
  EXPECT_EQ(seen, builtQuestionDestinations());
}

// The key is checked before any picker opens, so the user is not asked to choose something for a
// question that can't be shown. A listing with no destination at all gives the same sentence as
// one with a strange key.
TEST_F(BuiltDestination, AnUnknownKeyFailsBeforeAnyPicker) {
  for (const QString& key : {u"generic.answer"_s, u""_s, u"built_whatever"_s}) {
    EXPECT_EQ(failure(args(key)), u"Unknown built question destination"_s);
  }
  // Made without details, so destination() is unset. This differs from the empty key above, where
  // a destination is set and holds no text; the router must manage both.
  FinalQuestionListing noDestination(u"q"_s, u"w"_s, u"f"_s, u""_s);
  EXPECT_EQ(failure(BuiltQuestionArgs{caller.get(), api, kCompany, u"A"_s, u"20260401"_s, u"20260630"_s,
                                      noDestination}),
            u"Unknown built question destination"_s);
  EXPECT_TRUE(pushed.empty());
}

// Each check's sentence, from a preselection or pick that does not fit.
TEST_F(BuiltDestination, ChecksFailWithTheirSentences) {
  // These rows each depart from a fitting pick in one way: another company, a cleared role, no
  // GUID or the wrong kind. That keeps each refusal tied to one cause.
  FinalHomeSearchRow other = goodRow(u"ledger"_s);
  other.companyGuid = u"co-2"_s;
  FinalHomeSearchRow notSales = goodRow(u"ledger"_s);
  notSales.isSalesLedger = false;
  FinalHomeSearchRow item = goodRow(u"item"_s);
  // Company, kind and roles all fit here. A pick without a GUID has nothing for the page to load,
  // and it is refused with the same general sentence as a wrong kind.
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
  // goodRow(ledger) has its roles set, yet the purchase question and the income group snapshot
  // refuse it: flags alone don't make a row fit, the kind counts as well. The wording also varies.
  // Some keys name what to choose, while the expense and item snapshots share the general sentence
  // about company or kind.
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
    // A preselected entity takes the place of the picker. It must pass the same kind of check as a
    // pick, because it can come from a screen that was showing another company or another sort of
    // entry.
    a.preselectedEntity = c.row;
    // The exact sentence is compared and then the empty list, so the check must come before the
    // page is pushed. A page opened first and refused afterwards would fail the second half.
    EXPECT_EQ(failure(a), c.sentence);
    EXPECT_TRUE(pushed.empty()) << "nothing opens for a pick that does not fit";
  }
  // A loan ledger is any ledger of the company: no role is tested.
  FinalHomeSearchRow plain{kCompany, u"ledger"_s, u"l-1"_s, u"Bank loan"_s, {}, {}};
  auto loan = args(u"built_loan_snapshot"_s);
  loan.preselectedEntity = plain;
  EXPECT_EQ(failure(loan), u""_s);
  // The list was still empty before this open, as the last check cleared it and opened nothing.
  // The single id shows both that the loan page opened and that no picker was needed.
  EXPECT_EQ(ids(), QStringList{ScreenIds::loanLedger});
}

// Customers and suppliers travel as loose maps, so the router has to check what a struct would
// guarantee: the company must match, and the GUID must be there, be text and not be empty. The map
// with 7 matters because QVariant would turn the number into the text "7" if asked for a string,
// and the check must not accept that.
TEST_F(BuiltDestination, CustomerAndSupplierMapsAreChecked) {
  const std::vector<std::pair<QVariantMap, const char*>> bad = {
      {{{u"company_guid"_s, u"co-2"_s}, {u"ledger_guid"_s, u"c-1"_s}}, "another company"},
      {{{u"company_guid"_s, kCompany}, {u"ledger_guid"_s, u""_s}}, "an empty GUID"},
      {{{u"company_guid"_s, kCompany}, {u"ledger_guid"_s, 7}}, "a GUID that is no text"},
      {{{u"company_guid"_s, kCompany}}, "no GUID"},
  };
  for (const auto& [map, what] : bad) {
    SCOPED_TRACE(what);
    // A preselected customer stands in for the picker here, so the refusal has to come without any
    // page being pushed.
    auto a = args(u"built_customer_vouchers"_s);
    a.preselectedCustomer = map;
    EXPECT_EQ(failure(a), u"Customer selection changed its company"_s);
    // Ageing opens for all customers when none is given, so its customer is optional. Once one is
    // given it is checked all the same; a bad map must not quietly turn into the list of everyone.
    auto ageing = args(u"built_receivables_ageing"_s);
    ageing.preselectedCustomer = map;
    EXPECT_EQ(failure(ageing), u"Customer selection changed its company"_s);
    // The same map now comes back from the picker instead of from the caller. The sentence names
    // the supplier, so a shared check has to know which side it is working for.
    partyPick = map;
    EXPECT_EQ(failure(args(u"built_supplier_last_payment"_s)), u"Supplier selection changed its company"_s);
  }
  // The list isn't cleared in the loop, so it holds the pages of all four rounds. It must be four
  // supplier pickers: the two preselected customers of each round pushed nothing, and no target
  // opened after a refused pick.
  EXPECT_EQ(ids(), QStringList(bad.size(), ScreenIds::supplierPicker)) << "only pickers were pushed";
}

// Closing a picker is a normal choice and not an error: no sentence and no second page. The keys
// cover the entity, customer and supplier pickers, each of which hands its answer back in its own
// form.
TEST_F(BuiltDestination, APickerClosedWithoutAChoiceEndsQuietly) {
  // Both sources of an answer must be off. With this one left on, the entity picker would make up
  // a fitting row and the page would open.
  pickAnyEntity = false;
  partyPick.reset();
  for (const QString& key : {u"built_sales_ledger_snapshot"_s, u"built_customer_snapshot"_s, u"ledger_statement"_s,
                             u"built_supplier_last_payment"_s}) {
    pushed.clear();
    EXPECT_EQ(failure(args(key)), u""_s) << key.toStdString();
    EXPECT_EQ(pushed.size(), 1u) << key.toStdString() << ": the picker only";
  }
}

// The caller is destroyed while the picker's push is still running, so it has to be looked at
// again after the pick and not just at the start. The pick itself fits, and the open ends without
// a sentence.
TEST_F(BuiltDestination, NothingOpensOverACallerThatWentAway) {
  closeCallerOnPick = true;
  EXPECT_EQ(failure(args(u"built_sales_ledger_snapshot"_s)), u""_s);
  EXPECT_EQ(ids(), QStringList{ScreenIds::questionEntityPicker});
}

// An end date is passed on when it lies after today and is left out otherwise. 20260610 is today
// and gives no endYmd, while 20260611 is one day later and is passed on. The key must be absent
// and not blank, which is why contains() is used.
TEST_F(BuiltDestination, ExpectedReceiptsEndOnlyAfterToday) {
  auto a = args(u"expected_receipts"_s);
  a.toYmd = u"20260610"_s;  // today
  open(a);
  EXPECT_FALSE(pushed.back().props.contains(u"endYmd"_s));
  auto b = args(u"expected_receipts"_s);
  b.toYmd = u"20260611"_s;
  open(b);
  EXPECT_EQ(pushed.back().props.value(u"endYmd"_s), u"20260611"_s);
  // The dates are compared as text. "2026061" equals the first seven characters of "20260610" and
  // then ends, which makes it the smaller one, so a cut-off date counts as not after today and is
  // left out.
  b.toYmd = u"2026061"_s;  // a prefix of today is the smaller text
  open(b);
  EXPECT_FALSE(pushed.back().props.contains(u"endYmd"_s));
}

// Most group snapshots cover one fixed group of the company and open at once. Income is different,
// since the user first chooses which income group is meant.
TEST_F(BuiltDestination, GroupSnapshotsNeedNoPickerButIncomeGroupsDo) {
  for (const QString& key : {u"built_sales_group_snapshot"_s, u"built_purchase_group_snapshot"_s,
                             u"built_fixed_asset_group_snapshot"_s, u"built_debtors_group_snapshot"_s,
                             u"built_creditors_group_snapshot"_s, u"built_duties_tax_group_snapshot"_s}) {
    pushed.clear();
    open(args(key));
    EXPECT_EQ(pushed.size(), 1u) << key.toStdString();
    // One push could also be a picker that was never answered, so the id is checked as well as the
    // count.
    EXPECT_NE(pushed[0].id, ScreenIds::questionEntityPicker) << key.toStdString();
  }
  pushed.clear();
  open(args(u"built_income_group_snapshot"_s));
  // The picker comes first and the snapshot second. The count must hold before pushed[0] is read
  // as the picker.
  ASSERT_EQ(pushed.size(), 2u);
  // The picker is limited before the user sees it: groups of the income kind, for the question's
  // own dates and through the same api object. 20260401 arrives as a real date, so the eight-digit
  // text is parsed on the way.
  EXPECT_EQ(pickerInputs(pushed[0].props).kind, u"group"_s);
  EXPECT_TRUE(pickerInputs(pushed[0].props).flags.incomeOnly);
  EXPECT_EQ(pickerInputs(pushed[0].props).scope.fromDate, QDate(2026, 4, 1));
  EXPECT_EQ(pickerInputs(pushed[0].props).api, api);
}

// The preselection is wrong twice, an item and from co-2, and a key that looked at it would
// refuse. These three open on their whole group, so the row must neither stop them nor narrow the
// page.
TEST_F(BuiltDestination, AdvancesInvestmentAndDepositGroupsIgnoreAPreselection) {
  FinalHomeSearchRow other = goodRow(u"item"_s);
  other.companyGuid = u"co-2"_s;
  // The page's label is the group's name and not "Picked", the name that the preselected row
  // carries.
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
    // The same screens also serve a single ledger, and there ledgerGuid says which one. Were it
    // passed here, the page would show one ledger under the name of the group.
    EXPECT_FALSE(pushed[0].props.contains(u"ledgerGuid"_s));
  }
}

// A ledger question takes its period from the server's current year and not from the dates of the
// screen it was asked on, unless preserveLedgerDates is set. Keeping the dates must also skip the
// request.
TEST_F(BuiltDestination, LedgerQuestionsOpenOnTheCurrentYearUnlessTheCallerKeepsItsDates) {
  open(args(u"ledger_statement"_s));
  // Comparing the whole list shows that the period was asked for once and that nothing else was
  // called.
  EXPECT_EQ(route->calls, QStringList{u"getFinalDatePeriods"_s});
  EXPECT_EQ(pushed.back().props.value(u"fromYmd"_s), u"20260401"_s);
  // This is the telling check. Both sources start at 20260401, so fromYmd alone proves nothing,
  // but the server's year ends at 20270331 and the caller's dates at 20260630.
  EXPECT_EQ(pushed.back().props.value(u"toYmd"_s), u"20270331"_s);
  route->calls.clear();
  auto keep = args(u"ledger_statement"_s);
  // A start that differs from the server's year, so that a page opened on that year in spite of
  // the flag would be noticed here too.
  keep.fromYmd = u"20250101"_s;
  keep.preserveLedgerDates = true;
  open(keep);
  EXPECT_TRUE(route->calls.isEmpty());
  EXPECT_EQ(pushed.back().props.value(u"fromYmd"_s), u"20250101"_s);
  EXPECT_EQ(pushed.back().props.value(u"toYmd"_s), u"20260630"_s);
}

// The focus names the figure to show, and an unknown one fails before the picker opens. "closing"
// is refused because the closing balance has a key of its own, and "Debit" because the match is
// case-sensitive.
TEST_F(BuiltDestination, LedgerPeriodAnswerNeedsOneOfItsMeasures) {
  for (const QString& focus : {u"closing"_s, u""_s, u"Debit"_s}) {
    pushed.clear();
    // Just asks that there is some sentence; its wording is left open, unlike in the tests for
    // picks.
    EXPECT_NE(failure(args(u"ledger_period_answer"_s, focus)), u""_s) << focus.toStdString();
    EXPECT_TRUE(pushed.empty());
  }
  // "credit" is missing on purpose of space only in this map, as the table of all destinations
  // already opens it under the title "Total credit".
  const std::map<QString, QString> titles = {{u"opening"_s, u"Opening balance"_s}, {u"debit"_s, u"Total debit"_s},
                                             {u"net"_s, u"Net transactions"_s}};
  for (const auto& [focus, title] : titles) {
    open(args(u"ledger_period_answer"_s, focus));
    EXPECT_EQ(pushed.back().props.value(u"title"_s), title);
  }
}

// One key can lead to several pages, and the focus decides. The steps run in a row on one fixture,
// so each looks at the last push and the list is not cleared.
TEST_F(BuiltDestination, FocusChoosesTheSalesAndCustomerScreens) {
  auto places = args(u"built_sales_dashboard"_s, u"places"_s);
  open(places);
  EXPECT_EQ(pushed.back().id, ScreenIds::salesGeography);
  // "growth" leads to the full dashboard, where the table's row without a focus leads to
  // salesDashboardQuestion, and "places" above to the geography page.
  auto other = args(u"built_sales_dashboard"_s, u"growth"_s);
  other.compareFromYmd = u"20250401"_s;
  open(other);
  EXPECT_EQ(pushed.back().id, ScreenIds::salesDashboard);
  // A comparison needs both of its dates. With just the start set the page opens without one, and
  // adding the end in the next step switches it on.
  EXPECT_EQ(pushed.back().props.value(u"compare"_s), false) << "one comparison date is not a comparison";
  other.compareToYmd = u"20250630"_s;
  open(other);
  EXPECT_EQ(pushed.back().props.value(u"compare"_s), true);
  EXPECT_EQ(pushed.back().props.value(u"initialTab"_s), u"customers"_s);

  // The listing built by args() is replaced in the next step, because args() has no way to set
  // simpleAnswer.
  auto simple = args(u"built_customer_snapshot"_s, u"receipts"_s, u"customer.receipts"_s);
  simple.listing = simpleCustomerListing(u"receipts"_s);
  open(simple);
  EXPECT_EQ(pushed.back().id, ScreenIds::simpleCustomerAnswer);
  // The id and simpleAnswer are the same as before and just the focus changes. "receipts" has a
  // simple page and "sales" does not, so simpleAnswer by itself isn't enough to leave the
  // snapshot.
  simple.listing = simpleCustomerListing(u"sales"_s);
  open(simple);
  EXPECT_EQ(pushed.back().id, ScreenIds::customerSnapshot);
  // A focused question reaches the page as its focus and title; an unfocused one opens the whole snapshot.
  EXPECT_EQ(pushed.back().props.value(u"focusKey"_s), u"sales"_s);
  EXPECT_EQ(pushed.back().props.value(u"title"_s), u"w"_s);
  auto whole = args(u"built_customer_snapshot"_s, u""_s);
  open(whole);
  EXPECT_EQ(pushed.back().id, ScreenIds::customerSnapshot);
  // The keys must be absent. The snapshot page would otherwise be handed a focus or a title for a
  // question that has none.
  EXPECT_FALSE(pushed.back().props.contains(u"focusKey"_s));
  EXPECT_FALSE(pushed.back().props.contains(u"title"_s));
  EXPECT_FALSE(pushed.back().props.contains(u"wording"_s));

  // The same key and focus give debtorRows true in the table of all destinations, where no
  // customer is set. With one customer chosen there are no rows of debtors to list, so it turns
  // false and the customer's ledger is passed on.
  auto ageing = args(u"built_receivables_ageing"_s, u"debtor_rows"_s);
  ageing.preselectedCustomer = partyPick;
  open(ageing);
  EXPECT_EQ(pushed.back().props.value(u"debtorRows"_s), false);
  EXPECT_EQ(pushed.back().props.value(u"ledgerGuid"_s), u"c-9"_s);
}


// What a pushed page was given, as text: scalars with their values, other values by their key alone.
QString builtDestinationPropsText(const QVariantMap& props) {
  // QVariantMap keeps its keys sorted, so the text comes out the same on each run and doesn't
  // depend on the order in which the router adds its properties.
  QStringList parts;
  for (auto it = props.cbegin(); it != props.cend(); ++it) {
    const QVariant& v = it.value();
    // These types print the same on each run. Others, such as call, api, inputs, lines or
    // defaults, are objects, lists or maps, and are written by key, which still shows that they
    // were passed. A number that is not a plain int lands in that second sort too, so a change of
    // type alone would alter the line.
    switch (v.typeId()) {
      case QMetaType::QString:
      case QMetaType::Bool:
      case QMetaType::Int:
      case QMetaType::QDate:
        // A QDate is written in ISO form, so the sales pages show fromDate=2026-04-01 while pages
        // that take the date as text show fromYmd=20260401.
        parts.append(it.key() + u'=' + v.toString());
        break;
      default:
        // The key alone, for instance "call" with no equals sign. An empty text is different and
        // keeps the sign, as in "focus=".
        parts.append(it.key());
    }
  }
  return parts.join(u',');
}

// Every question of the stand-in's directory, as the router opened it when its destinations were one table:
// "id | destination | failure > each page pushed {what it was given}", "-" for a destination the router
// does not know.
const char* const kDirectoryRoutes = R"(R2 | built_receivables_ageing |  > receivablesAgeing {backLabel=Back to customer analysis,call,clock=bill_date,companyGuid=co-1,companyName=Acme Traders,debtorRows=false,debtorsOnly=false,endFromServer=true,fromYmd=20260401,method=fifo_adjusted,periodApi=true,toYmd=20260630}
receivables.overdue | generic | -
cash_bank.balances.v1 | bank_group_balances |  > bankGroupBalances {asOn=20260630,call,companyGuid=co-1,companyName=Acme Traders,periodApi=true,reportId=cash_bank.balances.v1}
bank.balance_position.v1 | bank_balance_position |  > bankBalancePosition {asOn=20260630,call,companyGuid=co-1,companyName=Acme Traders}
bank.monthly_movement.v1 | bank_monthly_movement |  > bankMonthlyMovement {call,cash=false,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,toYmd=20260630}
cash.monthly_movement.v1 | cash_monthly_movement |  > bankMonthlyMovement {call,cash=true,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,toYmd=20260630}
cash_bank.received.all.v1 | cash_bank_counterparties |  > cashBankCounterparty {basisLine=Money received, by the paying party.,call,companyGuid=co-1,companyName=Acme Traders,destination=cash_bank_counterparties,focus=,fromYmd=20260401,listingId=cash_bank.received.all.v1,showFilters=true,toYmd=20260630,wording=Who paid us?}
cash_bank.paid.all.v1 | cash_bank_counterparties |  > cashBankCounterparty {basisLine=Money paid, by the party paid.,call,companyGuid=co-1,companyName=Acme Traders,defaults,destination=cash_bank_counterparties,focus=,fromYmd=20260401,listingId=cash_bank.paid.all.v1,showFilters=true,toYmd=20260630,wording=Whom did we pay?}
cash_bank.internal_transfers.v1 | cash_bank_counterparties |  > cashBankCounterparty {basisLine=Money moved between the company's cash and bank accounts.,call,companyGuid=co-1,companyName=Acme Traders,defaults,destination=cash_bank_counterparties,focus=,fromYmd=20260401,listingId=cash_bank.internal_transfers.v1,showFilters=true,toYmd=20260630,wording=What moved between our own accounts?}
cash_bank.party_received.v1 | cash_bank_party_period |  > questionEntityPicker {inputs} > cashBankCounterparty {basisLine=One party's receipts by month and voucher.,call,companyGuid=co-1,companyName=Acme Traders,destination=cash_bank_party_period,focus=,fromYmd=20260401,listingId=cash_bank.party_received.v1,partyGuid=g-1,partyName=Picked,pickParty=true,showFilters=true,toYmd=20260630,wording=What did this party pay us?}
cash_bank.biggest_payments.v1 | biggest_payments |  > biggestPayments {basisLine=The largest payments of the period out of cash and bank, own-account transfers left out.,call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,listingId=cash_bank.biggest_payments.v1,toYmd=20260630,wording=What were our biggest payments?}
cash_bank.biggest_receipts.v1 | biggest_receipts |  > biggestPayments {basisLine=The largest receipts of the period into cash and bank, own-account transfers left out.,call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,listingId=cash_bank.biggest_receipts.v1,toYmd=20260630,wording=What were our biggest receipts?}
cash_bank.receipt_sources.v1 | receipt_sources |  > receiptSources {call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,listingId=cash_bank.receipt_sources.v1,toYmd=20260630,wording=Where did our money come from?}
cash_bank.repeated_payments.v1 | repeated_payments |  > repeatedPayments {call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,listingId=cash_bank.repeated_payments.v1,tags,toYmd=20260630,wording=Did we pay anyone twice on one day?}
bank.expected_receipts.v1 | expected_receipts |  > moneyComingIn {call,companyGuid=co-1,companyName=Acme Traders,endYmd=20260630,periodApi=true}
cash_bank.payment_purpose.v1 | payment_purpose |  > paymentPurpose {call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,listingId=cash_bank.payment_purpose.v1,moneyScope=all,toYmd=20260630,wording=What did we pay for?}
cash_bank.cash_spent.v1 | payment_purpose |  > paymentPurpose {call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,listingId=cash_bank.cash_spent.v1,moneyScope=all,toYmd=20260630,wording=Where did our cash go?}
expenses.booked_vs_paid | expense_settlement |  > expenseSettlement {call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,listingId=expenses.booked_vs_paid,tags,toYmd=20260630,wording=Are my booked expenses paid?}
profit.statement | built_profit_question |  > profitQuestion {apiClass=ProfitQuestionApi,call,companyGuid=co-1,companyName=Acme Traders,destination=built_profit_question,focus=,fromYmd=20260401,listingId=profit.statement,toYmd=20260630,wording=What profit did we make?}
profit.levels | built_profit_level |  > profitQuestion {apiClass=ProfitQuestionApi,call,companyGuid=co-1,companyName=Acme Traders,defaults,destination=built_profit_level,focus=,fromYmd=20260401,listingId=profit.levels,toYmd=20260630,wording=What are my profit levels?}
profit.before_tax | built_profit_level |  > profitQuestion {apiClass=ProfitQuestionApi,call,companyGuid=co-1,companyName=Acme Traders,defaults,destination=built_profit_level,focus=,fromYmd=20260401,listingId=profit.before_tax,toYmd=20260630,wording=What is my profit before tax?}
profit.expenses | built_profit_expenses |  > profitExpenses {apiClass=ProfitExpensesApi,call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,listingId=profit.expenses,toYmd=20260630,wording=Which expenses took my profit?}
profit.monthly_trend | built_profit_monthly |  > monthlyProfit {apiClass=MonthlyProfitApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,toYmd=20260630}
profit.compare | built_profit_comparison |  > profitComparison {apiClass=ProfitComparisonApi,call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,listingId=profit.compare,toYmd=20260630,wording=How did my profit change?}
profit.growth | built_profit_growth |  > profitGrowth {apiClass=ProfitGrowthApi,call,callName=getFinalProfitGrowth,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,listingId=profit.growth,toYmd=20260630,wording=How did my profit grow?}
profit.growth_together | built_profit_growth_together |  > profitGrowthTogether {apiClass=ProfitComparisonApi,call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,listingId=profit.growth_together,toYmd=20260630,wording=Did profit grow with sales?}
profit.change_reasons | built_profit_change_reasons |  > profitChangeReasons {apiClass=ProfitGrowthApi,call,callName=getFinalProfitChangeReasons,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,listingId=profit.change_reasons,toYmd=20260630,wording=Why did my profit change?}
profit.margin_comparison | built_profit_margin_comparison |  > profitMargin {apiClass=ProfitComparisonApi,call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,listingId=profit.margin_comparison,toYmd=20260630,wording=How did my margins change?}
profit.cash | built_profit_cash |  > profitCash {apiClass=ProfitCashApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,toYmd=20260630}
income.where_from | built_income_question |  > incomeQuestion {allHeadsLabel=All income heads,apiClass=IncomeQuestionApi,call,callName=getFinalIncomeQuestion,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,headName=Income,listingId=income.where_from,question=built_income_question,scopeLabelKey=income_scope_label,showIncomeCreditDebit=true,showLedgerGroupRows=false,showSelectedHeads=false,toYmd=20260630,wording=Where did my income come from?}
income.comparison | built_income_question |  > incomeQuestion {allHeadsLabel=All income heads,apiClass=IncomeQuestionApi,call,callName=getFinalIncomeQuestion,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,headName=Income,listingId=income.comparison,question=built_income_question,scopeLabelKey=income_scope_label,showIncomeCreditDebit=true,showLedgerGroupRows=false,showSelectedHeads=false,toYmd=20260630,wording=How did my income change?}
income.change_drivers | built_income_question |  > incomeQuestion {allHeadsLabel=All income heads,apiClass=IncomeQuestionApi,call,callName=getFinalIncomeQuestion,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,headName=Income,listingId=income.change_drivers,question=built_income_question,scopeLabelKey=income_scope_label,showIncomeCreditDebit=true,showLedgerGroupRows=false,showSelectedHeads=false,toYmd=20260630,wording=What moved my income?}
sales_income.where_from | built_sales_income_question |  > salesIncomeQuestion {apiClass=SalesIncomeQuestionApi,call,callName=getFinalSalesIncomeQuestion,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,listingId=sales_income.where_from,question=built_sales_income_question,toYmd=20260630,wording=Where did my sales and income come from?}
ledger.closing_as_on | ledger_closing_as_on |  > questionEntityPicker {inputs} > ledgerClosingQuestion {call,companyGuid=co-1,companyName=Acme Traders,focus=,label=Picked,ledgerGuid=g-1,listingId=ledger.closing_as_on,title=Closing balance,toYmd=20270331,wording=What is this ledger's closing balance?}
ledger.period_debit | ledger_period_answer |  > questionEntityPicker {inputs} > ledgerClosingQuestion {call,companyGuid=co-1,companyName=Acme Traders,focus=debit,fromYmd=20260401,label=Picked,ledgerGuid=g-1,listingId=ledger.period_debit,measure=debit,title=Total debit,toYmd=20270331,wording=How much was debited to this ledger?}
ledger.last_entry | built_ledger_last_entry |  > questionEntityPicker {inputs} > latestLedgerDay {asOnYmd=20270331,call,companyGuid=co-1,companyName=Acme Traders,kind=entry,ledgerGuid=g-1,ledgerName=Picked,periodApi=true,wording=When was this ledger last used?}
customer.last_receipt | built_customer_last_receipt |  > customerPicker {call,companyGuid=co-1,companyName=Acme Traders} > latestLedgerDay {asOnYmd=20270331,call,companyGuid=co-1,companyName=Acme Traders,kind=receipt,ledgerGuid=c-9,ledgerName=Ravi,periodApi=true,wording=When did this customer last pay us?}
supplier.last_payment | built_supplier_last_payment |  > supplierPicker {call,companyGuid=co-1,companyName=Acme Traders} > latestLedgerDay {asOnYmd=20270331,call,companyGuid=co-1,companyName=Acme Traders,kind=payment,ledgerGuid=c-9,ledgerName=,periodApi=true,wording=When did we last pay this supplier?}
party.biggest_balance | built_party_balance_questions | -
creditor.debit_balances | built_party_balance_questions | -
customer.buying_payment_activity | built_customer_buying_payment_activity |  > customerPicker {call,companyGuid=co-1,companyName=Acme Traders} > customerBuyingPayments {api,call,companyGuid=co-1,companyName=Acme Traders,customer=Ravi,ledgerGuid=c-9,periodApi=true}
purchase.overview | built_purchase_question |  > purchaseQuestion {apiClass=PurchaseQuestionApi,call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,initialSearch=,listingId=purchase.overview,toYmd=20260630,topN=3,wording=How much did we purchase?}
purchase.ledgers | built_purchase_question |  > purchaseQuestion {apiClass=PurchaseQuestionApi,call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,initialSearch=,listingId=purchase.ledgers,toYmd=20260630,topN=3,wording=Purchases by Purchase ledger}
purchase.trend | built_purchase_question |  > purchaseQuestion {apiClass=PurchaseQuestionApi,call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,initialSearch=,listingId=purchase.trend,toYmd=20260630,topN=3,wording=How did purchases move month by month?}
purchase.items.value | built_purchase_question |  > purchaseQuestion {apiClass=PurchaseQuestionApi,call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,initialSearch=,listingId=purchase.items.value,toYmd=20260630,topN=3,wording=Which items did we buy?}
purchase.comparison | built_purchase_question |  > purchaseQuestion {apiClass=PurchaseQuestionApi,call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,initialSearch=,listingId=purchase.comparison,toYmd=20260630,topN=3,wording=How did purchases change against the comparison period?}
purchase.supplier_trend | built_purchase_question |  > purchaseQuestion {apiClass=PurchaseQuestionApi,call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,initialSearch=,listingId=purchase.supplier_trend,toYmd=20260630,topN=3,wording=Purchases from this supplier by month}
purchase.items.suppliers | built_purchase_question |  > purchaseQuestion {apiClass=PurchaseQuestionApi,call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,initialSearch=,listingId=purchase.items.suppliers,toYmd=20260630,topN=3,wording=Who did we buy this item from?}
purchase.suppliers | built_purchase_question |  > purchaseQuestion {apiClass=PurchaseQuestionApi,call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,initialSearch=,listingId=purchase.suppliers,toYmd=20260630,topN=3,wording=From whom did we purchase, and what did we buy?}
purchase.top_suppliers | built_purchase_question |  > purchaseQuestion {apiClass=PurchaseQuestionApi,call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,initialSearch=,listingId=purchase.top_suppliers,toYmd=20260630,topN=3,wording=How concentrated are our purchases among suppliers?}
purchase.tds_threshold | built_purchase_question |  > purchaseQuestion {apiClass=PurchaseQuestionApi,call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,initialSearch=,listingId=purchase.tds_threshold,toYmd=20260630,topN=3,wording=Which suppliers crossed the TDS threshold?}
purchase.recent_bills | built_purchase_question |  > purchaseQuestion {apiClass=PurchaseQuestionApi,call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,initialSearch=,listingId=purchase.recent_bills,toYmd=20260630,topN=3,wording=What did we purchase most recently?}
purchase.returns | built_purchase_question |  > purchaseQuestion {apiClass=PurchaseQuestionApi,call,companyGuid=co-1,companyName=Acme Traders,focus=,fromYmd=20260401,initialSearch=,listingId=purchase.returns,toYmd=20260630,topN=3,wording=How much did we return to suppliers?}
stock.all_item_summary.v1 | stock_all_item_summary | -
stock.item_movement.v1 | stock_item_movement | -
stock.item_summary.v1 | stock_item_summary | -
stock.fastest_moving.v1 | stock_fastest_moving | -
stock.slowest_moving.v1 | stock_slowest_moving | -
stock.most_returned.v1 | stock_most_returned | -
stock.money.godowns.v1 | stock_money_godowns |  > stockMoneyGodowns {call,companyGuid=co-1,companyName=Acme Traders,grouping=godowns,toYmd=20260630}
stock.money.groups.v1 | stock_money_groups |  > stockMoneyGroups {call,companyGuid=co-1,companyName=Acme Traders,toYmd=20260630}
stock.money.items.v1 | stock_money_items |  > stockMoneyItems {call,companyGuid=co-1,companyName=Acme Traders,toYmd=20260630}
stock.closing_value.v1 | stock_closing_value |  > stockClosingValue {call,companyGuid=co-1,companyName=Acme Traders,periodApi=true,toYmd=20260630}
stock.item_closing.v1 | built_item_closing |  > questionEntityPicker {inputs} > stockItemClosing {api,apiClass=StockItemClosingApi,companyGuid=co-1,companyName=Acme Traders,itemGuid=g-1,itemLabel=Picked,periodApi=true,toYmd=20260630}
payables.payment_priority | supplier_due_now | -
payables.payments_due | payments_due | -
payables.bills_older_than | payables_bills_older_than |  > payablesOlderBills {asOn=20260630,call,companyGuid=co-1,companyName=Acme Traders,days=90}
payables.itc_unpaid_review | supplier_itc_unpaid_review | -
purchase.supplier_terms_vs_payment | purchase_supplier_terms_payment |  > supplierTermsPayment {call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,toYmd=20260630}
purchase.suppliers_gone_quiet | purchase_quiet_suppliers |  > quietSuppliers {call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,toYmd=20260630}
purchase.supplier_rate_change | purchase_supplier_rate_change |  > supplierPicker {call,companyGuid=co-1,companyName=Acme Traders} > supplierRateChange {call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,supplierGuid=c-9,supplierName=,toYmd=20260630}
parties.customer_and_supplier | parties_customer_and_supplier |  > partiesBothSides {asOn=20260630,call,companyGuid=co-1,companyName=Acme Traders}
item.last_sale | built_item_last_sale |  > questionEntityPicker {inputs} > itemLastSale {api,asOnYmd=20260630,chooseCustomer=true,companyGuid=co-1,companyName=Acme Traders,focus=last_sale,itemGuid=g-1,itemLabel=Picked,listingId=item.last_sale,wording=What was the last sale of this item?}
item.last_purchase | built_item_last_purchase |  > questionEntityPicker {inputs} > itemLastPurchase {api,asOnYmd=20260630,chooseSupplier=true,companyGuid=co-1,companyName=Acme Traders,focus=last_purchase,itemGuid=g-1,itemLabel=Picked,listingId=item.last_purchase,wording=What was the last purchase of this item?}
item.rate_range | built_item_rate_range |  > questionEntityPicker {inputs} > itemRateRange {api,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,itemGuid=g-1,itemLabel=Picked,lastTwelveMonths=true,purchases=false,toYmd=20260630}
item.sales_summary | built_item_sales_summary |  > questionEntityPicker {inputs} > itemSalesSummary {api,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,itemGuid=g-1,itemLabel=Picked,toYmd=20260630}
stock.traded_margin | traded_item_margin | -
stock.godown_snapshot.stock | built_godown_snapshot |  > questionEntityPicker {inputs} > godownSnapshot {api,apiClass=GodownSnapshotApi,asOnYmd=20260630,companyGuid=co-1,companyName=Acme Traders,godownGuid=g-1}
stock.low_stock.v1 | stock_low_stock |  > lowStock {apiClass=LowStockApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,toYmd=20260630}
stock.usage_ranking.v1 | stock_usage_ranking |  > stockUsage {apiClass=StockUsageApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,mode=fast,toYmd=20260630}
ledger.sales.snapshot | built_sales_ledger_snapshot |  > questionEntityPicker {inputs} > salesLedgerSnapshot {apiClass=SalesLedgerApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,label=Picked,ledgerGuid=g-1,toYmd=20260630}
ledger.purchase.snapshot | built_purchase_ledger_snapshot |  > questionEntityPicker {inputs} > purchaseLedgerSnapshot {apiClass=PurchaseLedgerApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,label=Picked,ledgerGuid=g-1,toYmd=20260630}
group.income.snapshot | built_income_group_snapshot |  > questionEntityPicker {inputs} > incomeSnapshot {apiClass=IncomeSnapshotApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,groupGuid=g-1,label=Picked,toYmd=20260630}
ledger.income.snapshot | built_income_ledger_snapshot |  > questionEntityPicker {inputs} > incomeSnapshot {apiClass=IncomeSnapshotApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,label=Picked,ledgerGuid=g-1,toYmd=20260630}
ledger.expense.snapshot | built_expense_snapshot |  > questionEntityPicker {inputs} > expenseLedger {apiClass=ExpenseLedgerApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,label=Picked,ledgerGuid=g-1,toYmd=20260630}
ledger.fixed_asset.snapshot | built_fixed_asset_snapshot |  > questionEntityPicker {inputs} > fixedAssetLedger {apiClass=FixedAssetLedgerApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,label=Picked,ledgerGuid=g-1,toYmd=20260630}
ledger.capital.snapshot | built_capital_snapshot |  > questionEntityPicker {inputs} > fixedAssetLedger {apiClass=CapitalLedgerApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,label=Picked,ledgerGuid=g-1,toYmd=20260630}
ledger.duties_tax.snapshot | built_duties_tax_snapshot |  > questionEntityPicker {inputs} > dutiesTaxSnapshot {apiClass=DutiesTaxSnapshotApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,label=Picked,ledgerGuid=g-1,toYmd=20260630}
ledger.advances.snapshot | built_advances_snapshot |  > questionEntityPicker {inputs} > advancesSnapshot {apiClass=AdvancesSnapshotApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,label=Picked,ledgerGuid=g-1,toYmd=20260630}
ledger.investment.snapshot | built_investment_snapshot |  > questionEntityPicker {inputs} > investmentSnapshot {apiClass=InvestmentSnapshotApi,balanceLabel=Book value,call,caption=Investments,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,label=Picked,ledgerGuid=g-1,title=Investments,toYmd=20260630}
ledger.deposits.snapshot | built_deposits_snapshot |  > questionEntityPicker {inputs} > depositsSnapshot {apiClass=DepositsSnapshotApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,label=Picked,ledgerGuid=g-1,toYmd=20260630}
ledger.loan.snapshot | built_loan_snapshot |  > questionEntityPicker {inputs} > loanLedger {apiClass=LoanLedgerApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,label=Picked,ledgerGuid=g-1,toYmd=20260630}
group.sales.snapshot | built_sales_group_snapshot |  > salesGroupSnapshot {apiClass=SalesLedgerApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,toYmd=20260630}
group.purchase.snapshot | built_purchase_group_snapshot |  > purchaseGroupSnapshot {apiClass=PurchaseLedgerApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,toYmd=20260630}
group.fixed_asset.snapshot | built_fixed_asset_group_snapshot |  > fixedAssetGroupSnapshot {apiClass=FixedAssetGroupApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,toYmd=20260630}
group.duties_tax.snapshot | built_duties_tax_group_snapshot |  > dutiesTaxGroupSnapshot {apiClass=DutiesTaxGroupApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,toYmd=20260630}
group.creditors.snapshot | built_creditors_group_snapshot |  > creditorsGroupSnapshot {apiClass=CreditorsGroupApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,toYmd=20260630}
group.advances.snapshot | built_advances_group_snapshot |  > advancesSnapshot {apiClass=AdvancesSnapshotApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,label=Loans & Advances (Asset),toYmd=20260630}
group.investment.snapshot | built_investment_group_snapshot |  > investmentSnapshot {apiClass=InvestmentSnapshotApi,balanceLabel=Book value,call,caption=Investments,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,label=Investments,title=Investments,toYmd=20260630}
group.deposits.snapshot | built_deposits_group_snapshot |  > depositsSnapshot {apiClass=DepositsSnapshotApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,label=Deposits (Asset),toYmd=20260630}
receivables.who_owes | receivables_report | -
receivables.credit_balances | built_receivables_credits |  > receivablesBalanceQuestion {call,companyGuid=co-1,companyName=Acme Traders,credit=true,fromYmd=20260401,toYmd=20260630}
receivables.by_place | receivables_by_place | -
receivables.customers_paying_slower | built_paying_slower |  > payingSpeedQuestion {api,companyGuid=co-1,companyName=Acme Traders,faster=false,fromYmd=20260401,toYmd=20260630,wording=Which customers are paying slower?}
receivables.debtors_group | built_debtors_group_snapshot |  > debtorsGroup {apiClass=DebtorsGroupApi,call,companyGuid=co-1,companyName=Acme Traders,fromYmd=20260401,ledgerGuid=directory,toYmd=20260630}
B7 | customer_receivables_analysis | -
B4 | customer_receivables_analysis | -
customer.payment_timing | built_customer_payment_timing |  > customerPicker {call,companyGuid=co-1,companyName=Acme Traders} > customerPaymentTiming {api,call,companyGuid=co-1,companyName=Acme Traders,customer=Ravi,ledgerGuid=c-9,periodApi=true}
customer.payment_speed | customer_payment_speed | -
customer.overdue_movement | customer_overdue_movement | -
customer.buying_payment_trend | customer_buying_payment_trend | -
customer.overdue_history | built_customer_metric |  > customerPicker {call,companyGuid=co-1,companyName=Acme Traders} > customerAnalysis {api,call,companyGuid=co-1,companyName=Acme Traders,customer=Ravi,fromYmd=20260401,ledgerGuid=c-9,metricFocus=overdue,toYmd=20260630}
customer.closing | built_customer_snapshot |  > customerPicker {call,companyGuid=co-1,companyName=Acme Traders} > simpleCustomerAnswer {api,call,companyGuid=co-1,companyName=Acme Traders,customer=Ravi,focus=closing,fromYmd=20260401,ledgerGuid=c-9,listingId=customer.closing,toYmd=20260630,wording=What is this customer's closing balance?}
customer.last_sale | built_customer_last_sale |  > customerPicker {call,companyGuid=co-1,companyName=Acme Traders} > latestSalesBill {api,asOnYmd=20260630,call,companyGuid=co-1,companyName=Acme Traders,customer=Ravi,focus=,ledgerGuid=c-9,listingId=customer.last_sale,toYmd=20260630,wording=What did we last sell to this customer?}
customer.vouchers | built_customer_vouchers |  > customerPicker {call,companyGuid=co-1,companyName=Acme Traders} > customerVouchers {api,call,companyGuid=co-1,companyName=Acme Traders,customer=Ravi,fromYmd=20260401,ledgerGuid=c-9,toYmd=20260630}
S1 | customer_sales_directory | -
sales.summary | built_sales_dashboard |  > salesDashboardQuestion {apiClass=FinalSalesDashboardApi,call,companyGuid=co-1,companyName=Acme Traders,fromDate=2026-04-01,periodApi=true,tab=summary,toDate=2026-06-30,wording=How are our sales doing?}
sales.places | built_sales_dashboard |  > salesGeography {apiClass=FinalSalesDashboardApi,call,companyGuid=co-1,companyName=Acme Traders,embedded=false,fromDate=2026-04-01,toDate=2026-06-30}
app.add_voucher | app_add_voucher |  > appScreenDoor {companyGuid=co-1,lines,target=addVoucherWizard,title=Add a voucher}
app.gst_books_vs_portal | app_gst_books_vs_portal |  > appScreenDoor {action=Open GST Returns,companyGuid=co-1,lines,target=gstReturns,title=Books vs Portal})";

// The directory's listings in their order: shelves, sections and menus walked depth first.
std::vector<FinalQuestionListing> directoryListings() {
  const Json registry = cloud_standin::sampleQuestionRegistry();
  std::vector<FinalQuestionListing> out;
  // A stack in place of recursion. It holds pointers into registry, which must therefore stay
  // alive and unchanged until the loop has ended.
  std::vector<const Json*> todo{&registry};
  while (!todo.empty()) {
    const Json* j = todo.back();
    todo.pop_back();
    // A listing is known by having these three keys together. Shelves and sections lack at least
    // one of them and are passed through for what they hold.
    if (j->is_object() && j->contains("destination") && j->contains("id") && j->contains("wording"))
      out.push_back(FinalQuestionListing::fromJson(*j));
    // Children are pushed from last to first because the stack gives back the newest one first.
    // For children a, b and c it pushes c, b, a, then takes a and all that a holds before b. The
    // expected lines depend on this order. Listings are walked into as well, so one nested in
    // another would be found.
    if (j->is_structured())
      for (auto it = j->rbegin(); it != j->rend(); ++it) todo.push_back(&*it);
  }
  return out;
}

// Opens each question of the directory as a user would and writes one line of text for it, to be
// compared with the table above. Unlike the key table, this uses the listings' own focus, defaults
// and wording and compares all properties by name, so a property that was added, dropped or
// renamed shows up.
TEST_F(BuiltDestination, EveryDirectoryQuestionOpensWhereItDidBefore) {
  // The raw text has no line break at its end, so the split gives one entry per question. A
  // trailing break would add an empty entry and upset the count.
  const QStringList want = QString::fromUtf8(kDirectoryRoutes).split(u'\n');
  QStringList got;
  for (const FinalQuestionListing& l : directoryListings()) {
    pushed.clear();
    QString what = u"-"_s;
    // Unset destinations are ruled out first, as the optional is read right after. Questions that
    // the router doesn't know keep the dash and are not opened, so no error sentence gets into
    // their lines.
    if (l.destination() && isBuiltQuestionDestination(*l.destination())) {
      // failure() gives an empty text when the open goes well, which is why the expected lines
      // have two spaces before the first ">". A question that fails would show its sentence at
      // that spot.
      what = failure(BuiltQuestionArgs{caller.get(), api, kCompany, u"Acme Traders"_s, u"20260401"_s, u"20260630"_s, l});
      for (const auto& p : pushed) what += u" > "_s + p.id + u" {"_s + builtDestinationPropsText(p.props) + u"}"_s;
    }
    got.append(l.id() + u" | "_s + l.destination().value_or(QString()) + u" | "_s + what);
  }
  // Must hold before the loop, which reads both lists by the same index. It also fails when a
  // question is added to the directory and has no line in the table yet.
  ASSERT_EQ(got.size(), want.size());
  // Compares line by line and goes on after a difference, so one run names all the questions whose
  // route has changed.
  for (qsizetype i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]);
}
}  // namespace built_destination_test
