// The due track drawn offscreen: which stretches show and how wide, where the dot and "Today" stand, the
// late-from and expected texts, a journey it cannot draw, and screenshots in every look.
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/final_stories/story_look.h"
#include "tests/support/look_grid.h"
#include "tests/support/qml_harness.h"
#include "tests/support/shown_item.h"
#include "tests/support/text_contrast.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bill_due_track_view_test {

using testing_support::run;

// Clock from 31 Jan, due now 24 Feb – 2 Mar, late from 3 Mar; 8 days late on 10 Mar.
Json lateJourney() {
  // The stretches are 24 days (31 Jan to 24 Feb), 7 days (to 3 Mar) and 7 days (to 10 Mar).
  // late_days is a field of its own, 8 here, counted on from the due date of 2 Mar. Tests copy
  // this map and change single keys.
  return Json{{"as_on", "20250310"}, {"status", "overdue"}, {"basis", "customerTerms"}, {"clock_start_date", "20250131"},
              {"due_now_from", "20250224"}, {"due_now_to", "20250302"}, {"overdue_from", "20250303"}, {"due_date", "20250302"},
              {"late_days", 8}};
}

// Each test makes its own harness, loads TrackHost.qml through load(), then finds items by name
// with shown(). Sizes and positions are read only after load() has settled the layout.
class BillDueTrackView : public ::testing::Test {
 protected:
  // Brightness and font scale outlive a test, and the screenshots change both. Resetting them in
  // the destructor also covers a test that an ASSERT ended early.
  ~BillDueTrackView() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
  }
  // The journey goes in as JSON text, with the report date beside it as a separate property. The
  // two must name the same day for the track to draw, so a test that changes as_on has to pass the
  // matching asOn.
  QObject* load(QmlHarness& h, const Json& journey, const QString& asOn, QSize size = QSize(390, 844),
                const QVariant& lastPayment = QVariant()) {
    QVariantMap p{{QStringLiteral("journey"), QString::fromStdString(journey.dump())}, {QStringLiteral("asOn"), asOn}};
    // The property is set only when a date was given, so otherwise the host keeps whatever it
    // starts with.
    if (lastPayment.isValid()) p.insert(QStringLiteral("lastPaymentDate"), lastPayment);
    QObject* root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_STORIES_TEST_DIR "/TrackHost.qml")), p, size);
    h.settleLayout();
    return root;
  }
  // Gives null when no item of that name is showing, which is how the tests check that a stretch
  // or label is hidden.
  QQuickItem* shown(QmlHarness& h, const QString& name) { return firstShownDepthFirst(h.window()->contentItem(), name); }
  // The marker text keeps a hidden item apart from one that shows an empty text.
  QString text(QmlHarness& h, const QString& name) {
    QQuickItem* item = shown(h, name);
    return item ? item->property("text").toString() : QStringLiteral("<not shown>");
  }
};

