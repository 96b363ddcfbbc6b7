#pragma once
// The pace chart's painter: three grid lines, the comparison's running total in grey beneath and the
// window's in red on top, from the geometry the chart's values give.
#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class OnbBurnPacePaint : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QList<qreal> current READ current WRITE setCurrent NOTIFY seriesChanged)
  Q_PROPERTY(QList<qreal> previous READ previous WRITE setPrevious NOTIFY seriesChanged)
  Q_PROPERTY(QColor gridColor READ gridColor WRITE setGridColor NOTIFY seriesChanged)
 public:
  explicit OnbBurnPacePaint(QQuickItem* parent = nullptr);
  QList<qreal> current() const { return current_; }
  void setCurrent(const QList<qreal>& v);
  QList<qreal> previous() const { return previous_; }
  void setPrevious(const QList<qreal>& v);
  QColor gridColor() const { return grid_; }
  void setGridColor(const QColor& c);
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void seriesChanged();

 private:
  QList<qreal> current_, previous_;
  QColor grid_;
};
