// The trend charts' geometry as tables: the line's segments around gaps, its grid lines, its points; the
// floating bars and the zero month's stub; column widths and overflow; marks held to 0..1 and non-finite
// values left out; the month labels.
#include "final/question_bank/traded_margin/screen/item_margin_trend_chart.h"
#include "kits/report/chart_time_axis.h"

#include <QImage>
#include <QPainter>
#include <functional>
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

// The canvas keeps what it drew and copies it while nothing changes: after each change (its columns, line or
// bars, zero, a colour, its width) it draws what drawing afresh gives, at a whole-pixel offset or not.
TEST(MarginChartCanvas, KeptDrawingFollowsEveryChange) {
  MarginTrendCanvas canvas;
  KeyedListModel<ChartColumn>* model = mc::makeColumns(&canvas);
  const auto columns = [](double lift) {
    std::vector<ChartColumn> out;
    for (int i = 0; i < 6; ++i) {
      ChartColumn c;
      c.key = QString::number(i);
      c.start = 0.2;
      c.end = std::min(1.0, 0.25 + 0.1 * i + lift);
      c.value = i == 3 ? -40.0 : 100.0 * i;
      c.present = i != 4;
      out.push_back(c);
    }
    return out;
  };
  model->setRows(columns(0));
  canvas.setColumns(model);
  canvas.setZero(0.2);
  canvas.setWidth(300);
  canvas.setHeight(180);
  canvas.setProperty("gridColor", QColor(Qt::gray));
  canvas.setProperty("lineColor", QColor(Qt::darkBlue));
  canvas.setProperty("cardColor", QColor(Qt::white));
  canvas.setProperty("incomeColor", QColor(Qt::darkGreen));
  canvas.setProperty("expenseColor", QColor(Qt::red));
  const auto drawn = [&](bool kept, QPointF offset) {
    QImage image(320, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(offset);
    if (kept) canvas.paint(&painter);
    else canvas.drawMarks(&painter);
    return image;
  };
  const struct {
    const char* change;
    std::function<void()> apply;
  } cases[] = {
      {"first drawing", [] {}},
      {"unchanged", [&] { model->setRows(columns(0)); }},
      {"a column's height", [&] { model->setRows(columns(0.05)); }},
      {"one column fewer", [&] { auto c = columns(0.05); c.pop_back(); model->setRows(c); }},
      {"bars", [&] { canvas.setBars(true); }},
      {"zero", [&] { canvas.setZero(0.6); }},
      {"income colour", [&] { canvas.setProperty("incomeColor", QColor(Qt::blue)); }},
      {"line", [&] { canvas.setBars(false); }},
      {"line colour", [&] { canvas.setProperty("lineColor", QColor(Qt::magenta)); }},
      {"width", [&] { canvas.setWidth(240); }},
  };
  QImage before;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    c.apply();
    const QImage now = drawn(true, QPointF(4, 3));
    EXPECT_EQ(now, drawn(false, QPointF(4, 3)));
    EXPECT_EQ(drawn(true, QPointF(4, 3)), now) << "drawn again unchanged";
    EXPECT_EQ(drawn(true, QPointF(4.5, 3)), drawn(false, QPointF(4.5, 3))) << "half a pixel over";
    if (std::string(c.change) == "unchanged") EXPECT_EQ(now, before);
    else EXPECT_NE(now, before);
    before = now;
  }
}

}  // namespace margin_chart_test
