// The comparison controls: the compare box's titles and its picker, the question screens' box with its
// values, narrow lines, starting periods, overlap and same-dates rules and as-on form, the pair strip against
// the cloud stand-in (pairs dropped with their quick periods, keys, "Other dates"), the books-end line, and a
// host page drawn in every look.
#include "kits/final_shared/final_compare_views.h"
#include "kits/final_shared/final_date_selector.h"
#include "services/api/api_cache.h"
#include "services/api/api_client.h"
#include "standins/cloud/cloud_standin.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/final_date/date_periods.h"
#include "tests/final_date/periods_cloud.h"
#include "tests/support/cloud_client_stores.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace final_compare_controls_test {

using date_periods::period;
using namespace Qt::StringLiterals;
using testing_support::run;

// Tests the controls in three layers. State objects run first, with FakePickers in place of the
// dialogs: changeFlow() or otherFlow() asks a picker, the fake records the question and gives the
// answer the test has set, and the control passes a choice on through its callback. The pair strip
// then loads its periods from a local server through the shared ApiClient instance, which the
// fixture sets and clears. Last, a QML page is loaded and tapped, once with the real pickers
// opening. Dates drawn by the controls are compared through nb(), other texts with plain hyphens.
QString s(const char* t) { return QString::fromUtf8(t); }
// Dates as the controls draw them: hyphens that do not break.
QString nb(const char* t) { return s(t).replace(QLatin1Char('-'), QChar(0x2011)); }

// Pickers that record what they were opened with and answer what the test says.
struct FakePickers {
  std::vector<FinalDatePickerInputs> periodAsked;
  // Empty stands for a dismissed picker. An answer stays until the test replaces it, so later
  // flows get it again.
  std::optional<FinalDateSelection> periodAnswer;
  struct CompareAsk {
    std::optional<FinalDateSelection> compare;
    FinalDateSelection main;
    FinalCompareRelation relation;
    // Recorded so that a test can check that the control passes on the very api it was given.
    FinalDateApi* api;
  };
  std::vector<CompareAsk> compareAsked;
  std::optional<FinalCompareChoice> compareAnswer;
  struct AsOnAsk {
    QString date;
    QString title;
    std::optional<QString> earliest;
    std::optional<QString> latest;
  };
  std::vector<AsOnAsk> asOnAsked;
  std::optional<QString> asOnAnswer;

  // Every picker notes what it was asked and gives this fake's answer.
  struct Pickers final : FinalComparePickers {
    explicit Pickers(FakePickers& fake) : fake(fake) {}
    // The parameters come by value, since a coroutine keeps copies of those, while a reference
    // could outlast what it refers to.
    QCoro::Task<std::optional<FinalDateSelection>> period(DialogHost*, FinalDatePickerInputs in) override {
      fake.periodAsked.push_back(in);
      // The answer is read when the picker is asked, so a test has to set it before running the
      // flow.
      co_return fake.periodAnswer;
    }
    QCoro::Task<std::optional<FinalCompareChoice>> compare(DialogHost*, FinalDateApi* api, std::optional<FinalDateSelection> compare,
                                                           FinalDateSelection main, FinalCompareRelation relation) override {
      fake.compareAsked.push_back({compare, main, relation, api});
      co_return fake.compareAnswer;
    }
    QCoro::Task<std::optional<QString>> asOn(DialogHost*, QString date, FinalDateApi*, QString title,
                                             std::optional<QString> earliest, std::optional<QString> latest) override {
      fake.asOnAsked.push_back({date, title, earliest, latest});
      co_return fake.asOnAnswer;
    }
    // A reference, so the FakePickers must outlive each control that holds these pickers; the
    // tests declare it ahead of the control for that reason.
    FakePickers& fake;
  };
  FinalComparePickersPtr pickers() { return std::make_shared<Pickers>(*this); }
};

