/*
 * Runs at most one full sync of its own and turns its progress, totals or failure into one status
 * value that screens follow through statusChanged. A start request passes the access check,
 * publishes a fresh running status and launches run(), which forwards the engine's progress and
 * ends with either totals or a readable error. Callers who arrive during a run wait for the shared
 * outcome in current_ instead of starting another. The reportExternal methods feed the same status
 * for a sync driven from elsewhere, and they give way while current_ is set.
 */
#include "services/sync/background_sync_service.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "database/database_helper.h"
#include "database/sqlite/sqlite_db.h"
#include "database/sqlite/sqlite_worker.h"
#include "utils/secure_storage.h"
#include "services/api/user_messages.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The static is built on first use, so a run can be installed before the shared service exists.
std::function<QCoro::Task<void>(std::function<void(double, QString)>)>& defaultFullSync() {
  static std::function<QCoro::Task<void>(std::function<void(double, QString)>)> run;
  return run;
}

// NaN is handled apart because std::clamp would hand it back unchanged. A fraction of 1.2 becomes
// 1.0.
double clamp01(double f) { return std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0); }


}  // namespace

QString syncPhase(double f) {
  if (f < 0.15) return QStringLiteral("Getting your books ready\u2026");
  if (f < 0.45) return QStringLiteral("Bringing your data across\u2026");
  if (f < 0.75) return QStringLiteral("Organising the records\u2026");
  if (f < 0.95) return QStringLiteral("Almost there\u2026");
  return QStringLiteral("Finishing up\u2026");
}

BackgroundSyncStatus BackgroundSyncStatus::copyWith(const Changes& c) const {
  BackgroundSyncStatus s = *this;
  if (c.running) s.running = *c.running;
  if (c.percent) s.percent = *c.percent;
  // An unset field means "keep", so passing nullopt cannot remove an old error; clearError exists
  // for that.
  if (c.error) s.error = c.error;
  if (c.rawError) s.rawError = c.rawError;
  if (c.totals) s.totals = c.totals;
  if (c.completed) s.completed = *c.completed;
  // Applied last, so it also wins over an error given in the same change.
  if (c.clearError) {
    s.error.reset();
    s.rawError.reset();
  }
  return s;
}

int BackgroundSyncStatus::percentInt() const {
  const double p = std::clamp(percent * 100.0, 0.0, 100.0);
  return int(std::lround(p));
}

// Only check and readTotals have a fallback. An empty fullSync throws when run() calls it and ends
// as a failed status.
BackgroundSyncService::BackgroundSyncService(BackgroundSyncDeps deps) : deps_(std::move(deps)) {
  if (!deps_.check) deps_.check = [] { return SyncAccess::check(); };
  if (!deps_.readTotals) deps_.readTotals = &BackgroundSyncService::readTotalsFromDatabase;
}

BackgroundSyncService& BackgroundSyncService::instance() {
  static BackgroundSyncService* service = [] {
    BackgroundSyncDeps d;
    // The installed run is looked up when a sync starts, not when the instance is built, so it may
    // be installed later. The throw below is caught in run() and shown as a failure.
    d.fullSync = [](std::function<void(double, QString)> progress) -> QCoro::Task<void> {
      if (!defaultFullSync()) throw std::logic_error("no full sync run is installed");
      auto job = defaultFullSync()(std::move(progress));
      co_await std::move(job);
    };
    return new BackgroundSyncService(std::move(d));
  }();
  return *service;
}

void BackgroundSyncService::setDefaultFullSync(std::function<QCoro::Task<void>(std::function<void(double, QString)>)> run) {
  defaultFullSync() = std::move(run);
}

void BackgroundSyncService::publish(BackgroundSyncStatus s) {
  // Stored before the signal, so a slot that reads status() sees the new value.
  status_ = std::move(s);
  Q_EMIT statusChanged();
}

void BackgroundSyncService::publishStarted(const QString& companyName, const QString& companyGuid) {
  startedAt_ = Clock::instance().nowUtc().toLocalTime();
  BackgroundSyncStatus s;
  s.running = true;
  s.companyName = companyName;
  s.companyGuid = companyGuid;
  publish(s);
}

