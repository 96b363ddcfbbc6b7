// The snack bar: four kinds, queued (a second notice never removes the first), each shown 3 s, and
// the view's screenshot.
#include "core/clock.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "kits/base/message_helper.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace message_helper_test {

using namespace std::chrono_literals;

class MessageHelperTest : public ::testing::Test {
 protected:
  MessageHelperTest() {
    clock.setAutoAdvance(false);
    helper.clear();
  }
  ~MessageHelperTest() override {
    helper.clear();
    // The notices' waits sleep on this clock: let them run out before it goes.
    clock.advance(60s);
    settle();
  }
  void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  FakeClock clock;
  ScopedClock scoped{clock};
  MessageHelper& helper = MessageHelper::instance();
};

TEST_F(MessageHelperTest, KindsAndColours) {
  MessageHelper::showError(nullptr, QStringLiteral("e"));
  EXPECT_EQ(helper.kind(), QStringLiteral("error"));
  EXPECT_EQ(helper.background(), MessageHelper::colorFor(MessageHelper::Kind::Error));
  helper.clear();
  MessageHelper::showSuccess(nullptr, QStringLiteral("s"));
  EXPECT_EQ(helper.kind(), QStringLiteral("success"));
  helper.clear();
  MessageHelper::showWarning(nullptr, QStringLiteral("w"));
  EXPECT_EQ(helper.kind(), QStringLiteral("warning"));
  helper.clear();
  MessageHelper::showInfo(nullptr, QStringLiteral("i"));
  EXPECT_EQ(helper.kind(), QStringLiteral("info"));
  QSet<QRgb> colours;
  for (auto k : {MessageHelper::Kind::Error, MessageHelper::Kind::Success, MessageHelper::Kind::Warning,
                 MessageHelper::Kind::Info})
    colours.insert(MessageHelper::colorFor(k).rgb());
  EXPECT_EQ(colours.size(), 4);
}

TEST_F(MessageHelperTest, ASecondNoticeWaitsForTheFirstsThreeSeconds) {
  MessageHelper::showError(nullptr, QStringLiteral("Could not save"));
  MessageHelper::showSuccess(nullptr, QStringLiteral("Saved"));
  EXPECT_EQ(helper.message(), QStringLiteral("Could not save")) << "the second does not remove the first";
  EXPECT_EQ(helper.waiting(), 1);
  clock.advance(2999ms);
  settle();
  EXPECT_EQ(helper.message(), QStringLiteral("Could not save"));
  clock.advance(1ms);
  settle();
  EXPECT_EQ(helper.message(), QStringLiteral("Saved"));
  clock.advance(3000ms);
  settle();
  EXPECT_FALSE(helper.showing());
}

// A Save tapped five times over a form that says no five times shows its notice once, for 3 s after the last
// tap, not for 15 s over the pages the user goes on to; a different notice between them still queues.
TEST_F(MessageHelperTest, TheSameNoticeAgainIsNotQueuedBehindItself) {
  for (int i = 0; i < 5; ++i) {
    MessageHelper::showError(nullptr, QStringLiteral("Party ledger is required."));
    clock.advance(1000ms);
    settle();
  }
  EXPECT_EQ(helper.message(), QStringLiteral("Party ledger is required."));
  EXPECT_EQ(helper.waiting(), 0);
  clock.advance(1999ms);
  settle();
  EXPECT_TRUE(helper.showing()) << "its time runs from the last tap";
  clock.advance(1ms);
  settle();
  EXPECT_FALSE(helper.showing());

  MessageHelper::showError(nullptr, QStringLiteral("A"));
  MessageHelper::showError(nullptr, QStringLiteral("B"));
  MessageHelper::showError(nullptr, QStringLiteral("B"));
  MessageHelper::showError(nullptr, QStringLiteral("A"));
  MessageHelper::showSuccess(nullptr, QStringLiteral("A"));
  EXPECT_EQ(helper.waiting(), 3) << "B once, then A again after it, then A of another kind";
}

