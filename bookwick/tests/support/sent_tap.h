#pragma once
// A tap delivered straight to the window as one press and one release at an item's centre, with no pointer
// move before it (a view that must not depend on hover sees only the click).
#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

inline void sendTapAt(QQuickItem* item) {
  const QPointF p = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QQuickWindow* w = item->window();
  for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(t, p, p, w->mapToGlobal(p), Qt::LeftButton, t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  }
}
