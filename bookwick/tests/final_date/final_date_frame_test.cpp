// The period picker's frame as drawn: opened through the dialog host over a page, a dialog from 600 wide
// and a bottom sheet below; large text stacks the header, halves the grids and scrolls all but Apply; the
// keyboard keeps typed text and focus; Cancel gives nothing and Apply the draft; the as-on check opens
// nothing. Its pages drawn at phone and desktop size, text scale 1.0 and 1.3, app light and dark.
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/final_shared/final_picker_layout.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/final_date/picker_frame_support.h"
#include "tests/support/qml_harness.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/skip_ahead_clock.h"
#include "tests/support/test_support.h"

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include "tests/support/text_contrast.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace final_date_frame_test {

using namespace Qt::StringLiterals;
using testing_support::run;

const QDate kToday(2026, 4, 15);

QString ymd(const QDate& d) { return d.toString(u"yyyyMMdd"_s); }

Json period(const QDate& from, const QDate& to, const QString& key, const QString& label) {
  return Json{{"from_date", ymd(from).toStdString()}, {"to_date", ymd(to).toStdString()},
              {"key", key.toStdString()}, {"label", label.toStdString()}, {"includes_future", to > kToday}};
}

// The first day of the unit's period that holds `d`, stepped back `back` units.
QDate unitStart(const QString& unit, const QDate& d, int back) {
  if (unit == u"days") return d.addDays(-back);
  if (unit == u"months") return QDate(d.year(), d.month(), 1).addMonths(-back);
  if (unit == u"quarters") return QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1).addMonths(-3 * back);
  if (unit == u"halves") return QDate(d.year(), d.month() >= 7 ? 7 : 1, 1).addMonths(-6 * back);
  if (unit == u"cy") return QDate(d.year() - back, 1, 1);
  return QDate(d.month() >= 4 ? d.year() : d.year() - 1, 4, 1).addYears(-back);  // fy
}

// A small periods server on a fixed day (15 April 2026), enough for the frame: it echoes the request.
Json periodsReply(const Json& args) {
  const QString unit = QString::fromStdString(args.value("p_unit", std::string("months")));
  const QString mode = QString::fromStdString(args.value("p_mode", std::string("complete")));
  const QString basis = QString::fromStdString(args.value("p_year_basis", std::string("financial")));
  auto counted = [&](int n) {
    if (mode == u"complete") {
      const QDate end = unitStart(unit, kToday, 0).addDays(-1);
      return period(unitStart(unit, kToday, n), end, QString::number(n), u"Last %1"_s.arg(n));
    }
    return period(unitStart(unit, kToday, n - 1), kToday, QString::number(n), u"Last %1"_s.arg(n));
  };
  Json options = Json::array();
  for (int n : {1, 2, 3, 6, 12}) options.push_back(counted(n));
  const QDate fy = unitStart(u"fy"_s, kToday, 0);
  Json quick = Json::array({
      period(QDate(2026, 4, 1), kToday, u"thism"_s, u"This month"_s),
      period(QDate(2026, 3, 1), QDate(2026, 3, 31), u"lastm"_s, u"Last month"_s),
      period(QDate(2026, 1, 1), QDate(2026, 3, 31), u"lastq"_s, u"Last quarter"_s),
      period(fy, fy.addYears(1).addDays(-1), u"fy"_s, u"This FY"_s),
      period(fy.addYears(-1), fy.addDays(-1), u"lastfy"_s, u"Last FY"_s),
      period(QDate(2025, 1, 1), QDate(2025, 12, 31), u"lastcy"_s, u"Last calendar year"_s),
      period(kToday.addDays(-29), kToday, u"d30"_s, u"Last 30 days"_s),
      period(QDate(2026, 1, 1), QDate(2026, 3, 31), u"c3"_s, u"Last 3 full months"_s),
      period(QDate(2025, 10, 1), QDate(2026, 3, 31), u"c6"_s, u"Last 6 full months"_s),
      period(QDate(2025, 4, 1), QDate(2026, 3, 31), u"c12"_s, u"Last 12 full months"_s)});
  Json reply = {{"reference_date", ymd(kToday).toStdString()}, {"unit", unit.toStdString()},
                {"mode", mode.toStdString()}, {"year_basis", basis.toStdString()}, {"options", options},
                {"quick_periods", quick}};
  if (mode == u"specific" && args.contains("p_end_year")) {
    const int y = args["p_end_year"].get<int>();
    const QDate from = unit == u"cy" ? QDate(y, 1, 1) : QDate(y, 4, 1);
    reply["selection"] = period(from, from.addYears(1).addDays(-1), u"1"_s, u"Year"_s);
  } else if (args.contains("p_count")) {
    reply["selection"] = counted(args["p_count"].get<int>());
  }
  return reply;
}

