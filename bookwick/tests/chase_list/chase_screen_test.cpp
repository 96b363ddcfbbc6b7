// The chase list over a scripted route: the read and its sections, tabs and paging, search, the missing
// customer, back, the Call-today answer's sentences and cards, the rules sheet, the previews; and the
// screen drawn offscreen as the Question Bank's id opens it, with screenshots of every view.
#include "core/errors.h"
#include "final/receivables/chase/chase_list_screen.h"
#include "final/receivables/chase/chase_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "tests/support/routed_view.h"
#include "tests/chase_list/chase_fixture.h"
#include "tests/support/qml_harness.h"
#include "tests/support/recording_share_sheet.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

namespace chase_screen_test {

namespace cf = chase_fixture;
using testing_support::run;

// Lets the event loop run in short waits, so that a read or dialog started by the state can go
// through its queued steps before the test looks at the result.
void spin(int turns = 5) {
  for (int i = 0; i < turns; ++i) QTest::qWait(2);
}

// Answers every read with `reply` (its as_on set to the day asked), or fails while `failures` last.
struct Script {
  Json reply = cf::reply(5);
  int failures = 0;
  std::vector<Json> asked;
  CallRoutePtr route() {
    // The lambda holds a pointer to this Script, which must therefore outlive the route. The reply
    // is read at each call, so a test can change it between two reads of the same route.
    return makeCallRoute([this](QString, Json q) -> QCoro::Task<Json> {
      // Noted before the failure check, so failed reads are counted in `asked` too.
      asked.push_back(q);
      if (failures > 0) {
        --failures;
        throw FormatError(QStringLiteral("offline"));
      }
      Json r = reply;
      // The page refuses an answer for another day than the one it asked for, so the scripted
      // answer has to repeat the day of the question.
      r["selections"]["as_on"] = q["as_on"];
      co_return r;
    });
  }
};

// Drives a ChaseListState without any QML. A test edits script.reply, calls open() or retry(),
// lets the loop spin and reads the state; what the state asks of its services ends up in the
// fixture's own members.
class ChaseScreenCases : public ::testing::Test {
 protected:
  // The picker answers `picked`; the pages opened and the closes are recorded; shares go to `sheet`.
  class Recording final : public ChaseListServices {
   public:
    explicit Recording(ChaseScreenCases* cases) : cases_(cases) { shareSheet = &cases->sheet; }
    // `picked` is read at the time of the call, so a test sets it before calling chooseAsOn().
    QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost*, QString, QString) override { co_return cases_->picked; }
    void open(QString id, QVariantMap p) override { cases_->pushed.push_back({id, p}); }
    void close() override { ++cases_->closed; }

   private:
    ChaseScreenCases* cases_;
  };
  // The services and the dialog host are set before any test opens the state. The constructor body
  // runs after the members are built, so the sheet whose address Recording takes already exists.
  ChaseScreenCases() {
    state.setServices(std::make_shared<Recording>(this));
    state.setDialogs(&dialogs);
  }
  QVariantMap inputs(QVariantMap extra = {}) {
    // The company name is in lower case with a double space on purpose: the reminder message must
    // print it as "Sahyadri Traders".
    QVariantMap p{{u"companyGuid"_qs, u"C1"_qs}, {u"companyName"_qs, u"sahyadri  traders"_qs}, {u"fromDate"_qs, u"20250401"_qs},
                  {u"asOn"_qs, u"20250412"_qs}, {u"rpc"_qs, QVariant::fromValue(rpc)}};
    // insert() replaces the value of a key that is already there, so `extra` can override a
    // default such as asOn as well as add new keys.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) p.insert(it.key(), it.value());
    return p;
  }
  void open(QVariantMap extra = {}) {
    state.open(inputs(extra));
    spin();
  }
  QString sentence() const { return state.answer().sentence; }
  Script script;
  // Members are initialised in the order they are declared, so `script` has to stand above the
  // route made from it.
  CallRoutePtr rpc = script.route();
  ChaseListState state;
  ScriptedDialogs dialogs;
  RecordingShareSheet sheet;
  std::optional<QString> picked;
  std::vector<std::pair<QString, QVariantMap>> pushed;
  int closed = 0;
};

