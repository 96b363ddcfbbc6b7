// The chase list at scale, offscreen at 390x844. The large sample books go into the cloud stand-in as a sync
// sends them, and the collection priority answer is read on their last day:
//   (a) the stand-in's route; goal: under 1 s in every run;
//   (b) the answer's whole check; goal: under 1 µs a bill;
//   (c) the list to its first frame from the held answer, against an answer of 5 customers; goal: at most twice;
//   (d) a tab switch and a keystroke in the search, each to its next frame; goal: under 16 ms;
//   (e) the busiest customer's detail (most bills) to its first frame; goal: under 50 ms.
// A frame is the window polished and drawn by grabbing it (which also reads its pixels back).
// On the final code, the rows through the shared JSON text writer (quiet machine, load 1-4): (a) 643 / 732 /
// 857 ms, met in every run; (b) 0.57 us a bill; (c) 0.77 times; (d) 3.5 / 7.0 ms; (e) 25.2 ms: all met.
// Latest (load 11 to 20, the bench on cores of its own, 7 runs, four runs): (a) 768 / 800 / 880 and 788 / 907 /
// 992 ms on three cores, met, then 721 / 870 / 1,158 ms (three cores) and 834 / 892 / 1,012 ms (six), NOT met
// on its slowest run; (b) 0.54 to 0.61 µs; (c) 34.8 to 40.6 ms against 21.7 to 27.1 ms, 1.60 to 1.71 times
// on three cores (1.46 on six), met: the bench's own copy of the answer for its route (71 to 76 ms, now made
// before the clock) had been most of the big figure (before: 107.5 against 28.8 ms, 3.74 times, NOT met); what
// still grows is the whole check, (b) times the bills; (d) 0.6 / 3.3 ms; (e) 14.9 ms.
// Earlier (shared machine, load average 10 falling to 5 during the run), large books, the sync marked complete
// as a sync ends: 1,199 customers, 25,938 open bills on the books' last day, every customer late; 7 runs each:
//   (a) min 521 / median 602 / max 699 ms, met in every run (the figure is now judged on the slowest run;
//       the same hour before these changes: 891 / 971 / 1,075 ms, and 928 / 989 / 1,126 ms before that): the
//       reply written as JSON text from the rows and sent as it is (it was built as maps of members and then
//       dumped), the debtors' bill book read in three parts at once (one read of it was the longest wait),
//       the rows made on three threads; the route's own work is now near 0.3 s, the rest the 19 MB reply's
//       transfer and the program's parse;
//   (b) 0.51 / 0.59 µs a bill, met; (c) 83.1 ms (min 78.9) against 109.0 ms (min 34.8) for five customers:
//       0.76 times, met; (d) a tab switch 0.8 / 1.7 ms, a keystroke 2.9 / 4.2 ms, met; (e) the busiest
//       customer (37 bills) 22.1 / 25.9 ms, met.
// Earlier runs (load average near 14 from other helpers' builds), min / median:
//   (a) 1,120 / 1,164 ms in a later run, NOT met, once each customer's row was moved into the last list it
//       belongs to rather than copied into every one (the code before it, that day: 1,270 ms; in the run above
//       1,367 / 1,419 ms; earlier 3,877 / 4,895 ms): the voucher days and debtor lines take about
//       0.25 s, the debtors' bill book 0.3 to 0.4 s (earlier 1.2 to 1.6 s, when the lines were read one
//       voucher at a time off their rows), the rows about 0.3 s, and the 15 MB reply's making, transfer and
//       parse the rest; the books model takes a few milliseconds;
//       later (load near 15), with the rows built member by member in place, the bill book's lookups made
//       without copies and the voucher table sized once and filled by moving: 1,035 / 1,048 ms (one run of 7
//       at 2,368 ms in a load spike), still NOT met;
//       then (load near 3), the vouchers and the debtors' bill book read on side connections while the
//       debtors' lines are read, the voucher days compared by their bytes here: 719 / 789 / 826 ms (max), met,
//       and in a second run 815 / 903 / 987 ms, met with little margin (the same code before those two, in
//       that hour: 991 / 1,014 / 1,111 ms); (b) to (e) of that second run: 0.37 µs a bill, 0.75 times,
//       1.5 / 3.2 ms, 16.8 ms;
//   (b) 0.39 / 0.42 µs a bill, met (earlier 5.6 µs while each row and bill was copied to be read);
//   (c) 71.0 / 72.1 ms against 33.6 / 99.9 ms for five customers: 0.72 times, met (earlier 3.6 times, when the
//       answer was copied in and every property read matched the tab's rows again);
//   (d) a tab switch 2.3 / 11.8 ms, a keystroke 3.9 / 13.7 ms, met;
//   (e) the busiest customer (37 bills) 17.7 / 20.6 ms, met.
//   bench_chase_list   (VELMORA_BENCH_RUNS: runs per figure, 7 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "bench_page_view.h"
#include "final/receivables/chase/chase_answer.h"
#include "final/receivables/chase/chase_list_screen.h"
#include "final/receivables/chase/chase_screens.h"
#include "kits/report/views/onb_motion.h"
#include "services/api/cloud_route.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <QElapsedTimer>
#include <fstream>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <cstdio>
#include <memory>

