/*
 * Runs full and incremental syncs from Tally to the cloud and lets one run at a time through in
 * this process. A run passes the access gate, takes the run flag, finds the selected company, does
 * the preflight and takes the company's cloud lease; then come masters, vouchers and, where
 * needed, the closings and reports. Shared flags carry a stop request or a lost lease to
 * throwIfStopped, which acts on them between steps. The cloud state turns "complete" only after
 * everything was stored, and a leftover "in_progress" makes the next incremental run compare every
 * month. linkEngine hands these runs to the other sync services as callbacks.
 */
#include "services/sync/sync_service.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/value_notifier.h"
#include "database/database_helper.h"
#include "platform/preferences_store.h"
#include "services/deck_answers/deck_prebuild.h"
#include "services/api/api_client.h"
#include "services/api/cached_api_client.h"
#include "services/api/ingest_api.h"
#include "services/sync/auto_incremental_sync_service.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/background_sync_service.h"
#include "services/sync/cleanup_sync.h"
#include "services/sync/company_selection.h"
#include "services/sync/report_sync_service.h"
#include "services/sync/sync_access.h"
#include "services/sync/sync_service_run.h"
#include "services/tally/tally_service.h"
#include "services/tally_setup/tally_sync_preflight_service.h"
#include "services/tally/tally_xml_parser.h"
#include "services/sync/voucher_batch_queue.h"
#include "period/date_utils.h"
#include "utils/secure_storage.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QMap>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

// Shared by all SyncService objects in the process. It is changed through setRunning, so that
// listeners hear of it.
bool gRunning = false;
// Cleared at both ends of a run, so a stop meant for one run cannot reach the next.
bool gStopRequested = false;
// Set when the run's hold on its company was found gone: the run stops at its next step.
std::optional<QString> gLeaseLost;

// An error of another type or with another code gives false, because the hold may still stand.
bool isLeaseLoss(const std::exception& e) {
  const auto* api = dynamic_cast<const ApiException*>(&e);
  return api && api->code() == QLatin1String("sync_lease_lost");
}

// Renews the run's hold on its company every third of its length while the run lives (writes renew it
// too, but a long Tally read writes nothing).
struct LeaseKeeper {
  AwsSyncService* aws = nullptr;
  QTimer timer;
  // Keeps two renewals from overlapping and tells letGo whether there is one to wait for.
  bool renewing = false;
  // Fires when a renewal ends, whether it worked or not.
  async_detail::Signal done;
};

std::shared_ptr<LeaseKeeper> startKeeper(AwsSyncService& up) {
  auto keeper = std::make_shared<LeaseKeeper>();
  keeper->aws = &up;
  // A lease of 60 seconds is renewed every 20000 ms, so one failed renewal leaves time for
  // another. A length of zero or less counts as one second, which gives 333 ms.
  keeper->timer.setInterval(std::max(200, std::max(1, up.syncLeaseSeconds()) * 1000 / 3));
  // The keeper owns the timer, so a shared pointer held in the timer's own connection would keep
  // both alive for good.
  QObject::connect(&keeper->timer, &QTimer::timeout, [weak = std::weak_ptr<LeaseKeeper>(keeper)] {
    std::shared_ptr<LeaseKeeper> self = weak.lock();
    if (!self || self->renewing) return;
    self->renewing = true;
    // The keeper is passed as a parameter, not captured: a coroutine keeps its parameters in its
    // frame, while the lambda's captures go away with the lambda. It also keeps the keeper alive
    // until the renewal ends.
    launchAndLog(
        [](std::shared_ptr<LeaseKeeper> k) -> QCoro::Task<void> {
          try {
            auto renew = k->aws->renewSyncLease();
            co_await std::move(renew);
          } catch (const std::exception& e) {
            // A passing failure is tried again at the next tick; a hold that is gone stops the run.
            if (isLeaseLoss(e)) gLeaseLost = errorText(e);
          }
          // Cleared before the signal, so whoever wakes on it finds the renewal finished.
          k->renewing = false;
          Q_EMIT k->done.fired();
        }(self),
        QStringLiteral("[SYNC] hold renewal: "));
  });
  keeper->timer.start();
  return keeper;
}

// Stops the renewals (waiting out one in flight) and gives the hold back.
QCoro::Task<void> letGo(std::shared_ptr<LeaseKeeper> keeper, AwsSyncService& up) {
  // A run that failed before it had the hold comes here without a keeper; the release is sent all
  // the same.
  if (keeper) {
    keeper->timer.stop();
    // The release has to follow the renewal, or the two could cross on their way to the cloud. The
    // wait is limited to 60 seconds.
    if (keeper->renewing) co_await waitForSignal(&keeper->done, &async_detail::Signal::fired, std::chrono::seconds(60));
  }
  auto release = up.releaseSyncLease();
  co_await std::move(release);
}

void setRunning(bool on) {
  // Listeners are told only of a real change, and after the flag is set, so one that asks
  // isSyncRunning gets the new value.
  if (gRunning == on) return;
  gRunning = on;
  SyncService::syncRunningNotifier().set(on);
}

