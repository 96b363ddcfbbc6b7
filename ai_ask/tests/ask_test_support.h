#pragma once
// Small pieces the assistant's tests share: an event sink for the ask log and a bounded event-loop spin.
#include "ai_ask/ai_ask_telemetry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>

namespace ai_ask_fixture {

// Keeps every ask event logged through `fn()`, answering each with its own id.
struct Sink {
  QList<AskEvent> events;
  ai_ask::AiAskLogEvent fn() {
    return [this](const AskEvent& e) {
      events.append(e);
      return e.eventUuid();
    };
  }
};

// Spins the event loop until the condition holds (at most two seconds of real time).
template <typename F>
bool spinUntil(F done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

}  // namespace ai_ask_fixture
