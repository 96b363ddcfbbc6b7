// Opening a question: the page finalQuestionPage names for each line of its table, the preselection's forms,
// the supplier and customer steps, and a built destination that fails into the snack bar.
#include "core/errors.h"
#include "final_records/expense_head_lists.h"
#include "final/question_bank/final_question_route.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "screens/stock_shelf/sql_lab_screen_ids.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"
#include "kits/base/message_helper.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
#include "final/expenses/screen/expense_screen_ids.h"
#include "standins/cloud/ledger_snapshot_question_listings.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace question_route_test {

using namespace Qt::StringLiterals;
using testing_support::run;

// The questions here are opened for this company. A picked row carrying another GUID, such as co-2
// in the supplier test, is refused.
const QString kCompany = u"co-1"_s;

// An empty destination or focus leaves that detail unset instead of storing an empty string, so a
// table line with "" stands for a question that names no destination. The question text and the
// "Receivables" argument are fixed; the latter comes back as the page title in the generic answer
// test.
FinalQuestionListing listing(const QString& id, const QString& destination, const QString& focus = {}) {
  FinalQuestionListing::Details d;
  if (!destination.isEmpty()) d.destination = destination;
  if (!focus.isEmpty()) d.focus = focus;
  return FinalQuestionListing(id, u"Which customers owe the most?"_s, u"Receivables"_s, u""_s, d);
}

// Holds what one test shares between its opens: the calling screen, the pages pushed so far and
// the answer a picker will give. GoogleTest builds a new fixture for each test, so nothing carries
// over between tests, but within one test `pushed` keeps growing until it is cleared.
class QuestionRoute : public testing::Test {
 protected:
  FinalQuestionOpen openOf(const QString& id, const QString& destination, const QString& focus = {}) {
    return FinalQuestionOpen{caller.get(), nullptr, kCompany, u"Acme Traders"_s, u"20260401"_s,
                             u"20260630"_s, listing(id, destination, focus)};
  }
  // Answers `pick` for the customer and supplier pickers only. Any other page, the entity picker
  // included, gets an invalid QVariant, which the routes take as a closed picker.
  class Recorder : public BuiltQuestionPages {
   public:
    explicit Recorder(QuestionRoute& f) : f_(f) {}
    QCoro::Task<QVariant> push(QString id, QVariantMap props) override {
      // Recorded before the answer is worked out, so a picker whose row is then refused still
      // shows in ids().
      f_.pushed.push_back({id, props});
      QVariant answer;
      if (id == ScreenIds::customerPicker || id == ScreenIds::supplierPicker) answer = f_.pick;
      co_return answer;
    }

   private:
    QuestionRoute& f_;
  };
  // A row of this company in every role for the entity picker (the picker's own flags say which rows it
  // offers), the kind it was asked for kept in `picked`.
  class AnyEntity : public BuiltQuestionPages {
   public:
    // `picked` is a local of the calling test, held by reference, so it has to outlive the run
    // that uses this object.
    AnyEntity(QuestionRoute& f, QString& picked) : f_(f), picked_(picked) {}
    QCoro::Task<QVariant> push(QString id, QVariantMap props) override {
      f_.pushed.push_back({id, props});
      QVariant answer;
      if (id == ScreenIds::questionEntityPicker) {
        const auto in = props.value(u"inputs"_s).value<QuestionEntityPickerInputs>();
        FinalHomeSearchRow r{kCompany, in.kind, u"g-1"_s, u"Picked"_s, {}, {}};
        r.isSalesLedger = r.isPurchaseLedger = r.isIncomeLedger = r.isIncomeGroup = r.isExpense = r.isFixedAsset = true;
        r.isCapital = r.isDutiesTax = r.isAdvancesLedger = r.isInvestmentLedger = r.isDepositsLedger = r.isLoanLiability = true;
        // Written only when the entity picker is opened; it stays empty for a question that goes
        // straight to its screen.
        picked_ = in.kind;
        answer = QVariant::fromValue(r);
      }
      co_return answer;
    }

