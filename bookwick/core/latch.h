#pragma once
// A latch that fires once, and waiting for any of several latches.
#include "core/wake.h"

#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

struct Latch {
  bool set = false;
  Wake wake;
  void fire() {
    if (set) return;
    set = true;
    wake.poke();
  }
};

// Returns once any of the latches has fired.
QCoro::Task<void> waitAny(std::vector<std::shared_ptr<Latch>> latches);
QCoro::Task<void> waitFor(std::shared_ptr<Latch> latch);