QCoro::Task<void> BackgroundSyncService::startFullSync(QString companyGuid, QString companyName) {
  // A second caller waits for the run in progress, whichever company it named.
  if (current_) {
    auto join = current_->get();
    co_await std::move(join);
    co_return;
  }
  // Checked before anything is published, so a refusal leaves the last status on screen.
  auto checking = deps_.check();
  const SyncGate gate = co_await std::move(checking);
  if (gate != SyncGate::Allowed) {
    vlog::print(u"Full sync not started: this workspace does not grant sync."_s);
    co_return;
  }
  // Another caller may have started while the check was awaited.
  if (current_) {
    auto join = current_->get();
    co_await std::move(join);
    co_return;
  }
  // Must precede run(), which only changes parts of status_: the company name and the running flag
  // come from here, and so does the start time for the totals.
  publishStarted(companyName, companyGuid);
  auto outcome = SharedOutcome<bool>::start(run());
  current_ = outcome;
  auto wait = outcome.get();
  co_await std::move(wait);
}

// Converts a failure of the sync or of the totals read into a status; the result is true only on
// success.
QCoro::Task<bool> BackgroundSyncService::run() {
  std::exception_ptr failure;
  try {
    auto full = deps_.fullSync([this](double f, QString) {
      publish(status_.copyWith({.percent = clamp01(f)}));
    });
    co_await std::move(full);
    auto read = deps_.readTotals(startedAt_);
    SyncTotals totals = co_await std::move(read);
    publish(status_.copyWith(
        {.running = false, .percent = 1.0, .totals = totals, .completed = true, .clearError = true}));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // percent is left alone, so the status still tells how far the run got.
    publish(status_.copyWith({.running = false,
                              .error = UserMessages::friendly(failure, u"sync your data"_s),
                              .rawError = errorText(failure),
                              .completed = false}));
  }
  current_.reset();
  co_return failure == nullptr;
}

void BackgroundSyncService::reportExternalStart(const QString& companyName, const QString& companyGuid) {
  if (current_) return;
  publishStarted(companyName, companyGuid);
}

void BackgroundSyncService::reportExternalProgress(double fraction) {
  // Drops progress that comes before a start or after an end.
  if (current_ || !status_.running) return;
  publish(status_.copyWith({.percent = clamp01(fraction)}));
}

void BackgroundSyncService::reportExternalEnd(std::optional<QString> error) {
  if (current_ || !status_.running) return;
  if (!error) {
    publish(status_.copyWith({.running = false, .percent = 1.0, .completed = true, .clearError = true}));
  } else {
    // The caller's text is published as it stands, with no rawError beside it.
    publish(status_.copyWith({.running = false, .error = error, .completed = false}));
  }
}

void BackgroundSyncService::acknowledge() {
  // Resetting during a run would wipe the company and progress that later updates build on.
  if (status_.running) return;
  publish(BackgroundSyncStatus{});
}

QCoro::Task<SyncTotals> BackgroundSyncService::readTotalsFromDatabase(QDateTime startedAt) {
  const auto stored = co_await SecureStorage::getSelectedCompanyGuid();
  const QString guid = stored ? stored->trimmed() : QString();
  auto opening = DatabaseHelper::instance().database();
  SqliteWorker* worker = co_await std::move(opening);
  auto job = worker->run([guid](SqliteDb& db) {
    static const char* const kTables[] = {"companies",    "groups",          "voucher_types",     "ledgers",
                                          "stock_items",  "vouchers",        "ledger_entries",    "inventory_entries",
                                          "batch_allocs", "closing_balances"};
    QMap<QString, qint64> rows;
    const auto count = [&db](const QString& sql, const QString& bind) -> std::optional<qint64> {
      try {
        auto st = db.prepare(sql);
        if (!bind.isEmpty()) st.bindText(1, bind);
        if (!st.step()) return std::nullopt;
        return qint64(st.columnInt64(0));
      } catch (const std::exception&) {
        return std::nullopt;
      }
    };
    for (const char* t : kTables) {
      const QString table = QString::fromLatin1(t);
      std::optional<qint64> n;
      // A count of 0 is a valid answer and stays. Only a failed query, such as one on a table
      // without company_guid, falls through to the count of the whole table; if that fails too,
      // the table is left out.
      if (!guid.isEmpty()) n = count(u"SELECT COUNT(*) AS c FROM "_s + table + u" WHERE company_guid = ?"_s, guid);
      if (!n) n = count(u"SELECT COUNT(*) AS c FROM "_s + table, QString());
      if (n) rows.insert(table, *n);
    }
    return rows;
  });
  SyncTotals totals;
  totals.rows = co_await std::move(job);
  totals.elapsedMs = startedAt.isValid() ? startedAt.msecsTo(Clock::instance().nowUtc().toLocalTime()) : 0;
  co_return totals;
}
