/*
 * Opens, creates and deletes a company's encrypted database file, whose key is stored under a name
 * made from the GUID. open keeps a fixed order: check the GUID, get or make the key, prove that
 * the loaded SQLite encrypts, check the key's form, then connect, apply the settings and complete
 * the schema. deleteLocal removes the files first and the key last. Failures leave as exceptions,
 * some with a code that callers can tell apart.
 */
#include "services/local_store/mobile_company_database.h"

#include "services/local_store/copy_connection.h"
#include "services/local_store/copy_page_cipher.h"
#include "services/local_store/mobile_company_schema.h"
#include "database/sqlite/sqlite_db.h"
#include "platform/secure_store.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <openssl/rand.h>

namespace {

// Empty means that requireEncryptionLibrary uses its built-in statement.
QString& encryptionProbe() {
  static QString sql;
  return sql;
}

// The GUID becomes part of a file name, so a slash, a dot or an empty text is refused: "ab-1"
// passes, "../x" does not.
bool safeGuid(const QString& guid) {
  static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9_-]+\\z"));
  return pattern.match(guid).hasMatch();
}

// The key goes to SQLite as a passphrase; anything but 64 hex digits is refused before it is used.
bool keyShapeOk(const QString& key) {
  // 32 bytes in hex make 64 characters. Both letter cases pass, though generateKey writes lower
  // case.
  if (key.size() != 64) return false;
  for (const QChar c : key)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
  return true;
}

void requireEncryptionLibrary() {
  const QString probe = encryptionProbe().isEmpty() ? QStringLiteral("SELECT sqlite3mc_version()") : encryptionProbe();
  try {
    // The version function belongs to the cipher library, so plain SQLite already fails at the
    // prepare. The database in memory keeps this test away from any file.
    SqliteDb memory(QStringLiteral(":memory:"));
    auto st = memory.prepare(probe);
    st.step();
  } catch (const std::exception& e) {
    throw CompanyDatabaseException(
        QStringLiteral("encryption_unavailable"),
        QStringLiteral("SQLite3MultipleCiphers is not the loaded SQLite, so PRAGMA key would be ignored and the file "
                       "written in plaintext. Build with the bundled SQLite3 Multiple Ciphers library (the setup "
                       "script fetches it) instead of the system SQLite. (") +
            errorText(e) + QStringLiteral(")"));
  }
}

}  // namespace

CompanyDatabaseException::CompanyDatabaseException(QString code, QString message)
    : VelmoraError(std::move(message)), code_(std::move(code)) {}

QString CompanyDatabaseException::text() const {
  return QStringLiteral("CompanyDatabaseException(") + code_ + QStringLiteral("): ") + message();
}

QString companyDatabaseFailureText(const std::exception& e) {
  if (const auto* c = dynamic_cast<const CompanyDatabaseException*>(&e)) return c->text();
  return errorText(e);
}

// Resolved at each call and not in the constructor, so an object made without a store follows the
// process's current one.
SecureStore& SecureDatabaseKeyStore::store() const { return store_ ? *store_ : SecureStore::instance(); }

QCoro::Task<std::optional<QString>> SecureDatabaseKeyStore::read(QString name) const {
  co_return co_await store().read(std::move(name));
}
QCoro::Task<void> SecureDatabaseKeyStore::write(QString name, QString value) const {
  co_await store().write(std::move(name), std::move(value));
}
QCoro::Task<void> SecureDatabaseKeyStore::remove(QString name) const { co_await store().remove(std::move(name)); }

void MobileCompanyDatabase::checkGuid(const QString& companyGuid) {
  if (!safeGuid(companyGuid))
    throw CompanyDatabaseException(QStringLiteral("invalid_company_guid"),
                                   QStringLiteral("Company GUID \"") + companyGuid +
                                       QStringLiteral("\" is not a safe file-name component."));
}

