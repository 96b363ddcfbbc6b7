// The ledger story pushed as its own page: three deep, Escape and the back control go up a level and at the
// top leave the page, whose opener then goes on; the information sheet; a caller's message in place of a
// story; screenshots in every look.
#include "final/stories/ledger_story_sheet.h"
#include "final/stories/stories_screens.h"
#include "kits/base/navigator.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "final/stories/stories_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/final_stories/story_look.h"
#include "tests/support/look_grid.h"
#include "tests/support/qml_harness.h"
#include "tests/support/shown_item.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ledger_story_sheet_view_test {

using testing_support::run;

// The tree is built from the leaves up: seven voucher lines sit under the month m5, that under
// bank, that under rc. The keys matter, because the tests find rows by names made from them, so
// renaming one breaks the clicks.
Json storyViews() {
  Json lines = Json::array();
  // Seven lines with distinct keys: i = 0 gives key v0, label Receipt RC/24-25/0010 and date
  // 20240510, and i = 6 ends at 0016 and 20240516. The padding is fixed text, so it suits only
  // values of i that keep i + 10 at two digits.
  for (int i = 0; i < 7; ++i)
    lines.push_back({{"key", "v" + std::to_string(i)}, {"label", "Receipt RC/24-25/00" + std::to_string(i + 10)},
                     {"voucher_guid", "guid-" + std::to_string(i)}, {"voucher_date", "202405" + std::to_string(10 + i)},
                     {"amount", -12500.5 - i}});
  Json inner = Json::array({{{"key", "m5"}, {"kind", "month"}, {"month", "202405"}, {"children", lines}, {"voucher_count", 7},
                             {"amount", -87521.5}}});
  Json middle = Json::array({{{"key", "bank"}, {"label", "HDFC Bank A/c 50100012345"}, {"children", inner}, {"voucher_count", 7},
                              {"amount", -87521.5}}});
  Json top = Json::array({{{"key", "rc"}, {"label", "Receipts"}, {"children", middle}, {"voucher_count", 7}, {"amount", -87521.5}},
                          {{"key", "sales"}, {"label", "Sales - GST Local"}, {"voucher_count", 12}, {"amount", 154300}}});
  // The voucher view lists the same seven lines flat, with no groups above them. The basis and
  // navigation texts are the ones the information sheet is later expected to show.
  return Json{{"ledger", {{"state", "available"}, {"rows", top}}},
              {"voucher", {{"state", "available"}, {"rows", lines}}},
              {"basis", "By the other ledger of each voucher."},
              {"total_movement", 254300.0},
              {"navigation_info", "Open a group to see its lines."}};
}

// With withStory false the function returns before in.story is assigned, so the page gets its
// heading and dates but no story to draw.
LedgerStorySheetInputs sheetInputs(bool withStory = true) {
  LedgerStorySheetInputs in;
  in.kicker = QStringLiteral("Sahyadri Trading & Co.");
  in.title = QStringLiteral("Mehta Hardware");
  in.fromDate = QStringLiteral("20240401");
  in.toDate = QStringLiteral("20250331");
  if (!withStory) return in;
  LedgerStoryInputs s;
  s.storyId = QStringLiteral("co/led/20240401/20250331");
  s.groupings = LedgerStoryGroupings::fromJson(storyViews());
  // One balance is a JSON number and the other a string, so both forms pass through the page.
  s.openingBalance = std::make_shared<const Json>(25000);
  s.closingBalance = std::make_shared<const Json>("-250.50");
  s.aboveZeroLabel = QStringLiteral("Cr · We owe the customer");
  s.belowZeroLabel = QStringLiteral("Dr · Customer owes us");
  s.signNote = QStringLiteral("+ adds to receivable · − reduces receivable");
  // The row names clicked in the tests begin with this view's key.
  s.initialView = QStringLiteral("ledger");
  in.story = std::move(s);
  return in;
}