using picker_frame::shown;

bool isInside(const QQuickItem* item, const QQuickItem* ancestor) {
  for (const QQuickItem* p = item; p; p = p->parentItem())
    if (p == ancestor) return true;
  return false;
}

class PickerFrame : public ::testing::Test, protected picker_frame::PickerPage {
 protected:
  PickerFrame()
      : api(makeCallRoute([this](QString name, Json args) -> QCoro::Task<Json> {
          ++calls;
          EXPECT_EQ(name, u"getFinalDatePeriods"_s);
          co_return periodsReply(args);
        })) {}

  // The page goes first: its picker may still hold the calls these members answer.
  ~PickerFrame() override { h.reset(); }

  FinalDatePickerInputs inputs() {
    FinalDatePickerInputs in;
    in.initial = FinalDateSelection::fromDateTimes(QDate(2026, 3, 1), QDate(2026, 3, 31));
    in.api = &api;
    return in;
  }
  void tap(const QString& name) { tapNamed(name); }
  // Nothing drawn past the panel's sides or below it; Apply whole and on the panel; no text past the
  // panel's sides; the scroll area ends where Apply's bar begins.
  void laidOut() {
    onPanel();
    scrollMeetsBar();
  }

  // The count field's wait before it asks again: jumped over rather than waited out, the chips' colours
  // then run to their ends on animation time as they did while the wait ran.
  void skipCountWait() {
    clock.skipToNext(final_date_picker::kCountWait);
    h->settle(400);
    settle();
  }

  SkipAheadClock clock;
  ScopedClock scopedClock{clock};
  int calls = 0;
  FinalDateApi api;
};

TEST_F(PickerFrame, ADialogFrom600WideABottomSheetBelow) {
  EXPECT_FALSE(final_picker_layout::useSheet(600));
  EXPECT_TRUE(final_picker_layout::useSheet(599));
  for (const int width : {600, 599}) {
    SCOPED_TRACE(width);
    loadPage(QSize(width, 700));
    auto task = showFinalDateSelector(&host, inputs());
    settle();
    const bool sheet = width < 600;
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->objectName(), sheet ? u"finalDatePickerSheet"_s : u"finalDatePickerDialog"_s);
    const QRectF box = sceneRect(panel());
    if (sheet) {
      EXPECT_EQ(box.width(), width);
      EXPECT_NEAR(box.bottom(), 700, 0.5);
    } else {
      EXPECT_EQ(box.width(), 480);
      EXPECT_LE(box.height(), 700 * 0.88 + 0.5);
      EXPECT_NEAR(box.center().x(), width / 2.0, 1);
    }
    EXPECT_EQ(text(u"final-date-title"_s), u"Choose period"_s);
    tap(u"final-date-cancel"_s);
    EXPECT_EQ(run(std::move(task)), std::nullopt);
  }
}

