// The stock money screens over a scripted call: the search timer, replies that land late, date and input
// changes, the hero and row texts of the godown, group and item rankings, the drills, and the pages drawn
// offscreen at both sizes, both text scales and both themes.
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/stock/stock_money_godowns_screen.h"
#include "final/question_bank/stock/stock_question_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "screens/stock_shelf/sql_lab_screen_ids.h"
#include "services/api/api_client.h"
#include "tests/stock_questions/stock_question_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/shown_item.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace stock_money_screen_test {

using namespace stock_question_fixtures;
using testing_support::run;

// The day each page opens on, as yyyymmdd text. The reply builders echo the date they are asked
// for, so a page opened on this day expects "20250315" back, and the date pill reads it as
// 15-Mar-2025.
const QString kDay = QStringLiteral("20250315");

// A ranking answer: `rows` given, counts as told.
Json answerOf(const Json& params, const char* view, Json rows, qint64 matching, Json extra = Json::object()) {
  // A call without pageSize stands for the export of the whole list. It sets full_export, forces
  // has_more to false and leaves the rows untrimmed further down, so one builder serves both the
  // paged and the "all" call.
  const bool exportForm = !params.contains("pageSize");
  // Company, day and search are echoed from the call and not fixed here, because the screen
  // compares a reply with what it asked for: the last case in this group sends back another day
  // and expects a failure.
  Json a{{"company_guid", params["companyGuid"]}, {"as_on_date", params["asOnDate"]}, {"view", view},
         {"search", params["search"]}, {"offset", 0}, {"reconciliation_rows", Json::array()},
         {"matching_rows", matching}, {"full_export", exportForm}, {"total_rows", matching},
         {"has_more", !exportForm && qint64(rows.size()) < matching},
         {"total_value", 1000}, {"exact_decimal", {{"total_value", "1000.00"}}}, {"value_state", "ready"}};
  // A drill's identity is echoed under its snake_case name, and only when the call carried it. A
  // plain ranking answer therefore has none of these three keys.
  for (const char* k : {"godownGuid", "groupGuid", "groupKey"})
    if (params.contains(k)) a[std::string(k) == "godownGuid" ? "godown_guid" : std::string(k) == "groupGuid" ? "group_guid" : "group_key"] = params[k];
  if (!exportForm) {
    // A paged reply holds at most pageSize rows, cut from the end so the best ranks stay. With 30
    // rows given and a page of 20, ranks 1 to 20 remain while matching_rows still says 30.
    const qint64 size = params["pageSize"].get<qint64>();
    while (qint64(rows.size()) > size) rows.erase(rows.end() - 1);
  }
  // The rows are moved in last, since has_more and the trimming both read their size before this
  // point.
  a["rows"] = std::move(rows);
  // The merge works on top-level keys only. An `extra` with its own exact_decimal replaces the
  // whole default object, so a test that gives just known_value there also removes the exact
  // total_value.
  a.update(extra);
  // The ranking screens read their data from under "answer". The item screen's replies in this
  // document have no such wrapper and are built by hand instead.
  return Json{{"answer", a}, {"presentation", Json::object()}};
}

// Rows fall in value as the rank rises: row 0 has rank 1 and value 100, row 29 has rank 30 and
// value 71. Each row carries both a godown and an item GUID, so the same rows can stand for a
// ranking of godowns or for the items inside one. The prefix changes the godown GUIDs alone; the
// items are it-0, it-1 and so on in any case.
Json godownRows(int n, const char* prefix = "gd-") {
  Json rows = Json::array();
  for (int i = 0; i < n; ++i)
    rows.push_back(Json{{"rank", i + 1}, {"name", "Godown " + std::to_string(i)}, {"godown_guid", prefix + std::to_string(i)},
                        {"item_guid", "it-" + std::to_string(i)}, {"value", 100 - i},
                        {"exact_decimal", {{"value", std::to_string(100 - i) + ".00"}}}, {"item_count", 3},
                        {"share_percent", 10.0}, {"rank_bar_fraction", 0.5}});
  return rows;
}

// Drives the screen state directly, without QML. A case sets rpc.answer first, then opens the
// state, waits with settle() and reads the resulting lines and chips by key. Calls made to the
// server collect in rpc.calls and pushed screens in pushed, both in order, so tests index them by
// position.
class StockMoneyScreenCases : public StockPageCase {
 protected:
  void SetUp() override {
    // An hour is far longer than the waits in these cases, so the timer cannot run out by itself.
    // A search is sent when the test calls fireSearchTimer(), which keeps the number of calls
    // exact.
    state.setDoors(doors);
    // The search timer is fired by the test, never by the clock.
    state.setStartTimer([](QTimer& t) { t.start(3600 * 1000); });
  }
  // Opens the page for one grouping, with `more` adding or overriding parameters such as a drill's
  // GUID. Set rpc.answer before calling it, because opening already sends the first call.
  void openState(const char* grouping, QVariantMap more = {}) {
    // A fresh call object on each opening makes the state start over, even when all other inputs
    // are equal. It is kept in a member so that a test can open again with the very same object
    // and check that nothing is reset.
    route = rpc.route();
    QVariantMap p{{QStringLiteral("companyGuid"), QString::fromLatin1(kCompany)}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading")},
                  {QStringLiteral("asOnYmd"), kDay}, {QStringLiteral("grouping"), QString::fromLatin1(grouping)},
                  {QStringLiteral("call"), QVariant::fromValue(route)}};
    // Inserted after the defaults, so a key given in `more` wins over the default of the same
    // name.
    p.insert(more);
    state.open(p);
    settle();
  }
  // Waits up to five seconds for loading to end, whether in an answer or a failure; callers check
  // which. The assertion leaves this helper alone, so after a timeout the test is marked failed
  // but its next statements still run.
  void settle() { ASSERT_TRUE(QTest::qWaitFor([&] { return !state.loading(); }, 5000)); }
  // Finds a line by its key, or gives null when the page has no such line, which the EXPECT_FALSE
  // checks rely on. The pointer leads into the state's own list, so look the line up again after
  // any step that can rebuild the lines instead of keeping it.
  const StockReportLine* line(const QString& key) const {
    for (const StockReportLine& l : state.lineList())
      if (l.key == key) return &l;
    return nullptr;
  }
  // Chip labels in screen order with a star after the selected one, so a single comparison covers
  // the texts, the order and the selection: "Show all*" is the selected "Show all".
  QStringList chips() const {
    QStringList out;
    for (const StockSummaryChip& c : state.chipList()) out << c.label + (c.selected ? QStringLiteral("*") : QString());
    return out;
  }
  StockMoneyScreenState state;
};

