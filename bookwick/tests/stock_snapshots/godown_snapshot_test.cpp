// The godown snapshot's reader, cut test and page state over a scripted call, and the view's content as
// tables of replies.
#include "core/clock.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "final/godown_snapshot/godown_readers.h"
#include "final/godown_snapshot/godown_snapshot_api.h"
#include "final/godown_snapshot/godown_view_content.h"
#include "final/godown_snapshot/screen/godown_snapshot_screen_state.h"
#include "tests/support/qt_print.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace godown_snapshot_test {
using namespace std::chrono_literals;

namespace {

// Turns a check into a text that a table can compare: the user message of a FormatError, or
// "accepted" when nothing is thrown. An exception of another type passes through and fails the
// test.
QString failure(const std::function<void()>& f) {
  try {
    f();
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  return QStringLiteral("accepted");
}

// A reply that answers `request` exactly: 12 items by value, movement echoing the mode and period.
struct Books {
  // Stands for one state of the synced books. Changing it between two reads makes the later reply
  // belong to another cut.
  std::string synced = "2025-04-01T10:00:00Z";
  // Used only when the request carries no asOnDate; otherwise the asked date is echoed.
  std::string asOn = "20250331";
  int itemCount = 12;
  // How many items the movement's available_items names, independent of itemCount, so a test can
  // make the directory shrink or grow between reads.
  int directory = 3;

  // The request must hold the company, godown, movement mode and the three item fields, because
  // reading an absent key from a const Json with [] is undefined. With the default 12 items and a
  // limit of 5, offsets 0, 5 and 10 give 5, 5 and 2 rows, next_offset 5, 10 and 12, and has_more
  // false on the last.
  Json answer(const Json& r) const {
    // An offset that is absent or not an integer counts as 0 for choosing rows, while the echo
    // further down repeats what was sent.
    const qint64 offset = r.value("itemOffset", Json(0)).is_number_integer() ? r.value("itemOffset", Json(0)).get<qint64>() : 0;
    const qint64 limit = r.value("itemLimit", Json(5)).get<qint64>();
    Json rows = Json::array();
    for (qint64 i = offset; i < std::min<qint64>(offset + limit, itemCount); ++i)
      rows.push_back({{"item_guid", "i" + std::to_string(i)}, {"item_name", "Item " + std::to_string(i)},
                      {"value", 1000 - i}, {"exact_decimal", {{"value", std::to_string(1000 - i) + ".00"}}}});
    // A from date in the request makes the period custom and echoes both dates. Without one, the
    // kind is echoed, or month if none was sent, and the dates stay those of March 2025 whatever
    // the kind.
    Json period = r.contains("periodFromDate")
                      ? Json{{"kind", "custom"}, {"from_date", r["periodFromDate"]}, {"to_date", r["periodToDate"]}}
                      : Json{{"kind", r.value("periodKind", Json("month"))}, {"from_date", "20250301"}, {"to_date", "20250331"}};
    Json available = Json::array();
    for (int i = 0; i < directory; ++i) available.push_back({{"item_guid", "i" + std::to_string(i)}, {"item_name", "Item"}});
    Json movement{{"mode", r["movementMode"]}, {"rows", Json::array()}, {"period", period}, {"available_items", available}};
    // The item is echoed only if the request named one, so a total reply carries no item_guid.
    if (r.contains("movementItemGuid")) movement["item_guid"] = r["movementItemGuid"];
    // Counted from the rows really given, so a short last page ends at the item count: 10 + 2 =
    // 12.
    const qint64 next = offset + qint64(rows.size());
    return Json{{"context",
                 {{"company_guid", r["companyGuid"]}, {"godown_guid", r["godownGuid"]},
                  {"as_on_date", r.value("asOnDate", Json(asOn))}, {"synced_at_utc", synced}}},
                {"items",
                 {{"rows", rows}, {"offset", r["itemOffset"]}, {"limit", r["itemLimit"]}, {"search", r["itemSearch"]},
                  {"has_more", next < itemCount}, {"next_offset", next}, {"returned_rows", rows.size()}}},
                {"movement", movement}};
  }
};

// The scripted call: every request kept; a reply may wait on the fake clock or fail.
struct Script {
  // Read when a reply is built, so a test can change it between two reads.
  Books books;
  std::vector<Json> sent;
  std::vector<std::chrono::milliseconds> waits;  // by call index
  // Indexed by call like the waits, counting from the first call of this script. Calls beyond the
  // end of either list answer at once and succeed.
  std::vector<bool> fails;
  std::function<void(Json&)> bend;  // changes the reply

  // The route keeps a pointer to this script, so the script must stay alive and in place for as
  // long as a call may run.
  CallRoutePtr route() {
    // The arguments are taken by value, which puts them in the coroutine's own frame, so they are
    // still there after the sleep.
    return makeCallRoute([this](QString, Json args) -> QCoro::Task<Json> {
      // The call's number is fixed before anything can suspend, so calls that start during the
      // sleep do not shift which wait or failure applies.
      const std::size_t n = sent.size();
      // Recorded before the wait and the failure, so tests also count requests whose replies are
      // late, dropped or never given.
      sent.push_back(args);
      // The sleep is on the test's clock and ends only when a test advances it. The reply is built
      // afterwards, from the books as they stand then.
      if (n < waits.size() && waits[n] > 0ms) co_await Clock::instance().sleep(waits[n]);
      if (n < fails.size() && fails[n]) throw TransportError(TransportError::Kind::Other, QStringLiteral("offline"));
      Json reply = books.answer(args);
      if (bend) bend(reply);
      co_return reply;
    });
  }
};

// The request of a newly opened page with the default selections. Tests alter a copy, or compare
// it with what the page sent.
Json ask() {
  return Json{{"companyGuid", "c"},   {"godownGuid", "g"},        {"asOnDate", "20250331"}, {"itemOffset", 0},
              {"itemLimit", 5},       {"itemSearch", ""},         {"movementMode", "total"}, {"periodKind", "month"}};
}

// Runs the event loop several times because one finished step may queue the next, as a reply does
// for the coroutine waiting on it. It does not move the fake clock, so timed waits stay pending.
void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The state is declared last and so destroyed first, while the script and clock its reads may
// refer to still exist.
class GodownPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // Time moves only through clock.advance, which lets a test stand one millisecond before a
    // delay ends.
    clock.setAutoAdvance(false);
    Clock::setInstance(&clock);
  }
  // Runs before the members are destroyed, so the global clock does not keep pointing at a
  // FakeClock that is gone.
  void TearDown() override { Clock::setInstance(nullptr); }
  // Shows the page, gives it company c and godown g, and lets the first read finish unless a wait
  // is scripted. Failures and waits meant for that read must be set before this call. Passing
  // nullopt opens the page without an as-on date.
  void open(std::optional<QString> asOn = QStringLiteral("20250331")) {
    state.setShown(true);
    state.setInputs("c", "g", asOn, {}, GodownSnapshotApi(script.route()));
    settle();
  }
  // Returns the guids of the loaded items in display order, not their names. It dereferences the
  // snapshot, so a read must have succeeded first.
  std::vector<QString> names() const {
    std::vector<QString> out;
    for (const Json& r : json::member(json::member(*state.data(), "items"), "rows")) out.push_back(json::textAt(r, "item_guid"));
    return out;
  }
  FakeClock clock;
  Script script;
  GodownSnapshotScreenState state;
};

}  // namespace

