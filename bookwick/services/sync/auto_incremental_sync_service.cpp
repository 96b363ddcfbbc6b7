/*
 * Runs an incremental sync of the selected company at a chosen interval, or at once on request. A
 * timer beats at a fixed pace; each beat asks isDue, which compares the stored time of the last
 * tick with the interval, and a due beat goes to runTick. There the role, company, login, cloud
 * state and preflight are checked before the sync starts. The running_ flag and the engine's own
 * running state keep runs from overlapping, and are read again after the awaited checks. The sync
 * itself comes from outside through setEngine or the injected dependencies.
 */
#include "services/sync/auto_incremental_sync_service.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/value_notifier.h"
#include "models/demo_catalogue.h"
#include "services/workspaces/account_service.h"
#include "services/analytics/connector_analytics.h"
#include "services/sync/aws_sync_service.h"
#include "utils/secure_storage.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Process-wide slots filled by setEngine. While they are empty, "is a sync running" reads as false
// and a run fails with an exception.
struct AutoSyncEngine {
  std::function<bool()> syncRunning;
  std::function<QCoro::Task<void>(std::function<void(double, QString)>)> incremental;
};
AutoSyncEngine& autoSyncEngine() {
  static AutoSyncEngine e;
  return e;
}

int clampMinutes(int m) {
  return std::clamp(m, AutoIncrementalSyncService::kMinMinutes, AutoIncrementalSyncService::kMaxMinutes);
}


void say(const QString& s) { vlog::print(u"[AUTO_SYNC] "_s + s); }

}  // namespace

// Fills only the dependencies left empty, so a caller can replace single ones. The defaults look
// up the engine when they are called, not here, so setEngine may come after the service is built.
AutoIncrementalSyncService::AutoIncrementalSyncService(AutoSyncDeps deps) : deps_(std::move(deps)) {
  if (!deps_.canSyncData) deps_.canSyncData = [] { return AccountService::instance().canSyncData(); };
  if (!deps_.syncRunning)
    deps_.syncRunning = [] { return autoSyncEngine().syncRunning ? autoSyncEngine().syncRunning() : false; };
  if (!deps_.isSampleCompany) deps_.isSampleCompany = [](const QString& g) { return isSampleCompanyGuid(g); };
  if (!deps_.syncStatus)
    deps_.syncStatus = [](QString guid) { return AwsSyncService::instance().getCompanySyncStatus(guid); };
  if (!deps_.syncProcess)
    deps_.syncProcess = [](QString guid) { return AwsSyncService::instance().getCompanySyncProcess(guid); };
  if (!deps_.preflight)
    deps_.preflight = [](QString guid) { return TallySyncPreflightService::instance().checkSelectedCompany(guid); };
  if (!deps_.incremental)
    deps_.incremental = [](std::function<void(double, QString)> progress) -> QCoro::Task<void> {
      if (!autoSyncEngine().incremental) throw std::logic_error("no incremental sync run is installed");
      auto job = autoSyncEngine().incremental(std::move(progress));
      co_await std::move(job);
    };
  // The timer's pace is the heartbeat, not the user's interval. The interval is measured from the
  // stored last tick, so a restart of the app does not begin it anew.
  timer_.setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(kHeartbeat));
  connect(&timer_, &QTimer::timeout, this, [this] { launchAndLog(onHeartbeat(), u"[AUTO_SYNC] failed: "_s); });
}

AutoIncrementalSyncService& AutoIncrementalSyncService::instance() {
  static auto* service = new AutoIncrementalSyncService();
  return *service;
}

void AutoIncrementalSyncService::setEngine(
    std::function<bool()> syncRunning, std::function<QCoro::Task<void>(std::function<void(double, QString)>)> incremental) {
  autoSyncEngine() = {std::move(syncRunning), std::move(incremental)};
}

void AutoIncrementalSyncService::publish(AutoSyncConfig c) {
  // An unchanged configuration sends no signal; otherwise the new value is in place before
  // listeners run.
  if (c == config_) return;
  config_ = c;
  Q_EMIT configChanged();
}

