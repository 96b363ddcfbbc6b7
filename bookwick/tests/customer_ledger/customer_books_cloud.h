#pragma once
// The cloud stand-in on a private PostgreSQL with the customer ledger and voucher calls, owner@example.com
// signed in on ws-1, the process's cloud client pointed at it, and the medium sample books uploaded as a sync
// sends them (the Tally stand-in's XML read back by the program's parser).
#include "services/api/http_transport.h"
#include "services/api/ingest_api.h"
#include "services/sync/aws_sync_service.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_parse_render.h"
#include "tests/api/api_test_support.h"
#include "tests/sales_bill/synced_books.h"

#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

namespace customer_books_cloud {

namespace sb = sample_books;
inline QString qs(const std::string& s) { return QString::fromStdString(s); }

inline const sb::Books& mediumBooks() {
  static const sb::Books b = sb::generate(11, sb::Size::Medium);
  return b;
}

class CustomerBooksCloud : public api_test::ApiFixture {
 public:
  // `moreRoutes`: route files a test needs beyond the customer ledger's.
  explicit CustomerBooksCloud(const std::vector<std::string>& moreRoutes = {}) {
    PgCluster& pg = PgCluster::shared();
    synced_books::clearTables(pg);
    store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
    EXPECT_TRUE(standin.listen());
    standin.addToken("tok-1", QStringLiteral("owner@example.com"));
    routes.ingest->store = store.get();
    std::vector<std::string> files{"workspaces", "ingest", "sales_bill_snapshot", "drilldown", "customer_vouchers",
                                   "cash_bank", "question_answers"};
    files.insert(files.end(), moreRoutes.begin(), moreRoutes.end());
    cloud_standin::wireRoutes(standin, routes, files);
    ApiClient::Options options;
    options.baseUrl = standin.baseUrl();
    options.cache = cache.get();
    client = std::make_unique<ApiClient>(std::make_shared<QtHttpTransport>(), tokens, options);
    ApiClient::setInstance(client.get());
    api = std::make_unique<IngestApi>(client.get());
    service = std::make_unique<AwsSyncService>(api.get());
  }
  ~CustomerBooksCloud() override { ApiClient::setInstance(nullptr); }

  // The medium books themselves are put back from the process's first upload of them when the store is
  // untouched (see synced_books.h); books a test made or changed are uploaded every time.
  void upload(const sb::Books& books) {
    company = qs(books.company.guid);
    const auto send = [&] { synced_books::sendMastersAndVouchers(*service, books); };
    if (&books == &mediumBooks())
      synced_books::syncOnce(place(), "the medium books of seed 11: masters, vouchers", false, send);
    else
      send();
  }

  // Where this fixture's uploads run, for synced_books.
  synced_books::Place place() { return {PgCluster::shared(), *routes.ingest, *service, session, company}; }

  cloud_standin::CloudRoutes routes;
  cloud_standin::CloudStandin standin;
  std::unique_ptr<cloud_standin::IngestStore> store;
  std::unique_ptr<ApiClient> client;
  std::unique_ptr<IngestApi> api;
  std::unique_ptr<AwsSyncService> service;
  QString company;
};

}  // namespace customer_books_cloud
