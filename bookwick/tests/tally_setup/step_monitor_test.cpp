// The step monitor: what one look at Tally gathers, when a look is published, and when Tally is left alone.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

#include "platform/host_folders.h"
#include "services/tally_setup/tally_connection_diagnosis.h"
#include "services/tally_setup/tally_step_monitor.h"
#include "tally_setup_support.h"

namespace step_monitor_test {

using namespace std::chrono_literals;

class StepMonitor : public ::testing::Test, protected SimulatedHost {
 protected:
  TallyStepMonitor::Options options(TallyStepMonitor::PauseWhile pause = {}) {
    TallyStepMonitor::Options o;
    o.pauseWhile = std::move(pause);
    o.interval = 20ms;
    o.probeFactory = [this](const QString& url) -> std::unique_ptr<TallyCompanyPreflightService> {
      probedUrl = url;
      return std::make_unique<ScriptedPreflight>([this](const QList<TargetCompany>& targets) {
        ++probes;
        if (probeFailure != TallyProbeFailure::none) return failedWith(probeFailure, targets);
        return reachedWith(companies, targets);
      });
    };
    return o;
  }
  // Collects what a monitor publishes.
  QList<TallySetupStatus> follow(TallyStepMonitor& m) {
    QObject::connect(&m, &TallyStepMonitor::statusPublished, &m,
                     [this](const TallySetupStatus& s) { published.append(s); });
    return {};
  }

