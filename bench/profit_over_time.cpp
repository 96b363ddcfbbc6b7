// Profit over time on the large books (100,000 vouchers) synced into the cloud stand-in, offscreen.
// Goals: a two-year monthly answer (24 captured answers) from reply to first frame at most twice a one-month
// answer's; the comparison's check and gathering under 5 ms; "Show all" in the largest ledger group of a
// growth drill under 16 ms to the next frame; a chart tap under 1 ms. Each figure is the median of the runs
// (the first run of a page makes its types and is not counted), with the least beside it.
//
// The first frame is drawn with bench_frame::drawNow (the update idle time at 0): the reply handed back, the page
// loaded, its frame drawn and then grabbed; what the first frame's swap starts (the month table's first rows) is in
// the figure.
//
// Last runs (15 shared cores under other helpers' builds), large books: monthly first frame 24 months 7.4-7.5 ms
// against 1 month 5.0 ms, ratio 1.49-1.50: met (before the month table made only its rows near the view, a few a
// frame, with one light item per row: 13.4 against 5.2 ms, 2.59); the chart's paint is 0.46 ms of it; the
// comparison's check and gathering 0.006 ms: met; no group of the large books reaches "Show all" (largest 6), the
// statement's 17 ledgers as one group 8.2-8.3 ms: met; a chart tap to the page taking its month 0.43 ms (least 0.39):
// met, 1.57 ms with the frame the click then asks for (drawn inside the click with the update idle time at 0).
//
//   bench_profit_over_time   (VELMORA_BENCH_RUNS: runs per figure, 5 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench/frame_clock.h"
#include "bench_books.h"
#include "bench_cloud.h"
#include "sales_bill_clouds.h"
#include "bench_kit.h"
#include "profit_bench_services.h"
#include "final/question_bank/profit/monthly_profit_screen.h"
#include "final/question_bank/profit/profit_comparison_screen.h"
#include "final/question_bank/profit/profit_growth_detail.h"
#include "final/question_bank/question_api/profit_comparison_api.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "bench_closing_books.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qml_harness.h"
#include "widgets/charts/profit_chart_data.h"
#include "widgets/charts/profit_monthly_chart.h"

#include <qcoro/qcorotimer.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

using bench_profit::NoOpenProfitServices;

using Cloud = bench_cloud::ProfitCloud;

using bench_books::ymd;
using bench_books::day;

struct Figure {
  double least = 0, median = 0;
};
Figure figureOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? Figure{} : Figure{v.front(), v[v.size() / 2]};
}

