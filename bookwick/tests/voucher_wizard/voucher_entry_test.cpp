// The phone's voucher entry: the sheet over the page that asked, and the screen each choice opens.
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/mobile/mobile_screens.h"
#include "screens/bill_entry/bill_entry_screen_ids.h"
#include "screens/bill_entry/bill_entry_screens.h"
#include "screens/mobile/voucher_entry_method.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/shown_item.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/phone_main_window.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace voucher_entry_test {

// Opens the add-voucher sheet over a page and checks where each way out of it leads: a choice
// opens its screen, closing opens nothing, and a caller that goes away takes the sheet with it.
// Items are found by name among those shown, so a null result doubles as the sign that the sheet
// is closed. The navigator and the theme and text-size settings are shared singletons, so tests
// wait for the current page to change and put changed settings back. Opening and closing both wait
// for the picture to settle before the next tap or measurement.
QQuickItem* findItem(QQuickWindow* window, const QString& name) {
  return firstShownNamed(window->contentItem(), name);
}

class VoucherEntryTest : public ::testing::Test {
 protected:
  QmlHarness harness;

  // Registration happens in the constructor because SetUp, which runs after it, already opens the
  // dashboard.
  VoucherEntryTest() {
    registerMobileScreens();
    registerBillEntryScreens();
    // Plain pages to ask from, so no page reads the cloud.
    ScreenRegistry::registerPlaceholder(ScreenIds::dashboard, QStringLiteral("Home"));
    ScreenRegistry::registerPlaceholder(ScreenIds::chaseList, QStringLiteral("Chase list"));
  }
  // Runs after the test body while the harness member still exists, so a QML warning raised
  // anywhere in the test fails it, even if its own checks passed.
  ~VoucherEntryTest() override {
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join('\n').toStdString();
  }
  void SetUp() override {
    harness.stepAnimations();
    // A fatal failure here keeps the test body from running without a page to ask from.
    ASSERT_TRUE(openPhoneDashboard(harness));
  }
  // Keeps events running until the condition holds; false means the time ran out, so callers
  // assert on the result.
  bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    return testing_support::pumpUntil(done, std::chrono::milliseconds(ms));
  }
  QQuickItem* item(const char* name) { return findItem(harness.window(), QString::fromLatin1(name)); }
  // The sheet's slide and the page's fade have ended: laid out and the picture holds still.
  void settled() {
    EXPECT_TRUE(harness.settleLayout());
    harness.settleStill();
  }
  // Opens the entry as the shell's "+  Add Voucher" does and waits for its sheet.
  void openEntry(QVariantMap props = {}) {
    Navigator::instance().open(ScreenIds::mobileVoucherEntry, props);
    ASSERT_TRUE(waitFor([&] { return item("add-voucher-chooser") != nullptr; }));
    settled();
  }
  void sheetGone() { ASSERT_TRUE(waitFor([&] { return item("add-voucher-chooser") == nullptr; })); settled(); }
};

TEST_F(VoucherEntryTest, EachChoiceOpensItsScreen) {
  // By hand and AI open the same wizard and differ only in startWithPrompt. An empty value means
  // the screen is not checked for that property.
  struct Case { const char* row; QString opens; std::optional<bool> startWithPrompt; };
  const Case cases[] = {{"add-voucher-by-hand", ScreenIds::mobileAddVoucherWizard, false},
                        {"add-voucher-ai", ScreenIds::mobileAddVoucherWizard, true},
                        {"add-voucher-read-bill", ScreenIds::billEntry, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    openEntry();
    // Looked up anew in each round, since the sheet of the round before has been closed.
    QQuickItem* row = item(c.row);
    ASSERT_NE(row, nullptr);
    tapItem(row);
    ASSERT_TRUE(waitFor([&] { return Navigator::instance().currentId() == c.opens; }));
    EXPECT_EQ(Navigator::instance().depth(), 2) << "pushed over the page that asked";
    // Tests whether a value is present, not what it is: the by-hand row holds false and still
    // enters, so the property is checked to be false there.
    if (c.startWithPrompt) {
      EXPECT_EQ(Navigator::instance().currentPage()->property("startWithPrompt").toBool(), *c.startWithPrompt);
    }
    // Returns to the dashboard so that the next choice again starts at depth 1 and ends at 2.
    Navigator::instance().back();
    ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::dashboard; }));
    settled();
  }
}