TEST(FinalCompareControl, TitlesFollowTheRelationAndChangeHandsBackTheChoice) {
  struct Case {
    FinalCompareRelation relation;
    const char* title;
    bool comparing;
  };
  // lastYear and before add their name to the title. custom adds none and reads like off, so
  // comparing() is what tells those two apart.
  const Case cases[] = {
      {FinalCompareRelation::off, "Compare with", false},
      {FinalCompareRelation::lastYear, "Compare with · Same period last year", true},
      {FinalCompareRelation::before, "Compare with · Previous period", true},
      {FinalCompareRelation::custom, "Compare with", true},
  };
  for (const Case& c : cases) {
    FinalCompareControlState control;
    control.setRelation(c.relation);
    EXPECT_EQ(control.compareTitle(), s(c.title));
    EXPECT_EQ(control.comparing(), c.comparing);
  }

  FakePickers fake;
  // The control is given a plain pointer to this api, so it is declared before the control and
  // destroyed after it.
  FinalDateApi api;
  FinalCompareControlState control;
  control.setShown(true);
  control.setApi(&api);
  control.setPickers(fake.pickers());
  control.setSelection(period("20260101", "20260331", "Last quarter", "lastq"));
  control.setRelation(FinalCompareRelation::before);
  control.setComparison(period("20251001", "20251231"));
  // nb() swaps the hyphens inside the dates; the longer dash between them is a different character
  // and stays.
  EXPECT_EQ(control.mainText(), nb("01-Jan-2026 – 31-Mar-2026"));
  EXPECT_EQ(control.comparisonText(), nb("01-Oct-2025 – 31-Dec-2025"));
  std::vector<FinalCompareChoice> told;
  control.setOnChoice([&](const FinalCompareChoice& c) { told.push_back(c); });

  // compareAnswer is still empty, so this run is a picker closed without a choice: it is asked
  // once and the callback stays silent.
  run(control.changeFlow());
  ASSERT_EQ(fake.compareAsked.size(), 1u);
  EXPECT_EQ(fake.compareAsked[0].main.fromYmd, s("20260101"));
  EXPECT_EQ(fake.compareAsked[0].compare->fromYmd, s("20251001"));
  EXPECT_EQ(fake.compareAsked[0].relation, FinalCompareRelation::before);
  EXPECT_EQ(fake.compareAsked[0].api, &api);
  EXPECT_TRUE(told.empty()) << "a dismissed picker changes nothing";

  // Every choice goes on, even with the same dates.
  fake.compareAnswer =
      FinalCompareChoice{period("20260101", "20260331"), FinalCompareRelation::custom, period("20251001", "20251231")};
  run(control.changeFlow());
  ASSERT_EQ(told.size(), 1u);
  // The dates are the ones already set and just the relation differs, from before to custom.
  // FinalComparisonDateControlState behaves otherwise and passes over equal dates.
  EXPECT_EQ(told[0].relation, FinalCompareRelation::custom);
}

// A line turns narrow when its width falls below 300 or its scaled text grows too large. A narrow
// line breaks a period in two between its dates.
TEST(FinalComparisonDateControl, ValuesTitlesAndNarrowLines) {
  struct Case {
    bool asOn;
    bool compare;
    double width;
    double scale;
    std::optional<FinalDateSelection> comparison;
    const char* mainTitle;
    const char* mainValue;
    const char* comparisonValue;
    bool narrow;
  };
  const FinalDateSelection cmp = period("20250101", "20250331");
  // The first two rows stand on either side of the width limit. The two at 500 are wide enough, so
  // the text size decides: 14 × 1.35 = 18.9 stays on one line and 14 × 1.36 = 19.04 does not. A
  // single date has nothing to break and reads the same when narrow.
  const Case cases[] = {
      {false, true, 300, 1.0, std::nullopt, "Main period", "01-Jan-2026 – 31-Mar-2026", "Choose dates", false},
      {false, true, 299, 1.0, cmp, "Main period", "01-Jan-2026\n31-Mar-2026", "01-Jan-2025\n31-Mar-2025", true},
      // 14 px at 1.35 draws at 18.9, at 1.36 past 19.
      {false, false, 500, 1.35, std::nullopt, "Period", "01-Jan-2026 – 31-Mar-2026", "Choose dates", false},
      {false, false, 500, 1.36, std::nullopt, "Period", "01-Jan-2026\n31-Mar-2026", "Choose dates", true},
      {true, true, 299, 1.0, cmp, "Main date", "31-Mar-2026", "31-Mar-2025", true},
      {true, false, 400, 1.0, std::nullopt, "Date", "31-Mar-2026", "Choose dates", false},
  };
  for (const Case& c : cases) {
    // Several rows share their texts, so the trace names a failing row by width, scale and form.
    SCOPED_TRACE(testing::Message() << c.width << " " << c.scale << " " << c.asOn);
    FinalComparisonDateControlState control;
    control.setSelection(period("20260101", "20260331"));
    control.setComparison(c.comparison);
    control.setAsOn(c.asOn);
    control.setCompare(c.compare);
    control.setLineWidth(c.width);
    control.setTextScale(c.scale);
    EXPECT_EQ(control.narrow(), c.narrow);
    EXPECT_EQ(control.mainTitle(), s(c.mainTitle));
    EXPECT_EQ(control.mainValue(), nb(c.mainValue));
    EXPECT_EQ(control.comparisonValue(), nb(c.comparisonValue));
  }
  FinalComparisonDateControlState plain;
  plain.setPlainWhenSingle(true);
  EXPECT_TRUE(plain.plain());
  plain.setCompare(true);
  EXPECT_FALSE(plain.plain());
  // Comparing goes off again first, so that the last check rests on the as-on form alone.
  plain.setCompare(false);
  plain.setAsOn(true);
  EXPECT_FALSE(plain.plain());
}