// Each test gets a new fixture and harness, but Navigator, AppBrightness and FontScaleNotifier are
// reached through instance() and outlast it. A test therefore ends by leaving its page, and the
// destructor puts the look back.
class LedgerStorySheetView : public ::testing::Test {
 protected:
  // The dashboard placeholder is the page under the story page, the one the tests expect to return
  // to.
  LedgerStorySheetView() {
    registerStoriesScreens();
    ScreenRegistry::registerPlaceholder(ScreenIds::dashboard, QStringLiteral("Home"));
  }
  // Runs even when an ASSERT ends the test early, so a dark or enlarged look does not carry over
  // into the next test.
  ~LedgerStorySheetView() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
  }
  // Must return void, since ASSERT_TRUE leaves the function with a plain return. The dashboard is
  // opened here, before any story page, so that leaving the story has somewhere to land.
  void loadHost(QSize size) {
    ASSERT_TRUE(h->load(QUrl::fromLocalFile(QStringLiteral(VELMORA_STORIES_TEST_DIR "/NavHost.qml")), {}, size));
    Navigator::instance().open(ScreenIds::dashboard);
    h->settleLayout();
  }
  // Gives null when there is no current page or when its screenState is of another type, so
  // callers assert on it before use.
  LedgerStorySheetState* sheet() {
    QObject* page = Navigator::instance().currentPage();
    return page ? qobject_cast<LedgerStorySheetState*>(page->property("screenState").value<QObject*>()) : nullptr;
  }
  // Searches the current page's visual tree only. The information sheet is looked up through the
  // harness instead.
  QQuickItem* shown(const QString& name) {
    auto* page = qobject_cast<QQuickItem*>(Navigator::instance().currentPage());
    return firstShownDepthFirst(page, name);
  }
  // Clicks the item's centre, turned from its own coordinates into those of the window. The layout
  // is settled afterwards because the next lookup usually needs rows that this click brings in.
  void click(QQuickItem* item) {
    ASSERT_TRUE(item);
    QTest::mouseClick(h->window(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    h->settleLayout();
  }
  // The key goes to the window and not to a chosen item, so the test also covers who takes Escape
  // first: the information sheet or the page.
  void escape() {
    QTest::keyClick(h->window(), Qt::Key_Escape);
    h->settleLayout();
  }
  // Checks before each wait, so a condition already met costs nothing, and gives up after 150
  // rounds of settle(20). The last call to done() counts a result that arrives in the final round.
  bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 150 && !done(); ++i) h->settle(20);
    return done();
  }

  // Held by pointer so that the screenshot test can put a new harness in its place for each look.
  std::unique_ptr<QmlHarness> h = std::make_unique<QmlHarness>();
};

TEST_F(LedgerStorySheetView, ThreeDeepEscapeGoesUpThenLeavesAndTheOpenerGoesOn) {
  loadHost(QSize(390, 844));
  // The page is current as soon as the call returns, as the next line checks without settling. The
  // task itself stays unfinished until the page is left, and stands for the opener that waits.
  QCoro::Task<void> opened = openLedgerStorySheet(sheetInputs());
  ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::ledgerStorySheet);
  h->settleLayout();
  LedgerStorySheetState* s = sheet();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->period(), QStringLiteral("1 Apr 2024 – 31 Mar 2025"));
  // A row's name holds the view and the path above it, then its own key: bank under rc is
  // ledger|rc:bank. Each row has to be looked up after the click before it, since it belongs to
  // the level that click opens.
  for (const char* row : {"ledger-story-row:ledger:rc:", "ledger-story-row:ledger|rc:bank:", "ledger-story-row:ledger|rc|bank:m5:"})
    click(shown(QString::fromUtf8(row)));
  ASSERT_EQ(s->storyState()->depth(), 3);
  EXPECT_TRUE(shown(QStringLiteral("ledger-story-breadcrumb")));
  EXPECT_TRUE(shown(QStringLiteral("ledger-story-scroll:ledger|rc|bank|m5")));
  // Three presses take the depth from 3 to 2, 1 and 0, and the page stays current after each.
  for (int depth = 2; depth >= 0; --depth) {
    escape();
    EXPECT_EQ(s->storyState()->depth(), depth);
    EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::ledgerStorySheet);
  }
  // Reaching the top level is not leaving: the opener still waits until the fourth Escape.
  EXPECT_FALSE(opened.isReady());
  escape();
  EXPECT_TRUE(waitFor([&] { return opened.isReady(); }));
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::dashboard);
  EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join('\n').toStdString();
}

TEST_F(LedgerStorySheetView, TheBackControlGoesUpThenLeaves) {
  loadHost(QSize(1280, 800));
  QCoro::Task<void> opened = openLedgerStorySheet(sheetInputs());
  h->settleLayout();
  LedgerStorySheetState* s = sheet();
  ASSERT_TRUE(s);
  click(shown(QStringLiteral("ledger-story-row:ledger:rc:")));
  ASSERT_EQ(s->storyState()->depth(), 1);
  click(shown(QStringLiteral("ledger-story-back")));
  EXPECT_EQ(s->storyState()->depth(), 0);
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::ledgerStorySheet);
  // The same control now leaves the page, because no level is left to go up.
  click(shown(QStringLiteral("ledger-story-back")));
  EXPECT_TRUE(waitFor([&] { return opened.isReady(); }));
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::dashboard);
  EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join('\n').toStdString();
}

