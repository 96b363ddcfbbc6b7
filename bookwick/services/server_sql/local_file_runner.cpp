/*
 * Runs a batch on a pool thread and hands its result, or the exception it threw, to the awaiting
 * coroutine.
 */
#include "services/server_sql/local_file_runner.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <exception>

namespace {

struct LfrOutcome {
  std::optional<LocalResult> value;
  // Set only when value is empty, so lfrAwait must test it before dereferencing value.
  std::exception_ptr error;
};

QCoro::Task<LocalResult> lfrAwait(QFuture<LfrOutcome> future) {
  LfrOutcome out = co_await future;
  if (out.error) std::rethrow_exception(out.error);
  co_return std::move(*out.value);
}

}  // namespace

LocalFileRunner::LocalFileRunner(QString path, QString key, LocalRunOptions options)
    : path_(std::move(path)), key_(std::move(key)), options_(options) {}

QCoro::Task<LocalResult> LocalFileRunner::run(std::vector<LocalStatement> statements) const {
  // The lambda holds its own path, key, options and statements, so the runner may be destroyed
  // before the batch ends.
  QFuture<LfrOutcome> future =
      QtConcurrent::run([path = path_, key = key_, options = options_, statements = std::move(statements)] {
        LfrOutcome out;
        try {
          out.value.emplace(runLocalStatements(path, key, statements, options));
        } catch (...) {
          out.error = std::current_exception();
        }
        return out;
      });
  return lfrAwait(std::move(future));
}
