// The sales dashboard at scale. The sample books (large by default: 100,000 vouchers) go into the cloud
// stand-in's PostgreSQL as a sync sends them; then, for the books' second financial year against the first:
// each route from the request to the reply read (goal under 1 s); the reply test of a dashboard with every
// customer, per row (goal under 2 µs); the page offscreen at 390x844 from the reply handed back to the first
// frame with every customer against the 3-row case (goal at most twice); a keystroke in the search to the
// frame that shows it (goal under 16 ms); and the drill at a limit of 1,000 against 10 (goal at most twice).
// Also the dashboard with every customer right after a sync (one voucher sent again before each run), when
// nothing read before is kept: its worst case. Last runs on the final code (15 shared cores, load 13-28 from
// other helpers' builds), large books, 100,000 vouchers and 600 customers, medians of 3 in each of two runs:
// summary 188-305 ms, contribution 30-39 ms, dashboard 218-254 ms, with every customer 251-282 ms, and after
// a sync 727-787 ms (least 584): met; drill 19-36 ms, voucher 12-14 ms: met; the reply test 0.33-0.51 µs a
// row: met; first frame 27.9-30.5 ms with 3 rows against 42.6-50.3 ms with 1,200: met; a keystroke 9.6 ms
// at worst: met; the drill at 1,000 vouchers 35-41 ms against 25-27 ms at 10: met. The windows read (the
// period's sales and credit notes with their lines) are kept for the books version (a count a trigger
// raises with every write to the stored rows), so the pages' reads one after another share them; a window's
// item lines, the comparison window and the home figures' summary are read at once over side connections.
//
//   bench_sales_dashboard   (VELMORA_BENCH_RUNS: runs, 3 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench/bench_kit.h"
#include "bench_books.h"
#include "bench_app.h"
#include "bench_cloud.h"
#include "sales_bill_clouds.h"
#include "bench_kit.h"
#include "final/home/sales/final_sales_screen.h"
#include "kits/home/final_sales_dashboard_api.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qml_harness.h"

#include <qcoro/qcorotimer.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;
using bench_kit::median;
using bench_kit::msSince;
using bench_kit::verdict;

using Cloud = bench_cloud::SalesCloud;

using bench_books::ymd;
using bench_books::day;

