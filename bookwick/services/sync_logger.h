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
  void initFile();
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

  QString path_;
  std::unique_ptr<QFile> file_;
};
