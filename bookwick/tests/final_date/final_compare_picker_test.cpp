// The period picker in comparison mode: how the comparison starts from what the caller hands in, follows the
// main period or stays on own dates, the overlap that keeps Apply off, the typed comparison dates and the
// calendar that fills them, and (against the cloud stand-in) the ready-made pairs and the main period's
// quick choices.
#include "core/clock.h"
#include "kits/final_shared/final_compare_picker.h"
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
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace final_compare_picker_test {

using date_periods::period;
// Decodes as UTF-8 because the expected texts hold en and em dashes, which a Latin-1 conversion
// would split into wrong characters.
QString s(const char* t) { return QString::fromUtf8(t); }

// What the picker writes as a range: dd-Mon-yyyy with hyphens that do not break.
QString range(const char* text) { return s(text).replace(QLatin1Char('-'), QChar(0x2011)); }

// Leaves api unset, which is enough for a picker that is never started; the cloud fixture's open()
// fills it in before the inputs reach the picker.
FinalDatePickerInputs compareInputs(const FinalDateSelection& main, std::optional<FinalDateSelection> compare,
                                    FinalCompareRelation relation) {
  FinalDatePickerInputs in;
  in.initial = main;
  in.title = s("Compare periods");
  in.compare = true;
  in.initialCompare = std::move(compare);
  in.relation = relation;
  return in;
}

// A picker that has not started: nothing is asked of any server.
std::unique_ptr<FinalDatePickerState> picker(FinalDatePickerInputs in) {
  // Inputs are set without calling start(), so the tests that use this directly check what the
  // picker works out from its inputs alone. Cloud tests call start() themselves through open().
  auto state = std::make_unique<FinalDatePickerState>();
  state->setInputs(std::move(in));
  return state;
}

// A model's rows as maps by role name.
QVariantList maps(const KeyedListModelBase* model) {
  // The result is a snapshot. After a tap or typed date the rows have to be read again, which is
  // why the tests call maps() anew for each check.
  QVariantList out;
  for (int i = 0; i < model->count(); ++i) out << model->get(i);
  return out;
}

// A row without the named role gives an empty string rather than being skipped, so positions in
// the result match the model's rows. The cloud tests use those positions as chip indexes.
QStringList field(const QVariantList& rows, const char* name) {
  QStringList out;
  for (const QVariant& r : rows) out << r.toMap().value(s(name)).toString();
  return out;
}

// Finds a row by its rowName and not by position, since the rows offered can differ: a full
// financial year has no Previous period row. With no match the map is empty, and its values read
// as empty text or false.
QVariantMap row(const QVariantList& rows, const char* objectName) {
  for (const QVariant& r : rows)
    if (r.toMap().value(s("rowName")).toString() == s(objectName)) return r.toMap();
  return {};
}

// Searches the cells the calendar holds at the moment, so the month of the wanted day has to be on
// show first. A day that is not among them gives an empty map.
QVariantMap cellOf(const FinalDatePickerState& p, const char* ymd) {
  for (const QVariant& c : maps(p.calendarCells()))
    if (c.toMap().value(s("ymd")).toString() == s(ymd)) return c.toMap();
  return {};
}

// Each case goes the whole way: inputs into the picker, the rows and texts it shows, then Apply's
// answer read back into a choice. The relation that comes back can differ from the one handed in,
// as with "before" on a full year and with "off".
TEST(FinalComparePicker, StartsFromTheRelationAndComparisonHandedIn) {
  using R = FinalCompareRelation;
  // The year before 1 April 2025 is 1 April 2024 to 31 March 2025, which is also the same period
  // last year. This makes the two relations fall together.
  const FinalDateSelection fullYear = period("20250401", "20260331", "This FY", "fy");
  // A whole calendar month is compared with the whole month before it: April gives 1 to 31 March,
  // not the 30 days from 2 March that a plain day count would give.
  const FinalDateSelection april = period("20250401", "20250430", "April", "custom");
  struct Case {
    const char* name;
    FinalDateSelection main;
    // Empty when the caller hands in no comparison; the picker then has to work out the window
    // itself, and cmpFrom and cmpTo hold what it should arrive at.
    std::optional<FinalDateSelection> compare;
    R relation;
    QStringList rows;      // objectNames of the compare page's choice rows
    const char* selected;  // the selected row
    const char* cmpName;
    // The relation in Apply's answer, as text. Own dates come back as "custom", even though the
    // picker itself holds no relation for them.
    const char* answerRelation;
    const char* cmpFrom;
    const char* cmpTo;
    // True when last year's window and the previous period are the same dates, which also changes
    // the hint and drops one row.
    bool yearAlike;
  };
  const Case cases[] = {
      // A whole financial year: both windows are last year, so only last year is offered and returned.
      {"full year, before",
       fullYear,
       std::nullopt,
       R::before,
       {s("final-compare-preset-lastYear"), s("final-compare-exact")},
       "final-compare-preset-lastYear",
       "Same period last year",
       "lastYear",
       "20240401",
       "20250331",
       true},
      {"a month, before",
       april,
       std::nullopt,
       R::before,
       {s("final-compare-preset-lastYear"), s("final-compare-preset-before"), s("final-compare-exact")},
       "final-compare-preset-before",
       "Previous period",
       "before",
       "20250301",
       "20250331",
       false},
      {"custom",
       april,
       period("20240101", "20240131"),
       R::custom,
       {s("final-compare-preset-lastYear"), s("final-compare-preset-before"), s("final-compare-exact")},
       "final-compare-exact",
       "Your dates",
       "custom",
       "20240101",
       "20240131",
       false},
      // Off takes no relation either; with no comparison handed in it starts on the period before.
      {"off",
       april,
       std::nullopt,
       R::off,
       {s("final-compare-preset-lastYear"), s("final-compare-preset-before"), s("final-compare-exact")},
       "final-compare-exact",
       "Your dates",
       "custom",
       "20250301",
       "20250331",
       false},
      // A comparison that is not last year's window shows unchanged until the main period moves.
      {"last year, own window",
       april,
       period("20240301", "20240331"),
       R::lastYear,
       {s("final-compare-preset-lastYear"), s("final-compare-preset-before"), s("final-compare-exact")},
       "final-compare-preset-lastYear",
       "Same period last year",
       "lastYear",
       "20240301",
       "20240331",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = picker(compareInputs(c.main, c.compare, c.relation));
    FinalComparePicker* cmp = p->comparison();
    ASSERT_NE(cmp, nullptr);
    EXPECT_EQ(p->headerTitle(), s("Compare periods"));
    EXPECT_EQ(field(maps(cmp->presetRows()), "rowName"), c.rows);
    QStringList selected;
    // Gathers the names of all selected rows, so the comparison below fails both when no row is
    // selected and when two are.
    for (const QVariant& r : maps(cmp->presetRows()))
      if (r.toMap().value(s("selected")).toBool()) selected << r.toMap().value(s("rowName")).toString();
    EXPECT_EQ(selected, QStringList{s(c.selected)});
    EXPECT_EQ(cmp->name(), s(c.cmpName));
    // With no error the detail line is simply the comparison's name; the typed-date and
    // failed-pair tests show the error text taking its place.
    EXPECT_EQ(cmp->compareDetail(), s(c.cmpName));
    EXPECT_EQ(cmp->yearAlike(), c.yearAlike);
    EXPECT_EQ(cmp->hint(), c.yearAlike
                               ? s("For a full year, the previous period is last year. It moves with the main period.")
                               : s("Same period last year and Previous period move with the main period."));
    // Stops the case here if Apply is off, since the answer read next is not valid then, as the
    // overlap test shows.
    ASSERT_TRUE(p->applyEnabled());
    const auto choice = finalCompareChoiceFromAnswer(p->applyAnswer());
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->main, c.main);
    EXPECT_EQ(finalRelationName(choice->relation), s(c.answerRelation));
    ASSERT_TRUE(choice->comparison);
    EXPECT_EQ(choice->comparison->fromYmd, s(c.cmpFrom));
    EXPECT_EQ(choice->comparison->toYmd, s(c.cmpTo));
  }
}

// The row for own dates shows their range while it is selected and an invitation to type or pick
// when a relation takes over. The relation rows show the window they would give even when not
// selected.
TEST(FinalComparePicker, ExactDatesRowNamesOwnDatesAndTheRangeWhenSelected) {
  auto p = picker(
      compareInputs(period("20250401", "20250430"), period("20240101", "20240131"), FinalCompareRelation::custom));
  FinalComparePicker* cmp = p->comparison();
  const QVariantMap exact = row(maps(cmp->presetRows()), "final-compare-exact");
  EXPECT_EQ(exact.value(s("detail")).toString(), range("01-Jan-2024 – 31-Jan-2024"));
  EXPECT_TRUE(exact.value(s("chevron")).toBool());
  // Not the selected row, yet it shows the window it would set: the month before April 2025.
  EXPECT_EQ(row(maps(cmp->presetRows()), "final-compare-preset-before").value(s("detail")).toString(),
            range("01-Mar-2025 – 31-Mar-2025"));
  EXPECT_EQ(cmp->summaryLine(), s("vs ") + range("01-Jan-2024 – 31-Jan-2024"));

  // Choosing a relation replaces the handed-in January 2024 with a window computed from the main
  // period, April 2025 to April 2024, and rewrites the typed fields to match.
  cmp->preset(s("lastYear"));
  EXPECT_EQ(row(maps(cmp->presetRows()), "final-compare-exact").value(s("detail")).toString(),
            s("Type or pick the compare dates"));
  EXPECT_EQ(cmp->compareRange(), range("01-Apr-2024 – 30-Apr-2024"));
  EXPECT_EQ(cmp->fromText(), s("01-04-2024"));
  EXPECT_EQ(cmp->toText(), s("30-04-2024"));
}

// Both periods include their first and last days, so sharing a single day counts as an overlap.
// Apply then stays off and gives no valid answer.
TEST(FinalComparePicker, AComparisonTouchingTheMainPeriodOverlapsAndKeepsApplyOff) {
  struct Case {
    const char* from;
    const char* to;
    bool overlaps;
  };
  // The last case has neither end inside the main period, so looking at the ends alone would miss
  // it. It overlaps because it starts by 30 April (1 January) and ends on or after 1 April (31
  // December).
  const Case cases[] = {
      {"20250301", "20250401", true},                                   // ends on the main period's first day
      {"20250430", "20250510", true},                                   // starts on its last day
      {"20250301", "20250331", false},                                  // ends the day before
      {"20250501", "20250531", false}, {"20250101", "20251231", true},  // around it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    auto p = picker(compareInputs(period("20250401", "20250430"), period(c.from, c.to), FinalCompareRelation::custom));
    FinalComparePicker* cmp = p->comparison();
    EXPECT_EQ(cmp->overlaps(), c.overlaps);
    EXPECT_EQ(p->applyEnabled(), !c.overlaps);
    EXPECT_EQ(cmp->compareRangeIsError(), c.overlaps);
    EXPECT_FALSE(cmp->cmpError()) << "overlap is shown beside the dates, not stored as their error";
    // The two dates named are the main period's own first and last days; the comparison has to end
    // before the one or start after the other.
    EXPECT_EQ(cmp->overlapText(), c.overlaps ? s("These dates overlap the main period. Pick dates that end before "
                                                 "01-Apr-2025 or start after 30-Apr-2025.")
                                             : QString());
    if (c.overlaps) EXPECT_FALSE(p->applyAnswer().isValid()) << "Apply does not close the picker";
  }
}

// Typing comparison dates makes them the user's own at once, even when they are not valid. Invalid
// dates leave no draft, and that turns Apply off.
TEST(FinalComparePicker, TypedComparisonDatesAreCheckedAndDropTheRelation) {
  struct Case {
    const char* from;
    const char* to;
    const char* error;  // null: valid
    const char* cmpFrom;
    const char* cmpTo;
  };
  // Single digits and a two-digit year are accepted, so 1-4-25 reads as 1 April 2025, and dots or
  // slashes work like hyphens. A range of one day is valid. An empty field gets the same message
  // as a day that does not exist.
  const Case cases[] = {
      {"1-4-25", "31-3-26", nullptr, "20250401", "20260331"},
      {"01-03-2026", "31-02-2026", "Enter a valid date, such as 26-09-2026.", nullptr, nullptr},
      {"", "31-03-2026", "Enter a valid date, such as 26-09-2026.", nullptr, nullptr},
      {"02-03-2026", "01-03-2026", "To date must be on or after From date.", nullptr, nullptr},
      {"01.03.2026", "01/03/2026", nullptr, "20260301", "20260301"},
      // Comparison dates are held only to being real dates in order, not to the main dates' years.
      {"01-01-1850", "31-12-1850", nullptr, "18500101", "18501231"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + c.to);
    // April 2027 lies clear of the dates in each case, so an overlap cannot be what turns Apply
    // off here.
    auto p = picker(compareInputs(period("20270401", "20270430"), std::nullopt, FinalCompareRelation::before));
    FinalComparePicker* cmp = p->comparison();
    cmp->openCompareDates();
    EXPECT_EQ(p->headerTitle(), s("Compare dates"));
    cmp->typeFrom(s(c.from));
    cmp->typeTo(s(c.to));
    EXPECT_FALSE(cmp->relation()) << "typed dates are the user's own";
    EXPECT_EQ(cmp->name(), s("Your dates"));
    if (c.error) {
      EXPECT_EQ(cmp->error(), s(c.error));
      // A bad comparison date clears the draft. Bad main dates do not, as the next test shows:
      // there the comparison keeps its last window.
      EXPECT_FALSE(cmp->draft());
      // The range and the summary line carry a short prompt to check the dates, while the detail
      // line gives the exact reason.
      EXPECT_EQ(cmp->compareRange(), s("Check the compare dates"));
      EXPECT_TRUE(cmp->compareRangeIsError());
      EXPECT_EQ(cmp->compareDetail(), s(c.error));
      EXPECT_EQ(cmp->summaryLine(), s("vs — check the compare dates"));
      EXPECT_FALSE(p->applyEnabled());
    } else {
      EXPECT_EQ(cmp->error(), QString());
      ASSERT_TRUE(cmp->draft());
      EXPECT_EQ(cmp->draft()->fromYmd, s(c.cmpFrom));
      EXPECT_EQ(cmp->draft()->toYmd, s(c.cmpTo));
      EXPECT_EQ(cmp->draft()->label, s("Custom range"));
      EXPECT_EQ(cmp->draft()->key, s("custom"));
      EXPECT_TRUE(p->applyEnabled());
      EXPECT_TRUE(row(maps(cmp->presetRows()), "final-compare-exact").value(s("selected")).toBool());
    }
  }
}

// A relation is worked out again whenever valid main dates change; own dates are left alone and
// are only checked against the new main period for overlap.
TEST(FinalComparePicker, MainDatesMoveARelationButNotOwnDates) {
  // Previous period follows typed main dates at once, fields included.
  auto p = picker(compareInputs(period("20250401", "20250430"), std::nullopt, FinalCompareRelation::before));
  FinalComparePicker* cmp = p->comparison();
  p->openExact();
  // Between these two calls the new From, 1 June, lies after the old To, 30 April. The comparison
  // is therefore checked once both dates are in.
  p->typeFrom(s("01-06-2025"));
  p->typeTo(s("30-06-2025"));
  ASSERT_TRUE(cmp->draft());
  // The main period is now the whole of June, so the comparison is the whole of May, 31 days
  // against 30.
  EXPECT_EQ(cmp->draft()->fromYmd, s("20250501"));
  EXPECT_EQ(cmp->draft()->toYmd, s("20250531"));
  EXPECT_EQ(cmp->fromText(), s("01-05-2025"));
  EXPECT_EQ(cmp->toText(), s("31-05-2025"));

  // Invalid main dates: the comparison stops following, Previous period shows, rows lose their details.
  p->typeTo(s("31-02-2025"));
  EXPECT_EQ(cmp->mainRange(), s("Check the main dates"));
  EXPECT_EQ(cmp->mainDetail(), s("Enter a valid date, such as 26-09-2026."));
  EXPECT_FALSE(cmp->yearAlike());
  // The first two rows are the two relations, which cannot show a window without a valid main
  // period. The row for own dates comes third and is left out of the check.
  EXPECT_EQ(field(maps(cmp->presetRows()), "detail").mid(0, 2), (QStringList{QString(), QString()}));
  // Still May, from the last valid main dates. Apply is off because of the main period, not
  // because the comparison is lost.
  EXPECT_EQ(cmp->draft()->fromYmd, s("20250501"));
  EXPECT_FALSE(p->applyEnabled());

  // Own dates stay put; a main period that now overlaps them turns Apply off.
  p->typeTo(s("30-06-2025"));
  cmp->openCompareDates();
  // These fill the comparison's fields; the same method names on the picker itself fill the main
  // period's. The two pairs of dates are kept apart.
  cmp->typeFrom(s("01-07-2025"));
  cmp->typeTo(s("31-07-2025"));
  EXPECT_TRUE(p->applyEnabled());
  p->back();
  p->back();
  p->openExact();
  // The main period becomes 1 June to 15 July and runs into the comparison, which starts on 1
  // July.
  p->typeTo(s("15-07-2025"));
  EXPECT_EQ(cmp->draft()->fromYmd, s("20250701"));
  EXPECT_TRUE(cmp->overlaps());
  EXPECT_FALSE(p->applyEnabled());

  // A relation given with its own window becomes last year's window when the main period moves.
  auto q = picker(
      compareInputs(period("20250401", "20250430"), period("20240301", "20240331"), FinalCompareRelation::lastYear));
  // The handed-in March 2024 is kept only while the main period stands still. Once it becomes 1
  // April to 31 May 2025, the window is computed as the same dates in 2024.
  q->openExact();
  q->typeTo(s("31-05-2025"));
  EXPECT_EQ(q->comparison()->draft()->fromYmd, s("20240401"));
  EXPECT_EQ(q->comparison()->draft()->toYmd, s("20240531"));
}

// One calendar and one tapDay() serve both periods. The page that is open decides which period a
// tap fills and whether main days are marked.
TEST(FinalComparePicker, TheCalendarFillsTheComparisonWithMainDaysMarked) {
  auto p = picker(
      compareInputs(period("20250410", "20250420"), period("20250101", "20250131"), FinalCompareRelation::custom));
  FinalComparePicker* cmp = p->comparison();
  cmp->openCompareDates();
  EXPECT_TRUE(p->calendarForCompare());
  // January is the comparison's month; the main period's would have been April.
  EXPECT_EQ(p->calendarMonth(), 1) << "the calendar opens on the comparison's From month";
  EXPECT_EQ(p->weekdayLetters().first(), s("S")) << "weeks start on Sunday";
  EXPECT_EQ(p->calendarCaption(), s("Choose the From date."));

  p->chooseMonth(4);
  // The first tap sets From and moves the caption on to To; the second tap sets To.
  p->tapDay(s("20250405"));
  EXPECT_EQ(cmp->fromText(), s("05-04-2025"));
  EXPECT_EQ(p->calendarCaption(), s("Choose the To date."));
  p->tapDay(s("20250412"));
  EXPECT_EQ(cmp->toText(), s("12-04-2025"));
  EXPECT_EQ(p->fromText(), s("10-04-2025")) << "the main dates stay";
  // The comparison is now 5 to 12 April and the main period 10 to 20 April, so they share the 10th
  // to the 12th.
  EXPECT_TRUE(cmp->overlaps());
  EXPECT_FALSE(cmp->cmpError());
  EXPECT_FALSE(p->applyEnabled());
  // inBand covers the comparison, 5 to 12 April. inMain marks main days within that band, not the
  // whole main period: the 13th belongs to the main period but carries neither flag.
  for (const auto& [ymd, inBand, inMain] :
       std::vector<std::tuple<const char*, bool, bool>>{{"20250404", false, false},
                                                        {"20250405", true, false},
                                                        {"20250409", true, false},
                                                        {"20250410", true, true},
                                                        {"20250412", true, true},
                                                        {"20250413", false, false}}) {
    const QVariantMap c = cellOf(*p, ymd);
    EXPECT_EQ(c.value(s("inBand")).toBool(), inBand) << ymd;
    EXPECT_EQ(c.value(s("inMain")).toBool(), inMain) << ymd;
  }

  // The main exact page fills the main dates again.
  p->back();
  // Opening the main period's page hands the calendar back to the main dates, so the tap below
  // leaves the comparison's From at 5 April.
  p->openExact();
  EXPECT_FALSE(p->calendarForCompare());
  p->tapDay(s("20250401"));
  EXPECT_EQ(p->fromText(), s("01-04-2025"));
  EXPECT_EQ(cmp->fromText(), s("05-04-2025"));
  // The 10th carried this mark while the calendar filled the comparison; it is gone now that the
  // calendar fills the main dates.
  EXPECT_FALSE(cellOf(*p, "20250410").value(s("inMain")).toBool());
}

// Each step back returns to the page opened before: exact dates to pick, pick to the compare page.
// systemBack() returns false when it has used the gesture for such a step and true when the dialog
// may close.
TEST(FinalComparePicker, PagesGoBackAlongTheirWay) {
  auto p = picker(compareInputs(period("20250401", "20250430"), std::nullopt, FinalCompareRelation::before));
  FinalComparePicker* cmp = p->comparison();
  EXPECT_TRUE(p->onMain());
  cmp->openPick();
  EXPECT_EQ(p->shownPage(), s("pick"));
  EXPECT_EQ(p->headerTitle(), s("Main period"));
  EXPECT_FALSE(p->onMain()) << "the summary shows under the main period's page";
  p->openExact();
  EXPECT_EQ(p->headerTitle(), s("Exact date range"));
  EXPECT_FALSE(p->systemBack());
  EXPECT_EQ(p->shownPage(), s("pick"));
  EXPECT_FALSE(p->systemBack());
  EXPECT_TRUE(p->onMain());
  cmp->openPairs();
  EXPECT_EQ(p->headerTitle(), s("Ready-made pairs"));
  p->back();
  EXPECT_TRUE(p->systemBack()) << "only the compare page closes on the back gesture";
}

// An empty answer, an unknown relation name or a missing comparison gives no choice at all, rather
// than one with parts left out.
TEST(FinalComparePicker, TheAnswerReadsBackOnlyWhenWhole) {
  EXPECT_FALSE(finalCompareChoiceFromAnswer(QVariant()));
  // Two dates are enough for a period to be read back; the label and key can be missing.
  const QVariantMap main{{s("fromYmd"), s("20250401")}, {s("toYmd"), s("20250430")}};
  const QVariantMap cmp{{s("fromYmd"), s("20250301")}, {s("toYmd"), s("20250331")}};
  EXPECT_TRUE(
      finalCompareChoiceFromAnswer(QVariantMap{{s("main"), main}, {s("relation"), s("before")}, {s("compare"), cmp}}));
  EXPECT_FALSE(finalCompareChoiceFromAnswer(
      QVariantMap{{s("main"), main}, {s("relation"), s("sideways")}, {s("compare"), cmp}}));
  EXPECT_FALSE(finalCompareChoiceFromAnswer(QVariantMap{{s("main"), main}, {s("relation"), s("before")}}));
}

// ---------------------------------------------------------------------------------------------------
// Against the cloud stand-in on a free port, its day 15 April 2026: last quarter is January to March 2026.

class CompareOverCloud : public ::testing::Test, protected CloudClientStores, protected PeriodsCloud {
 protected:
  CompareOverCloud() : PeriodsCloud(home.path(), QDate(2026, 4, 15)) {
    clock.setNow(QDateTime(QDate(2026, 4, 15), QTime(6, 0), Qt::UTC));
  }

  // Passing start as false returns a picker whose periods have not been asked for, so a test can
  // make a pair tap the first request. A service passed in is held as a plain pointer and has to
  // outlive the picker.
  std::unique_ptr<FinalDatePickerState> open(FinalDatePickerInputs in, bool start = true,
                                             FinalDateApi* service = nullptr) {
    in.api = service ? service : api.get();
    auto p = picker(std::move(in));
    if (start) {
      p->start();
      settle(*p);
    }
    return p;
  }
  // Waits for all three kinds of load, since a tap may set off any of them. A timeout is recorded
  // as a failure but does not end the test.
  void settle(const FinalDatePickerState& p) {
    const auto settled = [&] { return !p.loadingPeriods() && !p.quickLoading() && !p.comparison()->pairLoading(); };
    if (!testing_support::pumpUntil(settled, std::chrono::seconds(5))) ADD_FAILURE() << "the picker's loads did not settle";
  }

};

// A pair sets the main period and the relation together. While it is picked it is the one shown as
// chosen: neither a quick choice nor a relation row is marked, though the relation still holds.
TEST_F(CompareOverCloud, APairSetsBothPeriods) {
  auto p = open(
      compareInputs(period("20260401", "20260415", "This month", "thism"), std::nullopt, FinalCompareRelation::before));
  FinalComparePicker* cmp = p->comparison();
  cmp->openPairs();
  const QVariantList rows = maps(cmp->pairRows());
  ASSERT_EQ(rows.size(), 7);
  EXPECT_EQ(field(rows, "rowName").last(), s("final-compare-pair-6"));
  EXPECT_EQ(rows[3].toMap().value(s("label")).toString(), s("Last quarter vs same quarter last year"));
  EXPECT_EQ(rows[3].toMap().value(s("detail")).toString(),
            range("01-Jan-2026 – 31-Mar-2026") + s("\nvs ") + range("01-Jan-2025 – 31-Mar-2025"));
  // Rows 2 and 3 share the main period, January to March 2026, and differ in the comparison: the
  // quarter before against the same quarter a year earlier.
  EXPECT_EQ(rows[2].toMap().value(s("detail")).toString(),
            range("01-Jan-2026 – 31-Mar-2026") + s("\nvs ") + range("01-Oct-2025 – 31-Dec-2025"));

  cmp->tapPair(3);
  settle(*p);
  EXPECT_EQ(p->shownPage(), s("pairs")) << "the user stays on the pairs";
  EXPECT_EQ(cmp->pickedPair(), 3);
  EXPECT_TRUE(maps(cmp->pairRows())[3].toMap().value(s("selected")).toBool());
  EXPECT_EQ(p->draft().fromYmd, s("20260101"));
  EXPECT_EQ(p->draft().toYmd, s("20260331"));
  // January to March is also what the last quarter chip gives, but the period came from the pair,
  // so no chip is marked.
  EXPECT_FALSE(p->chosenKey()) << "no quick choice shows as chosen";
  p->back();
  for (const QVariant& r : maps(cmp->presetRows())) EXPECT_FALSE(r.toMap().value(s("selected")).toBool());
  EXPECT_EQ(cmp->name(), s("Same period last year"));
  const auto choice = finalCompareChoiceFromAnswer(p->applyAnswer());
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->relation, FinalCompareRelation::lastYear);
  EXPECT_EQ(choice->main.fromYmd, s("20260101"));
  EXPECT_EQ(choice->comparison->fromYmd, s("20250101"));
  EXPECT_EQ(choice->comparison->toYmd, s("20250331"));

  // A quick choice of the main period drops the pair; the comparison keeps following.
  cmp->openPick();
  const QStringList chips = field(maps(p->quickChips()), "rowName");
  p->tapQuickChip(int(chips.indexOf(s("final-date-quick-lastm"))));
  EXPECT_FALSE(cmp->pickedPair());
  // March 2025 shows that the pair's relation, same period last year, outlives the pair. Previous
  // period would have given February 2026.
  EXPECT_EQ(cmp->draft()->fromYmd, s("20250301"));
  EXPECT_EQ(cmp->draft()->toYmd, s("20250331"));
}

