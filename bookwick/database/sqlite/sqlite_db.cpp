#include "database/sqlite/sqlite_db.h"

#include "database/sqlite/sqlite_private_vfs.h"

#include <QAtomicInteger>
#include <atomic>
#include <limits>
#include <sqlite3.h>
#include <utility>

namespace {

// SQLite's allocator wrapped to count per thread. Installed before SQLite starts (at load, before any
// database is opened); SQLite refuses a change once it runs, and then nothing is counted.
thread_local std::int64_t tSqliteBytes = 0;
thread_local std::int64_t tSqliteCap = 0;  // 0: no bound
thread_local bool tSqliteCapHit = false;
sqlite3_mem_methods gSqliteBase{};

bool sqliteOverCap(std::int64_t more) {
  if (tSqliteCap == 0 || tSqliteBytes + more <= tSqliteCap) return false;
  tSqliteCapHit = true;
  return true;
}

void* sqliteCountMalloc(int n) {
  if (sqliteOverCap(n)) return nullptr;
  void* p = gSqliteBase.xMalloc(n);
  if (p) tSqliteBytes += gSqliteBase.xSize(p);
  return p;
}

void sqliteCountFree(void* p) {
  if (p) tSqliteBytes -= gSqliteBase.xSize(p);
  gSqliteBase.xFree(p);
}

void* sqliteCountRealloc(void* p, int n) {
  const int before = p ? gSqliteBase.xSize(p) : 0;
  if (sqliteOverCap(std::int64_t(n) - before)) return nullptr;
  void* q = gSqliteBase.xRealloc(p, n);
  if (q) tSqliteBytes += gSqliteBase.xSize(q) - before;
  return q;
}

const bool gSqliteCounted = [] {
  if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &gSqliteBase) != SQLITE_OK || !gSqliteBase.xSize) return false;
  static sqlite3_mem_methods counting = gSqliteBase;
  counting.xMalloc = sqliteCountMalloc;
  counting.xFree = sqliteCountFree;
  counting.xRealloc = sqliteCountRealloc;
  return sqlite3_config(SQLITE_CONFIG_MALLOC, &counting) == SQLITE_OK;
}();

QString messageOf(sqlite3* db, int code) {
  if (db && sqlite3_errcode(db) != SQLITE_OK) return QString::fromUtf8(sqlite3_errmsg(db));
  return QString::fromUtf8(sqlite3_errstr(code));
}

[[noreturn]] void throwFor(int code, const QString& message) {
  if ((code & 0xFF) == SQLITE_NOTADB) throw SqliteNotADatabaseError(code, message);
  throw SqliteError(code, message);
}

}  // namespace

bool limitSqliteBytesOfThisThread(std::int64_t bytes) {
  tSqliteCap = bytes > 0 ? tSqliteBytes + bytes : 0;
  tSqliteCapHit = false;
  return gSqliteCounted;
}

bool sqliteBytesLimitReached() { return tSqliteCapHit; }

SqliteError::SqliteError(int code, QString message) : VelmoraError(std::move(message)), code_(code) {}

// ---------------------------------------------------------------------------------------------------------

SqliteDb::SqliteDb(const QString& path) : SqliteDb(path, Options{}) {}

SqliteDb::SqliteDb(const QString& path, const Options& options) : path_(path) {
  int flags = SQLITE_OPEN_FULLMUTEX;
  if (options.readOnly)
    flags |= SQLITE_OPEN_READONLY;
  else
    flags |= SQLITE_OPEN_READWRITE | (options.create ? SQLITE_OPEN_CREATE : 0);
  sqlite3* db = nullptr;
  const bool privateFiles = options.privateFiles || options.key.has_value();
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, privateFiles ? sqlitePrivateVfsName() : nullptr);
  if (rc != SQLITE_OK) {
    const QString why = messageOf(db, rc);
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    sqlite3_close_v2(db);
    throwFor(code, why);
  }
  db_ = db;
  static std::atomic<std::uint64_t> opened{0};
  openSerial_ = ++opened;
  sqlite3_extended_result_codes(db_, 1);
  try {
    if (options.key) {
      const QByteArray key = options.key->toUtf8();
      const int krc = sqlite3_key_v2(db_, "main", key.constData(), int(key.size()));
      if (krc != SQLITE_OK) fail(krc);
      // The cipher covers the file, not SQLite's temporary files: those of an encrypted database are
      // made in memory by the private layer, so no decrypted row reaches the disk.
    }
    sqlite3_busy_timeout(db_, options.busyTimeoutMs);
    // Reading the schema proves the file is a database (and the key right) before anyone relies on it.
    exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (options.wal && !options.readOnly) {
      const QString mode = [&] {
        SqliteStatement st = prepare(QStringLiteral("PRAGMA journal_mode=WAL"));
        return st.step() ? st.columnText(0) : QString();
      }();
      // In-memory databases stay "memory"; a file that refuses WAL is not an error worth failing on.
      Q_UNUSED(mode);
    }
  } catch (...) {
    close();
    throw;
  }
}

SqliteDb::~SqliteDb() { close(); }