// Runs the reply check over a table. Each case starts from a request and a reply that match and
// then bends one or both, so the sentence that comes back belongs to that change alone.
TEST(GodownSnapshotChecks, EachEchoSentence) {
  const QString scope = "Godown snapshot scope does not match its request.";
  const QString items = "Godown snapshot item selection does not match its request.";
  const QString moves = "Godown snapshot movement selection does not match its request.";
  const QString period = "Godown snapshot period does not match its request.";
  struct Case {
    const char* name;
    std::function<void(Json& request, Json& reply)> change;
    QString expected;
  };
  const std::vector<Case> cases = {
      {"as asked", [](Json&, Json&) {}, "accepted"},
      {"another godown", [](Json&, Json& r) { r["context"]["godown_guid"] = "h"; }, scope},
      {"another date", [](Json&, Json& r) { r["context"]["as_on_date"] = "20250330"; }, scope},
      {"no date asked", [](Json& q, Json& r) { q.erase("asOnDate"); r["context"]["as_on_date"] = "20250330"; }, "accepted"},
      {"items missing", [](Json&, Json& r) { r.erase("items"); }, "Godown snapshot items are missing."},
      {"offset as text", [](Json&, Json& r) { r["items"]["offset"] = "0"; }, items},
      {"search null sent, echoed empty", [](Json& q, Json&) { q["itemSearch"] = nullptr; }, items},
      {"movement rows missing", [](Json&, Json& r) { r["movement"].erase("rows"); }, "Godown snapshot movement is missing."},
      {"mode differs", [](Json&, Json& r) { r["movement"]["mode"] = "item"; }, moves},
      {"total ignores the item", [](Json&, Json& r) { r["movement"]["item_guid"] = "x"; }, "accepted"},
      {"item mode without the item",
       [](Json& q, Json& r) { q["movementMode"] = "item"; q["movementItemGuid"] = "i1"; r["movement"]["mode"] = "item"; }, moves},
      {"period missing", [](Json&, Json& r) { r["movement"].erase("period"); }, period},
      {"month by default", [](Json& q, Json&) { q.erase("periodKind"); }, "accepted"},
      {"not month by default", [](Json& q, Json& r) { q.erase("periodKind"); r["movement"]["period"]["kind"] = "quarter"; }, period},
      {"kind ignored for a custom range",
       [](Json& q, Json& r) {
         // Once a date range is sent, the dates alone are compared: the reply calls itself month
         // and is still accepted because both ends match.
         q.erase("periodKind");
         q["periodFromDate"] = "20250101";
         q["periodToDate"] = "20250131";
         r["movement"]["period"] = {{"kind", "month"}, {"from_date", "20250101"}, {"to_date", "20250131"}};
       },
       "accepted"},
      {"custom range moved",
       [](Json& q, Json& r) {
         // The reply's range ends on 20250130 instead of 20250131; one day's difference at one end
         // is enough to refuse it.
         q["periodFromDate"] = "20250101";
         q["periodToDate"] = "20250131";
         r["movement"]["period"] = {{"from_date", "20250101"}, {"to_date", "20250130"}};
       },
       period},
      {"the anchor echoed", [](Json& q, Json& r) { q["periodAnchor"] = "20250331"; r["movement"]["period"]["anchor"] = "20250331"; }, "accepted"},
      {"the anchor missing", [](Json& q, Json&) { q["periodAnchor"] = "20250331"; }, period},
  };
  const Books books;
  for (const Case& c : cases) {
    Json request = ask();
    // The reply is built before the change runs, so altering the request leaves it answering the
    // earlier one.
    Json reply = books.answer(request);
    c.change(request, reply);
    EXPECT_EQ(failure([&] { GodownSnapshotApi::validate(reply, request); }), c.expected) << c.name;
  }
}

