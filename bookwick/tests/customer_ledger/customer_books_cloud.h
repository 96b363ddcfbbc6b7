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
#include "tests/support/standin_books.h"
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

class CustomerBooksCloud : public standin_books::StandinCloud {
 public:
  // `moreRoutes`: route files a test needs beyond the customer ledger's.
  explicit CustomerBooksCloud(const std::vector<std::string>& moreRoutes = {})
      : StandinCloud(routeFiles(moreRoutes)) {}

  static std::vector<std::string> routeFiles(const std::vector<std::string>& moreRoutes) {
    std::vector<std::string> files{"workspaces", "ingest", "sales_bill_snapshot", "drilldown", "customer_vouchers",
                                   "cash_bank", "question_answers"};
    files.insert(files.end(), moreRoutes.begin(), moreRoutes.end());
    return files;
  }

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

  QString company;
};

}  // namespace customer_books_cloud