TEST_F(StockMoneyScreenCases, SearchTimerSendsOneCallAndDropsLateReplies) {
  rpc.answer = [](const QString&, const Json& p) { return answerOf(p, "godowns", godownRows(3), 3); };
  openState("godowns");
  // Opening reads at once, without the search timer. The later counts in this case build on this
  // first call.
  ASSERT_EQ(rpc.calls.size(), 1u);
  state.setSearch(QStringLiteral("M"));
  state.setSearch(QStringLiteral("Ma"));
  state.setSearch(QStringLiteral("Mai"));
  // From the first keystroke the page counts as loading and its old answer is withdrawn, although
  // no call has gone out yet. Otherwise the rows of the previous search would stand under the new
  // text.
  EXPECT_TRUE(state.loading());
  EXPECT_FALSE(state.answered());
  EXPECT_EQ(rpc.calls.size(), 1u);
  state.fireSearchTimer();
  settle();
  ASSERT_EQ(rpc.calls.size(), 2u);
  // Three keystrokes give one call with the last text; "M" and "Ma" are never sent.
  EXPECT_EQ(rpc.calls[1].second["search"], "Mai");
  EXPECT_TRUE(state.answered());

  // A reply that lands after the next keystroke is dropped.
  rpc.hold = true;
  state.setSearch(QStringLiteral("Main"));
  state.fireSearchTimer();
  // The reply is held, so the test waits for the call to be recorded and not for loading to end,
  // which would not happen here.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rpc.calls.size() == 3u; }, 2000));
  // One more character, a trailing space, is enough to make the waiting call out of date.
  state.setSearch(QStringLiteral("Main "));
  // Releases the held call by its position in rpc.calls: 2 is the third call, the one for "Main".
  rpc.released.push_back(2);
  // Gives the released reply time to reach the state. Without the wait the next check would pass
  // simply because nothing had arrived.
  QTest::qWait(50);
  EXPECT_FALSE(state.answered());
  // The timer belongs to the newer text and must go on running; a dropped reply may not stop it.
  EXPECT_TRUE(state.searchTimerActive());

  // Closing within the 300 ms sends nothing.
  state.close();
  EXPECT_FALSE(state.searchTimerActive());
  // Firing by hand after closing checks more than the stopped timer: the state itself must refuse
  // to send. The count therefore stays at the three calls made before.
  state.fireSearchTimer();
  QTest::qWait(20);
  EXPECT_EQ(rpc.calls.size(), 3u);
}

TEST_F(StockMoneyScreenCases, DatesAndNewInputs) {
  rpc.answer = [](const QString&, const Json& p) { return answerOf(p, "groups", godownRows(12), 12); };
  openState("groups");
  ASSERT_EQ(rpc.calls.size(), 1u);
  EXPECT_EQ(rpc.calls[0].first, QStringLiteral("getFinalStockMoneyGroups"));
  // The group ranking starts at 20 rows a page. The reopening at the end of this case comes back
  // to the same figure.
  EXPECT_EQ(rpc.calls[0].second["pageSize"], 20);
  state.changeDateTo(kDay);  // the same day reads nothing
  EXPECT_EQ(rpc.calls.size(), 1u);
  // Page size, search and date are changed one after another, each with its own call, which makes
  // calls 2, 3 and 4. The fourth must carry all three changes together, so it shows that no change
  // resets an earlier one.
  state.chooseRows(10);
  settle();
  state.setSearch(QStringLiteral("x"));
  state.fireSearchTimer();
  settle();
  state.changeDateTo(QStringLiteral("20250331"));
  settle();
  ASSERT_EQ(rpc.calls.size(), 4u);
  EXPECT_EQ(rpc.calls[3].second["asOnDate"], "20250331");
  EXPECT_EQ(rpc.calls[3].second["search"], "x");  // kept with the page size
  EXPECT_EQ(rpc.calls[3].second["pageSize"], 10);
  // The same inputs again keep everything; a new call object starts over.
  state.open({{QStringLiteral("companyGuid"), QString::fromLatin1(kCompany)}, {QStringLiteral("companyName"), QStringLiteral("Renamed")},
              {QStringLiteral("asOnYmd"), kDay}, {QStringLiteral("grouping"), QStringLiteral("groups")},
              {QStringLiteral("call"), QVariant::fromValue(route)}});
  // The same route object is passed, so this counts as the same page although the company name
  // differs and the user has moved the date to 31 March since. A host that merely sets its
  // properties again must not wipe the user's search or cause another read.
  EXPECT_EQ(state.search(), QStringLiteral("x"));
  EXPECT_EQ(rpc.calls.size(), 4u);
  // openState takes a new route, and that alone resets search, page size and date to their opening
  // values and sends call 5.
  openState("groups");
  EXPECT_EQ(rpc.calls.size(), 5u);
  EXPECT_EQ(state.search(), QString());
  EXPECT_EQ(state.pageSize(), 20);
  EXPECT_EQ(rpc.calls[4].second["asOnDate"], "20250315");
}

