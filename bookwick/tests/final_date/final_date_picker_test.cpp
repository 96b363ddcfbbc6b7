// The period picker's state: the date check as a table, the calendar's months and taps, the pages and
// their way back, the naming of counted periods, and (against the cloud stand-in) the quick choices, the
// More periods page with its typed count and the full years.
#include "core/clock.h"
#include "final/shared/final_date_selector.h"
#include "services/api/api_cache.h"
#include "services/api/api_client.h"
#include "services/api/cloud_session.h"
#include "standins/cloud/cloud_standin.h"
#include "tests/support/cloud_client_stores.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace final_date_picker_test {

using testing_support::run;

QString s(const char* t) { return QString::fromUtf8(t); }

FinalDateSelection period(const char* from, const char* to, const char* label = "Custom range",
                          const char* key = "custom") {
  FinalDateSelection p;
  p.fromYmd = s(from);
  p.toYmd = s(to);
  p.label = s(label);
  p.key = s(key);
  return p;
}

std::optional<QString> opt(const char* t) { return t ? std::optional<QString>(s(t)) : std::nullopt; }

FinalDatePickerInputs inputs(const FinalDateSelection& initial) {
  FinalDatePickerInputs in;
  in.initial = initial;
  return in;
}

// A picker that has not started: nothing is asked of any server.
std::unique_ptr<FinalDatePickerState> picker(FinalDatePickerInputs in) {
  auto state = std::make_unique<FinalDatePickerState>();
  state->setInputs(std::move(in));
  return state;
}

QVariantMap cellOf(const FinalDatePickerState& p, const char* ymd) {
  for (const QVariant& c : p.calendarCells())
    if (c.toMap().value(s("ymd")).toString() == s(ymd)) return c.toMap();
  return {};
}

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
    const FinalDateSelection initial = period("20250410", "20250420", "Last FY", "lastfy");
    FinalDatePickerInputs in = inputs(initial);
    in.earliestYmd = opt(c.earliest);
    in.latestYmd = opt(c.latest);
    in.earliestToYmd = opt(c.earliestTo);
    auto p = picker(in);
    p->typeFrom(s(c.from));
    const FinalDateSelection before = p->draft();
    p->typeTo(s(c.to));
    if (c.error) {
      EXPECT_EQ(p->dateError(), s(c.error)) << name;
      EXPECT_FALSE(p->applyEnabled()) << name;
      EXPECT_EQ(p->rangeLine(), s("Check the exact dates")) << name;
      EXPECT_EQ(p->cardDetail(), s(c.error)) << name;
      EXPECT_EQ(p->draft(), before) << name << ": an invalid pair leaves the draft";
      EXPECT_FALSE(p->apply()) << name;
    } else {
      EXPECT_EQ(p->dateError(), QString()) << name;
      EXPECT_EQ(p->draft(), period(c.draftFrom, c.draftTo)) << name;
      EXPECT_TRUE(p->applyEnabled()) << name;
      EXPECT_EQ(p->apply(), period(c.draftFrom, c.draftTo)) << name;
    }
  }
}

TEST(FinalDatePickerDates, AnInitialPeriodOutsideTheLimitsOpensWithItsMessage) {
  FinalDatePickerInputs in = inputs(period("20230401", "20240331", "Last FY", "lastfy"));
  in.asOn = true;  // no loads: only the opening check runs
  in.earliestYmd = opt("20240401");
  auto p = picker(in);
  EXPECT_TRUE(p->applyEnabled()) << "nothing is checked before the picker opens";
  p->start();
  EXPECT_EQ(p->dateError(), s("Choose a date on or after 01-Apr-2024."));
  EXPECT_FALSE(p->applyEnabled());
  EXPECT_EQ(p->draft().key, s("lastfy")) << "the check on opening leaves the draft";
}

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
  EXPECT_EQ(p->calendarYear(), 2100);
  EXPECT_FALSE(p->nextMonthEnabled()) << "December 2100";
  p->nextMonth();
  EXPECT_EQ(p->calendarYear(), 2100);
  EXPECT_EQ(p->calendarMonth(), 12);

  p->chooseYear(2025);
  EXPECT_EQ(p->calendarMonth(), 12) << "choosing a year keeps the month";
  p->nextMonth();
  EXPECT_EQ(p->calendarYear(), 2026);
  EXPECT_EQ(p->calendarMonth(), 1) << "December plus Next shows January";

  // January 2026 begins on a Thursday: four empty cells, five weeks.
  const QVariantList cells = p->calendarCells();
  ASSERT_EQ(cells.size(), 35);
  EXPECT_EQ(cells[3].toMap().value(s("day")).toInt(), 0);
  EXPECT_EQ(cells[4].toMap().value(s("day")).toInt(), 1);
  EXPECT_EQ(cells[4].toMap().value(s("fullDate")).toString(), s("1 January 2026"));
  EXPECT_EQ(cells[34].toMap().value(s("day")).toInt(), 31);
}

