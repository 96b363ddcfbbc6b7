// The rate card's strip and scatter as geometry tables: the day axis in UTC days, the padded rate axis, the
// band's 4 px floor and the marker's clamp, and the tap that picks the nearest dot under 24 px.
#include "final/sales_bill/rate_range_charts.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <cmath>

namespace rate_range_charts_test {

using namespace rate_charts;

TEST(RateCharts, DayNumbersAndMonthLabels) {
  EXPECT_EQ(dayNumber(QStringLiteral("19700101")), 0);
  EXPECT_EQ(dayNumber(QStringLiteral("19700102")), 1);
  // 2024 is a leap year, so 29 February and 1 March are neighbours; value() throws if either date
  // fails to parse.
  EXPECT_EQ(dayNumber(QStringLiteral("20240301")).value() - dayNumber(QStringLiteral("20240229")).value(), 1);
  // Eight digits are not enough: 30 February is no calendar day, so the result is empty. The next
  // text fails with only seven characters.
  EXPECT_EQ(dayNumber(QStringLiteral("20250230")), std::nullopt);
  EXPECT_EQ(dayNumber(QStringLiteral("2024999")), std::nullopt);
  EXPECT_EQ(monthLabel(QStringLiteral("20240415")), u"Apr 2024");
  // A month label is given even for a bad month: letters fall back to January, and month 13 is
  // held at December.
  EXPECT_EQ(monthLabel(QStringLiteral("2024xx15")), u"Jan 2024");
  EXPECT_EQ(monthLabel(QStringLiteral("20241315")), u"Dec 2024");
}

TEST(RateCharts, AxesPadTheRatesAndCoverOneDayAtLeast) {
  struct Row {
    const char* name;
    double low, high;
    std::vector<double> rates;
    double yMin, yMax;
  };
  // The pad is 8% of the span, and rates outside low and high widen the span first: 100 to 200
  // pads by 8, while a rate of 300 makes the span 200 and the pad 16. With no spread the pad comes
  // from elsewhere (0.4 at rate 50, 0.08 at rate 0), so the axis keeps some height.
  const Row rows[] = {
      {"a span", 100, 200, {150}, 92, 208},
      {"a row beyond high", 100, 200, {300}, 84, 316},
      {"one rate R", 50, 50, {50, 50}, 50 - 0.4, 50 + 0.4},
      {"rate 0", 0, 0, {0}, -0.08, 0.08},
  };
  for (const Row& r : rows) {
    const Scale s = scale(QStringLiteral("20240401"), QStringLiteral("20250331"), r.low, r.high, r.rates);
    EXPECT_NEAR(s.yMin, r.yMin, 1e-9) << r.name;
    EXPECT_NEAR(s.yMax, r.yMax, 1e-9) << r.name;
  }
  // One day: the axis runs to the next day and a dot of that day sits at the left inset, on the middle line.
  const Scale one = scale(QStringLiteral("20240401"), QStringLiteral("20240401"), 50, 50, {50});
  // Equal first and last days would give an axis of zero length, with no way to place a day along
  // it.
  EXPECT_EQ(one.x1 - one.x0, 1);
  const QPointF p = at(one, one.x0, 50, 300);
  EXPECT_DOUBLE_EQ(p.x(), 8);
  EXPECT_DOUBLE_EQ(p.y(), 88);
  // The last day of a year-long axis sits at the right inset.
  const Scale year = scale(QStringLiteral("20240401"), QStringLiteral("20250331"), 1, 2, {});
  // On a longer range x1 is the last day itself, not the day after; 300 px less the 8 px inset
  // gives 292.
  EXPECT_DOUBLE_EQ(at(year, year.x1, 2, 300).x(), 292);
  EXPECT_DOUBLE_EQ(labelTop(year, 2), std::clamp(yFor(year, 2) - 8, 0.0, 160.0));
}

TEST(RateCharts, StripBandAndMarker) {
  struct Row {
    const char* name;
    std::optional<double> ul, uh, ur;
    bool band;
    double bandX, bandWidth;
    bool marker;
    double markerX;
  };
  // On a 200 px strip for 100 to 200, each rupee takes 2 px: 120 to 160 starts at 40 and is 80
  // wide. The marker starts 1 px left of its rate, so 140 gives 79, and it is clamped to 0 through
  // 198 at the ends. A band from 140 to 140.5 would be 1 px wide and is raised to 4, its start
  // staying at 80.
  const Row rows[] = {
      {"band and marker", 120, 160, 140, true, 40, 80, true, 79},
      {"a band under 4 px", 140, 140.5, std::nullopt, true, 80, 4, false, 0},
      {"marker at the highest", std::nullopt, std::nullopt, 200, false, 0, 0, true, 198},
      {"marker at the lowest", std::nullopt, std::nullopt, 100, false, 0, 0, true, 0},
      {"no band", std::nullopt, std::nullopt, std::nullopt, false, 0, 0, false, 0},
  };
  for (const Row& r : rows) {
    const Strip s = strip(100, 200, r.ul, r.uh, r.ur, 200);
    EXPECT_EQ(s.band, r.band) << r.name;
    EXPECT_DOUBLE_EQ(s.bandX, r.bandX) << r.name;
    EXPECT_DOUBLE_EQ(s.bandWidth, r.bandWidth) << r.name;
    EXPECT_EQ(s.marker, r.marker) << r.name;
    EXPECT_DOUBLE_EQ(s.markerX, r.markerX) << r.name;
  }
}

TEST(RateCharts, TapPicksTheNearestDotUnder24Px) {
  Picker p;
  // The repeated point is deliberate: a tie must go to the lower index.
  p.setPoints({{100, 100}, {100, 100}, {200, 50}, {10, 10}});
  struct Row {
    const char* name;
    double x, y;
    int picked;
  };
  // The limit is exclusive, so exactly 24 px misses. Distance is straight-line: 16 px across and
  // 16 down is about 22.6 px, which still hits.
  const Row rows[] = {
      {"23 px away", 123, 100, 0},
      {"24 px away", 124, 100, -1},
      {"two dots at one spot: the first in rows", 100, 100, 0},
      {"nearest of two", 190, 55, 2},
      {"far from every dot", 400, 400, -1},
      {"diagonal under 24", 10 + 16, 10 + 16, 3},
  };
  for (const Row& r : rows) EXPECT_EQ(p.pick(r.x, r.y), r.picked) << r.name;
}

TEST(RateCharts, ScatterLaysOutEveryBillAndPicks) {
  std::vector<RateScatterSource::Row> rows;
  rows.push_back({QStringLiteral("20240401"), QStringLiteral("Asha"), QStringLiteral("S/1"), 100, false, QStringLiteral("v-1")});
  rows.push_back({QStringLiteral("20250331"), QStringLiteral("Own"), QStringLiteral("S/2"), 200, true, QStringLiteral("v-2")});
  RateScatterSource s(QStringLiteral("20240401"), QStringLiteral("20250331"), 100, 200, 150, QStringLiteral("Nos"), rows);
  const rate_charts::Drawing l = s.drawingFor(QSizeF(300, 176));
  EXPECT_EQ(l.dots.size(), 2u);
  EXPECT_EQ(l.lines.size(), 4u);  // high, average, low and the base line
  // The guides run high, average, low; the size is asserted first because the lines below index
  // into the list.
  ASSERT_EQ(s.guideList().size(), 3u);
  EXPECT_EQ(s.guideList()[1].text, u"₹150.00");
  EXPECT_EQ(s.guideList()[0].top, labelTop(s.axes(), 200));
  // The first day's dot sits at x = 8, and its rate of 100 is near the bottom of the padded axis,
  // so this tap lands within 24 px of it.
  s.tap(8, 168, 300);
  EXPECT_EQ(s.picked(), 0);
  EXPECT_EQ(s.pickParty(), u"Asha");
  EXPECT_EQ(s.pickRate(), u"₹100.00 /Nos");
  EXPECT_EQ(s.drawingFor(QSizeF(300, 176)).dots.size(), 4u);  // the pick's two discs
  // The middle of the plot is 142 px across from both dots, so the tap hits neither and clears the
  // earlier pick.
  s.tap(150, 88, 300);
  EXPECT_EQ(s.picked(), -1);
  // Without an average its line is left out, leaving high, low and base.
  RateScatterSource noAverage(QStringLiteral("20240401"), QStringLiteral("20250331"), 100, 200, std::nullopt, {}, rows);
  EXPECT_EQ(noAverage.drawingFor(QSizeF(300, 176)).lines.size(), 3u);
  EXPECT_EQ(noAverage.accessibleText(), u"2 bills by date and rate, from ₹100.00 to ₹200.00");
}

}  // namespace rate_range_charts_test
