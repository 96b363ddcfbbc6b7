#pragma once
// The customer details month chart's bars: point i fills the i-th third of its column between its two
// ratios, green for sales and the receipts colour otherwise. The geometry is receivables_loaders::monthBars.
#include <QColor>
#include <QQuickPaintedItem>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class MonthBars : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // The details state whose month's bars are drawn, and that month's key.
  Q_PROPERTY(QObject* details READ details WRITE setDetails NOTIFY pointsChanged)
  Q_PROPERTY(QString month READ month WRITE setMonth NOTIFY pointsChanged)
  Q_PROPERTY(QColor salesColour READ salesColour WRITE setSalesColour NOTIFY coloursChanged)
  Q_PROPERTY(QColor otherColour READ otherColour WRITE setOtherColour NOTIFY coloursChanged)

 public:
  explicit MonthBars(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;

  QObject* details() const { return details_; }
  void setDetails(QObject* details);
  QString month() const { return month_; }
  // Another month repaints; the same one does not. A new reply of the state repaints too.
  void setMonth(const QString& month);
  QColor salesColour() const { return sales_; }
  void setSalesColour(const QColor& c);
  QColor otherColour() const { return other_; }
  void setOtherColour(const QColor& c);

 Q_SIGNALS:
  void pointsChanged();
  void coloursChanged();

 private:
  QPointer<QObject> details_;
  QString month_;
  QColor sales_ = QColor::fromRgba(0xFF16A34A), other_;
};
