// A full sync of the sample books from the Tally stand-in into the cloud stand-in (each its own process; the
// cloud's rows go to a private PostgreSQL server). Reports the wall time, vouchers per second, the sync's
// own peak memory (this process holds no window, views or start-up of the program) and CPU share of the
// wall time, the time of
// each stage (waiting on Tally, reading its replies, building rows, waiting on the cloud, the cloud's own
// answering) and the stand-ins' CPU.
//
//   bench_full_sync [--size small|medium|large] [--dump FOLDER]      (default large)
//
// Then the program as shipped does the same: the built program (`velmora --full-sync`, its own process, signed
// in through a private secret service) syncs the same books into a cloud stand-in served here, and its peak
// resident memory is read from the kernel as it ends (wait4's rusage); it is the figure held against the
// goal. The first run's peak is only the sync's own part of it.
//
// The program's peak, large books (3 Jan): 169-172 MB before (the views loaded for a command run, Tally's
// replies and the upload bodies left in the heap, every saved voucher GUID kept as a string, the sent
// description keys in UTF-16); 134-140 MB after. About half of it is mapped files (the program library's
// and Qt's code), 68 MB from the start.
//
// --dump writes what the sync stored and sent, sorted, one file per table, for comparing two versions of the
// program byte for byte (scripts/dump_cloud_rows). The build time a row carries is written as <stamp>.
#include "core/log.h"
#include "database/database_helper.h"
#include "platform/secure_store.h"
#include "services/sync/company_selection.h"
#include "services/sync/company_sync.h"
#include "services/sync/sync_access.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "tests/support/private_secrets.h"
#include "tests/support/company_on_this_pc.h"
#include "tests/support/workspace_cloud.h"
#include "core/stage_clock.h"
#include "platform/preferences_store.h"
#include "services/api/api_cache.h"
#include "services/api/api_client.h"
#include "services/api/auth_tokens.h"
#include "services/api/cloud_session.h"
#include "services/api/http_transport.h"
#include "services/api/ingest_api.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/sync_service.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/pg/pg_cluster.h"
#include "standins/sample_books/sample_books.h"
#include "core/async.h"
#include "utils/app_config.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QEventLoop>
#include <QThread>
#include <algorithm>
#include <array>
#include <cstdio>
#include <tuple>
#include <vector>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <spawn.h>

namespace sb = sample_books;
using namespace Qt::StringLiterals;

