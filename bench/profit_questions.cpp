// The profit questions' cloud answers at scale. The sample books (large by default, 100,000 vouchers) go into
// the cloud stand-in's PostgreSQL as a sync sends them, with the stock closings of every month end; then each
// profit route is asked over the books' second financial year (against the first where two periods are
// compared) through the cloud client and timed from the request to the reply read. Goal: each under 2 s.
// The monthly reply (twelve embedded answers) is also checked as the monthly read checks it, timed alone.
// Last run (15 shared cores, builds beside it), large books, 100,000 vouchers: statement 1.04 s, monthly 1.14 s,
// cash 1.03 s, a ledger's drill 0.04 s: met; comparison 2.30 s, growth 2.26 s, change reasons 2.29 s: NOT met
// (two years of lines joined to their vouchers, about 0.9 s of it; the sort in the database's collation, 0.3 to
// 0.5 s a year, is now a sort by bytes). The monthly check: 8 µs.
//
//   bench_profit_questions   (VELMORA_BENCH_RUNS: runs per route, 5 by default; VELMORA_BENCH_BOOKS)
#include "final/question_bank/question_api/monthly_profit_api.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

struct Cloud final : SalesBillCloud {
  Cloud() { cloud_standin::wireRoutes(standin, routes, {"home_figures", "profit_questions"}); }
  void TestBody() override {}
  Json ask(const char* name, const Json& args) { return testing_support::run(client->rpc(QString::fromLatin1(name), args)); }
};

std::string ymd(const QDate& d) { return d.toString(u"yyyyMMdd"_s).toStdString(); }
QDate day(const std::string& s) { return QDate::fromString(qs(s), u"yyyyMMdd"_s); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = std::max(1, qEnvironmentVariableIsSet("VELMORA_BENCH_RUNS") ? qEnvironmentVariableIntValue("VELMORA_BENCH_RUNS") : 5);
  const sb::Size size = sb::sizeFromName(qEnvironmentVariable("VELMORA_BENCH_BOOKS", u"large"_s).toStdString()).value_or(sb::Size::Large);
  QElapsedTimer total;
  total.start();
  auto cloud = std::make_unique<Cloud>();
  const sb::Books books = sb::generate(1, size);
  cloud->company = qs(books.company.guid);
  cloud->uploadMasters(books);
  cloud->uploadVouchers(books);
  QStringList guids;
  for (const sb::StockItem& i : books.stockItems) guids << qs(i.guid);
  QList<StockItemClosingData> closings;
  for (QDate d = day(books.company.startingFrom).addDays(-1); ymd(d) <= books.company.endingAt; d = QDate(d.year(), d.month(), 1).addMonths(2).addDays(-1)) {
    const std::vector<sb::ItemClosing> items = sb::stockClosings(books, ymd(d));
    for (size_t i = 0; i < items.size(); ++i)
      closings.append({guids[qsizetype(i)], double(items[i].rate) / 100.0, double(items[i].quantity) / 1000.0, double(items[i].value) / 100.0,
                       qs(ymd(d))});
  }
  testing_support::run(cloud->service->syncStockItemClosingModels(guids, closings, cloud->company, std::nullopt));
  testing_support::run(cloud->service->setCompanySyncProcess(cloud->company, u"complete"_s));
  std::printf("%s books synced into the stand-in in %.1f s (%zu vouchers)\n", sb::sizeName(size), total.nsecsElapsed() / 1e9,
              books.vouchers.size());

  const std::string from = ymd(day(books.company.startingFrom).addYears(1)), to = books.company.endingAt;
  const std::string pf = books.company.startingFrom, pt = ymd(day(from).addDays(-1));
  const std::string co = cloud->company.toStdString();
  const Json period{{"company_guid", co}, {"from_date", from}, {"to_date", to}};
  Json compared = period;
  compared["previous_from_date"] = pf;
  compared["previous_to_date"] = pt;
  const Json cash = cloud->ask("getFinalProfitCash", period);
  Json drill = period;
  for (const Json& s : cash["sections"])
    for (const Json& c : s["rows"])
      if (!drill.contains("ledger_guid") && !c["ledgers"].empty()) {
        drill["component_id"] = c["id"];
        drill["ledger_guid"] = c["ledgers"][0]["ledger_guid"];
        drill["source_fingerprint"] = cash["source_fingerprint"];
      }
  const std::pair<const char*, Json> routes[] = {
      {"getFinalProfit", period},          {"getFinalMonthlyProfit", period},        {"getFinalProfitComparison", compared},
      {"getFinalProfitGrowth", compared},  {"getFinalProfitChangeReasons", compared}, {"getFinalProfitCash", period},
      {"getFinalProfitCashDrill", drill},
  };
  bool allMet = true;
  for (const auto& [call, args] : routes) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
      QElapsedTimer t;
      t.start();
      const Json reply = cloud->ask(call, args);
      ms.push_back(double(t.nsecsElapsed()) / 1e6);
      if (!reply.is_object()) std::printf("  %s: no reply\n", call);
    }
    std::sort(ms.begin(), ms.end());
    const bool met = ms[ms.size() / 2] < 2000;
    allMet = allMet && met;
    std::printf("%-28s %8.1f ms: %s\n", call, ms[ms.size() / 2], met ? "met" : "NOT met");
  }
  // The monthly reply's check, as the monthly page runs it on every accepted reply.
  const Json monthly = cloud->ask("getFinalMonthlyProfit", period);
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < runs; ++i) MonthlyProfitApi::validate(monthly, period);
  std::printf("%-28s %8.3f ms (%zu months)\n", "monthly reply checked", double(t.nsecsElapsed()) / 1e6 / runs, monthly["months"].size());
  std::printf("all routes: %s\n", allMet ? "met" : "NOT met");
  return 0;
}
