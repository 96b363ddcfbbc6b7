// The period picker's state: the date check as a table, the calendar's months and taps, the pages and
// their way back, the naming of counted periods, a picker whose page went while its periods loaded, and
// (against the cloud stand-in) the quick choices, the More periods page with its typed count and the full years.
#include "core/clock.h"
#include "core/errors.h"
#include "core/latch.h"
#include "kits/final_shared/final_date_selector.h"
#include "services/api/api_cache.h"
#include "services/api/api_client.h"
#include "services/api/cloud_session.h"
#include "standins/cloud/cloud_standin.h"
#include "tests/final_date/date_periods.h"
#include "tests/final_date/periods_cloud.h"
#include "tests/support/cloud_client_stores.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <new>
#include <nlohmann/json.hpp>

namespace final_date_picker_test {

using date_periods::period;
using testing_support::run;

QString s(const char* t) { return QString::fromUtf8(t); }

// A null entry in a case table means no limit at all and becomes nullopt; an empty string would
// instead become a limit that is present but blank.
std::optional<QString> opt(const char* t) { return t ? std::optional<QString>(s(t)) : std::nullopt; }

// Limits, api and the other inputs stay at their defaults, so a test sets just what it is about. A
// picker that will be started also needs api, which open() of the cloud fixture fills in.
FinalDatePickerInputs inputs(const FinalDateSelection& initial) {
  FinalDatePickerInputs in;
  in.initial = initial;
  return in;
}

// A picker that has not started: nothing is asked of any server.
// A model's rows as maps by role name.
QVariantList maps(const KeyedListModelBase* model) {
  // The tests compare what the page would read from the model: each row is looked up by role name,
  // so a renamed role shows up as an empty value.
  QVariantList out;
  for (int i = 0; i < model->count(); ++i) out << model->get(i);
  return out;
}

// Stops after setInputs(): without start() no periods are loaded, so the chips are just the
// caller's own and the dates, pages and names can be checked with no server or event loop.
std::unique_ptr<FinalDatePickerState> picker(FinalDatePickerInputs in) {
  auto state = std::make_unique<FinalDatePickerState>();
  state->setInputs(std::move(in));
  return state;
}

// Looks among the cells of the month now on show, so the calendar must stand on the day's month
// first. For a date that is not there an empty map comes back, whose flags all read as false.
QVariantMap cellOf(const FinalDatePickerState& p, const char* ymd) {
  for (const QVariant& c : maps(p.calendarCells()))
    if (c.toMap().value(s("ymd")).toString() == s(ymd)) return c.toMap();
  return {};
}

// Each row types a From and a To and expects either one message or a draft. The rows with two
// faults fix which message wins: with limits 1 to 30 April 2025, the pair 31 March to 1 May breaks
// both, and the earliest limit is the one reported.
TEST(FinalDatePickerDates, TypedDatesAreCheckedInOrder) {
  struct Case {
    const char* from;
    const char* to;
    const char* earliest;
    const char* latest;
    const char* earliestTo;
    const char* error;       // null: valid
    const char* draftFrom;   // when valid
    const char* draftTo;
  };
  // Typed dates are read day first, with slashes, dots or dashes, or as eight digits starting with
  // the year. So 1/4/25 is 1 April 2025 and gives 20250401, and a two-digit 25 lands in 2025. The
  // bounds 1900 and 2100 both count as inside.
  const Case cases[] = {
      {"31-02-2026", "01-03-2026", nullptr, nullptr, nullptr, "Enter a valid date, such as 26-09-2026.", nullptr,
       nullptr},
      {"01-03-2026", "", nullptr, nullptr, nullptr, "Enter a valid date, such as 26-09-2026.", nullptr, nullptr},
      {"1/4/25", "30.4.25", nullptr, nullptr, nullptr, nullptr, "20250401", "20250430"},
      {"20250401", "20250430", nullptr, nullptr, nullptr, nullptr, "20250401", "20250430"},
      {"01-01-1899", "01-01-2000", nullptr, nullptr, nullptr, "Choose dates between 1900 and 2100.", nullptr, nullptr},
      {"01-01-2100", "01-01-2101", nullptr, nullptr, nullptr, "Choose dates between 1900 and 2100.", nullptr, nullptr},
      {"01-01-1900", "31-12-2100", nullptr, nullptr, nullptr, nullptr, "19000101", "21001231"},
      {"02-04-2025", "01-04-2025", nullptr, nullptr, nullptr, "To date must be on or after From date.", nullptr,
       nullptr},
      {"02-04-2025", "02-04-2025", nullptr, nullptr, nullptr, nullptr, "20250402", "20250402"},
      {"01-04-2025", "01-05-2025", nullptr, "20250430", nullptr, "Choose a date on or before 30-Apr-2025.", nullptr,
       nullptr},
      {"01-04-2025", "30-04-2025", nullptr, "20250430", nullptr, nullptr, "20250401", "20250430"},
      {"31-03-2025", "01-05-2025", "20250401", "20250430", nullptr, "Choose a date on or after 01-Apr-2025.", nullptr,
       nullptr},
      {"01-04-2025", "10-04-2025", "20250401", nullptr, "20250415", "Choose a To date on or after 15-Apr-2025.",
       nullptr, nullptr},
      // The To limit is checked before the order of the two dates.
      {"20-04-2025", "10-04-2025", "20250401", nullptr, "20250415", "Choose a To date on or after 15-Apr-2025.",
       nullptr, nullptr},
      {"01-04-2025", "15-04-2025", "20250401", nullptr, "20250415", nullptr, "20250401", "20250415"},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.from) + " .. " + c.to;
    // The picker starts with a named period so that a valid typed pair can be seen to replace it
    // with plain dates: the expected draft is built without the name Last FY or its key.
    const FinalDateSelection initial = period("20250410", "20250420", "Last FY", "lastfy");
    FinalDatePickerInputs in = inputs(initial);
    in.earliestYmd = opt(c.earliest);
    in.latestYmd = opt(c.latest);
    in.earliestToYmd = opt(c.earliestTo);
    auto p = picker(in);
    p->typeFrom(s(c.from));
    // Taken after From is typed, not before, because that step alone can already make a valid
    // draft. Typing 01-04-2025 against the opening To of 20 April gives 1 to 20 April; a bad To
    // must then leave that draft, not the opening one.
    const FinalDateSelection before = p->draft();
    p->typeTo(s(c.to));
    if (c.error) {
      EXPECT_EQ(p->dateError(), s(c.error)) << name;
      EXPECT_FALSE(p->applyEnabled()) << name;
      EXPECT_EQ(p->rangeLine(), s("Check the exact dates")) << name;
      EXPECT_EQ(p->cardDetail(), s(c.error)) << name;
      EXPECT_EQ(p->draft(), before) << name << ": an invalid pair leaves the draft";
      // Apply gives no selection while the dates are wrong, even though the draft still holds an
      // earlier valid period. A caller therefore cannot receive dates that differ from the ones on
      // screen.
      EXPECT_FALSE(p->apply()) << name;
    } else {
      EXPECT_EQ(p->dateError(), QString()) << name;
      EXPECT_EQ(p->draft(), period(c.draftFrom, c.draftTo)) << name;
      EXPECT_TRUE(p->applyEnabled()) << name;
      EXPECT_EQ(p->apply(), period(c.draftFrom, c.draftTo)) << name;
    }
  }
}