TEST_F(ChaseScreenCases, ReadsOnceChecksAndPicksTheFirstSection) {
  // The late customers are moved to Due now and Late is emptied, so a page that simply started on
  // Late would fail the section check below.
  script.reply["chase_summary"]["due_now"] = script.reply["chase_summary"]["late"];
  script.reply["chase_summary"]["late"] = Json::array();
  open();
  ASSERT_EQ(script.asked.size(), 1u);
  // The whole query is compared, so an added, missing or changed key fails here. The fromDate
  // input is not part of it.
  EXPECT_EQ(script.asked[0], Json({{"report_id", "receivables.collection_priority"}, {"company_guid", "C1"}, {"as_on", "20250412"},
                                   {"order", "mostMoney"}, {"offset", 0}, {"limit", 1}, {"search", ""}}));
  EXPECT_EQ(state.phase(), ChaseListState::Phase::List);
  EXPECT_EQ(state.section(), u"due_now"_qs) << "the first section that holds customers";
  // After the user picks Late, a new date keeps Late although it is empty.
  state.pickTab(u"late"_qs);
  picked = u"20250410"_qs;
  state.chooseAsOn();
  spin();
  EXPECT_EQ(script.asked.back()["as_on"], "20250410");
  EXPECT_EQ(state.section(), u"late"_qs);
  EXPECT_EQ(state.emptyLine(), u"Nobody needs a follow-up on this date. This does not mean Receivables is zero."_qs);
  // A refused reply (another as-on date) fails the page with "Try again" and keeps nothing.
  script.reply["selections"].erase("as_on");
  Script stale;
  stale.reply["selections"]["as_on"] = "20250101";
  // Unlike Script's route, this one does not copy the day asked into the answer: 20250411 is asked
  // and 20250101 comes back. open() hands the new route over through inputs().
  rpc = makeCallRoute([&stale](QString, Json) -> QCoro::Task<Json> { co_return stale.reply; });
  open({{u"asOn"_qs, u"20250411"_qs}});
  EXPECT_EQ(state.phase(), ChaseListState::Phase::Failed);
  EXPECT_EQ(state.errorText(), u"The chase list could not be loaded"_qs);
  // The list read before must be gone as well, or the customers of one date would stand under
  // another.
  EXPECT_FALSE(state.reply());
}

TEST_F(ChaseScreenCases, TabsCountsPagingAndSearch) {
  script.reply = cf::reply(23);
  // Customer 0 would not match the search for "customer 1" below. Under this name he does, and
  // shows that the match ignores case and may start inside the name.
  script.reply["export_rows"][0]["customer"] = "Big cUSTOMER 12 Co";
  script.reply["unassessed_review"] = {{"match_count", 0}, {"export_rows", Json::array()}};
  open();
  QStringList labels;
  for (const QVariant& t : state.tabs()) labels << t.toMap().value(u"label"_qs).toString();
  // The labels are joined with no-break spaces, so ordinary spaces in the expected text would not
  // match.
  EXPECT_EQ(labels, (QStringList{u"Late\u00A0·\u00A023"_qs, u"Due now\u00A0·\u00A00"_qs, u"Not due\u00A0·\u00A00"_qs,
                                 u"Check terms\u00A0·\u00A00"_qs}))
      << "Stuck and Small leftovers absent at 0, Check terms always";
  EXPECT_EQ(state.rows()->count(), 5);
  EXPECT_EQ(state.countLine(), u"5 of 23 customers"_qs);
  EXPECT_EQ(state.moreText(), u"Load 10 more customers"_qs);
  // The pages go from 5 rows to 15 and then to 23: the second call adds the 8 that are left, not
  // 10.
  state.loadMore();
  state.loadMore();
  EXPECT_EQ(state.countLine(), u"23 of 23 customers"_qs);
  EXPECT_EQ(state.moreText(), QString());
  EXPECT_EQ(state.head().title, u"Late · 23 customers"_qs);
  // "Customer 1", "Customer 10".."Customer 19" and "Big cUSTOMER 12 Co": twelve match in any case, inside a word.
  state.setSearch(u"  cUsToMeR 1 "_qs);
  EXPECT_EQ(state.rows()->count(), 5);
  EXPECT_EQ(state.moreText(), u"Load 7 more customers"_qs);
  EXPECT_EQ(state.countLine(), u"5 of 12 customers"_qs);
  state.loadMore();
  EXPECT_EQ(state.countLine(), u"12 of 12 customers"_qs);
  EXPECT_EQ(state.moreText(), QString());
  state.setSearch(u"nobody"_qs);
  EXPECT_EQ(state.emptyLine(), u"No customer matches this search."_qs);
  // With no match the count line is empty instead of "0 of 0", and the empty line alone speaks.
  EXPECT_EQ(state.countLine(), QString());
  // Another date's answer counts its own sections: none of the counts is kept from the first answer.
  script.reply = cf::reply(7);
  // The same ledger now stands in Late and in Due now and is counted in both: 7 and 1.
  script.reply["chase_summary"]["due_now"] = Json::array({script.reply["chase_summary"]["late"][0]});
  script.reply["chase_summary"]["not_due"] = Json::array({"no-such-ledger"});
  picked = u"20250410"_qs;
  state.chooseAsOn();
  spin();
  labels.clear();
  for (const QVariant& t : state.tabs()) labels << t.toMap().value(u"label"_qs).toString();
  EXPECT_EQ(labels, (QStringList{u"Late\u00A0·\u00A07"_qs, u"Due now\u00A0·\u00A01"_qs, u"Not due\u00A0·\u00A00"_qs,
                                 u"Check terms\u00A0·\u00A00"_qs}))
      << "a section's guid without a row is not counted";
}

