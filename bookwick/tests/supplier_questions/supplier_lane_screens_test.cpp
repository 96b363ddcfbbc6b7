// The supplier question pages opened by their ids over a scripted call: what sends a request and what does
// not (chips, the days dialog, the as-on date, the comparison), "Try again", the drills and the ledger
// statement they open, the router's openings and refusals, and screenshots of each page and the days dialog.
#include "core/errors.h"
#include "final/payables/screen/payables_page_state.h"
#include "final/payables/screen/payables_screen_ids.h"
#include "final/payables/screen/payables_screens.h"
#include "kits/supplier_lane_door/supplier_lane_router.h"
#include "final/payables/screen/supplier_lane_state.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/text_keep.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/modal_await.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "kits/final_shared/final_compare_views.h"
#include "kits/report/views/onb_motion.h"
#include "tests/support/qml_harness.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_support.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "tests/support/shown_item.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace supplier_lane_screens_test {

using testing_support::run;
using namespace Qt::Literals::StringLiterals;

// Replies that echo each request.
Json answer(const QString& name, const Json& q) {
  // The two supplier cards add up to the total (100000 + 52340.5 = 152340.5) and the s1 bills to
  // his card (60000 + 40000). Ages are counted to 31 March 2024, so 15 October 2023 gives 168
  // days. The rows are fixed: another date or day count in the request changes the echoed scope
  // but not the bills.
  if (name == u"getFinalPayablesOlderBills")
    return Json{{"question_id", "payables.bills_older_than"},
                {"scope", {{"company_guid", q["company_guid"]}, {"as_on", q["as_on"]}, {"older_than_days", q["older_than_days"]}}},
                {"totals", {{"amount", "152340.5"}, {"bill_count", 3}, {"we_owe", "400000"}, {"unassessed_amount", "1200"}}},
                {"suppliers", Json::array({{{"ledger_guid", "s1"}, {"supplier", "MEHTA STEELS PVT LTD"}, {"bill_count", 2},
                                            {"oldest_bill_date", "20231015"}, {"amount", "100000"}},
                                           {{"ledger_guid", "s2"}, {"supplier", "GUPTA AGENCIES"}, {"bill_count", 1},
                                            {"oldest_bill_date", "20231201"}, {"amount", "52340.5"}}})},
                {"rows", Json::array({{{"ledger_guid", "s1"}, {"company_guid", "co-1"}, {"voucher_guid", "v1"}, {"reference_occurrence", 1},
                                       {"tally_reference", "MS/101"}, {"bill_date", "20231015"}, {"bill_age_days", 168}, {"amount", "60000"}},
                                      {{"ledger_guid", "s1"}, {"company_guid", "co-1"}, {"voucher_guid", "v2"}, {"reference_occurrence", 1},
                                       {"tally_reference", "MS/107"}, {"bill_date", "20231101"}, {"bill_age_days", 151}, {"amount", "40000"}},
                                      {{"ledger_guid", "s2"}, {"company_guid", "co-1"}, {"voucher_guid", "v3"}, {"reference_occurrence", 1},
                                       {"tally_reference", "GA/9"}, {"bill_date", "20231201"}, {"bill_age_days", 121}, {"amount", "52340.5"}}})}};
  // The four period dates come back from the request, the rest is fixed. The one quiet supplier
  // has a purchase in the comparison period and an empty main-period list, so a drill can show
  // just p1. 15 November 2023 to 31 March 2024 is the 137 days given.
  if (name == u"getFinalQuietSuppliers")
    return Json{{"question_id", "purchase.suppliers_gone_quiet"}, {"company_guid", q["company_guid"]}, {"main_from", q["from_date"]},
                {"main_to", q["to_date"]}, {"compare_from", q["compare_from_date"]}, {"compare_to", q["compare_to_date"]},
                {"totals", {{"quiet_supplier_count", 1}, {"quiet_comparison_purchases", "8000"}, {"active_supplier_count", 4}}},
                {"outside_comparison", {{"bill_count", 2}, {"party_count", 1}, {"value_exact", "1500"}}},
                {"rows", Json::array({{{"ledger_guid", "q1"}, {"supplier", "KRISHNA PACKAGING"}, {"comparison_purchases", "8000"},
                                       {"last_purchase_date", "20231115"}, {"days_since_last_purchase", 137},
                                       {"comparison_entries", Json::array({{{"voucher_guid", "p1"}, {"voucher_type", "Purchase"}, {"voucher_number", "12"},
                                                                             {"voucher_date", "20231115"}, {"amount", "8000"}}})},
                                       {"main_period_entries", Json::array()}}})}};
  // One item has two months to compare and the other has one, so the second carries no rates and
  // counts under items_not_compared. 52.5 to 55 is a rise of 2.5 / 52.5, or 4.76 percent, which
  // the page is expected to round to 4.8.
  if (name == u"getFinalSupplierRateChange")
    return Json{{"question_id", "purchase.supplier_rate_change"}, {"company_guid", q["company_guid"]}, {"supplier_guid", q["supplier_guid"]},
                {"from_date", q["from_date"]}, {"to_date", q["to_date"]},
                {"totals", {{"items_up", 1}, {"items", 2}, {"items_down", 0}, {"items_unchanged", 0}, {"items_not_compared", 1}}},
                {"items", Json::array({{{"item_guid", "i1"}, {"item_name", "MS Rod 8mm"},
                                        {"comparison", {{"state", "available"}, {"first_month", "202404"}, {"latest_month", "202409"},
                                                        {"first_rate", "52.5"}, {"latest_rate", "55"}, {"unit", "kg"}, {"percent_change", 4.76}}},
                                        {"months", Json::array({{{"month", "202404"}, {"rate", "52.5"}, {"unit", "kg"},
                                                                 {"bills", Json::array({{{"voucher_guid", "r1"}, {"voucher_number", "41"},
                                                                                         {"voucher_date", "20240410"}, {"item_amount", "5250"}}})}}})}},
                                       {{"item_guid", "i2"}, {"item_name", "Binding wire"}, {"comparison", {{"state", "one_month"}}}}})}};
  // One party with a ledger on each side. The guids d1 and c1 become part of the keys the ledger
  // test taps, so they must stay different.
  if (name == u"getFinalPartiesBothSides")
    return Json{{"question_id", "parties.customer_and_supplier"}, {"company_guid", q["company_guid"]}, {"as_on", q["as_on"]},
                {"totals", {{"parties", 1}, {"separate_ledgers", 1}, {"trades_both_ways", 1}, {"own_units", 0}}},
                {"rows", Json::array({{{"party_key", "27AAAPS1234F1Z5"}, {"label", "SHAH BROTHERS"}, {"gstin", "27AAAPS1234F1Z5"},
                                       {"separate_ledgers", true}, {"trades_both_ways", true}, {"purchase_vouchers", 3}, {"sales_vouchers", 5},
                                       {"debtor_ledgers", Json::array({{{"ledger_guid", "d1"}, {"name", "SHAH BROTHERS (SALES)"}}})},
                                       {"creditor_ledgers", Json::array({{{"ledger_guid", "c1"}, {"name", "SHAH BROTHERS (PURCHASE)"}}})}}})}};
  // habit_as_on copies the request's to_date, and the drill test relies on that to know which date
  // the bills page must receive. The first supplier takes 47 days against terms of 30, so he is
  // later; the second takes 21 against 45, so he is within.
  if (name == u"getFinalSupplierTermsVsPayment")
    return Json{{"question_id", "purchase.supplier_terms_vs_payment"}, {"company_guid", q["company_guid"]}, {"from_date", q["from_date"]},
                {"to_date", q["to_date"]}, {"habit_as_on", q["to_date"]},
                {"totals", {{"later_than_terms", 1}, {"suppliers_with_terms", 2}, {"within_terms", 1}, {"not_judged", 0}, {"suppliers_without_terms", 3}}},
                {"rows", Json::array({{{"ledger_guid", "t1"}, {"supplier", "MEHTA STEELS"}, {"credit_days", 30}, {"terms_source_label", "Credit period on his ledger"},
                                       {"habit_source", "ownRecent"}, {"habit_days", 47}, {"habit_source_label", "From 5 of his bills cleared in the last year"},
                                       {"verdict", "later"},
                                       {"habit_invoices", Json::array({{{"company_guid", "co-1"}, {"voucher_guid", "h1"}, {"reference", "MS/90"},
                                                                        {"bill_date", "20240501"}, {"counted_days", 47}, {"original_amount", "20000"}}})}},
                                      {{"ledger_guid", "t2"}, {"supplier", "GUPTA AGENCIES"}, {"credit_days", 45}, {"terms_source_label", "Credit period on his ledger"},
                                       {"habit_source", "ownWidened"}, {"habit_days", 21}, {"habit_source_label", "From 3 of his bills"},
                                       {"verdict", "within"}, {"habit_invoices", Json::array()}}})}};
  // A name with no reply becomes a null Json, which Script turns into a failed call. A misspelt or
  // new request name therefore shows up as a failed page, not as an empty one.
  return nullptr;
}

