/*
 * Turns loosely typed QML input into typed chart rows and maps chart kinds between number, name
 * and text. The three list readers work alike: they keep the input order and any duplicate labels,
 * and a skipped entry makes the result shorter than the list. Numbers pass through one shared
 * reader, so the rows built here hold finite values.
 */
#include "widgets/charts/report_chart_data.h"

#include <QVariantMap>
#include <cmath>

namespace {

// A missing key arrives as an invalid variant, fails the conversion and gives 0. Text such as
// "12.5" converts to 12.5, while infinity and NaN are turned into 0.
double numberOf(const QVariant& v) {
  bool ok = false;
  const double d = v.toDouble(&ok);
  return ok && std::isfinite(d) ? d : 0;
}

}  // namespace

const std::vector<ReportChartType>& allReportChartTypes() {
  // The order must match the enum, because callers send int(type) and get the kind back by index:
  // horizontalBar is 4 and must sit at all[4].
  static const std::vector<ReportChartType> all{
      ReportChartType::bar,      ReportChartType::line,        ReportChartType::area,
      ReportChartType::pie,      ReportChartType::horizontalBar, ReportChartType::scatter,
      ReportChartType::stepLine, ReportChartType::rangeLine,   ReportChartType::gradientBar,
      ReportChartType::lollipop, ReportChartType::candlestick};
  return all;
}

QString reportChartTypeName(ReportChartType type) {
  switch (type) {
    case ReportChartType::bar: return QStringLiteral("bar");
    case ReportChartType::line: return QStringLiteral("line");
    case ReportChartType::area: return QStringLiteral("area");
    case ReportChartType::pie: return QStringLiteral("pie");
    case ReportChartType::horizontalBar: return QStringLiteral("horizontalBar");
    case ReportChartType::scatter: return QStringLiteral("scatter");
    case ReportChartType::stepLine: return QStringLiteral("stepLine");
    case ReportChartType::rangeLine: return QStringLiteral("rangeLine");
    case ReportChartType::gradientBar: return QStringLiteral("gradientBar");
    case ReportChartType::lollipop: return QStringLiteral("lollipop");
    case ReportChartType::candlestick: return QStringLiteral("candlestick");
  }
  // Reached only by a value that is none of the enumerators.
  return {};
}

QString reportChartTypeText(ReportChartType type) {
  return QStringLiteral("ReportChartType.") + reportChartTypeName(type);
}

ReportChartType reportChartTypeAt(int index) {
  const auto& all = allReportChartTypes();
  // The lower bound is needed because -1 would pass the size test. Index 10 gives candlestick, 11
  // gives bar.
  return index >= 0 && index < int(all.size()) ? all[size_t(index)] : ReportChartType::bar;
}

std::vector<ChartDataPoint> chartPointsFrom(const QVariantList& list) {
  std::vector<ChartDataPoint> out;
  for (const QVariant& v : list) {
    if (v.typeId() != QMetaType::QVariantMap) continue;
    const QVariantMap m = v.toMap();
    out.push_back({m.value(QStringLiteral("label")).toString(), numberOf(m.value(QStringLiteral("value")))});
  }
  return out;
}

std::vector<ChartLegendItem> chartLegendFrom(const QVariantList& list) {
  std::vector<ChartLegendItem> out;
  for (const QVariant& v : list) {
    if (v.typeId() != QMetaType::QVariantMap) continue;
    const QVariantMap m = v.toMap();
    // The map key is "color" although the field is colour; a missing key leaves an invalid QColor.
    out.push_back({m.value(QStringLiteral("label")).toString(), m.value(QStringLiteral("color")).value<QColor>()});
  }
  return out;
}

std::vector<SalesPurchaseDataPoint> salesPurchasePointsFrom(const QVariantList& list) {
  std::vector<SalesPurchaseDataPoint> out;
  for (const QVariant& v : list) {
    if (v.typeId() != QMetaType::QVariantMap) continue;
    const QVariantMap m = v.toMap();
    out.push_back({m.value(QStringLiteral("label")).toString(), numberOf(m.value(QStringLiteral("sales"))),
                   numberOf(m.value(QStringLiteral("purchase")))});
  }
  return out;
}
