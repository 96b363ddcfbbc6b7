#pragma once
// The rate chart as painted: grid lines and rate labels, the line broken at months without a rate, a dot on
// every month (larger on the selected one) and the month labels, all placed by the rate axis beforehand.
#include <QColor>
#include <QQuickPaintedItem>
#include "final/purchase/screen/purchase_rate_trend_screen.h"
#include <QtQml/qqmlregistration.h>

class PurchaseRateChart : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(PurchaseRateGeometry geometry READ geometry WRITE setGeometry NOTIFY changed)
  Q_PROPERTY(QColor lineColor MEMBER lineColor_ NOTIFY changed)
  Q_PROPERTY(QColor ringColor MEMBER ringColor_ NOTIFY changed)
  Q_PROPERTY(QColor gridColor MEMBER gridColor_ NOTIFY changed)
  Q_PROPERTY(QColor labelColor MEMBER labelColor_ NOTIFY changed)
  Q_PROPERTY(double fontPixels MEMBER fontPixels_ NOTIFY changed)
 public:
  explicit PurchaseRateChart(QQuickItem* parent = nullptr);
  PurchaseRateGeometry geometry() const { return geometry_; }
  void setGeometry(const PurchaseRateGeometry& g);
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void changed();

 private:
  PurchaseRateGeometry geometry_;
  QColor lineColor_, ringColor_, gridColor_, labelColor_;
  double fontPixels_ = 12;
};
