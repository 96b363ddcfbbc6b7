#include "database/sqlite/sqlite_worker.h"

SqliteWorker::SqliteWorker() {
  // One thread that never retires: every job sees the same thread and the same connection.
  pool_.setMaxThreadCount(1);
  pool_.setExpiryTimeout(-1);
}

SqliteWorker::~SqliteWorker() {
  pool_.waitForDone();
  // The connection closes on the thread that used it last.
  QFuture<void> closing = QtConcurrent::run(&pool_, [this] { db_.close(); });
  closing.waitForFinished();
  pool_.waitForDone();
}
