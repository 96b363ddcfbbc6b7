#pragma once
// Sample books in the Tally stand-in and the cloud stand-in on the shared PostgreSQL with owner@example.com
// signed in on ws-1 (tok-1), the process's cloud client and Tally address pointed at them; and the sync
// service's hooks for a run over both.
#include "core/errors.h"
#include "services/api/http_transport.h"
#include "services/api/ingest_api.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/sync_logger.h"
#include "services/sync/sync_service.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_standin.h"
#include "tests/api/api_test_support.h"
#include "tests/sales_bill/synced_books.h"
#include "utils/app_config.h"

#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace standin_books {

// What a run's owner hook and after-full-run hook give: ws-1 with this email, and this note (none: the
// service's own end of a full run, the deck prebuild through the mounted host).
struct SyncHooks {
  QString ownerEmail = QStringLiteral("me@example.com");
  std::optional<QString> afterFullRun = QStringLiteral("skipped (test)");
};

// ws-1's owner@example.com, with an empty note after a full run or (`prebuild`) the service's own end.
inline SyncHooks ownersHooks(bool prebuild = false) {
  SyncHooks hooks{QStringLiteral("owner@example.com"), QString()};
  if (prebuild) hooks.afterFullRun.reset();
  return hooks;
}

// The sync service's hooks for a run by ws-1's owner over company `c`: no access gate and no preflight.
inline SyncServiceDeps syncDeps(TallyService* tally, AwsSyncService* aws, SyncLogger* logger,
                                const sample_books::Company& c, SyncHooks hooks = {}) {
  SyncServiceDeps d;
  d.tally = tally;
  d.aws = aws;
  d.logger = logger;
  d.selectedCompany = [c]() -> QCoro::Task<std::optional<Json>> {
    co_return Json{{"company_guid", c.guid}, {"company_name", c.name}, {"starting_from", c.startingFrom},
                   {"ending_at", c.endingAt}};
  };
  d.accessGate = []() -> QCoro::Task<void> { co_return; };
  d.preflight = [](QString, QString) -> QCoro::Task<void> { co_return; };
  d.owner = [email = hooks.ownerEmail]() -> QCoro::Task<SyncLogOwner> {
    co_return SyncLogOwner{QStringLiteral("ws-1"), email};
  };
  if (hooks.afterFullRun)
    d.afterFullRun = [note = *hooks.afterFullRun](QString) -> QCoro::Task<QString> { co_return QString(note); };
  return d;
}

// The company of `books` connected to ws-1 (its models read from Tally and sent by `hooks.ownerEmail`), then
// a full sync as the connector runs it: the failure, or none when the run completed.
inline std::optional<QString> connectAndSync(TallyService& tally, AwsSyncService& aws, SyncLogger& logger,
                                             const sample_books::Company& c, const SyncHooks& hooks) {
  using testing_support::run;
  const auto detail = TallyXmlParser::parseCompanyDetail(run(tally.getCompanyDetail(QString::fromStdString(c.name))));
  if (!detail) return QStringLiteral("no company detail from Tally");
  run(aws.syncCompanyModels({detail->company}, QStringLiteral("ws-1"), QStringLiteral("Workspace"), hooks.ownerEmail));
  SyncService sync(syncDeps(&tally, &aws, &logger, c, hooks));
  const SyncCounts counts = run(sync.syncAllData([](double, QString) {}));
  if (counts.outcome != SyncCounts::Outcome::Completed) return QStringLiteral("the sync did not complete");
  return std::nullopt;
}

// The same over a Tally stand-in of `books` started for the run, the process's Tally address pointed at it;
// the sync's diagnostic lines go to `logPath`. For the owner's own test cloud: ws-1's owner@example.com, and
// no work after a full run unless `prebuild`.
inline std::optional<QString> syncFromStandin(const sample_books::Books& books, AwsSyncService& aws,
                                              PreferencesStore& prefs, const QString& logPath, bool prebuild = false) {
  tally_standin::TallyStandin standin(books);
  if (!standin.start()) return QStringLiteral("the Tally stand-in did not start");
  prefs.setValue(AppConfig::kTallyUrlKey, standin.url());
  testing_support::run(AppConfig::load());
  TallyService tally;
  SyncLogger logger{logPath};
  return connectAndSync(tally, aws, logger, books.company, ownersHooks(prebuild));
}

// One run, full or incremental: the failure's text, or none when it ran through.
inline std::optional<QString> runSync(SyncService& s, bool full) {
  try {
    if (full)
      testing_support::run(s.syncAllData([](double, QString) {}, false));
    else
      testing_support::run(s.syncIncrementalData([](double, QString) {}));
    return std::nullopt;
  } catch (const std::exception& e) {
    return errorText(e);
  }
}

// The medium sample books of seed 11, made once a process.
inline const sample_books::Books& mediumBooks() {
  static const sample_books::Books b = sample_books::generate(11, sample_books::Size::Medium);
  return b;
}

// How a fixture starts the stand-ins.
struct StandinSetup {
  QDateTime now = QDateTime(QDate(2025, 3, 15), QTime(6, 0), Qt::UTC);
  std::vector<std::string> routes = {"workspaces", "ingest"};
  std::chrono::milliseconds stallLimit{5000};
  // Set the ingest tables a sync left aside for the next sync of the same books (synced_books.h) rather
  // than dropping them.
  bool setAside = false;
  bool dropQueue = false;  // the voucher queue's table too
};

