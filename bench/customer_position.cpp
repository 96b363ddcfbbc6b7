// The customer position pages at scale, offscreen at 390x844. The large sample books go into the cloud stand-in as
// a sync sends them; the customer with the most bills is read:
//   (a) the overdue movement over the books' two financial years, the reply (as it leaves the route) to the
//       page's first frame;
//   (b) its bills list holding every bill of its longest list, from the page made to its first frame; goal: at
//       most twice a 10-bill list's (only the rows in view are built);
//   (c) the trend over 24 months, reply to first frame; goal: at most twice a 6-month one's;
//   (d) "Earlier months" on the 24-month trend to its next frame; goal: under 16 ms;
//   (e) the stand-in's overdue movement answer over the two years; goal: under 300 ms.
// A frame here is the window polished and drawn by grabbing it (which also reads its pixels back).
// Last run (15 cores shared, load about 15 from other builds), large books, customer with most bills (50 raised):
//   (a) 9.9 ms; (b) 34 bills (20 rows built) 34.2 ms against 10 bills' 34.2 ms, 1.00 times, met; (c) 24 months
//   12.6 ms against 6 months' 9.9 ms, 1.27 times, met; (d) 13.9 ms, met; (e) 12.4 ms, the first 14.4 ms, met.
//   earlier: (e) 3,306 ms, NOT met: each date built the journeys of the whole company's bill book (on account money
//   scanning every bill); now one read of the customer's bills serves both dates. (d) 19-20 ms under load, NOT
//   met: the trend copied every month with its voucher rows on each paging; it reads them once per reply.
//   bench_customer_position   (VELMORA_BENCH_RUNS: runs per figure, 7 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_cloud.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "bench_page_view.h"
#include "final/customer_analysis/position/customer_buying_payment_trend_screen.h"
#include "final/customer_analysis/position/customer_overdue_movement_screen.h"
#include "final/customer_analysis/position/customer_position_screens.h"
#include "final/customer_analysis/ledger/customer_ledger_screens.h"
#include "kits/report/views/onb_motion.h"
#include "services/api/cloud_route.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <QDate>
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

struct Cloud final : bench_cloud::WiredCloud<CustomerBooksCloud> {
  Cloud() : WiredCloud({"customer_position"}) {}
};

using namespace bench_kit;

struct View : bench_kit::PageView {
  View(QQmlEngine& engine, const char* page, const QVariantMap& props)
      : PageView(engine, QUrl(u"qrc:/Velmora/Final/CustomerPosition/"_s + QLatin1String(page)), props) {}
  template <class T>
  T* state() const {
    return screenState<T>();
  }
};

