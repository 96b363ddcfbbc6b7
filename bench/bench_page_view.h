// A page made from its QML file in a window of its own at a phone's size (or the one given), as the page
// benches time it: made with its opening properties, drawn on demand, its state read by the page's property.
#pragma once

#include "frame_clock.h"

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
#include <memory>

namespace bench_kit {

struct PageView {
  std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
  std::unique_ptr<QQuickItem> root;

  // A page that does not make is a bench that cannot run its case: it says why and ends the run.
  PageView(QQmlEngine& engine, const QUrl& url, const QVariantMap& props, QSize size = QSize(390, 844)) {
    QQmlComponent component(&engine, url);
    QObject* made = component.createWithInitialProperties(props);
    if (!made) {
      std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
      std::exit(1);
    }
    root.reset(qobject_cast<QQuickItem*>(made));
    window->resize(size);
    root->setParentItem(window->contentItem());
    root->setSize(QSizeF(size));
    window->show();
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

}  // namespace bench_kit
