#include "core/async.h"

#include "core/log.h"

namespace async_detail {
QCoro::Task<void> runAndLog(QCoro::Task<void> task, QString prefix) {
  try {
    co_await std::move(task);
  } catch (const std::exception& e) {
    vlog::print(prefix + errorText(e));
  } catch (...) {
    vlog::print(prefix + QStringLiteral("unknown error"));
  }
}
}  // namespace async_detail

void NextTurn::await_suspend(std::coroutine_handle<> resume) const {
  // A posted call, not a zero timer: timers wait while other events keep coming, posted calls do not.
  thread_local QObject host;
  QMetaObject::invokeMethod(&host, [resume] { resume.resume(); }, Qt::QueuedConnection);
}

void launchAndLog(QCoro::Task<void> task, const QString& prefix) {
  // Dropping the returned task detaches it; the coroutine frees itself when done.
  async_detail::runAndLog(std::move(task), prefix);
}
