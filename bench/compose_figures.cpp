// The compose engine's figures over rows made from the large sample books (100,000 vouchers, 1,200
// customers), on one thread: one row per sales line and per receipt line keyed by the customer's ledger GUID,
// and one row per sales line keyed by its month (yyyyMM).
//
//   composeRowTable, 2 columns      sales lines against receipt lines, by customer
//   composeRowTable, 4 columns      the same split into the two financial years
//   composeApplyWhere               a top share and a name test over the 2-column table of every customer
//   composeRatioTable               receipts ÷ sales, customer by customer
//   composeBridge                   this year's sales against last year's, split by customer
//   composeQuarters                 the monthly rows grouped into financial-year quarters
//
// Goal: under 1 us per input row for each. After the Google Benchmark runs a table sets the median of
// several runs (thread CPU time, the machine is shared) against the goal. VELMORA_BENCH_NO_TABLE skips it.
#include <benchmark/benchmark.h>

#include <QHash>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "bench_kit.h"
#include "ai_ask/compose/compose_figures.h"
#include "ai_ask/compose/compose_series.h"
#include "standins/sample_books/sample_books.h"

namespace {

using namespace compose;
using sample_books::VoucherKind;

// One pass over the vouchers fills the lists and totals together, so each total is the sum of its
// list's values. The compose calls take a list and its total as separate arguments, so a change to
// which rows are kept must change both.
struct Rows {
  QList<ComposeRow> sales;             // every sales line, by customer
  QList<ComposeRow> receipts;          // every receipt line, by customer
  QList<ComposeRow> salesByYear[2];    // the sales lines of each financial year
  QList<ComposeRow> receiptsByYear[2];
  QList<ComposeRow> months;            // every sales line, by month
  double salesTotal = 0;
  double receiptsTotal = 0;
  double yearTotal[2] = {0, 0};
  QString firstYearEnd;                // the last day of the first financial year
  size_t customers = 0;
};

// Built on the first call and kept for the rest of the process; later calls hand back the same
// object, so a benchmark loop that calls this pays only for the lookup.
const Rows& rows() {
  static const Rows r = [] {
    const sample_books::Books books = sample_books::generate(7, sample_books::Size::Large);
    // Vouchers name their parties while the rows are keyed by GUID, hence this map. A name without
    // a ledger yields an empty key, so such lines would all fall under one customer.
    QHash<QString, QString> guidOf;
    for (const sample_books::Ledger& l : books.ledgers)
      guidOf.insert(QString::fromStdString(l.name), QString::fromStdString(l.guid));
    Rows out;
    const std::string start = books.company.startingFrom;  // 1 April of the first year
    // A start of 20240401 gives 2024 + 1 and then 0331, that is 20250331.
    out.firstYearEnd = QString::number(std::stoi(start.substr(0, 4)) + 1) + QStringLiteral("0331");
    QSet<QString> customers;
    for (const sample_books::Voucher& v : books.vouchers) {
      if (v.isCancelled || v.isOptional) continue;
      const QString date = QString::fromStdString(v.date);
      // Both dates are yyyyMMdd text, so comparing strings compares days: 20250331 goes to index 0
      // and 20250401 to index 1. Any later date also lands in index 1, so each row is in exactly
      // one of the two lists.
      const int year = date <= out.firstYearEnd ? 0 : 1;
      if (v.kind == VoucherKind::Sales) {
        const QString name = QString::fromStdString(v.partyLedgerName);
        const QString key = guidOf.value(name);
        // Only sales add to this set, so a customer with receipts alone is not in the printed
        // customer count.
        customers.insert(key);
        for (const sample_books::StockLine& s : v.stockLines) {
          // Amounts are held in hundredths: 12345 becomes 123.45.
          const double value = double(s.amount) / 100.0;
          const ComposeRow row({key, name, value});
          out.sales.append(row);
          out.salesByYear[year].append(row);
          // The month serves as both key and label: 20250415 gives 202504 twice.
          out.months.append(ComposeRow({date.left(6), date.left(6), value}));
          out.salesTotal += value;
          out.yearTotal[year] += value;
        }
      } else if (v.kind == VoucherKind::Receipt) {
        for (const sample_books::LedgerLine& l : v.ledgerLines) {
          // A receipt also has lines for ledgers other than the party's; counting them would add
          // rows that belong to no customer.
          if (!l.isPartyLedger) continue;
          const QString name = QString::fromStdString(l.ledgerName);
          const ComposeRow row({guidOf.value(name), name, double(l.amount) / 100.0});
          out.receipts.append(row);
          out.receiptsByYear[year].append(row);
          out.receiptsTotal += *row->value;
        }
      }
    }
    out.customers = size_t(customers.size());
    return out;
  }();
  return r;
}

const QStringList kTwo = {QStringLiteral("Sales"), QStringLiteral("Receipts")};
// The labels match by position the totals and row lists given in fourColumns, so a reorder must be
// made in both places.
const QStringList kFour = {QStringLiteral("Sales 1"), QStringLiteral("Sales 2"), QStringLiteral("Receipts 1"),
                           QStringLiteral("Receipts 2")};

size_t twoColumnRows() { return size_t(rows().sales.size() + rows().receipts.size()); }

ComposedTable twoColumns(qint64 limit = 10) {
  const Rows& r = rows();
  // Copying a QList only shares its data, so passing the lists does not copy the rows into the
  // measured time.
  return composeRowTable({r.salesTotal, r.receiptsTotal}, true, {r.sales, r.receipts}, kTwo, limit,
                         {.basis = ComposeRankBasis::largerSide});
}

ComposedTable fourColumns() {
  const Rows& r = rows();
  // Receipts have no total per year in Rows, so those two columns pass none and supply only their
  // rows.
  return composeRowTable({r.yearTotal[0], r.yearTotal[1], std::nullopt, std::nullopt}, true,
                         {r.salesByYear[0], r.salesByYear[1], r.receiptsByYear[0], r.receiptsByYear[1]}, kFour, 10,
                         {.basis = ComposeRankBasis::largerSide});
}

// Every customer, as a plan with conditions builds it, and the plan's conditions.
const ComposedTable& everyCustomer() {
  // The limit is 2^30, far above the number of customers, so no row is cut off. Keeping the table
  // lets the condition benchmark time the conditions without rebuilding their input.
  static const ComposedTable t = twoColumns(1073741824);
  return t;
}
const ComposePlan& wherePlan() {
  static const ComposePlan plan = [] {
    ComposePlan::Fields f;
    f.shape = ComposeShape::pairMeasures;
    f.steps = {ComposeStep(QStringLiteral("sales.dashboard.customers"), std::nullopt, {}),
               ComposeStep(QStringLiteral("R12"), std::nullopt, {})};
    f.where = {ComposeCondition{QStringLiteral("top_share"), QStringLiteral("below"), 80.0, std::nullopt, 0, std::nullopt},
               ComposeCondition{QStringLiteral("name"), QStringLiteral("contains"), std::nullopt, std::nullopt, 0,
                                QStringLiteral("a")}};
    return ComposePlan(f);
  }();
  return plan;
}

ComposedRatio ratioTable() {
  const Rows& r = rows();
  ComposeRatioTableInput in;
  in.label = QStringLiteral("Received as % of sales");
  in.topLabel = QStringLiteral("Receipts");
  in.bottomLabel = QStringLiteral("Sales by customer");
  in.topRows = r.receipts;
  // Each figure must be the total of the rows beside it: receipts on top, sales below.
  in.topFigure = r.receiptsTotal;
  in.bottomRows = r.sales;
  in.bottomFigure = r.salesTotal;
  in.topComplete = true;
  return composeRatioTable(in);
}

std::optional<ComposedBridge> bridge() {
  const Rows& r = rows();
  // The later year comes first and the earlier one second, each list followed by its own total.
  return composeBridge(r.salesByYear[1], r.yearTotal[1], r.salesByYear[0], r.yearTotal[0], 5);
}

// Counts only the time this thread spends running, so waiting for a busy processor is left out,
// and so would be work handed to another thread.
double threadCpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

// The clock's starting point is arbitrary; only the difference between two readings means
// anything.
double wallUs() {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void perRow(benchmark::State& state, size_t inputRows) {
  state.counters["rows"] = double(inputRows);
  // The inverted rate gives seconds of CPU time per row: 10,000 rows over 100 iterations in 0.5 s
  // is 2,000,000 rows a second, hence 0.5 µs a row. The iteration count is complete only after the
  // loop, so call this after it.
  state.counters["us_per_row"] = benchmark::Counter(double(inputRows) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                    benchmark::Counter::kIs1000);
}

void BM_RowTableTwoColumns(benchmark::State& state) {
  // The table is a temporary, so releasing it is timed along with making it.
  for (auto _ : state) benchmark::DoNotOptimize(twoColumns()->rowCount);
  perRow(state, twoColumnRows());
}
void BM_RowTableFourColumns(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(fourColumns()->rowCount);
  // Splitting by year only redistributes the same lines, so the two-column count holds here too.
  perRow(state, twoColumnRows());
}
void BM_ApplyWhere(benchmark::State& state) {
  // Fetched before the loop so that building the table stays out of the timing.
  const ComposedTable& t = everyCustomer();
  for (auto _ : state) benchmark::DoNotOptimize(composeApplyWhere(wherePlan(), t, true).summary);
  perRow(state, size_t(t->rows.size()));
}
void BM_RatioTable(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ratioTable()->withRatio);
  perRow(state, twoColumnRows());
}
void BM_Quarters(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(composeQuarters(rows().months));
  perRow(state, size_t(rows().months.size()));
}
void BM_Bridge(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(bridge());
  perRow(state, size_t(rows().sales.size()));
}

BENCHMARK(BM_RowTableTwoColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowTableFourColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyWhere)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RatioTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bridge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quarters)->Unit(benchmark::kMillisecond);

