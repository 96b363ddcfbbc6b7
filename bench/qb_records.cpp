// Generic answer and drill replies made from the large sample books (100,000 vouchers): a drill row per
// sales voucher and an answer row per customer and item sold to them, each timed per row.
//
//   bytes to checked records    the client's reader, then the records' whole check      goal < 5 us a row
//   a searchRows keystroke      typing queries one letter at a time over the answer   goal < 1 us a row
//   the first keystroke         over a fresh answer, whole (wall time)                 goal < 16 ms
//   the drill's CSV             written on a worker thread and handed back             goal < 10 us a row
//
// 3 Jan 2027: the first keystroke made the rows' search texts (79,824 rows, 24-28 ms); they are now made as
// the rows are checked, so the read of the answer bytes grew from about 1.05-1.26 to 1.27-1.40 us a row, and
// the first keystroke over a fresh answer takes 1.8-2.0 ms (three runs), met.
//
// After the Google Benchmark runs a table sets the median of several runs (thread CPU time, the machine is
// shared) against each goal. VELMORA_BENCH_NO_TABLE skips it.
#include <benchmark/benchmark.h>

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench_kit.h"
#include "kits/qb/qb_widgets.h"
#include "final_records/final_question_answer.h"
#include "final_records/final_question_drill.h"
#include "services/api/fast_json.h"
#include "standins/sample_books/sample_books.h"