// Takes the single-run flag for a run, starting its shared state afresh, and releases it on every way out.
struct RunningFlag {
  // Does not refuse when a run is already on, so the caller must test gRunning first, with no
  // co_await between the test and this object.
  RunningFlag() {
    setRunning(true);
    gStopRequested = false;
    gLeaseLost.reset();
    sync_run::gSaved.reset();
  }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;
  // The shared flags are cleared before listeners hear that the run is over, so a run started by
  // one of them keeps its own. The count of saved vouchers is left, and can still be read
  // afterwards.
  ~RunningFlag() {
    gStopRequested = false;
    gLeaseLost.reset();
    setRunning(false);
  }
};

QString monthCheckAtKey(const QString& guid) { return u"sync_month_check_at_"_s + guid; }
QString monthCheckDueKey(const QString& guid) { return u"sync_month_check_due_"_s + guid; }

bool monthCheckDue(const QString& guid) {
  const PreferencesStore& prefs = PreferencesStore::instance();
  // The due mark wins over the time of the last check; a company that has never been checked is
  // due as well.
  if (prefs.value(monthCheckDueKey(guid)).value_or(QVariant(false)).toBool()) return true;
  const auto at = prefs.value(monthCheckAtKey(guid));
  if (!at) return true;
  const qint64 ms = at->toLongLong();
  const qint64 now = Clock::instance().nowUtc().toMSecsSinceEpoch();
  // A stored time in the future means that the clock was set back; without the second test the
  // check would wait until the clock had caught up.
  return now - ms >= std::chrono::duration_cast<std::chrono::milliseconds>(SyncService::kMonthCheckInterval).count() ||
         now < ms;
}

// The due mark has to go along with the new time, or each later run would find the check due
// again.
void noteMonthCheckDone(const QString& guid) {
  PreferencesStore& prefs = PreferencesStore::instance();
  prefs.setValue(monthCheckAtKey(guid), Clock::instance().nowUtc().toMSecsSinceEpoch());
  prefs.remove(monthCheckDueKey(guid));
}

}  // namespace

namespace sync_run {

SavedVoucherCount gSaved;

void throwIfStopped() {
  // Tested first, so a requested stop is the reason given when the hold is gone too.
  if (gStopRequested) throw RefusalError(QStringLiteral("Sync stopped"));
  if (gLeaseLost) throw RefusalError(*gLeaseLost);
}

// Text in this form sorts in date order, which the comparisons of start dates further down rely
// on.
QString syncYmd(const QDate& d) { return d.toString(u"yyyyMMdd"_s); }
QDate localToday() { return Clock::instance().nowUtc().toLocalTime().date(); }
QString isoNow() { return Clock::instance().nowUtc().toLocalTime().toString(Qt::ISODate); }

// A text that does not fit the pattern gives an invalid QDate, not an exception.
QDate dateOf(const QString& yyyymmdd) { return QDate::fromString(yyyymmdd, u"yyyyMMdd"_s); }

}  // namespace sync_run

QMap<QString, int> SyncCounts::map() const {
  return {{u"ledgers"_s, ledgers}, {u"groups"_s, groups}, {u"stock_items"_s, stockItems},
          {u"voucher_types"_s, voucherTypes}};
}

SyncService::SyncService(SyncServiceDeps deps) : deps_(std::move(deps)) {
  // Built only when the deps bring none, so tally() has one to return either way.
  if (!deps_.tally) ownTally_ = std::make_unique<TallyService>();
}
SyncService::~SyncService() = default;

bool SyncService::isSyncRunning() { return gRunning; }
// Lends the run flag to work that is not one of the runs below; none if it is taken. The caller
// must call the returned function once, when done: nothing else gives the flag back, and a second
// call could drop it for a later holder.
std::optional<std::function<void()>> SyncService::tryTakeRunFlag() {
  if (gRunning) return std::nullopt;
  setRunning(true);
  return std::function<void()>([] { setRunning(false); });
}

void SyncService::linkEngine() {
  AutoIncrementalSyncService::setEngine(&SyncService::isSyncRunning,
                                        [](std::function<void(double, QString)> progress) -> QCoro::Task<void> {
                                          // The service lives in the coroutine's frame, so it
                                          // lasts until the awaited run is over.
                                          SyncService service;
                                          auto job = service.syncIncrementalData(std::move(progress));
                                          co_await std::move(job);
                                        });
  BackgroundSyncService::setDefaultFullSync([](std::function<void(double, QString)> progress) -> QCoro::Task<void> {
    SyncService service;
    auto job = service.syncAllData(std::move(progress));
    const SyncCounts counts = co_await std::move(job);
    // A run that did not start is a failure with its reason, never a completed sync.
    if (const auto reason = company_selection::runNotStartedReason(counts)) throw RefusalError(*reason);
  });
  company_selection::setEngine(&SyncService::isSyncRunning,
                               [](std::function<void(double, QString)> progress) -> QCoro::Task<std::optional<QString>> {
                                 SyncService service;
                                 auto job = service.syncAllData(std::move(progress));
                                 const SyncCounts counts = co_await std::move(job);
                                 // Here the reason is handed back as a value, where the background
                                 // sync's callback throws it.
                                 co_return company_selection::runNotStartedReason(counts);
                               });
  CleanupSyncDeps cleanup;
  cleanup.takeRunFlag = &SyncService::tryTakeRunFlag;
  // One engine serves the four callbacks and lives as long as any of them. The functions they call
  // do not take the run flag; the clean-up is given takeRunFlag for that.
  auto engine = std::make_shared<SyncService>();
  cleanup.refreshStockClosing = [engine](QString guid, QString name, QStringList items, QString since) {
    return engine->refreshStockClosingFor(std::move(guid), std::move(name), std::move(items), std::move(since));
  };
  cleanup.refreshLedgerClosing = [engine](QString guid, QString name, QString since) {
    return engine->refreshLedgerClosingFor(std::move(guid), std::move(name), std::move(since));
  };
  cleanup.refreshLedgerBalances = [engine](QString guid, QString name) {
    return engine->refreshLedgerBalancesFor(std::move(guid), std::move(name));
  };
  cleanup.reports = [engine](QString guid, QString name, QString since, std::function<void(double, QString)> p) {
    return engine->syncReportsFor(std::move(guid), std::move(name), std::move(since), std::move(p));
  };
  CleanupSync::setEngine(std::move(cleanup));
}

