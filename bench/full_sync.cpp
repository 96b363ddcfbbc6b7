// A full sync of the sample books from the Tally stand-in (its own process) into the cloud stand-in
// (its own thread here, storing into its own PostgreSQL server). Reports the wall time, vouchers per
// second, the program's peak memory and how much of the wall time the program spent on its own CPU work
// (the rest is waiting on the two stand-ins).
//
//   bench_full_sync [--size small|medium|large] [--dump FOLDER]      (default large)
//
// --dump writes what the sync stored and sent, sorted, one file per table, for comparing two versions of the
// program byte for byte (scripts/dump_cloud_rows). The build time a row carries is written as <stamp>.
#include "core/log.h"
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
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/workspace_routes.h"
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
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <pthread.h>
#include <sys/resource.h>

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

// The cloud stand-in on a thread of its own, so that its work is not counted as the program's.
struct CloudThread {
  QThread thread;
  QObject* anchor = nullptr;
  cloud_standin::CloudStandin* standin = nullptr;
  std::unique_ptr<cloud_standin::IngestStore> store;
  std::shared_ptr<cloud_standin::IngestCloud> cloud = std::make_shared<cloud_standin::IngestCloud>();
  QString baseUrl;
  clockid_t cpuClock{};
  // With --dump: every row the program sent, by path (a "rows" array gives one line per row). Kept in this
  // process, so a dumping run reports a higher peak memory.
  bool keepSent = false;
  std::map<QString, QStringList> sent;

