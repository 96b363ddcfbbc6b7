// The Burn Report's pace chart and days grid as values: the running totals, the crossing and its sentence,
// the lines' points, the span names, the grid's slots, rows and shades, and the cells' names and labels.
#include "screens/onb_decks/onb_burn_charts.h"

#include <QDate>
#include <gtest/gtest.h>

namespace burn_charts_test {

using namespace Qt::StringLiterals;

// Builds a March 2025 snapshot from bare amounts: cell i is dated 1 March plus i days, comparison
// cell i 1 February plus i days. The flags that say where the answer came from and whether it was
// compared stay at their defaults, so a case sets them afterwards.
OnbBurnSnapshot window(const std::vector<double>& amounts, const std::vector<double>& compare = {}) {
  OnbBurnSnapshot s;
  s.period = {OnbPeriodKind::custom, u"20250301"_s, u"20250331"_s, u"Last month"_s, u"20250201"_s, u"20250228"_s, u"last year"_s,
              OnbBucket::day};
  s.outflowVouchers = 1;
  for (size_t i = 0; i < amounts.size(); ++i) s.cells.push_back({QDate(2025, 3, 1).addDays(qint64(i)).toString(u"yyyyMMdd"_s), amounts[i]});
  for (size_t i = 0; i < compare.size(); ++i)
    s.comparisonCells.push_back({QDate(2025, 2, 1).addDays(qint64(i)).toString(u"yyyyMMdd"_s), compare[i]});
  // The span follows the number of amounts, not the 31 days of the period, so a two-cell case is a
  // two-day span.
  s.spanDays = qint64(amounts.size());
  return s;
}

// A crossing needs two things: the window's last running total is above the comparison's last one,
// and the crossing is then the first cell at or over that total. With 100, 200, 300 against a
// final 250 it is cell 2, so the sentence names 3 March. With 300 against 300 there is none, and
// the sentence says ₹0 behind.
TEST(BurnChartCases, PaceSeriesCrossingAndSentence) {
  struct Case {
    const char* what;
    std::vector<double> cells, compare;
    // The first two flags go into the snapshot; the third is passed to the sentence alone, and it
    // separates the hint to turn on Compare from the line saying there was nothing to draw.
    bool fromServer, compared, compareOn;
    std::vector<double> current;
    std::optional<std::vector<double>> previous;
    // An index into the window's own cells, which the sentence turns into that cell's date.
    std::optional<int> crossing;
    QString sentence;
  };
  const Case cases[] = {
      {"no comparison, Compare off", {100, 0, 50}, {}, false, false, false, {100, 100, 150}, std::nullopt, std::nullopt,
       u"Running total through the window. Turn on Compare to lay the previous window beneath it."_s},
      {"a comparison of one cell draws nothing", {100, 50}, {80}, false, false, true, {100, 150}, std::nullopt, std::nullopt,
       u"Nothing in last year to draw against."_s},
      {"the answer path with a failed comparison", {100, 50}, {}, true, false, true, {100, 150}, std::nullopt, std::nullopt,
       u"Comparison with last year: NA."_s},
      {"behind", {100, 100}, {300, 300}, false, true, true, {100, 200}, std::vector<double>{300, 600}, std::nullopt,
       u"Last year ended at \u20b9600; this window is at \u20b9200 \u2014 \u20b9400 behind that pace."_s},
      {"equal finals do not cross", {100, 200}, {150, 150}, false, true, true, {100, 300}, std::vector<double>{150, 300},
       std::nullopt, u"Last year ended at \u20b9300; this window is at \u20b9300 \u2014 \u20b90 behind that pace."_s},
      {"crossed on the first cell", {500, 100}, {100, 100}, false, true, true, {500, 600}, std::vector<double>{100, 200}, 0,
       u"Last year burned \u20b9200 in total; this window crossed that on 01\u2011Mar\u20112025."_s},
      {"reaching the final total exactly is crossing it", {100, 150, 50}, {125, 125}, false, true, true, {100, 250, 300},
       std::vector<double>{125, 250}, 1, u"Last year burned \u20b9250 in total; this window crossed that on 02\u2011Mar\u20112025."_s},
      {"crossed later", {100, 100, 100}, {120, 130}, false, true, true, {100, 200, 300}, std::vector<double>{120, 250}, 2,
       u"Last year burned \u20b9250 in total; this window crossed that on 03\u2011Mar\u20112025."_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OnbBurnSnapshot s = window(c.cells, c.compare);
    s.fromServer = c.fromServer;
    s.compared = c.compared;
    const std::optional<OnbBurnPace> p = onbBurnPace(s);
    // Asserted, not expected, because the lines below dereference the optional.
    ASSERT_TRUE(p);
    EXPECT_EQ(p->current, c.current);
    EXPECT_EQ(p->previous, c.previous);
    EXPECT_EQ(p->crossing, c.crossing);
    EXPECT_EQ(onbBurnPaceSentence(s, *p, c.compareOn), c.sentence);
  }
  EXPECT_FALSE(onbBurnPace(window({500}))) << "one cell has no pace";
  // The answer's running totals are taken as they are when there is one per cell, else summed here.
  OnbBurnSnapshot served = window({10, 20});
  // The served totals differ on purpose from what the cells add up to (10, then 30), so 15 and 40
  // can come from the answer alone. One total for two cells does not match the cell count, and the
  // sums are used instead.
  served.fromServer = true;
  served.cumulative = std::vector<double>{15, 40};
  EXPECT_EQ(onbBurnPace(served)->current, (std::vector<double>{15, 40}));
  served.cumulative = std::vector<double>{15};
  EXPECT_EQ(onbBurnPace(served)->current, (std::vector<double>{10, 30}));
}

TEST(BurnChartCases, PaceLinesOnTheCanvas) {
  // Both lines share one scale, the largest value of either (200), over the 107.5 pixels between
  // 1.5 and 109. So 50 stands a quarter of the way up. Each line is spread over the whole width by
  // its own count: three points lie 150 apart, two points 300.
  const OnbBurnPaceGeometry g = onbBurnPaceGeometry({0, 50, 100}, std::vector<double>{200, 200}, 300, 110);
  EXPECT_EQ(g.gridY, (std::array<double, 3>{0, 55, 109}));
  ASSERT_EQ(g.current.size(), 3u);
  EXPECT_EQ(g.current[0], QPointF(0, 109)) << "zero on the bottom grid line";
  EXPECT_EQ(g.current[1], QPointF(150, 109 - 0.25 * 107.5));
  EXPECT_EQ(g.current[2], QPointF(300, 109 - 0.5 * 107.5));
  ASSERT_EQ(g.previous.size(), 2u);
  EXPECT_EQ(g.previous[1], QPointF(300, 1.5)) << "the largest value 1.5 below the top, whatever the length";
  EXPECT_EQ(onbBurnPaceGeometry({7}, std::nullopt, 300, 110).current, (std::vector<QPointF>{{0, 1.5}}));
  // With a largest value of 0 there is nothing to scale by, so no points are made. The height of
  // 111 also shows the middle grid line staying on a whole pixel.
  const OnbBurnPaceGeometry zero = onbBurnPaceGeometry({0, 0}, std::vector<double>{0, 0}, 300, 111);
  EXPECT_EQ(zero.gridY, (std::array<double, 3>{0, 55, 110}));
  EXPECT_TRUE(zero.current.empty() && zero.previous.empty()) << "all zero: the grid lines only";
}

// A month's name is used when the span runs from the first day to the last day of one month.
// February 2024 has 29 days, so a span ending on the 28th is written as two dates.
TEST(BurnChartCases, SpanNames) {
  const struct {
    const char *from, *to, *name;
  } cases[] = {{"20250401", "20250430", "April 2025"},
               {"20240201", "20240229", "February 2024"},
               {"20240201", "20240228", "01-Feb-2024 to 28-Feb-2024"},
               {"20250402", "20250430", "02-Apr-2025 to 30-Apr-2025"},
               {"20250401", "20250531", "01-Apr-2025 to 31-May-2025"}};
  for (const auto& c : cases)
    EXPECT_EQ(onbBurnSpanName(QString::fromLatin1(c.from), QString::fromLatin1(c.to)), QString::fromUtf8(c.name)) << c.from;
}

TEST(BurnChartCases, HeatShadesAtTheirBounds) {
  // A colour unlike the four reds, so a match proves that the caller's track colour was passed
  // through.
  const QRgb track = 0xFF123456;
  const struct {
    double amount;
    QRgb fill;
  } cases[] = {{-5, track}, {0, track}, {1, 0xFFFEE2E2}, {25, 0xFFFEE2E2}, {25.01, 0xFFFCA5A5},
               {50, 0xFFFCA5A5}, {75, 0xFFF87171}, {75.5, 0xFFDC2626}, {100, 0xFFDC2626}};
  // Amounts are shaded by their share of the largest, here 100, with the upper bounds at 25, 50
  // and 75 included: 25 keeps the palest red and 25.01 takes the next. Zero and negative amounts
  // get the track.
  for (const auto& c : cases) EXPECT_EQ(onbBurnHeatFill(c.amount, 100, track), c.fill) << c.amount;
  EXPECT_EQ(onbBurnHeatShades(track).front(), track);
}

TEST(BurnChartCases, DayWeekAndMonthGrids) {
  // 31 days from Sunday 1 Dec 2024: six blanks before Monday's column, five after, six rows.
  OnbBurnSnapshot days;
  // The amounts repeat 0 to 4, so the largest value first appears at cell 4 and again at 9, 14 and
  // so on; the default selection has to settle that tie.
  for (int i = 0; i < 31; ++i) days.cells.push_back({QDate(2024, 12, 1).addDays(i).toString(u"yyyyMMdd"_s), double(i % 5)});
  days.spanDays = 31;
  const auto g = onbBurnHeatGrid(days, std::nullopt);
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->calendar);
  EXPECT_EQ(std::count(g->places.begin(), g->places.begin() + 6, -1), 6);
  EXPECT_EQ(g->places[6], 0);
  // Six blanks and 31 days make 37 slots, filled up to 42 so that the last row of seven is whole.
  EXPECT_EQ(g->places.size(), 42u);
  EXPECT_EQ(std::count(g->places.begin() + 37, g->places.end(), -1), 5);
  EXPECT_EQ(g->rows, 6);
  EXPECT_FALSE(g->dense);
  EXPECT_EQ(g->cellHeight, 34);
  EXPECT_EQ(g->unit, u"day"_s);
  EXPECT_EQ(g->selected, 4) << "the first of the largest cells";
  EXPECT_EQ(onbBurnCellLabel(days, *g, 4), u"5"_s);
  EXPECT_EQ(onbBurnCellName(days, 4), u"05-Dec-2024"_s);
  EXPECT_EQ(onbBurnHeatGrid(days, 30)->selected, 30) << "a tapped cell";
  // Index 31 is one past the last cell, so the selection falls back to the largest.
  EXPECT_EQ(onbBurnHeatGrid(days, 31)->selected, 4) << "a tap past the cells is not kept";

  // 60 months: nine rows, dense, no labels.
  OnbBurnSnapshot months;
  months.cellsAreDays = false;
  months.spanDays = 1826;
  // Sixty cells in rows of seven need nine rows, which gives 63 slots with three blanks at the
  // end.
  for (int i = 0; i < 60; ++i) months.cells.push_back({QDate(2020, 4, 1).addMonths(i).toString(u"yyyyMMdd"_s), 100});
  const auto m = onbBurnHeatGrid(months, std::nullopt);
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->calendar);
  EXPECT_EQ(m->places.size(), 63u);
  EXPECT_EQ(m->places.front(), 0) << "no weekday blanks outside a calendar";
  EXPECT_EQ(m->rows, 9);
  EXPECT_TRUE(m->dense);
  EXPECT_EQ(m->cellHeight, 16);
  EXPECT_EQ(m->unit, u"month"_s);
  EXPECT_EQ(onbBurnCellLabel(months, *m, 0), QString());
  EXPECT_EQ(onbBurnCellName(months, 0), u"Apr 2020"_s);
  // Twelve months fill two rows, so the grid is no longer dense and the labels return.
  months.cells.resize(12);
  const auto year = onbBurnHeatGrid(months, std::nullopt);
  EXPECT_EQ(onbBurnCellLabel(months, *year, 0), u"Apr"_s);

  // Weeks of a quarter.
  OnbBurnSnapshot weeks;
  weeks.cellsAreDays = false;
  // Cells that are not days come out as weeks for this 91-day span, and as months for the 1826
  // days above.
  weeks.spanDays = 91;
  weeks.cells = {{u"20250331"_s, 10}, {u"20250407"_s, 0}};
  const auto w = onbBurnHeatGrid(weeks, std::nullopt);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->unit, u"week"_s);
  EXPECT_EQ(onbBurnCellLabel(weeks, *w, 0), u"31-Mar"_s);
  EXPECT_EQ(onbBurnCellName(weeks, 0), u"week of 31-Mar-2025"_s);

  // Nothing above zero: no days card.
  weeks.cells = {{u"20250331"_s, 0}, {u"20250407"_s, -20}};
  EXPECT_FALSE(onbBurnHeatGrid(weeks, std::nullopt));
}

}  // namespace burn_charts_test