// Two replies may be joined only if they come from the same sync, company, godown and date. A
// missing sync time proves nothing, so such a reply does not match even itself.
TEST(GodownSnapshotChecks, SameCutNeedsASyncTimeAndEveryKey) {
  const Books books;
  const Json a = books.answer(ask());
  EXPECT_TRUE(sameGodownSnapshotCut(a, a));
  Json resynced = a;
  resynced["context"]["synced_at_utc"] = "2025-04-02T10:00:00Z";
  EXPECT_FALSE(sameGodownSnapshotCut(a, resynced));
  // Changes one key at a time with the sync time left equal, so each key is shown to count by
  // itself.
  for (const char* key : {"company_guid", "godown_guid", "as_on_date"}) {
    Json other = a;
    other["context"][key] = "x";
    EXPECT_FALSE(sameGodownSnapshotCut(a, other)) << key;
  }
  Json unsynced = a;
  unsynced["context"].erase("synced_at_utc");
  EXPECT_FALSE(sameGodownSnapshotCut(unsynced, unsynced));
  unsynced["context"]["synced_at_utc"] = "";
  EXPECT_FALSE(sameGodownSnapshotCut(unsynced, unsynced));
  // A reply without any context has none of the keys and so matches nothing.
  EXPECT_FALSE(sameGodownSnapshotCut(a, Json::object()));
}

TEST_F(GodownPage, FirstReadWithoutADateThenTheRepliesDate) {
  // The page is opened without a date, and the first reply, dated 20250331, supplies it.
  open(std::nullopt);
  ASSERT_EQ(script.sent.size(), 1u);
  EXPECT_FALSE(script.sent[0].contains("asOnDate"));
  // Comparing the dumped text pins the order of the keys as well as their values.
  EXPECT_EQ(script.sent[0].dump(),
            R"({"companyGuid":"c","godownGuid":"g","itemOffset":0,"itemLimit":5,"itemSearch":"","movementMode":"total","periodKind":"month"})");
  script.books.asOn = "20250405";  // a later sync would move a page that did not keep its date
  state.select(Json{{"movementMode", "item"}, {"movementItemGuid", "i1"}});
  settle();
  ASSERT_EQ(script.sent.size(), 2u);
  // The date comes from the first reply although the books would now answer 20250405, so later
  // reads stay on the date the page already shows.
  EXPECT_EQ(script.sent[1]["asOnDate"], "20250331");
  EXPECT_EQ(script.sent[1]["movementItemGuid"], "i1");
}