// With an interval of 30 minutes the limit is 1,800,000 ms: one millisecond less is notYet,
// exactly that is due. A missing or invalid stamp counts as firstWindow. Both times are taken to
// UTC, so a change of time zone does not shift the result.
DueDecision AutoIncrementalSyncService::decideDue(int intervalMinutes, const std::optional<QDateTime>& lastTick,
                                                  const QDateTime& now) {
  if (!lastTick || !lastTick->isValid()) return DueDecision::firstWindow;
  const qint64 elapsedMs = lastTick->toUTC().msecsTo(now.toUTC());
  if (elapsedMs < 0) return DueDecision::clockWentBack;
  return elapsedMs < qint64(intervalMinutes) * 60 * 1000 ? DueDecision::notYet : DueDecision::due;
}

void AutoIncrementalSyncService::scheduleTimer() {
  timer_.stop();
  if (!config_.enabled) return;
  // The timer can stay stopped although the configuration says enabled; the selectedAccountChanged
  // handler then tries again.
  if (!deps_.canSyncData()) {
    say(u"skipped: current role cannot sync data"_s);
    return;
  }
  timer_.start();
}

QCoro::Task<void> AutoIncrementalSyncService::initialize() {
  if (initialized_) co_return;
  // Set before the first await, so a second call made meanwhile returns at once and does not
  // connect the signals twice.
  initialized_ = true;
  const bool enabled = co_await SecureStorage::isAutoSyncEnabled();
  const int minutes = clampMinutes(co_await SecureStorage::getAutoSyncIntervalMinutes());
  publish({enabled, minutes});
  connect(&SecureStorage::selectedCompanyGuidNotifier(), &TextNotifier::changed, this, [this] {
    say(u"selected company changed; enabled="_s + (config_.enabled ? u"true"_s : u"false"_s));
  });
  // The workspace's role is often not known yet at start-up: start the heartbeat once it is.
  connect(&AccountService::instance(), &AccountService::selectedAccountChanged, this, [this] {
    // A running timer is left alone, since starting it again would restart its countdown. If the
    // new role may not sync, the beats go on and runTick turns them away.
    if (config_.enabled && !timer_.isActive()) scheduleTimer();
  });
  if (enabled) {
    scheduleTimer();
    say(u"restored interval="_s + QString::number(minutes) + u"m"_s);
  }
}

QCoro::Task<void> AutoIncrementalSyncService::enable(int minutes) {
  minutes = clampMinutes(minutes);
  // Saved first: if the save throws, the published configuration and the timer stay as they were.
  co_await SecureStorage::saveAutoSyncSettings(true, minutes);
  publish({true, minutes});
  scheduleTimer();
  say(u"enabled interval="_s + QString::number(minutes) + u"m"_s);
}

QCoro::Task<void> AutoIncrementalSyncService::disable() {
  co_await SecureStorage::saveAutoSyncSettings(false, config_.intervalMinutes);
  publish(config_.copyWith(false));
  // Stops further beats only; a sync already under way runs to its end.
  timer_.stop();
  say(u"disabled"_s);
}

QCoro::Task<void> AutoIncrementalSyncService::setIntervalMinutes(int minutes) {
  minutes = clampMinutes(minutes);
  co_await SecureStorage::saveAutoSyncSettings(config_.enabled, minutes);
  publish({config_.enabled, minutes});
  if (config_.enabled) {
    // The last tick is not reset, so time already waited counts and a shortened interval can fall
    // due at the next beat.
    scheduleTimer();
    say(u"enabled interval="_s + QString::number(minutes) + u"m"_s);
  } else {
    say(u"interval saved interval="_s + QString::number(minutes) + u"m"_s);
  }
}

// Passing true skips the interval and the enabled check. The other checks still apply, and the run
// also stamps the last tick, so the next automatic one is a full interval away.
QCoro::Task<void> AutoIncrementalSyncService::syncNow() {
  say(u"sync now (tray)"_s);
  auto tick = runTick(true);
  co_await std::move(tick);
}

QCoro::Task<bool> AutoIncrementalSyncService::selectedCompanyIsFullySynced() {
  const auto guid = co_await SecureStorage::getSelectedCompanyGuid();
  if (!guid || guid->trimmed().isEmpty()) co_return false;
  auto read = deps_.syncProcess(guid->trimmed());
  const QString state = co_await std::move(read);
  // No selected company counts as not synced, and so does any state but "complete". Unlike
  // runTick, this does not ask whether the device changed.
  co_return state == u"complete"_s;
}

