// Collapsing the register's GSTR-2A/GSTR-2B copies, as the register screen does over everything it shows.
// The bench year's 60,000 documents with a second copy of every fourth one (the other return, the next
// period, a supplier-status field only the copy holds). Goal: under 2 µs a document.
#include "gst_recon/gst_portal_collapse.h"
#include "gst_bench_year.h"

#include <benchmark/benchmark.h>

using namespace gst_recon;
using namespace gst_bench;

namespace {

std::vector<GstDocPtr> withCopies(const std::vector<GstDocPtr>& portal) {
  std::vector<GstDocPtr> out = portal;
  for (size_t i = 0; i < portal.size(); i += 4) {
    Json m = portal[i]->map();
    m["source"] = m["source"] == "2B" ? "2A" : "2B";
    m["itcAvailable"] = "N";
    out.push_back(GstDoc::make(std::move(m)));
  }
  return out;
}

void BM_CollapseYear(benchmark::State& state) {
  const std::vector<GstDocPtr> docs = withCopies(generate(int(state.range(0)), 10, 20240401u).portal);
  qint64 removed = 0;
  for (auto _ : state) {
    const GstCollapseResult r = collapsePortalDuplicates(docs);
    removed = r.removed;
    benchmark::DoNotOptimize(r.kept.data());
  }
  state.counters["documents"] = double(docs.size());
  state.counters["removed"] = double(removed);
  // Seconds per document, printed with its unit (1.2u is 1.2 µs).
  state.counters["per_doc"] =
      benchmark::Counter(double(docs.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CollapseYear)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