namespace {

double cpuSeconds(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The kernel's high-water mark of resident memory, reset so that only the run is measured.
void resetPeakMemory() {
  QFile f(u"/proc/self/clear_refs"_s);
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}
double peakMemoryMb() {
  QFile f(u"/proc/self/status"_s);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

// What the bench needs of the books: their voucher count and company.
struct BooksFacts {
  long long vouchers = 0;
  std::string guid, name, startingFrom, endingAt;
};

// Generates the books in a child process and takes only their facts back through a pipe.
std::optional<BooksFacts> booksFactsInChild(sb::Size size) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    ::close(fds[0]);
    const sb::Books books = sb::generate(11, size);
    const std::string text = Json{{"vouchers", sb::totals(books).vouchers},
                                  {"guid", books.company.guid},
                                  {"name", books.company.name},
                                  {"startingFrom", books.company.startingFrom},
                                  {"endingAt", books.company.endingAt}}
                                 .dump();
    size_t at = 0;
    while (at < text.size()) {
      const ssize_t n = ::write(fds[1], text.data() + at, text.size() - at);
      if (n <= 0) _exit(1);
      at += size_t(n);
    }
    _exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  ::close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const Json j = Json::parse(text, nullptr, false);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !j.is_object()) return std::nullopt;
  return BooksFacts{j.value("vouchers", 0LL), j.value("guid", ""), j.value("name", ""), j.value("startingFrom", ""),
                    j.value("endingAt", "")};
}

double residentMb() {
  QFile f(u"/proc/self/status"_s);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

quint16 freePort() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

// The columns a row is stamped with when it is built (and the run's hold on its company, in requests):
// they differ from run to run.
void normaliseStamps(Json& row) {
  static const QRegularExpression stamp(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?$"_s);
  if (!row.is_object()) return;
  for (const char* key : {"updated_at", "synced_at", "created_at"}) {
    const auto it = row.find(key);
    if (it != row.end() && it->is_string() && stamp.match(QString::fromStdString(it->get<std::string>())).hasMatch())
      *it = "<stamp>";
  }
  for (const char* key : {"syncLease", "leaseId"})
    if (const auto lease = row.find(key); lease != row.end() && lease->is_string()) *lease = "<lease>";
}

bool writeSorted(const QString& path, QStringList lines) {
  lines.sort();
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  for (const QString& line : lines) {
    f.write(line.toUtf8());
    f.write("\n");
  }
  return true;
}

// How long the program waited on Tally's answers, and for how many bytes.
class TimedTallyTransport final : public TallyTransport {
 public:
  QCoro::Task<TallyHttpReply> post(QUrl url, QByteArray body, TallyPostLimits limits) override {
    QElapsedTimer t;
    t.start();
    TallyHttpReply reply = co_await inner_.post(std::move(url), std::move(body), limits);
    nanos += t.nsecsElapsed();
    bytes += reply.body.size();
    ++requests;
    co_return reply;
  }
  qint64 nanos = 0;
  qint64 bytes = 0;
  qint64 requests = 0;

 private:
  NetworkTallyTransport inner_;
};

// How long the program waited on the cloud's answers (its uploads and questions).
class TimedHttpTransport final : public HttpTransport {
 public:
  QCoro::Task<HttpReply> post(HttpRequest request) override {
    QElapsedTimer t;
    t.start();
    sent += request.body.size();
    HttpReply reply = co_await inner_.post(std::move(request));
    nanos += t.nsecsElapsed();
    ++requests;
    co_return reply;
  }
  QCoro::Task<std::unique_ptr<HttpStreamReply>> postStreaming(HttpRequest request) override {
    return inner_.postStreaming(std::move(request));
  }
  qint64 nanos = 0;
  qint64 sent = 0;
  qint64 requests = 0;

 private:
  QtHttpTransport inner_;
};

// A stand-in program in its own process; its first line naming an address tells that it is serving.
struct StandinProcess {
  QProcess proc;
  bool start(const QString& program, const QStringList& args, const QByteArray& readyMarker, QByteArray* line) {
    proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc.setReadChannel(QProcess::StandardOutput);
    proc.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    proc.start(program, args);
    if (!proc.waitForStarted()) return false;
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 120000) {
      while (proc.canReadLine()) {
        const QByteArray l = proc.readLine().trimmed();
        if (l.contains(readyMarker)) {
          if (line) *line = l;
          return true;
        }
      }
      if (proc.state() != QProcess::Running) return false;
      proc.waitForReadyRead(200);
    }
    return false;
  }
  // The process's CPU seconds so far (user and system), from /proc.
  double cpuSeconds() const {
    QFile f(u"/proc/%1/stat"_s.arg(proc.processId()));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = f.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
  }
  void stop() {
    if (proc.state() == QProcess::NotRunning) return;
    proc.terminate();
    if (!proc.waitForFinished(30000)) {
      proc.kill();
      proc.waitForFinished(5000);
    }
  }
  ~StandinProcess() { stop(); }
};

// The CPU seconds of the PostgreSQL server's processes (the server and its backends) so far.
double postgresCpuSeconds(const QString& dataDir) {
  double total = 0;
  const long tick = sysconf(_SC_CLK_TCK);
  for (const QString& pid : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
    bool numeric = false;
    pid.toInt(&numeric);
    if (!numeric) continue;
    QFile cmd(u"/proc/"_s + pid + u"/cmdline"_s);
    if (!cmd.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = cmd.readAll();
    QFile stat(u"/proc/"_s + pid + u"/stat"_s);
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = stat.readAll();
    const QByteArray name = text.mid(text.indexOf('(') + 1, text.lastIndexOf(')') - text.indexOf('(') - 1);
    // Backends are named "postgres" and keep the server's arguments out of sight: take every postgres
    // process whose parent chain is not ours to tell apart; the bench's server is the only one it counts
    // when the data folder matches the server itself or its children.
    if (name != "postgres") continue;
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) continue;
    const QByteArray parent = fields[1];
    bool ours = line.contains(dataDir.toUtf8());
    if (!ours) {
      QFile pcmd(u"/proc/"_s + QString::fromLatin1(parent) + u"/cmdline"_s);
      ours = pcmd.open(QIODevice::ReadOnly) && pcmd.readAll().contains(dataDir.toUtf8());
    }
    if (ours) total += (fields[11].toDouble() + fields[12].toDouble()) / double(tick);
  }
  return total;
}

// What the cloud stand-in stored, sorted, one file per table, and the requests it recorded (a "rows" array
// gives one line per row); false when a file could not be written.
bool dumpCloud(PgCluster& pg, const QString& recordFile, const QString& folder) {
  bool ok = QDir().mkpath(folder);
  // Rows kept by parent (no key of their own) are stored in the order sent: that order is part of them.
  const auto rows = pg.query(
      u"SELECT tbl, company_guid, coalesce(scope, '-'), coalesce(key, '-'), row::text,"
      " CASE WHEN key IS NULL THEN row_number() OVER (PARTITION BY company_guid, tbl, scope, key IS NULL"
      " ORDER BY id) END FROM ingest_rows"_s);
  std::map<QString, QStringList> tables;
  for (const auto& r : rows.rows) {
    Json row = Json::parse(r[4]->toStdString());
    normaliseStamps(row);
    tables[u"rows."_s + *r[0]] << QStringList{*r[1], *r[2], *r[3], r[5].value_or(u"-"_s),
                                              QString::fromStdString(row.dump())}
                                      .join(u'\t');
  }
  const auto companies =
      pg.query(u"SELECT company_guid, coalesce(account_id, '-'), row::text, coalesce(sync_state, '-'),"
               " coalesce(device_id, '-') FROM ingest_companies"_s);
  for (const auto& r : companies.rows) {
    Json row = Json::parse(r[2]->toStdString());
    normaliseStamps(row);
    tables[u"companies"_s] << QStringList{*r[0], *r[1], QString::fromStdString(row.dump()), *r[3], *r[4]}.join(u'\t');
  }
  for (const auto& r : pg.query(u"SELECT company_guid FROM ingest_schemas"_s).rows) tables[u"schemas"_s] << *r[0];
  // A hold's id and time differ from run to run.
  for (const auto& r :
       pg.query(u"SELECT company_guid, coalesce(account_id, '-'), coalesce(device_id, '-') FROM ingest_leases"_s).rows)
    tables[u"leases"_s] << QStringList{*r[0], *r[1], *r[2]}.join(u'\t');
  for (const auto& [name, lines] : tables) ok = writeSorted(folder + u"/"_s + name + u".txt"_s, lines) && ok;

  std::map<QString, QStringList> sent;
  QFile record(recordFile);
  if (!record.open(QIODevice::ReadOnly)) return false;
  while (!record.atEnd()) {
    const QList<QByteArray> head = record.readLine().trimmed().split(' ');
    if (head.size() != 3) return false;
    const QByteArray bodyText = record.read(head[2].toLongLong());
    record.readLine();
    Json body = Json::parse(bodyText.toStdString(), nullptr, false);
    if (body.is_discarded()) continue;
    QStringList& out = sent[QString::fromUtf8(head[1])];
    const auto rowsIt = body.is_object() ? body.find("rows") : body.end();
    if (body.is_object() && rowsIt != body.end() && rowsIt->is_array()) {
      for (Json& row : *rowsIt) {
        normaliseStamps(row);
        out << QString::fromStdString(row.dump());
      }
      body.erase("rows");
    }
    if (body.is_object()) {
      normaliseStamps(body);
      const auto company = body.find("company");
      if (company != body.end()) normaliseStamps(*company);
    }
    out << u"request "_s + QString::fromStdString(body.dump());
  }
  for (const auto& [path, lines] : sent) {
    QString file = path;
    file.replace(QRegularExpression(u"[^A-Za-z0-9_.-]"_s), u"_"_s);
    ok = writeSorted(folder + u"/sent"_s + file + u".txt"_s, lines) && ok;
  }
  return ok;
}


// The built program run to its end while this thread's events go on (the cloud it talks to is served here);
// its exit status and peak resident memory come from wait4, as the kernel counted them.
struct ProgramEnd {
  bool finished = false;
  int exitCode = -1;
  double peakMb = 0;
  double seconds = 0;
  // Sampled from /proc as it ran: resident memory before its first line of progress, and at its highest
  // sample, split into anonymous memory and mapped files (its libraries), with the line it had last printed.
  double beforeSyncMb = -1, sampledPeakMb = 0, peakAnonMb = 0, peakFileMb = 0;
  QByteArray peakLine;
  struct Tenth {
    int percent;
    double residentMb, anonMb, fileMb;
  };
  std::vector<Tenth> tenths;  // the first sample at or past each tenth of its progress
};
// VmRSS, RssAnon and RssFile of a running process, in MB; zeros once it has ended.
std::array<double, 3> residentOf(pid_t pid) {
  std::array<double, 3> r{0, 0, 0};
  QFile f(u"/proc/%1/status"_s.arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return r;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const auto kb = [&] { return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toDouble() / 1024.0; };
    if (line.startsWith("VmRSS:")) r[0] = kb();
    if (line.startsWith("RssAnon:")) r[1] = kb();
    if (line.startsWith("RssFile:")) r[2] = kb();
  }
  return r;
}
ProgramEnd runToEnd(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                    const QString& outFile, int limitMs) {
  std::vector<std::string> argStore{program.toStdString()}, envStore;
  for (const QString& a : arguments) argStore.push_back(a.toStdString());
  for (const QString& e : env.toStringList()) envStore.push_back(e.toStdString());
  std::vector<char*> argv, envp;
  for (std::string& a : argStore) argv.push_back(a.data());
  for (std::string& e : envStore) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  const std::string out = outFile.toStdString();
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  pid_t pid = 0;
  ProgramEnd end;
  QElapsedTimer t;
  t.start();
  const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return end;
  QEventLoop loop;
  QTimer poll;
  int status = 0;
  rusage usage{};
  QFile printed(outFile);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    const std::array<double, 3> now = residentOf(pid);
    if (!printed.isOpen()) printed.open(QIODevice::ReadOnly);
    const QByteArray text = printed.isOpen() ? (printed.seek(0), printed.readAll()) : QByteArray();
    const qsizetype lastProgress = text.lastIndexOf("%  ");
    if (lastProgress < 0 && now[0] > 0) end.beforeSyncMb = now[0];
    // At each tenth of its progress, what it held.
    if (lastProgress >= 0 && now[0] > 0) {
      const qsizetype from = text.lastIndexOf('\n', lastProgress) + 1;
      const int percent = text.mid(from, lastProgress - from).trimmed().toInt();
      if (end.tenths.empty() || percent / 10 > end.tenths.back().percent / 10)
        end.tenths.push_back({percent, now[0], now[1], now[2]});
    }
    if (now[0] > end.sampledPeakMb) {
      end.sampledPeakMb = now[0];
      end.peakAnonMb = now[1];
      end.peakFileMb = now[2];
      const qsizetype from = text.lastIndexOf('\n', lastProgress) + 1;
      end.peakLine = lastProgress < 0 ? QByteArray("(before its first progress line)")
                                      : text.mid(from, text.indexOf('\n', lastProgress) - from).trimmed();
    }
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) {
      end.finished = true;
      loop.quit();
    } else if (t.elapsed() > limitMs) {
      loop.quit();
    }
  });
  poll.start(20);
  loop.exec();
  if (!end.finished) {
    ::kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
  }
  end.seconds = double(t.elapsed()) / 1000.0;
  end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  end.peakMb = double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return end;
}

