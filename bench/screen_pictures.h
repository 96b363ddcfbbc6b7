// Pictures of a bench's pages, for comparing a page's look before and after a change to how it is made:
// with VELMORA_BENCH_PICTURES set to a folder, `save` writes the window as drawn now to <folder>/<name>.png
// (the same name again overwrites it). Without it, nothing is drawn or written.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <algorithm>
#include <functional>

namespace bench_pictures {

inline bool wanted() { return qEnvironmentVariableIsSet("VELMORA_BENCH_PICTURES"); }

// The window once nothing more is queued for it: what a user sees when the page has settled.
inline void save(QQuickWindow* window, const QString& name) {
  if (!wanted() || !window) return;
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const QDir dir(qEnvironmentVariable("VELMORA_BENCH_PICTURES"));
  (void)dir.mkpath(QStringLiteral("."));
  window->grabWindow().save(dir.filePath(name + QStringLiteral(".png")));
}

// The first item named `name` under `root`, breadth first.
inline QQuickItem* findItem(QQuickItem* root, const QString& name) {
  QList<QQuickItem*> todo{root};
  while (!todo.isEmpty()) {
    QQuickItem* i = todo.takeFirst();
    if (!i) continue;
    if (i->objectName() == name) return i;
    todo.append(i->childItems());
  }
  return nullptr;
}

// The list view `list` under `root` with its row at `fraction` of its rows shown at its top, then saved.
inline void saveScrolled(QQuickWindow* window, QQuickItem* root, const QString& list, double fraction, const QString& name) {
  if (!wanted()) return;
  QQuickItem* view = findItem(root, list);
  if (!view) return;
  // A page that holds its list at the top until the user scrolls lets it go, as a user's scroll does.
  if (view->property("pinTop").isValid()) view->setProperty("pinTop", false);
  const int count = view->property("count").toInt();
  const int row = std::clamp(int(count * fraction), 0, std::max(0, count - 1));
  QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 1 /* ListView.Beginning */));
  save(window, name);
}

}  // namespace bench_pictures
