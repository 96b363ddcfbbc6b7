// The money decks' program work at scale, over answers made here:
// - onbChaseRows reading a chase answer of 500 customers (the most one read brings) with three bills each,
//   goal under 5 µs a row;
// - a reveal of the outstanding deck's parties card over 1,200 parties (as the large books hold; ten more
//   listed), goal under 16 ms.
// Figures are min and median over the runs. The reads through the stand-in (the receivables full read and
// the chase read to first frame, "Show 10 more" on the chase boxes) come with the deck screens.
// Last runs (shared machine, load 18-21): onbChaseRows of 500 customers 2.9-3.1 us a row, met; parties reveal
// median 0.8-1.4 ms, max 2.5-4.4 ms, met.
//
//   bench_money_decks   (VELMORA_BENCH_RUNS: runs per figure, 9 by default)
#include "kits/report/onb_chase.h"
#include "onb_os_parties.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

struct Figures {
  double min = 0;
  double median = 0;
};

template <typename F>
Figures time(int runs, F&& f) {
  std::vector<double> per;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    per.push_back(double(t.nsecsElapsed()));
  }
  std::sort(per.begin(), per.end());
  return {per.front(), per[per.size() / 2]};
}

Json chaseAnswer(int customers) {
  Json rows = Json::array();
  const QDate asOn(2025, 3, 15);
  for (int i = 0; i < customers; ++i) {
    Json bills = Json::array();
    for (int b = 0; b < 3; ++b) {
      const int age = 10 + 20 * b + i % 7;
      bills.push_back({{"band", b == 2 ? "overdue" : "dueNow"}, {"leftover_kind", "none"},
                       {"chase_basis", b == 1 ? "habit" : "billTerms"}, {"age_days", age},
                       {"chase_due_date", asOn.addDays(-age + 30).toString(QStringLiteral("yyyyMMdd")).toStdString()},
                       {"due_now_margin_days", 5}});
    }
    rows.push_back({{"ledger_guid", "L" + std::to_string(i)}, {"company_guid", "C1"}, {"customer", "CUSTOMER " + std::to_string(i)},
                    {"amount", 100000 - i}, {"chase_overdue_amount", 40000}, {"due_now_amount", 30000},
                    {"not_due_amount", 30000 - i}, {"unassessed_amount", 0}, {"unlinked_amount", 0},
                    {"allocation_pending_amount", 0}, {"habit_known", true}, {"habit_days", 41},
                    {"habit_source", "ownRecent"}, {"supporting_bills", std::move(bills)}});
  }
  return Json{{"question_id", "receivables.collection_priority"},
              {"selections", {{"company_guid", "C1"}, {"as_on", "20250315"}}},
              {"match_count", customers},
              {"export_rows", std::move(rows)}};
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  QCoreApplication app(argc, argv);
  const int runs = std::max(1, qEnvironmentVariableIsSet("VELMORA_BENCH_RUNS") ? qEnvironmentVariableIntValue("VELMORA_BENCH_RUNS") : 9);

  // 500 rows: the most one chase read brings.
  const Json answer = chaseAnswer(int(kOnbChaseRowLimit));
  std::size_t read = 0;
  const Figures chase = time(runs, [&] { read = onbChaseRows(answer, QStringLiteral("20250315"), QStringLiteral("C1")).rows.size(); });
  const double perRowUs = chase.median / 1e3 / double(read);
  std::printf("onbChaseRows of %zu customers: min %.2f ms, median %.2f ms, %.2f us a row (goal under 5 us a row): %s\n", read,
              chase.min / 1e6, chase.median / 1e6, perRowUs, perRowUs < 5 ? "met" : "NOT met");

  OnbOutstandingSnapshot s;
  for (int i = 0; i < 1200; ++i)
    s.parties.push_back({QStringLiteral("CUSTOMER %1").arg(i), QStringLiteral("L%1").arg(i), QStringLiteral("20240401"), 1e6 - i});
  s.total = 1e9;
  std::vector<double> per;
  for (int run = 0; run < runs; ++run) {
    OnbOsParties parties;
    parties.show(s, OnbOsSide::receivable, true);
    while (parties.shown() < 1200) {
      QElapsedTimer t;
      t.start();
      parties.revealMore();
      per.push_back(double(t.nsecsElapsed()));
    }
  }
  std::sort(per.begin(), per.end());
  const double median = per[per.size() / 2] / 1e6;
  std::printf("parties reveal over 1,200 parties (%zu reveals): min %.3f ms, median %.3f ms, max %.3f ms (goal under 16 ms): %s\n",
              per.size(), per.front() / 1e6, median, per.back() / 1e6, median < 16 ? "met" : "NOT met");
  return 0;
}