TEST_F(ChaseScreenCases, OpensTheCustomerAndTheMissingCustomer) {
  // GONE is in no row and no customer was on show before, so there is no name for the
  // missing-customer view.
  open({{u"ledgerGuid"_qs, u"GONE"_qs}});
  EXPECT_EQ(state.phase(), ChaseListState::Phase::List) << "a customer the answer lacks, none shown before: the list";
  state.openRow(u"L2"_qs);
  ASSERT_EQ(state.phase(), ChaseListState::Phase::Detail);
  ASSERT_TRUE(state.detail());
  EXPECT_EQ(state.detail()->name(), u"Customer 2"_qs);
  // A new date whose answer lacks him: the missing-customer view with his name, then back to the list.
  Json rows = Json::array();
  for (const Json& r : script.reply["export_rows"])
    if (r["ledger_guid"] != "L2") rows.push_back(r);
  script.reply["export_rows"] = rows;
  // The count is lowered together with the rows, so the answer agrees with itself and differs just
  // in lacking L2.
  script.reply["match_count"] = rows.size();
  picked = u"20250401"_qs;
  state.chooseAsOn();
  spin();
  EXPECT_EQ(state.phase(), ChaseListState::Phase::Missing);
  EXPECT_EQ(state.missingName(), u"Customer 2"_qs);
  EXPECT_EQ(state.missingBack(), u"Back to follow-up list"_qs);
  // takeBack() returns true when the page used the back itself, here to leave the missing-customer
  // view. On the list it returns false and the caller has to close the screen.
  EXPECT_TRUE(state.takeBack());
  EXPECT_EQ(state.phase(), ChaseListState::Phase::List);
  EXPECT_FALSE(state.takeBack());
}

TEST_F(ChaseScreenCases, FromACustomerBackLeavesAndStuckStartsOnItsTab) {
  open({{u"ledgerGuid"_qs, u"L1"_qs}, {u"fromCustomer"_qs, true}});
  ASSERT_EQ(state.phase(), ChaseListState::Phase::Detail);
  // Opened on a customer, the page shows his detail from its first read, not a blank page under the bar.
  ASSERT_TRUE(state.detail());
  EXPECT_EQ(state.detail()->name(), u"Customer 1"_qs);
  EXPECT_EQ(state.backTip(), u"Back"_qs);
  EXPECT_FALSE(state.takeBack()) << "the system back closes the screen";
  // Because the page was entered from a customer, going back closes it through the services
  // instead of showing a list the user never opened.
  state.backToList();
  EXPECT_EQ(closed, 1);

  // A second state is needed because the first one has already been opened on a customer.
  ChaseListState stuck;
  stuck.setServices(std::make_shared<ChaseListServices>());
  stuck.open(inputs({{u"stuck"_qs, true}}));
  spin();
  // The four are Late, Due now, Not due and Check terms. The page still stands on the stuck
  // section, as the empty line and the title below show.
  EXPECT_EQ(stuck.tabs().size(), 4) << "no Stuck tab without stuck customers";
  EXPECT_EQ(stuck.emptyLine(), u"No stuck money on this date."_qs);
  EXPECT_EQ(stuck.head().title, u"Stuck money · 0 customers"_qs);
}

