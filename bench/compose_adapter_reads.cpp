// The area adapters' readers at scale, one thread, over replies made from the large books' masters: the
// income list (50 pages of 100), the purchase list (20 pages of 500), one godown's items (40 pages of 50),
// stock value by item (the export in one reply), traded margin by item, R1 over the 1,200 customers'
// closings at the year end (a row for each one owing) and the creditors snapshot over the 300 suppliers'.
// Each paged reader is also run over one page, so that a merge's growth shows: goals, under 2 µs a row for
// each reader, and 50 pages at most 60 times one. With VELMORA_BENCH_STANDIN set the large books are then
// synced into the cloud stand-in and each of the stock and margin calls is timed there; goal: under 1 s a call.
//
// Runs (15 cores shared with other builds). Before: at load 5.7 income 2.4 µs a row (NOT met: its decimal
// reader matched two patterns a row and made each row's exact decimal), and on the stand-in a period's first
// traded-margin read 1.5 to 1.7 s (NOT met: each voucher's type was unpacked from its row once for every voucher
// type it was matched against). Last, at load 15 to 20: income 50 pages 4.1 ms for 5,000 rows, 0.82 µs a row,
// 51 times one page; purchases 20 pages 5.3 ms for 10,000 rows, 0.53 µs a row, 22 times one page; one godown's
// 40 pages 1.5 ms for 2,000 rows, 0.73 µs a row, 87 times one page of 17 µs (NOT met in that run; over three
// runs after, median 49 times); stock value by item 0.33, margin by item 0.48 µs a row; R1 1.07 ms for the 1,187
// customers owing, 0.90 µs a row; creditors 0.17 ms for 300 suppliers, 0.58 µs a row.
// The stand-in on the large books (100,000 vouchers, 400 items, its first year's sales): the stock calls 11 to
// 53 ms first, 2 to 15 ms after; a period's first traded-margin read 882 ms (met, narrowly at that load), later
// reads of the period from its lines kept per revision of the books 60 to 85 ms, one item's 7 ms.
//
//   bench_compose_adapter_reads   (VELMORA_BENCH_STANDIN=1: also the stand-in's answers)
#include "bench_cloud.h"
#include "bench_kit.h"
#include "final/ai_ask/compose/adapters/compose_ledger_group_adapters.h"
#include "final/ai_ask/compose/adapters/compose_money_adapters.h"
#include "final/ai_ask/compose/adapters/compose_purchase_adapters.h"
#include "final/ai_ask/compose/adapters/compose_receivables_adapters.h"
#include "final/ai_ask/compose/adapters/compose_stock_adapters.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "registered_benchmarks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace {

using namespace compose;
namespace sb = sample_books;

const sb::Books& largeBooks() {
  static const sb::Books b = sb::generate(5, sb::Size::Large);
  return b;
}

ComposeRequest request(const char* id, ComposeEntities names = {}) {
  return ComposeRequest({std::move(names), QString::fromLatin1(id), QStringLiteral("C1"), QStringLiteral("20250401"),
                         QStringLiteral("20260331")});
}

// The i-th name of a list of the books' masters, made unique past the list's end.
template <typename T>
std::pair<std::string, std::string> nth(const std::vector<T>& list, std::size_t i) {
  const T& m = list[i % list.size()];
  const std::string round = i < list.size() ? std::string() : "-" + std::to_string(i / list.size());
  return {m.guid + round, m.name + round};
}

std::string rupees(std::size_t i) { return std::to_string(100000 / (i + 1)) + "." + std::to_string(10 + i % 90); }

// --- Income: 50 pages of 100 ledgers --------------------------------------------------------------

