/*
 * Finds, judges and deletes the company copies in one folder, whose path is asked for anew at each
 * listing or deletion. Completeness is read from the copy's own bookkeeping table, while the
 * listing goes by file name alone and opens nothing.
 */
#include "services/local_store/local_company_download_service.h"

#include "core/paths.h"
#include "services/local_store/mobile_company_schema.h"
#include "database/sqlite/sqlite_db.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

LocalCompanyDownloadService::LocalCompanyDownloadService(SecureDatabaseKeyStore keyStore, FolderFn folder)
    : keyStore_(keyStore), folder_(std::move(folder)) {}

QString LocalCompanyDownloadService::defaultDirectory() {
  const QString folder = paths::appSupportPath(QStringLiteral("company_data"));
  QDir().mkpath(folder);
  return folder;
}

bool LocalCompanyDownloadService::isComplete(SqliteDb& database) {
  QSet<QString> finished;
  // Asks sqlite_master first, since preparing a SELECT on a table that does not exist is an error.
  // Without the table the set stays empty, and the first expected name then makes the answer
  // false.
  auto exists = database.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?"));
  exists.bindText(1, QStringLiteral("local_download_state"));
  if (exists.step()) {
    auto names = database.prepare(QStringLiteral("SELECT table_name FROM local_download_state"));
    while (names.step())
      if (!names.isNull(0)) finished.insert(names.columnText(0));
  }
  for (const QString& table : companyLocalTables())
    if (!finished.contains(table)) return false;
  return true;
}

QCoro::Task<void> LocalCompanyDownloadService::deleteCopy(QString companyGuid) const {
  co_await MobileCompanyDatabase::deleteLocal(std::move(companyGuid), folder_(), keyStore_);
}

QSet<QString> LocalCompanyDownloadService::copiesOnDevice() const {
  // The anchors cover the whole name, so company_ab1.db yields ab1 while company_ab1.db-wal does
  // not match. The characters are those checkGuid accepts, so a listed GUID can be passed to
  // deleteCopy.
  static const QRegularExpression pattern(QStringLiteral("\\Acompany_([A-Za-z0-9_-]+)\\.db\\z"));
  QSet<QString> out;
  const QDir folder(folder_());
  if (!folder.exists()) return out;
  // Files only (a link counts as what it points to); no sub-folders.
  for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
    const auto m = pattern.match(entry.fileName());
    if (m.hasMatch()) out.insert(m.captured(1));
  }
  return out;
}
