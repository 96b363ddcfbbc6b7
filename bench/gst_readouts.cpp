// The read-outs of one reconciliation on the generated year: the landed pipeline (sides, the join with
// its explanations, the corrections, the decision surface) timed as a whole, then each read-out timed alone
// (CPU time of this thread, the least of three runs).
// Goals (release build, one thread): every read-out under 0.5 s; the large year (60,000 documents against
// 40,000 book rows) at most 4.5 times the small one (15,000/10,000) in time and in peak memory; the
// pipeline plus the read-outs under 5 s. Run one year per process to read its peak memory:
//   bench_gst_readouts --benchmark_filter='BM_GstReadouts/15000'
// On a busy machine the work each step does is read under callgrind, one dump per step named after it
// (callgrind_annotate <dump> prints its PROGRAM TOTALS):
//   valgrind --tool=callgrind --instr-atstart=no bench_gst_readouts --benchmark_filter='BM_GstReadouts/15000'
// The pipeline gets a dump of its own ("pipeline"). GST_READOUTS_DUMP=<file> writes every read-out's result,
// for two builds to be compared byte for byte.
// Last run (5 paired rounds on one core, load 6; min / median / max): large over small year 4.86 / 5.23 /
// 5.41x in time (main's build beside it 4.63 / 5.31 / 5.42x), goal 4.5x not met; peak memory 3.34 / 3.36 /
// 3.36x, met. The large year 795 / 828 / 896 ms (main 793 / 866 / 939), the small 147 / 160 / 184 (main 154 /
// 163 / 177). The pipeline alone is 4.99 / 5.50 / 5.77x (main 4.57 / 5.54 / 5.74x), 479-539 ms at 60k; the
// inputs and read-outs 4.68 / 4.93 / 5.05x (main 4.72 / 5.01 / 5.14x); the export 16-19 ms at 60k (main 24-31).
// Where the growth is: allocations grow 4.0x or less in every step and read-out (counted per step), and
// instructions 4.0-4.1x in each but the decision surface's many-bills-one-voucher search (7.2x): a supplier
// with over 64 bills whose pairs and triples are too many to mark reads every voucher of the year, 4,605
// reads at 15k and 40,076 at 60k, 8 of which find a combination. The rest is memory: copying a text writes
// its count, so a pass that copies the texts a row holds alone (its numbers, its GUID) pays a miss per text
// on the large year; those passes ask for the count to be written a few rows ahead.
// Since (2 Jan, evening) a crowded supplier marks its vouchers up to some value from its bills' pairs and triples
// (see bench_gst_cases): the many-bills search reads 0 vouchers whole at 15k, 49 at 60k. Then (3 paired runs, one
// core): large over small 5.01 / 5.08 / 5.16x (main 4.91 / 5.05 / 5.34x), the pipeline 5.15 / 5.17 / 5.28x (main
// 4.94 / 5.10 / 5.50x), 380 / 413 / 430 ms at 60k (main 407 / 423 / 441): both years gain alike, the 4.5x goal not met.
// Under callgrind with a 4 MB last-level cache (2 Jan, evening), misses there grow 6.3x in the pipeline (10.6M at
// 60k: the corrections 12.6x, the tax-in-the-books, same-day-group, wrong-amount and merged-invoice passes over the
// open bills 20-80x, their bills and texts fitting at 15k and not at 60k), 6.0x in the findings, 6.1x in the
// statement, 7.4x in the sorted lists and 5.3x in the docs' and findings' inputs; instructions 4.0-4.5x. The run
// by turns with main's build: large over small 4.89 / 5.19 / 5.25x (main 5.12 / 5.24 / 5.29x), unchanged.
// Since (3 Jan, night) the register's documents are made side by side in one block (GstDoc::makeAll, as the
// register's reader makes them; one by one, each lay beside its own map), the identity check and the register
// summary ask for each map a few ahead, and the matcher's candidates and the open bills' facts hold views of
// the documents' numbers, not copies. 5 paired rounds on one core: large over small 4.76 / 5.07 / 5.13x (main
// 5.02 / 5.12 / 5.24x), the 4.5x goal not met; 60k 662 / 697 / 713 ms (main 725 / 752 / 820), 15k 134 / 139 /
// 142 (main 142 / 146 / 160); peak memory 3.35x. Both years gain alike (identity 35.0 -> 27.2 ms at 60k, 8.7
// -> 5.7 at 15k): the small year's documents and maps do not fit one core's cache either.
// Since (3 Jan 2027) the sides and the join cost less (see bench_gst_cases; at 60k sides 48 -> 34 ms, join 101 ->
// 103, within the noise). 6 paired rounds on one shared core: large over small 4.87 / 4.99 / 5.35x (main 4.79 /
// 4.88 / 5.34x), the pipeline 4.97 / 5.10 / 5.49x (main 4.89 / 4.94 / 5.70x), the untouched read-outs moving as
// much (4.64 / 4.95 / 5.33x against 4.67 / 4.83 / 4.95x): unchanged, the 4.5x goal not met; peak memory 3.36x.
// 3 Jan 2027, later: the join's explanations (not in bench_gst_cases) made a table of their own for every name
// read (its first block of entries, over 1 KB, has the allocator sweep its freed small blocks: 1,836 sweeps
// in the whole 15k run, 895 after), read each row's date and name afresh and keyed their lists and same-bill
// groups by texts made per voucher and per look-up. Now a name's words are a short list, each name and date
// is read once, the keys are two numbers (the GSTIN's or the word's number among the vouchers', and the
// whole rupees), and the same-bill groups lie side by side in one sorted list: explanations 6.2 -> 3.5 ms at
// 15k, 30 -> 17 at 60k (3 paired runs each step). The same-day groups of the corrections are keyed by the
// GSTIN's and the date's numbers (see bench_gst_cases), the amendments' pass asks for each pair's document
// ahead, and the inputs reserve the invoices and ask for the rows' own texts ahead (docs 1.4 -> 1.1, 12 -> 8.6
// ms). 6 rounds by turns with main's build on one shared core (min / median / max): 15k 201 / 207 / 210 ms
// (main 208 / 211 / 216), 60k 903 / 943 / 969 (main 962 / 990 / 1,007); per round ours over main's 0.96 /
// 0.97 / 1.01 at 15k and 0.94 / 0.95 / 0.97 at 60k, the pipeline 0.94 / 0.95 / 1.00 and 0.90 / 0.93 / 0.95.
// Large over small 4.41 / 4.55 / 4.74x (main 4.57 / 4.66 / 4.79x), the pipeline 4.47 / 4.67 / 4.94x (main
// 4.66 / 4.87 / 4.93x): the 4.5x goal met in the least round only. The untouched read-outs moved 1-3% the
// other way (identity 37.1 -> 39.1 ms at 60k, findings 68.7 -> 70.2), the heap laid out differently. 8 more
// rounds, the machine quieter: 15k 198 / 204 / 206 (main 203 / 205 / 210), 60k 897 / 928 / 957 (main 931 /
// 947 / 963), large over small 4.34 / 4.56 / 4.67x (main 4.53 / 4.61 / 4.66x). Tried,
// no gain: finding the shared hashes of the data-quality findings by sorting rather than by a table (findings
// 68 ms at 60k either way); reserving the findings' inputs (they gained 6 ms at 60k, the maps built after
// them lost as much).
// 3 Jan 2027, the join's rows and exact tier, the corrections' preparation. A second filing was looked for by a
// search of the year's sorted paired days (640 KB at 60k, past the core's cache: 14 times the 15k search's time in
// the profile); now each bill's run of days is found by one look-up in an open table (the unclaimed rows about
// 25 -> 21 ms at 60k, 5.1 -> 4.6 at 15k). The open bills' facts ask for their documents and numbers a few bills
// ahead (17.6 -> 16.5 ms at 60k, 15k unchanged). The exact tier and the entries sharing a key read one open table
// of 16-byte slots sized at once, in place of a group table's two arrays and a sort: exact 0.91 -> 0.28 ms at 15k,
// 5.2 -> 2.6 at 60k; shared keys 0.53 -> 0.07, 2.4 -> 0.4. 12 rounds by turns with main's build on one core (min /
// median / max): 15k 188 / 193 / 197 ms (main 193 / 196 / 208), 60k 855 / 872 / 913 (main 870 / 884 / 997);
// large over small 4.42 / 4.53 / 4.76x (main 4.42 / 4.52 / 4.80x): both years about 2% faster, the ratio
// unchanged (the exact tier and the keys gain as much at 15k, where their tables fit the cache), the 4.5x goal
// met in about half the rounds either way. Tried, no gain: walking missingByPortal as eight stretches side by
// side (its nodes lie far apart, taken from the allocator's freed small blocks: the walk 9x the 15k one's time;
// 2.9 -> 2.0 ms at 60k, the small year alike), building the map's nodes after the rows (as scattered), asking
// for each new row's lines ahead, for the books rows' dates and ledger names ahead, for the paired documents
// further ahead, for the second-filing table's slots and runs ahead, one pass over the rows for the claimed and
// unclaimed lists, and the claimed rows' texts ahead.
// 3 Jan 2027, the corrections' explainers (see bench_gst_cases): passes over every open bill that read its facts or
// texts out of order, or read them twice (the same-day groups, tax in the books' lone bills, repeated bills' fits,
// wrong amounts' searches, the amendments' documents), now read once or in order; three surface stages ask for
// their rows ahead. Explainers and those stages at 60k 109 -> 78 ms, at 15k 21.6 -> 17.2. 6 rounds by turns with
// the branch's start on one shared core (min / median / max): 15k 183.4 / 187.0 / 190.1 ms (start 189.5 / 190.7 /
// 198.0), 60k 811.8 / 826.7 / 841.8 (843.6 / 853.2 / 880.0), the pipeline 93.4 / 96.6 / 98.3 and 422.4 / 433.6 /
// 440.6 (99.9 / 101.0 / 105.3, 457.7 / 458.7 / 475.7); large over small 4.32 / 4.47 / 4.50x (start 4.26 / 4.47 /
// 4.59x), the pipeline 4.38 / 4.54 / 4.58x (4.36 / 4.56 / 4.73x). Both years gain about alike (ours over the
// start's per round 0.93 / 0.98 / 0.99 at 15k, 0.95 / 0.97 / 0.99 at 60k): the small year's bills do not fit one
// core's cache either, so most of what was cut at 60k was cut at 15k in step, and the ratio moved little. 4 more
// rounds: 4.39 / 4.44 / 4.54x (start 4.55 / 4.67 / 4.68x); all 10, 4.32 / 4.45 / 4.54x (start 4.26 / 4.54 /
// 4.68x), the 4.5x goal met in 9 of 10 rounds (start 4 of 10). Earlier builds of the branch, 14 rounds: 4.44-4.57x
// against the start's 4.36-4.77x.

