// The item answer pages over the large books, offscreen at 390x844. The books go into the cloud stand-in as a
// sync leaves them; the item with most sales lines and one with about ten bills are read over two years:
//   (a) each stand-in route (latest bill, last sale, last purchase, summary, selling and buying range) for the
//       busiest item; goal: under 200 ms each;
//   (b) the rate range and the sales summary from the reply (as it leaves the route) to the first frame; goal:
//       the busiest item's at most twice the ten-bill item's;
//   (c) a tap on the scatter with every bill drawn; goal: under 1 ms;
//   (d) "+10" on every bill by rate, to its next frame; goal: under 16 ms.
// A frame here is the window polished and drawn by grabbing it.
// Last runs (large books, 100,057 vouchers; the busiest item 263 sales lines on 262 bills, the nearest to ten
// bills 180; 15 shared cores, load 13-28), medians of 3, 5 and 5 runs (least of all): (a) latest bill
// 83-117 ms (81), last sale 9.1-11.8 ms (8.0), last purchase 6.9-8.1 ms (6.7), summary 17.9-18.9 ms (16.2),
// selling range 16.1-17.9 ms (15.8), buying range 11.3-19.8 ms (11.1): met (an item's lines come off the index
// by item name and each line's voucher by its key; the join over every voucher took 680-960 ms); (b) rate
// range 34-39 ms against 212-271 ms, summary 23-34 ms against 19-29 ms: met; (c) 0.03-0.04 ms with 263 dots:
// met; (d) 6.5-6.8 ms: met.
// 3 Jan 2027 (load 8-16 on 15 shared cores, 3 runs of 5): the ten-bill item sells in ten units, and the rate
// page made every unit's cards with the reply (4,712 items): 93.5-93.7 ms. Now the first unit is made with the
// reply and each further one on a frame of its own: 28.7 / 30.4 / 33.1 ms (load 5-10), the busiest item (one
// unit) 14.9 / 15.4 / 17.5 ms; the ten-bill item still over 16 ms on this machine (the reply's ten units worded
// and the first unit's chart and cards made before the frame). Reading the units' roles only once a unit is
// made saved 1-3 ms, within the noise.
// Then: the bench's grab came after a frame had swapped, and the next units were made on that swap, inside the
// figure (three units of ten were made at the grab); a unit was made before it had its width, every text laid
// out at none and again; and a unit's bill cards below the view were made with it (672 items at the first
// frame for the busiest item, 2,022 for the ten-unit one). Now the next unit comes on a turn of the event loop
// after a frame, a unit is made once it has its width, and its cards are made with it only where some of the
// card is in view, the rest a step later (279 and 297 items at the first frame). 3 runs of 5 (load 12-22):
// busiest 10.1 / 11.3 / 8.8 ms median (min 8.5, max 17.2), ten-unit 12.3 / 10.4 / 15.6 ms (min 8.2, max
// 17.8): met. The pages' pictures, settled and at the first frame, byte for byte the same.
//   bench_item_answer_pages   (VELMORA_BENCH_RUNS: runs per figure, 5 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "bench_page_view.h"
#include "screen_pictures.h"
#include "final/sales_bill/item_last_purchase_api.h"
#include "final/sales_bill/item_last_sale_api.h"
#include "final/sales_bill/item_rate_range_api.h"
#include "final/sales_bill/item_rate_range_screen.h"
#include "final/sales_bill/item_sales_summary_api.h"
#include "final/sales_bill/item_sales_summary_screen.h"
#include "final/sales_bill/latest_sales_bill_api.h"
#include "final/sales_bill/sales_bill_screens.h"
#include "kits/report/views/onb_motion.h"
#include "services/api/cloud_route.h"
#include "tests/home_figures/home_books_cloud.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

using namespace home_books_cloud;
using namespace bench_kit;
using namespace Qt::StringLiterals;

struct Cloud final : HomeBooksCloud {
  Cloud() { cloud_standin::wireRoutes(standin, routes, {"item_answers"}); }
  void TestBody() override {}
  void put(const sb::Books& b) { syncBooks(b); }
};

