// Auto incremental sync: the due decision, the tick's refusals in their order, the beat's first window,
// the setting's clamps and the heartbeat coming back once the workspace's role is known.
#include "core/clock.h"
#include "core/log.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "services/workspaces/account_service.h"
#include "services/sync/auto_incremental_sync_service.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"
#include "utils/secure_storage.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace auto_sync_test {

using testing_support::run;
using namespace Qt::StringLiterals;

// Instants on one fixed day in UTC, so ticks compare with the fake clock the same way whatever
// zone the machine runs in.
QDateTime at(int h, int m, int s, int ms = 0) { return QDateTime(QDate(2026, 4, 1), QTime(h, m, s, ms), Qt::UTC); }

TEST(DecideDueTest, Table) {
  const QDateTime now = at(12, 0, 0);
  struct Row {
    std::optional<QDateTime> last;
    int minutes;
    DueDecision want;
  };
  // With a 10 minute interval a tick at 11:50:00 is exactly 600 s old and due, while 599.999 s is
  // not: the age isn't rounded up to whole minutes. A tick equal to now is merely early; one
  // second ahead of now already counts as the clock having gone back. An invalid QDateTime is
  // treated like no tick. In the zoned rows the offset is 19800 s, or +05:30, so 17:20 is 11:50
  // UTC (due) and 17:31 is 12:01 UTC (ahead of now).
  const Row rows[] = {
      {std::nullopt, 10, DueDecision::firstWindow},
      {QDateTime(), 10, DueDecision::firstWindow},
      {at(12, 0, 1), 10, DueDecision::clockWentBack},
      {at(11, 50, 0), 10, DueDecision::due},
      {now.addMSecs(-(10 * 60 * 1000 - 1)), 10, DueDecision::notYet},
      {now.addSecs(-(10 * 60 - 1)), 10, DueDecision::notYet},
      {now, 1, DueDecision::notYet},
      {at(11, 0, 0), 1440, DueDecision::notYet},
      {now.addDays(-1), 1440, DueDecision::due},
      // The same instant written in another zone is compared in UTC.
      {QDateTime(QDate(2026, 4, 1), QTime(17, 20), QTimeZone(5 * 3600 + 1800)), 10, DueDecision::due},
      {QDateTime(QDate(2026, 4, 1), QTime(17, 31), QTimeZone(5 * 3600 + 1800)), 10, DueDecision::clockWentBack},
  };
  // The rows carry no names, so a failure prints the last tick and the interval to tell which one
  // broke.
  for (const Row& r : rows)
    EXPECT_EQ(AutoIncrementalSyncService::decideDue(r.minutes, r.last, now), r.want)
        << (r.last ? r.last->toString(Qt::ISODateWithMs).toStdString() : "none") << " " << r.minutes;
}

// Runs the service on a fake clock, in-memory stores and dependencies answered from the fields
// below. As the fields start out, every check passes once signIn has stored a token and a company,
// so a test changes only what it is about.
class AutoSyncTest : public ::testing::Test {
 protected:
  // Each fake is declared before the scope object that installs it. Members are destroyed in
  // reverse, so the scope ends while its fake still exists.
  FakeClock clock{at(12, 0, 0)};
  ScopedClock scopedClock{clock};
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  MemorySecureStore secrets;
  ScopedSecureStore scopedSecrets{secrets};

  // The dependencies read these fields when they are called, not when deps() builds them, so a
  // test can change them under a service that already exists.
  bool canSync = true;
  bool otherRunning = false;
  bool statusFails = false;
  CompanySyncStatus status{u"complete"_s, false};
  TallySyncPreflightStatus pre;
  // Counted before the simulated failure is thrown, so a failed read counts as well.
  int statusReads = 0;
  int incrementals = 0;
  bool incrementalFails = false;

  // The lambdas hold a pointer to the fixture. The services are locals of the test bodies and so
  // are gone before it.
  AutoSyncDeps deps() {
    AutoSyncDeps d;
    d.canSyncData = [this] { return canSync; };
    d.syncRunning = [this] { return otherRunning; };
    d.isSampleCompany = [](const QString& g) { return g == u"sample-1"_s; };
    d.syncStatus = [this](QString) -> QCoro::Task<CompanySyncStatus> {
      ++statusReads;
      if (statusFails) throw std::runtime_error("status down");
      // A copy: co_return moves from the lvalue it is given.
      CompanySyncStatus copy = status;
      co_return copy;
    };
    d.syncProcess = [this](QString) -> QCoro::Task<QString> {
      QString copy = status.state;
      co_return copy;
    };
    d.preflight = [this](QString) -> QCoro::Task<TallySyncPreflightStatus> {
      TallySyncPreflightStatus copy = pre;
      co_return copy;
    };
    // Progress is reported before the failure is thrown, so a failing run has already got under
    // way. The fraction 0.256 is there to be rounded: the log has to show 26%.
    d.incremental = [this](std::function<void(double, QString)> p) -> QCoro::Task<void> {
      ++incrementals;
      p(0.256, u"vouchers"_s);
      if (incrementalFails) throw std::runtime_error("tally dropped");
      co_return;
    };
    return d;
  }

