// The stock summary screen: its order, search and row choices, the value against the closing quantity, and
// the page drawn offscreen with its retry, unfolded panel and information.
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/stock/stock_question_screens.h"
#include "final/question_bank/stock/stock_question_texts.h"
#include "final/question_bank/stock/stock_summary_screen.h"
#include "kits/qb/qb_widgets.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report_theme/onb_theme.h"
#include "tests/stock_questions/stock_question_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"
#include "tests/support/text_fit.h"
#include "tests/support/shown_item.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace stock_summary_screen_test {

using namespace stock_question_fixtures;
using testing_support::run;

// Drives the stock summary first as a bare StockSummaryScreenState and then as the QML page loaded
// in a window, with replies scripted through the fixture's route. The state tests open the screen,
// wait in the event loop until it is loaded, and then read its rows, chips and texts after each
// change. The page tests find items by object name, click them and measure colours and text.
// Replies must echo the period asked for, or the screen refuses them. Theme and text scale are
// process-wide, so a test that changes them affects those that run after it.
Json manyItems(int n) {
  Json items = Json::array();
  // Three of each ten are washers: 40 items give 12 washers and 28 nuts, the numbers that the
  // search tests count on. The two-digit number keeps names in order as text, so 02 comes before
  // 10, and starting the GUIDs at 100 does the same for them.
  for (int i = 0; i < n; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s %02d", i % 10 < 3 ? "Washer" : "Nut", i);
    items.push_back(summaryItem("g-" + std::to_string(100 + i), name, "4", "40.00"));
  }
  return items;
}

// Adds to the shared fixture a way to bring a screen to its loaded state and readers for what it
// shows.
class StockSummaryScreenCases : public StockPageCase {
 protected:
  void openWith(StockSummaryScreenState& s, const Json& items) {
    // Sends back the dates found in the request, so the same answer stays acceptable after the
    // period is changed. The items are captured by copy because the answer outlives this call.
    rpc.answer = [items](const QString&, const Json& p) {
      return summaryReply(items, json::toStd(json::textOf(p, "fromDate")), json::toStd(json::textOf(p, "toDate")));
    };
    // The doors are set before the open, and the route is kept in the fixture so that a test can
    // later check that the very same one is handed on.
    s.setDoors(doors);
    route = rpc.route();
    s.open(QString::fromLatin1(kCompany), QStringLiteral("Sahyadri Trading"), QStringLiteral("20240401"), QStringLiteral("20250331"), route);
    // Replies arrive through coroutines, so the event loop has to run before the state can change;
    // the wait ends as soon as it is loaded and gives up after five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded; }, 5000));
  }
  static std::vector<QString> names(const StockSummaryScreenState& s) {
    std::vector<QString> out;
    for (const StockSummaryRow& r : s.rowList()) out.push_back(r.name);
    return out;
  }
  // Gives an empty text when no chip is selected, which includes a list too short to have chips.
  static QString selectedChip(const StockSummaryScreenState& s) {
    for (const StockSummaryChip& c : s.chipList())
      if (c.selected) return c.label;
    return {};
  }
};

