// The sales adapters' readers at scale: the customer split of 5,000 rows read, and the customer directory's
// 60 pages of 100 rows merged and read; goal: under 2 µs a row.
//
// Last run (15 cores shared with other builds, load average 19): the split 1.1 ms for 5,000 rows, 0.22 µs a
// row, met; the directory 7.6 to 8.0 ms for 6,000 rows, 1.3 µs a row, met (13.0 ms, 2.2 µs, on a busier
// machine before). Its time goes to making and freeing the pages' JSON (malloc, free and the value's destroy
// about 40%); sizing the merged list once gave no change that showed above the noise.
//
//   bench_compose_sales_reads
#include "final/ai_ask/compose/adapters/compose_default_adapters.h"
#include "final/ai_ask/compose/adapters/compose_sales_adapters.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

using namespace compose;

ComposeRequest request(const char* id) {
  return ComposeRequest({{}, QString::fromLatin1(id), QStringLiteral("C1"), QStringLiteral("20250401"), QStringLiteral("20260331")});
}
Json window() { return Json{{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20260331"}}; }

void CustomerSplit(benchmark::State& state) {
  Json rows = Json::array();
  for (int i = 0; i < 5000; ++i)
    rows.push_back(Json{{"key", "L" + std::to_string(i)}, {"label", "Customer " + std::to_string(i)}, {"kind", "customer"},
                        {"amount", 100000.0 / (i + 1)}, {"share_pct", 0.1}, {"can_open", true}});
  const Json reply{{"page_id", "sales.dashboard.contribution"}, {"selection", window()},
                   {"contribution", {{"tabs", Json::array({Json{{"id", "customers"}, {"label", "Customers"},
                                                                {"sections", Json::array({Json{{"state", "available"}, {"total", 1.0},
                                                                                               {"has_more", false}, {"rows", rows}}})}}})}}}};
  const ComposeRequest r = request("sales.dashboard.customers");
  for (auto _ : state) benchmark::DoNotOptimize(composeReadFromSalesCustomers(r, reply));
  state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(CustomerSplit)->Unit(benchmark::kMillisecond);

void DirectoryPages(benchmark::State& state) {
  std::vector<Json> pages;
  for (int p = 0; p < 60; ++p) {
    Json rows = Json::array();
    for (int i = 0; i < 100; ++i) {
      const double v = 1.0e6 / (p * 100 + i + 1);
      rows.push_back(Json{{"ledger_guid", "L" + std::to_string(p * 100 + i)}, {"customer", "Customer " + std::to_string(i)},
                          {"rank_value", v}, {"metric", {{"key", "change"}, {"unit", "INR"}, {"value", v}}}});
    }
    Json page{{"question_id", "S1"}, {"measure", "change"}, {"direction", "highest"}, {"match_count", 6000},
              {"selections", {{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20260331"}, {"ledger_guid", "directory"}}},
              {"rows", std::move(rows)}, {"state", "available"}};
    if (p < 59) page["next_offset"] = (p + 1) * 100;
    pages.push_back(std::move(page));
  }
  const ComposeRequest r = request("S1");
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Json> fetched = pages;  // as the fetch hands them over
    state.ResumeTiming();
    benchmark::DoNotOptimize(composeReadFromCustomerSalesDirectory(r, composeMergeCustomerDirectoryPages(std::move(fetched)), QStringLiteral("change"),
                                                                   QStringLiteral("Sales change by customer"), QStringLiteral("S1"), true));
  }
  state.SetItemsProcessed(state.iterations() * 6000);
}
BENCHMARK(DirectoryPages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