TEST_F(LedgerStorySheetView, TheInformationSheetAndAMessageInPlaceOfAStory) {
  loadHost(QSize(390, 844));
  QCoro::Task<void> opened = openLedgerStorySheet(sheetInputs());
  h->settleLayout();
  click(shown(QStringLiteral("ledger-story-info")));
  // The sheet gets more time than a layout pass, because opened is read next; a Qt Quick popup
  // reports it as true only after its enter transition.
  h->settle(300);
  QObject* info = h->find(QStringLiteral("ledger-story-information"));
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->property("opened").toBool());
  // A missing object gives an empty string, so the comparison fails with a readable message
  // instead of a null pointer being used.
  const auto textOf = [&](const char* name) {
    QObject* o = h->find(QString::fromUtf8(name));
    return o ? o->property("text").toString() : QString();
  };
  EXPECT_EQ(textOf("ledger-story-information-title"), QStringLiteral("How this story is grouped"));
  EXPECT_EQ(textOf("ledger-story-information-sign"), QStringLiteral("+ adds to receivable · − reduces receivable"));
  EXPECT_EQ(textOf("ledger-story-information-basis"), QStringLiteral("By the other ledger of each voucher."));
  EXPECT_EQ(textOf("ledger-story-information-navigation"), QStringLiteral("Open a group to see its lines."));
  escape();  // the sheet takes Escape first; the page stays
  h->settle(300);
  EXPECT_FALSE(info->property("visible").toBool());
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::ledgerStorySheet);
  escape();
  EXPECT_TRUE(waitFor([&] { return opened.isReady(); }));

  // The inputs carry no text for the message, so the sentence expected below comes from the code
  // under test.
  LedgerStorySheetInputs none = sheetInputs(false);
  QCoro::Task<void> message = openLedgerStorySheet(none);
  h->settleLayout();
  QQuickItem* text = shown(QStringLiteral("ledger-story-sheet-message"));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->property("text").toString(), QStringLiteral("This breakdown is unavailable."));
  EXPECT_FALSE(shown(QStringLiteral("ledgerStory")));
  // Without a story there are no levels to go up, so one Escape leaves the page.
  escape();
  EXPECT_TRUE(waitFor([&] { return message.isReady(); }));
  EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join('\n').toStdString();
}

TEST_F(LedgerStorySheetView, Screenshots) {
  for (const auto& [size, scale, dark] : lookGrid()) {
    // The look is set before the harness exists, so the page is loaded in it. The returned text
    // ends each picture's name and keeps the looks apart.
    const QString look = story_look::useLook(size, scale, dark);
    h = std::make_unique<QmlHarness>();
    h->stepAnimations();
    loadHost(size);
    QCoro::Task<void> opened = openLedgerStorySheet(sheetInputs());
    h->settleLayout();
    LedgerStorySheetState* s = sheet();
    ASSERT_TRUE(s);
    EXPECT_FALSE(h->savePng(QStringLiteral("ledger_story_page_top_") + look).isEmpty());
    // Tapping the first row three times goes through rc, bank and m5, the same path as the clicks
    // in the first test.
    for (int i = 0; i < 3; ++i) s->storyState()->tap(0);
    h->settleLayout();
    EXPECT_FALSE(h->savePng(QStringLiteral("ledger_story_page_three_deep_") + look).isEmpty());
    // Back to the top before the sheet is opened; otherwise the last Escape below would only go up
    // a level and the task would never finish.
    for (int i = 0; i < 3; ++i) s->storyState()->back();
    h->settleLayout();
    click(shown(QStringLiteral("ledger-story-info")));
    h->settle(300);
    EXPECT_FALSE(h->savePng(QStringLiteral("ledger_story_information_") + look).isEmpty());
    // The first Escape closes the information sheet and the second leaves the page, so the next
    // look starts again from the dashboard.
    escape();
    h->settle(300);
    escape();
    EXPECT_TRUE(waitFor([&] { return opened.isReady(); }));
    EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join('\n').toStdString();
  }
}

}  // namespace ledger_story_sheet_view_test