// Runs one state object through a chain of choices, so each expectation depends on the steps
// before it, and rpc.calls keeps growing across both opens.
TEST_F(StockSummaryScreenCases, OrderSearchAndRowChoices) {
  StockSummaryScreenState s;
  openWith(s, Json::array({summaryItem("b", "bolt", "1", "1.00"), summaryItem("z", "Bolts", "1", "1.00"), summaryItem("a", "Bolt", "1", "1.00"),
                           summaryItem("B", "Bolt", "1", "1.00")}));
  ASSERT_EQ(rpc.calls.size(), 1u);
  EXPECT_EQ(rpc.calls[0].second.dump(), std::string(R"({"companyGuid":")") + kCompany +
                                            R"(","includeClosingValue":true,"fromDate":"20240401","toDate":"20250331"})");
  // Equal lower-cased names go by GUID, case-sensitively ("B" < "a" < "b"); a prefix comes first.
  std::vector<QString> guids;
  for (const StockSummaryRow& r : s.rowList()) guids.push_back(r.guid);
  EXPECT_EQ(guids, (std::vector<QString>{"B", "a", "b", "z"}));
  EXPECT_TRUE(s.chipList().empty()) << "4 items: no chips";

  // 40 items: 10 at first; after 25 rows a search matching 12 shows all of them.
  openWith(s, manyItems(40));
  // Washers sort after nuts, yet the first view is cut by count alone: 10 of the 40 rows.
  EXPECT_EQ(s.rowList().size(), 10u);
  EXPECT_EQ(s.countLine(), "10 of 40");
  EXPECT_EQ(selectedChip(s), "10");
  // One step adds five rows, 10 to 15. Choosing 25 afterwards sets the total and does not add to
  // the 15.
  s.loadMore();
  EXPECT_EQ(s.rowList().size(), 15u);
  s.chooseRows(25);
  EXPECT_EQ(s.rowList().size(), 25u);
  // A keystroke rewrites the rows in view in place and drops the rest from the end in one run: the list
  // keeps its row items rather than making new ones.
  int inserted = 0, removedRuns = 0, changedRows = 0;
  // The connections are kept so that they can be cut again right after the search.
  const QMetaObject::Connection c1 = QObject::connect(s.rows(), &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
  const QMetaObject::Connection c2 = QObject::connect(s.rows(), &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int first, int last) {
    ++removedRuns;
    // 25 rows were in view and 12 match, so rows 0 to 11 are rewritten and 12 to 24, thirteen in
    // all, go in one removal.
    EXPECT_EQ(first, 12);
    EXPECT_EQ(last, 24);
  });
  const QMetaObject::Connection c3 = QObject::connect(s.rows(), &QAbstractItemModel::dataChanged, [&] { ++changedRows; });
  // The spaces and capitals show that the search text is trimmed and compared without regard to
  // case.
  s.setSearch(QStringLiteral("  WASHER "));
  // Clearing the search below changes the rows again, and the handlers would then check and count
  // changes that they were not written for.
  QObject::disconnect(c1);
  QObject::disconnect(c2);
  QObject::disconnect(c3);
  EXPECT_EQ(inserted, 0);
  EXPECT_EQ(removedRuns, 1);
  EXPECT_GT(changedRows, 0);
  EXPECT_EQ(s.rowList().size(), 12u);
  for (const StockSummaryRow& r : s.rowList()) EXPECT_TRUE(r.name.contains(QStringLiteral("Washer"), Qt::CaseInsensitive)) << r.name.toStdString();
  // The second number counts the matches, not all 40 items. With 12 matches under a limit of 25
  // nothing is held back, so "All" is shown as selected.
  EXPECT_EQ(s.countLine(), "12 of 12");
  EXPECT_EQ(selectedChip(s), "All");
  EXPECT_FALSE(s.loadMoreShown());
  s.setSearch({});
  // The choice of 25 rows survived the search: "All" was only how the chip was shown while every
  // match fitted.
  EXPECT_EQ(s.countLine(), "25 of 40");
  EXPECT_TRUE(s.loadMoreShown());
  // "All" then a search: every match, never "Load more".
  s.chooseRows(0);
  // Zero stands for no limit.
  EXPECT_EQ(s.rowList().size(), 40u);
  s.setSearch(QStringLiteral("nut"));
  EXPECT_EQ(s.rowList().size(), 28u);
  EXPECT_FALSE(s.loadMoreShown());
  s.setSearch(QStringLiteral("no such thing"));
  EXPECT_EQ(s.emptyLine(), "No items match your search.");

  // The same period again reads nothing; a new one reads and keeps the search and the row choice.
  FinalDateSelection same = s.selection();
  s.changePeriod(same);
  // The two reads are the two opens above; giving back the same selection added none.
  EXPECT_EQ(rpc.calls.size(), 2u);
  FinalDateSelection other = same;
  other.fromYmd = QStringLiteral("20250101");
  s.changePeriod(other);
  // Waits for the third call as well as the status, since a loaded status left over from the
  // earlier read would end the wait too soon.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rpc.calls.size() == 3u && s.status() == ScreenState::Status::Loaded; }, 5000));
  EXPECT_EQ(json::textOf(rpc.calls[2].second, "fromDate"), "20250101");
  EXPECT_EQ(s.search(), "no such thing");
}

