#pragma once
// The two stock painters as painted items over the plain geometry of stock_drawing: a month's received and
// issued bars, and the line of closing quantities. Every change repaints.
#include <QQuickPaintedItem>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class StockBarPairItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // The chart's every present received and issued quantity: one range for all its months.
  Q_PROPERTY(QList<qreal> rangeValues MEMBER rangeValues_ NOTIFY changed)
  Q_PROPERTY(QVariant received MEMBER received_ NOTIFY changed)
  Q_PROPERTY(QVariant issued MEMBER issued_ NOTIFY changed)
  Q_PROPERTY(QColor gridColor MEMBER grid_ NOTIFY changed)
 public:
  explicit StockBarPairItem(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
 Q_SIGNALS:
  void changed();

 private:
  QList<qreal> rangeValues_;
  QVariant received_, issued_;
  QColor grid_;
};

class StockClosingLineItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // One closing quantity per month in drawing order; NaN for a month without one.
  Q_PROPERTY(QList<qreal> points MEMBER points_ NOTIFY changed)
  Q_PROPERTY(QColor baselineColor MEMBER baseline_ NOTIFY changed)
 public:
  explicit StockClosingLineItem(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
 Q_SIGNALS:
  void changed();

 private:
  QList<qreal> points_;
  QColor baseline_;
};
