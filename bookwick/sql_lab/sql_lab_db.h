#pragma once
// The handle through which on-device readers of the synced books (the PDF builders) reach
// tally_clone.db. It is the app database's own owner, so reads see every row the app database wrote and
// the file keeps one connection.
#include <qcoro/qcorotask.h>

class SqliteWorker;

class SqlLabDb {
 public:
  static SqlLabDb& instance();
  // Opens the app database at the first call; a failure reaches the caller and the next call tries again.
  QCoro::Task<SqliteWorker*> database();

 private:
  SqlLabDb() = default;
};
