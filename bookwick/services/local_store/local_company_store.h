#pragma once
// The way to a complete company copy on this device: one kept handle per company (shared by callers that
// ask at the same time), the copy's file and key for readers with their own connection, and the mark of
// what it holds. Never fails: every failure is noted and answers nothing, so the caller asks the cloud.
#include "services/local_store/mobile_company_database.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class CounterNotifier;
class SqliteDb;
class TextNotifier;

class LocalCompanyStore {
 public:
  LocalCompanyStore() = delete;

  using FolderFn = std::function<QString()>;
  using KeyStoreMaker = std::function<SecureDatabaseKeyStore()>;

  static QCoro::Task<std::shared_ptr<SqliteDb>> openIfDownloaded(QString companyGuid);
  static QCoro::Task<std::optional<LocalCompanyFile>> fileIfDownloaded(QString companyGuid);
  static QCoro::Task<std::optional<QString>> copyMark(QString companyGuid);
  // Forgets and closes the kept handle; always raises the revision.
  static QCoro::Task<void> invalidate(QString companyGuid);

  static CounterNotifier& revision();
  static TextNotifier& lastInvalidatedGuid();

  // Replace both at once (nullptr restores the defaults); the open table is emptied.
  static void setSources(FolderFn folder, KeyStoreMaker keyStores);
};
