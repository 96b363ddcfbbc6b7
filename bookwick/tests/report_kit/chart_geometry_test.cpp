// The deck chart's geometry without drawing: the shared scale, bar and slot rectangles, deck bars and their
// pace cap, dashes, line points, the pointer's bucket, where the tip points and sits, and the axis labels.
#include "kits/report/onb_chart.h"
#include "kits/report_theme/onb_theme.h"

#include <QColor>
#include <gtest/gtest.h>

namespace chart_geometry_test {

using namespace onb_chart;

// Arguments are positional, so a test that needs a key must also spell out the projection and the
// partial flag, as in pt(1, {}, false, "202404").
OnbPoint pt(double v, std::optional<double> projected = std::nullopt, bool partial = false, QString key = {},
            QString label = {}) {
  OnbPoint p;
  p.key = std::move(key);
  p.label = std::move(label);
  p.value = v;
  p.projected = projected;
  p.partial = partial;
  return p;
}

std::vector<OnbBarCell> row(std::vector<OnbPoint> points, double width, bool deck = false,
                            std::vector<OnbPoint> compare = {}, std::optional<int> selected = std::nullopt) {
  OnbBarRowInput rowIn;
  // The scale has to be computed before the moves below, since a moved-from vector can no longer
  // be relied on to hold the points. It takes in the whole comparison, surplus points included.
  rowIn.scale = OnbChartScale::of(points, compare);
  rowIn.points = std::move(points);
  rowIn.compare = std::move(compare);
  rowIn.deck = deck;
  rowIn.selected = selected;
  return barRow(rowIn, width);
}

// Coordinates come out of divisions such as 92 / 3, so they are compared within 1e-9 and not bit
// for bit.
void expectRect(const QRectF& got, QRectF want, const char* what) {
  EXPECT_NEAR(got.x(), want.x(), 1e-9) << what;
  EXPECT_NEAR(got.y(), want.y(), 1e-9) << what;
  EXPECT_NEAR(got.width(), want.width(), 1e-9) << what;
  EXPECT_NEAR(got.height(), want.height(), 1e-9) << what;
}

// ARGB with full alpha. Dimmed and muted bars are these colours passed through onbFade, so a test
// can tell them apart by alpha.
constexpr quint32 kIncome = 0xFF16A34A;
constexpr quint32 kExpense = 0xFFEF4444;

TEST(ChartScale, ProjectionsAndTheWholeComparisonRaiseTheMaxAndZeroStaysInRange) {
  // The highest value is the comparison's 70 and the lowest is -20, so 90 units share 96 px and
  // zero lies 70 / 90 of the way down. An amount of 45 is half the span, hence 48 px.
  const auto s = OnbChartScale::of({pt(10, 30), pt(-20)}, {pt(5), pt(6), pt(70)});
  EXPECT_EQ(s.max, 70) << "a comparison point past the main ones still counts";
  EXPECT_EQ(s.min, -20);
  EXPECT_NEAR(s.zeroY(), 70.0 / 90 * 96, 1e-9);
  EXPECT_NEAR(s.barLength(45), 48, 1e-9);
  EXPECT_EQ(s.barLength(0.001), 2) << "never shorter than 2 px";
  const auto negOnly = OnbChartScale::of({pt(-5, 1e9)}, {});
  EXPECT_EQ(negOnly.min, -5);
  EXPECT_EQ(negOnly.max, 1e9) << "a projection raises max only";
}

TEST(ChartBarRow, AllZeroGivesFlatTwoPixelBarsOnTheBottom) {
  const auto s = OnbChartScale::of({pt(0), pt(0), pt(0)}, {});
  // Without a span there is nothing to divide by: zero goes to the bottom edge at 96, and the 2 px
  // minimum length puts the top of each bar at 94.
  EXPECT_EQ(s.span(), 0);
  EXPECT_EQ(s.zeroY(), 96);
  const auto cells = row({pt(0), pt(0), pt(0)}, 100);
  ASSERT_EQ(cells.size(), 3u);
  // Two gaps of 4 px leave 92 px for three cells, about 30.67 px each.
  const double w = (100 - 2 * 4) / 3.0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(cells[size_t(i)].bars.size(), 1u);
    expectRect(cells[size_t(i)].bars[0].rect, QRectF(i * (w + 4), 94, w, 2), "flat bar");
    EXPECT_EQ(cells[size_t(i)].bars[0].color, kIncome) << "all equal to the peak of 0: full colour";
  }
}

