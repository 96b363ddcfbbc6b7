// The stock shelf's state: its rules as tables, and its loads against the cloud stand-in holding twelve items
// over two godowns.
#include "sql_lab/fmt.h"
#include "screens/stock_shelf/stock_screen.h"
#include "tests/sql_lab/stock_shelf_cloud.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace stock_screen_state_test {

using namespace stock_shelf_cloud;
using testing_support::run;
using namespace Qt::StringLiterals;

// Checks the shelf on two levels. The SqlLabStockRules tests call the pure functions directly with
// tables of input, while the fixture tests drive one screen state through prepare, load and
// loadGodowns and then read its rows, texts and godowns. Replies pass through the fixture's edit
// hook before the state sees them, which is how bad replies are made. Retrying or changing the
// godown or date starts work that the call does not wait for, so those tests pump the event loop
// until loading() is false. Request counts taken before and after a step show whether it went to
// the cloud.
TEST(SqlLabStockRules, TheStartingDateIsTheEarlierOfTheCallersDateAndToday) {
  struct Case {
    QString caller, today, want;
  };
  // Dates are eight-digit text, so the smaller text is the earlier day: 20991231 gives way to
  // 20260415, and 20260414 stays. A text of another length loses to today even when it names an
  // earlier day, as 2024-03-31 does.
  for (const Case& c : {Case{u"20991231"_s, u"20260415"_s, u"20260415"_s},
                        Case{u"20000101"_s, u"20260415"_s, u"20000101"_s},
                        Case{u"2024-03-31"_s, u"20260415"_s, u"20260415"_s},  // ten characters
                        Case{u""_s, u"20260415"_s, u"20260415"_s},
                        Case{u"20260415"_s, u"20260415"_s, u"20260415"_s},
                        Case{u"20260414"_s, u"20260415"_s, u"20260414"_s}}) {
    SCOPED_TRACE(c.caller.toStdString());
    EXPECT_EQ(sql_lab_stock::startingDate(c.caller, c.today), c.want);
  }
  // Neither eight long: the second.
  EXPECT_EQ(sql_lab_stock::earlierOf(u"2026"_s, u"x"_s), u"x"_s);
}

TEST(SqlLabStockRules, CountLines) {
  using F = sql_lab_stock::CountFacts;
  struct Case {
    F facts;
    QString want;
  };
  // Fields left out keep their defaults, and without a matched count the total falls back to base.
  // Loading is decided first: 5 of 12 are known in the first case, yet the line only says that the
  // shelf is being read. Once a query is set, the line counts the hits and no longer mentions the
  // total.
  for (const Case& c : {
           Case{{.loading = true, .shown = 5, .base = 12}, u"Reading the shelf…"_s},
           Case{{.failed = true, .shown = 0, .base = 0}, u""_s},
           Case{{.shown = 5, .base = 12}, u"Showing 5 of 12 · search or sort for the rest"_s},
           Case{{.shown = 12, .base = 12}, u"12 items"_s},
           Case{{.shown = 5, .base = 5}, u"5 items"_s},
           Case{{.shown = 1, .base = 1}, u"1 item"_s},
           Case{{.shown = 0, .base = 0}, u""_s},
           // The reply's matched count is the total, whatever came.
           Case{{.shown = 5, .base = 12, .matched = 40}, u"Showing 5 of 40 · search or sort for the rest"_s},
           Case{{.shown = 12, .base = 12, .matched = 12}, u"12 items"_s},
           Case{{.shown = 1, .base = 12, .query = u"rice"_s}, u"1 item match \"rice\""_s},
           Case{{.shown = 2, .base = 12, .query = u"kg"_s}, u"2 items match \"kg\""_s},
           Case{{.shown = 0, .base = 12, .query = u"zz"_s}, u""_s},
       }) {
    SCOPED_TRACE(c.want.toStdString());
    EXPECT_EQ(sql_lab_stock::countLine(c.facts), c.want);
  }
}

