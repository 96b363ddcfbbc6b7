#pragma once
// Where company copies lie on this device, whether one is complete, and listing and deleting them. Nothing
// in the program fills a copy; a complete one is used only when it is already here.
#include "services/local_store/mobile_company_database.h"

#include <QSet>
#include <QString>
#include <functional>

class SqliteDb;

class LocalCompanyDownloadService {
 public:
  using FolderFn = std::function<QString()>;

  explicit LocalCompanyDownloadService(SecureDatabaseKeyStore keyStore = SecureDatabaseKeyStore(),
                                       FolderFn folder = &LocalCompanyDownloadService::defaultDirectory);

  // <app support>/company_data, created with its parents.
  static QString defaultDirectory();
  // The bookkeeping table lists every table of a copy.
  static bool isComplete(SqliteDb& database);

  QCoro::Task<void> deleteCopy(QString companyGuid) const;
  // GUIDs of the copy files in the folder (side files and sub-folders are not copies).
  QSet<QString> copiesOnDevice() const;

 private:
  SecureDatabaseKeyStore keyStore_;
  FolderFn folder_;
};
