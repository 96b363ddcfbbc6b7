// The read-outs of one reconciliation on the generated year: the landed pipeline (sides, the join with
// its explanations, the corrections, the decision surface) timed as a whole, then each read-out timed alone
// (CPU time of this thread, the least of three runs).
// Goals (release build, one thread): every read-out under 0.5 s; the large year (60,000 documents against
// 40,000 book rows) at most 4.5 times the small one (15,000/10,000) in time and in peak memory; the
// pipeline plus the read-outs under 5 s. Run one year per process to read its peak memory:
//   bench_gst_readouts --benchmark_filter='BM_GstReadouts/15000'
#include "gst_readout_inputs.h"
#include "gst_recon/gst_register_summary.h"
#include "services/gst/gst_bvp_logic.h"

#include <benchmark/benchmark.h>
#include <ctime>
#include <nlohmann/json.hpp>
#include <sys/resource.h>

using namespace gst_recon;
using namespace gst_bench;

namespace {

// CPU time of this thread: the machine may be busy with other work, and the goals are for one thread.
double cpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The least of three runs: the other runs on a shared machine only ever add time.
template <typename F>
double timed(F&& f) {
  double best = 0;
  for (int run = 0; run < 3; ++run) {
    const double t = cpuMs();
    f();
    const double ms = cpuMs() - t;
    if (run == 0 || ms < best) best = ms;
  }
  return best;
}

void BM_GstReadouts(benchmark::State& state) {
  const int portalCount = int(state.range(0)), bookCount = int(state.range(1));
  const Year y = generate(portalCount, bookCount, 20240401u + unsigned(portalCount));
  std::vector<std::pair<std::string, double>> stages;
  double pipelineMs = 0, readoutsMs = 0, inputsMs = 0;
  size_t cases = 0;
  for (auto _ : state) {
    stages.clear();
    Pipeline p;
    const double t0 = cpuMs();
    p = runPipeline(y, true);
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
    stages.emplace_back("inputs_books", timed([&] { books = stmtBooks(y.books); }));
    stages.emplace_back("inputs_docs", timed([&] {
                          invoices = stmtDocs(docs, true);
                          others = stmtDocs(docs, false);
                        }));
    stages.emplace_back("inputs_rows", timed([&] { stmtRows_ = stmtRows(rows); }));
    stages.emplace_back("inputs_months", timed([&] { months = monthInputs(y.books, docs); }));
    stages.emplace_back("inputs_findings", timed([&] {
                          parties = partyRows(rows);
                          pairs = pairedNumbers(rows);
                          portalDocs = portalInvoices(y.portal);
                        }));
    stages.emplace_back("inputs_maps", timed([&] {
                          booksRows = booksMaps(y.books);
                          portalNotes = portalMaps(y.portal, false);
                          portalAll = portalMaps(y.portal, true);
                        }));

    GstBooksMatchView view;
    stages.emplace_back("statement", timed([&] {
                          view.statement = gstReconciliationStatement(books, true, invoices, stmtRows_, others);
                          benchmark::DoNotOptimize(gstStatementReading(view.statement, gstStatementMoney));
                        }));
    stages.emplace_back("months", timed([&] {
                          view.months = gstMonthSummaries(months.booksDocs, months.booksTax, 2024, months.portalDocs,
                                                          months.portalTax, months.unsynced);
                          view.uncomparedByDocType = uncomparedByDocType(docs);
                          benchmark::DoNotOptimize(gstUncomparedRows(view.uncomparedByDocType));
                        }));
    stages.emplace_back("findings", timed([&] { view.dataQuality = gstDataQuality(parties, pairs, portalDocs); }));
    stages.emplace_back("notes", timed([&] {
                          view.noteRecon = gstNoteReconcile(gstBooksNotes(booksRows), portalNotes);
                          view.noteReconTotals = gstNoteTotals(view.noteRecon);
                        }));
    stages.emplace_back("identity", timed([&] {
                          view.identity = gstIdentityMap(booksRows, portalAll);
                          view.identityTotals = gstIdentityTotals(view.identity);
                        }));
    stages.emplace_back("register_summary", timed([&] { benchmark::DoNotOptimize(gstSummariseRegister(y.portal)); }));
    stages.emplace_back("sorted_lists", timed([&] {
                          for (GstBucket b : kAllGstBuckets) benchmark::DoNotOptimize(gstSortedForList(rows, b));
                        }));
    stages.emplace_back("export_rows", timed([&] {
                          benchmark::DoNotOptimize(
                              gstExportRows(rows, [](const GstBvpRow& r) { return gstExportRow(r, QString()); }));
                        }));
    view.booksCount = qint64(y.books.size());
    view.portalCount = p.portal.count;
    view.skippedNoKey = p.books.noKey;
    view.unsyncedMonths = months.unsyncedList;
    view.booksTaxHeadsWhy = p.join.explained.value_or(QString());
    stages.emplace_back("view_round_trip", timed([&] {
                          const std::string wire = view.toJson().dump();
                          const auto back = GstBooksMatchView::fromJson(Json::parse(wire));
                          if (!(back == view)) state.SkipWithError("the view did not read back equal");
                        }));
    readoutsMs = inputsMs = 0;
    for (const auto& [name, ms] : stages) (name.rfind("inputs", 0) == 0 ? inputsMs : readoutsMs) += ms;
  }
  const double docs = double(portalCount);
  state.counters["pipeline_ms"] = pipelineMs;
  state.counters["cases"] = double(cases);
  state.counters["readouts_ms"] = readoutsMs;
  state.counters["inputs_ms"] = inputsMs;
  state.counters["pipeline_plus_readouts_ms"] = pipelineMs + inputsMs + readoutsMs;
  for (const auto& [name, ms] : stages) {
    state.counters[name + "_ms"] = ms;
    state.counters[name + "_us_per_doc"] = ms * 1000 / docs;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024;  // of the whole process: run one year alone
}

}  // namespace

BENCHMARK(BM_GstReadouts)->Args({15000, 10000})->Args({60000, 40000})->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