TEST_F(GodownPage, LoadMoreAppendsWithinACutAndRestartsAfterAResync) {
  open();
  EXPECT_EQ(names().size(), 5u);
  // The second page starts at the first reply's next_offset, 5, and is added below i0 to i4.
  state.loadMore();
  settle();
  EXPECT_EQ(script.sent.back()["itemOffset"], 5);
  EXPECT_EQ(names().size(), 10u);
  EXPECT_EQ(names()[5], "i5");
  // The joined snapshot takes its paging from the newest page, so the next load starts at 10 and
  // not again at 5.
  EXPECT_EQ(json::member(*state.data(), "items")["next_offset"], 10);
  // From here replies carry another sync time. The read at offset 10 then belongs to another cut,
  // and its rows cannot be put after ten rows of the old one.
  script.books.synced = "2025-04-02T00:00:00Z";
  state.loadMore();
  settle();
  // The second send asks the first page again, and that is what shows.
  ASSERT_EQ(script.sent.size(), 4u);
  EXPECT_EQ(script.sent[2]["itemOffset"], 10);
  EXPECT_EQ(script.sent[3]["itemOffset"], 0);
  EXPECT_EQ(names().size(), 5u);
  EXPECT_EQ(names()[0], "i0");
  // The selection goes back to the first page too; otherwise a later read would start from an
  // offset that no longer fits the list.
  EXPECT_EQ(state.selection()["itemOffset"], 0);
}

TEST_F(GodownPage, WithoutASyncTimeEveryLoadMoreIsAFreshFirstPage) {
  // Without a sync time the second page cannot be shown to belong to the first one's cut, so it is
  // not added and the page starts over.
  script.bend = [](Json& r) { r["context"].erase("synced_at_utc"); };
  open();
  state.loadMore();
  settle();
  EXPECT_EQ(names().size(), 5u);
  EXPECT_EQ(names()[0], "i0");
}

// Movement and items share one snapshot, but a movement change must not throw away item pages
// already loaded, nor shorten the list from which an item is chosen.
TEST_F(GodownPage, AMovementChangeKeepsLoadedItemsAndTheLongerDirectory) {
  open();
  state.loadMore();
  settle();
  script.books.directory = 2;  // the item view names fewer items
  state.chooseMode(QStringLiteral("item"));
  settle();
  // No item had been chosen, so item mode takes the first one in the directory.
  EXPECT_EQ(script.sent.back()["movementItemGuid"], "i0");
  EXPECT_EQ(names().size(), 10u);
  // The reply named two items, yet the three known before remain, so the user can still choose the
  // third.
  EXPECT_EQ(json::member(*state.data(), "movement")["available_items"].size(), 3u);
  // A longer directory does replace the kept one: four entries against three.
  script.books.directory = 4;
  state.chooseItem(QStringLiteral("i2"));
  settle();
  EXPECT_EQ(json::member(*state.data(), "movement")["available_items"].size(), 4u);
  // Back to the whole godown: the item leaves the selection.
  state.chooseMode(QStringLiteral("total"));
  settle();
  // Total mode sets the item to null in the change, and the key then drops out of both the
  // selection and the request.
  EXPECT_FALSE(script.sent.back().contains("movementItemGuid"));
  EXPECT_FALSE(state.selection().contains("movementItemGuid"));
}

// Applying the date already shown costs no read. Another date makes the loaded pages worthless, so
// the list starts again at offset 0.
TEST_F(GodownPage, TheSameAsOnReadsNothingAnotherRestartsTheItems) {
  open();
  state.loadMore();
  settle();
  const std::size_t before = script.sent.size();
  // The call returns a task, which is run to its end here, so no settling is needed before the
  // count is checked.
  testing_support::run(state.applyAsOn(QStringLiteral("20250331")));
  EXPECT_EQ(script.sent.size(), before);
  testing_support::run(state.applyAsOn(QStringLiteral("20250228")));
  ASSERT_EQ(script.sent.size(), before + 1);
  EXPECT_EQ(script.sent.back()["asOnDate"], "20250228");
  EXPECT_EQ(script.sent.back()["itemOffset"], 0);
  EXPECT_EQ(names().size(), 5u);
  EXPECT_EQ(state.asOnShown(), "20250228");
}

TEST_F(GodownPage, RetryAfterAFailedLoadMoreRereadsThatOffsetWithoutAppending) {
  open();
  // Set after the first read, whose entry only fills index 0; the entry at index 1 makes the
  // load-more fail.
  script.fails = {false, true};
  state.loadMore();
  settle();
  EXPECT_TRUE(state.failed());
  // A failure after a good read leaves the snapshot body and its five rows in place and only
  // raises the failed flag, unlike a failure of the first read.
  EXPECT_EQ(state.body(), GodownSnapshotScreenState::Body::Snapshot);
  EXPECT_EQ(names().size(), 5u);
  state.retry();
  settle();
  ASSERT_EQ(script.sent.size(), 3u);
  // The retry asks again for the offset that failed, 5, rather than going back to the first page.
  EXPECT_EQ(script.sent[2]["itemOffset"], 5);
  EXPECT_FALSE(state.failed());
  // The reread is not an append: the reply is shown with the pages already there.
  EXPECT_EQ(names().size(), 5u);
  EXPECT_EQ(names()[0], "i0");
}

