#pragma once
// Runs a batch of the server's translated statements on one encrypted company copy, read-only, on a
// worker thread of its own with PostgreSQL's semantics installed, and checks each guarded result for the
// order and cut of tied rows. Every way the device cannot promise PostgreSQL's answer ends in
// LocalReadRefused; the caller then asks the server.
#include "services/local_store/copy_connection.h"
#include "services/server_sql/pg_semantics.h"

#include <QString>
#include <QVariant>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

class Clock;

class LocalReadRefused : public RefusalError {
 public:
  explicit LocalReadRefused(const QString& sentence) : RefusalError(sentence) {}
  const QString& sentence() const noexcept { return userMessage(); }
  QString toString() const { return QStringLiteral("LocalReadRefused: ") + sentence(); }
};

// One ORDER BY term of a guarded statement.
struct GuardKey {
  QString column;
  bool computed = false;  // already false when the guard asks for exact keys
  QString kind = QStringLiteral("text");
};

// The guard the server sends with a statement (all parts optional).
struct StatementGuard {
  std::vector<PgNumber> boundaries;
  bool aggregatesInAnyOrder = false;
  std::vector<GuardKey> keys;
  bool hasWindow = false;
  QVariant limit;   // must be a whole number, 0 or more
  QVariant offset;  // not a whole number counts as 0
  bool tiesAccepted = false;

  // From the server's map: boundaries, aggregatesInAnyOrder, keys, exactKeys, window, tiesAccepted.
  static StatementGuard fromMap(const QVariantMap& map);
};

struct LocalStatement {
  QString sql;
  std::vector<PgValue> binds;
  std::optional<StatementGuard> guard;
};

// A row: column names and values in the statement's column order.
using LocalRow = std::vector<std::pair<QString, PgValue>>;
using LocalResult = std::vector<std::vector<LocalRow>>;

struct LocalRunOptions {
  std::chrono::microseconds budget = std::chrono::seconds(10);
  // A batch's rows and the characters of their values are bounded, as is any one value SQLite makes.
  qsizetype maxRows = 2'000'000;
  qsizetype maxChars = 200'000'000;
  int maxValueBytes = 200'000'000;
  // What SQLite itself may take for the batch (sorts, groups and temporary tables are kept in memory).
  std::int64_t maxSqliteBytes = 512'000'000;
  // The connection's decrypted pages, SQLite's cache and the pages its file keeps (within maxSqliteBytes).
  std::int64_t pageCacheBytes = copyPageCacheBytes();
  // How long the caller waits for the worker before it stops it.
  std::chrono::milliseconds wait = std::chrono::seconds(14);
  const Clock* clock = nullptr;
};

// Runs the batch on a fresh worker and waits for it. A worker past the wait is told to stop (it ends at its
// next check, at the latest before its next statement) and the time-out is reported at once; the process
// joins such a worker at exit. `clock`, when given, must outlive the worker.
LocalResult runLocalStatements(const QString& path, const QString& key, const std::vector<LocalStatement>& statements,
                               const LocalRunOptions& options = {});

// Checks and trims one statement's rows against its guard; fails with LocalReadRefused.
std::vector<LocalRow> applyRowGuard(const std::vector<LocalRow>& rows, const StatementGuard& guard,
                                    PgSemantics& semantics);

// Whether a copy key has the shape of one: exactly 64 hexadecimal digits.
bool localKeyShapeOk(const QString& key);