// A closing value is shown only if it was worked out for the quantity now in stock. Each item
// covers one outcome: valued for another quantity, same quantity written differently, under a
// rupee, zero, negative, and no value at all.
TEST_F(StockSummaryScreenCases, ValueAgainstTheClosingQuantity) {
  Json below = summaryItem("g-5", "Nut M8", "-12.5", "-150.00");
  Json unavailable = summaryItem("g-6", "Rivet", "3", nullptr);
  // summaryItem has already made the value unavailable because it got a null; these two lines make
  // the quantities partly unknown as well, which puts the explanation line on the row.
  unavailable["quantities_available"] = false;
  unavailable["exact_decimal"]["opening_quantity"] = nullptr;
  StockSummaryScreenState s;
  // The first item was valued for 10 but closes at 12, so its value is withheld. The second closes
  // at 12.50 and was valued for 12.5: the texts differ but the numbers are equal, so its value
  // stays.
  openWith(s, Json::array({summaryItem("g-1", "A changed", "12", "100.00", "10"), summaryItem("g-2", "B agreed", "12.50", "125000.00", "12.5"),
                           summaryItem("g-3", "C paise", "1", "0.40"), summaryItem("g-4", "D zero", "0", "0.00"), below, unavailable}));
  // The names sort in the order listed, so rows 0 to 5 are g-1 to g-6.
  const auto& rows = s.rowList();
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].valueText, "—");
  EXPECT_EQ(rows[0].valueNote, "Stock changed");
  EXPECT_TRUE(rows[0].stockChanged);
  EXPECT_EQ(rows[1].valueNote, "");
  EXPECT_EQ(rows[1].quantity, "12.5");
  EXPECT_NE(rows[1].valueText, "—");
  EXPECT_FALSE(rows[1].stockChanged);
  EXPECT_EQ(rows[2].valueText, "₹0.40") << "paise are not rounded away";
  // Zero is a known value and gets a money text, unlike the dash for an unknown one.
  EXPECT_EQ(rows[3].valueText, QbMoney::compact(0.0));
  // Quantities carry the U+2212 minus, while money starts with a plain hyphen.
  EXPECT_EQ(rows[4].quantity, "\u221212.5");
  EXPECT_TRUE(rows[4].valueText.startsWith(QStringLiteral("-"))) << rows[4].valueText.toStdString();
  EXPECT_EQ(rows[5].valueText, "—");
  // The row shows the screen's own wording, not the "No cost rate" reason from the reply.
  EXPECT_EQ(rows[5].valueNote, "Cost needs checking");
  EXPECT_EQ(rows[5].opening, "—");
  EXPECT_EQ(rows[5].reasonLine, "Some quantities cannot be established from the recorded entries.");
  // The fixture's two information entries use different keys, "description" and "meaning"; both
  // are read and joined with a blank line.
  EXPECT_EQ(s.informationText(), "Quantities from the stock lines.\n\nValues at cost.");

  // An item opens its own stock summary over the screen's call, for the period shown.
  run(s.openItemFlow(QStringLiteral("g-2")));
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].first, ScreenIds::stockMovement);
  EXPECT_EQ(pushed[0].second.value(QStringLiteral("itemGuid")).toString(), "g-2");
  EXPECT_TRUE(pushed[0].second.value(QStringLiteral("requireGross")).toBool());
  // Compares the pointers, so an equal but newly made route would not pass.
  EXPECT_EQ(pushed[0].second.value(QStringLiteral("call")).value<CallRoutePtr>(), route) << "one call serves the drill";
}