TEST_F(StockMoneyScreenCases, HeroRowsChipsAndNotes) {
  // No cost at all, by group.
  rpc.answer = [](const QString&, const Json& p) {
    // The reply says "0.00" while also saying that no cost exists. The hero must then show a dash,
    // since a zero would read as a real valuation.
    return answerOf(p, "groups", Json::array(), 4,
                    {{"total_value_available", false}, {"has_available_cost", false}, {"cost_pending_items", 7}, {"total_rows", 4},
                     {"exact_decimal", {{"total_value", "0.00"}}}});
  };
  openState("groups");
  EXPECT_EQ(line(QStringLiteral("stock-money-hero"))->label, QStringLiteral("—"));
  EXPECT_EQ(line(QStringLiteral("stock-money-hero"))->sub, QStringLiteral("No item has confirmed cost · 4 groups"));
  EXPECT_EQ(line(QStringLiteral("stock-money-hero-label"))->label, QStringLiteral("Value with available cost"));
  EXPECT_EQ(line(QStringLiteral("stock-cost-pending"))->label, QStringLiteral("7 items need cost checking"));

  // 12 godowns read at 20: every row shows, chips 5 and 10 with "Show all" selected.
  rpc.answer = [](const QString&, const Json& p) {
    Json rows = godownRows(12);
    // Row 0 becomes an adjustment that still has a godown GUID, so the check on its empty action
    // shows that the flag decides and not the lack of a GUID.
    rows[0]["is_valuation_adjustment"] = true;
    // Shares can pass 100% when other rows are negative. The text must keep 104.2% as told, while
    // the bar has to stop at its full length.
    rows[1]["share_percent"] = 104.2;
    rows[1]["rank_bar_fraction"] = 1.7;
    // The exact total replaces the default object, but the plain total_value stays 1000. The two
    // differ on purpose in effect: the hero checks below can only pass if the exact text is used.
    return answerOf(p, "godowns", rows, 12,
                    {{"concentration", {{"state", "ready"}, {"share_percent", 104.2}, {"name", "Godown 1"}}},
                     {"negative_note", "2 items are below zero stock (−₹40.00). Totals are net of them, so shares can pass 100%."},
                     {"exact_decimal", {{"total_value", "1234567.891"}}}});
  };
  openState("godowns");
  // A page of 20 covers all 12 godowns, so the third chip is the selected one and no 20 is
  // offered.
  state.chooseRows(20);
  settle();
  EXPECT_EQ(chips(), (QStringList{QStringLiteral("Show 5"), QStringLiteral("Show 10"), QStringLiteral("Show all*")}));
  EXPECT_EQ(line(QStringLiteral("stock-money-hero"))->label, QbMoney::compact(1234567.891));
  // The exact amount is grouped the Indian way and shortened to two decimals: 1234567.891 reads
  // ₹12,34,567.89. The compact form is the label above it.
  EXPECT_TRUE(line(QStringLiteral("stock-money-hero"))->sub.startsWith(QStringLiteral("₹12,34,567.89")));
  // 1000 is the full bar. Both the 104.2% concentration here and the 1.7 fraction of row gd-1
  // below must end there and not run past it.
  EXPECT_EQ(line(QStringLiteral("stock-money-concentration"))->bar, 1000);
  EXPECT_EQ(line(QStringLiteral("stock-money-concentration"))->label, QStringLiteral("104.2% of stock value is in Godown 1"));
  ASSERT_TRUE(line(QStringLiteral("stock-money-negative-note")));
  EXPECT_EQ(line(QStringLiteral("stock-godown-gd-1"))->bar, 1000);
  EXPECT_EQ(line(QStringLiteral("stock-godown-gd-0"))->action, QString());  // an adjustment never opens
  EXPECT_EQ(line(QStringLiteral("stock-godown-gd-2"))->sub, QStringLiteral("3 items · 10.0%"));  // the share sits under the counts
  // All 12 rows are already shown, so there is nothing left to offer.
  EXPECT_FALSE(line(QStringLiteral("stock-money-show-all")));
  // The ranking's date pill is filled (with its arrow), its count plain text in the hero.
  EXPECT_EQ(line(QStringLiteral("stock-money-date"))->role, StockLineRole::Pill);
  EXPECT_TRUE(line(QStringLiteral("stock-money-date"))->lead);
  EXPECT_EQ(line(QStringLiteral("stock-money-date"))->note, QStringLiteral("As on 15-Mar-2025. Change date"));
  EXPECT_TRUE(line(QStringLiteral("stock-money-hero"))->sub.endsWith(QStringLiteral(" · 12 godowns")));
  EXPECT_TRUE(line(QStringLiteral("stock-money-hero"))->badge.isEmpty());

  // A godown drill, then its items with "Show all 30 items".
  state.act(line(QStringLiteral("stock-godown-gd-2"))->action);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pushed.empty(); }, 2000));
  EXPECT_EQ(pushed.back().first, ScreenIds::stockMoneyGodowns);
  EXPECT_EQ(pushed.back().second.value(QStringLiteral("godownGuid")), QStringLiteral("gd-2"));
  // The name travels with the GUID, so the drilled page has its godown's name as an opening
  // parameter.
  EXPECT_EQ(pushed.back().second.value(QStringLiteral("godownName")), QStringLiteral("Godown 2"));
  // The "x-" prefix keeps the rows' own godown GUIDs apart from gd-2, the godown being read. The
  // answer's godown_guid is echoed from the call.
  rpc.answer = [](const QString&, const Json& p) { return answerOf(p, "godown", godownRows(30, "x-"), 30); };
  openState("godowns", {{QStringLiteral("godownGuid"), QStringLiteral("gd-2")}, {QStringLiteral("godownName"), QStringLiteral("Godown 2")}});
  EXPECT_EQ(rpc.calls.back().second["godownGuid"], "gd-2");
  ASSERT_TRUE(line(QStringLiteral("stock-money-show-all")));
  // The number is the count of matching rows, 30, and not the number of rows on the page.
  EXPECT_EQ(line(QStringLiteral("stock-money-show-all"))->label, QStringLiteral("Show all 30 items"));
  // Inside the godown the pill is outlined and the count stands in its badge: the number over its unit.
  EXPECT_FALSE(line(QStringLiteral("stock-money-date"))->lead);
  EXPECT_EQ(line(QStringLiteral("stock-money-hero"))->badge, QStringLiteral("30"));
  EXPECT_EQ(line(QStringLiteral("stock-money-hero"))->figure, QStringLiteral("items"));
  // With the count moved into the badge, the sub line is the amount alone; in the ranking it ended
  // in " · 12 godowns".
  EXPECT_EQ(line(QStringLiteral("stock-money-hero"))->sub, QStringLiteral("₹1,000.00"));
  state.act(QStringLiteral("all"));
  settle();
  // "All" goes to the export method. Its call has no pageSize, so answerOf leaves the 30 rows
  // whole and the count below can be exact.
  EXPECT_EQ(rpc.calls.back().first, QStringLiteral("exportFinalStockMoneyGodowns"));
  EXPECT_FALSE(line(QStringLiteral("stock-money-show-all")));
  EXPECT_EQ(std::count_if(state.lineList().begin(), state.lineList().end(),
                          [](const StockReportLine& l) { return l.key.startsWith(QStringLiteral("stock-godown-item-")); }), 30);
  // An item inside a godown opens the item snapshot, whereas a godown in the ranking opened the
  // godown page again with a GUID. This is the second push of the case, so the wait is for a size
  // of two.
  state.act(line(QStringLiteral("stock-godown-item-it-4"))->action);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pushed.size() == 2u; }, 2000));
  EXPECT_EQ(pushed.back().first, ScreenIds::stockSnapshot);
  EXPECT_EQ(pushed.back().second.value(QStringLiteral("itemGuid")), QStringLiteral("it-4"));
}