// Answers and may also write. With no earlier stamp it stores the present time and says no, so the
// first automatic run comes one interval later. If the clock is set back from 14:00 to 12:00, the
// old stamp would hold everything up until 14:00 plus the interval; stamping 12:00 limits the wait
// to one interval.
QCoro::Task<bool> AutoIncrementalSyncService::isDue(int minutes) {
  const auto last = co_await SecureStorage::getAutoSyncLastTickAt();
  const QDateTime now = Clock::instance().nowUtc();
  switch (decideDue(minutes, last, now)) {
    case DueDecision::due:
      co_return true;
    case DueDecision::notYet:
      co_return false;
    case DueDecision::clockWentBack:
      say(u"clock moved backwards; re-stamping"_s);
      co_await SecureStorage::setAutoSyncLastTickAt(now);
      co_return false;
    case DueDecision::firstWindow:
      co_await SecureStorage::setAutoSyncLastTickAt(now);
      co_return false;
  }
  co_return false;
}

QCoro::Task<void> AutoIncrementalSyncService::onHeartbeat() {
  // A beat during a run leaves the stamp alone, so an interval that ends meanwhile is taken up by
  // the first beat after the run.
  if (!config_.enabled || running_ || deps_.syncRunning()) co_return;
  auto due = isDue(config_.intervalMinutes);
  if (!co_await std::move(due)) co_return;
  auto tick = runTick(false);
  co_await std::move(tick);
}

QCoro::Task<void> AutoIncrementalSyncService::runTick(bool force) {
  say(u"tick"_s);
  const QDateTime now = Clock::instance().nowUtc();
  // Stamped before the checks, so a skipped or failed tick uses up its interval too. Otherwise a
  // company that cannot sync would be checked again at every beat.
  co_await SecureStorage::setAutoSyncLastTickAt(now);
  if (!force && !config_.enabled) co_return say(u"skipped: disabled"_s);
  if (!deps_.canSyncData()) co_return say(u"skipped: current role cannot sync data"_s);
  if (running_ || deps_.syncRunning()) co_return say(u"skipped: sync already running"_s);
  const auto stored = co_await SecureStorage::getSelectedCompanyGuid();
  const QString guid = stored ? stored->trimmed() : QString();
  if (guid.isEmpty()) co_return say(u"skipped: no selected company"_s);
  if (deps_.isSampleCompany(guid)) co_return say(u"skipped: sample company selected"_s);
  auto signedIn = SecureStorage::isLoggedIn();
  if (!co_await std::move(signedIn)) co_return say(u"skipped: user not logged in"_s);

  std::optional<CompanySyncStatus> status;
  std::exception_ptr readError;
  try {
    auto read = deps_.syncStatus(guid);
    status = co_await std::move(read);
  } catch (...) {
    readError = std::current_exception();
  }
  if (readError) co_return say(u"failed: could not read sync_process: "_s + errorText(readError));
  // The status is certain to hold a value here, because a failed read has returned above.
  if (status->state != u"complete"_s) co_return say(u"skipped: full sync not completed"_s);
  if (status->deviceChanged)
    co_return say(u"skipped: this PC did not build the cloud copy; a full sync is needed first"_s);
  auto check = deps_.preflight(guid);
  const TallySyncPreflightStatus pre = co_await std::move(check);
  if (!pre.allowsSync()) co_return say(u"skipped: "_s + pre.title);
  // The checks above awaited: a run may have started meanwhile.
  if (running_ || deps_.syncRunning()) co_return say(u"skipped: sync already running"_s);

  // Nothing is awaited between the last running check and this line, so another tick on the same
  // thread cannot slip in between.
  running_ = true;
  say(u"running incremental sync"_s);
  std::exception_ptr failure;
  try {
    const auto progress = [](double f, QString m) {
      // The fraction is shown as a whole percentage: 0.256 prints as 26%.
      say(u"progress "_s + QString::number(std::lround(f * 100)) + u"% "_s + m);
    };
    // Only runs started by the timer are wrapped for the analytics as automatic; a requested run
    // goes straight to the engine.
    if (force) {
      auto job = deps_.incremental(progress);
      co_await std::move(job);
    } else {
      auto job = ConnectorAnalytics::runAsAutoSync<void>([this, progress]() { return deps_.incremental(progress); });
      co_await std::move(job);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // Reached after success and failure alike, because the handler above keeps the exception instead
  // of passing it on. If the flag stayed set, every later tick would be skipped. The failure is
  // only logged, so syncNow returns normally after a failed sync.
  running_ = false;
  if (failure)
    say(u"failed: "_s + errorText(failure));
  else
    say(u"completed"_s);
}