TEST_F(StockSummaryScreenCases, ARefusedReplyFailsAndALateOneIsDropped) {
  StockSummaryScreenState s;
  openWith(s, manyItems(3));
  // The count of 3.0 is the only fault: the default dates of summaryReply match the period that is
  // open.
  rpc.answer = [](const QString&, const Json&) {
    Json r = summaryReply(manyItems(3));
    r["item_count"] = 3.0;
    return r;
  };
  s.retry();
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Failed; }, 5000));
  EXPECT_EQ(s.errorText(), "Stock summary could not be loaded.");
  EXPECT_TRUE(s.rowList().empty()) << "nothing of the earlier reply remains";

  // Two reads under way: the first one's reply, landing last, changes nothing.
  rpc.answer = [](const QString&, const Json& p) {
    // The number of rows tells the replies apart: 5 for the period starting 20250101, 2 for the
    // one before.
    return summaryReply(manyItems(json::textOf(p, "fromDate") == "20250101" ? 5 : 2), json::toStd(json::textOf(p, "fromDate")), "20250331");
  };
  // Held before either read starts, so both are still waiting when the order of their answers is
  // chosen.
  rpc.hold = true;
  // Calls are numbered from zero, so the size now is the number of the next call: the retry gets
  // first and the new period first + 1.
  const size_t first = rpc.calls.size();
  s.retry();
  FinalDateSelection other = s.selection();
  other.fromYmd = QStringLiteral("20250101");
  s.changePeriod(other);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rpc.calls.size() == first + 2; }, 5000));
  rpc.released = {int(first + 1)};
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded; }, 5000));
  rpc.released.push_back(int(first));
  // A dropped reply leaves no change to wait for. The held call looks for its release about every
  // 5 ms, so 60 ms lets it answer before the rows are counted.
  QTest::qWait(60);
  EXPECT_EQ(s.rowList().size(), 5u);
}

const QUrl kView = QUrl(QStringLiteral("qrc:/Velmora/Final/StockQuestions/StockSummaryScreen.qml"));