namespace {

using sample_books::VoucherKind;

// Both replies are held as serialised bytes, so a timed read starts where the client would, before
// any parsing. The row counts are kept beside them because they divide the times into per-row
// figures without reading a reply again.
struct Replies {
  QByteArray answerBytes;
  QByteArray drillBytes;
  size_t answerRows = 0;
  size_t drillRows = 0;
};

// Amounts in the books are hundredths, so 12345 becomes 123.45.
double rupees(sample_books::Paise p) { return double(p) / 100.0; }

// The replies are built once, on the first call, and later calls return the same object. main
// makes that first call before the benchmarks run; otherwise the first timed read would also pay
// for generating the books.
const Replies& replies() {
  static const Replies made = [] {
    const auto books = sample_books::generate(1, sample_books::Size::Large);
    // Vouchers name their customer and items by name while the reply rows carry guids, so these
    // maps translate. If two entries shared a name, the later one would win.
    std::map<std::string, std::string> ledgerGuid, itemGuid;
    for (const auto& l : books.ledgers) ledgerGuid[l.name] = l.guid;
    for (const auto& i : books.stockItems) itemGuid[i.name] = i.guid;

    // An explicit array, so a reply without rows serialises as [] and not as null.
    Json drillRows = Json::array();
    struct Pair {
      double value = 0, quantity = 0;
      std::string unit;
    };
    // Keyed by customer and item, so repeated sales of one item to one customer add up into a
    // single answer row. A new pair starts from zero, and its unit is the one on the last line
    // seen.
    std::map<std::pair<std::string, std::string>, Pair> pairs;
    double total = 0;
    for (const auto& v : books.vouchers) {
      // Both replies come from the vouchers that pass here, so the drill rows and the customer and
      // item pairs describe the same sales.
      if (v.kind != VoucherKind::Sales || v.isCancelled || v.isOptional || v.isDeleted) continue;
      double net = 0, qty = 0;
      // The voucher's value is its party line with the sign turned: an amount of -1180000 gives a
      // net of 11800.00, and the taxable figure below becomes 11800 / 1.18 = 10000. Without a
      // party line net stays 0.
      for (const auto& line : v.ledgerLines)
        if (line.isPartyLedger) net = -rupees(line.amount);
      for (const auto& s : v.stockLines) {
        // Quantities are stored in thousandths: 2500 counts as 2.5.
        qty += double(s.actualQty) / 1000.0;
        Pair& p = pairs[{v.partyLedgerName, s.itemName}];
        p.value += rupees(s.amount);
        p.quantity += double(s.actualQty) / 1000.0;
        p.unit = s.unit;
      }
      // The total adds up party line amounts, while the pairs add up stock line amounts. It serves
      // as the total of both replies and as the divisor of contribution_pct.
      total += net;
      drillRows.push_back({{"voucher_guid", v.guid},
                           {"voucher_number", v.voucherNumber},
                           {"date", v.date},
                           {"voucher_type", v.voucherType},
                           {"party_name", v.partyLedgerName},
                           {"amount", {{"net", net}, {"taxable", net / 1.18}}},
                           {"qty", qty},
                           {"narration", v.narration}});
    }
    // The field names must match the keys written in this same reply, with a dot stepping into a
    // nested object: "amount.net" is net inside a row's amount, and "totals.net" is net inside the
    // answer's totals. Renaming a key means changing both places.
    Json drill = {{"drill",
                   {{"parent_identity_field", "ledger_guid"},
                    {"voucher_value_field", "amount.net"},
                    {"hero_value_field", "totals.net"},
                    {"hero_share_field", "totals.share"},
                    {"voucher_count_field", "count"},
                    {"quantity_field", "qty"},
                    {"metadata_fields", {"voucher_number", "date", "voucher_type"}},
                    {"voucher_tap", "exact_voucher"}}},
                  {"rows", drillRows},
                  {"answer",
                   {{"totals", {{"net", total}, {"share", 100.0}}},
                    {"count", drillRows.size()},
                    {"selections", {{"from_date", "20240401"}, {"to_date", "20260331"}}}}},
                  {"hero", {{"measure", "money"}}}};

    // The map is ordered by name, so its pairs are copied into a vector that can be sorted by
    // value, largest first. Pairs of equal value have no guaranteed order between them.
    std::vector<std::pair<std::pair<std::string, std::string>, Pair>> ranked(pairs.begin(), pairs.end());
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second.value > b.second.value; });
    Json answerRows = Json::array();
    qint64 rank = 0;
    // Ranks start at 1 because the counter is raised before it is written. A pair worth 250 of a
    // total of 1000 gets 25.0 per cent, and a total of zero or less gives 0.0 instead of a
    // division by zero. A name absent from the guid maps yields an empty guid.
    for (const auto& [key, p] : ranked)
      answerRows.push_back({{"customer", key.first},
                            {"item", key.second},
                            {"value", p.value},
                            {"quantity", p.quantity},
                            {"unit", p.unit},
                            {"contribution_pct", total > 0 ? 100.0 * p.value / total : 0.0},
                            {"ledger_guid", ledgerGuid[key.first]},
                            {"item_guid", itemGuid[key.second]},
                            {"rank", ++rank}});
    // The question part describes the rows that follow it: row_fields, visible_value_field and
    // visible_share_field name keys written into the answer rows above, so the two must change
    // together.
    Json answer = {
        {"question",
         {{"id", "sales.customer_items.top"},
          {"family", "Sales by customer and item"},
          {"wording", "What did each customer buy?"},
          {"basis_line", "Item lines of sales vouchers."},
          {"answer_state_field", "state"},
          {"states", {{"unavailable", "No answer yet."}, {"zero", "Nothing sold."}}},
          {"caveats", {"Returns are netted."}},
          {"list",
           {{"row_fields", {"customer", "item", "value", "quantity", "unit"}},
            {"initial_rows", 25},
            {"row_choices", {10, 25, 50, 100}},
            {"visible_value_field", "value"},
            {"visible_share_field", "contribution_pct"}}},
          {"hero", {{"value_field", "totals.net"}, {"metadata_templates", {"{count} lines"}}, {"exact_value_metadata", true}}},
          {"search", {{"returned_rows_search", true}, {"all_master_items_search", false}}},
          {"drill", {{"parent_identity_field", "ledger_guid"}, {"source_identity_field", "item_guid"}}},
          {"exports", true}}},
        {"answer", {{"state", "ready"}, {"totals", {{"net", total}}}, {"count", answerRows.size()}, {"rows", answerRows}}}};

    Replies r;
    // Wrapped in the ok and data envelope that dataOf takes apart. Serialising happens here, once,
    // outside the timed work.
    r.answerBytes = QByteArray::fromStdString(Json{{"ok", true}, {"data", answer}}.dump());
    r.drillBytes = QByteArray::fromStdString(Json{{"ok", true}, {"data", drill}}.dump());
    r.answerRows = answerRows.size();
    r.drillRows = drillRows.size();
    return r;
  }();
  return made;
}

// The envelope as the client unwraps it.
Json dataOf(const QByteArray& bytes) {
  Json doc = fast_json::parse(bytes);
  // doc["data"] is a reference into doc, so without the move the whole row tree would be copied
  // and that copy would count in every read figure. doc is discarded right after.
  return std::move(doc["data"]);
}

// Nothing is cached here: a call parses the bytes and builds the record afresh. That is what the
// read benchmarks repeat, and why the search benchmarks keep one record instead of calling this
// per keystroke.
FinalQuestionAnswer answerRecord() { return FinalQuestionAnswer::fromReply(dataOf(replies().answerBytes)); }
FinalQuestionDrillResult drillRecord() { return FinalQuestionDrillResult::fromReply(dataOf(replies().drillBytes)); }