TEST(SqlLabStockRules, ReplyRowsBecomeDisplayRows) {
  // Goes through both steps, JSON to item and item to display row, so a case covers the lenient
  // parsing as well as the wording.
  const auto row = [](const char* text) { return SqlLabStockRow::from(SqlLabStockItem::fromJson(json::parse(text))); };
  const SqlLabStockRow full = row(
      R"({"item_guid":"g1","name":"  Tea  ","unit":"pkt","quantity":1234.6,"value":10,"exact_decimal":{"value":2500.5},
          "rate":12.5,"stock_group":"Beverages","kind_label":"Batch","rate_note":" at last cost "})");
  EXPECT_EQ(full.itemGuid, u"g1"_s);
  EXPECT_EQ(full.name, u"Tea"_s);
  EXPECT_TRUE(full.named);
  EXPECT_EQ(full.accessibleName, u"Open Tea stock details"_s);
  // The expected text comes from SqlFmt itself, so the check is about which number is shown, 1235
  // for 1234.6, and not about how numbers are written.
  EXPECT_EQ(full.inHand, SqlFmt::count(1235));  // rounded from 1,000 up
  EXPECT_TRUE(full.hasValue);
  EXPECT_EQ(full.value, SqlFmt::stockMoneyAbbr(2500.5));  // the exact decimal wins
  EXPECT_EQ(full.avgCost, SqlFmt::rateWithSymbol(u"pkt"_s, 12.5));
  EXPECT_EQ(full.kind, u"Batch"_s);
  EXPECT_EQ(full.group, u"Beverages"_s);
  EXPECT_EQ(full.notes, u"at last cost"_s);

  // Each field here is blank, unreadable or absent. A name of spaces trims to nothing, so the
  // placeholder is shown and named is false; "abc" is no number, so there is no value; and no rate
  // at all gives NA.
  const SqlLabStockRow bare = row(R"({"name":"   ","quantity":"12.5","value":"abc","value_note":"","rate_note":"x"})");
  EXPECT_TRUE(bare.itemGuid.isEmpty());
  EXPECT_FALSE(bare.named);
  EXPECT_EQ(bare.name, u"Item not recorded"_s);
  EXPECT_EQ(bare.inHand, SqlFmt::count(12.5));  // a number text is a number
  EXPECT_FALSE(bare.hasValue);
  EXPECT_EQ(bare.avgCost, u"NA"_s);
  EXPECT_TRUE(bare.notes.isEmpty());  // an empty value note is no note, and hides the rate note
  // A null quantity shows a dash, whereas the absent rate above shows NA.
  EXPECT_EQ(row(R"({"name":"A","quantity":null})").inHand, u"—"_s);
  // A guid sent as a number is kept as its text, so the row still has an item to open.
  EXPECT_EQ(row(R"({"item_guid":7,"name":"A"})").itemGuid, u"7"_s);
}

class StockScreenStateTest : public ::testing::Test {
 protected:
  // The shelf is filled before the state gets its services. No dialog host is needed, because the
  // scripted pickDate ignores the one it is given.
  StockScreenStateTest() {
    shelf.putShelf();
    state.setServices(services());
    state.setDialogs(nullptr);
  }

  // The cloud's replies (after `edit`), the test's history and date, and what the shelf recorded and opened.
  class ScriptedStockServices final : public SqlLabStockServices {
   public:
    // Keeps a reference to the fixture rather than copies, so a test can change history or picked
    // after the services are wired and the next call sees it.
    ScriptedStockServices(StockScreenStateTest& test, CallRoutePtr rpc)
        : SqlLabStockServices(std::move(rpc)), test_(test) {}
    QCoro::Task<QStringList> searchedBefore(QString) override { co_return QStringList(test_.history); }
    QCoro::Task<void> recordSearch(QString, QString term) override {
      test_.recorded << term;
      co_return;
    }
    // Answers at once with whatever the test put in picked, which is empty until a test sets it.
    QCoro::Task<std::optional<QString>> pickDate(DialogHost*, QString) override {
      co_return std::optional<QString>(test_.picked);
    }
    // Only notes the three arguments, so a test can check what would have been opened without a
    // navigator.
    void openSnapshot(QString company, QString item, QString day) override {
      test_.opened << QStringList{company, item, day};
    }

