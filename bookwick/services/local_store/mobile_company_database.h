#pragma once
// One company's copy of its books on this device: an SQLite file encrypted page by page (SQLite3 Multiple
// Ciphers, its default cipher), whose key is made here, kept only in the secure store and never leaves
// the device.
#include "core/errors.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class SecureStore;
class SqliteDb;

// Why a copy could not be opened or deleted. Text form: "CompanyDatabaseException(<code>): <message>".
class CompanyDatabaseException : public VelmoraError {
 public:
  CompanyDatabaseException(QString code, QString message);
  const QString& code() const noexcept { return code_; }
  const QString& message() const noexcept { return userMessage(); }
  QString text() const;

 private:
  QString code_;
};

// The text of a failure as the store's notes show it: the typed text for our own, the sentence otherwise.
QString companyDatabaseFailureText(const std::exception& e);

// The copy keys (and the device query key) in the operating system's secure store.
class SecureDatabaseKeyStore {
 public:
  // Over the process's secure store of the moment when none is given.
  explicit SecureDatabaseKeyStore(SecureStore* store = nullptr) : store_(store) {}
  QCoro::Task<std::optional<QString>> read(QString name) const;
  QCoro::Task<void> write(QString name, QString value) const;
  QCoro::Task<void> remove(QString name) const;

 private:
  SecureStore& store() const;
  SecureStore* store_;
};

// What a reader needs to open a copy on its own connection.
struct LocalCompanyFile {
  QString path;
  QString key;
};

class MobileCompanyDatabase {
 public:
  MobileCompanyDatabase() = delete;

  static inline const QString kKeyPrefix = QStringLiteral("company_db_key_");

  // A connection of its own to the copy, read-write, its schema made complete. A new file gets a new key.
  static QCoro::Task<std::shared_ptr<SqliteDb>> open(QString companyGuid, QString folder,
                                                      SecureDatabaseKeyStore keyStore);
  // 64 lower-case hex digits from the secure random source.
  static QString generateKey();
  // The file, its side files and then its key.
  static QCoro::Task<void> deleteLocal(QString companyGuid, QString folder, SecureDatabaseKeyStore keyStore);

  // Raises "invalid_company_guid" unless the GUID is a safe file-name part.
  static void checkGuid(const QString& companyGuid);
  static QString filePath(const QString& folder, const QString& companyGuid);

  // For tests: the statement that proves the loaded SQLite encrypts (empty restores the real one).
  static void setEncryptionProbeForTest(const QString& sql);
};
