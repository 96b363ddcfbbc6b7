// The collections reply of a large company (1,200 customers, 20,000 receipts) checked and indexed, then one
// customer's receipts looked up. Goals: under 2 µs a receipt; a customer's receipts under 1 ms.
#include "final/receivables/collections_reply.h"

#include <benchmark/benchmark.h>
#include <optional>
#include <nlohmann/json.hpp>

namespace {

const collections_reply::Period kPeriod{QStringLiteral("C1"), QStringLiteral("20250401"), QStringLiteral("20260331")};
constexpr int kCustomers = 1200, kReceipts = 20000;

Json largeReply() {
  Json rows = Json::array(), evidence = Json::array();
  std::vector<Json> guids(kCustomers, Json::array());
  for (int r = 0; r < kReceipts; ++r) {
    const std::string voucher = "V" + std::to_string(r), ledger = "L" + std::to_string(r % kCustomers);
    guids[size_t(r % kCustomers)].push_back(voucher);
    evidence.push_back({{"company_guid", "C1"}, {"voucher_guid", voucher},
                        {"customer_occurrences",
                         {{{"company_guid", "C1"}, {"voucher_guid", voucher}, {"ledger_guid", ledger}, {"date", "20250815"},
                           {"state", "available"}, {"received_amount", "1250.50"}, {"voucher_number", "R" + std::to_string(r)},
                           {"voucher_type", "Receipt"}}}}});
  }
  for (int c = 0; c < kCustomers; ++c)
    rows.push_back({{"company_guid", "C1"}, {"ledger_guid", "L" + std::to_string(c)}, {"customer_name", "Customer " + std::to_string(c)},
                    {"state", "available"}, {"amount", "20000.00"},
                    {"current", {{"from", "20250401"}, {"to", "20260331"}, {"voucher_guids", guids[size_t(c)]}}}});
  return Json{{"page_id", "receivables.customer_collections"}, {"company_guid", "C1"}, {"from_date", "20250401"},
              {"to_date", "20260331"}, {"months", Json::array()},
              {"answer", {{"selections", {{"company_guid", "C1"}}}, {"state", "available"}, {"amount", "1.00"},
                          {"current", {{"from", "20250401"}, {"to", "20260331"}}}, {"export_rows", rows},
                          {"evidence_vouchers", evidence}, {"customer_count", kCustomers}}}};
}

void CollectionsChecked(benchmark::State& state) {
  const Json reply = largeReply();
  for (auto _ : state) {
    state.PauseTiming();
    Json copy = reply;  // the check takes the reply it keeps; copying it is not the check's cost
    state.ResumeTiming();
    std::optional<collections_reply::CollectionsReply> checked = collections_reply::CollectionsReply::validate(std::move(copy), kPeriod);
    benchmark::DoNotOptimize(checked);
    // Freeing the kept reply belongs to its holder's end, not to the check.
    state.PauseTiming();
    checked.reset();
    state.ResumeTiming();
  }
  state.counters["receipts"] = benchmark::Counter(double(kReceipts), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(CollectionsChecked)->Unit(benchmark::kMillisecond);

void CustomerReceipts(benchmark::State& state) {
  const collections_reply::CollectionsReply checked = collections_reply::CollectionsReply::validate(largeReply(), kPeriod);
  for (auto _ : state) benchmark::DoNotOptimize(checked.receipts(QStringLiteral("L600")).size());
}
BENCHMARK(CustomerReceipts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
