#pragma once
// The sales-purchase chart's grouped bars: sales beside purchase for each period, on a value axis the
// caller has scaled.
#include "widgets/charts/chart_layout.h"
#include "widgets/charts/report_chart_data.h"

#include <QSizeF>

// The scale of both series: step, top and maxY from the largest sales or purchase magnitude.
struct ComboScale {
  double m = 0, interval = 1, top = 0, maxY = 0;
};

class SalesPurchaseComboChart {
 public:
  SalesPurchaseComboChart() = delete;

  static constexpr double kHeight = 220;

  static ComboScale scaleOf(const std::vector<SalesPurchaseDataPoint>& points);
  // The chart of `type` in a box of `size` (220 high at its one use): the pie for pie, the line, area and
  // horizontal-bar variants for theirs, the grouped bars for bar and every other kind; the no-data text when
  // there are no points or every figure is 0.
  static ChartLayout build(const SalesPurchaseChartData& data, ReportChartType type, const QSizeF& size);
  // Whether the view puts the Sales / Purchase legend row under the chart.
  static bool hasLegendRow(const SalesPurchaseChartData& data, ReportChartType type);
  // The pie's side column: each series' total as the short spaced amount.
  static QString pieTotalText(const SalesPurchaseChartData& data, bool sales);

  // The grouped bars in a chart of `size`, the axis from 0 to maxY, grid and labels every interval up to top.
  static ChartLayout buildBarChart(const SalesPurchaseChartData& data, const QSizeF& size, double maxY, double top,
                                   double interval);
  static ChartLayout buildLineChart(const SalesPurchaseChartData& data, const QSizeF& size, double maxY, double top,
                                    double interval, bool area);
  static ChartLayout buildHorizontalBarChart(const SalesPurchaseChartData& data, const QSizeF& size, double maxY,
                                             double top, double interval);
  static ChartLayout buildPieChart(const SalesPurchaseChartData& data, const QSizeF& size);
  // Horizontal rod thickness by the number of points.
  static double horizontalRodWidth(size_t points);

  // Left labels by the shared rule and a bottom label under every point.
  static void comboBarTitlesData(ChartLayout& layout, const std::vector<SalesPurchaseDataPoint>& points, double top,
                                 double interval);
};