TEST(ChartBarRow, NegativeAmountHangsFromTheZeroLineInTheExpenseColour) {
  // Deck style: 2 cells of 47 px (6 px gap); scale 100..-50, zero line at 64.
  auto cells = row({pt(100), pt(-50, 10)}, 100, true);
  // This reference points into cells, so it must not be read after cells is assigned again further
  // down.
  const OnbBarShape& neg = cells[1].bars[0];
  // The second cell starts at 47 + 6 = 53 and the 22 px bar is centred in it: (47 - 22) / 2 =
  // 12.5. Its length is 50 / 150 of 96 px, which is 32.
  expectRect(neg.rect, QRectF(53 + 12.5, 64, 22, 32), "deck negative bar");
  EXPECT_EQ(neg.color, kExpense);
  EXPECT_EQ(neg.corners, (OnbCorners{false, false, true, true})) << "bottom corners rounded";
  EXPECT_FALSE(neg.paceCap) << "a negative point gets no pace cap";
  EXPECT_EQ(cells[0].bars[0].corners, (OnbCorners{true, true, false, false}));
  // Ordinary style: expense colour as well, whatever the family, hanging down.
  cells = row({pt(100), pt(-50)}, 100);
  EXPECT_EQ(onbFade(kExpense, 0.32), cells[1].bars[0].color) << "dimmed: not the peak";
  // Ordinary cells have a 4 px gap, so two of them are 48 px wide, and the bar fills its cell.
  expectRect(cells[1].bars[0].rect, QRectF(52, 64, 48, 32), "ordinary negative bar");
}

TEST(ChartBarRow, ProjectionOutlineAndPaceCapOnlyWhenAheadOfTheAmount) {
  // The projection must be strictly greater than the amount: an equal one, a lower one and a
  // missing one all draw nothing.
  const struct {
    double value;
    std::optional<double> projected;
    bool drawn;
  } cases[] = {{60, 120, true}, {60, 60, false}, {60, 50, false}, {60, std::nullopt, false}};
  for (const auto& c : cases) {
    const auto ordinary = row({pt(c.value, c.projected)}, 50);
    EXPECT_EQ(ordinary[0].bars[0].outline.has_value(), c.drawn) << c.value << " / " << c.projected.value_or(-1);
    const auto deck = row({pt(c.value, c.projected, true)}, 50, true);
    EXPECT_EQ(deck[0].bars[0].paceCap.has_value(), c.drawn);
    // Under a cap the bar's own top corners go square so that the two shapes join; without a cap
    // the top stays rounded.
    EXPECT_EQ(deck[0].bars[0].corners, (c.drawn ? OnbCorners{false, false, false, false}
                                                : OnbCorners{true, true, false, false}));
  }
  const auto ordinary = row({pt(60, 120)}, 50);
  // The projection of 120 sets the scale, so its outline takes all 96 px while the bar for 60
  // takes the lower half.
  expectRect(*ordinary[0].bars[0].outline, QRectF(0, 0, 50, 96), "outline of the projection");
  // 55 % of 255 is about 140, which is the alpha 0x8C.
  EXPECT_EQ(ordinary[0].bars[0].outlineColor, 0x8C16A34Au) << "bar colour at 55 %";
  const auto deck = row({pt(60, 120, true)}, 50, true);
  expectRect(deck[0].bars[0].rect, QRectF(14, 48, 22, 48), "partial deck bar");
  expectRect(*deck[0].bars[0].paceCap, QRectF(14, 0, 22, 48), "cap sits on the bar");
  EXPECT_EQ(deck[0].bars[0].color, kDeckGreenPartial);
  EXPECT_EQ(row({pt(60)}, 50, true)[0].bars[0].color, kDeckGreen);
}