// The common start of the Change tests: a main period of Jan–Mar 2026, no comparison and an
// earliest date. The callbacks just record what they are handed and set nothing back on the
// control, so a test that wants a new state has to set it itself.
class ComparisonDateChange : public ::testing::Test {
 protected:
  ComparisonDateChange() {
    control.setShown(true);
    control.setApi(&api);
    control.setPickers(fake.pickers());
    control.setSelection(period("20260101", "20260331", "Last quarter", "lastq"));
    control.setEarliestYmd(s("20200101"));
    control.setOnMain([this](const FinalDateSelection& p) { mains.push_back(p); });
    control.setOnComparison([this](const FinalDateSelection& p) { comparisons.push_back(p); });
  }
  // fake and api stand before control, so they are built first and destroyed last; the control
  // holds on to both.
  FakePickers fake;
  FinalDateApi api;
  FinalComparisonDateControlState control;
  std::vector<FinalDateSelection> mains;
  std::vector<FinalDateSelection> comparisons;
};

TEST_F(ComparisonDateChange, NoComparisonStartsFromTheMainPeriodAndKeepsClearOfIt) {
  control.setCompare(true);
  // true is the Change of the comparison line and false that of the main line. No answer is set
  // yet, so this first run shows what the picker is asked and that a dismissal calls nothing.
  run(control.changeFlow(true));
  ASSERT_EQ(fake.periodAsked.size(), 1u);
  // This refers into periodAsked, which the next changeFlow() makes longer and may move, so it
  // must not be read after that call.
  const FinalDatePickerInputs& in = fake.periodAsked[0];
  EXPECT_EQ(in.initial, control.selection());
  EXPECT_EQ(in.title, s("Choose comparison period"));
  ASSERT_TRUE(in.mustNotOverlap);
  // The main period is both the start and the range to avoid. The picker therefore opens on dates
  // that it cannot apply until the user moves them.
  EXPECT_EQ(*in.mustNotOverlap, control.selection());
  EXPECT_EQ(in.earliestYmd, s("20200101"));
  EXPECT_FALSE(in.latestYmd);
  EXPECT_EQ(in.api, &api);
  EXPECT_TRUE(comparisons.empty());

  fake.periodAnswer = period("20250101", "20250331");
  // With no comparison set there are no old dates that the answer could equal, so it goes through.
  run(control.changeFlow(true));
  ASSERT_EQ(comparisons.size(), 1u) << "a null comparison takes any dates";
  EXPECT_TRUE(mains.empty());
}

