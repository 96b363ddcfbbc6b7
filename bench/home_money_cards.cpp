// The home money cards' reads at scale. The sample books (large by default) go into the cloud stand-in as a
// sync sends them; the sales dashboard over the whole books and both outstanding sides on the books' last
// day are fetched once, then each run times the program alone: the replies read and checked into the sales
// snapshot (every ranked customer, item and sales ledger) and the two outstanding snapshots (every party).
// Goal: under 5 µs a row.
// Last run (15 cores shared with other builds, load 11.6 before, 6.7 after): large books, 100,000 vouchers; sales
// 1,603 rows 0.21 µs a row, met; receivables 1,200 parties 0.43 µs a row, met; payables 300 parties 0.62 µs, met.
//
//   bench_home_money_cards   (VELMORA_BENCH_RUNS: runs per figure, 9 by default; VELMORA_BENCH_BOOKS)
#include "kits/report/onb_outstanding.h"
#include "bench_books.h"
#include "bench_kit.h"
#include "kits/report/onb_sales_repository.h"
#include "standins/cloud/ingest/home_money_routes.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

struct Cloud final : SalesBillCloud {
  Cloud() {
    cloud_standin::registerSalesDashboardRoutes(standin, cloud);
    cloud_standin::registerHomeMoneyRoutes(standin, cloud);
  }
  void TestBody() override {}
  Json ask(const char* name, Json args) { return testing_support::run(client->rpc(QString::fromLatin1(name), std::move(args))); }
};

using bench_kit::median;

template <typename F>
double microsPerRow(int runs, size_t rows, F&& f) {
  std::vector<double> per;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    per.push_back(double(t.nsecsElapsed()) / 1e3 / double(std::max<size_t>(rows, 1)));
  }
  return median(per);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const auto [runs, size] = bench_kit::asked(9);
  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_books::uploadMastersThenVouchers<Cloud>);

  const QString company = cloud->company;
  const OnbPeriod period = OnbPeriod::custom(QDate::fromString(qs(books.company.startingFrom), u"yyyyMMdd"_s),
                                             QDate::fromString(qs(books.company.endingAt), u"yyyyMMdd"_s));
  const Json selection = onbSalesSelection(company, period);
  const Json sales = cloud->ask("getFinalSalesDashboard", selection);
  const QString asOn = qs(books.company.endingAt);
  const Json dash = cloud->ask("getFinalReceivablesDashboard", {{"companyGuid", company.toStdString()}, {"asOnDate", asOn.toStdString()}});
  std::vector<std::pair<OnbOsKey, Json>> ageing;
  for (const auto& [clock, text] : {std::pair{OnbAgeClock::pastDue, "due_date"}, std::pair{OnbAgeClock::sinceBill, "bill_date"}})
    ageing.emplace_back(OnbOsKey{OnbOsView::afterPayments, clock},
                        cloud->ask("getFinalReceivablesAgeing", {{"company_guid", company.toStdString()}, {"from_date", books.company.startingFrom},
                                                                 {"to_date", asOn.toStdString()}, {"method", "fifo_adjusted"}, {"clock", text}}));
  const auto payables = [&](const char* clock) {
    return cloud->ask("getFinalPayablesDashboard", {{"company_guid", company.toStdString()}, {"as_on", asOn.toStdString()}, {"view", "summary"},
                                                    {"method", "fifo_adjusted"}, {"clock", clock}});
  };
  const Json due = payables("due_date"), bill = payables("bill_date");

  const OnbSalesSnapshot s = onbReadSalesSnapshot(sales, selection, period);
  const size_t salesRows = s.rankedCustomers.size() + s.rankedItems.size() + s.rankedLedgers.size();
  const OnbOutstandingSnapshot r = onbReadReceivables(dash, ageing, false, company, asOn, false);
  const OnbOutstandingSnapshot p = onbReadPayables(due, bill, company, asOn);
  const size_t recRows = r.parties.size() + r.creditParties.size(), payRows = p.parties.size() + p.creditParties.size();

  const double salesUs = microsPerRow(runs, salesRows, [&] { (void)onbReadSalesSnapshot(sales, selection, period); });
  const double recUs = microsPerRow(runs, recRows, [&] { (void)onbReadReceivables(dash, ageing, false, company, asOn, false); });
  const double payUs = microsPerRow(runs, payRows, [&] { (void)onbReadPayables(due, bill, company, asOn); });
  const auto verdict = [](double us) { return us < 5.0 ? "met" : "NOT met"; };
  std::printf("sales snapshot: %zu rows (%zu customers, %zu items, %zu ledgers), %.3f us a row: %s\n", salesRows,
              s.rankedCustomers.size(), s.rankedItems.size(), s.rankedLedgers.size(), salesUs, verdict(salesUs));
  std::printf("receivables snapshot: %zu parties, %.3f us a row: %s\n", recRows, recUs, verdict(recUs));
  std::printf("payables snapshot: %zu parties, %.3f us a row: %s\n", payRows, payUs, verdict(payUs));
  return 0;
}
