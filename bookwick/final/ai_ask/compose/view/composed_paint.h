#pragma once
// The composed view's painted pieces: a rounded bar on its track, the diverging change bar, and the trend's
// column chart. Their geometry is the kit's plain functions; these items only paint it.
#include <QColor>
#include <QQuickPaintedItem>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace compose {

class ComposedBarPaint : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double fraction MEMBER fraction_ NOTIFY changed)
  Q_PROPERTY(QColor color MEMBER color_ NOTIFY changed)
  Q_PROPERTY(QColor track MEMBER track_ NOTIFY changed)
  Q_PROPERTY(double fillWidth READ fillWidth NOTIFY changed)
 public:
  explicit ComposedBarPaint(QQuickItem* parent = nullptr);
  void paint(QPainter* p) override;
  double fillWidth() const;

 Q_SIGNALS:
  void changed();

 private:
  double fraction_ = 0;
  QColor color_, track_;
};

class ComposedDivergingPaint : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double difference MEMBER difference_ NOTIFY changed)
  Q_PROPERTY(double range MEMBER scale_ NOTIFY changed)
  Q_PROPERTY(QColor fill MEMBER fill_ NOTIFY changed)
  Q_PROPERTY(QColor track MEMBER track_ NOTIFY changed)
  Q_PROPERTY(QColor axisColor MEMBER axis_ NOTIFY changed)
  Q_PROPERTY(double endWidth MEMBER endWidth_ NOTIFY changed)
  Q_PROPERTY(QRectF fillRect READ fillRect NOTIFY geometryMoved)
  Q_PROPERTY(QRectF axisRect READ axisRect NOTIFY geometryMoved)
  Q_PROPERTY(int side READ side NOTIFY geometryMoved)
 public:
  explicit ComposedDivergingPaint(QQuickItem* parent = nullptr);
  void paint(QPainter* p) override;
  QRectF fillRect() const;
  QRectF axisRect() const;
  int side() const;

 Q_SIGNALS:
  void changed();
  void geometryMoved();

 protected:
  void geometryChange(const QRectF& next, const QRectF& old) override;

 private:
  double difference_ = 0, scale_ = 0, endWidth_ = 14;
  QColor fill_, track_, axis_;
};

// One month of the trend: its spoken label and its two figures (b only when compared).
struct ComposedTrendSpot {
  Q_GADGET
  QML_VALUE_TYPE(composedTrendSpot)
  Q_PROPERTY(QString label MEMBER label)
 public:
  QString label;
  std::optional<double> a, b;
  bool operator==(const ComposedTrendSpot&) const = default;
};

class ComposedTrendPaint : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QList<compose::ComposedTrendSpot> points MEMBER points_ NOTIFY changed)
  // The points' labels, one per column, for what reads the chart aloud.
  Q_PROPERTY(QStringList labels READ labels NOTIFY changed)
  Q_PROPERTY(bool two MEMBER two_ NOTIFY changed)
  Q_PROPERTY(QColor colorA MEMBER colorA_ NOTIFY changed)
  Q_PROPERTY(QColor colorB MEMBER colorB_ NOTIFY changed)
 public:
  explicit ComposedTrendPaint(QQuickItem* parent = nullptr);
  void paint(QPainter* p) override;
  // The painted columns: {point, series, x, y, width, height}.
  Q_INVOKABLE QVariantList columns() const;
  QStringList labels() const;

 Q_SIGNALS:
  void changed();

 private:
  QList<ComposedTrendSpot> points_;
  bool two_ = false;
  QColor colorA_, colorB_;
};

}  // namespace compose