   private:
    QuestionRoute& f_;
    QString& picked_;
  };
  // Each open gets its own recorder, but they all write to this fixture's `pushed`, so a test can
  // follow several opens in a row.
  BuiltQuestionPagesPtr recorder() { return std::make_shared<Recorder>(*this); }
  // Runs the open to its end and turns an exception into its text. An empty result means that
  // nothing was thrown, not that a page opened: a failure already shown in the snack bar also
  // comes back empty, so tests check the pushed pages as well. The open is taken by value, which
  // leaves the caller's copy usable.
  QString failure(FinalQuestionOpen o) {
    try {
      run(openFinalQuestion(std::move(o), recorder()));
    } catch (const std::exception& e) {
      return errorText(e);
    }
    return {};
  }
  // Page ids in the order they were pushed, repeats kept, so one comparison checks both which
  // pages opened and their order.
  QStringList ids() const {
    QStringList out;
    for (const auto& p : pushed) out.append(p.first);
    return out;
  }

  // Owned here so that a test can destroy the calling screen after an open has already taken its
  // pointer.
  std::unique_ptr<QObject> caller = std::make_unique<QObject>();
  // Tests that index into this or compare the whole list clear it between opens; those that look
  // only at back() need not.
  std::vector<std::pair<QString, QVariantMap>> pushed;
  // Left unset it is an invalid QVariant, the same as a picker closed without a choice.
  QVariant pick;
};

// The stand-in's ledger and group snapshot questions each open their own screen as the Question Bank's tap
// opens them, a picked ledger or group first where they ask for one.
TEST_F(QuestionRoute, EveryLedgerSnapshotListingOpensItsScreen) {
  const std::map<QString, QString> screens = {
      {u"ledger.sales.snapshot"_s, ScreenIds::salesLedgerSnapshot},     {u"ledger.purchase.snapshot"_s, ScreenIds::purchaseLedgerSnapshot},
      {u"group.income.snapshot"_s, ScreenIds::incomeSnapshot},          {u"ledger.income.snapshot"_s, ScreenIds::incomeSnapshot},
      {u"ledger.expense.snapshot"_s, ScreenIds::expenseLedger},         {u"ledger.fixed_asset.snapshot"_s, ScreenIds::fixedAssetLedger},
      {u"ledger.capital.snapshot"_s, ScreenIds::fixedAssetLedger},      {u"ledger.duties_tax.snapshot"_s, ScreenIds::dutiesTaxSnapshot},
      {u"ledger.advances.snapshot"_s, ScreenIds::advancesSnapshot},     {u"ledger.investment.snapshot"_s, ScreenIds::investmentSnapshot},
      {u"ledger.deposits.snapshot"_s, ScreenIds::depositsSnapshot},     {u"ledger.loan.snapshot"_s, ScreenIds::loanLedger},
      {u"group.sales.snapshot"_s, ScreenIds::salesGroupSnapshot},       {u"group.purchase.snapshot"_s, ScreenIds::purchaseGroupSnapshot},
      {u"group.fixed_asset.snapshot"_s, ScreenIds::fixedAssetGroupSnapshot},
      {u"group.duties_tax.snapshot"_s, ScreenIds::dutiesTaxGroupSnapshot},
      {u"group.creditors.snapshot"_s, ScreenIds::creditorsGroupSnapshot}, {u"group.advances.snapshot"_s, ScreenIds::advancesSnapshot},
      {u"group.investment.snapshot"_s, ScreenIds::investmentSnapshot},  {u"group.deposits.snapshot"_s, ScreenIds::depositsSnapshot},
      {u"expenses.movement"_s, ScreenIds::expenseMovement},             {u"expenses.sales_growth"_s, ScreenIds::expenseSalesGrowth},
      {u"expenses.head_by_month"_s, ScreenIds::expenseHeadMonths}};
  std::set<QString> seen;
  for (const Json& l : cloud_standin::ledgerSnapshotQuestionListings()) {
    const FinalQuestionListing listing = FinalQuestionListing::fromJson(l);
    SCOPED_TRACE(listing.id().toStdString());
    EXPECT_TRUE(seen.insert(listing.id()).second) << "listed twice";
    // An ASSERT, because the at() further down would throw for an id that has no entry.
    ASSERT_TRUE(screens.count(listing.id()));
    // The push count below is for one listing, so the pages of the previous one must go first.
    pushed.clear();
    QString picked;
    const auto push = std::make_shared<AnyEntity>(*this, picked);
    FinalQuestionOpen o{caller.get(), nullptr, kCompany, u"Acme Traders"_s, u"20260401"_s, u"20260630"_s, listing};
    // Run directly and not through failure(), so an exception fails the test instead of becoming a
    // text.
    run(openFinalQuestion(std::move(o), push));
    // back() on an empty vector is undefined, so the test stops here if nothing opened.
    ASSERT_FALSE(pushed.empty());
    EXPECT_EQ(pushed.back().first, screens.at(listing.id()));
    // A ledger or group question asks for its subject first; a group view and an expense comparison do not.
    const bool picks = listing.id().startsWith(u"ledger.") || listing.id() == u"group.income.snapshot";
    // ledger.sales.snapshot gives two pushes, the picker and then its screen; group.sales.snapshot
    // gives one. group.income.snapshot is the group question that still picks, and it must ask for
    // kind "group".
    EXPECT_EQ(pushed.size(), picks ? 2u : 1u);
    if (picks) EXPECT_EQ(picked, listing.id().startsWith(u"group.") ? u"group"_s : u"ledger"_s);
  }
  // Repeats were ruled out in the loop and each id was found in the table, so equal sizes mean
  // that no table entry was left unvisited.
  EXPECT_EQ(seen.size(), screens.size());
}

