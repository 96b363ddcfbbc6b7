// The sales-bill fixture's cloud stand-in with the drill-down routes, as the ledger page benches read it, and
// their request: the ledger with the most lines, over both years.
#pragma once

#include "standins/cloud/ingest/drilldown_routes.h"
#include "bench_books.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "widgets/universal_drilldown/universal_drilldown_service.h"

#include <memory>

namespace bench_cloud {

struct DrilldownCloud final : sales_bill_cloud::SalesBillCloud {
  DrilldownCloud() {
    cloud_standin::registerDrilldownRoutes(standin, cloud, std::make_shared<cloud_standin::DrilldownSwitches>());
  }
  void TestBody() override {}
};

inline UniversalLedgerRequest busiestLedgerRequest(const DrilldownCloud& cloud, const sample_books::Books& books) {
  UniversalLedgerRequest request;
  request.companyGuid = cloud.company;
  request.companyName = QStringLiteral("Bench company");
  request.ledgerName = QString::fromStdString(bench_books::mostLines(bench_books::linesPerLedger(books))->first);
  request.period = {QString::fromStdString(books.company.startingFrom), QString::fromStdString(books.company.endingAt)};
  return request;
}

}  // namespace bench_cloud