// The calendar runs from January 1900 to December 2100. At either end the button is off and the
// step itself does nothing, so the limit holds even when the method is called directly.
TEST(FinalDatePickerDates, TheCalendarStepsMonthsAndFillsFromThenTo) {
  auto p = picker(inputs(period("19000101", "19000131")));
  EXPECT_EQ(p->calendarYear(), 1900);
  EXPECT_EQ(p->calendarMonth(), 1);
  EXPECT_FALSE(p->previousMonthEnabled()) << "January 1900";
  p->previousMonth();
  EXPECT_EQ(p->calendarMonth(), 1);
  p->nextMonth();
  EXPECT_EQ(p->calendarMonth(), 2);
  EXPECT_TRUE(p->previousMonthEnabled());

  p->chooseYear(2100);
  p->chooseMonth(12);
  // Year and month are set separately and neither changes the other, so the two calls together
  // land on December 2100.
  EXPECT_EQ(p->calendarYear(), 2100);
  EXPECT_FALSE(p->nextMonthEnabled()) << "December 2100";
  p->nextMonth();
  // Both parts are checked, since a step that was not stopped would roll over to January 2101 and
  // change the year as well as the month.
  EXPECT_EQ(p->calendarYear(), 2100);
  EXPECT_EQ(p->calendarMonth(), 12);

  p->chooseYear(2025);
  EXPECT_EQ(p->calendarMonth(), 12) << "choosing a year keeps the month";
  p->nextMonth();
  EXPECT_EQ(p->calendarYear(), 2026);
  EXPECT_EQ(p->calendarMonth(), 1) << "December plus Next shows January";

  // January 2026 begins on a Thursday: four empty cells, five weeks.
  const QVariantList cells = maps(p->calendarCells());
  // Weeks start on Sunday, so Thursday the 1st sits at index 4, after blanks 0 to 3 whose day is
  // 0. Then 4 blanks and 31 days make exactly 35 cells, and the 31st is at index 34 with no blanks
  // after it.
  ASSERT_EQ(cells.size(), 35);
  EXPECT_EQ(cells[3].toMap().value(s("day")).toInt(), 0);
  EXPECT_EQ(cells[4].toMap().value(s("day")).toInt(), 1);
  EXPECT_EQ(cells[4].toMap().value(s("fullDate")).toString(), s("1 January 2026"));
  EXPECT_EQ(cells[34].toMap().value(s("day")).toInt(), 31);
}

// Taps take turns: one fills From, the next To, then From again, and the caption tells whose turn
// it is. An accepted tap is written into the field as text and goes through the same check as
// typed dates.
TEST(FinalDatePickerDates, TapsMakeARangeWithinTheLimits) {
  const FinalDateSelection initial = period("20251201", "20251231", "Last month", "lastm");
  FinalDatePickerInputs in = inputs(initial);
  in.latestYmd = opt("20260120");
  auto p = picker(in);
  p->openExact();
  EXPECT_EQ(p->shownPage(), s("exact"));
  EXPECT_EQ(p->calendarMonth(), 12) << "the calendar starts at the From date";
  EXPECT_EQ(p->calendarCaption(), s("Choose the From date."));
  // The calendar opened on December 2025, the month of From. It has to move to January 2026 before
  // the days tapped and looked up below are among its cells.
  p->nextMonth();
  p->tapDay(s("20260105"));
  EXPECT_EQ(p->fromText(), s("05-01-2026"));
  EXPECT_EQ(p->calendarCaption(), s("Choose the To date."));
  // To is still 31 December 2025 when From becomes 5 January 2026. The pair is in the wrong order,
  // so the named opening period stays as the draft until the second tap completes a valid range.
  EXPECT_EQ(p->draft(), initial) << "From after To is no draft";
  EXPECT_EQ(p->dateError(), s("To date must be on or after From date.")) << "the calendar never swaps the two";

  // The latest date is 20 January, so the 25th is refused. The refusal does not use up the turn
  // either: the tap on the 10th that follows still fills To.
  EXPECT_FALSE(cellOf(*p, "20260125").value(s("choosable")).toBool()) << "a day past the latest date";
  p->tapDay(s("20260125"));
  EXPECT_EQ(p->toText(), s("31-12-2025")) << "a refused day does not respond";
  p->tapDay(s("20260110"));
  EXPECT_EQ(p->toText(), s("10-01-2026"));
  EXPECT_EQ(p->draft(), period("20260105", "20260110"));
  EXPECT_EQ(p->calendarCaption(), s("Choose the From date."));
  // With 5 to 10 January chosen, the 5th rounds the band on the left and the 10th on the right.
  // The 7th lies in the band without being an end, and the 11th is outside it.
  EXPECT_TRUE(cellOf(*p, "20260105").value(s("roundLeft")).toBool());
  EXPECT_TRUE(cellOf(*p, "20260107").value(s("inBand")).toBool());
  EXPECT_FALSE(cellOf(*p, "20260107").value(s("isEnd")).toBool());
  EXPECT_TRUE(cellOf(*p, "20260110").value(s("roundRight")).toBool());
  EXPECT_FALSE(cellOf(*p, "20260111").value(s("inBand")).toBool());
  EXPECT_EQ(p->draftName(), s("Your dates"));
  EXPECT_EQ(p->rangeLine(), QString::fromUtf8("05‑Jan‑2026 – 10‑Jan‑2026")) << "non-breaking hyphens";

  // A field's calendar button shows that field's month and fills it next.
  p->openFieldCalendar(false);
  // The argument says which field the calendar fills: false is To, true is From.
  EXPECT_FALSE(p->editingFrom());
  p->typeTo(s("garbage"));
  // Moves the calendar away to June so that the return to January below can only come from
  // reopening the field. To holds unreadable text by then, but the draft still ends on 10 January
  // 2026 and supplies the month.
  p->chooseMonth(6);
  p->openFieldCalendar(false);
  EXPECT_EQ(p->calendarMonth(), 1) << "an unreadable field shows the draft's end";
  EXPECT_EQ(p->calendarYear(), 2026);
}