// Calls finalQuestionPage directly, without a caller, pages or a coroutine, so only the choice of
// page is tested and no picker step comes in between.
TEST(FinalQuestionPage, EachLineOfTheTable) {
  struct Line {
    const char* id;
    const char* destination;
    QString screen;
  };
  // The id "q" matches no id rule, so those lines are decided by their destination. B7, B4 and B5
  // share one destination yet give three different pages, B5 ending at the generic answer, so for
  // that destination the id decides.
  const std::vector<Line> lines = {
      {"expenses.movement", "", ScreenIds::expenseMovement},
      {"expenses.sales_growth", "", ScreenIds::expenseSalesGrowth},
      {"expenses.money_went", "", ScreenIds::expenseMoneyWent},
      {"expenses.monthly", "", ScreenIds::expenseMonthly},
      {"expenses.head_by_month", "", ScreenIds::expenseHeadMonths},
      {"expenses.heads.top", "", ScreenIds::expenseHeadList},
      {"B7", "customer_receivables_analysis", ScreenIds::customerDues},
      {"q", "customer_buying_payment_trend", ScreenIds::customerBuyingPaymentTrend},
      {"q", "customer_payment_speed", ScreenIds::customerPaymentSpeed},
      {"q", "customer_overdue_movement", ScreenIds::customerOverdueMovement},
      {"q", "customer_sales_directory", ScreenIds::customerSalesQuestion},
      {"sales.movement_drivers", "", ScreenIds::businessQuestionBank},
      {"sales.pending_orders", "", ScreenIds::customerSalesOrders},
      {"R12", "", ScreenIds::customerCollections},
      {"receivables.collection_priority", "", ScreenIds::chaseList},
      {"B4", "customer_receivables_analysis", ScreenIds::customerPaymentStatus},
      {"q", "receivables_by_place", ScreenIds::receivablesByPlace},
      {"q", "receivables_report", ScreenIds::receivablesBalanceQuestion},
      {"sales.items.active_without_sales", "", ScreenIds::itemsWithoutSales},
      {"q", "customer_traded_margin", ScreenIds::customerTradedMargin},
      {"q", "traded_item_margin_trend", ScreenIds::tradedMargin},
      {"q", "stock_all_item_summary", ScreenIds::stockSummary},
      {"q", "stock_item_summary", ScreenIds::stockMovement},
      {"q", "stock_fastest_moving", ScreenIds::fastestMovingItems},
      {"q", "stock_slowest_moving", ScreenIds::fastestMovingItems},
      {"sales.items.returns", "", ScreenIds::mostReturnedItems},
      {"B5", "customer_receivables_analysis", ScreenIds::finalQuestionAnswer},
      // An id wins over its destination.
      {"expenses.heads.in_minus", "receivables_report", ScreenIds::expenseHeadList},
      {"expenses.heads.in_minus", "stock_most_returned", ScreenIds::expenseHeadList},
  };
  for (const auto& l : lines) {
    // Many lines share the id "q"; for those the expected page in the failure message helps to
    // find the line.
    SCOPED_TRACE(l.id);
    FinalQuestionOpen o{nullptr, nullptr, kCompany, u"A"_s, u"20260401"_s, u"20260630"_s,
                        listing(QString::fromLatin1(l.id), QString::fromLatin1(l.destination))};
    const FinalQuestionPage page = finalQuestionPage(o);
    EXPECT_EQ(page.id, l.screen);
    EXPECT_EQ(page.properties.value(u"companyGuid"_s), kCompany);
  }
}