TEST_F(ChaseScreenCases, CallTodaySentences) {
  // Each call replaces the whole answer, so nothing set for one sentence leaks into the next. A
  // null `sameDay` leaves the two last-payment fields as the fixture made them.
  const auto sentenceFor = [this](int late, int call, const char* sameDay) {
    script.reply = cf::reply(late, call);
    if (sameDay) {
      script.reply["chase_summary"]["call_today_same_last_payment"] = sameDay;
      script.reply["chase_summary"]["call_today_billed_since_total"] = 52000;
    }
    state.retry();
    spin();
    return sentence();
  };
  // The page is opened once to give it its inputs; every later read goes through retry() with the
  // same ones.
  open();
  EXPECT_EQ(sentenceFor(0, 0, nullptr), u"Nothing from your sales is late on this date."_qs);
  // With late customers but nobody to call today, the sentence names the first late customer
  // instead of a call list.
  EXPECT_EQ(sentenceFor(2, 0, nullptr), u"Start with Customer 0: ₹1 L late, the oldest by 12 days."_qs);
  // Late GUIDs without a row are passed over: the sentence starts with the first late customer there is.
  script.reply = cf::reply(2, 0);
  script.reply["chase_summary"]["late"] = Json::array({"no-such-ledger", "L1", "L0"});
  state.retry();
  spin();
  EXPECT_TRUE(sentence().startsWith(u"Start with Customer 1: "_qs)) << sentence().toStdString();
  EXPECT_EQ(sentenceFor(1, 1, nullptr), u"Call Customer 0 today. He is the only customer with late money from your sales."_qs);
  EXPECT_EQ(sentenceFor(3, 3, nullptr),
            u"Call Customer 0, Customer 1 and Customer 2 today. They are the only customers with late money from your sales."_qs);
  // Five are to be called but three are named; the other two go to the "more" text, and the
  // reminder button counts the three. The shared payment day gets its own line here and does not
  // change the sentence.
  EXPECT_EQ(sentenceFor(5, 5, "20250105"),
            u"Call Customer 0, Customer 1 and Customer 2 today. They owe you the most late money from your sales."_qs);
  EXPECT_EQ(state.answer().moreText, u"and 2 more with late money"_qs);
  EXPECT_EQ(state.answer().remindText, u"Send 3 reminders"_qs);
  EXPECT_EQ(state.answer().sameDayLine, u"All 3 last paid on the same day, 5 Jan 2025."_qs);
  // When the two called are all the late customers there are, the billing since their common
  // payment day takes the place of the "only customers" wording. 52000 is shown as ₹52 K.
  EXPECT_EQ(sentenceFor(2, 2, "20250105"), u"Call Customer 0 and Customer 1 today. They have been billed ₹52 K since 5 Jan 2025 and paid nothing."_qs);
  EXPECT_EQ(state.answer().sameDayLine, u"All 2 last paid on the same day, 5 Jan 2025."_qs);
  EXPECT_EQ(sentenceFor(1, 1, "20250105"), u"Call Customer 0 today. He has been billed ₹52 K since 5 Jan 2025 and paid nothing."_qs);
  // One customer has nobody to share a payment day with, so the line is left out although the day
  // is known and used in the sentence.
  EXPECT_EQ(state.answer().sameDayLine, QString());
  EXPECT_EQ(state.answer().remindText, u"Send reminder"_qs);
  // Unmatched GUIDs are skipped everywhere.
  script.reply = cf::reply(2, 2);
  script.reply["chase_summary"]["call_today"] = Json::array({"NOPE", "L1", "ALSO-NOPE"});
  state.retry();
  spin();
  EXPECT_EQ(sentence(), u"Call Customer 1 today. He is the only customer with late money from your sales."_qs);
  EXPECT_EQ(state.answer().callRows.size(), 1);
}

