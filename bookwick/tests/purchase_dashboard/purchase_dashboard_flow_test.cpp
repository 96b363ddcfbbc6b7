// The purchase dashboard's state over a scripted dashboard call on a fake clock: reading, the search's wait,
// paging, periods, tabs and switches, what each door opens; the badge letters, the bridge line and "Load more"
// as tables; and the page drawn offscreen with its back key and screenshots.
#include "core/clock.h"
#include "core/errors.h"
#include "final/home/home_screen_ids.h"
#include "final/purchase/screen/purchase_dashboard_ids.h"
#include "final/purchase/screen/purchase_dashboard_screen.h"
#include "final/purchase/screen/purchase_screens.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/report_theme/onb_theme.h"
#include "kits/report/views/onb_motion.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/support/scripted_reply_delay.h"

#include <QCoro/QCoroTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <deque>

namespace purchase_dashboard_flow_test {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testing_support::run;

// Stamped on each scripted answer, on the question inside it and on both entries of the reply's
// question list, so tags agree wherever the page might compare them.
const Json kTags{{"entity", {"supplier"}}, {"variable", {"net_purchases"}}, {"answer", {"amount"}}, {"date_basis", {"voucher_date"}}};

// One purchase answer for a question over the request's selection.
Json answerFor(const char* id, const Json& request, int rows) {
  // The selection echoed back is the request without its paging keys and its drill, so what is
  // left is the filter alone. A part whose selection still carries top_n makes the whole read
  // fail, as the end of ReadingSearchingAndPaging shows.
  Json sel = request;
  sel.erase("limit");
  sel.erase("top_n");
  sel.erase("drill");
  // By default the answer is complete: row_count and shown_count both equal rows and has_more is
  // false. Tests that want paging, a footer or "Load more" raise these fields afterwards.
  Json r{{"question_id", id}, {"state", "available"}, {"selection", sel}, {"tags", kTags}, {"title", "Purchases"},
         {"question", {{"id", id}, {"wording", "A purchase question"}, {"destination", "built_purchase_question"}, {"tags", kTags}}},
         {"field_info", Json::object()}, {"export", {{"columns", Json::array()}}},
         {"basis", "Net debit to Purchase Accounts."}, {"offset", 0}, {"row_count", rows}, {"shown_count", rows}, {"has_more", false},
         {"hero", {{"label", "Net purchases"}, {"value", "1234567.8"}, {"kind", "money"}, {"drill", {{"level", "all"}}}}},
         {"rows", Json::array()}};
  // Values fall from 1000 by one a row, and the drill holds the row's own index, so a test can
  // tell which row was opened. Only row 0 has a real-looking name, from which the initials MS are
  // made.
  for (int i = 0; i < rows; ++i)
    r["rows"].push_back({{"key", std::string(id) + "-" + std::to_string(i)}, {"label", i == 0 ? "MAHALAXMI STEEL" : "Row " + std::to_string(i)},
                         {"value", std::to_string(1000 - i)}, {"kind", "money"}, {"drill", {{"row", i}}}});
  return r;
}

// Stands in for the dashboard call. The route's lambda keeps a pointer to this object, so a Script
// must stay where it is and outlive the route and any call still waiting.
struct Script {
  // Filled before the reply's delay, so it counts reads sent, including those that later fail or
  // whose reply is dropped.
  std::vector<Json> asked;
  std::deque<std::chrono::milliseconds> delays;
  // Edits the finished reply just before it is returned. It is looked up after the delay, not when
  // the request is made, so a test has to leave it set until the read has ended.
  std::function<void(Json&)> change;
  bool fail = false;
  CallRoutePtr route() {
    // Both arguments are taken by value so that they live in the coroutine's own frame across the
    // wait below.
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      EXPECT_EQ(name, u"getFinalPurchaseDashboard"_s);
      asked.push_back(params);
      co_await replyDelay(delays, fail);
      Json sel = params;
      sel.erase("limit");
      Json r{{"page_id", "purchase.dashboard"}, {"selection", sel}};
      r["overview"] = answerFor("purchase.overview", params, 2);
      // Two months, of which only April has from_date and to_date; May has none, so that opening
      // it can be shown to do nothing. The "trend" part further down has no rows, so the two
      // months the page lists come from here.
      r["overview"]["trend"] = {{"rows", Json::array({Json{{"key", "2024-04"}, {"label", "Apr 2024"}, {"value", "600"}, {"kind", "money"},
                                                           {"from_date", "20240401"}, {"to_date", "20240430"}},
                                                      Json{{"key", "2024-05"}, {"label", "May 2024"}, {"value", "400"}, {"kind", "money"}}})}};
      r["suppliers"] = answerFor("purchase.suppliers", params, 3);
      // Three of nine suppliers are held, and next_limit 8 is above the first read's 3, so "Load
      // more" is offered and asks for 8. The tab's count shows the 9, not the 3.
      r["suppliers"]["has_more"] = true;
      r["suppliers"]["next_offset"] = 3;
      r["suppliers"]["row_count"] = 9;
      r["suppliers"]["next_limit"] = 8;
      r["items"] = answerFor("purchase.items.value", params, 1);
      // Gives the bridge line "12 bills with items · 2 without · difference ₹150.50" and the one
      // reconciliation card under the door.
      r["items"]["item_bridge"] = {{"item_bill_count", 12}, {"no_item_bill_count", 2}, {"difference", "150.5"}};
      r["ledgers"] = answerFor("purchase.ledgers", params, 1);
      r["trend"] = answerFor("purchase.trend", params, 0);
      // The order matters to the tests: index 0 is the comparison, which one test erases to leave
      // Compare with nothing to open, and index 1 is the rate trend, whose other destination sends
      // it through openBuilt instead of push.
      r["questions"] = Json::array({Json{{"id", "purchase.comparison"}, {"wording", "How did purchases change?"},
                                         {"destination", "built_purchase_question"}, {"tags", kTags}},
                                    Json{{"id", "purchase.items.rate_trend"}, {"wording", "Item rate"},
                                         {"destination", "built_purchase_rate_trend"}, {"tags", kTags}}});
      if (change) change(r);
      co_return r;
    });
  }
};

