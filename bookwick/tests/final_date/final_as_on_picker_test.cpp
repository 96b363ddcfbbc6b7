// The as-on picker's state: its texts as tables, the opening check, and against the cloud stand-in (its day
// 15 April 2026) the quick dates with one check mark per date, the period ends asked of the server with what
// they mean, the year stepper's ends, the Monday-first month grid, typed dates, the broken echo with Retry,
// and a late answer that a later choice overrides.
#include "core/clock.h"
#include "kits/final_shared/final_as_on_picker.h"
#include "services/api/api_cache.h"
#include "services/api/api_client.h"
#include "standins/cloud/cloud_standin.h"
#include "tests/final_date/periods_cloud.h"
#include "tests/support/cloud_client_stores.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace final_as_on_picker_test {

using testing_support::run;

// Drives the picker's state object without a window, first through plain text functions and then
// over HTTP against a local server whose day and client clock are both fixed. In the fixture tests
// open() builds a FinalDatePickerState, starts it and waits for its first load; the test then taps
// rows, tiles or days on the FinalAsOnPicker it hands out and reads both objects back. A period
// end's date comes from the server, so settle() has to run between such a tap and the checks on
// the draft. asked() reads the request log, which shows what was sent as well as what was shown.
QString s(const char* t) { return QString::fromUtf8(t); }

