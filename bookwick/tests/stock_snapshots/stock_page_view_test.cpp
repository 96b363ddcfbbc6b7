// The item snapshot page in its real QML: opened on its screen id (and from the godown page's item rows),
// the back keys, the first failure's "Try again", the banner of a failed later read, the movement card's
// graph, table and entries sheet, and screenshots in both themes.
#include "core/errors.h"
#include "final/godown_snapshot/screen/godown_snapshot_screens.h"
#include "final/home/home_screen_ids.h"
#include "final/stock_snapshot/screen/stock_snapshot_screen_state.h"
#include "final/stock_snapshot/screen/stock_snapshot_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "kits/report/views/onb_motion.h"
#include "screens/stock_shelf/sql_lab_screen_ids.h"
#include "tests/stock_snapshots/stock_page_shots.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/text_contrast.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace stock_page_view_test {
namespace {

// Drives the item snapshot page through a real window, with its reads answered from fixture data
// built here. One function builds the replies, a counting route serves them and can fail a chosen
// range of calls, and a recorder notes the vouchers the page asks to open. The fixture opens home
// first and then the page, so the back keys have somewhere to go, and hands the tests the page's
// state object. Tests act through taps, keys or that state, wait until the page is idle, then
// compare texts, state and the number of calls. The two screenshot tests repeat their steps in
// eight looks, resetting the route's script at the start of each.
QString u(const char* s) { return QString::fromUtf8(s); }

// Row i stands for month i + 4 of 2024: 0 gives 202404, 5 gives 202409 and 6 gives 202410. Months
// below 10 need the extra zero to keep six digits.
Json monthRow(int i) {
  const std::string m = i + 4 < 10 ? "20240" + std::to_string(i + 4) : "2024" + std::to_string(i + 4);
  // The two cycles differ in length, so neighbouring months get bars of unequal height. August, i
  // = 4, has 120 in and 110 sold.
  const double in = 120 + 35 * (i % 4), sold = 90 + 20 * (i % 3);
  Json sources = Json::array();
  // Four entries for the month, dated the 10th to the 13th, with Sales for even k and Purchase for
  // odd k. The guid joins month and k, so entry 1 of August is v-202408-1, which a test expects
  // after tapping that row.
  for (int k = 0; k < 4; ++k)
    sources.push_back({{"voucher_number", "S/" + std::to_string(100 + i * 10 + k)}, {"date", m + "1" + std::to_string(k)},
                       {"kind", k % 2 ? "Purchase" : "Sales"}, {"voucher_guid", "v-" + m + "-" + std::to_string(k)}});
  // The last row, i = 6, is the partial month: it ends on 20241015, the same day as the context's
  // as_on_date.
  return Json{{"month", m},
              {"inward_quantity", in},
              {"sold_quantity", sold},
              {"other_outward_quantity", i == 3 ? 12 : 0},
              {"outward_quantity", sold},
              {"opening_quantity", 400 + i * 10},
              {"closing_quantity", 430 + i * 10},
              {"partial", i == 6},
              {"to_date", i == 6 ? m + "15" : m + "30"},
              {"source_rows", sources}};
}

// Builds the reply to any stock read from the request alone. The optional section key picks a
// partial reply (locations, rates or month); without it the whole page is returned. The request
// must hold companyGuid and itemGuid, since reading an absent key of a const Json with [] is
// undefined.
Json answer(const Json& r) {
  Json months = Json::array();
  for (int i = 0; i < 7; ++i) months.push_back(monthRow(i));
  const Json ctx{{"company_guid", r["companyGuid"]}, {"item_guid", r["itemGuid"]}, {"as_on_date", "20241015"},
                 {"company_name", "Sahyadri Trading & Co."}, {"item_name", "Basmati Rice 25 kg bag, export grade"},
                 {"display_unit", "bag"}, {"synced_at_utc", "2024-10-16T04:30:00Z"}, {"synced_date_ist", "20241016"},
                 {"synced_time_ist", "10:00"}};
  // A request that names no month gets September 2024, so a freshly opened page has 202409
  // selected.
  const Json selection{{"month", r.value("month", Json("202409"))}};
  // The second batch has no quantity, so the page also meets a batch row with that field absent.
  Json batches = Json::parse(R"({"offset": 0, "page_size": 20, "has_more": true,
      "rows": [{"batch": "LOT-2409-A", "quantity": "120", "quantity_available": true}, {"batch": "LOT-2409-B"}]})");
  // Copies what was asked back into the batches under the reply's own names; a batchOffset of 20
  // returns as requested_offset 20. Keys that were not asked for stay out of the reply. The batch
  // rows themselves are the same for any offset or search.
  for (const auto& [asked, echo] : {std::pair{"godownGuid", "godown_guid"}, {"batchOffset", "requested_offset"}, {"batchSearch", "search"}})
    if (r.contains(asked)) batches[echo] = r[asked];
  // Three shapes of godown row: one with quantity and value, one with a negative quantity and only
  // a known part of its value, and one with an empty name and nothing else.
  Json godowns = Json::parse(R"({"total_rows": 3, "has_more": true, "reconciliation_rows": [],
      "rows": [{"godown_guid": "G1", "name": "Bhiwandi Warehouse", "quantity": "1250.5", "value_available": true, "rounded_value": "2875150.75"},
               {"godown_guid": "G2", "name": "Nashik Depot", "quantity": "-12", "value_available": false, "has_available_cost": true, "known_value": "1200"},
               {"name": ""}]})");
  // The page size is echoed from the request and falls back to 5.
  godowns["page_size"] = r.value("godownPageSize", Json(5));
  const Json locations{{"closing", {{"quantity", "1238.5"}, {"value", "2847550.75"}, {"rate", "2299.2"}}}, {"batches", batches}, {"godowns", godowns}};
  if (r.value("section", Json("")) == "locations") return Json{{"context", ctx}, {"section", "locations"}, {"locations", locations}};
  // The first purchase bill has a voucher guid and the second has none, so row 0 is the one the
  // cards test taps. The sale side holds missing reasons in place of values, so both kinds of rate
  // are drawn.
  const Json rates = Json::parse(R"({"period": {"from_date": "20241001", "to_date": "20241015", "label": "This month", "kind": "month",
      "state": "partial_book_coverage", "books_end_ymd": "20241015"},
    "last_purchase": {"hero": {"value": "2250", "unit": "bag", "date": "20241012"},
      "latest_bills": [{"voucher_number": "P/118", "voucher_date": "20241012", "party_name": "Konkan Agro Suppliers",
        "units": [{"quantity": "80", "unit": "bag", "rate": "2250"}], "item_amount": "180000", "voucher_guid": "v-p118"},
        {"voucher_number": "P/119", "voucher_date": "20241012", "party_name": "Deccan Grains", "units": [{"quantity": "5", "unit": "bag", "rate": "2250"}],
         "item_amount": "11250"}]},
    "last_sale": {"hero": {"missing_reason": "multiple_latest_bills", "unit": "bag"}, "latest_bills": []},
    "average_purchase": {"value": "2261.4", "unit": "bag", "bills": []}, "average_sale": {"missing_reason": "no_sale", "unit": "bag"},
    "info": "Rates come from the item's own bill lines in the synced books."})");
  if (r.value("section", Json("")) == "rates") return Json{{"context", ctx}, {"section", "rates"}, {"rates", rates}};
  // This reply has no movement part. After a month change the month list has to come from what the
  // page already holds.
  if (r.value("section", Json("")) == "month")
    return Json{{"context", ctx}, {"section", "month"}, {"material_selection", selection},
                {"production_materials", {{"state", "no_activity"}, {"rows", Json::array()}}}, {"production_usage", Json::object()}};
  Json out{{"context", ctx},
           {"character", {{"character", {{"kind", "Traded"}}}}},
           {"presentation", {{"role_note", "Bought and sold as it is; nothing is made from it."}}},
           {"movement", {{"from_date", "20240401"}, {"to_date", "20241015"}, {"months", months}}},
           {"material_selection", selection},
           {"locations", locations},
           {"rates", rates}};
  // Production is added on request, so a plain open gets no production part. Fourteen counterparts
  // make a long list; entry counts run 1, 2, 3 in turn, and indexes 0, 4, 8 and 12 have a shared
  // entry.
  if (r.value("withProduction", false)) {
    Json counterparts = Json::array();
    for (int i = 0; i < 14; ++i)
      counterparts.push_back({{"name", "Biryani kit " + std::to_string(i + 1)}, {"quantity", "40"}, {"unit", "box"}, {"entry_count", 1 + i % 3},
                              {"own_quantity_text", "12.5"}, {"shared_entries", i % 4 == 0 ? 1 : 0}});
    // The four used entries split into three of production and one with nothing on the other side.
    // The made side is empty, so it gives no figures. The J in the raw strings is needed for the
    // renamed item: its name ends in a closing bracket followed by a quote, which would end a
    // plain raw string early.
    out["production"] = {{"from_date", "20240401"}, {"to_date", "20241015"},
                         {"used", {{"entry_count", 4}, {"production", {{"entry_count", 3}, {"quantity", "175"}}},
                                   {"nothing_on_other_side", {{"entry_count", 1}, {"quantity", "5"}}}, {"counterparts", counterparts},
                                   {"entries", Json::parse(R"J([{"voucher_type": "Stock Journal", "voucher_number": "SJ/12", "date": "20241003", "quantity": "50", "voucher_guid": "v-sj12"},
                                       {"voucher_type": "Stock Journal", "voucher_number": "SJ/13", "date": "20241009", "quantity": "5", "is_production": false}])J")}}},
                         {"made", Json::object()},
                         {"renamed_out", Json::parse(R"J({"entry_count": 1, "quantity": "10", "counterparts": [{"name": "Basmati Rice 25 kg (new pack)", "quantity": "10", "unit": "bag"}],
                             "entries": [{"voucher_type": "Stock Journal", "voucher_number": "SJ/14", "date": "20241011", "quantity": "10", "voucher_guid": "v-sj14"}]})J")}};
  }
  return out;
}

using Script = stock_page_shots::FailingRoute<answer>;

// The program's own pickers; a voucher it opens is recorded instead.
class StockPageVoucherRecorder : public StockSnapshotServices {
 public:
  // The list is borrowed, not owned. SetUp registers a new recorder for each test, pointing at
  // that test's own list.
  explicit StockPageVoucherRecorder(QStringList* vouchers) : vouchers_(vouchers) {}
  // Keeps the guid and drops the other two arguments. No voucher page opens, so the item snapshot
  // stays current and the test can go on with it.
  void openVoucher(QString, QString, QString guid) override { *vouchers_ << guid; }

 private:
  QStringList* vouchers_;
};

// Holds one window and one scripted route per test. GoogleTest builds a new fixture for each test,
// so call counts and recorded vouchers start empty.
class StockPageView : public ::testing::Test {
 protected:
  // Registers both ids that open() navigates to; home needs no more than a placeholder, since
  // tests look at its id alone.
  void SetUp() override {
    h.stepAnimations();
    registerStockSnapshotScreens(std::make_shared<StockPageVoucherRecorder>(&vouchers));
    ScreenRegistry::registerPlaceholder(u("home"), u("Home"));
  }
  // Loads a new host, opens home and then the item page, and returns the page's state, or null
  // when the host does not load or the page has no such state. A state pointer from an earlier
  // call belongs to the earlier page, so callers take the new one. The route points at the script
  // member, so failure settings changed after opening still apply to later calls.
  StockSnapshotScreenState* open(QSize size = QSize(390, 844), QString focus = {}) {
    root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_STOCK_SNAPSHOTS_TEST_DIR "/PageHost.qml")), {}, size);
    if (!root) return nullptr;
    Navigator::instance().open(u("home"), {});
    Navigator::instance().open(ScreenIds::stockSnapshot, {{u("companyGuid"), u("C1")}, {u("itemGuid"), u("I1")},
                                                          {u("asOnYmd"), u("20241015")}, {u("focusKey"), focus},
                                                          {u("api"), QVariant::fromValue(script.route())}});
    return current();
  }
  // Gives null when there is no current page or its screenState is of another type, as while home
  // is showing.
  StockSnapshotScreenState* current() {
    QObject* page = Navigator::instance().currentPage();
    return page ? qobject_cast<StockSnapshotScreenState*>(page->property("screenState").value<QObject*>()) : nullptr;
  }
  // An absent item gives a marker text, so a comparison fails with a readable value instead of
  // following a null pointer.
  QString text(const char* name) { return item(name) ? item(name)->property("text").toString() : u("<missing>"); }
  // By the visual tree: a repeater's delegates are children of the item they sit in, not of the repeater.
  QQuickItem* item(const char* name) {
    // The harness lookup goes first, then a walk from the window's content item. The walk takes
    // the last child added first, so with repeated names it can return a later sibling; use
    // items() where a name occurs more than once.
    if (auto* found = qobject_cast<QQuickItem*>(h.find(u(name)))) return found;
    std::vector<QQuickItem*> todo{h.window()->contentItem()};
    while (!todo.empty()) {
      QQuickItem* i = todo.back();
      todo.pop_back();
      if (i->objectName() == u(name)) return i;
      for (QQuickItem* c : i->childItems()) todo.push_back(c);
    }
    return nullptr;
  }
  // Returns hidden items too, in walk order and not in screen order. Callers filter by visibility
  // or sort by y where that matters.
  std::vector<QQuickItem*> items(const char* name) {
    std::vector<QQuickItem*> out, todo{h.window()->contentItem()};
    while (!todo.empty()) {
      QQuickItem* i = todo.back();
      todo.pop_back();
      if (i->objectName() == u(name)) out.push_back(i);
      for (QQuickItem* c : i->childItems()) todo.push_back(c);
    }
    return out;
  }
  // Presses an item by emitting the tapped signal of the first item found at or below it that has
  // one. This skips hit testing, so a row scrolled out of view can be tapped as well.
  void tap(const char* name) {
    QQuickItem* item = this->item(name);
    // A failed ASSERT returns from tap alone; the calling test carries on and usually stops at its
    // next wait.
    ASSERT_TRUE(item) << name;
    // The press area the item holds (or is): its tapped() is what a click or Enter gives.
    std::vector<QQuickItem*> todo{item};
    while (!todo.empty()) {
      QQuickItem* i = todo.back();
      todo.pop_back();
      if (i->metaObject()->indexOfSignal("tapped()") >= 0) {
        QMetaObject::invokeMethod(i, "tapped");
        return;
      }
      for (QQuickItem* c : i->childItems()) todo.push_back(c);
    }
    // Reached when nothing under the item has tapped(): a real mouse click at the item's centre,
    // in window coordinates, so here the item must be in view.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, centre.toPoint());
  }
  // Members are destroyed in reverse order, so the harness goes before the list and the script
  // that the recorder and the route point at.
  Script script;
  QStringList vouchers;
  QmlHarness h;
  QObject* root = nullptr;
};

}  // namespace