TEST(FinalQuestionPage, EveryExpenseHeadListOpensTheHeadListWithItsId) {
  // Without this the loop would pass on an empty list. It also makes a change in the number of
  // head lists show up here.
  ASSERT_EQ(expenseHeadListIds().size(), 3);
  for (const QString& id : expenseHeadListIds()) {
    FinalQuestionOpen o{nullptr, nullptr, kCompany, u"A"_s, u"20260401"_s, u"20260630"_s, listing(id, QString())};
    const FinalQuestionPage page = finalQuestionPage(o);
    EXPECT_EQ(page.id, ScreenIds::expenseHeadList) << id.toStdString();
    // The same screen serves each of these lists, so the id handed over is the only thing that
    // tells it which one to show.
    EXPECT_EQ(page.properties.value(u"listId"_s), id);
  }
}

TEST(FinalQuestionPage, TheGenericAnswerGetsTheFamilyAndThePreselectedSelections) {
  FinalQuestionOpen o{nullptr, nullptr, kCompany, u"A"_s, u"20260401"_s, u"20260630"_s,
                      listing(u"sales.customers"_s, u"generic"_s)};
  o.pre.customerGuid = u"c-1"_s;
  const FinalQuestionPage page = finalQuestionPage(o);
  EXPECT_EQ(page.id, ScreenIds::finalQuestionAnswer);
  // The title is the listing's family, not its question text.
  EXPECT_EQ(page.properties.value(u"title"_s), u"Receivables"_s);
  EXPECT_EQ(page.properties.value(u"questionId"_s), u"sales.customers"_s);
  // The generic answer takes its selections as JSON text, with the customer's GUID prefixed by
  // "customer:". The customer analysis page further down gets a map with a plain ledger_guid
  // instead.
  EXPECT_EQ(page.properties.value(u"selections"_s), uR"({"counterparty_key":"customer:c-1"})"_s);
  // Tests the key itself, since value() would give an invalid QVariant for a missing key without
  // saying so.
  EXPECT_FALSE(page.properties.contains(u"api"_s)) << "no API stays none";
}

TEST(FinalQuestionPreselect, Forms) {
  FinalQuestionPreselect p;
  p.customerGuid = u"c-1"_s;
  p.itemGuid = u"i-1"_s;
  // The item goes in under its bare GUID, while the customer's is prefixed. The size check makes
  // sure that unset fields add no keys of their own.
  const Json s = p.answerSelections();
  EXPECT_EQ(s.size(), 2u);
  EXPECT_EQ(s.value("item_key", ""), "i-1");
  EXPECT_EQ(s.value("counterparty_key", ""), "customer:c-1");

  // A name, a flag and a side without a GUID identify nothing, so this still counts as empty.
  FinalQuestionPreselect named;
  named.ledgerName = u"Cash"_s;
  named.isSalesLedger = true;
  named.partySide = u"receivable"_s;
  EXPECT_TRUE(named.isEmpty());
  EXPECT_FALSE(named.entityFor(u"ledger"_s, u"co"_s)) << "no GUID, no row";
  EXPECT_FALSE(p.isEmpty());

  FinalQuestionPreselect ledger;
  ledger.ledgerGuid = u"l-1"_s;
  ledger.isSalesLedger = true;
  ledger.isIncomeGroup = true;
  // The row is built from the GUID of the kind asked for. The same preselection gives nothing for
  // stock_group, as it holds no GUID of that kind.
  const auto row = ledger.entityFor(u"ledger"_s, u"co"_s);
  ASSERT_TRUE(row);
  // A missing name gives an empty label and does not stop the row from being made.
  EXPECT_EQ(row->label, u""_s);
  EXPECT_TRUE(row->isSalesLedger);
  EXPECT_FALSE(row->isIncomeGroup) << "a group's flag is not a ledger's";
  EXPECT_FALSE(ledger.entityFor(u"stock_group"_s, u"co"_s));
  EXPECT_EQ(p.customerFor(u"co"_s)->value(u"customer"_s), u""_s);
}