// These are pure functions, so no fixture or server is needed. A financial year goes by the year
// it ends in: 2026 reads FY 2025-26. The second half keeps two digits, so 2000 and 2100 both end
// in 00.
TEST(FinalAsOnText, DatesYearsAndPeriodEnds) {
  EXPECT_EQ(final_as_on::dmy(s("20260401")), s("1 Apr 2026"));
  EXPECT_EQ(final_as_on::dmy(s("19001231")), s("31 Dec 1900"));
  EXPECT_EQ(final_as_on::fy(2026), s("FY 2025-26"));
  EXPECT_EQ(final_as_on::fy(2000), s("FY 1999-00"));
  EXPECT_EQ(final_as_on::fy(2100), s("FY 2099-00"));
  // The year kinds pass month 0, as they have no month.
  struct Case {
    const char* kind;
    int year;
    int month;
    const char* end;
    const char* name;
  };
  // The February rows pin the leap rule: 2024 ends on the 29th, while 2100, divisible by 100 but
  // not by 400, ends on the 28th. A quarter goes by its last month, so 3 is Jan–Mar and 12 is
  // Oct–Dec.
  const Case cases[] = {
      {"month", 2026, 3, "20260331", "March 2026 month end"},
      {"month", 2024, 2, "20240229", "February 2024 month end"},
      {"month", 2100, 2, "21000228", "February 2100 month end"},
      {"quarter", 2026, 3, "20260331", "Jan–Mar 2026 quarter end"},
      {"quarter", 2025, 12, "20251231", "Oct–Dec 2025 quarter end"},
      {"fy", 2026, 0, "20260331", "FY 2025-26 year end"},
      {"cy", 1900, 0, "19001231", "Calendar year 1900 end"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(final_as_on::closingEnd(s(c.kind), c.year, c.month), s(c.end)) << c.name;
    EXPECT_EQ(final_as_on::closingName(s(c.kind), c.year, c.month), s(c.name));
  }
}

// finalAsOnInputs either returns inputs or throws InvalidArgumentError. Both the try and the catch
// branch look at c.ymd, so a row cannot pass by taking the wrong path.
TEST(FinalAsOnOpening, TheStartingDateMustReadInsideTheCalendar) {
  struct Case {
    const char* given;
    const char* ymd;  // null: refused
  };
  // Eight digits are read year first, and hyphens or slashes day first, so 1/4/25 is 1 April 2025.
  // The first and last days taken are 1 January 1900 and 31 December 2100; one day beyond either
  // is refused.
  const Case cases[] = {
      {"20260331", "20260331"}, {"31-03-2026", "20260331"}, {"1/4/25", "20250401"}, {"19000101", "19000101"},
      {"21001231", "21001231"}, {"18991231", nullptr},      {"21010101", nullptr},  {"29-02-2025", nullptr},
      {"", nullptr},            {"today", nullptr},         {"2024-03-31", nullptr},
  };
  for (const Case& c : cases) {
    try {
      const FinalDatePickerInputs in = finalAsOnInputs(s(c.given), {});
      // ASSERT leaves the test here, because the checks below compare with c.ymd, which is null
      // for a row that should have been refused.
      ASSERT_TRUE(c.ymd) << c.given << " was taken";
      // A single day travels as a period whose two ends are equal.
      EXPECT_EQ(in.initial.fromYmd, s(c.ymd));
      EXPECT_EQ(in.initial.toYmd, s(c.ymd));
      EXPECT_EQ(in.initial.label, s("As on date"));
      EXPECT_EQ(in.initial.key, s("custom"));
      EXPECT_EQ(in.initial.description, s("Balance as on this date"));
      EXPECT_TRUE(in.asOn);
      EXPECT_EQ(in.title, s("Choose balance date"));
      // What is accepted here must also pass the selector's own argument check, or the date would
      // be turned down one step later.
      EXPECT_NO_THROW(checkFinalDateSelectorArguments(in));
    } catch (const InvalidArgumentError& e) {
      EXPECT_FALSE(c.ymd) << c.given << " was refused";
      EXPECT_EQ(e.userMessage(), s("Choose a valid as on date."));
    }
  }
  // The refusal comes before anything could open.
  bool refused = false;
  try {
    // The null first argument gives the selector nothing to open on, so the refusal has to come
    // from the date check alone.
    run(showFinalAsOnDateSelector(nullptr, s("31-02-2026")));
  } catch (const InvalidArgumentError&) {
    refused = true;
  }
  EXPECT_TRUE(refused);
}

// The picker against the stand-in on a free port, its day 15 April 2026.
class AsOnOverCloud : public ::testing::Test, protected CloudClientStores, protected PeriodsCloud {
 protected:
  // The server's day and the client's clock must agree, since the tests compare dates with one
  // today. 06:00 UTC is 11:30 in India, so the day is the 15th there too. The order of the bases
  // matters: home must already be built when its path is passed to PeriodsCloud.
  AsOnOverCloud() : PeriodsCloud(home.path(), QDate(2026, 4, 15)) {
    clock.setNow(QDateTime(QDate(2026, 4, 15), QTime(6, 0), Qt::UTC));
  }

  // The options come by value, so setting the api leaves the caller's copy alone. Inputs go in
  // before start(), and after settle() the quick dates have arrived or the load has failed. The
  // caller owns the state and must keep it while using the asOnPicker() reference.
  std::unique_ptr<FinalDatePickerState> open(const char* date, FinalAsOnOptions options = {}) {
    options.api = api.get();
    auto p = std::make_unique<FinalDatePickerState>();
    p->setInputs(finalAsOnInputs(s(date), options));
    p->start();
    settle(*p);
    return p;
  }
  // A failed load counts as settled too, so tests that expect one read loadError() afterwards. A
  // timeout records a failure but does not stop the test.
  void settle(const FinalDatePickerState& p) {
    if (!testing_support::pumpUntil([&] { return !p.loadingPeriods(); }, std::chrono::seconds(5)))
      ADD_FAILURE() << "the as-on load did not settle";
  }
  // The as-on requests, as sent.
  std::vector<Json> asked() const {
    // Filtering by the path's ending leaves other calls out of the count, and the log's order is
    // kept, so back() is the latest as-on request.
    std::vector<Json> out;
    for (const auto& r : standin.requests())
      if (r.path.endsWith("/getFinalAsOnDates")) out.push_back(r.json());
    return out;
  }
  // A model's rows as maps by role name.
  static QVariantList maps(const KeyedListModelBase* model) {
    // The rows are copied, so a list taken before a tap keeps its old values; fetch it again after
    // a change.
    QVariantList out;
    for (int i = 0; i < model->count(); ++i) out << model->get(i);
    return out;
  }
  static QStringList column(const QVariantList& rows, const char* field) {
    QStringList out;
    for (const QVariant& r : rows) out << r.toMap().value(s(field)).toString();
    return out;
  }
  static QVariantMap row(const QVariantList& rows, const char* objectName) {
    // A name that no row has gives an empty map, whose flags read false.
    for (const QVariant& r : rows)
      if (r.toMap().value(s("rowName")).toString() == s(objectName)) return r.toMap();
    return {};
  }
  static QStringList checked(const FinalAsOnPicker& a) {
    // The result is a list, so two marks at once, or none, fail the comparison just as a wrong
    // mark does.
    QStringList out;
    for (const QVariant& r : maps(a.quickRows()))
      if (r.toMap().value(s("picked")).toBool()) out << r.toMap().value(s("rowName")).toString();
    return out;
  }
  // tapTile() takes a position, and positions change with the kind, so the name is looked up among
  // the present tiles. An unknown name gives -1.
  static int tileIndex(const FinalAsOnPicker& a, const char* objectName) {
    return int(column(maps(a.tiles()), "rowName").indexOf(s(objectName)));
  }

};

TEST_F(AsOnOverCloud, QuickDatesCarryOneCheckMarkPerDate) {
  auto p = open("20260331");
  FinalAsOnPicker& a = *p->asOnPicker();
  // ASSERT, because the next line indexes the first request.
  ASSERT_EQ(asked().size(), 1u);
  EXPECT_EQ(asked()[0], Json::object()) << "the first load asks for no period end";
  // tapQuick() below goes by these positions: 0 is today, 1 the last month, 2 the last quarter and
  // 3 the last financial year.
  EXPECT_EQ(column(maps(a.quickRows()), "rowName"),
            (QStringList{s("final-date-option-today"), s("final-date-option-lastm"), s("final-date-option-lastq"),
                         s("final-date-option-lastfy")}));
  EXPECT_EQ(column(maps(a.quickRows()), "dateText"),
            (QStringList{s("15 Apr 2026"), s("31 Mar 2026"), s("31 Mar 2026"), s("31 Mar 2026")}));
  // Three options on 31 March: the typed-in date has no option's key, so the first of them is marked.
  EXPECT_EQ(checked(a), QStringList{s("final-date-option-lastm")});
  EXPECT_EQ(a.selectedText(), s("31 Mar 2026"));
  // The date given at opening takes the name of the option it matches. The same date typed on the
  // exact page, at the end of this test, keeps the plain meaning.
  EXPECT_EQ(a.meaning(), s("Last month end · balance as on this date"));
  EXPECT_EQ(a.futureNote(), QString());
  EXPECT_TRUE(p->applyEnabled());

  // Now the draft has the key lastfy, so the mark goes to that row although two rows above it show
  // the same 31 March.
  a.tapQuick(3);
  EXPECT_EQ(checked(a), QStringList{s("final-date-option-lastfy")}) << "the option with the draft's key";
  EXPECT_EQ(a.meaning(), s("Last FY end · balance as on this date"));
  a.tapQuick(0);
  EXPECT_EQ(checked(a), QStringList{s("final-date-option-today")});
  EXPECT_EQ(p->apply()->toYmd, s("20260415"));
  EXPECT_EQ(asked().size(), 1u) << "a quick date asks nothing more";

  // A date typed on the exact page that equals an option's: the option is marked, the meaning is plain.
  a.openExact();
  a.typeDate(s("31-03-2026"));
  EXPECT_EQ(checked(a), QStringList{s("final-date-option-lastm")});
  EXPECT_EQ(a.meaning(), s("Balance as on this date"));
  // Equal dates move the mark but do not turn the draft into the option: its key stays custom.
  EXPECT_EQ(p->draft().key, s("custom"));
}

// A tile sends its kind, year and, where it has one, month; the draft then takes its date from the
// reply. Each part below taps, settles and checks the request before the draft.
TEST_F(AsOnOverCloud, PeriodEndsAreAskedOfTheServer) {
  auto p = open("20260331");
  FinalAsOnPicker& a = *p->asOnPicker();
  a.openClosing();
  EXPECT_EQ(a.page(), s("closing"));
  EXPECT_EQ(a.title(), s("Another period end"));
  // The page starts on months, in the year of the draft's date.
  EXPECT_EQ(a.closingKind(), s("month"));
  EXPECT_EQ(a.closingYear(), 2026);

  // This year's months not yet ended read "future" and can still be chosen.
  const QVariantList months = maps(a.tiles());
  // ASSERT, because first() must not be called on an empty list.
  ASSERT_EQ(months.size(), 12);
  EXPECT_EQ(column(months, "name").first(), s("Jan"));
  // Today is 15 April, so January to March have ended and show their last day. April runs to the
  // 30th and is already future.
  EXPECT_EQ(column(months, "second"),
            (QStringList{s("ends 31"), s("ends 28"), s("ends 31"), s("future"), s("future"), s("future"),
                         s("future"), s("future"), s("future"), s("future"), s("future"), s("future")}));
  EXPECT_TRUE(row(months, "final-as-on-month-3").value(s("chosen")).toBool());
  EXPECT_TRUE(row(months, "final-as-on-month-12").value(s("choosable")).toBool());
  EXPECT_EQ(a.tileColumns(), 3);
  // Grey and enabled say different things: grey that the next year's first period has not ended,
  // enabled that the stepper can still move there.
  EXPECT_TRUE(a.nextYearGrey()) << "January 2027 has not ended";
  EXPECT_TRUE(a.nextYearEnabled());
  EXPECT_EQ(a.closingNote(), s("A month that has not ended yet is shown as future; it can still be chosen."));
  a.tapTile(tileIndex(a, "final-as-on-month-12"));
  // There is no settle() yet, so these two checks see the state between the request and its
  // answer.
  EXPECT_FALSE(p->applyEnabled()) << "Apply waits for the server's date";
  EXPECT_FALSE(row(maps(a.tiles()), "final-as-on-month-1").value(s("choosable")).toBool()) << "tiles wait too";
  settle(*p);
  // The comparison covers the whole object, so a field too many fails as well. That is how the fy
  // request further down is shown to carry no p_month.
  EXPECT_EQ(asked().back(), (Json{{"p_closing", "month"}, {"p_year", 2026}, {"p_month", 12}}));
  EXPECT_EQ(p->draft().toYmd, s("20261231"));
  EXPECT_EQ(a.meaning(), s("December 2026 month end"));
  // 31 December 2026 lies after today. That adds a note and leaves Apply on.
  EXPECT_EQ(a.futureNote(), s("Future date selected."));
  EXPECT_TRUE(p->applyEnabled());

  // The "fy" tile of 2026: closing "fy", year 2026 and no month; it reads FY 2025-26 year end.
  a.chooseKind(s("fy"));
  // The year 2026 is kept when the kind changes; just its wording follows the new kind.
  EXPECT_EQ(a.yearText(), s("FY 2025-26"));
  EXPECT_EQ(column(maps(a.tiles()), "name"), QStringList{s("31 Mar 2026")});
  EXPECT_EQ(column(maps(a.tiles()), "second"), QStringList{s("year end")});
  EXPECT_EQ(column(maps(a.tiles()), "rowName"), QStringList{s("final-as-on-fy")});
  EXPECT_EQ(a.tileColumns(), 1);
  EXPECT_EQ(a.closingNote(), s("A year that has not ended yet is shown as future; it can still be chosen."));
  a.tapTile(0);
  settle(*p);
  EXPECT_EQ(asked().back(), (Json{{"p_closing", "fy"}, {"p_year", 2026}}));
  EXPECT_EQ(p->draft().toYmd, s("20260331"));
  EXPECT_EQ(a.meaning(), s("FY 2025-26 year end"));
  EXPECT_EQ(a.footerMeaning(), s("FY 2025-26 year end"));
  EXPECT_TRUE(row(maps(a.tiles()), "final-as-on-fy").value(s("chosen")).toBool());

  // The Oct–Dec tile of 2025 asks for month 12.
  a.chooseKind(s("quarter"));
  // Steps from 2026 to 2025, where all four quarters have ended and show their end dates.
  a.previousYear();
  EXPECT_EQ(column(maps(a.tiles()), "name"), (QStringList{s("Jan–Mar"), s("Apr–Jun"), s("Jul–Sep"), s("Oct–Dec")}));
  EXPECT_EQ(column(maps(a.tiles()), "second"),
            (QStringList{s("ends 31 Mar"), s("ends 30 Jun"), s("ends 30 Sep"), s("ends 31 Dec")}));
  // The next year is judged by its first period of the present kind: Jan–Mar 2026 ended on 31
  // March, whereas for months in 2026 it was January 2027.
  EXPECT_FALSE(a.nextYearGrey()) << "the first quarter of 2026 has ended";
  a.tapTile(tileIndex(a, "final-as-on-quarter-12"));
  settle(*p);
  EXPECT_EQ(asked().back(), (Json{{"p_closing", "quarter"}, {"p_year", 2025}, {"p_month", 12}}));
  EXPECT_EQ(p->draft().toYmd, s("20251231"));
  EXPECT_EQ(a.meaning(), s("Oct–Dec 2025 quarter end"));

  // The kind and year stay while the user is away; a quick date clears the period end's name.
  a.back();
  EXPECT_EQ(a.page(), s("main"));
  a.openClosing();
  EXPECT_EQ(a.closingKind(), s("quarter"));
  a.back();
  a.tapQuick(1);
  EXPECT_EQ(a.meaning(), s("Last month end · balance as on this date"));
}

// Opening in 1901 puts the lower end one step away, so the second previousYear() must change
// nothing.
TEST_F(AsOnOverCloud, TheYearStepperStopsAt1900And2100) {
  auto p = open("19010615");
  FinalAsOnPicker& a = *p->asOnPicker();
  a.openClosing();
  EXPECT_EQ(a.closingYear(), 1901);
  a.previousYear();
  EXPECT_EQ(a.closingYear(), 1900);
  EXPECT_FALSE(a.previousYearEnabled());
  a.previousYear();
  EXPECT_EQ(a.closingYear(), 1900);
  a.chooseKind(s("fy"));
  // The year 1900 is allowed for fy although that financial year begins in 1899: its end, 31 March
  // 1900, is what has to lie inside the calendar.
  EXPECT_EQ(a.yearText(), s("FY 1899-00"));
  // 200 steps lead from 1900 to 2100; the other 50 must leave the year where it is.
  for (int i = 0; i < 250; ++i) a.nextYear();
  EXPECT_EQ(a.closingYear(), 2100);
  EXPECT_FALSE(a.nextYearEnabled());
  EXPECT_TRUE(a.previousYearEnabled());
}

// Text and grid follow each other: a typed date moves the grid to its month, and a tapped day
// rewrites the text.
TEST_F(AsOnOverCloud, TheExactDateAndItsMondayFirstGrid) {
  auto p = open("20260331");
  FinalAsOnPicker& a = *p->asOnPicker();
  a.openExact();
  EXPECT_EQ(a.page(), s("asexact"));
  EXPECT_EQ(a.title(), s("Exact date"));
  EXPECT_EQ(a.dateText(), s("31-03-2026"));
  EXPECT_EQ(a.monthTitle(), s("March 2026"));
  EXPECT_EQ(a.weekdayLetters(), (QStringList{s("M"), s("T"), s("W"), s("T"), s("F"), s("S"), s("S")}));

  struct Month {
    const char* typed;
    int empties;  // before day 1
    int rows;
  };
  // The grid is filled up to whole weeks. March 2026 has 6 empty cells and 31 days, 37 in all, so
  // it needs 6 rows or 42 cells; February 2026 has 6 + 28 = 34 and fits in 5 rows.
  const Month months[] = {
      {"15-02-2026", 6, 5},  // 1 February 2026 is a Sunday
      {"10-03-2026", 6, 6},  // so is 1 March, and its 31 days need a sixth week
      {"01-06-2026", 0, 5},  // a Monday
      {"01-02-2021", 0, 4},  // a Monday in a February of 28 days: four weeks exactly
      {"05-01-2025", 2, 5},  // a Wednesday
  };
  // The last row leaves the grid on January 2025, which the checks after the loop count from, so a
  // new row belongs above it.
  for (const Month& m : months) {
    a.typeDate(s(m.typed));
    const QVariantList cells = maps(a.dayCells());
    // An empty cell has day 0. The size test stops the count if no cell has a day.
    int empties = 0;
    while (empties < cells.size() && cells[empties].toMap().value(s("day")).toInt() == 0) ++empties;
    EXPECT_EQ(empties, m.empties) << m.typed;
    EXPECT_EQ(cells.size(), m.rows * 7) << m.typed;
    EXPECT_EQ(cells[empties].toMap().value(s("day")).toInt(), 1) << m.typed;
    EXPECT_EQ(a.meaning(), s("Balance as on this date"));
  }

  // A day that does not exist: the error everywhere, Apply off, the grid where it was.
  a.typeDate(s("29-02-2025"));
  EXPECT_EQ(a.dateError(), s("Enter a valid date, such as 26-09-2026."));
  EXPECT_EQ(a.selectedText(), s("Check the date"));
  EXPECT_EQ(a.selectedDetail(), s("Enter a valid date, such as 26-09-2026."));
  EXPECT_EQ(a.footerMeaning(), s("Fix the date to apply"));
  EXPECT_FALSE(p->applyEnabled());
  // apply() gives nothing while the text is in error, even when it is called without asking
  // applyEnabled() first.
  EXPECT_FALSE(p->apply());
  EXPECT_EQ(a.monthTitle(), s("January 2025"));
  a.openCalendar();
  EXPECT_EQ(a.monthTitle(), s("January 2025")) << "an unreadable date moves nothing";

  // A tapped day after the server's today: chosen, marked future, and Apply still on.
  a.nextMonth();
  a.nextMonth();
  a.nextMonth();
  a.nextMonth();
  a.nextMonth();
  // Five steps on from January. Browsing the months works while the typed text is still in error.
  EXPECT_EQ(a.monthTitle(), s("June 2025"));
  a.typeDate(s("10-04-2026"));
  EXPECT_EQ(a.monthTitle(), s("April 2026"));
  EXPECT_TRUE(a.nextMonthGrey()) << "1 May 2026 lies after 15 April";
  a.tapDay(s("20260420"));
  EXPECT_EQ(a.dateText(), s("20-04-2026"));
  EXPECT_EQ(p->draft().toYmd, s("20260420"));
  EXPECT_TRUE(p->draft().includesFuture);
  EXPECT_EQ(a.futureNote(), s("Future date selected."));
  EXPECT_TRUE(p->applyEnabled());
  // Reads the grid anew at each call, so it sees the state after the latest tap. A date outside
  // the grid gives an empty map.
  const auto cell = [&](const char* ymd) {
    for (const QVariant& c : maps(a.dayCells()))
      if (c.toMap().value(s("ymd")).toString() == s(ymd)) return c.toMap();
    return QVariantMap{};
  };
  EXPECT_TRUE(cell("20260420").value(s("chosen")).toBool());
  // The future mark starts on the day after today: the 16th has it and the 15th does not.
  EXPECT_TRUE(cell("20260416").value(s("future")).toBool());
  EXPECT_FALSE(cell("20260415").value(s("future")).toBool());
  EXPECT_EQ(cell("20260420").value(s("fullDate")).toString(), s("20 April 2026"));
  EXPECT_EQ(p->apply()->toYmd, s("20260420"));
}

// A limit is stricter than the future mark. Today, the 15th, lies past the limit of 10 April and
// is greyed, while without a limit even later dates can be chosen.
TEST_F(AsOnOverCloud, DatesOutsideTheScreensLimits) {
  FinalAsOnOptions limits;
  limits.latestYmd = s("20260410");
  auto p = open("20260331", limits);
  FinalAsOnPicker& a = *p->asOnPicker();
  const QVariantMap today = row(maps(a.quickRows()), "final-date-option-today");
  EXPECT_FALSE(today.value(s("choosable")).toBool());
  EXPECT_TRUE(today.value(s("dimmed")).toBool());
  EXPECT_EQ(a.boundNote(), s("Greyed dates are outside the dates this screen can show. Use Exact date for another date."));
  a.tapQuick(0);
  EXPECT_EQ(p->draft().toYmd, s("20260331")) << "a greyed row takes no taps";

  a.openExact();
  // The limit day itself is taken. Typing it also brings April into the grid, where the 11th is
  // tapped next.
  a.typeDate(s("10-04-2026"));
  a.tapDay(s("20260411"));
  EXPECT_EQ(p->draft().toYmd, s("20260410")) << "a day past the limit takes no taps";
  // Typing the day past the limit gets an error that names the limit, whereas the tap on it was
  // passed over.
  a.typeDate(s("11-04-2026"));
  EXPECT_EQ(a.dateError(), s("Choose a date on or before 10-Apr-2026."));
  bool dimmed = false;
  for (const QVariant& c : maps(a.dayCells()))
    if (c.toMap().value(s("ymd")).toString() == s("20260411")) dimmed = c.toMap().value(s("dimmed")).toBool();
  EXPECT_TRUE(dimmed);

  a.openClosing();
  a.chooseKind(s("month"));
  // A tile is judged by its period's end, so April is out although its first ten days lie inside
  // the limit.
  EXPECT_FALSE(row(maps(a.tiles()), "final-as-on-month-4").value(s("choosable")).toBool()) << "30 April is past the limit";
  EXPECT_TRUE(row(maps(a.tiles()), "final-as-on-month-3").value(s("choosable")).toBool());
}

TEST_F(AsOnOverCloud, ABrokenEchoOffersRetry) {
  auto p = open("20260331");
  FinalAsOnPicker& a = *p->asOnPicker();
  a.openClosing();
  a.chooseKind(s("fy"));
  // The switch acts on the server's reply, so the request goes out as usual and the load fails
  // when the answer is read.
  standin.periods().breakAsOnEcho = true;
  a.tapTile(0);
  settle(*p);
  EXPECT_EQ(a.loadError(), s("Dates could not load. Use Exact date, or retry."));
  // Applying now would hand back the earlier draft instead of the period end just tapped.
  EXPECT_FALSE(p->applyEnabled()) << "the period end is still awaited";
  EXPECT_FALSE(row(maps(a.tiles()), "final-as-on-fy").value(s("choosable")).toBool());
  EXPECT_EQ(p->draft().key, s("custom")) << "the draft stays as it was";

  // Retry asks for the same period end, even after the user looked at another kind.
  standin.periods().breakAsOnEcho = false;
  a.chooseKind(s("cy"));
  a.retry();
  settle(*p);
  EXPECT_EQ(asked().back(), (Json{{"p_closing", "fy"}, {"p_year", 2026}}));
  EXPECT_EQ(a.loadError(), QString());
  // The date is 31 March 2026 before and after, so it is the key that shows the change: custom
  // while waiting, fy-2026 once the answer is in.
  EXPECT_EQ(p->draft().key, s("fy-2026"));
  EXPECT_EQ(a.meaning(), s("FY 2025-26 year end"));
  EXPECT_TRUE(p->applyEnabled());
}

TEST_F(AsOnOverCloud, AFailedFirstLoadLeavesTheExactDate) {
  // Queued before open(), because open() sends the first request and waits for its outcome.
  standin.queueFault(s("getFinalAsOnDates"), {cloud_standin::Fault::Html502});
  auto p = open("20260331");
  FinalAsOnPicker& a = *p->asOnPicker();
  EXPECT_EQ(a.loadError(), s("Dates could not load. Use Exact date, or retry."));
  EXPECT_TRUE(maps(a.quickRows()).isEmpty());
  EXPECT_TRUE(p->applyEnabled()) << "nothing is awaited: the given date can still be applied";
  a.openExact();
  a.typeDate(s("01-01-2026"));
  EXPECT_EQ(p->apply()->toYmd, s("20260101"));
  a.back();
  // The reload brings the four quick rows, while the draft keeps the date typed in the meantime.
  a.retry();
  settle(*p);
  EXPECT_EQ(maps(a.quickRows()).size(), 4);
  EXPECT_EQ(p->draft().toYmd, s("20260101")) << "quick dates alone choose nothing";
}

TEST_F(AsOnOverCloud, ALaterChoiceOverridesALateAnswer) {
  auto p = open("20260331");
  FinalAsOnPicker& a = *p->asOnPicker();
  a.openClosing();
  a.chooseKind(s("cy"));
  a.previousYear();
  // Queued ahead of the tap, so that the request for 31 December 2025 is the one held back.
  standin.queueFault(s("getFinalAsOnDates"), {cloud_standin::Fault::Slow, 300});
  a.tapTile(0);
  EXPECT_TRUE(p->awaitingSelection());
  a.back();
  a.tapQuick(0);
  EXPECT_EQ(p->draft().toYmd, s("20260331")) << "quick dates take no taps while a load runs";
  a.openExact();
  a.tapDay(s("20260302"));  // while 31 December 2025 is still on its way
  // Tapping a day ends the wait, and Apply comes on at once, before the late answer is in.
  EXPECT_FALSE(p->awaitingSelection());
  EXPECT_TRUE(p->applyEnabled());
  QElapsedTimer t;
  // Events keep running for 600 ms to give the late answer time to arrive. Without this, the
  // checks below would hold even if that answer overwrote the draft.
  t.start();
  while (t.elapsed() < 600) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(p->draft().toYmd, s("20260302"));
  EXPECT_EQ(a.meaning(), s("Balance as on this date"));
}

}  // namespace final_as_on_picker_test
