#include "core/clock.h"

#include <QTimeZone>
#include <atomic>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

namespace {
std::atomic<Clock*> g_clock{nullptr};
}

QDateTime Clock::indiaNow() const { return nowUtc().toOffsetFromUtc(5 * 3600 + 30 * 60); }
QDate Clock::indiaToday() const { return indiaNow().date(); }

Clock& Clock::instance() {
  static SystemClock system;
  Clock* c = g_clock.load();
  return c ? *c : system;
}

void Clock::setInstance(Clock* clock) { g_clock.store(clock); }

QDateTime SystemClock::nowUtc() const { return QDateTime::currentDateTimeUtc(); }

std::chrono::nanoseconds SystemClock::monotonic() const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

QCoro::Task<void> SystemClock::sleep(std::chrono::milliseconds d) { co_await QCoro::sleepFor(d); }

FakeClock::FakeClock(QDateTime start) : now_(start.toUTC()) {}

void FakeClock::advance(std::chrono::milliseconds d) {
  now_ = now_.addMSecs(d.count());
  mono_ += d;
  Q_EMIT advanced();
}

QCoro::Task<void> FakeClock::sleep(std::chrono::milliseconds d) {
  sleeps_.push_back(d);
  if (autoAdvance_) {
    advance(d);
    co_return;
  }
  const auto deadline = mono_ + d;
  while (mono_ < deadline) co_await qCoro(this, &FakeClock::advanced);
}
