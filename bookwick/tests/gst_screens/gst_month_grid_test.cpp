// The month grid: which cells are drawn and how deep, future months, borders and the warning corner, the
// readout and what a tap does, over the engine's own month records on a fake clock.
#include "gst_month_grid.h"

#include "core/clock.h"

#include <gtest/gtest.h>

namespace gst_month_grid_test {

using namespace Qt::StringLiterals;
using namespace gst_screens;
using gst_engine::GstMonthStat;

QDateTime localAt(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0), Qt::LocalTime).toUTC(); }

GstMonthStat rec(const char* fy, int m, int y, double tax, double atRisk = 0, int blocked = 0) {
  return GstMonthStat(Json{{"period", QStringLiteral("%1-%2").arg(y).arg(m, 2, 10, QLatin1Char('0')).toStdString()},
                           {"financialYear", fy}, {"month", m}, {"year", y}, {"documents", 4}, {"totalTax", tax},
                           {"taxAtRisk", atRisk}, {"itcBlocked", blocked}, {"gstr3bNotFiled", 0}});
}

// The column of a calendar month in a year row.
int column(int month) { return month >= 4 ? month - 4 : month + 8; }

class MonthGrid : public ::testing::Test {
 protected:
  FakeClock clock{localAt(2025, 6, 10, 12)};
  ScopedClock scoped{clock};
};

TEST_F(MonthGrid, FutureMonthsOfTheRunningYear) {
  const QDate today(2025, 6, 10);
  for (int m : kGstGridMonths) {
    EXPECT_EQ(gstMonthIsFuture(u"2025-26"_s, m, today), !(m >= 4 && m <= 6)) << m;
    EXPECT_FALSE(gstMonthIsFuture(u"2024-25"_s, m, today)) << m;
    EXPECT_FALSE(gstMonthIsFuture(u""_s, m, today)) << m;
    EXPECT_FALSE(gstMonthIsFuture(u"FY-26"_s, m, today)) << m;
  }
  // The present month is not future; the next is, from its first day to the last of the month before.
  EXPECT_FALSE(gstMonthIsFuture(u"2025-26"_s, 7, QDate(2025, 7, 1)));
  EXPECT_TRUE(gstMonthIsFuture(u"2025-26"_s, 7, QDate(2025, 6, 30)));

  // 2025-26 with only May held, seen on 10 June 2025: April and June empty boxes, July to March nothing.
  const auto rows = gstGridRows({rec("2025-26", 5, 2025, 100)}, -1, today);
  ASSERT_EQ(rows.size(), 1u);
  for (int m : kGstGridMonths) {
    const GstGridCell& c = rows[0].cells[size_t(column(m))];
    const GstGridCell::Kind want = m == 5 ? GstGridCell::Kind::Month
                                   : (m == 4 || m == 6) ? GstGridCell::Kind::Empty
                                                        : GstGridCell::Kind::Blank;
    EXPECT_EQ(c.kind, want) << m;
  }
}

TEST_F(MonthGrid, RowsScaleAndDepth) {
  const QDate today(2025, 6, 10);
  // Months 0 and 13 count in the scale (and the periods) but get no cell; the later of two Aprils is drawn.
  const std::vector<GstMonthStat> stats{rec("2024-25", 4, 2024, 100), rec("2024-25", 0, 2024, 10000),
                                        rec("2024-25", 13, 2024, 50), rec("2024-25", 4, 2024, 2500),
                                        rec("2023-24", 1, 2024, -2500), rec("", 7, 2024, 0)};
  EXPECT_DOUBLE_EQ(gstGridScale(stats), 10000);
  const auto rows = gstGridRows(stats, -1, today);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].year, u""_s);  // the empty year text sorts first
  EXPECT_EQ(rows[1].year, u"2023-24"_s);
  EXPECT_EQ(rows[2].year, u"2024-25"_s);
  int drawn = 0;
  for (const GstGridRow& r : rows)
    for (const GstGridCell& c : r.cells) drawn += c.kind == GstGridCell::Kind::Month;
  EXPECT_EQ(drawn, 3);
  const GstGridCell& april = rows[2].cells[0];
  EXPECT_EQ(april.index, 3);
  EXPECT_DOUBLE_EQ(april.opacity, 0.1 + 0.8 * 0.5);
  // A negative month is shaded by its size.
  EXPECT_DOUBLE_EQ(rows[1].cells[size_t(column(1))].opacity, 0.1 + 0.8 * 0.5);
  // A row without a year has no future months: its missing months are empty boxes.
  for (int m : kGstGridMonths) {
    EXPECT_EQ(rows[0].cells[size_t(column(m))].kind, m == 7 ? GstGridCell::Kind::Month : GstGridCell::Kind::Empty);
  }

  GstMonthGridState grid;
  grid.setStats(stats);
  EXPECT_EQ(grid.periods(), u"6 periods"_s);

  // Every month without tax: opacity 0.1 on a scale of 1.
  const std::vector<GstMonthStat> zero{rec("2024-25", 5, 2024, 0), rec("2024-25", 6, 2024, 0)};
  EXPECT_DOUBLE_EQ(gstGridScale(zero), 1.0);
  const auto zeroRows = gstGridRows(zero, -1, today);  // the loop walks a member of it
  for (const GstGridCell& c : zeroRows[0].cells) {
    if (c.kind == GstGridCell::Kind::Month) {
      EXPECT_DOUBLE_EQ(c.opacity, 0.1);
    }
  }
}

