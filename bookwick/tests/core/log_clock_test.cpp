/*
 * Checks the three services that tests replace or observe: log lines, the current time and the
 * app's data folder. Log lines are caught by scoped captures or by a swapped print hook. Time
 * comes from Clock::instance(), which a ScopedClock points at a FakeClock until the scope ends;
 * the fake either moves itself forward on a sleep or waits for advance(). Where it waits, a test
 * must also run the event loop before it can see a sleeper resume. The hook and the environment
 * variable are process-wide, so a test that sets one has to undo it.
 */
#include "core/clock.h"
#include "core/log.h"
#include "core/paths.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <thread>

namespace log_clock_test {

// Captures nest: a line printed while both live reaches both, so inner holds two lines and outer
// ends with three.
TEST(Log, CaptureSeesLinesFromAnyThreadWhileItLives) {
  vlog::Capture outer;
  {
    vlog::Capture inner;
    vlog::print(QStringLiteral("[TALLY] one"));
    std::thread t([] { vlog::print(QStringLiteral("[TLS] two")); });
    // Joining before reading fixes the order of the two lines and makes sure the second has been
    // printed.
    t.join();
    EXPECT_EQ(inner.lines(), (QStringList{QStringLiteral("[TALLY] one"), QStringLiteral("[TLS] two")}));
  }
  vlog::print(QStringLiteral("[TRAY] three"));
  EXPECT_EQ(outer.lines().size(), 3);
  EXPECT_TRUE(outer.contains(QStringLiteral("three")));
}

TEST(Log, LinesGoThroughTheReplaceablePrintHook) {
  const vlog::PrintFn original = vlog::printHook();
  QStringList seen;
  // The hook holds a reference to the local list, so it must be taken out again before this test
  // returns.
  vlog::setPrintHook([&](const std::optional<QString>& m, std::optional<int>) {
    if (m) seen << *m;
  });
  vlog::print(QStringLiteral("[DATA] x"));
  vlog::setPrintHook(original);
  EXPECT_EQ(seen, QStringList{QStringLiteral("[DATA] x")});
}

// India is 5 hours 30 minutes ahead of UTC, which is 19800 seconds: 18:29:59 UTC is 23:59:59
// there, and one second more starts April 1.
TEST(Clock, IndiaDayTurnsAtHalfPastSixUtcOfThePreviousEvening) {
  FakeClock fake(QDateTime(QDate(2026, 3, 31), QTime(18, 29, 59), Qt::UTC));
  ScopedClock scope(fake);
  EXPECT_EQ(Clock::instance().indiaToday(), QDate(2026, 3, 31));
  fake.advance(std::chrono::seconds(1));
  EXPECT_EQ(Clock::instance().indiaToday(), QDate(2026, 4, 1)) << "18:30 UTC is midnight in India";
  EXPECT_EQ(Clock::instance().indiaNow().offsetFromUtc(), 19800);
}

TEST(Clock, FakeSleepsAdvanceTimeAndAreRecorded) {
  FakeClock fake;
  ScopedClock scope(fake);
  // Declared after the scope, so it measures the fake clock: the 1 s and 2 s sleeps add up to
  // exactly 3 s without real waiting.
  Stopwatch watch;
  testing_support::run(Clock::instance().sleep(std::chrono::seconds(1)));
  testing_support::run(Clock::instance().sleep(std::chrono::seconds(2)));
  EXPECT_EQ(watch.elapsed(), std::chrono::seconds(3));
  ASSERT_EQ(fake.sleeps().size(), 2u);
  EXPECT_EQ(fake.sleeps()[1], std::chrono::seconds(2));
}

TEST(Clock, ManualFakeSleepWaitsForAdvance) {
  FakeClock fake;
  fake.setAutoAdvance(false);
  bool done = false;
  // The coroutine takes its state as parameters, not captures: the lambda object is gone after
  // this statement, while the locals it refers to live until the test ends.
  auto task = [](FakeClock& c, bool& flag) -> QCoro::Task<void> {
    co_await c.sleep(std::chrono::milliseconds(500));
    flag = true;
  }(fake, done);
  fake.advance(std::chrono::milliseconds(499));
  // Runs the event loop so that a sleeper woken too early, at 499 of 500 ms, would show itself
  // before the flag is checked.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_FALSE(done);
  fake.advance(std::chrono::milliseconds(1));
  testing_support::run(std::move(task));
  EXPECT_TRUE(done);
}

// Several moves before the event loop runs wake each sleeper once, a task dropped while asleep included
// (it runs on, detached).
TEST(Clock, ManualFakeSleepersWakeOnceWhateverTheMoves) {
  FakeClock fake;
  fake.setAutoAdvance(false);
  int wakes = 0;
  auto sleeper = [](FakeClock& c, int& count, int ms) -> QCoro::Task<void> {
    co_await c.sleep(std::chrono::milliseconds(ms));
    ++count;
  };
  auto first = sleeper(fake, wakes, 100);
  auto second = sleeper(fake, wakes, 300);
  {
    // The task object dies at the end of this block while its 50 ms sleep is still pending; its
    // wake is the third one counted below.
    auto dropped = sleeper(fake, wakes, 50);
  }
  // Four moves reach 400 ms with no event loop in between, so the 50, 100 and 300 ms deadlines all
  // pass, some with further moves after them. Each must still count once.
  for (int i = 0; i < 4; ++i) fake.advance(std::chrono::milliseconds(100));
  testing_support::run(std::move(first));
  testing_support::run(std::move(second));
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(wakes, 3);
}

// afterSleep on each clock: it runs once the wait is over while its owner lives, not at all once the owner
// is gone, and a wait that never ends (the owner gone, or the fake clock never moved) leaves nothing behind
// for the leak checker.
TEST(Clock, AfterSleepRunsWhileItsOwnerLives) {
  {
    FakeClock fake;
    ScopedClock scope(fake);
    auto owner = std::make_unique<QObject>();
    int runs = 0;
    afterSleep(std::chrono::seconds(4), owner.get(), [&runs] { ++runs; });
    EXPECT_EQ(runs, 1) << "a self-moving fake clock ends the wait at once";
    EXPECT_EQ(fake.monotonic(), std::chrono::seconds(4));
    EXPECT_EQ(fake.sleeps(), std::vector<std::chrono::milliseconds>{std::chrono::seconds(4)});
  }
  {
    FakeClock fake;
    fake.setAutoAdvance(false);
    ScopedClock scope(fake);
    auto kept = std::make_unique<QObject>();
    auto dropped = std::make_unique<QObject>();
    int keptRuns = 0, droppedRuns = 0;
    afterSleep(std::chrono::milliseconds(500), kept.get(), [&keptRuns] { ++keptRuns; });
    afterSleep(std::chrono::milliseconds(500), dropped.get(), [&droppedRuns] { ++droppedRuns; });
    // The clock moves only 500 ms in this block; adding 100 instead of 1 would make a wrong run of
    // this callback plain in the count.
    afterSleep(std::chrono::hours(1), kept.get(), [&keptRuns] { keptRuns += 100; });  // never reached
    fake.advance(std::chrono::milliseconds(499));
    QCoreApplication::processEvents();
    EXPECT_EQ(keptRuns, 0);
    dropped.reset();
    fake.advance(std::chrono::milliseconds(1));
    QCoreApplication::processEvents();
    EXPECT_EQ(keptRuns, 1);
    EXPECT_EQ(droppedRuns, 0);
  }
  {
    // No fake is installed here, so these waits run on the system clock in real time; the loop
    // below gives up after 3 seconds instead of hanging.
    auto kept = std::make_unique<QObject>();
    auto dropped = std::make_unique<QObject>();
    int keptRuns = 0, droppedRuns = 0;
    afterSleep(std::chrono::milliseconds(20), kept.get(), [&keptRuns] { ++keptRuns; });
    afterSleep(std::chrono::milliseconds(20), dropped.get(), [&droppedRuns] { ++droppedRuns; });
    afterSleep(std::chrono::hours(1), dropped.get(), [&droppedRuns] { ++droppedRuns; });
    dropped.reset();
    QElapsedTimer t;
    t.start();
    while (keptRuns == 0 && t.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // One more round gives the dropped owner's equally long wait a chance to fire wrongly before
    // the counts are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(keptRuns, 1);
    EXPECT_EQ(droppedRuns, 0);
  }
}

TEST(Clock, SystemClockIsTheDefault) {
  const QDateTime before = QDateTime::currentDateTimeUtc();
  const QDateTime now = Clock::instance().nowUtc();
  EXPECT_GE(now, before);
  EXPECT_LT(before.msecsTo(now), 5000);
}

TEST(Paths, AppSupportFolderFollowsVelmoraHomeAndIsCreated) {
  testing_support::TempHome home;
  // Two folder levels below the temporary home, so the parent has to be created along with the
  // folder itself.
  const QString inner = home.path() + QStringLiteral("/nested/home");
  qputenv("VELMORA_HOME", inner.toUtf8());
  EXPECT_EQ(paths::appSupportDir(), inner);
  EXPECT_TRUE(QFileInfo(inner).isDir());
  EXPECT_EQ(paths::appSupportPath(QStringLiteral("tally_clone.db")), inner + QStringLiteral("/tally_clone.db"));
  qunsetenv("VELMORA_HOME");
  EXPECT_FALSE(paths::appSupportDir().isEmpty()) << "falls back to the platform's app-data folder";
  EXPECT_NE(paths::appSupportDir(), inner);
}

}  // namespace log_clock_test