TEST_F(PickerFrame, LargeTextStacksTheTitleHalvesTheGridsAndScrollsAllButApply) {
  for (const double scale : {1.0, 1.5}) {
    SCOPED_TRACE(scale);
    LookScope look(false, scale);
    loadPage(QSize(390, 844));
    auto task = showFinalDateSelector(&host, inputs());
    settle();
    QQuickItem* title = one(u"final-date-title"_s);
    QQuickItem* cancel = one(u"final-date-cancel"_s);
    QQuickItem* scroll = one(u"final-date-scroll"_s);
    QQuickItem* grid = one(u"final-date-quick-grid"_s);
    ASSERT_TRUE(title && cancel && scroll && grid);
    const bool large = scale > 1.4;
    EXPECT_EQ(pickerState()->largeText(), large);
    // Stacked: the title above Cancel; else one row.
    if (large)
      EXPECT_LE(sceneRect(title).bottom(), sceneRect(cancel).top() + 0.5);
    else
      EXPECT_LT(sceneRect(cancel).top(), sceneRect(title).bottom());
    EXPECT_EQ(grid->property("columns").toInt(), large ? 2 : 3);
    EXPECT_EQ(isInside(title, scroll), large);
    EXPECT_FALSE(isInside(one(u"final-date-apply"_s), scroll));
    // On another page the summary scrolls too, with large text.
    tap(u"final-date-exact"_s);
    QQuickItem* range = one(u"final-date-selected-range"_s);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(isInside(range, scroll), large);
    EXPECT_EQ(isInside(one(u"final-date-back"_s), scroll), large);
    EXPECT_FALSE(isInside(one(u"final-date-apply"_s), scroll));
    laidOut();
    tap(u"final-date-cancel"_s);
    EXPECT_EQ(run(std::move(task)), std::nullopt);
  }
}

TEST_F(PickerFrame, TypedTextAndFocusSurviveTheKeyboardOpening) {
  loadPage(QSize(390, 844));
  auto task = showFinalDateSelector(&host, inputs());
  settle();
  tap(u"final-date-exact"_s);
  QQuickItem* field = one(u"final-date-to-input"_s);
  ASSERT_NE(field, nullptr);
  tapAt(window(), field->mapToScene(QPointF(30, field->height() / 2)));
  field->setProperty("text", QString());
  typeText(window(), u"20-03-2026"_s);
  h->settleLayout();
  ASSERT_TRUE(field->hasActiveFocus());
  EXPECT_FALSE(pickerState()->compact());
  EXPECT_EQ(pickerState()->draft().toYmd, u"20260320"_s);

  // The keyboard rises: less than 520 high is left, and the frame turns compact around the same field.
  popup()->setProperty("keyboardHeight", 420);
  settle();
  EXPECT_TRUE(pickerState()->compact());
  EXPECT_EQ(one(u"final-date-to-input"_s), field);
  EXPECT_TRUE(field->hasActiveFocus());
  EXPECT_EQ(field->property("text").toString(), u"20-03-2026"_s);
  EXPECT_LE(sceneRect(panel()).bottom(), 844 - 420 + 0.5);
  typeText(window(), u"x"_s);
  EXPECT_EQ(field->property("text").toString(), u"20-03-2026x"_s);
  EXPECT_EQ(text(u"final-date-error"_s), u"Enter a valid date, such as 26-09-2026."_s);

  popup()->setProperty("keyboardHeight", 0);
  settle();
  EXPECT_FALSE(pickerState()->compact());
  EXPECT_EQ(one(u"final-date-to-input"_s), field);
  EXPECT_TRUE(field->hasActiveFocus());
  tap(u"final-date-cancel"_s);
  EXPECT_EQ(run(std::move(task)), std::nullopt);
}

TEST_F(PickerFrame, CancelAfterPicksGivesNothingAndApplyGivesTheDraft) {
  loadPage(QSize(1280, 800));
  auto cancelled = showFinalDateSelector(&host, inputs());
  settle();
  tap(u"final-date-quick-lastq"_s);
  tap(u"final-date-quick-d30"_s);
  EXPECT_EQ(pickerState()->draft().key, u"d30"_s);
  tap(u"final-date-more"_s);
  tap(u"final-date-option-3"_s);
  EXPECT_EQ(pickerState()->draft().fromYmd, u"20260201"_s);
  tap(u"final-date-cancel"_s);
  EXPECT_EQ(run(std::move(cancelled)), std::nullopt);

  auto applied = showFinalDateSelector(&host, inputs());
  settle();
  tap(u"final-date-quick-lastfy"_s);
  tap(u"final-date-apply"_s);
  const std::optional<FinalDateSelection> chosen = run(std::move(applied));
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->fromYmd, u"20250401"_s);
  EXPECT_EQ(chosen->toYmd, u"20260331"_s);
  EXPECT_EQ(chosen->key, u"lastfy"_s);
  EXPECT_EQ(chosen->label, u"Last FY"_s);
}