  // Both values are needed for a tick to get through: an empty token and an empty company are
  // refused separately.
  void signIn(const QString& company) {
    run(SecureStorage::saveToken(u"tok"_s));
    run(SecureStorage::saveCompanyGuid(company));
  }

  // Keeps only the service's own lines, so that whatever else logs during a tick can't upset the
  // exact comparisons.
  static QStringList autoLines(const vlog::Capture& log) {
    QStringList out;
    for (const QString& l : log.lines())
      if (l.startsWith(u"[AUTO_SYNC]"_s)) out.append(l);
    return out;
  }
};

// Conditions are broken from the last check to the first, and earlier ones stay broken. Each new
// message therefore proves that its check comes before those already failing. Read from the bottom
// up, the sequence is the order of the tick: disabled, role, running, company, sample, login,
// status read, full sync, device, preflight.
TEST_F(AutoSyncTest, TheTicksRefusalsInOrder) {
  AutoIncrementalSyncService service(deps());
  run(service.enable(10));
  const auto tickLines = [&](bool force = false) {
    vlog::Capture log;
    run(service.runTick(force));
    return autoLines(log);
  };
  // A refused tick logs two lines, the tick and its reason. With any other number the lines are
  // joined, so a failure shows what was logged instead of an empty string.
  const auto refusal = [&](bool force = false) {
    const QStringList l = tickLines(force);
    return l.size() == 2 && l[0] == u"[AUTO_SYNC] tick"_s ? l[1] : l.join(u" | "_s);
  };

  // Each refusal, one check at a time from the last to the first.
  signIn(u"c-1"_s);
  pre.code = TallySyncPreflightCode::tallyNotOpen;
  pre.title = u"Tally not open"_s;
  EXPECT_EQ(refusal(), u"[AUTO_SYNC] skipped: Tally not open"_s);
  status.deviceChanged = true;
  EXPECT_EQ(refusal(), u"[AUTO_SYNC] skipped: this PC did not build the cloud copy; a full sync is needed first"_s);
  status.state = u"in_progress"_s;
  EXPECT_EQ(refusal(), u"[AUTO_SYNC] skipped: full sync not completed"_s);
  statusFails = true;
  EXPECT_EQ(refusal(), u"[AUTO_SYNC] failed: could not read sync_process: status down"_s);
  run(SecureStorage::saveToken(QString()));
  EXPECT_EQ(refusal(), u"[AUTO_SYNC] skipped: user not logged in"_s);
  // The token is still empty here, so this also shows the sample company being refused ahead of
  // the login check, with no read of the cloud's state.
  const int readsBefore = statusReads;
  run(SecureStorage::saveCompanyGuid(u"sample-1"_s));
  EXPECT_EQ(refusal(), u"[AUTO_SYNC] skipped: sample company selected"_s);
  EXPECT_EQ(statusReads, readsBefore);
  run(SecureStorage::saveCompanyGuid(QString()));
  EXPECT_EQ(refusal(), u"[AUTO_SYNC] skipped: no selected company"_s);
  otherRunning = true;
  EXPECT_EQ(refusal(), u"[AUTO_SYNC] skipped: sync already running"_s);
  canSync = false;
  EXPECT_EQ(refusal(), u"[AUTO_SYNC] skipped: current role cannot sync data"_s);
  run(service.disable());
  EXPECT_EQ(refusal(), u"[AUTO_SYNC] skipped: disabled"_s);
  // None of the ten refusals above got as far as the sync itself.
  EXPECT_EQ(incrementals, 0);

  // Forced while off, every other check passing: it runs and stamps the tick.
  canSync = true;
  otherRunning = false;
  statusFails = false;
  status = {u"complete"_s, false};
  pre = {};
  // Puts back the token and the company, both emptied on the way up.
  signIn(u"c-1"_s);
  // An hour on from the fixture's start, so the stamp checked below can only come from this tick.
  clock.setNow(at(13, 0, 0));
  EXPECT_EQ(tickLines(true), (QStringList{u"[AUTO_SYNC] tick"_s, u"[AUTO_SYNC] running incremental sync"_s,
                                          u"[AUTO_SYNC] progress 26% vouchers"_s, u"[AUTO_SYNC] completed"_s}));
  EXPECT_EQ(incrementals, 1);
  EXPECT_EQ(run(SecureStorage::getAutoSyncLastTickAt()), at(13, 0, 0));

  // The error ends up in the log and does not leave runTick; if it did, run would throw here.
  incrementalFails = true;
  EXPECT_EQ(tickLines(true).last(), u"[AUTO_SYNC] failed: tally dropped"_s);
  // The failure cleared the running mark: the next tick runs again.
  incrementalFails = false;
  EXPECT_EQ(tickLines(true).last(), u"[AUTO_SYNC] completed"_s);
}

