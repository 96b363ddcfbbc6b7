// The daily cash-spend chart: its geometry as tables (day places, the scale and its grid labels, the step
// line, bars, date labels, the tap's day) and the chosen day across series maps.
#include "widgets/charts/cash_spent_chart.h"

#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QDate>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace cash_spent_cases_test {

// Days from `from`, each `amount` (or the given amounts), with their running total.
Json series(const QDate& from, int n, std::vector<double> amounts = {}, const char* peak = nullptr) {
  Json days = Json::array();
  double running = 0, top = 0;
  for (int i = 0; i < n; ++i) {
    const double a = i < int(amounts.size()) ? amounts[size_t(i)] : 100;
    running += a;
    top = std::max(top, a);
    days.push_back({{"date", from.addDays(i).toString(QStringLiteral("yyyyMMdd")).toStdString()}, {"amount", json::doubleText(a).toStdString()},
                    {"cumulative", json::doubleText(running).toStdString()}});
  }
  Json s{{"state", "available"}, {"days", days}, {"axis_min", "0"}, {"axis_max", json::doubleText(running).toStdString()}, {"max_daily", top}};
  if (peak) s["peak_date"] = peak;
  return s;
}

TEST(CashSpentCases, Geometry) {
  const double W = 362;
  // One day: it stands at x 52, its bar at most 5 wide; both labels that day.
  const Json one = series(QDate(2024, 4, 5), 1, {250});
  cash_spent::Geometry g = cash_spent::layout(one, W, 0);
  ASSERT_EQ(g.bars.size(), 1u);
  EXPECT_DOUBLE_EQ(g.bars[0].center().x(), 52);
  EXPECT_LE(g.bars[0].width(), 5);
  EXPECT_DOUBLE_EQ(g.bars[0].height(), 30);
  EXPECT_DOUBLE_EQ(g.bars[0].bottom(), 212);
  EXPECT_EQ(g.firstDate.text, "05-Apr");
  EXPECT_EQ(g.lastDate.text, "05-Apr");
  EXPECT_EQ(g.firstDate.at, QPointF(52, 218));
  EXPECT_TRUE(g.lastDate.endsAt);
  EXPECT_EQ(g.lastDate.at, QPointF(W - 10, 218));
  EXPECT_EQ(g.caption.text, "Paid each day");
  EXPECT_EQ(g.caption.at, QPointF(52, 157));

  // Equal ends (here both absent): span 1, min and max at 142, the middle line at 77 labelled min + 0.5.
  Json flat = one;
  flat.erase("axis_min");
  flat.erase("axis_max");
  g = cash_spent::layout(flat, W, 0);
  EXPECT_EQ(g.span, 1);
  ASSERT_EQ(g.grid.size(), 3u);
  EXPECT_DOUBLE_EQ(g.grid[0].y1(), 142);
  EXPECT_DOUBLE_EQ(g.grid[1].y1(), 77);
  EXPECT_DOUBLE_EQ(g.grid[2].y1(), 142);
  EXPECT_EQ(g.gridLabels[1].text, OnbFmt::compact(0.5));
  EXPECT_EQ(g.gridLabels[1].at, QPointF(47, 70));
  EXPECT_TRUE(g.gridLabels[1].endsAt);
  EXPECT_EQ(g.grid[0], QLineF(52, 142, W - 10, 142));

  // A negative grid value: "-" and the compact form of its size.
  Json negative = series(QDate(2024, 4, 1), 3);
  negative["axis_min"] = "-50000";
  negative["axis_max"] = "150000";
  g = cash_spent::layout(negative, W, 0);
  EXPECT_EQ(g.gridLabels[0].text, QStringLiteral("-") + OnbFmt::compact(50000.0));
  EXPECT_EQ(g.gridLabels[2].text, OnbFmt::compact(150000.0));
  EXPECT_DOUBLE_EQ(g.grid[2].y1(), 12);

  // Thirty days of April: places, the step line from y(0), bars, and day-month labels.
  const Json april = series(QDate(2024, 4, 1), 30, {100, 400, 100, 900});
  g = cash_spent::layout(april, W, 3);
  EXPECT_EQ(g.firstDate.text, "01-Apr");
  EXPECT_EQ(g.lastDate.text, "30-Apr");
  const double step = (W - 62) / 29;
  EXPECT_DOUBLE_EQ(cash_spent::xOf(29, 30, W), W - 10);
  ASSERT_EQ(g.line.size(), 61);
  EXPECT_EQ(g.line[0], QPointF(52, 142));
  EXPECT_EQ(g.line[1], QPointF(52, 142));  // the first day starts at y(0)
  const double total = cash_spent::number(april["axis_max"]);
  EXPECT_DOUBLE_EQ(g.line[2].y(), 142 - 100 / total * 130);
  EXPECT_DOUBLE_EQ(g.line[3].x(), 52 + step);
  EXPECT_DOUBLE_EQ(g.line[3].y(), g.line[2].y());  // across at the day before's level
  EXPECT_EQ(g.area.back(), QPointF(52, 142));
  EXPECT_EQ(g.area[g.area.size() - 2], QPointF(W - 10, 142));
  EXPECT_DOUBLE_EQ(g.bars[3].height(), 30);  // the largest day
  EXPECT_DOUBLE_EQ(g.bars[1].height(), 400.0 / 900 * 30);
  EXPECT_DOUBLE_EQ(g.bars[0].width(), std::min(0.7 * (W - 62) / 30, 5.0));
  EXPECT_EQ(g.selection, QLineF(52 + 3 * step, 12, 52 + 3 * step, 212));
  EXPECT_DOUBLE_EQ(g.dot.y(), 142 - 1500 / total * 130);

  // A day above max_daily stands taller than 30; max_daily 0 draws no bars.
  Json tall = april;
  tall["max_daily"] = "450";
  EXPECT_DOUBLE_EQ(cash_spent::layout(tall, W, 0).bars[3].height(), 60);
  tall["max_daily"] = 0;
  EXPECT_DOUBLE_EQ(cash_spent::layout(tall, W, 0).bars[3].height(), 0);

  // Across a new year: full dates.
  const Json winter = series(QDate(2024, 12, 25), 12);
  g = cash_spent::layout(winter, W, 0);
  EXPECT_EQ(g.firstDate.text, "25-Dec-2024");
  EXPECT_EQ(g.lastDate.text, "05-Jan-2025");

  // Taps left and right of the plot, and in between.
  struct Tap {
    double x;
    int index;
  };
  for (const Tap& t : {Tap{0, 0}, Tap{52, 0}, Tap{W, 29}, Tap{W - 10, 29}, Tap{52 + 2.4 * step, 2}, Tap{52 + 2.6 * step, 3}})
    EXPECT_EQ(cash_spent::tapIndex(t.x, W, 30), t.index) << t.x;
  EXPECT_EQ(cash_spent::tapIndex(300, W, 1), 0);
  EXPECT_EQ(cash_spent::number(Json("12.5")), 12.5);
  EXPECT_EQ(cash_spent::number(Json("x")), 0);
  EXPECT_EQ(cash_spent::number(Json(7)), 7);
}

