// The background sync status: one own run at a time, joined by later starts; external reports ignored
// while the own run goes; the failed and finished states and their dismissal.
#include "core/errors.h"
#include "core/latch.h"
#include "core/log.h"
#include "services/sync/background_sync_service.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace background_sync_test {

using testing_support::run;
using namespace Qt::StringLiterals;

// A full run that waits for the test to let it finish (or fail).
struct HeldRun {
  // Tells joined starts from real ones: only a run that truly begins raises it.
  int started = 0;
  std::shared_ptr<Latch> release = std::make_shared<Latch>();
  // Empty until a run begins, and calling an empty std::function throws, so a test must have
  // started the run before it reports progress.
  std::function<void(double, QString)> progress;
  // Looked at only after the release, so it can be set at any time until then.
  std::optional<QString> failWith;

  // The lambdas point at this object, so it is declared before the service in each test and
  // outlives it.
  BackgroundSyncDeps deps(SyncGate gate = SyncGate::Allowed) {
    BackgroundSyncDeps d;
    d.check = [gate]() -> QCoro::Task<SyncGate> { co_return gate; };
    // The count and the progress callback are set before the wait, which lets a test inspect and
    // drive the run while it is held.
    d.fullSync = [this](std::function<void(double, QString)> p) -> QCoro::Task<void> {
      ++started;
      progress = p;
      auto wait = waitFor(release);
      co_await std::move(wait);
      if (failWith) throw VelmoraError(*failWith);
    };
    d.readTotals = [](QDateTime) -> QCoro::Task<SyncTotals> {
      SyncTotals t;
      t.rows.insert(u"vouchers"_s, 42);
      co_return t;
    };
    return d;
  }
};

// Halves round up: 0.125 is 12.5 and gives 13, 0.005 is 0.5 and gives 1. Fractions outside 0 to 1
// are held to 0 and 100.
TEST(BackgroundSyncStatusTest, PercentIntRoundsAndClamps) {
  const std::pair<double, int> rows[] = {{0.994, 99}, {0.125, 13}, {1.3, 100}, {-0.2, 0}, {0.0, 0}, {0.005, 1}};
  for (const auto& [p, want] : rows) {
    BackgroundSyncStatus s;
    s.percent = p;
    EXPECT_EQ(s.percentInt(), want) << p;
  }
  BackgroundSyncStatus s;
  s.error = u"e"_s;
  s.rawError = u"r"_s;
  s.companyName = u"Acme"_s;
  // One flag clears both the shown and the raw error; fields not named, such as the company, are
  // carried over.
  const auto cleared = s.copyWith({.percent = 0.5, .clearError = true});
  EXPECT_FALSE(cleared.error);
  EXPECT_FALSE(cleared.rawError);
  EXPECT_EQ(cleared.companyName, u"Acme"_s);
  EXPECT_EQ(cleared.percent, 0.5);
}

TEST(BackgroundSyncServiceTest, OneOwnRunAtATimeAndExternalReportsIgnoredMeanwhile) {
  HeldRun held;
  BackgroundSyncService service(held.deps());
  int published = 0;
  QObject::connect(&service, &BackgroundSyncService::statusChanged, [&] { ++published; });

  auto first = service.startFullSync(u"c-1"_s, u"Acme"_s);
  bool firstDone = false;
  // Notes when the start has finished without the test having to wait for it. The lambda is a
  // temporary, so it captures nothing: the task and the flag come in as parameters, which live on
  // in the coroutine.
  auto firstWatch = [](QCoro::Task<void> t, bool& done) -> QCoro::Task<void> {
    co_await std::move(t);
    done = true;
  }(std::move(first), firstDone);
  // Waiting for the start itself would never return, since the run is held until the latch fires
  // further down. An empty task is run in its place.
  run(QCoro::Task<void>([]() -> QCoro::Task<void> { co_return; }()));
  ASSERT_TRUE(service.isRunning());
  EXPECT_EQ(service.status().companyName, u"Acme"_s);
  EXPECT_EQ(held.started, 1);

  // A second start, even for another company, joins the first and publishes nothing.
  const int before = published;
  auto second = service.startFullSync(u"c-2"_s, u"Other"_s);
  bool secondDone = false;
  auto secondWatch = [](QCoro::Task<void> t, bool& done) -> QCoro::Task<void> {
    co_await std::move(t);
    done = true;
  }(std::move(second), secondDone);
  EXPECT_EQ(published, before);
  EXPECT_EQ(held.started, 1);

  // External reports do not touch the own run's status.
  held.progress(0.4, u"x"_s);
  service.reportExternalStart(u"Elsewhere"_s, u"c-9"_s);
  service.reportExternalProgress(0.9);
  service.reportExternalEnd(u"broke"_s);
  EXPECT_EQ(service.status().companyGuid, u"c-1"_s);
  EXPECT_DOUBLE_EQ(service.status().percent, 0.4);
  EXPECT_TRUE(service.isRunning());
  // Dismissing is for ended runs; during a run it changes nothing.
  service.acknowledge();
  EXPECT_TRUE(service.isRunning());

  // One release has to finish both starts, as the second only waits for the run of the first.
  held.release->fire();
  run(std::move(firstWatch));
  run(std::move(secondWatch));
  EXPECT_TRUE(firstDone);
  EXPECT_TRUE(secondDone);
  EXPECT_EQ(held.started, 1);
  EXPECT_FALSE(service.isRunning());
  EXPECT_TRUE(service.status().completed);
  EXPECT_EQ(service.status().percentInt(), 100);
  ASSERT_TRUE(service.status().totals);
  EXPECT_EQ(service.status().totals->rows.value(u"vouchers"_s), 42);

  // Once ended, a new start runs again.
  held.release = std::make_shared<Latch>();
  // Fired before the start, so this run passes straight through its wait.
  held.release->fire();
  run(service.startFullSync(u"c-2"_s, u"Other"_s));
  EXPECT_EQ(held.started, 2);
  EXPECT_EQ(service.status().companyGuid, u"c-2"_s);
}

