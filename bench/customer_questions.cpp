// The customer and sales questions over the large books, offscreen at 390x844. The books go into the cloud
// stand-in as a sync leaves them, then:
//   (a) each stand-in route (the directory's first page, the sales change, the sales-payment warning over every
//       customer, a customer's one-figure snapshot, the busiest customer's analysis), its first read and the
//       median of the rest; goal: each under 300 ms;
//   (b) the analysis host for the busiest customer, reply to first frame, against a customer with ten or fewer
//       sales; goal: at most twice;
//   (c) the directory's pages to the end, each arrived page to its frame (the count reported); goal: < 16 ms;
//   (d) the warning over every customer, reply to first frame, against the same reply cut to 10 customers;
//       goal: at most twice; "Load next 25" to its frame; goal: < 16 ms;
//   (e) a directory keystroke to its frame; goal: < 16 ms.
// A frame here is the window polished and drawn by grabbing it (which also reads its pixels back).
// Last run (5 runs each, two runs, each beside a run of the build before this one at the same time, the
// machine shared with other helpers' builds and benches: load average 3.2 to 6.9 over the runs, 15 cores),
// large books (100,067 vouchers) synced and marked complete, 1 Apr to 30 Sep of the second year: (a) first
// reads: directory 144.7 and 185.0 ms, met; warning 248.0 and 256.9 ms, met; sales change 5.4 and 6.2 ms;
// snapshot 210.5 and 204.1 ms, met; the busiest customer's whole analysis 613.6 and 563.1 ms first, NOT met
// (737.6 and 796.1 ms for the build before, run beside; its replies byte for byte the same), and 53.1 and
// 48.7 ms later, met (its reply is kept under the stored rows' mark). The first analysis is its findings'
// company-wide reads at once over new side connections, the slowest setting its time. Profiled on a busier
// machine (the whole analysis 380 to 560 ms there): the payment speed's company bill book 240 to 370 ms
// made in parts with its reads beside, then 50 to 80 ms of its journeys; the concentration's debtor balances
// 270 to 310 ms, read beside its net sales; the rankings 170 to 200 ms; the parties' net sales, read as the
// stretch's vouchers and the sales lines at once and joined here, 65 to 95 ms a read (110 to 175 ms summed
// by the database). Reading the book's lines and vouchers each in two halves on connections of their own,
// and the balances' counting vouchers beside their lines, took the whole 30 to 60 ms lower again there.
// Then the cards of the directory and of the warning in list views, built only near sight (5 runs each, two
// runs of this build and one of the build before it within twenty minutes, the machine shared with other helpers' builds and benches: load average 3.9 to 7.4, 15 cores), large books
// (100,067 vouchers) synced and marked complete, 1 Apr to 30 Sep of the second year: (a) first reads:
// directory 136.8 and 133.4 ms, warning 239.0 and 209.6 ms, snapshot 143.8 and 185.6 ms, met; sales change
// 5.6 and 3.5 ms; the busiest customer's whole analysis 631.2 and 615.1 ms first, NOT met (730.5 ms before),
// and 47.3 and 49.2 ms later, met; (b) host 11.8 ms against 14.3 ms, 0.83 times, and 13.0 against 13.1 ms,
// 1.00 times, met; (c) 1,200 customers in 240 pages, a page 1.51 and 1.26 ms, met; with the list held at
// its end 5.21 and 5.72 ms; (d) 46 customers 23.2 ms against 20.2 ms for ten, 1.15 times, and 24.3 against
// 20.0 ms, 1.21 times, met; "Load next 25" 1.61 and 1.04 ms, met (11.48 ms for the build before, which
// built the 21 new cards at once below the window, and 17.68 ms on one tap, NOT met, in an earlier run);
// with the list held at its end, the new cards built in sight, 4.64 and 2.95 ms (12.62 ms before); (e)
// keystroke 5.03 and 6.03 ms, met (5.42 ms before).
// Then the analysis's payment speed off the customer's bills alone, the rankings' overdue off the debtors'
// bill book instead of the company's whole one, S5's company sales read once and summed for the rankings' and
// the concentration's net sales, and its side connections opened together (two runs, each beside a run of
// the build before at the same time, the machine shared with other helpers' builds and benches: load average
// 5.8 to 14.5, 15 cores), large books (100,067 vouchers) synced and marked complete, 1 Apr to 30 Sep of the
// second year: (a) the busiest customer's whole analysis 260.1 and 249.1 ms first, met (441.0 and 465.8 ms
// for the build before, run beside; every route's replies byte for byte the same), 27.4 and 29.2 ms later;
// directory 130.0 and 119.0 ms, warning 207.9 and 202.9 ms, snapshot 199.9 and 180.0 ms, met; sales change
// 4.8 and 3.4 ms; (b) host 9.0 ms against 7.7 ms, 1.17 times, and 11.1 against 8.1 ms, 1.36 times, met;
// (c) 1,200 customers in 240 pages, a page 0.61 and 0.82 ms, met; (d), the second run: 46 customers 29.5 ms
// against 17.5 ms for ten, 1.69 times, met; "Load next 25" 0.97 ms, met; (e) keystroke 4.50 ms, met.
//   bench_customer_questions   (VELMORA_BENCH_RUNS: runs per figure, 5 by default; VELMORA_BENCH_BOOKS;
//                               VELMORA_BENCH_DUMP: a file that gets each route's first and last replies, a line each, to compare)
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "bench_page_view.h"
#include "final/customer_analysis/customer_analysis_screen.h"
#include "final/customer_analysis/customer_analysis_screens.h"
#include "final/customer_questions/business_question_bank_screen.h"
#include "final/customer_questions/customer_question_screens.h"
#include "final/customer_questions/customer_sales_question_screen.h"
#include "kits/report/views/onb_motion.h"
#include "services/api/cloud_route.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace customer_books_cloud;
using namespace Qt::StringLiterals;
using namespace bench_kit;

