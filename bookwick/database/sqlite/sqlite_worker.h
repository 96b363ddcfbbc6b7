#pragma once
// One owner for one database connection: jobs run one at a time, in the order they were queued, on one
// worker thread that holds the connection, so the UI thread never waits on SQLite and nothing else
// touches the handle. A job's failure comes back to the awaiting caller.
#include "database/sqlite/sqlite_db.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <optional>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>
#include <type_traits>

namespace sqlite_worker_detail {
template <typename R>
struct Outcome {
  std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> value{};
  std::exception_ptr error;
};
}  // namespace sqlite_worker_detail

class SqliteWorker {
  template <typename R>
  using Outcome = sqlite_worker_detail::Outcome<R>;

 public:
  SqliteWorker();
  // Waits for the queued jobs, then closes the connection.
  ~SqliteWorker();
  SqliteWorker(const SqliteWorker&) = delete;
  SqliteWorker& operator=(const SqliteWorker&) = delete;

  // Runs job(SqliteDb&) on the worker. The connection starts closed: the first job opens it.
  // GCC 12 destroys a lambda with by-value captures twice when it is a temporary inside a co_await
  // expression (or a coroutine's parameter), so in a coroutine write
  //   auto job = worker.run([values](SqliteDb& db) { ... });
  //   co_await std::move(job);
  // and never `co_await worker.run([values](...) {...})`. For the same reason run is not a coroutine.
  template <typename F>
  QCoro::Task<std::invoke_result_t<F, SqliteDb&>> run(F job) {
    using R = std::invoke_result_t<F, SqliteDb&>;
    QFuture<Outcome<R>> future = QtConcurrent::run(&pool_, [this, job = std::move(job)]() mutable {
      Outcome<R> out;
      try {
        if constexpr (std::is_void_v<R>) {
          job(db_);
          out.value = true;
        } else {
          out.value.emplace(job(db_));
        }
      } catch (...) {
        out.error = std::current_exception();
      }
      return out;
    });
    return awaitOutcome<R>(std::move(future));
  }

 private:
  template <typename R>
  static QCoro::Task<R> awaitOutcome(QFuture<Outcome<R>> future) {
    Outcome<R> out = co_await future;
    if (out.error) std::rethrow_exception(out.error);
    if constexpr (!std::is_void_v<R>) co_return std::move(*out.value);
  }

  QThreadPool pool_;
  SqliteDb db_;
};
