#pragma once
// The program's root window, for tests that drive whole screens on its navigator.
#include "tests/support/qml_harness.h"

#include <QQuickWindow>
#include <QSize>
#include <QUrl>
#include <memory>

namespace main_window {

// Main.qml in a new harness (animations stepped unless `stepped` is false), the window at `size`, shown
// and settled: the root object, or null when Main.qml did not load.
inline QObject* load(std::unique_ptr<QmlHarness>& harness, QSize size, bool stepped = true) {
  harness = std::make_unique<QmlHarness>();
  if (stepped) harness->stepAnimations();
  QObject* root = harness->load(QUrl(QStringLiteral("qrc:/Velmora/Main.qml")));
  if (!root) return nullptr;
  harness->window()->resize(size);
  harness->window()->show();
  harness->settle();
  return root;
}

}  // namespace main_window
