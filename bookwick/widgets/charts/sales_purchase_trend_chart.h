#pragma once
// The home dashboard's sales against purchase trend on the chart base: two lines over the months, broken
// where a month has no value, dots on lone months, flat month labels under the plot and lakh or crore
// labels beside it, tips by the nearest month; and the state its card view reads.
#include "kits/base/followed_rows.h"
#include "widgets/charts/chart_paint.h"
#include "kits/dashboard_cards/sales_purchase_trend.h"

#include <QtQml/qqmlregistration.h>

class SalesPurchaseTrendChart {
 public:
  SalesPurchaseTrendChart() = delete;
  static constexpr double kPlotHeight = 140;
  static constexpr double kDotRadius = 3.5;

  // The chart in a box of `size` at a text scale; the month slots run from −0.5 to n − 0.5.
  static ChartLayout build(const PreparedTrend& trend, const QSizeF& size, double textScale);
  // The box height: 140 and the room for month labels.
  static double heightFor(double textScale) { return kPlotHeight + SalesPurchaseTrend::labelRoom(textScale); }
};

class SalesPurchaseTrendState : public ChartSource {
  Q_OBJECT
  QML_ELEMENT
  // Each a list of months (SalesPurchaseTrend::model); the chart follows their changes.
  Q_PROPERTY(KeyedListModelBase* salesRows READ salesRows WRITE setSalesRows NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* purchaseRows READ purchaseRows WRITE setPurchaseRows NOTIFY changed)
  Q_PROPERTY(bool hasTrendData READ hasTrendData WRITE setHasTrendData NOTIFY changed)
  Q_PROPERTY(Kind kind READ kind NOTIFY changed)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(int months READ months NOTIFY changed)
 public:
  // What the card shows: nothing, the not-available line, the no-data line, or the chart.
  enum class Kind { None, DataNa, NoData, Chart };
  Q_ENUM(Kind)

  explicit SalesPurchaseTrendState(QObject* parent = nullptr);
  KeyedListModelBase* salesRows() const { return sales_.model(); }
  void setSalesRows(KeyedListModelBase* rows);
  KeyedListModelBase* purchaseRows() const { return purchase_.model(); }
  void setPurchaseRows(KeyedListModelBase* rows);
  bool hasTrendData() const { return has_; }
  void setHasTrendData(bool has);
  Kind kind() const;
  QString subtitle() const;
  QString message() const;
  int months() const { return int(result_.trend.labels.size()); }
  const TrendResult& result() const { return result_; }

  ChartLayout layoutFor(const QSizeF& size) const override;
  int animationMs() const override { return 150; }
  bool linearMotion() const override { return true; }

 private:
  void recompute();
  FollowedRows sales_, purchase_;
  bool has_ = false;
  TrendResult result_;
};