// Stands in for the cloud: it keeps the requests in order and answers from answer(). The route
// captures this object's address, so a Script must stay where it was built and outlive the calls
// made through it.
struct Script {
  std::vector<std::pair<QString, Json>> calls;
  // Read at the time of the call, so a test can turn failure on, open a page, turn it off and then
  // retry on the same route.
  bool fail = false;
  // The name and the request are taken by value, so the coroutine holds its own copies and does
  // not depend on the caller's.
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    // Recorded before the failure check, so a failed request counts too. That is why a failure and
    // one retry make two calls.
    calls.emplace_back(name, q);
    Json r = answer(name, q);
    // Thrown inside the coroutine, so the error travels in the task and reaches the page when it
    // awaits the reply.
    if (fail || r.is_null()) throw std::runtime_error("the cloud is away");
    co_return r;
  });
};

// Hosts the real pages in a QML window, with the network, the pickers and the navigation replaced
// by members a test can set or read. A test calls host() first, then open(), then tap(), and
// checks the calls, the built rows, the shown items and the pushes.
class LaneScreens : public ::testing::Test {
 protected:
  // Runs for each test, since Scripted keeps a pointer to the fixture and gtest builds a new
  // fixture per test. The dashboard and the ledger statement are placeholders: the tests need
  // their ids to open, not their content.
  LaneScreens() {
    OnbMotion::setAnimationsOff(true);
    ScreenRegistry::registerPlaceholder(u"dashboard"_s, u"Home"_s);
    ScreenRegistry::registerPlaceholder(ScreenIds::universalLedgerDrilldown, u"Ledger"_s);
    registerPayablesScreens(std::make_shared<Scripted>(this));
  }
  // The as-on picker gives `picked`; pushes are recorded and opened; the compare picker and the current year
  // give what a test points them at, else the program's own.
  class Scripted : public PayablesServices {
   public:
    explicit Scripted(LaneScreens* t) : t_(t) {}
    // The dialog is skipped and the answer is read from the fixture when the picker is asked for,
    // so a test sets picked before it taps the date.
    QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost*, QString, QString, CallRoutePtr) override {
      co_return t_->picked;
    }
    // Records the push before opening, so a test can check the inputs handed over and also the
    // page that results from them.
    void push(QString id, QVariantMap p) override {
      t_->pushed.emplace_back(id, p);
      Navigator::instance().open(id, p);
    }
    QCoro::Task<std::optional<FinalCompareChoice>> chooseCompare(DialogHost* host, FinalDateApi* api,
                                                                 std::optional<FinalDateSelection> compare,
                                                                 FinalDateSelection main,
                                                                 FinalCompareRelation relation) override {
      // Two levels of absence are kept apart. A null pointer runs the program's own picker; a
      // pointer to an empty optional is a picker closed without a choice; a pointer to a filled
      // one is the choice itself.
      if (!t_->compareGiven)
        co_return co_await PayablesServices::chooseCompare(host, api, std::move(compare), std::move(main), relation);
      co_return *t_->compareGiven;
    }
    QCoro::Task<std::optional<FinalDateSelection>> currentYear(CallRoutePtr rpc) override {
      // Same scheme as the compare picker: null asks the program, which may use the call route,
      // while a pointer to an empty optional means that no current year is known.
      if (!t_->yearGiven) co_return co_await PayablesServices::currentYear(std::move(rpc));
      co_return *t_->yearGiven;
    }

