// The trend charts' geometry as tables: the line's segments around gaps, its grid lines, its points; the
// floating bars and the zero month's stub; column widths and overflow; marks held to 0..1 and non-finite
// values left out; the month labels.
#include "final/question_bank/traded_margin/screen/item_margin_trend_chart.h"
#include "kits/report/chart_time_axis.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace margin_chart_test {

namespace mc = margin_chart;

Json point(int index, Json value, Json end, Json start = 0.0) {
  return Json{{"period_index", index}, {"value", value}, {"end_ratio", end}, {"start_ratio", start}};
}

TEST(MarginChartGeometry, LineSegmentsBreakAtGapsAndGridHasThreeOrFourLines) {
  const struct {
    Json points;
    size_t periods;
    size_t segments, dots;
  } cases[] = {
      {Json::array({point(0, 10, 0.5)}), 1, 0, 1},                                         // one point, no segment
      {Json::array({point(0, 10, 0.5), point(1, 20, 1.0)}), 2, 1, 2},
      {Json::array({point(0, 10, 0.5), point(2, 20, 1.0)}), 3, 0, 2},                      // a gap breaks both sides
      {Json::array({point(0, 10, 0.5), point(1, "nan", 0.2), point(2, 20, 1.0)}), 3, 0, 2},  // not finite: a gap
      {Json::array({point(0, 10, 0.5), point(1, "inf", 0.2), point(2, 20, 1.0)}), 3, 0, 2},
      {Json::array({point(0, 10, 0.5), point(1, 5, 0.1), point(1, 6, 0.3), point(7, 1, 1)}), 2, 1, 2},  // a later point replaces; index 7 dropped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points.dump());
    const auto s = mc::lineShapes(mc::marks(c.points, c.periods), std::nullopt, 300);
    EXPECT_EQ(s.segments.size(), c.segments);
    EXPECT_EQ(s.points.size(), c.dots);
    EXPECT_EQ(s.grid.size(), 3u);
  }
  const auto two = mc::lineShapes(mc::marks(Json::array({point(0, 10, 0.5), point(1, -20, 1.0)}), 2), 0.5, 300);
  ASSERT_EQ(two.segments.size(), 1u);
  EXPECT_EQ(two.segments[0], QLineF(75, 90, 225, 8));  // (i - 0.5) W/n .. (i + 0.5) W/n; y = (1 - r) 164 + 8
  EXPECT_EQ(two.grid.size(), 3u) << "a zero ratio of 0.5 adds no line";
  EXPECT_EQ(two.points[1], QRectF(220, 3, 10, 10));
  EXPECT_TRUE(two.negative[1]);
  EXPECT_EQ(mc::lineShapes({}, 0.4, 300).grid, (std::vector<double>{172, 90, 8, mc::yOf(0.4)}));
  // Ratios outside 0..1 are held to it.
  const auto held = mc::marks(Json::array({point(0, 1, 7.0, -3.0)}), 1);
  EXPECT_EQ(held[0].end, 1.0);
  EXPECT_EQ(held[0].start, 0.0);
}

TEST(MarginChartGeometry, BarsStubsAndZeroLine) {
  const struct {
    Json point;
    bool drawn;
    QRectF rect;
    bool negative;
  } cases[] = {
      {point(0, 100, 0.75, 0.25), true, QRectF(30, 172 - 0.25 * 164 - 82, 40, 82), false},
      {point(0, -100, 0.25, 0.75), true, QRectF(30, 172 - 0.25 * 164 - 82, 40, 82), true},
      {point(0, 0, 0.5, 0.5), true, QRectF(30, 90 - 2, 40, 2), false},  // a zero month's 2-high stub
      {point(0, "abc", 0.5, 0.5), true, QRectF(30, 88, 40, 2), false},  // a missing value counts as 0
      {Json{{"period_index", 0}, {"value", 5}, {"end_ratio", 0.5}}, false, {}, false},  // one ratio: no bar
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point.dump());
    const auto bar = mc::barShape(mc::marks(Json::array({c.point}), 1)[0], 100);
    ASSERT_EQ(bar.has_value(), c.drawn);
    if (!bar) continue;
    EXPECT_EQ(bar->rect, c.rect);
    EXPECT_EQ(bar->negative, c.negative);
  }
  EXPECT_FALSE(mc::zeroLine(std::nullopt, 300));
  EXPECT_EQ(*mc::zeroLine(0.5, 300), QRectF(0, 89, 300, 1));
  EXPECT_FALSE(mc::zeroRatio(Json{{"zero_ratio", "inf"}}));
}

TEST(MarginChartGeometry, ColumnsOverflowAndMonthLabels) {
  EXPECT_EQ(mc::columnWidth(358, 12, 1.0), 64);
  EXPECT_TRUE(mc::overflows(358, 12, 1.0));
  EXPECT_EQ(mc::columnWidth(1200, 3, 1.0), 110);
  EXPECT_FALSE(mc::overflows(1200, 3, 1.0));
  EXPECT_DOUBLE_EQ(mc::columnWidth(358, 12, 1.3), 64 * 1.3);
  EXPECT_EQ(chartMonthLabelOfYmd(QStringLiteral("2024-04-01")), "Apr 24");
  EXPECT_EQ(chartMonthLabelOfYmd(QStringLiteral("20240401")), "Apr 24");
}

}  // namespace margin_chart_test