TEST_F(GodownPage, AFirstFailureShowsTryAgainThenTheSnapshot) {
  // Has to be set before opening, since the first read goes out during open().
  script.fails = {true};
  open();
  EXPECT_EQ(state.body(), GodownSnapshotScreenState::Body::FirstFailed);
  state.retry();
  settle();
  EXPECT_EQ(state.body(), GodownSnapshotScreenState::Body::Snapshot);
}

// A search waits 300 ms from the last key, and each key starts that wait again. When its read goes
// out it replaces one still in flight, whose reply must not overwrite the newer result.
TEST_F(GodownPage, TypingReadsOnce300msAfterTheLastKeyDroppingAReadInFlight) {
  open();
  // The first call has already been answered, so the 1000 ms falls on the second, the mode change.
  script.waits = {0ms, 1000ms};
  state.chooseMode(QStringLiteral("item"));  // in flight until the clock passes 1 s
  settle();
  ASSERT_EQ(script.sent.size(), 2u);
  state.searchItems(QStringLiteral("a"));
  clock.advance(200ms);
  settle();
  state.searchItems(QStringLiteral("ab"));
  // The clock now stands at 499 ms. The wait begun by "a" would have ended at 300 ms, so the
  // unchanged count shows that "ab" cancelled it.
  clock.advance(299ms);
  settle();
  EXPECT_EQ(script.sent.size(), 2u);
  // The selection takes the typed text at once; only the read is delayed.
  EXPECT_EQ(state.selection()["itemSearch"], "ab");
  // At 500 ms, 300 ms after "ab" was typed at 200 ms, the search goes out.
  clock.advance(1ms);
  settle();
  ASSERT_EQ(script.sent.size(), 3u);
  EXPECT_EQ(script.sent[2]["itemSearch"], "ab");
  EXPECT_EQ(script.sent[2]["itemOffset"], 0);
  // The search carries item mode along although the read that asked for it has not answered, so
  // replacing that read does not lose the choice.
  EXPECT_EQ(script.sent[2]["movementMode"], "item");
  EXPECT_EQ(json::member(*state.data(), "items")["search"], "ab");
  clock.advance(1000ms);  // the mode read returns now and changes nothing
  settle();
  EXPECT_EQ(json::member(*state.data(), "items")["search"], "ab");
  EXPECT_FALSE(state.busy());
}

TEST_F(GodownPage, ALateReplyAfterClosingChangesNothing) {
  open();
  // The reply to the load-more would be due 500 ms after it is sent, after the page has been
  // closed.
  script.waits = {0ms, 500ms};
  state.loadMore();
  state.close();
  clock.advance(500ms);
  settle();
  // Were the late reply still applied, there would be ten rows here.
  EXPECT_EQ(names().size(), 5u);
}

// Checks the stock card from the summary alone. Figures depend on the values present, not on the
// state: stale with a value of 10 still shows ₹10, and a missing value shows a dash. The
// certification note appears unless the flag is true.
TEST(GodownViewCases, StockCardFigures) {
  struct Case {
    const char* name;
    Json summary;
    // The compact figure is shortened by thousands, so -1250.50 becomes -₹1.25 K, while the exact
    // one keeps two decimals. The stock note prefers the reply's own note, and a blank note still
    // suppresses the information text.
    QString compact, exact, stockNote;
    bool certifiedNote;
  };
  const std::vector<Case> cases = {
      {"zero", {{"stock_value", 0}, {"exact_decimal", {{"stock_value", "0"}}}, {"location_holdings_certified", true}}, "₹0", "₹0.00", "", false},
      {"missing", Json::object(), "—", "—", "", true},
      {"negative", {{"exact_decimal", {{"stock_value", "-1250.50"}}}}, "-₹1.25 K", "-₹1,250.50", "", true},
      {"not certified", {{"stock_value", 10}, {"location_holdings_certified", false}}, "₹10", "₹10.00", "", true},
      {"unavailable", {{"state", "unavailable"}, {"location_holdings_certified", true}}, "—", "—", "Stock value is unavailable.", false},
      {"ready, as the assistant's reader has it", {{"state", "ready"}, {"stock_value", 10}, {"location_holdings_certified", true}},
       "₹10", "₹10.00", "", false},
      {"stale", {{"state", "stale"}, {"stock_value", 10}, {"location_holdings_certified", true}}, "₹10", "₹10.00",
       "Stock value is unavailable.", false},
      {"note wins", {{"state", "unavailable"}, {"note", "Held elsewhere."}}, "—", "—", "Held elsewhere.", true},
      {"blank note hides information", {{"state", "unavailable"}, {"note", "  "}, {"information", "Info."}}, "—", "—",
       "Stock value is unavailable.", true},
      {"information without note", {{"information", "Info."}}, "—", "—", "Info.", true},
  };
  for (const Case& c : cases) {
    // The reply holds nothing but a summary, so the content builder also has to cope with missing
    // items, movement and context.
    const GodownViewContent v = godownViewContent(Json{{"summary", c.summary}});
    EXPECT_EQ(v.stockCompact, c.compact) << c.name;
    EXPECT_EQ(v.stockExact, c.exact) << c.name;
    EXPECT_EQ(v.stockNote, c.stockNote) << c.name;
    EXPECT_EQ(v.certifiedNote, c.certifiedNote) << c.name;
  }
}