TEST_F(MessageHelperTest, ANoticeWithItsOwnTimeStaysThatLongAndTheNextWaitsForIt) {
  MessageHelper::show(nullptr, MessageHelper::Kind::Success, QStringLiteral("Your account has been deleted."), 4000ms);
  MessageHelper::showInfo(nullptr, QStringLiteral("Next"));
  clock.advance(3999ms);
  settle();
  EXPECT_EQ(helper.message(), QStringLiteral("Your account has been deleted."));
  clock.advance(1ms);
  settle();
  EXPECT_EQ(helper.message(), QStringLiteral("Next"));
  // The one after takes the usual three seconds, not the four of the one before it.
  clock.advance(2999ms);
  settle();
  EXPECT_TRUE(helper.showing());
  clock.advance(1ms);
  settle();
  EXPECT_FALSE(helper.showing());
}

// Hiding the notice on screen shows the next one at once, for its own full time; the one hidden never
// comes back.
TEST_F(MessageHelperTest, HidingTheCurrentNoticeShowsTheNextForItsFullTime) {
  helper.hideCurrent();  // nothing shown: nothing happens
  EXPECT_FALSE(helper.showing());
  MessageHelper::showInfo(nullptr, QStringLiteral("Fetching"));
  MessageHelper::showError(nullptr, QStringLiteral("Could not fetch"));
  clock.advance(2000ms);
  settle();
  helper.hideCurrent();
  EXPECT_EQ(helper.message(), QStringLiteral("Could not fetch"));
  EXPECT_EQ(helper.waiting(), 0);
  // The first one's wait would have ended here; the new one's has just begun.
  clock.advance(2999ms);
  settle();
  EXPECT_EQ(helper.message(), QStringLiteral("Could not fetch"));
  clock.advance(1ms);
  settle();
  EXPECT_FALSE(helper.showing());
}

// An error about a screen's own entries goes with that screen, shown or waiting, and the next notice then
// gets its full time; every other notice outlives whoever raised it.
TEST_F(MessageHelperTest, AFieldErrorGoesWithItsScreenAndNothingElseDoes) {
  auto wizard = std::make_unique<QObject>();
  MessageHelper::showFieldError(wizard.get(), QStringLiteral("Amount is required."));
  MessageHelper::showError(wizard.get(), QStringLiteral("Could not send the voucher"));
  MessageHelper::showSuccess(nullptr, QStringLiteral("Saved"));
  ASSERT_EQ(helper.message(), QStringLiteral("Amount is required."));
  clock.advance(2000ms);
  settle();
  wizard.reset();
  EXPECT_EQ(helper.message(), QStringLiteral("Could not send the voucher"));
  EXPECT_EQ(helper.waiting(), 1);
  clock.advance(2999ms);
  settle();
  EXPECT_EQ(helper.message(), QStringLiteral("Could not send the voucher"));
  clock.advance(1ms);
  settle();
  EXPECT_EQ(helper.message(), QStringLiteral("Saved"));

  // Waiting behind another notice, it goes too, and what is shown keeps its time.
  helper.clear();
  auto sheet = std::make_unique<QObject>();
  MessageHelper::showInfo(nullptr, QStringLiteral("Fetching"));
  MessageHelper::showFieldError(sheet.get(), QStringLiteral("Rate is required."));
  MessageHelper::showFieldError(sheet.get(), QStringLiteral("Rate is required."));  // tapped again
  MessageHelper::showWarning(nullptr, QStringLiteral("Tally is slow"));
  ASSERT_EQ(helper.waiting(), 2);
  clock.advance(1000ms);
  settle();
  sheet.reset();
  EXPECT_EQ(helper.message(), QStringLiteral("Fetching"));
  EXPECT_EQ(helper.waiting(), 1);
  clock.advance(2000ms);
  settle();
  EXPECT_EQ(helper.message(), QStringLiteral("Tally is slow"));
  EXPECT_EQ(helper.waiting(), 0);
}

