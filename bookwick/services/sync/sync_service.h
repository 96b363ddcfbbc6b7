#pragma once
// Moves the selected company's books from Tally into the cloud: the full run (every master, every voucher
// month, the closing snapshots, the reports) and the incremental run (what changed since the cloud's
// highest alteration ids). One run at a time in the process; every run writes one row to the sync log.
//
// A run that could not store something (a voucher batch, a closing month, a report, the reference linking)
// ends FAILED and leaves the cloud's sync state "in_progress"; the next incremental run then compares
// every month instead of trusting the highest alteration ids, so no gap stays.
#include "core/errors.h"
#include "models/data_model.h"
#include "services/sync/saved_voucher_count.h"
#include "services/sync/sync_logger.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class TallyService;
class AwsSyncService;
class BoolNotifier;

// The books were all sent, but the cloud's answer to the run's closing "complete" was lost: whether the
// cloud marked the company complete is not known, so the run is no success.
class SyncUnconfirmedError : public VelmoraError {
 public:
  SyncUnconfirmedError()
      : VelmoraError(QStringLiteral("The books were sent to the cloud, but its confirmation that the sync is "
                                    "complete was not received. Run the sync again to confirm it.")) {}
};

struct SyncCounts {
  enum class Outcome { Completed, Refused, NoCompany };
  Outcome outcome = Outcome::Completed;
  int ledgers = 0;
  int groups = 0;
  int stockItems = 0;
  int voucherTypes = 0;
  // "ledgers", "groups", "stock_items", "voucher_types".
  QMap<QString, int> map() const;
  bool refused() const { return outcome == Outcome::Refused; }
};

// What a run needs from outside; defaults are the program's own.
struct SyncServiceDeps {
  TallyService* tally = nullptr;    // none: a TallyService of the service's own
  AwsSyncService* aws = nullptr;    // none: AwsSyncService::instance()
  SyncLogger* logger = nullptr;     // none: SyncLogger::instance()
  // The selected company's row (company_guid, company_name, starting_from, ending_at); default the app
  // database.
  std::function<QCoro::Task<std::optional<Json>>()> selectedCompany;
  // Throws SyncFailure when the role may not sync; default SyncAccess::requireSyncAccess.
  std::function<QCoro::Task<void>()> accessGate;
  // Throws when Tally is not ready with the company; default the preflight service.
  std::function<QCoro::Task<void>(QString guid, QString name)> preflight;
  std::function<QCoro::Task<SyncLogOwner>()> owner;
  // After a full run (drop cached answers, prepare the phone's answers, stamp the auto-sync tick); the text
  // goes into the log row as the phone summary.
  std::function<QCoro::Task<QString>(QString guid)> afterFullRun;
  // The most vouchers of one month queued at once (0: kQueueSlice); tests make it small to split months.
  int queueSlice = 0;
};

class SyncService {
 public:
  using Progress = std::function<void(double fraction, QString message)>;

  explicit SyncService(SyncServiceDeps deps = {});
  ~SyncService();

  static bool isSyncRunning();
  // Asks the running sync to stop at its next step (between months, between stages). The run ends FAILED
  // with "Sync stopped", and the cloud stays "in_progress" so that the next run picks up what is missing.
  static void requestStop();
  // For the runs that share the flag without being full or incremental runs (the clean-up): takes it and
  // gives its release, or none when a run holds it.
  static std::optional<std::function<void()>> tryTakeRunFlag();
  // Every month of a company is compared with the cloud (GUIDs and alteration ids, as a resumed run does)
  // by the first incremental run once this long has passed since the last such check or full run, and by
  // the next incremental run after vouchers were removed from the cloud: a voucher the cloud lost is then
  // sent again even though it lies below the cloud's highest alteration id.
  static constexpr std::chrono::hours kMonthCheckInterval{24};
  static void noteVouchersRemoved(const QString& companyGuid);
  // Installs the full and incremental runs into the auto-sync timer and the background sync status.
  static void linkEngine();
  // What the clean-up rebuilds after deleting vouchers; the closings throw when something could not be
  // stored, the reports print and absorb their failures.
  QCoro::Task<void> refreshStockClosingFor(QString guid, QString name, QStringList items, QString since);
  QCoro::Task<void> refreshLedgerClosingFor(QString guid, QString name, QString since);
  // The ledger masters read again whole, so that their balances follow vouchers that changed or left.
  QCoro::Task<void> refreshLedgerBalancesFor(QString guid, QString name);
  QCoro::Task<void> syncReportsFor(QString guid, QString name, QString since, Progress progress);
  // The single-run flag as a value screens follow (the set-up guide pauses its Tally checks while it is on).
  static BoolNotifier& syncRunningNotifier();

  QCoro::Task<SyncCounts> syncAllData(Progress progress, bool resume = false);
  QCoro::Task<SyncCounts> syncIncrementalData(Progress progress);

