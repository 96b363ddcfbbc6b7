// The balance chart's geometry as tables (steps, the nearest pick with its tie, sizes by text scale, the
// interval lines) and its state: which points a touch picks among, what clears the pick, the hint.
#include "kits/balance_chart/ledger_balance_chart.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ledger_balance_chart_test {

using balance_chart::Spot;

TEST(BalanceChartGeometry, StepsPickSizesAndIntervals) {
  const std::vector<QPointF> line = balance_chart::steps({{0, 0.5}, {0.5, 0.25}, {1, 1}}, 400, 100);
  // Fractions are scaled to 400 by 100, and each level is held until the next point's x before the
  // line moves up or down. Every point after the first therefore adds two corners: three points
  // give five.
  const std::vector<QPointF> want = {{0, 50}, {200, 50}, {200, 25}, {400, 25}, {400, 100}};
  EXPECT_EQ(line, want);
  EXPECT_EQ(balance_chart::steps({{0.3, 0.4}}, 400, 100).size(), 1u);
  EXPECT_TRUE(balance_chart::steps({}, 400, 100).empty());

  const std::vector<Spot> two = {{0.25, 0}, {0.75, 0}};
  const struct {
    double x;
    std::optional<int> pick;
  } picks[] = {{200, 0}, {201, 1}, {0, 0}, {399, 1}, {-50, 0}};
  // The spots lie at 100 and 300 of 400. At 200 both are equally near and the earlier one wins,
  // while 201 already goes to the second. A touch left of the chart, at -50, still picks the
  // nearest spot.
  for (const auto& c : picks) EXPECT_EQ(balance_chart::pick(two, 400, c.x), c.pick) << c.x;
  EXPECT_EQ(balance_chart::pick({}, 400, 10), std::nullopt);
  // A chart with no width has no pick, even when it has spots.
  EXPECT_EQ(balance_chart::pick(two, 0, 10), std::nullopt);

  EXPECT_DOUBLE_EQ(balance_chart::rowHeight(1.5), 225);
  EXPECT_DOUBLE_EQ(balance_chart::labelColumn(1.5), 93);
  // Half of 150 is 75, and the label starts 6 above that at scale 1.0.
  EXPECT_DOUBLE_EQ(balance_chart::labelTop(0.5, 150, 1.0), 69);

  EXPECT_EQ(balance_chart::intervalLine(QStringLiteral("20240405"), QStringLiteral("20240405")), QStringLiteral("On 5 April 2024"));
  EXPECT_EQ(balance_chart::intervalLine(QStringLiteral("20240405"), QStringLiteral("20240409")),
            QStringLiteral("Stayed at this level: 5 April 2024 to 9 April 2024"));
}

Json point(const char* date, double x, double y, double amount) {
  return Json{{"date", date}, {"x_fraction", x}, {"y_fraction", y}, {"amount", amount}, {"balance_side_label", "Dr"}};
}

// Fractions count from the top: the 2000 tick sits at 0 and the zero tick at 1. Without daily
// points the key is left out altogether, not set to null.
LedgerStoryGroupings chartOf(Json points, std::optional<Json> daily = std::nullopt) {
  Json c{{"points", std::move(points)},
         {"ticks", Json::array({{{"y_fraction", 0}, {"amount", 2000}}, {{"y_fraction", 1}, {"amount", 0}}})},
         {"maximum", {{"amount", 2000}, {"intervals", Json::array({{{"from_date", "20240405"}, {"to_date", "20240405"}}})}}}};
  if (daily) c["daily_points"] = *daily;
  return LedgerStoryGroupings::fromJson(c);
}

TEST(BalanceChartState, PicksAmongDailyPointsAndClearsOnNewPoints) {
  // Adds no grouping or decimals, so the expected texts show where it is used: the headline and
  // the ticks read ₹2000, while the touched point's amount reads ₹1,000.00.
  const auto format = [](const Json& a) { return QStringLiteral("₹") + json::textForm(a); };
  LedgerBalanceChartState s;
  // None: the grid only, touches ignored.
  s.setChart(LedgerStoryGroupings::fromJson(Json{{"ticks", Json::array({{{"y_fraction", 0.5}, {"amount", 10}}})}}), false, format);
  EXPECT_EQ(s.hint(), QStringLiteral("Touch or slide for the exact balance"));
  EXPECT_EQ(s.firstDate(), QString());
  s.select(10, 400);
  EXPECT_EQ(s.selected(), -1);
  EXPECT_EQ(s.tickRows().size(), 1);

  // One point: its hint.
  s.setChart(chartOf(Json::array({point("20240401", 0.5, 0.5, 10)})), false, format);
  EXPECT_EQ(s.hint(), QStringLiteral("Tap the point for the exact balance"));

  // The line follows "points", the pick the daily points.
  LedgerStoryGroupings c = chartOf(Json::array({point("20240401", 0, 1, 0), point("20240430", 1, 0, 2000)}),
                                   Json::array({point("20240401", 0, 1, 0), point("20240410", 0.3, 0.5, 1000),
                                                point("20240430", 1, 0, 2000)}));
  s.setChart(c, true, format);
  EXPECT_EQ(s.line().size(), 2u);
  // 130 of 400 is 0.325, nearest to the daily point at 0.3. Picking among the two line points
  // would have given index 0.
  s.select(130, 400);
  EXPECT_EQ(s.selected(), 1);
  EXPECT_DOUBLE_EQ(s.selectedSpot()->x, 0.3);
  EXPECT_EQ(s.detail().date, QStringLiteral("10 April 2024"));
  EXPECT_EQ(s.detail().amount, QStringLiteral("₹1,000.00"));
  EXPECT_EQ(s.detail().side, QStringLiteral("Dr"));
  EXPECT_EQ(s.highestHeadline(), QStringLiteral("₹2000"));
  EXPECT_EQ(s.intervals(), QStringList{QStringLiteral("On 5 April 2024")});
  EXPECT_EQ(s.tickRows()[0].label, QStringLiteral("₹2000"));

  // The same points keep the pick; new ones clear it.
  s.setChart(c, false, format);
  EXPECT_EQ(s.selected(), 1);
  // The line's points are as before but the daily ones are gone, so index 1 would now mean another
  // day.
  s.setChart(chartOf(Json::array({point("20240401", 0, 1, 0), point("20240430", 1, 0, 2000)})), false, format);
  EXPECT_EQ(s.selected(), -1);
}

}  // namespace ledger_balance_chart_test