TEST_F(CompareOverCloud, AMainChoiceOnPickMovesPreviousPeriodButNotOwnDates) {
  auto p = open(
      compareInputs(period("20260401", "20260415", "This month", "thism"), std::nullopt, FinalCompareRelation::before));
  FinalComparePicker* cmp = p->comparison();
  cmp->openPick();
  // Chips are tapped by index, so the index is looked up by name. The same list serves the later
  // taps in this test.
  const QStringList chips = field(maps(p->quickChips()), "rowName");
  p->tapQuickChip(int(chips.indexOf(s("final-date-quick-lastq"))));
  ASSERT_TRUE(cmp->draft());
  EXPECT_EQ(cmp->draft()->fromYmd, s("20251001"));
  EXPECT_EQ(cmp->draft()->toYmd, s("20251231"));
  EXPECT_EQ(cmp->fromText(), s("01-10-2025")) << "the compare dates' fields follow at once";
  EXPECT_EQ(cmp->toText(), s("31-12-2025"));
  EXPECT_EQ(cmp->summaryLine(), s("vs ") + range("01-Oct-2025 – 31-Dec-2025"));

  // Own dates stay when the main period moves; one that now overlaps them turns Apply off.
  p->back();
  cmp->openCompareDates();
  cmp->typeFrom(s("01-03-2026"));
  cmp->typeTo(s("15-03-2026"));
  EXPECT_TRUE(cmp->overlaps()) << "March lies inside last quarter";
  p->back();
  cmp->openPick();
  // This month starts on 1 April, after the comparison's last day, 15 March, so Apply comes back
  // on without the comparison being touched.
  p->tapQuickChip(int(chips.indexOf(s("final-date-quick-thism"))));
  EXPECT_EQ(cmp->draft()->fromYmd, s("20260301"));
  EXPECT_FALSE(cmp->overlaps());
  EXPECT_TRUE(p->applyEnabled());
  // Last month is the whole of March, which takes in 1 to 15 March: the overlap returns while the
  // own dates stay as typed.
  p->tapQuickChip(int(chips.indexOf(s("final-date-quick-lastm"))));
  EXPECT_EQ(cmp->draft()->fromYmd, s("20260301"));
  EXPECT_EQ(cmp->draft()->toYmd, s("20260315"));
  EXPECT_TRUE(cmp->overlaps());
  EXPECT_FALSE(p->applyEnabled());
}

