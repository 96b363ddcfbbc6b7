// A page as a bench makes it from its component: one that does not make is a bench that cannot run its case,
// so it says why and ends the run; one made is placed in its window at a phone's size (or the one given) and
// shown.
#pragma once

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QSizeF>
#include <cstdio>
#include <cstdlib>

namespace bench_kit {

// `made`: what the component made (a pointer, owning or not).
template <class Made>
void exitUnlessMade(const QQmlComponent& component, const Made& made) {
  if (!made) {
    std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    std::exit(1);
  }
}

inline void placeShown(QQuickItem* root, QQuickWindow& window, QSize size = QSize(390, 844)) {
  window.resize(size);
  root->setParentItem(window.contentItem());
  root->setSize(QSizeF(size));
  window.show();
}

}  // namespace bench_kit
