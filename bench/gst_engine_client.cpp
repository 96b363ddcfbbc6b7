// The engine client over the bench year's 60,000 portal documents served by the engine stand-in:
// - reading the register in pages of 2,000 (goal: under 20 µs a document for the client's part, the
//   reply's decoding and records; the whole round trip, the stand-in's own filtering and totals included,
//   is shown beside it);
// - collapsing the year's 2A/2B copies as read through the client (goal: under 2 µs a document);
// - one 150-row page joined to 6,000 shown rows and collapsed again, as the register screen does (goal:
//   under 15 ms).
#include "core/async.h"
#include "gst_engine_served.h"
#include "gst_recon/gst_portal_collapse.h"
#include "registered_benchmarks.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace gst_engine;
using namespace gst_recon;

namespace {

constexpr int kYear = 60000;
constexpr qint64 kPage = 2000;
const QString kCompany = QStringLiteral("Bench Traders");

// The year with a second copy of every fourth document (the other return, its credit "N") beside it.
struct Served : gst_bench::ServedEngine {
  Served() : ServedEngine(kCompany, docs()) {}
  static std::vector<Json> docs() {
    return gst_bench::yearWithCopies(kYear, 20240401u, [](Json& copy, size_t) { copy["itcAvailable"] = "N"; });
  }

  std::vector<GstDocPtr> readAll() {
    std::vector<GstDocPtr> out;
    GstRegisterFilter f;
    for (;;) {
      GstRegister page = waitForTask(client->registerPage(kCompany, kPage, f));
      for (auto& d : page.rows) out.push_back(std::move(d));
      f.offset += kPage;
      if (f.offset >= page.matched) break;
    }
    return out;
  }
};

Served& served() {
  static Served s;
  return s;
}

void perDoc(benchmark::State& state, double docs) {
  // Seconds per document, printed with its unit (1.2u is 1.2 µs).
  state.counters["per_doc"] =
      benchmark::Counter(docs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The client's part of one page: the reply's bytes to a checked GstRegister.
void BM_RegisterPageRead(benchmark::State& state) {
  Served& s = served();
  HttpRequest request;
  request.url = QUrl::fromEncoded(s.gate.url.toEncoded() +
                                  protocol::registerPage(kCompany, kPage, {}).path.toLatin1());
  request.headers = {{kGstEngineSecretHeader, s.gate.key}};
  const HttpReply reply = waitForTask(s.transport->get(request));
  size_t rows = 0;
  for (auto _ : state) {
    const GstRegister page = GstRegister::fromJson(protocol::decode(reply.status, reply.body));
    rows = page.rows.size();
    benchmark::DoNotOptimize(page.rows.data());
  }
  state.counters["rows"] = double(rows);
  state.counters["reply_kb"] = double(reply.body.size()) / 1024;
  perDoc(state, double(rows));
}
BENCHMARK(BM_RegisterPageRead)->Unit(benchmark::kMillisecond);

// Every page of the year through the client, the stand-in's serving included.
void BM_RegisterYearRoundTrip(benchmark::State& state) {
  Served& s = served();
  size_t read = 0;
  for (auto _ : state) read = s.readAll().size();
  state.counters["documents"] = double(read);
  perDoc(state, double(read));
}
BENCHMARK(BM_RegisterYearRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CollapseYearAsRead(benchmark::State& state) {
  const std::vector<GstDocPtr> docs = served().readAll();
  qint64 removed = 0;
  for (auto _ : state) {
    const GstCollapseResult r = collapsePortalDuplicates(docs);
    removed = r.removed;
    benchmark::DoNotOptimize(r.kept.data());
  }
  state.counters["documents"] = double(docs.size());
  state.counters["removed"] = double(removed);
  perDoc(state, double(docs.size()));
}
BENCHMARK(BM_CollapseYearAsRead)->Unit(benchmark::kMillisecond);

// The register screen's step: 6,000 rows shown (already one copy each), one more page of 150 joined on,
// and the whole collapsed again.
void BM_JoinPageAndRecollapse(benchmark::State& state) {
  const std::vector<GstDocPtr> all = served().readAll();
  // The shown rows as the screen holds them: the first pages, collapsed.
  const std::vector<GstDocPtr> shownRaw(all.begin(), all.begin() + 6000 + 1500);
  std::vector<GstDocPtr> shown = collapsePortalDuplicates(shownRaw).kept;
  shown.resize(std::min<size_t>(shown.size(), 6000));
  const std::vector<GstDocPtr> page(all.begin() + 7500, all.begin() + 7650);
  size_t kept = 0;
  for (auto _ : state) {
    std::vector<GstDocPtr> joined;
    joined.reserve(shown.size() + page.size());
    joined.insert(joined.end(), shown.begin(), shown.end());
    joined.insert(joined.end(), page.begin(), page.end());
    const GstCollapseResult r = collapsePortalDuplicates(joined);
    kept = r.kept.size();
    benchmark::DoNotOptimize(r.kept.data());
  }
  state.counters["shown"] = double(shown.size());
  state.counters["kept"] = double(kept);
}
BENCHMARK(BM_JoinPageAndRecollapse)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench_kit::runRegisteredBenchmarks(argc, argv);
  return 0;
}
