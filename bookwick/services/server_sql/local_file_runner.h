#pragma once
// The statement runner bound to one company copy, as the route runner holds it: each batch runs on a
// worker of its own (runLocalStatements) while the caller's thread only awaits the answer.
#include "services/server_sql/local_route_reader.h"

#include <qcoro/qcorotask.h>

class LocalFileRunner {
 public:
  LocalFileRunner(QString path, QString key, LocalRunOptions options = {});

  // Fails with LocalReadRefused, as runLocalStatements does. Not a coroutine itself (see SqliteWorker::run).
  QCoro::Task<LocalResult> run(std::vector<LocalStatement> statements) const;

 private:
  QString path_;
  QString key_;
  LocalRunOptions options_;
};
