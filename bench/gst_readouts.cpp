// The read-outs of one reconciliation on the generated year: the landed pipeline (sides, the join with
// its explanations, the corrections, the decision surface) timed as a whole, then each read-out timed alone
// (CPU time of this thread, each the least of three runs).
// Goals (release build, one thread): every read-out under 0.5 s; the large year (60,000 documents against
// 40,000 book rows) at most 4.5 times the small one (15,000/10,000) in time and in peak memory; the
// pipeline plus the read-outs under 5 s. Run one year per process to read its peak memory:
//   bench_gst_readouts --benchmark_filter='BM_GstReadouts/15000'
// On a busy machine the work each step does is read under callgrind, one dump per step named after it
// (callgrind_annotate <dump> prints its PROGRAM TOTALS):
//   valgrind --tool=callgrind --instr-atstart=no bench_gst_readouts --benchmark_filter='BM_GstReadouts/15000'
// The pipeline gets a dump of its own ("pipeline"). GST_READOUTS_DUMP=<file> writes every read-out's result,
// for two builds to be compared byte for byte.
// Latest (4 Jan 2027; one core of a shared 15-core machine at load 20-25, 5 rounds by turns with the day's start,
// min / median / max): large over small 4.38 / 4.61 / 4.90x (start 4.57 / 4.65 / 4.71x): NOT met, at most 4.5x in
// 1 round of 5; 60k 663 / 681 / 689 ms (start 665 / 684 / 739), 15k 139 / 149 / 153 (143 / 147 / 162); peak memory
// 3.22-3.42x, met. Past 4.5x (medians): the pipeline 4.64x (11 ms over at 60k), the read-outs 4.82x (the statement
// 6.3x, 2.5 -> 15.8 ms, its GUID and document-key tables past the core's cache at 60k; the export 5.5x; the sorted
// lists 5.4x); the inputs 4.29x. The run-to-run spread (0.3-0.5x) is larger than any one change's effect: the
// small year's bills and texts do not fit one core's cache either, so a pass made cheaper at 60k is mostly made
// cheaper at 15k in step. What made the difference so far: documents made side by side (GstDoc::makeAll), views
// of texts in place of copies, one open table of 16-byte slots sized at once for the exact tier and the shared
// keys, texts numbered in one buffer instead of node tables, and each pass over the open bills reading them once
// and in order (see bench_gst_cases). Tried without gain: reserving the inputs' records, bits in place of the
// findings' count tables, fetching the export's rows further ahead, glibc's fast bins off.
// Later (4 Jan 2027, afternoon; load 8-15, 5 rounds by turns with the morning's code): large over small 4.49 /
// 4.65 / 5.35x (morning's 4.46 / 4.82 / 5.53x): NOT met, at most 4.5x in 1 round of 5 with either; peak memory
// 3.22-3.43x, met. The pipeline's thread time grows 4.8-5.3x from 15k to 60k while its page faults grow 3.2x
// (5.8k -> 18.6k): the small year's tables fit a core's 1 MB L2 and the large year's do not, and the spread from
// run to run is wider than the flat tables of bench_gst_cases' later note take off.
// Evening (4 Jan 2027; load 8-13, 5 rounds by turns): the pipeline now read as the least of three runs, like each
// read-out. Large over small 4.57 / 4.74 / 4.97x (pipeline timed once: 3.76 / 4.85 / 5.07x, the 3.76 a round whose
// small year was disturbed): NOT met; 60k 646 / 715 / 813 ms, 15k 136 / 153 / 164 ms; peak memory 3.22-3.44x, met.
// From 15k to 60k the pipeline alone grows 4.2-5.1x, the read-outs 4.5-5.3x, the inputs 4.4-4.9x.
// Night (4 Jan 2027; load 3-7, 5 rounds by turns with the evening's code): large over small 4.73 / 5.00 / 5.24x
// (evening's 4.51 / 4.93 / 5.56x): NOT met in any round of either; 60k 586 / 626 / 659 ms (610 / 632 / 657), 15k
// 120 / 125 / 129 ms (118 / 125 / 135); the pipeline at 60k 308 / 333 / 357 ms (327 / 342 / 352); peak memory
// 3.38-3.40x, met; identical dumps. The changes of bench_gst_cases' night note take about 9 ms (medians) off the
// large year's pipeline and nothing measurable off the small one's: within the spread from round to round.
// Later night (4 Jan 2027; load 5-7, 7 rounds by turns with the night's code): large over small 4.67 / 4.88 /
// 5.16x (night's 4.80 / 4.89 / 5.14x): NOT met in any round of either; peak memory 3.37-3.43x, met; identical
// dumps. The read-outs at 60k 117 ms (130), 15k 25.5 (27.5), growth 4.56x (4.72x): the statement 9.6 ms, 5.3x
// (11.6, 5.5x), each row's texts read once and what it looks up read by key number; the sorted lists 2.9 ms,
// 5.0x (4.6, 5.5x) and the export 12.7 ms, 5.4x (15.2, 5.6x), sort keys packed into two whole numbers; the
// findings 40.6 ms, 4.5x (45.5, 4.7x), shared hashes found in small sorted runs, not a table of the year. The
// export still reads the rows in list order, where rows that tie keep the order the sort has always given them,
// so at random. Tried without gain: the statement's table slots asked for some keys ahead; the export's rows
// read in their own order and written (or moved) to their list places (60k 13 -> 21-28 ms).
// Quiet machine (5 Jan 2027; load 1-2): large over small 5.06 / 5.11x, NOT met; peak memory 3.41x, met. Under
// callgrind the work is linear: the whole run grows 3.99x in instructions from 15k to 60k (the pipeline 4.02x, each
// read-out 3.9-4.3x, the view's round trip 3.1x), so what the time adds past 4x is the large year's memory. An
// evenly dense year (bench_gst_cases' kind, a diagnostic) gives 4.86 / 5.20x: the crowding is not what holds it.
// With this machine's caches simulated (--cache-sim=yes --D1=49152,12,64 --LL=33554432,16,64), the pipeline's
// last-level misses grow 10.6x (0.50M -> 5.31M) while its instructions grow 4.00x: at 15k most of its functions miss
// none, at 60k they all do, the string copies (0.35M), the join (0.28M) and the matcher's preparation (0.18M) most.
// The export's misses grow 6.5x and the findings' inputs' 4.8x; every other read-out's 3.3-4.4x.
// Past the cache it goes on: a 240k year (160k book rows, added for two runs) is 4.82 / 4.90x the 60k one, and
// 4.87 / 4.92x with both years evenly dense, about 2.2x a doubling as in bench_gst_cases. The one-tail 240k year's
// instructions are 4.15x the 60k one's (the pipeline 4.44x, its cases 81 -> 2,616; the read-outs 2.8-4.2x).
// Next day (5 Jan 2027; load 1-4): neither the rows' size nor the allocator holds it. With every join row padded to
// twice its size (464 -> 928 bytes, a diagnostic) large over small was 4.83 / 4.85 / 4.88x, within the unpadded
// code's 4.57-5.10x the same hour; with mimalloc or jemalloc preloaded both years ran 5-8% faster and the ratio
// stayed 4.94-5.08x.
#include "gst_readout_inputs.h"
#include "gst_recon/gst_register_summary.h"
#include "services/gst/gst_bvp_logic.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define GST_READOUTS_CALLGRIND 1
#endif

