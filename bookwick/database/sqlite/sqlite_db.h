#pragma once
// One small RAII wrapper over the project's SQLite (SQLite3 Multiple Ciphers) that every database of the
// program uses: open (optionally with a key), exec, prepared statements with typed binds and column
// readers, and a transaction guard. A handle belongs to one thread at a time; it does no locking.
#include "core/errors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A failure reported by SQLite. The user sentence is SQLite's own message ("no such table: ledgers").
class SqliteError : public VelmoraError {
 public:
  SqliteError(int code, QString message);
  // SQLite's extended result code.
  int code() const noexcept { return code_; }
  int primaryCode() const noexcept { return code_ & 0xFF; }

 private:
  int code_;
};

// The file is not an SQLite database, or it is encrypted with another key (SQLite cannot tell the two
// apart). Nothing of the file was changed.
class SqliteNotADatabaseError : public SqliteError {
 public:
  using SqliteError::SqliteError;
};

class SqliteStatement;

// Bounds what SQLite may allocate on the calling thread, from now on, to `bytes` more than the thread holds
// now (0 lifts the bound): an allocation past it fails as SQLite's own out-of-memory, before the memory is
// taken. So a worker bounds what its connection takes, values, sorts and temporary tables included. False
// when SQLite started before its allocations could be counted (then nothing is bounded).
bool limitSqliteBytesOfThisThread(std::int64_t bytes);
// Whether an allocation on this thread was refused since the bound was set.
bool sqliteBytesLimitReached();

class SqliteDb {
 public:
  struct Options {
    bool readOnly = false;
    // Create the file when missing (ignored for read-only opens).
    bool create = true;
    // A key for an encrypted file; applied before anything is read. A keyed file is always opened as
    // with privateFiles.
    std::optional<QString> key;
    // Open through the private file layer (sqlite_private_vfs.h): the connection's temporary files stay in
    // memory, and its main file can keep the pages it reads.
    bool privateFiles = false;
    // Switch the file to write-ahead logging (not for read-only opens).
    bool wal = false;
    // How long a statement waits for another connection's lock.
    int busyTimeoutMs = 5000;
  };

  SqliteDb() = default;
  // Opens the file (":memory:" for an in-memory database) and proves it readable, so a file that is not a
  // database fails here with SqliteNotADatabaseError instead of at the first query.
  explicit SqliteDb(const QString& path);
  SqliteDb(const QString& path, const Options& options);
  ~SqliteDb();
  SqliteDb(SqliteDb&& other) noexcept;
  SqliteDb& operator=(SqliteDb&& other) noexcept;
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  bool isOpen() const noexcept { return db_ != nullptr; }
  void close() noexcept;
  const QString& path() const noexcept { return path_; }
  // The raw handle, for registering functions and the like. Owned by this object.
  sqlite3* handle() const noexcept { return db_; }
  // Distinct for every connection this process opens (a reopened file's handle may reuse the address); 0
  // while closed. Lets a caller remember work done once per connection.
  std::uint64_t openSerial() const noexcept { return openSerial_; }

  // Runs one or more statements that give no rows worth reading.
  void exec(const QString& sql);
  SqliteStatement prepare(const QString& sql);
  // A statement kept for the life of the handle (hint to SQLite's allocator).
  SqliteStatement preparePersistent(const QString& sql);

  std::int64_t lastInsertId() const noexcept;
  // Rows changed by the last INSERT, UPDATE or DELETE.
  std::int64_t changes() const noexcept;
  bool inTransaction() const noexcept;

  int userVersion();
  void setUserVersion(int version);
  bool tableExists(const QString& name);
  QString journalMode();

  // SQL identifier quoting: "name" with inner quotes doubled. For table and column names that are not
  // literals of our own code.
  static QString quoteIdentifier(const QString& name);

 private:
  [[noreturn]] void fail(int code) const;
  SqliteStatement prepareWith(const QString& sql, unsigned flags);

  sqlite3* db_ = nullptr;
  QString path_;
  std::uint64_t openSerial_ = 0;
};

class SqliteStatement {
 public:
  SqliteStatement() = default;
  ~SqliteStatement();
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  bool isValid() const noexcept { return st_ != nullptr; }

  // Parameters are numbered from 1, as in SQL. Names include their prefix (":name", "@name", "$name").
  SqliteStatement& bindNull(int index);
  SqliteStatement& bindInt64(int index, std::int64_t value);
  SqliteStatement& bindDouble(int index, double value);
  SqliteStatement& bindText(int index, const QString& value);
  SqliteStatement& bindUtf8(int index, std::string_view utf8);
  SqliteStatement& bindBlob(int index, const QByteArray& value);
  // Null for an invalid or null QVariant; integers, booleans (1/0), reals, byte arrays as blobs, else text.
  SqliteStatement& bindValue(int index, const QVariant& value);
  SqliteStatement& bindOptionalText(int index, const std::optional<QString>& value);
  int parameterIndex(const QString& name) const;  // throws SqliteError for an unknown name
  int parameterCount() const noexcept;
  SqliteStatement& bindNull(const QString& name) { return bindNull(parameterIndex(name)); }
  SqliteStatement& bindInt64(const QString& name, std::int64_t v) { return bindInt64(parameterIndex(name), v); }
  SqliteStatement& bindDouble(const QString& name, double v) { return bindDouble(parameterIndex(name), v); }
  SqliteStatement& bindText(const QString& name, const QString& v) { return bindText(parameterIndex(name), v); }
  SqliteStatement& bindBlob(const QString& name, const QByteArray& v) { return bindBlob(parameterIndex(name), v); }
  SqliteStatement& bindValue(const QString& name, const QVariant& v) { return bindValue(parameterIndex(name), v); }

  // True when a row is ready to read, false when the statement is done. Throws SqliteError on failure
  // (the statement is reset then, so it can be used again).
  bool step();
  // Steps to the end, for statements that give no rows.
  void run();
  void reset() noexcept;
  void clearBindings() noexcept;

  int columnCount() const noexcept;
  QString columnName(int column) const;
  QStringList columnNames() const;
  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL of the current row's value.
  int columnType(int column) const noexcept;
  bool isNull(int column) const noexcept;
  std::int64_t columnInt64(int column) const noexcept;
  double columnDouble(int column) const noexcept;
  QString columnText(int column) const;
  std::optional<QString> columnOptionalText(int column) const;
  // Valid until the next step, reset or read of the same column in another form.
  std::string_view columnUtf8(int column) const noexcept;
  QByteArray columnBlob(int column) const;
  // The value in its stored kind: null QVariant, qint64, double, QString or QByteArray.
  QVariant columnValue(int column) const;

 private:
  friend class SqliteDb;
  SqliteStatement(sqlite3_stmt* st, sqlite3* db) : st_(st), db_(db) {}
  [[noreturn]] void fail(int code) const;
  void check(int rc) const;

  sqlite3_stmt* st_ = nullptr;
  sqlite3* db_ = nullptr;
};

// Begins a transaction (a savepoint inside one already open) and rolls it back unless commit() ran.
class SqliteTransaction {
 public:
  enum class Lock {
    // Takes the write lock at the start, so a writer never fails to upgrade a read lock halfway.
    Immediate,
    // Takes a lock only as statements need one: work that often writes nothing (schema statements that
    // find everything made) then never waits for, nor blocks, another connection's write lock.
    Deferred,
  };
  explicit SqliteTransaction(SqliteDb& db, Lock lock = Lock::Immediate);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;

  void commit();
  void rollback() noexcept;

 private:
  SqliteDb& db_;
  QString savepoint_;
  bool open_ = true;
};
