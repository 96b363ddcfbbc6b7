// The ledger questions over the large books, offscreen at 390x844. The books go into the cloud stand-in as a
// sync leaves them, then:
//   (a) each stand-in route of the questions (the latest receipt, the closing, every debtor's balance, its
//       evidence, a customer's buying and payments); goal: each under 300 ms;
//   (b) party balances over every debtor, reply (as it leaves the route) to the first frame; goal: at most
//       twice the same page with 10 parties;
//   (c) a keystroke in the party search and "Show more", each to its next frame; goal: under 16 ms;
//   (d) buying and payments for the customer with most unpaid bills: reply to first frame against one with
//       ten or fewer (at most twice), and an arrived page of bills to its next frame (under 16 ms).
// A frame here is the window polished and drawn by grabbing it (which also reads its pixels back).
// Last run (load 15), large books (100,025 vouchers), as on 31 Mar 2025: (a) slowest route 140.6 ms (every
// debtor's balance), met; (b) 1,200 debtors 15.6 ms against 10.6 ms for ten, 1.47 times, met; (c) keystroke
// 11.35 ms, "Show more" 8.75 ms, met; (d) 37 unpaid bills 9.1 ms against 9.2 ms for ten, met; a page of bills
// 7.87 ms, met.
//   bench_ledger_questions   (VELMORA_BENCH_RUNS: runs per figure, 5 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "bench_page_view.h"
#include "final/customer_questions/customer_buying_payments_screen.h"
#include "final/customer_questions/customer_question_screens.h"
#include "final/customer_questions/party_balance_question_screen.h"
#include "kits/report/views/onb_motion.h"
#include "services/api/cloud_route.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/ledger_questions.h"
#include "tests/home_figures/home_books_cloud.h"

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
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace home_books_cloud;
using namespace Qt::StringLiterals;
using namespace bench_kit;

struct Cloud final : HomeBooksCloud {
  Cloud() { cloud_standin::wireRoutes(standin, routes, {"ledger_questions"}); }
  void TestBody() override {}
  void put(const sb::Books& b) { syncBooks(b); }
};

struct View : bench_kit::PageView {
  View(QQmlEngine& engine, const char* file, const QVariantMap& props)
      : PageView(engine, QUrl(u"qrc:/Velmora/Final/CustomerQuestions/"_s + QLatin1String(file)), props) {}
  template <class T>
  T* state() const {
    return screenState<T>();
  }
};