TEST_F(QuestionRoute, TheSupplierStepRefusesASupplierItCannotName) {
  // Another company, an empty GUID and a GUID that is not text, all refused with one sentence. The
  // last needs a type check: a plain toString() would turn 5 into "5" and let it through.
  const std::vector<QVariantMap> bad = {
      {{u"company_guid"_s, u"co-2"_s}, {u"ledger_guid"_s, u"s-1"_s}},
      {{u"company_guid"_s, kCompany}, {u"ledger_guid"_s, u""_s}},  // an empty GUID names no supplier
      {{u"company_guid"_s, kCompany}, {u"ledger_guid"_s, 5}},
  };
  for (const auto& map : bad) {
    pick = map;
    EXPECT_EQ(failure(openOf(u"q"_s, u"supplier_closing_composition"_s)), u"Supplier belongs to another company"_s);
  }
  // One picker per bad row and nothing after it: no refused supplier reached the closing page.
  EXPECT_EQ(ids(), QStringList(bad.size(), ScreenIds::supplierPicker));
  auto pre = openOf(u"q"_s, u"supplier_closing_composition"_s);
  pre.pre.ledgerGuid = u""_s;
  EXPECT_EQ(failure(pre), u"Supplier belongs to another company"_s);

  pushed.clear();
  pick = QVariantMap{{u"company_guid"_s, kCompany}, {u"ledger_guid"_s, u"s-1"_s}, {u"supplier"_s, u"Mehta"_s}};
  EXPECT_EQ(failure(openOf(u"q"_s, u"supplier_closing_composition"_s)), u""_s);
  // Stops before pushed[1] is read if the second page is missing. The extra parentheses keep the
  // commas inside the braces from splitting the macro's arguments.
  ASSERT_EQ(ids(), (QStringList{ScreenIds::supplierPicker, ScreenIds::supplierClosing}));
  EXPECT_EQ(pushed[1].second.value(u"supplier"_s), u"Mehta"_s);
}

TEST_F(QuestionRoute, TheCustomerStepAndAllSalesParties) {
  // This answer has neither a company nor a ledger GUID and is still accepted: it stands for no
  // single customer, so the company check does not apply to it.
  pick = QVariantMap{{u"all_sales_parties"_s, true}};
  EXPECT_EQ(failure(openOf(u"C3"_s, u"customer_sales_directory"_s)), u""_s);
  EXPECT_EQ(ids(), (QStringList{ScreenIds::customerPicker, ScreenIds::customerSalesQuestion}));
  // The picker has to be told to offer the choice for all parties.
  EXPECT_EQ(pushed[0].second.value(u"allSalesPartiesAction"_s), true);

  pushed.clear();
  auto chosen = openOf(u"C3"_s, u"customer_sales_directory"_s);
  // A preselected customer skips the picker and leads to another page than the all-parties answer
  // does: the analysis of that customer, with the question's id as its report.
  chosen.pre.customerGuid = u"c-7"_s;
  EXPECT_EQ(failure(chosen), u""_s);
  ASSERT_EQ(ids(), QStringList{ScreenIds::customerAnalysis});
  EXPECT_EQ(pushed[0].second.value(u"reportId"_s), u"C3"_s);
  EXPECT_EQ(pushed[0].second.value(u"selections"_s).toMap().value(u"ledger_guid"_s), u"c-7"_s);

  pushed.clear();
  pick = QVariantMap{{u"company_guid"_s, kCompany}, {u"ledger_guid"_s, u""_s}};
  EXPECT_EQ(failure(openOf(u"C3"_s, u"customer_sales_directory"_s)), u"Customer belongs to another company"_s);
  pushed.clear();
  // A closed picker is no error, unlike the row with an empty GUID just before it: the open ends
  // quietly after one push.
  pick = QVariant();
  EXPECT_EQ(failure(openOf(u"C3"_s, u"customer_sales_directory"_s)), u""_s);
  EXPECT_EQ(ids(), QStringList{ScreenIds::customerPicker}) << "a closed picker opens nothing";
}