// The stock group page's own words, apart from the godown page's: its headings, chips, row lines, figures
// without an exact value, the empty text and its reconciliation card; the item screen's chips.
TEST_F(StockMoneyScreenCases, GroupPageTextsAndItemChips) {
  rpc.answer = [](const QString&, const Json& p) {
    Json rows = Json::array();
    // The four rows cover the value cases in turn: an exact value, a known part with a count of
    // pending items, a known part without that count, and no cost at all. The second also has a
    // null name, which must be replaced by a sentence and not shown empty.
    rows.push_back({{"rank", 1}, {"name", "Fasteners"}, {"group_guid", "grp-1"}, {"item_count", 1}, {"share_percent", 12.5},
                    {"value", 900}, {"exact_decimal", {{"value", "900.00"}}}});
    rows.push_back({{"rank", 2}, {"name", nullptr}, {"group_guid", "grp-2"}, {"item_count", 4}, {"value_available", false},
                    {"has_available_cost", true}, {"cost_pending_items", 2}, {"known_value", 80}, {"exact_decimal", {{"known_value", "80.00"}}}});
    rows.push_back({{"rank", 3}, {"name", "Paints"}, {"group_guid", "grp-3"}, {"item_count", 2}, {"value_available", false},
                    {"has_available_cost", true}, {"known_value", 20}, {"exact_decimal", {{"known_value", "20.00"}}}});
    rows.push_back({{"rank", 4}, {"name", "Loose"}, {"group_guid", "grp-4"}, {"item_count", 3}, {"value_available", false},
                    {"has_available_cost", false}, {"cost_pending_items", 3}});
    // Four rows are given but 12 are said to match, so the chips checked below must follow the
    // matching count. 5 and 10 are below 12 and are offered; the page of 20 covers it, so "All" is
    // selected.
    return answerOf(p, "groups", rows, 12,
                    {{"reconciliation_rows", Json::array({{{"row_key", "unlinked"}, {"name", nullptr}, {"group_guid", "grp-x"},
                                                           {"value_available", false}},
                                                          {{"row_key", "adj"}, {"name", "Valuation adjustments"}, {"is_valuation_adjustment", true},
                                                           {"exact_decimal", {{"value", "-0.50"}}}}})}});
  };
  openState("groups");
  EXPECT_EQ(state.searchHint(), QStringLiteral("Search every group"));
  EXPECT_EQ(line(QStringLiteral("stock-money-heading"))->label, QStringLiteral("Stock groups"));
  EXPECT_EQ(line(QStringLiteral("stock-money-heading"))->sub, QStringLiteral("Stock positions"));
  // 12 groups at 20: the chips 5, 10 and "All", selected; no show-more row.
  EXPECT_EQ(chips(), (QStringList{QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("All*")}));
  EXPECT_EQ(state.chipList().back().key, QStringLiteral("stock-money-rows-all"));
  EXPECT_FALSE(line(QStringLiteral("stock-money-show-all")));
  // One expected row: its key and the three texts the page should make from the reply above. The
  // figure is compared with the shared formatter's result, so the test does not fix the compact
  // money format itself.
  struct Row {
    const char* key;
    QString label, sub, figure;
  };
  for (const Row& r : {Row{"stock-group-grp-1", QStringLiteral("Fasteners"), QStringLiteral("12.5% of stock · 1 item"), QbMoney::compact(900)},
                       Row{"stock-group-grp-2", QStringLiteral("Stock group not identified"),
                           QStringLiteral("4 items · Available value · 2 items need cost checking"), QbMoney::compact(80)},
                       Row{"stock-group-grp-3", QStringLiteral("Paints"), QStringLiteral("2 items · Available value only · cost checking needed"),
                           QbMoney::compact(20)},
                       Row{"stock-group-grp-4", QStringLiteral("Loose"), QStringLiteral("3 items"), QStringLiteral("Cost needs checking")}}) {
    // Names the row in any failure, since the same four assertions run for each of them.
    SCOPED_TRACE(r.key);
    const StockReportLine* l = line(QString::fromLatin1(r.key));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->label, r.label);
    EXPECT_EQ(l->sub, r.sub);
    EXPECT_EQ(l->figure, r.figure);
  }
  // In the ranking a value stays beside the name up to text scale 1.3 unless the group has no cost at all.
  EXPECT_FALSE(line(QStringLiteral("stock-group-grp-1"))->figureBelow);
  EXPECT_FALSE(line(QStringLiteral("stock-group-grp-2"))->figureBelow);
  // "Cost needs checking" is a sentence and not a short amount, so it has its own line at any text
  // scale. The two rows above it have an amount, in full or in part, and stay beside the name.
  EXPECT_TRUE(line(QStringLiteral("stock-group-grp-4"))->figureBelow);
  EXPECT_TRUE(line(QStringLiteral("stock-group-grp-1"))->accent.isEmpty());
  // The reconciliation card: heading, then its note, then rows that never open, even with a GUID.
  const auto at = [&](const QString& key) {
    const auto& ls = state.lineList();
    return std::find_if(ls.begin(), ls.end(), [&](const StockReportLine& l) { return l.key == key; }) - ls.begin();
  };
  ASSERT_TRUE(line(QStringLiteral("stock-money-reconciliation")));
  EXPECT_EQ(line(QStringLiteral("stock-money-reconciliation"))->label, QStringLiteral("Stock without an established group"));
  EXPECT_EQ(line(QStringLiteral("stock-money-adjustment-note"))->sub,
            QStringLiteral("Unlinked stock and valuation adjustments remain separate from locations."));
  EXPECT_LT(at(QStringLiteral("stock-money-adjustment-note")), at(QStringLiteral("stock-reconciliation-unlinked")));
  EXPECT_EQ(line(QStringLiteral("stock-reconciliation-unlinked"))->label, QStringLiteral("Stock group not identified"));
  EXPECT_EQ(line(QStringLiteral("stock-reconciliation-unlinked"))->figure, QStringLiteral("Cost needs checking"));
  // The row came with group_guid grp-x, which in the ranking would open a group; in this card it
  // must have no action.
  EXPECT_TRUE(line(QStringLiteral("stock-reconciliation-unlinked"))->action.isEmpty());
  EXPECT_EQ(line(QStringLiteral("stock-reconciliation-adj"))->figure, OnbFmt::moneyText(QStringLiteral("-0.50"), true));

  // Inside one group: its items' lines, and the empty text of a search.
  rpc.answer = [](const QString&, const Json& p) {
    // Any search finds nothing, so this one reply serves both the opening with two items and the
    // empty text after "zz".
    if (!p["search"].get<std::string>().empty()) return answerOf(p, "group", Json::array(), 0);
    Json rows = Json::array();
    rows.push_back({{"rank", 1}, {"name", "Hex bolt"}, {"item_guid", "it-1"}, {"share_percent", 3.5}, {"value", 50},
                    {"exact_decimal", {{"value", "50.00"}}}});
    rows.push_back({{"rank", 2}, {"name", "Brass nut"}, {"item_guid", "it-2"}, {"value_available", false}, {"has_available_cost", true},
                    {"quantity", 12}, {"unit", "NOS"}, {"known_value", 30}, {"exact_decimal", {{"known_value", "30.00"}}}});
    return answerOf(p, "group", rows, 2);
  };
  openState("groups", {{QStringLiteral("groupGuid"), QStringLiteral("grp-1")}, {QStringLiteral("groupName"), QStringLiteral("Fasteners")}});
  EXPECT_EQ(line(QStringLiteral("stock-money-heading"))->label, QStringLiteral("Items"));
  ASSERT_TRUE(line(QStringLiteral("stock-group-item-it-1")));
  // "Item snapshot · all godowns" is a line of its own (drawn in the accent colour); the lines after it follow
  // it, ahead of the row's notes.
  EXPECT_EQ(line(QStringLiteral("stock-group-item-it-1"))->sub, QStringLiteral("3.50% of this group"));
  EXPECT_EQ(line(QStringLiteral("stock-group-item-it-1"))->accent, QStringLiteral("Item snapshot · all godowns"));
  EXPECT_EQ(line(QStringLiteral("stock-group-item-it-1"))->note, QString());
  EXPECT_EQ(line(QStringLiteral("stock-group-item-it-2"))->figure, QStringLiteral("Cost needs checking"));
  // No share was sent for this item, so the sub line is empty and not "0.00%". Its quantity and
  // known part go into the note after the accent line.
  EXPECT_EQ(line(QStringLiteral("stock-group-item-it-2"))->sub, QString());
  EXPECT_EQ(line(QStringLiteral("stock-group-item-it-2"))->accent, QStringLiteral("Item snapshot · all godowns"));
  EXPECT_EQ(line(QStringLiteral("stock-group-item-it-2"))->note,
            QbQty::withUnit(12, QStringLiteral("NOS")) + QStringLiteral(" · Available value: ") + QbMoney::compact(30));
  // The value's own line: above text scale 1.3 for every row, always for an item without an exact value.
  EXPECT_EQ(line(QStringLiteral("stock-group-item-it-1"))->figureBelowScale, 1.3);
  EXPECT_FALSE(line(QStringLiteral("stock-group-item-it-1"))->figureBelow);
  EXPECT_TRUE(line(QStringLiteral("stock-group-item-it-2"))->figureBelow);
  state.setSearch(QStringLiteral("zz"));
  state.fireSearchTimer();
  settle();
  ASSERT_TRUE(line(QStringLiteral("stock-money-empty")));
  EXPECT_EQ(line(QStringLiteral("stock-money-empty"))->label, QStringLiteral("No matching stock positions."));

  // Inside one godown an item tile without an exact value reads "Cost pending" and its known part.
  rpc.answer = [](const QString&, const Json& p) {
    Json rows = Json::array({Json{{"rank", 1}, {"name", "Brass nut"}, {"item_guid", "it-2"}, {"value_available", false}, {"has_available_cost", true},
                                  {"known_value", 30}, {"exact_decimal", {{"known_value", "30.00"}}}}});
    return answerOf(p, "godown", rows, 1);
  };
  openState("godowns", {{QStringLiteral("godownGuid"), QStringLiteral("gd-1")}, {QStringLiteral("godownName"), QStringLiteral("Main")}});
  ASSERT_TRUE(line(QStringLiteral("stock-godown-item-it-2")));
  // The same unfinished item has another wording here than on the group page, where the figure was
  // "Cost needs checking" and the known part stood in the note. A change to one page's texts
  // should leave the other's alone.
  EXPECT_EQ(line(QStringLiteral("stock-godown-item-it-2"))->figure, QStringLiteral("Cost pending"));
  EXPECT_EQ(line(QStringLiteral("stock-godown-item-it-2"))->sub, QStringLiteral("Available value: ") + QbMoney::compact(30));

  // The item screen's chips: the sizes and "All", keyed by the screen.
  rpc.answer = [](const QString&, const Json& p) {
    Json rows = Json::array();
    for (int i = 0; i < 10; ++i)
      rows.push_back({{"item_guid", "it-" + std::to_string(i)}, {"name", "Item " + std::to_string(i)}, {"exact_decimal", {{"value", "1.00"}}}});
    // The item reply names its counts differently, matched_item_count in place of matching_rows,
    // and stands at the top level without "answer".
    return Json{{"company_guid", p["companyGuid"]}, {"as_on_date", p["asOnDate"]}, {"search", p["search"]}, {"offset", 0}, {"rows", rows},
                {"matched_item_count", 40}, {"has_more", true}, {"total_item_count", 40}, {"exact_decimal", {{"total_value", "40.00"}}}};
  };
  openState("items");
  // Items start at 10 a page. As 40 match, no size here covers the list and "All" stays
  // unselected, unlike on the group page above.
  EXPECT_EQ(chips(), (QStringList{QStringLiteral("10*"), QStringLiteral("15"), QStringLiteral("25"), QStringLiteral("All")}));
  EXPECT_EQ(state.chipList().front().key, QStringLiteral("stock-items-rows-10"));
  EXPECT_EQ(state.chipList().back().key, QStringLiteral("stock-items-rows-all"));
}