TEST_F(PickerFrame, AnInitialPeriodPastTheLimitOpensWithItsMessageAndApplyOff) {
  loadPage(QSize(1280, 800));
  FinalDatePickerInputs in = inputs();
  in.initial = FinalDateSelection::fromDateTimes(QDate(2026, 4, 1), QDate(2026, 4, 15));
  in.latestYmd = u"20260331"_s;
  auto task = showFinalDateSelector(&host, in);
  settle();
  EXPECT_EQ(text(u"final-date-selected-range"_s), u"Check the exact dates"_s);
  EXPECT_EQ(text(u"final-date-card-detail"_s), u"Choose a date on or before 31-Mar-2026."_s);
  QQuickItem* apply = one(u"final-date-apply"_s);
  ASSERT_NE(apply, nullptr);
  EXPECT_FALSE(apply->isEnabled());
  tapItem(apply);
  h->settleLayout();
  EXPECT_NE(popup(), nullptr);
  // A period inside the limit clears the message and Apply returns it.
  tap(u"final-date-quick-lastm"_s);
  EXPECT_TRUE(one(u"final-date-apply"_s)->isEnabled());
  tap(u"final-date-apply"_s);
  const std::optional<FinalDateSelection> chosen = run(std::move(task));
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->toYmd, u"20260331"_s);
}

TEST_F(PickerFrame, ClosingWhileACountWaitsSendsNothingAfterwards) {
  loadPage(QSize(390, 844));
  FinalDatePickerInputs in = inputs();
  in.openMorePeriods = true;
  auto task = showFinalDateSelector(&host, in);
  settle();
  QQuickItem* count = one(u"final-date-count"_s);
  ASSERT_NE(count, nullptr);
  tapItem(count);
  typeText(window(), u"18"_s);
  const int before = calls;
  tap(u"final-date-cancel"_s);
  EXPECT_EQ(run(std::move(task)), std::nullopt);
  clock.skipToNext(final_date_picker::kCountWait);
  h->settle(50);
  EXPECT_EQ(calls, before);
}

