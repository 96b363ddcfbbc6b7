// A workspace's cloud stand-in keeping its stored rows on the shared PostgreSQL (emptied first), with the
// ingest routes and the routes a bench wires beside them, and the seventh large sample books synced into it
// as the connector reads them from Tally: groups, voucher types and ledgers (and the vouchers, in batches of
// 500, when asked), their references resolved.
#pragma once

#include "services/api/ingest_api.h"
#include "services/sync/aws_sync_service.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_parse_render.h"
#include "tests/support/test_support.h"
#include "tests/support/workspace_cloud.h"

#include <QString>
#include <memory>

namespace bench_ingest_books {

struct IngestBooksCloud {
  WorkspaceCloud cloud;
  std::shared_ptr<cloud_standin::IngestCloud> ingest = std::make_shared<cloud_standin::IngestCloud>();
  std::unique_ptr<cloud_standin::IngestStore> store;

  // `wire(standin, ingest)` registers the routes the bench reads beside the ingest ones.
  template <class Wire>
  explicit IngestBooksCloud(Wire&& wire) {
    PgCluster& pg = PgCluster::shared();
    pg.exec(QStringLiteral("DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases"));
    store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
    ingest->store = store.get();
    ingest->workspaces = cloud.book;
    cloud_standin::registerIngestRoutes(cloud.standin, ingest);
    wire(cloud.standin, ingest);
    testing_support::run(cloud.service->selectAccount(cloud.membershipOf("ws-1")));
  }

  sample_books::Books syncLargeBooks(bool vouchers) {
    const auto text = [](const std::string& s) { return QString::fromStdString(s); };
    sample_books::Books books = sample_books::generate(7, sample_books::Size::Large);
    const QString co = text(books.company.guid);
    IngestApi ingestApi(cloud.client.get());
    AwsSyncService sync(&ingestApi);
    testing_support::run(sync.syncGroupModels(TallyXmlParser::parseGroups(text(tally_render::groups(books)), co), co));
    testing_support::run(sync.syncVoucherTypeModels(TallyXmlParser::parseVoucherTypes(text(tally_render::voucherTypes(books))), co));
    testing_support::run(sync.syncLedgerModels(TallyXmlParser::parseLedgers(text(tally_render::ledgers(books))), co));
    if (vouchers)
      for (const std::string& batch : tally_render::voucherBatches(books, 500))
        testing_support::run(sync.syncVoucherModels(TallyXmlParser::parseVouchers(text(batch)), co));
    testing_support::run(sync.resolveForeignKeys(co));
    return books;
  }
};

}  // namespace bench_ingest_books
