#include "widgets/charts/report_chart_state.h"

#include "widgets/charts/report_chart.h"
#include "widgets/charts/sales_purchase_combo_chart.h"

#include <QVariantMap>
#include <cmath>

namespace {

QVariantMap legendEntry(const char* label, QColor colour, bool round) {
  return {{QStringLiteral("label"), QString::fromLatin1(label)},
          {QStringLiteral("color"), colour},
          {QStringLiteral("round"), round}};
}

double largestPair(const std::vector<SalesPurchaseDataPoint>& points) {
  double m = 0;
  for (const auto& p : points) m = std::max({m, std::fabs(p.sales), std::fabs(p.purchase)});
  return m;
}

}  // namespace

void ReportChartState::setType(int index) {
  const ReportChartType t = reportChartTypeAt(index);
  if (t == data_.type) return;
  data_.type = t;
  Q_EMIT changed();
}

void ReportChartState::setPoints(const QVariantList& list) {
  pointsIn_ = list;
  data_.points = chartPointsFrom(list);
  Q_EMIT changed();
}

void ReportChartState::setLegend(const QVariantList& list) {
  legendIn_ = list;
  data_.legend = chartLegendFrom(list);
  Q_EMIT changed();
}

QString ReportChartState::message() const { return ReportChart::build(data_, QSizeF(320, 200)).message; }

QVariantList ReportChartState::legendRow() const {
  if (!message().isEmpty()) return {};
  if (data_.type == ReportChartType::candlestick)
    return {legendEntry("Up", QColor(0x16, 0xA3, 0x4A), false), legendEntry("Down", QColor(0xEF, 0x44, 0x44), false)};
  if (data_.type == ReportChartType::rangeLine)
    return {legendEntry("High", QColor(0x16, 0xA3, 0x4A), true), legendEntry("Medium", QColor(0xF5, 0x9E, 0x0B), true),
            legendEntry("Low", QColor(0xEF, 0x44, 0x44), true)};
  return {};
}

QVariantList ReportChartState::pieLegend() const {
  if (!pie() || !message().isEmpty()) return {};
  QVariantList out;
  for (const PieLegendRow& row : ReportChart::pieLegend(data_.points))
    out << QVariantMap{{QStringLiteral("color"), row.colour}, {QStringLiteral("text"), row.text}};
  return out;
}

ChartLayout ReportChartState::layoutFor(const QSizeF& size) const { return ReportChart::build(data_, size); }

void SalesPurchaseBarsState::setPoints(const QVariantList& list) {
  pointsIn_ = list;
  data_.points = salesPurchasePointsFrom(list);
  Q_EMIT changed();
}

QString SalesPurchaseBarsState::message() const {
  return data_.points.empty() || !(largestPair(data_.points) > 0) ? ReportChart::kNoData : QString();
}

ChartLayout SalesPurchaseBarsState::layoutFor(const QSizeF& size) const {
  if (!message().isEmpty()) {
    ChartLayout l;
    l.message = message();
    return l;
  }
  const double m = largestPair(data_.points);
  const double interval = ReportChart::chartNiceInterval(m);
  const double top = std::ceil(m / interval) * interval;
  return SalesPurchaseComboChart::buildBarChart(data_, size, top * 1.02, top, interval);
}