TEST(FinalDatePickerDates, TapsMakeARangeWithinTheLimits) {
  const FinalDateSelection initial = period("20251201", "20251231", "Last month", "lastm");
  FinalDatePickerInputs in = inputs(initial);
  in.latestYmd = opt("20260120");
  auto p = picker(in);
  p->openExact();
  EXPECT_EQ(p->shownPage(), s("exact"));
  EXPECT_EQ(p->calendarMonth(), 12) << "the calendar starts at the From date";
  EXPECT_EQ(p->calendarCaption(), s("Choose the From date."));
  p->nextMonth();
  p->tapDay(s("20260105"));
  EXPECT_EQ(p->fromText(), s("05-01-2026"));
  EXPECT_EQ(p->calendarCaption(), s("Choose the To date."));
  EXPECT_EQ(p->draft(), initial) << "From after To is no draft";
  EXPECT_EQ(p->dateError(), s("To date must be on or after From date.")) << "the calendar never swaps the two";

  EXPECT_FALSE(cellOf(*p, "20260125").value(s("enabled")).toBool()) << "a day past the latest date";
  p->tapDay(s("20260125"));
  EXPECT_EQ(p->toText(), s("31-12-2025")) << "a refused day does not respond";
  p->tapDay(s("20260110"));
  EXPECT_EQ(p->toText(), s("10-01-2026"));
  EXPECT_EQ(p->draft(), period("20260105", "20260110"));
  EXPECT_EQ(p->calendarCaption(), s("Choose the From date."));
  EXPECT_TRUE(cellOf(*p, "20260105").value(s("roundLeft")).toBool());
  EXPECT_TRUE(cellOf(*p, "20260107").value(s("inBand")).toBool());
  EXPECT_FALSE(cellOf(*p, "20260107").value(s("isEnd")).toBool());
  EXPECT_TRUE(cellOf(*p, "20260110").value(s("roundRight")).toBool());
  EXPECT_FALSE(cellOf(*p, "20260111").value(s("inBand")).toBool());
  EXPECT_EQ(p->draftName(), s("Your dates"));
  EXPECT_EQ(p->rangeLine(), QString::fromUtf8("05‑Jan‑2026 – 10‑Jan‑2026")) << "non-breaking hyphens";

  // A field's calendar button shows that field's month and fills it next.
  p->openFieldCalendar(false);
  EXPECT_FALSE(p->editingFrom());
  p->typeTo(s("garbage"));
  p->chooseMonth(6);
  p->openFieldCalendar(false);
  EXPECT_EQ(p->calendarMonth(), 1) << "an unreadable field shows the draft's end";
  EXPECT_EQ(p->calendarYear(), 2026);
}

TEST(FinalDatePickerFrame, PagesGoBackTheWayTheyCame) {
  auto p = picker(inputs(period("20250401", "20260331", "This FY", "fy")));
  EXPECT_EQ(p->headerTitle(), s("Choose period"));
  EXPECT_TRUE(p->onMain());
  p->openExact();
  EXPECT_EQ(p->headerTitle(), s("Exact date range"));
  EXPECT_EQ(p->pageStack(), QStringList{s("main")});
  EXPECT_FALSE(p->systemBack()) << "the back gesture goes back a page off the main page";
  EXPECT_TRUE(p->onMain());
  EXPECT_TRUE(p->systemBack()) << "and closes the picker on it";

  FinalDatePickerInputs in = inputs(period("20250401", "20260331", "This FY", "fy"));
  in.openMorePeriods = true;
  auto more = picker(in);
  EXPECT_EQ(more->shownPage(), s("more"));
  EXPECT_EQ(more->headerTitle(), s("More periods"));
  more->back();
  EXPECT_TRUE(more->onMain()) << "an empty stack goes back to the main page";
}