// Records the pages pushed and the built questions opened where given somewhere to; else does nothing.
class RecordedDashboardServices : public PurchaseDashboardServices {
 public:
  // Both vectors are borrowed, not owned, and must outlive the services object. Either may be
  // null, in which case that kind of opening is accepted and forgotten.
  RecordedDashboardServices(std::vector<std::pair<QString, QVariantMap>>* pushed = nullptr,
                            std::vector<Json>* built = nullptr)
      : pushed_(pushed), built_(built) {}
  // Finishes at once with an empty result, so the caller carries on as if the pushed page had
  // already closed and returned nothing.
  QCoro::Task<QVariant> push(QString id, QVariantMap p) override {
    if (pushed_) pushed_->emplace_back(id, p);
    co_return QVariant();
  }
  // Of all the arguments only the question's entry is kept, which is enough to tell which built
  // question was opened.
  QCoro::Task<void> openBuilt(QPointer<QObject>, CallRoutePtr, QString, QString, Json entry, QString,
                              QString) override {
    if (built_) built_->push_back(entry);
    co_return;
  }

 private:
  std::vector<std::pair<QString, QVariantMap>>* pushed_;
  std::vector<Json>* built_;
};

// Runs the page's state with no page drawn. Two kinds of time are in play: the fake clock, which a
// test advances by hand for the search's wait, and real milliseconds spent in qWait, which let the
// event loop deliver replies.
class DashboardFlow : public ::testing::Test {
 protected:
  FakeClock clock;
  ScopedClock scoped{clock};
  Script script;
  // Declared before state, so both vectors are destroyed after it and the services that state
  // holds never point at a dead vector.
  std::vector<std::pair<QString, QVariantMap>> pushed;
  std::vector<Json> built;
  FinalPurchaseScreenState state;
  // Members are initialised in declaration order, so this has to come after script, from which it
  // is built.
  CallRoutePtr route = script.route();
  // Set before any open, so that openings are recorded here from the first one on.
  void SetUp() override { state.setServices(std::make_shared<RecordedDashboardServices>(&pushed, &built)); }
  // The default is a main page over 1 April 2024 to 31 March 2025. Inserting into a QVariantMap
  // replaces an existing key, so extra wins: a month page passes toYmd 20240430 and the default
  // 20250331 is gone.
  QVariantMap inputs(QVariantMap extra = {}) {
    QVariantMap p{{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"SAHYADRI TRADING"_s}, {u"fromYmd"_s, u"20240401"_s},
                  {u"toYmd"_s, u"20250331"_s}, {u"call"_s, QVariant::fromValue(route)}};
    for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
    return p;
  }
  // Polls up to 400 times at 5 ms, about two seconds, and stops as soon as reading ends. It does
  // not fail by itself when time runs out; the checks after it do. The last 5 ms let work queued
  // by the reply run.
  void settle() {
    for (int i = 0; i < 400 && state.reading(); ++i) QTest::qWait(5);
    QTest::qWait(5);
  }
};