TEST_F(ComparisonDateChange, TheSameDatesAgainCallNothing) {
  control.setCompare(true);
  control.setComparison(period("20250101", "20250331"));
  // The dates are those of the comparison already set; the label and the key are what differ.
  fake.periodAnswer = period("20250101", "20250331", "Same period last year", "compare_last_year");
  run(control.changeFlow(true));
  EXPECT_TRUE(comparisons.empty()) << "another label on the same dates is no change";
  EXPECT_EQ(fake.periodAsked.back().initial.fromYmd, s("20250101")) << "starts from the comparison";

  // The main line avoids the comparison only while comparing.
  fake.periodAnswer = period("20260101", "20260331", "Custom range", "custom");
  // The same rule on the main line: the answer is again Jan–Mar 2026, under the key custom instead
  // of lastq.
  run(control.changeFlow(false));
  EXPECT_TRUE(mains.empty());
  EXPECT_EQ(fake.periodAsked.back().title, s("Choose main period"));
  ASSERT_TRUE(fake.periodAsked.back().mustNotOverlap);
  EXPECT_EQ(fake.periodAsked.back().mustNotOverlap->fromYmd, s("20250101"));
  // The comparison itself stays set in the control. With comparing off it no longer limits the
  // main period.
  control.setCompare(false);
  fake.periodAnswer = period("20260401", "20260430");
  run(control.changeFlow(false));
  EXPECT_FALSE(fake.periodAsked.back().mustNotOverlap);
  ASSERT_EQ(mains.size(), 1u);
  EXPECT_EQ(mains[0].fromYmd, s("20260401"));
  // Looked at after three flows, of which the first two called nothing and the third handed on a
  // change.
  EXPECT_FALSE(control.busy());
}

TEST_F(ComparisonDateChange, TheAsOnFormReturnsOneDay) {
  control.setAsOn(true);
  control.setCompare(true);
  control.setSelection(period("20260331", "20260331", "As on date"));
  control.setLatestYmd(s("20260415"));
  fake.asOnAnswer = s("20250331");
  run(control.changeFlow(true));
  // In this form the period picker is left alone and asOn() is asked instead, with the same
  // limits.
  EXPECT_TRUE(fake.periodAsked.empty());
  ASSERT_EQ(fake.asOnAsked.size(), 1u);
  EXPECT_EQ(fake.asOnAsked[0].date, s("20260331")) << "no comparison: from the main date";
  EXPECT_EQ(fake.asOnAsked[0].title, s("Choose comparison date"));
  EXPECT_EQ(fake.asOnAsked[0].earliest, s("20200101"));
  EXPECT_EQ(fake.asOnAsked[0].latest, s("20260415"));
  ASSERT_EQ(comparisons.size(), 1u);
  // asOn() answers with a bare date; the control makes a one-day period of it, with this label and
  // the key custom.
  EXPECT_EQ(comparisons[0], period("20250331", "20250331", "As on date", "custom"));

  // Equal to the main date set above, so the rule about unchanged dates holds for single days too.
  fake.asOnAnswer = s("20260331");
  run(control.changeFlow(false));
  EXPECT_EQ(fake.asOnAsked.back().title, s("Choose main date"));
  EXPECT_TRUE(mains.empty()) << "the same day again";
}

// ---------------------------------------------------------------------------------------------------
// Against the cloud stand-in, its day 15 April 2026.

class PairStripOverCloud : public ::testing::Test, protected CloudClientStores, protected PeriodsCloud {
 protected:
  PairStripOverCloud() : PeriodsCloud(home.path(), QDate(2026, 4, 15)) {
    // Each test its own India day, so the shared period service asks the stand-in afresh.
    static int day = 0;
    // Just the client's clock moves, one day per test from 2032 on. The server keeps 15 April
    // 2026, so the periods it answers with stay the same from test to test.
    clock.setNow(QDateTime(QDate(2032, 1, 1).addDays(day++), QTime(6, 0), Qt::UTC));
    // The strip is not handed an api in these tests and reaches the server through this shared
    // instance.
    ApiClient::setInstance(client.get());
  }
  // Runs before the base classes are destroyed, so the shared pointer is cleared while the client
  // still exists.
  ~PairStripOverCloud() override { ApiClient::setInstance(nullptr); }

  static QStringList keys(const FinalComparePairStripState& strip) {
    QStringList out;
    for (const FinalStripChip& c : strip.chipRows()) out << c.chipName;
    return out;
  }

};