TEST(FinalDatePickerFrame, LargeTextAndNarrowPagesTakeTwoColumns) {
  auto p = picker(inputs(period("20250401", "20260331")));
  p->setPageWidth(448);
  EXPECT_EQ(p->gridColumns(), 3);
  EXPECT_TRUE(p->fieldsSideBySide());
  EXPECT_FALSE(p->compact());
  p->setTextScale(20.0 / 14.0);
  EXPECT_FALSE(p->largeText()) << "14 drawn at exactly 20 is not large";
  p->setTextScale(1.5);
  EXPECT_TRUE(p->largeText()) << "14 becomes 21";
  EXPECT_EQ(p->gridColumns(), 2);
  EXPECT_TRUE(p->compact());
  EXPECT_FALSE(p->fieldsSideBySide());
  p->setTextScale(1.0);
  p->setPageWidth(329);
  EXPECT_EQ(p->gridColumns(), 2);
  EXPECT_FALSE(p->fieldsSideBySide());
  p->setPageWidth(330);
  EXPECT_EQ(p->gridColumns(), 3);
  p->setAvailableHeight(519);
  EXPECT_TRUE(p->compact()) << "less than 520 high, as with the keyboard open";
}

TEST(FinalDatePickerFrame, AsOnNeedsOneDateAndNothingToAvoid) {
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
  EXPECT_EQ(failure(asOn("20250401", "20250401", period("20240101", "20240131"))),
            s("As on selection must contain exactly one date."));
  EXPECT_EQ(failure(asOn("20250401", "20250401", std::nullopt)), s("opens"));
  EXPECT_EQ(failure(inputs(period("20250401", "20250402"))), s("opens"));
}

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
  const QVariant answer = p->applyAnswer();
  EXPECT_EQ(FinalDatePickerState::selectionFromAnswer(answer), period("20250101", "20250228"));
  EXPECT_FALSE(FinalDatePickerState::selectionFromAnswer(QVariant()));
}

TEST(FinalDatePickerFrame, AnUntitledDraftTakesTheNameOfAListedPeriod) {
  const FinalDateSelection mine = period("20250101", "20250331", "Payment dates", "custom");
  FinalDatePickerInputs in = inputs(period("20250101", "20250331"));
  in.additionalQuickPeriods = {mine};
  auto p = picker(in);
  EXPECT_EQ(p->draftName(), s("Payment dates"));
  const QVariantList chips = p->quickChips();
  ASSERT_EQ(chips.size(), 1);
  EXPECT_EQ(chips[0].toMap().value(s("objectName")).toString(), s("final-date-option-custom"));
  EXPECT_TRUE(chips[0].toMap().value(s("selected")).toBool());
  p->typeTo(s("30-03-2025"));
  EXPECT_EQ(p->draftName(), s("Your dates"));
  EXPECT_FALSE(p->quickChips()[0].toMap().value(s("selected")).toBool());

  in.initial = period("20250101", "20250331", "Last quarter", "lastq");
  auto titled = picker(in);
  EXPECT_EQ(titled->draftName(), s("Last quarter"));
  EXPECT_FALSE(titled->quickChips()[0].toMap().value(s("selected")).toBool())
      << "same dates under another key: counted, not marked";
}

TEST(FinalDatePickerNames, CountedPeriodsAreNamedByUnit) {
  struct Case {
    const char* unit;
    const char* basis;
    const char* key;
    const char* label;
    const char* newKey;
  };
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
    FinalDateSelection p = period("20250101", "20250331", "Kept", c.key);
    p.description = s("server's words");
    const FinalDateSelection n = final_date_picker::named(p, s(c.unit), s(c.basis));
    EXPECT_EQ(n.label, s(c.label)) << c.unit << " " << c.key;
    EXPECT_EQ(n.key, s(c.newKey)) << c.unit << " " << c.key;
    EXPECT_EQ(n.description, p.description);
    EXPECT_EQ(n.fromYmd, p.fromYmd);
  }
  EXPECT_EQ(final_date_picker::yearName(s("fy"), 1999), s("FY 1999-00"));
  EXPECT_EQ(final_date_picker::yearName(s("fy"), 2024), s("FY 2024-25"));
  EXPECT_EQ(final_date_picker::yearName(s("cy"), 2024), s("Calendar year 2024"));
}

}  // namespace final_date_picker_test