TEST(ChartBarRow, NarrowCellsGiveCellWideDeckBarsAndNarrowCapsHalfWidthCorners) {
  // The width is built backwards from five 10 px cells and four 6 px gaps. The usual 22 px deck
  // bar does not fit, so it shrinks to the cell.
  const auto cells = row({pt(1, 5), pt(2), pt(3), pt(4), pt(5)}, 5 * 10 + 4 * 6, true);
  // The y and height are copied from the result itself, so this call pins x and width alone.
  expectRect(cells[0].bars[0].rect, QRectF(0, cells[0].bars[0].rect.y(), 10, cells[0].bars[0].rect.height()),
             "as wide as the cell");
  // A cap exists here because 5 is ahead of 1, although the point is not partial: that flag
  // changes the bar's colour, not whether a cap is drawn.
  EXPECT_EQ(cells[0].bars[0].paceCap->width(), 10);
  // The radius is half the width up to a limit of 4; a 10 px cap would otherwise get 5.
  EXPECT_EQ(paceCapRadius(6), 3);
  EXPECT_EQ(paceCapRadius(10), 4);
  EXPECT_TRUE(paceCapFill(0, 5).isEmpty());
  EXPECT_TRUE(paceCapOutline(6, 0).isEmpty());
  // The outline is open at the bottom: from the bottom left, over the top, down to the bottom right.
  const QPainterPath outline = paceCapOutline(6, 10);
  // The sides and top are inset by half a pixel, which keeps a 1 px stroke within the 6 px width.
  // The fill has no such inset and reaches 0.
  EXPECT_EQ(outline.pointAtPercent(0), QPointF(0.5, 10));
  EXPECT_EQ(outline.currentPosition(), QPointF(5.5, 10));
  EXPECT_NEAR(outline.boundingRect().top(), 0.5, 1e-6);
  EXPECT_NEAR(paceCapFill(6, 10).boundingRect().top(), 0, 1e-6);
}

TEST(ChartBarRow, ComparisonPairsSplitTheCellAndTheSurplusIsIgnored) {
  // Two main points make two cells, whatever the length of the comparison. Inside a cell the
  // comparison bar comes first, then a 2 px gap, then the main bar.
  const auto cells = row({pt(10), pt(20)}, 102, false, {pt(5), pt(-5), pt(5), pt(40)});
  ASSERT_EQ(cells.size(), 2u);
  const double w = (102 - 4) / 2.0;  // 49
  const double sw = (w - 2) / 2;     // 23.5
  for (int i = 0; i < 2; ++i) {
    const auto& bars = cells[size_t(i)].bars;
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_NEAR(bars[0].rect.x(), i * (w + 4), 1e-9);
    EXPECT_NEAR(bars[1].rect.x(), i * (w + 4) + sw + 2, 1e-9);
    EXPECT_NEAR(bars[1].rect.width(), sw, 1e-9);
    EXPECT_EQ(bars[0].keyIndex, -1) << "the comparison bar carries no key";
    EXPECT_EQ(bars[1].keyIndex, i);
    EXPECT_EQ(bars[1].color, kIncome) << "not dimmed beside a comparison";
  }
  EXPECT_EQ(cells[0].bars[0].color, onbFade(kIncome, 0.2)) << "muted";
  EXPECT_EQ(cells[1].bars[0].color, onbFade(kExpense, 0.2));
  // The line spreads the comparison over its own count.
  const auto cmp = linePoints({pt(5), pt(5), pt(5), pt(40)}, 300, 0, 40);
  EXPECT_EQ(cmp.back(), QPointF(300, 0));
  EXPECT_EQ(cmp[1].x(), 100);
}

TEST(ChartBarRow, OnlyBarsAtThePeakAreFullColourWithNothingSelected) {
  // A selection replaces the peak rule: with index 0 selected the 5 is full and both nines are
  // dimmed. In the all-negative row neither bar is full, while two zeros both match a peak of 0.
  const struct {
    std::vector<double> values;
    std::optional<int> selected;
    std::vector<bool> full;
  } cases[] = {
      {{5, 9, 9, 3}, std::nullopt, {false, true, true, false}},
      {{5, 9, 9, 3}, 0, {true, false, false, false}},
      {{-1, -2}, std::nullopt, {false, false}},
      {{0, 0}, std::nullopt, {true, true}},
  };
  for (const auto& c : cases) {
    std::vector<OnbPoint> points;
    for (double v : c.values) points.push_back(pt(v));
    const auto cells = row(points, 200, false, {}, c.selected);
    for (size_t i = 0; i < c.full.size(); ++i)
      EXPECT_EQ(qAlpha(cells[i].bars[0].color) == 255, c.full[i]) << i << " selected " << c.selected.value_or(-1);
  }
  // Deck style dims only by selection.
  const auto deck = row({pt(5), pt(9)}, 200, true, {}, std::nullopt);
  // The 5 stays opaque beside the 9, which an ordinary row would not allow; selecting index 1 is
  // what dims it.
  EXPECT_EQ(qAlpha(deck[0].bars[0].color), 255);
  EXPECT_TRUE(row({pt(5), pt(9)}, 200, true, {}, 1)[0].bars[0].dimmed);
}