// 3 Jan 2027, the read-outs' own side (the findings and their inputs, the statement, the sorted lists, the
// export), timed by part at 15k -> 60k (medians of 3, one core): the register's invoice records 1.2 -> 8.8-10.3
// ms (7-8x; grown as they went, the 10 MB list of the large year moved through memory, 1.0 -> 4.5 reserved), the
// vouchers' records 1.0-1.2 -> 6.0-7.8, the pairs' 2.2 -> 10.1-11.0; the export 3.9 -> 20.3 ms to build (5.3x),
// 2.8 -> 14.3 of it with empty rows (the rows read in list order, 29 MB at 60k, and 26 MB of rows written), and
// 0.6 -> 4.2 to drop its result (7x); the findings 4.4-4.6x, the statement 4.5-5.0x, the sorted lists 4.6-4.9x.
// What grows past 4x is what no longer fits the cache at 60k: each pass over the join's rows, 3 ms at 60k
// against 0.5 at 15k. Tried, no gain on the whole (18 rounds by turns): reserving the register's invoice
// records in the review and here, inputs_findings 37.8 -> 31.1 ms at 60k (5.52 -> 4.61x) but inputs_maps 122.9
// -> 126.3 and the rest alike, large over small 4.26 / 4.51 / 4.68x -> 4.36 / 4.52 / 4.88x; reserving the
// vouchers' and pairs' records too, inputs_maps 133 ms; two bits a slot of the hashes (seen, seen again) in
// place of the findings' tables of counts, findings 66.2 -> 67.0 ms at 60k, 15.1 -> 14.8 at 15k; the export's
// rows fetched 6 or 32 rows ahead, not 16: 26.2 / 22.6 ms against 22.7.
// 3 Jan 2027, all three together (the join's rows and exact tier, the preparation, the explainers), against
// the day's start by turns, 40 rounds on up to three shared cores, min / median / max: large over small 4.21 /
// 4.44 / 4.57x (start 4.42 / 4.55 / 4.73x), at most 4.5x in 30 of 40 rounds (start 12); 60k 817 / 846 / 898 ms
// (853 / 890 / 959), 15k 182 / 189 / 203 (188 / 195 / 213); the pipeline 4.18 / 4.52 / 4.68x (4.48 / 4.65 / 4.89x).
// 3 Jan 2027, night, 3 paired rounds at load 7 to 13 (pipeline plus read-outs): 15k 112.9 / 116.2 / 123.3 ms, 60k
// 554.0 / 559.0 / 562.2, large over small 4.53 / 4.84 / 4.91x, the 4.5x goal not met; peak memory 3.16-3.36x. What
// grows past 4x is the cases: 2 at 15k, 81 at 60k. The generated year gives a supplier's share by its rank among
// documents / 60 suppliers, so the leading suppliers file about three times the documents at 60k, and their
// pairs' and triples' searches grow with the square and cube of that.
// 3 Jan 2027, late night: the bench prints the large year over the small one beside the goal (both years in one
// process, each year's peak read from a high-water mark reset as it starts). The statement's GUID and document-key
// tables are sized for the year at once: statement 15.2 -> 11.4 ms at 60k, 2.3 -> 2.1 at 15k. Large over small at
// load 8-9 (min / median / max): before the sizing 4.39 / 4.50 / 4.59x (4 runs), after it 4.42 / 4.68 / 4.84x (8),
// with the single-voucher names' change (bench_gst_cases) 4.51 / 4.67 / 4.98x (5, the machine busier: 60k 583-649
// ms against 509-567): the ratio moves more from run to run than any of it, the 4.5x goal NOT met; peak memory
// 3.21-3.43x, met.
// 4 Jan 2027 (3 runs at load 18-19, min / median / max): 4.50 / 4.64 / 4.90x, NOT met; peak memory 3.23-3.45x, met.
// By step (one run at load 11) every one grows 4.4-5.8x: the pipeline 4.92x (its surface rows 5.4x, the join's rows
// 5.0x, the dedupe 6.0x), the inputs 4.40x (the docs' 8.2x, 0.9 -> 7.6 ms), the read-outs 4.86x. Per symbol (perf,
// 15k against 60k) the allocator's consolidation of freed small blocks (malloc_consolidate, unlink_chunk) is 5% of
// the samples at 15k and 11% at 60k, but nearly all of it outside what is timed: the frees of a step's later runs
// (the least of three is kept) and of the year's teardown.
// 4 Jan 2027, later: the pipeline by stage, 15k -> 60k (medians of 5 runs, load 14): sides 4.2x, the join 4.7-4.9x (its
// rows 5.0x, 9.3 -> 46.7 ms), the corrections 5.0x, the surface 5.0-5.1x; the surface's letting go of the open bills'
// rows 2.2 -> 13.8 ms (6.1x, half of it the allocator consolidating the freed small blocks, which at 15k it does
// outside the pipeline). In the read-outs the statement 5.7x (its text tables' look-ups 14x in the profile), the docs'
// records 7.9x, the export 5.4x. No stage holds more than a few ms of the growth past 4.5x, and glibc's fast bins
// turned off (glibc.malloc.mxfast=0) changed nothing. With the single-voucher search's change (bench_gst_cases), 10
// rounds by turns with the day's start at load 31: 4.32 / 4.63 / 5.32x (start 4.24 / 4.69 / 5.27x), NOT met; 8
// rounds at load 5: 4.33 / 4.64 / 4.77x (start 4.50 / 4.70 / 4.87x).
// 4 Jan 2027, later: the portal side finds its keys by sorting (see bench_gst_cases). Before that, the pipeline by
// stage, 15k -> 60k (medians of 3, load 11): books side 4.8 -> 23.5 ms (4.9x), portal side 3.1 -> 13.3 (4.3x), the join
// 24.4 -> 114.9 (4.7x), corrections 14.2 -> 68.5 (4.8x; found in books, repeated bills, wrong amounts and
// split payments 6-7x but under 5 ms each), the surface 23.3 -> 110.3 (4.7x; its dedupe 2.7 -> 18.2, 6.9x, nearly
// all of it letting the open bills' rows go). The inputs' maps are timed from their first run (the later two
// also free the run before, the allocator consolidating), so the least of three reads none of that. 8 rounds
// by turns with main's build on one core at load 33-35 (min / median / max): large over small 4.13 / 4.58 /
// 4.76x (main 4.40 / 4.71 / 4.91x), at most 4.5x in 2 of 8 rounds (main 1): NOT met; 60k 597 / 655 / 780 ms
// (main 622 / 692 / 783), 15k 132 / 146 / 167 (main 133 / 144 / 169); peak memory 3.41-3.45x, met.
// 8 more rounds at load 6-8: 4.41 / 4.60 / 4.71x (main 4.12 / 4.69 / 4.97x), at most 4.5x in 1 of 8 (main 2): NOT
// met, the same within the noise; 60k 505 / 516 / 605 ms (main 503 / 527 / 583), 15k 108 / 113 / 137 (main 107 /
// 111 / 142); peak memory 3.20-3.43x, met.
#include "gst_readout_inputs.h"
#include "gst_recon/gst_register_summary.h"
#include "services/gst/gst_bvp_logic.h"

#include <benchmark/benchmark.h>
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
    if (RUNNING_ON_VALGRIND) {
      CALLGRIND_STOP_INSTRUMENTATION;
      CALLGRIND_DUMP_STATS_AT("pipeline");
    }
#endif
    pipelineMs = cpuMs() - t0;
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
