#pragma once
// Pull-to-refresh over a deck: watches the drags that reach the scrolling lists inside it and reports a pull
// released past the mark with how deep the pulled list sits (the number of scrolling lists around it inside
// this area), so the owner decides which lists may refresh.
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class DeckPullArea : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal mark READ mark WRITE setMark NOTIFY changed)
  // How far the drag is towards the mark: 0 when none, 1 at the mark.
  Q_PROPERTY(qreal progress READ progress NOTIFY changed)
 public:
  explicit DeckPullArea(QQuickItem* parent = nullptr);
  qreal mark() const { return mark_; }
  void setMark(qreal mark);
  qreal progress() const { return progress_; }

  // The scrolling list nearest to `item` (itself or an ancestor) inside `area`, or null.
  static QQuickItem* listAround(QQuickItem* item, const QQuickItem* area);
  // The scrolling lists between `list` and `area`.
  static int depthOf(const QQuickItem* list, const QQuickItem* area);

 Q_SIGNALS:
  void changed();
  void pulled(int depth);

 protected:
  bool childMouseEventFilter(QQuickItem* item, QEvent* event) override;

 private:
  void setProgress(qreal p);
  qreal mark_ = 80;
  qreal progress_ = 0;
  QPointer<QQuickItem> list_;
  QPointF start_;
  bool tracking_ = false;
};
