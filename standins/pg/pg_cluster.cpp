#include "standins/pg/pg_cluster.h"

#include <libpq-fe.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const char* const kPgBin = "/usr/lib/postgresql/15/bin";

struct RunAs {
  bool drop = false;
  uid_t uid = 0;
  gid_t gid = 0;
};

RunAs runAs() {
  RunAs r;
  if (geteuid() != 0) return r;
  const passwd* pw = getpwnam("postgres");
  if (!pw) throw std::runtime_error("running as root and there is no postgres user to run the server as");
  r.drop = true;
  r.uid = pw->pw_uid;
  r.gid = pw->pw_gid;
  return r;
}

// Starts argv as a child (as `who`, with LOCPATH set), stdout and stderr to `logFile`. Gives the pid.
pid_t spawn(const std::vector<std::string>& argv, const RunAs& who, const std::string& locPath,
            const std::string& logFile) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The environment is built before fork: the child only calls async-signal-safe functions.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    if (kv.rfind("LOCPATH=", 0) == 0 || kv.rfind("LC_", 0) == 0 || kv.rfind("LANG=", 0) == 0 || kv.rfind("PG", 0) == 0)
      continue;
    env.push_back(kv);
  }
  if (!locPath.empty()) {
    env.push_back("LOCPATH=" + locPath);
    env.push_back("LC_ALL=en_US.UTF-8");
  } else {
    env.push_back("LC_ALL=C");
  }
  std::vector<char*> envp;
  for (auto& kv : env) envp.push_back(kv.data());
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
  if (pid == 0) {
    const int fd = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
    }
    const int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, 0);
    if (who.drop) {
      if (setgroups(0, nullptr) != 0 || setgid(who.gid) != 0 || setuid(who.uid) != 0) _exit(126);
    }
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  return pid;
}

int waitExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void chownTree(const std::string& dir, const RunAs& who) {
  if (!who.drop) return;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (lchown(e.path().c_str(), who.uid, who.gid) != 0)
      throw std::runtime_error("cannot hand " + e.path().string() + " to the postgres user");
  if (lchown(dir.c_str(), who.uid, who.gid) != 0) throw std::runtime_error("cannot hand " + dir + " to postgres");
}


// The en_US.UTF-8 order, built into the folder so the machine needs no generated locale.
void ensureLocale(const std::string& loc, const std::string& log) {
  if (std::filesystem::exists(loc + "/en_US.UTF-8/LC_COLLATE")) return;
  const pid_t p = spawn({"/usr/bin/localedef", "-i", "en_US", "-f", "UTF-8", loc + "/en_US.UTF-8"}, RunAs{}, "", log);
  const int rc = waitExit(p);
  if (rc != 0 && !std::filesystem::exists(loc + "/en_US.UTF-8/LC_COLLATE"))
    throw std::runtime_error("localedef failed (is the locales package installed?): " + readFile(log));
}

void initData(const RunAs& who, const std::string& loc, const std::string& data, const std::string& log) {
  const pid_t p = spawn({std::string(kPgBin) + "/initdb", "-D", data, "-U", "postgres", "--auth=trust",
                         "--encoding=UTF8", "--locale=en_US.UTF-8", "--no-sync", "--no-instructions"},
                        who, loc, log);
  if (waitExit(p) != 0) throw std::runtime_error("initdb failed: " + readFile(log));
}

// Held while a template is looked at and, when it is missing, made: servers starting at once wait for
// the first one's rather than each making their own. Nothing is held when there is no template folder
// or the lock cannot be had; the server is then made from scratch.
struct TemplateLock {
  explicit TemplateLock(std::string f) {
    if (f.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(f).parent_path(), ec);
    fd = open((f + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    while (flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(fd);
        fd = -1;
        return;
      }
    }
    folder = std::move(f);
  }
  ~TemplateLock() {
    if (fd >= 0) close(fd);  // releases the lock
  }
  TemplateLock(const TemplateLock&) = delete;
  TemplateLock& operator=(const TemplateLock&) = delete;
  std::string folder;
  int fd = -1;
};

bool copyTemplate(const std::string& tpl, const std::string& loc, const std::string& data) {
  if (!std::filesystem::exists(tpl + "/ready")) return false;
  std::error_code ec;
  std::filesystem::copy(tpl + "/locale", loc, std::filesystem::copy_options::recursive, ec);
  if (!ec) std::filesystem::copy(tpl + "/data", data, std::filesystem::copy_options::recursive, ec);
  if (!ec) return true;
  // A half copy is cleared so the folder is made from scratch.
  std::filesystem::remove_all(data, ec);
  std::filesystem::remove_all(loc + "/en_US.UTF-8", ec);
  return false;
}

// Copied beside the template and renamed into place, so a template is whole or absent.
void saveTemplate(const std::string& tpl, const std::string& loc, const std::string& data) {
  std::error_code ec;
  const std::string work = tpl + ".new";
  std::filesystem::remove_all(work, ec);
  std::filesystem::remove_all(tpl, ec);
  std::filesystem::create_directories(work, ec);
  chmod(work.c_str(), 0700);
  if (!ec) std::filesystem::copy(loc, work + "/locale", std::filesystem::copy_options::recursive, ec);
  if (!ec) std::filesystem::copy(data, work + "/data", std::filesystem::copy_options::recursive, ec);
  if (!ec) std::ofstream(work + "/ready") << "ready\n";
  if (ec || !std::filesystem::exists(work + "/ready") || rename(work.c_str(), tpl.c_str()) != 0)
    std::filesystem::remove_all(work, ec);
}

// VELMORA_PG_STATS=<folder>: each server counts its statements (pg_stat_statements, planning included)
// and leaves them in <folder>/<pid>.tsv when it stops, for finding where the servers' time goes.
const char* statsFolder() {
  const char* f = std::getenv("VELMORA_PG_STATS");
  return f && *f ? f : nullptr;
}

std::vector<std::string> statArgs() {
  if (!statsFolder()) return {};
  return {"-c", "shared_preload_libraries=pg_stat_statements", "-c", "pg_stat_statements.track=all",
          "-c", "pg_stat_statements.track_planning=on", "-c", "pg_stat_statements.max=10000",
          "-c", "track_io_timing=on"};
}

}  // namespace