QCoro::Task<void> SyncService::refreshStockClosingFor(QString guid, QString name, QStringList items, QString since) {
  // A bare Run with just the company's id and name is enough to use one step of a sync on its own.
  Run run;
  run.guid = guid;
  run.name = name;
  auto job = refreshStockClosing(run, std::move(items), std::move(since));
  co_await std::move(job);
  // The step notes failures in the run instead of throwing. No later stage looks at that list
  // here, so it becomes an error at once.
  if (!run.unsaved.isEmpty()) throw VelmoraError(u"Could not store "_s + run.unsaved.join(u"; "_s) + u"."_s);
}

QCoro::Task<void> SyncService::refreshLedgerClosingFor(QString guid, QString name, QString since) {
  Run run;
  run.guid = guid;
  run.name = name;
  auto job = refreshLedgerClosing(run, std::move(since));
  co_await std::move(job);
  if (!run.unsaved.isEmpty()) throw VelmoraError(u"Could not store "_s + run.unsaved.join(u"; "_s) + u"."_s);
}

QCoro::Task<void> SyncService::refreshLedgerBalancesFor(QString guid, QString name) {
  Run run;
  run.guid = guid;
  run.name = name;
  // The dates come from the selected company's row, so the caller is expected to pass that
  // company's guid.
  auto rowJob = deps_.selectedCompany ? deps_.selectedCompany() : DatabaseHelper::instance().getSelectedCompanyByGuid();
  const std::optional<Json> row = co_await std::move(rowJob);
  if (row) {
    run.startDate = toTallyYmd(json::string(*row, "starting_from")).value_or(QString());
    run.endDate = toTallyYmd(json::string(*row, "ending_at")).value_or(QString());
  }
  // Without a row, or with a date that cannot be read, the current financial year fills the gap,
  // separately for start and end.
  if (run.startDate.isEmpty()) run.startDate = toTallyYmd(DateUtils::getCurrentFyStartDate()).value_or(QString());
  if (run.endDate.isEmpty()) run.endDate = toTallyYmd(DateUtils::getCurrentFyEndDate()).value_or(QString());
  auto job = refreshLedgerBalances(run);
  co_await std::move(job);
}

QCoro::Task<void> SyncService::syncReportsFor(QString guid, QString name, QString since, Progress progress) {
  Run run;
  run.guid = guid;
  run.name = name;
  auto job = syncReports(run, std::move(since), std::move(progress));
  co_await std::move(job);
}

void SyncService::noteVouchersRemoved(const QString& companyGuid) {
  // Kept in the preferences, so the mark outlives a restart and a failed run; noteMonthCheckDone
  // removes it.
  if (!companyGuid.isEmpty()) PreferencesStore::instance().setValue(monthCheckDueKey(companyGuid), true);
}

void SyncService::requestStop() {
  // Only a request: the run carries on until its next call to throwIfStopped. Without a run there
  // is nothing to stop and the request is dropped.
  if (gRunning) gStopRequested = true;
}
BoolNotifier& SyncService::syncRunningNotifier() {
  static BoolNotifier notifier;
  return notifier;
}
// The count belongs to the run in progress or, between runs, to the last one, whichever object is
// asked.
qint64 SyncService::savedVoucherCount() const { return sync_run::gSaved.count(); }

TallyService& SyncService::tally() { return deps_.tally ? *deps_.tally : *ownTally_; }
AwsSyncService& SyncService::aws() { return deps_.aws ? *deps_.aws : AwsSyncService::instance(); }
SyncLogger& SyncService::logger() { return deps_.logger ? *deps_.logger : SyncLogger::instance(); }

// ---- the runs ----

