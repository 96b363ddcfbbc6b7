#pragma once
// A one-signal object that several sources can poke, so a coroutine can wait for "any of these, or a
// time limit" in one await.
#include <QObject>
#include <chrono>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

class Wake : public QObject {
  Q_OBJECT
 public:
  void poke() { Q_EMIT woke(); }
  // True when poked before `limit` passed (a negative limit waits for ever).
  QCoro::Task<bool> wait(std::chrono::milliseconds limit) {
    const auto result = co_await qCoro(this, &Wake::woke, limit);
    co_return result.has_value();
  }

 Q_SIGNALS:
  void woke();
};
