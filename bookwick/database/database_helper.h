#pragma once
// The app database tally_clone.db in the app-support folder: the companies the user can see. One owner
// (a worker thread, see SqliteWorker) holds the only connection; every operation is a job on it, so
// screens never touch the file. A company row is a JSON object from column name to value.
#include "core/json.h"
#include "database/sqlite/sqlite_worker.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

struct Company;

class DatabaseHelper {
 public:
  struct Options {
    // Where tally_clone.db lives; empty: the app-support folder.
    QString folder;
    // Where an earlier version kept it; empty: no carry-over.
    QString legacyFolder;
  };

  static constexpr int kSchemaVersion = 1;
  static inline const QString kFileName = QStringLiteral("tally_clone.db");

  explicit DatabaseHelper(Options options);
  DatabaseHelper(const DatabaseHelper&) = delete;
  DatabaseHelper& operator=(const DatabaseHelper&) = delete;

  // The process instance (made at first use over the app-support folder) unless a test installed one.
  static DatabaseHelper& instance();
  static void setInstance(DatabaseHelper* helper);  // caller keeps ownership; nullptr restores the default
  // The folder an earlier version kept its databases in: <app data>/databases; none while VELMORA_HOME is set.
  static QString defaultLegacyFolder();

  // Opens the file at the first request and gives the owner of the connection. A file that is not a
  // database fails with SqliteNotADatabaseError; nothing of it is deleted here.
  QCoro::Task<SqliteWorker*> database();
  QString databaseFilePath() const;
  // Closes the connection (before a reset deletes the file); the next request opens it again.
  QCoro::Task<void> close();
  // The start-up check: a trivial query on `companies`. Throws the database's error.
  QCoro::Task<void> verify();

  // The selected workspace's rows (every row when none is selected), newest first; a company the cloud
  // refused for that workspace as another's is left out.
  QCoro::Task<QList<Json>> getAllCompanies();
  // The rows of one workspace (every row for none or ""), in the table's order, deleted ones included; those
  // the cloud refused for it as another workspace's left out.
  QCoro::Task<QList<Json>> getCompaniesForAccount(std::optional<QString> accountId);
  QCoro::Task<std::optional<Json>> getCompanyByGuid(QString guid);
  QCoro::Task<std::optional<Json>> getSelectedCompanyByGuid();
  QCoro::Task<void> saveCompanyBatch(QList<Company> companies);
  // Gives the GUIDs added, in the order of `rows`.
  QCoro::Task<QStringList> mergeCompaniesFromCloud(QList<Json> rows);
  // Gives the GUIDs the workspace listed that the cloud no longer does. Sample companies stay.
  QCoro::Task<QStringList> replaceCompaniesForSelectedAccountFromCloud(QList<Json> rows);
  QCoro::Task<void> setSelectedCompany(QString guid);
  QCoro::Task<void> attachLegacyCompaniesToAccount(QString accountId);
  // Deletes the company's rows from every table that has `company_guid`, all or nothing. Gives notes
  // "<table>×<count>".
  QCoro::Task<QStringList> purgeCompanyRows(QString guid);
  // Empties every table (the tables stay), then vacuums. Gives notes "<table>×<count>".
  QCoro::Task<QStringList> clearAllRows();
  // Writes one row, replacing a row with the same GUID.
  QCoro::Task<void> upsertCompanyRow(Json row);
  // Gives the number of rows deleted.
  QCoro::Task<int> deleteCompanyRows(QStringList guids);

  // The cloud's row as it is stored: see mergeCompaniesFromCloud.
  static Json rowFromCloud(const Json& cloud, const std::optional<QString>& accountId, const QString& selectedGuid,
                           const QString& stamp);
  // Local ISO-8601 without a zone, milliseconds included: the time stamps this class writes.
  static QString localStamp();

 private:
  static QCoro::Task<QList<Json>> withoutClaimedElsewhere(QList<Json> rows, std::optional<QString> accountId);
  QCoro::Task<void> ensureOpen();
  // What writing the cloud's companies needs: the selected workspace and company, and the time it is written.
  struct CloudWrite {
    std::optional<QString> account;
    QString selected;
    QString stamp;
  };
  // Runs `body` in one transaction with the selected workspace and company; nothing (an empty list)
  // without a selected workspace.
  QCoro::Task<QStringList> writeCloudCompanies(std::function<QStringList(SqliteDb&, const CloudWrite&)> body);

  Options options_;
  SqliteWorker worker_;
};