std::vector<Json> incomePages(int pages) {
  const std::size_t rows = std::size_t(pages) * 100;
  std::vector<Json> out;
  for (int p = 0; p < pages; ++p) {
    Json list = Json::array();
    for (std::size_t i = std::size_t(p) * 100; i < std::size_t(p + 1) * 100; ++i) {
      const auto [guid, name] = nth(largeBooks().ledgers, i);
      list.push_back({{"key", guid}, {"label", name}, {"amount", rupees(i)}});
    }
    Json page{{"question_id", "income.heads"},
              {"selections", {{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20260331"}, {"drill", nullptr}}},
              {"basis_line", "Income as booked"}, {"state", "available"}, {"hero", {{"amount", "123456.78"}}},
              {"rows", std::move(list)}, {"row_count", rows}, {"shown_count", 100}, {"has_more", p + 1 < pages}};
    if (p + 1 < pages) page["next_offset"] = (p + 1) * 100;
    out.push_back(std::move(page));
  }
  return out;
}

void IncomeList(benchmark::State& state) {
  const std::vector<Json> pages = incomePages(int(state.range(0)));
  const ComposeRequest r = request("income.heads");
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Json> fetched = pages;  // as the fetch hands them over
    state.ResumeTiming();
    benchmark::DoNotOptimize(composeReadFromIncomeHeads(r, composeMergeIncomePages(std::move(fetched))));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 100);
}
BENCHMARK(IncomeList)->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond);

// --- Purchases: 20 pages of 500 suppliers ---------------------------------------------------------

void PurchaseList(benchmark::State& state) {
  const int count = int(state.range(0));
  std::vector<Json> pages;
  for (int p = 0; p < count; ++p) {
    Json list = Json::array();
    for (std::size_t i = std::size_t(p) * 500; i < std::size_t(p + 1) * 500; ++i) {
      const auto [guid, name] = nth(largeBooks().ledgers, i);
      list.push_back({{"key", guid}, {"label", name}, {"value", rupees(i)}, {"kind", "money"}});
    }
    Json page{{"question_id", "purchase.suppliers"},
              {"question", {{"id", "purchase.suppliers"}, {"destination", "built_purchase_question"}, {"basis_line", "Purchases"}}},
              {"selection", {{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20260331"}, {"search", ""}}},
              {"state", "available"}, {"basis", "Net debit to Purchase Accounts"}, {"coverage", {{"books_end_ymd", "20260331"}}},
              {"hero", {{"label", "Net purchase"}, {"value", "987654.32"}, {"kind", "money"}}}, {"list_revision", "r1"},
              {"rows", std::move(list)}, {"row_count", count * 500}, {"shown_count", 500}, {"has_more", p + 1 < count}};
    if (p + 1 < count) page["next_offset"] = (p + 1) * 500;
    pages.push_back(std::move(page));
  }
  const ComposePurchaseAsk* ask = nullptr;
  for (const ComposePurchaseAsk& a : composePurchaseAsks())
    if (std::string_view(a.id) == "purchase.suppliers") ask = &a;
  const ComposeRequest r = request("purchase.suppliers");
  for (auto _ : state) benchmark::DoNotOptimize(composeReadFromPurchasePages(r, *ask, pages));
  state.SetItemsProcessed(state.iterations() * count * 500);
}
BENCHMARK(PurchaseList)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

// --- Stock: one godown's 40 pages of 50 items, and stock value by item ----------------------------

void GodownList(benchmark::State& state) {
  const int count = int(state.range(0));
  std::vector<Json> pages;
  for (int p = 0; p < count; ++p) {
    Json rows = Json::array();
    for (std::size_t i = std::size_t(p) * 50; i < std::size_t(p + 1) * 50; ++i) {
      const auto [guid, name] = nth(largeBooks().stockItems, i);
      rows.push_back({{"item_guid", guid}, {"item_name", name}, {"value_available", true}, {"value", rupees(i)}});
    }
    Json items{{"rows", std::move(rows)}, {"offset", p * 50}, {"limit", 50}, {"search", ""}, {"has_more", p + 1 < count}};
    if (p + 1 < count) items["next_offset"] = (p + 1) * 50;
    pages.push_back({{"context", {{"company_guid", "C1"}, {"godown_guid", "G1"}, {"as_on_date", "20260331"},
                                  {"synced_at_utc", "2026-04-01T06:30:00Z"}}},
                     {"summary", {{"state", "ready"}, {"stock_value_available", true}, {"stock_value", "4567890.12"}}},
                     {"items", std::move(items)},
                     {"movement", {{"mode", "total"}, {"rows", Json::array()}, {"period", {{"kind", "month"}}}}}});
  }
  const ComposeRequest r = request("stock.godown_snapshot.items",
                                   {{QStringLiteral("godown"), ComposeEntity({QStringLiteral("godown"), QStringLiteral("G1"), QStringLiteral("Main")})}});
  for (auto _ : state) benchmark::DoNotOptimize(composeReadFromGodownItems(r, pages));
  state.SetItemsProcessed(state.iterations() * count * 50);
}
BENCHMARK(GodownList)->Arg(1)->Arg(40)->Unit(benchmark::kMicrosecond);

void StockMoneyItems(benchmark::State& state) {
  const std::size_t n = std::max<std::size_t>(largeBooks().stockItems.size(), 2000);
  Json rows = Json::array();
  for (std::size_t i = 0; i < n; ++i) {
    const auto [guid, name] = nth(largeBooks().stockItems, i);
    rows.push_back({{"item_guid", guid}, {"name", name}, {"quantity", 12.5}, {"value", double(100000 / (i + 1))}, {"rate", 8.0}});
  }
  const Json answer{{"company_guid", "C1"}, {"as_on_date", "20260331"}, {"search", ""}, {"offset", 0}, {"export_mode", true},
                    {"has_more", false}, {"value_state", "ready"}, {"total_value", 1234567.0}, {"rows", std::move(rows)}};
  const ComposeRequest r = request("stock.money.items.v1");
  for (auto _ : state) benchmark::DoNotOptimize(composeReadFromStockMoney(r, answer, ComposeStockMoneyKind::items));
  state.SetItemsProcessed(state.iterations() * qint64(n));
}
BENCHMARK(StockMoneyItems)->Unit(benchmark::kMicrosecond);

// --- Traded margin by item ------------------------------------------------------------------------

void MarginByItem(benchmark::State& state) {
  const std::size_t n = std::max<std::size_t>(largeBooks().stockItems.size(), 2000);
  Json items = Json::array();
  for (std::size_t i = 0; i < n; ++i) {
    const auto [guid, name] = nth(largeBooks().stockItems, i);
    items.push_back({{"item_guid", guid}, {"item_name", name}, {"margin", rupees(i)}, {"sales_value", rupees(i / 2)}});
  }
  const Json reply{{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20260331"},
                   {"question_id", "stock.traded_margin_items"}, {"basis", "bill_date_traded_item_contribution"},
                   {"history_state", "covered"},
                   {"summary", {{"state", "available"}, {"margin", "345678.90"}, {"uncosted_lines", 0}}},
                   {"items", std::move(items)}};
  const ComposeRequest r = request("stock.traded_margin_items");
  for (auto _ : state) benchmark::DoNotOptimize(composeReadFromMarginItems(r, reply));
  state.SetItemsProcessed(state.iterations() * qint64(n));
}
BENCHMARK(MarginByItem)->Unit(benchmark::kMicrosecond);

// --- R1 and the creditors snapshot: the large books' parties at their year end ----------------------

// Every ledger's closing at the end of the books' first year, debit negative.
const std::vector<sb::Paise>& yearEndClosings() {
  static const std::vector<sb::Paise> c = [] {
    const QDate start = QDate::fromString(QString::fromStdString(largeBooks().company.startingFrom), QStringLiteral("yyyyMMdd"));
    return sb::ledgerClosings(largeBooks(), start.addYears(1).addDays(-1).toString(QStringLiteral("yyyyMMdd")).toStdString());
  }();
  return c;
}

// The ledgers under one of the groups, with their closings.
std::vector<std::pair<const sb::Ledger*, sb::Paise>> partiesUnder(std::initializer_list<std::string_view> groups) {
  std::vector<std::pair<const sb::Ledger*, sb::Paise>> out;
  for (std::size_t i = 0; i < largeBooks().ledgers.size(); ++i)
    if (std::find(groups.begin(), groups.end(), largeBooks().ledgers[i].parent) != groups.end())
      out.emplace_back(&largeBooks().ledgers[i], yearEndClosings()[i]);
  return out;
}

std::string rupeesOf(sb::Paise p) {
  const sb::Paise a = p < 0 ? -p : p;
  std::string cents = std::to_string(a % 100);
  if (cents.size() < 2) cents = "0" + cents;
  return (p < 0 ? "-" : "") + std::to_string(a / 100) + "." + cents;
}

void ReceivablesR1(benchmark::State& state) {
  const auto customers = partiesUnder({"Sundry Debtors", "Debtors - Pune", "Debtors - Outstation"});
  Json owing = Json::array(), credit = Json::array();
  sb::Paise owed = 0, credits = 0;
  for (const auto& [l, p] : customers) {
    if (p < 0) {
      owed -= p;
      owing.push_back({{"company_guid", "C1"}, {"ledger_guid", l->guid}, {"customer", l->name}, {"amount", rupeesOf(-p)},
                       {"oldest_bill_date", "20250512"}});
    } else if (p > 0) {
      credits += p;
      credit.push_back({{"company_guid", "C1"}, {"ledger_guid", l->guid}, {"customer", l->name}, {"credit_amount", rupeesOf(p)}});
    }
  }
  const std::size_t rows = owing.size(), inCredit = credit.size();
  const Json reply{{"answer",
                    {{"report_id", "R1"}, {"state", "available"},
                     {"scope", {{"company_guid", "C1"}, {"as_on", "20260331"}, {"report_id", "R1"}}},
                     {"export_rows", std::move(owing)},
                     {"company_totals", {{"customer_credit_rows", std::move(credit)}, {"customers_owing", rows},
                                         {"customers_in_credit", inCredit}, {"total_owed", rupeesOf(owed)},
                                         {"customer_credit_total", rupeesOf(credits)}, {"net_receivable", rupeesOf(owed - credits)}}}}}};
  const ComposeRequest r = request("R1");
  for (auto _ : state) benchmark::DoNotOptimize(composeReadFromReceivablesOwing(r, reply));
  state.SetItemsProcessed(state.iterations() * qint64(rows));
  state.counters["customers"] = double(customers.size());
  state.counters["rows"] = double(rows);
}
BENCHMARK(ReceivablesR1)->Unit(benchmark::kMicrosecond);

void CreditorsSnapshot(benchmark::State& state) {
  const auto suppliers = partiesUnder({"Sundry Creditors", "Creditors - Local"});
  Json sections = Json::array();
  sb::Paise credit = 0, debit = 0;
  for (const char* key : {"credit", "debit", "nil"}) {
    Json rows = Json::array();
    for (const auto& [l, p] : suppliers) {
      if ((p > 0) != (std::string_view(key) == "credit") || (p < 0) != (std::string_view(key) == "debit")) continue;
      (p > 0 ? credit : debit) += p > 0 ? p : -p;
      Json closing{{"amount", rupeesOf(p)}, {"display_amount", rupeesOf(p < 0 ? -p : p)}};
      if (p != 0) closing["direction"] = p < 0 ? "Dr" : "Cr";
      rows.push_back({{"ledger_guid", l->guid}, {"company_guid", "C1"}, {"ledger_name", l->name}, {"closing", std::move(closing)}});
    }
    const std::size_t n = rows.size();
    sections.push_back({{"key", key}, {"ledger_count", n}, {"rows", std::move(rows)}});
  }
  const Json reply{{"page_id", "group.creditors.snapshot"}, {"state", "available"},
                   {"selections", {{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20260331"}}},
                   {"identity", {{"company_guid", "C1"}, {"root_group", "Sundry Creditors"}}},
                   {"credit_balances", rupeesOf(credit)}, {"debit_balances", rupeesOf(debit)},
                   {"ledger_count", suppliers.size()}, {"sections", std::move(sections)}};
  const ComposeRequest r = request("group.creditors.snapshot");
  for (auto _ : state) benchmark::DoNotOptimize(composeReadFromCreditorsGroup(r, reply));
  state.SetItemsProcessed(state.iterations() * qint64(suppliers.size()));
  state.counters["rows"] = double(suppliers.size());
}
BENCHMARK(CreditorsSnapshot)->Unit(benchmark::kMicrosecond);

// --- The stand-in's answers -----------------------------------------------------------------------

struct Cloud final : bench_cloud::WiredCloud<sales_bill_cloud::SalesBillCloud> {
  Cloud() : WiredCloud({"stock_margin"}) {}
};

QString day(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

void timeStandin() {
  const QElapsedTimer total = bench_kit::startedTimer();
  const sb::Books& books = largeBooks();
  auto cloud = std::make_unique<Cloud>();
  cloud->company = sales_bill_cloud::qs(books.company.guid);
  cloud->uploadMasters(books);
  testing_support::run(cloud->service->syncStockItemModels(
      TallyXmlParser::parseStockItems(sales_bill_cloud::qs(tally_render::stockItems(books))), cloud->company));
  testing_support::run(cloud->service->syncGodownModels(
      TallyXmlParser::parseGodowns(sales_bill_cloud::qs(tally_render::godowns(books)), cloud->company), cloud->company));
  cloud->uploadVouchers(books);
  const QDate start = QDate::fromString(QString::fromStdString(books.company.startingFrom), QStringLiteral("yyyyMMdd"));
  const std::string yearEnd = day(start.addYears(1).addDays(-1)).toStdString();
  QStringList guids;
  for (const sb::StockItem& i : books.stockItems) guids << sales_bill_cloud::qs(i.guid);
  QList<StockItemClosingData> closings;
  Json godownRows = Json::array();
  const std::vector<sb::ItemClosing> items = sb::stockClosings(books, yearEnd);
  for (size_t i = 0; i < items.size(); ++i) {
    closings.append({guids[qsizetype(i)], double(items[i].rate) / 100.0, double(items[i].quantity) / 1000.0,
                     double(items[i].value) / 100.0, QString::fromStdString(yearEnd)});
    for (const sb::GodownBatchClosing& g : items[i].byGodownBatch)
      godownRows.push_back({{"stock_item_name", books.stockItems[i].name}, {"godown_name", g.godownName}, {"batch_name", g.batchName},
                            {"quantity", double(g.quantity) / 1000.0}, {"rate", double(items[i].rate) / 100.0},
                            {"amount", double(g.amount) / 100.0}, {"as_on_date", yearEnd}});
  }
  testing_support::run(cloud->service->syncStockItemClosingModels(guids, closings, cloud->company, std::nullopt));
  testing_support::run(cloud->service->saveGodownStockClosing(std::move(godownRows), cloud->company, std::nullopt));
  testing_support::run(cloud->service->setCompanySyncProcess(cloud->company, QStringLiteral("complete")));
  std::printf("large books synced into the stand-in in %.1f s (%zu vouchers, %zu items)\n", double(total.nsecsElapsed()) / 1e9,
              books.vouchers.size(), books.stockItems.size());

  const std::string co = cloud->company.toStdString(), from = books.company.startingFrom;
  const std::string godown = books.godowns.front().guid, item = books.stockItems.front().guid;
  struct Call {
    const char* label;
    const char* name;
    Json args;
  };
  const std::vector<Call> calls{
      {"item stock", "getFinalStockSnapshot", {{"companyGuid", co}, {"itemGuid", item}, {"asOnDate", yearEnd}, {"section", "locations"}}},
      {"godown page", "getFinalGodownSnapshot",
       {{"companyGuid", co}, {"godownGuid", godown}, {"asOnDate", yearEnd}, {"itemOffset", 0}, {"itemLimit", 50}, {"itemSearch", ""},
        {"movementMode", "total"}, {"periodKind", "month"}}},
      {"stock by item", "getFinalStockMoneyItemsExport", {{"companyGuid", co}, {"asOnDate", yearEnd}, {"search", ""}, {"offset", 0}}},
      {"stock by godown", "exportFinalStockMoneyGodowns", {{"companyGuid", co}, {"asOnDate", yearEnd}, {"search", ""}, {"offset", 0}}},
      {"stock by group", "exportFinalStockMoneyGroups", {{"companyGuid", co}, {"asOnDate", yearEnd}, {"search", ""}, {"offset", 0}}},
      {"margin by item", "getFinalCustomerTradedMargin",
       {{"companyGuid", co}, {"questionId", "stock.traded_margin_items"}, {"fromDate", from}, {"toDate", yearEnd}}},
      {"margin by month", "getFinalCustomerTradedMargin",
       {{"companyGuid", co}, {"questionId", "stock.margin_monthly_trend"}, {"fromDate", from}, {"toDate", yearEnd}}},
      {"margin ranking", "getFinalCustomerTradedMargin",
       {{"companyGuid", co}, {"questionId", "stock.margin_highest_profit"}, {"fromDate", from}, {"toDate", yearEnd}, {"dimension", "items"}}},
      {"one item's margin", "getFinalTradedMargin",
       {{"companyGuid", co}, {"itemGuid", item}, {"fromDate", from}, {"toDate", yearEnd}, {"periodMode", "selected"}}},
      {"one item by month", "getFinalTradedMarginTrend",
       {{"companyGuid", co}, {"itemGuid", item}, {"fromDate", from}, {"toDate", yearEnd}, {"periodMode", "selected"}}},
  };
  bool allMet = true;
  for (const Call& c : calls) {
    QElapsedTimer first;
    first.start();
    testing_support::run(cloud->client->rpc(QString::fromLatin1(c.name), c.args));  // also warms the server's caches
    const double cold = double(first.nsecsElapsed()) / 1e6;
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
      QElapsedTimer t;
      t.start();
      testing_support::run(cloud->client->rpc(QString::fromLatin1(c.name), c.args));
      ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    const bool met = ms[ms.size() / 2] < 1000 && cold < 1000;
    allMet = allMet && met;
    std::printf("%-18s first %8.1f ms, then %8.1f ms: %s\n", c.label, cold, ms[ms.size() / 2], met ? "met" : "NOT met");
  }
  std::printf("all stand-in calls: %s\n", allMet ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench_kit::runRegisteredBenchmarks(argc, argv);
  if (qEnvironmentVariableIsSet("VELMORA_BENCH_STANDIN")) timeStandin();
  return 0;
}