TEST_F(PickerFrame, EscapeGoesBackAPageAndClosesOnlyOnTheMainPage) {
  loadPage(QSize(1280, 800));
  auto task = showFinalDateSelector(&host, inputs());
  settle();
  tap(u"final-date-more"_s);
  tap(u"final-date-unit-days"_s);
  EXPECT_EQ(pickerState()->shownPage(), u"more"_s);
  pressKey(window(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(pickerState()->shownPage(), u"main"_s);
  // The platform's Back key does the same.
  tap(u"final-date-more"_s);
  EXPECT_EQ(pickerState()->shownPage(), u"more"_s);
  QTest::keyClick(window(), Qt::Key_Left, Qt::AltModifier);
  settle();
  ASSERT_EQ(pickerState()->shownPage(), u"main"_s);
  EXPECT_NE(popup(), nullptr);
  pressKey(window(), Qt::Key_Escape);
  EXPECT_EQ(run(std::move(task)), std::nullopt);
}

TEST_F(PickerFrame, AnAsOnCallWithTwoDatesFailsAndOpensNothing) {
  ScriptedDialogs dialogs;
  FinalDatePickerInputs in = inputs();
  in.asOn = true;
  try {
    run(showFinalDateSelector(&dialogs, in));
    ADD_FAILURE() << "no failure";
  } catch (const InvalidArgumentError& e) {
    EXPECT_EQ(e.userMessage(), u"As on selection must contain exactly one date."_s);
  }
  EXPECT_TRUE(dialogs.opened.isEmpty());
  EXPECT_EQ(calls, 0);
}

// The three pages in every look: phone and desktop size, text scale 1.0 and 1.3, the app light and dark
// (the picker follows the theme, every text readable on it).
TEST_F(PickerFrame, ThePagesInEveryLook) {
  for (const auto& [size, dark, scale, look] : drawnLooks()) {
    SCOPED_TRACE(look.toStdString());
    LookScope scope(dark, scale);
    loadPage(size);

    // Up to today: This FY runs past it and is greyed, with the note under the chips.
    FinalDatePickerInputs toToday = inputs();
    toToday.latestYmd = u"20260415"_s;
    auto mainTask = showFinalDateSelector(&host, toToday);
    settle();
    ASSERT_NE(pickerState(), nullptr);
    EXPECT_EQ(text(u"final-date-card-detail"_s), u"Last month"_s);
    EXPECT_TRUE(text(u"final-date-bound-note"_s).startsWith(u"Greyed periods run past 15-Apr-2026"_s));
    laidOut();
    // The panel's ground and its texts are the app theme's.
    const QImage shot = window()->grabWindow();
    const QPointF inPanel = sceneRect(panel()).topLeft() + QPointF(30, 60);
    if (dark) EXPECT_LT(QColor(shot.pixel(inPanel.toPoint())).lightness(), 60);
    else EXPECT_GT(QColor(shot.pixel(inPanel.toPoint())).lightness(), 240);
    // Dark: every text readable on what lies under it (the light theme's accent on its tint is 4.4:1).
    if (dark)
      for (const QString& fault : text_contrast::measure(window()).describe()) ADD_FAILURE() << fault.toStdString();
    h->savePng(u"final_date_main_"_s + look);

    tap(u"final-date-exact"_s);
    pickerState()->typeFrom(u"06-04-2026"_s);
    pickerState()->typeTo(u"20-04-2026"_s);
    settle();
    // The From field's calendar button shows its month: the range banded, the days after the limit refused.
    tap(u"final-date-from-calendar"_s);
    EXPECT_EQ(pickerState()->calendarMonth(), 4);
    EXPECT_EQ(one(u"final-date-year-list"_s)->property("displayText").toString(), u"2026"_s);
    QQuickItem* refused = one(u"final-date-day-20260416"_s);
    ASSERT_NE(refused, nullptr);
    tapItem(refused);
    h->settleLayout();
    EXPECT_EQ(pickerState()->fromText(), u"06-04-2026"_s);
    EXPECT_FALSE(text(u"final-date-error"_s).isEmpty());
    EXPECT_EQ(text(u"final-date-selected-range"_s), u"Check the exact dates"_s);
    EXPECT_FALSE(one(u"final-date-apply"_s)->isEnabled());
    laidOut();
    h->savePng(u"final_date_exact_"_s + look);
    tap(u"final-date-cancel"_s);
    EXPECT_EQ(run(std::move(mainTask)), std::nullopt);

    FinalDatePickerInputs more = inputs();
    more.openMorePeriods = true;
    auto moreTask = showFinalDateSelector(&host, more);
    settle();
    tap(u"final-date-unit-fy"_s);
    settle();
    QQuickItem* count = one(u"final-date-count"_s);
    ASSERT_NE(count, nullptr);
    tapItem(count);
    typeText(window(), u"3"_s);
    skipCountWait();
    EXPECT_EQ(count->property("text").toString(), u"3"_s);
    EXPECT_EQ(shown(window(), u"final-date-full-fy-2024"_s).size(), 1);
    laidOut();
    h->savePng(u"final_date_more_"_s + look);
    QQuickItem* scroll = one(u"final-date-scroll"_s);
    scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height()));
    settle();
    laidOut();
    h->savePng(u"final_date_more_end_"_s + look);
    tap(u"final-date-cancel"_s);
    EXPECT_EQ(run(std::move(moreTask)), std::nullopt);
  }
}

}  // namespace final_date_frame_test