   private:
    LaneScreens* t_;
  };
  // The navigator, the brightness and the font scale are shared by the whole process, so they are
  // put back for the next test. Pages are dropped here, in the destructor body, while the harness
  // and the script they use still exist; members are destroyed after it.
  ~LaneScreens() override {
    Navigator::instance().replaceAll(u"dashboard"_s);
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
  }
  // Returns void because a gtest ASSERT can stand only in a function that does. The default size
  // is a phone in portrait; the screenshots pass a wider one as well.
  void host(QSize size = QSize(390, 844)) {
    h->stepAnimations();
    ASSERT_TRUE(h->load(QUrl::fromLocalFile(QStringLiteral(VELMORA_SUPPLIER_QUESTIONS_TEST_DIR "/PageHost.qml")), {}, size));
    Navigator::instance().replaceAll(u"dashboard"_s);
    h->settleLayout();
  }
  // The state of the page on top, looked up afresh. It is null when there is no page or when the
  // page keeps another kind of state, as a drill page may. After a drill it no longer refers to
  // the page that was tapped.
  SupplierLaneState* state() {
    QObject* page = Navigator::instance().currentPage();
    return page ? qobject_cast<SupplierLaneState*>(page->property("screenState").value<QObject*>()) : nullptr;
  }
  void settle() {
    // A page without a lane state counts as settled, otherwise a drill to such a page would wait
    // for a loading flag that does not exist.
    h->settleUntil([this] { return !state() || !state()->loading(); });
    h->settleLayout();
  }
  // Takes the inputs by value, so adding the company and the route leaves the caller's map alone.
  // The three added keys replace any of the same name.
  void open(const QString& id, QVariantMap p) {
    p.insert(u"companyGuid"_s, u"co-1"_s);
    p.insert(u"companyName"_s, u"Sahyadri Traders"_s);
    p.insert(u"call"_s, QVariant::fromValue(script->route));
    Navigator::instance().open(id, p);
    settle();
    // A new page has a new state, so the scripted dialogs are set on each opening. This comes
    // after the first load, so a dialog asked for during that load would not be scripted.
    if (SupplierLaneState* s = state()) s->setDialogs(&dialogs);
  }
  // Leaves the open page, so that the next open() starts from a fresh one and not from the old
  // page's period or comparison.
  void reset() {
    Navigator::instance().replaceAll(u"dashboard"_s);
    h->settle(20);
  }
  // Hands the key to the state directly, without a mouse event, so a row that is scrolled out of
  // view can be tapped too. A lane page must be on top: state() is not checked here.
  void tap(const QString& key) {
    state()->tap(key);
    settle();
  }
  QQuickItem* shown(const QString& name) { return firstShownDepthFirst(h->window()->contentItem(), name); }
  std::unique_ptr<QmlHarness> harness = std::make_unique<QmlHarness>();
  // A plain alias of harness. Whoever replaces the harness must set this again, as the screenshots
  // do.
  QmlHarness* h = harness.get();
  std::unique_ptr<Script> script = std::make_unique<Script>();
  ScriptedDialogs dialogs;
  std::optional<QString> picked;
  std::vector<std::pair<QString, QVariantMap>> pushed;
  // Points at a test's own variable, so the test can change the answer later without setting the
  // pointer again. The variable must live as long as taps may read it.
  const std::optional<FinalCompareChoice>* compareGiven = nullptr;
  const std::optional<FinalDateSelection>* yearGiven = nullptr;
};

