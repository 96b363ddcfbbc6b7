// The customer snapshot over the large books, offscreen at 390x844. The books go into the cloud stand-in as a
// sync leaves them; the busiest customer (most vouchers naming him as party) and one with about ten are read
// over the books' whole span:
//   (a) the stand-in's snapshot answer; goal: under 1 s;
//   (b) the reply (as it leaves the route) to the page's first frame; goal: the busiest customer's at most
//       twice the ten-voucher customer's;
//   (c) the focused "sales" answer, every voucher behind the figure in the reply, reply to first frame; goal:
//       at most twice the ten-voucher customer's;
//   (d) "Load more activity" from the rows in hand to its next frame; goal: under 16 ms (a tap past the rows in
//       hand asks the server again and is reported apart).
// A frame here is the window polished and drawn by grabbing it (which also reads its pixels back).
// Last run (load 18 to 21), large books (100,025 vouchers): the busiest customer has 82 vouchers, the nearest to
// ten 25 (no customer has fewer): (a) 144.0 ms, 146.1 ms, focused "sales" 144.8 ms, met; (b) 18.7 ms against
// 19.5 ms, met; (c) 27.9 ms against 26.7 ms, met; (d) 5.7 ms with rows in hand, met (a tap past them, which asks
// the server again, 153 ms).
//   bench_customer_snapshot   (VELMORA_BENCH_RUNS: runs per figure, 5 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "bench_page_view.h"
#include "final/customer_snapshot/customer_snapshot_api.h"
#include "final/customer_snapshot/screen/customer_snapshot_screen_state.h"
#include "final/customer_snapshot/screen/customer_snapshot_screens.h"
#include "kits/report/views/onb_motion.h"
#include "services/api/cloud_route.h"
#include "tests/home_figures/home_books_cloud.h"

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
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace home_books_cloud;
using namespace Qt::StringLiterals;

struct Cloud final : HomeBooksCloud {
  Cloud() { cloud_standin::wireRoutes(standin, routes, {"customer_snapshot"}); }
  void TestBody() override {}
  void put(const sb::Books& b) { syncBooks(b); }
};

using namespace bench_kit;