TEST_F(StockMoneyScreenCases, AGroupWithoutGuidDrillsByKeyAndFailuresShowTheirSentence) {
  rpc.answer = [](const QString&, const Json& p) {
    // A group may come with a null GUID and just a key. The key then takes the GUID's place in
    // both the line's key, "stock-group-key:loose", and the drill.
    Json rows = Json::array({{{"name", "Loose"}, {"group_guid", nullptr}, {"group_key", "key:loose"}, {"item_count", 2},
                              {"value", 5}, {"exact_decimal", {{"value", "5.00"}}}}});
    return answerOf(p, "groups", rows, 1);
  };
  openState("groups");
  state.act(line(QStringLiteral("stock-group-key:loose"))->action);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pushed.empty(); }, 2000));
  EXPECT_EQ(pushed.back().first, ScreenIds::stockMoneyGroups);
  EXPECT_EQ(pushed.back().second.value(QStringLiteral("groupKey")), QStringLiteral("key:loose"));
  // The GUID is left out altogether and not passed as an empty text, so the drilled page has one
  // identity to go by.
  EXPECT_FALSE(pushed.back().second.contains(QStringLiteral("groupGuid")));

  rpc.answer = [](const QString&, const Json&) -> Json {
    // A refusal that carries its own sentence is shown word for word, because it tells the user
    // what to change.
    throw ApiException(400, QStringLiteral("STOCK_DATE_OUTSIDE_BOOKS"), QStringLiteral("The books begin on 1 Apr 2023."));
  };
  state.retry();
  settle();
  EXPECT_TRUE(state.failed());
  EXPECT_EQ(state.failureSentence(), QStringLiteral("The books begin on 1 Apr 2023."));
  rpc.answer = [](const QString&, const Json& p) {
    Json r = answerOf(p, "groups", Json::array(), 0);
    // A well-formed reply for another day than the 15 March asked for. It must count as a failure
    // and show the general sentence, because its figures would otherwise appear under the wrong
    // date.
    r["answer"]["as_on_date"] = "20250101";
    return r;
  };
  state.retry();
  settle();
  EXPECT_TRUE(state.failed());
  EXPECT_EQ(state.failureSentence(), QStringLiteral("Stock values could not be loaded. Please retry."));
  // After a rejected reply the page holds no answer, so the earlier group ranking does not come
  // back behind the failure.
  EXPECT_FALSE(state.answered());
}

}  // namespace stock_money_screen_test

