#pragma once
// Removes from the cloud the vouchers that Tally no longer holds for the selected company: reads every
// voucher GUID Tally has, financial year by financial year, compares with what the cloud holds, deletes the
// difference and rebuilds what those vouchers fed (closings, reports).
//
// Only vouchers dated inside the scanned range are ever deleted: a voucher the scan could not have seen
// (an earlier year, a later date, no date) stays. A year Tally answers with nothing, or a reply that
// fails, stops the run before anything is deleted.
//
// What the deleted vouchers fed (closings, ledger balances, reports) is owed from the first delete until
// it has been rebuilt; the debt is kept in the preferences, so a run that failed in between leaves it to
// the next clean-up or sync.
#include "core/json.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class AwsSyncService;
class TallyService;

// A rebuild of derived rows still owed after vouchers left the cloud: from `since` (yyyyMMdd), for the
// stock items named (none: every item).
struct OwedRebuild {
  QString since;
  std::optional<QStringList> items;
  bool operator==(const OwedRebuild&) const = default;
};

struct CleanupResult {
  int deleted = 0;
  int scanned = 0;
  std::optional<QString> message;
  bool operator==(const CleanupResult&) const = default;
};

struct CleanupWindow {
  QString from;  // yyyyMMdd
  QString to;    // yyyyMMdd
  QString label; // "2023-24"
  bool operator==(const CleanupWindow&) const = default;
};

// What the run needs from outside; each left empty is the program's own.
struct CleanupSyncDeps {
  TallyService* tally = nullptr;  // for the Tally reads left empty; none: a TallyService of its own
  AwsSyncService* aws = nullptr;  // for the cloud calls left empty; none: AwsSyncService::instance()
  // Throws SyncFailure when the role may not sync.
  std::function<QCoro::Task<void>()> accessGate;
  // The selected company's row (company_guid, company_name, starting_from); none when nothing is selected.
  std::function<QCoro::Task<std::optional<Json>>()> selectedCompany;
  std::function<QCoro::Task<void>(QString guid, QString name)> preflight;
  // Every voucher GUID Tally holds in a window; throws when the reply failed, is a Tally error or is not
  // well-formed.
  std::function<QCoro::Task<QStringList>(QString company, QString from, QString to)> tallyGuids;
  // GUID -> yyyyMMdd date ("" when the cloud has none).
  std::function<QCoro::Task<QHash<QString, QString>>(QString guid)> cloudGuidDates;
  // The stock items the deleted vouchers moved; none when the cloud did not say.
  std::function<QCoro::Task<std::optional<QSet<QString>>>(QStringList guids, QString companyGuid)> deleteVouchers;
  std::function<QCoro::Task<QHash<QString, QString>>(QString guid)> stockItemGuidByName;
  std::function<QCoro::Task<void>(QString guid, QString name, QStringList items, QString since)> refreshStockClosing;
  std::function<QCoro::Task<void>(QString guid, QString name, QString since)> refreshLedgerClosing;
  // The ledger masters' balances, read again from Tally.
  std::function<QCoro::Task<void>(QString guid, QString name)> refreshLedgerBalances;
  // The report step (its own failures absorbed).
  std::function<QCoro::Task<void>(QString guid, QString name, QString since, std::function<void(double, QString)>)>
      reports;
  std::function<QCoro::Task<void>(QString guid)> invalidateCompany;
  // Takes the program's single-run flag: gives the release, or none when another run holds it.
  std::function<std::optional<std::function<void()>>()> takeRunFlag;
};

class CleanupSync {
 public:
  using Progress = std::function<void(double fraction, QString message)>;
  static constexpr int kDeleteSlice = 500;

  explicit CleanupSync(CleanupSyncDeps deps = {});
  // The sync engine's flag, closing refresh and report step for every clean-up (installed at start-up).
  static void setEngine(CleanupSyncDeps engineHooks);

  QCoro::Task<CleanupResult> detectAndDeleteMissingVouchers(Progress progress);
  static QList<CleanupWindow> buildCleanupWindows(const QDate& start, const QDate& end);

  // The rebuild owed for a company (kept in the preferences), and its settling.
  static std::optional<OwedRebuild> owedRebuild(const QString& companyGuid);
  static void addOwedRebuild(const QString& companyGuid, const OwedRebuild& owed);
  static void clearOwedRebuild(const QString& companyGuid);

 private:
  QCoro::Task<CleanupResult> runHoldingFlag(Progress progress);
  QCoro::Task<void> rebuild(QString guid, QString name, OwedRebuild owed, QString reportsFrom, Progress report);
  CleanupSyncDeps deps_;
};