// The directory's file is wired with the sales dashboard's, ahead of it as the program wires them.
struct Cloud final : CustomerBooksCloud {
  Cloud() : CustomerBooksCloud({"customer_questions", "sales_dashboard", "customer_snapshot", "receivables_questions", "customer_analysis"}) {}
  void TestBody() override {}
  // As a finished sync leaves them: vacuumed, so the reads go by the indexes alone.
  void put(const sb::Books& b) {
    upload(b);
    run(service->setCompanySyncProcess(company, QStringLiteral("complete")));
  }
};

struct View : bench_kit::PageView {
  View(QQmlEngine& engine, const QString& url, const QVariantMap& props) : PageView(engine, QUrl(url), props) {}
  template <class T>
  T* state() const {
    return screenState<T>();
  }
};

// A route that notes when each reply arrived, and cuts a warning's customers to `keep`.
CallRoutePtr timed(const CallRoutePtr& route, QElapsedTimer& arrived, size_t keep = 1000000) {
  return makeCallRoute([route, &arrived, keep](QString name, Json params) -> QCoro::Task<Json> {
    Json reply = co_await route->call(std::move(name), std::move(params));
    if (reply.contains("export_rows") && reply["export_rows"].size() > keep) {
      Json rows = Json::array();
      for (size_t i = 0; i < keep; ++i) rows.push_back(reply["export_rows"][i]);
      reply["export_rows"] = std::move(rows);
    }
    arrived.start();
    co_return reply;
  });
}