TEST_F(DashboardFlow, ReadingSearchingAndPaging) {
  // With automatic advance off, the search's 280 ms pass only through clock.advance, so the test
  // can stop one millisecond short of them.
  clock.setAutoAdvance(false);
  EXPECT_FALSE(state.canCompare());
  state.open(inputs());
  settle();
  ASSERT_EQ(script.asked.size(), 1u);
  EXPECT_EQ(script.asked[0]["limit"], 3);
  EXPECT_EQ(script.asked[0]["company_guid"], "co-1");
  EXPECT_FALSE(script.asked[0].contains("top_n"));
  EXPECT_TRUE(state.shownReply());
  EXPECT_EQ(state.title(), u"Purchase"_s);
  // 1234567.8 divided by one lakh, 100000, is 12.345678, shown as 12.35 L. The exact text beside
  // it groups digits the Indian way, and the company's capitals are recased for display.
  EXPECT_EQ(state.hero().main, u"₹12.35 L"_s);
  EXPECT_EQ(state.hero().exact, u"₹12,34,567.80"_s);
  EXPECT_EQ(state.hero().company, u"Sahyadri Trading"_s);

  // "Load more" asks the tab's next limit; a search then starts again from 3.
  ASSERT_TRUE(state.top().more);
  state.loadMore();
  settle();
  EXPECT_EQ(script.asked.back()["limit"], 8);
  EXPECT_EQ(state.limit(), 8);

  // Three letters quickly: one read, 280 ms after the last; a reply sent before the typing is dropped.
  script.delays = {200ms};
  state.read();  // on its way when the typing starts
  // Taken after read(), so it already counts the request on its way; the search must bring it to
  // before + 1 and no further.
  const size_t before = script.asked.size();
  // Each letter starts the wait again. The letters come at 0, 100 and 200 ms, so the read is due
  // at 480 ms; a wait that was not restarted would have fired at 280.
  state.searchChanged(u"m"_s);
  clock.advance(100ms);
  state.searchChanged(u"ma"_s);
  clock.advance(100ms);
  state.searchChanged(u"mah"_s);
  EXPECT_TRUE(state.reading());
  // The limit falls from 8 back to 3 as soon as typing starts, before the search's own request is
  // sent.
  EXPECT_EQ(state.limit(), 3);
  // Reaches 479 ms, one short of the due time. Together with the 250 ms of waiting that follows,
  // this is more than the 200 ms the earlier reply was held back.
  clock.advance(279ms);
  QTest::qWait(250);  // the earlier reply lands, and is dropped
  EXPECT_EQ(script.asked.size(), before);
  EXPECT_FALSE(state.hasReply());
  clock.advance(1ms);
  settle();
  ASSERT_EQ(script.asked.size(), before + 1);
  EXPECT_EQ(script.asked.back()["search"], "mah");
  EXPECT_EQ(script.asked.back()["limit"], 3);
  EXPECT_TRUE(state.shownReply());

  // A field with text cannot be closed by its button; an empty one can.
  EXPECT_TRUE(state.searchVisible());
  state.toggleSearch();
  EXPECT_TRUE(state.searchVisible());
  // Clearing the text is a search change like any other and waits the same 280 ms. Without the
  // advance that follows, its read would stay pending and spoil the count of reads taken below.
  state.searchChanged(QString());
  clock.advance(280ms);
  settle();
  // The field came up through typing, not through its button. With the text gone the first press
  // still leaves it shown, and the second one hides it.
  state.toggleSearch();
  EXPECT_TRUE(state.searchVisible());
  state.toggleSearch();
  EXPECT_FALSE(state.searchVisible());

  // The same dates read nothing; tabs and switches read nothing; a new company name alone reads nothing.
  const size_t reads = script.asked.size();
  // Only the label is new here; the two dates are those the page was opened with, and it is the
  // dates that decide whether to read.
  state.dateChanged({{u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s}, {u"label"_s, u"This FY"_s}});
  state.setTab(u"items"_s);
  state.setTab(u"ledgers"_s);
  state.toggleLedgers();
  state.toggleBridge();
  // Opening again with the same company, dates and call takes the new name over without a read, so
  // the reply already held stays in use.
  state.open(inputs({{u"companyName"_s, u"Another Name"_s}}));
  QTest::qWait(20);
  EXPECT_EQ(script.asked.size(), reads);
  EXPECT_EQ(state.companyName(), u"Another Name"_s);
  // One changed date is enough for a read, and it must be exactly one.
  state.dateChanged({{u"fromYmd"_s, u"20240501"_s}, {u"toYmd"_s, u"20250331"_s}, {u"label"_s, u"Custom"_s}});
  settle();
  EXPECT_EQ(script.asked.size(), reads + 1);
  EXPECT_EQ(script.asked.back()["from_date"], "20240501");
  EXPECT_EQ(state.tab(), u"ledgers"_s) << "the tab stays";

  // A failed read: the read card's own words, Retry reads again.
  script.fail = true;
  state.read();
  settle();
  EXPECT_TRUE(state.failed());
  EXPECT_EQ(state.readCard().title, u"Purchases could not load."_s);
  script.fail = false;
  state.retry();
  settle();
  EXPECT_TRUE(state.shownReply());

  // A refused reply fails too; a closed page drops its reply.
  script.change = [](Json& r) { r["ledgers"]["selection"]["top_n"] = 3; };
  // The change set above puts top_n into the ledgers' selection, which answerFor strips, so one
  // part no longer matches what was asked. That is enough to fail the page even though the call
  // itself succeeded.
  state.read();
  settle();
  EXPECT_TRUE(state.failed());
  script.change = nullptr;
  // The reply comes after close(), and the 200 ms waited below outlast this 100 ms, so it has had
  // time to arrive and be ignored.
  script.delays = {100ms};
  state.read();
  state.close();
  QTest::qWait(200);
  EXPECT_FALSE(state.hasReply());
}

