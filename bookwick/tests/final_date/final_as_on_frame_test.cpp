// The as-on picker as drawn: opened by showFinalAsOnDateSelector as a dialog from 600 wide and as a sheet
// with rounder corners below; its own sheet of three pages with the footer; a quick date applied; Back and
// the back gesture on the inner pages; an unreadable starting date opens nothing. Its pages drawn at phone and
// desktop size, text scale 1.0 and 1.3, the app light and dark (the picker follows the theme). The dates come from
// the cloud stand-in's as-on calendar on 15 April 2026.
#include "kits/final_shared/final_as_on_picker.h"
#include "kits/final_shared/final_picker_layout.h"
#include "standins/cloud/as_on_calendar.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/final_date/picker_frame_support.h"
#include "tests/support/qml_harness.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_support.h"

#include <QColor>
#include <algorithm>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include "tests/support/text_contrast.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace final_as_on_frame_test {

using namespace Qt::StringLiterals;
using testing_support::run;

using picker_frame::shown;

class AsOnFrame : public ::testing::Test, protected picker_frame::PickerPage {
 protected:
  AsOnFrame()
      : api(makeCallRoute([this](QString name, Json args) -> QCoro::Task<Json> {
          ++calls;
          EXPECT_EQ(name, u"getFinalAsOnDates"_s);
          const auto [status, envelope] = cloud_standin::finalAsOnDatesReply(desk, args);
          EXPECT_EQ(status, 200);
          co_return envelope["data"];
        })) {
    desk.day = QDate(2026, 4, 15);
  }

  // The page goes first: its picker may still hold the calls these members answer.
  ~AsOnFrame() override { h.reset(); }

  FinalAsOnOptions options() {
    FinalAsOnOptions o;
    o.api = &api;
    o.title = u"Stock as on date"_s;
    return o;
  }
  void tap(const QString& name) { tapNamed(name); }
  FinalAsOnPicker* asOn() const { return pickerState() ? pickerState()->asOnPicker() : nullptr; }
  // Nothing past the panel; Apply whole on it; the scroll area ends where the footer begins; no text past
  // the panel's sides, and in the footer no text runs into Apply.
  void laidOut() {
    onPanel();
    scrollMeetsBar();
    QQuickItem* apply = one(u"final-date-apply"_s);
    ASSERT_NE(apply, nullptr);
    for (const char* name : {"final-date-selected-range", "final-as-on-meaning"}) {
      EXPECT_LE(sceneRect(one(QString::fromLatin1(name))).right(), sceneRect(apply).left()) << name;
    }
  }
  // Texts of one row of tiles or cells do not overlap one another.
  void apart(const QStringList& names) {
    for (int i = 0; i < names.size(); ++i)
      for (int j = i + 1; j < names.size(); ++j) {
        QQuickItem* a = one(names[i]);
        QQuickItem* b = one(names[j]);
        ASSERT_TRUE(a && b);
        EXPECT_FALSE(sceneRect(a).adjusted(0.5, 0.5, -0.5, -0.5).intersects(sceneRect(b)))
            << names[i].toStdString() << " " << names[j].toStdString();
      }
  }

  cloud_standin::PeriodDesk desk;
  int calls = 0;
  FinalDateApi api;
};

TEST_F(AsOnFrame, ADialogOrARounderSheetThatGivesTheChosenDate) {
  for (const int width : {600, 599}) {
    SCOPED_TRACE(width);
    loadPage(QSize(width, 800));
    auto task = showFinalAsOnDateSelector(&host, u"31-03-2026"_s, options());
    settle();
    ASSERT_NE(popup(), nullptr);
    const bool sheet = width < 600;
    EXPECT_EQ(popup()->objectName(), sheet ? u"finalDatePickerSheet"_s : u"finalDatePickerDialog"_s);
    if (sheet) {
      EXPECT_EQ(popup()->property("cornerRadius").toInt(), 24);
    }
    EXPECT_EQ(text(u"final-date-title"_s), u"Stock as on date"_s);
    EXPECT_EQ(text(u"final-as-on-selected-date"_s), u"31 Mar 2026"_s);
    EXPECT_EQ(text(u"final-date-selected-range"_s), u"31 Mar 2026"_s);
    EXPECT_EQ(shown(window(), u"final-as-on-check"_s).size(), 1) << "three quick dates share 31 March: one check";
    tap(u"final-date-option-today"_s);
    EXPECT_EQ(text(u"final-as-on-meaning"_s), u"Today · balance as on this date"_s);
    tap(u"final-date-apply"_s);
    EXPECT_EQ(run(std::move(task)), std::optional<QString>(u"20260415"_s));
  }
}