// The state's signals are split by part of the picker so that a keystroke does not refresh pages
// it has no bearing on. A property that moves to another group needs its change announced by that
// group's signal, or what shows it goes stale.
TEST(FinalDatePickerFrame, AChangeTellsOnlyTheGroupsItChanged) {
  auto p = picker(inputs(period("20250401", "20260331", "This FY", "fy")));
  p->openExact();
  std::map<std::string, int> told;
  // Counts the emissions of one signal under a readable name. The checks ask for at least one
  // where a change is due, since a group may be told more than once for a single keystroke, and
  // for exactly zero elsewhere.
  const auto count = [&](auto signal, const char* name) { QObject::connect(p.get(), signal, [&told, name] { ++told[name]; }); };
  count(&FinalDatePickerState::frameChanged, "frame");
  count(&FinalDatePickerState::summaryChanged, "summary");
  count(&FinalDatePickerState::mainPageChanged, "main");
  count(&FinalDatePickerState::exactPageChanged, "exact");
  count(&FinalDatePickerState::morePageChanged, "more");

  // A typed date: the field and the summary's range, nothing of the frame or the other pages.
  p->typeFrom(s("01-05-2025"));
  EXPECT_GE(told["exact"], 1);
  EXPECT_GE(told["summary"], 1);
  EXPECT_EQ(told["frame"], 0);
  EXPECT_EQ(told["main"], 0);
  EXPECT_EQ(told["more"], 0);

  // Nothing new: no group at all; a larger text: the frame.
  told.clear();
  // The same text again must be silent. The map is cleared first because reading it with square
  // brackets, as the checks above do, inserts zero entries, and then it would no longer be empty
  // even though nothing was told.
  p->typeFrom(s("01-05-2025"));
  EXPECT_TRUE(told.empty()) << told.begin()->first;
  // A scale of 1.6 crosses into large text, which changes the layout and so the frame, but neither
  // the chosen period nor the main page's choices.
  p->setTextScale(1.6);
  EXPECT_GE(told["frame"], 1);
  EXPECT_EQ(told["summary"], 0);
  EXPECT_EQ(told["main"], 0);
}

TEST(FinalDatePickerFrame, PagesGoBackTheWayTheyCame) {
  auto p = picker(inputs(period("20250401", "20260331", "This FY", "fy")));
  EXPECT_EQ(p->headerTitle(), s("Choose period"));
  EXPECT_TRUE(p->onMain());
  p->openExact();
  EXPECT_EQ(p->headerTitle(), s("Exact date range"));
  // Opening a page pushes the one it came from, so the stack holds the way back and not the page
  // on show.
  EXPECT_EQ(p->pageStack(), QStringList{s("main")});
  // The result tells the caller whether to close the picker. Off the main page the call goes back
  // a page and returns false; on the main page it changes nothing and returns true.
  EXPECT_FALSE(p->systemBack()) << "the back gesture goes back a page off the main page";
  EXPECT_TRUE(p->onMain());
  EXPECT_TRUE(p->systemBack()) << "and closes the picker on it";

  FinalDatePickerInputs in = inputs(period("20250401", "20260331", "This FY", "fy"));
  // Opening straight on More periods leaves nothing on the stack, so going back cannot pop a page
  // and falls to the main page instead of leaving the picker without one.
  in.openMorePeriods = true;
  auto more = picker(in);
  EXPECT_EQ(more->shownPage(), s("more"));
  EXPECT_EQ(more->headerTitle(), s("More periods"));
  more->back();
  EXPECT_TRUE(more->onMain()) << "an empty stack goes back to the main page";
}

// Two things can each bring the grids down to two columns: large text at any width, or a page
// narrower than 330. Each is changed here with the other held at a value that asks for three.
TEST(FinalDatePickerFrame, LargeTextAndNarrowPagesTakeTwoColumns) {
  auto p = picker(inputs(period("20250401", "20260331")));
  p->setPageWidth(448);
  EXPECT_EQ(p->gridColumns(), 3);
  EXPECT_TRUE(p->fieldsSideBySide());
  EXPECT_FALSE(p->compact());
  // The border itself: 14 times 20/14 is 20, and large text begins only above that. At 1.5 the
  // same text is 21 and counts as large.
  p->setTextScale(20.0 / 14.0);
  EXPECT_FALSE(p->largeText()) << "14 drawn at exactly 20 is not large";
  p->setTextScale(1.5);
  EXPECT_TRUE(p->largeText()) << "14 becomes 21";
  EXPECT_EQ(p->gridColumns(), 2);
  EXPECT_TRUE(p->compact());
  EXPECT_FALSE(p->fieldsSideBySide());
  // Back to normal text so that width alone decides. The limit lies between 329, which gives two
  // columns, and 330, which gives three.
  p->setTextScale(1.0);
  p->setPageWidth(329);
  EXPECT_EQ(p->gridColumns(), 2);
  EXPECT_FALSE(p->fieldsSideBySide());
  p->setPageWidth(330);
  EXPECT_EQ(p->gridColumns(), 3);
  // Compact has two causes as well. Text is at normal size by now, so here it comes from the
  // height alone, 519 being one short of 520.
  p->setAvailableHeight(519);
  EXPECT_TRUE(p->compact()) << "less than 520 high, as with the keyboard open";
}