namespace {

SyncService::Progress reporter(SyncService::Progress callback) {
  // The clock and the previous time are shared pointers because a std::function may be copied, and
  // the copies must go on counting from the same values.
  auto timer = std::make_shared<QElapsedTimer>();
  timer->start();
  auto previous = std::make_shared<qint64>(0);
  return [callback = std::move(callback), timer, previous](double f, QString message) {
    const qint64 now = timer->elapsed();
    vlog::print(u"[SYNC %1%] %2 | +%3ms | total %4s | %5"_s.arg(qRound(f * 100), 3)
                    .arg(message)
                    .arg(now - *previous)
                    .arg(double(now) / 1000.0, 0, 'f', 1)
                    .arg(sync_run::isoNow()));
    *previous = now;
    // The callback gets a fraction held within 0 to 1, whatever a step worked out; the log shows
    // it as given.
    if (callback) callback(std::clamp(f, 0.0, 1.0), message);
  };
}

QCoro::Task<std::optional<Json>> defaultSelectedCompany() {
  auto job = DatabaseHelper::instance().getSelectedCompanyByGuid();
  co_return co_await std::move(job);
}

// A run refused because another runs, said in the log.
SyncCounts refusedRun(const QString& line) {
  vlog::print(line);
  return SyncCounts{SyncCounts::Outcome::Refused};
}

// Waits at a run's access gate: the one the deps give, else the program's own.
QCoro::Task<void> passGate(std::function<QCoro::Task<void>()> gate) {
  if (gate) {
    auto job = gate();
    co_await std::move(job);
  } else {
    auto job = SyncAccess::requireSyncAccess();
    co_await std::move(job);
  }
}

QCoro::Task<void> defaultPreflight(QString guid, QString name) {
  auto job = TallySyncPreflightService::instance().ensureSelectedCompanyReady(guid, name);
  co_await std::move(job);
}

QCoro::Task<QString> defaultAfterFullRun(QString guid) {
  // Cached answers may predate the run, so they are dropped before the decks are built.
  auto drop = CachedApiClient::instance().invalidateAll();
  co_await std::move(drop);
  auto tick = SecureStorage::setAutoSyncLastTickAt(Clock::instance().nowUtc());
  co_await std::move(tick);
  // The phone's deck answers, prepared by building the decks out of sight; a run without a mounted host
  // (a headless one) skips this.
  auto prebuild = DeckPrebuild::run(guid);
  const DeckPrebuildResult result = co_await std::move(prebuild);
  co_return result.toString();
}

qint64 secondsSince(const QDateTime& start) { return start.secsTo(Clock::instance().nowUtc()); }

// The run's last word to the cloud. A reply that never came says nothing of whether it was stored: the
// books were sent, but the run cannot call itself complete.
QCoro::Task<void> confirmComplete(AwsSyncService& up, QString guid) {
  std::optional<QString> lost;
  try {
    auto complete = up.setCompanySyncProcess(guid, u"complete"_s);
    // Only a transport failure or a timeout leaves the outcome open. Other errors pass through as
    // they are, since they are not a lost reply.
    co_await std::move(complete);
  } catch (const TransportError& e) {
    lost = errorText(e);
  } catch (const TimeoutError& e) {
    lost = errorText(e);
  }
  if (!lost) co_return;
  vlog::print(u"[SYNC] the cloud's answer to \"complete\" was not received: "_s + *lost);
  throw SyncUnconfirmedError();
}

}  // namespace

