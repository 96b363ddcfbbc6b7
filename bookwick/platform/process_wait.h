#pragma once
// Starting a process and waiting for its end, each with a time limit, on waits whose late signals land on
// shared state: the library's own process waits keep their frame in a queued slot, which a signal queued
// just before the limit then calls on a frame already gone.
#include "core/wake.h"

#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <qcoro/qcorotask.h>

namespace process_wait {

// True once the process has started (even if it has ended since); false when it could not start or
// `limit` passed first.
inline QCoro::Task<bool> start(QProcess& process, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  Wake wake;
  bool started = false;
  QObject::connect(&process, &QProcess::started, &wake, [&started, &wake] {
    started = true;
    wake.poke();
  });
  QObject::connect(&process, &QProcess::errorOccurred, &wake, &Wake::poke);
  process.start();
  if (process.state() == QProcess::Starting) co_await wake.wait(limit);
  co_return started || process.state() == QProcess::Running;
}

// True when the process is not running (any more) within `limit`; a negative limit waits for ever.
inline QCoro::Task<bool> finish(QProcess& process, std::chrono::milliseconds limit) {
  if (process.state() == QProcess::NotRunning) co_return true;
  Wake wake;
  QObject::connect(&process, &QProcess::finished, &wake, &Wake::poke);
  QObject::connect(&process, &QProcess::errorOccurred, &wake, &Wake::poke);
  QElapsedTimer clock;
  clock.start();
  // An error other than the end (a failed write) leaves it running: the wait goes on for the end.
  while (process.state() != QProcess::NotRunning) {
    std::chrono::milliseconds left = limit;
    if (limit.count() >= 0) {
      left = std::max(std::chrono::milliseconds(0), limit - std::chrono::milliseconds(clock.elapsed()));
      if (left.count() == 0) break;
    }
    auto woken = wake.wait(left);
    if (!co_await std::move(woken)) break;
  }
  co_return process.state() == QProcess::NotRunning;
}

}  // namespace process_wait