TEST(FinalDatePickerFrame, AsOnNeedsOneDateAndNothingToAvoid) {
  // Turns the check's outcome into one string to compare: the message of the error it throws, or
  // the word opens when it returns normally.
  const auto failure = [](FinalDatePickerInputs in) -> QString {
    try {
      checkFinalDateSelectorArguments(in);
    } catch (const InvalidArgumentError& e) {
      return e.userMessage();
    }
    return s("opens");
  };
  const auto asOn = [](const char* from, const char* to, std::optional<FinalDateSelection> avoid) {
    FinalDatePickerInputs in = inputs(period(from, to));
    in.asOn = true;
    in.mustNotOverlap = avoid;
    return in;
  };
  EXPECT_EQ(failure(asOn("20250401", "20250402", std::nullopt)), s("As on selection must contain exactly one date."));
  // One single date, yet still refused: an as-on choice cannot be combined with a period to avoid.
  // Both mistakes give the same message.
  EXPECT_EQ(failure(asOn("20250401", "20250401", period("20240101", "20240131"))),
            s("As on selection must contain exactly one date."));
  EXPECT_EQ(failure(asOn("20250401", "20250401", std::nullopt)), s("opens"));
  // The one-date rule belongs to as-on alone; the same two dates pass for an ordinary period.
  EXPECT_EQ(failure(inputs(period("20250401", "20250402"))), s("opens"));
}

// The two periods share March, so Apply is off although the dates are valid in themselves. Ending
// on 28 February, the day before the avoided period begins, is enough to turn it on again.
TEST(FinalDatePickerFrame, AnOverlapKeepsApplyOffUntilAnotherPeriod) {
  FinalDatePickerInputs in = inputs(period("20250101", "20250331"));
  in.mustNotOverlap = period("20250301", "20250331");
  auto p = picker(in);
  EXPECT_EQ(p->overlapNote(), QString::fromUtf8("Choose dates outside 01‑Mar‑2025 – 31‑Mar‑2025 to compare."));
  EXPECT_FALSE(p->applyEnabled());
  EXPECT_FALSE(p->apply());
  p->typeTo(s("28-02-2025"));
  EXPECT_EQ(p->overlapNote(), QString());
  EXPECT_TRUE(p->applyEnabled());
  // The chosen period travels through the dialog as a QVariant, so it must come back equal after
  // packing and unpacking. An empty QVariant, which carries no answer, reads as no selection.
  const QVariant answer = p->applyAnswer();
  EXPECT_EQ(FinalDatePickerState::selectionFromAnswer(answer), period("20250101", "20250228"));
  EXPECT_FALSE(FinalDatePickerState::selectionFromAnswer(QVariant()));
}

// A draft without a name of its own borrows the name of a listed period with the same dates. A
// draft that has its own name keeps it, even where another listed period covers the same dates.
TEST(FinalDatePickerFrame, AnUntitledDraftTakesTheNameOfAListedPeriod) {
  const FinalDateSelection mine = period("20250101", "20250331", "Payment dates", "custom");
  FinalDatePickerInputs in = inputs(period("20250101", "20250331"));
  in.additionalQuickPeriods = {mine};
  auto p = picker(in);
  EXPECT_EQ(p->draftName(), s("Payment dates"));
  const QVariantList chips = maps(p->quickChips());
  // One chip, since the picker was never started: the caller's own period is listed without
  // waiting for the server.
  ASSERT_EQ(chips.size(), 1);
  EXPECT_EQ(chips[0].toMap().value(s("rowName")).toString(), s("final-date-option-custom"));
  EXPECT_TRUE(chips[0].toMap().value(s("selected")).toBool());
  p->typeTo(s("30-03-2025"));
  // One day less and the dates match nothing in the list, so both the borrowed name and the chip's
  // mark go.
  EXPECT_EQ(p->draftName(), s("Your dates"));
  EXPECT_FALSE(maps(p->quickChips())[0].toMap().value(s("selected")).toBool());

  in.initial = period("20250101", "20250331", "Last quarter", "lastq");
  auto titled = picker(in);
  EXPECT_EQ(titled->draftName(), s("Last quarter"));
  EXPECT_FALSE(maps(titled->quickChips())[0].toMap().value(s("selected")).toBool())
      << "same dates under another key: counted, not marked";

  // Untitled by either mark alone: the label "Custom range" under another key, or the key "custom".
  in.initial = period("20250101", "20250331", "Custom range", "lastq");
  EXPECT_EQ(picker(in)->draftName(), s("Payment dates"));
  in.initial = period("20250101", "20250331", "Old name", "custom");
  EXPECT_EQ(picker(in)->draftName(), s("Payment dates"));
}