TEST_F(MonthGrid, EdgesCornerAndReadout) {
  // 10 June 2025: May is still filling (until 14 June), March has settled.
  const std::vector<GstMonthStat> stats{rec("2024-25", 3, 2025, 1000, 250, 2), rec("2025-26", 5, 2025, 1000, 500),
                                        rec("2024-25", 2, 2025, 1000, 50)};
  const auto rows = gstGridRows(stats, 2, QDate(2025, 6, 10));
  const GstGridCell& march = rows[0].cells[size_t(column(3))];
  EXPECT_EQ(march.edge, GstGridCell::Edge::Blocked);
  EXPECT_TRUE(march.marker);
  EXPECT_EQ(rows[0].cells[size_t(column(2))].edge, GstGridCell::Edge::Selected);
  EXPECT_FALSE(rows[0].cells[size_t(column(2))].marker);  // 5 % at risk
  const GstGridCell& may = rows[1].cells[size_t(column(5))];
  EXPECT_FALSE(may.marker);  // provisional: no corner though half is at risk

  const GstGridReadout settled = gstGridReadout(stats[0]);
  EXPECT_EQ(settled.label, u"Mar 2025"_s);
  EXPECT_FALSE(settled.stillFilling);
  const QList<GstGridFact> want{{u"₹ 1.0 K"_s, u"tax"_s},
                                {u"4"_s, u"docs"_s},
                                {u"₹ 250"_s, u"25% at risk"_s, GstGridFact::Tint::Warning},
                                {u"2"_s, u"ITC blocked"_s, GstGridFact::Tint::Danger}};
  EXPECT_EQ(settled.facts, want);
  const GstGridReadout filling = gstGridReadout(stats[1]);
  EXPECT_TRUE(filling.stillFilling);
  EXPECT_EQ(filling.facts, (QList<GstGridFact>{{u"₹ 1.0 K"_s, u"tax"_s}, {u"4"_s, u"docs"_s}}));
  // 12.5 % rounds half away from zero.
  EXPECT_EQ(gstGridReadout(rec("2024-25", 3, 2025, 200, 25)).facts[2].caption, u"13% at risk"_s);
}

TEST_F(MonthGrid, HoverSelectAndTap) {
  GstMonthGridState grid;
  std::vector<QString> opened;
  grid.setOnOpenMonth([&](const GstMonthStat& m) { opened.push_back(m.label()); });
  grid.setStats({rec("2024-25", 3, 2025, 1000), rec("2024-25", 4, 2024, 500)});
  EXPECT_FALSE(grid.readout().month);

  grid.tap(0);
  EXPECT_EQ(grid.selectedIndex(), 0);
  EXPECT_TRUE(grid.readout().month);
  EXPECT_EQ(grid.readout().label, u"Mar 2025"_s);
  grid.enter(1);
  EXPECT_EQ(grid.readout().label, u"Apr 2024"_s);  // the pointed-at month before the selected one
  grid.leave(1);
  EXPECT_EQ(grid.readout().label, u"Mar 2025"_s);
  // Tapping the selected month clears it and still opens it.
  grid.tap(0);
  EXPECT_EQ(grid.selectedIndex(), -1);
  EXPECT_FALSE(grid.readout().month);
  EXPECT_EQ(opened, (std::vector<QString>{u"Mar 2025"_s, u"Mar 2025"_s}));

  // A new list keeps the selected month's readout, though no cell of it is that month.
  grid.tap(1);
  grid.setStats({rec("2024-25", 4, 2024, 900)});
  EXPECT_EQ(grid.readout().label, u"Apr 2024"_s);
  for (const GstMonthGridYearRow& row : grid.rowsModel()->rows()) {
    for (const QVariant& cell : row.cells) EXPECT_FALSE(cell.toMap()[u"selected"_s].toBool());
  }
  grid.tap(5);  // out of range: nothing
  EXPECT_EQ(opened.size(), 3u);
}

}  // namespace gst_month_grid_test
