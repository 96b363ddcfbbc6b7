/*
 * Holds the inputs of the two chart views and answers their questions by running the chart
 * builders on demand, so no layout is kept here. Setters and the followed lists store the new
 * value first and then emit changed, since listeners read the stored data straight back. The
 * report chart also listens to its own signal to refill its two legend models, while the
 * sales-purchase chart computes its legend flag and totals when asked.
 */
#include "widgets/charts/report_chart_state.h"

#include "widgets/charts/report_chart.h"
#include "widgets/charts/sales_purchase_combo_chart.h"

#include <QVariantMap>
#include <cmath>

namespace {

ChartLegendEntry legendEntry(const char* label, QColor colour, bool round) {
  return {QString::fromLatin1(label), colour, round};
}

}  // namespace

// The legend models are created once and refilled in place, which lets their properties be
// CONSTANT. The connection is made here, so handlers connected later to changed find both models
// already up to date.
ReportChartState::ReportChartState(QObject* parent)
    : ChartSource(parent),
      legendRow_(new KeyedListModel<ChartLegendEntry>(
          {{"label", &ChartLegendEntry::label}, {"color", &ChartLegendEntry::color}, {"round", &ChartLegendEntry::round}},
          [](const ChartLegendEntry& e) { return e.label; }, this)),
      pieLegend_(new KeyedListModel<ChartPieLegendRow>(
          {{"color", &ChartPieLegendRow::color}, {"text", &ChartPieLegendRow::text}},
          [](const ChartPieLegendRow& r) { return r.text; }, this)) {
  // Both legends follow the kind and the points, which every change tells of.
  connect(this, &ReportChartState::changed, this, [this] {
    // The named list is needed: begin and end must come from the same list, and two calls to
    // legendRow() would give iterators into two different ones.
    const QList<ChartLegendEntry> row = legendRow();
    legendRow_->setRows({row.begin(), row.end()});
    const QList<ChartPieLegendRow> pie = pieLegend();
    pieLegend_->setRows({pie.begin(), pie.end()});
  });
}

void ReportChartState::setType(int index) {
  const ReportChartType t = reportChartTypeAt(index);
  // Compares the resolved kind, not the number: setting 99 on a bar chart resolves to bar and
  // emits nothing.
  if (t == data_.type) return;
  data_.type = t;
  Q_EMIT changed();
}

KeyedListModel<ChartDataPoint>* ReportChartState::pointModel(QObject* parent) {
  return new KeyedListModel<ChartDataPoint>({{"label", &ChartDataPoint::label}, {"value", &ChartDataPoint::value}},
                                            [](const ChartDataPoint& p) { return p.label; }, parent);
}

KeyedListModel<ChartLegendItem>* ReportChartState::legendModel(QObject* parent) {
  return new KeyedListModel<ChartLegendItem>({{"label", &ChartLegendItem::label}, {"color", &ChartLegendItem::colour}},
                                             [](const ChartLegendItem& i) { return i.label; }, parent);
}

void ReportChartState::setPointsModel(KeyedListModelBase* model) {
  pointsIn_.follow(this, model, [this] {
    // Replaces the whole series, and does so before the signal, because the legend refill reads
    // data_.points.
    data_.points = pointsIn_.rows<ChartDataPoint>();
    Q_EMIT changed();
  });
}

void ReportChartState::setLegendModel(KeyedListModelBase* model) {
  legendIn_.follow(this, model, [this] {
    data_.legend = legendIn_.rows<ChartLegendItem>();
    Q_EMIT changed();
  });
}

// Lays out the whole chart at a nominal size just to learn its message, so the text must not
// depend on the size. Each call repeats that work.
QString ReportChartState::message() const { return ReportChart::build(data_, QSizeF(320, 200)).message; }

QList<ChartLegendEntry> ReportChartState::legendRow() const {
  // With a message shown there are no marks to explain, so the row stays empty even for the two
  // kinds below.
  if (!message().isEmpty()) return {};
  if (data_.type == ReportChartType::candlestick)
    return {legendEntry("Up", QColor(0x16, 0xA3, 0x4A), false), legendEntry("Down", QColor(0xEF, 0x44, 0x44), false)};
  // These words match the bands that ReportChart::rangeBand returns, so a renamed band has to
  // change in both places.
  if (data_.type == ReportChartType::rangeLine)
    return {legendEntry("High", QColor(0x16, 0xA3, 0x4A), true), legendEntry("Medium", QColor(0xF5, 0x9E, 0x0B), true),
            legendEntry("Low", QColor(0xEF, 0x44, 0x44), true)};
  return {};
}

QList<ChartPieLegendRow> ReportChartState::pieLegend() const {
  // Testing the kind first spares the other kinds the layout that message() builds.
  if (!pie() || !message().isEmpty()) return {};
  QList<ChartPieLegendRow> out;
  for (const PieLegendRow& row : ReportChart::pieLegend(data_.points)) out.append({row.colour, row.text});
  return out;
}

ChartLayout ReportChartState::layoutFor(const QSizeF& size) const { return ReportChart::build(data_, size); }

void SalesPurchaseComboState::setType(int index) {
  const ReportChartType t = reportChartTypeAt(index);
  // The kind is kept in type_, beside the data, because SalesPurchaseChartData has no field for
  // it.
  if (t == type_) return;
  type_ = t;
  Q_EMIT changed();
}

KeyedListModel<SalesPurchaseDataPoint>* SalesPurchaseComboState::pointModel(QObject* parent) {
  return new KeyedListModel<SalesPurchaseDataPoint>({{"label", &SalesPurchaseDataPoint::label},
                                                     {"sales", &SalesPurchaseDataPoint::sales},
                                                     {"purchase", &SalesPurchaseDataPoint::purchase}},
                                                    [](const SalesPurchaseDataPoint& p) { return p.label; }, parent);
}

void SalesPurchaseComboState::setPointsModel(KeyedListModelBase* model) {
  pointsIn_.follow(this, model, [this] {
    data_.points = pointsIn_.rows<SalesPurchaseDataPoint>();
    Q_EMIT changed();
  });
}

// The header's pie() calls this too, so here pie reads false while there is a message;
// ReportChartState::pie looks at the kind alone.
QString SalesPurchaseComboState::message() const {
  return SalesPurchaseComboChart::build(data_, type_, QSizeF(320, SalesPurchaseComboChart::kHeight)).message;
}

bool SalesPurchaseComboState::legendRow() const { return SalesPurchaseComboChart::hasLegendRow(data_, type_); }
// The flag picks the series, true for sales and false for purchases. Neither total looks at type_,
// so the view decides by pie when to show them.
QString SalesPurchaseComboState::salesTotal() const { return SalesPurchaseComboChart::pieTotalText(data_, true); }
QString SalesPurchaseComboState::purchaseTotal() const { return SalesPurchaseComboChart::pieTotalText(data_, false); }

ChartLayout SalesPurchaseComboState::layoutFor(const QSizeF& size) const {
  return SalesPurchaseComboChart::build(data_, type_, size);
}
