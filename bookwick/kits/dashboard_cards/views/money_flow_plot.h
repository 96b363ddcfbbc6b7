#pragma once
// The money-flow plot: money in and money out as lines over the months, the band between them shaded
// green where money was kept and red where more went out, on four grid steps up to the axis maximum.
#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class MoneyFlowPlot : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // Lists of numbers (a QML array or a list of doubles).
  Q_PROPERTY(QVariant moneyIn READ moneyInVariant WRITE setMoneyIn NOTIFY changed)
  Q_PROPERTY(QVariant moneyOut READ moneyOutVariant WRITE setMoneyOut NOTIFY changed)
  Q_PROPERTY(double axisMax READ axisMax WRITE setAxisMax NOTIFY changed)
  Q_PROPERTY(QColor gridColour READ gridColour WRITE setGridColour NOTIFY changed)
 public:
  explicit MoneyFlowPlot(QQuickItem* parent = nullptr);
  QList<double> moneyIn() const { return in_; }
  QList<double> moneyOut() const { return out_; }
  QVariant moneyInVariant() const { return QVariant::fromValue(in_); }
  QVariant moneyOutVariant() const { return QVariant::fromValue(out_); }
  void setMoneyIn(const QVariant& v);
  void setMoneyOut(const QVariant& v);
  double axisMax() const { return max_; }
  void setAxisMax(double v);
  QColor gridColour() const { return grid_; }
  void setGridColour(const QColor& c);
  void paint(QPainter* painter) override;

  // The point of month i of n at value v in a plot of the size (values clamped to 0 … max).
  static QPointF pointAt(int i, int n, double v, double max, QSizeF size);

 Q_SIGNALS:
  void changed();

 private:
  QList<double> in_, out_;
  double max_ = 1;
  QColor grid_;
};