  // Month windows: "start", "end" (yyyyMMdd) and "label" ("Apr 2024").
  struct MonthWindow {
    QString start;
    QString end;
    QString label;
    bool operator==(const MonthWindow&) const = default;
  };
  static QList<MonthWindow> buildMonthRanges(const QDate& start, const QDate& end);
  // The windows a run reads vouchers in: months from the start to the latest of today, the current financial
  // year's end and the books' end (`booksEnd`, yyyyMMdd), then one window over the ten years after, so that
  // a post-dated voucher is read too.
  static QList<MonthWindow> voucherWindows(const QString& startDate, const QString& booksEnd);
  // Only the digits; exactly 8 of them or none.
  static std::optional<QString> toTallyYmd(const std::optional<QString>& text);
  // Godown rows grouped by date (dates ascending), chunks of at most 5000 rows, one date never split.
  static QList<QList<GodownStockClosing>> godownChunks(QList<GodownStockClosing> rows);
  // The same cutting done as rows come in: rows handed on month by month, in date order, are cut exactly as
  // the whole list would be, while only the chunk being filled is held.
  class GodownChunker {
   public:
    // Takes rows of dates later than any taken before; gives the chunks this closed.
    QList<QList<GodownStockClosing>> add(QList<GodownStockClosing> rows);
    // The last chunk (none when no row is left).
    QList<QList<GodownStockClosing>> finish();

   private:
    QList<GodownStockClosing> current_;
  };
  static QStringList godownDatesIn(const QList<GodownStockClosing>& chunk);
  static QStringList closingDatesIn(const Json& rows);
  static Json ledgerClosingRows(const QList<LedgerClosingData>& rows, const QString& companyGuid);

  qint64 savedVoucherCount() const;
  // The batch queue's bound (tests may shrink the time a stage takes, never the bound).
  static constexpr int kQueueCapacity = 3;
  // A month's vouchers go to the queue in slices of at most this many, so that the vouchers held at once
  // stay bounded however busy a month is (queued slices, the one being saved, the one waiting for room).
  static constexpr int kQueueSlice = 900;
  // The highest number of batches ever waiting in the queue during this service's last pipeline.
  int peakQueued() const { return peakQueued_; }

 private:
  struct Run;
  TallyService& tally();
  AwsSyncService& aws();
  SyncLogger& logger();

  // Godowns, units, groups, ledgers, stock items, stock groups and voucher types, each above its floor (the
  // cloud's highest alter id by table name; none: all). Gives how many changed.
  QCoro::Task<int> syncMasters(Run& run, QMap<QString, qint64> floors, bool incremental);
  // Gives the number of vouchers it saved. The months' rows are not linked here: every caller links once
  // after it (one pass over all the months stored instead of one a month).
  QCoro::Task<qint64> pipeline(Run& run, bool compare, QString startDate, Progress progress);
  QCoro::Task<void> reconcileMissingEntries(Run& run, QString startDate);
  // `link`: the cloud then fills the references of what it holds (one pass over the rows written since
  // the last linking).
  QCoro::Task<void> saveVoucherModels(Run& run, QList<Voucher> vouchers, bool link = true);
  QCoro::Task<void> syncLedgerClosing(Run& run, QString startDate, Progress progress);
  QCoro::Task<void> syncStockClosing(Run& run, QString startDate);
  QCoro::Task<void> refreshLedgerClosing(Run& run, QString since);
  QCoro::Task<void> refreshStockClosing(Run& run, QStringList items, QString since);
  QCoro::Task<void> refreshLedgerBalances(Run& run);
  QCoro::Task<QStringList> allStockItemGuids(Run& run);
  QCoro::Task<void> saveGodown(Run& run, QList<GodownStockClosing> rows, bool withDeleteDates);
  // Uploads chunk `index` (0-based) of a godown save; `total` is unknown (0) while the rows still come.
  QCoro::Task<void> sendGodownChunk(Run& run, const QList<GodownStockClosing>& chunk, qsizetype index,
                                    qsizetype total, bool withDeleteDates);
  QCoro::Task<QStringList> syncReports(Run& run, QString since, Progress progress);
  QCoro::Task<std::tuple<int, QStringList, std::optional<QString>>> syncNewVouchersByAlterId(
      Run& run, QString from, QString to, qint64 highest, Progress progress);

  // The stages of an incremental run, and what its voucher stages found for the rebuilds after them.
  struct IncrementalChanges;
  static void readIncrementalCompany(Run& run, const std::optional<Json>& row);
  // The run's owner for the log (into `owner`), then the selected company's row.
  QCoro::Task<std::optional<Json>> readOwnerAndCompany(SyncLogOwner& owner);
  // The cloud links the references of what it holds; a failure is kept among the run's unsaved.
  static QCoro::Task<void> linkReferences(Run& run, AwsSyncService& up);
  QCoro::Task<QString> cloudSyncState(Run& run);
  QCoro::Task<QMap<QString, qint64>> highestAlterIds(Run& run, bool reconcile);
  QCoro::Task<void> syncChangedVouchers(Run& run, IncrementalChanges& changes, QString scanEnd, qint64 highest);
  QCoro::Task<void> takeOwedRebuild(Run& run, IncrementalChanges& changes);
  QCoro::Task<void> refreshDerivedData(Run& run, const IncrementalChanges& changes, int mastersChanged);
  QCoro::Task<void> markUnfinished(Run& run, std::exception_ptr failure, bool held);

  SyncServiceDeps deps_;
  std::unique_ptr<TallyService> ownTally_;
  int peakQueued_ = 0;
};
