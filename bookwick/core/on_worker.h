#pragma once
// Runs a job on a pooled thread and gives its result on the caller's thread, or rethrows the job's own
// failure there (QtConcurrent alone would wrap it). For work that would hold the UI thread: typing a
// large reply, freeing it. Start it into a named task, then co_await that: GCC 12 mishandles a lambda
// temporary inside a co_await expression.
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>

template <typename F, typename T = std::invoke_result_t<F&>>
QCoro::Task<T> onWorker(F job) {
  struct Outcome {
    std::optional<T> value;
    std::exception_ptr failure;
  };
  // The outcome comes back through a holder of its own, not the future's result store: the store hands out
  // copies, and copying (then freeing) a large result on this thread is the very wait the worker spares it.
  auto outcome = std::make_shared<Outcome>();
  // Named, not a temporary of the co_await expression: GCC 12 destroys such temporaries twice.
  QFuture<void> running = QtConcurrent::run([job = std::move(job), outcome]() mutable {
    try {
      outcome->value.emplace(job());
    } catch (...) {
      outcome->failure = std::current_exception();
    }
  });
  // Awaited through a watcher, whose end always comes from this thread's event loop: a job that ended
  // before it was awaited then lands as one that ends later does, never inside the caller's own call.
  QFutureWatcher<void> watcher;
  auto ended = qCoro(&watcher, &QFutureWatcher<void>::finished);
  watcher.setFuture(running);
  co_await std::move(ended);
  if (outcome->failure) std::rethrow_exception(outcome->failure);
  co_return std::move(*outcome->value);
}

// Frees `held` on a pooled thread: tens of thousands of parsed rows take tens of milliseconds to free, which
// the screen's thread need not wait for. Only for a value nothing else on this thread still reads.
template <typename T>
void freeOnWorker(T held) {
  QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { T gone = std::move(held); });
}
