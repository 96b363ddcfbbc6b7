#pragma once
// Waits for one emission of a signal, or a time limit. QCoro's own signal awaiter with a time-out keeps
// `this` of the awaiter in a queued slot: when the signal is queued just before the time-out resumes the
// coroutine, the slot later runs on a destroyed frame. Here every late call lands on shared state instead.
#include <QObject>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <memory>

namespace signal_wait_detail {
struct State {
  std::coroutine_handle<> waiting;
  QMetaObject::Connection connection;
  std::unique_ptr<QTimer> timer;
  bool done = false;
  bool fired = false;

  void finish(bool byFiring) {
    if (done) return;
    done = true;
    fired = byFiring;
    QObject::disconnect(connection);
    // The timer may be the caller of this very function: let it go once control is back in the loop.
    if (timer) {
      timer->stop();
      timer.release()->deleteLater();
    }
    if (waiting) std::exchange(waiting, {}).resume();
  }
};

template <typename T, typename Signal>
struct Awaiter {
  T* object;
  Signal signal;
  std::chrono::milliseconds limit;
  std::shared_ptr<State> state = std::make_shared<State>();

  bool await_ready() const noexcept { return object == nullptr; }
  void await_suspend(std::coroutine_handle<> handle) {
    state->waiting = handle;
    std::shared_ptr<State> s = state;
    state->connection = QObject::connect(
        object, signal, object, [s](auto&&...) { s->finish(true); }, Qt::QueuedConnection);
    if (limit.count() >= 0) {
      state->timer = std::make_unique<QTimer>();
      state->timer->setSingleShot(true);
      // A weak reference: the timer belongs to the state, so a strong one would keep both alive for ever.
      std::weak_ptr<State> weak = state;
      QObject::connect(state->timer.get(), &QTimer::timeout, [weak] {
        if (auto s = weak.lock()) s->finish(false);
      });
      state->timer->start(limit);
    }
  }
  // True when the signal came before the limit.
  bool await_resume() const noexcept { return state->fired; }
};
}  // namespace signal_wait_detail

// co_await waitForSignal(obj, &Obj::signal, limit): true when it fired in time; a negative limit waits
// for ever. The object must outlive the wait or be destroyed (which drops the connection).
template <typename T, typename Signal>
signal_wait_detail::Awaiter<T, Signal> waitForSignal(T* object, Signal signal, std::chrono::milliseconds limit) {
  return {object, signal, limit};
}