// The failure is kept in the status and not thrown at whoever started the run, which is why
// waiting for the start succeeds here.
TEST(BackgroundSyncServiceTest, AFailedRunKeepsItsPercentAndAcknowledgeReturnsToIdle) {
  HeldRun held;
  held.failWith = u"Tally went away"_s;
  BackgroundSyncService service(held.deps());
  auto start = service.startFullSync(u"c-1"_s, u"Acme"_s);
  auto watch = [](QCoro::Task<void> t) -> QCoro::Task<void> { co_await std::move(t); }(std::move(start));
  run(QCoro::Task<void>([]() -> QCoro::Task<void> { co_return; }()));
  // Reported before the failure, so that there is a percentage to keep: 0.3 must neither drop to 0
  // nor jump to 1.
  held.progress(0.3, QString());
  held.release->fire();
  run(std::move(watch));
  EXPECT_FALSE(service.isRunning());
  EXPECT_FALSE(service.status().completed);
  EXPECT_DOUBLE_EQ(service.status().percent, 0.3);
  ASSERT_TRUE(service.status().error);
  // Only some text is required of the shown error; the thrown wording is checked in the raw one.
  EXPECT_FALSE(service.status().error->isEmpty());
  EXPECT_EQ(service.status().rawError, u"Tally went away"_s);
  service.acknowledge();
  EXPECT_EQ(service.status(), BackgroundSyncStatus{});
}

// The latch is never fired, so a run begun despite the refusal would stay held.
TEST(BackgroundSyncServiceTest, ARefusedStartLeavesTheStatusIdle) {
  for (SyncGate gate : {SyncGate::NoAccess, SyncGate::NoWorkspace}) {
    HeldRun held;
    BackgroundSyncService service(held.deps(gate));
    vlog::Capture log;
    run(service.startFullSync(u"c-1"_s, u"Acme"_s));
    EXPECT_TRUE(log.contains(u"Full sync not started: this workspace does not grant sync."_s));
    EXPECT_EQ(service.status(), BackgroundSyncStatus{});
    EXPECT_EQ(held.started, 0);
  }
}

TEST(BackgroundSyncServiceTest, ExternalReports) {
  HeldRun held;
  BackgroundSyncService service(held.deps());
  // Progress or an end before any start changes nothing.
  service.reportExternalProgress(0.5);
  service.reportExternalEnd();
  EXPECT_EQ(service.status(), BackgroundSyncStatus{});

  service.reportExternalStart(u"Acme"_s, u"c-1"_s);
  // 1.7 is cut to 1.0 on the way in. The 0.45 that follows shows that progress may also go down
  // again.
  service.reportExternalProgress(1.7);
  EXPECT_DOUBLE_EQ(service.status().percent, 1.0);
  service.reportExternalProgress(0.45);
  service.reportExternalEnd(u"Tally is not open"_s);
  EXPECT_FALSE(service.isRunning());
  EXPECT_DOUBLE_EQ(service.status().percent, 0.45);
  // An outside run's message is shown just as it was reported.
  EXPECT_EQ(service.status().error, u"Tally is not open"_s);

  // A new start replaces the failed state; a clean end sets 100 % and clears the error.
  service.reportExternalStart(u"Acme"_s, u"c-1"_s);
  EXPECT_FALSE(service.status().error);
  service.reportExternalEnd();
  EXPECT_TRUE(service.status().completed);
  EXPECT_EQ(service.status().percentInt(), 100);
  // The fake would have supplied totals, so their absence shows that they are not read for an
  // outside run.
  EXPECT_FALSE(service.status().totals);
}

}  // namespace background_sync_test
