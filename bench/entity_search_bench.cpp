// Ranking 50,000 ledger and stock-item names as a user types a query one keystroke at a time.
//
//   bench_entity_search                   Google Benchmark runs, then a keystroke-by-keystroke table
//   bench_entity_search --type-once [Q]   type every query once (or rank Q twenty times) and stop, for
//                                         instruction counts under callgrind
//   bench_entity_search --dump            print every keystroke's full ranking (and its first 20) on a
//                                         warm cache, to compare the output of two builds
//
// Goal: every keystroke's ranking of all names within a frame (16 ms), and under 5 ms the slowest, on
// one thread with a warm cache, with the keyed texts within their bound (8192 texts, 1,000,000
// characters) and the whole list kept prepared (its memory reported). The cold first query (empty
// cache) is set beside a ranking without a cache: at most twice it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cstdio>
#include <optional>
#include <vector>

#include "bench_kit.h"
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

double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Wall time of one ranking; its thread CPU time through cpuMs (the machine is shared, and time spent
// waiting for a core is not the ranking's).
double rankMs(const QString& query, EntitySearchTextPreparation* cache, double* cpuMs = nullptr) {
  const double cpuStart = threadCpuMs();
  const auto start = std::chrono::steady_clock::now();
  const auto matches = entity_search::rankEntitySearch(query, book(), {.limit = kLimit, .preparation = cache});
  benchmark::DoNotOptimize(matches.data());
  const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (cpuMs) *cpuMs = threadCpuMs() - cpuStart;
  return wall;
}

// A cache that an earlier keystroke warmed: the list it started keeping (on a worker) is kept.
void warmUp(EntitySearchTextPreparation& cache) {
  rankMs(QStringLiteral("warm up"), &cache);
  benchmark::DoNotOptimize(cache.keptListCount());  // waits for the list being kept
}

// Typing each query from its first letter, with a cache that earlier keystrokes warmed.
void BM_TypeQueriesWarm(benchmark::State& state) {
  EntitySearchTextPreparation cache;
  warmUp(cache);
  std::size_t keystrokes = 0;
  double total = 0, worst = 0;
  for (auto _ : state)
    for (const QString& q : kTyped)
      for (qsizetype n = 1; n <= q.size(); ++n, ++keystrokes) {
        const double ms = rankMs(q.left(n), &cache);
        total += ms;
        worst = std::max(worst, ms);
      }
  state.counters["mean_ms_per_keystroke"] = total / double(keystrokes);
  state.counters["worst_ms"] = worst;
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

// A query with spelling-variant words and four words: the variant rules and sibling checks all run.
void BM_VariantQueryWarm(benchmark::State& state) {
  EntitySearchTextPreparation cache;
  warmUp(cache);
  for (auto _ : state) rankMs(QStringLiteral("sri laxmi kirana sto"), &cache);
}

BENCHMARK(BM_VariantQueryWarm)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_TypeQueriesWarm)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ColdFirstQuery)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_WithoutCache)->Unit(benchmark::kMillisecond)->Iterations(10);

using bench_kit::median;

double loadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// Each keystroke five times on a warm cache; its median stands for it. The worst median is the figure
// set against the 16 ms goal, in wall time and in the thread's own CPU time.
void keystrokeTable() {
  EntitySearchTextPreparation cache;
  double coldCpu = 0;
  double coldWall = 0;
  double nextWall = 0, keptWall = 0;
  {
    EntitySearchTextPreparation fresh;
    const auto start = std::chrono::steady_clock::now();
    coldWall = rankMs(kTyped.front().left(2), &fresh, &coldCpu);
    // Typed at once after the first: it waits for what is left of keeping the list.
    nextWall = rankMs(kTyped.front().left(3), &fresh);
    fresh.keptListCount();
    keptWall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  warmUp(cache);
  double worstWall = 0, worstCpu = 0, sumWall = 0, sumCpu = 0;
  int count = 0;
  QString worstQuery;
  std::printf("\n%-28s %12s %12s %9s\n", "keystroke", "wall ms", "cpu ms", "matches");
  for (const QString& q : kTyped) {
    for (qsizetype n = 1; n <= q.size(); ++n) {
      const QString typed = q.left(n);
      std::vector<double> walls, cpus;
      for (int r = 0; r < 5; ++r) {
        double cpu = 0;
        walls.push_back(rankMs(typed, &cache, &cpu));
        cpus.push_back(cpu);
      }
      const double wall = median(walls), cpu = median(cpus);
      const auto all = entity_search::rankEntitySearch(typed, book(), {.preparation = &cache});
      std::printf("%-28s %12.2f %12.2f %9zu\n", ("\"" + typed + "\"").toUtf8().constData(), wall, cpu, all.size());
      sumWall += wall;
      sumCpu += cpu;
      ++count;
      if (cpu > worstCpu) worstQuery = typed;
      worstWall = std::max(worstWall, wall);
      worstCpu = std::max(worstCpu, cpu);
    }
  }
  std::printf("\nnames: %zu candidates; load average while measuring: %.1f on %ld cores\n", book().size(),
              loadAverage(), sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("warm keystrokes: %d; mean %.2f ms wall, %.2f ms cpu; worst median %.2f ms wall, %.2f ms cpu (\"%s\")\n",
              count, sumWall / count, sumCpu / count, worstWall, worstCpu, worstQuery.toUtf8().constData());
  std::printf("goal: every keystroke under 16 ms: wall %s, cpu %s\n", worstWall < 16.0 ? "met" : "NOT met",
              worstCpu < 16.0 ? "met" : "NOT met");
  std::printf("goal: every keystroke under 5 ms, the slowest: %.2f ms cpu: %s\n", worstCpu,
              worstCpu < 5.0 ? "met" : "NOT met");
  std::vector<double> bare;
  for (int r = 0; r < 3; ++r) {
    double cpu = 0;
    rankMs(kTyped.front().left(2), nullptr, &cpu);
    bare.push_back(cpu);
  }
  std::printf("cold first query (empty cache, \"%s\"): %.2f ms wall, %.2f ms cpu; without a cache %.2f ms cpu; "
              "goal at most twice that: %s\n",
              kTyped.front().left(2).toUtf8().constData(), coldWall, coldCpu, median(bare),
              coldCpu <= 2 * median(bare) ? "met" : "NOT met");
  std::printf("the list kept on a worker %.2f ms after the first keystroke began; a keystroke typed at once after "
              "the first: %.2f ms wall\n",
              keptWall, nextWall);
  std::printf("cache: %d of %d texts, %lld of %lld characters, about %.2f MB held; bound: %s\n", cache.entryCount(),
              EntitySearchTextPreparation::kMaxEntries, (long long)cache.usedCharacters(),
              (long long)EntitySearchTextPreparation::kMaxCharacters, double(cache.heldBytes()) / 1e6,
              cache.entryCount() <= EntitySearchTextPreparation::kMaxEntries &&
                      cache.usedCharacters() <= EntitySearchTextPreparation::kMaxCharacters
                  ? "within"
                  : "EXCEEDED");
  const auto keptWordings = cache.keptListWordings();
  std::printf("kept lists: %d (%lld wordings), %.2f MB, %.0f bytes per wording; bound: %d lists, %.0f MB\n",
              cache.keptListCount(), (long long)keptWordings, double(cache.keptListBytes()) / 1e6,
              keptWordings ? double(cache.keptListBytes()) / double(keptWordings) : 0.0,
              EntitySearchTextPreparation::kMaxKeptLists, double(EntitySearchTextPreparation::kMaxKeptListBytes) / 1e6);
}

}  // namespace

// Every keystroke's full ranking and its limited one, one match a line, exact to the last bit of the score.
void dumpRankings() {
  EntitySearchTextPreparation cache;
  warmUp(cache);
  QStringList queries = kTyped;
  queries << QStringLiteral("shree ganesh") << QStringLiteral("Mehta Hardware Pvt Ltd") << QStringLiteral("2 brothers");
  for (const QString& q : queries)
    for (qsizetype n = 1; n <= q.size(); ++n) {
      const QString typed = q.left(n);
      for (const std::optional<int> limit : {std::optional<int>(), std::optional<int>(kLimit)}) {
        const auto matches = entity_search::rankEntitySearch(typed, book(), {.limit = limit, .preparation = &cache});
        std::printf("## \"%s\" limit %d: %zu\n", typed.toUtf8().constData(), limit.value_or(-1), matches.size());
        for (const auto& m : matches)
          std::printf("%d %.17g %s %s\n", m.value, m.score, entity_search::entitySearchTierText(m.tier).toUtf8().constData(),
                      m.wording.toUtf8().constData());
      }
    }
}

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--dump") == 0) {
    dumpRankings();
    return 0;
  }
  // --type-once: type every query once on a warm cache and stop (for instruction counts under callgrind).
  // --type-once QUERY: rank only that text, twenty times.
  if (argc >= 2 && std::strcmp(argv[1], "--type-once") == 0) {
    EntitySearchTextPreparation cache;
    warmUp(cache);
    if (argc == 3) {
      for (int r = 0; r < 20; ++r) rankMs(QString::fromUtf8(argv[2]), &cache);
      return 0;
    }
    for (const QString& q : kTyped)
      for (qsizetype n = 1; n <= q.size(); ++n) rankMs(q.left(n), &cache);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  book();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!qEnvironmentVariableIsSet("VELMORA_BENCH_NO_TABLE")) keystrokeTable();
  return 0;
}
