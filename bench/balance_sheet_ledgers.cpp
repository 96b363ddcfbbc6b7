// The balance-sheet ledger readers' checks at scale, in memory (no route, no page):
//   (a) a two-year loan snapshot with 731 daily points through validateLoan; goal: under 1 µs a point;
//   (b) a fixed asset with 10,000 postings (each in the additions block and its summary row, as the books
//       reply gives them) through the fixed-asset check; goal: under 1 µs a posting.
// Last run (load 18 to 20, other helpers' builds): (a) 201 ns a point, met; (b) 851 ns a posting, met.
// Again (load 15 or so, 3 repetitions): (a) 123 / 125 / 127 ns a point, met; (b) 817 / 823 / 841 ns a posting, met.
//   (c) the Fixed Assets group check with 1,000 and 10,000 entries; goal: linear (ten times the entries at
//       most ten times the time). Last run (load 18, 5 repetitions): 7.03 / 10.2 ms and 70.2 / 73.0 ms (min / median),
//       ratio 10.0 by min and 7.2 by median, met.
// The loan page's first frame and its full ledger's "Load more" are bench_balance_sheet_pages.
//   bench_balance_sheet_ledgers
#include <nlohmann/json.hpp>

#include "final/ledger_snapshot/fixed_asset_group_api.h"
#include "final/ledger_snapshot/fixed_asset_ledger_api.h"
#include "final/ledger_snapshot/loan_ledger_api.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

const CustomerSnapshotScope kTwoYears{QStringLiteral("co-1"), QStringLiteral("led-1"), QStringLiteral("20230401"),
                                      QStringLiteral("20250331")};

Json selections() { return kTwoYears.selections(); }

Json loanReply() {
  Json points = Json::array();
  const QDate first(2023, 4, 1), last(2025, 3, 31);
  const qint64 days = first.daysTo(last);
  for (qint64 i = 0; i <= days; ++i) {
    const double f = double(i) / double(days);
    points.push_back({{"amount", std::to_string(1000000 - i * 1000) + ".00"}, {"x_fraction", f}, {"y_fraction", 1 - f / 2},
                      {"date", first.addDays(i).toString(QStringLiteral("yyyyMMdd")).toStdString()}});
  }
  Json r = {{"page_id", "ledger.loan.snapshot"}, {"selections", selections()}, {"state", "available"},
            {"identity", {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"ledger_name", "Term Loan"}, {"kind", "loan"}}},
            {"balances", {{"opening", {{"amount", "-1000000.00"}, {"display_amount", "1000000.00"}, {"direction", "Cr"}}},
                          {"closing", {{"amount", "-270000.00"}, {"display_amount", "270000.00"}, {"direction", "Cr"}}}}},
            {"movement", {{"additions", Json::array()}, {"deductions", Json::array()}}},
            {"presentation", {{"closing_label", "Payable in books"}}},
            {"latest_activity", Json::array()},
            {"data_fingerprint", "fp"}};
  r["chart"] = {{"points", Json::array({points.front(), points.back()})}, {"daily_points", points},
                {"ticks", Json::array({{{"amount", "0"}, {"y_fraction", 0}}})},
                {"maximum", {{"amount", "1000000.00"}, {"intervals", Json::array({{{"from_date", "20230401"}, {"to_date", "20230401"}}})}}}};
  return r;
}

Json assetReply(int postings) {
  Json rows = Json::array();
  const QDate first(2023, 4, 1);
  for (int i = 0; i < postings; ++i)
    rows.push_back({{"amount", "1250.00"}, {"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"entry_id", "1"},
                    {"voucher_guid", "v-" + std::to_string(i)}, {"voucher_type", "Purchase"},
                    {"voucher_number", std::to_string(i)},
                    {"voucher_date", first.addDays(i % 731).toString(QStringLiteral("yyyyMMdd")).toStdString()},
                    {"side", "debit"}, {"counter_ledger_names", {"Supplier"}}});
  const Json none = Json::array();
  const auto section = [](const char* key, Json r) { return Json{{"key", key}, {"amount", "0"}, {"label", key}, {"rows", std::move(r)}}; };
  const Json additions = {{"amount", "12500000.00"}, {"sections", {section("transfers", none), section("other", rows)}}};
  const Json reductions = {{"amount", "0"}, {"sections", {section("transfers", none), section("other", none)}}};
  Json summaryAdd = additions, summaryOut = reductions;
  summaryAdd.update({{"key", "additions"}, {"label", "Additions"}, {"prefix", "+ "}, {"direction", "Dr"}});
  summaryOut.update({{"key", "reductions"}, {"label", "Reductions"}, {"prefix", ""}, {"direction", "Cr"}});
  return {{"page_id", "ledger.fixed_asset.snapshot"}, {"selections", selections()}, {"state", "available"},
          {"identity", {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"ledger_name", "Computers"}, {"kind", "fixed_asset"}}},
          {"balances", {{"opening", {{"amount", "0"}, {"display_amount", "0"}, {"direction", nullptr}}},
                        {"closing", {{"amount", "12500000.00"}, {"display_amount", "12500000.00"}, {"direction", "Dr"}}}}},
          {"movement", {{"additions", additions}, {"reductions", reductions}}},
          {"summary_rows", {summaryAdd, summaryOut}},
          {"data_fingerprint", "fp"}};
}

