#pragma once
// The chart base's painted item: paints what its source lays out for the item's size, animates a change of
// data over 300 ms (ease-out cubic; at once when animations are off) and answers touches for the tip overlay.
#include "widgets/charts/chart_layout.h"

#include <QObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QVariantAnimation>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// What a chart draws; the report chart and the sales-purchase bars derive from it.
class ChartSource : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
 public:
  using QObject::QObject;
  virtual ChartLayout layoutFor(const QSizeF& size) const;
  // How a change of data animates: 300 ms ease-out cubic unless a chart asks otherwise.
  virtual int animationMs() const { return 300; }
  virtual bool linearMotion() const { return false; }

 Q_SIGNALS:
  void changed();
};

class ChartPaint : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(ChartSource* source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
 public:
  explicit ChartPaint(QQuickItem* parent = nullptr);
  ChartSource* source() const { return source_; }
  void setSource(ChartSource* source);
  bool animating() const;
  void paint(QPainter* painter) override;

  // What is drawn now (mid-animation: between the old and the new layout) and where the animation ends.
  ChartLayout shown() const;
  const ChartLayout& target() const { return to_; }

  // The tip a touch at (x, y) shows, or -1.
  Q_INVOKABLE int tipAt(double x, double y) const;
  // {lines: [{text, size, weight}]} of tip `index`; empty when there is none.
  Q_INVOKABLE QVariantMap tip(int index) const;
  // Top-left corner for a tip of the given size, in this item's coordinates.
  Q_INVOKABLE QPointF placeTip(int index, double width, double height) const;

 Q_SIGNALS:
  void sourceChanged();
  void animatingChanged();

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void relayout(bool animate);
  QPointer<ChartSource> source_;
  ChartLayout from_, to_;
  double progress_ = 1;
  QVariantAnimation animation_;
};