TEST_F(StockPageView, OpensOnItsIdTapsAMonthOpensItsEntriesAndGoesBack) {
  StockSnapshotScreenState* s = open();
  ASSERT_TRUE(s) << h.warnings().join('\n').toStdString();
  // Texts are read once the first reply is in; before that the page has no item name to show.
  ASSERT_TRUE(h.settleUntil([&] { return !s->busy(); }));
  EXPECT_EQ(text("stockItemName"), u("Basmati Rice 25 kg bag, export grade"));
  EXPECT_TRUE(text("stock-footer").endsWith(u(" Synced 16-Oct-2024, 10:00 IST."))) << text("stock-footer").toStdString();
  ASSERT_TRUE(item("month-202409"));
  // The selected month's window: the newest three of seven (Aug to Oct).
  EXPECT_TRUE(item("month-202410"));
  // July lies outside the three months drawn, so its bar does not exist at all.
  EXPECT_FALSE(item("month-202407"));
  tap("month-202408");
  // Waits for the selection as well as for idle, because the page could still be idle just after
  // the tap.
  ASSERT_TRUE(h.settleUntil([&] { return !s->busy() && s->movement().selectedMonth == u("202408"); }));
  // One call for opening and one for the month: a tap costs a single read.
  EXPECT_EQ(script.calls, 2);
  tap("movement-entries");
  ASSERT_TRUE(h.settleUntil([&] { return s->entriesOpen(); }));
  h.settleLayout();
  h.settleStill();
  EXPECT_EQ(text("stockEntriesTitle"), u("Aug 2024 · movement entries"));
  // Row 1 is k = 1 of August in the fixture, hence the guid compared below.
  tap("movement-entry-1");
  ASSERT_TRUE(h.settleUntil([&] { return !vouchers.isEmpty(); }));
  EXPECT_EQ(vouchers.first(), u("v-202408-1"));
  // The sheet does not stay over the voucher's page.
  EXPECT_FALSE(s->entriesOpen());
  h.settleLayout();
  h.settleStill();
  // The table: every month, the selected one open.
  tap("movement-view-1");
  ASSERT_TRUE(h.settleUntil([&] { return s->detailView(); }));
  // April is outside the graph's three months, so finding its row shows that the table is not
  // limited to them.
  EXPECT_TRUE(item("month-row-202404"));
  // Escape leaves, and Alt+Left as well.
  stock_page_shots::expectBackKeysLeave(h, [&] { return (s = open()) != nullptr; });
}