// The server's key is read as a count that includes the current period, so 18 months becomes this
// month and the last 17. Words replace the number at 1 and 2.
TEST(FinalDatePickerNames, CountedPeriodsAreNamedByUnit) {
  struct Case {
    const char* unit;
    const char* basis;
    const char* key;
    const char* label;
    const char* newKey;
  };
  // A count of 1 also takes the key of the matching quick choice, such as thism or thisq, while
  // one day keeps the key 1. The Jan–Dec ending appears for half-years on the calendar basis, not
  // for quarters. A key that is not a number, such as lastfy, passes with its label unchanged.
  const Case cases[] = {
      {"days", "financial", "1", "Today", "1"},
      {"days", "financial", "45", "Last 45 days", "45"},
      {"months", "financial", "1", "This month so far", "thism"},
      {"months", "financial", "2", "This + last month", "2"},
      {"months", "financial", "18", "This + last 17 months", "18"},
      {"quarters", "calendar", "1", "This quarter so far", "thisq"},
      {"halves", "financial", "3", "This + last 2 half-years", "3"},
      {"halves", "calendar", "1", "This half-year so far · Jan–Dec", "thish"},
      {"halves", "calendar", "2", "This + last half-year · Jan–Dec", "2"},
      {"fy", "financial", "1", "This FY so far", "fy"},
      {"fy", "financial", "5", "This + last 4 FYs", "5"},
      {"cy", "financial", "1", "This calendar year so far", "thiscy"},
      {"months", "financial", "lastfy", "Kept", "lastfy"},
  };
  for (const Case& c : cases) {
    // All rows share the same dates, so the expected names can come only from the key, the unit
    // and the year basis. Description and dates must pass through untouched.
    FinalDateSelection p = period("20250101", "20250331", "Kept", c.key);
    p.description = s("server's words");
    const FinalDateSelection n = final_date_picker::named(p, s(c.unit), s(c.basis));
    EXPECT_EQ(n.label, s(c.label)) << c.unit << " " << c.key;
    EXPECT_EQ(n.key, s(c.newKey)) << c.unit << " " << c.key;
    EXPECT_EQ(n.description, p.description);
    EXPECT_EQ(n.fromYmd, p.fromYmd);
  }
  // A financial year is named by the year it starts in: 2024 runs into 2025 and reads 2024-25.
  EXPECT_EQ(final_date_picker::yearName(s("fy"), 2024), s("FY 2024-25"));
  EXPECT_EQ(final_date_picker::yearName(s("cy"), 2024), s("Calendar year 2024"));
}

// A picker and its date reader go with their page (the reader is the page's, or the opening call's), but the
// picker's loads run on until their calls end. Calls that then fail may touch nothing of the reader: it is made
// in storage of the test's own, filled with a pattern once destroyed, so a late touch reads garbage (and
// crashes), and a late write shows in the pattern. The route, held by the reader alone, stays until its calls
// are done with it.
TEST(FinalDatePickerLife, LoadsThatFailAfterTheirPageWentTouchNoReader) {
  // These are static because a local struct's destructor cannot use the test's ordinary locals. It
  // also means the calls can still count after they resume, whatever has been destroyed in the
  // meantime.
  static std::shared_ptr<Latch> released;
  static int asked, failed, failedWhenRouteWent;
  struct Captured {
    // Runs when the route's last copy goes and notes how many calls had failed by then. If the
    // route outlived all its calls, this equals the number asked; a smaller number means it went
    // while some were still waiting.
    ~Captured() { failedWhenRouteWent = failed; }
  };
  for (const bool asOn : {false, true}) {
    SCOPED_TRACE(asOn ? "as on" : "period");
    released = std::make_shared<Latch>();
    asked = failed = 0;
    // No count can be -1, so the value means that the route is still alive, and the loop below
    // waits for it to change.
    failedWhenRouteWent = -1;
    // The reader is built in this storage so that its destructor can be run by hand while the
    // memory stays the test's own. Its bytes can then be filled and inspected, which would not be
    // allowed for memory already given back.
    alignas(FinalDateApi) unsigned char place[sizeof(FinalDateApi)];
    // The marker is held through a shared_ptr because the route may be copied or moved on its way
    // into the reader. Held by value, its destructor would run for each temporary copy and record
    // the count too early.
    auto* reader = new (place) FinalDateApi(makeCallRoute([captured = std::make_shared<Captured>()](QString, Json) -> QCoro::Task<Json> {
      ++asked;
      // Every call stops here until the latch is fired, so the test can remove the picker and the
      // reader while the loads are surely unfinished.
      co_await waitFor(released);
      ++failed;
      throw FormatError(s("offline"));
    }));
    FinalDatePickerInputs in = inputs(asOn ? period("20260415", "20260415") : period("20260401", "20260415"));
    in.asOn = asOn;
    in.api = reader;
    auto p = picker(std::move(in));
    p->start();
    // Without at least one call already waiting at the latch, nothing would be running when the
    // page goes and the rest would prove nothing.
    ASSERT_GT(asked, 0);
    const int calls = asked;
    // The page is left: its picker goes with the dialog, then its reader.
    p.reset();
    // The picker has gone first, as it holds a plain pointer to the reader. The pattern is written
    // after this destructor, which could otherwise disturb it, and before the latch fires, so that
    // any late write falls on the pattern.
    reader->~FinalDateApi();
    std::memset(place, 0xA5, sizeof place);
    released->fire();
    ASSERT_TRUE(testing_support::pumpUntil([] { return failedWhenRouteWent >= 0; }, std::chrono::seconds(5)));
    // One more turn of the loop lets work queued by the last failure run before the pattern is
    // read.
    QCoreApplication::processEvents();
    EXPECT_EQ(failed, calls);
    EXPECT_EQ(failedWhenRouteWent, calls) << "the route went while its calls ran";
    EXPECT_TRUE(std::all_of(place, place + sizeof place, [](unsigned char b) { return b == 0xA5; }))
        << "a load wrote into its freed reader";
  }
  // The latch is static and would otherwise be kept until the program ends.
  released.reset();
}

// ---------------------------------------------------------------------------------------------------
// Against the cloud stand-in on a free port, its day 15 April 2026.

class PickerOverCloud : public ::testing::Test, protected CloudClientStores, protected PeriodsCloud {
 protected:
  PickerOverCloud() : PeriodsCloud(home.path(), QDate(2026, 4, 15)) {
    clock.setNow(QDateTime(QDate(2026, 4, 15), QTime(6, 0), Qt::UTC));
  }

