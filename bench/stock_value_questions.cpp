// The stock value questions over the large books, offscreen at 390x844. The books go into the cloud stand-in
// as a sync leaves them; the day is their last:
//   (a) each route of the stand-in (items, godowns, a godown's items, stock groups, a group's items, the
//       closing value, the item closing); goal: under 500 ms;
//   (b) the stock money checks, per row of the item export; goal: under 2 us a row;
//   (c) the item screen's first frame with "All" against ten rows; goal: at most twice;
//   (d) a keystroke in its search, to the next frame; goal: under 16 ms.
// A frame here is the window polished and drawn by grabbing it (which also reads its pixels back).
// Last run (shared machine under load, five runs; large books, 100,057 vouchers, 400 items, with the godown
// closings of every month end, synced in 132 s; the day is a month end, so no stock line follows its closings):
// (a) min / median: items paged 9.2 / 9.7 ms, items export 41.6 / 46.3 ms, godowns paged 73.5 / 112.3 ms and
// export 70.2 / 76.9 ms, a godown's items export 103.0 / 110.2 ms and paged 105.0 / 115.4 ms, groups export
// 10.9 / 16.1 ms and paged 10.4 / 11.6 ms, a group's items 13.2 / 13.7 ms, the closing value 8.0 / 8.9 ms, the
// item closing 16.0 / 17.8 ms, met (without godown closings every batch line since the books began is read:
// godowns 2.3-2.8 s, NOT met); (b) 0.000 us a row, met (the checks read the reply's own keys, not its rows);
// (c) 37.6 / 28.8 ms = 1.31 times, met; (d) keystroke 1.1 / 1.2 ms, met. A godown's items' first frame is not
// measured.
// With the below-zero notes, the godowns by value with their counts and places of items without cost, and a
// day before the books refused (one run of five, min / median): godowns paged 69.3 / 73.9 ms and export
// 70.1 / 74.5 ms, a godown's items export 99.7 / 101.8 ms and paged 98.6 / 100.8 ms, groups 10.5 / 10.9 ms and
// paged 10.2 / 10.5 ms, a group's items 12.0 / 12.3 ms, closing value 8.0 / 8.8 ms, item closing 15.8 / 17.5 ms,
// met; (b) 0.000 us a row, met; (c) 0.83 times, met; (d) keystroke 1.3 / 2.8 ms, met.
// 3 Jan 2027: (c) also the ten rows from the reply handed over, the page made and drawn first: 15.7 / 18.1 /
// 18.9 ms (min / median / max of 5, load 8), NOT met: every line made the closing block and the change-item
// row hidden. Made only on their own lines: 9.1 / 10.1 / 11.0 ms, met; ten rows from the route's call 11.3 ms
// (20.8 before), every row 16.0 ms (22.5), 1.42 times; the pages' 208 test pictures byte for byte the same.
//   bench_stock_value_questions   (VELMORA_BENCH_RUNS: runs per figure, 5 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "bench_page_view.h"
#include "final/question_bank/stock/stock_money_godowns_screen.h"
#include "final/question_bank/stock/stock_question_screens.h"
#include "core/reply_check.h"
#include "kits/qb/stock_money_calls.h"
#include "kits/report/views/onb_motion.h"
#include "services/api/cloud_route.h"
#include "tests/home_figures/home_books_cloud.h"

#include <QElapsedTimer>
#include <QTimer>
#include <qcoro/qcorosignal.h>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using namespace home_books_cloud;
using namespace Qt::StringLiterals;
using namespace bench_kit;

struct Cloud final : HomeBooksCloud {
  Cloud() { cloud_standin::wireRoutes(standin, routes, {"stock_margin"}); }
  void TestBody() override {}
  void put(const sb::Books& b) {
    syncBooks(b);
    syncGodownClosings(b);
  }
};

struct View : bench_kit::PageView {
  StockMoneyScreenState* state = screenState<StockMoneyScreenState>();
  View(QQmlEngine& engine, const QVariantMap& props)
      : PageView(engine, QUrl(u"qrc:/Velmora/Final/StockQuestions/StockMoneyItemsScreen.qml"_s), props) {}
};

