#pragma once
// The tie line's mark, painted at its size: a check mark when the statement ties, an error outline (a
// ring with an exclamation) when it does not.
#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class StatementMark : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool ties READ ties WRITE setTies NOTIFY changed)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
 public:
  explicit StatementMark(QQuickItem* parent = nullptr);
  bool ties() const { return ties_; }
  void setTies(bool t);
  QColor color() const { return color_; }
  void setColor(const QColor& c);
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void changed();

 private:
  bool ties_ = true;
  QColor color_;
};