QCoro::Task<SyncCounts> SyncService::syncAllData(Progress callback, bool resume) {
  // Waiting at the gate can let another run start, so the flag is tested only afterwards. From
  // that test to RunningFlag nothing is awaited, so no second run can slip in between.
  auto gate = passGate(deps_.accessGate);
  co_await std::move(gate);
  if (gRunning) co_return refusedRun(u"[SYNC] full sync refused: another sync is running"_s);
  RunningFlag flag;
  const QDateTime started = Clock::instance().nowUtc();
  SyncLogOwner owner;
  Run run{.report = reporter(callback)};
  bool logged = false;
  // Outlives the run's row on every way out; left behind only by a killed run.
  std::unique_ptr<SyncRunMark> mark;
  std::shared_ptr<LeaseKeeper> keeper;
  // C++ does not allow co_await inside a catch block, so the failure is kept here, the hold is
  // given back, and only then is it thrown again.
  std::exception_ptr failure;
  AwsSyncService& up = aws();
  try {
    auto reading = readOwnerAndCompany(owner);
    const std::optional<Json> row = co_await std::move(reading);
    if (row) {
      run.guid = json::trimmedString(*row, "company_guid");
      run.name = json::trimmedString(*row, "company_name");
      run.startDate = toTallyYmd(json::string(*row, "starting_from")).value_or(QString());
      run.endDate = toTallyYmd(json::string(*row, "ending_at")).value_or(QString());
    }
    if (run.startDate.isEmpty()) run.startDate = toTallyYmd(DateUtils::getCurrentFyStartDate()).value_or(QString());
    // Without an end the ledgers are read to the end of the current financial year.
    if (run.endDate.isEmpty()) run.endDate = toTallyYmd(DateUtils::getCurrentFyEndDate()).value_or(QString());
    if (run.name.isEmpty() || run.guid.isEmpty()) {
      // Set before the call, so if the logger throws, the handler below does not log a second
      // time. This way out comes before the hold is taken, so there is nothing to give back.
      logged = true;
      logger().logSync(run.guid.isEmpty() ? std::nullopt : std::optional<QString>(run.guid),
                       run.name.isEmpty() ? u"(none)"_s : run.name, u"No active company selected"_s, owner,
                       u"FAILED"_s, 0);
      co_return SyncCounts{SyncCounts::Outcome::NoCompany};
    }
    // Marks left by earlier runs are dealt with before this run sets its own, which would
    // otherwise be among them.
    logger().recordInterruptedRuns();
    mark = logger().beginRun(u"full_sync"_s, run.guid, run.name, owner);
    auto pre = deps_.preflight ? deps_.preflight(run.guid, run.name) : defaultPreflight(run.guid, run.name);
    co_await std::move(pre);
    // One sync of a company at a time, across processes and devices: nothing is reset or written without it.
    auto take = up.takeSyncLease(run.guid);
    co_await std::move(take);
    keeper = startKeeper(up);
    // A resumed run keeps the stored rows, because the voucher step compares the months with them.
    if (!resume) {
      run.report(0, u"Preparing fresh full sync..."_s);
      auto reset = up.resetCompanyDataForFreshFullSync(run.guid);
      co_await std::move(reset);
    }
    auto inProgress = up.setCompanySyncProcess(run.guid, u"in_progress"_s);
    co_await std::move(inProgress);
    vlog::print(u"[RESUME] syncAllData START company=\"%1\" guid=%2 start=%3 resume=%4 — %5"_s.arg(run.name, run.guid,
                                                                                                  run.startDate)
                    .arg(resume ? u"true"_s : u"false"_s)
                    .arg(resume ? u"RESUME: masters re-pulled (idempotent) + vouchers reconciled per month; months "
                                  u"already in cloud are skipped."_s
                                : u"FULL: masters + every voucher month pulled from the start date."_s));
    run.report(0, u"Starting sync…"_s);
    // Drops what an earlier run left pending, so the flush near the end concerns this run's
    // descriptions.
    up.resetPendingUdfDescriptions();
    auto masters = syncMasters(run, {}, false);
    co_await std::move(masters);
    sync_run::throwIfStopped();
    const Progress voucherProgress = [&](double f, QString m) {
      // Maps the voucher step's 0 to 1 onto 0.4 to 0.88 of the whole: half-way gives 0.4 + 0.48 *
      // 0.5 = 0.64.
      run.report(0.4 + 0.48 * f, resume ? u"Syncing vouchers · "_s + m : m);
    };
    auto vouchers = pipeline(run, resume, run.startDate, voucherProgress);
    co_await std::move(vouchers);
    sync_run::throwIfStopped();
    run.report(0.9, u"Linking references…"_s);
    auto link = linkReferences(run, up);
    co_await std::move(link);
    run.report(0.94, u"Building stock closing snapshots…"_s);
    auto stock = syncStockClosing(run, run.startDate);
    co_await std::move(stock);
    run.report(0.96, u"Building ledger closing snapshots…"_s);
    auto ledger = syncLedgerClosing(run, run.startDate, [&](double f, QString m) { run.report(0.96 + 0.02 * f, m); });
    co_await std::move(ledger);
    run.report(0.98, u"Syncing reports…"_s);
    auto reports = syncReports(run, run.startDate, [&](double f, QString m) { run.report(0.98 + 0.01 * f, m); });
    // The reports return what they could not store, and it joins the failures noted so far.
    run.unsaved += co_await std::move(reports);
    auto flush = up.flushUdfDescriptions(run.guid);
    co_await std::move(flush);
    // Noted failures end the run only here, so one that could not be stored does not keep the
    // later steps from their work. The throw comes before "complete", which leaves the cloud at
    // "in_progress".
    if (!run.unsaved.isEmpty()) throw RefusalError(u"not stored: "_s + run.unsaved.join(u"; "_s));
    run.report(0.99, u"Getting the phone summary ready — keep Velmora open…"_s);
    auto after = deps_.afterFullRun ? deps_.afterFullRun(run.guid) : defaultAfterFullRun(run.guid);
    const QString phone = co_await std::move(after);
    vlog::print(u"[SYNC] phone summary: "_s + phone);
    // Held all along: nobody else wrote this company's rows while the run did.
    sync_run::throwIfStopped();
    // The local flag only knows what the last timer tick found, so the cloud is asked once more;
    // an error here ends the run before it can call itself complete.
    auto held = up.renewSyncLease();
    co_await std::move(held);
    auto complete = confirmComplete(up, run.guid);
    co_await std::move(complete);
    run.report(1.0, u"All data synced"_s);
    // Every derived row was built again from the books.
    CleanupSync::clearOwedRebuild(run.guid);
    // A full run goes over every month from the start date, so it counts as the month check too.
    noteMonthCheckDone(run.guid);
    logged = true;
    logger().logSync(run.guid, run.name,
                     u"full_sync, duration=%1s, groups=%2, ledgers=%3, stock=%4, phone_summary=%5"_s
                         .arg(secondsSince(started))
                         .arg(run.groups)
                         .arg(run.ledgers)
                         .arg(run.stockItemGuids.size())
                         .arg(phone),
                     owner, u"OK"_s, sync_run::gSaved.count());
  } catch (const std::exception& e) {
    failure = std::current_exception();
    if (!logged) {
      // A logger that fails must not take the place of the run's own error.
      try {
        logger().logSync(run.guid, run.name.isEmpty() ? u"(none)"_s : run.name, u"full_sync, error="_s + errorText(e),
                         owner, u"FAILED"_s, sync_run::gSaved.count());
      } catch (const std::exception&) {
      }
    }
  }
  // Reached after success and failure alike. The run flag is still taken, so no other run in this
  // process can ask for the lease while this one gives it back.
  auto free = letGo(std::move(keeper), up);
  co_await std::move(free);
  if (failure) std::rethrow_exception(failure);
  co_return run.counts();
}

QCoro::Task<std::optional<Json>> SyncService::readOwnerAndCompany(SyncLogOwner& owner) {
  auto ownerJob = deps_.owner ? deps_.owner() : SyncLogOwner::current();
  // The owner goes out through the reference first, so a failure to read the company can still be
  // logged under it.
  owner = co_await std::move(ownerJob);
  auto rowJob = deps_.selectedCompany ? deps_.selectedCompany() : defaultSelectedCompany();
  co_return co_await std::move(rowJob);
}