// Loads a page whose call answers `reply` after a pause, and times the reply handed back to the first frame
// drawn with the page loaded.
template <typename State>
double firstFrame(const QString& file, QVariantMap props, const Json& reply, QSize size) {
  QElapsedTimer replied;
  bool answered = false;
  const CallRoutePtr route = makeCallRoute([&](QString, Json) -> QCoro::Task<Json> {
    co_await QCoro::sleepFor(std::chrono::milliseconds(300));
    // The reply is made before the clock starts: its copy stands for the network, not the page.
    Json out = reply;
    answered = true;
    replied.start();
    co_return out;
  });
  props.insert(u"call"_s, QVariant::fromValue(route));
  QmlHarness h;
  State* state = nullptr;
  h.load(QUrl(u"qrc:/Velmora/Final/Profit/"_s + file), props, size, [&](QObject* st) {
    state = qobject_cast<State*>(st);
    if (state) state->setServices(std::make_shared<NoOpenProfitServices>());
  });
  if (!state || !h.window()) return -1;
  h.window()->show();
  bench_frame::drawNow(h.window());
  QElapsedTimer limit;
  limit.start();
  // The page takes its reply as it lands; the frame with it is then drawn at once.
  while (!(answered && state->status() == ScreenState::Status::Loaded) && limit.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  if (!answered) return -1;
  bench_frame::drawNow(h.window());
  return double(replied.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  bench_kit::drawOffscreen();
  bench_frame::zeroUpdateIdleTime();
  QGuiApplication app(argc, argv);
  const auto [runs, size] = bench_kit::asked(5);
  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_closing_books::syncWithClosings);
  const std::string co = cloud->company.toStdString();
  const std::string start = books.company.startingFrom;
  const std::string twoYearsEnd = ymd(day(start).addYears(2).addDays(-1)), monthEnd = ymd(day(start).addMonths(1).addDays(-1));
  const std::string from = ymd(day(start).addYears(1)), to = ymd(day(from).addYears(1).addDays(-1));
  bool allMet = true;

  // Monthly: two years (24 captured answers) against one month, reply to first frame.
  const Json two = cloud->ask("getFinalMonthlyProfit", Json{{"company_guid", co}, {"from_date", start}, {"to_date", twoYearsEnd}});
  const Json one = cloud->ask("getFinalMonthlyProfit", Json{{"company_guid", co}, {"from_date", start}, {"to_date", monthEnd}});
  std::vector<double> twoMs, oneMs;
  for (int r = 0; r < runs + 1; ++r) {
    const auto props = [&](const std::string& end) {
      return QVariantMap{{u"companyGuid"_s, qs(co)}, {u"companyName"_s, u"Sample Books"_s}, {u"fromYmd"_s, qs(start)}, {u"toYmd"_s, qs(end)}};
    };
    const double a = firstFrame<MonthlyProfitScreenState>(u"MonthlyProfitScreen.qml"_s, props(twoYearsEnd), two, QSize(390, 844));
    const double b = firstFrame<MonthlyProfitScreenState>(u"MonthlyProfitScreen.qml"_s, props(monthEnd), one, QSize(390, 844));
    if (a < 0 || b < 0) return std::fprintf(stderr, "a monthly page was not drawn\n"), 1;
    if (r > 0) twoMs.push_back(a), oneMs.push_back(b);
  }
  // Where the time goes: the chart's paint alone, for each answer.
  for (const Json* reply : {&two, &one}) {
    ProfitMonthlyChart chart;
    chart.setSize(QSizeF(358, 218));
    chart.setChart(QVariant::fromValue(ProfitChartData{std::make_shared<const Json>((*reply)["chart"])}));
    chart.setSelectedIndex(int((*reply)["months"].size()) - 1);
    QImage image(358, 218, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> paints;
    for (int r = 0; r < 10; ++r) {
      QPainter painter(&image);
      QElapsedTimer t;
      t.start();
      chart.paint(&painter);
      paints.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("  chart paint, %zu months: %.2f ms\n", (*reply)["months"].size(), figureOf(paints).median);
  }
  const Figure twoF = figureOf(twoMs), oneF = figureOf(oneMs);
  const bool monthlyMet = twoF.median <= 2 * oneF.median;
  allMet = allMet && monthlyMet;
  std::printf("monthly first frame: %zu months %.1f ms (least %.1f), 1 month %.1f ms (least %.1f); ratio %.2f (goal at most 2): %s\n",
              two["months"].size(), twoF.median, twoF.least, oneF.median, oneF.least, twoF.median / oneF.median, monthlyMet ? "met" : "NOT met");

  // The comparison's check and gathering: the read's checks, the heads by head, the seven effects.
  const Json request{{"company_guid", co}, {"from_date", from}, {"to_date", to}};
  const Json comparison = cloud->ask("getFinalProfitComparison", request);
  std::vector<double> checks;
  for (int r = 0; r < std::max(runs, 20); ++r) {
    QElapsedTimer t;
    t.start();
    ProfitComparisonApi::validate(comparison, request);
    std::map<QString, Json> heads;
    for (const Json& h : comparison["heads"])
      if (h.is_object() && h.contains("head")) heads[qs(h["head"].get<std::string>())] = h;
    const auto effects = profit_comparison::readEffects(comparison, heads);
    if (effects.size() != 7) return std::fprintf(stderr, "the comparison was not gathered\n"), 1;
    checks.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  const Figure checkF = figureOf(checks);
  allMet = allMet && checkF.median < 5;
  std::printf("comparison check and gathering: %.3f ms (least %.3f; goal under 5 ms): %s\n", checkF.median, checkF.least,
              checkF.median < 5 ? "met" : "NOT met");

  // "Show all" in the largest ledger group of the growth drills, to the next frame.
  Json growth = comparison;
  std::string key;
  size_t largest = 0;
  for (const auto& [k, d] : growth["drills"].items())
    for (const Json& g : d.value("groups", Json::array()))
      if (g["rows"].size() > largest) largest = g["rows"].size(), key = k;
  std::printf("largest ledger group of the large books' growth drills: %zu ledgers (%s)\n", largest, key.c_str());
  if (largest <= 6) {
    // No group of the large books reaches "Show all": the ledgers of every statement line stand in as one group.
    Json rows = Json::array();
    for (const auto& [line, list] : comparison["current_answer"]["lists"].items())
      for (const Json& l : list)
        rows.push_back({{"ledger_guid", l.value("ledger_guid", "")}, {"label", l.value("ledger_name", "")}, {"direction", "favourable"},
                        {"previous", "0.00"}, {"current", l.value("amount", "0")}, {"change", l.value("amount", "0")}});
    largest = rows.size();
    key = "all_ledgers";
    growth["drills"][key] = {{"label", "Every ledger"}, {"kind", "ledgers"}, {"previous", "0.00"}, {"current", "0.00"},
                             {"count", std::int64_t(largest)}, {"adjustments", Json::array()},
                             {"groups", {Json{{"label", "Every ledger"}, {"count", std::int64_t(largest)}, {"change", "0.00"}, {"rows", std::move(rows)}}}}};
  }
  std::vector<double> shows;
  for (int r = 0; r < runs + 1 && !key.empty(); ++r) {
    QmlHarness h;
    ProfitGrowthDetailState* state = nullptr;
    h.load(QUrl(u"qrc:/Velmora/Final/Profit/ProfitGrowthDetailPage.qml"_s),
           {{u"companyGuid"_s, qs(co)}, {u"companyName"_s, u"Sample Books"_s}, {u"head"_s, qs(key)},
            {u"reply"_s, QVariant::fromValue(std::make_shared<const Json>(growth))}},
           QSize(390, 844), [&](QObject* st) { state = qobject_cast<ProfitGrowthDetailState*>(st); });
    if (!state) return std::fprintf(stderr, "the detail page did not load\n"), 1;
    h.window()->show();
    h.settleUntil([&] { return state->status() == ScreenState::Status::Loaded; });
    h.settleLayout();
    int index = 0;
    for (size_t i = 0; i < state->groupRows().size(); ++i)
      if (state->groupRows()[i].canShowAll) index = int(i);
    bool swapped = false;
    QElapsedTimer t;
    const auto c = QObject::connect(h.window(), &QQuickWindow::frameSwapped, h.window(), [&] { swapped = true; });
    t.start();
    state->showAll(index);
    h.window()->update();
    while (!swapped && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QObject::disconnect(c);
    if (r > 0) shows.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  const Figure showF = figureOf(shows);
  allMet = allMet && showF.median < 16;
  std::printf("\"Show all\" of %zu ledgers to the next frame: %.1f ms (least %.1f; goal under 16 ms): %s\n", largest, showF.median, showF.least,
              showF.median < 16 ? "met" : "NOT met");

  // A tap on the two-year chart: the release picks the nearest point and selects its month.
  std::vector<double> taps, drawn;
  {
    QmlHarness h;
    MonthlyProfitScreenState* state = nullptr;
    const CallRoutePtr route = makeCallRoute([&](QString, Json) -> QCoro::Task<Json> { co_return Json(two); });
    h.load(QUrl(u"qrc:/Velmora/Final/Profit/MonthlyProfitScreen.qml"_s),
           {{u"companyGuid"_s, qs(co)}, {u"companyName"_s, u"Sample Books"_s}, {u"fromYmd"_s, qs(start)}, {u"toYmd"_s, qs(twoYearsEnd)},
            {u"call"_s, QVariant::fromValue(route)}},
           QSize(1280, 800), [&](QObject* st) {
             state = qobject_cast<MonthlyProfitScreenState*>(st);
             if (state) state->setServices(std::make_shared<NoOpenProfitServices>());
           });
    h.window()->show();
    h.settleUntil([&] { return state && state->status() == ScreenState::Status::Loaded; });
    h.settleLayout();
    auto* chart = qobject_cast<ProfitMonthlyChart*>(h.find(u"profit-monthly-chart"_s));
    if (!chart) return std::fprintf(stderr, "no chart\n"), 1;
    // The tap is done when the page has taken the month (its bindings run in the same emission, before this
    // late connection); the frame the click then asks for is drawn inside the click too and is given beside it.
    QElapsedTimer t;
    qint64 handled = -1;
    QObject::connect(state, &MonthlyProfitScreenState::monthChanged, state, [&] {
      if (handled < 0) handled = t.nsecsElapsed();
    });
    for (int r = 0; r < std::max(runs, 20); ++r) {
      const QPointF at = chart->mapToScene(QPointF(48 + (chart->width() - 60) * (r % 24) / 23.0, chart->height() / 2));
      handled = -1;
      t.start();
      QTest::mouseClick(h.window(), Qt::LeftButton, {}, at.toPoint());
      const qint64 whole = t.nsecsElapsed();
      if (handled < 0) return std::fprintf(stderr, "the tap chose no month\n"), 1;
      taps.push_back(double(handled) / 1e6);
      drawn.push_back(double(whole) / 1e6);
    }
  }
  const Figure tapF = figureOf(taps), drawnF = figureOf(drawn);
  allMet = allMet && tapF.median < 1;
  std::printf("chart tap to its month taken: %.3f ms (least %.3f; goal under 1 ms): %s; with the frame it asks for %.3f ms\n",
              tapF.median, tapF.least, tapF.median < 1 ? "met" : "NOT met", drawnF.median);
  std::printf("all: %s\n", allMet ? "met" : "NOT met");
  return 0;
}
