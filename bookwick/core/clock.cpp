/*
 * Supplies time from either the system or a hand-moved fake, chosen by one process-wide pointer.
 * The system clock waits on Qt timers; the fake keeps a list of sleepers that advance() wakes
 * through the event loop. Both clocks override callAfter(), whose base version runs on sleep().
 */
#include "core/clock.h"

#include <QPointer>
#include <QTimeZone>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

namespace {
std::atomic<Clock*> g_clock{nullptr};
}

// The offset is 19800 seconds, so the India day changes at 18:30 UTC: 20:00 on 31 March is already
// 01:30 on 1 April.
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

void Clock::callAfter(std::chrono::milliseconds wait, QObject* owner, std::function<void()> then) {
  // Everything is passed as a parameter, not captured: parameters are kept in the coroutine's
  // frame, while the lambda object is gone once this statement ends.
  [](Clock& clock, std::chrono::milliseconds wait, QPointer<QObject> owner,
     std::function<void()> then) -> QCoro::Task<void> {
    auto sleeping = clock.sleep(wait);
    co_await std::move(sleeping);
    if (owner) then();
  }(*this, wait, QPointer<QObject>(owner), std::move(then));
}

QCoro::Task<void> SystemClock::sleep(std::chrono::milliseconds d) { co_await QCoro::sleepFor(d); }

void SystemClock::callAfter(std::chrono::milliseconds wait, QObject* owner, std::function<void()> then) {
  if (!owner) return;
  auto* timer = new QTimer(owner);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, owner, [timer, then = std::move(then)] {
    // Scheduled before then() runs, because then() may delete the owner and the timer with it.
    timer->deleteLater();
    then();
  });
  timer->start(wait);
}

FakeClock::FakeClock(QDateTime start) : now_(start.toUTC()) {}

// Suspends a sleeper until advance() passes its deadline.
struct FakeClock::Wake {
  FakeClock* clock;
  std::chrono::nanoseconds deadline;
  // A deadline already reached does not suspend, so a zero-length sleep goes straight on.
  bool await_ready() const noexcept { return clock->mono_ >= deadline; }
  void await_suspend(std::coroutine_handle<> h) { clock->sleepers_.push_back({deadline, h, {}, {}}); }
  void await_resume() const noexcept {}
};

void FakeClock::advance(std::chrono::milliseconds d) {
  now_ = now_.addMSecs(d.count());
  mono_ += d;
  // Each due sleeper leaves the list before it is woken, so moves made before the event loop runs wake it
  // once; it wakes from the loop, as a timer would.
  auto due = std::stable_partition(sleepers_.begin(), sleepers_.end(),
                                   [this](const Sleeper& s) { return s.deadline > mono_; });
  // A deadline equal to the new time is due: at 100 ms, sleepers for 90 and 100 wake and 150
  // stays. They wake in the order they were added, not by deadline.
  for (auto it = due; it != sleepers_.end(); ++it) {
    if (it->handle)
      QMetaObject::invokeMethod(this, [h = it->handle] { h.resume(); }, Qt::QueuedConnection);
    else
      QMetaObject::invokeMethod(
          this, [owner = it->owner, then = std::move(it->then)] { if (owner) then(); }, Qt::QueuedConnection);
  }
  sleepers_.erase(due, sleepers_.end());
  Q_EMIT advanced();
}

QCoro::Task<void> FakeClock::sleep(std::chrono::milliseconds d) {
  sleeps_.push_back(d);
  if (autoAdvance_) {
    advance(d);
    co_return;
  }
  co_await Wake{this, mono_ + d};
}

void FakeClock::callAfter(std::chrono::milliseconds wait, QObject* owner, std::function<void()> then) {
  sleeps_.push_back(wait);
  // Taken before advance(), whose signal may lead to the owner's deletion; the check below then
  // skips the callback.
  QPointer<QObject> guard(owner);
  if (autoAdvance_) advance(wait);
  if (autoAdvance_ || wait <= std::chrono::milliseconds::zero()) {
    if (guard) then();
    return;
  }
  sleepers_.push_back({mono_ + wait, {}, guard, std::move(then)});
}

void afterSleep(std::chrono::milliseconds wait, QObject* owner, std::function<void()> then) {
  Clock::instance().callAfter(wait, owner, std::move(then));
}