namespace {

using namespace customer_books_cloud;
using namespace bench_kit;
using namespace Qt::StringLiterals;

struct Cloud final : CustomerBooksCloud {
  Cloud() : CustomerBooksCloud({"receivables_questions"}) {}
  void TestBody() override {}
};

struct View : bench_kit::PageView {
  View(QQmlEngine& engine, const QVariantMap& props)
      : PageView(engine, QUrl(u"qrc:/Velmora/Final/Chase/ChaseListScreen.qml"_s), props) {}
  ChaseListState* state() const { return screenState<ChaseListState>(); }
};

// The page opened on `reply`, from the moment it is asked to its first frame. The route hands over a copy made
// before the clock starts, moved out whole as a read's reply is: copying the whole answer (40 MB of text) is
// the bench's own work, not the page's, and took most of the big figure.
double firstFrame(QQmlEngine& engine, const Json& reply, const QString& company, const QString& asOn, double* copyMs = nullptr) {
  QElapsedTimer c;
  c.start();
  auto held = std::make_shared<Json>(reply);
  if (copyMs) *copyMs = msSince(c);
  const CallRoutePtr route = makeCallRoute([held](QString, Json) -> QCoro::Task<Json> { co_return std::move(*held); });
  QElapsedTimer t;
  t.start();
  View v(engine, {{u"companyGuid"_s, company}, {u"companyName"_s, u"Large Books"_s}, {u"fromDate"_s, u"20240401"_s},
                  {u"asOn"_s, asOn}, {u"rpc"_s, QVariant::fromValue(route)}});
  spinUntil([&] { return v.state()->phase() != ChaseListState::Phase::Loading; });
  v.frame();
  if (v.state()->phase() != ChaseListState::Phase::List) std::fprintf(stderr, "the list did not show\n");
  return msSince(t);
}

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  registerChaseScreens();
  const auto [runs, size] = bench_kit::asked(7);