TEST_F(StockPageView, TryAgainAfterAFirstFailureAndRetryUnderTheBanner) {
  // The range is half open: from 0 until 1 fails call 0, and the retry, call 1, succeeds. It is
  // set before open() because opening starts the first read.
  script.failFrom = 0;
  script.failUntil = 1;
  StockSnapshotScreenState* s = open();
  ASSERT_TRUE(s);
  ASSERT_TRUE(h.settleUntil([&] { return s->body() == StockSnapshotScreenState::Body::FirstFailed; }));
  EXPECT_EQ(text("stockSnapshotMessage"), u("The item snapshot could not be loaded."));
  // Before the first reply the info button shows but does nothing.
  QQuickItem* info = item("stock-snapshot-information");
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->isVisible());
  EXPECT_FALSE(info->isEnabled());
  tap("stock-snapshot-information");
  // There is no event to wait for when nothing should happen, so the test gives a sheet time to
  // appear before checking that none did.
  h.settle(300);
  EXPECT_FALSE(item("stockInformationTitle") && item("stockInformationTitle")->isVisible()) << "no sheet before a reply";
  EXPECT_TRUE(s->informationParagraphs().isEmpty());
  tap("stockSnapshotTryAgain");
  // Idle alone is not enough, as the failed page is idle too; the body must also have changed to
  // the snapshot.
  ASSERT_TRUE(h.settleUntil([&] { return s->body() == StockSnapshotScreenState::Body::Snapshot && !s->busy(); }));
  EXPECT_TRUE(info->isEnabled()) << "the reply is held";

  // The title bar's information: the role note, the rates note, then how the figures are read.
  EXPECT_EQ(s->informationParagraphs(), (QStringList{u("Bought and sold as it is; nothing is made from it."),
                                                     u("Rates come from the item's own bill lines in the synced books."),
                                                     u("Based on synced books. Quantities use the item's own unit; no quantity conversion.")}));
  tap("stock-snapshot-information");
  ASSERT_TRUE(h.settleUntil([&] { return item("stockInformationTitle") && item("stockInformationTitle")->isVisible(); }));
  EXPECT_EQ(text("stockInformationTitle"), u("About this answer"));
  std::vector<QQuickItem*> paragraphs = items("stockInformationParagraph");
  // The walk that collects the paragraphs does not keep their order, so they are sorted from top
  // to bottom before being compared with the state's list.
  std::sort(paragraphs.begin(), paragraphs.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
  QStringList shown;
  for (QQuickItem* o : paragraphs) shown << o->property("text").toString();
  EXPECT_EQ(shown, s->informationParagraphs()) << "in order";
  QTest::keyClick(h.window(), Qt::Key_Escape);
  // The sheet may be destroyed or merely hidden on closing, and either counts as closed.
  ASSERT_TRUE(h.settleUntil([&] { return !item("stockInformationTitle") || !item("stockInformationTitle")->isVisible(); }));
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::stockSnapshot) << "Escape closes the sheet, not the page";
  // Fails the next call alone, whatever the count is: with 2 calls made, call 2 fails and the
  // retry as call 3 is answered.
  script.failFrom = script.calls;
  script.failUntil = script.calls + 1;
  s->selectMonth(u("202405"));
  ASSERT_TRUE(h.settleUntil([&] { return s->failed(); }));
  // A failed later read hides the snapshot behind the banner; the first failure used a message and
  // a different button.
  EXPECT_TRUE(h.find(u("stockSnapshotFailedBanner"))->property("visible").toBool());
  EXPECT_FALSE(h.find(u("stockSnapshotView"))->property("visible").toBool());
  tap("stock-snapshot-retry");
  ASSERT_TRUE(h.settleUntil([&] { return !s->failed() && !s->busy(); }));
  EXPECT_EQ(s->movement().selectedMonth, u("202405")) << "the failed change is kept for the retry";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Follows a row of the godown page to the item page. It does not use open(), because the starting