  void takeRequests() {
    if (keepSent)
      for (const cloud_standin::RecordedRequest& r : standin->requests()) {
        Json body = Json::parse(r.body.toStdString(), nullptr, false);
        if (body.is_discarded()) continue;
        QStringList& out = sent[QString::fromUtf8(r.path)];
        const auto rows = body.is_object() ? body.find("rows") : body.end();
        if (body.is_object() && rows != body.end() && rows->is_array()) {
          for (Json& row : *rows) {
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
    standin->clearRequests();
  }

  void start() {
    thread.start();
    anchor = new QObject;
    anchor->moveToThread(&thread);
    QSemaphore ready;
    QMetaObject::invokeMethod(anchor, [this, &ready] {
      pthread_getcpuclockid(pthread_self(), &cpuClock);
      PgCluster& pg = PgCluster::shared();
      pg.exec(u"DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases"_s);
      store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
      standin = new cloud_standin::CloudStandin();
      standin->listen();
      standin->addToken("tok-1", QStringLiteral("owner@example.com"));  // the owner of ws-1
      cloud->store = store.get();
      cloud->workspaces = cloud_standin::registerWorkspaceRoutes(*standin);
      cloud_standin::registerIngestRoutes(*standin, cloud);
      baseUrl = standin->baseUrl();
      // The stand-in records every request it serves; the bench has no use for them, and they are not the
      // program's memory.
      auto* sweep = new QTimer(anchor);
      QObject::connect(sweep, &QTimer::timeout, anchor, [this] { takeRequests(); });
      sweep->start(500);
      ready.release();
    });
    ready.acquire();
  }
  QString query(const QString& sql) {
    QString out;
    QSemaphore done;
    QMetaObject::invokeMethod(anchor, [&] {
      const auto r = PgCluster::shared().query(sql);
      out = r.rows.empty() || !r.rows[0][0] ? QString() : *r.rows[0][0];
      done.release();
    });
    done.acquire();
    return out;
  }
  // Every table the sync writes, sorted, and the rows sent; false when a file could not be written.
  bool dump(const QString& folder) {
    bool ok = QDir().mkpath(folder);
    QSemaphore done;
    QMetaObject::invokeMethod(anchor, [&] {
      takeRequests();
      PgCluster& pg = PgCluster::shared();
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
      for (const auto& [path, lines] : sent) {
        QString file = path;
        file.replace(QRegularExpression(u"[^A-Za-z0-9_.-]"_s), u"_"_s);
        ok = writeSorted(folder + u"/sent"_s + file + u".txt"_s, lines) && ok;
      }
      done.release();
    });
    done.acquire();
    return ok;
  }
  void stop() {
    QSemaphore done;
    QMetaObject::invokeMethod(anchor, [&] {
      delete standin;
      store.reset();
      done.release();
    });
    done.acquire();
    thread.quit();
    thread.wait();
    delete anchor;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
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
  vlog::setPrintHook([](const std::optional<QString>&, std::optional<int>) {});

  // The Tally stand-in in its own process.
  const quint16 tallyPort = freePort();
  QProcess tallyProc;
  tallyProc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  tallyProc.start(QCoreApplication::applicationDirPath() + u"/tally_standin"_s,
                  {u"--port"_s, QString::number(tallyPort), u"--seed"_s, u"11"_s, u"--size"_s, sizeName});
  if (!tallyProc.waitForStarted()) {
    std::fprintf(stderr, "tally_standin did not start (build it: cmake --build build --target tally_standin)\n");
    return 2;
  }
  for (int i = 0; i < 600; ++i) {
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, tallyPort);
    if (probe.waitForConnected(100)) break;
    QThread::msleep(100);
  }

  CloudThread cloudThread;
  cloudThread.keepSent = !dumpFolder.isEmpty();
  cloudThread.start();

  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs(prefs);
  prefs.setValue(AppConfig::kTallyUrlKey, u"http://127.0.0.1:%1"_s.arg(tallyPort));
  waitForTask(AppConfig::load());
  FakeCloudSession session;
  session.email = u"owner@example.com"_s;
  session.accountId = u"ws-1"_s;
  session.device = u"gen-00112233445566778899aabbccddeeff"_s;
  ScopedCloudSession scopedSession(session);
  QTemporaryDir home;
  ApiCache cache(home.path() + u"/api_cache.db"_s);
  ApiClient::Options options;
  options.baseUrl = cloudThread.baseUrl;
  options.cache = &cache;
  ApiClient client(std::make_shared<QtHttpTransport>(), std::make_shared<StaticAuthTokens>(TokenResult::ok("tok-1")),
                   options);
  ApiClient::setInstance(&client);
  IngestApi api(&client);
  AwsSyncService aws(&api);
  TallyService tally;
  SyncLogger logger(home.path() + u"/synctime.md"_s);

  // The books only for their totals and company: freed before the run, whose peak is measured alone.
  auto generated = std::make_unique<sb::Books>(sb::generate(11, *size));
  const sb::Totals totals = sb::totals(*generated);
  const sb::Company c = generated->company;
  generated.reset();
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

  resetPeakMemory();
  QElapsedTimer wall;
  wall.start();
  // The program's CPU: the whole process (its network threads too) less the cloud stand-in's thread.
  const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuSeconds(cloudThread.cpuClock);
  int lastPercent = -1;
  bool ok = true;
  try {
    waitForTask(service.syncAllData([&](double f, QString) {
      const int p = int(f * 100);
      if (p / 10 != lastPercent / 10) {
        lastPercent = p;
        std::fprintf(stderr, "  %3d%%  %.0fs\n", p, wall.elapsed() / 1000.0);
      }
    }));
  } catch (const std::exception& e) {
    ok = false;
    std::fprintf(stderr, "sync failed: %s\n", e.what());
  }
  const double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuSeconds(cloudThread.cpuClock) - cpu0;
  const double seconds = wall.elapsed() / 1000.0;
  const double peakMb = peakMemoryMb();
  const qint64 stored = cloudThread.query(u"SELECT count(*) FROM ingest_rows WHERE tbl = 'vouchers'"_s).toLongLong();

  std::printf("full sync of the %s books (%lld vouchers): %s\n", qPrintable(sizeName), (long long)totals.vouchers,
              ok ? "OK" : "FAILED");
  std::printf("  vouchers in the cloud      %lld (%s)\n", (long long)stored,
              stored == totals.vouchers ? "exactly the books" : "NOT the books");
  std::printf("  wall time                  %.1f s\n", seconds);
  std::printf("  vouchers/s                 %.0f\n", double(totals.vouchers) / seconds);
  std::printf("  program CPU (all threads)  %.1f s = %.1f%% of wall   goal < 25%%: %s\n", cpu, 100.0 * cpu / seconds,
              cpu / seconds < 0.25 ? "met" : "NOT met");
  std::printf("  waiting on the stand-ins   %.1f%% of wall\n", 100.0 * (1.0 - cpu / seconds));
  std::printf("  peak memory (process)      %.0f MB   goal < 250 MB: %s\n", peakMb, peakMb < 250 ? "met" : "NOT met");
  std::printf("  queue peak                 %d of %d batches\n", service.peakQueued(), SyncService::kQueueCapacity);

  if (!dumpFolder.isEmpty() && !cloudThread.dump(dumpFolder)) {
    std::fprintf(stderr, "could not write the dump to %s\n", qPrintable(dumpFolder));
    ok = false;
  }

  ApiClient::setInstance(nullptr);
  cloudThread.stop();
  tallyProc.terminate();
  tallyProc.waitForFinished(5000);
  return ok && stored == totals.vouchers ? 0 : 1;
}
