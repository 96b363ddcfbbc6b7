#pragma once
// The medium sample books in the Tally stand-in, their company's models in the cloud stand-in on the shared
// PostgreSQL, owner@example.com (and clerk@example.com for a phone) signed in on ws-1, the process's cloud
// client and Tally address pointed at them. sync() runs the sync service over both, in full or incremental.
#include "services/api/http_transport.h"
#include "services/api/ingest_api.h"
#include "services/sync/aws_sync_service.h"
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
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace synced_books {

namespace sb = sample_books;
using namespace api_test;
using namespace Qt::StringLiterals;

inline QString text(const std::string& s) { return QString::fromStdString(s); }
// A name in plain letters: the offscreen fonts have no shaping for other scripts.
inline bool plain(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c > 0 && c < 127; });
}

// Asks for the company to be connected by the first full sync rather than by the fixture, so that a later
// case's first full sync is put back from the process's copy (tests/sales_bill/synced_books.h) when it
// starts from where that one did; the books are the given ones.
struct KeptSync {
  unsigned seed = 23;
  sb::Size size = sb::Size::Medium;
};

class SyncedMediumBooks : public ApiFixture {
 protected:
  SyncedMediumBooks() : SyncedMediumBooks(sb::generate(23, sb::Size::Medium)) { connectCompany(); }
  explicit SyncedMediumBooks(KeptSync kept) : SyncedMediumBooks(sb::generate(kept.seed, kept.size)) {
    keptKey = "the books " + std::to_string(kept.seed) + "/" + std::to_string(int(kept.size)) +
              " synced in full from the Tally stand-in";
  }

 private:
  explicit SyncedMediumBooks(sb::Books generated) : tallyStandin(std::move(generated)) {
    clock.setNow(QDateTime(QDate(2025, 3, 20), QTime(6, 0), Qt::UTC));
    session.device = u"pc-test-1"_s;
    session.name = u"Office PC"_s;
    PgCluster& pg = PgCluster::shared();
    synced_books::clearTables(pg);  // the tables a sync left untouched are set aside for the next sync of the same books
    pg.exec(QStringLiteral("DROP TABLE IF EXISTS voucher_queue"));
    store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
    EXPECT_TRUE(standin.listen());
    standin.addToken("tok-1", u"owner@example.com"_s);
    standin.addToken("tok-2", u"clerk@example.com"_s);
    routes.ingest->store = store.get();
    routes.voucherQueue->now = [this] { return clock.nowUtc(); };
    cloud_standin::wireRoutes(standin, routes, {"workspaces", "ingest", "drilldown", "voucher_prompt", "voucher_queue"});
    routes.workspaces->accounts.push_back({{"account_id", "ws-1"}, {"account_name", "Sharma Traders"},
                                           {"user_email", "clerk@example.com"}, {"role", "data_operator"},
                                           {"status", "active"}, {"permissions", Json::object()}});
    ApiClient::Options options;
    options.baseUrl = standin.baseUrl();
    options.cache = cache.get();
    client = std::make_unique<ApiClient>(std::make_shared<QtHttpTransport>(), tokens, options);
    ApiClient::setInstance(client.get());
    ApiClient::Options clerkOptions;
    clerkOptions.baseUrl = standin.baseUrl();
    clerkClient = std::make_unique<ApiClient>(std::make_shared<QtHttpTransport>(),
                                              std::make_shared<StaticAuthTokens>(TokenResult::ok("tok-2")), clerkOptions);
    api = std::make_unique<IngestApi>(client.get());
    aws = std::make_unique<AwsSyncService>(api.get());
    EXPECT_TRUE(tallyStandin.start());
    prefs.setValue(AppConfig::kTallyUrlKey, tallyStandin.url());
    run(AppConfig::load());
    TallyServiceOptions to;
    to.stallLimit = std::chrono::milliseconds(20000);
    tally = std::make_unique<TallyService>(to);
    logger = std::make_unique<SyncLogger>(dir.filePath(u"synctime.md"_s));
  }
  // The company's models, read from Tally and sent to the cloud.
  void connectCompany() { synced_books::connectCompany(*tally, *aws, text(books().company.name)); }