TEST_F(LaneScreens, OlderBillsChipsDialogAndDrill) {
  host();
  open(ScreenIds::payablesOlderBills, {{u"asOn"_s, u"20240331"_s}, {u"days"_s, 90}});
  SupplierLaneState* s = state();
  ASSERT_TRUE(s) << "the page on its id";
  ASSERT_EQ(script->calls.size(), 1u);
  // Comparing the whole text also fixes the order of the keys and shows that nothing else is sent.
  EXPECT_EQ(script->calls[0].second.dump(), R"({"company_guid":"co-1","as_on":"20240331","older_than_days":90})");
  EXPECT_TRUE(shown(u"older-bills-supplier-s1"_s));
  EXPECT_TRUE(shown(u"older-bills-days-90"_s));
  EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join('\n').toStdString();
  // The selected chip makes no call; the same as-on date neither.
  tap(u"older-bills-days-90"_s);
  picked = u"20240331"_s;
  tap(u"older-bills-date"_s);
  EXPECT_EQ(script->calls.size(), 1u);
  // 45 typed: a call over 45, no preset selected, the action chip names 45.
  dialogs.answerDialog = [](const ModalRequest& r) {
    // The dialog must start from the day count now in use, not from a blank.
    EXPECT_EQ(r.properties.value(u"days"_s).toInt(), 90);
    EXPECT_TRUE(r.view.toString().endsWith(u"LaneDaysDialog.qml"_s));
    return std::optional<QVariant>(u"45"_s);
  };
  tap(u"older-bills-days-other"_s);
  ASSERT_EQ(script->calls.size(), 2u);
  // The dialog gave the text "45"; the comparison with a number passes only if the page turned it
  // into one before sending.
  EXPECT_EQ(script->calls[1].second["older_than_days"], 45);
  // Items 0 to 3 are the preset day counts, with 90 at index 2, and item 4 is the chip for any
  // other count. The row is found again after the next tap instead of keeping this pointer.
  const payables_view::Row* chips = s->built().find(u"older-bills-days"_s);
  ASSERT_TRUE(chips);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(chips->items[i].toMap()[u"selected"_s].toBool());
  EXPECT_EQ(chips->items[4].toMap()[u"text"_s].toString(), u"Over 45 days · Change"_s);
  EXPECT_EQ(s->built().rows[0].text, u"How much do we owe suppliers on bills older than 45 days?"_s);
  // Going back to a preset is a change from 45, so it does send a request, unlike the tap on 90 at
  // the start. The last chip must then drop its number.
  tap(u"older-bills-days-90"_s);
  EXPECT_EQ(script->calls.size(), 3u);
  EXPECT_TRUE(s->built().find(u"older-bills-days"_s)->items[2].toMap()[u"selected"_s].toBool());
  EXPECT_EQ(s->built().find(u"older-bills-days"_s)->items[4].toMap()[u"text"_s].toString(), u"Other"_s);
  // A cancelled dialog changes nothing; a new as-on date reloads.
  dialogs.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(); };
  tap(u"older-bills-days-other"_s);
  EXPECT_EQ(script->calls.size(), 3u);
  // The day count is still 90 here, since the cancelled dialog left it alone; the drill below
  // checks that both values go along.
  picked = u"20240229"_s;
  tap(u"older-bills-date"_s);
  ASSERT_EQ(script->calls.size(), 4u);
  EXPECT_EQ(script->calls[3].second["as_on"], "20240229");
  // The card opens the supplier's own bills.
  tap(u"older-bills-supplier-s1"_s);
  ASSERT_FALSE(pushed.empty());
  EXPECT_EQ(pushed.back().first, ScreenIds::supplierOldBills);
  // The supplier's bills travel as JSON text inside the page inputs. Of the three rows in the
  // reply two belong to s1, and those two must be the ones handed over.
  const Json map = json::parse(pushed.back().second.value(u"map"_s).toString().toUtf8());
  EXPECT_EQ(map["bills"].size(), 2u);
  EXPECT_EQ(map["days"], 90);
  EXPECT_EQ(pushed.back().second.value(u"asOn"_s).toString(), u"20240229"_s);
  // The pushed page has to be laid out before its rows can be found as shown items.
  h->settleLayout();
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::supplierOldBills);
  EXPECT_TRUE(shown(u"older-bill-v1-1"_s));
}

TEST_F(LaneScreens, FailureRetryAndTheNewestAnswerOnly) {
  host();
  script->fail = true;
  open(ScreenIds::supplierTermsPayment, {{u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s}});
  // The pointer stays good over the retry, which reloads this page and does not open another.
  SupplierLaneState* s = state();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->built().find(u"terms-payment-failed"_s));
  // The button may lie outside the visible part, so a built row with its key is accepted as well.
  EXPECT_TRUE(shown(u"terms-payment-retry"_s) || s->built().find(u"terms-payment-retry"_s));
  script->fail = false;
  tap(u"terms-payment-retry"_s);
  EXPECT_EQ(script->calls.size(), 2u);
  EXPECT_EQ(s->built().find(u"terms-payment-verdict-t1"_s)->text, u"Paid later than terms"_s);
  // The card opens his bills, on the habit's date.
  tap(u"terms-payment-supplier-t1"_s);
  ASSERT_FALSE(pushed.empty());
  EXPECT_EQ(pushed.back().first, ScreenIds::supplierHabitBills);
  // The date is the reply's habit_as_on, which the script copied from the period's end, 31 March
  // 2025.
  EXPECT_EQ(pushed.back().second.value(u"asOn"_s).toString(), u"20250331"_s);
}

