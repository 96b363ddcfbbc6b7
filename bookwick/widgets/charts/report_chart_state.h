#pragma once
// The report chart's state: one series, its kind and legend, as the QML view binds them; the painted item
// draws what ReportChart lays out, the view shows `message` instead when there is nothing to draw.
#include "widgets/charts/chart_paint.h"
#include "widgets/charts/report_chart_data.h"
#include "kits/base/followed_rows.h"
#include "kits/base/keyed_list_model.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

// One entry of the row under the chart: a swatch, square or round, and its word.
struct ChartLegendEntry {
  QString label;
  QColor color;
  bool round = false;
  bool operator==(const ChartLegendEntry&) const = default;
};

// One row of the pie's legend column: the slice's colour and its text.
struct ChartPieLegendRow {
  QColor color;
  QString text;
  bool operator==(const ChartPieLegendRow&) const = default;
};

class ReportChartState : public ChartSource {
  Q_OBJECT
  QML_ELEMENT
  // A ReportChartType by its position in declaration order.
  Q_PROPERTY(int type READ typeIndex WRITE setType NOTIFY changed)
  // A list of points (pointModel: label, value) and of legend entries (legendModel: label, color).
  Q_PROPERTY(KeyedListModelBase* points READ pointsModel WRITE setPointsModel NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* legend READ legendModel WRITE setLegendModel NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  // The row under the chart: Up / Down, or High / Medium / Low.
  Q_PROPERTY(KeyedListModelBase* legendRow READ legendRowModel CONSTANT)
  // The pie's legend column, a row per point; empty for the other kinds.
  Q_PROPERTY(KeyedListModelBase* pieLegend READ pieLegendModel CONSTANT)
  Q_PROPERTY(bool pie READ pie NOTIFY changed)
 public:
  explicit ReportChartState(QObject* parent = nullptr);

  int typeIndex() const { return int(data_.type); }
  void setType(int index);
  // The lists QML gives; a point or an entry is known by its label.
  static KeyedListModel<ChartDataPoint>* pointModel(QObject* parent);
  static KeyedListModel<ChartLegendItem>* legendModel(QObject* parent);
  KeyedListModelBase* pointsModel() const { return pointsIn_.model(); }
  void setPointsModel(KeyedListModelBase* model);
  KeyedListModelBase* legendModel() const { return legendIn_.model(); }
  void setLegendModel(KeyedListModelBase* model);
  QString message() const;
  QList<ChartLegendEntry> legendRow() const;
  QList<ChartPieLegendRow> pieLegend() const;
  KeyedListModelBase* legendRowModel() const { return legendRow_; }
  KeyedListModelBase* pieLegendModel() const { return pieLegend_; }
  bool pie() const { return data_.type == ReportChartType::pie; }

  const ReportChartData& data() const { return data_; }
  ChartLayout layoutFor(const QSizeF& size) const override;

 private:
  ReportChartData data_;
  FollowedRows pointsIn_, legendIn_;
  KeyedListModel<ChartLegendEntry>* legendRow_;
  KeyedListModel<ChartPieLegendRow>* pieLegend_;
};

// The sales-and-purchase chart: both series in the chosen kind, 220 high, with the Sales / Purchase legend
// row under every kind but the pie, whose totals stand in a side column instead.
class SalesPurchaseComboState : public ChartSource {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int chartType READ typeIndex WRITE setType NOTIFY changed)
  // A list of pairs (pointModel: label, sales, purchase).
  Q_PROPERTY(KeyedListModelBase* points READ pointsModel WRITE setPointsModel NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(bool legendRow READ legendRow NOTIFY changed)
  Q_PROPERTY(bool pie READ pie NOTIFY changed)
  Q_PROPERTY(QString salesTotal READ salesTotal NOTIFY changed)
  Q_PROPERTY(QString purchaseTotal READ purchaseTotal NOTIFY changed)
 public:
  using ChartSource::ChartSource;
  int typeIndex() const { return int(type_); }
  void setType(int index);
  // The list QML gives; a pair is known by its label.
  static KeyedListModel<SalesPurchaseDataPoint>* pointModel(QObject* parent);
  KeyedListModelBase* pointsModel() const { return pointsIn_.model(); }
  void setPointsModel(KeyedListModelBase* model);
  QString message() const;
  bool legendRow() const;
  bool pie() const { return type_ == ReportChartType::pie && message().isEmpty(); }
  QString salesTotal() const;
  QString purchaseTotal() const;
  ChartLayout layoutFor(const QSizeF& size) const override;

 private:
  SalesPurchaseChartData data_;
  ReportChartType type_ = ReportChartType::bar;
  FollowedRows pointsIn_;
};