// The program as shipped, signed in to the cloud's ws-1 with the company chosen there, fully syncing the books
// the Tally stand-in serves; false when it could not be set up or did not end with every voucher in the cloud.
bool programFullSync(PgCluster& pg, const QString& tallyUrl, const QString& guid, long long vouchers) {
  using testing_support::run;
  QTemporaryDir scratch;
  testing_support::PrivateSecrets secrets(scratch.filePath(u"secrets"_s));
  if (!secrets.ready()) {
    std::printf("the program as shipped: no private secret service (dbus-daemon, gnome-keyring-daemon): NOT measured\n");
    return false;
  }
  const QString clientId = u"standinclient0001"_s;
  WorkspaceCloud cloud;
  MemorySecureStore memorySecrets;
  ScopedSecureStore scopedSecrets(memorySecrets);
  cloud.prefs.setValue(AppConfig::kTallyUrlKey, tallyUrl);
  run(AppConfig::load());
  pg.exec(u"DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases"_s);
  cloud_standin::IngestStore store(pg.connection());
  auto ingest = std::make_shared<cloud_standin::IngestCloud>();
  ingest->store = &store;
  ingest->workspaces = cloud.book;
  cloud_standin::registerIngestRoutes(cloud.standin, ingest);
  testing_support::bringCompanyOntoThisPc(cloud, "ws-1", guid);
  // The sign-in where an earlier version kept it, from where the program moves it into the secret service.
  const QString accessToken = testing_support::poolToken("access"), idToken = testing_support::poolToken("id");
  {
    IniPreferencesStore ini(cloud.home.path() + u"/preferences.ini"_s);
    for (const QString& key : cloud.prefs.keys()) ini.setValue(key, *cloud.prefs.value(key));
    const QString pool = u"CognitoIdentityServiceProvider."_s + clientId + u'.';
    ini.setValue(pool + u"LastAuthUser"_s, u"owner@example.com"_s);
    ini.setValue(pool + u"owner@example.com.accessToken"_s, accessToken);
    ini.setValue(pool + u"owner@example.com.idToken"_s, idToken);
  }
  cloud.standin.addToken(accessToken.toUtf8(), u"owner@example.com"_s);
  cloud.standin.addToken(idToken.toUtf8(), u"owner@example.com"_s);

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(u"VELMORA_HOME"_s, cloud.home.path());
  env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
  env.remove(u"VELMORA_VERBOSE"_s);
  env.insert(u"VELMORA_CLOUD_URL"_s, cloud.standin.baseUrl());
  env.insert(u"VELMORA_COGNITO_CLIENT_ID"_s, clientId);
  env.insert(u"VELMORA_COGNITO_POOL_ID"_s, u"ap-south-1_StandIn01"_s);
  env.insert(u"VELMORA_COGNITO_ENDPOINT"_s, cloud.standin.baseUrl() + u"/userpool/"_s);
  env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, secrets.address);
  const QString outFile = scratch.filePath(u"full_sync.out"_s);
  const ProgramEnd end = runToEnd(QStringLiteral(VELMORA_APP_BINARY), {u"--full-sync"_s}, env, outFile, 20 * 60'000);
  const auto count =
      pg.query(u"SELECT count(*) FROM ingest_rows WHERE company_guid = '%1' AND tbl = 'vouchers'"_s.arg(guid));
  const qint64 stored = count.rows.empty() || !count.rows[0][0] ? -1 : count.rows[0][0]->toLongLong();
  const bool ok = end.finished && end.exitCode == 0 && stored == vouchers;
  std::printf("the program as shipped (velmora --full-sync, its own process): %s in %.1f s, exit code %d\n",
              end.finished ? "ended" : "did NOT end", end.seconds, end.exitCode);
  std::printf("  vouchers in the cloud        %lld (%s)\n", (long long)stored,
              stored == vouchers ? "exactly the books" : "NOT the books");
  std::printf("  the program's peak memory    %.0f MB (wait4's maximum resident set)   goal < 150 MB: %s\n", end.peakMb,
              end.finished && end.peakMb < 150 ? "met" : "NOT met");
  std::printf("  sampled as it ran: %.0f MB before the sync began; at its highest sample %.0f MB (%.0f MB anonymous, "
              "%.0f MB mapped files), near \"%s\"\n",
              end.beforeSyncMb, end.sampledPeakMb, end.peakAnonMb, end.peakFileMb, end.peakLine.constData());
  for (const ProgramEnd::Tenth& t : end.tenths)
    std::printf("    at %3d%%  %4.0f MB (%.0f MB anonymous, %.0f MB mapped files)\n", t.percent, t.residentMb, t.anonMb,
                t.fileMb);
  if (!ok) {
    QFile f(outFile);
    if (f.open(QIODevice::ReadOnly)) std::printf("  its output (tail):\n%s\n", f.readAll().right(3000).constData());
  }
  return ok;
}
}  // namespace