const QString kQuestions = u"qrc:/Velmora/Final/CustomerQuestions/"_s;

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  registerCustomerQuestionScreens();
  registerCustomerAnalysisScreens();
  const auto [runs, size] = bench_kit::asked(5);
  auto [cloud, books] = bench_books::putIntoNewCloud<Cloud>(size);
  const QString co = cloud->company;
  const std::string c = books.company.guid;

  // The second year's first half against the half before it; the busiest customer and one with few sales.
  std::map<std::string, int> busy;
  std::string first = books.vouchers.front().date;
  for (const sb::Voucher& v : books.vouchers) first = std::min(first, v.date);
  const int year = std::stoi(first.substr(0, 4)) - (first.substr(4, 2) < "04" ? 1 : 0);
  const std::string from = std::to_string(year + 1) + "0401", to = std::to_string(year + 1) + "0930";
  const std::string cFrom = std::to_string(year) + "1001", cTo = std::to_string(year + 1) + "0331";
  for (const sb::Voucher& v : books.vouchers)
    if (bench_books::counts(v) && v.date >= from && v.date <= to &&
        (v.kind == sb::VoucherKind::Sales || v.kind == sb::VoucherKind::CreditNote))
      ++busy[v.partyLedgerName];
  const sb::Ledger *most = nullptr, *few = nullptr;
  for (const sb::Ledger& l : books.ledgers) {
    if (!busy.count(l.name)) continue;
    if (!most || busy[l.name] > busy[most->name]) most = &l;
    if (busy[l.name] <= 10 && (!few || busy[l.name] > busy[few->name])) few = &l;
  }
  if (!most || !few) {
    std::fprintf(stderr, "no customers with sales in %s..%s\n", from.c_str(), to.c_str());
    return 1;
  }
  std::printf("%s to %s; busiest customer %s (%d sales), the ten-or-fewer one %s (%d)\n", from.c_str(), to.c_str(),
              most->name.c_str(), busy[most->name], few->name.c_str(), busy[few->name]);

  // (a) Each route alone.
  const CallRoutePtr cloudCall = cloudRoute();
  const Json sel{{"company_guid", c}, {"ledger_guid", most->guid}, {"from_date", from}, {"to_date", to}};
  const std::vector<std::pair<const char*, Json>> asks = {
      {"getFinalCustomerSalesDirectory", Json{{"company_guid", c}, {"from_date", from}, {"to_date", to}, {"report_id", "S1"},
                                              {"search", ""}, {"offset", 0}, {"limit", 5}}},
      {"getFinalBusinessQuestion", Json{{"report_id", "sales.movement_drivers"}, {"company_guid", c}, {"from_date", from}, {"to_date", to},
                                        {"compare_from_date", cFrom}, {"compare_to_date", cTo}}},
      {"getFinalBusinessQuestionExport", Json{{"report_id", "customer.sales_payment_warning"}, {"company_guid", c}, {"from_date", from},
                                              {"to_date", to}, {"as_on", to}, {"offset", 0}, {"limit", 25}, {"search", ""}}},
      {"getFinalCustomerSnapshot", Json{{"company_guid", c}, {"ledger_guid", most->guid}, {"from_date", from}, {"to_date", to},
                                        {"activity_limit", 2}, {"item_limit", 2}, {"focus_question", "closing"}}},
      {"getFinalCustomerAnalysis", sel}};
  double slowest = 0;
  size_t warned = 0;
  std::ofstream dump;
  if (const QString path = qEnvironmentVariable("VELMORA_BENCH_DUMP"); !path.isEmpty()) dump.open(path.toStdString());
  std::printf("\n(a) the stand-in's routes (goal each < 300 ms):\n");
  for (const auto& [name, ask] : asks) {
    std::vector<double> ms;
    Json reply;
    for (int i = 0; i < runs; ++i) {
      QElapsedTimer t;
      t.start();
      reply = testing_support::run(cloudCall->call(QString::fromLatin1(name), ask));
      ms.push_back(msSince(t));
      if (dump.is_open() && i == 0) dump << name << " first " << reply.dump() << '\n';
      if (std::string(name) == "getFinalBusinessQuestionExport") warned = reply["export_rows"].size();
    }
    if (dump.is_open()) dump << name << " later " << reply.dump() << '\n';
    // The first read works the answer out of the rows; later ones may find it kept under the rows' mark.
    slowest = std::max({slowest, median(ms), ms.front()});
    std::printf("    %-36s first %.1f ms, then %.1f ms\n", name, ms.front(), median(ms));
  }
  std::printf("    slowest %.1f ms: %s\n", slowest, verdict(slowest < 300));

  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  QElapsedTimer arrived;

  // (b) The analysis host's first frame, busiest customer against a quiet one.
  auto hostFrame = [&](const sb::Ledger* customer) {
    const QVariantMap selections{{u"company_guid"_s, co}, {u"ledger_guid"_s, qs(customer->guid)}, {u"from_date"_s, qs(from)},
                                 {u"to_date"_s, qs(to)}};
    const QVariantMap props{{u"companyName"_s, qs(books.company.name)}, {u"selections"_s, selections},
                            {u"rpc"_s, QVariant::fromValue(timed(cloudCall, arrived))}};
    std::vector<double> ms;
    for (int i = 0; i <= runs; ++i) {
      View view(engine, u"qrc:/Velmora/Final/CustomerAnalysis/CustomerAnalysisScreen.qml"_s, props);
      auto* s = view.state<CustomerAnalysisScreenState>();
      spinUntil([&] { return s->status() == ScreenState::Status::Loaded || s->status() == ScreenState::Status::Failed; });
      view.frame();
      if (s->status() != ScreenState::Status::Loaded) {
        std::fprintf(stderr, "the analysis did not load: %s\n", qPrintable(s->errorText()));
        std::exit(1);
      }
      if (i) ms.push_back(msSince(arrived));
    }
    return median(ms);
  };
  const double hostMost = hostFrame(most), hostFew = hostFrame(few);

  // (c) The directory's pages to the end, (e) a keystroke.
  const QVariantMap dirProps{{u"reportId"_s, u"S1"_s}, {u"companyGuid"_s, co}, {u"fromYmd"_s, qs(from)}, {u"toYmd"_s, qs(to)},
                             {u"call"_s, QVariant::fromValue(timed(cloudCall, arrived))}};
  View directory(engine, kQuestions + u"CustomerSalesQuestionScreen.qml"_s, dirProps);
  auto* ds = directory.state<CustomerSalesQuestionScreenState>();
  spinUntil([&] { return !ds->freshLoading(); });
  directory.frame();
  std::vector<double> pages;
  int pageCount = 1;
  while (ds->canLoadMore()) {
    ds->load(true);
    spinUntil([&] { return !ds->loadingMore(); });
    directory.frame();
    pages.push_back(msSince(arrived));
    ++pageCount;
  }
  const int customers = ds->rowList().rowCount();
  // Beside (c), judged by no goal: the same pages with the list held at its end, where a tap on "Load more
  // customers" leaves it, so each page's cards are built in sight.
  std::vector<double> endPages;
  {
    View seen(engine, kQuestions + u"CustomerSalesQuestionScreen.qml"_s, dirProps);
    auto* ss = seen.state<CustomerSalesQuestionScreenState>();
    auto* list = seen.root->findChild<QQuickItem*>(u"customerSalesList"_s);
    spinUntil([&] { return !ss->freshLoading(); });
    seen.frame();
    while (list && ss->canLoadMore()) {
      list->setProperty("contentY", list->property("originY").toDouble() + list->property("contentHeight").toDouble() - list->height());
      seen.frame();
      ss->load(true);
      spinUntil([&] { return !ss->loadingMore(); });
      seen.frame();
      endPages.push_back(msSince(arrived));
    }
  }
  std::vector<double> keys;
  const QString typed = u"traders"_s;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    ds->searchChanged(typed.left(1 + i % typed.size()));
    directory.frame();
    keys.push_back(msSince(t));
  }

  // (d) The warning over every customer against ten, and "Load next 25".
  auto warningFrame = [&](size_t keep) {
    const QVariantMap props{{u"reportId"_s, u"customer.sales_payment_warning"_s}, {u"companyGuid"_s, co}, {u"fromYmd"_s, qs(from)},
                            {u"toYmd"_s, qs(to)}, {u"call"_s, QVariant::fromValue(timed(cloudCall, arrived, keep))}};
    std::vector<double> ms;
    for (int i = 0; i <= runs; ++i) {
      View view(engine, kQuestions + u"BusinessQuestionBankScreen.qml"_s, props);
      auto* s = view.state<BusinessQuestionBankScreenState>();
      spinUntil([&] { return s->mode() != BusinessQuestionBankScreenState::Mode::Loading; });
      view.frame();
      if (i) ms.push_back(msSince(arrived));
    }
    return median(ms);
  };
  const double warnAll = warningFrame(1000000), warnTen = warningFrame(10);
  const QVariantMap warnProps{{u"reportId"_s, u"customer.sales_payment_warning"_s}, {u"companyGuid"_s, co}, {u"fromYmd"_s, qs(from)},
                              {u"toYmd"_s, qs(to)}, {u"call"_s, QVariant::fromValue(cloudCall)}};
  // A fresh warning each run, so every run times the first "Load next 25"; beside it, judged by no goal, the
  // same with the list held at its end, where the tap is made, so the new cards come into sight.
  std::vector<double> next, nextAtEnd;
  for (int i = 0; i < runs; ++i)
    for (const bool atEnd : {false, true}) {
      View warning(engine, kQuestions + u"BusinessQuestionBankScreen.qml"_s, warnProps);
      auto* ws = warning.state<BusinessQuestionBankScreenState>();
      spinUntil([&] { return ws->mode() != BusinessQuestionBankScreenState::Mode::Loading; });
      warning.frame();
      if (!ws->moreConfirmed()) break;
      auto* list = warning.root->findChild<QQuickItem*>(u"businessQuestionList"_s);
      if (atEnd && !list) continue;
      if (atEnd) {
        list->setProperty("contentY", list->property("originY").toDouble() + list->property("contentHeight").toDouble() - list->height());
        warning.frame();
      }
      QElapsedTimer t;
      t.start();
      ws->showMoreConfirmed();
      warning.frame();
      (atEnd ? nextAtEnd : next).push_back(msSince(t));
    }

  std::printf("(b) analysis host, reply to first frame: busiest %.1f ms, ten-or-fewer %.1f ms, %.2f times (goal at most 2): %s\n",
              hostMost, hostFew, hostMost / hostFew, verdict(hostMost <= 2 * hostFew));
  std::printf("(c) directory to its end: %d customers in %d pages; an arrived page to its frame %.2f ms (goal < 16 ms): %s\n",
              customers, pageCount, pages.empty() ? 0.0 : median(pages), verdict(pages.empty() || median(pages) < 16));
  if (!endPages.empty())
    std::printf("    the same with the list at its end, each page's cards built in sight: %.2f ms over %zu\n", median(endPages), endPages.size());
  std::printf("(d) warning, reply to first frame: %zu customers %.1f ms, 10 customers %.1f ms, %.2f times (goal at most 2): %s\n",
              warned, warnAll, warnTen, warnAll / warnTen, verdict(warnAll <= 2 * warnTen));
  if (next.empty())
    std::printf("    \"Load next 25\": the warning had 25 customers or fewer: NOT measured\n");
  else
    std::printf("    \"Load next 25\" to its frame: %.2f ms over %zu (goal < 16 ms): %s\n", median(next), next.size(),
                verdict(median(next) < 16));
  if (!nextAtEnd.empty())
    std::printf("    the same with the list at its end, the new cards built in sight: %.2f ms over %zu\n", median(nextAtEnd), nextAtEnd.size());
  std::printf("(e) directory keystroke to its frame: %.2f ms (goal < 16 ms): %s\n", median(keys), verdict(median(keys) < 16));
  return 0;
}