  // A started picker over this fixture's service, its opening loads done.
  std::unique_ptr<FinalDatePickerState> open(FinalDatePickerInputs in, FinalDateApi* service = nullptr) {
    // The picker receives a plain pointer, so a service passed in must outlive it. The callers
    // declare theirs before the picker, which is then destroyed first.
    in.api = service ? service : api.get();
    auto p = picker(std::move(in));
    p->start();
    settle(*p);
    return p;
  }
  // Runs the event loop until no load of the picker is under way (at most 5 s).
  void settle(const FinalDatePickerState& p, const std::function<bool()>& also = {}) {
    // Time here is real and not the test's clock, because the replies come over a real port. The
    // loop gets a turn before the first check, but a count still in its wait is not a load and
    // reads as settled, so the test's clock must be advanced before calling this.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (!p.loadingPeriods() && !p.quickLoading() && (!also || also())) return;
    }
    ADD_FAILURE() << "the picker's loads did not settle";
  }
  // The requests for getFinalDatePeriods, as sent.
  std::vector<Json> periodRequests() const {
    // The requests keep the order in which they were sent; the tests rely on it for their indexes
    // and for the last one.
    std::vector<Json> out;
    for (const auto& r : standin.requests())
      if (r.path.endsWith("/getFinalDatePeriods")) out.push_back(r.json());
    return out;
  }
  std::vector<Json> countRequests() const {
    std::vector<Json> out;
    // Only a request for a typed count carries p_count, which tells it apart from the opening
    // loads and changes of unit.
    for (const Json& r : periodRequests())
      if (r.contains("p_count")) out.push_back(r);
    return out;
  }
  // The count field's wait runs on the test's clock.
  void typeCount(FinalDatePickerState& p, const char* text) {
    // The clock is stopped before typing so that the wait ends when the test advances it and not
    // by itself. It stays stopped afterwards; a test that wants it running turns it on again.
    clock.setAutoAdvance(false);
    p.typeCount(s(text));
  }
  void waitOutTheCount(FinalDatePickerState& p) {
    // Advancing by the whole wait lets the request go out; settle() then waits for its reply. For
    // a count out of range there is no request and it returns at once.
    clock.advance(final_date_picker::kCountWait);
    settle(p);
  }
  static QStringList labels(const QVariantList& rows, const char* field = "label") {
    QStringList out;
    for (const QVariant& r : rows) out << r.toMap().value(s(field)).toString();
    return out;
  }

};

TEST_F(PickerOverCloud, QuickChoicesAreTheOnesTheServerOffersAfterTheCallersOwn) {
  const FinalDateSelection mine = period("20260501", "20260531", "Next month", "custom");
  struct Case {
    QStringList dropped;
    QStringList chips;
  };
  // The caller's own period comes first, then the server's choices in a fixed order. One the
  // server leaves out is skipped without a gap, so the list is not built from names the picker
  // knows by itself.
  const Case cases[] = {
      {{}, {"final-date-option-custom", "final-date-quick-thism", "final-date-quick-lastm", "final-date-quick-lastq",
            "final-date-quick-fy", "final-date-quick-lastfy", "final-date-quick-d30"}},
      {{s("d30")}, {"final-date-option-custom", "final-date-quick-thism", "final-date-quick-lastm",
                    "final-date-quick-lastq", "final-date-quick-fy", "final-date-quick-lastfy"}},
      {{s("lastq"), s("d30")}, {"final-date-option-custom", "final-date-quick-thism", "final-date-quick-lastm",
                                "final-date-quick-fy", "final-date-quick-lastfy"}},
  };
  for (const Case& c : cases) {
    standin.periods().droppedQuick = c.dropped;
    standin.clearRequests();
    // Each case gets its own service, and the request list is cleared too, so that replies loaded
    // for an earlier case cannot stand in for the two requests counted below.
    auto service = freshApi();
    FinalDatePickerInputs in = inputs(period("20260401", "20260415", "This month", "thism"));
    in.additionalQuickPeriods = {mine};
    auto p = open(in, service.get());
    EXPECT_EQ(labels(maps(p->quickChips()), "rowName"), c.chips) << c.dropped.join(',').toStdString();
    // Index 0 is the caller's own chip, so the server's choices begin at 1.
    EXPECT_EQ(maps(p->quickChips())[1].toMap().value(s("label")).toString(), s("This month"));
    EXPECT_TRUE(maps(p->quickChips())[1].toMap().value(s("selected")).toBool());
    EXPECT_EQ(maps(p->quickChips())[2].toMap().value(s("label")).toString(), s("Last month"));

    // The quick choices' months "current" request and the first More periods request are one call.
    const std::vector<Json> sent = periodRequests();
    ASSERT_EQ(sent.size(), 2u) << c.dropped.join(',').toStdString();
    EXPECT_EQ(sent[0], (Json{{"p_unit", "months"}, {"p_mode", "current"}, {"p_year_basis", "financial"}}));
    EXPECT_EQ(sent[1], (Json{{"p_unit", "months"}, {"p_mode", "complete"}, {"p_year_basis", "financial"}}));
    ASSERT_TRUE(p->periods());
    EXPECT_EQ(p->periods()->referenceDate, s("20260415"));
    // The server offers ten periods, of which six can be chips here. All that arrive are kept:
    // leaving out two gives eight.
    EXPECT_EQ(p->serverQuickPeriods().size(), size_t(10 - c.dropped.size()));
  }
}

TEST_F(PickerOverCloud, PeriodsPastTheLatestDateAreGreyed) {
  FinalDatePickerInputs in = inputs(period("20260301", "20260331"));
  in.latestYmd = s("20260415");
  auto p = open(in);
  const QVariantList chips = maps(p->quickChips());
  QStringList greyed;
  for (const QVariant& c : chips)
    if (!c.toMap().value(s("choosable")).toBool()) greyed << c.toMap().value(s("rowName")).toString();
  // The comparison is on a period's last day. This FY has already begun, but its end is past 15
  // April 2026, so the whole chip is greyed and not cut short at the limit.
  EXPECT_EQ(greyed, QStringList{s("final-date-quick-fy")}) << "This FY runs to 31 March 2027";
  EXPECT_EQ(p->mainBoundNote(), s("Greyed periods run past 15-Apr-2026, outside the dates this screen can show. Use "
                                  "Exact date range for other dates."));
  // The chip is tapped by its position, found by row name, so the test does not depend on where it
  // stands in the list. The draft keeps the key it opened with.
  p->tapQuickChip(int(labels(chips, "rowName").indexOf(s("final-date-quick-fy"))));
  EXPECT_EQ(p->draft().key, s("custom")) << "a greyed chip does not respond";

  // An untitled draft with the dates of Last month is named so once the choices are in.
  EXPECT_EQ(p->draftName(), s("Last month"));
  p->tapQuickChip(int(labels(chips, "rowName").indexOf(s("final-date-quick-lastq"))));
  EXPECT_EQ(p->draft().key, s("lastq"));
  EXPECT_EQ(p->draftName(), p->draft().label);
}

