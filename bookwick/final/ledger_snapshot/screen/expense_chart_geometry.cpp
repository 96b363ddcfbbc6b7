/*
 * Turns month fractions into pixel positions on a plot of fixed height, measured downwards, and
 * decides which axis and month labels have room.
 */
#include "final/ledger_snapshot/screen/expense_chart_geometry.h"

#include <QDate>
#include <QLocale>
#include <algorithm>

ExpenseChartGeometry layoutExpenseChart(const std::vector<ExpenseChartMonth>& months, double z, double available,
                                        double textScale) {
  ExpenseChartGeometry g;
  const double P = ExpenseChartGeometry::kPlot;
  g.height = 30 * textScale + 170;
  g.maxLabel = z > 0;
  g.minLabel = z < 1;
  const double h = 12 * textScale * 1.5 + 4;
  // The zero label needs a label's height h to each end, unless zero is that end. At text scale 1,
  // h is 22: z 0.1 leaves 15 and hides it, z 0.2 leaves 30 and shows it.
  g.zeroLabel = (z == 0 || z * P >= h) && (z == 1 || (1 - z) * P >= h);
  g.zeroLabelY = z * P;
  g.zeroLineY = z * P + 6;
  const size_t n = months.size();
  g.scrolls = n > 12;
  g.plotWidth = g.scrolls ? double(n) * ExpenseChartGeometry::kColumn : available;
  for (size_t i = 0; i < n; ++i) {
    const ExpenseChartMonth& m = months[i];
    g.bars.push_back({std::min(m.yFraction, z) * P + 6, m.heightFraction * P});
    const bool labelled = i == 0 || i + 1 == n || i % 4 == 0;
    const QDate d(m.month.left(4).toInt(), m.month.mid(4, 2).toInt(), 1);
    g.monthLabels.push_back(labelled && d.isValid() ? QLocale::c().toString(d, QStringLiteral("MMM\nyy")) : QString());
  }
  return g;
}