// page is another one and its route must answer two kinds of call.
TEST_F(StockPageView, TheGodownPagesItemRowOpensTheItemSnapshot) {
  std::vector<std::pair<QString, QVariantMap>> opened;
  // SetUp registers the stock screens and home, so the godown screens are added here before one is
  // opened.
  registerGodownSnapshotScreens();
  root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_STOCK_SNAPSHOTS_TEST_DIR "/PageHost.qml")), {}, QSize(390, 844));
  ASSERT_TRUE(root);
  // One route serves both pages: the stock call goes to the shared fixture and any other call gets
  // a small godown reply. That reply repeats the offset, limit and search it was asked for.
  const CallRoutePtr godown = makeCallRoute([](QString name, Json r) -> QCoro::Task<Json> {
    if (name == u"getFinalStockSnapshot") co_return answer(r);
    co_return Json{{"context", {{"company_guid", r["companyGuid"]}, {"godown_guid", r["godownGuid"]}, {"as_on_date", "20241015"},
                                {"synced_at_utc", "2024-10-16T04:30:00Z"}}},
                   {"summary", {{"stock_value", "100.00"}}},
                   {"items", {{"rows", {{{"item_guid", "I1"}, {"item_name", "Basmati Rice"}, {"value", 100}}}}, {"offset", r["itemOffset"]},
                              {"limit", r["itemLimit"]}, {"search", r["itemSearch"]}, {"has_more", false}}},
                   {"movement", {{"mode", "total"}, {"rows", Json::array()}, {"period", {{"kind", "month"}, {"from_date", "20241001"}, {"to_date", "20241015"}}}}}};
  });
  Navigator::instance().open(u("home"), {});
  // The items focus leaves the movement card hidden, which is checked below.
  Navigator::instance().open(ScreenIds::godownSnapshot, {{u("companyGuid"), u("C1")}, {u("godownGuid"), u("G1")},
                                                         {u("focusKey"), u("items")}, {u("api"), QVariant::fromValue(godown)}});
  auto* gs = qobject_cast<GodownSnapshotScreenState*>(Navigator::instance().currentPage()->property("screenState").value<QObject*>());
  ASSERT_TRUE(gs);
  ASSERT_TRUE(h.settleUntil([&] { return !gs->busy(); }));
  EXPECT_EQ(gs->focus(), u("items")) << "the focus reaches the page";
  EXPECT_FALSE(h.find(u("godown-movement-card"))->property("visible").toBool());
  // The row's object name ends in the item_guid of the reply, I1.
  tap("godown-item-open-I1");
  ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == ScreenIds::stockSnapshot; }));
  StockSnapshotScreenState* s = current();
  ASSERT_TRUE(s);
  ASSERT_TRUE(h.settleUntil([&] { return !s->busy(); }));
  EXPECT_EQ(s->body(), StockSnapshotScreenState::Body::Snapshot);
  EXPECT_EQ(s->reads().page().asOnDate, u("20241015"));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(StockPageView, Screenshots) {
  // An ASSERT inside the lambda ends that look alone. The loop goes on to the next look and still
  // restores brightness, text scale and motion at the end.
  stock_page_shots::inEveryLook([&](const stock_page_shots::Look& look) {
    const auto& [dark, size, scale, tag] = look;
    // Clears the failure range and the count left by the look before. The script is assigned in
    // place, so its address, which the routes hold, stays the same.
    script = Script{};
    StockSnapshotScreenState* s = open(size);
    ASSERT_TRUE(s);
    ASSERT_TRUE(h.settleUntil([&] { return !s->busy(); }));
    // Names come out as stock-snapshot-graph-light-390x844-1; a scale of 1.0 prints as 1.
    const auto save = [&](const QString& what) { stock_page_shots::saveStill(h, u("stock-snapshot-") + what + u("-") + tag); };
    save(u("graph"));
    // The page stays light in dark mode: its Back, buttons and texts still read.
    stock_page_shots::expectTextsRead(h, tag);
    auto* scroll = h.find(u("stockSnapshotView"));
    ASSERT_TRUE(scroll);
    // The lower cards do not fit the window, so the second picture is taken from the end of the
    // page.
    stock_page_shots::scrollToEnd(scroll);
    save(u("flow"));
    s->chooseView(1);
    // The view is still at the end from the picture before, so it goes back to the top for the
    // table.
    scroll->setProperty("contentY", 0);
    save(u("table"));
    s->chooseView(0);
    s->openEntries(u("202409"));
    save(u("entries"));
    s->closeEntries();
    // The closing entries sheet must be gone before the next one opens, or both could be in the
    // picture.
    h.settleLayout();
    h.settleStill();
    s->openInformation();
    ASSERT_TRUE(h.settleUntil([&] { return item("stockInformationTitle") && item("stockInformationTitle")->isVisible(); }));
    save(u("information"));
    QTest::keyClick(h.window(), Qt::Key_Escape);
    ASSERT_TRUE(h.settleUntil([&] { return !item("stockInformationTitle") || !item("stockInformationTitle")->isVisible(); }));
    // Fails just the coming month change. It is the last step of the look, since the banner takes
    // the place of the snapshot.
    script.failFrom = script.calls;
    script.failUntil = script.calls + 1;
    s->selectMonth(u("202406"));
    ASSERT_TRUE(h.settleUntil([&] { return s->failed(); }));
    save(u("failed"));
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  });
}