namespace stock_money_screen_test {

// Replies for every page: godowns with one cost pending and a reconciliation row, a godown's items, groups, items.
Json pageReply(const QString& name, const Json& p) {
  // The item methods are told apart by name and return early, since their reply has another shape.
  // The six items fall from 90000 to 45000 in steps of 9000, with bars from 1.0 down to 0.25.
  if (name.contains(u"Items")) {
    Json rows = Json::array();
    for (int i = 0; i < 6; ++i)
      rows.push_back(Json{{"item_guid", "it-" + std::to_string(i)}, {"rank", i + 1}, {"name", "Hex bolt M" + std::to_string(8 + i)},
                          {"value", 90000 - i * 9000}, {"exact_decimal", {{"value", std::to_string(90000 - i * 9000) + ".50"}}},
                          {"share_percent", 30.0 - i * 4}, {"rank_bar_fraction", 1.0 - i * 0.15}});
    return Json{{"company_guid", p["companyGuid"]}, {"as_on_date", p["asOnDate"]}, {"search", p["search"]}, {"offset", 0},
                {"rows", rows}, {"has_more", false}, {"export_mode", !p.contains("pageSize")}, {"matched_item_count", 6},
                {"total_value", 2500000}, {"total_item_count", 60}, {"exact_decimal", {{"total_value", "2500000.25"}}},
                {"concentration", {{"share_percent", 61.5}, {"top_count", 10}}},
                {"negative_note", "6 items are below zero stock (−₹12,400.00). Totals are net of them, so shares can pass 100%."},
                {"page_caption", "Showing 6 of 6 items"}};
  }
  // A GUID in the call means the page is inside one godown or group; together with the method's
  // name this picks one of four views. A drill by groupKey alone would count as a ranking here.
  const bool inside = p.contains("godownGuid") || p.contains("groupGuid");
  const bool godowns = name.contains(u"Godowns");
  // Three godowns in the ranking, eight rows in the other views.
  Json rows = godownRows(godowns && !inside ? 3 : 8);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i]["name"] = inside ? "Hex bolt M" + std::to_string(8 + i) : godowns ? "Godown " + std::to_string(i) : "Fasteners " + std::to_string(i);
    rows[i]["value"] = 120000000 / int(i + 1);
    // The text is built from the same whole-number division as the value above, so both agree. Row
    // 0 is 120000000, row 1 is 60000000 and row 6 is 17142857, the fraction being dropped.
    rows[i]["exact_decimal"] = Json{{"value", std::to_string(120000000 / int(i + 1)) + ".00"}};
    rows[i]["quantity"] = 40 + int(i);
    rows[i]["unit"] = "NOS";
    // godownRows gives no group GUID, so the group ranking has it added here.
    if (!inside && !godowns) rows[i]["group_guid"] = "grp-" + std::to_string(i);
  }
  // Cost is partly known: the total is marked as not available and the known value stands in.
  // Since exact_decimal is replaced as a whole, the default exact total is gone as well. Two
  // pending rows share item it-9, the second without location, unit or note, which gives the cost
  // sheet its fallback texts.
  Json extra{{"total_value_available", false}, {"known_value", 252000000}, {"exact_decimal", {{"known_value", "252000000.00"}}},
             {"has_available_cost", true}, {"cost_pending_items", 2}, {"ranking_label", "Highest available value first"},
             {"concentration", {{"state", "ready"}, {"share_percent", 47.6}, {"name", "Godown 0"}, {"information", "The largest share."}}},
             {"cost_pending_rows", Json::array({{{"company_guid", kCompany}, {"item_guid", "it-9"}, {"name", "Brass nut"}, {"current_godown_label", "Main"},
                                                 {"quantity", 12}, {"unit", "NOS"}, {"value_note", "No cost rate in the books."}},
                                                {{"company_guid", kCompany}, {"item_guid", "it-9"}, {"name", "Brass nut"}, {"quantity", 3}}})},
             {"reconciliation_rows", Json::array({{{"row_key", "adj"}, {"name", nullptr}, {"is_valuation_adjustment", true},
                                                   {"value", -250}, {"exact_decimal", {{"value", "-250.00"}}}}})},
             {"page_caption", "Values at cost as on the day."}};
  // The matching count equals the rows built, 3 or 8, so these pages have no further rows to
  // fetch.
  return answerOf(p, inside ? (godowns ? "godown" : "group") : (godowns ? "godowns" : "groups"), rows, qint64(rows.size()), extra);
}