TEST(ChartDashes, DashesStartAtZeroAndTheLastIsCut) {
  using R = std::vector<std::pair<double, double>>;
  // The second dash would run from 7 to 11 and is cut at 10. At 14 a third dash would start just
  // where the line ends, so none is added; at 15 it is 1 px long.
  EXPECT_EQ(dashRanges(10, 4, 3), (R{{0, 4}, {7, 10}}));
  EXPECT_EQ(dashRanges(14, 4, 3), (R{{0, 4}, {7, 11}}));
  EXPECT_EQ(dashRanges(15, 4, 3), (R{{0, 4}, {7, 11}, {14, 15}}));
  EXPECT_EQ(dashRanges(0, 4, 3), R{});
  EXPECT_EQ(dashRanges(5, 3, 2), (R{{0, 3}}));
  // Cut out of a path: the dashes of a 10 px segment cover 7 px of it.
  QPainterPath seg;
  seg.moveTo(0, 0);
  seg.lineTo(10, 0);
  const QPainterPath d = dashed(seg, 4, 3);
  double covered = 0;
  // Each dash is a subpath of its own on a horizontal line, so last x minus first x is its length:
  // 4 + 3 = 7.
  for (const QPolygonF& poly : d.toSubpathPolygons()) covered += poly.last().x() - poly.first().x();
  EXPECT_NEAR(covered, 7, 1e-9);
}

TEST(ChartLine, PointsPointerAndTip) {
  EXPECT_EQ(linePoints({pt(5)}, 200, 0, 5), (std::vector<QPointF>{QPointF(0, 0)})) << "one point sits at x = 0";
  EXPECT_EQ(linePoint(2, 3, 0, 200, 0, 0), QPointF(200, 96)) << "no span: on the bottom";
  EXPECT_EQ(linePoint(1, 3, -10, 200, -10, 10), QPointF(100, 96));
  // Four points over 300 px are 100 px apart, so the pointer passes from 1 to 2 around 150.
  // Positions outside the chart are held to the first or last point.
  const struct {
    double x;
    int want;
  } nearest[] = {{0, 0}, {149, 1}, {160, 2}, {400, 3}, {-5, 0}};
  for (const auto& c : nearest) EXPECT_EQ(nearestIndex(c.x, 300, 4), c.want) << c.x;
  EXPECT_EQ(nearestIndex(10, 300, 0), -1);

  // Bars: the tip points at the top of the highest thing in the cell.
  const std::vector<OnbPoint> points{pt(10, 15), pt(20)};
  const OnbChartScale s = OnbChartScale::of(points, {pt(30), pt(2)});
  // Cells are 48 px wide, so the first centre is at 24. The comparison's 30 is the tallest and
  // equals the maximum, giving y = 0; without it the projection of 15 beats the amount of 10 and
  // gives 48.
  EXPECT_EQ(tipAnchor(OnbChartKind::bars, points, {pt(30), pt(2)}, s, 0, 100, false), QPointF(24, 0));
  EXPECT_NEAR(tipAnchor(OnbChartKind::bars, points, {}, s, 0, 100, false).y(), 96 - 15 / 30.0 * 96, 1e-9);
  // Near the right edge: the bottom-right corner 16 px right of the point, never past the edge.
  const auto right = tipPlacement(QPointF(95, 40), 100);
  EXPECT_EQ(right.corner, OnbTipCorner::bottomRight);
  EXPECT_EQ(right.at, QPointF(100, 34));
  EXPECT_EQ(right.topLeft(80, 40), QPointF(20, -6));
  EXPECT_EQ(tipPlacement(QPointF(80, 40), 100).at, QPointF(96, 34));
  EXPECT_EQ(tipPlacement(QPointF(60, 40), 100).at, QPointF(60, 34));
  // The left side mirrors the right: 10 - 16 is below 0, so the corner is held at 0.
  const auto left = tipPlacement(QPointF(10, 40), 100);
  EXPECT_EQ(left.corner, OnbTipCorner::bottomLeft);
  EXPECT_EQ(left.at, QPointF(0, 34));
  EXPECT_EQ(tipPlacement(QPointF(50, 40), 100).corner, OnbTipCorner::bottomCentre);
}