SqliteDb::SqliteDb(SqliteDb&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), path_(std::move(other.path_)),
      openSerial_(std::exchange(other.openSerial_, 0)) {}

SqliteDb& SqliteDb::operator=(SqliteDb&& other) noexcept {
  if (this != &other) {
    close();
    db_ = std::exchange(other.db_, nullptr);
    path_ = std::move(other.path_);
    openSerial_ = std::exchange(other.openSerial_, 0);
  }
  return *this;
}

void SqliteDb::close() noexcept {
  // close_v2 defers the real close until every statement of the handle is finalized.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  openSerial_ = 0;
}

void SqliteDb::fail(int code) const { throwFor(db_ ? sqlite3_extended_errcode(db_) : code, messageOf(db_, code)); }

void SqliteDb::exec(const QString& sql) {
  if (!db_) throw SqliteError(SQLITE_MISUSE, QStringLiteral("The database is not open."));
  char* err = nullptr;
  const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    const QString why = err ? QString::fromUtf8(err) : messageOf(db_, rc);
    sqlite3_free(err);
    throwFor(sqlite3_extended_errcode(db_), why);
  }
}

SqliteStatement SqliteDb::prepareWith(const QString& sql, unsigned flags) {
  if (!db_) throw SqliteError(SQLITE_MISUSE, QStringLiteral("The database is not open."));
  const QByteArray text = sql.toUtf8();
  sqlite3_stmt* st = nullptr;
  const int rc = sqlite3_prepare_v3(db_, text.constData(), int(text.size()), flags, &st, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(st);
    fail(rc);
  }
  if (!st) throw SqliteError(SQLITE_MISUSE, QStringLiteral("The statement is empty."));
  return SqliteStatement(st, db_);
}

SqliteStatement SqliteDb::prepare(const QString& sql) { return prepareWith(sql, 0); }

SqliteStatement SqliteDb::preparePersistent(const QString& sql) { return prepareWith(sql, SQLITE_PREPARE_PERSISTENT); }

