#pragma once
// The sales-purchase chart's grouped bars: sales beside purchase for each period, on a value axis the
// caller has scaled.
#include "widgets/charts/chart_layout.h"
#include "widgets/charts/report_chart_data.h"

#include <QSizeF>

class SalesPurchaseComboChart {
 public:
  SalesPurchaseComboChart() = delete;

  // The grouped bars in a chart of `size`, the axis from 0 to maxY, grid and labels every interval up to top.
  static ChartLayout buildBarChart(const SalesPurchaseChartData& data, const QSizeF& size, double maxY, double top,
                                   double interval);
  // Left labels by the shared rule and a bottom label under every point.
  static void comboBarTitlesData(ChartLayout& layout, const std::vector<SalesPurchaseDataPoint>& points, double top,
                                 double interval);
};