// The opening period starts on 1 April 2023, a year before the earliest date. It is checked like
// typed dates, so the message shows at once, but it is neither moved inside the limits nor
// replaced.
TEST_F(PickerOverCloud, AnInitialPeriodOutsideTheLimitsOpensWithItsMessage) {
  FinalDatePickerInputs in = inputs(period("20230401", "20240331", "Last FY", "lastfy"));
  in.earliestYmd = s("20240401");
  auto p = open(in);
  EXPECT_EQ(p->dateError(), s("Choose a date on or after 01-Apr-2024."));
  EXPECT_EQ(p->rangeLine(), s("Check the exact dates"));
  EXPECT_FALSE(p->applyEnabled());
  EXPECT_FALSE(p->apply());
  EXPECT_EQ(p->draft().key, s("lastfy")) << "the check on opening leaves the draft";
}

TEST_F(PickerOverCloud, AFailedLoadKeepsTheCallersChipsAndRetries) {
  // Opening sends two requests, months so far and full months, and each uses up one fault. Both
  // therefore fail, and the retry below meets a working server.
  standin.queueFault(s("getFinalDatePeriods"), {cloud_standin::Fault::Html502});
  standin.queueFault(s("getFinalDatePeriods"), {cloud_standin::Fault::Html502});
  FinalDatePickerInputs in = inputs(period("20260401", "20260415"));
  in.additionalQuickPeriods = {period("20260501", "20260531", "Next month", "next")};
  auto p = open(in);
  EXPECT_EQ(p->quickError(), s("Quick choices could not load. Use Exact date range, or retry."));
  EXPECT_EQ(labels(maps(p->quickChips()), "rowName"), QStringList{s("final-date-option-next")});
  EXPECT_EQ(p->periodsError(), s("Periods could not load. Retry, or use Exact date range."))
      << "More periods shared the failed months request";
  EXPECT_TRUE(p->applyEnabled()) << "no count was asked for";

  p->retryQuick();
  settle(*p);
  EXPECT_EQ(p->quickError(), QString());
  // The caller's own chip and the six from the server: the retry adds to the list that stayed on
  // show during the failure.
  EXPECT_EQ(maps(p->quickChips()).size(), 7);
}

TEST_F(PickerOverCloud, ATypedCountAsksOnceForTheLastNumber) {
  FinalDatePickerInputs in = inputs(period("20260401", "20260415", "This month", "thism"));
  in.openMorePeriods = true;
  auto p = open(in);
  EXPECT_EQ(p->shownPage(), s("more"));
  EXPECT_EQ(p->countText(), QString()) << "the count field's 4 is dropped on opening";
  EXPECT_EQ(p->yearText(), s("2026")) << "the year field takes the first reply's year";
  EXPECT_EQ(p->endsTodayCaption(), s("Every period ends today (15-Apr-2026) and includes this month."));
  EXPECT_EQ(labels(maps(p->fullRows())),
            (QStringList{s("Last 3 full months"), s("Last 6 full months"), s("Last 12 full months")}));

  p->tapAnotherNumber();
  EXPECT_TRUE(p->customSelected());
  // The 1 is overtaken after 200 of its 350 ms. Had its wait not been dropped, it would have ended
  // during the 349 ms advanced after 18 is typed, and a request for 1 would appear among those
  // counted.
  typeCount(*p, "1");
  // Each advance gets its turn of the loop: a sleeper resumes through a queued signal, and a second advance
  // before that would queue a second resumption of the same waiter.
  clock.advance(std::chrono::milliseconds(200));
  QCoreApplication::processEvents();
  typeCount(*p, "18");
  // The draft still holds the earlier period at this point. Apply stays off so that it cannot
  // return dates that do not match the number in the field.
  EXPECT_FALSE(p->applyEnabled()) << "a typed count waits for its period";
  clock.advance(std::chrono::milliseconds(349));
  QCoreApplication::processEvents();
  EXPECT_FALSE(p->loadingPeriods()) << "nothing is asked before 350 ms after the last keystroke";
  clock.advance(std::chrono::milliseconds(1));
  settle(*p);
  ASSERT_EQ(countRequests().size(), 1u);
  EXPECT_EQ(countRequests()[0]["p_count"], 18);
  EXPECT_EQ(p->draft().label, s("This + last 17 months"));
  // April 2026 is the first of the 18 months, and 17 months before it is November 2024.
  EXPECT_EQ(p->draft().fromYmd, s("20241101"));
  // The number came from the field and not from a listed option, so the choice is marked as custom
  // and none of the option rows is shown as selected.
  EXPECT_EQ(p->chosenKey(), s("custom"));
  EXPECT_TRUE(p->customSelected());
  for (const QVariant& row : maps(p->optionRows())) EXPECT_FALSE(row.toMap().value(s("selected")).toBool());
  EXPECT_TRUE(p->applyEnabled());
  EXPECT_EQ(p->apply()->label, s("This + last 17 months"));

  // Typing dates on the exact page leaves the typed count.
  p->openExact();
  p->typeFrom(s("01-04-2026"));
  EXPECT_FALSE(p->customSelected());
  // To is still 15 April from the counted period, which is today itself and not the future. The
  // 16th, typed next, is the first day that brings the note.
  EXPECT_EQ(p->futureNote(), QString());
  p->typeTo(s("16-04-2026"));
  EXPECT_EQ(p->futureNote(), s("Includes future dates.")) << "past the server's today";
  EXPECT_TRUE(p->draft().includesFuture);
  p->focusField(true);
  EXPECT_EQ(p->calendarMonth(), 4) << "tapping into a field shows its month";
  EXPECT_TRUE(cellOf(*p, "20260415").value(s("isToday")).toBool());
  EXPECT_FALSE(cellOf(*p, "20260416").value(s("isToday")).toBool());
}

