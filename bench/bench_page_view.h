// A page made from its QML file in a window of its own at a phone's size (or the one given), as the page
// benches time it: made with its opening properties, drawn on demand, its state read by the page's property.
#pragma once

#include "bench_kit.h"
#include "made_page.h"
#include "frame_clock.h"

#include <QElapsedTimer>
#include <QList>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QUrl>
#include <QVariantMap>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace bench_kit {

// Milliseconds from `since` to the first frame swapped after `done` holds; -1 when it never does.
inline double toFirstFrame(QQuickWindow* window, const QElapsedTimer& since, const std::function<bool()>& done) {
  if (!waitFor(done)) return -1;
  bool swapped = false;
  const auto c = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { swapped = true; });
  window->update();
  waitFor([&] { return swapped; });
  QObject::disconnect(c);
  return double(since.nsecsElapsed()) / 1e6;
}

// Milliseconds from `replied` to the first frame drawn after `act()` once `answered` and `ready()` hold (the
// window is asked to draw again while the answer is in); -1 when none came within a minute.
inline double frameAfterReply(QQuickWindow* window, const bool& answered, const QElapsedTimer& replied,
                              const std::function<void()>& act, const std::function<bool()>& ready) {
  bool drawn = false;
  double ms = -1;
  const auto c = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
    if (!drawn && answered && ready()) {
      drawn = true;
      ms = double(replied.nsecsElapsed()) / 1e6;
    }
  });
  act();
  QElapsedTimer limit;
  limit.start();
  while (!drawn && limit.elapsed() < 60000) {
    if (answered) window->update();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  QObject::disconnect(c);
  return ms;
}

// Milliseconds to make the page from its file in a window of its own at a phone's size and draw it once
// (after `beforeDraw(page)`, where the page must first settle). A page that does not make ends the run, saying why.
inline double makeToFirstFrame(QQmlEngine& engine, const QUrl& url, const QVariantMap& props,
                               const std::function<void(QQuickItem*)>& beforeDraw = {}) {
  QElapsedTimer t;
  t.start();
  QQuickWindow window;
  QQmlComponent component(&engine, url);
  std::unique_ptr<QObject> made(component.createWithInitialProperties(props));
  bench_kit::exitUnlessMade(component, made);
  auto* root = qobject_cast<QQuickItem*>(made.get());
  bench_kit::placeShown(root, window);
  if (beforeDraw) beforeDraw(root);
  bench_frame::drawNow(&window);
  const double ms = msSince(t);
  root->setParentItem(nullptr);
  return ms;
}

struct PageView {
  std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
  std::unique_ptr<QQuickItem> root;

  // A page that does not make is a bench that cannot run its case: it says why and ends the run.
  PageView(QQmlEngine& engine, const QUrl& url, const QVariantMap& props, QSize size = QSize(390, 844)) {
    QQmlComponent component(&engine, url);
    QObject* made = component.createWithInitialProperties(props);
    bench_kit::exitUnlessMade(component, made);
    root.reset(qobject_cast<QQuickItem*>(made));
    placeShown(root.get(), *window, size);
  }

  // The page's state, as the page holds it in `stateProperty`.
  template <class T = QObject>
  T* screenState(const char* stateProperty = "screenState") const {
    return qobject_cast<T*>(root->property(stateProperty).value<QObject*>());
  }

  void frame() { bench_frame::drawNow(window.get()); }

  // The first item of that name under the page, nearest first.
  QQuickItem* find(const QString& name) const {
    QList<QQuickItem*> todo{root.get()};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeFirst();
      if (i->objectName() == name) return i;
      todo.append(i->childItems());
    }
    return nullptr;
  }
};

// A page made from its file, its state (the page's `screenState`) read once it is made.
struct PageWithState : PageView {
  QObject* state = screenState();
  PageWithState(QQmlEngine& engine, const QString& url, const QVariantMap& props) : PageView(engine, QUrl(url), props) {}
};

}  // namespace bench_kit