using bench_kit::median;

void goalTable() {
  struct Figure {
    const char* what;
    size_t inputRows;
    double cpu;
    double wall;
  };
  std::vector<Figure> figures;
  auto measure = [&](const char* what, size_t inputRows, const std::function<void()>& work) {
    std::vector<double> cpu, wall;
    // Each run is divided by its rows before the median is taken, so one slow run, such as a first
    // one that also builds the plan, does not set the figure.
    for (int i = 0; i < 9; ++i) {
      const double c0 = threadCpuUs(), w0 = wallUs();
      work();
      cpu.push_back((threadCpuUs() - c0) / double(inputRows));
      wall.push_back((wallUs() - w0) / double(inputRows));
    }
    figures.push_back({what, inputRows, median(cpu), median(wall)});
  };
  measure("composeRowTable, 2 columns", twoColumnRows(), [] { benchmark::DoNotOptimize(twoColumns()->rowCount); });
  measure("composeRowTable, 4 columns", twoColumnRows(), [] { benchmark::DoNotOptimize(fourColumns()->rowCount); });
  // The row count is evaluated before measure starts, which also builds the table outside the
  // timed runs.
  measure("composeApplyWhere, top share and name (per table row)", size_t(everyCustomer()->rows.size()),
          [] { benchmark::DoNotOptimize(composeApplyWhere(wherePlan(), everyCustomer(), true).summary); });
  measure("composeRatioTable", twoColumnRows(), [] { benchmark::DoNotOptimize(ratioTable()->withRatio); });
  measure("composeBridge", size_t(rows().sales.size()), [] { benchmark::DoNotOptimize(bridge()); });
  measure("composeQuarters", size_t(rows().months.size()), [] { benchmark::DoNotOptimize(composeQuarters(rows().months)); });

  const Rows& r = rows();
  // The bridge is made once more, untimed, because a call that returned nothing would otherwise
  // show up only as a fast figure.
  std::printf("\n%lld sales lines, %lld receipt lines, %zu customers; the bridge %s\n", qint64(r.sales.size()),
              qint64(r.receipts.size()), r.customers, bridge() ? "adds up" : "was NOT made");
  std::printf("%-54s %9s %10s %12s %6s  %s\n", "function", "rows in", "us/row", "wall us/row", "goal", "");
  // Only the CPU figure is judged: 0.8 µs CPU with 1.5 µs wall still counts as met.
  for (const Figure& f : figures)
    std::printf("%-54s %9zu %10.4f %12.4f %6.1f  %s\n", f.what, f.inputRows, f.cpu, f.wall, 1.0,
                f.cpu < 1.0 ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize takes out the flags it knows; a leftover one ends the program before the books are
  // generated.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Generates the books now, so that the first benchmark does not carry that cost.
  rows();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Setting the variable to an empty value also skips the table. A missed goal is only printed;
  // the exit code stays 0.
  if (!qEnvironmentVariableIsSet("VELMORA_BENCH_NO_TABLE")) goalTable();
  return 0;
}
