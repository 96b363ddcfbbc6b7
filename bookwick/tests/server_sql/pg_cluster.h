#pragma once
// A private PostgreSQL 15 server for tests and benchmarks: its own data folder, its own unix socket
// folder (no TCP), the en_US.UTF-8 text order built into the folder, run as the unprivileged postgres
// user when started by root. Stopped and removed when the object goes.
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct pg_conn;

class PgCluster {
 public:
  struct Result {
    bool failed = false;
    QString error;  // PostgreSQL's primary message when failed
    std::vector<std::vector<std::optional<QString>>> rows;
  };

  // Throws std::runtime_error with the reason when the server cannot start.
  PgCluster();
  ~PgCluster();
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  Result query(const QString& sql);
  // Runs statements that must succeed (set-up); throws on failure.
  void exec(const QString& sql);
  pg_conn* connection() const { return conn_; }

  // One server per process, started at first use and stopped at exit. Throws each time when it
  // could not start.
  static PgCluster& shared();

 private:
  std::string dir_;
  int pid_ = -1;
  pg_conn* conn_ = nullptr;
};
