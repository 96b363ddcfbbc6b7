#pragma once
// Case tables with PostgreSQL as the oracle: each case runs its PostgreSQL form on the private server
// and its device form on SQLite with our registrations (or as a C++ call), and the two must give the
// same text, or the device must refuse.
#include "services/server_sql/pg_semantics.h"

#include <QString>
#include <QStringList>
#include <sqlite3.h>

#include <functional>
#include <vector>

struct DeviceOutcome {
  bool failed = false;
  QString text;   // rows joined by "|", columns by ","; NULL as NULL
  QString error;  // the statement's error, or the run's divergence note
};

// An in-memory SQLite connection with the semantics installed for one run.
class DeviceDb {
 public:
  explicit DeviceDb(bool anyGuard = true);
  ~DeviceDb();
  DeviceOutcome run(const QString& sql);
  PgSemantics& semantics() { return semantics_; }
  sqlite3* db() const { return db_; }
  // Runs set-up SQL that must succeed.
  void exec(const QString& sql);

 private:
  PgSemantics semantics_;
  sqlite3* db_ = nullptr;
};

// The device's text for one SQLite value: integers in decimal, reals in PostgreSQL's float8 form.
QString deviceText(sqlite3_stmt* stmt, int col);

struct SqlCase {
  QString pg;
  QString device = {};   // empty: the same SQL as `pg`
  QString refusal = {};  // set: the device must refuse with exactly this sentence
};

struct CallCase {
  QString pg;
  std::function<QString()> device;  // a refusal thrown here is the device's refusal
  QString refusal = {};
};

// Runs every case and reports each mismatch as a test failure naming the case.
void expectSqlCases(const std::vector<SqlCase>& cases);
void expectCallCases(const std::vector<CallCase>& cases);
// PostgreSQL's text of a one-value query (fails the test when PostgreSQL errors).
QString pgText(const QString& sql);