  SetupSettings settings{QStringLiteral("http://127.0.0.1:9555")};
  QList<TallyLoadedCompany> companies;
  TallyProbeFailure probeFailure = TallyProbeFailure::none;
  int probes = 0;
  QString probedUrl;
  QList<TallySetupStatus> published;
};

TEST_F(StepMonitor, FirstLookIsPublishedWithEverythingItSaw) {
  port.open = true;
  companies = {{"Alpha Traders", "g-1"}};
  windows.exePath = dir.filePath("TallyPrime") + "/tally.exe";
  TallyStepMonitor monitor(options());
  follow(monitor);
  EXPECT_EQ(probedUrl, QStringLiteral("http://127.0.0.1:9555"));
  monitor.start();
  ASSERT_TRUE(waitUntil([&] { return !published.isEmpty(); }, 2000));
  monitor.stop();
  const TallySetupStatus& s = published[0];
  EXPECT_TRUE(s.tallyRunning);
  EXPECT_TRUE(s.portOpen);
  EXPECT_TRUE(s.tallyAnswering);
  EXPECT_TRUE(s.companyLoaded);
  EXPECT_EQ(s.loadedCompanies, companies);
  EXPECT_EQ(s.windowTitle, QStringLiteral("TallyPrime"));
  EXPECT_EQ(s.serverConfig, TallyServerConfig{});
  EXPECT_TRUE(s.observedAt.has_value());
  EXPECT_TRUE(s.allChecksPass());
  EXPECT_EQ(monitor.lastStatus(), s);
}

TEST_F(StepMonitor, OnlyAChangeIsPublishedAgain) {
  TallyStepMonitor monitor(options());
  follow(monitor);
  QList<QDateTime> looks;
  QObject::connect(&monitor, &TallyStepMonitor::checked, &monitor, [&](const QDateTime& at) { looks << at; });
  monitor.start();
  ASSERT_TRUE(waitUntil([&] { return published.size() == 1 && probes >= 3; }, 2000));
  // A title-only change is not news.
  windows.windowTitle = QStringLiteral("TallyPrime - Gateway of Tally");
  const int before = probes;
  ASSERT_TRUE(waitUntil([&] { return probes >= before + 3 && looks.size() >= before + 2; }, 2000));
  EXPECT_EQ(published.size(), 1);
  // Every look still counts as a check: the last one's time is kept with the unchanged status.
  EXPECT_GT(*monitor.lastStatus().observedAt, *published[0].observedAt);
  EXPECT_EQ(monitor.lastStatus().observedAt, looks.back());
  EXPECT_EQ(monitor.lastStatus().windowTitle, QStringLiteral("TallyPrime"));
  // A company opened between ticks is.
  companies = {{"Beta", "g-2"}};
  ASSERT_TRUE(waitUntil([&] { return published.size() == 2; }, 2000));
  EXPECT_TRUE(published[1].companyLoaded);
  EXPECT_FALSE(published[0].companyLoaded);
  EXPECT_EQ(published[0].windowTitle, QStringLiteral("TallyPrime"));
  monitor.dispose();
}

TEST_F(StepMonitor, WhilePausedTallyIsNotProbedAtAll) {
  bool syncing = true;
  TallyStepMonitor monitor(options([&syncing]() -> std::optional<bool> { return syncing; }));
  follow(monitor);
  monitor.start();
  waitUntil([] { return false; }, 150);
  EXPECT_EQ(probes, 0);
  EXPECT_EQ(port.calls, 0);
  EXPECT_TRUE(runner.requests.isEmpty());
  EXPECT_TRUE(published.isEmpty());
  syncing = false;
  ASSERT_TRUE(waitUntil([&] { return published.size() == 1; }, 2000));
  monitor.dispose();
}

TEST_F(StepMonitor, AfterDisposeNothingIsPublishedEvenByACheckUnderWay) {
  // A probe that takes a while, so dispose lands in the middle of a check.
  TallyStepMonitor::Options o = options();
  o.probeFactory = [this](const QString&) -> std::unique_ptr<TallyCompanyPreflightService> {
    struct Slow final : TallyCompanyPreflightService {
      explicit Slow(int* n) : TallyCompanyPreflightService(QString()), n_(n) {}
      QCoro::Task<PreflightResult> check(QList<TargetCompany>) override {
        ++*n_;
        co_await QCoro::sleepFor(100ms);
        co_return reachedWith(QList<TallyLoadedCompany>(), QList<TargetCompany>());
      }
      int* n_;
    };
    return std::make_unique<Slow>(&probes);
  };
  TallyStepMonitor monitor(o);
  follow(monitor);
  monitor.start();
  ASSERT_TRUE(waitUntil([&] { return probes == 1; }, 1000));
  EXPECT_TRUE(monitor.isChecking());
  monitor.dispose();
  waitUntil([] { return false; }, 300);
  EXPECT_TRUE(published.isEmpty());
  EXPECT_EQ(probes, 1);  // ticks inside the slow check did nothing, and none came after
  monitor.start();       // a disposed monitor stays finished
  waitUntil([] { return false; }, 100);
  EXPECT_EQ(probes, 1);
}

TEST_F(StepMonitor, ASlowCheckSkipsTheTicksInsideItAndATimedOutCheckPublishesNothing) {
  TallyStepMonitor::Options o = options();
  o.checkTimeout = 150ms;
  int started = 0;
  o.probeFactory = [&started](const QString&) -> std::unique_ptr<TallyCompanyPreflightService> {
    struct Stuck final : TallyCompanyPreflightService {
      explicit Stuck(int* n) : TallyCompanyPreflightService(QString()), n_(n) {}
      QCoro::Task<PreflightResult> check(QList<TargetCompany>) override {
        ++*n_;
        co_await QCoro::sleepFor(400ms);
        co_return reachedWith(QList<TallyLoadedCompany>(), QList<TargetCompany>());
      }
      int* n_;
    };
    return std::make_unique<Stuck>(&started);
  };
  TallyStepMonitor monitor(o);
  follow(monitor);
  monitor.start();
  waitUntil([] { return false; }, 260);
  // 20 ms ticks for 260 ms, but only the checks that began after the previous one gave up ran.
  EXPECT_GE(started, 1);
  EXPECT_LE(started, 2);
  EXPECT_TRUE(published.isEmpty());
  monitor.dispose();
  waitUntil([] { return false; }, 500);  // let the abandoned probes end before the test's objects go
}

// A probe that fails while the other probes are still under way: the look waits for all of them, publishes
// nothing, and the next tick tries again.
TEST_F(StepMonitor, AFailingProbeWaitsForItsSiblingsAndPublishesNothing) {
  int calls = 0;
  TallyStepMonitor::Options o = options();
  o.probeFactory = [&calls](const QString&) -> std::unique_ptr<TallyCompanyPreflightService> {
    return std::make_unique<ScriptedPreflight>([&calls](const QList<TargetCompany>& t) -> PreflightResult {
      if (++calls == 1) throw std::runtime_error("probe fault");
      return reachedWith(QList<TallyLoadedCompany>(), t);
    });
  };
  struct SlowPort final : PortProbe {
    QCoro::Task<bool> canConnect(QString, quint16, std::chrono::milliseconds) override {
      co_await QCoro::sleepFor(60ms);
      co_return true;
    }
  } slowPort;
  ScopedPortProbe scoped(slowPort);
  TallyStepMonitor monitor(o);
  follow(monitor);
  monitor.start();
  ASSERT_TRUE(waitUntil([&] { return published.size() == 1; }, 3000));
  EXPECT_GE(calls, 2);
  EXPECT_TRUE(published[0].portOpen);
  monitor.dispose();
}

// Off Windows the process list cannot be read: a Tally that answers counts as running there, so the card and its
// diagnosis tell one story. Where the list can be read, an unseen process still means Tally is not running.
TEST_F(StepMonitor, TallyAnsweringCountsAsRunningWhereItsProcessCannotBeSeen) {
  struct Case {
    bool powerShell, processSeen;
    TallyProbeFailure probe;
    bool running;
  };
  const Case cases[] = {{false, false, TallyProbeFailure::none, true},
                        {false, false, TallyProbeFailure::unreachable, false},
                        {false, false, TallyProbeFailure::notTally, false},
                        {true, false, TallyProbeFailure::none, false},
                        {true, true, TallyProbeFailure::unreachable, true}};
  port.open = true;
  companies = {{"Alpha Traders", "g-1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.powerShell << c.processSeen << int(c.probe));
    runner.available = c.powerShell;
    windows.tallyRunning = c.processSeen;
    probeFailure = c.probe;
    published.clear();
    TallyStepMonitor monitor(options());
    follow(monitor);
    monitor.start();
    ASSERT_TRUE(waitUntil([&] { return !published.isEmpty(); }, 2000));
    monitor.stop();
    EXPECT_EQ(published[0].tallyRunning, c.running);
    if (c.running && c.probe == TallyProbeFailure::none) {
      EXPECT_NE(diagnoseTallyConnection(published[0], false).blocker, TallyBlocker::tallyNotRunning);
    }
  }
}

}  // namespace step_monitor_test