TEST(GodownViewCases, ItemsAndPaging) {
  EXPECT_EQ(godownViewContent(Json{{"items", {{"rows", Json::array()}}}}).itemsEmptyNote, "No matching items.");
  EXPECT_EQ(godownViewContent(Json{{"items", {{"rows", Json::array()}, {"state", "unavailable"}}}}).itemsEmptyNote,
            "Items are unavailable.");
  // A text given in information replaces the general sentence for an unavailable list.
  EXPECT_EQ(godownViewContent(Json{{"items", {{"rows", Json::array()}, {"state", "unavailable"}, {"information", "Later."}}}}).itemsEmptyNote,
            "Later.");
  // The second row is a bare number and next_offset is left out, so this covers damaged rows as
  // well as paging that must be worked out.
  const GodownViewContent v = godownViewContent(
      Json{{"items", {{"rows", {{{"item_guid", "a"}, {"item_name", "Nuts"}}, 5}}, {"has_more", true}, {"offset", 5}, {"returned_rows", 5}}}});
  ASSERT_EQ(v.items.size(), 2u);
  // An item without a value shows a dash for both the compact and the exact figure.
  EXPECT_EQ(v.items[0], (GodownItemLine{"godown-item-a", "Nuts", "—", "—", "a"}));
  // The damaged row is kept as an empty line rather than dropped, so the number of lines still
  // matches the number of rows.
  EXPECT_EQ(v.items[1].key, "godown-item-");
  EXPECT_TRUE(v.hasMore);
  // The next offset is the offset plus returned_rows, 5 + 5 = 10, and not plus the two rows
  // actually listed, which would give 7.
  EXPECT_EQ(godownLoadMoreChange(v)->dump(), R"({"itemOffset":10})");
  // Only a real boolean counts; the text "true" does not offer another page.
  EXPECT_FALSE(godownViewContent(Json{{"items", {{"has_more", "true"}}}}).hasMore);
  // A new search changes the list, so an offset into the old one means nothing and goes back to 0.
  EXPECT_EQ(godownSearchChange("nu").dump(), R"({"itemSearch":"nu","itemOffset":0})");
}

TEST(GodownViewCases, MovementControls) {
  const GodownViewContent empty = godownViewContent(Json{{"movement", {{"mode", "total"}, {"available_items", Json::array()}}}});
  EXPECT_TRUE(empty.directory.empty());
  EXPECT_EQ(empty.movementNote, "Movement is unavailable for this selection.");
  EXPECT_EQ(empty.periodButton, "—");  // without the period's dates the button is off
  EXPECT_FALSE(empty.periodKnown);
  // The selected item z is not in the directory, which names only a, as can happen when the item
  // list is shorter than the set of items.
  const Json outside{{"context", {{"as_on_date", "20250331"}}},
                     {"movement",
                      {{"mode", "item"},
                       {"item_guid", "z"},
                       {"available_items", {{{"item_guid", "a"}, {"item_name", "A"}}}},
                       {"period", {{"from_date", "20250301"}, {"to_date", "20250331"}, {"display_label", "March 2025"}}}}}};
  const GodownViewContent v = godownViewContent(outside);
  EXPECT_FALSE(v.selectedItem);
  EXPECT_TRUE(v.periodKnown);
  // With no name to be found for z, general wording takes its place; the period and the value
  // basis are still given.
  EXPECT_EQ(v.subjectNote, "Selected item · March 2025 · Value at cost");
  // Switching to item mode keeps the item already selected, even though the directory does not
  // list it.
  EXPECT_EQ(godownModeChange(v, "item").dump(), R"({"movementMode":"item","movementItemGuid":"z"})");
  // The explicit null is an instruction to remove the item when the change is merged; leaving the
  // key out would keep the old one.
  EXPECT_EQ(godownModeChange(v, "total").dump(), R"({"movementMode":"total","movementItemGuid":null})");
  EXPECT_FALSE(godownPeriodChange(outside, "20250301", "20250331"));  // the same period sends nothing
  // A custom range clears the kind and the anchor with nulls, so the merged request does not ask
  // for a named period and a range at once.
  EXPECT_EQ(godownPeriodChange(outside, "20250101", "20250331")->dump(),
            R"({"periodKind":null,"periodAnchor":null,"periodFromDate":"20250101","periodToDate":"20250331"})");
  EXPECT_TRUE(godownFocusShows("", "stock"));
  EXPECT_TRUE(godownFocusShows("items", "items"));
  // A focus narrows the page to its own section, so items hides stock, and a name that fits no
  // section does not bring up movement.
  EXPECT_FALSE(godownFocusShows("items", "stock"));
  EXPECT_FALSE(godownFocusShows("other", "movement"));
}