struct View : bench_kit::PageView {
  CustomerSnapshotScreenState* state = screenState<CustomerSnapshotScreenState>();
  View(QQmlEngine& engine, const QVariantMap& props)
      : PageView(engine, QUrl(u"qrc:/Velmora/Final/CustomerSnapshot/CustomerSnapshotScreen.qml"_s), props) {}
};

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  registerCustomerSnapshotScreens();
  const auto [runs, size] = bench_kit::asked(5);
  auto [cloud, books] = bench_books::putIntoNewCloud<Cloud>(size);

  std::map<std::string, std::string> parentOf;
  for (const sb::Ledger& l : books.ledgers) parentOf[l.name] = l.parent;
  std::map<std::string, int> count;
  for (const sb::Voucher& v : books.vouchers)
    if (bench_books::counts(v) && !v.partyLedgerName.empty() &&
        parentOf[v.partyLedgerName] == "Sundry Debtors")
      ++count[v.partyLedgerName];
  const sb::Ledger *busiest = nullptr, *small = nullptr;
  for (const sb::Ledger& l : books.ledgers) {
    if (l.parent != "Sundry Debtors" || !count[l.name]) continue;
    if (!busiest || count[l.name] > count[busiest->name]) busiest = &l;
    if (!small || std::abs(count[l.name] - 10) < std::abs(count[small->name] - 10)) small = &l;
  }
  if (!busiest) {
    std::fprintf(stderr, "no customer with vouchers\n");
    return 1;
  }
  const QString from = qs(books.company.startingFrom), to = qs(books.company.endingAt);
  const CustomerSnapshotScope big{cloud->company, qs(busiest->guid), from, to};
  const CustomerSnapshotScope few{cloud->company, qs(small->guid), from, to};
  std::printf("busiest customer: %s, %d vouchers; the ten-voucher one: %s, %d vouchers; %s to %s\n", busiest->name.c_str(),
              count[busiest->name], small->name.c_str(), count[small->name], qPrintable(from), qPrintable(to));

  // (a) The stand-in's answer alone.
  auto answerMs = [&](const CustomerSnapshotScope& scope, std::optional<QString> focus) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
      QElapsedTimer t;
      t.start();
      (void)testing_support::run(CustomerSnapshotApi(cloudRoute()).load(scope, 2, 2, false, false, focus));
      ms.push_back(msSince(t));
    }
    return median(ms);
  };
  const double bigAnswer = answerMs(big, std::nullopt), fewAnswer = answerMs(few, std::nullopt);
  const double bigSales = answerMs(big, u"sales"_s);

  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  TimedRoute timed;
  auto firstFrame = [&](const CustomerSnapshotScope& scope, const QString& focus, const QString& title) {
    QVariantMap props{{u"companyGuid"_s, scope.companyGuid}, {u"ledgerGuid"_s, scope.ledgerGuid},
                      {u"fromDate"_s, scope.fromDate},      {u"toDate"_s, scope.toDate},
                      {u"companyName"_s, qs(books.company.name)}, {u"customerName"_s, u"Customer"_s},
                      {u"focusKey"_s, focus},                {u"title"_s, title}};
    props.insert(u"loader"_s, QVariant::fromValue(customerSnapshotLoaderOver(
                                  timed.route, focus.isEmpty() ? std::nullopt : std::optional<QString>(focus))));
    std::vector<double> ms;
    for (int i = 0; i <= runs; ++i) {
      View view(engine, props);
      spinUntil([&] { return !view.state->busy(); });
      if (!view.state->actionsEnabled() && focus.isEmpty()) {
        std::fprintf(stderr, "the snapshot did not load\n");
        std::exit(1);
      }
      view.frame();
      if (i) ms.push_back(msSince(timed.arrived));  // the first compiles the QML
    }
    return median(ms);
  };
  const double bigFrame = firstFrame(big, {}, {}), fewFrame = firstFrame(few, {}, {});
  const double bigSalesFrame = firstFrame(big, u"sales"_s, u"How much did he buy?"_s);
  const double fewSalesFrame = firstFrame(few, u"sales"_s, u"How much did he buy?"_s);

  // (d) "Load more activity" from the rows in hand.
  QVariantMap props{{u"companyGuid"_s, big.companyGuid}, {u"ledgerGuid"_s, big.ledgerGuid}, {u"fromDate"_s, from},
                    {u"toDate"_s, to}, {u"customerName"_s, u"Customer"_s},
                    {u"loader"_s, QVariant::fromValue(customerSnapshotLoaderOver(timed.route))}};
  View view(engine, props);
  spinUntil([&] { return !view.state->busy(); });
  view.frame();
  // Each reply holds five rows beyond the shown ones: a tap with rows in hand is timed; one past them asks the
  // server again (timed apart, not against the goal).
  std::vector<double> more, asked;
  for (int i = 0; more.size() < size_t(runs) && i < 4 * runs && view.state->moreActivity(); ++i) {
    const qint64 lastReply = timed.arrived.msecsSinceReference();
    QElapsedTimer t;
    t.start();
    view.state->loadMoreActivity();
    spinUntil([&] { return !view.state->busy(); });
    view.frame();
    (timed.arrived.msecsSinceReference() == lastReply ? more : asked).push_back(msSince(t));
  }

  std::printf("\n(a) the stand-in's snapshot answer: busiest %.1f ms, ten-voucher %.1f ms, busiest focused \"sales\" %.1f ms "
              "(goal < 1 s): %s\n",
              bigAnswer, fewAnswer, bigSales, verdict(std::max({bigAnswer, fewAnswer, bigSales}) < 1000));
  std::printf("(b) reply to first frame: busiest %.1f ms, ten-voucher %.1f ms, %.2f times (goal at most 2): %s\n", bigFrame,
              fewFrame, bigFrame / fewFrame, verdict(bigFrame <= 2 * fewFrame));
  std::printf("(c) focused \"sales\" reply to first frame: busiest %.1f ms, ten-voucher %.1f ms, %.2f times (goal at most 2): "
              "%s\n",
              bigSalesFrame, fewSalesFrame, bigSalesFrame / fewSalesFrame, verdict(bigSalesFrame <= 2 * fewSalesFrame));
  if (more.empty())
    std::printf("(d) \"Load more activity\": the busiest customer's activity had no more rows: NOT measured\n");
  else
    std::printf("(d) \"Load more activity\" in hand to its next frame: %.2f ms over %zu taps (goal < 16 ms): %s; "
                "past the rows in hand (asks again): %.1f ms over %zu taps\n",
                median(more), more.size(), verdict(median(more) < 16), asked.empty() ? 0.0 : median(asked), asked.size());
  return 0;
}