int delegatesIn(QQuickItem* at, const char* prefix) {
  if (!at) return 0;
  int n = at->objectName().startsWith(QLatin1String(prefix)) ? 1 : 0;
  for (QQuickItem* c : at->childItems()) n += delegatesIn(c, prefix);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  registerCustomerLedgerScreens();
  registerCustomerPositionScreens();
  const auto [runs, size] = bench_kit::asked(7);

  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_books::uploadCompleted<Cloud>);

  // The customer with the most bills raised.
  std::map<std::string, int> bills = bench_books::billsRaised(books);
  const sb::Ledger* customer = nullptr;
  for (const sb::Ledger& l : books.ledgers)
    if (l.parent == "Sundry Debtors" && (!customer || bills[l.name] > bills[customer->name])) customer = &l;
  const QString from = qs(books.company.startingFrom), to = qs(books.company.endingAt);
  std::printf("customer with most bills: %s, %d bills raised, %s to %s\n", customer->name.c_str(), bills[customer->name],
              qPrintable(from), qPrintable(to));

  auto rpc = [&](const QString& name, const Json& params) { return testing_support::run(cloud->client->rpc(name, params)); };
  const Json movementAsk{{"company_guid", json::toStd(cloud->company)}, {"ledger_guid", customer->guid},
                         {"from_date", books.company.startingFrom}, {"to_date", books.company.endingAt}};

  // (e) The stand-in's answer alone.
  std::vector<double> answerMs;
  Json movement;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    movement = rpc(u"getFinalCustomerOverdueMovement"_s, movementAsk);
    answerMs.push_back(msSince(t));
  }
  const double answerCold = answerMs.front();

  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  TimedRoute timed;
  const QVariantMap props{{u"companyGuid"_s, cloud->company}, {u"ledgerGuid"_s, qs(customer->guid)},
                          {u"fromYmd"_s, from}, {u"toYmd"_s, to}, {u"companyName"_s, qs(books.company.name)},
                          {u"customerName"_s, qs(customer->name)}, {u"rpc"_s, QVariant::fromValue(timed.route)}};

  // (a) The overdue movement, reply to first frame; the first run compiles the QML.
  std::vector<double> movementFirst;
  for (int i = 0; i <= runs; ++i) {
    View view(engine, "CustomerOverdueMovementScreen.qml", props);
    auto* state = view.state<CustomerOverdueMovementScreenState>();
    spinUntil([&] { return state->held().has_value() || state->body() == CustomerOverdueMovementScreenState::Body::Failed; });
    if (!state->held()) {
      std::fprintf(stderr, "the overdue movement failed: %s\n", qPrintable(state->lastNotice()));
      return 1;
    }
    view.frame();
    if (i) movementFirst.push_back(msSince(timed.arrived));
  }

  // (b) The longest of its bills lists, whole and cut to 10.
  Json longest = Json::array();
  const char* longestName = "";
  for (const auto& [key, name] : {std::pair{"current_position", "latest overdue"}, std::pair{"earlier_position", "earlier overdue"},
                                  std::pair{"movement_bills", "movement"}}) {
    const Json list = movement.value(key, Json::object()).value("bills", Json::array());
    if (list.is_array() && list.size() > longest.size()) longest = list, longestName = name;
  }
  Json ten = Json::array();
  for (size_t i = 0; i < std::min<size_t>(10, longest.size()); ++i) ten.push_back(longest[i]);
  auto billsPage = [&](const Json& list, int* built) {
    const QVariantMap p{{u"title"_s, u"Bills behind this movement"_s}, {u"asOnYmd"_s, to},
                        {u"companyGuid"_s, cloud->company}, {u"companyName"_s, qs(books.company.name)},
                        {u"customerName"_s, qs(customer->name)}, {u"bills"_s, QString::fromStdString(list.dump())},
                        {u"rpc"_s, QVariant::fromValue(timed.route)}};
    std::vector<double> ms;
    for (int i = 0; i <= runs; ++i) {
      QElapsedTimer t;
      t.start();
      View view(engine, "OverdueBillsScreen.qml", p);
      view.frame();
      if (i) ms.push_back(msSince(t));
      *built = delegatesIn(view.root.get(), "overdue-bill-");
    }
    return median(ms);
  };
  int builtAll = 0, builtTen = 0;
  const double tenMs = billsPage(ten, &builtTen);
  const double allMs = billsPage(longest, &builtAll);

  // (c) The trend over 24 and 6 months to the books' last day, reply to first frame; (d) "Earlier months".
  const QDate last = QDate::fromString(to, u"yyyyMMdd"_s);
  auto trend = [&](int months, std::vector<double>* earlier, int* monthCount) {
    QVariantMap p = props;
    p[u"fromYmd"_s] = last.addMonths(-months).addDays(1).toString(u"yyyyMMdd"_s);
    std::vector<double> ms;
    for (int i = 0; i <= runs; ++i) {
      View view(engine, "CustomerBuyingPaymentTrendScreen.qml", p);
      auto* state = view.state<CustomerBuyingPaymentTrendScreenState>();
      spinUntil([&] { return state->hasReply() || state->body() == CustomerBuyingPaymentTrendScreenState::Body::Failed; });
      if (!state->hasReply()) {
        std::fprintf(stderr, "the trend failed\n");
        std::exit(1);
      }
      view.frame();
      if (i) ms.push_back(msSince(timed.arrived));
      *monthCount = int(state->held()->value("months", Json::array()).size());
      if (earlier && i == runs) {
        for (int k = 0; k < runs; ++k) {
          if (state->windowStart() == 0) {
            while (state->windowStart() + TrendMonthWindows::kSize < *monthCount) state->laterMonths();
            view.frame();
          }
          QElapsedTimer t;
          t.start();
          state->earlierMonths();
          view.frame();
          earlier->push_back(msSince(t));
        }
      }
    }
    return median(ms);
  };
  std::vector<double> earlierMs;
  int months24 = 0, months6 = 0;
  const double sixMs = trend(6, nullptr, &months6);
  const double longMs = trend(24, &earlierMs, &months24);

  const double answer = median(answerMs), earlierFrame = median(earlierMs);
  std::printf("\n(a) overdue movement over %s to %s, reply to first frame: %.1f ms (no goal of its own)\n", qPrintable(from),
              qPrintable(to), median(movementFirst));
  std::printf("\n(b) its bills list of every bill (%zu bills, the %s list; %d rows built) to first frame: %.1f ms against a "
              "10-bill list's %.1f ms (%d rows built), %.2f times (goal at most 2): %s\n",
              longest.size(), longestName, builtAll, allMs, tenMs, builtTen, allMs / std::max(0.001, tenMs),
              verdict(allMs <= 2 * tenMs));
  std::printf("\n(c) the trend over 24 months (%d months) to first frame: %.1f ms against 6 months' (%d months) %.1f ms, "
              "%.2f times (goal at most 2): %s\n",
              months24, longMs, months6, sixMs, longMs / std::max(0.001, sixMs), verdict(longMs <= 2 * sixMs));
  std::printf("\n(d) \"Earlier months\" to its next frame: %.2f ms (goal < 16 ms): %s\n", earlierFrame,
              verdict(earlierFrame < 16));
  std::printf("\n(e) the stand-in's overdue movement answer: %.1f ms, the first %.1f ms (goal < 300 ms): %s\n", answer,
              answerCold, verdict(std::max(answer, answerCold) < 300));
  return 0;
}