TEST_F(DashboardFlow, SectionsAndDoors) {
  state.open(inputs());
  settle();
  // The breakup: "ledgers" with a count, the rows with their drills.
  EXPECT_EQ(state.breakup().heading, u"Purchase ledger breakup  2 ledgers"_s);
  ASSERT_EQ(state.ledgerList().size(), 2u);
  EXPECT_TRUE(state.ledgerList()[0].opens);
  // The top card: the first row red, the tab counts, the totals, Load more and View all.
  ASSERT_EQ(state.topList().size(), 3u);
  EXPECT_TRUE(state.topList()[0].first);
  EXPECT_FALSE(state.topList()[1].first);
  EXPECT_EQ(state.topList()[0].initials, u"MS"_s);
  // The count is the answer's row_count, 9, while the list above holds only the three rows sent.
  EXPECT_EQ(state.topTabList()[0].count, u"9"_s);
  EXPECT_EQ(state.top().viewAll, u"View all suppliers"_s);
  EXPECT_EQ(state.bridge().line, u"12 bills with items · 2 without · difference ₹150.50"_s);
  EXPECT_TRUE(state.bridge().shown);
  EXPECT_TRUE(state.askVelmora());

  // What opens: a month with dates its page, one without nothing; the hero, a row, the tab's question, the
  // comparison and the places on their pages; the rate trend through the router.
  ASSERT_EQ(state.monthList().size(), 2u);
  // Eight openings give six pages and one built question. May, index 1, goes first because it has
  // no dates and must push nothing; the six pages are then April, the hero, the first row, the
  // tab, the comparison and the places, in the order of pushed[0] to pushed[5].
  state.openMonth(1);
  state.openMonth(0);
  state.openHero();
  state.openTopRow(0);
  state.openTab();
  state.openComparison();
  state.openPlaces();
  state.openQuestion(1);
  QTest::qWait(5);
  ASSERT_EQ(pushed.size(), 6u);
  EXPECT_EQ(pushed[0].first, ScreenIds::purchaseMonth);
  EXPECT_EQ(pushed[0].second.value(u"monthLabel"_s).toString(), u"Apr 2024"_s);
  EXPECT_EQ(pushed[0].second.value(u"fromYmd"_s).toString(), u"20240401"_s);
  EXPECT_EQ(pushed[1].first, ScreenIds::purchaseQuestion);
  EXPECT_EQ(pushed[1].second.value(u"listingId"_s).toString(), u"purchase.overview"_s);
  EXPECT_EQ(pushed[1].second.value(u"drillJson"_s).toString(), u"{\"level\":\"all\"}"_s);
  EXPECT_EQ(pushed[2].second.value(u"drillLabel"_s).toString(), u"MAHALAXMI STEEL"_s);
  EXPECT_EQ(pushed[3].second.value(u"listingId"_s).toString(), u"purchase.suppliers"_s);
  // The tab's door opens the whole supplier list, so it passes no drill, unlike the hero and the
  // row before it.
  EXPECT_FALSE(pushed[3].second.contains(u"drillJson"_s));
  EXPECT_EQ(pushed[4].second.value(u"listingId"_s).toString(), u"purchase.comparison"_s);
  EXPECT_EQ(pushed[5].first, ScreenIds::purchasePlaces);
  EXPECT_EQ(pushed[5].second.value(u"title"_s).toString(), u"Purchases by place"_s);
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(built[0]["id"], "purchase.items.rate_trend");

  // The accounting evidence: the bridge's card lies under its door (the door only shows it), the overview's
  // and the tab's cards leave the bridge out; an unplaced line's card opens its drill on the question page.
  ASSERT_EQ(state.bridgeEvidence().size(), 1);
  EXPECT_EQ(state.bridgeEvidence().at(0).title, u"Purchase and item reconciliation"_s);
  EXPECT_TRUE(state.overviewEvidence().isEmpty());
  // The overview gets both an unresolved part and a bridge. With the unresolved part alone, the
  // count of one card below could not show that the bridge is left out.
  script.change = [](Json& r) {
    r["overview"]["unresolved"] = {{"known_value", "40"}, {"line_count", 2}, {"reason", "Two lines post elsewhere."},
                                   {"drill", {{"kind", "unresolved"}}}};
    r["overview"]["item_bridge"] = {{"item_bill_count", 1}};
  };
  state.read();
  settle();
  ASSERT_EQ(state.overviewEvidence().size(), 1) << "the overview's bridge is left out on the main page";
  const PurchaseEvidenceCardRow& unplaced = state.overviewEvidence().at(0);
  EXPECT_EQ(unplaced.title, u"Unplaced posted ledger lines"_s);
  EXPECT_EQ(unplaced.lines.size(), 2);
  // Changing tab does not read, so this looks at the items part of the reply already held, which
  // has its bridge from the script.
  state.setTab(u"items"_s);
  EXPECT_TRUE(state.tabEvidence().isEmpty()) << "the items part's bridge stays under its door";
  state.setTab(u"suppliers"_s);
  pushed.clear();
  state.openEvidence(u"overview"_s, 0, 1);
  state.openEvidence(u"overview"_s, 3, 0);  // no such card
  QTest::qWait(5);
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].first, ScreenIds::purchaseQuestion);
  EXPECT_EQ(pushed[0].second.value(u"listingId"_s).toString(), u"purchase.overview"_s);
  EXPECT_EQ(pushed[0].second.value(u"drillJson"_s).toString(), u"{\"kind\":\"unresolved\"}"_s);
  pushed.clear();
  script.change = nullptr;
  state.read();
  settle();

  // Without "purchase.comparison" Compare opens nothing.
  script.change = [](Json& r) { r["questions"].erase(0); };
  // The script lists the comparison first, so erase(0) in the change above removes exactly that
  // question and leaves the rate trend.
  state.read();
  settle();
  pushed.clear();
  state.openComparison();
  QTest::qWait(5);
  EXPECT_TRUE(pushed.empty());

  // Five ledgers with more: three, then all five with both buttons.
  script.change = [](Json& r) {
    // The request's selection stands in for the request itself, and the new answer replaces the
    // whole overview, its trend included.
    Json five = answerFor("purchase.overview", r["selection"], 5);
    five["has_more"] = true;
    five["next_offset"] = 5;
    five["row_count"] = 12;
    five["next_limit"] = 10;
    r["overview"] = five;
  };
  state.read();
  settle();
  // Folded, the list shows three of the five ledgers held. The button speaks of 12, the full
  // row_count, and the way to the rest appears only once the list is unfolded.
  EXPECT_EQ(state.ledgerList().size(), 3u);
  EXPECT_EQ(state.breakup().toggle, u"View all 12 Purchase ledgers"_s);
  EXPECT_FALSE(state.breakup().viewAll);
  state.toggleLedgers();
  EXPECT_EQ(state.ledgerList().size(), 5u);
  EXPECT_EQ(state.breakup().toggle, u"Show fewer ledgers"_s);
  EXPECT_TRUE(state.breakup().viewAll);
  // One ledger: "ledger"; no count: none.
  script.change = [](Json& r) {
    // Only the counts change; the overview still holds its two rows. The heading therefore follows
    // the answer's count and not the number of rows.
    r["overview"]["row_count"] = 1;
    r["overview"]["shown_count"] = 1;
    r["items"].erase("item_bridge");
  };
  state.read();
  settle();
  EXPECT_EQ(state.breakup().heading, u"Purchase ledger breakup  1 ledger"_s);
  EXPECT_FALSE(state.bridge().shown);
}