TEST_F(PairStripOverCloud, MissingQuickPeriodsDropTheirPairsInOrder) {
  // A chip's name joins the key of the main period with the relation. Seven pairs come from six
  // quick periods, because lastq is paired twice.
  const QStringList all = {s("final-compare-pair-chip-fy-lastYear"),  s("final-compare-pair-chip-lastfy-lastYear"),
                           s("final-compare-pair-chip-lastq-before"), s("final-compare-pair-chip-lastq-lastYear"),
                           s("final-compare-pair-chip-c3-before"),    s("final-compare-pair-chip-c6-before"),
                           s("final-compare-pair-chip-c12-before")};
  struct Case {
    QStringList dropped;
    QStringList gone;
  };
  // Dropping c12 costs one pair, and dropping lastq costs two and leaves five.
  const Case cases[] = {
      {{}, {}},
      {{s("c12")}, {s("final-compare-pair-chip-c12-before")}},
      {{s("lastq")}, {s("final-compare-pair-chip-lastq-before"), s("final-compare-pair-chip-lastq-lastYear")}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropped.join(',').toStdString());
    clock.setNow(QDateTime(QDate(2033, 1, 1).addDays(n++), QTime(6, 0), Qt::UTC));  // a fresh day's answers
    // Takes effect on a fresh request, which the new day set above brings about; an answer
    // remembered from the row before would still hold the dropped period.
    standin.periods().droppedQuick = c.dropped;
    FinalComparePairStripState strip;
    strip.start();
    run(strip.load());
    QStringList expected = all;
    // Removing names from the full list keeps the others in place, so the comparison checks their
    // order as well.
    for (const QString& g : c.gone) expected.removeAll(g);
    EXPECT_EQ(keys(strip), expected);
  }
}

TEST_F(PairStripOverCloud, AChipHandsItsChoiceAndOtherDatesThePickers) {
  FakePickers fake;
  FinalComparePairStripState strip;
  strip.setPickers(fake.pickers());
  std::vector<FinalCompareChoice> told;
  strip.setOnChanged([&](const FinalCompareChoice& c) { told.push_back(c); });
  strip.setSelection(period("20260101", "20260331", "Last quarter", "lastq"));
  // Jan–Mar 2026 against Jan–Mar 2025 is the pair lastq with lastYear. The strip is told no
  // relation, so it has to find the marked chip from the dates.
  strip.setComparison(period("20250101", "20250331"));
  strip.start();
  run(strip.load());
  ASSERT_EQ(strip.entries().size(), 7u);
  QStringList picked;
  for (const FinalStripChip& c : strip.chipRows())
    if (c.picked) picked << c.chipName;
  EXPECT_EQ(picked, QStringList{s("final-compare-pair-chip-lastq-lastYear")});

  // Position 2 is lastq with before: the three months ahead of January 2026, so 1 October to 31
  // December 2025.
  strip.tapChip(2);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].main.key, s("lastq"));
  EXPECT_EQ(told[0].relation, FinalCompareRelation::before);
  EXPECT_EQ(told[0].comparison->fromYmd, s("20251001"));
  EXPECT_EQ(told[0].comparison->toYmd, s("20251231"));

  run(strip.otherFlow());
  ASSERT_EQ(fake.compareAsked.size(), 1u);
  EXPECT_EQ(fake.compareAsked[0].main.fromYmd, s("20260101"));
  // The tapped chip went to the callback, which here just records it. The strip still has the
  // comparison set above and opens the picker with that.
  EXPECT_EQ(fake.compareAsked[0].compare->fromYmd, s("20250101"));
  EXPECT_EQ(fake.compareAsked[0].relation, FinalCompareRelation::before);
  EXPECT_EQ(told.size(), 1u) << "a dismissed picker hands nothing";
  fake.compareAnswer =
      FinalCompareChoice{period("20250401", "20250430"), FinalCompareRelation::custom, period("20240401", "20240430")};
  run(strip.otherFlow());
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[1].comparison->fromYmd, s("20240401"));
  EXPECT_EQ(told[1].relation, FinalCompareRelation::custom);

  // A failed load leaves only "Other dates", without a word.
  standin.queueFault(s("getFinalDatePeriods"), {cloud_standin::Fault::Html502});
  standin.queueFault(s("getFinalDatePeriods"), {cloud_standin::Fault::Html502});
  // A new day, because the periods loaded earlier in this test could otherwise be used again and
  // the faults would not be met.
  clock.setNow(QDateTime(QDate(2034, 1, 1), QTime(6, 0), Qt::UTC));
  FinalComparePairStripState failed;
  failed.start();
  run(failed.load());
  // chipRows() lists the pairs and leaves "Other dates" out, so after a failed load it is empty.
  EXPECT_TRUE(failed.chipRows().empty());
}

