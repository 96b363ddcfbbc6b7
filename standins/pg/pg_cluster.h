#pragma once
// A private PostgreSQL 15 server for tests, benchmarks and the cloud stand-in: its own data folder, its own
// unix socket folder (no TCP), the en_US.UTF-8 text order built into the folder, run as the unprivileged
// postgres user when started by root. A throw-away server is removed when the object goes; a server given
// a folder keeps its data there (initdb on first start only) and is shut down cleanly. A throw-away server
// also goes, with its folder, when its process crashes or is killed.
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
  // Keeps its data in `folder` (made when missing).
  explicit PgCluster(const std::string& folder);
  ~PgCluster();
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  Result query(const QString& sql);
  // Runs statements that must succeed (set-up); throws on failure.
  void exec(const QString& sql);
  pg_conn* connection() const { return conn_; }
  const std::string& folder() const { return dir_; }
  int serverPid() const { return pid_; }
  // libpq connection text for another connection to this server.
  const std::string& conninfo() const { return conninfo_; }

  // One server per process, started at first use and stopped at exit. Throws each time when it
  // could not start.
  static PgCluster& shared();

 private:
  void start(bool keep);
  // A throw-away server would outlive a process that crashes or is killed, and keep its folder: a small
  // watchdog waits for this process's end (a pipe only it holds closing), then stops the server and
  // removes the folder. An ordinary end stops the watchdog first.
  void watch();
  void unwatch();
  void saveStats();
  std::string dir_;
  int watchdog_ = -1, watchPipe_ = -1;
  std::string conninfo_;
  bool keep_ = false;
  int pid_ = -1;
  pg_conn* conn_ = nullptr;
};