// The item's middle is mapped to scene coordinates because the window takes the click there, while
// the item's own position is relative to its parent.
void click(QmlHarness& h, QQuickItem* item) {
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// The theme changed while the page is open: the page, its bar and its rows all take the new one together.
TEST_F(StockSummaryScreenCases, PageTurnsWithTheThemeWhileOpen) {
  registerStockQuestionScreens();
  rpc.answer = [&](const QString&, const Json&) { return summaryReply(manyItems(3)); };
  // Starts light so that the first pass of the loop, dark, is a real change on an open page; the
  // second pass checks the way back.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(kView,
                         {{QStringLiteral("companyGuid"), QString::fromLatin1(kCompany)}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading")},
                          {QStringLiteral("fromYmd"), QStringLiteral("20240401")}, {QStringLiteral("toYmd"), QStringLiteral("20250331")},
                          {QStringLiteral("call"), QVariant::fromValue(rpc.route())}},
                         QSize(390, 844));
  ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
  QQuickItem* list = firstNamed(h.window()->contentItem(), QStringLiteral("stock-summary-list"));
  ASSERT_TRUE(list);
  ASSERT_TRUE(h.settleUntil([&] { return list->isVisible(); }));
  for (const bool dark : {true, false}) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    h.settleLayout();
    EXPECT_EQ(root->property("color").value<QColor>(), QColor::fromRgba(OnbTheme::of(dark).page)) << dark;
    const auto contrast = text_contrast::measure(h.window());
    EXPECT_TRUE(contrast.faults.empty()) << dark << "\n" << contrast.describe().join('\n').toStdString();
  }
  // Checked at the end so that QML warnings raised while the theme switched count too.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(StockSummaryScreenCases, PageRetriesUnfoldsAndFollowsTheTheme) {
  registerStockQuestionScreens();
  // The answer reads this flag at each call, which lets one route first refuse and then succeed.
  bool fail = true;
  Json items = manyItems(14);
  // Valued for 10 while 12 are in stock, so its unfolded panel offers the retry for changed stock.
  // "Anchor" sorts before the nuts and washers, which puts this row at the top of the list, where
  // it can be clicked.
  items.push_back(summaryItem("g-x", "Anchor bolt", "12", "100.00", "10"));
  rpc.answer = [&](const QString&, const Json&) {
    Json r = summaryReply(items);
    // An end date one day off makes the reply fail the scope check, so the page shows its failure
    // through a refused reply, not a broken call.
    if (fail) r["to_date"] = "20250330";
    return r;
  };
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2 %3 %4").arg(size.width()).arg(size.height()).arg(scale).arg(dark).toStdString());
        // The pass before left this false, and each new page has to fail first.
        fail = true;
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        QmlHarness h;
        h.stepAnimations();
        QObject* root = h.load(kView,
                               {{QStringLiteral("companyGuid"), QString::fromLatin1(kCompany)}, {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading")},
                                {QStringLiteral("fromYmd"), QStringLiteral("20240401")}, {QStringLiteral("toYmd"), QStringLiteral("20250331")},
                                {QStringLiteral("call"), QVariant::fromValue(rpc.route())}},
                               size);
        ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
        QQuickItem* content = h.window()->contentItem();
        QQuickItem* retry = firstNamed(content, QStringLiteral("stockSummaryRetry"));
        ASSERT_TRUE(retry);
        ASSERT_TRUE(h.settleUntil([&] { return retry->isVisible(); }));
        // Cleared before the click, because the click starts the read that must succeed.
        fail = false;
        click(h, retry);
        QQuickItem* list = firstNamed(content, QStringLiteral("stock-summary-list"));
        ASSERT_TRUE(h.settleUntil([&] { return list->isVisible(); }));
        h.settleLayout();
        QQuickItem* fold = firstNamed(content, QStringLiteral("stock-summary-expand-g-x"));
        ASSERT_TRUE(fold);
        click(h, fold);
        h.settleLayout();
        QQuickItem* row = firstNamed(content, QStringLiteral("stock-summary-item-g-x"));
        ASSERT_TRUE(row);
        // Looked up inside the row, so a panel of the same name in another row cannot satisfy the
        // check.
        EXPECT_TRUE(firstNamed(row, QStringLiteral("stockSummaryPanel"))->isVisible());
        EXPECT_TRUE(firstNamed(row, QStringLiteral("stockSummaryChangedRetry"))->isVisible());
        // The period's days wrap whole at large text.
        QQuickItem* range = firstNamed(content, QStringLiteral("final-date-applied"));
        ASSERT_TRUE(range);
        EXPECT_FALSE(text_fit::breaksInside(range, QStringLiteral("01-Apr-2024")));
        EXPECT_FALSE(text_fit::breaksInside(range, QStringLiteral("31-Mar-2025")));
        // The page, its bar and its rows follow the theme: one palette, every text readable on it.
        EXPECT_EQ(root->property("color").value<QColor>(), QColor::fromRgba(OnbTheme::of(dark).page));
        const auto contrast = text_contrast::measure(h.window());
        // An empty list of faults would also come from a page where nothing was measured, so a
        // minimum number of texts is required first.
        EXPECT_GT(contrast.measured, 10);
        EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
        h.savePng(QStringLiteral("stock_summary_%1x%2_%3_%4").arg(size.width()).arg(size.height()).arg(scale == 1.0 ? 10 : 13)
                      .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
  // The last pass leaves the app dark at 1.3, and these settings outlive the test, so they are put
  // back for whatever runs next.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace stock_summary_screen_test