PgCluster::PgCluster() {
  char tmpl[] = "/tmp/velmora-pg-XXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("cannot make a temporary folder");
  dir_ = tmpl;
  start(false);
}

PgCluster::PgCluster(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder)) throw std::runtime_error("cannot make the folder " + folder);
  dir_ = std::filesystem::absolute(folder).string();
  start(true);
}

void PgCluster::start(bool keep) {
  keep_ = keep;
  const RunAs who = runAs();
  const std::string data = dir_ + "/data", sock = dir_ + "/sock", loc = dir_ + "/locale", log = dir_ + "/log";
  std::filesystem::create_directories(sock);
  std::filesystem::create_directories(loc);
  chmod(dir_.c_str(), 0700);

  if (!std::filesystem::exists(data + "/PG_VERSION")) {
    // Tests start hundreds of servers: the first one's new folder is kept as a template and later ones
    // copy it, far cheaper than building the text order and running initdb again.
    const char* tpl = std::getenv("VELMORA_PG_TEMPLATE");
    TemplateLock lock(tpl && *tpl ? tpl : "");
    const bool copied = !lock.folder.empty() && copyTemplate(lock.folder, loc, data);
    if (!copied) ensureLocale(loc, log);
    chownTree(dir_, who);
    if (!copied) {
      initData(who, loc, data, log);
      if (!lock.folder.empty()) saveTemplate(lock.folder, loc, data);
    }
  } else {
    ensureLocale(loc, log);
    chownTree(dir_, who);
  }
  std::vector<std::string> argv{std::string(kPgBin) + "/postgres",
                "-D",
                data,
                "-k",
                sock,
                "-p",
                "5432",
                "-c",
                "listen_addresses=",
                "-c",
                "fsync=off",
                "-c",
                "synchronous_commit=off",
                "-c",
                "full_page_writes=off",
                "-c",
                "work_mem=256MB",
                "-c",
                "shared_buffers=256MB",
                // Routes read beside their request on side connections, and the decks' prebuild sends many
                // requests at once: at 8 (5 for roles that are not superusers) a read-only SQL reader found
                // no room left. The margin's and the customer analysis' first reads now keep up to 14 and 9
                // side connections between requests, which alone would fill 24.
                "-c",
                "max_connections=64",
                "-c",
                "max_parallel_workers_per_gather=0",
                // The books model's recursive group walk makes the planner guess millions of rows, so reads
                // over it were compiled before they ran: on the large books the debtors' closings spent 1.3 s
                // of 1.7 s compiling, and one debtor's ageing read went from about 170 to 55 ms without it.
                "-c",
                "jit=off"};
  for (std::string& a : statArgs()) argv.push_back(std::move(a));
  pid_ = spawn(argv, who, loc, log);

  conninfo_ = "host=" + sock + " port=5432 user=postgres dbname=postgres";
  const std::string& conninfo = conninfo_;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (PQping(conninfo.c_str()) != PQPING_OK) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("postgres exited at start: " + readFile(log));
    }
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("postgres did not accept connections in 30 s: " + readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!keep) watch();
  conn_ = PQconnectdb(conninfo.c_str());
  if (PQstatus(conn_) != CONNECTION_OK)
    throw std::runtime_error(std::string("cannot connect: ") + PQerrorMessage(conn_));
  exec(QStringLiteral("SET client_min_messages = warning"));
  if (statsFolder()) exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_stat_statements"));
}