   private:
    StockScreenStateTest& test_;
  };
  SqlLabStockServicesPtr services() {
    // The name and arguments are taken by value because the coroutine suspends at the co_await and
    // still needs the name afterwards. A call that throws never reaches edit, so the hook only
    // shapes replies that arrived.
    return std::make_shared<ScriptedStockServices>(*this, makeCallRoute([this](QString name, Json args) -> QCoro::Task<Json> {
      auto job = ApiClient::instance().rpc(name, std::move(args));
      Json reply = co_await std::move(job);
      if (edit) edit(name, reply);
      co_return reply;
    }));
  }

  // Runs the event loop until `done` holds (at most five seconds).
  static void waitUntil(const std::function<bool()>& done, int atLeastMs = 0) {
    QElapsedTimer t;
    t.start();
    // With atLeastMs the loop goes on after the condition holds, which gives a late reply time to
    // land. Running out of time is not reported here; the checks after the call have to catch it.
    while ((!done() || t.elapsed() < atLeastMs) && t.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  // Company and date must be set by prepare before either load. The loads run one after the other
  // and are finished on return, so a test starts from a settled shelf.
  void open(const QString& day = u"20260415"_s) {
    state.prepare(kCompany, day);
    run(state.load());
    run(state.loadGodowns());
  }
  // Lists the names in the order the model shows them, so comparing the list checks the sorting
  // too.
  QStringList names() const {
    QStringList out;
    for (int i = 0; i < state.rows()->count(); ++i) out << state.rows()->get(i).value(u"name"_s).toString();
    return out;
  }
  int calls() const { return int(shelf.cloud.standin.requests().size()); }

  StockShelfCloud shelf;
  SqlLabStockScreenState state;
  // Runs on each reply whatever the call, so an edit meant for one call has to test the name.
  std::function<void(const QString&, Json&)> edit;
  QStringList history;
  QStringList recorded;
  std::optional<QString> picked;
  QList<QStringList> opened;
};

TEST_F(StockScreenStateTest, MostValueShowsFiveOfTwelveAndLeastValueShowsAllTwelve) {
  open();
  EXPECT_EQ(state.asOn(), u"20260415"_s);
  EXPECT_EQ(names(), (QStringList{u"Basmati Rice 25 kg"_s, u"Sunflower Oil 15 L"_s, u"Toor Dal 30 kg"_s,
                                  u"Sugar 50 kg"_s, u"Wheat Flour 10 kg"_s}));
  EXPECT_EQ(state.countLine(), u"Showing 5 of 12 · search or sort for the rest"_s);
  EXPECT_EQ(state.sortFirstLine(), u"Most value first"_s);
  EXPECT_EQ(state.body(), SqlLabStockScreenState::Body::Rows);
  EXPECT_EQ(state.footnote(), u"Net stock value at cost as on 15-Apr-2026."_s);

  const int before = calls();
  // The other order also lifts the limit of five. Basmati Rice, first by most value, is now last
  // of the twelve.
  state.chooseSort(int(SqlLabStockSort::Poorest));
  EXPECT_EQ(state.rows()->count(), 12);
  EXPECT_EQ(names().first(), u"Cardamom 50 g"_s);
  EXPECT_EQ(names().last(), u"Basmati Rice 25 kg"_s);
  EXPECT_EQ(state.countLine(), u"12 items"_s);
  EXPECT_EQ(state.sortFirstLine(), u"Least value first"_s);
  // "Recent" and "Most moving" are not offered: nothing changes.
  state.chooseSort(int(SqlLabStockSort::Recent));
  state.chooseSort(int(SqlLabStockSort::Moving));
  EXPECT_EQ(state.sort(), SqlLabStockSort::Poorest);
  EXPECT_EQ(state.rows()->count(), 12);
  EXPECT_EQ(calls(), before);  // sorting never loads
  // A segment that is not offered stays in the bar, at index 1 here, and its accessible name says
  // why it does nothing.
  const SqlLabSortSegment recent = state.sortSegmentsModel()->at(1);
  EXPECT_FALSE(recent.offered);
  EXPECT_EQ(recent.accessibleName, u"Recent sort, data not available"_s);
  EXPECT_TRUE(state.sortSegmentsModel()->at(3).selected);
}

TEST_F(StockScreenStateTest, SearchRanksTheLoadedItemsAndOneLetterMatchesNothing) {
  open();
  const int before = calls();
  // Several item names contain an "a", so the empty result comes from the query being too short
  // and not from a lack of matches.
  state.setSearchText(u"a"_s);
  EXPECT_EQ(state.rows()->count(), 0);
  EXPECT_EQ(state.body(), SqlLabStockScreenState::Body::Empty);
  EXPECT_EQ(state.emptyText(), u"No item matches \"a\"."_s);
  EXPECT_EQ(state.countLine(), u""_s);
  state.setSearchText(u"  basmati "_s);
  EXPECT_EQ(state.query(), u"basmati"_s);
  ASSERT_GE(state.rows()->count(), 1);
  EXPECT_EQ(names().first(), u"Basmati Rice 25 kg"_s);
  // The expected line is built from the actual number of hits, since ranking may let in more than
  // the one item checked above. The verb stays "match" for a single item too.
  EXPECT_EQ(state.countLine(), QString::number(state.rows()->count()) +
                                   (state.rows()->count() == 1 ? u" item"_s : u" items"_s) + u" match \"basmati\""_s);
  EXPECT_EQ(calls(), before);  // searching never loads
}

TEST_F(StockScreenStateTest, TheRepliesMatchedCountIsTheTotal) {
  // Only the count is raised; the reply still carries twelve rows. That is why showing them all
  // under the other sort reads 12 of 40 and not "12 items".
  edit = [](const QString& name, Json& reply) {
    if (name == u"getFinalStockMoneyItemsExport"_s) reply["matched_item_count"] = 40;
  };
  open();
  EXPECT_EQ(state.rows()->count(), 5);
  EXPECT_EQ(state.countLine(), u"Showing 5 of 40 · search or sort for the rest"_s);
  state.chooseSort(int(SqlLabStockSort::Poorest));
  EXPECT_EQ(state.countLine(), u"Showing 12 of 40 · search or sort for the rest"_s);
}

TEST_F(StockScreenStateTest, AnIncompleteOrMismatchedReplyFailsAndATapRetries) {
  // Twelve items against a cap of five leave the export incomplete. The state must reject it
  // whole: five rows under a normal count line would pass for the full stock.
  shelf.ingest->stockExportCap = 5;  // has_more
  open();
  EXPECT_EQ(state.body(), SqlLabStockScreenState::Body::Error);
  EXPECT_EQ(state.errorText(), u"Could not load your stock. Tap to try again."_s);
  EXPECT_EQ(state.countLine(), u""_s);
  EXPECT_FALSE(state.summaryShown());
  EXPECT_EQ(state.rows()->count(), 0);

  shelf.ingest->stockExportCap = 50000;
  state.retry();
  waitUntil([&] { return !state.loading(); });
  EXPECT_EQ(state.body(), SqlLabStockScreenState::Body::Rows);
  EXPECT_EQ(state.rows()->count(), 5);

  struct Case {
    const char* what;
    std::function<void(Json&)> change;
  };
  // Each case spoils one field of a good reply, so a failure points at the check for that field.
  // The rows must be empty after each one, so nothing from a rejected reply is shown.
  for (const Case& c : std::vector<Case>{
           {"another company", [](Json& r) { r["company_guid"] = "co-2"; }},
           {"another date", [](Json& r) { r["as_on_date"] = "20260331"; }},
           {"not an export", [](Json& r) { r["export_mode"] = false; }},
           {"no export flag", [](Json& r) { r.erase("export_mode"); }},
           {"rows not a list", [](Json& r) { r["rows"] = Json::object(); }},
           {"count as text", [](Json& r) { r["matched_item_count"] = "12"; }},
           {"note as number", [](Json& r) { r["value_note"] = 5; }},
       }) {
    SCOPED_TRACE(c.what);
    edit = [&c](const QString&, Json& reply) { c.change(reply); };
    run(state.load());
    EXPECT_EQ(state.errorText(), SqlLabStockScreenState::kLoadFailed);
    EXPECT_EQ(state.rows()->count(), 0);
  }
  // The last edit still refers to the loop's case, which no longer exists, so it has to go before
  // another load. It also leaves the queued fault as the only cause of the next failure.
  edit = nullptr;
  // A failed HTTP call must end in the same message as a reply with the wrong content.
  shelf.cloud.standin.queueFault(u"getFinalStockMoneyItemsExport"_s, {standin_http::Fault::Html502});
  run(state.load());
  EXPECT_EQ(state.errorText(), SqlLabStockScreenState::kLoadFailed);
}

TEST_F(StockScreenStateTest, AGodownsViewKeepsItsOwnCountAndBackToAllGodownsMakesNoCall) {
  open();
  ASSERT_EQ(state.godowns().size(), 2u);
  EXPECT_TRUE(state.godownPillShown());
  EXPECT_EQ(state.godownName(), u"All godowns"_s);

  state.changeGodown(kShop);
  EXPECT_EQ(state.godownName(), u"Shop Floor"_s);
  waitUntil([&] { return !state.loading(); });
  // The total is the godown's own eight items, not the twelve of the whole company.
  EXPECT_EQ(state.countLine(), u"Showing 5 of 8 · search or sort for the rest"_s);
  EXPECT_EQ(state.footnote(), u"Net stock value at cost as on 15-Apr-2026."_s);  // a godown has no note
  const QVariantList choices = state.godownChoices();
  // Two godowns give three choices, the extra one standing for all godowns, so index 2 is the
  // shop.
  ASSERT_EQ(choices.size(), 3);
  EXPECT_TRUE(choices[2].toMap().value(u"checked"_s).toBool());

  // The rows for all godowns were kept from the first load. Going back shows them at once, so
  // there is no loading state to wait for.
  const int before = calls();
  state.changeGodown(QString());
  EXPECT_FALSE(state.loading());
  EXPECT_EQ(calls(), before);
  EXPECT_EQ(names().first(), u"Basmati Rice 25 kg"_s);
  EXPECT_EQ(state.countLine(), u"Showing 5 of 12 · search or sort for the rest"_s);
  EXPECT_EQ(state.footnote(), u"Net stock value at cost as on 15-Apr-2026."_s);
  // The same godown again does nothing.
  state.changeGodown(QString());
  EXPECT_EQ(calls(), before);
}

TEST_F(StockScreenStateTest, AGodownReplyForAnOlderDateIsDroppedAndRowsAreCheckedAndTrimmed) {
  state.prepare(kCompany, u"20260415"_s);
  run(state.load());
  // The delay makes the first godown reply arrive after the date has changed, which is the order
  // of events this test is about.
  shelf.cloud.standin.queueFault(u"getFinalStockMoneyGodowns"_s, {standin_http::Fault::Slow, 400});
  launchAndLog(state.loadGodowns(), u"[TEST] "_s);  // two godowns, answered late
  state.changeDate(u"20260330"_s);                   // one godown then
  EXPECT_TRUE(state.godowns().empty());
  // The floor of 700 ms outlasts the 400 ms delay. Without it the wait could end before the late
  // reply came, and the single godown would prove nothing.
  waitUntil([&] { return !state.loading(); }, 700);
  ASSERT_EQ(state.godowns().size(), 1u);
  EXPECT_EQ(state.godowns()[0].second, u"Main Godown"_s);
  EXPECT_FALSE(state.godownPillShown());
  EXPECT_EQ(state.asOn(), u"20260330"_s);
  EXPECT_EQ(state.footnote(), u"Net stock value at cost as on 30-Mar-2026."_s);

  edit = [](const QString& name, Json& reply) {
    if (name != u"getFinalStockMoneyGodowns"_s) return;
    // Of the four added rows only the padded one has both a guid and a name left after trimming.
    // With Main Godown that makes two; the bare 7 must be skipped without failing the reply.
    Json& rows = reply["answer"]["rows"];
    rows.push_back({{"godown_guid", ""}, {"name", "No GUID"}});
    rows.push_back({{"godown_guid", "gd-blank"}, {"name", "   "}});
    rows.push_back({{"godown_guid", "gd-pad"}, {"name", "  Padded  "}});
    rows.push_back(7);
  };
  run(state.loadGodowns());
  ASSERT_EQ(state.godowns().size(), 2u);
  EXPECT_EQ(state.godowns()[1], (std::pair{u"gd-pad"_s, u"Padded"_s}));
  // A reply that does not echo the date leaves the list as it was.
  edit = [](const QString&, Json& reply) { reply["answer"]["as_on_date"] = "20260415"; };
  run(state.loadGodowns());
  EXPECT_EQ(state.godowns().size(), 2u);
}

TEST_F(StockScreenStateTest, TheDatePickersDateReloadsAndKeepsTheGodown) {
  open();
  state.changeGodown(kMain);
  waitUntil([&] { return !state.loading(); });
  picked = u"20260330"_s;
  run(state.dateFlow());
  // Changing the date empties the godown list and loads it apart from the stock, so the end of
  // loading alone is not enough to wait for.
  waitUntil([&] { return !state.loading() && !state.godowns().empty(); });
  EXPECT_EQ(state.asOn(), u"20260330"_s);
  EXPECT_EQ(state.godownGuid(), kMain);
  EXPECT_EQ(state.countLine(), u"Showing 5 of 12 · search or sort for the rest"_s);  // all in Main in February
  // The same date again calls nothing.
  const int before = calls();
  run(state.dateFlow());
  EXPECT_EQ(calls(), before);
}

TEST_F(StockScreenStateTest, ARowOpensItsSnapshotOnlyWithAnItemGuidAndRecordsAnActiveSearch) {
  open();
  state.changeGodown(kShop);
  waitUntil([&] { return !state.loading(); });
  // This order shows the whole godown, so the bags are in the model wherever their value puts
  // them.
  state.chooseSort(int(SqlLabStockSort::Poorest));
  const int bags = int(names().indexOf(u"Loose Packing Bags"_s));
  ASSERT_GE(bags, 0);
  EXPECT_TRUE(state.rows()->get(bags).value(u"named"_s).toBool());  // drawn as a link all the same
  state.openRow(bags);
  EXPECT_TRUE(opened.isEmpty());
  // Takes a row other than the bags, whichever place they hold.
  state.openRow(bags == 0 ? 1 : 0);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0][0], kCompany);
  EXPECT_FALSE(opened[0][1].isEmpty());
  EXPECT_EQ(opened[0][2], u"20260415"_s);
  EXPECT_TRUE(recorded.isEmpty());

