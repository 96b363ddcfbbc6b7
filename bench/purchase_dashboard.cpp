// The purchase dashboard and purchases by place at scale. The large sample books go into the cloud stand-in
// as a sync sends them; then, each asked through its reader and checked:
//   (a) getFinalPurchaseDashboard for the first financial year, 3 rows and 500 rows (a month page asks 500);
//       the reply check alone, per row of its five answers; goals: the route under 1 s, the check under 2 µs a row;
//   (b) getFinalPurchasePlaces at the top, and every supplier of the busiest state (limit 500) against 3 rows;
//       goal: each under 1 s;
//   (c) a search keystroke's read of the top level ("a"); goal: the read under 1 s (the 16 ms keystroke goal is
//       the page's own: a keystroke only restarts a 280 ms wait and clears the list).
// The pages' first-frame and keystroke goals are bench_purchase_pages'; this bench measures the reads.
// Last runs (large books, 100,067 vouchers, marked synced as a sync ends, 5 runs a figure, min / median / max): (a) the
// route 800 / 829 / 955 ms with 3 rows and 832 / 866 / 912 ms with 500, met, on a machine shared with other builds
// (from 1.04-1.10 s once the books are marked synced, 1.2-1.6 s before: the five answers now take the period's
// vouchers and item lines without a copy each, work out the unplaced lines and voucher components once, read each
// quantity text once and look lines up by hash; what is left is mostly SQL: the unplaced lines' 42,000 sums by
// voucher and ledger, about 130 ms, the item lines, about 105 ms, the counting vouchers by key, about 85 ms, and
// the revenue flow by day, about 70 ms); the check 0.41 µs a row over 718 rows, met; (b) the top 529 ms, the busiest
// state (Maharashtra) 544 ms with 500 rows and 512 ms with 3, its 200 suppliers over 3 city levels at most 529 ms a
// level, met; (c) a search's read 515 ms, met. Under twice that load every figure here doubles, (b) and (c) too.
// The replies are byte for byte those of the route before (VELMORA_BENCH_DUMP, compared with cmp).
//   bench_purchase_dashboard   (VELMORA_BENCH_RUNS: runs per figure, 3 by default; VELMORA_BENCH_BOOKS; VELMORA_BENCH_DUMP)
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "final/purchase/purchase_question_api.h"
#include "final/purchase/purchase_readers.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace customer_books_cloud;
using namespace Qt::StringLiterals;
using namespace bench_kit;

struct Cloud final : CustomerBooksCloud {
  Cloud() : CustomerBooksCloud({"home_figures", "purchase_questions", "purchase_dashboard"}) {}
  void TestBody() override {}
};

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const auto [runs, size] = bench_kit::asked(3);
  // As a sync ends: the company marked complete (the store vacuums its rows then).
  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_books::uploadCompleted<Cloud>);
  const QString from = qs(books.company.startingFrom);
  const QString lastDay = QString::number(from.left(4).toInt() + 1) + u"0331"_s;
  PurchaseQuestionScope scope;
  scope.questionId = u"purchase.overview"_s;
  scope.companyGuid = cloud->company;
  scope.fromDate = from;
  scope.toDate = lastDay;

  // (a) The dashboard.
  const FinalPurchaseDashboardApi dashboard;
  (void)testing_support::run(dashboard.load(scope, 3));  // the stand-in's index of the books
  const auto three = msOfRuns(runs, [&] { (void)testing_support::run(dashboard.load(scope, 3)); });
  Json big;
  const auto wide = msOfRuns(runs, [&] { big = testing_support::run(dashboard.load(scope, 500)); });
  size_t rows = 0;
  for (const char* k : {"overview", "suppliers", "items", "ledgers", "trend"}) rows += big[k]["rows"].size();
  // VELMORA_BENCH_DUMP: where to write the 500-row reply, so a change to the route can be checked byte for byte.
  if (const QString dump = qEnvironmentVariable("VELMORA_BENCH_DUMP"); !dump.isEmpty()) {
    QFile f(dump);
    if (f.open(QIODevice::WriteOnly)) f.write(QByteArray::fromStdString(big.dump(1)));
  }
  const auto check = msOfRuns(std::max(runs, 5), [&] { FinalPurchaseDashboardApi::validate(big, scope); });
  std::printf("\n(a) getFinalPurchaseDashboard, 3 rows %.1f / %.1f / %.1f ms, 500 rows %.1f / %.1f / %.1f ms (goal < 1 s): %s\n",
              three.min, three.median, three.max, wide.min, wide.median, wide.max, verdict(wide.max < 1000 && three.max < 1000));
  std::printf("    its check, %zu rows: %.3f ms, %.2f µs a row (goal < 2 µs): %s\n", rows, check.median,
              rows ? check.median * 1000.0 / double(rows) : 0.0, verdict(rows && check.median * 1000.0 / double(rows) < 2));

  // (b) The places: the top level, and the busiest state's suppliers.
  const PurchasePlacesApi places;
  Json top;
  const auto topFigure = msOfRuns(runs, [&] { top = testing_support::run(places.load(scope, 3, {}, {})); });
  QStringList india{qs(top["rows"][0]["key"].get<std::string>())};
  const Json states = testing_support::run(places.load(scope, 500, india, {}));
  QStringList state = india;
  state << qs(states["rows"][0]["key"].get<std::string>());
  // Every supplier of the state: walk its districts and cities and count the suppliers met.
  size_t suppliers = 0;
  std::vector<double> levelMs;
  const Json districts = testing_support::run(places.load(scope, 500, state, {}));
  for (const Json& d : districts["rows"]) {
    QStringList dp = state;
    dp << qs(d["key"].get<std::string>());
    const Json cities = testing_support::run(places.load(scope, 500, dp, {}));
    for (const Json& c : cities["rows"]) {
      QStringList cp = dp;
      cp << qs(c["key"].get<std::string>());
      QElapsedTimer t;
      t.start();
      const Json level = testing_support::run(places.load(scope, 500, cp, {}));
      levelMs.push_back(msSince(t));
      suppliers += level["rows"].size();
    }
  }
  const auto stateFigure = msOfRuns(runs, [&] { (void)testing_support::run(places.load(scope, 500, state, {})); });
  const auto threeRows = msOfRuns(runs, [&] { (void)testing_support::run(places.load(scope, 3, state, {})); });
  std::printf("(b) getFinalPurchasePlaces top %.1f / %.1f / %.1f ms; %s with 500 rows %.1f / %.1f / %.1f ms, 3 rows %.1f / %.1f / %.1f ms;"
              " its %zu suppliers over %zu city levels, a level %.1f ms median, %.1f ms max (goal < 1 s): %s\n",
              topFigure.min, topFigure.median, topFigure.max, qPrintable(state.last()), stateFigure.min, stateFigure.median,
              stateFigure.max, threeRows.min, threeRows.median, threeRows.max, suppliers, levelMs.size(),
              levelMs.empty() ? 0.0 : bench_kit::median(levelMs), levelMs.empty() ? 0.0 : *std::max_element(levelMs.begin(), levelMs.end()),
              verdict(topFigure.max < 1000 && stateFigure.max < 1000 && (levelMs.empty() || *std::max_element(levelMs.begin(), levelMs.end()) < 1000)));

  // (c) A search's read.
  const auto search = msOfRuns(runs, [&] { (void)testing_support::run(places.load(scope, 3, {}, u"a"_s)); });
  std::printf("(c) a search's read of the top level %.1f / %.1f / %.1f ms (goal < 1 s): %s\n", search.min, search.median, search.max,
              verdict(search.max < 1000));
  return 0;
}
