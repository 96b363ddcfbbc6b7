// The sales, purchase and income snapshot reads at scale. The large sample books go into the cloud stand-in as
// a sync sends them; then, each asked through its Api and checked:
//   (a) the Sales Accounts group ledger of a quarter read to the end, twenty vouchers a page: each page's reply,
//       checked;
//   (b) the group snapshot routes (sales, purchase); goal: under 1 s each;
//   (c) the busiest income group's snapshot, and its entries of the quarter read to the end, fifty a page.
// The pages' frame goals are bench_revenue_pages'; this bench measures the reads under them.
// Last run (large books, 100,057 vouchers, the machine shared at load 14 to 16, 5 runs a figure): (a) 4,816
// vouchers in 241 pages, a page 25 to 46 ms (median 29 to 53), the first 1,264 to 1,546 ms, NOT met (it makes the
// stand-in's index of the books, reused by every later read until the books version moves; the index read
// 3,787 ms before its vouchers and lines were read apart off the stored columns; read a row at a time in
// place, two later runs took 1,099 and 1,135 ms against 1,197 ms for the code before that day, still NOT met: the
// lines' read alone is some 0.47 s in the database, 350,000 rows); (b) sales 80.7 / 81.0 / 99.3 ms
// and purchase 36.0 / 44.2 / 48.7 ms (min / median / max, the index made), met; (c) the Sales Accounts group as an
// income group 41.4 / 44.4 ms, its 5,780 entries in 116 pages, 31.7 / 37.8 ms a page. Before the index: a page
// about 1.1 s, sales 2.5 to 3.0 s, purchase 1.6 to 2.0 s (each read rebuilt the books model and read every line).
//   bench_revenue_snapshots   (VELMORA_BENCH_RUNS: runs per figure, 3 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "final/ledger_snapshot/income_snapshot_api.h"
#include "final/ledger_snapshot/revenue_group_ledger_api.h"
#include "final/ledger_snapshot/revenue_ledger_api.h"
#include "kits/qb/income_question_api.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace customer_books_cloud;
using namespace Qt::StringLiterals;
using namespace bench_kit;

struct Cloud final : CustomerBooksCloud {
  Cloud() : CustomerBooksCloud({"revenue_snapshots", "money_questions"}) {}
  void TestBody() override {}
};

std::string groupGuid(const sb::Books& books, const std::string& name) {
  for (const sb::Group& g : books.groups)
    if (g.name == name) return g.guid;
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const auto [runs, size] = bench_kit::asked(3);
  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_books::uploadGenerated<Cloud>);
  // The books' first financial year.
  const QString from = qs(books.company.startingFrom);
  const QString lastDay = QString::number(from.left(4).toInt() + 1) + u"0331"_s;
  const SalesGroupScope sales{{cloud->company, qs(groupGuid(books, "Sales Accounts")), from, lastDay}};
  const PurchaseGroupScope purchase{{cloud->company, qs(groupGuid(books, "Purchase Accounts")), from, lastDay}};

  // (a) The group ledger to the end, over the first quarter (a year is thousands of pages).
  const SalesGroupScope quarter{{cloud->company, sales.groupGuid, from, QString::number(from.left(4).toInt()) + u"0630"_s}};
  const SalesGroupLedgerApi ledger;
  std::vector<double> pageMs;
  Json continuation;
  std::int64_t vouchers = 0;
  for (int guard = 0; guard < 100000; ++guard) {
    QElapsedTimer t;
    t.start();
    const Json page = testing_support::run(ledger.load(quarter, continuation));
    pageMs.push_back(msSince(t));
    vouchers += std::int64_t(page["entries"]["rows"].size());
    continuation = page["entries"]["continuation"];
    if (continuation.is_null()) break;
  }
  const auto pages = minMedianMaxOf(pageMs);
  // The first read after the sync makes the stand-in's index of the books: it is the group route's cold time.
  std::printf("first read after the sync (the index made) %.1f ms (goal < 1 s): %s\n", pageMs.front(),
              verdict(pageMs.front() < 1000));
  std::printf("\n(a) Sales Accounts group ledger, %s to %s: %lld vouchers in %zu pages; a page read and checked, min / median / "
              "max %.1f / %.1f / %.1f ms\n",
              qPrintable(quarter.fromDate), qPrintable(quarter.toDate), static_cast<long long>(vouchers), pageMs.size(), pages.min,
              pages.median, pages.max);

  // (b) The group snapshots.
  const SalesLedgerApi salesApi;
  const PurchaseLedgerApi purchaseApi;
  std::vector<double> salesMs, purchaseMs;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    (void)testing_support::run(salesApi.loadGroup(sales));
    salesMs.push_back(msSince(t));
    t.restart();
    (void)testing_support::run(purchaseApi.loadGroup(purchase));
    purchaseMs.push_back(msSince(t));
  }
  const auto salesRoute = minMedianMaxOf(salesMs), purchaseRoute = minMedianMaxOf(purchaseMs);
  std::printf("(b) getFinalSalesGroupSnapshot %.1f / %.1f / %.1f ms (goal < 1 s): %s\n", salesRoute.min, salesRoute.median,
              salesRoute.max, verdict(salesRoute.max < 1000));
  std::printf("    getFinalPurchaseGroupSnapshot %.1f / %.1f / %.1f ms (goal < 1 s): %s\n", purchaseRoute.min,
              purchaseRoute.median, purchaseRoute.max, verdict(purchaseRoute.max < 1000));

  // (c) The busiest income group: Sales Accounts is one (the books' other income heads are quiet).
  const IncomeSnapshotApi income;
  const IncomeSnapshotScope incomeScope{cloud->company, from, lastDay, std::nullopt, sales.groupGuid};
  std::vector<double> incomeMs;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    (void)testing_support::run(income.load(incomeScope));
    incomeMs.push_back(msSince(t));
  }
  const IncomeQuestionApi question;
  const IncomeQuestionScope entries{u"income.recent_entries"_s, cloud->company, quarter.fromDate, quarter.toDate, incomeScope.rootGroupGuid,
                                    std::nullopt, std::nullopt, std::nullopt, std::make_shared<const Json>(Json{{"kind", "entries"}})};
  std::vector<double> entryMs;
  std::int64_t offset = 0, entryRows = 0;
  for (int guard = 0; guard < 100000; ++guard) {
    QElapsedTimer t;
    t.start();
    const Json page = testing_support::run(question.load(entries, false, 50, offset));
    entryMs.push_back(msSince(t));
    entryRows += std::int64_t(page["rows"].size());
    if (page["has_more"] != true) break;
    offset = page["next_offset"].get<std::int64_t>();
  }
  const auto entryPages = minMedianMaxOf(entryMs);

  std::printf("(c) getFinalIncomeSnapshot of the group %.1f / %.1f / %.1f ms; its entries, %lld in %zu pages, a page read and "
              "checked %.1f / %.1f / %.1f ms\n",
              minMedianMaxOf(incomeMs).min, minMedianMaxOf(incomeMs).median, minMedianMaxOf(incomeMs).max, static_cast<long long>(entryRows),
              entryMs.size(), entryPages.min, entryPages.median, entryPages.max);
  return 0;
}