TEST_F(ChaseScreenCases, TheBarKeptOffCardAndReminders) {
  script.reply = cf::reply(4, 4);
  // The late part is 3 out of 3,000,003 rupees, which rounds to nothing; the bar has to raise it
  // to a weight of 1 or it would not be seen.
  script.reply["chase_summary"]["late_sales_total"] = 3;
  script.reply["chase_summary"]["due_now_sales_total"] = 2500000;
  script.reply["chase_summary"]["not_due_sales_total"] = 500000;
  script.reply["chase_summary"]["paid_out_total"] = 700;
  script.reply["stuck"]["match_count"] = 1;
  open();
  const QVariantList bar = state.answer().bar;
  ASSERT_EQ(bar.size(), 3);
  EXPECT_EQ(bar[0].toMap().value(u"weight"_qs).toInt(), 1) << "a few rupees beside lakhs still gets a part";
  EXPECT_TRUE(state.answer().keptShown);
  EXPECT_FALSE(state.answer().hasPaidOut) << "paid out above 0 but no paid-out row: only the stuck row";
  EXPECT_EQ(state.answer().stuckRow.title, u"Stuck money · 1 customer"_qs);
  // Four customers are to be called, but the reminders walk over the three rows on the card, hence
  // "1 of 3".
  state.remind();
  ASSERT_EQ(dialogs.opened.size(), 1);
  QObject* reminders = dialogs.opened[0].properties.value(u"reminders"_qs).value<QObject*>();
  ASSERT_TRUE(reminders);
  // The values are read by property name, as QML does. A property missing from the object would
  // give an empty string and fail the comparison.
  EXPECT_EQ(reminders->property("positionLine").toString(), u"1 of 3"_qs) << "the three shown rows";
  // The Hindi wording shows which language the reminders start in, and the company name is already
  // tidied from the raw input.
  EXPECT_TRUE(reminders->property("message").toString().contains(u"Sahyadri Traders se."_qs));

  // With no late, due or kept-off money the card has nothing to draw, so the bar, the kept-off
  // part and the call part must all be absent.
  script.reply = cf::reply(0);
  script.reply["chase_summary"]["late_sales_total"] = 0;
  state.retry();
  spin();
  EXPECT_TRUE(state.answer().bar.isEmpty());
  EXPECT_FALSE(state.answer().keptShown);
  EXPECT_FALSE(state.answer().callShown);
}

TEST_F(ChaseScreenCases, RulesSheet) {
  // The four values cover the cases of the last paragraph: 1 takes the singular, 2.4 is printed as
  // 2, 0 is still listed, and the text "x" is no number, so its part is left out.
  script.reply["excluded"] = {{"own_ledger_customers", 1}, {"not_yet_due_customers", 2.4}, {"stuck_customers", 0}, {"dust_only_customers", "x"}};
  script.reply["field_info"] = {{"tax_withheld_rate", "Rate of TDS."}, {"is_doubtful", 5}};
  open();
  const QStringList p = state.rulesParagraphs();
  EXPECT_TRUE(p.contains(u"Not due does not include Due now. Amounts include GST, as on 12 April 2025."_qs));
  EXPECT_TRUE(p.contains(u"Rate of TDS."_qs));
  EXPECT_EQ(p.back(), u"Left out on this date: 1 own-company ledger, 2 customers with no bill due now, overdue or of unknown timing, "
                      u"0 customers with stuck money, listed under Stuck. Own-company ledgers stay in Receivables."_qs);
  // The fixed count catches a paragraph added or lost, for instance through the field text that is
  // a number instead of words.
  EXPECT_EQ(p.size(), 16);
  state.showInfo();
  spin();
  ASSERT_EQ(dialogs.opened.size(), 1);
  EXPECT_EQ(dialogs.opened[0].view.fileName(), u"ChaseRulesSheet.qml"_qs);
}

