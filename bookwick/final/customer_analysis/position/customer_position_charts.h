#pragma once
// The painted parts of the position reports. Their geometry lives in plain structs (OverdueTrendGeometry and
// those of the trend screen), tested as tables; these items only paint it.
#include <QColor>
#include <QQuickPaintedItem>
#include <qqmlintegration.h>

// The overdue movement's two-point trend, or its flat placeholder when not drawable.
class OverdueTrendItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool drawable MEMBER drawable_ NOTIFY lookChanged)
  Q_PROPERTY(double earlierValue MEMBER earlier_ NOTIFY lookChanged)
  Q_PROPERTY(double latestValue MEMBER latest_ NOTIFY lookChanged)
  Q_PROPERTY(QColor lineColor MEMBER line_ NOTIFY lookChanged)
  Q_PROPERTY(QColor borderColor MEMBER border_ NOTIFY lookChanged)
  Q_PROPERTY(QColor cardColor MEMBER card_ NOTIFY lookChanged)
  Q_PROPERTY(QColor mutedColor MEMBER muted_ NOTIFY lookChanged)
 public:
  explicit OverdueTrendItem(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
 Q_SIGNALS:
  void lookChanged();

 private:
  bool drawable_ = false;
  double earlier_ = 0, latest_ = 0;
  QColor line_, border_, card_, muted_;
};

// One bar of a month's pair: its signed fraction above or below the middle line.
class TrendBarItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double fraction MEMBER fraction_ NOTIFY lookChanged)
  Q_PROPERTY(QColor fillColor MEMBER fill_ NOTIFY lookChanged)
  Q_PROPERTY(QColor lineColor MEMBER line_ NOTIFY lookChanged)
 public:
  explicit TrendBarItem(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
 Q_SIGNALS:
  void lookChanged();

 private:
  double fraction_ = 0;
  QColor fill_, line_;
};

// The closing line across every month of the reply, the selected month's dot larger.
class ClosingTrendItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QList<qreal> values MEMBER values_ NOTIFY lookChanged)
  Q_PROPERTY(int selected MEMBER selected_ NOTIFY lookChanged)
  Q_PROPERTY(QColor lineColor MEMBER line_ NOTIFY lookChanged)
  Q_PROPERTY(QColor dotColor MEMBER dot_ NOTIFY lookChanged)
 public:
  explicit ClosingTrendItem(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
 Q_SIGNALS:
  void lookChanged();

 private:
  QList<qreal> values_;
  int selected_ = -1;
  QColor line_, dot_;
};