// With the bill already late, the bar ends on the report date and the last stretch is the 7 days
// from 3 Mar to 10 Mar.
TEST_F(BillDueTrackView, ALateBillFillsTheBarToTheReportDate) {
  QmlHarness h;
  h.stepAnimations();
  ASSERT_TRUE(load(h, lateJourney(), QStringLiteral("20250310")));
  QQuickItem* seg[3] = {shown(h, QStringLiteral("bill-due-track-seg-0")), shown(h, QStringLiteral("bill-due-track-seg-1")),
                        shown(h, QStringLiteral("bill-due-track-seg-2"))};
  // The widths below are read through these pointers, so a missing stretch has to end the test
  // here.
  for (QQuickItem* s : seg) ASSERT_TRUE(s);
  // 24, 7 and 7 days of 38: 24/38 and the two short ones raised to 0.12 would not apply (7/38 > 0.12).
  const double room = seg[0]->width() + seg[1]->width() + seg[2]->width();
  // The shares are taken of the three widths added up, without the gaps, so 24/38 = 0.632 and 7/38
  // = 0.184 hold at any window width.
  EXPECT_NEAR(seg[0]->width() / room, 0.632, 0.002);
  EXPECT_NEAR(seg[1]->width() / room, 0.184, 0.002);
  EXPECT_NEAR(seg[1]->x() - (seg[0]->x() + seg[0]->width()), 2, 0.01);  // the gap
  EXPECT_DOUBLE_EQ(seg[2]->property("color").value<QColor>().alphaF(), 1.0);  // overdue: fully opaque
  // The report date is the bar's end: dot and label at the right edge.
  QQuickItem* dot = shown(h, QStringLiteral("bill-due-track-dot"));
  QQuickItem* band = dot->parentItem();
  // Elsewhere on the bar the dot starts 8 before its day, as the next test shows. At the very end
  // it starts 16 before, so it is held back from the edge.
  EXPECT_DOUBLE_EQ(dot->x(), band->width() - 16);
  QQuickItem* today = shown(h, QStringLiteral("bill-due-track-today"));
  // The label is held by its right edge here, so a long text grows to the left and stays inside
  // the band.
  EXPECT_NEAR(today->x() + today->width(), band->width(), 0.5);
  EXPECT_EQ(today->property("text").toString(), QStringLiteral("Today, 10 Mar"));
  EXPECT_EQ(text(h, QStringLiteral("bill-due-track-basis")), QStringLiteral("Tally due date 2 Mar."));
  QObject* track = h.find(QStringLiteral("billDueTrack"));
  EXPECT_TRUE(track->property("canDraw").toBool());
  // One sentence carries the dates and the late days that the drawing shows by position.
  EXPECT_EQ(track->property("accessibleText").toString(),
            QStringLiteral("Bill date 31 Jan. Due now 24 Feb – 2 Mar. Late from 3 Mar · 8 days. Report date 10 Mar."));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Nothing is late yet, so the bar goes on for 7 days past 3 Mar, to 10 Mar, to give the late
// stretch some width.
TEST_F(BillDueTrackView, BeforeTheLateDayTheBarRunsAWeekOnAndLateIsFaint) {
  Json j = lateJourney();
  // Both this key and the date passed to load() move to 26 Feb; changing only one would leave a
  // journey that cannot be drawn.
  j["as_on"] = "20250226";
  j["status"] = "due_now";
  j["clock_start_date"] = "20250224";  // on the window's start: no first stretch
  QmlHarness h;
  h.stepAnimations();
  ASSERT_TRUE(load(h, j, QStringLiteral("20250226")));
  EXPECT_FALSE(shown(h, QStringLiteral("bill-due-track-seg-0")));
  QQuickItem* window = shown(h, QStringLiteral("bill-due-track-seg-1"));
  QQuickItem* late = shown(h, QStringLiteral("bill-due-track-seg-2"));
  ASSERT_TRUE(window && late);
  EXPECT_DOUBLE_EQ(window->x(), 0);  // no gap before the first shown stretch
  // With no first stretch the bar spans 14 days, 7 for each part, so the two come out equal.
  EXPECT_NEAR(window->width(), late->width(), 1.0);  // 7 days and the 7 after the late day
  // The same stretch is fully opaque once the bill is overdue; the faint form marks days still to
  // come.
  EXPECT_NEAR(late->property("color").value<QColor>().alphaF(), 0.25, 0.01);
  // 2 of the window's 7 days: 2/7 of its half.
  QQuickItem* dot = shown(h, QStringLiteral("bill-due-track-dot"));
  const double w = dot->parentItem()->width();
  // 24 Feb to 26 Feb is 2 days of the window's 7, and the window is half the bar. On a band 350
  // wide that is 350 × 0.5 × 2/7 = 50, less 8 to centre the dot, so x is 42. The half-unit
  // tolerance takes up the gap between the stretches.
  EXPECT_NEAR(dot->x(), w * (0.5 * 2.0 / 7.0) - 8, 0.5);
  EXPECT_EQ(text(h, QStringLiteral("bill-due-track-today")), QStringLiteral("Today, 26 Feb"));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(BillDueTrackView, AHabitSentenceAndAJourneyForAnotherDay) {
  Json habit = lateJourney();
  habit["basis"] = "ownHabit";
  habit["habit_days"] = 30;
  // 12 differs from the 8 days the dates would give, so the sentence below can only have taken it
  // from this field.
  habit["late_days"] = 12;
  {
    QmlHarness h;
    h.stepAnimations();
    // This is the one load that passes a last payment date, which the sentence shows as "15 Jan".
    ASSERT_TRUE(load(h, habit, QStringLiteral("20250310"), QSize(390, 844), QStringLiteral("20250115")));
    EXPECT_EQ(text(h, QStringLiteral("bill-due-track-basis")),
              QStringLiteral("Usually paid in 30 days, but nothing since 15 Jan: this bill is 12 days late."));
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  {
    Json noLine = lateJourney();
    // Supplier terms have no sentence of their own: the track still draws and only the line under
    // it is left out.
    noLine["basis"] = "supplierTerms";
    QmlHarness h;
    h.stepAnimations();
    ASSERT_TRUE(load(h, noLine, QStringLiteral("20250310")));
    EXPECT_TRUE(shown(h, QStringLiteral("bill-due-track-seg-0")));
    EXPECT_FALSE(shown(h, QStringLiteral("bill-due-track-basis")));
  }
  {
    QmlHarness h;
    h.stepAnimations();
    // The journey was worked out for 10 Mar and the page asks for 11 Mar. The track then hides
    // everything instead of showing positions for the wrong day, and does so without a QML
    // warning.
    ASSERT_TRUE(load(h, lateJourney(), QStringLiteral("20250311")));  // a day off
    EXPECT_FALSE(h.find(QStringLiteral("billDueTrack"))->property("canDraw").toBool());
    for (const char* key : {"bill-due-track-seg-0", "bill-due-track-dot", "bill-due-track-today"})
      EXPECT_FALSE(shown(h, QString::fromUtf8(key))) << key;
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

TEST_F(BillDueTrackView, Screenshots) {
  Json habit = lateJourney();
  habit["basis"] = "ownHabit";
  habit["habit_days"] = 30;
  habit["status"] = "due_now";
  habit["as_on"] = "20250226";
  // The look is set before each harness is made, and its name goes into the file name so that no
  // look overwrites another.
  for (const auto& [size, scale, dark] : lookGrid()) {
    const QString look = story_look::useLook(size, scale, dark);
    for (const bool late : {true, false}) {
      QmlHarness h;
      h.stepAnimations();
      // Each journey is paired with the report date it was made for, since a mismatch would give a
      // picture of an empty track.
      ASSERT_TRUE(load(h, late ? lateJourney() : habit, late ? QStringLiteral("20250310") : QStringLiteral("20250226"), size));
      EXPECT_TRUE(shown(h, QStringLiteral("bill-due-track-dot")));
      EXPECT_FALSE(h.savePng(QStringLiteral("due_track_%1_").arg(late ? u"late" : u"due_now") + look).isEmpty());
      const text_contrast::Report contrast = text_contrast::measure(h.window());
      // Without this check, a page on which no text was measured would pass the contrast check
      // with no faults.
      EXPECT_GT(contrast.measured, 0) << look.toStdString();
      EXPECT_TRUE(contrast.faults.empty()) << look.toStdString() << "\n" << contrast.describe().join('\n').toStdString();
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
  }
}

}  // namespace bill_due_track_view_test