TEST(FinalBooksEnd, TheNoteNamesTheDateTwice) {
  FinalBooksEndNote note;
  note.setYmd(s("20260312"));
  // This note is written with plain hyphens, unlike the dates in the controls, so s() is right
  // here and nb() would not match.
  EXPECT_EQ(note.text(), s("Books synced till 12-Mar-2026, so this comparison runs to 12-Mar-2026. Later dates are "
                           "not offered: with no entries after that day, the comparison would mislead."));
}

// ---------------------------------------------------------------------------------------------------
// The host page as drawn.

const QUrl kHostPage = QUrl::fromLocalFile(QStringLiteral(VELMORA_FINAL_DATE_TEST_DIR "/CompareHostPage.qml"));

// Builds on the strip's fixture because the page has a pair strip of its own, which loads its
// periods through the same shared client.
class CompareHostPage : public PairStripOverCloud {
 protected:
  QQuickItem* load(QSize size) {
    // A new harness replaces the one before it, page and all, so items found after an earlier
    // load() must not be used any more.
    h = std::make_unique<QmlHarness>();
    h->stepAnimations();
    auto* root = qobject_cast<QQuickItem*>(h->load(kHostPage, {}, size));
    // A page that did not load is recorded here and null is returned, so the tests assert the
    // pointer again before going on with it.
    EXPECT_NE(root, nullptr);
    QElapsedTimer t;
    t.start();
    auto* strip = root ? root->property("strip").value<QQuickItem*>() : nullptr;
    // The chips arrive with the server's answer, some time after the page is up. The wait ends
    // with the first chip or after three seconds, and running out of time is not a failure in
    // itself.
    while (t.elapsed() < 3000 && strip && itemsNamed(strip, s("final-compare-pair-chip-fy-lastYear")).isEmpty())
      h->settleLayout();
    h->settleLayout();
    return root;
  }
  QList<QQuickItem*> shownIn(QQuickItem* root, const char* name) const {
    // An item can exist and be hidden, and itemsNamed() returns it all the same, so the visible
    // ones are picked out here.
    QList<QQuickItem*> out;
    for (QQuickItem* item : itemsNamed(root, s(name)))
      if (item->isVisible()) out << item;
    return out;
  }
  // Gives the first match, or null when there is none, as value(0) does on an empty list.
  QQuickItem* child(QQuickItem* root, const char* name) const { return itemsNamed(root, s(name)).value(0); }
  std::unique_ptr<QmlHarness> h;
};

