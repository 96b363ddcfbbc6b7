// The report chart's rules as plain geometry: the value-axis step, the scale and its labels, bottom labels by
// position, the kind dispatch and empty messages, candles, lollipop and gradient colours, the range line's
// floor, segments and tips, and bar widths by the number of points, read back from the laid-out bars.
#include "widgets/charts/report_chart.h"
#include "widgets/charts/sales_purchase_combo_chart.h"

#include <gtest/gtest.h>
#include <cmath>
#include <set>

namespace report_chart_geometry_test {

// Some expected pixels follow from this size: the range line's plot ends at 350, and the pie's
// ring is 200 / 4 = 50 thick.
const QSizeF kSize(360, 200);

// Labels run by month from 202404, so the first tips read Apr-24, May-24 and Jun-24. After
// December the month goes back to 01 while the year stays 2024, so a tenth value would be labelled
// 202401.
std::vector<ChartDataPoint> series(std::initializer_list<double> values) {
  std::vector<ChartDataPoint> out;
  int month = 4;
  for (const double v : values) {
    out.push_back({QStringLiteral("2024%1").arg(month, 2, 10, QLatin1Char('0')), v});
    month = month % 12 + 1;
  }
  return out;
}

// Labels are plain names, not months, and the values cycle through base plus 0, 200, 400, 100 and
// 300. With the default base they stay between 1,000 and 1,400, positive and uneven.
std::vector<ChartDataPoint> counted(size_t n, double base = 1000) {
  std::vector<ChartDataPoint> out;
  for (size_t i = 0; i < n; ++i) out.push_back({QStringLiteral("Item %1").arg(i), base + double(i * 37 % 5) * 100});
  return out;
}

ReportChartData dataOf(ReportChartType type, std::vector<ChartDataPoint> points, std::vector<ChartLegendItem> legend = {}) {
  ReportChartData d;
  d.type = type;
  d.points = std::move(points);
  d.legend = std::move(legend);
  return d;
}

// The pointers lead into the layout's own bars, in their order there, so the layout must outlive
// the result; do not pass a temporary.
std::vector<const ChartBar*> barsOf(const ChartLayout& l, ChartBar::Role role) {
  std::vector<const ChartBar*> out;
  for (const auto& b : l.bars)
    if (b.role == role) out.push_back(&b);
  return out;
}

// A rectangle's span on the value axis, read back through the layout's mapping.
std::pair<double, double> valuesOf(const ChartLayout& l, const QRectF& r) {
  // Pixels grow downward and values upward, so the plot's bottom stands for minY and its top for
  // maxY. A rectangle's bottom therefore gives the lower value, which comes first in the pair.
  auto valueAt = [&](double y) { return l.minY + (l.plot.bottom() - y) / l.plot.height() * (l.maxY - l.minY); };
  return {valueAt(r.bottom()), valueAt(r.top())};
}

QStringList texts(const std::vector<ChartText>& labels) {
  QStringList out;
  for (const auto& t : labels) out << t.text;
  return out;
}

QString tipText(const ChartTip& tip) {
  QStringList lines;
  for (const auto& l : tip.lines) lines << l.text;
  return lines.join(QLatin1Char('\n'));
}

TEST(ChartNiceInterval, StepOfTheValueAxis) {
  // The wanted steps are the smallest 1, 2 or 5 times a power of ten that is at least a quarter of
  // max, and never under 1. For 40,000 the quarter is 10,000, itself a step; for 41,000 it is
  // 10,250, so the step jumps to 20,000. Zero, negative and NaN input give 1. The separators in
  // 1'20'000 group by lakh; the number is 120,000.
  const struct {
    double max, want;
  } cases[] = {{0, 1},          {4, 1},          {4.4, 2},           {9, 5},     {5'000, 2'000}, {40'000, 10'000},
               {41'000, 20'000}, {-3, 1},         {0.4, 1}, {2, 1},     {100, 50},      {1'20'000, 50'000},
               {std::nan(""), 1}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReportChart::chartNiceInterval(c.max), c.want) << c.max;
}

TEST(ChartNiceInterval, ScaleOfFiveThousandLabelsEveryStepUpToTheTopOnly) {
  // A quarter of 5,000 is 1,250, which makes the step 2,000. The top is the first multiple of the
  // step that reaches the largest value, 3 × 2,000, and maxY adds 2 % of headroom: 6,000 × 1.02 =
  // 6,120.
  const ChartScale s = ReportChart::valueScale(5'000);
  EXPECT_DOUBLE_EQ(s.interval, 2'000);
  EXPECT_DOUBLE_EQ(s.top, 6'000);
  EXPECT_DOUBLE_EQ(s.maxY, 6'120);
  EXPECT_EQ(ReportChart::valueLabelsAt(0, s.top, s.interval), (std::vector<double>{2'000, 4'000, 6'000}));
  // Drawn: the same three, neither 0 nor maxY, each on its own grid line.
  const ChartLayout l = ReportChart::build(dataOf(ReportChartType::gradientBar, series({1'000, 5'000, 3'000})), kSize);
  EXPECT_EQ(texts(l.leftLabels), (QStringList{"2.0K", "4.0K", "6.0K"}));
  EXPECT_DOUBLE_EQ(l.maxY, 6'120);
  EXPECT_EQ(l.gridYs.size(), 4u) << "0, 2,000, 4,000 and 6,000";
  // The grid has a line at 0 that carries no label, so label i belongs to grid line i + 1.
  for (size_t i = 0; i < l.leftLabels.size(); ++i) EXPECT_DOUBLE_EQ(l.leftLabels[i].at.y(), l.gridYs[i + 1]);
}

TEST(ChartAxisLabels, MoreThanTenPointsLabelOnlyEvenPositionsAndOutsideIsEmpty) {
  // Ten and eleven stand on the two sides of the rule: ten points keep all their labels, eleven
  // keep the six at even positions.
  for (const size_t n : {10u, 11u}) {
    const auto pts = counted(n);
    std::vector<int> labelled;
    for (size_t i = 0; i < n; ++i)
      if (!ReportChart::positionLabel(pts, double(i), true).isEmpty()) labelled.push_back(int(i));
    if (n == 10) {
      EXPECT_EQ(labelled.size(), 10u);
    } else {
      EXPECT_EQ(labelled, (std::vector<int>{0, 2, 4, 6, 8, 10}));
    }
    // The kinds draw what the rule gives; the range line labels every position.
    const ChartLayout bars = ReportChart::build(dataOf(ReportChartType::lollipop, pts), kSize);
    EXPECT_EQ(bars.bottomLabels.size(), labelled.size()) << n;
    const ChartLayout line = ReportChart::build(dataOf(ReportChartType::rangeLine, pts), kSize);
    EXPECT_EQ(line.bottomLabels.size(), n);
  }
  const auto pts = series({5, 6});
  EXPECT_EQ(ReportChart::positionLabel(pts, -1, false), QString());
  EXPECT_EQ(ReportChart::positionLabel(pts, 2, false), QString());
  // With `false` as the last argument no position is thinned out, and a position before the first
  // or past the last point gives an empty text. A fraction is cut, not rounded: 1.7 is position 1,
  // May.
  EXPECT_EQ(ReportChart::positionLabel(pts, 1.7, false), QStringLiteral("May-24")) << "cut to a whole position";
  // A long name keeps its first 14 characters, here with the space after "long", and then gets two
  // dots.
  const std::vector<ChartDataPoint> named{{QStringLiteral("A rather long party name"), 5}};
  EXPECT_EQ(ReportChart::positionLabel(named, 0, false), QStringLiteral("A rather long .."));
}

TEST(ReportChartBuild, EmptyAndAllZeroSeriesShowTheNoDataTextInEveryKind) {
  for (const auto type : allReportChartTypes()) {
    EXPECT_EQ(ReportChart::build(dataOf(type, {}), kSize).message, ReportChart::kNoData) << reportChartTypeText(type).toStdString();
    EXPECT_EQ(ReportChart::build(dataOf(type, series({0, 0, 0})), kSize).message, ReportChart::kNoData);
    // Two points are the fewest that let every kind draw, because the candlestick answers a single
    // point with its own message, checked after the loop.
    const ChartLayout drawn = ReportChart::build(dataOf(type, series({10, 20})), kSize);
    EXPECT_TRUE(drawn.message.isEmpty());
    EXPECT_EQ(drawn.tips.empty(), type == ReportChartType::pie) << "touching the pie shows nothing";
  }
  EXPECT_EQ(ReportChart::build(dataOf(ReportChartType::candlestick, series({100})), kSize).message,
            ReportChart::kTooFewCandles);
  EXPECT_EQ(ReportChart::builderOf(ReportChartType::rangeLine), ReportChart::Builder::rangeLineChart);
  EXPECT_EQ(ReportChart::builderOf(ReportChartType::candlestick), ReportChart::Builder::candlestickChart);
  EXPECT_EQ(reportChartTypeText(ReportChartType::horizontalBar), QStringLiteral("ReportChartType.horizontalBar"));
}

TEST(Candlestick, CandlesOfHundredAndSixty) {
  // A candle opens at the close before it, and the first opens at its own close, so it is flat.
  // The second falls from 100 to 60, and its wick reaches 30 % of that fall past both ends: 100 +
  // 12 = 112 and 60 - 12 = 48. In the 100 to 10 case below, the low would be 10 - 27 = -17 and is
  // held at 0.
  const auto cs = ReportChart::candles(series({100, -60}));
  ASSERT_EQ(cs.size(), 2u);
  EXPECT_DOUBLE_EQ(cs[0].open, 100);
  EXPECT_DOUBLE_EQ(cs[0].close, 100);
  EXPECT_DOUBLE_EQ(cs[0].high, 100);
  EXPECT_DOUBLE_EQ(cs[0].low, 100);
  EXPECT_DOUBLE_EQ(cs[1].open, 100);
  EXPECT_DOUBLE_EQ(cs[1].close, 60) << "drawn by absolute value";
  EXPECT_DOUBLE_EQ(cs[1].high, 112);
  EXPECT_DOUBLE_EQ(cs[1].low, 48);
  // A fall of more than the whole value keeps the low at 0.
  EXPECT_DOUBLE_EQ(ReportChart::candles(series({100, 10}))[1].low, 0);

  const ChartLayout l = ReportChart::build(dataOf(ReportChartType::candlestick, series({100, 60})), kSize);
  // The scale must be taken from the highs, not from the closes. With the largest close, 100, the
  // step would also be 50 but the top only 100, and the wick up to 112 would leave the plot.
  EXPECT_DOUBLE_EQ(l.maxY, 153) << "m is the largest high, 112: step 50, top 150";
  const auto wicks = barsOf(l, ChartBar::Role::wick), bodies = barsOf(l, ChartBar::Role::body);
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_DOUBLE_EQ(wicks[0]->rect.height(), 0) << "no wick on a flat first candle";
  // A candle whose open equals its close would have no height, so its body is given 1.5 % of maxY,
  // half above and half below the value: 100 ± 1.1475.
  const auto [lo, hi] = valuesOf(l, bodies[0]->rect);
  EXPECT_NEAR(lo, 100 - 0.0075 * 153, 1e-9);
  EXPECT_NEAR(hi, 100 + 0.0075 * 153, 1e-9);
  EXPECT_EQ(bodies[0]->colour, QColor(0x16, 0xA3, 0x4A)) << "close = open is up";
  EXPECT_EQ(bodies[1]->colour, QColor(0xEF, 0x44, 0x44));
  // The second wick covers the whole span from low to high, not just the parts outside the body;
  // it can do so because it stands beside the body.
  const auto [wlo, whi] = valuesOf(l, wicks[1]->rect);
  EXPECT_NEAR(wlo, 48, 1e-9);
  EXPECT_NEAR(whi, 112, 1e-9);
  EXPECT_NEAR(wicks[1]->colour.alphaF(), 0.6, 0.01);
  EXPECT_DOUBLE_EQ(wicks[1]->rect.width(), 1.5);
  EXPECT_NEAR(bodies[1]->rect.left() - wicks[1]->rect.right(), 2, 1e-9) << "side by side, 2 apart";
  // Only the body has a tip: its label, then the close.
  ASSERT_EQ(l.tips.size(), 2u);
  EXPECT_EQ(tipText(l.tips[1]), QStringLiteral("May-24\n60"));
  // Raising the wick's centre by the plot's height puts the point above the plot, where no tip is
  // found; tipAt then answers -1.
  EXPECT_EQ(l.tipAt(wicks[1]->rect.center() + QPointF(0, -l.plot.height())), -1);
}

TEST(Lollipop, LegendColoursOnlyWithOneItemPerPoint) {
  const QColor a(0x11, 0x22, 0x33), b(0x44, 0x55, 0x66), blue(0x2D, 0x8B, 0xE0);
  // Five points are tried against no, one, five and two legend items. No item gives the default
  // blue, one item colours everything, and five items colour point by point. Two items match
  // neither count, so the first item's colour is used throughout.
  const auto five = series({1, 2, 3, 4, 5});
  std::vector<ChartLegendItem> fiveItems;
  // The colours differ in their red part, 0 to 40 in tens, so a head that took another point's
  // colour would be noticed.
  for (int i = 0; i < 5; ++i) fiveItems.push_back({QString::number(i), QColor(10 * i, 20, 30)});
  const struct {
    std::vector<ChartLegendItem> legend;
    std::vector<QColor> want;
  } cases[] = {{{}, {blue, blue, blue, blue, blue}},
               {{{QStringLiteral("x"), a}}, {a, a, a, a, a}},
               {fiveItems, {fiveItems[0].colour, fiveItems[1].colour, fiveItems[2].colour, fiveItems[3].colour, fiveItems[4].colour}},
               {{{QStringLiteral("x"), a}, {QStringLiteral("y"), b}}, {a, a, a, a, a}}};
  // The colour rule is checked twice, once as a plain list and once on the drawn heads, so a
  // layout that passed by pointColours would fail here.
  for (const auto& c : cases) {
    EXPECT_EQ(ReportChart::pointColours(five, c.legend), c.want) << c.legend.size() << " legend items";
    const ChartLayout l = ReportChart::build(dataOf(ReportChartType::lollipop, five, c.legend), kSize);
    const auto heads = barsOf(l, ChartBar::Role::head);
    ASSERT_EQ(heads.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(heads[i]->colour, c.want[i]);
  }
}

TEST(Lollipop, SticksAndHeadsByAbsoluteValueWithTheSignInTheTip) {
  const ChartLayout l = ReportChart::build(dataOf(ReportChartType::lollipop, series({-5'000, 100, 2'500})), kSize);
  const auto sticks = barsOf(l, ChartBar::Role::stick), heads = barsOf(l, ChartBar::Role::head);
  ASSERT_EQ(heads.size(), 3u);
  // The stick reaches the magnitude of -5,000. Its head hangs below that end and is 3 % of maxY
  // tall: 0.03 × 6,120 = 183.6, so it starts at 4,816.4.
  EXPECT_NEAR(valuesOf(l, sticks[0]->rect).second, 5'000, 1e-6);
  EXPECT_NEAR(valuesOf(l, heads[0]->rect).first, 5'000 - 0.03 * 6'120, 1e-6);
  // For the value 100, less than the head's 183.6, the head would start below the axis, so it is
  // held at 0.
  EXPECT_NEAR(valuesOf(l, heads[1]->rect).first, 0, 1e-6) << "a value under 3 % of maxY: the head from 0";
  EXPECT_DOUBLE_EQ(sticks[0]->rect.width(), 2);
  EXPECT_DOUBLE_EQ(heads[0]->rect.width(), 14);
  EXPECT_NEAR(sticks[0]->colour.alphaF(), 0.5, 0.01);
  EXPECT_EQ(tipText(l.tips[0]), QStringLiteral("Apr-24\n-5.0 K"));
  // Tips come in pairs here, stick and then head for each point, so the first two belong to the
  // same point.
  EXPECT_EQ(tipText(l.tips[0]), tipText(l.tips[1])) << "stick and head tell the same";
}

TEST(GradientBar, FadesDownwardAndKeepsTheSignInTheTip) {
  const ChartLayout l = ReportChart::build(dataOf(ReportChartType::gradientBar, series({-1'200, 600})), kSize);
  ASSERT_EQ(l.bars.size(), 2u);
  // The bar for -1,200 rises from the axis like a positive one. Only the tip still carries the
  // minus, so the tip must be made from the value itself and not from the drawn height.
  EXPECT_NEAR(valuesOf(l, l.bars[0].rect).second, 1'200, 1e-6);
  EXPECT_NEAR(l.bars[0].bottomColour.alphaF(), 0.3, 0.01);
  EXPECT_DOUBLE_EQ(l.bars[0].topRadius, 6);
  EXPECT_DOUBLE_EQ(l.bars[0].bottomRadius, 0);
  EXPECT_EQ(tipText(l.tips[0]), QStringLiteral("Apr-24\n-1.2 K"));
}

TEST(RangeLine, FloorBandsSegmentsAndTips) {
  // All positive: the axis starts at 0.
  const ChartLayout up = ReportChart::build(dataOf(ReportChartType::rangeLine, series({1'000, 4'000, 2'000})), kSize);
  EXPECT_DOUBLE_EQ(up.minY, 0);
  // Smallest −1,500 with step 1,000 (m = 4,000): floor −2,000, minY −2,000 − 0.02 × 4,000.
  const auto pts = series({4'000, -1'500, 2'500});
  // The floor is the multiple of the step at or below the smallest value: -1,500 with step 1,000
  // goes down to -2,000. With nothing below zero it is 0, however far above zero the values begin.
  EXPECT_DOUBLE_EQ(ReportChart::adjustedMinY(pts, 1'000), -2'000);
  EXPECT_DOUBLE_EQ(ReportChart::adjustedMinY(series({5, 6}), 1'000), 0);
  const ChartLayout l = ReportChart::build(dataOf(ReportChartType::rangeLine, pts), kSize);
  // The axis then runs from -2,000 to 4,000 in steps of 1,000. Six labels are expected for those
  // seven places because the range line leaves 0 without one, unlike the bar kind below, which
  // titles 0 when values go negative.
  EXPECT_DOUBLE_EQ(l.interval, 1'000);
  EXPECT_DOUBLE_EQ(l.minY, -2'080);
  // Below zero the place tells the sign: the short form writes the magnitude.
  EXPECT_EQ(texts(l.leftLabels), (QStringList{"2.0K", "1.0K", "1.0K", "2.0K", "3.0K", "4.0K"}));
  EXPECT_NEAR(l.plot.right(), kSize.width() - 10, 1e-9) << "10 of room on the right";
  // Segments coloured by the mean of their ends against m: (4,000 − 1,500) / 2 / 4,000 = 0.3125 is low.
  ASSERT_EQ(l.segments.size(), 2u);
  EXPECT_EQ(l.segments[0].colour, QColor(0xEF, 0x44, 0x44));
  EXPECT_DOUBLE_EQ(l.segments[0].width, 3);
  // Both bounds belong to the band above them: exactly 0.66 is green and exactly 0.33 is amber,
  // and anything less than 0.33 is red.
  EXPECT_EQ(ReportChart::rangeColour(0.66), QColor(0x16, 0xA3, 0x4A));
  EXPECT_EQ(ReportChart::rangeColour(0.33), QColor(0xF5, 0x9E, 0x0B));
  EXPECT_EQ(ReportChart::rangeColour(0.3299), QColor(0xEF, 0x44, 0x44));
  // Dots and tips: 660, 659 and 329 of 1,000 are High, Medium and Low.
  const auto bands = series({1'000, 660, 659, 329});
  // The largest value, 1,000, is what the others are measured against, so 660 and 659 fall on the
  // two sides of the upper bound and 329 just under the lower one.
  const ChartLayout b = ReportChart::build(dataOf(ReportChartType::rangeLine, bands), kSize);
  EXPECT_EQ(b.dots[1].fill, QColor(0x16, 0xA3, 0x4A));
  EXPECT_EQ(b.dots[2].fill, QColor(0xF5, 0x9E, 0x0B));
  EXPECT_EQ(b.dots[3].fill, QColor(0xEF, 0x44, 0x44));
  EXPECT_DOUBLE_EQ(b.dots[0].radius, 5);
  EXPECT_EQ(b.dots[0].outline, QColor(Qt::white));
  EXPECT_EQ(tipText(b.tips[1]), QStringLiteral("May-24\n660 (High)"));
  EXPECT_EQ(tipText(b.tips[2]), QStringLiteral("Jun-24\n659 (Medium)"));
  EXPECT_EQ(tipText(b.tips[3]), QStringLiteral("Jul-24\n329 (Low)"));
  // The text shows the magnitude, but the band is judged with the sign. As -1,500 / 4,000 the
  // point is Low; its magnitude, 0.375 of the largest, would have been Medium.
  EXPECT_EQ(tipText(l.tips[1]), QStringLiteral("May-24\n1.5 K (Low)"));
  // Reference lines at 0.66 and 0.33 of m, not of the top.
  ASSERT_EQ(b.references.size(), 2u);
  EXPECT_DOUBLE_EQ(b.references[0].y, b.yOf(660));
  EXPECT_EQ(b.references[0].label, QStringLiteral("High"));
  EXPECT_DOUBLE_EQ(b.references[1].y, b.yOf(330));
  // A touch finds the point nearest along x within 10.
  const double x1 = b.dots[1].centre.x();
  // Only the distance along x counts. The touch is at the very top of the chart, y = 0, and still
  // finds the point 9.5 away.
  EXPECT_EQ(b.tipAt(QPointF(x1 + 9.5, 0)), 1);
  EXPECT_EQ(b.tipAt(QPointF(x1 + (b.dots[2].centre.x() - x1) / 2 - 0.1, 150)), -1) << "more than 10 from any point";
}

TEST(BarWidths, ByTheNumberOfPoints) {
  // The counts sit at the edges of four width bands: up to 5 points, 6 to 8, 9 to 14, and 15 or
  // more. Moving a bound by one breaks one of the rows.
  const struct {
    size_t n;
    double candle, gradient, salesPurchase;
  } cases[] = {{5, 16, 24, 12}, {6, 12, 16, 8}, {8, 12, 16, 8}, {9, 8, 10, 6}, {14, 8, 10, 6}, {15, 5, 6, 4}};
  for (const auto& c : cases) {
    const auto pts = counted(c.n);
    const ChartLayout candles = ReportChart::build(dataOf(ReportChartType::candlestick, pts), QSizeF(1200, 200));
    const ChartLayout gradient = ReportChart::build(dataOf(ReportChartType::gradientBar, pts), QSizeF(1200, 200));
    SalesPurchaseChartData sp;
    for (size_t i = 0; i < c.n; ++i) sp.points.push_back({pts[i].label, pts[i].value, -pts[i].value / 2});
    // This builder is handed its scale instead of working it out. The last three arguments are
    // maxY, top and step, with maxY again 2 % above the top.
    const ChartLayout bars = SalesPurchaseComboChart::buildBarChart(sp, QSizeF(1200, 220), 2'040, 2'000, 500);
    // Widths are gathered into sets so that one comparison proves two things: the width is the
    // expected one, and no bar of the chart has another.
    std::set<double> bodies, grads, pairs;
    for (const auto* b : barsOf(candles, ChartBar::Role::body)) bodies.insert(b->rect.width());
    for (const auto* b : barsOf(gradient, ChartBar::Role::bar)) grads.insert(b->rect.width());
    for (const auto& b : bars.bars) pairs.insert(b.rect.width());
    EXPECT_EQ(bodies, std::set<double>{c.candle}) << c.n;
    EXPECT_EQ(grads, std::set<double>{c.gradient}) << c.n;
    EXPECT_EQ(pairs, std::set<double>{c.salesPurchase}) << c.n;
  }
}

TEST(SalesPurchaseBars, PairsSideBySideEveryPositionLabelledAndTipsByBar) {
  SalesPurchaseChartData sp;
  // Fifteen months run past December, so the labels start again at 202401 with the thirteenth
  // point. Sales climb from 1,000 to 15,000, and each purchase is -500 to show that it is drawn by
  // magnitude.
  for (size_t i = 0; i < 15; ++i) sp.points.push_back({QStringLiteral("2024%1").arg(i % 12 + 1, 2, 10, QLatin1Char('0')), 1'000.0 * double(i + 1), -500});
  const ChartLayout l = SalesPurchaseComboChart::buildBarChart(sp, QSizeF(390, 220), 15'300, 15'000, 5'000);
  EXPECT_EQ(l.bottomLabels.size(), 15u) << "every position, even past ten";
  EXPECT_EQ(texts(l.leftLabels), (QStringList{"5.0K", "10.0K", "15.0K"}));
  // Bars alternate sales and purchase, so point i owns bars 2i and 2i + 1, and the tips follow the
  // same order.
  ASSERT_EQ(l.bars.size(), 30u);
  EXPECT_EQ(l.bars[0].colour, QColor(0x2D, 0x8B, 0xE0));
  EXPECT_EQ(l.bars[1].colour, QColor(0xF5, 0x9E, 0x0B));
  EXPECT_NEAR(l.bars[1].rect.left() - l.bars[0].rect.right(), 2, 1e-9);
  EXPECT_DOUBLE_EQ(l.bars[0].topRadius, 3);
  EXPECT_NEAR(valuesOf(l, l.bars[1].rect).second, 500, 1e-6) << "purchase by absolute value";
  EXPECT_EQ(tipText(l.tips[0]), QStringLiteral("Jan-24\nSales: 1.0 K"));
  EXPECT_EQ(tipText(l.tips[1]), QStringLiteral("Jan-24\nPurchase: 500"));
  EXPECT_FALSE(l.tipsInside) << "the bars' tips may reach past the chart";
  // Groups spread evenly with equal room around each.
  const double step = l.plot.width() / 15;
  // The plot is split into 15 equal slots. The middle of a pair, from the left edge of its sales
  // bar to the right edge of its purchase bar, must be the middle of its slot.
  EXPECT_NEAR((l.bars[0].rect.left() + l.bars[1].rect.right()) / 2, l.plot.left() + step / 2, 1e-9);
}

TEST(ChartTips, PlacedAboveAndKeptInsideUnlessAllowedOut) {
  ChartLayout l;
  // The tip is centred over the anchor with a gap of 8 above it. For an 80 × 30 tip at (5, 50)
  // that gives x = 5 - 40 = -35, held at 0, and y = 50 - 30 - 8 = 12.
  l.tips.push_back({QRectF(0, 50, 10, 10), QPointF(5, 50), 0, {}});
  const QRectF bounds(0, 0, 300, 200);
  EXPECT_EQ(l.placeTip(0, QSizeF(80, 30), bounds), QPointF(0, 12)) << "held at the left edge";
  // Now x = 150 - 40 = 110 fits, but y = 10 - 38 = -28 lies above the bounds and is held at 0.
  // With tipsInside off, the same -28 is kept.
  l.tips[0].anchor = QPointF(150, 10);
  EXPECT_EQ(l.placeTip(0, QSizeF(80, 30), bounds), QPointF(110, 0)) << "held at the top";
  l.tipsInside = false;
  EXPECT_EQ(l.placeTip(0, QSizeF(80, 30), bounds), QPointF(110, -28));
}

TEST(ReportChartScale, StepTopFloorAndHeadroom) {
  // The room under the floor is 2 % of the top, not of the floor. In the first row minY is -20,000
  // - 0.02 × 80,000 = -21,600, while 2 % of the floor would have given -20,400. Without a negative
  // value both floor and minY stay at 0.
  const struct {
    std::vector<ChartDataPoint> points;
    double step, top, maxY, floor, minY;
  } cases[] = {{series({12'000, 73'450, -8'000}), 20'000, 80'000, 81'600, -20'000, -21'600},
               {series({100, -50}), 50, 100, 102, -50, -52},
               {series({3, 1}), 1, 3, 3.06, 0, 0},
               {series({1'000}), 500, 1'000, 1'020, 0, 0}};
  for (const auto& c : cases) {
    const ChartScale s = ReportChart::signedScale(c.points);
    EXPECT_DOUBLE_EQ(s.interval, c.step);
    EXPECT_DOUBLE_EQ(s.top, c.top);
    EXPECT_DOUBLE_EQ(s.maxY, c.maxY);
    EXPECT_DOUBLE_EQ(ReportChart::adjustedMinY(c.points, s.interval), c.floor);
    EXPECT_DOUBLE_EQ(s.minY, c.minY);
  }
}

TEST(ReportChartScale, BarOfHundredAndMinusFiftyTitlesZeroAndTheNegativeStepAndHangsARedRod) {
  // Labels are listed from the bottom up and show magnitudes, so the first "50" stands for -50.
  // Their heights are compared next, because the texts alone could not tell the two apart.
  const ChartLayout l = ReportChart::build(dataOf(ReportChartType::bar, series({100, -50})), kSize);
  EXPECT_DOUBLE_EQ(l.minY, -52);
  EXPECT_DOUBLE_EQ(l.maxY, 102);
  EXPECT_EQ(texts(l.leftLabels), (QStringList{"50", "0", "50", "100"}));
  std::vector<double> at;
  for (const auto& t : l.leftLabels) at.push_back(t.at.y());
  EXPECT_EQ(at, (std::vector<double>{l.yOf(-50), l.yOf(0), l.yOf(50), l.yOf(100)}));
  ASSERT_EQ(l.bars.size(), 2u);
  EXPECT_EQ(l.bars[0].colour, QColor(0x2D, 0x8B, 0xE0));
  EXPECT_DOUBLE_EQ(l.bars[0].topRadius, 4);
  EXPECT_EQ(l.bars[1].colour, QColor(0xEF, 0x44, 0x44));
  EXPECT_DOUBLE_EQ(l.bars[1].bottomRadius, 4);
  EXPECT_DOUBLE_EQ(l.bars[1].topRadius, 0);
  // A negative rod starts at the zero line and goes down, which is why its rounded corners are at
  // the bottom and its top is square.
  EXPECT_NEAR(l.bars[1].rect.top(), l.yOf(0), 1e-9) << "hangs from zero";
  EXPECT_NEAR(l.bars[1].rect.bottom(), l.yOf(-50), 1e-9);
  // All positive: no title at 0 and the axis from 0, in the bar and the line alike.
  for (const auto type : {ReportChartType::bar, ReportChartType::line}) {
    const ChartLayout up = ReportChart::build(dataOf(type, series({100, 50})), kSize);
    EXPECT_DOUBLE_EQ(up.minY, 0);
    EXPECT_EQ(texts(up.leftLabels), (QStringList{"50", "100"}));
  }
}

TEST(ReportChartVariants, BottomTitlesRodWidthsAndPerPointColours) {
  for (const size_t n : {10u, 11u})
    for (const auto type : {ReportChartType::bar, ReportChartType::line}) {
      const ChartLayout l = ReportChart::build(dataOf(type, counted(n)), kSize);
      EXPECT_EQ(l.bottomLabels.size(), n == 10 ? 10u : 6u) << n;
    }
  // The step line is not thinned: eleven points keep eleven labels where the bar and line kinds
  // above keep six.
  EXPECT_EQ(ReportChart::build(dataOf(ReportChartType::stepLine, counted(11)), kSize).bottomLabels.size(), 11u);
  // Thickness is a bar's width when it stands and its height when it lies, so the two kinds are
  // read differently below. The roomy sizes, 1,200 wide and 600 tall, leave space for 15 bars.
  const struct {
    size_t n;
    double bar, horizontal;
  } widths[] = {{5, 24, 20}, {6, 16, 14}, {14, 10, 10}, {15, 6, 6}};
  for (const auto& w : widths) {
    const ChartLayout bar = ReportChart::build(dataOf(ReportChartType::bar, counted(w.n)), QSizeF(1200, 200));
    const ChartLayout hb = ReportChart::build(dataOf(ReportChartType::horizontalBar, counted(w.n)), QSizeF(400, 600));
    EXPECT_DOUBLE_EQ(bar.bars[0].rect.width(), w.bar) << w.n;
    EXPECT_DOUBLE_EQ(hb.bars[0].rect.height(), w.horizontal) << w.n;
  }
  const QColor a(0x11, 0x22, 0x33), b(0x44, 0x55, 0x66), c(0x77, 0x88, 0x99);
  // Three legend items for three points match one to one, so the third bar takes the third colour.
  const ChartLayout own = ReportChart::build(dataOf(ReportChartType::bar, series({1, 2, 3}), {{"a", a}, {"b", b}, {"c", c}}), kSize);
  EXPECT_EQ(own.bars[2].colour, c);
  // Four points with three items do not match, so every spot falls back to the first item's
  // colour.
  const ChartLayout first = ReportChart::build(dataOf(ReportChartType::scatter, series({1, 2, 3, 4}), {{"a", a}, {"b", b}, {"c", c}}), kSize);
  for (const auto& d : first.dots) EXPECT_EQ(d.outline, a);
  // The line kinds take the series colour even with one legend item per point.
  const ChartLayout line = ReportChart::build(dataOf(ReportChartType::line, series({1, 2, 3}), {{"a", a}, {"b", b}, {"c", c}}), kSize);
  EXPECT_EQ(line.paths[0].colour, a);
}

TEST(ReportChartVariants, PieTextsScatterRadiiLabelsAndTips) {
  // A slice tells its share only from 9 % up: 9.0% is written while 8.9% leaves an empty text.
  // Shares use magnitudes, so 3 and -1 are 3/4 and 1/4 of a total of 4.
  const struct {
    double a, b;
    const char* first;
    const char* second;
  } pies[] = {{91, 9, "91.0%", "9.0%"}, {91.1, 8.9, "91.1%", ""}, {3, -1, "75.0%", "25.0%"}};
  for (const auto& p : pies) {
    const ChartLayout l = ReportChart::build(dataOf(ReportChartType::pie, series({p.a, p.b})), kSize);
    ASSERT_EQ(l.slices.size(), 2u);
    EXPECT_EQ(l.slices[0].text, QString::fromLatin1(p.first));
    EXPECT_EQ(l.slices[1].text, QString::fromLatin1(p.second));
    EXPECT_DOUBLE_EQ(l.slices[0].inner, 30);
    EXPECT_DOUBLE_EQ(l.slices[0].outer, 30 + 50) << "a ring of height / 4";
  }
  EXPECT_EQ(ReportChart::pieLegend(series({52'300, -12'000}))[1].text, QStringLiteral("May-24 12.0K"));
  // The thirteenth entry, index 12, has the first colour again, so more points than colours is
  // allowed and colours then repeat.
  EXPECT_EQ(ReportChart::pieLegend(counted(13))[12].colour, ReportChart::piePalette()[0]) << "the palette repeats";

  const ChartLayout scatter = ReportChart::build(dataOf(ReportChartType::scatter, series({-800, 0, 400})), kSize);
  // The radius grows from 4 at zero to 16 at the largest magnitude, in proportion: 400 is half of
  // 800, so its spot gets 4 + 12 / 2 = 10.
  EXPECT_DOUBLE_EQ(scatter.dots[0].radius, 16);
  EXPECT_DOUBLE_EQ(scatter.dots[1].radius, 4);
  EXPECT_DOUBLE_EQ(scatter.dots[2].radius, 10);
  EXPECT_NEAR(scatter.dots[0].centre.y(), scatter.yOf(800), 1e-9) << "magnitudes";
  EXPECT_GT(scatter.dots[0].centre.x() - scatter.plot.left(), 16) << "x from -0.5: the outer spots stay whole";

  const std::vector<ChartDataPoint> named{{QStringLiteral("Twenty characters!!!"), 5}};
  // The name has exactly 20 characters and is still cut to 14 and two dots.
  EXPECT_EQ(ReportChart::build(dataOf(ReportChartType::bar, named), kSize).bottomLabels[0].text,
            QStringLiteral("Twenty charact.."));
  // The same value is put through three kinds to compare their tips: the line gives the short form
  // alone, the range line adds the band (52,300 / 60,000 is about 0.87, High), and the bar below
  // drops the sign.
  const ChartLayout line = ReportChart::build(dataOf(ReportChartType::line, series({52'300, 60'000})), kSize);
  EXPECT_EQ(tipText(line.tips[0]), QStringLiteral("Apr-24\n52.3 K"));
  const ChartLayout range = ReportChart::build(dataOf(ReportChartType::rangeLine, series({52'300, 60'000})), kSize);
  EXPECT_EQ(tipText(range.tips[0]), QStringLiteral("Apr-24\n52.3 K (High)"));
  const ChartLayout bar = ReportChart::build(dataOf(ReportChartType::bar, series({52'300, -60'000})), kSize);
  EXPECT_EQ(tipText(bar.tips[1]), QStringLiteral("May-24\n60.0 K")) << "the red rod tells the sign";
  const ChartLayout hb = ReportChart::build(dataOf(ReportChartType::horizontalBar, series({52'300, -60'000})), kSize);
  EXPECT_EQ(texts(hb.rowLabels), (QStringList{"Apr-24", "May-24"}));
  // A quarter of 60,000 is 15,000, so the step is 20,000. The three titles leave out 0, but the
  // grid has a line there too, hence four grid lines.
  EXPECT_EQ(texts(hb.topLabels), (QStringList{"20.0K", "40.0K", "60.0K"}));
  EXPECT_LT(hb.bars[0].rect.center().y(), hb.bars[1].rect.center().y()) << "top to bottom in list order";
  // The bar for -60,000 starts at the plot's left edge like a positive one: the horizontal kind
  // draws magnitudes and has no negative side.
  EXPECT_NEAR(hb.bars[1].rect.left(), hb.plot.left(), 1e-9);
  EXPECT_DOUBLE_EQ(hb.bars[1].rightRadius, 4);
  EXPECT_TRUE(hb.frameTop);
  EXPECT_EQ(hb.gridXs.size(), 4u);
}

// Pairs are given as sales and then purchase, labelled from 202404 on. The month is not wrapped,
// so up to nine pairs keep labels that are real months.
SalesPurchaseChartData combo(std::initializer_list<std::pair<double, double>> figures) {
  SalesPurchaseChartData d;
  int m = 4;
  for (const auto& [sales, purchase] : figures) d.points.push_back({QStringLiteral("2024%1").arg(m++, 2, 10, QLatin1Char('0')), sales, purchase});
  return d;
}

TEST(SalesPurchaseCombo, NoDataInEveryKindAndTheBarsForEveryOtherKind) {
  for (const auto type : allReportChartTypes()) {
    // An empty list and a list of zeros, negative zero included, must give the same message in
    // every kind, and such data gets no legend row either.
    EXPECT_EQ(SalesPurchaseComboChart::build({}, type, QSizeF(360, 220)).message, ReportChart::kNoData);
    EXPECT_EQ(SalesPurchaseComboChart::build(combo({{0, 0}, {0, -0.0}}), type, QSizeF(360, 220)).message, ReportChart::kNoData);
    EXPECT_FALSE(SalesPurchaseComboChart::hasLegendRow(combo({{0, 0}}), type));
    const auto data = combo({{1'000, 500}, {800, 900}});
    const ChartLayout l = SalesPurchaseComboChart::build(data, type, QSizeF(360, 220));
    // Four kinds have a drawing of their own for the two series. The remaining ones all get the
    // paired bars: two points with two bars each, four in total.
    const bool own = type == ReportChartType::pie || type == ReportChartType::line || type == ReportChartType::area ||
                     type == ReportChartType::horizontalBar;
    if (!own) {
      EXPECT_EQ(l.bars.size(), 4u) << reportChartTypeText(type).toStdString();
      EXPECT_FALSE(l.frameTop);
    }
    EXPECT_EQ(SalesPurchaseComboChart::hasLegendRow(data, type), type != ReportChartType::pie);
  }
}

TEST(SalesPurchaseCombo, ScaleOfOneLakhTwentyThousand) {
  const auto data = combo({{1'20'000, 80'000}, {-90'000, 30'000}});
  // The largest magnitude over both series is 120,000. A quarter of it is 30,000, which makes the
  // step 50,000, the top 150,000 and maxY 153,000. From 100,000 on, the labels change from K with
  // one decimal to L with two.
  const ComboScale s = SalesPurchaseComboChart::scaleOf(data.points);
  EXPECT_DOUBLE_EQ(s.interval, 50'000);
  EXPECT_DOUBLE_EQ(s.top, 1'50'000);
  EXPECT_DOUBLE_EQ(s.maxY, 1'53'000);
  const ChartLayout l = SalesPurchaseComboChart::build(data, ReportChartType::bar, QSizeF(360, 220));
  EXPECT_EQ(texts(l.leftLabels), (QStringList{"50.0K", "1.00L", "1.50L"}));
  EXPECT_DOUBLE_EQ(l.minY, 0) << "magnitudes: the axis starts at 0";
}

TEST(SalesPurchaseCombo, LinePieAndHorizontalVariants) {
  const auto data = combo({{1'20'000, 80'000}, {-5'000, 0}});
  // Each position has one tip for both series, which is why the first tip holds four lines, while
  // the dots are drawn per series and number four.
  const ChartLayout line = SalesPurchaseComboChart::build(data, ReportChartType::line, QSizeF(360, 220));
  ASSERT_EQ(line.paths.size(), 2u);
  EXPECT_EQ(line.paths[0].colour, QColor(0x2D, 0x8B, 0xE0));
  EXPECT_EQ(line.paths[1].colour, QColor(0xF5, 0x9E, 0x0B));
  EXPECT_FALSE(line.paths[0].fillTop.isValid()) << "no fill under the lines";
  EXPECT_EQ(line.dots.size(), 4u);
  EXPECT_EQ(tipText(line.tips[0]), QStringLiteral("Apr-24\nSales: 1.20 L\nApr-24\nPurchase: 80.0 K"));
  EXPECT_EQ(tipText(line.tips[1]), QStringLiteral("May-24\nSales: 5.0 K\nMay-24\nPurchase: 0")) << "told as magnitudes";
  EXPECT_NEAR(line.paths[0].points[1].y(), line.yOf(5'000), 1e-9);
  const ChartLayout area = SalesPurchaseComboChart::build(data, ReportChartType::area, QSizeF(360, 220));
  EXPECT_TRUE(area.dots.empty());
  EXPECT_NEAR(area.paths[1].fillTop.alphaF(), 0.30, 0.01);

  // The pie adds up each series over the points: sales 2 + 1 = 3 and purchase 1 + 0 = 1, so three
  // quarters and one quarter. The ring is a fourth of the height again, 220 / 4 = 55.
  const ChartLayout pie = SalesPurchaseComboChart::build(combo({{2, 1}, {1, 0}}), ReportChartType::pie, QSizeF(240, 220));
  ASSERT_EQ(pie.slices.size(), 2u);
  EXPECT_EQ(pie.slices[0].text, QStringLiteral("75.0%"));
  EXPECT_EQ(pie.slices[1].text, QStringLiteral("25.0%"));
  EXPECT_DOUBLE_EQ(pie.slices[0].outer - pie.slices[0].inner, 55);
  EXPECT_TRUE(pie.tips.empty());
  // The flag picks the series: true gives the sales total, false the purchase total.
  EXPECT_EQ(SalesPurchaseComboChart::pieTotalText(combo({{2, 1}, {1, 0}}), true), QStringLiteral("3"));
  EXPECT_EQ(SalesPurchaseComboChart::pieTotalText(combo({{2, 1}, {1, 0}}), false), QStringLiteral("1"));

  // Bars in pairs are thinner than in the single-series horizontal chart, and the width changes
  // between 5 and 6 points and between 14 and 15. Both bars of a pair must have it.
  for (const auto& [n, width] : std::vector<std::pair<size_t, double>>{{5, 10}, {6, 7}, {14, 5}, {15, 3.5}}) {
    SalesPurchaseChartData d;
    for (size_t i = 0; i < n; ++i) d.points.push_back({QStringLiteral("M%1").arg(i), 100.0 + double(i), 50});
    const ChartLayout hb = SalesPurchaseComboChart::build(d, ReportChartType::horizontalBar, QSizeF(360, 600));
    EXPECT_DOUBLE_EQ(hb.bars[0].rect.height(), width) << n;
    EXPECT_DOUBLE_EQ(hb.bars[1].rect.height(), width) << n;
    EXPECT_TRUE(hb.frameTop);
  }
  const ChartLayout hb = SalesPurchaseComboChart::build(data, ReportChartType::horizontalBar, QSizeF(360, 220));
  // Tips go sales, purchase, point by point, so index 2 is the second month's sales. The -5,000 is
  // told without its sign, as in the line kind.
  EXPECT_EQ(tipText(hb.tips[2]), QStringLiteral("May-24\nSales: 5.0 K"));
  EXPECT_DOUBLE_EQ(hb.bars[0].rightRadius, 3);
  EXPECT_DOUBLE_EQ(hb.plot.top(), 55) << "55 of room for the value titles";
}

}  // namespace report_chart_geometry_test