// A route that answers a party balance reply cut to its first `keep` rows.
CallRoutePtr cutTo(const CallRoutePtr& route, size_t keep, QElapsedTimer& arrived) {
  return makeCallRoute([route, keep, &arrived](QString name, Json params) -> QCoro::Task<Json> {
    Json reply = co_await route->call(std::move(name), std::move(params));
    if (reply.contains("rows") && reply["rows"].size() > keep) {
      Json rows = Json::array();
      for (size_t i = 0; i < keep; ++i) rows.push_back(reply["rows"][i]);
      reply["rows"] = std::move(rows);
      reply["count"] = keep;
    }
    arrived.start();
    co_return reply;
  });
}

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  registerCustomerQuestionScreens();
  const auto [runs, size] = bench_kit::asked(5);
  auto [cloud, books] = bench_books::putIntoNewCloud<Cloud>(size);
  const std::string asOn = books.company.endingAt;
  const QString co = cloud->company;

  // The customer with most unpaid bills, and one with ten or fewer, from the stand-in's own bill book.
  const cloud_standin::BillBook book =
      cloud_standin::BillBook::read(cloud->store->connection(), books.company.guid, asOn);
  std::map<std::string, int> unpaid;
  for (const cloud_standin::BookBill& b : book.bills())
    if (b.debit && b.remaining() > 0) ++unpaid[b.ledgerName];
  const sb::Ledger *most = nullptr, *few = nullptr;
  for (const sb::Ledger& l : books.ledgers) {
    if (l.parent != "Sundry Debtors") continue;
    const int n = unpaid[l.name];
    if (!most || n > unpaid[most->name]) most = &l;
    if (n > 0 && n <= 10 && (!few || n > unpaid[few->name])) few = &l;
  }
  if (!most || !few) {
    std::fprintf(stderr, "no customer with unpaid bills\n");
    return 1;
  }
  std::printf("as on %s; most unpaid bills: %s, %d; the ten-or-fewer one: %s, %d\n", asOn.c_str(), most->name.c_str(),
              unpaid[most->name], few->name.c_str(), unpaid[few->name]);

  // (a) Each route alone.
  const CallRoutePtr cloudCall = cloudRoute();
  const Json receiptAsk{{"company_guid", books.company.guid}, {"ledger_guid", most->guid}, {"as_on", asOn}};
  const Json sideAsk{{"company_guid", books.company.guid}, {"as_on", asOn}, {"question_id", "party.biggest_balance"},
                     {"side", "receivable"}};
  Json evidenceAsk = sideAsk;
  evidenceAsk["ledger_guid"] = most->guid;
  const std::vector<std::pair<const char*, Json>> asks = {
      {"getFinalCustomerLastReceipt", receiptAsk},
      {"getFinalLedgerClosingQuestion", receiptAsk},
      {"getFinalPartyBalanceQuestion", sideAsk},
      {"getFinalPartyBalanceEvidence", evidenceAsk},
      {"getFinalCustomerBuyingPaymentActivity",
       Json{{"company_guid", books.company.guid}, {"ledger_guid", most->guid}, {"as_on_date", asOn}, {"offset", 0}}}};
  double slowest = 0;
  size_t debtors = 0;
  std::printf("\n(a) the stand-in's routes (goal each < 300 ms):\n");
  for (const auto& [name, ask] : asks) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
      QElapsedTimer t;
      t.start();
      const Json reply = testing_support::run(cloudCall->call(QString::fromLatin1(name), ask));
      ms.push_back(msSince(t));
      if (std::string(name) == "getFinalPartyBalanceQuestion") debtors = reply["rows"].size();
    }
    slowest = std::max(slowest, median(ms));
    std::printf("    %-40s %.1f ms\n", name, median(ms));
  }
  std::printf("    slowest %.1f ms: %s\n", slowest, verdict(slowest < 300));

  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  QElapsedTimer arrived;
  // (b) Every debtor against ten.
  auto balancesFrame = [&](size_t keep) {
    const QVariantMap props{{u"companyGuid"_s, co}, {u"companyName"_s, qs(books.company.name)}, {u"asOnYmd"_s, qs(asOn)},
                            {u"questionId"_s, u"party.biggest_balance"_s}, {u"side"_s, u"receivable"_s},
                            {u"call"_s, QVariant::fromValue(cutTo(cloudCall, keep, arrived))}};
    std::vector<double> ms;
    for (int i = 0; i <= runs; ++i) {
      View view(engine, "PartyBalanceQuestionScreen.qml", props);
      auto* s = view.state<PartyBalanceQuestionScreenState>();
      spinUntil([&] { return s->status() == ScreenState::Status::Loaded || s->status() == ScreenState::Status::Failed; });
      view.frame();
      if (i) ms.push_back(msSince(arrived));
    }
    return median(ms);
  };
  const double allFrame = balancesFrame(100000), tenFrame = balancesFrame(10);

  // (c) A keystroke and "Show more" on every debtor.
  const QVariantMap props{{u"companyGuid"_s, co}, {u"asOnYmd"_s, qs(asOn)}, {u"questionId"_s, u"party.biggest_balance"_s},
                          {u"side"_s, u"receivable"_s}, {u"call"_s, QVariant::fromValue(cloudCall)}};
  View balances(engine, "PartyBalanceQuestionScreen.qml", props);
  auto* bs = balances.state<PartyBalanceQuestionScreenState>();
  spinUntil([&] { return bs->status() == ScreenState::Status::Loaded; });
  balances.frame();
  std::vector<double> keys, more;
  const QString typed = u"customer"_s;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    bs->searchEdited(typed.left(1 + i % typed.size()));
    balances.frame();
    keys.push_back(msSince(t));
  }
  bs->searchEdited(QString());
  balances.frame();
  for (int i = 0; i < runs && bs->moreShown(); ++i) {
    QElapsedTimer t;
    t.start();
    bs->showMore();
    balances.frame();
    more.push_back(msSince(t));
  }

  // (d) Buying and payments.
  auto buyingFrame = [&](const sb::Ledger* customer) {
    const QVariantMap p{{u"companyGuid"_s, co}, {u"ledgerGuid"_s, qs(customer->guid)}, {u"customer"_s, qs(customer->name)},
                        {u"asOnYmd"_s, qs(asOn)}, {u"call"_s, QVariant::fromValue(cutTo(cloudCall, 100000, arrived))}};
    std::vector<double> ms;
    for (int i = 0; i <= runs; ++i) {
      View view(engine, "CustomerBuyingPaymentsScreen.qml", p);
      auto* s = view.state<CustomerBuyingPaymentsScreenState>();
      spinUntil([&] { return s->status() == ScreenState::Status::Loaded || s->status() == ScreenState::Status::Failed; });
      view.frame();
      if (i) ms.push_back(msSince(arrived));
    }
    return median(ms);
  };
  const double mostFrame = buyingFrame(most), fewFrame = buyingFrame(few);
  const QVariantMap p{{u"companyGuid"_s, co}, {u"ledgerGuid"_s, qs(most->guid)}, {u"asOnYmd"_s, qs(asOn)},
                      {u"call"_s, QVariant::fromValue(cutTo(cloudCall, 100000, arrived))}};
  View buying(engine, "CustomerBuyingPaymentsScreen.qml", p);
  auto* ps = buying.state<CustomerBuyingPaymentsScreenState>();
  spinUntil([&] { return ps->status() == ScreenState::Status::Loaded; });
  buying.frame();
  std::vector<double> pages;
  for (int i = 0; i < runs && !ps->moreLabel().isEmpty(); ++i) {
    const size_t before = ps->billRows().size();
    ps->loadMore();
    spinUntil([&] { return !ps->loadingMore() && ps->billRows().size() != before; });
    buying.frame();
    pages.push_back(msSince(arrived));
  }

  std::printf("(b) party balances, reply to first frame: %zu debtors %.1f ms, 10 parties %.1f ms, %.2f times (goal at most 2): %s\n",
              debtors, allFrame, tenFrame, allFrame / tenFrame, verdict(allFrame <= 2 * tenFrame));
  std::printf("(c) party search keystroke to its frame: %.2f ms; \"Show more\": %.2f ms over %zu (goal < 16 ms): %s\n",
              median(keys), more.empty() ? 0.0 : median(more), more.size(),
              verdict(median(keys) < 16 && (more.empty() || median(more) < 16)));
  std::printf("(d) buying and payments, reply to first frame: %d unpaid bills %.1f ms, %d bills %.1f ms, %.2f times (goal at "
              "most 2): %s\n",
              unpaid[most->name], mostFrame, unpaid[few->name], fewFrame, mostFrame / fewFrame, verdict(mostFrame <= 2 * fewFrame));
  if (pages.empty())
    std::printf("    an arrived page of bills: the customer had one page only: NOT measured\n");
  else
    std::printf("    an arrived page of bills to its frame: %.2f ms over %zu (goal < 16 ms): %s\n", median(pages), pages.size(),
                verdict(median(pages) < 16));
  return 0;
}
