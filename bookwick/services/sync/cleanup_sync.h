#pragma once
// Removes from the cloud the vouchers that Tally no longer holds for the selected company: reads every
// voucher GUID Tally has, financial year by financial year, compares with what the cloud holds, deletes the
// difference and rebuilds what those vouchers fed (closings, reports).
//
// Only vouchers dated inside the scanned range are ever deleted: a voucher the scan could not have seen
// (an earlier year, a later date, no date) stays. Nothing is deleted unless every year's list can be
// trusted: a year Tally answers with nothing while the cloud holds vouchers of it, a list entry that is not
// a GUID of Tally's shape, a list that disagrees with Tally's own count of the year's vouchers, a listed
// voucher the cloud holds under another GUID (same date and number), or a reply that fails stops the run
// first. A year for which neither Tally nor the cloud holds a voucher (one after the books end) has nothing
// to remove and is passed over. A removal larger than the share a year may lose without asking (see
// kAskShare) of a year is not done until the user confirms it (CleanupNeedsConfirmationError). Every
// removal marks the next incremental run's month check as due, so a voucher removed wrongly comes back.
//
// What the deleted vouchers fed (closings, ledger balances, reports) is owed from the first delete until
// it has been rebuilt; the debt is kept in the preferences, so a run that failed in between leaves it to
// the next clean-up or sync.
#include "core/errors.h"
#include "core/json.h"
#include "services/api/ingest_api.h"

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

// The run would remove more of a year than it may without asking. `question` is the sentence to show;
// running again with `confirmation` removes exactly the vouchers asked about (a different set asks again).
class CleanupNeedsConfirmationError : public RefusalError {
 public:
  CleanupNeedsConfirmationError(QString question, QString confirmation)
      : RefusalError(question), question_(std::move(question)), confirmation_(std::move(confirmation)) {}
  const QString& question() const { return question_; }
  const QString& confirmation() const { return confirmation_; }

 private:
  QString question_;
  QString confirmation_;
};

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
  // The GUID of every entry of Tally's voucher list of a window, as listed ("" for an entry without one);
  // throws when the reply failed, is a Tally error or is not well-formed.
  std::function<QCoro::Task<QStringList>(QString company, QString from, QString to)> tallyGuids;
  // Tally's own count of the vouchers in a window, from another report than the list.
  std::function<QCoro::Task<qint64>(QString company, QString from, QString to)> tallyVoucherCount;
  // GUID -> yyyyMMdd date ("" when the cloud has none) and voucher number.
  std::function<QCoro::Task<QHash<QString, CloudVoucherKey>>(QString guid)> cloudVouchers;
  // The date and number of each of these listed vouchers of a window, as Tally holds them.
  std::function<QCoro::Task<QHash<QString, CloudVoucherKey>>(QString company, QString from, QString to,
                                                             QStringList guids)>
      tallyVoucherKeys;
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
  // A year may lose up to 5% of the vouchers the cloud holds for it, but never more than 50, without the
  // user being asked; up to 5 vouchers a year never ask.
  static constexpr int kAskShare = 5;  // percent
  static constexpr int kAskMax = 50;
  static constexpr int kAskMin = 5;
  static int removableWithoutAsking(int cloudVouchersOfYear);

  explicit CleanupSync(CleanupSyncDeps deps = {});
  // The sync engine's flag, closing refresh and report step for every clean-up (installed at start-up).
  static void setEngine(CleanupSyncDeps engineHooks);

  // `confirmation`: the one a CleanupNeedsConfirmationError carried, when the user agreed to its question.
  QCoro::Task<CleanupResult> detectAndDeleteMissingVouchers(Progress progress, QString confirmation = {});
  static QList<CleanupWindow> buildCleanupWindows(const QDate& start, const QDate& end);
  // A voucher GUID exactly as Tally writes one: 8-4-4-4-12 lower-case hex digits, a hyphen and 8 more.
  static bool isTallyVoucherGuid(const QString& text);

  // The rebuild owed for a company (kept in the preferences), and its settling.
  static std::optional<OwedRebuild> owedRebuild(const QString& companyGuid);
  static void addOwedRebuild(const QString& companyGuid, const OwedRebuild& owed);
  static void clearOwedRebuild(const QString& companyGuid);

 private:
  QCoro::Task<CleanupResult> runHoldingFlag(Progress progress, QString confirmation);
  QCoro::Task<void> rebuild(QString guid, QString name, OwedRebuild owed, QString reportsFrom, Progress report);
  CleanupSyncDeps deps_;
};