TEST_F(LaneScreens, QuietComparisonPreviousAndCustom) {
  const auto period = [](const QString& from, const QString& to) {
    FinalDateSelection p;
    p.fromYmd = from;
    p.toYmd = to;
    return p;
  };
  host();
  open(ScreenIds::quietSuppliers, {{u"fromYmd"_s, u"20240101"_s}, {u"toYmd"_s, u"20240331"_s}});
  SupplierLaneState* s = state();
  ASSERT_TRUE(s);
  ASSERT_EQ(script->calls.size(), 1u);
  // The length is matched in whole months, not in days: January to March 2024 has 91 days, October
  // to December 2023 has 92. Counting back 91 days would start on 2 October.
  EXPECT_EQ(script->calls[0].second["compare_from_date"], "20231001") << "the equal-length period before";
  EXPECT_EQ(script->calls[0].second["compare_to_date"], "20231231");
  // The shared comparison control names the previous period.
  ASSERT_TRUE(shown(u"final-compare-relation"_s));
  EXPECT_EQ(shown(u"final-compare-relation"_s)->property("text").toString(), u"Compare with · Previous period"_s);
  reset();
  // Both comparison dates are given, so they are used as they are. They are the same quarter a
  // year earlier, yet the control names no relation: the page does not work one out from the
  // dates.
  open(ScreenIds::quietSuppliers, {{u"fromYmd"_s, u"20240101"_s}, {u"toYmd"_s, u"20240331"_s},
                                   {u"compareFromYmd"_s, u"20230101"_s}, {u"compareToYmd"_s, u"20230331"_s}});
  // The first page is gone after reset(), so the state is fetched again.
  s = state();
  ASSERT_TRUE(s);
  ASSERT_EQ(script->calls.size(), 2u);
  EXPECT_EQ(script->calls[1].second["compare_from_date"], "20230101");
  ASSERT_TRUE(shown(u"final-compare-relation"_s));
  EXPECT_EQ(shown(u"final-compare-relation"_s)->property("text").toString(), u"Compare with"_s);
  EXPECT_EQ(shown(u"final-comparison-applied"_s)->property("text").toString(),
            finalCompareRangeText(period(u"20230101"_s, u"20230331"_s)));
  // Looked up at each use, because a reload may rebuild the control and leave an earlier pointer
  // behind.
  const auto control = [this] {
    QQuickItem* item = shown(u"quiet-compare-control"_s);
    return item ? qobject_cast<FinalCompareControlState*>(item->property("controlState").value<QObject*>()) : nullptr;
  };
  ASSERT_TRUE(control());
  // "Remove comparison" brings back the period before and reloads; again reloads once more.
  control()->remove();
  settle();
  ASSERT_EQ(script->calls.size(), 3u);
  EXPECT_EQ(script->calls[2].second["compare_from_date"], "20231001");
  EXPECT_EQ(s->relation(), FinalCompareRelation::before);
  // Removing when the previous period is already in use still sends a request, with the same body.
  // This differs from the day chips and the as-on date, where an unchanged value sends nothing.
  control()->remove();
  settle();
  ASSERT_EQ(script->calls.size(), 4u);
  EXPECT_EQ(script->calls[3].second, script->calls[2].second);
  // A choice from the compare-periods picker is applied whole; a closed picker changes nothing.
  std::optional<FinalCompareChoice> choice;
  // The optional is still empty, so the first change() acts as a closed picker. Filling it below
  // is enough for the second.
  compareGiven = &choice;
  control()->change();
  settle();
  EXPECT_EQ(script->calls.size(), 4u) << "closed without a choice";
  // The main period comes first and the comparison last. Both are replaced at once: the request
  // must carry April to June 2024 against April to June 2023.
  choice = FinalCompareChoice{period(u"20240401"_s, u"20240630"_s), FinalCompareRelation::lastYear, period(u"20230401"_s, u"20230630"_s)};
  ASSERT_TRUE(control());
  control()->change();
  settle();
  ASSERT_EQ(script->calls.size(), 5u);
  EXPECT_EQ(script->calls[4].second["from_date"], "20240401");
  EXPECT_EQ(script->calls[4].second["compare_from_date"], "20230401");
  EXPECT_EQ(s->relation(), FinalCompareRelation::lastYear);
  ASSERT_TRUE(shown(u"final-compare-relation"_s));
  EXPECT_EQ(shown(u"final-compare-relation"_s)->property("text").toString(), u"Compare with · Same period last year"_s);
  // The card opens its entries.
  tap(u"quiet-supplier-q1"_s);
  EXPECT_EQ(pushed.back().first, ScreenIds::payablesEntryList);
  h->settleLayout();
  // p1 stands in the reply's comparison entries and the main-period list is empty, so the row
  // shows that the comparison purchases were passed on.
  EXPECT_TRUE(shown(u"entry-p1"_s));
  // A main period whose dates cannot be read sends nothing.
  reset();
  // "2024" is not a full year-month-day date. The count stays at 5 and the page shows a failure
  // row, so the check is made before the route is used.
  open(ScreenIds::quietSuppliers, {{u"fromYmd"_s, u"2024"_s}, {u"toYmd"_s, u"20240331"_s}});
  EXPECT_EQ(script->calls.size(), 5u);
  EXPECT_TRUE(state()->built().find(u"lane-failed"_s));
}

