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
  double candleBody, gradientBar, salesPurchaseBar, bar, horizontalBar;
};

// One row of the pie's legend column.
struct PieLegendRow {
  QColor colour;
  QString text;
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

  // Left labels: multiples of interval from minY up to top + 0.01, not 0 unless `zeroWhenBelow` and minY is
  // below 0; texts in the short amount form, which drops the sign (the place below zero tells it).
  static std::vector<double> valueLabelsAt(double minY, double top, double interval, bool zeroWhenBelow = false);
  static QString valueLabel(double value);
  // The bar and line kinds: floor and minY of the values below zero with 2 % room under the floor.
  static ChartScale signedScale(const std::vector<ChartDataPoint>& points);
  // The series colour: the first legend colour, blue without a legend.
  static QColor seriesColour(const std::vector<ChartLegendItem>& legend);
  static const std::vector<QColor>& piePalette();
  // "37.5%" for a share of at least 9 %, else empty.
  static QString pieSliceText(double value, double total);
  static std::vector<PieLegendRow> pieLegend(const std::vector<ChartDataPoint>& points);
  // The scatter radius of a value against the largest magnitude m: 4 to 16.
  static double scatterRadius(double value, double m);
  // The line kinds' tip: the label at the position, a line break, the short spaced amount.
  static std::vector<ChartTipLine> lineTip(const std::vector<ChartDataPoint>& points, double position, double value);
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
  // The range line's tooltip of one point (the amount without its sign, as every line kind tells it).
  static std::vector<ChartTipLine> rangeTip(const std::vector<ChartDataPoint>& points, double position, double m);
  // The short spaced amount with "-" in front of a negative value (the lollipop and gradient-bar tips).
  static QString signedShortSpaced(double value);

  // The frame shared by the kinds: plot area, grid, left labels and (unless the kind places its own) the
  // bottom labels under bar groups.
  static ChartLayout frame(const QSizeF& size, const ChartScale& scale, double rightRoom = 0);
  // Centre of bar group i of n spread evenly across the plot with equal space around each.
  static double groupCentre(const ChartLayout& layout, size_t i, size_t n);

 private:
  static ChartLayout barChart(const ReportChartData& data, const QSizeF& size);
  static ChartLayout lineKinds(const ReportChartData& data, const QSizeF& size, ReportChartType type);
  static ChartLayout pieChart(const ReportChartData& data, const QSizeF& size);
  static ChartLayout horizontalBarChart(const ReportChartData& data, const QSizeF& size);
  static ChartLayout scatterChart(const ReportChartData& data, const QSizeF& size);
  static ChartLayout candlestickChart(const ReportChartData& data, const QSizeF& size);
  static ChartLayout lollipopChart(const ReportChartData& data, const QSizeF& size);
  static ChartLayout gradientBarChart(const ReportChartData& data, const QSizeF& size);
  static ChartLayout rangeLineChart(const ReportChartData& data, const QSizeF& size);
};