void PgCluster::saveStats() {
  const char* folder = statsFolder();
  if (!folder || !conn_ || PQstatus(conn_) != CONNECTION_OK) return;
  const Result r = query(QStringLiteral(
      "SELECT calls, round(total_exec_time::numeric, 1), round(total_plan_time::numeric, 1), rows,"
      " regexp_replace(query, '\\s+', ' ', 'g') FROM pg_stat_statements"));
  const char* shard = std::getenv("GTEST_SHARD_INDEX");
  std::ofstream out(std::string(folder) + "/" + program_invocation_short_name + "-" + (shard ? shard : "") + "-" +
                    std::to_string(getpid()) + ".tsv");
  for (const auto& row : r.rows) {
    for (size_t i = 0; i < row.size(); ++i) out << (i ? "\t" : "") << row[i].value_or(QString()).toStdString();
    out << "\n";
  }
}

void PgCluster::watch() {
  int ends[2];
  // Close-on-exec: no other child may hold the pipe open after this process is gone.
  if (pipe2(ends, O_CLOEXEC) != 0) return;  // no watchdog; the destructor still cleans up
  const std::string server = std::to_string(pid_);
  // Built before fork: the child only calls async-signal-safe functions until it runs the shell. A server
  // whose parent died is reaped by whoever adopts it, which may take seconds: once it is a zombie it holds
  // nothing, so the wait ends there rather than on its reaping.
  const std::string script = "cat >/dev/null; kill -QUIT " + server + " 2>/dev/null; i=0; while kill -0 " + server +
                             " 2>/dev/null && [ $i -lt 200 ]; do st=$(cat /proc/" + server +
                             "/stat 2>/dev/null); st=${st##*') '}; [ \"${st%% *}\" = Z ] && break; sleep 0.05;"
                             " i=$((i+1)); done; kill -KILL " + server + " 2>/dev/null; rm -rf '" + dir_ + "'";
  const pid_t pid = fork();
  if (pid < 0) {
    close(ends[0]);
    close(ends[1]);
    return;
  }
  if (pid == 0) {
    dup2(ends[0], 0);
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    // Nothing else of the parent's stays open here (a pipe held open would never end for its reader).
    close_range(3, ~0U, 0);
    // Its own session: a signal to the test's process group (Ctrl-C, a runner's kill) leaves it to clean up.
    setsid();
    execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[0]);
  watchdog_ = pid;
  watchPipe_ = ends[1];
}

void PgCluster::unwatch() {
  if (watchdog_ > 0) {
    kill(watchdog_, SIGKILL);
    int status = 0;
    while (waitpid(watchdog_, &status, 0) < 0 && errno == EINTR) {
    }
    watchdog_ = -1;
  }
  // Its reader (the watchdog's cat) ends with the pipe.
  if (watchPipe_ >= 0) close(watchPipe_);
  watchPipe_ = -1;
}

PgCluster::~PgCluster() {
  // The watchdog goes first: it must never signal a server pid this process has already reaped.
  unwatch();
  saveStats();
  if (conn_) PQfinish(conn_);
  if (pid_ > 0) {
    // A kept folder gets a clean (fast) shutdown; a throw-away one an immediate one.
    kill(pid_, keep_ ? SIGINT : SIGQUIT);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::error_code ec;
  if (!dir_.empty() && !keep_) std::filesystem::remove_all(dir_, ec);
}

PgCluster::Result PgCluster::query(const QString& sql) {
  Result r;
  PGresult* res = PQexec(conn_, sql.toUtf8().constData());
  const ExecStatusType st = PQresultStatus(res);
  if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
    r.failed = true;
    const char* primary = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
    r.error = QString::fromUtf8(primary ? primary : PQerrorMessage(conn_));
    PQclear(res);
    return r;
  }
  for (int i = 0; i < PQntuples(res); ++i) {
    std::vector<std::optional<QString>> row;
    for (int j = 0; j < PQnfields(res); ++j) {
      if (PQgetisnull(res, i, j))
        row.emplace_back(std::nullopt);
      else
        row.emplace_back(QString::fromUtf8(PQgetvalue(res, i, j), PQgetlength(res, i, j)));
    }
    r.rows.push_back(std::move(row));
  }
  PQclear(res);
  return r;
}

void PgCluster::exec(const QString& sql) {
  const Result r = query(sql);
  if (r.failed) throw std::runtime_error("PostgreSQL failed " + sql.toStdString() + ": " + r.error.toStdString());
}

PgCluster& PgCluster::shared() {
  static std::unique_ptr<PgCluster> cluster;
  static std::string failure;
  if (!cluster && failure.empty()) {
    try {
      cluster = std::make_unique<PgCluster>();
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  if (!cluster) throw std::runtime_error("PostgreSQL could not start: " + failure);
  return *cluster;
}