  // Nothing has loaded the chips so far. A filled history therefore makes their appearance the
  // sign that the recording started by openRow, and the reload after it, are done.
  history = QStringList{u"cumin"_s};
  state.setSearchText(u"cumin"_s);
  state.openRow(0);
  waitUntil([&] { return !state.chips().isEmpty(); });
  // What is recorded is the name of the opened item, not the typed word.
  EXPECT_EQ(recorded, QStringList{u"Cumin 250 g"_s});
  EXPECT_EQ(opened.size(), 2);
  EXPECT_EQ(opened[1][1], u"it-10"_s);
}

TEST_F(StockScreenStateTest, ChipsShowOnlyUnderAnEmptyBoxAndATapSearchesAndRecords) {
  history = QStringList{u"rice"_s, u"oil"_s};
  open();
  // open() does not fetch past searches, so the test has to ask for them.
  run(state.loadSearchedBefore());
  EXPECT_TRUE(state.chipsShown());
  state.setSearchText(u" "_s);  // a space: no query, but the box is not empty
  EXPECT_FALSE(state.chipsShown());
  state.setSearchText(QString());
  // A tapped chip fills the box as typing would, which is also why the chips are hidden
  // afterwards.
  run(state.chipFlow(u"oil"_s));
  EXPECT_EQ(recorded, QStringList{u"oil"_s});
  EXPECT_EQ(state.query(), u"oil"_s);
  EXPECT_FALSE(state.chipsShown());
  EXPECT_EQ(names().first(), u"Sunflower Oil 15 L"_s);
}

}  // namespace stock_screen_state_test
