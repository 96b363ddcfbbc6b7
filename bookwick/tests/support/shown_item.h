#pragma once
// Finding what a user sees by its object name.
#include <QList>
#include <QQuickItem>
#include <QString>

// The first visible item named `name` at or under `under`, nearest the top of the visual tree first;
// null when none is shown.
inline QQuickItem* firstShownNamed(QQuickItem* under, const QString& name) {
  QList<QQuickItem*> todo{under};
  while (!todo.isEmpty()) {
    QQuickItem* i = todo.takeFirst();
    if (!i) continue;
    if (i->objectName() == name && i->isVisible()) return i;
    todo.append(i->childItems());
  }
  return nullptr;
}

// The first visible item named `name` at or under `at`, in the visual tree's order (depth first); null when
// none is shown.
inline QQuickItem* firstShownDepthFirst(QQuickItem* at, const QString& name) {
  if (!at || !at->isVisible()) return nullptr;
  if (at->objectName() == name) return at;
  for (QQuickItem* c : at->childItems())
    if (QQuickItem* f = firstShownDepthFirst(c, name)) return f;
  return nullptr;
}

// The first item named `name` at or under `under`, shown or not, nearest the top of the visual tree first.
inline QQuickItem* firstNamed(QQuickItem* under, const QString& name) {
  QList<QQuickItem*> todo{under};
  while (!todo.isEmpty()) {
    QQuickItem* i = todo.takeFirst();
    if (!i) continue;
    if (i->objectName() == name) return i;
    todo.append(i->childItems());
  }
  return nullptr;
}

// A list scrolled to its end.
inline void scrollListToEnd(QQuickItem* list) {
  list->setProperty("contentY", list->property("originY").toDouble() + list->property("contentHeight").toDouble() - list->height());
}

// Every visible item named `name` at or under `under`, nearest the top of the visual tree first.
inline QList<QQuickItem*> allShownNamed(QQuickItem* under, const QString& name) {
  QList<QQuickItem*> out, todo{under};
  while (!todo.isEmpty()) {
    QQuickItem* i = todo.takeFirst();
    if (!i->isVisible()) continue;
    if (i->objectName() == name) out << i;
    todo << i->childItems();
  }
  return out;
}

// The first item named `name` at or under `at`, shown or not, in the visual tree's order (depth first).
inline QQuickItem* firstNamedDepthFirst(QQuickItem* at, const QString& name) {
  if (!at) return nullptr;
  if (at->objectName() == name) return at;
  for (QQuickItem* c : at->childItems())
    if (QQuickItem* f = firstNamedDepthFirst(c, name)) return f;
  return nullptr;
}
