#pragma once
// The report chart's rules as plain geometry: the value-axis step every kind shares, the kind dispatch, and
// the kinds drawn here (candlestick, lollipop, gradient bar, range line) laid out in a chart of a given size.
#include "widgets/charts/chart_layout.h"
#include "widgets/charts/report_chart_data.h"

#include <QSizeF>

// One candle of the candlestick kind.
struct CandleData {
  QString label;
  double open = 0, close = 0, high = 0, low = 0;
};

// The value axis of a kind: step, the smallest multiple of it at or above the largest value, and the ends.
struct ChartScale {
  double interval = 1, top = 0, minY = 0, maxY = 0;
};

// Bar widths by the number of points.
struct ChartBarWidths {
  double candleBody, gradientBar, salesPurchaseBar;
};

class ReportChart {
 public:
  ReportChart() = delete;

  enum class Builder {
    barChart,
    lineChart,
    areaChart,
    pieChart,
    horizontalBarChart,
    scatterChart,
    stepLineChart,
    rangeLineChart,
    gradientBarChart,
    lollipopChart,
    candlestickChart
  };

  static constexpr double kLeftAxis = 58;
  static constexpr double kBottomAxis = 75;
  static constexpr double kTopRoom = 8;  // half a left label above the top line
  static const QString kNoData;          // "No data for selected period"
  static const QString kTooFewCandles;   // "Not enough data for candlestick"

  static Builder builderOf(ReportChartType type);
  // What ReportChart.build draws for `data` in a chart of `size` (the chart's height, without legend rows).
  static ChartLayout build(const ReportChartData& data, const QSizeF& size);

  static double chartNiceInterval(double maxValue);
  // From the largest absolute value m: step, top = ceil(m / step) × step, the axis from 0 to top × 1.02.
  static ChartScale valueScale(double m);
  // 0 when no value is below 0, else the smallest value rounded down to a multiple of interval.
  static double adjustedMinY(const std::vector<ChartDataPoint>& points, double interval);
  static ChartBarWidths barWidths(size_t points);
  static std::vector<CandleData> candles(const std::vector<ChartDataPoint>& points);
  // The colour of each point: the first legend colour (blue without a legend), each point its own legend
  // colour when there are two or more items and exactly one per point.
  static std::vector<QColor> pointColours(const std::vector<ChartDataPoint>& points,
                                          const std::vector<ChartLegendItem>& legend);

  // Left labels: non-zero multiples of interval from minY up to top + 0.01; texts in the short amount form.
  static std::vector<double> valueLabelsAt(double minY, double top, double interval);
  static QString valueLabel(double value);
  // Bottom label of axis position `position` (cut to a whole number): empty outside the points; with
  // `evenOnly` and more than 10 points, empty at odd positions.
  static QString positionLabel(const std::vector<ChartDataPoint>& points, double position, bool evenOnly);

  // The range line's titles: left labels at every non-zero multiple of interval up to top, one bottom label
  // per whole position, placed in `layout` (its plot and value range set).
  static void buildTitlesData(ChartLayout& layout, const std::vector<ChartDataPoint>& points, double top,
                              double interval);
  // The range line's band of a value against the largest absolute value m: "High", "Medium" or "Low".
  static QString rangeBand(double value, double m);
  static QColor rangeColour(double ratio);
  static ChartDot rangeDot(const QPointF& centre, double value, double m);
  // The range line's tooltip of one point.
  static std::vector<ChartTipLine> rangeTip(const std::vector<ChartDataPoint>& points, double position, double m);
  // The short spaced amount with "-" in front of a negative value.
  static QString signedShortSpaced(double value);

  // The frame shared by the kinds: plot area, grid, left labels and (unless the kind places its own) the
  // bottom labels under bar groups.
  static ChartLayout frame(const QSizeF& size, const ChartScale& scale, double rightRoom = 0);
  // Centre of bar group i of n spread evenly across the plot with equal space around each.
  static double groupCentre(const ChartLayout& layout, size_t i, size_t n);

 private:
  static ChartLayout candlestickChart(const ReportChartData& data, const QSizeF& size);
  static ChartLayout lollipopChart(const ReportChartData& data, const QSizeF& size);
  static ChartLayout gradientBarChart(const ReportChartData& data, const QSizeF& size);
  static ChartLayout rangeLineChart(const ReportChartData& data, const QSizeF& size);
};
