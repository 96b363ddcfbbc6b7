#pragma once
// The customer details month chart's bars: point i fills the i-th third of its column between its two
// ratios, green for sales and the receipts colour otherwise. The geometry is receivables_loaders::monthBars.
#include <QColor>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class MonthBars : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // Maps with "metric", "start_ratio" and "end_ratio", as the state checked them.
  Q_PROPERTY(QVariantList points READ points WRITE setPoints NOTIFY pointsChanged)
  Q_PROPERTY(QColor salesColour READ salesColour WRITE setSalesColour NOTIFY coloursChanged)
  Q_PROPERTY(QColor otherColour READ otherColour WRITE setOtherColour NOTIFY coloursChanged)

 public:
  explicit MonthBars(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;

  QVariantList points() const { return points_; }
  // Another list repaints; the same one does not.
  void setPoints(const QVariantList& points);
  QColor salesColour() const { return sales_; }
  void setSalesColour(const QColor& c);
  QColor otherColour() const { return other_; }
  void setOtherColour(const QColor& c);

 Q_SIGNALS:
  void pointsChanged();
  void coloursChanged();

 private:
  QVariantList points_;
  QColor sales_ = QColor::fromRgba(0xFF16A34A), other_;
};