  // As a sync ends: the company marked complete (the store vacuums its rows then).
  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_books::uploadCompleted<Cloud>);
  std::string last = books.vouchers.front().date;
  for (const sb::Voucher& v : books.vouchers) last = std::max(last, v.date);
  const QString company = cloud->company, asOn = qs(last);

  // (a) The route.
  std::vector<double> routeMs;
  Json reply;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    reply = testing_support::run(cloud->client->rpc(QString::fromLatin1(chase::kCallName), chase::request(company, asOn)));
    routeMs.push_back(msSince(t));
  }
  std::size_t customers = 0, bills = 0;
  for (const Json* list : {&reply["export_rows"], &reply["unassessed_review"]["export_rows"], &reply["not_due"]["export_rows"]})
    for (const Json& row : *list) {
      ++customers;
      bills += row["supporting_bills"].size();
    }
  std::printf("answer as on %s: %zu customers checked, %zu bills, %zu to follow up, %zu late\n", last.c_str(), customers, bills,
              reply["export_rows"].size(), reply["chase_summary"]["late"].size());
  const double routeMin = *std::min_element(routeMs.begin(), routeMs.end()), routeMed = median(routeMs);
  // Met only when every run is under the second.
  const double routeMax = *std::max_element(routeMs.begin(), routeMs.end());
  std::printf("(a) route: min %.1f ms, median %.1f ms, max %.1f ms (goal under 1000 ms in every run): %s\n", routeMin, routeMed,
              routeMax, verdict(routeMax < 1000));
  // With VELMORA_BENCH_DUMP set to a folder, the route's reply is written there (to compare two builds' replies)
  // and the run ends.
  if (const QString dir = qEnvironmentVariable("VELMORA_BENCH_DUMP"); !dir.isEmpty()) {
    std::ofstream(dir.toStdString() + "/chase_route.json") << reply.dump();
    return 0;
  }

  // (b) The whole check.
  std::vector<double> perBill;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    for (int k = 0; k < 10; ++k) chase::validate(reply, company, asOn, false);
    perBill.push_back(double(t.nsecsElapsed()) / 1e3 / 10 / double(std::max<std::size_t>(1, bills)));
  }
  std::printf("(b) check: min %.3f µs, median %.3f µs a bill (goal under 1 µs): %s\n", *std::min_element(perBill.begin(), perBill.end()),
              median(perBill), verdict(median(perBill) < 1));

  // (c) First frame of the held answer against five customers.
  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  Json five = reply;
  five["export_rows"] = Json::array();
  Json lateFive = Json::array();
  for (const Json& row : reply["export_rows"])
    if (five["export_rows"].size() < 5) {
      five["export_rows"].push_back(row);
      lateFive.push_back(row["ledger_guid"]);
    }
  five["match_count"] = five["export_rows"].size();
  five["chase_summary"]["late"] = lateFive;
  five["chase_summary"]["call_today"] = lateFive;
  five["chase_summary"]["due_now"] = Json::array();
  five["chase_summary"]["not_due"] = Json::array();
  five["not_due"]["export_rows"] = Json::array();
  five["unassessed_review"] = {{"match_count", 0}, {"export_rows", Json::array()}};
  (void)firstFrame(engine, five, company, asOn);  // the QML types made once
  std::vector<double> big, small, copies;
  for (int i = 0; i < runs; ++i) {
    small.push_back(firstFrame(engine, five, company, asOn));
    double copyMs = 0;
    big.push_back(firstFrame(engine, reply, company, asOn, &copyMs));
    copies.push_back(copyMs);
  }
  const double ratio = median(big) / std::max(0.001, median(small));
  std::printf("(c) first frame: whole answer median %.1f ms (min %.1f, max %.1f), five customers median %.1f ms (min %.1f, max %.1f): "
              "%.2f times (goal at most 2): %s\n", median(big), *std::min_element(big.begin(), big.end()),
              *std::max_element(big.begin(), big.end()), median(small), *std::min_element(small.begin(), small.end()),
              *std::max_element(small.begin(), small.end()), ratio, verdict(ratio <= 2));
  std::printf("    the whole answer's copy for the route, before the clock: median %.1f ms\n", median(copies));

  // (d) A tab switch and a keystroke, each to its next frame.
  const CallRoutePtr held = makeCallRoute([reply](QString, Json) -> QCoro::Task<Json> { co_return reply; });
  View v(engine, {{u"companyGuid"_s, company}, {u"companyName"_s, u"Large Books"_s}, {u"fromDate"_s, u"20240401"_s},
                  {u"asOn"_s, asOn}, {u"rpc"_s, QVariant::fromValue(held)}});
  spinUntil([&] { return v.state()->phase() != ChaseListState::Phase::Loading; });
  v.frame();
  std::vector<double> tabMs, keyMs;
  const QStringList tabs{u"due_now"_s, u"not_due"_s, u"terms"_s, u"late"_s};
  for (int i = 0; i < runs; ++i)
    for (const QString& tab : tabs) {
      QElapsedTimer t;
      t.start();
      v.state()->pickTabKey(tab);
      v.frame();
      tabMs.push_back(msSince(t));
    }
  const QString typed = u"traders"_s;
  for (int i = 0; i < runs; ++i) {
    for (int k = 1; k <= typed.size(); ++k) {
      QElapsedTimer t;
      t.start();
      v.state()->setSearch(typed.left(k));
      v.frame();
      keyMs.push_back(msSince(t));
    }
    v.state()->setSearch({});
  }
  std::printf("(d) tab switch: min %.1f ms, median %.1f ms; keystroke: min %.1f ms, median %.1f ms (goal under 16 ms): %s, %s\n",
              *std::min_element(tabMs.begin(), tabMs.end()), median(tabMs), *std::min_element(keyMs.begin(), keyMs.end()), median(keyMs),
              verdict(median(tabMs) < 16), verdict(median(keyMs) < 16));

  // (e) The busiest customer's detail.
  const Json* busiest = nullptr;
  for (const Json& row : reply["export_rows"])
    if (!busiest || row["supporting_bills"].size() > (*busiest)["supporting_bills"].size()) busiest = &row;
  std::vector<double> detailMs;
  for (int i = 0; busiest && i < runs; ++i) {
    v.state()->backToList();
    v.frame();
    QElapsedTimer t;
    t.start();
    v.state()->openRow(QString::fromStdString((*busiest)["ledger_guid"].get<std::string>()));
    v.frame();
    detailMs.push_back(msSince(t));
  }
  if (busiest)
    std::printf("(e) detail of %s (%zu bills): min %.1f ms, median %.1f ms (goal under 50 ms): %s\n",
                (*busiest)["customer"].get<std::string>().c_str(), (*busiest)["supporting_bills"].size(),
                *std::min_element(detailMs.begin(), detailMs.end()), median(detailMs), verdict(median(detailMs) < 50));
  return 0;
}
