// The profit statement's drills at scale. The sample books (large by default, 100,000 vouchers) go into the
// cloud stand-in's PostgreSQL as a sync sends them, with the stock closings of every month end; then, for the
// second financial year against the first: the ledger drill and a party's vouchers on the busiest sales
// ledger and the running expenses, each from request to reply (goal under 2 s); the statement page from the
// reply handed back to its first frame (goal under 30 ms); the parties page of the busiest ledger and the
// vouchers page of its busiest party to their first frames, each against the same page holding ten rows
// (goal at most twice as long); "Show all" on a sheet of 500 ledgers to the next frame (goal under 16 ms); and
// the exact decimal key (goal under 1 µs).
// Last run (shared machine, load about 20), large books, 100,000 vouchers, median of 5: ledger drill 458 ms,
// party's vouchers 425 ms, running expenses 701 ms: met; statement first frame 12.6 ms: met; 1,000 parties
// 19.1 ms against 11.5 ms for ten: met; the busiest party's month (4 vouchers) 12.6 ms against 11.9 ms: met;
// "Show all" on 500 ledgers 10.1 ms: met; the decimal key 0.42 µs: met. (Before long lists were drawn a
// screenful first: 580 ms for the parties and 292 ms for "Show all".)
// 3 Jan 2027: the parties page copied its reply whole and worded every party before its first frame (1,000
// parties 9.3 ms against 4.8 ms for ten, 1.94-2.04 times); it now takes the reply and words the rows as they
// join the list. Three runs: 5.8 / 6.0 / 6.3 ms against 4.9 / 5.1 / 5.0 ms, 1.18 / 1.18 / 1.26 times, met;
// every other figure met as before.
//
//   bench_profit_drills   (VELMORA_BENCH_RUNS: runs, 5 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "core/errors.h"
#include "bench_books.h"
#include "bench_cloud.h"
#include "sales_bill_clouds.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "profit_bench_services.h"
#include "bench_page_view.h"
#include "core/reply_check.h"
#include "final/question_bank/profit/profit_ledger_parties_screen.h"
#include "final/question_bank/profit/profit_question_screen.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "bench_closing_books.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qml_harness.h"

#include <qcoro/qcorotimer.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

using bench_profit::NoOpenProfitServices;

using Cloud = bench_cloud::ProfitCloud;

using bench_books::ymd;
using bench_books::day;

using bench_kit::median;

QQuickItem* named(QQuickItem* under, const QString& name) {
  QList<QQuickItem*> todo{under};
  while (!todo.isEmpty()) {
    QQuickItem* i = todo.takeFirst();
    if (i->objectName() == name && i->isVisible()) return i;
    todo.append(i->childItems());
  }
  return nullptr;
}

// A page over a reply held back 300 ms: the time from the reply handed over to the first frame drawn once
// `ready` holds; the first run makes the page's types and is not counted.
double firstFrame(int runs, const char* file, QVariantMap props, const Json& reply, const QString& ready) {
  std::vector<double> frames;
  for (int r = 0; r < runs + 1; ++r) {
    bench_kit::LateReply late(reply, std::chrono::milliseconds(300));
    props.insert(u"call"_s, QVariant::fromValue(late.route));
    QmlHarness h;
    h.load(QUrl(u"qrc:/Velmora/Final/Profit/"_s + QString::fromLatin1(file)), props, QSize(390, 844), [](QObject* st) {
      const ProfitServicesPtr none = std::make_shared<NoOpenProfitServices>();
      if (auto* s = qobject_cast<ProfitQuestionScreenState*>(st)) s->setServices(none);
      if (auto* s = qobject_cast<ProfitLedgerPartiesScreenState*>(st)) s->setServices(none);
      if (auto* s = qobject_cast<ProfitPartyVouchersScreenState*>(st)) s->setServices(none);
    });
    if (!h.window()) return -1;
    const double frame = bench_kit::frameAfterReply(
        h.window(), late.answered, late.replied, [&] { h.window()->show(); }, [&] { return named(h.window()->contentItem(), ready); });
    if (frame < 0) return -1;
    if (r > 0) frames.push_back(frame);
  }
  return median(frames);
}

}  // namespace