QCoro::Task<void> SyncService::linkReferences(Run& run, AwsSyncService& up) {
  // A failure is noted and the run goes on; the test of run.unsaved near the end of the run then
  // fails it.
  try {
    auto link = up.resolveForeignKeys(run.guid);
    co_await std::move(link);
  } catch (const std::exception& e) {
    run.unsaved << u"reference linking: "_s + errorText(e);
  }
}

// The selected company and its dates; a missing start falls back to the current year's, said in the log.
void SyncService::readIncrementalCompany(Run& run, const std::optional<Json>& row) {
  std::optional<QString> rawStart;
  if (row) {
    run.guid = json::trimmedString(*row, "company_guid");
    run.name = json::trimmedString(*row, "company_name");
    // Kept as it was read, so that the warning can quote it.
    rawStart = json::string(*row, "starting_from");
    run.endDate = toTallyYmd(json::string(*row, "ending_at")).value_or(QString());
  }
  const std::optional<QString> from = toTallyYmd(rawStart);
  run.startDate = from ? *from : toTallyYmd(DateUtils::getCurrentFyStartDate()).value_or(QString());
  if (!from)
    vlog::print(u"[INCR] WARNING: company.starting_from is empty/malformed (\"%1\") — voucher scan falls back to %2, "
                u"so a voucher dated before that will NOT be picked up. Run a Full sync."_s.arg(rawStart.value_or(QString()),
                                                                                             run.startDate));
  if (run.endDate.isEmpty()) run.endDate = toTallyYmd(DateUtils::getCurrentFyEndDate()).value_or(QString());
}

// The cloud's word on the company's last run; unreadable: none.
QCoro::Task<QString> SyncService::cloudSyncState(Run& run) {
  // An empty state is neither "in_progress" nor "not_start", so a state that cannot be read leads
  // to an ordinary run which sets its mark as usual.
  QString state;
  try {
    auto s = aws().getCompanySyncProcess(run.guid);
    state = co_await std::move(s);
  } catch (const std::exception&) {
  }
  co_return state;
}

struct SyncService::IncrementalChanges {
  // The last run left the cloud at "in_progress", so the highest ids are no guide to what is
  // stored.
  bool reconcile = false;
  // The months are compared in this run, because the check was due or because of `reconcile`;
  // success then starts a new interval.
  bool monthCheck = false;
  // Vouchers found missing or older by comparing months: their closings are rebuilt from the start.
  bool fullRefresh = false;
  // Vouchers from the scan by id and from the month check, added together.
  int parsed = 0;
  // Stock items whose closings are to be rebuilt because of vouchers or an owed rebuild.
  QStringList voucherItems;
  // The yyyyMMdd date from which closings are rebuilt; with none, they are rebuilt from the start
  // date.
  std::optional<QString> earliest;
  std::optional<OwedRebuild> owed;
};

QCoro::Task<QMap<QString, qint64>> SyncService::highestAlterIds(Run& run, bool reconcile) {
  // These names are also the keys of the result. The voucher scan looks up "vouchers", and a key
  // that is not there would read as 0.
  static const char* const tables[] = {"voucher_types", "groups", "ledgers", "stock_items",
                                       "stock_groups",  "godowns", "units",  "vouchers"};
  QMap<QString, qint64> highest;
  for (const char* tbl : tables) {
    // With 0 as the highest id every record with a positive id counts as changed, so a reconciling
    // run does not ask the cloud for its ids.
    if (reconcile) {
      highest[QLatin1String(tbl)] = 0;
      continue;
    }
    auto job = aws().getMaxAlterId(run.guid, QLatin1String(tbl));
    highest[QLatin1String(tbl)] = co_await std::move(job);
  }
  co_return highest;
}

QCoro::Task<void> SyncService::syncChangedVouchers(Run& run, IncrementalChanges& changes, QString scanEnd,
                                                   qint64 highest) {
  const Progress vp = [&run](double f, QString m) { run.report(0.15 + 0.7 * f, u"Syncing vouchers · "_s + m); };
  if (changes.reconcile) {
    vlog::print(u"[INCR] the last run did not finish — comparing every month with the cloud"_s);
    // Comparing every month covers new vouchers too, so the scan by id is left out. No items or
    // dates are gathered, because the caller has already asked for a full refresh.
    auto job = pipeline(run, true, run.startDate, vp);
    changes.parsed = int(co_await std::move(job));
    co_return;
  }
  // Sees vouchers by their ids against the cloud's highest; a voucher the cloud lacks below that
  // id is left to the month check.
  auto job = syncNewVouchersByAlterId(run, run.startDate, scanEnd, highest, vp);
  std::tie(changes.parsed, changes.voucherItems, changes.earliest) = co_await std::move(job);
  if (!changes.monthCheck) co_return;
  vlog::print(u"[INCR] month check due — comparing every month with the cloud"_s);
  auto check = pipeline(run, true, run.startDate, vp);
  const qint64 found = co_await std::move(check);
  // The month comparison gives a count but not the items or dates, so even one voucher found means
  // rebuilding the closings from the start.
  if (found > 0) {
    vlog::print(u"[INCR] month check: %1 voucher(s) the cloud lacked or held older were sent again"_s.arg(found));
    changes.parsed += int(found);
    changes.fullRefresh = true;
  }
}