using namespace gst_recon;
using namespace gst_bench;

namespace {

// CPU time of this thread: the machine may be busy with other work, and the goals are for one thread.
double cpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Peak resident memory in MB since the last resetPeak ("VmHWM" in /proc/self/status; 0 where it cannot be read).
double peakMb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// Starts a new peak from the current resident size, so each year's own peak can be read in one process.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Each year's pipeline plus read-outs and its own peak, for the large-over-small figures printed at the end.
struct YearRun {
  double ms = 0, peakMb = 0;
  bool failed = false;
};
std::map<int, YearRun>& yearRuns() {
  static std::map<int, YearRun> runs;
  return runs;
}

struct Stage {
  std::string name;
  double ms = 0;
};

// The least of three runs: the other runs on a shared machine only ever add time. Under callgrind
// (valgrind --tool=callgrind --instr-atstart=no) each step runs once and dumps its own instruction count
// under its name, a measure of work that load on the machine does not move.
template <typename F>
Stage timed(const std::string& name, F&& f) {
  Stage best{name};
#ifdef GST_READOUTS_CALLGRIND
  if (RUNNING_ON_VALGRIND) {
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    f();
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT(name.c_str());
    return best;
  }
#endif
  for (int run = 0; run < 3; ++run) {
    const double t = cpuMs();
    f();
    const double ms = cpuMs() - t;
    if (run == 0 || ms < best.ms) best.ms = ms;
  }
  return best;
}

// GST_READOUTS_DUMP=<file>: every read-out's result, written after the timings, for two builds to be compared
// byte for byte. Kept out of line so the timed loop is built as without it.
[[gnu::noinline]] void dumpReadouts(const char* dumpPath, const GstBooksMatchView& view, const std::vector<GstBvpRow>& rows,
                                    const Year& y) {
  Json dump = Json::object();
  dump["view"] = view.toJson();
  dump["statement_reading"] = json::toStd(gstStatementReading(view.statement, gstStatementMoney));
  dump["uncompared_rows"] = Json::array();
  for (const auto& line : gstUncomparedRows(view.uncomparedByDocType))
    dump["uncompared_rows"].push_back(
        {json::toStd(line.label), json::toStd(line.effect), line.count, line.tax, line.known});
  dump["register_summary"] = gstSummariseRegister(y.portal);
  for (GstBucket b : kAllGstBuckets) {
    Json order = Json::array();
    for (const GstBvpRow* r : gstSortedForList(rows, b)) order.push_back(qint64(r - rows.data()));
    dump["sorted_" + std::to_string(int(b))] = std::move(order);
  }
  Json exported = Json::array();
  for (const auto& e : gstExportRows(rows, [](const GstBvpRow& r) { return gstExportRow(r, QString()); })) {
    Json cells = Json::array();
    for (const QVariant& v : e.toWire()) cells.push_back(json::toStd(v.toString()));
    exported.push_back(std::move(cells));
  }
  dump["export_rows"] = std::move(exported);
  std::ofstream(dumpPath) << dump.dump(1) << '\n';
}

void BM_GstReadouts(benchmark::State& state) {
  const int portalCount = int(state.range(0)), bookCount = int(state.range(1));
  resetPeak();
  const Year y = generate(portalCount, bookCount, 20240401u + unsigned(portalCount));
  std::vector<Stage> stages;
  double pipelineMs = 0, readoutsMs = 0, inputsMs = 0;
  size_t cases = 0;
  for (auto _ : state) {
    stages.clear();
    Pipeline p;
    const double t0 = cpuMs();
#ifdef GST_READOUTS_CALLGRIND
    if (RUNNING_ON_VALGRIND) {
      CALLGRIND_ZERO_STATS;
      CALLGRIND_START_INSTRUMENTATION;
    }
#endif
    p = runPipeline(y, true);
#ifdef GST_READOUTS_CALLGRIND
    const bool underCallgrind = RUNNING_ON_VALGRIND;
    if (underCallgrind) {
      CALLGRIND_STOP_INSTRUMENTATION;
      CALLGRIND_DUMP_STATS_AT("pipeline");
    }
#else
    const bool underCallgrind = false;
#endif
    pipelineMs = cpuMs() - t0;
    // The pipeline too is read as the least of three runs, each started after the last one's year is let go,
    // so the peak stays one year's.
    for (int run = 1; run < 3 && !underCallgrind; ++run) {
      p = Pipeline{};
      const double t = cpuMs();
      p = runPipeline(y, true);
      pipelineMs = std::min(pipelineMs, cpuMs() - t);
    }
    if (p.consistency) state.SkipWithError(p.consistency->toStdString().c_str());
    cases = p.cases;
    const auto& rows = p.join.rows;
    const auto docs = yearDocs(p);

    // The records the desktop review fills; timed apart from the read-outs that take them.
    std::vector<GstStmtBook> books;
    std::vector<GstStmtDoc> invoices, others;
    std::vector<GstStmtRow> stmtRows_;
    MonthInputs months;
    std::vector<GstPartyRow> parties;
    std::vector<GstPairedNumbers> pairs;
    std::vector<GstPortalDoc> portalDocs;
    std::vector<Json> booksRows, portalNotes, portalAll;
    stages.push_back(timed("inputs_books", [&] { books = stmtBooks(y.books); }));
    stages.push_back(timed("inputs_docs", [&] {
                          invoices = stmtDocs(docs, true);
                          others = stmtDocs(docs, false);
                        }));
    stages.push_back(timed("inputs_rows", [&] { stmtRows_ = stmtRows(rows); }));
    stages.push_back(timed("inputs_months", [&] { months = monthInputs(y.books, docs); }));
    stages.push_back(timed("inputs_findings", [&] {
                          parties = partyRows(rows);
                          pairs = pairedNumbers(rows);
                          portalDocs = portalInvoices(y.portal);
                        }));
    stages.push_back(timed("inputs_maps", [&] {
                          booksRows = booksMaps(y.books);
                          portalNotes = portalMaps(y.portal, false);
                          portalAll = portalMaps(y.portal, true);
                        }));

    GstBooksMatchView view;
    stages.push_back(timed("statement", [&] {
                          view.statement = gstReconciliationStatement(books, true, invoices, stmtRows_, others);
                          benchmark::DoNotOptimize(gstStatementReading(view.statement, gstStatementMoney));
                        }));
    stages.push_back(timed("months", [&] {
                          view.months = gstMonthSummaries(months.booksDocs, months.booksTax, 2024, months.portalDocs,
                                                          months.portalTax, months.unsynced);
                          view.uncomparedByDocType = uncomparedByDocType(docs);
                          benchmark::DoNotOptimize(gstUncomparedRows(view.uncomparedByDocType));
                        }));
    stages.push_back(timed("findings", [&] { view.dataQuality = gstDataQuality(parties, pairs, portalDocs); }));
    stages.push_back(timed("notes", [&] {
                          view.noteRecon = gstNoteReconcile(gstBooksNotes(booksRows), portalNotes);
                          view.noteReconTotals = gstNoteTotals(view.noteRecon);
                        }));
    stages.push_back(timed("identity", [&] {
                          view.identity = gstIdentityMap(booksRows, portalAll);
                          view.identityTotals = gstIdentityTotals(view.identity);
                        }));
    stages.push_back(timed("register_summary", [&] { benchmark::DoNotOptimize(gstSummariseRegister(y.portal)); }));
    stages.push_back(timed("sorted_lists", [&] {
                          for (GstBucket b : kAllGstBuckets) benchmark::DoNotOptimize(gstSortedForList(rows, b));
                        }));
    stages.push_back(timed("export_rows", [&] {
                          benchmark::DoNotOptimize(
                              gstExportRows(rows, [](const GstBvpRow& r) { return gstExportRow(r, QString()); }));
                        }));
    view.booksCount = qint64(y.books.size());
    view.portalCount = p.portal.count;
    view.skippedNoKey = p.books.noKey;
    view.unsyncedMonths = months.unsyncedList;
    view.booksTaxHeadsWhy = p.join.explained.value_or(QString());
    stages.push_back(timed("view_round_trip", [&] {
                          const std::string wire = view.toJson().dump();
                          const auto back = GstBooksMatchView::fromJson(Json::parse(wire));
                          if (!(back == view)) state.SkipWithError("the view did not read back equal");
                        }));
    if (const char* dumpPath = std::getenv("GST_READOUTS_DUMP")) dumpReadouts(dumpPath, view, rows, y);
    readoutsMs = inputsMs = 0;
    for (const auto& st : stages) (st.name.rfind("inputs", 0) == 0 ? inputsMs : readoutsMs) += st.ms;
  }
  const double docs = double(portalCount);
  state.counters["pipeline_ms"] = pipelineMs;
  state.counters["cases"] = double(cases);
  state.counters["readouts_ms"] = readoutsMs;
  state.counters["inputs_ms"] = inputsMs;
  state.counters["pipeline_plus_readouts_ms"] = pipelineMs + inputsMs + readoutsMs;
  for (const auto& st : stages) {
    state.counters[st.name + "_ms"] = st.ms;
    state.counters[st.name + "_us_per_doc"] = st.ms * 1000 / docs;
  }
  YearRun& run = yearRuns()[portalCount];
  run.ms = pipelineMs + inputsMs + readoutsMs;
  run.peakMb = peakMb();
  run.failed = state.error_occurred();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024;  // of the whole process: run one year alone
}

}  // namespace