struct View : bench_kit::PageView {
  ScreenState* state = screenState<ScreenState>();
  View(QQmlEngine& engine, const QString& file, const QVariantMap& props)
      : PageView(engine, QUrl(u"qrc:/Velmora/Final/SalesBill/"_s + file), props) {}
  bool busy() const { return state->status() == ScreenState::Status::Loading || state->status() == ScreenState::Status::Idle; }
};

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  registerSalesBillScreens();
  const auto [runs, size] = bench_kit::asked(5);
  auto [cloud, books] = bench_books::putIntoNewCloud<Cloud>(size);

  // Two years up to the books' end; the item with most sales lines in them and the one nearest ten bills.
  const QDate end = QDate::fromString(qs(books.company.endingAt), u"yyyyMMdd"_s);
  const std::string to = books.company.endingAt, from = end.addYears(-2).addDays(1).toString(u"yyyyMMdd"_s).toStdString();
  std::map<std::string, int> lines;
  std::map<std::string, std::set<std::string>> bills;
  std::string customer;
  for (const sb::Voucher& v : books.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.kind != sb::VoucherKind::Sales || v.date < from || v.date > to) continue;
    for (const sb::StockLine& l : v.stockLines) {
      ++lines[l.itemName];
      bills[l.itemName].insert(v.guid);
    }
  }
  std::string busiest, small;
  for (const auto& [name, n] : lines) {
    if (busiest.empty() || n > lines[busiest]) busiest = name;
    const int b = int(bills[name].size());
    if (small.empty() || std::abs(b - 10) < std::abs(int(bills[small].size()) - 10)) small = name;
  }
  std::map<std::string, std::string> guidOf;
  for (const sb::StockItem& i : books.stockItems) guidOf[i.name] = i.guid;
  std::string ledgerGuid;
  for (const sb::Voucher& v : books.vouchers)
    if (v.kind == sb::VoucherKind::Sales && !v.partyLedgerName.empty()) customer = v.partyLedgerName;
  for (const sb::Ledger& l : books.ledgers)
    if (l.name == customer) ledgerGuid = l.guid;
  std::printf("busiest item: %s, %d sales lines on %zu bills; the ten-bill one: %s, %zu bills; %s to %s\n", busiest.c_str(),
              lines[busiest], bills[busiest].size(), small.c_str(), bills[small].size(), from.c_str(), to.c_str());

  const QString co = cloud->company, big = qs(guidOf[busiest]), few = qs(guidOf[small]), qFrom = qs(from), qTo = qs(to);
  // (a) Each route alone: the median and the least of the runs.
  const auto timeIt = [&](const std::function<void()>& call) {
    const bench_kit::MinMedianMaxMs t = bench_kit::msOfRuns(runs, call);
    return std::pair<double, double>(t.median, t.min);
  };
  using testing_support::run;
  const CallRoutePtr c = cloudRoute();
  const std::vector<std::pair<const char*, std::pair<double, double>>> routes = {
      {"latest sales bill", timeIt([&] { (void)run(LatestSalesBillApi(c).load({co, qs(ledgerGuid), qTo})); })},
      {"last sale", timeIt([&] { (void)run(ItemLastSaleApi(c).load({co, big, qTo, std::nullopt, std::nullopt})); })},
      {"last purchase", timeIt([&] { (void)run(ItemLastPurchaseApi(c).load({co, big, qTo, std::nullopt, std::nullopt})); })},
      {"sales summary", timeIt([&] { (void)run(ItemSalesSummaryApi(c).load({co, big, qFrom, qTo})); })},
      {"selling range", timeIt([&] { (void)run(ItemRateRangeApi(c, false).load({co, big, qFrom, qTo})); })},
      {"buying range", timeIt([&] { (void)run(ItemRateRangeApi(c, true).load({co, big, qFrom, qTo})); })}};

  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  TimedRoute timed;
  const auto props = [&](const QString& item) {
    return QVariantMap{{u"companyGuid"_s, co},  {u"companyName"_s, qs(books.company.name)}, {u"itemGuid"_s, item},
                       {u"itemLabel"_s, u"Item"_s}, {u"fromYmd"_s, qFrom}, {u"toYmd"_s, qTo},
                       {u"call"_s, QVariant::fromValue(timed.route)}};
  };
  // For a profile: VELMORA_BENCH_PERF_CTL, a perf control fifo told to record only the ten-bill item's rate
  // range rounds (perf record -D -1 --control fifo:<ctl>), VELMORA_BENCH_PERF_ROUNDS of them.
  std::FILE* perfCtl = qEnvironmentVariableIsSet("VELMORA_BENCH_PERF_CTL")
                           ? std::fopen(qPrintable(qEnvironmentVariable("VELMORA_BENCH_PERF_CTL")), "w") : nullptr;
  const auto perf = [&](const char* what) {
    if (perfCtl) std::fputs(what, perfCtl), std::fflush(perfCtl);
  };
  std::vector<double> rangeRuns[2];  // the rate range's runs, sorted: the busiest item's, the ten-bill item's
  const auto firstFrame = [&](const QString& file, const QString& item, const QString& picture, bool profiled = false) {
    std::vector<double> ms;
    const int rounds = profiled && perfCtl ? std::max(runs, qEnvironmentVariableIntValue("VELMORA_BENCH_PERF_ROUNDS")) : runs;
    for (int i = 0; i <= rounds; ++i) {
      View view(engine, file, props(item));
      spinUntil([&] { return !view.busy(); });
      if (view.state->status() != ScreenState::Status::Loaded) {
        std::fprintf(stderr, "%s did not load\n", qPrintable(file));
        std::exit(1);
      }
      view.frame();
      if (i) ms.push_back(msSince(timed.arrived));  // the first compiles the QML
      if (i == 1) bench_pictures::saveNow(view.window.get(), picture + u"-first"_s);  // as the first frame drew it
      if (i == 1 && profiled) perf("enable\n");
      if (i == 0 && bench_pictures::wanted()) {
        bench_pictures::save(view.window.get(), picture);
        bench_pictures::saveScrolled(view.window.get(), view.root.get(), u"itemRateRangeBody"_s, 0.5, picture + u"-middle"_s);
        bench_pictures::saveScrolled(view.window.get(), view.root.get(), u"itemRateRangeBody"_s, 1.0, picture + u"-end"_s);
      }
    }
    if (profiled) perf("disable\n");
    if (file == u"ItemRateRangeScreen.qml"_s) {
      std::sort(ms.begin(), ms.end());
      rangeRuns[item == big ? 0 : 1] = ms;
    }
    return median(ms);
  };
  // VELMORA_BENCH_PERF_CASE=busiest: the busiest item's rounds recorded instead.
  const bool perfBusiest = qEnvironmentVariable("VELMORA_BENCH_PERF_CASE") == u"busiest"_s;
  const double rangeBig = firstFrame(u"ItemRateRangeScreen.qml"_s, big, u"rate-range-busiest"_s, perfBusiest),
               rangeFew = firstFrame(u"ItemRateRangeScreen.qml"_s, few, u"rate-range-ten-bill"_s, !perfBusiest);
  if (perfCtl) std::fclose(perfCtl);
  const double sumBig = firstFrame(u"ItemSalesSummaryScreen.qml"_s, big, u"sales-summary-busiest"_s),
               sumFew = firstFrame(u"ItemSalesSummaryScreen.qml"_s, few, u"sales-summary-ten-bill"_s);

  // (c) and (d) on the busiest item's rate page.
  View view(engine, u"ItemRateRangeScreen.qml"_s, props(big));
  spinUntil([&] { return !view.busy(); });
  view.frame();
  auto* state = qobject_cast<ItemRateRangeScreenState*>(view.state);
  RateScatterSource* chart = state && !state->unitList().empty() ? state->chartOf(state->unitList()[0].key) : nullptr;
  QQuickItem* plot = view.find(u"rate-scatter-plot"_s);
  double tapMs = -1;
  size_t drawn = 0;
  if (chart && plot) {
    drawn = chart->drawingFor(QSizeF(plot->width(), 176)).dots.size();
    std::vector<double> taps;
    for (int i = 0; i < 200; ++i) {
      const double x = plot->width() * (i % 50) / 50.0, y = 176.0 * (i % 7) / 7.0;
      QElapsedTimer t;
      t.start();
      chart->tap(x, y, plot->width());
      taps.push_back(msSince(t));
    }
    tapMs = median(taps);
  }
  std::vector<double> more;
  for (int i = 0; state && !state->unitList().empty() && i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    state->showMore(state->unitList()[0].key);
    view.frame();
    more.push_back(msSince(t));
  }

  std::printf("\n(a) the stand-in's routes for the busiest item (goal < 200 ms each):");
  bool allFast = true;
  for (const auto& [name, ms] : routes) {
    std::printf(" %s %.1f ms (least %.1f);", name, ms.first, ms.second);
    allFast = allFast && ms.first < 200;
  }
  std::printf(" %s\n", verdict(allFast));
  std::printf("(b) reply to first frame, rate range: busiest %.1f ms, ten-bill %.1f ms, %.2f times (goal at most 2): %s\n", rangeBig,
              rangeFew, rangeBig / rangeFew, verdict(rangeBig <= 2 * rangeFew));
  for (int k = 0; k < 2; ++k) {
    const std::vector<double>& r = rangeRuns[k];
    std::printf("    rate range, reply to first frame, %s: %.1f / %.1f / %.1f ms (min / median / max of %zu; goal < 16 ms): %s\n",
                k ? "ten-bill item (its units made one a frame)" : "busiest item", r.front(), median(r), r.back(), r.size(),
                verdict(median(r) < 16));
  }
  std::printf("    reply to first frame, sales summary: busiest %.1f ms, ten-bill %.1f ms, %.2f times (goal at most 2): %s\n", sumBig,
              sumFew, sumBig / sumFew, verdict(sumBig <= 2 * sumFew));
  if (tapMs < 0)
    std::printf("(c) a tap on the scatter: no chart: NOT measured\n");
  else
    std::printf("(c) a tap on the scatter with %zu dots drawn: %.4f ms (goal < 1 ms): %s\n", drawn, tapMs, verdict(tapMs < 1));
  if (more.empty())
    std::printf("(d) \"+10\": no every-bill card: NOT measured\n");
  else
    std::printf("(d) \"+10\" to its next frame: %.2f ms over %zu taps (goal < 16 ms): %s\n", median(more), more.size(),
                verdict(median(more) < 16));
  return 0;
}
