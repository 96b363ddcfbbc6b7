#pragma once
// Coroutine helpers shared by every area.
// Two traps of the QCoro in use: `co_return x;` with a non-const lvalue x (a member, a map entry) moves
// x out, so return a copy; and QCoro::waitFor never returns when the task throws (use waitForTask).
#include "core/errors.h"
#include "core/signal_wait.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>
#include <type_traits>

namespace async_detail {
class Signal : public QObject {
  Q_OBJECT
 Q_SIGNALS:
  void fired();
};
QCoro::Task<void> runAndLog(QCoro::Task<void> task, QString prefix);
}  // namespace async_detail

// Lets the thread's event loop take one turn before the coroutine goes on. A chain of answers already at
// hand (a shared read handed on) would otherwise run to its end without the UI thread ever repainting.
struct NextTurn {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> resume) const;
  void await_resume() const noexcept {}
};
inline NextTurn nextTurn() { return {}; }

// "Starts without waiting": the task runs on; a failure is written to the diagnostic log as
// prefix + the error's sentence, never thrown at anyone.
void launchAndLog(QCoro::Task<void> task, const QString& prefix);

// Waits at most `limit` (real time: it guards real I/O) for the task; then throws TimeoutError with the
// sentence given. The task itself runs on and its late result is dropped.
template <typename T>
QCoro::Task<T> withTimeout(QCoro::Task<T> task, std::chrono::milliseconds limit, QString sentence) {
  struct State {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    bool finished = false;
    async_detail::Signal signal;
  };
  auto state = std::make_shared<State>();
  [](QCoro::Task<T> t, std::shared_ptr<State> s) -> QCoro::Task<void> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(t);
      } else {
        s->value.emplace(co_await std::move(t));
      }
    } catch (...) {
      s->error = std::current_exception();
    }
    s->finished = true;
    Q_EMIT s->signal.fired();
  }(std::move(task), state);
  if (!state->finished) co_await waitForSignal(&state->signal, &async_detail::Signal::fired, limit);
  if (!state->finished) throw TimeoutError(sentence);
  if (state->error) std::rethrow_exception(state->error);
  if constexpr (!std::is_void_v<T>) co_return std::move(*state->value);
}

// Blocks on a nested event loop until the task ends and gives its result or rethrows its failure.
// (QCoro::waitFor alone never returns when the task throws: always use this one.)
template <typename T>
T waitForTask(QCoro::Task<T> task) {
  std::exception_ptr error;
  auto guarded =
      [](QCoro::Task<T> t,
         std::exception_ptr& err) -> QCoro::Task<std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(t);
        co_return true;
      } else {
        co_return std::optional<T>(co_await std::move(t));
      }
    } catch (...) {
      err = std::current_exception();
    }
    co_return {};
  };
  auto result = QCoro::waitFor(guarded(std::move(task), error));
  if (error) std::rethrow_exception(error);
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

// Runs jobs one at a time in the order they were queued; a failing job does not stop the queue.
class SerialQueue : public QObject {
  Q_OBJECT
 public:
  template <typename F>
  std::invoke_result_t<F> run(F job) {
    const quint64 ticket = next_++;
    // Several turns can move before the loop runs: wait for the signal once per pass, never twice.
    while (ticket != serving_) co_await waitForSignal(this, &SerialQueue::turnMoved, std::chrono::milliseconds(-1));
    Turn turn(this);
    co_return co_await job();
  }
  bool idle() const { return next_ == serving_; }

 Q_SIGNALS:
  void turnMoved();

 private:
  struct Turn {
    explicit Turn(SerialQueue* q) : q_(q) {}
    ~Turn() {
      ++q_->serving_;
      Q_EMIT q_->turnMoved();
    }
    SerialQueue* q_;
  };
  quint64 next_ = 0;
  quint64 serving_ = 0;
};

// Lets a screen drop a late reply: take a token before a request, and after the await use the reply
// only while the token is still current.
class RequestToken {
 public:
  quint64 next() { return ++current_; }
  bool isCurrent(quint64 token) const { return token == current_; }
  void invalidate() { ++current_; }
  quint64 current() const { return current_; }

 private:
  quint64 current_ = 0;
};
