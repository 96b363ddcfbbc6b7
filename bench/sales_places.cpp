// Sales by place at scale. The sample books (large by default: 100,000 vouchers) go into the cloud stand-in's
// PostgreSQL as a sync sends them; then, for the books' second financial year: the place route from the
// request to the reply read, at the world (with its prepared nodes), a state and a town (goal under 1 s,
// reported); the full screen offscreen at 390x844 from the reply handed back to the first frame with "View
// all" of a state's customers against the 3-row case (goal at most twice); and a keystroke in the search to
// the frame that shows it (goal under 16 ms). Minimum and median of the runs. Last runs on the final code
// (shared machine, load about 33), large books, medians of 3: the route 74 ms at the world, 75 ms at a state,
// 54 ms at a town: met; first frame 49.3 ms (least 36.9) with 3 rows against 69.9 ms (least 61.9) with 1,000:
// met; a keystroke 5.25 ms median (least 4.52), 12.16 ms worst: met.
//
//   bench_sales_places   (VELMORA_BENCH_RUNS: runs, 3 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench/bench_kit.h"
#include "bench_books.h"
#include "bench_app.h"
#include "bench_cloud.h"
#include "sales_bill_clouds.h"
#include "bench_kit.h"
#include "final/home/sales/final_sales_geography.h"
#include "final/home/sales/final_sales_screens.h"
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
double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The full screen on a place whose reply comes back after a moment, from the reply handed back to the frame
// that shows its customers.
double firstFrame(const QString& co, const QString& from, const QString& to, const Json& path, const Json& reply) {
  bench_kit::LateReply late(reply, std::chrono::milliseconds(200));
  QmlHarness h;
  FinalSalesGeographyState* state = nullptr;
  h.load(QUrl(u"qrc:/Velmora/Final/Sales/FinalSalesGeographyScreen.qml"_s),
         {{u"companyGuid"_s, co}, {u"companyName"_s, u"Sample Books"_s}, {u"fromDate"_s, from}, {u"toDate"_s, to},
          {u"call"_s, QVariant::fromValue(late.route)}},
         QSize(390, 844), [&](QObject* st) { state = qobject_cast<FinalSalesGeographyState*>(st); });
  if (!state || !h.window()) return -1;
  h.window()->show();
  bench_kit::spinUntil([&] { return !state->reading(); }, 10000);
  // The place itself, read with the customers' tab chosen.
  late.answered = false;
  state->navigate(path);
  state->setTab(u"customers"_s);
  bool drawn = false;
  double frame = -1;
  QObject::connect(h.window(), &QQuickWindow::frameSwapped, h.window(), [&] {
    if (!drawn && late.answered && state->hasReply() && !state->reading()) {
      drawn = true;
      frame = msSince(late.replied);
    }
  });
  bench_kit::spinUntil([&] {
    if (late.answered) h.window()->update();
    return drawn;
  });
  return frame;
}

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv, bench_kit::Platform::Offscreen);
  registerSalesScreens();
  const auto [runs, size] = bench_kit::asked(3);
  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_books::uploadMastersThenVouchersCompleted<Cloud>);
  const std::string from = ymd(day(books.company.startingFrom).addYears(1)), to = ymd(day(from).addYears(1).addDays(-1));
  const std::string co = cloud->company.toStdString();
  bool allMet = true;

  const auto timed = [&](const char* what, const Json& path, int limit) {
    std::vector<double> ms;
    Json reply;
    for (int i = 0; i < runs; ++i) {
      QElapsedTimer t;
      t.start();
      reply = cloud->ask(FinalSalesDashboardApi::kGeographyCall,
                         Json{{"companyGuid", co}, {"fromDate", from}, {"toDate", to}, {"geoPath", path}, {"query", ""}, {"limit", limit}});
      ms.push_back(msSince(t));
    }
    const double m = median(ms);
    allMet = allMet && m < 1000;
    std::printf("place route, %-24s min %7.1f ms, median %7.1f ms (goal under 1 s): %s\n", what, least(ms), m, verdict(m < 1000));
    return reply;
  };
  const Json world = timed("the world (prepared)", Json::array(), 3);
  const Json india = world["places"][0]["path"];
  const Json statePath = Json::array({india[0], "Maharashtra"});
  const Json state3 = timed("Maharashtra, 3 rows", statePath, 3);
  std::int64_t matched = 0;
  for (const Json& tab : state3["tabs"])
    if (tab["id"] == "customers") matched = tab["sections"][0]["matched_count"];
  const Json stateAll = timed("Maharashtra, every customer", statePath, int(matched));
  timed("a town", state3["navigation"][0]["places"][0]["path"], 3);

  // "View all" of the state's customers: the first frame against the 3-row case.
  {
    std::vector<double> three, all;
    for (int r = 0; r < runs + 1; ++r) {
      const double a = firstFrame(qs(co), qs(from), qs(to), statePath, state3);
      Json whole = stateAll;
      const double b = firstFrame(qs(co), qs(from), qs(to), statePath, whole);
      if (a < 0 || b < 0) return std::fprintf(stderr, "the place screen did not load\n"), 1;
      if (r > 0) three.push_back(a), all.push_back(b);  // the first run makes the page's types
    }
    const double a = median(three), b = median(all);
    const bool met = b <= 2 * a;
    allMet = allMet && met;
    std::printf("first frame: 3 rows min %.1f / median %.1f ms, %lld rows min %.1f / median %.1f ms (goal at most twice): %s\n", least(three),
                a, (long long)matched, least(all), b, verdict(met));
  }

  // A keystroke in the search box: the state's answer and the frame that shows it (the read waits 300 ms).
  {
    QmlHarness h;
    FinalSalesGeographyState* state = nullptr;
    const Json s = state3;
    const CallRoutePtr route = makeCallRoute([s](QString, Json) -> QCoro::Task<Json> { co_return s; });
    h.load(QUrl(u"qrc:/Velmora/Final/Sales/FinalSalesGeographyScreen.qml"_s),
           {{u"companyGuid"_s, qs(co)}, {u"fromDate"_s, qs(from)}, {u"toDate"_s, qs(to)}, {u"call"_s, QVariant::fromValue(route)}},
           QSize(390, 844), [&](QObject* st) { state = qobject_cast<FinalSalesGeographyState*>(st); });
    if (!state) return std::fprintf(stderr, "the place screen did not load\n"), 1;
    h.window()->show();
    bench_kit::spinUntil([&] { return !state->reading(); }, 10000);
    state->navigate(statePath);
    bench_kit::spinUntil([&] { return !state->reading(); }, 10000);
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
    const double worst = *std::max_element(keys.begin(), keys.end());
    allMet = allMet && worst < 16;
    std::printf("search keystroke min %.2f ms, median %.2f ms, worst %.2f ms (goal under 16 ms): %s\n", least(keys), median(keys), worst,
                verdict(worst < 16));
  }
  std::printf("all: %s\n", verdict(allMet));
  return 0;
}