TEST_F(QuestionRoute, ABuiltDestinationThatFailsShowsTheSnackBarForFourSeconds) {
  // The helper is one instance shared by the whole process, so messages left by other tests must
  // go before the queue is counted.
  MessageHelper::instance().clear();
  auto o = openOf(u"q"_s, u"built_sales_ledger_snapshot"_s);
  o.pre.ledgerGuid = u"l-1"_s;  // not a sales ledger
  // Here the open catches the error and shows a message, while a refused supplier or customer
  // reaches the caller as an exception.
  EXPECT_EQ(failure(o), u""_s) << "the failure goes no further";
  ASSERT_EQ(MessageHelper::instance().queue().size(), 1);
  EXPECT_EQ(MessageHelper::instance().message(), u"This question could not be opened. Please try again."_s);
  EXPECT_EQ(MessageHelper::instance().queue().first().shownFor, std::chrono::milliseconds(4000));
  EXPECT_TRUE(pushed.empty());
  MessageHelper::instance().clear();

  // Over a calling screen that is gone, nothing shows.
  auto gone = openOf(u"q"_s, u"built_sales_ledger_snapshot"_s);
  gone.pre.ledgerGuid = u"l-1"_s;
  // Destroyed only after openOf has taken the pointer. Built afterwards, the open would hold null
  // from the start, which is a different case.
  caller.reset();
  EXPECT_EQ(failure(gone), u""_s);
  EXPECT_TRUE(MessageHelper::instance().queue().isEmpty());
}

TEST_F(QuestionRoute, BuiltDestinationsGetThePreselectionTheirKindTakes) {
  auto item = openOf(u"q"_s, u"built_item_snapshot"_s);
  item.pre.itemGuid = u"i-1"_s;
  // The extra customer must not send an item question to a picker or to another page.
  item.pre.customerGuid = u"c-1"_s;
  EXPECT_EQ(failure(item), u""_s);
  ASSERT_EQ(ids(), QStringList{ScreenIds::stockSnapshot}) << "the preselected item stands in for the picker";
  EXPECT_EQ(pushed[0].second.value(u"itemGuid"_s), u"i-1"_s);

  pushed.clear();
  auto investment = openOf(u"q"_s, u"built_investment_snapshot"_s);
  investment.pre.ledgerGuid = u"l-1"_s;
  // The ledger has the right flag, so it is not refused for its kind; the picker still opens. The
  // recorder gives that picker no answer, so the run ends there.
  investment.pre.isInvestmentLedger = true;
  EXPECT_EQ(failure(investment), u""_s);
  EXPECT_EQ(ids(), QStringList{ScreenIds::questionEntityPicker}) << "this router passes it no entity";

  pushed.clear();
  auto customer = openOf(u"q"_s, u"built_customer_vouchers"_s);
  customer.pre.customerGuid = u"c-1"_s;
  customer.pre.customerName = u"Ravi"_s;
  EXPECT_EQ(failure(customer), u""_s);
  ASSERT_EQ(ids(), QStringList{ScreenIds::customerVouchers});
  EXPECT_EQ(pushed[0].second.value(u"customer"_s), u"Ravi"_s);

  pushed.clear();
  auto purchase = openOf(u"q"_s, u"built_purchase_question"_s, u"total"_s);
  // The ledger is not flagged as a purchase ledger, which does not matter for this focus. The page
  // list below is the proof that it opened, since a failure shown in the snack bar would also read
  // as empty.
  purchase.pre.ledgerGuid = u"l-1"_s;
  EXPECT_EQ(failure(purchase), u""_s) << "another focus passes no entity";
  ASSERT_EQ(ids(), QStringList{ScreenIds::purchaseQuestion});
}

TEST_F(QuestionRoute, PayablesScreensTakeTheCallersPeriodOnlyWhenAsked) {
  EXPECT_EQ(failure(openOf(u"q"_s, u"payments_due"_s)), u""_s);
  // Without keepDates the start date is left out altogether, not sent empty; the period's end
  // still goes in as the as-on date.
  EXPECT_FALSE(pushed.back().second.contains(u"fromYmd"_s));
  EXPECT_EQ(pushed.back().second.value(u"asOnYmd"_s), u"20260630"_s);
  auto keep = openOf(u"q"_s, u"payments_due"_s);
  keep.pre.keepDates = true;
  EXPECT_EQ(failure(keep), u""_s);
  EXPECT_EQ(pushed.back().second.value(u"fromYmd"_s), u"20260401"_s);
  EXPECT_EQ(failure(openOf(u"P1"_s, u"built_party_balance_questions"_s)), u""_s);
  EXPECT_EQ(pushed.back().first, ScreenIds::partyBalanceQuestion);
  // For P1 the party balance page is opened on the payable side.
  EXPECT_EQ(pushed.back().second.value(u"side"_s), u"payable"_s);
}

}  // namespace question_route_test
