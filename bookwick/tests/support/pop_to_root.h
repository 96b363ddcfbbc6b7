#pragma once
// Leaving the navigator as a test found it: every page over the first one popped, each given time to go.
#include "kits/base/navigator.h"
#include "tests/support/qml_harness.h"

inline void popToRoot(QmlHarness& h) {
  while (Navigator::instance().depth() > 1) {
    Navigator::instance().pop();
    h.settle(10);
  }
}