TEST_F(CompareOverCloud, APairWhoseQuickPeriodIsMissingFailsAndLeavesThePeriods) {
  // Set before open(), because the picker asks for its periods as it starts.
  standin.periods().droppedQuick = {s("c12")};
  auto p = open(
      compareInputs(period("20260401", "20260415", "This month", "thism"), std::nullopt, FinalCompareRelation::before));
  FinalComparePicker* cmp = p->comparison();
  cmp->openPairs();
  // The last pair needs the dropped period and so has no dates to show, while the row before it is
  // complete.
  EXPECT_EQ(maps(cmp->pairRows())[6].toMap().value(s("detail")).toString(), QString());
  EXPECT_NE(maps(cmp->pairRows())[5].toMap().value(s("detail")).toString(), QString());
  cmp->tapPair(6);
  settle(*p);
  EXPECT_EQ(cmp->cmpError(), s("Periods could not load. Try again."));
  EXPECT_EQ(cmp->pairsError(), s("Periods could not load. Try again.")) << "a relation is set and no pair";
  EXPECT_EQ(cmp->compareDetail(), s("Periods could not load. Try again."));
  EXPECT_EQ(p->draft().fromYmd, s("20260401"));
  EXPECT_FALSE(cmp->pickedPair());
  // Apply is off although the main period and the earlier comparison are both still valid: a
  // failed pair counts as an error on the comparison until something replaces it.
  EXPECT_FALSE(p->applyEnabled());

  // A relation chosen again computes the comparison and lets Apply on.
  p->back();
  cmp->preset(s("lastYear"));
  EXPECT_FALSE(cmp->cmpError());
  EXPECT_TRUE(p->applyEnabled());

  // On own dates the pairs page keeps the message to the compare page.
  cmp->openCompareDates();
  cmp->typeFrom(s("01-01-2025"));
  cmp->typeTo(s("31-01-2025"));
  p->back();
  cmp->openPairs();
  cmp->tapPair(6);
  settle(*p);
  EXPECT_EQ(cmp->cmpError(), s("Periods could not load. Try again."));
  // The typed dates left no relation set, so the pairs page stays silent here, while cmpError()
  // still holds the message.
  EXPECT_EQ(cmp->pairsError(), QString());
}

