#pragma once
// How a scripted reply arrives: after the next of a queue of delays (at once when none is left), or not at
// all when the test has the call fail as offline by then.
#include "core/errors.h"

#include <QCoroTimer>
#include <QString>
#include <chrono>
#include <deque>
#include <qcoro/qcorotask.h>

// `fail` is read after the wait, so a test can take the line down while a reply is on its way.
inline QCoro::Task<void> replyDelay(std::deque<std::chrono::milliseconds>& delays, const bool& fail) {
  std::chrono::milliseconds wait{0};
  if (!delays.empty()) {
    wait = delays.front();
    delays.pop_front();
  }
  if (wait > std::chrono::milliseconds{0}) co_await QCoro::sleepFor(wait);
  if (fail) throw TransportError(TransportError::Kind::Other, QStringLiteral("offline"));
}
