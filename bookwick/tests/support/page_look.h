#pragma once
// A page drawn in one look: the app's theme and text scale, its window at a size; and the state of the page
// the navigator shows.
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QObject>
#include <QQuickWindow>
#include <QSize>

// The app dark or light at `scale`, the harness's window at `size`, and `host` (a host item that does not
// follow its window) at that size too when given.
inline void useLook(QmlHarness& h, bool dark, double scale, QSize size, QObject* host = nullptr) {
  AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(scale));
  h.window()->resize(size);
  if (!host) return;
  host->setProperty("width", size.width());
  host->setProperty("height", size.height());
}

// The screen state of the page on top of the navigator, when it is a `State`.
template <typename State>
State* topPageState() {
  QObject* page = Navigator::instance().currentPage();
  return page ? qobject_cast<State*>(page->property("screenState").value<QObject*>()) : nullptr;
}
