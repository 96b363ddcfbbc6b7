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
