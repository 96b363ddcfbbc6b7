#pragma once
// The real clock for a screen test, with one addition: a test that waits for one of the screen's own short
// holds (a tap guard) can jump to the hold's end at once. The jump moves every sleep and the wall time on
// by as much as waiting would have, so what the screen does next is what it would have done after the
// wait; only the wall time the test would have spent is saved.
#include "core/clock.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <coroutine>
#include <functional>
#include <vector>

class SkipAheadClock final : public Clock {
 public:
  SkipAheadClock() {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { wakeDue(); });
  }

  QDateTime nowUtc() const override {
    return QDateTime::currentDateTimeUtc().addMSecs(
        std::chrono::duration_cast<std::chrono::milliseconds>(skipped_).count());
  }
  std::chrono::nanoseconds monotonic() const override { return real_.monotonic() + skipped_; }
  QCoro::Task<void> sleep(std::chrono::milliseconds d) override { co_await Wait{this, monotonic() + d}; }
  // A wait like sleep()'s with no coroutine frame, so one the test leaves behind is freed with the clock.
  void callAfter(std::chrono::milliseconds wait, QObject* owner, std::function<void()> then) override {
    if (wait <= std::chrono::milliseconds::zero()) {
      if (owner) then();
      return;
    }
    sleepers_.push_back({monotonic() + wait, {}, QPointer<QObject>(owner), std::move(then)});
    arm();
  }

  // Jumps to the end of the nearest sleep if it ends within `limit`; gives whether it did. The sleeper
  // wakes from the event loop, as it would from its timer.
  bool skipToNext(std::chrono::milliseconds limit) {
    if (sleepers_.empty()) return false;
    const auto next = std::min_element(sleepers_.begin(), sleepers_.end(), [](const Sleeper& a, const Sleeper& b) {
                        return a.deadline < b.deadline;
                      })->deadline;
    const auto ahead = next - monotonic();
    if (ahead > limit) return false;
    if (ahead > std::chrono::nanoseconds::zero()) skipped_ += ahead;
    wakeDue();
    return true;
  }

 private:
  // A suspended sleep() (handle), or a callAfter (owner and then).
  struct Sleeper {
    std::chrono::nanoseconds deadline;
    std::coroutine_handle<> handle;
    QPointer<QObject> owner;
    std::function<void()> then;
  };
  struct Wait {
    SkipAheadClock* clock;
    std::chrono::nanoseconds deadline;
    bool await_ready() const noexcept { return clock->monotonic() >= deadline; }
    void await_suspend(std::coroutine_handle<> h) {
      clock->sleepers_.push_back({deadline, h, {}, {}});
      clock->arm();
    }
    void await_resume() const noexcept {}
  };

  void wakeDue() {
    const auto now = monotonic();
    auto due = std::stable_partition(sleepers_.begin(), sleepers_.end(),
                                     [now](const Sleeper& s) { return s.deadline > now; });
    for (auto it = due; it != sleepers_.end(); ++it) {
      if (it->handle)
        QMetaObject::invokeMethod(&timer_, [h = it->handle] { h.resume(); }, Qt::QueuedConnection);
      else
        QMetaObject::invokeMethod(
            &timer_, [owner = it->owner, then = std::move(it->then)] { if (owner) then(); }, Qt::QueuedConnection);
    }
    sleepers_.erase(due, sleepers_.end());
    arm();
  }
  // The timer stands at the nearest sleep's end.
  void arm() {
    if (sleepers_.empty()) {
      timer_.stop();
      return;
    }
    const auto next = std::min_element(sleepers_.begin(), sleepers_.end(), [](const Sleeper& a, const Sleeper& b) {
                        return a.deadline < b.deadline;
                      })->deadline;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(next - monotonic()).count();
    timer_.start(int(std::max<qint64>(0, ms)));
  }

  SystemClock real_;
  std::chrono::nanoseconds skipped_{0};
  std::vector<Sleeper> sleepers_;
  QTimer timer_;
};