std::int64_t SqliteDb::lastInsertId() const noexcept { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

std::int64_t SqliteDb::changes() const noexcept { return db_ ? sqlite3_changes64(db_) : 0; }

bool SqliteDb::inTransaction() const noexcept { return db_ && sqlite3_get_autocommit(db_) == 0; }

int SqliteDb::userVersion() {
  SqliteStatement st = prepare(QStringLiteral("PRAGMA user_version"));
  return st.step() ? int(st.columnInt64(0)) : 0;
}

void SqliteDb::setUserVersion(int version) { exec(QStringLiteral("PRAGMA user_version = %1").arg(version)); }

bool SqliteDb::tableExists(const QString& name) {
  SqliteStatement st = prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"));
  st.bindText(1, name);
  return st.step();
}

QString SqliteDb::journalMode() {
  SqliteStatement st = prepare(QStringLiteral("PRAGMA journal_mode"));
  return st.step() ? st.columnText(0).toLower() : QString();
}

QString SqliteDb::quoteIdentifier(const QString& name) {
  QString out;
  out.reserve(name.size() + 2);
  out += QLatin1Char('"');
  for (const QChar c : name) {
    if (c == QLatin1Char('"')) out += QLatin1Char('"');
    out += c;
  }
  out += QLatin1Char('"');
  return out;
}

// ---------------------------------------------------------------------------------------------------------

SqliteStatement::~SqliteStatement() {
  if (st_) sqlite3_finalize(st_);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : st_(std::exchange(other.st_, nullptr)), db_(std::exchange(other.db_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    if (st_) sqlite3_finalize(st_);
    st_ = std::exchange(other.st_, nullptr);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

void SqliteStatement::fail(int code) const {
  throwFor(db_ ? sqlite3_extended_errcode(db_) : code, messageOf(db_, code));
}

void SqliteStatement::check(int rc) const {
  if (rc != SQLITE_OK) fail(rc);
}

SqliteStatement& SqliteStatement::bindNull(int index) {
  check(sqlite3_bind_null(st_, index));
  return *this;
}

SqliteStatement& SqliteStatement::bindInt64(int index, std::int64_t value) {
  check(sqlite3_bind_int64(st_, index, sqlite3_int64(value)));
  return *this;
}

SqliteStatement& SqliteStatement::bindDouble(int index, double value) {
  check(sqlite3_bind_double(st_, index, value));
  return *this;
}

SqliteStatement& SqliteStatement::bindText(int index, const QString& value) {
  const QByteArray bytes = value.toUtf8();
  return bindUtf8(index, std::string_view(bytes.constData(), size_t(bytes.size())));
}

SqliteStatement& SqliteStatement::bindUtf8(int index, std::string_view utf8) {
  check(sqlite3_bind_text64(st_, index, utf8.data(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int index, const QByteArray& value) {
  // A null QByteArray would bind SQL NULL; an empty blob is still a blob.
  check(sqlite3_bind_blob64(st_, index, value.isNull() ? "" : value.constData(), sqlite3_uint64(value.size()),
                            SQLITE_TRANSIENT));
  return *this;
}

SqliteStatement& SqliteStatement::bindOptionalText(int index, const std::optional<QString>& value) {
  return value ? bindText(index, *value) : bindNull(index);
}

SqliteStatement& SqliteStatement::bindValue(int index, const QVariant& value) {
  if (!value.isValid() || value.isNull()) return bindNull(index);
  switch (value.typeId()) {
    case QMetaType::Bool:
      return bindInt64(index, value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return bindInt64(index, value.toLongLong());
    case QMetaType::ULongLong: {
      const qulonglong v = value.toULongLong();
      if (v <= qulonglong(std::numeric_limits<std::int64_t>::max())) return bindInt64(index, std::int64_t(v));
      return bindText(index, value.toString());
    }
    case QMetaType::Double:
    case QMetaType::Float:
      return bindDouble(index, value.toDouble());
    case QMetaType::QByteArray:
      return bindBlob(index, value.toByteArray());
    default:
      return bindText(index, value.toString());
  }
}

int SqliteStatement::parameterIndex(const QString& name) const {
  const int index = sqlite3_bind_parameter_index(st_, name.toUtf8().constData());
  if (index == 0) throw SqliteError(SQLITE_RANGE, QStringLiteral("No parameter named %1.").arg(name));
  return index;
}

int SqliteStatement::parameterCount() const noexcept { return sqlite3_bind_parameter_count(st_); }

bool SqliteStatement::step() {
  const int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The error text belongs to the handle; read it before the reset can change it.
  const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
  const QString why = messageOf(db_, rc);
  sqlite3_reset(st_);
  throwFor(code, why);
}

void SqliteStatement::run() {
  while (step()) {
  }
}

void SqliteStatement::reset() noexcept { sqlite3_reset(st_); }

void SqliteStatement::clearBindings() noexcept { sqlite3_clear_bindings(st_); }

int SqliteStatement::columnCount() const noexcept { return sqlite3_column_count(st_); }

QString SqliteStatement::columnName(int column) const { return QString::fromUtf8(sqlite3_column_name(st_, column)); }

QStringList SqliteStatement::columnNames() const {
  QStringList names;
  for (int i = 0; i < columnCount(); ++i) names << columnName(i);
  return names;
}

int SqliteStatement::columnType(int column) const noexcept { return sqlite3_column_type(st_, column); }

bool SqliteStatement::isNull(int column) const noexcept { return columnType(column) == SQLITE_NULL; }

std::int64_t SqliteStatement::columnInt64(int column) const noexcept {
  return std::int64_t(sqlite3_column_int64(st_, column));
}

double SqliteStatement::columnDouble(int column) const noexcept { return sqlite3_column_double(st_, column); }

std::string_view SqliteStatement::columnUtf8(int column) const noexcept {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
  if (!text) return {};
  return std::string_view(text, size_t(sqlite3_column_bytes(st_, column)));
}

QString SqliteStatement::columnText(int column) const {
  const std::string_view text = columnUtf8(column);
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::optional<QString> SqliteStatement::columnOptionalText(int column) const {
  if (isNull(column)) return std::nullopt;
  return columnText(column);
}

QByteArray SqliteStatement::columnBlob(int column) const {
  const void* data = sqlite3_column_blob(st_, column);
  const int size = sqlite3_column_bytes(st_, column);
  if (!data || size <= 0) return QByteArray("");
  return QByteArray(static_cast<const char*>(data), size);
}

QVariant SqliteStatement::columnValue(int column) const {
  switch (columnType(column)) {
    case SQLITE_INTEGER:
      return QVariant(qint64(columnInt64(column)));
    case SQLITE_FLOAT:
      return QVariant(columnDouble(column));
    case SQLITE_TEXT:
      return QVariant(columnText(column));
    case SQLITE_BLOB:
      return QVariant(columnBlob(column));
    default:
      return QVariant();
  }
}

// ---------------------------------------------------------------------------------------------------------

SqliteTransaction::SqliteTransaction(SqliteDb& db, Lock lock) : db_(db) {
  if (db_.inTransaction()) {
    static QAtomicInteger<quint64> counter;
    savepoint_ = QStringLiteral("vl_sp_%1").arg(counter.fetchAndAddRelaxed(1));
    db_.exec(QStringLiteral("SAVEPOINT ") + savepoint_);
  } else {
    db_.exec(lock == Lock::Immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN DEFERRED"));
  }
}

SqliteTransaction::~SqliteTransaction() { rollback(); }

void SqliteTransaction::commit() {
  if (!open_) throw SqliteError(SQLITE_MISUSE, QStringLiteral("The transaction is already closed."));
  db_.exec(savepoint_.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepoint_);
  open_ = false;
}

void SqliteTransaction::rollback() noexcept {
  if (!open_) return;
  open_ = false;
  sqlite3* db = db_.handle();
  if (!db) return;
  if (savepoint_.isEmpty()) {
    // SQLite may already have rolled back on its own (a full disk, an interrupt).
    if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  } else {
    const QByteArray sql =
        (QStringLiteral("ROLLBACK TO ") + savepoint_ + QStringLiteral("; RELEASE ") + savepoint_).toUtf8();
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
  }
}