// While the window is being made, notices queue unseen and none's time runs; the first shows for its full
// time once released, or once the hold's limit passes if nothing releases it.
TEST_F(MessageHelperTest, HeldNoticesShowForTheirFullTimeOnceReleased) {
  struct Case {
    const char* name;
    bool shownBefore;  // a notice was already on screen, 1 s into its time, when the hold began
    bool released;     // released at 5 s; otherwise the hold's 8 s limit ends it
  };
  for (const Case& c : {Case{"raised while held, released", false, true},
                        Case{"raised while held, limit passes", false, false},
                        Case{"on screen when held, released", true, true}}) {
    SCOPED_TRACE(c.name);
    helper.clear();
    if (c.shownBefore) {
      MessageHelper::showWarning(nullptr, QStringLiteral("The secure store is not available"));
      clock.advance(1000ms);
      settle();
    }
    helper.holdUntilReleased(8000ms);
    if (!c.shownBefore) MessageHelper::showWarning(nullptr, QStringLiteral("The secure store is not available"));
    MessageHelper::showInfo(nullptr, QStringLiteral("Next"));
    EXPECT_FALSE(helper.showing());
    EXPECT_EQ(helper.waiting(), 1) << "both queue";
    clock.advance(5000ms);
    settle();
    EXPECT_FALSE(helper.showing()) << "no release yet";
    EXPECT_EQ(helper.waiting(), 1) << "no notice's time ran while held";
    if (c.released) {
      helper.release();
    } else {
      clock.advance(2999ms);
      settle();
      EXPECT_FALSE(helper.showing());
      clock.advance(1ms);
      settle();
    }
    EXPECT_TRUE(helper.showing());
    EXPECT_FALSE(helper.held());
    EXPECT_EQ(helper.message(), QStringLiteral("The secure store is not available"));
    clock.advance(2999ms);
    settle();
    EXPECT_EQ(helper.message(), QStringLiteral("The secure store is not available")) << "its full time";
    clock.advance(1ms);
    settle();
    EXPECT_EQ(helper.message(), QStringLiteral("Next"));
    clock.advance(3000ms);
    settle();
    EXPECT_FALSE(helper.showing());
  }
}

// A hold's limit belongs to that hold: a release, then a second hold, is not ended by the first's limit.
TEST_F(MessageHelperTest, AnEarlierHoldsLimitDoesNotEndALaterHold) {
  helper.holdUntilReleased(2000ms);
  clock.advance(1000ms);
  settle();
  helper.release();
  helper.release();  // a second release changes nothing
  helper.holdUntilReleased(2000ms);
  MessageHelper::showError(nullptr, QStringLiteral("Could not sign in"));
  clock.advance(1500ms);  // past the first hold's limit
  settle();
  EXPECT_TRUE(helper.held());
  EXPECT_FALSE(helper.showing());
  clock.advance(500ms);
  settle();
  EXPECT_TRUE(helper.showing());
}

TEST_F(MessageHelperTest, SnackBarScreenshot) {
  QTemporaryDir dir;
  QFile f(dir.filePath(QStringLiteral("Page.qml")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "import QtQuick\nimport Velmora\n"
      "Rectangle { width: 480; height: 300; color: AppColors.background\n"
      "  VText { x: 24; y: 24; text: \"Add voucher\"; font: AppTypography.pageTitle.font }\n"
      "  SnackBarHost {}\n}\n");
  f.close();
  QmlHarness harness;
  ASSERT_NE(harness.load(QUrl::fromLocalFile(f.fileName()), {}, QSize(480, 300)), nullptr);
  QObject* bar = harness.find(QStringLiteral("snackBar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->property("visible").toBool());
  helper.holdUntilReleased(60s);
  MessageHelper::showInfo(harness.root(), QStringLiteral("Held"));
  harness.settle(100);
  EXPECT_FALSE(bar->property("visible").toBool()) << "a held notice is not drawn";
  helper.release();
  harness.settle(100);
  EXPECT_TRUE(bar->property("visible").toBool());
  helper.clear();
  const QString text =
      QStringLiteral("Your line and the details Velmora read are here. Complete the remaining fields.");
  MessageHelper::showInfo(harness.root(), text);
  harness.settle(100);
  EXPECT_TRUE(bar->property("visible").toBool());
  EXPECT_EQ(harness.find(QStringLiteral("snackBarText"))->property("text").toString(), text);
  EXPECT_EQ(bar->property("radius").toDouble(), 10);
  const QString png = harness.savePng(QStringLiteral("snack_bar_info"));
  ASSERT_FALSE(png.isEmpty());
  const QImage shot(png);
  // The bar's colour sits near the bottom of the shot.
  const QColor bottom = shot.pixelColor(shot.width() / 2, shot.height() - 16 - 6);
  EXPECT_EQ(bottom.rgb(), MessageHelper::colorFor(MessageHelper::Kind::Info).rgb());
  helper.clear();
  MessageHelper::showError(harness.root(), QStringLiteral("Could not reach the server. Try again."));
  harness.settle(100);
  EXPECT_FALSE(harness.savePng(QStringLiteral("snack_bar_error")).isEmpty());
}

}  // namespace message_helper_test
