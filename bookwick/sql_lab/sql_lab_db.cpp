/*
 * Forwards requests to DatabaseHelper and keeps no connection of its own.
 */
#include "sql_lab/sql_lab_db.h"

#include "database/database_helper.h"

SqlLabDb& SqlLabDb::instance() {
  static SqlLabDb db;
  return db;
}

QCoro::Task<SqliteWorker*> SqlLabDb::database() { co_return co_await DatabaseHelper::instance().database(); }