TEST_F(VoucherEntryTest, ClosingTheSheetOpensNothing) {
  // With replace set, closing must also leave the caller where it is, so both settings go through
  // the same three ways out: the close button, a tap on the page outside the sheet, and Escape.
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace);
    openEntry({{"replace", replace}});
    tapItem(item("add-voucher-chooser-close"));
    sheetGone();
    EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::dashboard);
    openEntry({{"replace", replace}});
    tapAt(harness.window(), QPointF(195, 40));
    sheetGone();
    EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::dashboard);
    openEntry({{"replace", replace}});
    pressKey(harness.window(), Qt::Key_Escape);
    sheetGone();
    EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::dashboard);
    // Checked once after all three closings: a page left behind by an earlier one would still be
    // on the stack and raise the depth.
    EXPECT_EQ(Navigator::instance().depth(), 1);
  }
}

TEST_F(VoucherEntryTest, ReplaceTakesTheCallersPlace) {
  Navigator::instance().open(ScreenIds::chaseList);
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::chaseList; }));
  openEntry({{"replace", true}});
  tapItem(item("add-voucher-by-hand"));
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::mobileAddVoucherWizard; }));
  // The dashboard is 1 and the chase list 2; the wizard takes the list's place, so the depth stays
  // 2. A plain push would make it 3, and going back would land on the list instead of the
  // dashboard.
  EXPECT_EQ(Navigator::instance().depth(), 2) << "the list's page is gone, the shell's stays";
  Navigator::instance().back();
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::dashboard; }));
}

TEST_F(VoucherEntryTest, ACallerClosedWhileTheSheetIsOpenOpensNothing) {
  Navigator::instance().open(ScreenIds::chaseList);
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::chaseList; }));
  openEntry();
  // Removes the chase list from under the open sheet. Nothing taps the sheet after this, so it has
  // to close by itself.
  Navigator::instance().replaceAll(ScreenIds::dashboard);
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::dashboard; }));
  sheetGone();
  // A second settling after the one in sheetGone() gives a screen that opens late the time to show
  // up in the checks below.
  settled();
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::dashboard);
  EXPECT_EQ(Navigator::instance().depth(), 1);
}

// The sheet over the page at two phone sizes and the desktop size, both text sizes and both themes, saved to be
// looked at.
TEST_F(VoucherEntryTest, SheetOverThePageLooks) {
  // Two themes, two text sizes and three window sizes make twelve pictures.
  for (const bool dark : {false, true}) {
    for (const double scale : {1.0, 1.3}) {
      for (const QSize size : {QSize(360, 640), QSize(390, 844), QSize(1280, 800)}) {
        // Theme, text size and window size are set before the sheet opens, so it is laid out under
        // them from the start.
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        harness.window()->resize(size);
        openEntry();
        QQuickItem* sheet = item("add-voucher-chooser");
        ASSERT_NE(sheet, nullptr);
        // Tightest at 360x640 with 1.3 text, where the sheet has 640 to fit its three choices
        // into.
        EXPECT_LE(sheet->height(), size.height());
        for (const char* row : {"add-voucher-read-bill", "add-voucher-by-hand", "add-voucher-ai"}) {
          QQuickItem* r = item(row);
          ASSERT_NE(r, nullptr) << row;
          const QRectF at = sceneRect(r);
          EXPECT_GE(at.top(), 0) << row;
          // Half a pixel is allowed because scaled text can give fractional positions.
          EXPECT_LE(at.bottom(), size.height() + 0.5) << row;
        }
        // Every varied value is in the name, so no picture overwrites another, for example
        // voucher_entry_360x640_light_1.0.
        harness.savePng(QStringLiteral("voucher_entry_%1x%2_%3_%4")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                            .arg(scale, 0, 'f', 1));
        pressKey(harness.window(), Qt::Key_Escape);
        sheetGone();
      }
    }
  }
  // These settings outlive the test, so without the reset later tests in the same process would
  // run dark and with 1.3 text.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace voucher_entry_test
