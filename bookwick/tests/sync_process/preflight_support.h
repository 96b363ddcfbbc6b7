#pragma once
// What the preflight sheet's tests share: a beat the test gives by hand, and waiting on the event loop.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <chrono>
#include <functional>

#include "widgets/company_preflight/company_preflight_sheet.h"

namespace preflight_test {

// The sheet's beat, given by the test: `beat()` is one tick of the re-poll.
class ManualBeat final : public PreflightBeat {
 public:
  using PreflightBeat::PreflightBeat;
  void start(std::chrono::milliseconds every) override {
    this->every = every;
    running = true;
  }
  void stop() override { running = false; }
  void tick() {
    if (running) Q_EMIT beat();
  }
  std::chrono::milliseconds every{0};
  bool running = false;
};

inline bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QTest::qWait(5);
  return done();
}

}  // namespace preflight_test
