// The books-vs-portal run's pure part on a generated year the size of the large books (about 20,000
// purchase-side vouchers against 15,000 portal documents): every engine stage the screen runs on its
// worker, timed whole; and the GST ledger set-up built over 1,527 ledgers. Goals: the stages well inside
// the whole run's 15 s; the set-up under 5 ms.
#include "gst_bench_year.h"
#include "gst_recon/gst_ledger_setup.h"
#include "services/gst/gst_books_match_stages.h"

#include <benchmark/benchmark.h>

using namespace gst_recon;
using namespace gst_bench;

namespace {

void BM_GstBooksMatchStages(benchmark::State& state) {
  const Year y = generate(int(state.range(0)), int(state.range(1)), 20240401u);
  GstBooksMatchInputs in;
  in.fy = QStringLiteral("2024-25");
  in.books = y.books;
  in.yearInvoices = y.portal;
  in.registerRead = !y.portal.empty();
  size_t rows = 0;
  for (auto _ : state) {
    const GstBooksMatchOutcome out = GstBooksMatchStages().run(in);
    if (out.consistencyFailure) state.SkipWithError(out.consistencyFailure->toStdString().c_str());
    rows = out.rows.size();
    benchmark::DoNotOptimize(out.rows.data());
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_GstBooksMatchStages)->Args({15000, 20000})->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,527 ledgers: a few hundred under Duties & Taxes with Tally's heads, the rest parties and expenses.
void BM_GstLedgerSetup(benchmark::State& state) {
  std::vector<GstGroupNode> groups = {{QStringLiteral("g-dt"), QStringLiteral("Duties & Taxes"), QStringLiteral("Primary"), QStringLiteral("Duties & Taxes")},
                                      {QStringLiteral("g-sc"), QStringLiteral("Sundry Creditors"), QStringLiteral("Primary"), QStringLiteral("Sundry Creditors")},
                                      {QStringLiteral("g-ie"), QStringLiteral("Indirect Expenses"), QStringLiteral("Primary"), QStringLiteral("Indirect Expenses")}};
  for (int i = 0; i < 40; ++i)
    groups.push_back({QStringLiteral("g-sub%1").arg(i), QStringLiteral("Tax group %1").arg(i), QStringLiteral("Duties & Taxes"), {}});
  const GstGroupIndex index(groups);
  std::vector<GstLedgerRecord> ledgers;
  const char* heads[] = {"CGST", "SGST/UTGST", "IGST", "Cess"};
  for (int i = 0; i < 1527; ++i) {
    if (i % 5 == 0)
      ledgers.push_back({QStringLiteral("L%1").arg(i), QStringLiteral("Input %1 %2").arg(QLatin1String(heads[i % 4])).arg(i),
                         QStringLiteral("Tax group %1").arg(i % 40), QStringLiteral("GST"), QLatin1String(heads[i % 4])});
    else if (i % 7 == 0)
      ledgers.push_back({QStringLiteral("L%1").arg(i), QStringLiteral("GST interest %1").arg(i), QStringLiteral("Indirect Expenses"), {}, {}});
    else
      ledgers.push_back({QStringLiteral("L%1").arg(i), QStringLiteral("Supplier %1").arg(i), QStringLiteral("Sundry Creditors"), {}, {}});
  }
  size_t listed = 0;
  for (auto _ : state) {
    const GstLedgerSetup setup = gstBuildSetup(gstSplitLedgers(index, ledgers), {});
    listed = setup.ledgers.size();
    benchmark::DoNotOptimize(setup.toSave.data());
  }
  state.counters["ledgers"] = double(listed);
}
BENCHMARK(BM_GstLedgerSetup)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