TEST_F(CompareOverCloud, WhileAPairLoadsNothingElseIsTaken) {
  // Not started, so the periods are not loaded yet and the pair tap has to ask for them itself.
  // That gives a loading state to test.
  auto p = open(compareInputs(period("20260401", "20260415"), std::nullopt, FinalCompareRelation::before), false);
  FinalComparePicker* cmp = p->comparison();
  // Has to be queued before the tap, as the tap is what sends the request that is to be slowed.
  standin.queueFault(s("getFinalDatePeriods"), {cloud_standin::Fault::Slow, 400});
  cmp->tapPair(2);
  ASSERT_TRUE(cmp->pairLoading());
  EXPECT_FALSE(p->applyEnabled());
  EXPECT_TRUE(cmp->pairsBusy());
  for (const QVariant& r : maps(cmp->pairRows())) EXPECT_FALSE(r.toMap().value(s("choosable")).toBool());
  EXPECT_FALSE(row(maps(cmp->presetRows()), "final-compare-preset-lastYear").value(s("choosable")).toBool());
  // Both taps are refused, not kept for later: once the reply is in, pair 2 is the one picked and
  // its comparison starts on 1 October 2025.
  cmp->preset(s("lastYear"));
  cmp->tapPair(0);
  EXPECT_EQ(cmp->relation(), FinalCompareRelation::before) << "a relation tap is refused";
  settle(*p);
  EXPECT_EQ(cmp->pickedPair(), 2) << "the pair tapped first, and only it";
  EXPECT_EQ(cmp->draft()->fromYmd, s("20251001"));
  EXPECT_TRUE(p->applyEnabled());

  // A reply after the picker closed changes nothing.
  standin.queueFault(s("getFinalDatePeriods"), {cloud_standin::Fault::Slow, 200});
  // Gives q an api of its own over the same client, apart from the one that has already answered.
  // It is declared before q so that it is destroyed after it.
  FinalDateApi otherApi(makeCallRoute([this](QString name, Json args) { return client->rpc(name, args); }));
  auto q =
      open(compareInputs(period("20260401", "20260415"), std::nullopt, FinalCompareRelation::before), false, &otherApi);
  q->comparison()->tapPair(0);
  // Ends the picker while its request is still waiting for the slowed reply.
  q->end();
  QElapsedTimer t;
  // Nothing is expected to change, so there is no condition to wait for. The loop runs events for
  // a fixed 600 ms, to let the late reply arrive before the checks.
  t.start();
  while (t.elapsed() < 600) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(q->draft().fromYmd, s("20260401"));
  EXPECT_FALSE(q->comparison()->pickedPair());
}

}  // namespace final_compare_picker_test