// Draws five pages in each mix of two themes, two text scales and two window sizes, 40 in all, and
// saves a picture of each. The godown ranking also opens its cost sheet. Each round has its own
// harness and route, so no page inherits another's state.
TEST(StockMoneyPages, RankingsDrillsAndSheetsDrawnAtEverySize) {
  registerStockQuestionScreens();
  ScriptedRoute rpc;
  rpc.answer = pageReply;
  // One page to draw: the name used in its picture, the QML file, and the parameters it needs
  // beyond company, day and call.
  struct Page {
    const char* shot;
    const char* view;
    QVariantMap extra;
  };
  const std::vector<Page> pages{
      {"godowns", "StockMoneyScreen.qml", {{QStringLiteral("grouping"), QStringLiteral("godowns")}}},
      {"godown_items", "StockMoneyScreen.qml", {{QStringLiteral("grouping"), QStringLiteral("godowns")}, {QStringLiteral("godownGuid"), QStringLiteral("gd-0")},
                                                {QStringLiteral("godownName"), QStringLiteral("Main godown")}}},
      {"groups", "StockMoneyGroupsScreen.qml", {}},
      {"group_items", "StockMoneyGroupsScreen.qml", {{QStringLiteral("groupGuid"), QStringLiteral("grp-0")}, {QStringLiteral("groupName"), QStringLiteral("Fasteners")}}},
      {"items", "StockMoneyItemsScreen.qml", {}},
  };
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
        for (const Page& page : pages) {
          SCOPED_TRACE(QStringLiteral("%1 %2x%3 %4 %5").arg(QString::fromLatin1(page.shot)).arg(size.width()).arg(size.height()).arg(scale).arg(dark).toStdString());
          // Brightness and text scale belong to the whole process, so they are set before the page
          // loads and put back after the loops. A later test would otherwise draw in the last
          // theme and scale used here.
          AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
          run(FontScaleNotifier::instance().setScale(scale));
          QmlHarness h;
          h.stepAnimations();
          QVariantMap props{{QStringLiteral("companyGuid"), QString::fromLatin1(kCompany)}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading")},
                            {QStringLiteral("asOnYmd"), kDay}, {QStringLiteral("call"), QVariant::fromValue(rpc.route())}};
          props.insert(page.extra);
          QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Final/StockQuestions/") + QString::fromLatin1(page.view)), props, size);
          ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
          auto* state = root->property("screenState").value<StockMoneyScreenState*>();
          ASSERT_TRUE(state);
          // The first reply must be in before the layout is settled; earlier the named items of an
          // answered page might not exist yet.
          ASSERT_TRUE(h.settleUntil([&] { return state->answered(); }));
          h.settleLayout();
          QQuickItem* content = h.window()->contentItem();
          EXPECT_TRUE(firstNamed(content, QStringLiteral("stock-money-hero")));
          EXPECT_TRUE(firstNamed(content, QStringLiteral("stock-money-search")));
          // The prefix matches both "godowns" and "godown_items". The group and item pages are
          // left out of the pill and badge checks.
          if (std::string(page.shot).starts_with("godown")) {
            // The godown page's date pill, and inside one godown the hero's count badge, are drawn.
            QQuickItem* pill = firstNamed(content, QStringLiteral("stock-money-date-pill"));
            ASSERT_TRUE(pill);
            EXPECT_TRUE(pill->isVisible());
            EXPECT_GT(pill->width(), 60);
            QQuickItem* count = firstNamed(content, QStringLiteral("stock-money-hero-count"));
            // The badge must show inside a godown and not in the ranking. An item that was never
            // made and one that is hidden both count as not shown.
            EXPECT_EQ(count && count->isVisible(), std::string(page.shot) == "godown_items");
          }
          // The scale is written as 10 or 13, which keeps the decimal point out of the file name.
          // Size, scale and theme together keep the pictures from overwriting each other.
          const QString tag = QStringLiteral("%1x%2_%3_%4").arg(size.width()).arg(size.height()).arg(scale == 1.0 ? 10 : 13)
                                  .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
          h.savePng(QStringLiteral("stock_money_%1_%2").arg(QString::fromLatin1(page.shot), tag));
          if (std::string(page.shot) == "godowns") {
            state->act(QStringLiteral("pending"));
            ASSERT_TRUE(h.settleUntil([&] { return firstNamed(content, QStringLiteral("qbInformationHeader")) != nullptr; }, 3000));
            const QStringList sheet = state->costPendingParagraphs();
            // Four paragraphs for two pending rows: an opening one, the item's name once, then one
            // for each row. Rows of the same item share the name as their heading.
            ASSERT_EQ(sheet.size(), 4);
            EXPECT_EQ(sheet[1], QStringLiteral("Brass nut"));
            EXPECT_EQ(sheet[2], QStringLiteral("Main\n12 NOS\nNo cost rate in the books."));
            // The second row had no location, unit or note. The location and the reason get a
            // sentence of their own, and the quantity stands as a bare 3 without a unit.
            EXPECT_EQ(sheet[3], QStringLiteral("Location not identified\n3\nThe recorded answer does not establish a reason."));
            h.settleLayout();
            h.savePng(QStringLiteral("stock_money_cost_sheet_%1").arg(tag));
          }
          // Any QML warning fails the page, so a binding error is caught even when the picture
          // looks right.
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

// The group page drawn on both sides of text scale 1.3: a row with an exact value keeps it beside the name at
// 1.3 and moves it onto its own line just above; a group without any cost has it on its own line at both; inside
// one group the item snapshot line is drawn in the accent colour, not the muted one.
// A line makes the parts of its own role only: the closing block and the change-item row are made on their
// own lines, not hidden on every line of a page.
TEST(StockMoneyPages, ItemLinesMakeOnlyTheirOwnParts) {
  // The screen types must be registered before a page that uses them is loaded.
  registerStockQuestionScreens();
  ScriptedRoute rpc;
  rpc.answer = pageReply;
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Final/StockQuestions/StockMoneyItemsScreen.qml")),
                         {{QStringLiteral("companyGuid"), QString::fromLatin1(kCompany)}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading")},
                          {QStringLiteral("asOnYmd"), kDay}, {QStringLiteral("call"), QVariant::fromValue(rpc.route())}},
                         QSize(390, 844));
  ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
  auto* state = root->property("screenState").value<StockMoneyScreenState*>();
  ASSERT_TRUE(state);
  ASSERT_TRUE(h.settleUntil([&] { return state->answered(); }));
  h.settleLayout();
  int lines = 0, partsOfLines = 0;
  // Counts the items made under each object name over the whole window. Items without a name share
  // the empty key.
  std::map<QString, int> made;
  QList<QQuickItem*> todo{h.window()->contentItem()};
  // Counts what lies below an item, level by level, without the item itself. It follows
  // childItems(), so hidden items count too, which is the point: a hidden part still costs time
  // and memory.
  const auto descendants = [](QQuickItem* line) {
    int n = 0;
    QList<QQuickItem*> under = line->childItems();
    while (!under.isEmpty()) {
      ++n;
      under.append(under.takeFirst()->childItems());
    }
    return n;
  };
  while (!todo.isEmpty()) {
    QQuickItem* i = todo.takeFirst();
    // A line is recognised by having a "line" property and an acted(QString) signal, not by its
    // type name. Renaming either in the QML would leave no lines found, and the check for at least
    // six would then fail.
    if (i->metaObject()->indexOfProperty("line") >= 0 && i->metaObject()->indexOfSignal("acted(QString)") >= 0) {
      ++lines;
      partsOfLines += descendants(i);
    }
    ++made[i->objectName()];
    // Children are queued for lines as well as for other items, so the search by name reaches into
    // each line.
    todo.append(i->childItems());
  }
  // The reply has six items, so fewer lines than that would mean the walk missed them and the
  // limit below proved nothing.
  EXPECT_GE(lines, 6);
  // A ranked line's mark and bar and its texts, not every role's pill, buttons, count badge and glyphs.
  EXPECT_LE(partsOfLines, 24 * lines) << partsOfLines << " items under " << lines << " lines";
  // Looking up a name that was not seen gives 0. As the walk includes hidden items, 0 means the
  // part was not made at all.
  EXPECT_EQ(made[QStringLiteral("stockClosingQuantity")], 0);
  EXPECT_EQ(made[QStringLiteral("stockRetryValue")], 0);
  EXPECT_EQ(made[QStringLiteral("stockChangeItem")], 0);
}

TEST(StockMoneyPages, GroupValuesMoveUnderAboveTextScale13) {
  registerStockQuestionScreens();
  ScriptedRoute rpc;
  rpc.answer = [](const QString& name, const Json& p) {
    // The group GUID in the call picks the reply. Either way row 1 has an exact value and row 2
    // has none, so the same position checks serve the ranking and the inside of a group.
    const bool inside = p.contains("groupGuid");
    Json rows = Json::array();
    if (inside) {
      rows.push_back({{"rank", 1}, {"name", "Hex bolt M8"}, {"item_guid", "it-1"}, {"share_percent", 62.5}, {"value", 5000},
                      {"exact_decimal", {{"value", "5000.00"}}}});
      rows.push_back({{"rank", 2}, {"name", "Brass nut"}, {"item_guid", "it-2"}, {"value_available", false}, {"has_available_cost", true},
                      {"quantity", 12}, {"unit", "NOS"}, {"known_value", 30}, {"exact_decimal", {{"known_value", "30.00"}}}});
    } else {
      rows.push_back({{"rank", 1}, {"name", "Fasteners"}, {"group_guid", "grp-1"}, {"item_count", 4}, {"share_percent", 80.0},
                      {"value", 8000}, {"exact_decimal", {{"value", "8000.00"}}}});
      rows.push_back({{"rank", 2}, {"name", "Loose"}, {"group_guid", "grp-2"}, {"item_count", 3}, {"value_available", false},
                      {"has_available_cost", false}, {"cost_pending_items", 3}});
    }
    (void)name;
    return answerOf(p, inside ? "group" : "groups", rows, qint64(rows.size()));
  };
  // A text scale and whether the exact value should then stand under the name. The scales 1.3 and
  // 1.35 sit on the two sides of the threshold: at 1.3 the value still stays beside the name.
  struct Case {
    double scale;
    bool exactUnder;
  };
  for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
    for (const Case c : {Case{1.0, false}, Case{1.3, false}, Case{1.35, true}, Case{1.5, true}})
      for (const bool inside : {false, true}) {
        // The scale goes into the name as a whole percentage, 1.35 as 135. Rounding keeps a small
        // binary error in the product from giving 134.
        const QString tag = QStringLiteral("%1_%2x%3_%4").arg(inside ? QStringLiteral("group_items") : QStringLiteral("groups"))
                                .arg(size.width()).arg(size.height()).arg(qRound(c.scale * 100));
        SCOPED_TRACE(tag.toStdString());
        // One scale of the four is drawn dark, so the accent colour is checked in both themes
        // without doubling the number of pages.
        const bool dark = c.scale == 1.35;
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(c.scale));
        QmlHarness h;
        h.stepAnimations();
        QVariantMap props{{QStringLiteral("companyGuid"), QString::fromLatin1(kCompany)}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading")},
                          {QStringLiteral("asOnYmd"), kDay}, {QStringLiteral("call"), QVariant::fromValue(rpc.route())}};
        if (inside) props.insert({{QStringLiteral("groupGuid"), QStringLiteral("grp-1")}, {QStringLiteral("groupName"), QStringLiteral("Fasteners")}});
        QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Final/StockQuestions/StockMoneyGroupsScreen.qml")), props, size);
        ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
        auto* state = root->property("screenState").value<StockMoneyScreenState*>();
        ASSERT_TRUE(state);
        ASSERT_TRUE(h.settleUntil([&] { return state->answered(); }));
        h.settleLayout();
        QQuickItem* content = h.window()->contentItem();
        // Drawn parts are named after their line's key with "-figure" or "-accent" added, so these
        // keys must match the GUIDs in the reply above.
        const QString exactRow = inside ? QStringLiteral("stock-group-item-it-1") : QStringLiteral("stock-group-grp-1");
        const QString costlessRow = inside ? QStringLiteral("stock-group-item-it-2") : QStringLiteral("stock-group-grp-2");
        // Beside the name the figure sits at the top of the row; under it, below the texts.
        QQuickItem* exactFigure = firstNamed(content, exactRow + QStringLiteral("-figure"));
        QQuickItem* costlessFigure = firstNamed(content, costlessRow + QStringLiteral("-figure"));
        ASSERT_TRUE(exactFigure && costlessFigure);
        // The y is measured within the figure's parent: 0 or less means beside the name, more than
        // 0 means pushed below the texts. Comparing it with the expected flag checks both
        // directions in one line.
        EXPECT_EQ(exactFigure->y() > 0, c.exactUnder);
        // The row without an exact value has its figure underneath at all four scales, so it does
        // not depend on the threshold.
        EXPECT_GT(costlessFigure->y(), 0);
        if (inside) {
          QQuickItem* accent = firstNamed(content, exactRow + QStringLiteral("-accent"));
          ASSERT_TRUE(accent);
          EXPECT_TRUE(accent->isVisible());
          EXPECT_EQ(accent->property("text").toString(), QStringLiteral("Item snapshot · all godowns"));
          // Compared with the state's own palette and not a fixed colour, so the check holds in
          // the light and the dark theme alike.
          EXPECT_EQ(accent->property("color").value<QColor>(), state->colours().accent);
        }
        h.savePng(QStringLiteral("stock_money_value_line_%1").arg(tag));
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
  // Puts the shared theme and text scale back, as the last round leaves the scale at 1.5.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace stock_money_screen_test
