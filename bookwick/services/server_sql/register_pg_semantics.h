#pragma once
// Installs PostgreSQL's meaning of SQLite's operators and of a few functions on one connection.
#include "services/server_sql/pg_semantics.h"

#include <QString>

#include <sqlite3.h>

// A failure of SQLite to install a name (the run cannot go on without it).
class PgRegistrationError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

// Installs the PG_EN collation and the replacements on `db` for one run. `sum` is replaced only when
// `anyGuard` is true (some statement of the batch carries a guard). `semantics` must outlive the
// connection's use of these names.
void registerPgSemantics(sqlite3* db, PgSemantics& semantics, bool anyGuard);

// Inside a catch block of a callback: the exception being handled becomes the statement's error (a
// refusal with its sentence). No C++ exception may unwind through SQLite's C frames.
void pgFailStatement(sqlite3_context* ctx) noexcept;

// SQLite values as the replacements read them, and back.
PgValue pgValueFromSqlite(sqlite3_value* v);
void pgResultToSqlite(sqlite3_context* ctx, const PgValue& v);