TEST(GodownViewCases, MovementRows) {
  // Flattens the movement lines to "label=value" texts for comparison, keeping values and headings
  // and leaving out other kinds. A heading has no value, so it ends in a bare equals sign.
  const auto labels = [](const Json& rows) {
    QStringList out;
    for (const GodownMovementLine& l : godownViewContent(Json{{"movement", {{"rows", rows}, {"period", {{"label", "P"}}}}}}).movement)
      if (l.kind == GodownMovementLine::Value || l.kind == GodownMovementLine::Heading) out << l.label + "=" + l.value;
    return out.join(" | ");
  };
  // The figures balance: 1 opening + 2 received - 3 issued = 0 closing. A net movement is supplied
  // too, but a complete row does not display it.
  const Json full{{"opening_value", "1"}, {"inward_value", "2"}, {"outward_value", "3"}, {"net_movement_value", "-1"}, {"closing_value", "0"}};
  EXPECT_EQ(labels(Json::array({full})),
            "Opening stock=₹1.00 | +  Stock received=₹2.00 | \u2212  Stock issued=₹3.00 | Closing stock=₹0.00");
  // Without the issued value the reader can no longer follow the sum, and the net movement
  // appears. other_value is present but null, which gives a line with a dash, whereas in the full
  // row the key is absent and so is the line.
  Json noIssued = full;
  noIssued.erase("outward_value");
  noIssued["other_value"] = nullptr;
  EXPECT_EQ(labels(Json::array({noIssued})), "Opening stock=₹1.00 | +  Stock received=₹2.00 | \u2212  Stock issued=— | "
                                             "Net movement=-₹1.00 | Other value changes=— | Closing stock=₹0.00");
  // A label on the row itself becomes a heading even when there is just one row.
  Json labelled = full;
  labelled["label"] = "Q1";
  EXPECT_TRUE(labels(Json::array({labelled})).startsWith("Q1="));
  // Several rows need headings to tell them apart. These have no label of their own, so both take
  // the period's label, P.
  const QString two = labels(Json::array({full, full}));
  EXPECT_TRUE(two.startsWith("P=")) << two.toStdString();
  EXPECT_EQ(two.count("P="), 2);
  const GodownViewContent c = godownViewContent(Json{{"movement", {{"rows", Json::array({full})}}}});
  EXPECT_TRUE(c.movement.back().emphasis);
  // The state decides the note even though the reply still holds a row of figures.
  EXPECT_EQ(godownViewContent(Json{{"movement", {{"rows", Json::array({full})}, {"state", "boundary_values_unavailable"}}}}).movementNote,
            "Movement is unavailable.");
}

// The readers turn odd input into something harmless to display: a wrong type becomes an empty
// object or array, and a value that cannot be read becomes no number or a dash.
TEST(GodownViewCases, Readers) {
  EXPECT_EQ(godownMap(Json(5)), Json::object());
  // An element that is not an object becomes an empty one in its place, so the rows keep their
  // count and order.
  EXPECT_EQ(godownRows(Json::array({1, Json{{"a", 1}}})), Json::array({Json::object(), Json{{"a", 1}}}));
  EXPECT_EQ(godownRows(Json("x")), Json::array());
  // The exact decimal wins over the plain number: 12.50 is used and 3 is ignored.
  EXPECT_EQ(godownNumber(Json{{"v", 3}, {"exact_decimal", {{"v", "12.50"}}}}, "v"), 12.5);
  // An unreadable exact decimal gives no number at all; falling back to 3 would show a figure that
  // the exact field does not confirm.
  EXPECT_FALSE(godownNumber(Json{{"v", 3}, {"exact_decimal", {{"v", "abc"}}}}, "v"));
  EXPECT_EQ(godownNumber(Json{{"v", "7"}}, "v"), 7.0);
  EXPECT_EQ(godownNumber(Json{{"v", 10}}, "v"), 10.0);
  EXPECT_FALSE(godownNumber(Json{{"v", true}}, "v"));
  // 1e999 is beyond the range of a double, so it is refused instead of becoming infinity.
  EXPECT_FALSE(godownNumber(Json{{"v", "1e999"}}, "v"));
  // Exact money does not accept exponent notation, so this shows a dash and not 100000.
  EXPECT_EQ(godownExactMoney(Json{{"v", "1e5"}}, "v"), "—");
}

}  // namespace godown_snapshot_test