TEST(CashSpentCases, ChosenDayAcrossSeries) {
  CashSpentChartState s;
  // Not drawn: unavailable, or no days.
  for (Json bad : {Json{{"state", "unavailable"}, {"days", series(QDate(2024, 4, 1), 3)["days"]}}, Json{{"state", "available"}},
                   Json{{"state", "available"}, {"days", Json::array()}}}) {
    s.setSeries(std::make_shared<const Json>(bad));
    EXPECT_FALSE(s.drawn());
  }
  const auto first = std::make_shared<const Json>(series(QDate(2024, 4, 1), 30, {100, 400, 100, 900}, "20240404"));
  s.setSeries(first);
  EXPECT_TRUE(s.drawn());
  EXPECT_EQ(s.selectedIndex(), 3);
  EXPECT_EQ(s.dayLabel(), "Largest payment day");
  EXPECT_EQ(s.dayDate(), "04-Apr-2024");
  EXPECT_EQ(s.cumulative(), QStringLiteral("Spent so far · ") + QbMoney::exactText(json::doubleText(1500)));
  EXPECT_EQ(s.dayExact(), QbMoney::exactText(json::doubleText(900)));
  s.tapAt(0, 362);
  EXPECT_EQ(s.selectedIndex(), 0);
  EXPECT_EQ(s.dayLabel(), "Payments on this day");
  s.slideTo(9.6);
  EXPECT_EQ(s.selectedIndex(), 10);
  EXPECT_EQ(s.dateAt(10), "11-Apr-2024");
  // The open action gets the chosen day's own map.
  const QVariantMap day = s.selectedDay();
  EXPECT_EQ(day.value("date").toString(), "20240411");
  EXPECT_EQ(day.value("cumulative").toString(), json::doubleText(2200));
  // The same map keeps the pick; another (even equal) map is a new answer: back to the peak.
  s.setSeries(first);
  EXPECT_EQ(s.selectedIndex(), 10);
  s.setSeries(std::make_shared<const Json>(*first));
  EXPECT_EQ(s.selectedIndex(), 3);
  // No day on peak_date: the first day.
  Json noPeak = *first;
  noPeak["peak_date"] = "20250101";
  s.setSeries(std::make_shared<const Json>(noPeak));
  EXPECT_EQ(s.selectedIndex(), 0);
  EXPECT_TRUE(CashSpentChartState::rowInline(290, 1.0));
  EXPECT_FALSE(CashSpentChartState::rowInline(289, 1.0));
  EXPECT_FALSE(CashSpentChartState::rowInline(400, 1.3));
}

}  // namespace cash_spent_cases_test
