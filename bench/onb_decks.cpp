// The decks' reads at scale. The sample books (large by default) go into the cloud stand-in as a sync sends
// them; then each run times the program alone where no server is involved, and the stand-in's part where one is:
// - the SQLite-to-PostgreSQL rewrite of a 4 KB statement, goal under 20 µs;
// - runReadQuery of a 1,000-row page through the stand-in, goal under 200 ms;
// - a reveal of the customers card over 10,000 ranked rows (the next 10 listed, both cards' rows updated),
//   goal under 16 ms.
// Figures are min and median over the runs.
// Last runs (shared machine, load 18-21), after the rewrite became one walk over the text: rewrite min
// 7.8-7.9 us, median 9.6-9.9 us, met (the token walk before it: min 15.7-29.2 us, median 31-35 us); reveal
// median 0.25-0.26 ms, met. Earlier, medium books (the large books' sync ran out of disk on this machine):
// runReadQuery of a 1,000-row page min 44-48 ms, median 48-81 ms, met.
//
//   bench_onb_decks   (VELMORA_BENCH_RUNS: runs per figure, 9 by default; VELMORA_BENCH_BOOKS)
#include "kits/report/onb_remote_db.h"
#include "screens/onb_decks/onb_swipe_sales.h"
#include "standins/cloud/ingest/read_query_route.h"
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
  Cloud() { cloud_standin::registerReadQueryRoute(standin, cloud); }
  void TestBody() override {}
};

struct Figures {
  double min = 0;
  double median = 0;
};

template <typename F>
Figures time(int runs, F&& f) {
  std::vector<double> per;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    per.push_back(double(t.nsecsElapsed()));
  }
  std::sort(per.begin(), per.end());
  return {per.front(), per[per.size() / 2]};
}

// A statement of about 4 KB with every rewrite, comments and quoted texts holding hyphens.
QString fourKbStatement() {
  QString sql = u"SELECT v.voucher_guid, CAST(e.amount AS REAL) AS amount, CHAR(10) AS nl -- the lines\n"_s;
  while (sql.size() < 4000)
    sql += u"  , CASE WHEN e.ledger_name = 'Sales -- 18%' THEN CAST(e.amount AS REAL) ELSE 0 END AS x -- part\n"_s;
  return sql + u"FROM vouchers v JOIN voucher_ledger_entries e ON e.voucher_guid = v.voucher_guid"
               " WHERE v.company_guid = ? ORDER BY v.date LIMIT -1 OFFSET 0"_s;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = std::max(1, qEnvironmentVariableIsSet("VELMORA_BENCH_RUNS") ? qEnvironmentVariableIntValue("VELMORA_BENCH_RUNS") : 9);
  const sb::Size size = sb::sizeFromName(qEnvironmentVariable("VELMORA_BENCH_BOOKS", u"large"_s).toStdString()).value_or(sb::Size::Large);

  const QString statement = fourKbStatement();
  const Figures rewrite = time(std::max(runs, 200), [&] { (void)onbToPostgres(statement); });
  std::printf("rewrite of a %lld-character statement: min %.2f us, median %.2f us (goal under 20 us): %s\n",
              static_cast<long long>(statement.size()), rewrite.min / 1e3, rewrite.median / 1e3,
              rewrite.median / 1e3 < 20 ? "met" : "NOT met");

  {
    // A deck over a snapshot of 10,000 ranked customers, revealed step by step.
    Json rows = Json::array();
    for (int i = 0; i < 10000; ++i) rows.push_back({{"label", "CUSTOMER " + std::to_string(i)}, {"amount", 1e7 - i}});
    const auto answer = [rows](QString, Json a) -> QCoro::Task<Json> {
      Json r{{"page_id", "sales.dashboard"},
             {"selection", {{"company_guid", a["companyGuid"]}, {"from_date", a["fromDate"]}, {"to_date", a["toDate"]},
                            {"previous_from_date", a["compareFromDate"]}, {"previous_to_date", a["compareToDate"]}}}};
      r["summary"] = {{"net_sales", 1e9}, {"gross_sales", 1e9}, {"gst", 0}, {"invoice_value", 1e9}, {"bills", 10000}};
      r["contribution"] = {{"tabs", Json::array({{{"id", "customers"}, {"sections", Json::array({{{"id", "customer"}, {"rows", rows}}})}}})}};
      co_return r;
    };
    auto route = makeCallRoute(answer);
    OnbSalesRepository repository(std::make_shared<OnbRemoteDb>(u"C1"_s, route, route));
    OnbSalesSwipeState deck;
    deck.setRepository(&repository);
    deck.setCompanyGuid(u"C1"_s);
    deck.start();
    while (deck.body() == OnbSalesSwipeState::Body::Skeleton) QCoreApplication::processEvents();
    const Figures reveal = time(std::max(runs, 20), [&] { deck.revealMore(int(OnbRankKind::party)); });
    std::printf("reveal on 10,000 ranked rows (to %zu listed): min %.2f ms, median %.2f ms (goal under 16 ms): %s\n",
                deck.parties()->view().rows.size(), reveal.min / 1e6, reveal.median / 1e6,
                reveal.median / 1e6 < 16 ? "met" : "NOT met");
  }

  QElapsedTimer total;
  total.start();
  auto cloud = std::make_unique<Cloud>();
  const sb::Books books = sb::generate(1, size);
  cloud->company = qs(books.company.guid);
  cloud->uploadMasters(books);
  cloud->uploadVouchers(books);
  std::printf("%s books synced into the stand-in in %.1f s (%zu vouchers)\n", sb::sizeName(size), total.nsecsElapsed() / 1e9,
              books.vouchers.size());

  const auto route = makeCallRoute([c = cloud->client.get()](QString name, Json params) -> QCoro::Task<Json> {
    auto asking = c->rpc(std::move(name), std::move(params));
    co_return co_await std::move(asking);
  });
  OnbRemoteDb db(cloud->company, route, route);
  const QString page =
      u"SELECT ledger_name, amount, voucher_guid FROM voucher_ledger_entries WHERE company_guid = ? ORDER BY voucher_guid, ledger_name LIMIT 1000 OFFSET ?"_s;
  size_t rows = 0;
  // The first read makes the reader's views; the runs time reads after it.
  rows = testing_support::run(db.rawQuery(page, Json::array({cloud->company.toStdString(), 0}))).size();
  int run = 0;
  const Figures read = time(runs, [&] {
    // Another page each run, so the client's saved answers never serve one.
    const int offset = 13 * ++run;
    rows = testing_support::run(db.rawQuery(page, Json::array({cloud->company.toStdString(), offset}))).size();
  });
  std::printf("runReadQuery of a %zu-row page: min %.1f ms, median %.1f ms (goal under 200 ms): %s\n", rows, read.min / 1e6,
              read.median / 1e6, read.median / 1e6 < 200 ? "met" : "NOT met");
  return 0;
}
