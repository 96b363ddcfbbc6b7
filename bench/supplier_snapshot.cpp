// The supplier snapshot at scale. The large sample books go into the cloud stand-in as a sync sends them;
// then, through the reader and checked, for the supplier on most purchase vouchers of the first financial year:
//   (a) getFinalSupplierSnapshot for the year; goal: under 1 s;
//   (b) getFinalSupplierSnapshotLedger for the year (its entries counted) against a period of about 20 entries;
//       goals: each under 1 s, the year at most twice the short one (reported as the reads; the sheet's first
//       frame builds only the rows in view).
// Last run (large books, 100,067 vouchers, 3 runs a figure, min / median / max), the busiest supplier of 2023-24:
// (a) 79.7 / 80.1 / 80.3 ms, met; (b) his year's 76 entries 79.4 / 80.4 / 80.4 ms against 21 entries (to 8 July)
// 77.1 / 77.2 / 77.2 ms, 1.04 times, met.
// 3 Jan 2027: the ledger's lines had come to be read from every voucher to the last day (50,278 at the year's
// end), so the year cost 2.3-2.6 times the short period; now from his own lines, his vouchers by key. Three runs
// (min / median / max within each): (a) 52.0 / 54.7 / 57.8, 45.4 / 45.5 / 46.4, 51.7 / 52.2 / 52.3 ms, met; (b) the
// year 49.4, 43.5 and 50.7 ms against 50.0, 42.3 and 55.3 ms to 8 July: 0.99, 1.03 and 0.92 times, met.
//   bench_supplier_snapshot   (VELMORA_BENCH_RUNS: runs per figure, 3 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "final/supplier_snapshot/supplier_snapshot_api.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <QDate>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using namespace customer_books_cloud;
using namespace Qt::StringLiterals;
using namespace bench_kit;

struct Cloud final : CustomerBooksCloud {
  Cloud() : CustomerBooksCloud({"supplier_snapshot"}) {}
  void TestBody() override {}
};

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const auto [runs, size] = bench_kit::asked(3);
  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_books::uploadGenerated<Cloud>);
  const std::string fy = books.company.startingFrom;
  const QDate start = QDate::fromString(qs(fy), u"yyyyMMdd"_s);
  const std::string fyEnd = start.addYears(1).addDays(-1).toString(u"yyyyMMdd"_s).toStdString();
  std::map<std::string, int> count;
  for (const sb::Voucher& v : books.vouchers)
    if (bench_books::counts(v) && v.kind == sb::VoucherKind::Purchase && v.date >= fy && v.date <= fyEnd)
      ++count[v.partyLedgerName];
  std::string busiest;
  for (const auto& [name, n] : count)
    if (!name.empty() && (busiest.empty() || n > count[busiest])) busiest = name;
  std::string guid;
  for (const sb::Ledger& l : books.ledgers)
    if (l.name == busiest) guid = l.guid;
  const SupplierSnapshotScope year{cloud->company, qs(guid), qs(fy), qs(fyEnd)};

  const SupplierSnapshotApi api;
  (void)testing_support::run(api.load(year));  // the stand-in's index of the books
  const auto snapshot = msOfRuns(runs, [&] { (void)testing_support::run(api.load(year)); });
  std::printf("\n(a) getFinalSupplierSnapshot, %s for %s to %s: %.1f / %.1f / %.1f ms (goal < 1 s): %s\n", busiest.c_str(),
              qPrintable(year.fromDate), qPrintable(year.toDate), snapshot.min, snapshot.median, snapshot.max,
              verdict(snapshot.max < 1000));

  const size_t yearEntries = testing_support::run(api.ledger(year)).rows(u"rows"_s).size();
  // A short period of about 20 of his entries: grow a window from the year's start until it holds 20.
  QDate end = start;
  size_t shortEntries = 0;
  for (; end < start.addYears(1).addDays(-1); end = end.addDays(7)) {
    const SupplierSnapshotScope s{year.companyGuid, year.ledgerGuid, year.fromDate, end.toString(u"yyyyMMdd"_s)};
    shortEntries = testing_support::run(api.ledger(s)).rows(u"rows"_s).size();
    if (shortEntries >= 20) break;
  }
  const SupplierSnapshotScope shortScope{year.companyGuid, year.ledgerGuid, year.fromDate, end.toString(u"yyyyMMdd"_s)};
  const auto ledgerShort = msOfRuns(runs, [&] { (void)testing_support::run(api.ledger(shortScope)); });
  const auto ledgerYearOnce = msOfRuns(runs, [&] { (void)testing_support::run(api.ledger(year)); });
  std::printf("(b) getFinalSupplierSnapshotLedger, the year (%zu entries) %.1f / %.1f / %.1f ms; to %s (%zu entries) %.1f / %.1f / "
              "%.1f ms; the year at %.2f times the short one (goal at most 2, each < 1 s): %s\n",
              yearEntries, ledgerYearOnce.min, ledgerYearOnce.median, ledgerYearOnce.max, qPrintable(shortScope.toDate), shortEntries,
              ledgerShort.min, ledgerShort.median, ledgerShort.max, ledgerShort.median > 0 ? ledgerYearOnce.median / ledgerShort.median : 0.0,
              verdict(ledgerYearOnce.max < 1000 && ledgerShort.median > 0 && ledgerYearOnce.median <= 2 * ledgerShort.median));
  return 0;
}
