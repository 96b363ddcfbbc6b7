#pragma once
// The two stock painters as painted items over the plain geometry of stock_drawing: a month's received and
// issued bars, and the line of closing quantities. Every change repaints.
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class StockBarPairItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // The chart's every received and issued quantity (numbers or null): one range for all its months.
  Q_PROPERTY(QVariantList rangeValues MEMBER rangeValues_ NOTIFY changed)
  Q_PROPERTY(QVariant received MEMBER received_ NOTIFY changed)
  Q_PROPERTY(QVariant issued MEMBER issued_ NOTIFY changed)
  Q_PROPERTY(QColor gridColor MEMBER grid_ NOTIFY changed)
 public:
  explicit StockBarPairItem(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
 Q_SIGNALS:
  void changed();

 private:
  QVariantList rangeValues_;
  QVariant received_, issued_;
  QColor grid_;
};

class StockClosingLineItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList points MEMBER points_ NOTIFY changed)
  Q_PROPERTY(QColor baselineColor MEMBER baseline_ NOTIFY changed)
 public:
  explicit StockClosingLineItem(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
 Q_SIGNALS:
  void changed();

 private:
  QVariantList points_;
  QColor baseline_;
};
