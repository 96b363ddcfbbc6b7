#pragma once
// The sync log: one Markdown table file, synctime.md in the app-support folder, one row per full or
// incremental run, saying when, which company, how many vouchers, OK or FAILED, a note and who ran it.
// Writing never fails a run because of the file; reading never fails.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QFile;

// Whose row it is: the selected workspace and the signed-in e-mail (each none when unknown).
struct SyncLogOwner {
  std::optional<QString> accountId;
  std::optional<QString> userEmail;
  // From the settings store; any failure gives the empty owner.
  static QCoro::Task<SyncLogOwner> current();
};

struct SyncLogEntry {
  std::optional<QDateTime> time;
  QString companyName;
  std::optional<QString> companyGuid;
  std::optional<qint64> voucherCount;
  QString status;
  std::optional<qint64> durationSeconds;
  std::optional<QString> kind;  // "full_sync", "incremental" or none
  std::optional<QString> user;
};

struct SyncHistory {
  QList<SyncLogEntry> recent;  // up to 6 rows of the user, newest first
  std::optional<SyncLogEntry> lastOk;
  std::optional<SyncLogEntry> lastFullOk;
};

// The mark a running sync keeps beside the log until its row is written; see SyncLogger::beginRun.
class SyncRunMark {
 public:
  ~SyncRunMark();
  SyncRunMark(const SyncRunMark&) = delete;
  SyncRunMark& operator=(const SyncRunMark&) = delete;

 private:
  friend class SyncLogger;
  SyncRunMark() = default;
  struct Impl;
  std::unique_ptr<Impl> d;
};

class SyncLogger {
 public:
  static inline const QString kFileName = QStringLiteral("synctime.md");
  static inline const QString kRowIndexKey = QStringLiteral("sync_row_index");
  static inline const QString kLastSyncAtKey = QStringLiteral("last_sync_at_ms");
  static inline const QString kHeader = QStringLiteral(
      "| # | Sync date | Sync time | Company name | Company GUID | # Vouchers | Voucher types | Status | Notes | "
      "Account | User |");
  static inline const QString kSeparator = QStringLiteral("|---|---|---|---|---|---|---|---|---|---|---|");

  // path: none means the app-support folder's synctime.md.
  explicit SyncLogger(std::optional<QString> path = std::nullopt);
  ~SyncLogger();
  static SyncLogger& instance();

  void logSync(const std::optional<QString>& companyGuid, const QString& companyName, const QString& notes,
               const SyncLogOwner& owner, const QString& status, qint64 voucherCount = 0);
  // Opens the file and writes the row of every run that was killed before it could write its own.
  void initFile();
  // A run about to begin leaves a mark (what it is, which company, whose, when it began) under a lock it
  // holds while it lives; the mark goes when the returned object does, after the run's row is written. A
  // run killed before that leaves the mark behind with a lock whose process is gone.
  std::unique_ptr<SyncRunMark> beginRun(const QString& kind, const QString& companyGuid, const QString& companyName,
                                        const SyncLogOwner& owner);
  // Writes a FAILED row for each mark left by a run whose process is gone, and drops the mark; gives how many.
  int recordInterruptedRuns();
  void deleteLogForSignOut();
  SyncHistory history(const std::optional<QString>& companyGuid, const QString& userEmail) const;
  std::optional<QDateTime> lastSuccessfulSync() const;
  QString path() const { return path_; }

  static SyncHistory historyOf(const QList<SyncLogEntry>& newestFirst, const std::optional<QString>& companyGuid,
                               const QString& userEmail);
  static QList<SyncLogEntry> entriesOf(const QString& text);
  static std::optional<SyncLogEntry> parseRow(const QString& line);
  static std::optional<QString> headerUpgradeFor(const QString& text);
  static QString escape(const QString& text);
  static QString cell(const std::optional<QString>& text);

 private:
  QFile* file();
  QString marksFolder() const;

  QString path_;
  std::unique_ptr<QFile> file_;
};
