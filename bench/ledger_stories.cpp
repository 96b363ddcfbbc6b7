// The ledger story's and the habit check's costs: "Load more" on a level of 10,000 rows, a rebuild handed the
// same story views, and the paid-bill evidence check per bill of a large sample.
#include "final/shared/stories/bill_journey_api.h"
#include "final/shared/stories/ledger_story.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

LedgerStoryInputs storyOf(int rows) {
  Json lines = Json::array();
  for (int i = 0; i < rows; ++i)
    lines.push_back({{"key", "l" + std::to_string(i)}, {"label", "Receipt RC/" + std::to_string(i)},
                     {"voucher_guid", "guid-" + std::to_string(i)}, {"voucher_date", "20240510"}, {"amount", -125.5 - i}});
  LedgerStoryInputs in;
  in.storyId = QStringLiteral("bench");
  in.groupings = LedgerStoryGroupings::fromJson(Json{{"ledger", {{"state", "available"}, {"rows", Json::array({{{"key", "g"}, {"label", "Receipts"}, {"children", lines}, {"amount", -1}}})}}},
                                                     {"voucher", {{"state", "available"}, {"rows", lines}}}});
  return in;
}

void LoadMoreOnTenThousandRows(benchmark::State& state) {
  LedgerStoryState story;
  story.setInputs(storyOf(10000));
  story.tap(0);
  for (auto _ : state) {
    state.PauseTiming();
    story.back();
    story.setInputs([&] {
      LedgerStoryInputs in = story.inputs();
      in.storyId = QString::number(state.iterations());  // a fresh count for the level
      return in;
    }());
    story.tap(0);
    state.ResumeTiming();
    story.loadMore();
    benchmark::DoNotOptimize(story.rows().size());
  }
}
BENCHMARK(LoadMoreOnTenThousandRows)->Unit(benchmark::kMillisecond);

void RebuildWithTheSameViews(benchmark::State& state) {
  LedgerStoryState story;
  const LedgerStoryInputs in = storyOf(10000);
  story.setInputs(in);
  for (auto _ : state) story.setInputs(in);
}
BENCHMARK(RebuildWithTheSameViews)->Unit(benchmark::kMicrosecond);

void HabitCheckPerBill(benchmark::State& state) {
  const int bills = int(state.range(0));
  const Json request{{"company_guid", "co"}, {"ledger_guid", "led"}, {"as_on", "20260331"}, {"party_role", "customer"},
                     {"basis", "bookHabit"}, {"history_sample_fingerprint", "fp"}, {"habit_days", 30}};
  Json invoices = Json::array();
  for (int i = 0; i < bills; ++i)
    invoices.push_back({{"company_guid", "co"}, {"ledger_guid", "led-" + std::to_string(i % 40)}, {"bill_date", "20250601"},
                        {"original_amount", 1000.5 + i},
                        {"payments", Json::array({{{"company_guid", "co"}, {"date", "20250610"}, {"amount", 500}},
                                                  {{"company_guid", "co"}, {"date", "20250701"}, {"amount", "500.50"}}})}});
  const Json reply{{"question_id", "bill.payment_habit_evidence"}, {"scope", request}, {"state", "available"},
                   {"history", {{"habit_days", 30}, {"invoices", invoices}, {"sample_count", bills}}}};
  for (auto _ : state) BillHabitHistoryApi::validate(reply, request);
  state.SetItemsProcessed(state.iterations() * bills);
}
BENCHMARK(HabitCheckPerBill)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