// A clean-up that failed after deleting left its rebuild to this run.
QCoro::Task<void> SyncService::takeOwedRebuild(Run& run, IncrementalChanges& changes) {
  changes.owed = CleanupSync::owedRebuild(run.guid);
  if (!changes.owed) co_return;
  const OwedRebuild& owed = *changes.owed;
  vlog::print(u"[INCR] a rebuild is owed from %1 — refreshing it"_s.arg(owed.since));
  // An empty date means from the start of the books.
  const QString owedSince = owed.since.isEmpty() ? run.startDate : owed.since;
  // The earlier date wins, compared as text: with 20240401 owed and 20240715 from the vouchers,
  // the rebuild starts at 20240401.
  if (!changes.earliest || owedSince < *changes.earliest) changes.earliest = owedSince;
  QStringList owedItems;
  // A rebuild without a list of items concerns all of them.
  if (owed.items) {
    owedItems = *owed.items;
  } else {
    auto all = allStockItemGuids(run);
    owedItems = co_await std::move(all);
  }
  for (const QString& g : owedItems)
    if (!changes.voucherItems.contains(g)) changes.voucherItems << g;
}

QCoro::Task<void> SyncService::refreshDerivedData(Run& run, const IncrementalChanges& changes, int mastersChanged) {
  vlog::print(u"[INCR] refreshing derived data — newVouchers=%1, mastersChanged=%2"_s.arg(changes.parsed)
                  .arg(mastersChanged));
  run.report(0.87, u"Syncing stock closing balances…"_s);
  if (changes.fullRefresh) {
    auto stock = syncStockClosing(run, run.startDate);
    co_await std::move(stock);
  } else {
    QStringList items = run.stockItemGuids;
    // Items that changed themselves come first, then those touched by vouchers, with none taken
    // twice.
    for (const QString& g : changes.voucherItems)
      if (!items.contains(g)) items << g;
    // A changed stock item calls for a rebuild from the start date. With no changed item and
    // 20240715 as the earliest voucher date, the closings before that day are left alone.
    const QString since = (!run.stockItemGuids.isEmpty() || !changes.earliest) ? run.startDate : *changes.earliest;
    auto stock = refreshStockClosing(run, items, since);
    co_await std::move(stock);
  }
  run.report(0.9, u"Syncing ledger closing balances…"_s);
  // The same rule for ledgers: a changed ledger or an unknown date means the start date.
  const QString since =
      (changes.fullRefresh || run.ledgers > 0 || !changes.earliest) ? run.startDate : *changes.earliest;
  auto ledger = refreshLedgerClosing(run, since);
  co_await std::move(ledger);
  // A ledger's balance moves with its vouchers without its own alteration id changing.
  if (changes.parsed > 0 || changes.owed) {
    auto balances = refreshLedgerBalances(run);
    co_await std::move(balances);
  }
  run.report(0.92, u"Syncing reports…"_s);
  auto reports = syncReports(run, run.startDate, [&run](double f, QString m) { run.report(0.92 + 0.03 * f, m); });
  run.unsaved += co_await std::move(reports);
}

// What a failed run read may be only partly stored: the next run compares every month. Only a run that
// held the company all along may say so; another holds it now.
QCoro::Task<void> SyncService::markUnfinished(Run& run, std::exception_ptr failure, bool held) {
  // The loss shows in one of two ways: the timer's renewal noted it, or a call of the run itself
  // failed with it. An exception_ptr can be looked into only by throwing it again.
  const bool lost = gLeaseLost.has_value() || [&] {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      return isLeaseLoss(e);
    } catch (...) {
    }
    return false;
  }();
  if (run.guid.isEmpty() || !held || lost) co_return;
  // A failure to set the mark is dropped, because the run's own error is the one to be reported.
  try {
    auto mark = aws().setCompanySyncProcess(run.guid, u"in_progress"_s);
    co_await std::move(mark);
  } catch (const std::exception&) {
  }
}