TEST_F(CompareHostPage, TheToggleIsOneButtonAndThePageTakesTheChanges) {
  QQuickItem* root = load(QSize(1280, 800));
  ASSERT_NE(root, nullptr);
  QQuickItem* control = child(root, "hostCompareControl");
  ASSERT_NE(control, nullptr);
  ASSERT_EQ(itemsNamed(control, s("sales-compare-toggle")).size(), 1);
  // This pointer is kept across both taps: the one button has to change its text, and a second
  // button put in its place would fail the checks.
  QQuickItem* toggle = itemsNamed(control, s("sales-compare-toggle")).first();
  EXPECT_EQ(toggle->property("text").toString(), s("Remove comparison"));
  EXPECT_EQ(textNamed(control, s("final-compare-relation")), s("Compare with · Same period last year"));
  EXPECT_EQ(textNamed(control, s("final-comparison-applied")), nb("01-Jan-2025 – 31-Mar-2025"));
  EXPECT_TRUE(visibleNamed(control, s("final-comparison-used")));
  tapItem(toggle);
  h->settleLayout();
  // removals and compareOns are counters on the page, so a tap that was taken twice would show as
  // 2.
  EXPECT_EQ(root->property("removals").toInt(), 1);
  ASSERT_EQ(itemsNamed(control, s("sales-compare-toggle")).size(), 1);
  EXPECT_EQ(toggle->property("text").toString(), s("Compare"));
  EXPECT_EQ(shownIn(control, "final-main-change").size(), 1) << "the period button while not comparing";
  EXPECT_FALSE(visibleNamed(control, s("final-compare-change")));
  tapItem(toggle);
  h->settleLayout();
  EXPECT_EQ(root->property("compareOns").toInt(), 1);

  // A pair chip sets both periods on the page.
  QQuickItem* strip = child(root, "hostPairStrip");
  QQuickItem* chip = child(strip, "final-compare-pair-chip-lastq-before");
  ASSERT_NE(chip, nullptr);
  tapItem(chip);
  h->settleLayout();
  EXPECT_EQ(root->property("relation").toString(), s("before"));
  // The three months before the main period of Jan–Mar 2026. The control shows them because the
  // page took the chip's choice and passed it on.
  EXPECT_EQ(textNamed(control, s("final-comparison-applied")), nb("01-Oct-2025 – 31-Dec-2025"));
  chip = child(strip, "final-compare-pair-chip-lastq-before");  // the chips are drawn anew
  ASSERT_NE(chip, nullptr);
  EXPECT_TRUE(chip->property("picked").toBool());

  QQuickItem* question = child(root, "hostComparisonControl");
  EXPECT_EQ(textNamed(question, s("final-comparison-applied")), s("Choose dates"));
  EXPECT_EQ(textNamed(root, s("final-books-end-line")).count(s("12-Mar-2026")), 2) << "the note keeps plain hyphens";
  QQuickItem* narrow = child(root, "hostNarrowComparison");
  // In narrow form the period stands on two lines, one date on each.
  EXPECT_EQ(textNamed(narrow, s("final-main-applied")), nb("01-Jan-2026\n31-Mar-2026"));
  EXPECT_EQ(textNamed(child(root, "hostAsOnControl"), s("final-main-applied")), nb("31-Mar-2026"));
}

