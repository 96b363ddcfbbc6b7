#pragma once
// The chart area: paints the bar row (bars, comparison pairs, projection outlines, deck bars and pace caps)
// or the line with its dashed comparison, from the chart state's geometry.
#include "kits/report/views/onb_chart_state.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>


class OnbChartPaint : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(OnbChartState* chart READ chart WRITE setChart NOTIFY chartChanged)
 public:
  explicit OnbChartPaint(QQuickItem* parent = nullptr);
  OnbChartState* chart() const { return chart_; }
  void setChart(OnbChartState* chart);
  void paint(QPainter* painter) override;

  // The bar carrying bucket i's key: {index, rect (screen coordinates), color}; empty when that bar is not
  // on the screen, not laid out or has no fill.
  Q_INVOKABLE QVariantMap barTap(int index) const;

 Q_SIGNALS:
  void chartChanged();

 private:
  void paintBars(QPainter* p);
  void paintLine(QPainter* p);
  QPointer<OnbChartState> chart_;
};
