#pragma once
// Finding an item by its object name in the visual tree's own order, hidden ones too: for checks of what a
// page keeps hidden, and for delegates (a repeater's rows are no QObject children of their page).
#include <QQuickItem>
#include <QString>

// The first item named `name` at or under `at`, shown or not, depth first; null when there is none.
inline QQuickItem* firstNamedDepthFirst(QQuickItem* at, const QString& name) {
  if (!at) return nullptr;
  if (at->objectName() == name) return at;
  for (QQuickItem* c : at->childItems())
    if (QQuickItem* f = firstNamedDepthFirst(c, name)) return f;
  return nullptr;
}