TEST_F(LaneScreens, PartiesLedgerOpensTheCurrentYearAndSameDateDoesNotReload) {
  host();
  open(ScreenIds::partiesBothSides, {{u"asOn"_s, u"20240331"_s}});
  SupplierLaneState* s = state();
  ASSERT_TRUE(s);
  // The date the page already shows, so picking it must leave the count at the one call from
  // opening.
  picked = u"20240331"_s;
  tap(u"parties-both-date"_s);
  EXPECT_EQ(script->calls.size(), 1u);
  FinalDateSelection fy;
  fy.fromYmd = u"20240401"_s;
  fy.toYmd = u"20250331"_s;
  std::optional<FinalDateSelection> year = fy;
  yearGiven = &year;
  // The page has just an as-on date, 31 March 2024, while a statement needs a period. The period
  // comes from the current-year service, here April 2024 to March 2025.
  tap(u"party-ledger-c1"_s);
  ASSERT_FALSE(pushed.empty());
  EXPECT_EQ(pushed.back().first, ScreenIds::universalLedgerDrilldown);
  EXPECT_EQ(pushed.back().second.value(u"ledgerGuid"_s).toString(), u"c1"_s);
  EXPECT_EQ(pushed.back().second.value(u"fromYmd"_s).toString(), u"20240401"_s);
  EXPECT_EQ(pushed.back().second.value(u"toYmd"_s).toString(), u"20250331"_s);
  EXPECT_EQ(pushed.back().second.value(u"sourceLabel"_s).toString(), u"Customer and supplier"_s);
  // The statement is on top after the push, and tap() needs the parties page there again.
  Navigator::instance().back();
  h->settleLayout();
  const size_t before = pushed.size();
  // Empties the variable yearGiven still points at, so the service now answers that there is no
  // year.
  year.reset();
  tap(u"party-ledger-d1"_s);
  EXPECT_EQ(pushed.size(), before) << "no year: nothing opens";
}

TEST_F(LaneScreens, RateChangeDrillOpensTheMonthsEntries) {
  host();
  open(ScreenIds::supplierRateChange,
       {{u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s}, {u"supplierGuid"_s, u"s1"_s}, {u"supplierName"_s, u"MEHTA STEELS"_s}});
  ASSERT_TRUE(state());
  // The supplier goes by his guid; his name is an input for the page and is not sent.
  EXPECT_EQ(script->calls[0].second.dump(), R"({"company_guid":"co-1","supplier_guid":"s1","from_date":"20240401","to_date":"20250331"})");
  EXPECT_EQ(state()->built().find(u"rate-item-i1-change"_s)->amount, u"+4.8%"_s);
  // The period control shows the period; a period handed back by it reloads over the new dates.
  ASSERT_TRUE(shown(u"final-date-applied"_s));
  // The expected date goes through the same text_keep call as the shown one, since a plain string
  // would not match the joined text.
  EXPECT_TRUE(shown(u"final-date-applied"_s)->property("text").toString().contains(text_keep::together(u"01-Apr-2024"_s)));
  // Stands for what the period control hands back. The label and the key come with the dates, but
  // the request must carry the dates alone.
  state()->choosePeriod({{u"fromYmd"_s, u"20240701"_s}, {u"toYmd"_s, u"20240930"_s}, {u"label"_s, u"Custom range"_s}, {u"key"_s, u"custom"_s}});
  settle();
  ASSERT_EQ(script->calls.size(), 2u);
  EXPECT_EQ(script->calls[1].second["from_date"], "20240701");
  EXPECT_EQ(script->calls[1].second["to_date"], "20240930");
  tap(u"rate-item-i1"_s);
  EXPECT_EQ(pushed.back().first, ScreenIds::payablesEntryList);
  h->settleLayout();
  // The reply does not filter by period, so the April bill r1 is still there after the change to
  // July to September.
  EXPECT_TRUE(shown(u"entry-r1"_s));
}

// The router, over a recording push.
struct Pushes {
  std::vector<std::pair<QString, QVariantMap>> seen;
  // An invalid value unless set, which the router must take as a picker closed without a choice.
  QVariant pickerAnswer;
  // Keeps a reference to its Pushes, so that object must outlive the router call. Only the
  // picker's push returns something; other pages give an invalid value.
  struct Recording final : SupplierLanePusher {
    explicit Recording(Pushes& p) : p(p) {}
    QCoro::Task<QVariant> push(QString id, QVariantMap props) override {
      p.seen.emplace_back(id, props);
      co_return id == ScreenIds::supplierPicker ? p.pickerAnswer : QVariant();
    }
    Pushes& p;
  };
  SupplierLanePusherPtr push() { return std::make_shared<Recording>(*this); }
};

// A complete request apart from the supplier and the comparison dates, which a test adds when it
// needs them. A null context stands for a calling page that is gone.
SupplierLaneOpen laneOpen(QObject* context, Pushes& p, const char* id) {
  SupplierLaneOpen o;
  o.context = context;
  o.companyGuid = u"co-1"_s;
  o.companyName = u"Sahyadri Traders"_s;
  o.questionId = QString::fromLatin1(id);
  o.fromYmd = u"20240101"_s;
  o.toYmd = u"20240331"_s;
  o.push = p.push();
  return o;
}