// What a person types into the answer's search, a letter at a time.
const QStringList kTyped = {QStringLiteral("sharma"), QStringLiteral("led bulb"), QStringLiteral("pune traders"),
                            QStringLiteral("copper wire 1.5")};

// "amount.net" reaches into the nested amount object of a drill row; the other columns are
// top-level keys.
const QStringList kDrillColumns = {QStringLiteral("voucher_number"), QStringLiteral("date"),
                                   QStringLiteral("voucher_type"),   QStringLiteral("party_name"),
                                   QStringLiteral("amount.net"),     QStringLiteral("qty"),
                                   QStringLiteral("narration"),      QStringLiteral("voucher_guid")};

// result() blocks until the CSV is ready, which is what lets the task hold rows by reference.
// Returning the future instead would let the task outlive the caller's rows.
QString drillCsvOnWorker(const Json& rows) {
  return QtConcurrent::run([&rows] { return QbFields::csv(kDrillColumns, rows); }).result();
}

// Parsed on the first call only, so callers fetch the rows before their timing starts. The rows
// are copied into the static because the reply they come from is a temporary; a reference to them
// would dangle.
const Json& drillRowsJson() {
  static const Json rows = dataOf(replies().drillBytes)["rows"];
  return rows;
}

// Counts only the calling thread's processor time, so neither waiting nor work done on another
// thread shows. A reading of 2 s and 500,000 ns returns 2,000,500.
double threadCpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

// A steady clock with no meaningful zero: only the difference of two readings is of use.
double wallUs() {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_AnswerBytesToRecords(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(answerRecord().rows().size());
  state.counters["rows"] = double(replies().answerRows);
  // The flags divide the count by the elapsed seconds and then invert it, giving seconds per row,
  // printed with an SI prefix. 80,000 rows over 5 iterations in 0.5 s are 800,000 rows a second,
  // inverted to 1.25e-6 and shown as 1.25u.
  state.counters["us_per_row"] = benchmark::Counter(double(replies().answerRows) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                    benchmark::Counter::kIs1000);
}

void BM_DrillBytesToRecords(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(drillRecord().rows().size());
  state.counters["rows"] = double(replies().drillRows);
}

void BM_SearchKeystroke(benchmark::State& state) {
  const auto answer = answerRecord();
  // One search outside the timed loop, so that whatever a first search costs stays out of the
  // keystroke figure.
  answer.searchRows(QStringLiteral("warm"), answer.rows(), QString());
  // The four typed texts have 6, 8, 12 and 15 letters, so one iteration makes 41 keystrokes. Each
  // searches the whole answer again and does not narrow the previous result; the empty query is
  // not timed, as n starts at 1.
  size_t keystrokes = 0;
  for (auto _ : state)
    for (const QString& q : kTyped)
      for (qsizetype n = 1; n <= q.size(); ++n, ++keystrokes)
        benchmark::DoNotOptimize(answer.searchRows(q.left(n), answer.rows(), QString()).size());
  state.counters["keystrokes"] = double(keystrokes);
}

void BM_DrillCsvOnWorker(benchmark::State& state) {
  const Json& rows = drillRowsJson();
  for (auto _ : state) benchmark::DoNotOptimize(drillCsvOnWorker(rows).size());
  state.counters["rows"] = double(rows.size());
}

// Fixed iteration counts replace the library's own choice of how often to repeat. The times are
// milliseconds for an iteration over a whole reply, or over all 41 keystrokes for the search.
BENCHMARK(BM_AnswerBytesToRecords)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DrillBytesToRecords)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DrillCsvOnWorker)->Unit(benchmark::kMillisecond)->Iterations(5);

using bench_kit::median;

// usPerRow is the figure held against the goal; wallUsPerRow is only printed beside it. The text
// is not owned, so it must outlive the table, as the string literals used here do.
struct Figure {
  const char* what;
  double usPerRow;
  double wallUsPerRow;
  double goal;
};