int main(int argc, char** argv) {
  QString sizeName = u"large"_s;
  QString dumpFolder;
  for (int i = 1; i + 1 < argc; ++i) {
    if (QByteArray(argv[i]) == "--size") sizeName = QString::fromUtf8(argv[i + 1]);
    if (QByteArray(argv[i]) == "--dump") dumpFolder = QString::fromUtf8(argv[i + 1]);
  }
  const auto size = sb::sizeFromName(sizeName.toStdString());
  if (!size) {
    std::fprintf(stderr, "unknown size\n");
    return 2;
  }
  // Before any thread exists: the books are generated in a child, so that their memory never counts.
  const std::optional<BooksFacts> facts = booksFactsInChild(*size);
  if (!facts) {
    std::fprintf(stderr, "the books could not be generated\n");
    return 2;
  }
  QCoreApplication app(argc, argv);
  vlog::setPrintHook([](const std::optional<QString>&, std::optional<int>) {});
  const QString binDir = QCoreApplication::applicationDirPath();
  QTemporaryDir home;

  // The Tally stand-in in its own process.
  const quint16 tallyPort = freePort();
  StandinProcess tallyProc;
  if (!tallyProc.start(binDir + u"/tally_standin"_s,
                       {u"--port"_s, QString::number(tallyPort), u"--seed"_s, u"11"_s, u"--size"_s, sizeName},
                       "tally_standin:", nullptr)) {
    std::fprintf(stderr, "tally_standin did not start (build it: cmake --build build --target tally_standin)\n");
    return 2;
  }

  // The cloud stand-in in its own process, storing into a private PostgreSQL server (its own processes too).
  std::unique_ptr<PgCluster> pg;
  try {
    pg = std::make_unique<PgCluster>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "PostgreSQL did not start: %s\n", e.what());
    return 2;
  }
  const QString pgSocket = QString::fromStdString(pg->conninfo()).section(u' ', 0, 0).mid(5);
  const QString recordFile = home.path() + u"/requests.rec"_s;
  const QString statsFile = home.path() + u"/cloud_stats.json"_s;
  QStringList cloudArgs{u"--port"_s, QString::number(freePort()), u"--pg-conninfo"_s,
                        QString::fromStdString(pg->conninfo()), u"--token"_s, u"tok-1=owner@example.com"_s,
                        u"--stats"_s, statsFile};
  if (!dumpFolder.isEmpty()) cloudArgs << u"--record"_s << recordFile;
  StandinProcess cloudProc;
  QByteArray cloudLine;
  if (!cloudProc.start(binDir + u"/cloud_standin"_s, cloudArgs, "cloud stand-in on ", &cloudLine)) {
    std::fprintf(stderr, "cloud_standin did not start (build it: cmake --build build --target cloud_standin)\n");
    return 2;
  }
  const QString cloudUrl = QString::fromUtf8(cloudLine.mid(cloudLine.indexOf("http")));

  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs(prefs);
  prefs.setValue(AppConfig::kTallyUrlKey, u"http://127.0.0.1:%1"_s.arg(tallyPort));
  waitForTask(AppConfig::load());
  FakeCloudSession session;
  session.email = u"owner@example.com"_s;
  session.accountId = u"ws-1"_s;
  session.device = u"gen-00112233445566778899aabbccddeeff"_s;
  ScopedCloudSession scopedSession(session);
  ApiCache cache(home.path() + u"/api_cache.db"_s);
  ApiClient::Options options;
  options.baseUrl = cloudUrl;
  options.cache = &cache;
  auto cloudTransport = std::make_shared<TimedHttpTransport>();
  ApiClient client(cloudTransport, std::make_shared<StaticAuthTokens>(TokenResult::ok("tok-1")), options);
  ApiClient::setInstance(&client);
  IngestApi api(&client);
  AwsSyncService aws(&api);
  auto tallyTransport = std::make_shared<TimedTallyTransport>();
  TallyServiceOptions tallyOptions;
  tallyOptions.transport = tallyTransport;
  TallyService tally(tallyOptions);
  SyncLogger logger(home.path() + u"/synctime.md"_s);

  const BooksFacts& c = *facts;
  const QString companyName = QString::fromStdString(c.name);
  {
    const auto detail = TallyXmlParser::parseCompanyDetail(waitForTask(tally.getCompanyDetail(companyName)));
    if (!detail) {
      std::fprintf(stderr, "no company detail\n");
      return 1;
    }
    waitForTask(aws.syncCompanyModels({detail->company}, u"ws-1"_s, u"Workspace"_s, u"owner@example.com"_s));
  }

  SyncServiceDeps d;
  d.tally = &tally;
  d.aws = &aws;
  d.logger = &logger;
  d.selectedCompany = [c]() -> QCoro::Task<std::optional<Json>> {
    co_return Json{{"company_guid", c.guid}, {"company_name", c.name}, {"starting_from", c.startingFrom},
                   {"ending_at", c.endingAt}};
  };
  d.accessGate = []() -> QCoro::Task<void> { co_return; };
  d.preflight = [](QString, QString) -> QCoro::Task<void> { co_return; };
  d.owner = []() -> QCoro::Task<SyncLogOwner> { co_return SyncLogOwner{u"ws-1"_s, u"owner@example.com"_s}; };
  d.afterFullRun = [](QString) -> QCoro::Task<QString> { co_return u"skipped (bench)"_s; };
  SyncService service(std::move(d));

  // Only the run from here on: the readings before it (company detail, the company row) are let go.
  tallyTransport->nanos = tallyTransport->bytes = tallyTransport->requests = 0;
  cloudTransport->nanos = cloudTransport->sent = cloudTransport->requests = 0;
  stage_clock::reset();
  resetPeakMemory();
  QElapsedTimer wall;
  wall.start();
  const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  const double tallyCpu0 = tallyProc.cpuSeconds();
  const double cloudCpu0 = cloudProc.cpuSeconds();
  const double pgCpu0 = postgresCpuSeconds(pgSocket);
  int lastPercent = -1;
  bool ok = true;
  // Where in the run the memory peaked: resident memory sampled with the step the run last reported, and
  // each stage's wall time and sampled peak (the stage told by the run's progress fraction).
  QString step, peakStep;
  double sampledPeak = 0;
  struct Stage {
    const char* name;
    double from;  // the progress fraction it starts at
    double seconds = 0;
    double peakMb = 0;
    bool seen = false;
    // Within the stage: waiting on Tally, reading its replies, building rows, waiting on the cloud.
    double tallyWait = 0, parse = 0, rows = 0, cloudWait = 0;
  };
  Stage stages[] = {{"masters", 0.0},          {"vouchers", 0.4},         {"reference linking", 0.9},
                    {"stock closings", 0.94}, {"ledger closings", 0.96}, {"reports and the end", 0.98}};
  const int stageCount = int(std::size(stages));
  int stage = 0;
  double stageStart = 0;
  // The waits and the program's own work at the stage's start, to give each stage its share.
  struct Marks {
    double tallyWait, parse, rows, cloudWait;
  };
  const auto marksNow = [&] {
    return Marks{double(tallyTransport->nanos) / 1e9, stage_clock::seconds(stage_clock::TallyReplyReading),
                 stage_clock::seconds(stage_clock::UploadRows), double(cloudTransport->nanos) / 1e9};
  };
  Marks stageMarks = marksNow();
  const auto enterStage = [&](int s) {
    if (s == stage) return;
    const double now = wall.elapsed() / 1000.0;
    const Marks m = marksNow();
    Stage& st = stages[stage];
    st.seconds += now - stageStart;
    st.tallyWait += m.tallyWait - stageMarks.tallyWait;
    st.parse += m.parse - stageMarks.parse;
    st.rows += m.rows - stageMarks.rows;
    st.cloudWait += m.cloudWait - stageMarks.cloudWait;
    stageMarks = m;
    stageStart = now;
    stage = s;
  };
  stages[0].seen = true;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    const double now = residentMb();
    if (now > sampledPeak) {
      sampledPeak = now;
      peakStep = step;
    }
    stages[stage].peakMb = std::max(stages[stage].peakMb, now);
  });
  sampler.start(50);
  try {
    waitForTask(service.syncAllData([&](double f, QString message) {
      step = message;
      int s = 0;
      while (s + 1 < stageCount && f >= stages[s + 1].from) ++s;
      if (s > stage) {
        enterStage(s);
        stages[s].seen = true;
      }
      const int p = int(f * 100);
      if (p / 10 != lastPercent / 10) {
        lastPercent = p;
        std::fprintf(stderr, "  %3d%%  %.0fs  %.0f MB\n", p, wall.elapsed() / 1000.0, residentMb());
      }
    }));
  } catch (const std::exception& e) {
    ok = false;
    std::fprintf(stderr, "sync failed: %s\n", e.what());
  }
  sampler.stop();
  enterStage(-1);
  const double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
  const double seconds = wall.elapsed() / 1000.0;
  const double peakMb = peakMemoryMb();
  const double tallyCpu = tallyProc.cpuSeconds() - tallyCpu0;
  const double cloudCpu = cloudProc.cpuSeconds() - cloudCpu0;
  const double pgCpu = postgresCpuSeconds(pgSocket) - pgCpu0;
  const auto count = pg->query(u"SELECT count(*) FROM ingest_rows WHERE tbl = 'vouchers'"_s);
  const qint64 stored = count.rows.empty() || !count.rows[0][0] ? -1 : count.rows[0][0]->toLongLong();

  ApiClient::setInstance(nullptr);
  cloudProc.stop();  // it writes its figures as it ends
  Json cloudStats = Json::object();
  {
    QFile f(statsFile);
    if (f.open(QIODevice::ReadOnly)) cloudStats = Json::parse(f.readAll().toStdString(), nullptr, false);
  }
  double answerSeconds = 0, linkSeconds = 0, receiveSeconds = 0, aroundSeconds = 0;
  std::int64_t answered = 0, links = 0;
  std::vector<std::tuple<double, std::int64_t, std::string>> byPath;
  if (cloudStats.is_object())
    for (const auto& [path, t] : cloudStats.items()) {
      byPath.emplace_back(t.value("seconds", 0.0), t.value("count", std::int64_t(0)), path);
      answerSeconds += t.value("seconds", 0.0);
      receiveSeconds += t.value("receiving", 0.0);
      aroundSeconds += t.value("around", 0.0);
      answered += t.value("count", std::int64_t(0));
      if (path == "ops/resolveForeignKeys") {
        linkSeconds = t.value("seconds", 0.0);
        links = t.value("count", std::int64_t(0));
      }
    }

  const double tallyWait = double(tallyTransport->nanos) / 1e9;
  const double cloudWait = double(cloudTransport->nanos) / 1e9;
  std::printf("full sync of the %s books (%lld vouchers): %s\n", qPrintable(sizeName), (long long)c.vouchers,
              ok ? "OK" : "FAILED");
  std::printf("  vouchers in the cloud        %lld (%s)\n", (long long)stored,
              stored == c.vouchers ? "exactly the books" : "NOT the books");
  std::printf("  wall time                    %.1f s   goal < 150 s (large books): %s; the program's share %.1f%% (its CPU)\n",
              seconds, seconds < 150 ? "met" : "NOT met", 100.0 * cpu / seconds);
  std::printf("  vouchers/s                   %.0f\n", double(c.vouchers) / seconds);
  std::printf("  program CPU (all threads)    %.1f s = %.1f%% of wall\n", cpu, 100.0 * cpu / seconds);
  // The sync's own part only: this process holds no window, views or program start-up; the goal is held
  // against the program as shipped, below.
  std::printf("  the sync's own peak (VmHWM)  %.0f MB\n", peakMb);
  std::printf("  memory peaked near            \"%s\" (%.0f MB sampled)\n", qPrintable(peakStep), sampledPeak);
  std::printf("  run stages (wall seconds, sampled peak resident memory; within each: waiting on Tally, reading\n"
              "  its replies, building rows, waiting on the cloud)\n");
  for (const Stage& st : stages)
    if (st.seen)
      std::printf("    %-26s %6.1f s  %4.0f MB   Tally %5.1f s, parse %4.1f s, rows %4.1f s, cloud %5.1f s\n", st.name,
                  st.seconds, st.peakMb, st.tallyWait, st.parse, st.rows, st.cloudWait);
  std::printf("  stages (wall seconds; waits overlap the other side's work)\n");
  std::printf("    Tally reads (waiting)      %.1f s   %lld requests, %.0f MB\n", tallyWait,
              (long long)tallyTransport->requests, double(tallyTransport->bytes) / 1048576.0);
  std::printf("    parse (replies to records) %.1f s\n", stage_clock::seconds(stage_clock::TallyReplyReading));
  std::printf("    rows (records to rows)     %.1f s\n", stage_clock::seconds(stage_clock::UploadRows));
  std::printf("    uploads (waiting)          %.1f s   %lld requests, %.0f MB sent\n", cloudWait,
              (long long)cloudTransport->requests, double(cloudTransport->sent) / 1048576.0);
  std::printf("    stand-in answers (ingest)  %.1f s = %.1f%% of wall   %lld requests; reference linking %.1f s in %lld\n",
              answerSeconds, 100.0 * answerSeconds / seconds, (long long)answered, linkSeconds, (long long)links);
  std::printf("    stand-in receiving bodies  %.1f s   (first byte to last)\n", receiveSeconds);
  std::printf("    stand-in around the store  %.1f s   (last byte to reply, less the answers)\n", aroundSeconds);
  std::printf("    uploads less the stand-in  %.1f s   (connecting, sending before the first byte, the reply's way back)\n",
              cloudWait - answerSeconds - receiveSeconds - aroundSeconds);
  std::sort(byPath.begin(), byPath.end(), std::greater<>());
  for (size_t i = 0; i < byPath.size() && i < 6; ++i)
    std::printf("      %-30s %6.1f s in %lld\n", std::get<2>(byPath[i]).c_str(), std::get<0>(byPath[i]),
                (long long)std::get<1>(byPath[i]));
  std::printf("  stand-ins' CPU               Tally %.1f s, cloud %.1f s, PostgreSQL %.1f s\n", tallyCpu, cloudCpu,
              pgCpu);
  std::printf("  queue peak                   %d of %d batches\n", service.peakQueued(), SyncService::kQueueCapacity);

  if (!dumpFolder.isEmpty() && !dumpCloud(*pg, recordFile, dumpFolder)) {
    std::fprintf(stderr, "could not write the dump to %s\n", qPrintable(dumpFolder));
    ok = false;
  }
  const bool shipped = programFullSync(*pg, u"http://127.0.0.1:%1"_s.arg(tallyPort), QString::fromStdString(c.guid),
                                       c.vouchers);
  tallyProc.stop();
  return ok && stored == c.vouchers && shipped ? 0 : 1;
}
