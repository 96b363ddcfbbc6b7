// A swipe deck made from its QML file in a window at a phone's size, timed to the first frame drawn once its
// state says it is ready, as the deck benches time one.
#pragma once

#include "made_page.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <QVariantMap>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace bench_decks {

struct DeckFrame {
  double ms = -1;      // to the first frame once ready; negative when none came within 10 s
  bool ready = false;  // whether the state said so at the end
};

// `changed` is the state's signal after which `ready(state)` is asked again. A deck that does not make is a
// bench that cannot run its case: it says why and ends the run.
template <typename State, typename Signal, typename Ready>
DeckFrame deckFirstFrame(QQmlEngine& engine, const QUrl& url, const QVariantMap& properties, Signal changed, Ready ready) {
  QQuickWindow window;
  window.resize(390, 844);
  window.show();
  QElapsedTimer t;
  bool done = false;
  qint64 at = -1;
  QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { if (done && at < 0) at = t.nsecsElapsed(); },
                   Qt::DirectConnection);
  t.start();
  QQmlComponent component(&engine, url);
  std::unique_ptr<QObject> made(component.createWithInitialProperties(properties));
  bench_kit::exitUnlessMade(component, made);
  auto* root = qobject_cast<QQuickItem*>(made.get());
  auto* state = qvariant_cast<State*>(root->property("deckState"));
  QObject::connect(state, changed, &window, [&] { done = ready(state); }, Qt::DirectConnection);
  root->setParentItem(window.contentItem());
  root->setSize(QSizeF(390, 844));
  done = ready(state);
  QElapsedTimer waited;
  waited.start();
  while (at < 0 && waited.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (done && at < 0) window.update();
  }
  root->setParentItem(nullptr);
  return {double(at) / 1e6, done};
}

}  // namespace bench_decks
