#pragma once
// Finding items of a loaded page by name, through the visual tree (a Repeater's rows are not QObject children).
#include <QQuickItem>
#include <QString>

// Every item named `name` under `root`, walking the visual tree (a Repeater's rows are not QObject children).
inline QList<QQuickItem*> itemsNamed(QObject* root, const QString& name) {
  QList<QQuickItem*> out;
  QList<QQuickItem*> stack{qobject_cast<QQuickItem*>(root)};
  while (!stack.isEmpty()) {
    QQuickItem* item = stack.takeLast();
    if (!item) continue;
    if (item->objectName() == name) out << item;
    stack << item->childItems();
  }
  return out;
}

inline bool visibleNamed(QObject* root, const QString& name) {
  for (auto* item : itemsNamed(root, name))
    if (item->isVisible()) return true;
  return false;
}

inline QString textNamed(QObject* root, const QString& name) {
  for (auto* item : itemsNamed(root, name))
    if (item->isVisible()) return item->property("text").toString();
  return {};
}