// The cloud stand-in on the shared PostgreSQL wired with `routeFiles`, owner@example.com signed in on ws-1
// (tok-1), the process's cloud client pointed at it and the upload service over it.
class StandinCloud : public api_test::ApiFixture {
 protected:
  enum class Tables {
    Drop,      // the ingest tables dropped
    SetAside,  // set aside for the next sync of the same books (synced_books.h)
  };
  explicit StandinCloud(const std::vector<std::string>& routeFiles, Tables tables = Tables::SetAside,
                        bool dropQueue = false) {
    PgCluster& pg = PgCluster::shared();
    if (tables == Tables::SetAside)
      synced_books::clearTables(pg);
    else
      pg.exec(QStringLiteral("DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases"));
    if (dropQueue) pg.exec(QStringLiteral("DROP TABLE IF EXISTS voucher_queue"));
    store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
    EXPECT_TRUE(standin.listen());
    standin.addToken("tok-1", QStringLiteral("owner@example.com"));
    routes.ingest->store = store.get();
    cloud_standin::wireRoutes(standin, routes, routeFiles);
    ApiClient::Options options;
    options.baseUrl = standin.baseUrl();
    options.cache = cache.get();
    client = std::make_unique<ApiClient>(std::make_shared<QtHttpTransport>(), tokens, options);
    ApiClient::setInstance(client.get());
    api = std::make_unique<IngestApi>(client.get());
    service = std::make_unique<AwsSyncService>(api.get());
  }
  ~StandinCloud() override { ApiClient::setInstance(nullptr); }

 public:
  // The first column of the first row `sql` gives; empty for none or NULL.
  QString value(const QString& sql) {
    const auto r = PgCluster::shared().query(sql);
    EXPECT_FALSE(r.failed) << r.error.toStdString();
    return r.rows.empty() || !r.rows[0][0] ? QString() : *r.rows[0][0];
  }

  cloud_standin::CloudRoutes routes;
  cloud_standin::CloudStandin standin;
  std::unique_ptr<cloud_standin::IngestStore> store;
  std::unique_ptr<ApiClient> client;
  std::unique_ptr<IngestApi> api;
  std::unique_ptr<AwsSyncService> service;
};

// The cloud stand-in as above for the medium books of seed 11, synced into it from a Tally stand-in.
class MediumBooksCloud : public StandinCloud {
 protected:
  using StandinCloud::StandinCloud;
  ~MediumBooksCloud() override {
    ApiClient::setInstance(nullptr);
    prefs.remove(AppConfig::kTallyUrlKey);
    run(AppConfig::load());
  }

  static const sample_books::Books& books() { return mediumBooks(); }
  // A full sync from the Tally stand-in, as the connector runs it; `company` then names the books.
  void syncFromTally() {
    const sample_books::Books& b = books();
    company = QString::fromStdString(b.company.guid);
    const auto failure = syncFromStandin(b, *service, prefs, home.path() + QStringLiteral("/synctime.md"));
    ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
  }

  QString company;
};

// The cloud stand-in as above and a Tally stand-in over `books`, the process's Tally address pointed at it,
// the sync service's parts over both and its diagnostic lines in a scratch folder.
class StandinBooks : public StandinCloud {
 protected:
  StandinBooks(sample_books::Books books, const StandinSetup& setup)
      : StandinCloud(setup.routes, setup.setAside ? Tables::SetAside : Tables::Drop, setup.dropQueue),
        tallyStandin(std::move(books)) {
    clock.setNow(setup.now);
    session.device = QStringLiteral("pc-test-1");
    session.name = QStringLiteral("Office PC");
    EXPECT_TRUE(tallyStandin.start());
    prefs.setValue(AppConfig::kTallyUrlKey, tallyStandin.url());
    run(AppConfig::load());
    useStallLimit(setup.stallLimit);
    logger = std::make_unique<SyncLogger>(dir.filePath(QStringLiteral("synctime.md")));
  }
  ~StandinBooks() override {
    prefs.remove(AppConfig::kTallyUrlKey);
    run(AppConfig::load());
  }

  const sample_books::Books& standinBooks() const { return tallyStandin.books(); }
  void useStallLimit(std::chrono::milliseconds limit) {
    TallyServiceOptions to;
    to.stallLimit = limit;
    tally = std::make_unique<TallyService>(to);
  }
  // The company's models, read from Tally and sent to the cloud, as the company selection does.
  void connectCompany() {
    synced_books::connectCompany(*tally, *service, QString::fromStdString(standinBooks().company.name));
  }
  SyncServiceDeps syncDeps(SyncHooks hooks = {}) {
    return standin_books::syncDeps(tally.get(), service.get(), logger.get(), standinBooks().company, std::move(hooks));
  }
  std::optional<QString> runSync(bool full) {
    SyncService s(syncDeps());
    return standin_books::runSync(s, full);
  }

  QTemporaryDir dir;
  tally_standin::TallyStandin tallyStandin;
  std::unique_ptr<TallyService> tally;
  std::unique_ptr<SyncLogger> logger;
};

}  // namespace standin_books