TEST(SupplierLaneRouter, EachIdOpensItsPageWithItsInputs) {
  // The router's ids are the ones the payables area registers its pages under.
  EXPECT_EQ(supplier_lane::page_ids::olderBills, ScreenIds::payablesOlderBills);
  EXPECT_EQ(supplier_lane::page_ids::quiet, ScreenIds::quietSuppliers);
  EXPECT_EQ(supplier_lane::page_ids::rateChange, ScreenIds::supplierRateChange);
  EXPECT_EQ(supplier_lane::page_ids::parties, ScreenIds::partiesBothSides);
  EXPECT_EQ(supplier_lane::page_ids::terms, ScreenIds::supplierTermsPayment);
  EXPECT_EQ(supplier_lane::page_ids::supplierPicker, ScreenIds::supplierPicker);
  QObject context;
  struct Case {
    const char* id;
    QString screen;
    QVariantMap expected;
  };
  // The as-on pages get the period's end, 31 March 2024, as their date, and older bills starts at
  // 90 days, which the request does not mention.
  const std::vector<Case> cases{
      {"payables_bills_older_than", ScreenIds::payablesOlderBills, {{u"asOn"_s, u"20240331"_s}, {u"days"_s, 90}}},
      {"parties_customer_and_supplier", ScreenIds::partiesBothSides, {{u"asOn"_s, u"20240331"_s}}},
      {"purchase_quiet_suppliers", ScreenIds::quietSuppliers, {{u"fromYmd"_s, u"20240101"_s}, {u"toYmd"_s, u"20240331"_s}}},
  };
  for (const Case& c : cases) {
    Pushes p;
    SupplierLaneOpen o = laneOpen(&context, p, c.id);
    o.supplierGuid = u"s1"_s;  // ignored by all but the rate question
    run(openSupplierLaneQuestion(o));
    ASSERT_EQ(p.seen.size(), 1u) << c.id;
    EXPECT_EQ(p.seen[0].first, c.screen);
    // Checks the listed inputs and lets others pass, so the absence of the supplier is checked on
    // its own below.
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it) EXPECT_EQ(p.seen[0].second.value(it.key()), it.value()) << c.id;
    EXPECT_FALSE(p.seen[0].second.contains(u"supplierGuid"_s)) << c.id;
    EXPECT_EQ(p.seen[0].second.value(u"companyGuid"_s).toString(), u"co-1"_s);
  }
  // One comparison date gives none; both give the custom period.
  Pushes one;
  SupplierLaneOpen o = laneOpen(&context, one, "purchase_quiet_suppliers");
  // A lone start date is dropped without an error, so the page falls back to its own comparison.
  o.compareFromYmd = u"20231001"_s;
  run(openSupplierLaneQuestion(o));
  EXPECT_FALSE(one.seen[0].second.contains(u"compareFromYmd"_s));
  Pushes both;
  o = laneOpen(&context, both, "purchase_quiet_suppliers");
  o.compareFromYmd = u"20231001"_s;
  o.compareToYmd = u"20231231"_s;
  run(openSupplierLaneQuestion(o));
  EXPECT_EQ(both.seen[0].second.value(u"compareToYmd"_s).toString(), u"20231231"_s);
  // Terms.
  Pushes terms;
  // The terms question has its own entry function and does not go through
  // openSupplierLaneQuestion.
  run(openSupplierTermsPaymentQuestion(laneOpen(&context, terms, "purchase_supplier_terms_payment")));
  ASSERT_EQ(terms.seen.size(), 1u);
  EXPECT_EQ(terms.seen[0].first, ScreenIds::supplierTermsPayment);
}

