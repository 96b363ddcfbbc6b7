// The customer bills pages at scale, offscreen at 390x844. The large sample books go into the cloud stand-in as a
// sync sends them; the bill-wise customer with the most bills is read:
//   (a) report B4 (every bill, status "all") through the payment status page, the reply (as it leaves the route)
//       to the page's first frame; then 50 continuations ("Load 10 more bills"), each from its reply to the next
//       frame; goal: each under 16 ms. When the customer's bills give fewer pages, the list is read again from
//       its first page until 50 continuations were timed;
//   (b) the payment speed reply check over the answer at its largest sample, and over that answer's rows
//       repeated to 1,000 bills; goal: under 5 µs a bill;
//   (c) the bill journey page for the customer's busiest bill (most events) to its first frame, against a
//       5-event bill's; goal: at most twice;
//   (d) the stand-in's B4 first page; goal: under 200 ms.
// A frame here is the window polished and drawn by grabbing it (which also reads its pixels back).
// Last run (shared machine, load average about 14 from other helpers' builds), large books, Krishna Marketing, Pune
// (50 bills raised, 53 in B4, 6 pages):
//   (a) first frame 23.0 ms; 50 continuations over 10 reads, median 12.2 ms, slowest 13.0 ms, met (the bills are
//       list rows made only in sight, a page appends its rows; the run before, under the same load, gave a slowest
//       of 18.0 ms: the margin is thin on this machine; earlier 19.6 / 26.0 ms with every row built at once);
//   (b) 1.08 µs a bill (50 bills), 1.52 µs over 1,014, met;
//   (c) the books' busiest bill has 3 events: 13.8 ms against 5 events' 15.9 ms, met; grown to 100 events 18.7 ms,
//       1.18 times, met (only the event rows in sight are made, the details sheet's lines when it first opens;
//       earlier 109.7 ms, 7.5 times);
//   (d) 15.9 ms a page once the ledger's builder is held; the first 110.0 ms, met (one ledger's bills read, not
//       the company's; earlier 2,170 ms).
//   bench_customer_bills   (VELMORA_BENCH_RUNS: runs per figure, 7 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "bench_page_view.h"
#include "final/customer_analysis/bills/customer_bills_screens.h"
#include "final/customer_analysis/bills/customer_payment_speed_screen.h"
#include "final/customer_analysis/bills/customer_payment_status_screen.h"
#include "final/stories/stories_screens.h"
#include "kits/report/views/onb_motion.h"
#include "services/api/cloud_route.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace customer_books_cloud;
using namespace Qt::StringLiterals;

struct Cloud final : CustomerBooksCloud {
  Cloud() : CustomerBooksCloud({"bill_journey", "customer_bills"}) {}
  void TestBody() override {}
};

using namespace bench_kit;