void BM_ValidateLoan(benchmark::State& state) {
  const Json reply = loanReply();
  for (auto _ : state) LoanLedgerApi::validateLoan(reply, kTwoYears, false);
  // Seconds a point (shown with its SI prefix: "250n" is 250 ns).
  state.counters["per_point"] = benchmark::Counter(double(reply["chart"]["daily_points"].size()),
                                                   benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ValidateLoan)->Unit(benchmark::kMicrosecond);

void BM_FixedAssetCheck(benchmark::State& state) {
  const int postings = int(state.range(0));
  const Json reply = assetReply(postings);
  const FixedAssetLedgerApi api;
  for (auto _ : state) api.check(reply, kTwoYears, false);
  state.counters["per_posting"] =
      benchmark::Counter(double(postings), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FixedAssetCheck)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

// The Fixed Assets group of 20 members with `entries` entries spread over additions, depreciation and the
// transfers; goal: linear (ten times the entries at most ten times the time).
Json assetGroupReply(int entries) {
  const FixedAssetGroupScope scope{QStringLiteral("co-1"), QStringLiteral("20230401"), QStringLiteral("20250331")};
  const Json bal = {{"amount", "-100.00"}, {"display_amount", "100.00"}, {"direction", "Dr"}};
  Json ledgers = Json::array();
  for (int l = 0; l < 20; ++l)
    ledgers.push_back({{"ledger_guid", "l" + std::to_string(l)}, {"ledger_name", "Asset " + std::to_string(l)},
                       {"snapshot", {{"data_fingerprint", "fp"}}}, {"opening", bal}, {"closing", bal}});
  Json add = Json::array(), dep = Json::array(), moves = Json::array();
  const QDate first(2023, 4, 1);
  for (int i = 0; i < entries; ++i) {
    const int kind = i % 3;
    Json e = {{"company_guid", "co-1"}, {"ledger_guid", "l" + std::to_string(i % 20)}, {"ledger_name", "Asset"},
              {"entry_id", std::to_string(i)}, {"voucher_guid", "v-" + std::to_string(i)}, {"voucher_number", std::to_string(i)},
              {"voucher_type", "Journal"}, {"voucher_date", first.addDays(i % 731).toString(QStringLiteral("yyyyMMdd")).toStdString()},
              {"side", kind == 1 ? "credit" : "debit"}, {"amount", "10.00"}, {"counter_ledger_names", {"Cash"}},
              {"parent_data_fingerprint", "fp"}};
    (kind == 0 ? add : kind == 1 ? dep : moves).push_back(std::move(e));
  }
  return {{"page_id", "group.fixed_asset.snapshot"}, {"selections", scope.selections()}, {"state", "available"},
          {"identity", {{"company_guid", "co-1"}, {"kind", "fixed_asset_group"}, {"root_group", "Fixed Assets"}}},
          {"data_fingerprint", "fp"}, {"balances", {{"opening", bal}, {"closing", bal}}},
          {"gross_debit_balances", "2000.00"}, {"gross_credit_balances", "0.00"}, {"show_balance_sides", false},
          {"show_internal_transfers", true}, {"ledgers", ledgers}, {"ledger_count", 20},
          {"summary_rows", {{{"key", "additions"}, {"label", "Additions"}, {"direction", "Dr"}, {"amount", "1.00"}, {"rows", add}},
                            {{"key", "depreciation"}, {"label", "Depreciation"}, {"direction", "Cr"}, {"amount", "1.00"}, {"rows", dep}},
                            {{"key", "reductions"}, {"label", "Reductions"}, {"direction", "Cr"}, {"amount", "0.00"}, {"rows", Json::array()}}}},
          {"internal_transfers", {{"amount", "0.00"}, {"label", "Transfers"}, {"rows", moves}}}};
}

void BM_FixedAssetGroupCheck(benchmark::State& state) {
  const FixedAssetGroupScope scope{QStringLiteral("co-1"), QStringLiteral("20230401"), QStringLiteral("20250331")};
  const Json reply = assetGroupReply(int(state.range(0)));
  for (auto _ : state) FixedAssetGroupApi::validate(reply, scope);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FixedAssetGroupCheck)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