// GUID ab1 gives company_ab1.db. The name must stay in step with the pattern in
// LocalCompanyDownloadService::copiesOnDevice, or copies would no longer be listed. The GUID is
// not checked here; open and deleteLocal do that before they call this.
QString MobileCompanyDatabase::filePath(const QString& folder, const QString& companyGuid) {
  return QDir(folder).filePath(QStringLiteral("company_") + companyGuid + QStringLiteral(".db"));
}

void MobileCompanyDatabase::setEncryptionProbeForTest(const QString& sql) { encryptionProbe() = sql; }

QString MobileCompanyDatabase::generateKey() {
  unsigned char bytes[32];
  // RAND_bytes returns 1 only on success; after any other result the buffer must not become a key.
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw VelmoraError(QStringLiteral("No secure random source."));
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
}

QCoro::Task<std::shared_ptr<SqliteDb>> MobileCompanyDatabase::open(QString companyGuid, QString folder,
                                                                    SecureDatabaseKeyStore keyStore) {
  checkGuid(companyGuid);
  const QString path = filePath(folder, companyGuid);
  const QString name = kKeyPrefix + companyGuid;

  // A missing entry and an empty one are treated alike, as no key.
  QString key = (co_await keyStore.read(name)).value_or(QString());
  if (key.isEmpty()) {
    if (QFile::exists(path))
      throw CompanyDatabaseException(
          QStringLiteral("key_missing"),
          QStringLiteral("Encrypted database exists at ") + path +
              QStringLiteral(" but its key is not in the key store. Not creating a new key: that would make the file "
                             "unreadable."));
    key = generateKey();
    // Stored before the file is made, so a failed write leaves no file without a key. If a later
    // step fails, the next open finds this key and uses it.
    co_await keyStore.write(name, key);
  }

  // Has to come before the connection to the path, which could otherwise create an unencrypted
  // file.
  requireEncryptionLibrary();

  if (!keyShapeOk(key))
    throw CompanyDatabaseException(QStringLiteral("wrong_key"), QStringLiteral("The stored key does not open ") +
                                                                    path +
                                                                    QStringLiteral(". (the key is not 64 hex digits)"));
  QDir().mkpath(folder);
  // Has to precede the connection, which is keyed as it is made. The result is ignored because a
  // refusal costs only speed.
  installCopyPageCipher();
  SqliteDb::Options options;
  options.key = key;
  std::shared_ptr<SqliteDb> db;
  // Only a SqliteError from connecting becomes "wrong_key"; errors from the settings and the
  // schema below pass on unchanged.
  try {
    // The wrapper applies the key before anything else and proves it by reading sqlite_master.
    db = std::make_shared<SqliteDb>(path, options);
  } catch (const SqliteError& e) {
    throw CompanyDatabaseException(QStringLiteral("wrong_key"), QStringLiteral("The stored key does not open ") +
                                                                    path + QStringLiteral(". (") + e.userMessage() +
                                                                    QStringLiteral(")"));
  }
  if (const int rc = applyCopyConnectionSettings(db->handle()); rc != SQLITE_OK)
    throw SqliteError(rc, QString::fromUtf8(sqlite3_errmsg(db->handle())));
  // Runs at each open, so an older copy also gets tables the schema has gained since.
  createCompanyLocalSchema(*db);
  co_return db;
}

QCoro::Task<void> MobileCompanyDatabase::deleteLocal(QString companyGuid, QString folder,
                                                     SecureDatabaseKeyStore keyStore) {
  checkGuid(companyGuid);
  const QString path = filePath(folder, companyGuid);
  // The empty suffix is the database itself; the others are SQLite's write-ahead log,
  // shared-memory index and rollback journal. Missing files are skipped, so a deletion that
  // stopped part way can be repeated.
  for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
    const QString file = path + suffix;
    if (QFile::exists(file) && !QFile::remove(file))
      throw VelmoraError(QStringLiteral("Could not delete ") + file + QStringLiteral("."));
  }
  // Comes last so that a database file which could not be removed keeps its key. In the other
  // order, open would answer "key_missing" for it.
  co_await keyStore.remove(kKeyPrefix + companyGuid);
}
