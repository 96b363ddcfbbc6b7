#pragma once
// Injectable time: wall time, the India day (UTC+5:30), a monotonic stopwatch and awaitable sleeps.
// Tests install a FakeClock so retries, expiries and time-outs run instantly and deterministically.
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <coroutine>
#include <functional>
#include <vector>
#include <qcoro/qcorotask.h>

class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime nowUtc() const = 0;
  // Monotonic time since an arbitrary origin; never goes back.
  virtual std::chrono::nanoseconds monotonic() const = 0;
  virtual QCoro::Task<void> sleep(std::chrono::milliseconds d) = 0;
  // afterSleep's wait. By default a coroutine over sleep(); clocks that can tie the wait to `owner` do, so
  // nothing of it is left once the owner goes.
  virtual void callAfter(std::chrono::milliseconds wait, QObject* owner, std::function<void()> then);

  // India Standard Time has no daylight saving: a fixed +5:30.
  QDateTime indiaNow() const;
  QDate indiaToday() const;

  static Clock& instance();
  // Installs a clock for the process (nullptr restores the system clock). The caller keeps ownership.
  static void setInstance(Clock* clock);
};

class SystemClock final : public Clock {
 public:
  QDateTime nowUtc() const override;
  std::chrono::nanoseconds monotonic() const override;
  QCoro::Task<void> sleep(std::chrono::milliseconds d) override;
  // A timer that is the owner's child: it goes with the owner.
  void callAfter(std::chrono::milliseconds wait, QObject* owner, std::function<void()> then) override;
};

// Time stands still until a test moves it. A sleep records its length and, by default, moves the clock
// forward by that much and completes at once; with autoAdvance off it waits until advance() passes it.
class FakeClock final : public QObject, public Clock {
  Q_OBJECT
 public:
  explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 4, 1), QTime(6, 30), Qt::UTC));
  QDateTime nowUtc() const override { return now_; }
  std::chrono::nanoseconds monotonic() const override { return mono_; }
  QCoro::Task<void> sleep(std::chrono::milliseconds d) override;
  // Waits as sleep() does, without a coroutine frame: a wait the test never ends is freed with the clock.
  void callAfter(std::chrono::milliseconds wait, QObject* owner, std::function<void()> then) override;

  void setNow(QDateTime utc) { now_ = utc.toUTC(); }
  void advance(std::chrono::milliseconds d);
  void setAutoAdvance(bool on) { autoAdvance_ = on; }
  const std::vector<std::chrono::milliseconds>& sleeps() const { return sleeps_; }

 Q_SIGNALS:
  void advanced();

 private:
  // A suspended sleep() (handle), or a callAfter (owner and then).
  struct Sleeper {
    std::chrono::nanoseconds deadline;
    std::coroutine_handle<> handle;
    QPointer<QObject> owner;
    std::function<void()> then;
  };
  struct Wake;

  QDateTime now_;
  std::chrono::nanoseconds mono_{0};
  bool autoAdvance_ = true;
  std::vector<Sleeper> sleepers_;
  std::vector<std::chrono::milliseconds> sleeps_;
};

// Installs a clock for one scope.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& c) { Clock::setInstance(&c); }
  ~ScopedClock() { Clock::setInstance(nullptr); }
};

// Runs `then` once the installed clock has slept `wait`, unless `owner` is gone by then: a notice that clears
// itself, say. The sleep is the clock's, so a test's fake clock ends it at once.
void afterSleep(std::chrono::milliseconds wait, QObject* owner, std::function<void()> then);

// Measures elapsed time on the installed clock.
class Stopwatch {
 public:
  Stopwatch() : start_(Clock::instance().monotonic()) {}
  std::chrono::microseconds elapsed() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::instance().monotonic() - start_);
  }
  void restart() { start_ = Clock::instance().monotonic(); }

 private:
  std::chrono::nanoseconds start_;
};