QCoro::Task<SyncCounts> SyncService::syncIncrementalData(Progress callback) {
  auto gate = passGate(deps_.accessGate);
  co_await std::move(gate);
  if (gRunning) co_return refusedRun(u"[INCR] incremental sync refused: another sync is running"_s);
  RunningFlag flag;
  const QDateTime started = Clock::instance().nowUtc();
  SyncLogOwner owner;
  Run run{.report = reporter(callback)};
  bool logged = false;
  AwsSyncService& up = aws();
  std::exception_ptr failure;
  std::unique_ptr<SyncRunMark> mark;
  std::shared_ptr<LeaseKeeper> keeper;
  bool held = false;
  try {
    auto reading = readOwnerAndCompany(owner);
    const std::optional<Json> row = co_await std::move(reading);
    readIncrementalCompany(run, row);
    const QList<MonthWindow> scanWindows = voucherWindows(run.startDate, run.endDate);
    // The scan ends with the last voucher window, or today when the dates give no window.
    const QString scanEnd = scanWindows.isEmpty() ? sync_run::syncYmd(sync_run::localToday()) : scanWindows.last().end;
    if (run.name.isEmpty() || run.guid.isEmpty()) {
      logged = true;
      logger().logSync(run.guid.isEmpty() ? std::nullopt : std::optional<QString>(run.guid),
                       run.name.isEmpty() ? u"(none)"_s : run.name, u"incremental, no active company selected"_s,
                       owner, u"FAILED"_s, 0);
      co_return SyncCounts{SyncCounts::Outcome::NoCompany};
    }
    logger().recordInterruptedRuns();
    mark = logger().beginRun(u"incremental"_s, run.guid, run.name, owner);
    run.report(0.01, u"Connecting to Tally & cloud…"_s);
    up.resetPendingUdfDescriptions();
    auto pre = deps_.preflight ? deps_.preflight(run.guid, run.name) : defaultPreflight(run.guid, run.name);
    co_await std::move(pre);
    auto take = up.takeSyncLease(run.guid);
    co_await std::move(take);
    // From here on a failed run may write its state to the cloud; before this, the company may be
    // in another run's hands.
    held = true;
    keeper = startKeeper(up);
    // A run that failed earlier left the cloud "in_progress": what it did not store may lie below the
    // cloud's highest ids, so every month is compared this time.
    auto stateJob = cloudSyncState(run);
    // Read before this run sets its own mark, or it would find "in_progress" each time and compare
    // every month.
    const QString state = co_await std::move(stateJob);
    IncrementalChanges changes;
    changes.reconcile = state == u"in_progress"_s;
    auto highestJob = highestAlterIds(run, changes.reconcile);
    // Read before the first write, because records stored by this run could raise the ids and hide
    // changes that are still to be sent.
    QMap<QString, qint64> highest = co_await std::move(highestJob);
    // Marked before the first write and cleared only by a run that stored everything: a run killed half-way
    // leaves the mark, and the next run compares every month and rebuilds every closing.
    // A company whose first full run never began keeps that state.
    const bool marks = state != u"not_start"_s;
    if (marks) {
      auto mark = up.setCompanySyncProcess(run.guid, u"in_progress"_s);
      co_await std::move(mark);
    }
    run.report(0.03, u"Checking what changed since last sync…"_s);
    auto masters = syncMasters(run, highest, true);
    const int mastersChanged = co_await std::move(masters);
    run.report(0.15, u"Syncing vouchers…"_s);
    // A reconciling run compares every month anyway, so it counts as the month check as well.
    changes.monthCheck = changes.reconcile || monthCheckDue(run.guid);
    changes.fullRefresh = changes.reconcile;
    auto vouchers = syncChangedVouchers(run, changes, scanEnd, highest[u"vouchers"_s]);
    co_await std::move(vouchers);
    // Follows the vouchers, so the owed date can be weighed against the earliest one they gave.
    auto owed = takeOwedRebuild(run, changes);
    co_await std::move(owed);
    // A reconciling run refreshes even when it sent nothing: the failed run before it may have
    // stored vouchers without rebuilding their closings.
    if (changes.parsed == 0 && mastersChanged == 0 && !changes.reconcile && !changes.owed) {
      vlog::print(u"[INCR] no new vouchers and no master changes — skipping stock + ledger closing balances and "
                  u"reports"_s);
      run.report(0.95, u"No changes to refresh"_s);
    } else {
      auto derived = refreshDerivedData(run, changes, mastersChanged);
      co_await std::move(derived);
    }
    run.report(0.97, u"Linking references…"_s);
    auto link = linkReferences(run, up);
    co_await std::move(link);
    auto flush = up.flushUdfDescriptions(run.guid);
    co_await std::move(flush);
    // The throw skips all that follows, so the owed rebuild, the "in_progress" mark and a due
    // month check stay in place for the next run.
    if (!run.unsaved.isEmpty()) throw RefusalError(u"not stored: "_s + run.unsaved.join(u"; "_s));
    sync_run::throwIfStopped();
    auto stillHeld = up.renewSyncLease();
    co_await std::move(stillHeld);
    // Forgotten only now that the rebuilt closings are stored; a failure before this point leaves
    // the rebuild owed.
    if (changes.owed) CleanupSync::clearOwedRebuild(run.guid);
    if (marks) {
      auto complete = confirmComplete(up, run.guid);
      co_await std::move(complete);
    }
    if (changes.monthCheck) noteMonthCheckDone(run.guid);
    run.report(1.0, u"Sync complete"_s);
    logged = true;
    logger().logSync(run.guid, run.name,
                     u"incremental, duration=%1s, groups=%2, ledgers=%3, stock=%4"_s.arg(secondsSince(started))
                         .arg(run.groups)
                         .arg(run.ledgers)
                         .arg(run.stockItemGuids.size()),
                     owner, u"OK"_s, sync_run::gSaved.count());
    // The run is already stored and logged as OK, so a failure to drop cached answers does not
    // turn it into a failed one.
    try {
      auto drop = CachedApiClient::instance().invalidateForCompany(run.guid);
      co_await std::move(drop);
    } catch (const std::exception&) {
    }
  } catch (const std::exception& e) {
    failure = std::current_exception();
    if (!logged) {
      try {
        logger().logSync(run.guid, run.name.isEmpty() ? u"(none)"_s : run.name, u"incremental, error="_s + errorText(e),
                         owner, u"FAILED"_s, sync_run::gSaved.count());
      } catch (const std::exception&) {
      }
    }
  }
  if (failure) {
    // Comes before letGo, because the mark must be written while the hold is still this run's.
    auto unfinished = markUnfinished(run, failure, held);
    co_await std::move(unfinished);
  }
  auto free = letGo(std::move(keeper), up);
  co_await std::move(free);
  // Thrown only after the hold was given back, so the caller gets the run's first error and
  // another run can take the company.
  if (failure) std::rethrow_exception(failure);
  co_return run.counts();
}
