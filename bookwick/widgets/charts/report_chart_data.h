#pragma once
// What the report charts draw: the chart kinds in their fixed order, one series of points with an optional
// legend, and the sales-purchase pairs per period.
#include <QColor>
#include <QString>
#include <QVariantList>
#include <vector>

enum class ReportChartType {
  bar,
  line,
  area,
  pie,
  horizontalBar,
  scatter,
  stepLine,
  rangeLine,
  gradientBar,
  lollipop,
  candlestick
};

// Every kind in declaration order.
const std::vector<ReportChartType>& allReportChartTypes();
// The kind's name ("horizontalBar") and its text form ("ReportChartType.horizontalBar").
QString reportChartTypeName(ReportChartType type);
QString reportChartTypeText(ReportChartType type);
// A kind from its position in declaration order (QML passes kinds as numbers); out of range gives bar.
ReportChartType reportChartTypeAt(int index);

struct ChartDataPoint {
  QString label;
  double value = 0;
  bool operator==(const ChartDataPoint&) const = default;
};

struct ChartLegendItem {
  QString label;
  QColor colour;
  bool operator==(const ChartLegendItem&) const = default;
};

struct ReportChartData {
  std::vector<ChartDataPoint> points;
  ReportChartType type = ReportChartType::bar;
  QString title;
  std::vector<ChartLegendItem> legend;
};

struct SalesPurchaseDataPoint {
  QString label;
  double sales = 0;
  double purchase = 0;
  bool operator==(const SalesPurchaseDataPoint&) const = default;
};

struct SalesPurchaseChartData {
  QString title;
  std::vector<SalesPurchaseDataPoint> points;
};

// From QML lists of maps: points {label, value}, legend {label, color}, pairs {label, sales, purchase}.
// Entries that are not maps are skipped; a value that is not a number reads as 0.
std::vector<ChartDataPoint> chartPointsFrom(const QVariantList& list);
std::vector<ChartLegendItem> chartLegendFrom(const QVariantList& list);
std::vector<SalesPurchaseDataPoint> salesPurchasePointsFrom(const QVariantList& list);
