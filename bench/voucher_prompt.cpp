// The voucher prompt over the large sample books' masters (1,527 ledgers, 400 items): building the master
// resolver, resolving an exact and a misspelt name, and the offline parse of a sentence naming a customer
// and an item. Goals: the index built under 50 ms; an exact resolve under 50 us and a ranked one under 5 ms
// with a warm cache; a parse under 30 ms (it runs on the UI thread when the user asks for a fill).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "models/voucher_masters.h"
#include "services/voucher_prompt_master_resolver/voucher_prompt_master_resolver.h"
#include "services/voucher_prompt_parser/voucher_prompt_parser.h"
#include "standins/sample_books/sample_books.h"

#include <nlohmann/json.hpp>

namespace {

namespace sb = sample_books;

// Times the master resolver and the prompt parser over one generated set of books, first through
// the benchmark library and then in goals(), which prints the slowest run of each step against its
// limit. Data runs from books() through a JSON reply into masters(), and from there into the
// resolver and the parsers. The books, masters and shared resolver are function-local statics,
// each built on first use, so the order of first calls decides whose timing carries that cost.
const QString kCompany = QStringLiteral("BENCH-CO");

const sb::Books& books() {
  static const sb::Books b = sb::generate(5, sb::Size::Large);
  return b;
}

// The books' masters as a sync leaves them in the cloud.
const VoucherMasters& masters() {
  static const VoucherMasters m = [] {
    const sb::Books& b = books();
    Json reply = {{"company", {{"company_guid", json::toStd(kCompany)}}}, {"revision", "1"}};
    Json types = Json::array(), ledgers = Json::array(), groups = Json::array(), items = Json::array(),
         godowns = Json::array(), units = Json::array();
    for (const auto& t : b.voucherTypes) types.push_back({{"voucher_type_guid", t.guid}, {"name", t.name}, {"parent", t.parent}});
    for (const auto& g : b.groups) groups.push_back({{"group_guid", g.guid}, {"name", g.name}, {"parent", g.parent}});
    // The aliases go in as JSON text inside a string, not as a nested array: two aliases A and B
    // become the string ["A","B"].
    for (const auto& l : b.ledgers)
      ledgers.push_back({{"ledger_guid", l.guid}, {"name", l.name}, {"parent", l.parent}, {"language_names", Json(l.aliases).dump()}});
    for (const auto& s : b.stockItems) items.push_back({{"stock_item_guid", s.guid}, {"name", s.name}});
    for (const auto& g : b.godowns) godowns.push_back({{"godown_guid", g.guid}, {"name", g.name}});
    for (const auto& u : b.units) units.push_back({{"unit_guid", u.guid}, {"name", u.name}});
    reply["voucher_types"] = types;
    reply["ledgers"] = ledgers;
    reply["groups"] = groups;
    reply["stock_items"] = items;
    reply["godowns"] = godowns;
    reply["units"] = units;
    return VoucherMasters::fromJson(reply);
  }();
  return m;
}

// Takes the first debtor whose name has a space, so the lookups and the sentence work on a name of
// several words; failing that, the first ledger, which needs a non-empty list.
QString customer() {
  for (const auto& l : books().ledgers)
    if (l.parent == "Sundry Debtors" && l.name.find(' ') != std::string::npos) return QString::fromStdString(l.name);
  return QString::fromStdString(books().ledgers.front().name);
}

// Drops the middle character: "Mehta" has five, index 2 goes, and "Meta" is left. The name comes
// by value, so the caller's string keeps its spelling.
QString misspelt(QString name) {
  name.remove(name.size() / 2, 1);
  return name;
}

QString sentence() {
  // Both names go into one arg call, so a "%2" inside an item's name would not be taken for the
  // customer's place.
  return QStringLiteral("sold 10 pcs of %1 rate 450 to %2 today bill no 231")
      .arg(QString::fromStdString(books().stockItems[books().stockItems.size() / 2].name), customer());
}

const VoucherPromptMasterResolver& resolver() {
  static const VoucherPromptMasterResolver r = VoucherPromptMasterResolver::fromMasters(kCompany, masters());
  return r;
}

void BM_BuildResolver(benchmark::State& state) {
  // Generates the books and parses the masters before the loop, so the first iteration times the
  // resolver's build alone.
  masters();
  for (auto _ : state) benchmark::DoNotOptimize(VoucherPromptMasterResolver::fromMasters(kCompany, masters()));
}
BENCHMARK(BM_BuildResolver)->Unit(benchmark::kMillisecond);

void BM_ResolveExact(benchmark::State& state) {
  // Lowercased, so the query can differ from the stored name in case.
  const QString name = customer().toLower();
  for (auto _ : state) benchmark::DoNotOptimize(resolver().match(kCompany, QStringLiteral("ledger"), name));
}
BENCHMARK(BM_ResolveExact)->Unit(benchmark::kMicrosecond);

void BM_ResolveMisspelt(benchmark::State& state) {
  const QString name = misspelt(customer());
  resolver().match(kCompany, QStringLiteral("ledger"), name);  // the warm cache
  for (auto _ : state) benchmark::DoNotOptimize(resolver().match(kCompany, QStringLiteral("ledger"), name));
}
BENCHMARK(BM_ResolveMisspelt)->Unit(benchmark::kMicrosecond);

void BM_Parse(benchmark::State& state) {
  // Built outside the loop: the figure covers parse() without the cost of reading the masters.
  const VoucherPromptParser parser = VoucherPromptParser::fromMasters(masters());
  const QString s = sentence();
  for (auto _ : state) benchmark::DoNotOptimize(parser.parse(s));
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

// The slowest of n runs, in milliseconds.
template <typename F>
double slowest(int n, F f) {
  // Starts at zero, so a count of zero runs would report 0 ms.
  double worst = 0;
  for (int i = 0; i < n; ++i) {
    const auto at = std::chrono::steady_clock::now();
    f();
    worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - at).count());
  }
  return worst;
}

void goals() {
  const VoucherPromptParser parser = VoucherPromptParser::fromMasters(masters());
  const QString exact = customer().toLower(), wrong = misspelt(customer()), s = sentence();
  // Also builds the shared resolver before any timing. Without it the first exact resolve would
  // include the whole build, and as the slowest run is what counts, that one run would set the
  // figure.
  resolver().match(kCompany, QStringLiteral("ledger"), wrong);
  const auto line = [](const char* what, double ms, double goalMs) {
    // The limit itself does not pass: 50 ms against a goal of 50 prints NOT MET.
    std::printf("%-44s slowest %9.3f ms   goal < %g ms   %s\n", what, ms, goalMs, ms < goalMs ? "met" : "NOT MET");
  };
  std::printf("%zu ledgers, %zu stock items\n", masters().ledgers.size(), masters().stockItems.size());
  line("building the resolver", slowest(20, [] { VoucherPromptMasterResolver::fromMasters(kCompany, masters()); }), 50);
  // Limits are in milliseconds, so 0.05 is the 50 us goal.
  line("resolve of an exact name", slowest(200, [&] { resolver().match(kCompany, QStringLiteral("ledger"), exact); }), 0.05);
  line("resolve of a misspelt name (warm cache)", slowest(50, [&] { resolver().match(kCompany, QStringLiteral("ledger"), wrong); }), 5);
  line("parse of a sentence naming a customer and an item", slowest(20, [&] { parser.parse(s); }), 30);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Runs whichever benchmarks the command line selected, and a missed goal shows only in the
  // printed text: the exit code stays 0.
  goals();
  return 0;
}