// The first beat only stamps 12:00. At 12:09:59 the stamp is 599 s old and nothing runs; at
// 12:10:00 it is 600 s old and the sync goes.
TEST_F(AutoSyncTest, FirstBeatOpensTheWindowAndTheSyncComesAnIntervalLater) {
  signIn(u"c-1"_s);
  AutoIncrementalSyncService service(deps());
  run(service.enable(10));
  EXPECT_TRUE(service.heartbeatActive());
  run(service.onHeartbeat());
  EXPECT_EQ(incrementals, 0);
  EXPECT_EQ(run(SecureStorage::getAutoSyncLastTickAt()), at(12, 0, 0));
  clock.setNow(at(12, 9, 59));
  run(service.onHeartbeat());
  EXPECT_EQ(incrementals, 0);
  clock.setNow(at(12, 10, 0));
  run(service.onHeartbeat());
  EXPECT_EQ(incrementals, 1);
  // While another run goes, a beat does not even test the due time.
  clock.setNow(at(13, 0, 0));
  // The last stamp is 50 minutes old by now, so only the other run holds this beat back. The stamp
  // has to stay at 12:10, or the due sync would be put off by another interval.
  otherRunning = true;
  run(service.onHeartbeat());
  EXPECT_EQ(run(SecureStorage::getAutoSyncLastTickAt()), at(12, 10, 0));
  // A clock set back re-stamps and waits a whole interval from the new time.
  otherRunning = false;
  // 11:00 lies before the stamp of 12:10. Without a new stamp nothing would be due until 12:20 by
  // the changed clock.
  clock.setNow(at(11, 0, 0));
  vlog::Capture log;
  run(service.onHeartbeat());
  EXPECT_TRUE(log.contains(u"[AUTO_SYNC] clock moved backwards; re-stamping"_s));
  EXPECT_EQ(run(SecureStorage::getAutoSyncLastTickAt()), at(11, 0, 0));
  EXPECT_EQ(incrementals, 1);
}

// The interval is held between 1 and 1440 minutes, one day: 0 becomes 1 and 2000 becomes 1440. The
// clamped value is also the one stored, so a restart reads back what was in force.
TEST_F(AutoSyncTest, IntervalIsClampedAndDisableStopsTheHeartbeat) {
  AutoIncrementalSyncService service(deps());
  run(service.enable(0));
  EXPECT_EQ(service.config(), (AutoSyncConfig{true, 1}));
  EXPECT_EQ(run(SecureStorage::getAutoSyncIntervalMinutes()), 1);
  run(service.enable(2000));
  EXPECT_EQ(service.config(), (AutoSyncConfig{true, 1440}));
  EXPECT_EQ(run(SecureStorage::getAutoSyncIntervalMinutes()), 1440);
  run(service.disable());
  // Switching off keeps the interval for the next time.
  EXPECT_EQ(service.config(), (AutoSyncConfig{false, 1440}));
  EXPECT_FALSE(service.heartbeatActive());
  vlog::Capture log;
  // Changing the interval while off only saves it: neither the heartbeat nor the stored on/off
  // setting may come on as a side effect.
  run(service.setIntervalMinutes(15));
  EXPECT_TRUE(log.contains(u"[AUTO_SYNC] interval saved interval=15m"_s));
  EXPECT_FALSE(service.heartbeatActive());
  EXPECT_FALSE(run(SecureStorage::isAutoSyncEnabled()));
}

// After a restart the role is often unknown when start-up initialises the service: the heartbeat starts
// once the workspace's membership arrives.
TEST_F(AutoSyncTest, HeartbeatStartsOnceTheRoleIsKnownAfterARestart) {
  // Stored before the service exists, as a previous session would have left it; initialize has to
  // pick it up.
  run(SecureStorage::saveAutoSyncSettings(true, 20));
  canSync = false;
  AutoIncrementalSyncService service(deps());
  vlog::Capture log;
  run(service.initialize());
  EXPECT_EQ(service.config(), (AutoSyncConfig{true, 20}));
  // The setting is restored as on although the role can't sync yet. Only the heartbeat waits.
  EXPECT_FALSE(service.heartbeatActive());
  EXPECT_TRUE(log.contains(u"[AUTO_SYNC] restored interval=20m"_s));
  // Has to be set before the signal, because the service asks for the role again in answer to it.
  canSync = true;
  Q_EMIT AccountService::instance().selectedAccountChanged();
  EXPECT_TRUE(service.heartbeatActive());
  // Initialising twice changes nothing.
  run(service.initialize());
  EXPECT_TRUE(service.heartbeatActive());
}

TEST_F(AutoSyncTest, FullySyncedAnswersFromTheCloudsState) {
  AutoIncrementalSyncService service(deps());
  // The status already says complete, so this false comes from there being no signed-in company.
  EXPECT_FALSE(run(service.selectedCompanyIsFullySynced()));
  signIn(u"c-1"_s);
  EXPECT_TRUE(run(service.selectedCompanyIsFullySynced()));
  status.state = u"in_progress"_s;
  EXPECT_FALSE(run(service.selectedCompanyIsFullySynced()));
}

}  // namespace auto_sync_test