BENCHMARK(BM_GstReadouts)->Args({15000, 10000})->Args({60000, 40000})->Unit(benchmark::kMillisecond)->Iterations(1);

// Runs the benchmarks, then prints the large year over the small one in time and in peak memory beside the
// goal. Fails when a year that ran could not finish; a run filtered to one year prints no ratio.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const auto& runs = yearRuns();
  for (const auto& [docs, run] : runs)
    if (run.failed || run.ms <= 0) {
      std::fprintf(stderr, "the %d-document year did not run\n", docs);
      return 1;
    }
  const auto small = runs.find(15000), large = runs.find(60000);
  if (small == runs.end() || large == runs.end()) {
    std::printf("large over small year: both years must run to compare them\n");
    return 0;
  }
  constexpr double kGoal = 4.5;
  const double time = large->second.ms / small->second.ms, memory = large->second.peakMb / small->second.peakMb;
  std::printf("large over small year (60,000 / 15,000 documents), pipeline plus read-outs: %.1f / %.1f ms = %.2fx "
              "(goal at most %.1fx): %s\n",
              large->second.ms, small->second.ms, time, kGoal, time <= kGoal ? "met" : "NOT met");
  std::printf("large over small year, peak memory: %.0f / %.0f MB = %.2fx (goal at most %.1fx): %s\n", large->second.peakMb,
              small->second.peakMb, memory, kGoal, memory > 0 && memory <= kGoal ? "met" : "NOT met");
  return 0;
}
