// The stock shelf as drawn, opened through the navigator in the app's window against the cloud stand-in:
// taps on the sort bar, the godown sheet and a row, the error that retries, and every look saved.
#include "kits/base/navigator.h"
#include "screens/stock_shelf/sql_lab_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "screens/stock_shelf/sql_lab_screens.h"
#include "tests/support/test_support.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/sql_lab/stock_shelf_cloud.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"
#include "tests/support/scoped_look.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace stock_screen_view_test {

using namespace stock_shelf_cloud;
using namespace Qt::StringLiterals;

// Drives the real page by taps and compares what is drawn with the state object behind it. SetUp
// registers the screens and loads the window, openShelf navigates to the shelf and hands back its
// state once both loads have ended, and the helpers find visible items by object name. Taps take
// effect through the event loop, so tests wait for a condition before they check or save a
// picture. TearDown fails a test that left QML warnings behind.
class StockScreenViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shelf.putShelf();
    // Replaces only the search history. Opening a snapshot keeps its normal behaviour, which the
    // row test relies on to reach the next page.
    class TwoSearchesServices final : public SqlLabStockServices {
     public:
      QCoro::Task<QStringList> searchedBefore(QString) override { co_return QStringList{u"rice"_s, u"oil"_s}; }
      QCoro::Task<void> recordSearch(QString, QString) override { co_return; }
    };
    registerSqlLabScreens(std::make_shared<TwoSearchesServices>());
    // A placeholder is enough, since the tests only look at which page was reached and with what
    // properties.
    ScreenRegistry::registerPlaceholder(ScreenIds::stockSnapshot, u"Stock snapshot"_s);
    harness = std::make_unique<QmlHarness>();
    harness->stepAnimations();  // the sheet rises and falls on animation time, not wall time
    ASSERT_NE(harness->load(QUrl(u"qrc:/Velmora/Main.qml"_s)), nullptr);
    resize(QSize(390, 844));
    harness->window()->show();
    harness->settle();
  }
  void TearDown() override {
    EXPECT_TRUE(harness->warnings().isEmpty()) << harness->warnings().join('\n').toStdString();
    harness.reset();
  }
  void resize(QSize size) {
    harness->window()->resize(size);
    harness->settle();
  }
  // Settles the layout once the condition holds, so an item looked up next has its final place for
  // a tap. A timeout only returns false, and the caller decides what that means.
  bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    if (!testing_support::pumpUntil(done, std::chrono::milliseconds(ms))) return false;
    harness->settleLayout();
    return true;
  }
  // Returns null at whichever step fails, because the fatal gtest assertions cannot be used in a
  // function that returns a value.
  SqlLabStockScreenState* openShelf() {
    Navigator::instance().replaceAll(ScreenIds::sqlLabStock,
                                     {{u"companyGuid"_s, kCompany}, {u"asOnDate"_s, u"20991231"_s}});
    if (!waitFor([] { return Navigator::instance().currentId() == ScreenIds::sqlLabStock; })) return nullptr;
    auto* s = qobject_cast<SqlLabStockScreenState*>(qvariant_cast<QObject*>(page()->property("screenState")));
    // Godowns load apart from the stock, so both are awaited. The result is not null when only the
    // stock load failed, which is what the error test needs.
    if (!s || !waitFor([s] { return !s->loading() && !s->godowns().empty(); })) return nullptr;
    return s;
  }
  QObject* page() const { return Navigator::instance().currentPage(); }
  // Searches the whole window unless given a root, because the godown sheet is not looked up
  // inside the page. Hidden items with the same name are passed over.
  QQuickItem* visibleItem(const QString& name, QObject* root = nullptr) const {
    for (QQuickItem* item : itemsNamed(root ? root : harness->window()->contentItem(), name))
      if (item->isVisible()) return item;
    return nullptr;
  }
  // The name link of the row of model index `index`, when its delegate is made.
  QQuickItem* rowName(int index) const {
    // The rows are matched on their index property, since the order of the items in the tree need
    // not be the order of the model.
    for (QQuickItem* row : itemsNamed(page(), u"sqlLabStockRow"_s))
      if (row->isVisible() && row->property("index").toInt() == index)
        for (QQuickItem* name : itemsNamed(row, u"sqlLabStockRowName"_s)) return name;
    return nullptr;
  }
  // A list makes delegates only around its viewport, so this can be less than the model's count
  // and is compared with a minimum.
  int visibleRows() const {
    int n = 0;
    for (QQuickItem* row : itemsNamed(page(), u"sqlLabStockRow"_s)) n += row->isVisible() ? 1 : 0;
    return n;
  }
  void shoot(const QString& name) {
    const QString path = harness->savePng(name);
    ASSERT_FALSE(path.isEmpty());
  }
  void expectReadable(const QString& what) {
    const auto contrast = text_contrast::measure(harness->window());
    EXPECT_TRUE(contrast.faults.empty()) << what.toStdString() << "\n" << contrast.describe().join('\n').toStdString();
  }

  StockShelfCloud shelf;
  std::unique_ptr<QmlHarness> harness;
};