TEST_F(ChaseScreenCases, Previews) {
  script.reply = cf::reply(7);
  script.reply.erase("chase_summary");
  // A summary with just an empty late list has none of the totals. The preview must accept it,
  // while the full list further down must refuse it.
  script.reply["chase_summary"] = {{"late", Json::array()}};
  // The two balances, 1500 and 2500, make the ₹4 K of the stuck line.
  script.reply["stuck"] = {{"match_count", 2},
                           {"export_rows", Json::array({cf::row("S1", "Old One", 1500), cf::row("S2", "Old Two", 2500)})}};
  open({{u"preview"_qs, true}, {u"pencil"_qs, true}});
  ASSERT_EQ(state.phase(), ChaseListState::Phase::List) << "a preview takes a reply without the totals";
  EXPECT_EQ(state.previewHeader(), u"Highest balance first · 7 customers"_qs);
  EXPECT_EQ(state.previewRows()->count(), 5);
  EXPECT_EQ(state.showingLine(), u"Showing 5 of 7"_qs);
  EXPECT_TRUE(state.previewMore());
  // Five rows are shown first and the two that are left come with one load, after which there is
  // no more to offer.
  state.previewLoadMore();
  EXPECT_EQ(state.showingLine(), u"Showing 7 of 7"_qs);
  EXPECT_FALSE(state.previewMore());
  EXPECT_EQ(state.stuckLine(), u"Stuck money · 2 customers · ₹4 K: no sale and no payment for longer than twice his paying time or 180 days, "
                               u"so not on today’s calls"_qs);
  const QVariantMap first = state.previewRows()->get(0).value(u"line"_qs).toMap();
  EXPECT_EQ(first.value(u"pencilCue"_qs).toString(), u"₹1 L overdue"_qs);
  // The badge is in the row's data even for the pencil card; whether it is drawn is left to the
  // card itself.
  EXPECT_EQ(first.value(u"badge"_qs).toString(), u"From Tally"_qs);
  state.openFull(u"L3"_qs);
  // An empty guid must not be passed on as a key, since the full page takes ledgerGuid as a
  // customer to open on.
  state.openFull({}, true);
  ASSERT_EQ(pushed.size(), 2u);
  EXPECT_EQ(pushed[0].first, ScreenIds::chaseList);
  EXPECT_EQ(pushed[0].second.value(u"ledgerGuid"_qs).toString(), u"L3"_qs);
  // The page opened from a preview has to be the full list, so the preview input must not travel
  // along.
  EXPECT_FALSE(pushed[0].second.value(u"preview"_qs).toBool());
  EXPECT_TRUE(pushed[1].second.value(u"stuck"_qs).toBool());
  EXPECT_FALSE(pushed[1].second.contains(u"ledgerGuid"_qs));

  ChaseListState full;
  full.setServices(std::make_shared<ChaseListServices>());
  full.open(inputs());
  spin();
  EXPECT_EQ(full.phase(), ChaseListState::Phase::Failed) << "the same reply fails the full list";

  script.reply = cf::reply(1);
  state.retry();
  spin();
  // The preview input is kept over the retry, so this is still the preview's header, now for one
  // customer.
  EXPECT_EQ(state.previewHeader(), u"Highest balance first · 1 customers"_qs) << "the plural for any count";
  EXPECT_EQ(state.stuckLine(), QString());
}

// The screen as the program's navigation opens it, drawn offscreen.
class ChaseScreenView : public RoutedViewTest {
 protected:
  // Registers the screen with services that share to the recorder, so no test reaches the system's
  // share sheet. The dashboard placeholder gives the navigator a page to stand under the chase
  // list.
  ChaseScreenView() {
    const auto s = std::make_shared<ChaseListServices>();
    s->shareSheet = &sheet;
    registerChaseScreens(s);
    ScreenRegistry::registerPlaceholder(ScreenIds::dashboard, QStringLiteral("Home"));
  }
  // Looked up anew at each call, because the state belongs to the page on top. It is null while no
  // chase page is there, which openPage() allows for.
  static ChaseListState* state() { return onTop<ChaseListState>(); }
  // Scrolls the page's list so the item stands near the window's top.
  static void scrollTo(QmlHarness& h, QQuickItem* item) {
    // Climbs from the item to the list that holds it. An item outside the list, such as a button
    // in a sheet, or a null item leaves the scroll position alone.
    for (QQuickItem* p = item ? item->parentItem() : nullptr; p; p = p->parentItem())
      if (p->objectName() == u"chase-customer-list"_qs) {
        // Measured inside the list's content, so the result does not depend on the current scroll.
        // An item at 500 sets contentY to 380 and lands 120 below the list's top; one at 80 gives
        // 0, not a negative offset.
        const QPointF at = item->mapToItem(p->property("contentItem").value<QQuickItem*>(), QPointF(0, 0));
        p->setProperty("contentY", std::max(0.0, at.y() - 120));
        h.settleLayout();
        break;
      }
  }
  // The item must exist. It is scrolled into view first and its centre worked out afterwards,
  // because the click goes to a point in the window and would miss an item that has since moved.
  static void click(QmlHarness& h, QQuickItem* item) {
    scrollTo(h, item);
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    h.settleLayout();
  }
  void openPage(QmlHarness& h, QSize size, QVariantMap extra = {}) {
    ASSERT_TRUE(h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_CHASE_TEST_DIR "/PageHost.qml")), {}, size));
    // Leaves the dashboard alone on the stack, so the chase list opens at depth 2 and leaving it
    // brings the depth back to 1.
    Navigator::instance().replaceAll(ScreenIds::dashboard);
    h.settleLayout();
    // The route's names for the dates are fromYmd and toYmd, not the fromDate and asOn that the
    // state is opened with above.
    QVariantMap p{{u"companyGuid"_qs, u"C1"_qs}, {u"companyName"_qs, u"Sahyadri Traders"_qs}, {u"fromYmd"_qs, u"20250401"_qs},
                  {u"toYmd"_qs, u"20250412"_qs}, {u"rpc"_qs, QVariant::fromValue(rpc)}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) p.insert(it.key(), it.value());
    Navigator::instance().open(ScreenIds::chaseList, p);
    // Waits for the end of loading and not for the list, so a test that scripts a failed read gets
    // through as well.
    ASSERT_TRUE(h.settleUntil([] { return state() && state()->phase() != ChaseListState::Phase::Loading; }));
    h.settleLayout();
  }
  // An answer with something for each special part of the page: a customer with the buying, cheque
  // and payment notes, one with a bill not yet due, and rows for paid out, stuck and check terms.
  static Json richReply() {
    Json r = cf::reply(7, 5);
    r["export_rows"][0]["still_buying"] = true;
    r["export_rows"][0]["bounced_cheques"] = 2;
    r["export_rows"][0]["last_payment_date"] = "20250105";
    r["export_rows"][0]["billed_since_last_payment"] = 52000;
    r["export_rows"][0]["last_sale_date"] = "20250301";
    r["export_rows"][1]["tds_like_late"] = true;
    r["export_rows"][1]["supporting_bills"].push_back(cf::bill("L1", "notYetDue", 2000));
    // The added bill of 2000 is carried into both not-due amounts, so the row's figures agree with
    // its bill list.
    r["export_rows"][1]["sale_not_due_amount"] = 2000;
    r["export_rows"][1]["not_due_amount"] = 2000;
    r["export_rows"][1]["amount"] = 101000;
    r["chase_summary"]["due_now_sales_total"] = 40000;
    r["chase_summary"]["not_due_sales_total"] = 90000;
    r["chase_summary"]["paid_out_total"] = 700;
    // The total alone shows no paid-out row, as the test of the kept-off card proves; it takes a
    // customer from the rows, here L6, the last of the seven.
    r["chase_summary"]["paid_out_customers"] = Json::array({"L6"});
    Json stuck = cf::row("S1", "Old Mill Stores", 45000);
    r["stuck"] = {{"match_count", 1}, {"export_rows", Json::array({stuck})}};
    r["chase_summary"]["stuck_total"] = 45000;
    Json terms = cf::row("T1", "New Buyer & Co", 8000);
    // The band and the missing due date are what make the fixture's ordinary late bill one whose
    // terms need checking.
    terms["supporting_bills"][0]["band"] = "unassessed";
    terms["supporting_bills"][0]["due_basis"] = "noDate";
    r["unassessed_review"] = {{"match_count", 1}, {"export_rows", Json::array({terms})}};
    return r;
  }
  Script script;
  CallRoutePtr rpc = script.route();
  RecordingShareSheet sheet;
};