// Every figure, with the application up; a failure on the way (a reply from the stand-in timed out on a
// loaded machine, say) is thrown to main.
int measureDrills() {
  const int runs = bench_kit::runsAsked(5);
  const sb::Size size = bench_kit::booksAsked();
  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_closing_books::syncWithClosings);

  const std::string from = ymd(day(books.company.startingFrom).addYears(1)), to = books.company.endingAt;
  const std::string prevFrom = books.company.startingFrom, prevTo = ymd(day(from).addDays(-1));
  const std::string co = cloud->company.toStdString();
  bool allMet = true;
  const auto timed = [&](const char* label, const char* call, const Json& args) {
    std::vector<double> ms;
    Json reply;
    for (int i = 0; i < runs; ++i) {
      QElapsedTimer t;
      t.start();
      reply = cloud->ask(call, args);
      ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double m = median(ms);
    const bool met = m < 2000 && reply.value("state", "") == "available";
    allMet = allMet && met;
    std::printf("%-34s %8.1f ms median, %8.1f min (goal under 2 s): %s\n", label, m, *std::min_element(ms.begin(), ms.end()),
                met ? "met" : "NOT met");
    return reply;
  };

  const Json statement = cloud->ask("getFinalProfit", {{"company_guid", co}, {"from_date", from}, {"to_date", to}});
  // The busiest ledger: the sales ledger with the largest amount.
  std::string ledger;
  double largest = -1;
  for (const Json& l : statement["lists"]["sales"]) {
    const double a = std::abs(std::stod(l["amount"].get<std::string>()));
    if (a > largest) largest = a, ledger = l["ledger_guid"];
  }
  Json drill;
  const Json drillArgs{{"company_guid", co}, {"ledger_guid", ledger}, {"from_date", from}, {"to_date", to},
                       {"previous_from_date", prevFrom}, {"previous_to_date", prevTo}, {"__profit_drill_contract", "20261014-1"}};
  drill = timed("getFinalProfitLedgerDrill", "getFinalProfitLedgerDrill", drillArgs);
  std::string party;
  double partyNow = -1;
  for (const Json& p : drill["parties"]) {
    const double now = std::abs(std::stod(p["now"].get<std::string>()));
    if (now > partyNow) partyNow = now, party = p["party_key"];
  }
  Json partyArgs = drillArgs;
  partyArgs["party_key"] = party;
  partyArgs["source_fingerprint"] = drill["source_fingerprint"];
  const Json vouchers = timed("getFinalProfitPartyVouchers", "getFinalProfitPartyVouchers", partyArgs);
  timed("getFinalProfitExpenses", "getFinalProfitExpenses",
        {{"company_guid", co}, {"from_date", from}, {"to_date", to}, {"previous_from_date", prevFrom}, {"previous_to_date", prevTo}});

  const QVariantMap base{{u"companyGuid"_s, qs(co)}, {u"companyName"_s, u"Sample Books"_s}, {u"fromYmd"_s, qs(from)}, {u"toYmd"_s, qs(to)}};
  {
    const double frame = firstFrame(runs, "ProfitQuestionScreen.qml", base, statement, u"profit-line-net_profit"_s);
    const bool met = frame >= 0 && frame < 30;
    allMet = allMet && met;
    std::printf("statement first frame %18s %8.1f ms (goal under 30 ms): %s\n", "", frame, met ? "met" : "NOT met");
  }
  {
    QVariantMap props = base;
    props.insert(u"ledgerGuid"_s, qs(ledger));
    props.insert(u"ledgerName"_s, u"Busiest ledger"_s);
    props.insert(u"expected"_s, json::valueText(drill["now"]));
    props.insert(u"previousFromYmd"_s, qs(prevFrom));
    props.insert(u"previousToYmd"_s, qs(prevTo));
    props.insert(u"expectedPrevious"_s, json::valueText(drill["before"]));
    Json ten = drill;
    if (ten["parties"].size() > 10) ten["parties"].erase(ten["parties"].begin() + 10, ten["parties"].end());
    const QString ready = u"profit-ledger-parties"_s;
    const double whole = firstFrame(runs, "ProfitLedgerPartiesScreen.qml", props, drill, ready);
    const double small = firstFrame(runs, "ProfitLedgerPartiesScreen.qml", props, ten, ready);
    const bool met = whole >= 0 && small > 0 && whole <= 2 * small;
    allMet = allMet && met;
    std::printf("parties (%zu) first frame %12s %8.1f ms against %.1f ms for 10 (goal at most twice): %s\n", drill["parties"].size(), "",
                whole, small, met ? "met" : "NOT met");

    // A busy party's vouchers: its busiest month's page.
    const Json& period = vouchers["periods"][0];
    std::string month;
    size_t most = 0;
    for (const Json& m : period["months"])
      if (m["vouchers"].size() >= most) most = m["vouchers"].size(), month = m["key"];
    Json tenVouchers = vouchers;
    for (Json& m : tenVouchers["periods"][0]["months"])
      if (m["vouchers"].size() > 10) m["vouchers"].erase(m["vouchers"].begin() + 10, m["vouchers"].end());
    Json partyRow;
    for (const Json& p : drill["parties"])
      if (p["party_key"] == party) partyRow = p;
    props.insert(u"party"_s, QVariant::fromValue(std::make_shared<const Json>(partyRow)));
    props.insert(u"fingerprint"_s, qs(drill["source_fingerprint"].get<std::string>()));
    props.insert(u"periodKey"_s, u"now"_s);
    props.insert(u"monthKey"_s, qs(month));
    const QString readyV = u"profit-period-now"_s;
    const double wholeV = firstFrame(runs, "ProfitPartyVouchersScreen.qml", props, vouchers, readyV);
    const double smallV = firstFrame(runs, "ProfitPartyVouchersScreen.qml", props, tenVouchers, readyV);
    const bool metV = wholeV >= 0 && smallV > 0 && wholeV <= 2 * smallV;
    allMet = allMet && metV;
    std::printf("vouchers (%zu) first frame %11s %8.1f ms against %.1f ms for 10 (goal at most twice): %s\n", most, "", wholeV, smallV,
                metV ? "met" : "NOT met");
  }
  // "Show all" on a sheet of 500 ledgers: from the tap to the next frame.
  {
    Json many = statement;
    many["lists"]["income_tax"] = Json::array();
    for (int i = 0; i < 500; ++i)
      many["lists"]["income_tax"].push_back({{"ledger_guid", "t" + std::to_string(i)}, {"ledger_name", "Tax ledger " + std::to_string(i)},
                                             {"group_path", "Indirect Expenses > Taxes"}, {"amount", "1250.50"}});
    std::vector<double> ms;
    for (int r = 0; r < runs + 1; ++r) {
      QVariantMap props = base;
      props.insert(u"answer"_s, QVariant::fromValue(std::make_shared<const Json>(many)));
      QmlHarness h;
      h.load(QUrl(u"qrc:/Velmora/Final/Profit/ProfitQuestionScreen.qml"_s), props, QSize(390, 844), [](QObject* st) {
        if (auto* s = qobject_cast<ProfitQuestionScreenState*>(st)) s->setServices(std::make_shared<NoOpenProfitServices>());
      });
      h.window()->show();
      h.settleLayout();
      QMetaObject::invokeMethod(h.find(u"profitQuestionScreen"_s), "openLine", Q_ARG(QVariant, u"income_tax"_s));
      h.settle(300);
      QQuickItem* button = named(h.window()->contentItem(), u"profit-sheet-show-all"_s);
      if (!button) return std::fprintf(stderr, "no Show all\n"), 1;
      bool drawn = false;
      QElapsedTimer t;
      QObject::connect(h.window(), &QQuickWindow::frameSwapped, h.window(), [&] {
        if (!drawn && t.isValid()) drawn = true;
      });
      t.start();
      QMetaObject::invokeMethod(button, "tapped");
      h.window()->update();
      while (!drawn && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      if (r > 0) ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double m = median(ms);
    const bool met = m < 16;
    allMet = allMet && met;
    std::printf("Show all on 500 ledgers %16s %8.1f ms median, %.1f min (goal under 16 ms): %s\n", "", m,
                *std::min_element(ms.begin(), ms.end()), met ? "met" : "NOT met");
  }
  // The exact decimal key.
  {
    const QString texts[] = {u"1200.50"_s, u"+01200.5"_s, u"-0.00"_s, u"123456789.125"_s};
    std::vector<double> per;
    for (int r = 0; r < runs; ++r) {
      QElapsedTimer t;
      t.start();
      qsizetype n = 0;
      for (int i = 0; i < 100000; ++i) n += profit_drill::decimalKey(texts[i % 4]).size();
      per.push_back(double(t.nsecsElapsed()) / 1e3 / 100000);
      if (n == 0) std::printf("?");
    }
    const double m = median(per);
    const bool met = m < 1.0;
    allMet = allMet && met;
    std::printf("_decimalKey %28s %8.3f µs median, %.3f min (goal under 1 µs): %s\n", "", m, *std::min_element(per.begin(), per.end()),
                met ? "met" : "NOT met");
  }
  std::printf("%s\n", allMet ? "all goals met" : "some goals NOT met");
  return 0;
}

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv, bench_kit::Platform::Offscreen);
  try {
    return measureDrills();
  } catch (const std::exception& e) {
    std::printf("bench_profit_drills stopped before its last figure, so the figures after the last line above are "
                "missing: %s\n", qPrintable(errorText(e)));
    std::fflush(stdout);
    return 1;
  }
}