struct View : bench_kit::PageView {
  View(QQmlEngine& engine, const QString& url, const QVariantMap& props) : PageView(engine, QUrl(url), props) {}
  template <class T>
  T* state() const {
    return screenState<T>();
  }
};

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  registerStoriesScreens();
  registerCustomerBillsScreens();
  const auto [runs, size] = bench_kit::asked(7);

  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_books::uploadCompleted<Cloud>);

  // The bill-wise customer with the most bills raised.
  std::map<std::string, int> bills = bench_books::billsRaised(books);
  const sb::Ledger* customer = nullptr;
  for (const sb::Ledger& l : books.ledgers)
    if (l.parent == "Sundry Debtors" && l.isBillwiseOn && (!customer || bills[l.name] > bills[customer->name])) customer = &l;
  const QString from = qs(books.company.startingFrom), to = qs(books.vouchers.back().date);
  auto rpc = [&](const QString& name, const Json& params) { return testing_support::run(cloud->client->rpc(name, params)); };

  // (d) The stand-in's B4 first page alone.
  const Json b4Ask{{"company_guid", json::toStd(cloud->company)}, {"ledger_guid", customer->guid},
                   {"from_date", json::toStd(from)}, {"to_date", json::toStd(to)}, {"as_on", json::toStd(to)},
                   {"report_id", "B4"}, {"status", "all"}, {"search", ""}, {"offset", 0}, {"limit", 5}};
  std::vector<double> pageMs;
  Json firstPage;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    firstPage = rpc(u"getFinalReceivablesReport"_s, b4Ask);
    pageMs.push_back(msSince(t));
  }
  const double pageCold = pageMs.front();
  std::int64_t billCount = 0;
  for (const Json& tab : firstPage["tabs"])
    if (tab["key"] == "all") billCount = tab["count"].get<std::int64_t>();
  std::printf("customer with most bills: %s, %d bills raised, %lld bills in B4 up to %s\n", customer->name.c_str(),
              bills[customer->name], static_cast<long long>(billCount), qPrintable(to));

  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  TimedRoute timed;
  const QVariantMap props{{u"companyGuid"_s, cloud->company}, {u"ledgerGuid"_s, qs(customer->guid)},
                          {u"fromYmd"_s, from}, {u"toYmd"_s, to}, {u"companyName"_s, qs(books.company.name)},
                          {u"customerName"_s, qs(customer->name)}, {u"status"_s, u"all"_s},
                          {u"rpc"_s, QVariant::fromValue(timed.route)}};

  // (a) B4 to first frame, then continuations; the first page read compiles the QML and is not counted.
  std::vector<double> firstFrame, continuation;
  std::vector<Json> rows;
  int reads = 0;
  while (int(continuation.size()) < 50 || int(firstFrame.size()) < runs) {
    View view(engine, u"qrc:/Velmora/Final/CustomerBills/CustomerPaymentStatusScreen.qml"_s, props);
    auto* state = view.state<CustomerPaymentStatusState>();
    spinUntil([&] { return !state->loadingFirst() && state->reply(); });
    if (state->phase() != CustomerPaymentStatusState::Phase::Bills) {
      std::fprintf(stderr, "B4 did not read\n");
      return 1;
    }
    view.frame();
    if (reads++) firstFrame.push_back(msSince(timed.arrived));
    while (state->loadMoreShown() && continuation.size() < 50) {
      state->loadMore();
      spinUntil([&] { return !state->loadingMore(); });
      if (state->phase() != CustomerPaymentStatusState::Phase::Bills) {
        std::fprintf(stderr, "a continuation was refused\n");
        return 1;
      }
      view.frame();
      if (reads > 1) continuation.push_back(msSince(timed.arrived));
    }
    rows = state->pageRows();
    if (!state->loadMoreShown() && reads > 1 && continuation.empty()) break;  // one page holds every bill
  }
  const int pages = 1 + int((std::max<std::int64_t>(0, billCount - 5) + 9) / 10);

  // (c) The busiest bill's journey against a 5-event bill's, page made to first frame.
  const Json* busiest = nullptr;
  const Json* five = nullptr;
  for (const Json& r : rows) {
    if (!busiest || r["events"].size() > (*busiest)["events"].size()) busiest = &r;
    if (!five || std::abs(int(r["events"].size()) - 5) < std::abs(int((*five)["events"].size()) - 5)) five = &r;
  }
  // The books' bills carry few events; the busiest is also grown to 100 events (its settlements repeated) so the
  // goal is read where it bites, against the same bill held to five.
  const auto grown = [](const Json& bill, size_t n) {
    Json b = bill;
    Json events = bill["events"];
    const Json seed = events.empty() ? Json::object() : events.back();
    while (events.size() < n) events.push_back(seed);
    while (events.size() > n) events.erase(events.size() - 1);
    b["events"] = events;
    return b;
  };
  const Json fiveBill = five && (*five)["events"].size() == 5 ? *five : grown(*busiest, 5);
  const Json hundred = grown(*busiest, 100);
  auto journeyMs = [&](const Json& bill) {
    const QVariantMap p{{u"bill"_s, QString::fromStdString(bill.dump())}, {u"companyName"_s, qs(books.company.name)},
                        {u"asOn"_s, to}};
    std::vector<double> ms;
    for (int i = 0; i <= runs; ++i) {
      QElapsedTimer t;
      t.start();
      View view(engine, u"qrc:/Velmora/Final/CustomerKit/BillJourneyScreen.qml"_s, p);
      view.frame();
      if (i) ms.push_back(msSince(t));
    }
    return median(ms);
  };
  const double fiveMs = journeyMs(fiveBill), busyMs = journeyMs(*busiest), hundredMs = journeyMs(hundred);

  // (b) The payment speed reply check at the largest sample, and with its rows repeated to 1,000 bills.
  Json speedAsk{{"company_guid", json::toStd(cloud->company)}, {"ledger_guid", customer->guid},
                {"from_date", json::toStd(from)}, {"to_date", json::toStd(to)}};
  const Json probe = rpc(u"getFinalCustomerPaymentSpeed"_s, speedAsk);
  const std::int64_t maxSample = probe.value("sample_max", std::int64_t(0));
  Json speed = probe;
  if (maxSample >= 3) {
    speedAsk["sample_size"] = maxSample;
    speed = rpc(u"getFinalCustomerPaymentSpeed"_s, speedAsk);
  }
  const payment_speed::Asked asked{cloud->company, qs(customer->guid), from, to,
                                   maxSample >= 3 ? std::optional<qint64>(maxSample) : std::nullopt};
  const auto billsIn = [](const Json& r) {
    return r["earlier"]["invoices"].size() + r["recent"]["invoices"].size() + r["overdue"]["bills"].size();
  };
  auto checkUs = [&](const Json& reply) {
    const int loops = std::max<int>(1, int(20000 / std::max<size_t>(1, billsIn(reply))));
    std::vector<double> perBill;
    for (int k = 0; k < runs; ++k) {
      QElapsedTimer t;
      t.start();
      for (int i = 0; i < loops; ++i) payment_speed::checkReply(reply, asked);
      perBill.push_back(double(t.nsecsElapsed()) / 1e3 / loops / double(std::max<size_t>(1, billsIn(reply))));
    }
    return median(perBill);
  };
  const double realUs = checkUs(speed);
  Json big = speed;
  for (const char* g : {"earlier", "recent"}) {
    Json& list = big[g]["invoices"];
    const Json seed = list;
    while (!seed.empty() && list.size() < 450)
      for (const Json& r : seed) list.push_back(r);
  }
  {
    Json& list = big["overdue"]["bills"];
    const Json seed = list;
    while (!seed.empty() && billsIn(big) < 1000)
      for (const Json& r : seed) list.push_back(r);
  }
  const double bigUs = checkUs(big);

  const double page = median(pageMs), contMax = continuation.empty() ? 0 : *std::max_element(continuation.begin(), continuation.end());
  std::printf("\n(a) B4 of every bill (%lld bills, %d pages of 5 then 10) reply to first frame: %.1f ms (no goal of its own);\n"
              "    %zu continuations over %d reads of the list, each from its reply to the next frame: median %.2f ms, "
              "slowest %.2f ms (goal each < 16 ms): %s\n",
              static_cast<long long>(billCount), pages, median(firstFrame), continuation.size(), reads - 1,
              median(continuation), contMax, verdict(!continuation.empty() && contMax < 16));
  std::printf("\n(b) the payment speed reply check: %.3f µs a bill over the answer at sample %lld (%zu bills, state %s); "
              "%.3f µs a bill over %zu bills (goal < 5 µs): %s\n",
              realUs, static_cast<long long>(maxSample), billsIn(speed), speed.value("state", std::string()).c_str(), bigUs,
              billsIn(big), verdict(std::max(realUs, bigUs) < 5));
  std::printf("\n(c) the busiest bill's journey (%zu events) to first frame: %.1f ms against a %zu-event bill's %.1f ms, "
              "%.2f times (goal at most 2): %s;\n    that bill grown to 100 events: %.1f ms, %.2f times: %s\n",
              (*busiest)["events"].size(), busyMs, fiveBill["events"].size(), fiveMs, busyMs / std::max(0.001, fiveMs),
              verdict(busyMs <= 2 * fiveMs), hundredMs, hundredMs / std::max(0.001, fiveMs), verdict(hundredMs <= 2 * fiveMs));
  std::printf("\n(d) the stand-in's B4 first page: %.1f ms, the first %.1f ms (goal < 200 ms): %s\n", page, pageCold,
              verdict(std::max(page, pageCold) < 200));
  return 0;
}
