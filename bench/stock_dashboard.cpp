// The stock dashboard read over the large books (400 items, 100,000 vouchers) synced into the cloud stand-in,
// as on the books' last day over their last financial year:
//   (a) each route through the read, checks included (the dashboard by value, the full list, by quantity
//       within the most common unit, by sales, the usage of the most common unit's items, fast first, the
//       low-stock list of the last quarter and the busiest item's movement over it); goal: under 1 s;
//   (b) the full list's check, per row; goal: under 2 µs a row.
// The screens (the full list's first frame, "Show 10 more", "Show more items") are not built yet.
// Last run (shared machine; large books, 100,057 vouchers, 400 items, synced in 108 s), five runs, median (min):
// (a) dashboard 14.9 (14.6) ms, full list 16.0 (15.2), by quantity 14.5 (13.6), by sales 369.5 (354.9; 6,665.7 ms
// while it went through the Question Bank's sales answer, which reads every line of the period into memory),
// usage 299.7 (296.9), low stock 80.7 (78.1), the busiest item's movement (67 lines) 158.8 (152.7), all met;
// (b) 0.48 us a row, met.
//   bench_stock_dashboard   (VELMORA_BENCH_RUNS: runs per figure, 5 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_kit.h"
#include "kits/qb/stock_dashboard_api.h"
#include "kits/qb/stock_usage_api.h"
#include "kits/qb/low_stock_api.h"
#include "tests/home_figures/home_books_cloud.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace {

using namespace home_books_cloud;
using namespace Qt::StringLiterals;
using namespace bench_kit;

struct Cloud final : HomeBooksCloud {
  void TestBody() override {}
  void put(const sb::Books& b) { syncBooks(b); }
};

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int runs = std::max(1, qEnvironmentVariableIsSet("VELMORA_BENCH_RUNS") ? qEnvironmentVariableIntValue("VELMORA_BENCH_RUNS") : 5);
  const sb::Size size = sb::sizeFromName(qEnvironmentVariable("VELMORA_BENCH_BOOKS", u"large"_s).toStdString()).value_or(sb::Size::Large);

  QElapsedTimer total;
  total.start();
  auto cloud = std::make_unique<Cloud>();
  const sb::Books books = sb::generate(1, size);
  cloud->put(books);
  std::printf("%s books synced into the stand-in in %.1f s (%zu vouchers, %zu items)\n", sb::sizeName(size), total.nsecsElapsed() / 1e9,
              books.vouchers.size(), books.stockItems.size());
  const QDate last = day(books.company.endingAt);
  StockDashboardApi::Ask ask;
  ask.companyGuid = qs(books.company.guid);
  ask.fromDate = qs(ymd(QDate(last.month() >= 4 ? last.year() : last.year() - 1, 4, 1)));
  ask.toDate = qs(books.company.endingAt);
  ask.asOnDate = ask.toDate;

  struct Route {
    const char* name;
    QString sort;
    bool all;
    std::vector<double> ms;
  };
  std::vector<Route> routes{{"dashboard", u"high_value"_s, false, {}},
                            {"full list", u"low_value"_s, true, {}},
                            {"by quantity", u"high_qty"_s, false, {}},
                            {"by sales", u"high_selling"_s, false, {}}};
  Json full;
  for (int r = 0; r < runs; ++r)
    for (Route& route : routes) {
      StockDashboardApi::Ask a = ask;
      a.sort = route.sort;
      a.all = route.all;
      QElapsedTimer t;
      t.start();
      Json reply = testing_support::run(StockDashboardApi().read(a));
      route.ms.push_back(msSince(t));
      if (route.all) full = std::move(reply);
    }

  StockUsageApi::Ask usage{ask.companyGuid, ask.fromDate, ask.toDate, u"fast"_s, std::nullopt};
  usage.unit = QString::fromStdString(testing_support::run(StockUsageApi().read(usage))["units"][0]["unit"].get<std::string>());
  std::vector<double> usageMs;
  for (int r = 0; r < runs; ++r) {
    QElapsedTimer t;
    t.start();
    testing_support::run(StockUsageApi().read(usage));
    usageMs.push_back(msSince(t));
  }

  // The low-stock list of the last quarter, and the movement of its busiest item.
  const QString quarterFrom = qs(ymd(last.addMonths(-3).addDays(1)));
  std::map<std::string, int> lineCount;
  for (const sb::Voucher& v : books.vouchers)
    if (!v.isCancelled && !v.isOptional && !v.isDeleted && qs(v.date) >= quarterFrom && qs(v.date) <= ask.toDate)
      for (const sb::StockLine& l : v.stockLines) ++lineCount[l.itemName];
  const auto busiest = std::max_element(lineCount.begin(), lineCount.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
  QString busiestGuid;
  for (const sb::StockItem& i : books.stockItems)
    if (i.name == busiest->first) busiestGuid = qs(i.guid);
  std::vector<double> lowMs, movementMs;
  const LowStockApi low;
  for (int r = 0; r < runs; ++r) {
    QElapsedTimer t;
    t.start();
    testing_support::run(low.read(ask.companyGuid, quarterFrom, ask.toDate, u"low"_s, u"ascending"_s));
    lowMs.push_back(msSince(t));
    t.start();
    testing_support::run(low.movement(ask.companyGuid, quarterFrom, busiestGuid, ask.toDate));
    movementMs.push_back(msSince(t));
  }

  StockDashboardApi::Ask fullAsk = ask;
  fullAsk.sort = u"low_value"_s;
  fullAsk.all = true;
  const size_t rows = full["stock"]["rows"].size();
  std::vector<double> perRow;
  for (int r = 0; r < runs; ++r) {
    QElapsedTimer t;
    t.start();
    for (int k = 0; k < 20; ++k) StockDashboardApi::validate(full, fullAsk);
    perRow.push_back(double(t.nsecsElapsed()) / 1e3 / 20 / double(std::max<size_t>(1, rows)));
  }

  std::printf("(a) routes (goal < 1 s):");
  for (const Route& route : routes)
    std::printf(" %s %.1f ms (min %.1f) %s;", route.name, median(route.ms), *std::min_element(route.ms.begin(), route.ms.end()),
                verdict(median(route.ms) < 1000));
  std::printf(" usage (%s) %.1f ms (min %.1f) %s", qPrintable(*usage.unit), median(usageMs), *std::min_element(usageMs.begin(), usageMs.end()),
              verdict(median(usageMs) < 1000));
  std::printf("; low stock %.1f ms (min %.1f) %s; movement of %s (%d lines) %.1f ms (min %.1f) %s", median(lowMs),
              *std::min_element(lowMs.begin(), lowMs.end()), verdict(median(lowMs) < 1000), busiest->first.c_str(), busiest->second,
              median(movementMs), *std::min_element(movementMs.begin(), movementMs.end()), verdict(median(movementMs) < 1000));
  std::printf("\n(b) full list check: %.2f us a row (%zu rows) (goal < 2 us): %s\n", median(perRow), rows, verdict(median(perRow) < 2));
  return 0;
}