// The real pickers behind the controls: the comparison line's Change opens the period picker on the main
// period with an overlap refused, and "Other dates" the compare picker, whose Apply reaches the page.
TEST_F(CompareHostPage, TheControlsOpenTheRealPickers) {
  QQuickItem* root = load(QSize(1280, 800));
  ASSERT_NE(root, nullptr);
  // The open picker's dialog (a closed one may linger until it is deleted).
  const auto openDialog = [&]() -> QObject* {
    for (QObject* p : h->root()->findChildren<QObject*>(s("finalDatePickerDialog")))
      if (p->property("visible").toBool()) return p;
    return nullptr;
  };
  // Looks the dialog up afresh on each call, so it follows whichever picker is open, and gives
  // null when none is.
  const auto popupState = [&]() -> FinalDatePickerState* {
    QObject* p = openDialog();
    return p ? qvariant_cast<FinalDatePickerState*>(p->property("pickerState")) : nullptr;
  };
  // Waits for an open picker whose quick dates are no longer loading. After three seconds it
  // returns whatever there is, perhaps null, so the callers assert the result.
  const auto waitForPicker = [&] {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 3000 && (!popupState() || popupState()->quickLoading())) h->settleLayout();
    h->settleLayout();
    return popupState();
  };

  QQuickItem* question = child(root, "hostComparisonControl");
  tapItem(itemsNamed(question, s("final-comparison-change")).value(0));
  FinalDatePickerState* picker = waitForPicker();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->headerTitle(), s("Choose comparison period"));
  EXPECT_EQ(picker->draft().fromYmd, s("20260101")) << "starts from the main period";
  // The main period of this control ends on 12 March 2026. The expected note is pieced together
  // because its range has non-breaking hyphens.
  EXPECT_EQ(picker->overlapNote(), s("Choose dates outside ") +
                                       s("01-Jan-2026 – 12-Mar-2026").replace(QLatin1Char('-'), QChar(0x2011)) +
                                       s(" to compare."));
  // The picker starts on the very dates it must keep clear of, so there is nothing to apply yet.
  EXPECT_FALSE(picker->applyEnabled());
  QMetaObject::invokeMethod(openDialog(), "close");
  // Closing may take a while. Waiting until no dialog is visible keeps openDialog() from finding
  // this one when the next picker is looked for.
  QElapsedTimer closing;
  closing.start();
  while (closing.elapsed() < 3000 && openDialog()) h->settleLayout();

  QQuickItem* strip = child(root, "hostPairStrip");
  QQuickItem* other = child(strip, "final-compare-pair-chip-more");
  ASSERT_NE(other, nullptr);
  QQuickItem* flick = child(strip, "final-compare-pair-strip");
  // "Other dates" comes after the pairs, so the strip is scrolled to its right end before the tap.
  // The max keeps the position at 0 when the content is narrower than the strip.
  flick->setProperty("contentX", std::max(0.0, flick->property("contentWidth").toDouble() - flick->width()));
  h->settleLayout();
  tapItem(other);
  picker = waitForPicker();
  ASSERT_NE(picker, nullptr);
  // A picker for a single period is not expected to serve here: the comparison part must exist
  // before it is used below.
  ASSERT_NE(picker->comparison(), nullptr);
  EXPECT_EQ(picker->headerTitle(), s("Compare periods"));
  EXPECT_EQ(picker->comparison()->draft()->fromYmd, s("20250101")) << "the page's comparison";
  picker->comparison()->preset(s("before"));
  // These steps stand in for a tap on Apply: fetch the answer, put it in the dialog's result, then
  // close. The result is set before close(), so it is there when the closing is handled.
  QVariant answer;
  QMetaObject::invokeMethod(picker, "applyAnswer", Q_RETURN_ARG(QVariant, answer));
  ASSERT_TRUE(answer.isValid());
  QObject* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->setProperty("result", answer);
  QMetaObject::invokeMethod(dialog, "close");
  // The choice reaches the page through events after the dialog has closed, so the test waits for
  // the relation to change, for at most three seconds.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 3000 && root->property("relation").toString() != s("before")) h->settleLayout();
  EXPECT_EQ(root->property("relation").toString(), s("before"));
  // The preset before on Jan–Mar 2026 starts the comparison on 1 October 2025, in place of the 1
  // January 2025 it had.
  EXPECT_EQ(root->property("comparison").toMap().value(s("fromYmd")).toString(), s("20251001"));
}

// Every look: phone and desktop size, text scale 1.0 and 1.3, the app light and dark.
TEST_F(CompareHostPage, DrawnInEveryLook) {
  for (const auto& [size, dark, scale, look] : drawnLooks()) {
    SCOPED_TRACE(look.toStdString());
    // Made before load(), so that the page is built in this look, and kept for one turn of the
    // loop.
    LookScope scope(dark, scale);
    QQuickItem* root = load(size);
    ASSERT_NE(root, nullptr);
    // Every text inside the window's width and inside its control.
    QList<QQuickItem*> stack{root};
    // Walks the whole item tree. Children of a hidden item are visited too but are not measured,
    // because Qt Quick reports them as not visible either.
    while (!stack.isEmpty()) {
      QQuickItem* item = stack.takeLast();
      stack << item->childItems();
      if (!item->isVisible() || QByteArray(item->metaObject()->className()) != "QQuickText") continue;
      if (item->property("text").toString().isEmpty()) continue;
      if (child(root, "hostPairStrip")->isAncestorOf(item)) continue;  // the strip scrolls sideways
      // What is drawn, not the item's box: a text wider than its item runs past it.
      const QRectF box = sceneRect(item);
      const double drawn = std::max(item->width(), item->property("contentWidth").toDouble());
      // Half a pixel of slack on either side allows for positions that are not whole numbers.
      EXPECT_GE(box.left(), -0.5) << item->property("text").toString().toStdString();
      EXPECT_LE(box.left() + drawn, size.width() + 0.5) << item->property("text").toString().toStdString();
    }
    h->savePng(u"final_compare_controls_"_s + look);
    // The page is drawn a second time with the comparison off, when the control shows its other
    // buttons and texts.
    root->setProperty("relation", s("off"));
    h->settleLayout();
    h->savePng(u"final_compare_controls_off_"_s + look);
  }
}

}  // namespace final_compare_controls_test