TEST(SupplierLaneRouter, RateChangeSupplierPreselectedPickedOrRefused) {
  QObject context;
  Pushes pre;
  SupplierLaneOpen o = laneOpen(&context, pre, "purchase_supplier_rate_change");
  o.supplierGuid = u"s1"_s;
  run(openSupplierLaneQuestion(o));
  ASSERT_EQ(pre.seen.size(), 1u) << "at once, no picker";
  EXPECT_EQ(pre.seen[0].first, ScreenIds::supplierRateChange);
  EXPECT_EQ(pre.seen[0].second.value(u"supplierName"_s).toString(), QString()) << "no name: empty";
  // Picked.
  Pushes picked;
  // The picker answers with snake_case keys, and the router turns them into the page's own input
  // names.
  picked.pickerAnswer = QVariantMap{{u"company_guid"_s, u"co-1"_s}, {u"ledger_guid"_s, u"s7"_s}, {u"supplier"_s, u"RAJ METALS"_s}};
  run(openSupplierLaneQuestion(laneOpen(&context, picked, "purchase_supplier_rate_change")));
  ASSERT_EQ(picked.seen.size(), 2u);
  EXPECT_EQ(picked.seen[0].first, ScreenIds::supplierPicker);
  EXPECT_EQ(picked.seen[1].second.value(u"supplierGuid"_s).toString(), u"s7"_s);
  EXPECT_EQ(picked.seen[1].second.value(u"supplierName"_s).toString(), u"RAJ METALS"_s);
  // Closed picker: nothing more.
  Pushes closed;
  run(openSupplierLaneQuestion(laneOpen(&context, closed, "purchase_supplier_rate_change")));
  EXPECT_EQ(closed.seen.size(), 1u);
  // Another company's pick, or a ledger that is not text.
  for (const QVariantMap& bad : {QVariantMap{{u"company_guid"_s, u"co-2"_s}, {u"ledger_guid"_s, u"s7"_s}},
                                 QVariantMap{{u"company_guid"_s, u"co-1"_s}, {u"ledger_guid"_s, 7}}}) {
    Pushes other;
    other.pickerAnswer = bad;
    // Caught by hand and not with EXPECT_THROW, because the text meant for the user is checked
    // too. Both bad picks give the same message, even the one from the right company whose ledger
    // is the number 7.
    try {
      run(openSupplierLaneQuestion(laneOpen(&context, other, "purchase_supplier_rate_change")));
      ADD_FAILURE() << "no error";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), u"Supplier belongs to another company"_s);
    }
    // The one push is the picker itself; the rate page must not follow it.
    EXPECT_EQ(other.seen.size(), 1u);
  }
  // An unknown id: an argument error and nothing pushed.
  Pushes unknown;
  try {
    run(openSupplierLaneQuestion(laneOpen(&context, unknown, "purchase_something_else")));
    ADD_FAILURE() << "no error";
  } catch (const ArgumentError& e) {
    EXPECT_EQ(e.userMessage(), u"Unknown supplier question destination"_s);
  }
  EXPECT_TRUE(unknown.seen.empty());
  // The calling page gone: nothing pushed.
  Pushes gone;
  // The id is a known one, so the missing context alone stops the push. Both entry functions
  // return without an error.
  SupplierLaneOpen g = laneOpen(nullptr, gone, "payables_bills_older_than");
  run(openSupplierLaneQuestion(g));
  run(openSupplierTermsPaymentQuestion(g));
  EXPECT_TRUE(gone.seen.empty());
}

// Two brightnesses, two sizes and two font scales make 8 looks. A look has 5 pages, 4 drills and
// the days dialog, which is 10 pictures, so 80 in all.
TEST_F(LaneScreens, Screenshots) {
  struct Page {
    const char* name;
    QString id;
    QVariantMap in;
    // The key to tap for the second picture; empty means that the page has none, as with parties,
    // whose ledger opens a placeholder.
    QString drill;
  };
  const std::vector<Page> pages{
      {"older_bills", ScreenIds::payablesOlderBills, {{u"asOn"_s, u"20240331"_s}, {u"days"_s, 90}}, u"older-bills-supplier-s1"_s},
      {"quiet", ScreenIds::quietSuppliers, {{u"fromYmd"_s, u"20240101"_s}, {u"toYmd"_s, u"20240331"_s}}, u"quiet-supplier-q1"_s},
      {"rate", ScreenIds::supplierRateChange,
       {{u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s}, {u"supplierGuid"_s, u"s1"_s}, {u"supplierName"_s, u"MEHTA STEELS"_s}},
       u"rate-item-i1"_s},
      {"parties", ScreenIds::partiesBothSides, {{u"asOn"_s, u"20240331"_s}}, QString()},
      {"terms", ScreenIds::supplierTermsPayment, {{u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s}}, u"terms-payment-supplier-t1"_s},
  };
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        // Brightness and scale are set before the new window is built, so its pages are drawn with
        // them from the start.
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        // The old pages are left before the harness that shows them is replaced.
        Navigator::instance().replaceAll(u"dashboard"_s);
        harness = std::make_unique<QmlHarness>();
        h = harness.get();
        host(size);
        // Gives a name such as dark_1280_x1.3, so that no two looks write to the same picture.
        const QString look = u"%1_%2_x%3"_s.arg(dark ? u"dark"_s : u"light"_s).arg(size.width()).arg(scale);
        for (const Page& p : pages) {
          reset();
          open(p.id, p.in);
          ASSERT_TRUE(state()) << p.name;
          h->settle(80);
          const QString name = u"supplier_%1_%2"_s.arg(QString::fromLatin1(p.name), look);
          EXPECT_FALSE(h->savePng(name).isEmpty());
          EXPECT_TRUE(h->warnings().isEmpty()) << name.toStdString() << "\n" << h->warnings().join('\n').toStdString();
          if (!p.drill.isEmpty()) {
            state()->tap(p.drill);
            h->settle(80);
            EXPECT_FALSE(h->savePng(name + u"_drill"_s).isEmpty());
          }
        }
        // The days dialog, drawn for real over the older-bills page.
        reset();
        // Opened through the navigator and not through open(), which would set the scripted
        // dialogs and answer the dialog without drawing it.
        Navigator::instance().open(ScreenIds::payablesOlderBills, {{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri Traders"_s},
                                                                   {u"asOn"_s, u"20240331"_s}, {u"call"_s, QVariant::fromValue(script->route)}});
        settle();
        state()->tap(u"older-bills-days-other"_s);
        // The dialog opens on its own time, so the picture waits until a modal is counted as open.
        ASSERT_TRUE(h->settleUntil([&] { return openModalCount() > 0; }));
        h->settle(200);
        EXPECT_FALSE(h->savePng(u"supplier_older_bills_days_dialog_"_s + look).isEmpty());
        // The dialog is still unanswered here. Its page is left first, so that the next look
        // starts from the dashboard.
        Navigator::instance().replaceAll(u"dashboard"_s);
        h->settle(50);
      }
}

}  // namespace supplier_lane_screens_test