 protected:
  ~SyncedMediumBooks() override {
    ApiClient::setInstance(nullptr);
    prefs.remove(AppConfig::kTallyUrlKey);
    run(AppConfig::load());
  }

  const sb::Books& books() const { return tallyStandin.books(); }
  QString company() const { return text(books().company.guid); }

  // A full sync of a fixture made with KeptSync connects the company first, and is put back from the
  // process's copy when there is one for where it starts from (`mode`).
  std::optional<QString> sync(bool full, Mode mode = Mode::Once, const QString& leaveOutLocal = QString()) {
    if (!keptKey.empty() && !connected) {
      connected = true;
      if (full)
        return syncKept(place(), local(), keptKey, true, [this] {
          connectCompany();
          return runSync(true);
        }, mode, leaveOutLocal);
      connectCompany();
    }
    return runSync(full);
  }
  Place place() { return {PgCluster::shared(), *routes.ingest, *aws, session, company()}; }
  Local local() { return {prefs, clock, {dir.path(), home.path()}, {AppConfig::kTallyUrlKey}}; }

  std::optional<QString> runSync(bool full) {
    SyncServiceDeps d;
    d.tally = tally.get();
    d.aws = aws.get();
    d.logger = logger.get();
    const sb::Company c = books().company;
    d.selectedCompany = [c]() -> QCoro::Task<std::optional<Json>> {
      co_return Json{{"company_guid", c.guid}, {"company_name", c.name}, {"starting_from", c.startingFrom},
                     {"ending_at", c.endingAt}};
    };
    d.accessGate = []() -> QCoro::Task<void> { co_return; };
    d.preflight = [](QString, QString) -> QCoro::Task<void> { co_return; };
    d.owner = []() -> QCoro::Task<SyncLogOwner> { co_return SyncLogOwner{u"ws-1"_s, u"me@example.com"_s}; };
    d.afterFullRun = [](QString) -> QCoro::Task<QString> { co_return u"skipped (test)"_s; };
    SyncService s(d);
    try {
      if (full)
        run(s.syncAllData([](double, QString) {}, false));
      else
        run(s.syncIncrementalData([](double, QString) {}));
      return std::nullopt;
    } catch (const std::exception& e) {
      return errorText(e);
    }
  }
  QString value(const QString& sql) {
    const auto r = PgCluster::shared().query(sql);
    EXPECT_FALSE(r.failed) << r.error.toStdString();
    return r.rows.empty() || !r.rows[0][0] ? QString() : *r.rows[0][0];
  }
  int importsSent() const {
    int n = 0;
    for (const QByteArray& r : tallyStandin.requests()) n += r.contains("<IMPORTDATA>");
    return n;
  }
  const sb::Voucher* keptOnce(const QString& remoteId) const {
    const sb::Voucher* found = nullptr;
    int n = 0;
    for (const auto& v : books().vouchers)
      if (v.remoteId == remoteId.toStdString()) {
        found = &v;
        ++n;
      }
    EXPECT_EQ(n, 1) << remoteId.toStdString();
    return found;
  }

  std::string keptKey;  // set by KeptSync
  bool connected = false;
  QTemporaryDir dir;
  tally_standin::TallyStandin tallyStandin;
  cloud_standin::CloudRoutes routes;
  cloud_standin::CloudStandin standin;
  std::unique_ptr<cloud_standin::IngestStore> store;
  std::unique_ptr<ApiClient> client;
  std::unique_ptr<ApiClient> clerkClient;
  std::unique_ptr<IngestApi> api;
  std::unique_ptr<AwsSyncService> aws;
  std::unique_ptr<TallyService> tally;
  std::unique_ptr<SyncLogger> logger;
};

}  // namespace synced_books
