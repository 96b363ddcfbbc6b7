// Pictures of a bench's pages, for comparing a page's look before and after a change to how it is made:
// with VELMORA_BENCH_PICTURES set to a folder, `save` writes the window as drawn now to <folder>/<name>.png
// (the same name again overwrites it). Without it, nothing is drawn or written.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace bench_pictures {

inline bool wanted() { return !qEnvironmentVariable("VELMORA_BENCH_PICTURES").isEmpty(); }

// The window as its next frame draws it, with nothing more run first.
inline void saveNow(QQuickWindow* window, const QString& name);

// The event loop run for `ms` of wall time: what a page reads or makes after its first frame comes in.
inline void settle(int ms = 300) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The window once the page has settled: what a user sees of it.
inline void save(QQuickWindow* window, const QString& name) {
  if (!wanted() || !window) return;
  settle();
  saveNow(window, name);
}

inline void saveNow(QQuickWindow* window, const QString& name) {
  if (!wanted() || !window) return;
  const QDir dir(qEnvironmentVariable("VELMORA_BENCH_PICTURES"));
  (void)dir.mkpath(QStringLiteral("."));
  window->grabWindow().save(dir.filePath(name + QStringLiteral(".png")));
  // The items made, to see what a change to a page's making saves.
  int items = 0;
  QList<QQuickItem*> todo{window->contentItem()};
  while (!todo.isEmpty()) {
    ++items;
    todo.append(todo.takeFirst()->childItems());
  }
  std::fprintf(stderr, "picture %s: %d items\n", qPrintable(name), items);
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

// The list view `list` under `root` with its row at `fraction` of its rows shown at its top (a Flickable:
// scrolled to `fraction` of its reach), then saved.
inline void saveScrolled(QQuickWindow* window, QQuickItem* root, const QString& list, double fraction, const QString& name) {
  if (!wanted()) return;
  QQuickItem* view = findItem(root, list);
  if (!view) return;
  settle();
  // A page that holds its list at the top until the user scrolls lets it go, as a user's scroll does.
  if (view->property("pinTop").isValid()) view->setProperty("pinTop", false);
  if (view->property("count").isValid()) {
    const int count = view->property("count").toInt();
    const int row = std::clamp(int(count * fraction), 0, std::max(0, count - 1));
    QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 1 /* ListView.Beginning */));
  } else {
    // A Flickable: the point at `fraction` of what it can scroll.
    const double span = view->property("contentHeight").toDouble() - view->height();
    view->setProperty("contentY", std::max(0.0, span) * fraction);
  }
  save(window, name);
}

}  // namespace bench_pictures