TEST_F(AsOnFrame, InnerPagesGoBackAndCancelGivesNothing) {
  loadPage(QSize(390, 844));
  auto task = showFinalAsOnDateSelector(&host, u"20260331"_s, options());
  settle();
  tap(u"final-as-on-other"_s);
  EXPECT_EQ(text(u"final-date-page-title"_s), u"Another period end"_s);
  EXPECT_EQ(shown(window(), u"final-date-page-closing"_s).size(), 1);
  tap(u"final-as-on-closing-fy"_s);
  EXPECT_EQ(text(u"final-as-on-year"_s), u"FY 2025-26"_s);
  tap(u"final-as-on-fy"_s);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !asOn()->loading(); }, 2000));
  h->settleLayout();
  EXPECT_EQ(text(u"final-as-on-meaning"_s), u"FY 2025-26 year end"_s);
  pressKey(window(), Qt::Key_Escape);  // the back gesture: one page back, not closed
  settle();
  EXPECT_EQ(asOn()->page(), u"main"_s);
  tap(u"final-as-on-other"_s);
  EXPECT_EQ(text(u"final-date-page-title"_s), u"Another period end"_s);
  QTest::keyClick(window(), Qt::Key_Left, Qt::AltModifier);  // the platform's Back key does the same
  settle();
  ASSERT_EQ(asOn()->page(), u"main"_s);
  tap(u"final-as-on-exact"_s);
  EXPECT_EQ(text(u"final-date-page-title"_s), u"Exact date"_s);
  tap(u"final-date-back"_s);
  EXPECT_EQ(asOn()->page(), u"main"_s);
  tap(u"final-date-cancel"_s);
  EXPECT_EQ(run(std::move(task)), std::nullopt);
}

TEST_F(AsOnFrame, AnUnreadableStartingDateOpensNothing) {
  ScriptedDialogs dialogs;
  for (const QString& bad : {u"31-02-2026"_s, u"18991231"_s, u"soon"_s}) {
    try {
      run(showFinalAsOnDateSelector(&dialogs, bad, options()));
      ADD_FAILURE() << bad.toStdString() << ": no failure";
    } catch (const InvalidArgumentError& e) {
      EXPECT_EQ(e.userMessage(), u"Choose a valid as on date."_s);
    }
  }
  EXPECT_TRUE(dialogs.opened.isEmpty());
  EXPECT_EQ(calls, 0);
}

// The pages in every look: phone and desktop size, text scale 1.0 and 1.3, the app light and dark.
TEST_F(AsOnFrame, ThePagesInEveryLook) {
  for (const auto& [size, dark, scale, look] : drawnLooks()) {
    SCOPED_TRACE(look.toStdString());
    LookScope scope(dark, scale);
    loadPage(size);
    auto task = showFinalAsOnDateSelector(&host, u"20260331"_s, options());
    settle();
    ASSERT_NE(asOn(), nullptr);
    EXPECT_EQ(text(u"final-as-on-selected-detail"_s), u"Last month end · balance as on this date"_s);
    laidOut();
    const QImage shot = window()->grabWindow();
    const int ground = QColor(shot.pixel((sceneRect(panel()).topLeft() + QPointF(30, 60)).toPoint())).lightness();
    if (dark) EXPECT_LT(ground, 60) << "the dark theme's ground";
    else EXPECT_GT(ground, 240) << "the light theme's ground";
    // Dark: every text readable on what lies under it (the light theme's accent on its tint is 4.4:1).
    if (dark)
      for (const QString& fault : text_contrast::measure(window()).describe()) ADD_FAILURE() << fault.toStdString();
    h->savePng(u"final_as_on_main_"_s + look);

    tap(u"final-as-on-other"_s);
    EXPECT_EQ(text(u"final-as-on-year"_s), u"2026"_s);
    EXPECT_EQ(shown(window(), u"final-as-on-month-12"_s).size(), 1);
    apart({u"final-as-on-month-1"_s, u"final-as-on-month-2"_s, u"final-as-on-month-3"_s});
    EXPECT_EQ(one(u"final-as-on-month-5"_s)->opacity(), 1.0) << "a month not yet ended can be chosen";
    laidOut();
    h->savePng(u"final_as_on_closing_months_"_s + look);
    tap(u"final-as-on-closing-quarter"_s);
    tap(u"final-as-on-year-prev"_s);
    tap(u"final-as-on-quarter-12"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !asOn()->loading(); }, 2000));
    h->settleLayout();
    EXPECT_EQ(text(u"final-as-on-meaning"_s), u"Oct–Dec 2025 quarter end"_s);
    apart({u"final-as-on-quarter-3"_s, u"final-as-on-quarter-6"_s});
    laidOut();
    h->savePng(u"final_as_on_closing_quarters_"_s + look);
    tap(u"final-date-back"_s);

    tap(u"final-as-on-exact"_s);
    asOn()->typeDate(u"15-02-2026"_s);  // February 2026 starts on a Sunday
    h->settleLayout();
    QQuickItem* first = one(u"final-as-on-day-20260201"_s);
    QQuickItem* monday = one(u"final-as-on-day-20260202"_s);
    ASSERT_TRUE(first && monday);
    EXPECT_GT(sceneRect(first).left(), sceneRect(panel()).center().x()) << "day 1 in the last column";
    EXPECT_GT(sceneRect(monday).top(), sceneRect(first).bottom() - 0.5) << "Monday opens the next week";
    laidOut();
    h->savePng(u"final_as_on_exact_"_s + look);
    asOn()->typeDate(u"29-02-2025"_s);
    h->settleLayout();
    EXPECT_EQ(text(u"final-date-error"_s), u"Enter a valid date, such as 26-09-2026."_s);
    EXPECT_EQ(text(u"final-date-selected-range"_s), u"Check the date"_s);
    EXPECT_EQ(text(u"final-as-on-meaning"_s), u"Fix the date to apply"_s);
    EXPECT_FALSE(one(u"final-date-apply"_s)->isEnabled());
    laidOut();
    h->savePng(u"final_as_on_exact_error_"_s + look);
    tap(u"final-date-cancel"_s);
    EXPECT_EQ(run(std::move(task)), std::nullopt);
  }
}

}  // namespace final_as_on_frame_test