// Answers from replies read once from the stand-in, by call name; the time a reply left is kept.
// With `hold`, a reply waits for `release` (the page made and drawn first) and `arrived` starts once it is
// made, as a reply comes over the network after the page is up.
struct Fixed {
  std::map<QString, Json> replies;
  QElapsedTimer arrived;
  bool hold = false;
  QTimer release;
  CallRoutePtr route = makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
    arrived.start();
    if (hold) co_await qCoro(&release, &QTimer::timeout);
    Json r = replies[name];
    r["search"] = params["search"];
    if (hold) arrived.start();
    co_return r;
  });
};

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  registerStockQuestionScreens();
  const auto [runs, size] = bench_kit::asked(5);
  auto [cloud, books] = bench_books::putIntoNewCloud<Cloud>(size, true);
  const QString company = qs(books.company.guid), day = qs(books.company.endingAt);

  // (a) The routes.
  const CallRoutePtr cloudCall = cloudRoute();
  const auto ask = [&](stock_money::Ranking r, std::optional<qint64> page) {
    stock_money::Ask a;
    a.ranking = r;
    a.companyGuid = company;
    a.asOnYmd = day;
    a.pageSize = page;
    return a;
  };
  struct Route {
    const char* label;
    stock_money::Ask ask;
    std::vector<double> ms;
    Json reply;
  };
  std::vector<Route> routes{{"items paged", ask(stock_money::Ranking::Items, 10), {}, {}},
                            {"items export", ask(stock_money::Ranking::Items, std::nullopt), {}, {}},
                            {"godowns paged", ask(stock_money::Ranking::Godowns, 10), {}, {}},
                            {"godowns export", ask(stock_money::Ranking::Godowns, std::nullopt), {}, {}},
                            {"groups export", ask(stock_money::Ranking::Groups, std::nullopt), {}, {}}};
  const auto timeAll = [&](std::vector<Route>& list) {
    for (int i = 0; i < runs; ++i)
      for (Route& r : list) {
        QElapsedTimer t;
        t.start();
        r.reply = testing_support::run(cloudCall->call(stock_money::callName(r.ask), stock_money::request(r.ask)));
        r.ms.push_back(msSince(t));
      }
  };
  timeAll(routes);
  // Inside the first godown and the first group of their rankings.
  {
    std::vector<Route> inside;
    const Json& godownRows = routes[3].reply["answer"]["rows"];
    const Json& groupRows = routes[4].reply["answer"]["rows"];
    if (!godownRows.empty()) {
      Route r{"a godown's items export", ask(stock_money::Ranking::Godowns, std::nullopt), {}, {}};
      r.ask.selectionKey = u"godownGuid"_s;
      r.ask.selection = json::textAt(godownRows[0], "godown_guid");
      inside.push_back(r);
      r.label = "a godown's items paged";
      r.ask.pageSize = 10;
      inside.push_back(r);
    }
    if (!groupRows.empty()) {
      Route r{"a group's items export", ask(stock_money::Ranking::Groups, std::nullopt), {}, {}};
      const bool guid = groupRows[0]["group_guid"].is_string();
      r.ask.selectionKey = guid ? u"groupGuid"_s : u"groupKey"_s;
      r.ask.selection = json::textAt(groupRows[0], guid ? "group_guid" : "group_key");
      inside.push_back(r);
    }
    inside.push_back({"groups paged", ask(stock_money::Ranking::Groups, 20), {}, {}});
    timeAll(inside);
    for (Route& r : inside) routes.push_back(std::move(r));
  }
  // The closing value (the stock headline) and the busiest item's closing with its godowns.
  struct Call {
    const char* label;
    QString name;
    Json params;
    std::vector<double> ms;
  };
  const Json& itemRows = routes[0].reply["rows"];
  std::vector<Call> calls{{"closing value (headline)", u"getFinalStockHeadline"_s, Json{{"companyGuid", json::toStd(company)}, {"asOnDate", json::toStd(day)}}, {}}};
  if (!itemRows.empty())
    calls.push_back({"item closing", u"getFinalStockItemClosing"_s,
                     Json{{"companyGuid", json::toStd(company)}, {"itemGuid", itemRows[0]["item_guid"]}, {"asOnDate", json::toStd(day)}}, {}});
  for (int i = 0; i < runs; ++i)
    for (Call& c : calls) {
      QElapsedTimer t;
      t.start();
      (void)testing_support::run(cloudCall->call(c.name, c.params));
      c.ms.push_back(msSince(t));
    }

  // (b) The checks, per row of the item export.
  const Json& all = routes[1].reply;
  std::vector<double> perRow;
  for (int r = 0; r < runs; ++r) {
    QElapsedTimer t;
    t.start();
    for (int k = 0; k < 200; ++k) stock_money::check(all, routes[1].ask);
    perRow.push_back(double(t.nsecsElapsed()) / 1e3 / 200 / double(std::max<size_t>(1, all["rows"].size())));
  }

  // (c) The item screen's first frame: every row against ten.
  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  Fixed fixed;
  fixed.replies[u"getFinalStockMoneyItems"_s] = routes[0].reply;
  fixed.replies[u"getFinalStockMoneyItemsExport"_s] = routes[1].reply;
  const QVariantMap base{{u"companyGuid"_s, company}, {u"companyName"_s, u"Sample Traders"_s}, {u"asOnYmd"_s, day},
                         {u"call"_s, QVariant::fromValue(fixed.route)}};
  auto firstFrame = [&](bool everyRow) {
    std::vector<double> ms;
    for (int i = 0; i <= runs; ++i) {
      View view(engine, base);
      spinUntil([&] { return view.state->answered(); });
      if (everyRow) {
        view.state->chooseRows(0);
        spinUntil([&] { return view.state->answered(); });
      }
      view.frame();
      if (i) ms.push_back(msSince(fixed.arrived));
    }
    return median(ms);
  };
  const double allRows = firstFrame(true), tenRows = firstFrame(false);
  // The ten rows from the reply handed over to the first frame, the page made and drawn first.
  std::vector<double> replyTen;
  fixed.hold = true;
  fixed.release.setSingleShot(true);
  fixed.release.setInterval(0);
  for (int i = 0; i <= runs; ++i) {
    View view(engine, base);
    view.frame();
    fixed.release.start();
    spinUntil([&] { return view.state->answered(); });
    view.frame();
    if (i) replyTen.push_back(msSince(fixed.arrived));
  }
  fixed.hold = false;
  std::sort(replyTen.begin(), replyTen.end());

  // (d) A keystroke on the screen showing every row.
  View view(engine, base);
  spinUntil([&] { return view.state->answered(); });
  view.state->chooseRows(0);
  spinUntil([&] { return view.state->answered(); });
  view.frame();
  std::vector<double> key;
  const QString typed = u"rice"_s;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    view.state->setSearch(typed.left(1 + i % typed.size()));
    view.frame();
    key.push_back(msSince(t));
    view.state->fireSearchTimer();
    spinUntil([&] { return view.state->answered(); });
    view.state->setSearch({});
    view.state->fireSearchTimer();
    spinUntil([&] { return view.state->answered(); });
  }

  for (const Route& r : routes)
    std::printf("(a) %s: %zu rows, min %.1f ms, median %.1f ms (goal < 500 ms): %s\n", r.label,
                json::member(r.reply.contains("answer") ? r.reply["answer"] : r.reply, "rows").size(),
                *std::min_element(r.ms.begin(), r.ms.end()), median(r.ms), verdict(median(r.ms) < 500));
  for (const Call& c : calls)
    std::printf("(a) %s: min %.1f ms, median %.1f ms (goal < 500 ms): %s\n", c.label, *std::min_element(c.ms.begin(), c.ms.end()),
                median(c.ms), verdict(median(c.ms) < 500));
  std::printf("(b) checks: min %.3f us, median %.3f us a row (%zu rows) (goal < 2 us): %s\n", *std::min_element(perRow.begin(), perRow.end()),
              median(perRow), all["rows"].size(), verdict(median(perRow) < 2));
  std::printf("(c) item screen first frame, all rows %.1f ms / ten rows %.1f ms = %.2f times (goal <= 2): %s\n", allRows, tenRows,
              allRows / tenRows, verdict(allRows <= 2 * tenRows));
  std::printf("(c) ten rows from the reply handed over to first frame: %.1f / %.1f / %.1f ms (min / median / max of %zu; goal "
              "< 16 ms): %s\n",
              replyTen.front(), median(replyTen), replyTen.back(), replyTen.size(), verdict(median(replyTen) < 16));
  std::printf("(d) keystroke: min %.1f ms, median %.1f ms (goal < 16 ms): %s\n", *std::min_element(key.begin(), key.end()), median(key),
              verdict(median(key) < 16));
  return 0;
}
