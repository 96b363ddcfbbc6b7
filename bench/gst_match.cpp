// A generated year of portal documents against the books, with the near misses real books hold (typos in
// bill numbers, dates a day or two apart, rounding differences, missing and other-state GSTINs, journals
// that repeat bills). Times the books side, the portal side, each matcher tier and the whole join.
// Goal: 60,000 portal documents against 40,000 book rows under 2 s on one thread, memory linear.
#include "gst_recon/gst_books_side.h"
#include "gst_recon/gst_join.h"
#include "gst_recon/gst_portal_side.h"
#include "gst_bench_year.h"

#include <QDate>
#include <benchmark/benchmark.h>
#include <chrono>
#include <array>
#include <numeric>
#include <random>
#include <sys/resource.h>

using namespace gst_recon;
using namespace gst_bench;

namespace {

qint64 maxRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return qint64(u.ru_maxrss);
}

void BM_GstMatchYear(benchmark::State& state) {
  const int portal = int(state.range(0)), books = int(state.range(1));
  const Year y = generate(portal, books, 20240401u + unsigned(portal));
  const qint64 rssBefore = maxRssKb();
  GstMatcherTierStats tiers;
  double sidesMs = 0, joinMs = 0;
  size_t rows = 0, pairs = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const auto bookSide = gstBooksSide(y.books);
    const auto portalSide = gstPortalSide(QStringLiteral("2024-25"), {}, y.portal);
    const auto t1 = std::chrono::steady_clock::now();
    const auto join = gstJoinBooksAndPortal(portalSide.fyStart, portalSide.count, nullptr, bookSide.noGstin,
                                            portalSide.docs, bookSide.withSupplierGstin);
    const auto t2 = std::chrono::steady_clock::now();
    sidesMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    joinMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
    tiers = join.tierStats;
    rows = join.rows.size();
    pairs = join.pairs.size() + join.noGstinPairs.size();
    benchmark::DoNotOptimize(join.rows.data());
  }
  state.counters["sides_ms"] = sidesMs;
  state.counters["join_ms"] = joinMs;
  state.counters["total_ms"] = sidesMs + joinMs;
  state.counters["rows"] = double(rows);
  state.counters["pairs"] = double(pairs);
  state.counters["peak_rss_growth_MB"] = double(maxRssKb() - rssBefore) / 1024.0;
  for (const auto& [name, ms] : tiers.millis) state.counters["tier_" + name.toStdString() + "_ms"] = ms;
}

}  // namespace

BENCHMARK(BM_GstMatchYear)->Args({15000, 10000})->Args({30000, 20000})->Args({60000, 40000})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
