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

bool gRunning = false;
bool gStopRequested = false;
// Set when the run's hold on its company was found gone: the run stops at its next step.
std::optional<QString> gLeaseLost;

void throwIfStopped() {
  if (gStopRequested) throw RefusalError(QStringLiteral("Sync stopped"));
  if (gLeaseLost) throw RefusalError(*gLeaseLost);
}

bool isLeaseLoss(const std::exception& e) {
  const auto* api = dynamic_cast<const ApiException*>(&e);
  return api && api->code() == QLatin1String("sync_lease_lost");
}

// Renews the run's hold on its company every third of its length while the run lives (writes renew it
// too, but a long Tally read writes nothing).
struct LeaseKeeper {
  AwsSyncService* aws = nullptr;
  QTimer timer;
  bool renewing = false;
  async_detail::Signal done;
};

std::shared_ptr<LeaseKeeper> startKeeper(AwsSyncService& up) {
  auto keeper = std::make_shared<LeaseKeeper>();
  keeper->aws = &up;
  keeper->timer.setInterval(std::max(200, std::max(1, up.syncLeaseSeconds()) * 1000 / 3));
  QObject::connect(&keeper->timer, &QTimer::timeout, [weak = std::weak_ptr<LeaseKeeper>(keeper)] {
    std::shared_ptr<LeaseKeeper> self = weak.lock();
    if (!self || self->renewing) return;
    self->renewing = true;
    launchAndLog(
        [](std::shared_ptr<LeaseKeeper> k) -> QCoro::Task<void> {
          try {
            auto renew = k->aws->renewSyncLease();
            co_await std::move(renew);
          } catch (const std::exception& e) {
            // A passing failure is tried again at the next tick; a hold that is gone stops the run.
            if (isLeaseLoss(e)) gLeaseLost = errorText(e);
          }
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
  if (keeper) {
    keeper->timer.stop();
    if (keeper->renewing) co_await waitForSignal(&keeper->done, &async_detail::Signal::fired, std::chrono::seconds(60));
  }
  auto release = up.releaseSyncLease();
  co_await std::move(release);
}
SavedVoucherCount gSaved;

void setRunning(bool on) {
  if (gRunning == on) return;
  gRunning = on;
  SyncService::syncRunningNotifier().set(on);
}

// Releases the single-run flag on every way out of a run.
struct RunningFlag {
  ~RunningFlag() {
    gStopRequested = false;
    gLeaseLost.reset();
    setRunning(false);
  }
};

const char* const kSyncMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString syncYmd(const QDate& d) { return d.toString(u"yyyyMMdd"_s); }
QDate localToday() { return Clock::instance().nowUtc().toLocalTime().date(); }
QString isoNow() { return Clock::instance().nowUtc().toLocalTime().toString(Qt::ISODate); }

QDate dateOf(const QString& yyyymmdd) { return QDate::fromString(yyyymmdd, u"yyyyMMdd"_s); }

QString monthCheckAtKey(const QString& guid) { return u"sync_month_check_at_"_s + guid; }
QString monthCheckDueKey(const QString& guid) { return u"sync_month_check_due_"_s + guid; }

bool monthCheckDue(const QString& guid) {
  const PreferencesStore& prefs = PreferencesStore::instance();
  if (prefs.value(monthCheckDueKey(guid)).value_or(QVariant(false)).toBool()) return true;
  const auto at = prefs.value(monthCheckAtKey(guid));
  if (!at) return true;
  const qint64 ms = at->toLongLong();
  const qint64 now = Clock::instance().nowUtc().toMSecsSinceEpoch();
  return now - ms >= std::chrono::duration_cast<std::chrono::milliseconds>(SyncService::kMonthCheckInterval).count() ||
         now < ms;
}

void noteMonthCheckDone(const QString& guid) {
  PreferencesStore& prefs = PreferencesStore::instance();
  prefs.setValue(monthCheckAtKey(guid), Clock::instance().nowUtc().toMSecsSinceEpoch());
  prefs.remove(monthCheckDueKey(guid));
}

}  // namespace

// ---- one run's state ----
struct SyncService::Run {
  QString guid;
  QString name;
  QString startDate;  // yyyyMMdd
  QString endDate;    // yyyyMMdd
  Progress report;
  // What could not be stored; any entry fails the run at its end.
  QStringList unsaved;
  int groups = 0;
  int ledgers = 0;
  int voucherTypes = 0;
  QStringList stockItemGuids;
};

QMap<QString, int> SyncCounts::map() const {
  return {{u"ledgers"_s, ledgers}, {u"groups"_s, groups}, {u"stock_items"_s, stockItems},
          {u"voucher_types"_s, voucherTypes}};
}

SyncService::SyncService(SyncServiceDeps deps) : deps_(std::move(deps)) {
  if (!deps_.tally) ownTally_ = std::make_unique<TallyService>();
}
SyncService::~SyncService() = default;

bool SyncService::isSyncRunning() { return gRunning; }
std::optional<std::function<void()>> SyncService::tryTakeRunFlag() {
  if (gRunning) return std::nullopt;
  setRunning(true);
  return std::function<void()>([] { setRunning(false); });
}

void SyncService::linkEngine() {
  AutoIncrementalSyncService::setEngine(&SyncService::isSyncRunning,
                                        [](std::function<void(double, QString)> progress) -> QCoro::Task<void> {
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
                                 co_return company_selection::runNotStartedReason(counts);
                               });
  CleanupSyncDeps cleanup;
  cleanup.takeRunFlag = &SyncService::tryTakeRunFlag;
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
  Run run;
  run.guid = guid;
  run.name = name;
  auto job = refreshStockClosing(run, std::move(items), std::move(since));
  co_await std::move(job);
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
  auto rowJob = deps_.selectedCompany ? deps_.selectedCompany() : DatabaseHelper::instance().getSelectedCompanyByGuid();
  const std::optional<Json> row = co_await std::move(rowJob);
  if (row) {
    run.startDate = toTallyYmd(json::string(*row, "starting_from")).value_or(QString());
    run.endDate = toTallyYmd(json::string(*row, "ending_at")).value_or(QString());
  }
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
  if (!companyGuid.isEmpty()) PreferencesStore::instance().setValue(monthCheckDueKey(companyGuid), true);
}

void SyncService::requestStop() {
  if (gRunning) gStopRequested = true;
}
BoolNotifier& SyncService::syncRunningNotifier() {
  static BoolNotifier notifier;
  return notifier;
}
qint64 SyncService::savedVoucherCount() const { return gSaved.count(); }

TallyService& SyncService::tally() { return deps_.tally ? *deps_.tally : *ownTally_; }
AwsSyncService& SyncService::aws() { return deps_.aws ? *deps_.aws : AwsSyncService::instance(); }
SyncLogger& SyncService::logger() { return deps_.logger ? *deps_.logger : SyncLogger::instance(); }

// ---- helpers ----

QList<SyncService::MonthWindow> SyncService::buildMonthRanges(const QDate& start, const QDate& end) {
  QList<MonthWindow> out;
  if (!start.isValid() || !end.isValid()) return out;
  QDate cursor(start.year(), start.month(), 1);
  const QDate last(end.year(), end.month(), 1);
  while (cursor <= last) {
    const QDate monthEnd(cursor.year(), cursor.month(), cursor.daysInMonth());
    out << MonthWindow{syncYmd(cursor), syncYmd(monthEnd),
                       QStringLiteral("%1 %2").arg(QLatin1String(kSyncMonthNames[cursor.month() - 1])).arg(cursor.year())};
    cursor = cursor.addMonths(1);
  }
  return out;
}

QList<SyncService::MonthWindow> SyncService::voucherWindows(const QString& startDate, const QString& booksEnd) {
  QDate last = localToday();
  const QDate fyEnd = dateOf(toTallyYmd(DateUtils::getCurrentFyEndDate()).value_or(QString()));
  if (fyEnd.isValid() && fyEnd > last) last = fyEnd;
  const QDate end = dateOf(booksEnd);
  if (end.isValid() && end > last) last = end;
  QList<MonthWindow> out = buildMonthRanges(dateOf(startDate), last);
  if (out.isEmpty()) return out;
  const QDate lastDay = dateOf(out.last().end);
  out << MonthWindow{syncYmd(lastDay.addDays(1)), syncYmd(lastDay.addYears(10)), u"after "_s + out.last().label};
  return out;
}

std::optional<QString> SyncService::toTallyYmd(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  QString digits;
  for (const QChar c : *text)
    if (c >= u'0' && c <= u'9') digits += c;
  if (digits.size() != 8) return std::nullopt;
  return digits;
}

QList<QList<GodownStockClosing>> SyncService::godownChunks(QList<GodownStockClosing> rows) {
  GodownChunker chunker;
  QList<QList<GodownStockClosing>> chunks = chunker.add(std::move(rows));
  chunks += chunker.finish();
  return chunks;
}

QList<QList<GodownStockClosing>> SyncService::GodownChunker::add(QList<GodownStockClosing> rows) {
  QMap<QString, QList<GodownStockClosing>> byDate;  // sorted by date text
  for (GodownStockClosing& r : rows) byDate[r.asOnDate] << std::move(r);
  rows.clear();
  QList<QList<GodownStockClosing>> closed;
  for (auto it = byDate.begin(); it != byDate.end(); ++it) {
    if (!current_.isEmpty() && current_.size() + it->size() > 5000) closed << std::exchange(current_, {});
    current_ << std::move(*it);
  }
  return closed;
}

QList<QList<GodownStockClosing>> SyncService::GodownChunker::finish() {
  if (current_.isEmpty()) return {};
  return {std::exchange(current_, {})};
}

QStringList SyncService::godownDatesIn(const QList<GodownStockClosing>& chunk) {
  QStringList out;
  for (const GodownStockClosing& r : chunk)
    if (!r.asOnDate.isEmpty() && !out.contains(r.asOnDate)) out << r.asOnDate;
  return out;
}

QStringList SyncService::closingDatesIn(const Json& rows) {
  QStringList out;
  for (const Json& r : rows) {
    const QString d = json::trimmedString(r, "closing_date");
    if (!d.isEmpty() && !out.contains(d)) out << d;
  }
  return out;
}

Json SyncService::ledgerClosingRows(const QList<LedgerClosingData>& rows, const QString& companyGuid) {
  Json out = Json::array();
  for (const LedgerClosingData& r : rows) {
    if (r.ledgerGuid.isEmpty() || r.closingDate.isEmpty()) continue;
    Json row = Json::object();
    row["ledger_guid"] = json::fromQString(r.ledgerGuid);
    row["company_guid"] = json::fromQString(companyGuid);
    row["closing_date"] = json::fromQString(r.closingDate);
    row["amount"] = r.closingBalance;
    out.push_back(std::move(row));
  }
  return out;
}

// ---- masters ----

namespace {

// A master step's user fields read with its masters from one reply: the rows, or why they could not be
// read. A failure of the masters' own reading is thrown, as where the masters are read after the fields.
template <class T>
QList<T> takeMastersRead(TallyXmlParser::MastersRead<T>& read, JsonRows& rows, std::optional<QString>& unread) {
  rows = std::move(read.udfs);
  if (read.udfsFailed) {
    try {
      std::rethrow_exception(read.udfsFailed);
    } catch (const std::exception& e) {
      unread = errorText(e);
    }
  }
  if (read.recordsFailed) std::rethrow_exception(read.recordsFailed);
  return std::move(read.records);
}

}  // namespace

QCoro::Task<int> SyncService::syncMasters(Run& run, QMap<QString, qint64> floors, bool incremental) {
  // One kind of master: read from Tally above the cloud's highest alter id, stored, then its user fields.
  struct MasterStep {
    const char* table;  // the cloud table, the user fields' parent table and the words of the progress lines
    const char* tag;    // the reply's element of one master, where its user fields are
    double fullAt;
    double incrementalAt;
    double fullDoneAt;  // the "… synced" line of a full run; negative: none
    QCoro::Task<TallyReply> (*fetch)(TallyService& t, const Run& run, qint64 floor);
    // Reads and stores the masters; gives how many count as changed. The reply is let go once read
    // (std::exchange), before the uploads.
    QCoro::Task<int> (*store)(AwsSyncService& up, Run& run, TallyReply reply, qint64 floor, bool incremental);
    // In place of fetch and store: the masters and their user fields (`rows`, as upload text, or why they
    // could not be read: `unread`) read from one reply in one go, then the masters stored.
    QCoro::Task<int> (*readAndStore)(TallyService& t, AwsSyncService& up, Run& run, qint64 floor, QString table,
                                     JsonRows& rows, std::optional<QString>& unread) = nullptr;
  };
  static const MasterStep steps[] = {
      {"godowns", "GODOWN", 0.02, 0.04, 0.05,
       [](TallyService& t, const Run& run, qint64 floor) { return t.masterReply(TallyMaster::Godowns, run.name, floor); },
       [](AwsSyncService& up, Run& run, TallyReply reply, qint64, bool) -> QCoro::Task<int> {
         const QList<Godown> list = TallyXmlParser::parseGodowns(std::exchange(reply, {}), run.guid);
         auto save = up.syncGodownModels(list, run.guid);
         co_await std::move(save);
         co_return int(list.size());
       }},
      {"units", "UNIT", 0.05, 0.05, -1,
       [](TallyService& t, const Run& run, qint64 floor) { return t.masterReply(TallyMaster::Units, run.name, floor); },
       [](AwsSyncService& up, Run& run, TallyReply reply, qint64, bool) -> QCoro::Task<int> {
         const QList<Unit> list = TallyXmlParser::parseUnits(std::exchange(reply, {}), run.guid);
         auto save = up.syncUnitModels(list, run.guid);
         co_await std::move(save);
         co_return int(list.size());
       }},
      {"groups", "GROUP", 0.06, 0.06, 0.1,
       [](TallyService& t, const Run& run, qint64 floor) { return t.masterReply(TallyMaster::Groups, run.name, floor); },
       [](AwsSyncService& up, Run& run, TallyReply reply, qint64, bool) -> QCoro::Task<int> {
         const QList<Group> list = TallyXmlParser::parseGroups(std::exchange(reply, {}), run.guid);
         auto save = up.syncGroupModels(list, run.guid);
         co_await std::move(save);
         run.groups = int(list.size());
         co_return run.groups;
       }},
      {"ledgers", "LEDGER", 0.12, 0.08, 0.2, nullptr, nullptr,
       [](TallyService& t, AwsSyncService& up, Run& run, qint64 floor, QString table, JsonRows& rows,
          std::optional<QString>& unread) -> QCoro::Task<int> {
         auto job = t.ledgersAndUdfs(run.name, floor, run.startDate, run.endDate, table, run.guid);
         TallyXmlParser::MastersRead<Ledger> read = co_await std::move(job);
         const QList<Ledger> list = takeMastersRead(read, rows, unread);
         auto save = up.syncLedgerModels(list, run.guid);
         co_await std::move(save);
         run.ledgers = int(list.size());
         co_return run.ledgers;
       }},
      {"stock_items", "STOCKITEM", 0.22, 0.1, 0.25, nullptr, nullptr,
       [](TallyService& t, AwsSyncService& up, Run& run, qint64 floor, QString table, JsonRows& rows,
          std::optional<QString>& unread) -> QCoro::Task<int> {
         auto job = t.stockItemsAndUdfs(run.name, floor, table, run.guid);
         TallyXmlParser::MastersRead<StockItem> read = co_await std::move(job);
         const QList<StockItem> list = takeMastersRead(read, rows, unread);
         auto save = up.syncStockItemModels(list, run.guid);
         co_await std::move(save);
         run.stockItemGuids.clear();
         for (const StockItem& s : list)
           if (!s.guid.isEmpty() && !run.stockItemGuids.contains(s.guid)) run.stockItemGuids << s.guid;
         co_return int(run.stockItemGuids.size());
       }},
      {"stock_groups", "STOCKGROUP", 0.27, 0.12, -1,
       [](TallyService& t, const Run& run, qint64 floor) { return t.masterReply(TallyMaster::StockGroups, run.name, floor); },
       [](AwsSyncService& up, Run& run, TallyReply reply, qint64, bool) -> QCoro::Task<int> {
         const QList<StockGroup> list = TallyXmlParser::parseStockGroups(std::exchange(reply, {}), run.guid);
         auto save = up.syncStockGroupModels(list, run.guid);
         co_await std::move(save);
         co_return int(list.size());
       }},
      {"voucher_types", "VOUCHERTYPE", 0.32, 0.14, 0.4,
       [](TallyService& t, const Run& run, qint64) { return t.voucherTypesReply(run.name); },
       [](AwsSyncService& up, Run& run, TallyReply reply, qint64 floor, bool incremental) -> QCoro::Task<int> {
         QList<VoucherType> list = TallyXmlParser::parseVoucherTypes(std::exchange(reply, {}));
         // The voucher types are always read whole; only those above the cloud's highest id count as changed.
         if (incremental) {
           QList<VoucherType> above;
           for (const VoucherType& v : list)
             if (v.alterId > floor) above << v;
           list = above;
         }
         auto save = up.syncVoucherTypeModels(list, run.guid);
         co_await std::move(save);
         run.voucherTypes = int(list.size());
         co_return run.voucherTypes;
       }},
  };

  AwsSyncService& up = aws();
  TallyService& t = tally();
  const QString co = run.guid;
  int changed = 0;
  for (const MasterStep& m : steps) {
    const QString table = QLatin1String(m.table);
    QString words = table;
    words.replace(u'_', u' ');
    run.report(incremental ? m.incrementalAt : m.fullAt, u"Syncing "_s + words + u"…"_s);
    const qint64 floor = floors.value(table);
    QList<Json> rows;
    JsonRows textRows;
    std::optional<QString> unread;
    int count = 0;
    if (m.readAndStore) {
      auto read = m.readAndStore(t, up, run, floor, table, textRows, unread);
      count = co_await std::move(read);
    } else {
      auto job = m.fetch(t, run, floor);
      TallyReply reply = co_await std::move(job);
      // The user fields are read from the reply before the masters take it and let it go.
      try {
        rows = TallyXmlParser::parseEntityUdfs(reply, QLatin1String(m.tag), table, co);
      } catch (const std::exception& e) {
        unread = errorText(e);
      }
      auto store = m.store(up, run, std::move(reply), floor, incremental);
      count = co_await std::move(store);
    }
    // A failed upload of the user-field values fails the run at its end (the masters themselves are stored).
    try {
      if (unread) throw VelmoraError(*unread);
      if (!textRows.empty()) {
        auto udfs = up.syncUdfs(std::move(textRows), co);
        co_await std::move(udfs);
      } else if (!rows.isEmpty()) {
        Json all = Json::array();
        for (const Json& r : rows) all.push_back(r);
        auto udfs = up.syncUdfs(std::move(all), co);
        co_await std::move(udfs);
      }
    } catch (const std::exception& e) {
      vlog::print(u"[SYNC] user fields of %1 not stored: %2"_s.arg(table, errorText(e)));
      run.unsaved << u"user fields of %1: %2"_s.arg(table, errorText(e));
    }
    changed += count;
    if (!incremental && m.fullDoneAt >= 0) run.report(m.fullDoneAt, words.left(1).toUpper() + words.mid(1) + u" synced"_s);
  }
  co_return changed;
}

// ---- vouchers ----

QCoro::Task<void> SyncService::saveVoucherModels(Run& run, QList<Voucher> vouchers, bool link) {
  if (vouchers.isEmpty()) co_return;
  auto job = aws().syncVoucherModels(vouchers, run.guid);
  co_await std::move(job);
  gSaved.add(vouchers);
  if (!link) co_return;
  auto linking = aws().resolveForeignKeys(run.guid);
  co_await std::move(linking);
}

namespace {

// What a compared month sends: the vouchers the cloud lacks or holds older, and those it holds in an older
// capture form (sent again, not counted as new).
struct PipelineMonthDiff {
  QStringList wanted;
  QStringList backfill;
  qsizetype cloudCount = 0;
};

QCoro::Task<PipelineMonthDiff> pipelineMonthDiff(AwsSyncService& up, sync_pipeline::SerialLock& lock, QString guid,
                                                 SyncService::MonthWindow w, QMap<QString, qint64> tallyIndex) {
  QHash<QString, qint64> cloudIndex;
  QStringList older;
  auto readCloud = lock.run([&]() -> QCoro::Task<void> {
    auto a = up.getVoucherAlterIdsInRange(guid, w.start, w.end);
    cloudIndex = co_await std::move(a);
  });
  co_await std::move(readCloud);
  auto readOlder = lock.run([&]() -> QCoro::Task<void> {
    auto a = up.getVoucherGuidsBelowCaptureVersion(guid, w.start, 20000, w.end);
    older = co_await std::move(a);
  });
  co_await std::move(readOlder);
  const QSet<QString> olderSet(older.cbegin(), older.cend());
  PipelineMonthDiff diff;
  diff.cloudCount = cloudIndex.size();
  for (auto it = tallyIndex.cbegin(); it != tallyIndex.cend(); ++it) {
    const auto c = cloudIndex.constFind(it.key());
    if (c == cloudIndex.constEnd() || *c < it.value()) {
      diff.wanted << it.key();
    } else if (olderSet.contains(it.key())) {
      diff.wanted << it.key();
      diff.backfill << it.key();
    }
  }
  if (!olderSet.isEmpty())
    vlog::print(u"[PIPE][BACKFILL] %1: %2 row(s) below capture version 3"_s.arg(w.label).arg(olderSet.size()));
  co_return diff;
}

}  // namespace

// Reader and uploader over the month windows. `compare`: only what the cloud lacks, holds older or in an
// older capture form is read; else every voucher of every month. A failed read ends the reading; a failed
// save is remembered and the rest is still saved; either failure reaches the caller once the queue is
// drained, and the repair step then does not run.
QCoro::Task<qint64> SyncService::pipeline(Run& run, bool compare, QString startDate, Progress progress) {
  using namespace sync_pipeline;
  const QList<MonthWindow> windows = voucherWindows(startDate, run.endDate);
  const int n = int(windows.size());
  if (!compare && n > 0)
    vlog::print(u"[RESUME] _syncAllVouchers: %1 month windows from %2 to %3."_s.arg(n).arg(windows.first().label,
                                                                                          windows.last().label));
  SerialLock lock;
  VoucherBatchQueue queue(kQueueCapacity);
  const int sliceSize = deps_.queueSlice > 0 ? deps_.queueSlice : kQueueSlice;
  peakQueued_ = 0;
  qint64 toSync = 0;
  qint64 saved = 0;
  std::exception_ptr saveError;
  QString saveErrorText;
  bool stop = false;
  AwsSyncService& up = aws();
  TallyService& t = tally();
  double lastFraction = 0;
  const Progress monotonic = [&lastFraction, progress](double f, QString m) {
    lastFraction = std::max(lastFraction, f);
    progress(lastFraction, std::move(m));
  };

  const auto consume = [&]() -> QCoro::Task<void> {
    for (;;) {
      auto next = queue.take();
      std::optional<VoucherBatch> batch = co_await std::move(next);
      if (!batch) co_return;
      QElapsedTimer timer;
      timer.start();
      try {
        QList<Voucher> vouchers = std::move(batch->vouchers);
        const qsizetype size = vouchers.size();
        if (size == 0) continue;
        // Not linked here: the run links every reference once after its last voucher month, in one pass
        // over all that the months stored.
        auto job = lock.run([&, v = std::move(vouchers)]() mutable { return saveVoucherModels(run, std::move(v), false); });
        co_await std::move(job);
        saved += size;
        vlog::print(u"[PIPE][SAVE] %1 vouchers in %2ms  (total saved %3)  %4"_s.arg(size)
                        .arg(timer.elapsed())
                        .arg(saved)
                        .arg(isoNow()));
        // At the reader's point rather than near the end: the bar never jumps back and forth.
        monotonic(lastFraction, u"Saved %1 vouchers…"_s.arg(saved));
      } catch (const std::exception& e) {
        // Kept as the run's failure: the batch is not in the cloud, and the run must not pass as OK.
        vlog::print(u"[PIPE] save failed (re-pulls next sync): "_s + errorText(e));
        if (!saveError) {
          saveError = std::current_exception();
          saveErrorText = errorText(e);
        }
        if (!compare) stop = true;
      }
    }
  };

  const auto produce = [&]() -> QCoro::Task<void> {
    for (int i = 0; i < n && !stop; ++i) {
      throwIfStopped();
      const MonthWindow w = windows[i];
      QElapsedTimer timer;
      timer.start();
      if (compare) {
        monotonic(double(i) / n, w.label + u" · scanning"_s);
        auto idx = t.fetchVoucherGuidAlterIds(run.name, w.start, w.end);
        const QMap<QString, qint64> tallyIndex = co_await std::move(idx);
        if (tallyIndex.isEmpty()) continue;
        auto diffJob = pipelineMonthDiff(up, lock, run.guid, w, tallyIndex);
        const PipelineMonthDiff diff = co_await std::move(diffJob);
        const QStringList& wanted = diff.wanted;
        vlog::print(u"[PIPE][DIFF] %1/%2 %3: Tally=%4, cloud=%5, to sync=%6  (index %7ms)  %8"_s.arg(i + 1)
                        .arg(n)
                        .arg(w.label)
                        .arg(tallyIndex.size())
                        .arg(diff.cloudCount)
                        .arg(wanted.size())
                        .arg(timer.elapsed())
                        .arg(isoNow()));
        if (wanted.isEmpty()) continue;
        gSaved.exclude(diff.backfill);
        toSync += wanted.size();
        monotonic(double(i) / n, u"%1 · %2 to sync, downloading"_s.arg(w.label).arg(wanted.size()));
        QElapsedTimer fetch;
        fetch.start();
        qsizetype parsed = 0;
        for (qsizetype at = 0; at < wanted.size(); at += sliceSize) {
          auto job = t.fetchVouchersByGuids(run.name, wanted.mid(at, sliceSize), w.start, w.end);
          QList<Voucher> slice = co_await std::move(job);
          parsed += slice.size();
          if (slice.isEmpty()) continue;
          auto add = queue.add({std::move(slice)});
          co_await std::move(add);
          peakQueued_ = std::max(peakQueued_, queue.size());
        }
        vlog::print(u"[PIPE][FETCH] %1: fetched+parsed %2 vouchers in %3ms  %4"_s.arg(w.label)
                        .arg(parsed)
                        .arg(fetch.elapsed())
                        .arg(isoNow()));
      } else {
        const auto onProgress = [&, i](int done, int total) {
          const double part = total < 1 ? 1.0 : double(done) / total;
          monotonic((i + part) / n, u"%1: %2 / %3 vouchers"_s.arg(w.label).arg(done).arg(total));
        };
        auto list = t.fetchVoucherGUIDs(run.name, w.start, w.end);
        const QStringList guids = co_await std::move(list);
        qsizetype parsed = 0;
        for (qsizetype at = 0; at < guids.size(); at += sliceSize) {
          const QStringList part = guids.mid(at, sliceSize);
          auto job = t.fetchVouchersByGuids(run.name, part, w.start, w.end, [&, at](int done, int) {
            onProgress(int(at + done), int(guids.size()));
          });
          QList<Voucher> slice = co_await std::move(job);
          parsed += slice.size();
          if (slice.isEmpty()) continue;
          auto add = queue.add({std::move(slice)});
          co_await std::move(add);
          peakQueued_ = std::max(peakQueued_, queue.size());
        }
        if (guids.isEmpty()) onProgress(0, 0);
        vlog::print(u"[RESUME] month %1/%2 %3: fetched %4 vouchers from Tally → %5"_s.arg(i + 1)
                        .arg(n)
                        .arg(w.label)
                        .arg(parsed)
                        .arg(parsed == 0 ? u"nothing to save"_s : u"saving"_s));
        toSync += parsed;
        monotonic(double(i + 1) / n, w.label + u" done"_s);
      }
    }
  };

  auto consumer = consume();
  std::exception_ptr readError;
  try {
    auto producer = produce();
    co_await std::move(producer);
  } catch (...) {
    readError = std::current_exception();
  }
  queue.close();
  co_await std::move(consumer);
  vlog::print(u"[PIPE] vouchers done: changed=%1 saved=%2"_s.arg(toSync).arg(saved));
  if (readError) std::rethrow_exception(readError);
  if (saveError) throw RefusalError(u"Some vouchers could not be saved to the cloud: "_s + saveErrorText);
  auto repair = reconcileMissingEntries(run, startDate);
  co_await std::move(repair);
  co_return saved;
}

QCoro::Task<void> SyncService::reconcileMissingEntries(Run& run, QString startDate) {
  auto ask = aws().getVoucherGuidsMissingEntries(run.guid);
  const QStringList missing = co_await std::move(ask);
  if (missing.isEmpty()) co_return;
  const QDate s = dateOf(startDate);
  const QString from = s.isValid() ? syncYmd(QDate(s.year(), s.month(), 1)) : startDate;
  const QList<MonthWindow> windows = voucherWindows(startDate, run.endDate);
  const QDate today = localToday();
  const QString to = windows.isEmpty() ? syncYmd(QDate(today.year(), today.month(), today.daysInMonth()))
                                       : windows.last().end;
  for (qsizetype i = 0; i < missing.size(); i += TallyService::kVoucherBatchSize) {
    const QStringList batch = missing.mid(i, TallyService::kVoucherBatchSize);
    auto job = tally().fetchVouchersByGuids(run.name, batch, from, to);
    QList<Voucher> vouchers = co_await std::move(job);
    if (vouchers.isEmpty()) continue;
    gSaved.exclude(batch);
    auto save = saveVoucherModels(run, std::move(vouchers));
    co_await std::move(save);
  }
}

QCoro::Task<std::tuple<int, QStringList, std::optional<QString>>> SyncService::syncNewVouchersByAlterId(
    Run& run, QString from, QString to, qint64 highest, Progress progress) {
  progress(0.05, u"Checking what changed…"_s);
  auto ask = tally().fetchChangedVoucherGUIDs(run.name, highest, from, to);
  const QStringList changed = co_await std::move(ask);
  vlog::print(u"[INCR] %1 changed voucher guid(s) with alter_id > %2 over %3→%4"_s.arg(changed.size())
                  .arg(highest)
                  .arg(from, to));
  auto askOld = aws().getVoucherGuidsBelowCaptureVersion(run.guid, from, 3000, to);
  const QStringList older = co_await std::move(askOld);
  if (!older.isEmpty()) vlog::print(u"[INCR] + %1 voucher(s) below capture version 3 (back-fill slice)"_s.arg(older.size()));
  const QSet<QString> changedSet(changed.cbegin(), changed.cend());
  QStringList guids = changed;
  QStringList backfill;
  for (const QString& g : older)
    if (!changedSet.contains(g) && !guids.contains(g)) {
      guids << g;
      backfill << g;
    }
  if (guids.isEmpty()) {
    progress(1.0, u"No new vouchers"_s);
    co_return std::make_tuple(0, QStringList{}, std::optional<QString>{});
  }
  progress(0.15, backfill.isEmpty() ? u"Fetching %1 changed voucher(s)…"_s.arg(guids.size())
                                    : u"Fetching %1 voucher(s) (%2 filling in new details)…"_s.arg(guids.size())
                                          .arg(backfill.size()));
  const auto onProgress = [&](int done, int total) {
    progress(0.15 + 0.55 * (total == 0 ? 1.0 : double(done) / total), u"Fetched %1 of %2"_s.arg(done).arg(total));
  };
  auto job = tally().fetchVouchersByGuids(run.name, guids, from, to, onProgress);
  QList<Voucher> vouchers = co_await std::move(job);
  vlog::print(u"[INCR] parsed %1 voucher(s) from %2 guid(s) (%3 changed, %4 back-fill)"_s.arg(vouchers.size())
                  .arg(guids.size())
                  .arg(changed.size())
                  .arg(backfill.size()));
  if (vouchers.isEmpty()) {
    progress(1.0, u"No new vouchers"_s);
    co_return std::make_tuple(0, QStringList{}, std::optional<QString>{});
  }
  std::optional<QString> earliest;
  QSet<QString> names;
  for (const Voucher& v : vouchers) {
    if (!changedSet.contains(v.voucherGuid)) continue;
    if (!v.date.isEmpty() && (!earliest || v.date < *earliest)) earliest = v.date;
    for (const InventoryEntry& e : v.inventoryEntries) names.insert(e.stockItemName);
  }
  // An altered voucher also leaves what it was: its old date and old stock lines fed the closings too.
  bool altered = false;
  if (!changedSet.isEmpty()) {
    auto datesJob = aws().getAllVoucherGuidDates(run.guid);
    const QHash<QString, QString> stored = co_await std::move(datesJob);
    for (const QString& g : changedSet) {
      const auto it = stored.constFind(g);
      if (it == stored.constEnd()) continue;
      altered = true;
      const QString old = it->trimmed();
      if (old.size() == 8 && (!earliest || old < *earliest)) earliest = old;
    }
  }
  QStringList items;
  if (altered) {
    // The cloud cannot say which items an altered voucher's old lines moved: every item is refreshed.
    auto all = allStockItemGuids(run);
    items = co_await std::move(all);
  } else if (!names.isEmpty()) {
    auto mapJob = aws().getStockItemGuidByNameMap(run.guid);
    const QHash<QString, QString> byName = co_await std::move(mapJob);
    for (const QString& nm : names)
      if (const auto it = byName.constFind(nm); it != byName.constEnd() && !items.contains(*it)) items << *it;
  }
  progress(0.8, u"Saving %1 new vouchers…"_s.arg(vouchers.size()));
  gSaved.exclude(backfill);
  const int count = int(vouchers.size());
  // In alteration-id order, in slices whose headers fit one request and go after their lines: the cloud's
  // highest voucher alteration id then only ever names a point below which every voucher is stored whole,
  // so a run cut short between two requests leaves nothing that the next run would skip.
  std::stable_sort(vouchers.begin(), vouchers.end(),
                   [](const Voucher& a, const Voucher& b) { return a.alterId < b.alterId; });
  for (qsizetype at = 0; at < vouchers.size(); at += IngestApi::kMaxRows) {
    auto save = saveVoucherModels(run, vouchers.mid(at, IngestApi::kMaxRows), at + IngestApi::kMaxRows >= vouchers.size());
    co_await std::move(save);
  }
  progress(1.0, u"Saved %1 new vouchers"_s.arg(count));
  vlog::print(u"[INCR] incremental vouchers done — %1 saved (alter_id > %2)"_s.arg(count).arg(highest));
  co_return std::make_tuple(count, items, earliest);
}

// ---- closing snapshots ----

namespace {

QString monthsText(const QList<MonthEntry>& months) {
  QStringList labels;
  for (const MonthEntry& m : months) labels << m.label;
  return labels.join(u", "_s);
}

Json godownRows(const QList<GodownStockClosing>& chunk) {
  Json out = Json::array();
  for (const GodownStockClosing& r : chunk) {
    Json row = Json::object();
    row["stock_item_name"] = json::fromQString(r.stockItemName);
    row["godown_name"] = json::fromQString(r.godownName);
    row["batch_name"] = json::fromQString(r.batchName);
    row["quantity"] = r.quantity;
    row["rate"] = r.rate;
    row["amount"] = r.amount;
    row["as_on_date"] = json::fromQString(r.asOnDate);
    out.push_back(std::move(row));
  }
  return out;
}

QStringList itemGuidsOf(const QList<StockItemClosingData>& rows) {
  QStringList out;
  QSet<QString> seen;
  for (const StockItemClosingData& r : rows)
    if (!r.stockItemGuid.isEmpty() && !seen.contains(r.stockItemGuid)) {
      seen.insert(r.stockItemGuid);
      out << r.stockItemGuid;
    }
  return out;
}

}  // namespace

QCoro::Task<void> SyncService::syncLedgerClosing(Run& run, QString startDate, Progress progress) {
  bool first = true;
  AwsSyncService& up = aws();
  const QString co = run.guid;
  auto stream = tally().streamLedgerClosingBalances(
      run.name, startDate,
      [&](QList<LedgerClosingData> rows, int done, int total, QString label, QList<MonthEntry>) -> QCoro::Task<void> {
        progress(total == 0 ? 1.0 : double(done) / total,
                 u"Building ledger closing snapshots · %1 (%2 of %3)"_s.arg(label).arg(done).arg(total));
        Json upload = ledgerClosingRows(rows, co);
        if (upload.empty()) co_return;
        std::optional<QStringList> dates;
        if (!first) dates = closingDatesIn(upload);
        first = false;
        auto job = up.syncLedgerClosingBalances(std::move(upload), co, dates);
        co_await std::move(job);
      });
  const LedgerClosingTotals totals = co_await std::move(stream);
  if (totals.rows == 0 && totals.complete())
    vlog::print(u"[LEDGERCLOSING] full sync returned no rows — table left alone"_s);
  if (!totals.complete())
    run.unsaved << u"ledger closings of %1 (Tally did not answer)"_s.arg(monthsText(totals.failedMonths));
}

QCoro::Task<void> SyncService::syncStockClosing(Run& run, QString startDate) {
  // The godown rows (many per item and month) go up chunk by chunk as their months are read, so that only a
  // chunk and the months being read are held; the item rows (one per item and month) are kept to the end,
  // so that each item's rows still go up together.
  QList<StockItemClosingData> items;
  GodownChunker chunker;
  qsizetype sent = 0;
  auto read = tally().streamStockClosingBalances(run.name, startDate, [&](StockClosings months) -> QCoro::Task<void> {
    items.append(std::move(months.items));
    QList<GodownStockClosing> dated;
    for (GodownStockClosing& r : months.godowns)
      if (!r.asOnDate.isEmpty()) dated << std::move(r);
    months.godowns.clear();
    const QList<QList<GodownStockClosing>> closed = chunker.add(std::move(dated));
    for (const QList<GodownStockClosing>& chunk : closed) {
      auto job = sendGodownChunk(run, chunk, sent++, 0, false);
      co_await std::move(job);
    }
  });
  const StockClosings c = co_await std::move(read);
  const QList<QList<GodownStockClosing>> last = chunker.finish();
  for (const QList<GodownStockClosing>& chunk : last) {
    auto job = sendGodownChunk(run, chunk, sent++, 0, false);
    co_await std::move(job);
  }
  if (!items.isEmpty()) {
    auto job = aws().syncStockItemClosingModels(itemGuidsOf(items), items, run.guid, std::nullopt);
    co_await std::move(job);
  }
  if (!c.complete())
    run.unsaved << u"stock closings of %1 (Tally did not answer)"_s.arg(monthsText(c.failedMonths));
}

QCoro::Task<void> SyncService::refreshLedgerClosing(Run& run, QString since) {
  AwsSyncService& up = aws();
  const QString co = run.guid;
  auto stream = tally().streamLedgerClosingBalances(
      run.name, since,
      [&](QList<LedgerClosingData> rows, int done, int total, QString label, QList<MonthEntry>) -> QCoro::Task<void> {
        Json upload = ledgerClosingRows(rows, co);
        if (upload.empty()) co_return;
        const QStringList dates = closingDatesIn(upload);
        vlog::print(u"[INCR] ledger closing refresh — %1 (%2 of %3), rows=%4 over %5 month(s)"_s.arg(label)
                        .arg(done)
                        .arg(total)
                        .arg(upload.size())
                        .arg(dates.size()));
        auto job = up.syncLedgerClosingBalances(std::move(upload), co, dates);
        co_await std::move(job);
      });
  const LedgerClosingTotals totals = co_await std::move(stream);
  if (totals.rows == 0) vlog::print(u"[INCR] ledger closing refresh — sinceYmd=%1, no rows"_s.arg(since));
  if (!totals.complete())
    run.unsaved << u"ledger closings of %1 (Tally did not answer)"_s.arg(monthsText(totals.failedMonths));
}

QCoro::Task<void> SyncService::refreshStockClosing(Run& run, QStringList items, QString since) {
  if (items.isEmpty()) co_return;
  auto read = tally().getStockClosingBalancesByGuids(run.name, items, since);
  const StockClosings c = co_await std::move(read);
  QStringList itemDates;
  for (const StockItemClosingData& r : c.items)
    if (!r.closingDate.isEmpty() && !itemDates.contains(r.closingDate)) itemDates << r.closingDate;
  const QStringList godownDates = godownDatesIn(c.godowns);
  vlog::print(u"[INCR] closing refresh — sinceYmd=%1, items=%2, itemRows=%3 over %4 month(s), godownRows=%5 over %6 "
              u"month(s)"_s.arg(since)
                  .arg(items.size())
                  .arg(c.items.size())
                  .arg(itemDates.size())
                  .arg(c.godowns.size())
                  .arg(godownDates.size()));
  if (!c.items.isEmpty()) {
    auto job = aws().syncStockItemClosingModels(items, c.items, run.guid, itemDates);
    co_await std::move(job);
  }
  auto godowns = saveGodown(run, c.godowns, true);
  co_await std::move(godowns);
  if (!c.complete())
    run.unsaved << u"stock closings of %1 (Tally did not answer)"_s.arg(monthsText(c.failedMonths));
}

QCoro::Task<void> SyncService::refreshLedgerBalances(Run& run) {
  auto job = tally().masterReply(TallyMaster::Ledgers, run.name, 0, run.startDate, run.endDate);
  const QList<Ledger> list = TallyXmlParser::parseLedgers(co_await std::move(job));
  vlog::print(u"[INCR] ledger balances refreshed — %1 ledger(s)"_s.arg(list.size()));
  if (list.isEmpty()) co_return;
  auto save = aws().syncLedgerModels(list, run.guid);
  co_await std::move(save);
}

QCoro::Task<QStringList> SyncService::allStockItemGuids(Run& run) {
  auto mapJob = aws().getStockItemGuidByNameMap(run.guid);
  const QHash<QString, QString> byName = co_await std::move(mapJob);
  QStringList out;
  for (const QString& g : byName)
    if (!g.trimmed().isEmpty() && !out.contains(g.trimmed())) out << g.trimmed();
  std::sort(out.begin(), out.end());
  co_return out;
}

QCoro::Task<void> SyncService::saveGodown(Run& run, QList<GodownStockClosing> rows, bool withDeleteDates) {
  QList<GodownStockClosing> kept;
  for (const GodownStockClosing& r : rows)
    if (!r.asOnDate.isEmpty()) kept << r;
  if (kept.isEmpty()) co_return;
  const QList<QList<GodownStockClosing>> chunks = godownChunks(std::move(kept));
  for (qsizetype i = 0; i < chunks.size(); ++i) {
    auto job = sendGodownChunk(run, chunks[i], i, chunks.size(), withDeleteDates);
    co_await std::move(job);
  }
}

QCoro::Task<void> SyncService::sendGodownChunk(Run& run, const QList<GodownStockClosing>& chunk, qsizetype index,
                                               qsizetype total, bool withDeleteDates) {
  const QStringList dates = godownDatesIn(chunk);
  std::optional<QStringList> send;
  // The first chunk of a full save replaces all the company's godown rows; every later one only its dates.
  if (withDeleteDates || index > 0) send = dates;
  auto job = aws().saveGodownStockClosing(godownRows(chunk), run.guid, send);
  co_await std::move(job);
  vlog::print(u"[CLOSING] godown chunk %1%2: %3 row(s) over %4 month(s)"_s.arg(index + 1)
                  .arg(total > 0 ? u"/"_s + QString::number(total) : QString())
                  .arg(chunk.size())
                  .arg(dates.size()));
}

QCoro::Task<QStringList> SyncService::syncReports(Run& run, QString since, Progress progress) {
  ReportSyncService reports(tally(), aws());
  try {
    auto job = reports.syncReports(
        run.guid, run.name,
        [&](int done, int total, QString label) {
          progress(total == 0 ? 1.0 : double(done) / total,
                   u"Syncing reports · %1 (%2 of %3)"_s.arg(label).arg(done).arg(total));
        },
        since);
    const ReportSyncResult r = co_await std::move(job);
    co_return r.failures;
  } catch (const std::exception& e) {
    vlog::print(u"Report sync failed for %1: %2"_s.arg(run.name, errorText(e)));
    co_return QStringList{u"reports: "_s + errorText(e)};
  }
}

// ---- the runs ----

namespace {

SyncService::Progress reporter(SyncService::Progress callback) {
  auto timer = std::make_shared<QElapsedTimer>();
  timer->start();
  auto previous = std::make_shared<qint64>(0);
  return [callback = std::move(callback), timer, previous](double f, QString message) {
    const qint64 now = timer->elapsed();
    vlog::print(u"[SYNC %1%] %2 | +%3ms | total %4s | %5"_s.arg(qRound(f * 100), 3)
                    .arg(message)
                    .arg(now - *previous)
                    .arg(double(now) / 1000.0, 0, 'f', 1)
                    .arg(isoNow()));
    *previous = now;
    if (callback) callback(std::clamp(f, 0.0, 1.0), message);
  };
}

QCoro::Task<std::optional<Json>> defaultSelectedCompany() {
  auto job = DatabaseHelper::instance().getSelectedCompanyByGuid();
  co_return co_await std::move(job);
}

QCoro::Task<void> defaultGate() {
  auto job = SyncAccess::requireSyncAccess();
  co_await std::move(job);
}

QCoro::Task<void> defaultPreflight(QString guid, QString name) {
  auto job = TallySyncPreflightService::instance().ensureSelectedCompanyReady(guid, name);
  co_await std::move(job);
}

QCoro::Task<QString> defaultAfterFullRun(QString guid) {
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
  if (deps_.accessGate) {
    auto gate = deps_.accessGate();
    co_await std::move(gate);
  } else {
    auto gate = defaultGate();
    co_await std::move(gate);
  }
  if (gRunning) {
    vlog::print(u"[SYNC] full sync refused: another sync is running"_s);
    co_return SyncCounts{SyncCounts::Outcome::Refused};
  }
  setRunning(true);
  gStopRequested = false;
  gLeaseLost.reset();
  RunningFlag flag;
  gSaved.reset();
  const QDateTime started = Clock::instance().nowUtc();
  SyncLogOwner owner;
  Run run;
  run.report = reporter(callback);
  bool logged = false;
  // Outlives the run's row on every way out; left behind only by a killed run.
  std::unique_ptr<SyncRunMark> mark;
  std::shared_ptr<LeaseKeeper> keeper;
  std::exception_ptr failure;
  AwsSyncService& up = aws();
  try {
    auto ownerJob = deps_.owner ? deps_.owner() : SyncLogOwner::current();
    owner = co_await std::move(ownerJob);
    auto rowJob = deps_.selectedCompany ? deps_.selectedCompany() : defaultSelectedCompany();
    const std::optional<Json> row = co_await std::move(rowJob);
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
      logged = true;
      logger().logSync(run.guid.isEmpty() ? std::nullopt : std::optional<QString>(run.guid),
                       run.name.isEmpty() ? u"(none)"_s : run.name, u"No active company selected"_s, owner,
                       u"FAILED"_s, 0);
      co_return SyncCounts{SyncCounts::Outcome::NoCompany};
    }
    logger().recordInterruptedRuns();
    mark = logger().beginRun(u"full_sync"_s, run.guid, run.name, owner);
    auto pre = deps_.preflight ? deps_.preflight(run.guid, run.name) : defaultPreflight(run.guid, run.name);
    co_await std::move(pre);
    // One sync of a company at a time, across processes and devices: nothing is reset or written without it.
    auto take = up.takeSyncLease(run.guid);
    co_await std::move(take);
    keeper = startKeeper(up);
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
    up.resetPendingUdfDescriptions();
    auto masters = syncMasters(run, {}, false);
    co_await std::move(masters);
    throwIfStopped();
    const Progress voucherProgress = [&](double f, QString m) {
      run.report(0.4 + 0.48 * f, resume ? u"Syncing vouchers · "_s + m : m);
    };
    auto vouchers = pipeline(run, resume, run.startDate, voucherProgress);
    co_await std::move(vouchers);
    throwIfStopped();
    run.report(0.9, u"Linking references…"_s);
    try {
      auto link = up.resolveForeignKeys(run.guid);
      co_await std::move(link);
    } catch (const std::exception& e) {
      run.unsaved << u"reference linking: "_s + errorText(e);
    }
    run.report(0.94, u"Building stock closing snapshots…"_s);
    auto stock = syncStockClosing(run, run.startDate);
    co_await std::move(stock);
    run.report(0.96, u"Building ledger closing snapshots…"_s);
    auto ledger = syncLedgerClosing(run, run.startDate, [&](double f, QString m) { run.report(0.96 + 0.02 * f, m); });
    co_await std::move(ledger);
    run.report(0.98, u"Syncing reports…"_s);
    auto reports = syncReports(run, run.startDate, [&](double f, QString m) { run.report(0.98 + 0.01 * f, m); });
    run.unsaved += co_await std::move(reports);
    auto flush = up.flushUdfDescriptions(run.guid);
    co_await std::move(flush);
    if (!run.unsaved.isEmpty()) throw RefusalError(u"not stored: "_s + run.unsaved.join(u"; "_s));
    run.report(0.99, u"Getting the phone summary ready — keep Velmora open…"_s);
    auto after = deps_.afterFullRun ? deps_.afterFullRun(run.guid) : defaultAfterFullRun(run.guid);
    const QString phone = co_await std::move(after);
    vlog::print(u"[SYNC] phone summary: "_s + phone);
    // Held all along: nobody else wrote this company's rows while the run did.
    throwIfStopped();
    auto held = up.renewSyncLease();
    co_await std::move(held);
    auto complete = confirmComplete(up, run.guid);
    co_await std::move(complete);
    run.report(1.0, u"All data synced"_s);
    // Every derived row was built again from the books.
    CleanupSync::clearOwedRebuild(run.guid);
    noteMonthCheckDone(run.guid);
    logged = true;
    logger().logSync(run.guid, run.name,
                     u"full_sync, duration=%1s, groups=%2, ledgers=%3, stock=%4, phone_summary=%5"_s
                         .arg(secondsSince(started))
                         .arg(run.groups)
                         .arg(run.ledgers)
                         .arg(run.stockItemGuids.size())
                         .arg(phone),
                     owner, u"OK"_s, gSaved.count());
  } catch (const std::exception& e) {
    failure = std::current_exception();
    if (!logged) {
      try {
        logger().logSync(run.guid, run.name.isEmpty() ? u"(none)"_s : run.name, u"full_sync, error="_s + errorText(e),
                         owner, u"FAILED"_s, gSaved.count());
      } catch (const std::exception&) {
      }
    }
  }
  auto free = letGo(std::move(keeper), up);
  co_await std::move(free);
  if (failure) std::rethrow_exception(failure);
  SyncCounts counts;
  counts.groups = run.groups;
  counts.ledgers = run.ledgers;
  counts.stockItems = int(run.stockItemGuids.size());
  counts.voucherTypes = run.voucherTypes;
  co_return counts;
}

// The selected company and its dates; a missing start falls back to the current year's, said in the log.
void SyncService::readIncrementalCompany(Run& run, const std::optional<Json>& row) {
  std::optional<QString> rawStart;
  if (row) {
    run.guid = json::trimmedString(*row, "company_guid");
    run.name = json::trimmedString(*row, "company_name");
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
  QString state;
  try {
    auto s = aws().getCompanySyncProcess(run.guid);
    state = co_await std::move(s);
  } catch (const std::exception&) {
  }
  co_return state;
}

struct SyncService::IncrementalChanges {
  bool reconcile = false;
  bool monthCheck = false;
  // Vouchers found missing or older by comparing months: their closings are rebuilt from the start.
  bool fullRefresh = false;
  int parsed = 0;
  QStringList voucherItems;
  std::optional<QString> earliest;
  std::optional<OwedRebuild> owed;
};

QCoro::Task<QMap<QString, qint64>> SyncService::highestAlterIds(Run& run, bool reconcile) {
  static const char* const tables[] = {"voucher_types", "groups", "ledgers", "stock_items",
                                       "stock_groups",  "godowns", "units",  "vouchers"};
  QMap<QString, qint64> highest;
  for (const char* tbl : tables) {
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
    auto job = pipeline(run, true, run.startDate, vp);
    changes.parsed = int(co_await std::move(job));
    co_return;
  }
  auto job = syncNewVouchersByAlterId(run, run.startDate, scanEnd, highest, vp);
  std::tie(changes.parsed, changes.voucherItems, changes.earliest) = co_await std::move(job);
  if (!changes.monthCheck) co_return;
  vlog::print(u"[INCR] month check due — comparing every month with the cloud"_s);
  auto check = pipeline(run, true, run.startDate, vp);
  const qint64 found = co_await std::move(check);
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
  const QString owedSince = owed.since.isEmpty() ? run.startDate : owed.since;
  if (!changes.earliest || owedSince < *changes.earliest) changes.earliest = owedSince;
  QStringList owedItems;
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
    for (const QString& g : changes.voucherItems)
      if (!items.contains(g)) items << g;
    const QString since = (!run.stockItemGuids.isEmpty() || !changes.earliest) ? run.startDate : *changes.earliest;
    auto stock = refreshStockClosing(run, items, since);
    co_await std::move(stock);
  }
  run.report(0.9, u"Syncing ledger closing balances…"_s);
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
  try {
    auto mark = aws().setCompanySyncProcess(run.guid, u"in_progress"_s);
    co_await std::move(mark);
  } catch (const std::exception&) {
  }
}

QCoro::Task<SyncCounts> SyncService::syncIncrementalData(Progress callback) {
  if (deps_.accessGate) {
    auto gate = deps_.accessGate();
    co_await std::move(gate);
  } else {
    auto gate = defaultGate();
    co_await std::move(gate);
  }
  if (gRunning) {
    vlog::print(u"[INCR] incremental sync refused: another sync is running"_s);
    co_return SyncCounts{SyncCounts::Outcome::Refused};
  }
  setRunning(true);
  gStopRequested = false;
  gLeaseLost.reset();
  RunningFlag flag;
  gSaved.reset();
  const QDateTime started = Clock::instance().nowUtc();
  SyncLogOwner owner;
  Run run;
  run.report = reporter(callback);
  bool logged = false;
  AwsSyncService& up = aws();
  std::exception_ptr failure;
  std::unique_ptr<SyncRunMark> mark;
  std::shared_ptr<LeaseKeeper> keeper;
  bool held = false;
  try {
    auto ownerJob = deps_.owner ? deps_.owner() : SyncLogOwner::current();
    owner = co_await std::move(ownerJob);
    auto rowJob = deps_.selectedCompany ? deps_.selectedCompany() : defaultSelectedCompany();
    const std::optional<Json> row = co_await std::move(rowJob);
    readIncrementalCompany(run, row);
    const QList<MonthWindow> scanWindows = voucherWindows(run.startDate, run.endDate);
    const QString scanEnd = scanWindows.isEmpty() ? syncYmd(localToday()) : scanWindows.last().end;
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
    held = true;
    keeper = startKeeper(up);
    // A run that failed earlier left the cloud "in_progress": what it did not store may lie below the
    // cloud's highest ids, so every month is compared this time.
    auto stateJob = cloudSyncState(run);
    const QString state = co_await std::move(stateJob);
    IncrementalChanges changes;
    changes.reconcile = state == u"in_progress"_s;
    auto highestJob = highestAlterIds(run, changes.reconcile);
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
    changes.monthCheck = changes.reconcile || monthCheckDue(run.guid);
    changes.fullRefresh = changes.reconcile;
    auto vouchers = syncChangedVouchers(run, changes, scanEnd, highest[u"vouchers"_s]);
    co_await std::move(vouchers);
    auto owed = takeOwedRebuild(run, changes);
    co_await std::move(owed);
    if (changes.parsed == 0 && mastersChanged == 0 && !changes.reconcile && !changes.owed) {
      vlog::print(u"[INCR] no new vouchers and no master changes — skipping stock + ledger closing balances and "
                  u"reports"_s);
      run.report(0.95, u"No changes to refresh"_s);
    } else {
      auto derived = refreshDerivedData(run, changes, mastersChanged);
      co_await std::move(derived);
    }
    run.report(0.97, u"Linking references…"_s);
    try {
      auto link = up.resolveForeignKeys(run.guid);
      co_await std::move(link);
    } catch (const std::exception& e) {
      run.unsaved << u"reference linking: "_s + errorText(e);
    }
    auto flush = up.flushUdfDescriptions(run.guid);
    co_await std::move(flush);
    if (!run.unsaved.isEmpty()) throw RefusalError(u"not stored: "_s + run.unsaved.join(u"; "_s));
    throwIfStopped();
    auto stillHeld = up.renewSyncLease();
    co_await std::move(stillHeld);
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
                     owner, u"OK"_s, gSaved.count());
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
                         owner, u"FAILED"_s, gSaved.count());
      } catch (const std::exception&) {
      }
    }
  }
  if (failure) {
    auto unfinished = markUnfinished(run, failure, held);
    co_await std::move(unfinished);
  }
  auto free = letGo(std::move(keeper), up);
  co_await std::move(free);
  if (failure) std::rethrow_exception(failure);
  SyncCounts counts;
  counts.groups = run.groups;
  counts.ledgers = run.ledgers;
  counts.stockItems = int(run.stockItemGuids.size());
  counts.voucherTypes = run.voucherTypes;
  co_return counts;
}