TEST_F(PickerOverCloud, CountsOutsideOneToAThousandAskNothing) {
  auto p = open(inputs(period("20260401", "20260415")));
  p->openMore();
  // Accepted and refused numbers are mixed so that each starts from what the last one left: 1001
  // is typed while the message for 0 is showing and must clear it. The empty text comes last, so a
  // message is there for going back to remove.
  for (const char* typed : {"0", "1001", "1000", "7", ""}) {
    typeCount(*p, typed);
    EXPECT_EQ(p->periodsError(), QString()) << typed << ": no message while typing";
    waitOutTheCount(*p);
    if (std::string(typed) == "1000" || std::string(typed) == "7") {
      EXPECT_EQ(p->periodsError(), QString()) << typed << " is inside the range";
      continue;
    }
    // The message waits as long as a request would, so a number that is only half typed is not
    // called wrong.
    EXPECT_EQ(p->periodsError(), s("Enter a number from 1 to 1000.")) << typed;
    EXPECT_FALSE(p->applyEnabled()) << typed;
  }
  const auto asked = countRequests();
  ASSERT_EQ(asked.size(), 2u) << "only the 1000 and the 7 were asked for";
  EXPECT_EQ(asked[0]["p_count"], 1000);
  EXPECT_EQ(asked[1]["p_count"], 7);

  // Back clears the count and its message, and Apply is on again.
  p->back();
  EXPECT_TRUE(p->onMain());
  EXPECT_EQ(p->periodsError(), QString());
  EXPECT_EQ(p->countText(), QString());
  EXPECT_FALSE(p->customSelected());
  EXPECT_TRUE(p->applyEnabled());
}

TEST_F(PickerOverCloud, RefusedAndFailedCountsKeepApplyOff) {
  auto p = open(inputs(period("20260401", "20260415")));
  p->openMore();
  p->changeUnit(s("cy"));
  settle(*p);
  // 200 is within 1 to 1000, so it passes the field's own check, but 199 years before 2026 is
  // 1827, outside the calendar. The message is therefore a different one from that for a number
  // out of range.
  typeCount(*p, "200");
  waitOutTheCount(*p);
  EXPECT_EQ(p->periodsError(), s("That number goes outside the calendar (1900–2100). Try a smaller number."));
  EXPECT_FALSE(p->applyEnabled());

  standin.queueFault(s("getFinalDatePeriods"), {cloud_standin::Fault::Html502});
  typeCount(*p, "16");
  waitOutTheCount(*p);
  EXPECT_EQ(p->periodsError(), s("Periods could not load. Retry, or use Exact date range."));
  EXPECT_FALSE(p->applyEnabled());
  // The retry has to ask for the typed 16 again and not just reload the list: the draft's name,
  // this and the last 15 calendar years, shows that it did.
  p->retryPeriods();
  settle(*p);
  EXPECT_EQ(p->periodsError(), QString());
  EXPECT_EQ(p->draft().label, s("This + last 15 calendar years"));
  EXPECT_TRUE(p->applyEnabled());

  // Going back while the refusal shows clears it.
  typeCount(*p, "200");
  waitOutTheCount(*p);
  EXPECT_FALSE(p->applyEnabled());
  p->back();
  EXPECT_EQ(p->periodsError(), QString());
  EXPECT_TRUE(p->applyEnabled());
}

TEST_F(PickerOverCloud, UnitsNameTheirCountsAndKeepTheBasis) {
  auto p = open(inputs(period("20260401", "20260415")));
  p->openMore();
  typeCount(*p, "2");
  waitOutTheCount(*p);
  EXPECT_EQ(p->draft().label, s("This + last month"));

  // Days: the list and the caption's date go until the reply comes.
  standin.queueFault(s("getFinalDatePeriods"), {cloud_standin::Fault::Slow, 300});
  clock.setAutoAdvance(true);
  p->changeUnit(s("days"));
  // The old rows go as soon as the unit changes, before any reply, so a count of months cannot be
  // tapped under the heading of days.
  EXPECT_TRUE(maps(p->optionRows()).isEmpty());
  EXPECT_EQ(p->countText(), QString());
  EXPECT_EQ(p->endsTodayCaption(), s("Every period ends today."));
  EXPECT_EQ(p->countHint(), s("e.g. 45"));
  settle(*p);
  EXPECT_EQ(p->endsTodayCaption(), s("Every period ends today (15-Apr-2026)."));
  EXPECT_FALSE(maps(p->optionRows()).isEmpty());
  // Full periods have no meaning for single days, so that list stays empty even after the reply.
  EXPECT_TRUE(maps(p->fullRows()).isEmpty());
  typeCount(*p, "1");
  waitOutTheCount(*p);
  EXPECT_EQ(p->draft().label, s("Today"));
  EXPECT_EQ(p->draft().fromYmd, s("20260415"));

  // The count typed above left the clock stopped; it runs again for the loads that follow.
  clock.setAutoAdvance(true);
  p->changeUnit(s("halves"));
  settle(*p);
  EXPECT_TRUE(p->showBasis());
  p->changeBasis(s("calendar"));
  settle(*p);
  ASSERT_FALSE(maps(p->optionRows()).isEmpty());
  for (const QString& label : labels(maps(p->optionRows()))) EXPECT_TRUE(label.endsWith(s(" · Jan–Dec"))) << label.toStdString();
  EXPECT_EQ(periodRequests().back()["p_year_basis"], "calendar");
  p->changeUnit(s("quarters"));
  settle(*p);
  // The basis chosen for half-years is remembered and sent for quarters too, although the choice
  // is no longer shown there.
  EXPECT_EQ(periodRequests().back(),
            (Json{{"p_unit", "quarters"}, {"p_mode", "current"}, {"p_year_basis", "calendar"}}));
  EXPECT_FALSE(p->showBasis());
}

TEST_F(PickerOverCloud, ClosingDuringTheCountWaitSendsNothing) {
  auto p = open(inputs(period("20260401", "20260415")));
  p->openMore();
  typeCount(*p, "6");
  // Ending the picker must drop the pending count. The clock then moves 1000 ms, well past the 350
  // ms wait, so a wait that was still alive would send its request.
  p->end();
  clock.advance(std::chrono::milliseconds(1000));
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(countRequests().empty());
  EXPECT_EQ(periodRequests().size(), 2u) << "only the opening loads";
}

}  // namespace final_date_picker_test
