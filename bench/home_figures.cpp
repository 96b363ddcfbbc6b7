// The home boxes' cloud answers at scale. The sample books (large by default) go into the cloud stand-in's
// PostgreSQL as a sync sends them, with the stock closings of every month end; then each home route is asked
// over the books' second financial year as the home asks it, through the cloud client, and timed from the
// request to the reply read. Goal: under 5 µs per voucher of the period.
// Last runs (15 shared cores), large books, 49,789 vouchers in the year, at load 11 to 17: sales summary
// 2.08 µs a voucher, purchase 3.89, profit 3.78, sales and income 0.70, where the money went 4.83, stock
// headline 0.07, cash period 2.83: all met. In the same sitting, before the cash and bank closings read the
// stored columns and the purchase overview read its vouchers once with its other reads beside them, the
// purchase overview read 10.54 and the cash period 11.65 (NOT met), the replies byte for byte the same.
// The purchase overview then read the Purchase ledgers' lines of the period twice (for its vouchers, and
// again for the ledgers' flow) and copied every row of its vouchers' reads: the flow is now made from the
// vouchers, their reads are taken in place, and the period's keys are read beside the lines. Seven runs on two
// bench cores of the shared machine, before and after taken in turn (min / median / max): before 3.54 / 4.39 /
// 5.03 us a voucher (5.03 NOT met), after 2.57 / 3.19 / 3.56 us a voucher (goal under 5): met, the replies
// byte for byte the same over every period the dump asks.
// A route that gives no reply fails the bench.
//
//   bench_home_figures   (VELMORA_BENCH_RUNS: runs per route, 7 by default; VELMORA_BENCH_BOOKS;
//                         VELMORA_BENCH_DUMP: a file that gets each route's reply, one line each, to compare)
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "bench_books.h"
#include "bench_kit.h"
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/question_answers.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "bench_closing_books.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

struct Cloud final : SalesBillCloud {
  Cloud() {
    cloud_standin::registerSalesDashboardRoutes(standin, cloud);
    cloud_standin::registerCashBankRoutes(standin, cloud, std::make_shared<cloud_standin::CashBankSwitches>());
    auto catalogue = std::make_shared<cloud_standin::QuestionCatalogue>(cloud_standin::sampleQuestionCatalogue());
    cloud_standin::addHomeFigureQuestions(*catalogue);
    cloud_standin::registerQuestionAnswerRoutes(standin, cloud, catalogue);
    cloud_standin::registerHomeFiguresRoutes(standin, cloud, switches);
    cloud_standin::registerPurchaseQuestionRoutes(standin, cloud, switches);
  }
  void TestBody() override {}
  Json ask(const char* name, const Json& args) { return testing_support::run(client->rpc(QString::fromLatin1(name), args)); }
  std::shared_ptr<cloud_standin::HomeFiguresSwitches> switches = std::make_shared<cloud_standin::HomeFiguresSwitches>();
};

using bench_books::ymd;
using bench_books::day;

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const auto [runs, size] = bench_kit::asked(7);
  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_closing_books::syncWithClosings);

  // The second financial year, compared with the first as the home compares it.
  const std::string from = ymd(day(books.company.startingFrom).addYears(1)), to = books.company.endingAt;
  const std::string cf = books.company.startingFrom, ct = ymd(day(from).addDays(-1));
  std::size_t vouchers = 0;
  for (const sb::Voucher& v : books.vouchers)
    if (v.date >= from && v.date <= to) ++vouchers;
  const std::string co = cloud->company.toStdString();
  struct Route {
    const char* label;
    const char* call;
    Json args;
  };
  const auto routesOver = [&co](const std::string& from, const std::string& to, const std::string& cf, const std::string& ct) {
    return std::vector<Route>{
        {"sales summary", "getFinalSalesSummary",
         {{"companyGuid", co}, {"fromDate", from}, {"toDate", to}, {"compareFromDate", cf}, {"compareToDate", ct}}},
        {"purchase overview", "getFinalPurchaseQuestion",
         {{"question_id", "purchase.overview"}, {"company_guid", co}, {"from_date", from}, {"to_date", to}, {"search", ""}, {"offset", 0}, {"limit", 10}}},
        {"profit statement", "getFinalProfit", {{"company_guid", co}, {"from_date", from}, {"to_date", to}}},
        {"sales and income", "getFinalSalesIncomeQuestion",
         {{"question_id", "sales_income.overview"}, {"company_guid", co}, {"from_date", from}, {"to_date", to}, {"limit", 10}, {"offset", 0}}},
        {"where money went", "getFinalQuestionAnswer",
         {{"questionId", "expenses.money_went"}, {"companyGuid", co}, {"fromDate", from}, {"toDate", to}, {"selections", Json::object()}}},
        {"stock headline", "getFinalStockHeadline", {{"companyGuid", co}, {"asOnDate", to}}},
        {"cash period", "getFinalBusinessQuestion",
         {{"report_id", "cash_bank.period_summary.v1"}, {"company_guid", co}, {"from_date", from}, {"to_date", to}, {"money_scope", "all"}}},
    };
  };
  const std::vector<Route> routes = routesOver(from, to, cf, ct);
  std::printf("period %s-%s: %zu vouchers\n", from.c_str(), to.c_str(), vouchers);
  bool allMet = true;
  std::ofstream dump;
  if (const QString path = qEnvironmentVariable("VELMORA_BENCH_DUMP"); !path.isEmpty()) dump.open(path.toStdString());
  for (const Route& r : routes) {
    const Json first = cloud->ask(r.call, r.args);  // also warms the server's caches
    if (!first.is_object()) {
      std::printf("  %s: no reply\n", r.label);
      return 1;
    }
    if (dump.is_open()) dump << r.label << '\t' << first.dump() << '\n';
    std::vector<double> us;
    for (int i = 0; i < runs; ++i) {
      QElapsedTimer t;
      t.start();
      const Json reply = cloud->ask(r.call, r.args);
      us.push_back(double(t.nsecsElapsed()) / 1e3);
      if (!reply.is_object()) {
        std::printf("  %s: no reply\n", r.label);
        return 1;
      }
    }
    std::sort(us.begin(), us.end());
    const double per = us[us.size() / 2] / double(std::max<std::size_t>(vouchers, 1));
    const bool met = per < 5.0;
    allMet = allMet && met;
    std::printf("%-18s %8.1f ms, %.2f us a voucher: %s\n", r.label, us[us.size() / 2] / 1e3, per, met ? "met" : "NOT met");
  }
  std::printf("all routes: %s\n", allMet ? "met" : "NOT met");
  if (dump.is_open()) {
    // Other periods for the comparison alone: the first year, the whole books, and spans that start and end
    // inside a month (the stock then moves by the vouchers since the last month end).
    const QDate start = day(books.company.startingFrom);
    const std::vector<std::pair<std::string, std::string>> periods{{cf, ct},
                                                                   {cf, to},
                                                                   {ymd(start.addDays(45)), ymd(start.addDays(200))},
                                                                   {ymd(start.addDays(400)), ymd(start.addDays(417))},
                                                                   {ymd(start.addDays(1)), ymd(start.addDays(1))}};
    for (const auto& [f, t] : periods)
      for (const Route& r : routesOver(f, t, ymd(day(f).addYears(-1)), ymd(day(t).addYears(-1))))
        dump << r.label << ' ' << f << '-' << t << '\t' << cloud->ask(r.call, r.args).dump() << '\n';
  }
  return 0;
}