TEST_F(StockPageView, CardsScreenshots) {
  stock_page_shots::inEveryLook([&](const stock_page_shots::Look& look) {
    const auto& [dark, size, scale, tag] = look;
    // Here each picture also has its text contrast measured, sheets and production cards included;
    // the other screenshot test measures the graph picture alone.
    const auto save = [&](const QString& what) {
      stock_page_shots::saveStill(h, u("stock-cards-") + what + u("-") + tag);
      stock_page_shots::expectTextsRead(h, what + u(" ") + tag);
    };
    script = Script{};
    StockSnapshotScreenState* s = open(size);
    ASSERT_TRUE(s);
    ASSERT_TRUE(h.settleUntil([&] { return !s->busy(); }));
    // The order of the cards with no focus given; production is not among them.
    EXPECT_EQ(s->blocks(), (QStringList{u("stock"), u("rates"), u("godowns"), u("movement")}));
    save(u("whole"));
    auto* scroll = h.find(u("stockSnapshotView"));
    ASSERT_TRUE(scroll);
    s->tapGodown(u("G1"));
    // The count guards against passing before the godown's read has begun: opening made call 1, so
    // a second call must exist. This relies on the script being reset for each look.
    ASSERT_TRUE(h.settleUntil([&] { return !s->busy() && script.calls >= 2; }, 3000));
    QQuickItem* godowns = item("stock-godowns-card");
    ASSERT_TRUE(godowns);
    // Puts the godowns card at the top of the view, but no further than the end of the content,
    // where the picture would show empty space.
    scroll->setProperty("contentY", std::min(godowns->y(), scroll->property("contentHeight").toDouble() - scroll->property("height").toDouble()));
    save(u("locations"));
    // Counts visible items alone, since rows that are closed may hold hidden panels with the same
    // names.
    const auto shown = [&](const char* name) {
      int n = 0;
      for (QQuickItem* i : items(name)) n += i->isVisible();
      return n;
    };
    EXPECT_EQ(shown("stock-snapshot-batch-search"), 1) << "the opened godown's panel alone";
    EXPECT_EQ(shown("stock-snapshot-next-batches"), 1);
    EXPECT_TRUE(item("stock-snapshot-more-godowns") && item("stock-snapshot-more-godowns")->isVisible());
    scroll->setProperty("contentY", item("stock-rates-card")->y());
    save(u("rates"));
    tap("stock-rate-last_purchase");
    ASSERT_TRUE(h.settleUntil([&] { return s->billsOpen(); }));
    h.settleLayout();
    h.settleStill();
    save(u("bills"));
    tap("stock-bill-0");
    ASSERT_TRUE(h.settleUntil([&] { return !vouchers.isEmpty(); }));
    // The list is kept across the looks, so this look's voucher is the last one in it.
    EXPECT_EQ(vouchers.back(), u("v-p118")) << "a bill row opens its voucher";
    EXPECT_FALSE(s->billsOpen()) << "the bills sheet stays over the voucher's page";
    h.settleLayout();
    h.settleStill();
    // A focused page is a new page: the script starts again and s is replaced, since the earlier
    // state belongs to the page left behind.
    for (const char* focus : {"usage", "materials"}) {
      script = Script{};
      s = open(size, u(focus));
      ASSERT_TRUE(s);
      ASSERT_TRUE(h.settleUntil([&] { return !s->busy(); }));
      save(u("production-") + u(focus));
      // Each figure line of the production card draws as a line (its key names it), whatever its place.
      int lines = 0;
      for (const QVariant& r : s->productionCard().rows) {
        const QVariantMap row = r.toMap();
        // The card's rows are of several types; the line type is the one whose key is also an
        // object name in the window.
        if (row.value(u("type")).toInt() != StockSnapshotScreenState::LineRow) continue;
        ++lines;
        // Kept in a variable because item() takes a plain char pointer, which must stay valid
        // through both lookups and the failure message.
        const QByteArray key = row.value(u("key")).toString().toUtf8();
        EXPECT_TRUE(item(key.constData()) && item(key.constData())->isVisible()) << key.constData();
      }
      // Guards the loop above, which would pass with no lines at all. The materials side has no
      // such demand, as the fixture leaves it empty.
      if (QLatin1String(focus) == QLatin1String("usage")) EXPECT_GT(lines, 0) << "the fixture's usage side has figure lines";
    }
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  });
}

}  // namespace stock_page_view_test
