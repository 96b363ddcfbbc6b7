#pragma once
// A one-signal object that several sources can poke, so a coroutine can wait for "any of these, or a
// time limit" in one await.
#include "core/signal_wait.h"

#include <QObject>
#include <chrono>
#include <qcoro/qcorotask.h>

class Wake : public QObject {
  Q_OBJECT
 public:
  void poke() { Q_EMIT woke(); }
  // True when poked before `limit` passed (a negative limit waits for ever).
  QCoro::Task<bool> wait(std::chrono::milliseconds limit) {
    co_return co_await waitForSignal(this, &Wake::woke, limit);
  }

 Q_SIGNALS:
  void woke();
};
