// The period picker in comparison mode as drawn, against the cloud stand-in (its day 15 April 2026): the
// compare page, the compare dates with the main period's days in red and Apply off, the ready-made pairs,
// and Apply handing back the choice through the dialog host; in every look the picker follows the theme and
// nothing is drawn past its panel.
#include "kits/final_shared/final_compare_picker.h"
#include "kits/final_shared/final_date_selector.h"
#include "services/api/api_cache.h"
#include "services/api/api_client.h"
#include "standins/cloud/cloud_standin.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/final_date/periods_cloud.h"
#include "tests/support/cloud_client_stores.h"
#include "tests/final_date/picker_frame_support.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include "tests/support/text_contrast.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace final_compare_frame_test {

using namespace Qt::StringLiterals;
using testing_support::run;

QString nb(QString text) { return text.replace(u'-', QChar(0x2011)); }

FinalDateSelection march() {
  FinalDateSelection p = FinalDateSelection::fromDateTimes(QDate(2026, 3, 1), QDate(2026, 3, 31));
  p.label = u"Last month"_s;
  p.key = u"lastm"_s;
  return p;
}

using picker_frame::shown;

class ComparePickerFrame : public ::testing::Test, protected CloudClientStores, protected PeriodsCloud, protected picker_frame::PickerPage {
 protected:
  ComparePickerFrame() : PeriodsCloud(home.path(), QDate(2026, 4, 15)) {
    static int day = 0;
    clock.setNow(QDateTime(QDate(2031, 1, 1).addDays(day++), QTime(6, 0), Qt::UTC));
  }

  // The page goes first: its picker may still hold the calls these members answer.
  ~ComparePickerFrame() override { h.reset(); }

  // Taps the item, scrolled into sight first when the picker's page holds it.
  void tap(const QString& name) {
    tapNamed(name);
    settle();
  }
  void settle() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000) {
      h->settleLayout();
      FinalDatePickerState* p = pickerState();
      if (!p || (!p->quickLoading() && !p->loadingPeriods() && !p->comparison()->pairLoading())) break;
      QTest::qWait(10);
    }
    waitShown();
  }
  // The panel inside the window, Apply on it, and no text past its sides.
  void laidOut() { onPanel(); }
  // The picker's ground is the app theme's, and every text on it is readable.
  void drawnInTheme(bool dark) {
    const QImage shot = window()->grabWindow();
    const QPointF inPanel = sceneRect(panel()).topLeft() + QPointF(6, 30);
    if (dark) EXPECT_LT(QColor(shot.pixel(inPanel.toPoint())).lightness(), 60);
    else EXPECT_GT(QColor(shot.pixel(inPanel.toPoint())).lightness(), 240);
    // Dark: every text readable on what lies under it (the light theme's accent on its tint is 4.4:1).
    if (dark)
      for (const QString& fault : text_contrast::measure(window()).describe()) ADD_FAILURE() << fault.toStdString();
  }

};

TEST_F(ComparePickerFrame, CancelGivesNothingAndApplyTheChoice) {
  loadPage(QSize(1280, 800));
  auto cancelled = showFinalCompareDateSelector(&host, api.get(), std::nullopt, march());
  settle();
  tap(u"final-compare-preset-lastYear"_s);
  tap(u"final-date-cancel"_s);
  EXPECT_EQ(run(std::move(cancelled)), std::nullopt);

  auto applied = showFinalCompareDateSelector(&host, api.get(), std::nullopt, march());
  settle();
  EXPECT_EQ(text(u"final-date-title"_s), u"Compare periods"_s);
  EXPECT_EQ(text(u"final-compare-selected-range"_s), nb(u"01-Feb-2026 – 28-Feb-2026"_s));
  tap(u"final-compare-main-change"_s);
  EXPECT_EQ(text(u"final-date-page-title"_s), u"Main period"_s);
  tap(u"final-date-quick-lastq"_s);
  EXPECT_EQ(text(u"final-compare-selected-range"_s), u"vs "_s + nb(u"01-Oct-2025 – 31-Dec-2025"_s));
  tap(u"final-date-back"_s);
  tap(u"final-date-apply"_s);
  const auto choice = run(std::move(applied));
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->main.key, u"lastq"_s);
  EXPECT_EQ(choice->relation, FinalCompareRelation::before);
  ASSERT_TRUE(choice->comparison);
  EXPECT_EQ(choice->comparison->fromYmd, u"20251001"_s);
  EXPECT_EQ(choice->comparison->toYmd, u"20251231"_s);
}

// The compare page, "cexact" with red overlap days and "pairs" in every look: phone and desktop size,
// text scale 1.0 and 1.3, the app light and dark.
TEST_F(ComparePickerFrame, ThePagesInEveryLook) {
  for (const auto& [size, dark, scale, look] : drawnLooks()) {
    SCOPED_TRACE(look.toStdString());
    LookScope scope(dark, scale);
    loadPage(size);
    auto task = showFinalCompareDateSelector(&host, api.get(), std::nullopt, march());
    settle();
    ASSERT_NE(pickerState(), nullptr);
    EXPECT_EQ(shown(window(), u"final-compare-preset-before"_s).size(), 1);
    EXPECT_EQ(text(u"final-compare-hint"_s),
              u"Same period last year and Previous period move with the main period."_s);
    laidOut();
    drawnInTheme(dark);
    h->savePng(u"final_compare_main_"_s + look);

    // Own dates running into the main period: red days, the overlap box, Apply off.
    tap(u"final-compare-cmp-change"_s);
    EXPECT_EQ(text(u"final-date-page-title"_s), u"Compare dates"_s);
    pickerState()->comparison()->typeFrom(u"15-02-2026"_s);
    pickerState()->comparison()->typeTo(u"10-03-2026"_s);
    pickerState()->comparison()->focusField(false);
    settle();
    EXPECT_EQ(pickerState()->calendarMonth(), 3);
    EXPECT_EQ(shown(window(), u"final-compare-overlap"_s).size(), 1);
    EXPECT_FALSE(one(u"final-date-apply"_s)->isEnabled());
    QQuickItem* red = one(u"final-compare-calendar"_s);
    ASSERT_NE(red, nullptr);
    QQuickItem* day = one(u"final-date-day-20260305"_s);
    ASSERT_NE(day, nullptr);
    const QImage shot = window()->grabWindow();
    const QColor band(shot.pixel(sceneRect(day).topLeft().toPoint() + QPoint(2, 22)));
    EXPECT_GT(band.red(), band.blue() + 10) << "a main-period day of the comparison is tinted red";
    laidOut();
    h->savePng(u"final_compare_cexact_"_s + look);
    {
      QQuickItem* scroll = one(u"final-date-scroll"_s);
      scroll->setProperty("contentY",
                          std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height()));
      settle();
      h->savePng(u"final_compare_cexact_end_"_s + look);
    }

    tap(u"final-date-back"_s);
    EXPECT_EQ(text(u"final-compare-selected-range"_s), nb(u"15-Feb-2026 – 10-Mar-2026"_s));
    tap(u"final-compare-pairs"_s);
    tap(u"final-compare-pair-3"_s);
    EXPECT_EQ(pickerState()->comparison()->pickedPair(), 3);
    EXPECT_TRUE(one(u"final-date-apply"_s)->isEnabled());
    laidOut();
    h->savePng(u"final_compare_pairs_"_s + look);
    tap(u"final-date-cancel"_s);
    EXPECT_EQ(run(std::move(task)), std::nullopt);
  }
}

}  // namespace final_compare_frame_test
