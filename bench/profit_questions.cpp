// The profit questions' cloud answers at scale. The sample books (large by default, 100,000 vouchers) go into
// the cloud stand-in's PostgreSQL as a sync sends them, with the stock closings of every month end; then each
// profit route is asked over the books' second financial year (against the first where two periods are
// compared) through the cloud client and timed from the request to the reply read. Goal: each under 2 s.
// The monthly reply (twelve embedded answers) is also checked as the monthly read checks it, timed alone; the
// monthly page, offscreen at 390x844, is timed from the reply handed back to the first frame drawn with the
// trend (goal under 30 ms), and a month pick must ask the chart for one repaint and change no table row.
// Last run (15 shared cores, other helpers' builds and tests beside it), large books, 100,000 vouchers:
// statement 0.33 s, monthly 0.39 s, comparison 0.63 s, growth 0.77 s, change reasons 0.60 s, cash 0.35 s, a
// ledger's drill 0.02 s: met (the comparing three were 2.3 s while the window's lines were probed voucher by
// voucher); the monthly check 6 µs; the trend's first frame 12.6 ms: met; a month pick 1 repaint, 0 table
// changes: met.
//
//   bench_profit_questions   (VELMORA_BENCH_RUNS: runs per route, 5 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "final/question_bank/profit/monthly_profit_screen.h"
#include "bench_books.h"
#include "bench_cloud.h"
#include "sales_bill_clouds.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "profit_bench_services.h"
#include "bench_page_view.h"
#include "final/question_bank/question_api/monthly_profit_api.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "bench_closing_books.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qml_harness.h"
#include "widgets/charts/profit_monthly_chart.h"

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

using bench_profit::NoOpenProfitServices;

using Cloud = bench_cloud::ProfitCloud;

using bench_books::ymd;
using bench_books::day;

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv, bench_kit::Platform::Offscreen);
  const auto [runs, size] = bench_kit::asked(5);
  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_closing_books::syncWithClosings);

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

  // The trend's first frame: the page is up and drawn while reading; from the reply handed back to the first
  // frame drawn with the answer (the check, the trend, the table and the chart).
  std::vector<double> frames;
  int pickRepaints = -1, pickRowChanges = -1;
  for (int r = 0; r < runs + 1; ++r) {
    bench_kit::LateReply late(monthly, std::chrono::milliseconds(300));
    QmlHarness h;
    MonthlyProfitScreenState* state = nullptr;
    h.load(QUrl(u"qrc:/Velmora/Final/Profit/MonthlyProfitScreen.qml"_s),
           {{u"companyGuid"_s, qs(co)}, {u"companyName"_s, u"Sample Books"_s}, {u"fromYmd"_s, qs(from)}, {u"toYmd"_s, qs(to)},
            {u"call"_s, QVariant::fromValue(late.route)}},
           QSize(390, 844), [&](QObject* st) {
             state = qobject_cast<MonthlyProfitScreenState*>(st);
             if (state) state->setServices(std::make_shared<NoOpenProfitServices>());
           });
    if (!state || !h.window()) return std::fprintf(stderr, "the monthly page did not load\n"), 1;
    const double ms = bench_kit::frameAfterReply(
        h.window(), late.answered, late.replied, [&] { h.window()->show(); }, [&] { return state->status() == ScreenState::Status::Loaded; });
    if (ms < 0) return std::fprintf(stderr, "the monthly trend was not drawn\n"), 1;
    if (r > 0) frames.push_back(ms);  // the first run makes the page's types
    // A month pick: the chart asks one repaint and the table keeps its rows.
    if (r == runs) {
      auto* chart = qobject_cast<ProfitMonthlyChart*>(h.find(u"profit-monthly-chart"_s));
      if (!chart) return std::fprintf(stderr, "no chart\n"), 1;
      h.settleLayout();
      int rowChanges = 0;
      QAbstractItemModel* rows = state->months();
      QObject::connect(rows, &QAbstractItemModel::modelReset, [&] { ++rowChanges; });
      QObject::connect(rows, &QAbstractItemModel::layoutChanged, [&] { ++rowChanges; });
      QObject::connect(rows, &QAbstractItemModel::dataChanged, [&] { ++rowChanges; });
      QObject::connect(rows, &QAbstractItemModel::rowsInserted, [&] { ++rowChanges; });
      QObject::connect(rows, &QAbstractItemModel::rowsRemoved, [&] { ++rowChanges; });
      const int before = chart->repaints();
      state->selectMonth(0);
      h.settleLayout();
      pickRepaints = chart->repaints() - before;
      pickRowChanges = rowChanges;
    }
  }
  std::sort(frames.begin(), frames.end());
  const double frame = frames[frames.size() / 2];
  allMet = allMet && frame < 30 && pickRepaints == 1 && pickRowChanges == 0;
  std::printf("%-28s %8.1f ms (goal under 30 ms): %s\n", "monthly trend first frame", frame, frame < 30 ? "met" : "NOT met");
  std::printf("%-28s %d repaint, %d table changes (goal 1 and 0): %s\n", "month pick", pickRepaints, pickRowChanges,
              pickRepaints == 1 && pickRowChanges == 0 ? "met" : "NOT met");
  std::printf("all: %s\n", allMet ? "met" : "NOT met");
  return 0;
}