// The page with a canned reply for every call, from the reply handed back to the frame that shows the rows.
double firstFrame(const QString& co, const QString& from, const QString& to, const Json& contribution, const Json& dashboard,
                  const Json& summary) {
  QElapsedTimer replied;
  bool answered = false;
  const CallRoutePtr route = makeCallRoute([&](QString name, Json) -> QCoro::Task<Json> {
    co_await QCoro::sleepFor(std::chrono::milliseconds(200));
    if (name == FinalSalesDashboardApi::kSummaryCall) co_return Json(summary);
    if (name == FinalSalesDashboardApi::kContributionCall) {
      answered = true;
      replied.start();
      co_return Json(contribution);
    }
    co_await QCoro::sleepFor(std::chrono::milliseconds(60000));
    co_return Json(dashboard);
  });
  QmlHarness h;
  FinalSalesScreenState* state = nullptr;
  h.load(QUrl(u"qrc:/Velmora/Final/Sales/FinalSalesScreen.qml"_s),
         {{u"companyGuid"_s, co}, {u"companyName"_s, u"Sample Books"_s}, {u"fromDate"_s, from}, {u"toDate"_s, to},
          {u"call"_s, QVariant::fromValue(route)}},
         QSize(390, 844), [&](QObject* st) {
           state = qobject_cast<FinalSalesScreenState*>(st);
           if (!state) return;
           SalesServices quiet;
           quiet.open = [](const QString&, const QVariantMap&) {};
           state->setServices(quiet);
         });
  if (!state || !h.window()) return -1;
  bool drawn = false;
  double frame = -1;
  QObject::connect(h.window(), &QQuickWindow::frameSwapped, h.window(), [&] {
    if (!drawn && answered && state->hasData()) {
      drawn = true;
      frame = msSince(replied);
    }
  });
  h.window()->show();
  bench_kit::spinUntil([&] {
    if (answered) h.window()->update();
    return drawn;
  });
  return frame;
}

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv, bench_kit::Platform::Offscreen);
  const auto [runs, size] = bench_kit::asked(3);
  const QElapsedTimer total = bench_kit::startedTimer();
  auto cloud = std::make_unique<Cloud>();
  const sb::Books books = bench_books::uploadMastersThenVouchers(*cloud, size);
  bench_books::markSyncComplete(*cloud);
  std::size_t customers = 0;
  for (const sb::Ledger& l : books.ledgers) customers += l.parent == "Sundry Debtors" ? 1 : 0;
  std::printf("%s books synced into the stand-in in %.1f s (%zu vouchers, %zu customers)\n", sb::sizeName(size),
              total.nsecsElapsed() / 1e9, books.vouchers.size(), customers);

  const std::string from = ymd(day(books.company.startingFrom).addYears(1)), to = ymd(day(from).addYears(1).addDays(-1));
  const std::string before = books.company.startingFrom, beforeEnd = ymd(day(from).addDays(-1));
  const std::string co = cloud->company.toStdString();
  const Json sel{{"companyGuid", co}, {"fromDate", from}, {"toDate", to}, {"compareFromDate", before}, {"compareToDate", beforeEnd}};
  bool allMet = true;

  // Each route, timed from the request to the reply read.
  const auto timed = [&](const QString& name, Json args) {
    std::vector<double> ms;
    Json reply;
    for (int i = 0; i < runs; ++i) {
      QElapsedTimer t;
      t.start();
      reply = cloud->ask(name, args);
      ms.push_back(msSince(t));
    }
    const double m = median(ms);
    allMet = allMet && m < 1000;
    std::printf("%-34s %8.1f ms (goal under 1 s): %s\n", qPrintable(name), m, verdict(m < 1000));
    return reply;
  };
  const auto with = [&](Json extra) {
    Json a = sel;
    for (auto& [k, v] : extra.items()) a[k] = v;
    return a;
  };
  const Json summary = timed(FinalSalesDashboardApi::kSummaryCall, sel);
  const Json contribution = timed(FinalSalesDashboardApi::kContributionCall, with({{"query", ""}, {"limit", 3}}));
  const Json dashboard = timed(FinalSalesDashboardApi::kDashboardCall, with({{"query", ""}, {"limit", 3}}));
  const std::int64_t matched = contribution["contribution"]["tabs"][0]["sections"][0]["matched_count"];
  const Json every = timed(FinalSalesDashboardApi::kDashboardCall, with({{"query", ""}, {"limit", matched}}));
  // The same right after a sync, every run: nothing read before is kept, every window is read anew.
  {
    sb::Books one = books;
    for (const sb::Voucher& v : books.vouchers)
      if (v.kind == sb::VoucherKind::Sales && v.date >= from && v.date <= to) {
        one.vouchers = {v};
        break;
      }
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
      cloud->uploadVouchers(one);  // the same voucher again: a write, so a new books version
      QElapsedTimer t;
      t.start();
      (void)cloud->ask(FinalSalesDashboardApi::kDashboardCall, with({{"query", ""}, {"limit", matched}}));
      ms.push_back(msSince(t));
    }
    const double m = median(ms), least = *std::min_element(ms.begin(), ms.end());
    allMet = allMet && m < 1000;
    std::printf("%-34s %8.1f ms, least %.1f (goal under 1 s): %s\n", "  every customer, after a sync", m, least, verdict(m < 1000));
  }
  const Json drill10 = with({{"kind", "all"}, {"key", "net_sales"}, {"query", ""}, {"limit", 10}});
  const Json drill1000 = with({{"kind", "all"}, {"key", "net_sales"}, {"query", ""}, {"limit", 1000}});
  const Json tenVouchers = timed(FinalSalesDashboardApi::kDrillCall, drill10);
  timed(FinalSalesDashboardApi::kDrillCall, drill1000);
  const std::string guid = tenVouchers["rows"][0]["voucher_guid"];
  timed(FinalSalesDashboardApi::kVoucherCall, Json{{"companyGuid", co}, {"fromDate", from}, {"toDate", to}, {"voucherGuid", guid}});

  // The reply test of the dashboard with every customer, per row.
  {
    std::size_t rows = 0;
    for (const Json& tab : every["contribution"]["tabs"])
      for (const Json& s : tab["sections"]) rows += s["rows"].size();
    const Json request = with({{"query", ""}, {"limit", matched}});
    std::vector<double> us;
    for (int i = 0; i < runs * 5; ++i) {
      QElapsedTimer t;
      t.start();
      FinalSalesDashboardApi::validate(every, FinalSalesDashboardApi::kDashboardPage, request);
      us.push_back(double(t.nsecsElapsed()) / 1e3 / double(rows));
    }
    const double m = median(us);
    allMet = allMet && m < 2;
    std::printf("dashboard reply test (%zu rows) %10.3f µs a row (goal under 2 µs): %s\n", rows, m, verdict(m < 2));
  }

  // "View all" customers' first frame against the 3-row case.
  {
    Json all = every;
    all.erase("month_focus");
    Json allContribution = contribution;
    allContribution["contribution"] = every["contribution"];
    allContribution["contribution"]["query"] = "";
    std::vector<double> three, everyOne;
    for (int r = 0; r < runs + 1; ++r) {
      const double a = firstFrame(qs(co), qs(from), qs(to), contribution, dashboard, summary);
      const double b = firstFrame(qs(co), qs(from), qs(to), allContribution, all, summary);
      if (a < 0 || b < 0) return std::fprintf(stderr, "the dashboard did not load\n"), 1;
      if (r > 0) three.push_back(a), everyOne.push_back(b);  // the first run makes the page's types
    }
    const double a = median(three), b = median(everyOne);
    const bool met = b <= 2 * a;
    allMet = allMet && met;
    std::printf("first frame: 3 rows %.1f ms, %lld rows %.1f ms (goal at most twice): %s\n", a, (long long)matched, b, verdict(met));
  }

  // A keystroke in the search: the state's answer to it and the frame that shows it.
  {
    QmlHarness h;
    FinalSalesScreenState* state = nullptr;
    const Json c = contribution, d = dashboard, s = summary;
    const CallRoutePtr route = makeCallRoute([c, d, s](QString name, Json) -> QCoro::Task<Json> {
      if (name == FinalSalesDashboardApi::kSummaryCall) co_return s;
      if (name == FinalSalesDashboardApi::kContributionCall) co_return c;
      co_return d;
    });
    h.load(QUrl(u"qrc:/Velmora/Final/Sales/FinalSalesScreen.qml"_s),
           {{u"companyGuid"_s, qs(co)}, {u"fromDate"_s, qs(from)}, {u"toDate"_s, qs(to)}, {u"call"_s, QVariant::fromValue(route)}},
           QSize(390, 844), [&](QObject* st) { state = qobject_cast<FinalSalesScreenState*>(st); });
    if (!state) return std::fprintf(stderr, "the dashboard did not load\n"), 1;
    h.window()->show();
    bench_kit::spinUntil([&] { return state->hasData() && !state->reading(); }, 10000);
    std::vector<double> keys;
    const QString typed = u"traders"_s;
    for (qsizetype n = 1; n <= typed.size(); ++n) {
      bool drawn = false;
      QElapsedTimer t;
      const auto c = QObject::connect(h.window(), &QQuickWindow::frameSwapped, h.window(), [&] { drawn = true; });
      t.start();
      state->setSearch(typed.left(n));
      h.window()->update();
      bench_kit::spinUntil([&] { return drawn; }, 5000);
      keys.push_back(msSince(t));
      QObject::disconnect(c);
    }
    std::sort(keys.begin(), keys.end());
    const double worst = keys.back();
    allMet = allMet && worst < 16;
    std::printf("search keystroke %24.2f ms worst (goal under 16 ms): %s\n", worst, verdict(worst < 16));
  }

  // The drill at a limit of 1,000 against 10: the route, the reply test and the cards.
  {
    const FinalSalesDashboardApi api(clientRoute(*cloud->client));
    const auto drillMs = [&](int limit) {
      std::vector<double> ms;
      for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        testing_support::run(api.drill(sel, u"all"_s, u"net_sales"_s, QString(), limit));
        ms.push_back(msSince(t));
      }
      return median(ms);
    };
    const double ten = drillMs(10), thousand = drillMs(1000);
    const bool met = thousand <= 2 * ten;
    allMet = allMet && met;
    std::printf("drill: 10 vouchers %.1f ms, 1,000 vouchers %.1f ms (goal at most twice): %s\n", ten, thousand, verdict(met));
  }
  std::printf("all: %s\n", verdict(allMet));
  return 0;
}