namespace godown_snapshot_test {

// What a rebuild of the page with new inputs keeps and resets, on the fake clock.
class GodownScreenStateCases : public GodownPage {};

TEST_F(GodownScreenStateCases, HomeSearchFocusOnlyGodownSwitchAndNewApi) {
  // Opened from the home search: company and godown only, the default selections, no as-on date.
  const CallRoutePtr route = script.route();
  // The same route object is used for each change of inputs until the last step, because a new one
  // counts as a new API and would cause a read of its own.
  state.setShown(true);
  state.setInputs("c", "g", std::nullopt, {}, GodownSnapshotApi(route));
  settle();
  ASSERT_EQ(script.sent.size(), 1u);
  Json first = ask();
  first.erase("asOnDate");
  EXPECT_EQ(script.sent[0], first);
  ASSERT_TRUE(state.data());

  // Another focus alone: no read, the snapshot and selections stay.
  state.searchItems("It");
  // Lets the typing delay run out, so the search is really sent and is the second request.
  clock.advance(300ms);
  settle();
  ASSERT_EQ(script.sent.size(), 2u);
  state.setInputs("c", "g", std::nullopt, "items", GodownSnapshotApi(route));
  settle();
  EXPECT_EQ(script.sent.size(), 2u);
  EXPECT_EQ(state.focus(), "items");
  EXPECT_EQ(state.selection()["itemSearch"], Json("It"));

  // A slow movement read in flight, a search typed, and 100 ms later another godown: the search never runs,
  // the defaults are back, the page loads until the new godown answers and the old reply is dropped.
  script.waits = {0ms, 0ms, 500ms, 50ms};
  // This is the third call, index 2, and its reply is due 500 ms from now.
  state.chooseMode("item");
  settle();
  ASSERT_EQ(script.sent.size(), 3u);
  state.searchItems("Rice");
  clock.advance(100ms);
  settle();
  // The switch comes 100 ms into the 300 ms typing delay, with both the search and the movement
  // read still pending.
  state.setInputs("c", "h", std::nullopt, "items", GodownSnapshotApi(route));
  settle();
  EXPECT_EQ(state.body(), GodownSnapshotScreenState::Body::Loading);
  ASSERT_EQ(script.sent.size(), 4u);
  Json fresh = ask();
  fresh.erase("asOnDate");
  fresh["godownGuid"] = "h";
  // Besides the new godown, the request has the default mode and search: neither the item mode nor
  // the typed text crosses over.
  EXPECT_EQ(script.sent[3], fresh);
  // The old godown's snapshot is removed at once, so its figures are not shown under the new one
  // while the page loads.
  EXPECT_FALSE(state.data());
  // The new godown's read, index 3, was given 50 ms and answers now, before the older read.
  clock.advance(50ms);
  settle();
  ASSERT_TRUE(state.data());
  // The clock goes to 750 ms, past 300 ms, when the typed search would have run, and past 500 ms,
  // when the old movement reply arrives.
  clock.advance(600ms);
  settle();
  EXPECT_EQ(script.sent.size(), 4u) << "the search typed for the old godown never runs";
  EXPECT_EQ(json::textAt(json::member(*state.data(), "context"), "godown_guid"), "h") << "the old godown's late reply is dropped";
  EXPECT_EQ(state.selection()["movementMode"], Json("total"));

  // A new API object with all else the same: dropped and read again through it.
  Script other;
  // Company, godown, date and focus are unchanged, so the read counted below can come only from
  // the new API object.
  state.setInputs("c", "h", std::nullopt, "items", GodownSnapshotApi(other.route()));
  settle();
  EXPECT_EQ(other.sent.size(), 1u);
  EXPECT_EQ(script.sent.size(), 4u);
  // The second script is local to this test and goes away before the fixture's state does, so the
  // page is closed while that script still exists.
  state.close();
}

}  // namespace godown_snapshot_test
