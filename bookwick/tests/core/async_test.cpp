#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/on_worker.h"
#include "tests/support/test_support.h"

#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

namespace async_test {

using namespace std::chrono_literals;
using testing_support::run;

QCoro::Task<int> slowValue(std::chrono::milliseconds d, int v) {
  co_await QCoro::sleepFor(d);
  co_return v;
}

QCoro::Task<int> failing() {
  co_await QCoro::sleepFor(1ms);
  throw HttpStatusError(500, QStringLiteral("Tally error: 500"));
}

TEST(OnWorker, RunsOffTheCallersThreadAndGivesBackTheValueOrTheJobsOwnFailure) {
  QThread* const caller = QThread::currentThread();
  QThread* ranOn = nullptr;
  auto counting = onWorker([&] {
    ranOn = QThread::currentThread();
    return std::vector<int>(3, 7);
  });
  EXPECT_EQ(run(std::move(counting)), std::vector<int>(3, 7));
  EXPECT_NE(ranOn, nullptr);
  EXPECT_NE(ranOn, caller);

  auto refusing = onWorker([]() -> int { throw FormatError(QStringLiteral("The register could not be read.")); });
  try {
    run(std::move(refusing));
    FAIL() << "no failure";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), QStringLiteral("The register could not be read."));
  }
}

// Counts its copies, and the thread it was freed on.
struct Tracked {
  std::shared_ptr<std::atomic<int>> copies = std::make_shared<std::atomic<int>>(0);
  Tracked() = default;
  Tracked(const Tracked& o) : copies(o.copies) { ++*copies; }
  Tracked(Tracked&&) noexcept = default;
  Tracked& operator=(const Tracked& o) {
    copies = o.copies;
    ++*copies;
    return *this;
  }
  Tracked& operator=(Tracked&&) noexcept = default;
};

TEST(OnWorker, HandsTheResultBackWithoutCopyingIt) {
  // A large result copied (and the copy freed) on the caller's thread would cost it the wait the worker spares.
  auto making = onWorker([] { return Tracked(); });
  const Tracked got = run(std::move(making));
  EXPECT_EQ(got.copies->load(), 0);
}

TEST(NextTurn, LetsEventsAlreadyPostedRunBeforeGoingOn) {
  bool turned = false;
  QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { turned = true; }, Qt::QueuedConnection);
  bool sawTurn = false;
  auto waiting = [](bool& turnedRef, bool& seen) -> QCoro::Task<void> {
    co_await nextTurn();
    seen = turnedRef;
  }(turned, sawTurn);
  EXPECT_FALSE(waiting.isReady());
  run(std::move(waiting));
  EXPECT_TRUE(sawTurn);
}

TEST(WithTimeout, GivesTheValueInTimeAndTimesOutOtherwise) {
  EXPECT_EQ(run(withTimeout(slowValue(5ms, 7), 2s, QStringLiteral("late"))), 7);
  try {
    run(withTimeout(slowValue(300ms, 7), 30ms, QStringLiteral("Tally did not answer.")));
    FAIL() << "no time-out";
  } catch (const TimeoutError& e) {
    EXPECT_EQ(e.userMessage(), QStringLiteral("Tally did not answer."));
  }
  // The abandoned task runs on; let it end so nothing of it outlives the test.
  bool drained = false;
  QTimer::singleShot(400, [&] { drained = true; });
  while (!drained) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

TEST(WithTimeout, PassesTheTasksOwnFailureThrough) {
  EXPECT_THROW(run(withTimeout(failing(), 1s, QStringLiteral("late"))), HttpStatusError);
  // void tasks too
  auto v = []() -> QCoro::Task<void> { co_await QCoro::sleepFor(1ms); };
  EXPECT_NO_THROW(run(withTimeout(v(), 1s, QStringLiteral("late"))));
}

TEST(LaunchAndLog, FailureIsLoggedWithPrefixNotThrown) {
  vlog::Capture capture;
  bool finished = false;
  launchAndLog(
      []() -> QCoro::Task<void> {
        co_await QCoro::sleepFor(1ms);
        throw RefusalError(QStringLiteral("no company selected"));
      }(),
      QStringLiteral("[AUTO_SYNC] start failed: "));
  QTimer::singleShot(30, [&] { finished = true; });
  while (!finished) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_EQ(capture.lines(), QStringList{QStringLiteral("[AUTO_SYNC] start failed: no company selected")});
}

TEST(SerialQueue, RunsJobsOneAtATimeInOrderAndSurvivesFailures) {
  SerialQueue queue;
  QStringList trace;
  int running = 0, maxRunning = 0;
  auto job = [&](QString name, std::chrono::milliseconds d, bool fail) {
    return queue.run([&, name, d, fail]() -> QCoro::Task<QString> {
      ++running;
      maxRunning = std::max(maxRunning, running);
      trace << name + QStringLiteral(" start");
      co_await QCoro::sleepFor(d);
      trace << name + QStringLiteral(" end");
      --running;
      if (fail) throw FormatError(QStringLiteral("bad row"));
      co_return name;
    });
  };
  auto a = job(QStringLiteral("a"), 20ms, false);
  auto b = job(QStringLiteral("b"), 1ms, true);
  auto c = job(QStringLiteral("c"), 1ms, false);
  EXPECT_EQ(run(std::move(a)), QStringLiteral("a"));
  EXPECT_THROW(run(std::move(b)), FormatError);
  EXPECT_EQ(run(std::move(c)), QStringLiteral("c"));
  EXPECT_EQ(maxRunning, 1);
  EXPECT_EQ(trace, (QStringList{"a start", "a end", "b start", "b end", "c start", "c end"}));
  EXPECT_TRUE(queue.idle());
}

TEST(RequestToken, OnlyTheLatestTokenIsCurrent) {
  RequestToken token;
  const auto first = token.next();
  const auto second = token.next();
  EXPECT_FALSE(token.isCurrent(first));
  EXPECT_TRUE(token.isCurrent(second));
  token.invalidate();
  EXPECT_FALSE(token.isCurrent(second));
}

}  // namespace async_test
