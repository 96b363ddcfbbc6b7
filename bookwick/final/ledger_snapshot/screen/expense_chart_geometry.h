#pragma once
// Where the expense month chart puts its axis labels, bars and month labels: plain numbers, so the layout is
// tested without drawing. The reply places every bar by its fractions; nothing is bucketed here.
#include <QString>
#include <vector>

struct ExpenseChartMonth {
  QString month;  // yyyyMM
  double yFraction = 0, heightFraction = 0;
};

struct ExpenseChartBar {
  double top = 0, height = 0;
};

struct ExpenseChartGeometry {
  static constexpr double kAxisWidth = 64, kPlot = 150, kBand = 160, kColumn = 32;
  double height = 0;            // the whole chart
  bool maxLabel = false, zeroLabel = false, minLabel = false;
  double zeroLabelY = 0;        // from the top of the axis column
  double zeroLineY = 0;         // the zero line's top in the band
  double plotWidth = 0;
  bool scrolls = false;         // more than twelve months: sideways, opening at the right end
  std::vector<ExpenseChartBar> bars;
  std::vector<QString> monthLabels;  // "Apr\n24", or "" for an unlabelled month
};

// `zero`: the chart's zero_fraction; `available`: the plot's width beside the axis; `textScale`: the user's.
ExpenseChartGeometry layoutExpenseChart(const std::vector<ExpenseChartMonth>& months, double zero, double available,
                                        double textScale);