TEST_F(StockScreenViewTest, SortTapsRedrawAndATappedRowOpensTheSnapshotPageWithItsCompanyItemAndDate) {
  SqlLabStockScreenState* s = openShelf();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->asOn(), u"20260415"_s);  // a caller's date after today starts on today
  EXPECT_EQ(textNamed(page(), u"sqlLabStockCount"_s), u"Showing 5 of 12 · search or sort for the rest"_s);
  EXPECT_EQ(textNamed(page(), u"sqlLabStockSortFirst"_s), u"Most value first"_s);
  EXPECT_EQ(s->rows()->count(), 5);
  EXPECT_GE(visibleRows(), 1);
  // The two segments not offered carry the not-available mark.
  int marks = 0;
  for (QQuickItem* na : itemsNamed(page(), u"dataNaText"_s)) marks += na->isVisible() && na->property("text") == u"NA"_s;
  // Other visible NA marks on the page are counted as well, hence at least two and not exactly
  // two.
  EXPECT_GE(marks, 2);

  tapItem(visibleItem(u"sql-lab-stock-sort-1"_s, page()));  // "Recent"
  // The tap should change nothing, so there is no condition to wait for; settling gives a wrong
  // change the time to show.
  harness->settle();
  EXPECT_EQ(s->sort(), SqlLabStockSort::Richest);
  tapItem(visibleItem(u"sql-lab-stock-sort-3"_s, page()));  // "Least value"
  ASSERT_TRUE(waitFor([&] { return textNamed(page(), u"sqlLabStockCount"_s) == u"12 items"_s; }));
  EXPECT_EQ(s->rows()->count(), 12);
  QObject* list = visibleItem(u"sqlLabStockList"_s, page());
  ASSERT_NE(list, nullptr);
  // Row 0 has a delegate only when it is in or near view, so the list is moved to its start before
  // the row is looked up.
  QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 0), Q_ARG(int, 1 /* ListView.Beginning */));
  harness->settleLayout();
  QQuickItem* first = rowName(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->property("text").toString(), u"Cardamom 50 g"_s);
  tapItem(first);
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::stockSnapshot; }));
  const QVariantMap props = Navigator::instance().currentProperties();
  EXPECT_EQ(props.value(u"companyGuid"_s).toString(), kCompany);
  EXPECT_EQ(props.value(u"itemGuid"_s).toString(), u"it-12"_s);
  // The snapshot gets the date the shelf settled on, not the 20991231 that openShelf passed in.
  EXPECT_EQ(props.value(u"asOnDate"_s).toString(), u"20260415"_s);
}

TEST_F(StockScreenViewTest, TheGodownSheetChoosesAGodownAndTheShelfIsSavedInEveryLook) {
  // Two sizes, two themes and two text scales make eight looks, each with the shelf opened anew.
  for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
    for (const bool dark : {false, true}) {
      for (const double scale : {1.0, 1.3}) {
        const QString look = lookName(dark, size, scale);
        SCOPED_TRACE(look.toStdString());
        ScopedLook scope(dark, scale);
        resize(size);
        SqlLabStockScreenState* s = openShelf();
        ASSERT_NE(s, nullptr);
        QQuickItem* pill = visibleItem(u"sqlLabStockGodownPill"_s, page());
        ASSERT_NE(pill, nullptr);
        tapItem(pill);
        // Choice 2 is the shop, after all godowns and the main one.
        ASSERT_TRUE(waitFor([&] { return visibleItem(u"sqlLabGodownChoice2"_s) != nullptr; }));
        harness->settle(400);  // the sheet has risen
        // The sheet is saved in one look only, but its contrast is measured in all eight.
        if (size.width() == 390 && !dark && scale == 1.0) shoot(u"sql_lab_stock_godown_sheet_"_s + look);
        expectReadable(u"godown sheet"_s);
        tapItem(visibleItem(u"sqlLabGodownChoice2"_s));  // over a row link: the sheet keeps the tap
        ASSERT_TRUE(waitFor([&] { return s->godownGuid() == kShop && !s->loading(); }));
        // The choice takes effect apart from the sheet's closing, so the sheet must be gone before
        // the shelf is saved.
        ASSERT_TRUE(waitFor([&] { return visibleItem(u"sqlLabGodownSheet"_s) == nullptr; }));
        EXPECT_EQ(s->godownName(), u"Shop Floor"_s);
        EXPECT_EQ(textNamed(page(), u"sqlLabStockCount"_s), u"Showing 5 of 8 · search or sort for the rest"_s);
        shoot(u"sql_lab_stock_godown_"_s + look);
        expectReadable(u"shelf"_s);
      }
    }
  }
}

TEST_F(StockScreenViewTest, ALoadThatFailsShowsTheErrorWhichRetriesOnATap) {
  for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
    for (const bool dark : {false, true}) {
      for (const double scale : {1.0, 1.3}) {
        const QString look = lookName(dark, size, scale);
        SCOPED_TRACE(look.toStdString());
        ScopedLook scope(dark, scale);
        resize(size);
        // Set in each round before the shelf opens, because the round before ended with the cap
        // raised.
        shelf.ingest->stockExportCap = 5;
        SqlLabStockScreenState* s = openShelf();
        ASSERT_NE(s, nullptr);
        QQuickItem* error = visibleItem(u"sqlLabStockError"_s, page());
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(s->errorText(), u"Could not load your stock. Tap to try again."_s);
        EXPECT_EQ(visibleRows(), 0);
        EXPECT_FALSE(visibleItem(u"sqlLabStockCount"_s, page()));
        shoot(u"sql_lab_stock_error_"_s + look);
        // The cap is raised before the tap, so the retry is the first load that can succeed.
        shelf.ingest->stockExportCap = 50000;
        tapItem(error);
        // Right after the tap loading may not have begun, so the wait also asks for the error text
        // to be gone.
        ASSERT_TRUE(waitFor([&] { return !s->loading() && s->errorText().isEmpty(); }));
        EXPECT_EQ(s->rows()->count(), 5);
        EXPECT_GE(visibleRows(), 1);
      }
    }
  }
}

}  // namespace stock_screen_view_test