void goalTable() {
  std::vector<Figure> figures;
  // Returns the figure to judge first and the wall time second, both medians per row. The flag
  // chooses whether the first is this thread's CPU time or wall time as well. rows must not be
  // zero, since it divides every sample: 100,000 us over 80,000 rows is 1.25.
  auto measure = [](int runs, size_t rows, const std::function<void()>& work, bool cpuOfThisThread) {
    std::vector<double> cpu, wall;
    for (int i = 0; i < runs; ++i) {
      const double c0 = threadCpuUs(), w0 = wallUs();
      work();
      cpu.push_back((threadCpuUs() - c0) / double(rows));
      wall.push_back((wallUs() - w0) / double(rows));
    }
    return std::pair{cpuOfThisThread ? median(cpu) : median(wall), median(wall)};
  };
  {
    const auto [cpu, wall] = measure(7, replies().answerRows, [] { benchmark::DoNotOptimize(answerRecord().rows().size()); }, true);
    figures.push_back({"answer bytes to checked records", cpu, wall, 5});
  }
  {
    const auto [cpu, wall] = measure(7, replies().drillRows, [] { benchmark::DoNotOptimize(drillRecord().rows().size()); }, true);
    figures.push_back({"drill bytes to checked records", cpu, wall, 5});
  }
  {
    const auto answer = answerRecord();
    // This must come before the loop below, because only the first search on a fresh record can
    // show a first-search cost. It is a single sample, not a median.
    double coldCpu = threadCpuUs();
    answer.searchRows(QStringLiteral("s"), answer.rows(), QString());
    coldCpu = (threadCpuUs() - coldCpu) / double(replies().answerRows);
    std::vector<double> cpu, wall;
    // Five passes over the 41 keystrokes give 205 samples. Each is divided by the rows searched,
    // not by the rows found.
    for (int run = 0; run < 5; ++run)
      for (const QString& q : kTyped)
        for (qsizetype n = 1; n <= q.size(); ++n) {
          const double c0 = threadCpuUs(), w0 = wallUs();
          benchmark::DoNotOptimize(answer.searchRows(q.left(n), answer.rows(), QString()).size());
          cpu.push_back((threadCpuUs() - c0) / double(replies().answerRows));
          wall.push_back((wallUs() - w0) / double(replies().answerRows));
        }
    figures.push_back({"searchRows keystroke (median)", median(cpu), median(wall), 1});
    // The two maxima are taken separately, so the worst CPU time and the worst wall time may
    // belong to different keystrokes.
    figures.push_back({"searchRows keystroke (worst)", *std::max_element(cpu.begin(), cpu.end()),
                       *std::max_element(wall.begin(), wall.end()), 1});
    figures.push_back({"searchRows first keystroke (keeps texts)", coldCpu, coldCpu, 1});
  }
  // The first keystroke over a fresh answer, whole, as the person waits for it (wall time): each run reads
  // the reply anew, so nothing of an earlier run's search is kept.
  std::vector<double> firstMs;
  for (int run = 0; run < 7; ++run) {
    const auto answer = answerRecord();
    // The clock starts after the record has been read, so the figure holds the search alone.
    const double w0 = wallUs();
    benchmark::DoNotOptimize(answer.searchRows(QStringLiteral("s"), answer.rows(), QString()).size());
    firstMs.push_back((wallUs() - w0) / 1000);
  }
  {
    // The worker's time is what the wait shows: wall time here.
    const Json& rows = drillRowsJson();
    // With false, both values returned are the wall median, so the two time columns of this line
    // agree.
    const auto [w, wall] = measure(7, rows.size(), [&] { benchmark::DoNotOptimize(drillCsvOnWorker(rows).size()); }, false);
    figures.push_back({"drill CSV on a worker thread", w, wall, 10});
  }
  std::printf("\n%zu answer rows (customer and item), %zu drill rows (sales vouchers)\n", replies().answerRows,
              replies().drillRows);
  std::printf("%-42s %12s %12s %8s  %s\n", "measure", "us/row", "wall us/row", "goal", "");
  // The comparison is strict: a figure exactly on its goal prints as not met.
  for (const Figure& f : figures)
    std::printf("%-42s %12.3f %12.3f %8.1f  %s\n", f.what, f.usPerRow, f.wallUsPerRow, f.goal,
                f.usPerRow < f.goal ? "met" : "NOT met");
  // Sorted so that the first and last entries are the minimum and maximum printed below.
  std::sort(firstMs.begin(), firstMs.end());
  std::printf("first search keystroke over the whole answer: %.1f / %.1f / %.1f ms (min / median / max of %zu; goal "
              "under 16 ms): %s\n",
              firstMs.front(), median(firstMs), firstMs.back(), firstMs.size(), median(firstMs) < 16 ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize takes out the flags it knows; anything left over ends the program here, before the
  // costly books are generated.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  replies();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Only the variable's presence counts, so setting it to 0 or to nothing also skips the table.
  if (!qEnvironmentVariableIsSet("VELMORA_BENCH_NO_TABLE")) goalTable();
  return 0;
}