TEST_F(DashboardFlow, MonthPageAndTheAssistant) {
  // A month page: 500 rows at once, its own title, no assistant.
  state.open(inputs({{u"monthLabel"_s, u"Apr 2024"_s}, {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20240430"_s}}));
  settle();
  ASSERT_EQ(script.asked.size(), 1u);
  // A month page asks for 500 rows in its first read, where the main page asks for 3.
  EXPECT_EQ(script.asked[0]["limit"], 500);
  EXPECT_EQ(state.title(), u"Apr 2024 purchases"_s);
  EXPECT_TRUE(state.monthPage());
  EXPECT_FALSE(state.askVelmora());
  // A supplier or ledger: no assistant either.
  FinalPurchaseScreenState withSupplier, withLedger;
  // Services built without vectors: these two states need something to open pages with, but
  // nothing they open is checked.
  withSupplier.setServices(std::make_shared<RecordedDashboardServices>());
  withLedger.setServices(std::make_shared<RecordedDashboardServices>());
  withSupplier.open(inputs({{u"supplierGuid"_s, u"s-1"_s}}));
  withLedger.open(inputs({{u"ledgerGuid"_s, u"l-1"_s}}));
  EXPECT_FALSE(withSupplier.askVelmora());
  EXPECT_FALSE(withLedger.askVelmora());
  QTest::qWait(20);
  // All three states share one script. asked[0] is the month page's read, and withSupplier was
  // opened before withLedger, so its request is asked[1].
  EXPECT_EQ(script.asked[1]["supplier_guid"], "s-1");
}

TEST_F(DashboardFlow, MonthPageListsEveryLedgerInItsSummary) {
  // Five ledgers, more than the main page's three: a negative one, one whose amount is missing, one without
  // a drill; the reply holds fewer than the month has.
  script.change = [](Json& r) {
    Json& o = r["overview"];
    // Amounts come as text, as a number and as null, and l3 alone has no drill, so amount and
    // tappability are tested apart from each other.
    o["rows"] = Json::array({Json{{"key", "l0"}, {"kind", "money"}, {"label", "PURCHASE @ 18%"}, {"value", "250000"}, {"drill", {{"row", 0}}}},
                             Json{{"key", "l1"}, {"kind", "money"}, {"label", "purchase returns"}, {"value", "-2500.5"}, {"drill", {{"row", 1}}}},
                             Json{{"key", "l2"}, {"kind", "money"}, {"label", "Purchase Exempt"}, {"value", nullptr}, {"drill", {{"row", 2}}}},
                             Json{{"key", "l3"}, {"kind", "money"}, {"label", "Purchase Import"}, {"value", 1200}},
                             Json{{"key", "l4"}, {"kind", "money"}, {"label", "Purchase Local"}, {"value", "99.5"}, {"drill", {{"row", 4}}}}});
    // Seven ledgers against five sent is what makes the summary's footer appear.
    o["row_count"] = 7;
    o["shown_count"] = 5;
    o["has_more"] = true;
    o["next_offset"] = 5;
    o["next_limit"] = 7;
    // The two caveats come from different fields, this one and the reason under "unresolved", and
    // the summary lists them in that order.
    o["coverage_caveat"] = "Two bills are not yet placed.";
    o["unresolved"] = {{"reason", "One ledger has no group."}};
  };
  state.open(inputs({{u"monthLabel"_s, u"Apr 2024"_s}, {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20240430"_s}}));
  settle();
  std::vector<purchase_views::BreakupLine> rows;
  for (const PurchaseMonthLedger& l : state.monthLedgerList()) rows.push_back(l.line());
  ASSERT_EQ(rows.size(), 5u);
  // What a row should show. A name all in capitals is recased while "purchase returns" stays as
  // written. A missing amount shows a dash, has no exact text and can still be tapped, because its
  // drill exists; l3 has an amount and cannot be tapped.
  struct Want {
    const char* key;
    QString label, main;
    bool exactSigned, opens;
  } want[] = {{"purchase-row-l0", u"Purchase @ 18%"_s, OnbFmt::compact(250000), false, true},
              {"purchase-row-l1", u"purchase returns"_s, u"-"_s + OnbFmt::compact(2500.5), true, true},
              {"purchase-row-l2", u"Purchase Exempt"_s, u"—"_s, false, true},
              {"purchase-row-l3", u"Purchase Import"_s, OnbFmt::compact(1200), false, false},
              {"purchase-row-l4", u"Purchase Local"_s, OnbFmt::compact(99.5), false, true}};
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(want[i].key);
    EXPECT_EQ(rows[i].key, QString::fromLatin1(want[i].key));
    EXPECT_EQ(rows[i].label, want[i].label);
    EXPECT_EQ(rows[i].amount, want[i].main);
    EXPECT_EQ(rows[i].tappable, want[i].opens);
    EXPECT_EQ(rows[i].exact.startsWith(u'-'), want[i].exactSigned) << rows[i].exact.toStdString();
  }
  EXPECT_TRUE(rows[2].exact.isEmpty());
  EXPECT_EQ(rows[1].exact, OnbFmt::moneyText(Json("-2500.5"), true));
  // The summary: the month as its heading, the headline as its exact amount only, the footer for the ledgers
  // the reply does not hold, both caveats; no toggle on a month page.
  const QVariantMap summary = state.summary();
  EXPECT_EQ(summary.value(u"heading"_s).toString(), u"Apr 2024"_s);
  // The month's headline uses the exact style, so it reads as the full amount and not as 12.35 L.
  EXPECT_EQ(summary.value(u"figure"_s).toMap().value(u"mainStyle"_s).toString(), u"exact"_s);
  EXPECT_EQ(summary.value(u"figure"_s).toMap().value(u"main"_s).toString(), QbMoney::exactText(Json("1234567.8")));
  EXPECT_TRUE(summary.value(u"heroOpens"_s).toBool());
  EXPECT_EQ(summary.value(u"basis"_s).toString(), u"Net debit to Purchase Accounts."_s);
  EXPECT_TRUE(summary.value(u"footer"_s).toBool());
  EXPECT_EQ(summary.value(u"caveats"_s).toStringList(), (QStringList{u"Two bills are not yet placed."_s, u"One ledger has no group."_s}));
  EXPECT_TRUE(summary.value(u"empty"_s).toString().isEmpty());
  // A row opens its own drill on the question page; one without a drill opens nothing; the footer opens the
  // overview's question.
  state.openLedger(3);
  state.openLedger(1);
  state.openOverview();
  ASSERT_EQ(pushed.size(), 2u);
  EXPECT_EQ(pushed[0].first, ScreenIds::purchaseQuestion);
  // The drill is parsed before it is compared, so the spacing of its text does not matter.
  EXPECT_EQ(Json::parse(pushed[0].second.value(u"drillJson"_s).toString().toStdString()), (Json{{"row", 1}}));
  EXPECT_EQ(pushed[1].second.value(u"listingId"_s).toString(), u"purchase.overview"_s);
  EXPECT_FALSE(pushed[1].second.contains(u"drillJson"_s));

  // Every ledger the reply holds and no footer when it holds them all; none at all: the answer's words, else ours.
  struct Case {
    int rows;
    std::optional<std::string> emptyMessage;
    QString empty;
  } cases[] = {{500, std::nullopt, QString()}, {0, "Nothing bought on these ledgers.", u"Nothing bought on these ledgers."_s},
               {0, std::nullopt, u"No matching Purchase ledgers."_s}};
  for (const Case& c : cases) {
    // Here c names an element of cases, which lives until the test ends. That matters because this
    // change stays set after the loop and runs once more for the last read.
    script.change = [&c](Json& r) {
      Json& o = r["overview"];
      o["rows"] = Json::array();
      for (int i = 0; i < c.rows; ++i) o["rows"].push_back({{"key", "l" + std::to_string(i)}, {"label", "Ledger"}, {"kind", "money"}, {"value", i}});
      o["row_count"] = c.rows;
      o["shown_count"] = c.rows;
      if (c.emptyMessage) o["empty_message"] = *c.emptyMessage;
    };
    state.read();
    settle();
    SCOPED_TRACE(c.rows);
    EXPECT_EQ(state.monthLedgerList().size(), size_t(c.rows));
    // 500 rows fill the month page's limit exactly, yet there is no footer: it depends on ledgers
    // missing from the reply, not on a full page.
    EXPECT_FALSE(state.summary().value(u"footer"_s).toBool());
    EXPECT_EQ(state.summary().value(u"empty"_s).toString(), c.empty);
  }
  // While reading there is no summary.
  script.delays.push_back(50ms);
  // The delay keeps the read under way while the summary is checked. The settle that ends the test
  // lets the reply land before the fixture is taken down.
  state.read();
  EXPECT_TRUE(state.summary().isEmpty());
  settle();
}

TEST(PurchaseDashboardTexts, InitialsBridgeAndPaging) {
  using purchase_dashboard::initials;
  // With no letter or digit to take, a dot stands in. One word gives its first two letters, or one
  // if it has no more; several words give the first of the first two, so "& Wire" is ignored. A
  // digit counts as a letter and leading spaces are skipped.
  EXPECT_EQ(initials(u"...---"_s), u"·"_s);
  EXPECT_EQ(initials(u"steel"_s), u"ST"_s);
  EXPECT_EQ(initials(u"x"_s), u"X"_s);
  EXPECT_EQ(initials(u"Mahalaxmi Steel & Wire"_s), u"MS"_s);
  EXPECT_EQ(initials(u"  9 lives"_s), u"9L"_s);
  // A count may be text or a number. A null count becomes a dash but a zero stays 0, and a
  // difference that is null or absent reads as unavailable.
  EXPECT_EQ(purchase_dashboard::bridgeLine(Json{{"item_bill_count", "12"}, {"no_item_bill_count", nullptr}, {"difference", nullptr}}),
            u"— bills with items · — without · difference unavailable"_s);
  EXPECT_EQ(purchase_dashboard::bridgeLine(Json{{"item_bill_count", 1200}, {"no_item_bill_count", 0}}),
            u"1,200 bills with items · 0 without · difference unavailable"_s);
  // More can be loaded only when has_more is true and next_limit is a whole number above the
  // current limit, here 3. A next_limit of 3 would ask the same again, 8.5 is not a row count, and
  // a missing has_more counts as false.
  struct Case {
    Json part;
    bool more;
  } cases[] = {{{{"has_more", true}, {"next_limit", 8}}, true},
               {{{"has_more", true}, {"next_limit", 3}}, false},
               {{{"has_more", true}, {"next_limit", 8.5}}, false},
               {{{"has_more", false}, {"next_limit", 8}}, false},
               {{{"next_limit", 8}}, false}};
  for (const Case& c : cases) EXPECT_EQ(purchase_dashboard::canLoadMore(c.part, 3), c.more) << c.part.dump();
}

// The page offscreen: it draws light in both themes, leaves by its back key, and a month row opens a month page.
class DashboardViews : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without animations the screenshots and measured positions do not depend on how far a
    // transition has got.
    OnbMotion::setAnimationsOff(true);
    registerPurchaseScreens();
    // Gives the drawn test a page to lie under the dashboard, so that the back key has somewhere
    // to return to.
    ScreenRegistry::registerPlaceholder(ScreenIds::homeRecentActivity, u"Recent activity"_s);
  }
  // Brightness and text scale are shared by the whole process. Resetting them here also covers a
  // test that left early through an ASSERT, so the next one starts light and at 1.0.
  void TearDown() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
  }
  Script script;
  CallRoutePtr route = script.route();
  // Declared last and so destroyed first, while the route and the script behind its pages still
  // exist.
  QmlHarness h;
};

// The search field's text is the page's body text at the text scale: the platform's default was small and the
// same at every scale.
TEST_F(DashboardViews, TheSearchFollowsTheTextScale) {
  std::map<double, int> sizes;
  for (const double scale : {1.0, 1.3}) {
    // Set before the host is loaded, so the page is built at this scale from the start.
    run(FontScaleNotifier::instance().setScale(scale));
    ASSERT_NE(h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_PURCHASE_DASHBOARD_TEST_DIR "/DashboardHost.qml")), {}, QSize(390, 844)), nullptr);
    Navigator::instance().open(ScreenIds::purchaseDashboard,
                               {{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri Trading"_s}, {u"fromYmd"_s, u"20240401"_s},
                                {u"toYmd"_s, u"20250331"_s}, {u"call"_s, QVariant::fromValue(route)}});
    h.settleLayout();
    auto* field = qobject_cast<QQuickItem*>(h.find(u"purchase-dashboard-search"_s));
    ASSERT_TRUE(field);
    sizes[scale] = field->property("font").value<QFont>().pixelSize();
    // Leaves the page, so that the second scale opens a new one and not the one already measured.
    Navigator::instance().back();
  }
  // QFont::pixelSize() gives -1 for a font sized in points, so this also fails if the field falls
  // back to such a font.
  EXPECT_GE(sizes[1.0], 13);
  EXPECT_GT(sizes[1.3], sizes[1.0]);
}

TEST_F(DashboardViews, DrawnInTheThemeWithBackKeyAndScreenshots) {
  // Two themes, two window sizes and two text scales make eight passes. Each loads the host again,
  // and its settings are also in the names of its screenshots, such as "light-390x844-1.3".
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        ASSERT_NE(h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_PURCHASE_DASHBOARD_TEST_DIR "/DashboardHost.qml")), {}, size), nullptr);
        const QString tag = QStringLiteral("%1-%2x%3-%4").arg(dark ? u"dark"_s : u"light"_s).arg(size.width()).arg(size.height()).arg(scale);
        Navigator::instance().open(ScreenIds::homeRecentActivity, {});
        // Measured with the home page open and the dashboard not yet, so the last Escape must
        // bring the depth back to exactly this.
        const int depth = Navigator::instance().depth();
        Navigator::instance().open(ScreenIds::purchaseDashboard,
                                   {{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri Trading"_s}, {u"fromYmd"_s, u"20240401"_s},
                                    {u"toYmd"_s, u"20250331"_s}, {u"call"_s, QVariant::fromValue(route)}});
        // The page makes its own state, so the test reaches it through the page's property and can
        // drive it and wait on it directly.
        auto* page = qobject_cast<FinalPurchaseScreenState*>(Navigator::instance().currentPage()->property("screenState").value<QObject*>());
        ASSERT_TRUE(page);
        ASSERT_TRUE(h.settleUntil([&] { return !page->reading(); }, 5000));
        h.settleLayout();
        h.settle(100);
        const auto contrast = text_contrast::measure(h.window());
        EXPECT_TRUE(contrast.faults.empty()) << tag.toStdString() << "\n" << contrast.describe().join('\n').toStdString();
        EXPECT_FALSE(h.savePng(u"purchase-dashboard-"_s + tag).isEmpty());
        // The page follows the app's theme.
        EXPECT_EQ(Navigator::instance().currentPage()->property("color").value<QColor>(), QColor::fromRgba(OnbTheme::of(dark).page));
        if (auto* flick = qobject_cast<QQuickItem*>(h.find(u"purchase-dashboard-scroll"_s))) {
          // Scrolls to the end. The clamp keeps contentY at 0 when the content is shorter than the
          // view, where the difference would be negative.
          flick->setProperty("contentY", std::max(0.0, flick->property("contentHeight").toDouble() - flick->height()));
          h.settleLayout();
          h.savePng(u"purchase-dashboard-end-"_s + tag);
          // The reconciliation door open: its evidence card under it.
          page->toggleBridge();
          h.settleLayout();
          auto* door = qobject_cast<QQuickItem*>(h.find(u"purchase-reconciliation-door"_s));
          // A repeated card: found through the item tree.
          QQuickItem* card = nullptr;
          // Takes items from the front and adds their children at the back, so the tree is
          // searched level by level and the walk stops at the first match.
          for (QList<QQuickItem*> todo{h.window()->contentItem()}; !todo.isEmpty() && !card;) {
            QQuickItem* i = todo.takeFirst();
            if (i->objectName() == u"purchase-item_bridge"_s) card = i;
            todo << i->childItems();
          }
          ASSERT_TRUE(door);
          ASSERT_TRUE(card);
          EXPECT_TRUE(card->isVisible());
          // The card's top in the door's coordinates is at least the door's height, so the card
          // starts below the door and does not overlap it.
          EXPECT_GE(card->mapToItem(door, QPointF(0, 0)).y(), door->height());
          // Brings the door to 16 pixels below the top of the view for the screenshot, or to the
          // very top if it lies higher than that.
          flick->setProperty("contentY", std::max(0.0, door->mapToItem(flick->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y() - 16));
          h.settleLayout();
          h.savePng(u"purchase-dashboard-bridge-"_s + tag);
          // Closes the door and scrolls back up, so the month page is opened from the same
          // dashboard as at the start of the pass.
          page->toggleBridge();
          flick->setProperty("contentY", 0);
        }
        // The month page reads 500 ledgers and lists every one, making items only for those in view.
        script.change = [&](Json& r) {
          if (script.asked.back()["limit"] != 500) return;
          Json& o = r["overview"];
          o["rows"] = Json::array();
          // Amounts run from 900000.25 down to 401000.25, so all 500 are positive and differ from
          // one another.
          for (int i = 0; i < 500; ++i)
            o["rows"].push_back({{"key", "l" + std::to_string(i)}, {"label", "PURCHASE LEDGER " + std::to_string(i)}, {"kind", "money"},
                                 {"value", std::to_string(900000 - 1000 * i) + ".25"}, {"drill", {{"row", i}}}});
          // 620 ledgers against 500 sent, so the month page must show its footer under the last
          // row.
          o["row_count"] = 620;
          o["shown_count"] = 500;
          o["has_more"] = true;
          o["next_offset"] = 500;
          o["next_limit"] = 620;
          o["coverage_caveat"] = "Two bills of the month are not yet placed.";
        };
        page->openMonth(0);
        ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::purchaseMonth; }));
        // The month page has a state of its own; page still points to the dashboard's, which stays
        // open beneath and is used again below.
        auto* month = qobject_cast<FinalPurchaseScreenState*>(Navigator::instance().currentPage()->property("screenState").value<QObject*>());
        ASSERT_TRUE(month);
        ASSERT_TRUE(h.settleUntil([&] { return !month->reading(); }, 5000));
        // Cleared only now, since the change is applied when the reply is made; clearing it before
        // the read ended would give the month the script's two ledgers.
        script.change = nullptr;
        EXPECT_EQ(month->title(), u"Apr 2024 purchases"_s);
        h.settleLayout();
        h.savePng(u"purchase-month-"_s + tag);
        // The dashboard stays under the month page: look only in the month page.
        const auto onMonth = [&](const QString& name) -> QQuickItem* {
          for (QList<QQuickItem*> todo{qobject_cast<QQuickItem*>(Navigator::instance().currentPage())}; !todo.isEmpty() && todo.first();) {
            QQuickItem* i = todo.takeFirst();
            if (i->objectName() == name) return i;
            todo << i->childItems();
          }
          return nullptr;
        };
        // Counts the row items that exist now. A row's amount has the row's name plus "-amount",
        // so it is passed over or rows would count twice.
        const auto ledgerItems = [&] {
          int n = 0;
          for (QList<QQuickItem*> todo{qobject_cast<QQuickItem*>(Navigator::instance().currentPage())}; !todo.isEmpty() && todo.first();) {
            QQuickItem* i = todo.takeFirst();
            if (i->objectName().startsWith(u"purchase-row-l"_s) && !i->objectName().endsWith(u"-amount"_s)) ++n;
            todo << i->childItems();
          }
          return n;
        };
        EXPECT_EQ(month->monthLedgerList().size(), 500u);
        EXPECT_GT(ledgerItems(), 0) << tag.toStdString();
        // The state holds all 500 ledgers, but the list may have made fewer than 100 items;
        // building one for each ledger would fail here.
        EXPECT_LT(ledgerItems(), 100) << tag.toStdString();
        if (auto* title = onMonth(u"purchase-summary-title"_s)) EXPECT_EQ(title->property("text").toString(), u"Apr 2024"_s);
        else ADD_FAILURE() << "no summary title";
        QQuickItem* monthScroll = onMonth(u"purchase-dashboard-scroll"_s);
        ASSERT_TRUE(monthScroll);
        // The head stays in view above the ledgers once the reply lands.
        QQuickItem* company = onMonth(u"purchase-company"_s);
        ASSERT_TRUE(company);
        // A negative position would mean the list had scrolled its own head out of view when the
        // rows arrived.
        EXPECT_GE(company->mapToItem(monthScroll, QPointF(0, 0)).y(), 0) << tag.toStdString();
        // Called by name because the list is known here only as a QQuickItem. If the call did
        // nothing, the check for the last row below would fail.
        QMetaObject::invokeMethod(monthScroll, "positionViewAtEnd");
        h.settleLayout();
        // Row 499 gets an item only once the view is near it, so finding it shows that the list
        // really reaches its end.
        EXPECT_NE(onMonth(u"purchase-row-l499"_s), nullptr) << tag.toStdString();
        QQuickItem* more = onMonth(u"purchase-breakup-all"_s);
        ASSERT_TRUE(more);
        EXPECT_TRUE(more->isVisible());
        h.savePng(u"purchase-month-end-"_s + tag);
        // The first Escape closes only the month page; the dashboard under it is still the same
        // page with the same state.
        QTest::keyClick(h.window(), Qt::Key_Escape);
        ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::purchaseDashboard; }));
        // Makes the dashboard's next read fail so that its failed look is drawn too, then is set
        // back for the next pass.
        script.fail = true;
        page->read();
        ASSERT_TRUE(h.settleUntil([&] { return !page->reading(); }, 5000));
        h.settleLayout();
        h.savePng(u"purchase-dashboard-failed-"_s + tag);
        script.fail = false;
        QTest::keyClick(h.window(), Qt::Key_Escape);
        ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().depth() == depth; }));
        // QML warnings are checked once a pass and then cleared, so a warning is reported under
        // the theme, size and scale that caused it.
        EXPECT_TRUE(h.warnings().isEmpty()) << tag.toStdString() << h.warnings().join('\n').toStdString();
        h.clearWarnings();
      }
}

}  // namespace purchase_dashboard_flow_test