TEST(ChartAxis, StepsAndLabels) {
  EXPECT_EQ(barAxisStep(12), 2);
  EXPECT_EQ(barAxisStep(8), 1);
  EXPECT_EQ(barAxisStep(9), 2);
  EXPECT_EQ(barAxisStep(1), 1);
  // Twelve cells in 300 px have at most 25 px each, too few for 30 px, so every second one is
  // labelled. A step equal to the count leaves just index 0.
  EXPECT_EQ(deckAxisStep(12, 300, 30), 2);
  EXPECT_EQ(deckAxisStep(3, 300, 30), 1);
  EXPECT_EQ(deckAxisStep(4, 10, 30), 4) << "no room at all: only the first";
  // First, middle and last are labelled when there is room, then first and last, then the first
  // alone. At 120 px three labels of 40 would touch, so the middle one goes.
  EXPECT_EQ(lineAxisIndices(15, 300, 40), (std::vector<int>{0, 7, 14}));
  EXPECT_EQ(lineAxisIndices(15, 120, 40), (std::vector<int>{0, 14}));
  EXPECT_EQ(lineAxisIndices(15, 50, 40), (std::vector<int>{0}));
  EXPECT_EQ(lineAxisIndices(2, 300, 40), (std::vector<int>{0, 1}));
  EXPECT_EQ(lineAxisIndices(1, 300, 40), (std::vector<int>{0}));

  // A valid six-digit month key wins over the label, so "April" is not used. Month 13 or a key
  // with a dash falls back to the label.
  EXPECT_EQ(onbAxisLabel(pt(1, {}, false, "202404", "April"), true), "Apr 24");
  EXPECT_EQ(onbAxisLabel(pt(1, {}, false, "202404", "April"), false), "Apr");
  EXPECT_EQ(onbAxisLabel(pt(1, {}, false, "202413", "Bad"), true), "Bad");
  EXPECT_EQ(onbAxisLabel(pt(1, {}, false, "2024-04", "Wk"), true), "Wk");
  std::vector<OnbPoint> aprToMar, aprToDec;
  // Months 13 to 15 wrap to January to March of 2025, so one list crosses a calendar year and the
  // other ends in December 2024.
  for (int m = 4; m <= 15; ++m) {
    const int y = m > 12 ? 2025 : 2024;
    const QString key = QStringLiteral("%1%2").arg(y).arg((m - 1) % 12 + 1, 2, 10, QLatin1Char('0'));
    aprToMar.push_back(pt(1, {}, false, key));
    if (m <= 12) aprToDec.push_back(pt(1, {}, false, key));
  }
  // With the flags false and true the points decide: the year appears when they cross into another
  // one. With both false it appears even within one year, and a true first flag drops it even
  // across two.
  EXPECT_TRUE(axisWithYear(aprToMar, false, true));
  EXPECT_FALSE(axisWithYear(aprToDec, false, true));
  EXPECT_TRUE(axisWithYear(aprToDec, false, false));
  EXPECT_FALSE(axisWithYear(aprToMar, true, false));

  // Bars hold up to 14 points, or up to 8 beside a comparison, however short that comparison is. A
  // true last flag gives a line even for two points.
  EXPECT_EQ(kindFor(14, 0, false), OnbChartKind::bars);
  EXPECT_EQ(kindFor(15, 0, false), OnbChartKind::line);
  EXPECT_EQ(kindFor(8, 8, false), OnbChartKind::bars);
  EXPECT_EQ(kindFor(9, 3, false), OnbChartKind::line);
  EXPECT_EQ(kindFor(2, 0, true), OnbChartKind::line);
  EXPECT_EQ(onbChartKindText(OnbChartKind::line), "OnbChartKind.line");
}

TEST(ChartReadout, LabelCompactAndChange) {
  const std::vector<OnbPoint> points{pt(150000, {}, false, "202404", "Apr"), pt(5000, {}, false, "", "May")};
  EXPECT_EQ(onbChartReadout(points, {pt(100000), pt(0)}, 0), QString::fromUtf8("Apr · ₹1.50 L · +50.0%"));
  EXPECT_EQ(onbChartReadout(points, {pt(100000), pt(0)}, 1), QString::fromUtf8("May · ₹5 K"))
      << "a comparison of 0 gives no percentage";
  EXPECT_EQ(onbChartReadout(points, {}, 1), QString::fromUtf8("May · ₹5 K"));
  // An index outside the points gives an empty text; -1 is also what nearestIndex returns when
  // there are no points.
  EXPECT_EQ(onbChartReadout(points, {}, -1), "");
  EXPECT_EQ(onbChartReadout(points, {}, 2), "");
}

}  // namespace chart_geometry_test
