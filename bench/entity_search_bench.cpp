// Ranking 50,000 ledger and stock-item names as a user types a query one keystroke at a time.
//
//   bench_entity_search          Google Benchmark runs, then a keystroke-by-keystroke table
//
// Goal: every keystroke's ranking of all names under 16 ms on one thread with a warm cache, with the
// cache within its bound (8192 texts, 1,000,000 characters). The cold first query (empty cache) is
// reported beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/entity_search_names.h"
#include "entity_search/entity_search.h"

namespace {

using entity_search::EntitySearchCandidate;
using entity_search::EntitySearchTextPreparation;

constexpr int kNames = 50000;
constexpr int kLimit = 20;

const std::vector<EntitySearchCandidate<int>>& book() {
  static const std::vector<EntitySearchCandidate<int>> list = [] {
    std::vector<EntitySearchCandidate<int>> out;
    int i = 0;
    for (auto& m : entity_search_bench::generateNames(1, kNames)) out.push_back({i++, m.name, m.aliases});
    return out;
  }();
  return list;
}

const QStringList kTyped = {"Shri Ganesh Traders", "mehta hardware pune", "M/s Patel & Sons", "agrawal elec",
                            "LED Bulb 9W",         "Copper Wire 1.5",     "Rajesh Kulkarni",  "Deshmuk Agencis",
                            "sri laxmi kirana stores"};

double rankMs(const QString& query, EntitySearchTextPreparation* cache) {
  const auto start = std::chrono::steady_clock::now();
  const auto matches = entity_search::rankEntitySearch(query, book(), {.limit = kLimit, .preparation = cache});
  benchmark::DoNotOptimize(matches.data());
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Typing each query from its first letter, with a cache that earlier keystrokes warmed.
void BM_TypeQueriesWarm(benchmark::State& state) {
  EntitySearchTextPreparation cache;
  rankMs(QStringLiteral("warm up"), &cache);
  std::size_t keystrokes = 0;
  for (auto _ : state)
    for (const QString& q : kTyped)
      for (qsizetype n = 1; n <= q.size(); ++n, ++keystrokes) rankMs(q.left(n), &cache);
  state.counters["ms/keystroke"] = benchmark::Counter(double(keystrokes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ColdFirstQuery(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto cache = std::make_unique<EntitySearchTextPreparation>();
    state.ResumeTiming();
    rankMs(QStringLiteral("me"), cache.get());
    state.PauseTiming();
    cache.reset();
    state.ResumeTiming();
  }
}

void BM_WithoutCache(benchmark::State& state) {
  for (auto _ : state) rankMs(QStringLiteral("mehta hard"), nullptr);
}

BENCHMARK(BM_TypeQueriesWarm)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ColdFirstQuery)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_WithoutCache)->Unit(benchmark::kMillisecond)->Iterations(10);

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Each keystroke five times on a warm cache; its median stands for it. The worst median is the figure
// set against the 16 ms goal.
void keystrokeTable() {
  EntitySearchTextPreparation cache;
  std::vector<double> cold;
  {
    EntitySearchTextPreparation fresh;
    cold.push_back(rankMs(kTyped.front().left(2), &fresh));
  }
  const double coldFirst = cold.front();
  rankMs(QStringLiteral("warm up"), &cache);
  double worst = 0, sum = 0;
  int count = 0;
  QString worstQuery;
  std::printf("\n%-28s %10s %10s\n", "keystroke", "median ms", "matches");
  for (const QString& q : kTyped) {
    for (qsizetype n = 1; n <= q.size(); ++n) {
      const QString typed = q.left(n);
      std::vector<double> runs;
      for (int r = 0; r < 5; ++r) runs.push_back(rankMs(typed, &cache));
      const double m = median(runs);
      const auto all = entity_search::rankEntitySearch(typed, book(), {.preparation = &cache});
      std::printf("%-28s %10.2f %10zu\n", ("\"" + typed + "\"").toUtf8().constData(), m, all.size());
      sum += m;
      ++count;
      if (m > worst) {
        worst = m;
        worstQuery = typed;
      }
    }
  }
  std::printf("\nnames: %zu candidates\n", book().size());
  std::printf("warm keystrokes: %d, mean %.2f ms, worst median %.2f ms (\"%s\"); goal < 16 ms: %s\n", count,
              sum / count, worst, worstQuery.toUtf8().constData(), worst < 16.0 ? "met" : "NOT met");
  std::printf("cold first query (empty cache, \"%s\"): %.2f ms\n", kTyped.front().left(2).toUtf8().constData(),
              coldFirst);
  std::printf("cache: %d of %d texts, %lld of %lld characters, about %.2f MB held; bound: %s\n", cache.entryCount(),
              EntitySearchTextPreparation::kMaxEntries, (long long)cache.usedCharacters(),
              (long long)EntitySearchTextPreparation::kMaxCharacters, double(cache.heldBytes()) / 1e6,
              cache.entryCount() <= EntitySearchTextPreparation::kMaxEntries &&
                      cache.usedCharacters() <= EntitySearchTextPreparation::kMaxCharacters
                  ? "within"
                  : "EXCEEDED");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  book();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!qEnvironmentVariableIsSet("VELMORA_BENCH_NO_TABLE")) keystrokeTable();
  return 0;
}