TEST_F(ChaseScreenView, ReachedByItsIdWithTabsDetailAndBack) {
  script.reply = richReply();
  // The first read fails and the retry succeeds, so one test passes through both the failed page
  // and the list.
  script.failures = 1;
  QmlHarness h;
  openPage(h, QSize(390, 844));
  ASSERT_TRUE(shown(h, u"chase-failed"_qs));
  click(h, shown(h, u"chase-retry"_qs));
  ASSERT_TRUE(h.settleUntil([] { return state()->phase() == ChaseListState::Phase::List; }));
  h.settleLayout();
  EXPECT_TRUE(shown(h, u"chase-answer"_qs));
  EXPECT_TRUE(shown(h, u"chase-call-today"_qs));
  EXPECT_TRUE(shown(h, u"chase-kept-off"_qs));
  EXPECT_TRUE(shown(h, u"chase-row-L0"_qs));
  // The row of T1 belongs to another section than Late, so it can be found once its tab is chosen.
  click(h, shown(h, u"chase-tab-terms"_qs));
  EXPECT_TRUE(shown(h, u"chase-row-T1"_qs));
  click(h, shown(h, u"chase-row-T1"_qs));
  ASSERT_EQ(state()->phase(), ChaseListState::Phase::Detail);
  h.settleLayout();
  EXPECT_TRUE(shown(h, u"chase-detail-T1"_qs));
  // Escape is the way back here: the first press is used up by the detail, the second closes the
  // screen and leaves the dashboard.
  QTest::keyClick(h.window(), Qt::Key_Escape);
  h.settleLayout();
  EXPECT_EQ(state()->phase(), ChaseListState::Phase::List) << "back returns to the list first";
  QTest::keyClick(h.window(), Qt::Key_Escape);
  h.settleLayout();
  EXPECT_EQ(Navigator::instance().depth(), 1);
  // Warnings from QML, such as a binding that fails, do not stop the page from drawing, so they
  // are checked on their own.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(ChaseScreenView, Screenshots) {
  script.reply = richReply();
  // One page is carried through all the pictures of a look, so each step has to undo its view
  // before the next begins. The look is set before the harness loads, and each look gets a fresh
  // harness.
  for (const auto& [size, scale, dark, tag] : routed_view::everyLook()) {
    routed_view::useLook(dark, scale);
    QmlHarness h;
    openPage(h, size);
    EXPECT_FALSE(h.savePng(u"chase_list_late_"_qs + tag).isEmpty());
    for (const char* tab : {"due_now", "not_due", "terms", "stuck"}) {
      state()->pickTabKey(QString::fromLatin1(tab));
      h.settleLayout();
      // Scrolling to the Late tab, which is present in every section, puts the tab strip near the
      // top, with the chosen section's rows below it in the picture.
      scrollTo(h, shown(h, u"chase-tab-late"_qs));
      EXPECT_FALSE(h.savePng(QStringLiteral("chase_list_tab_%1_").arg(tab) + tag).isEmpty());
    }
    // Back to Late, so the views after the tab pictures start from the same section in every look.
    state()->pickTab(u"late"_qs);
    state()->showInfo();
    // Either name is taken as proof that the sheet is open: the rules content itself, or the close
    // button found anywhere in the window.
    ASSERT_TRUE(h.settleUntil([&] { return shown(h, u"chase-rules-sheet"_qs) || findIn(h.window()->contentItem(), u"info-sheet-close"_qs); }));
    h.settleLayout();
    EXPECT_FALSE(h.savePng(u"chase_rules_"_qs + tag).isEmpty());
    QTest::keyClick(h.window(), Qt::Key_Escape);
    h.settleLayout();
    state()->openRow(u"L1"_qs);
    h.settleLayout();
    EXPECT_FALSE(h.savePng(u"chase_detail_"_qs + tag).isEmpty());
    state()->detail()->openCounting();
    h.settleLayout();
    EXPECT_FALSE(h.savePng(u"chase_counting_"_qs + tag).isEmpty());
    // Closes the counting view first; backToList() then leaves the customer's detail, and the
    // reminders are opened from the list.
    QTest::keyClick(h.window(), Qt::Key_Escape);
    h.settleLayout();
    state()->backToList();
    h.settleLayout();
    state()->remind();
    h.settleLayout();
    for (const char* lang : {"hi", "en", "gu"}) {
      QQuickItem* seg = shown(h, QStringLiteral("chase-remind-language-%1").arg(lang));
      // Checked before the click, which needs an item; the language is printed to tell which of
      // the three was not found.
      ASSERT_TRUE(seg) << lang;
      click(h, seg);
      EXPECT_FALSE(h.savePng(QStringLiteral("chase_remind_%1_").arg(lang) + tag).isEmpty());
    }
    QTest::keyClick(h.window(), Qt::Key_Escape);
    h.settleLayout();
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

TEST_F(ChaseScreenView, PreviewCardsInAScreenSlot) {
  script.reply = richReply();
  // Two cards, two brightnesses and two sizes make eight pictures. The file name carries all three
  // choices, so none overwrites another.
  for (const bool pencil : {true, false})
    for (const bool dark : {false, true})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        QmlHarness h;
        ASSERT_TRUE(h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_CHASE_TEST_DIR "/PreviewHost.qml")),
                           {{u"rpc"_qs, QVariant::fromValue(rpc)}, {u"pencil"_qs, pencil}}, size));
        ASSERT_TRUE(h.settleUntil([&] { return shown(h, u"chase-row-L0"_qs) != nullptr; }));
        h.settleLayout();
        // The answer has seven customers and the preview starts with five, so the button must be
        // there; the one stuck customer brings the stuck line.
        EXPECT_TRUE(shown(h, u"dashboard-chase-load-more"_qs));
        EXPECT_TRUE(shown(h, u"dashboard-chase-stuck"_qs));
        EXPECT_EQ(shown(h, u"chase-source-L0"_qs) != nullptr, !pencil) << "the badge only in the larger card";
        EXPECT_FALSE(h.savePng(QStringLiteral("chase_preview_%1_%2x%3_%4").arg(pencil ? "pencil" : "card").arg(size.width()).arg(size.height())
                                   .arg(dark ? "dark" : "light")).isEmpty());
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
}

}  // namespace chase_screen_test
