#pragma once
// Every shown item of a name, for checks over all of a list's rows or a page's headings at once.
#include <QList>
#include <QQuickItem>
#include <QString>

// The visible items named `name` at or under `under`, nearest the top of the visual tree first.
inline QList<QQuickItem*> allShownNamed(QQuickItem* under, const QString& name) {
  QList<QQuickItem*> out;
  QList<QQuickItem*> todo{under};
  while (!todo.isEmpty()) {
    QQuickItem* i = todo.takeFirst();
    if (!i || !i->isVisible()) continue;
    if (i->objectName() == name) out << i;
    todo += i->childItems();
  }
  return out;
}
