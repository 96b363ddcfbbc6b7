#pragma once
// Finding what a user could see on a page by its object name, through both trees.
#include <QObject>
#include <QQuickItem>
#include <QString>
#include <vector>

// The first object named `name` at or under `start`, through the object tree and the visual tree (delegates
// of repeaters and loaders hang in the visual tree only). What is hidden under `start` (another tab, a
// closed panel) is passed over; `start` itself is looked in even when hidden. Null when there is none.
inline QObject* firstShownObject(QObject* start, const QString& name) {
  if (!start) return nullptr;
  std::vector<QObject*> pending{start};
  while (!pending.empty()) {
    QObject* o = pending.back();
    pending.pop_back();
    if (auto* item = qobject_cast<QQuickItem*>(o); item && !item->isVisible() && o != start) continue;
    if (o->objectName() == name) return o;
    for (QObject* child : o->children()) pending.push_back(child);
    if (auto* item = qobject_cast<QQuickItem*>(o))
      for (QQuickItem* child : item->childItems())
        if (child->parent() != o) pending.push_back(child);
  }
  return nullptr;
}

// The first visible item named `name` at or under `under`, depth first with later children first: what is
// drawn over its siblings (a dialog over the page) is found before them. Null when none is shown.
inline QQuickItem* topmostShownNamed(QQuickItem* under, const QString& name) {
  std::vector<QQuickItem*> pending{under};
  while (!pending.empty()) {
    QQuickItem* item = pending.back();
    pending.pop_back();
    if (!item || !item->isVisible()) continue;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) pending.push_back(child);
  }
  return nullptr;
}
