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

void SalesPurchaseComboState::setType(int index) {
  const ReportChartType t = reportChartTypeAt(index);
  if (t == type_) return;
  type_ = t;
  Q_EMIT changed();
}

void SalesPurchaseComboState::setPoints(const QVariantList& list) {
  pointsIn_ = list;
  data_.points = salesPurchasePointsFrom(list);
  Q_EMIT changed();
}

QString SalesPurchaseComboState::message() const {
  return SalesPurchaseComboChart::build(data_, type_, QSizeF(320, SalesPurchaseComboChart::kHeight)).message;
}

bool SalesPurchaseComboState::legendRow() const { return SalesPurchaseComboChart::hasLegendRow(data_, type_); }
QString SalesPurchaseComboState::salesTotal() const { return SalesPurchaseComboChart::pieTotalText(data_, true); }
QString SalesPurchaseComboState::purchaseTotal() const { return SalesPurchaseComboChart::pieTotalText(data_, false); }

ChartLayout SalesPurchaseComboState::layoutFor(const QSizeF& size) const {
  return SalesPurchaseComboChart::build(data_, type_, size);
}
