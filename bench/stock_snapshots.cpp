// The stock snapshots over the large books, offscreen at 390x844. The books go into the cloud stand-in as a sync
// leaves them (with the godowns and the godown closings of the last two month ends); the item with most stock
// lines is read as on the books' last day, over both years:
//   (a) the stand-in's godown and item answers; goal: under 1 s each;
//   (b) the item reply (as it leaves the route) through the reader's check to the movement card's first frame;
//       goal: at most twice the same reply cut to three months;
//   (c) the entries sheet of its busiest month, tap to first frame; goal: at most twice a ten-entry month's;
//   (d) "Load more" on the godown page with 400 items shown, tap to its next frame; goal: under 16 ms;
//   (e) snapshotNumber of an exact text; goal: under 1 µs;
//   (f) the route's whole answer (with production) and each section: goals 1 s and 300 ms;
//   (g) the production card, reply to first frame, 73 counterparts against 5; goal: at most twice;
//   (h) a batch-search keystroke to its frame; goal: under 16 ms;
//   (i) a re-read of the same item; goal: no card built anew.
// A frame here is the window polished and drawn by grabbing it (which also reads its pixels back).
// Last runs (shared machine under load), large books (100,025 vouchers, synced in 104 s): the item with most stock
// lines is PVC Pipe 1in 3 (454 lines, 24 months): (a) item 718.5 / 748.5 ms, godown 307.8 / 334.5 ms, met;
// (b) 1.57 / 1.05 times, met; (c) 25 entries against ten 1.13 / 0.92 times, met; (d) 13.4 / 10.3 ms, met;
// (e) 0.27 us, met. With the cards' answers, medians of 5 (the final code; the run before it, with the same paths
// but rates, in brackets): (a) item 768.8 (855.3) ms, godown 328.3 ms, met; (f) whole 747.8 (811.7) ms, locations
// 6.4 (8.5) ms, rates 36.8 ms, month 36.3 (60.6) ms, met; (g) 73 against 5 counterparts 1.06 (1.00) times, met;
// (h) a keystroke 10.6 (8.1) ms, met; (i) 0 cards built anew, met.
// (c) now opens the two sheets in turn, run by run, over three times the runs (it timed five of one and then
// five of the other, so a change of load between them fell on one side: 2.03 times once). Three runs on two
// bench cores of the shared machine (min / median / max of the ratios): before 1.01 / 1.07 / 1.13, after
// 1.11 / 1.16 / 1.20 times (goal at most 2): met.
//   bench_stock_snapshots   (VELMORA_BENCH_RUNS: runs per figure, 5 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "bench_page_view.h"
#include "final/godown_snapshot/godown_snapshot_api.h"
#include "final/godown_snapshot/screen/godown_snapshot_screen_state.h"
#include "final/godown_snapshot/screen/godown_snapshot_screens.h"
#include "final/stock_snapshot/screen/stock_snapshot_screen_state.h"
#include "final/stock_snapshot/screen/stock_snapshot_screens.h"
#include "final/stock_snapshot/stock_snapshot_api.h"
#include "final/stock_snapshot/stock_snapshot_readers.h"
#include "kits/report/views/onb_motion.h"
#include "services/api/cloud_route.h"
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
#include <map>
#include <memory>

namespace {

using namespace home_books_cloud;
using namespace Qt::StringLiterals;
using namespace bench_kit;

struct Cloud final : HomeBooksCloud {
  Cloud() { cloud_standin::wireRoutes(standin, routes, {"stock_margin"}); }
  void TestBody() override {}
  void put(const sb::Books& b, const std::vector<std::string>& monthEnds) {
    syncBooks(b);
    run(service->syncGodownModels(TallyXmlParser::parseGodowns(qs(tally_render::godowns(b)), company), company));
    // One save: each replaces the godown closings stored before.
    Json rows = Json::array();
    for (const std::string& monthEnd : monthEnds) {
      const std::vector<sb::ItemClosing> closings = sb::stockClosings(b, monthEnd);
      for (size_t i = 0; i < closings.size(); ++i)
        for (const sb::GodownBatchClosing& g : closings[i].byGodownBatch)
          rows.push_back({{"stock_item_name", b.stockItems[i].name}, {"godown_name", g.godownName}, {"batch_name", g.batchName},
                          {"quantity", double(g.quantity) / 1000.0}, {"rate", double(closings[i].rate) / 100.0},
                          {"amount", double(g.amount) / 100.0}, {"as_on_date", monthEnd}});
    }
    run(service->saveGodownStockClosing(std::move(rows), company, std::nullopt));
  }
};

using View = bench_kit::PageWithState;

using Fixed = bench_kit::FixedReply;

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  registerStockSnapshotScreens();
  registerGodownSnapshotScreens();
  const auto [runs, size] = bench_kit::asked(5);

  const QElapsedTimer total = bench_kit::startedTimer();
  auto cloud = std::make_unique<Cloud>();
  const sb::Books books = sb::generate(1, size);
  const std::string asOn = books.company.endingAt;
  const QDate last = day(asOn);
  const std::string prevEnd = ymd(QDate(last.year(), last.month(), 1).addDays(-1));
  cloud->put(books, {prevEnd, asOn});
  bench_books::saySynced(size, total, books);

  std::map<std::string, int> lines;
  for (const sb::Voucher& v : books.vouchers)
    if (bench_books::counts(v))
      for (const sb::StockLine& s : v.stockLines) ++lines[s.itemName];
  const auto busiest = std::max_element(lines.begin(), lines.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
  std::string itemGuid;
  for (const sb::StockItem& i : books.stockItems)
    if (i.name == busiest->first) itemGuid = i.guid;
  std::map<std::string, int> inGodown;
  for (const sb::ItemClosing& c : sb::stockClosings(books, asOn))
    for (const sb::GodownBatchClosing& g : c.byGodownBatch) ++inGodown[g.godownName];
  const auto biggestGodown = std::max_element(inGodown.begin(), inGodown.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
  std::string godownGuid;
  for (const sb::Godown& g : books.godowns)
    if (g.name == biggestGodown->first) godownGuid = g.guid;
  std::printf("item with most stock lines: %s, %d lines; godown %s; as on %s\n", busiest->first.c_str(), busiest->second,
              biggestGodown->first.c_str(), asOn.c_str());

  // (a) The stand-in's answers.
  const Json itemAsk{{"companyGuid", books.company.guid}, {"itemGuid", itemGuid}, {"asOnDate", asOn}};
  const Json godownAsk{{"companyGuid", books.company.guid}, {"godownGuid", godownGuid}, {"asOnDate", asOn}, {"itemOffset", 0},
                       {"itemLimit", 5}, {"itemSearch", ""}, {"movementMode", "total"}, {"periodKind", "month"}};
  std::vector<double> itemMs, godownMs;
  Json whole;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    whole = testing_support::run(StockSnapshotApi(cloudRoute()).read(itemAsk));
    itemMs.push_back(msSince(t));
    t.start();
    (void)testing_support::run(GodownSnapshotApi(cloudRoute()).read(godownAsk));
    godownMs.push_back(msSince(t));
  }
  Json months = whole["movement"]["months"];
  std::printf("the item's movement: %zu months\n", months.size());

  // (b) Reply through the check to the movement card's first frame: both years against three months.
  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  const QString stockUrl = u"qrc:/Velmora/Final/StockSnapshot/StockSnapshotScreen.qml"_s;
  auto firstFrame = [&](const Json& reply) {
    Fixed fixed;
    fixed.reply = reply;
    std::vector<double> ms;
    for (int i = 0; i <= runs; ++i) {
      View view(engine, stockUrl, {{u"companyGuid"_s, qs(books.company.guid)}, {u"itemGuid"_s, qs(itemGuid)}, {u"asOnYmd"_s, qs(asOn)},
                                   {u"api"_s, QVariant::fromValue(fixed.route)}});
      auto* s = qobject_cast<StockSnapshotScreenState*>(view.state);
      spinUntil([&] { return !s->busy(); });
      if (s->body() != StockSnapshotScreenState::Body::Snapshot) {
        std::fprintf(stderr, "the item snapshot did not load\n");
        std::exit(1);
      }
      view.frame();
      if (i) ms.push_back(msSince(fixed.arrived));
    }
    return median(ms);
  };
  Json three = whole;
  Json cut = Json::array();
  for (size_t i = months.size() >= 3 ? months.size() - 3 : 0; i < months.size(); ++i) cut.push_back(months[i]);
  three["movement"]["months"] = cut;
  const double wholeFrame = firstFrame(whole), threeFrame = firstFrame(three);

  // (c) The entries sheet: the busiest month against one cut to ten entries.
  size_t busiestMonth = 0;
  for (size_t i = 0; i < months.size(); ++i)
    if (months[i]["source_rows"].size() > months[busiestMonth]["source_rows"].size()) busiestMonth = i;
  const std::string monthKey = months[busiestMonth]["month"].get<std::string>();
  const size_t entries = months[busiestMonth]["source_rows"].size();
  Json ten = whole;
  Json tenRows = Json::array();
  for (size_t i = 0; i < std::min<size_t>(10, entries); ++i) tenRows.push_back(months[busiestMonth]["source_rows"][i]);
  ten["movement"]["months"][busiestMonth]["source_rows"] = tenRows;
  // Both pages stay open and their sheets are opened in turn, so that a change in the machine's load while
  // they run weighs on both sides of the ratio alike; a frame of a few milliseconds takes three times the runs.
  double bigSheet = 0, tenSheet = 0;
  {
    struct Sheet {
      Fixed fixed;
      std::unique_ptr<View> view;
      StockSnapshotScreenState* state = nullptr;
      std::vector<double> ms;
    };
    Sheet sheets[2];
    for (int k = 0; k < 2; ++k) {
      Sheet& sh = sheets[k];
      sh.fixed.reply = k == 0 ? whole : ten;
      sh.view = std::make_unique<View>(engine, stockUrl,
                                       QVariantMap{{u"companyGuid"_s, qs(books.company.guid)}, {u"itemGuid"_s, qs(itemGuid)},
                                                   {u"asOnYmd"_s, qs(asOn)}, {u"api"_s, QVariant::fromValue(sh.fixed.route)}});
      sh.state = qobject_cast<StockSnapshotScreenState*>(sh.view->state);
      spinUntil([&] { return !sh.state->busy(); });
      sh.view->frame();
    }
    for (int i = 0; i <= 3 * runs; ++i)
      for (Sheet& sh : sheets) {
        QElapsedTimer t;
        t.start();
        sh.state->openEntries(qs(monthKey));
        sh.view->frame();
        if (i) sh.ms.push_back(msSince(t));
        sh.state->closeEntries();
        sh.view->frame();
      }
    bigSheet = median(sheets[0].ms);
    tenSheet = median(sheets[1].ms);
  }

  // (d) "Load more" with 400 items shown, over pages answered at once.
  const CallRoutePtr pages = makeCallRoute([](QString, Json r) -> QCoro::Task<Json> {
    const qint64 offset = r["itemOffset"].get<qint64>(), limit = r["itemLimit"].get<qint64>();
    Json rows = Json::array();
    for (qint64 i = offset; i < std::min<qint64>(offset + limit, 1000); ++i)
      rows.push_back({{"item_guid", "i" + std::to_string(i)}, {"item_name", "Item " + std::to_string(i)}, {"value", 100000 - i},
                      {"exact_decimal", {{"value", std::to_string(100000 - i) + ".00"}}}});
    co_return Json{{"context", {{"company_guid", r["companyGuid"]}, {"godown_guid", r["godownGuid"]}, {"as_on_date", "20250331"},
                                {"synced_at_utc", "2025-04-01T04:30:00Z"}}},
                   {"summary", {{"stock_value", "1.00"}}},
                   {"items", {{"rows", rows}, {"offset", offset}, {"limit", limit}, {"search", r["itemSearch"]}, {"has_more", true},
                              {"next_offset", offset + limit}}},
                   {"movement", {{"mode", "total"}, {"rows", Json::array()}, {"period", {{"kind", "month"}, {"from_date", "20250301"}, {"to_date", "20250331"}}}}}};
  });
  View godownView(engine, u"qrc:/Velmora/Final/GodownSnapshot/GodownSnapshotScreen.qml"_s,
                  {{u"companyGuid"_s, u"C"_s}, {u"godownGuid"_s, u"G"_s}, {u"focusKey"_s, u"items"_s}, {u"api"_s, QVariant::fromValue(pages)}});
  auto* g = qobject_cast<GodownSnapshotScreenState*>(godownView.state);
  spinUntil([&] { return !g->busy(); });
  while (g->items()->rowCount() < 400) {
    g->loadMore();
    spinUntil([&] { return !g->busy(); });
  }
  godownView.frame();
  std::vector<double> more, moreRead;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    g->loadMore();
    spinUntil([&] { return !g->busy(); });
    moreRead.push_back(msSince(t));
    godownView.frame();
    more.push_back(msSince(t));
  }

  // (e) snapshotNumber of an exact text.
  const Json row{{"q", 5}, {"exact_decimal", {{"q", "1234567.89"}}}};
  std::vector<double> perCall;
  for (int r = 0; r < runs; ++r) {
    QElapsedTimer t;
    t.start();
    int found = 0;
    for (int i = 0; i < 200000; ++i) found += snapshotNumber(row, "q").has_value();
    perCall.push_back(double(t.nsecsElapsed()) / 200000.0 / 1000.0);
    if (found != 200000) return 1;
  }

  // (f) The busiest item's whole snapshot and each section through the stand-in's route.
  Json wholeAsk = itemAsk;
  wholeAsk["withProduction"] = true;
  Json firstGodown;
  {
    const Json probe = testing_support::run(StockSnapshotApi(cloudRoute()).read(wholeAsk));
    const Json& rows = probe["locations"]["godowns"]["rows"];
    if (!rows.empty() && rows[0].contains("godown_guid")) firstGodown = rows[0]["godown_guid"];
  }
  struct Section {
    const char* name;
    Json ask;
    std::vector<double> ms;
  };
  std::vector<Section> sections{{"whole", wholeAsk, {}},
                                {"locations", Json{{"section", "locations"}, {"godownGuid", firstGodown}, {"batchSearch", ""}, {"batchOffset", 0}}, {}},
                                {"rates", Json{{"section", "rates"}}, {}},
                                {"month", Json{{"section", "month"}, {"month", asOn.substr(0, 6)}}, {}}};
  for (Section& sec : sections) {
    Json ask = sec.name == std::string("whole") ? wholeAsk : itemAsk;
    if (sec.name != std::string("whole"))
      for (auto& [k, v] : sec.ask.items()) ask[k] = v;
    for (int i = 0; i < runs; ++i) {
      QElapsedTimer t;
      t.start();
      (void)testing_support::run(StockSnapshotApi(cloudRoute()).read(ask));
      sec.ms.push_back(msSince(t));
    }
  }

  // (g) Reply to first frame of the production card: 73 counterparts against 5.
  Json produced = testing_support::run(StockSnapshotApi(cloudRoute()).read(wholeAsk));
  auto withCounterparts = [&](int n) {
    Json r = produced;
    Json rows = Json::array();
    for (int i = 0; i < n; ++i)
      rows.push_back({{"name", "Made item " + std::to_string(i)}, {"item_guid", "m" + std::to_string(i)}, {"quantity", "12.5"}, {"unit", "pcs"},
                      {"entry_count", 1}, {"own_quantity_text", "3"}, {"shared_entries", 0}});
    r["production"]["used"] = {{"entry_count", n}, {"production", {{"entry_count", n}, {"quantity", "100"}}}, {"counterparts", rows},
                               {"entries", Json::array()}};
    return r;
  };
  auto usageFrame = [&](const Json& reply) {
    Fixed fixed;
    fixed.reply = reply;
    std::vector<double> ms;
    for (int i = 0; i <= runs; ++i) {
      View view(engine, stockUrl, {{u"companyGuid"_s, qs(books.company.guid)}, {u"itemGuid"_s, qs(itemGuid)}, {u"asOnYmd"_s, qs(asOn)},
                                   {u"focusKey"_s, u"usage"_s}, {u"api"_s, QVariant::fromValue(fixed.route)}});
      auto* s = qobject_cast<StockSnapshotScreenState*>(view.state);
      spinUntil([&] { return !s->busy(); });
      view.frame();
      if (i) ms.push_back(msSince(fixed.arrived));
    }
    return median(ms);
  };
  const double many = usageFrame(withCounterparts(73)), few = usageFrame(withCounterparts(5));

  // (h) A batch-search keystroke and (i) a re-read of the same item.
  std::vector<double> keystroke;
  int rebuilt = -1;
  {
    Fixed fixed;
    fixed.reply = whole;
    View view(engine, stockUrl, {{u"companyGuid"_s, qs(books.company.guid)}, {u"itemGuid"_s, qs(itemGuid)}, {u"asOnYmd"_s, qs(asOn)},
                                 {u"api"_s, QVariant::fromValue(fixed.route)}});
    auto* s = qobject_cast<StockSnapshotScreenState*>(view.state);
    spinUntil([&] { return !s->busy(); });
    view.frame();
    const int before = s->cardsRebuilt();
    s->retry();
    spinUntil([&] { return !s->busy(); });
    view.frame();
    rebuilt = s->cardsRebuilt() - before;
    if (firstGodown.is_string()) s->tapGodown(qs(firstGodown.get<std::string>()));
    view.frame();
    QString typed;
    for (int i = 0; i < 10 * runs; ++i) {
      typed += QChar(u'a' + i % 26);
      QElapsedTimer t;
      t.start();
      s->searchBatches(typed);
      view.frame();
      keystroke.push_back(msSince(t));
    }
  }

  std::printf("\n(a) the stand-in's answers: item %.1f ms, godown %.1f ms (goal < 1 s each): %s\n", median(itemMs), median(godownMs),
              verdict(median(itemMs) < 1000 && median(godownMs) < 1000));
  std::printf("(b) reply, check and movement card to first frame: %zu months %.1f ms, three months %.1f ms, %.2f times (goal at most 2): %s\n",
              months.size(), wholeFrame, threeFrame, wholeFrame / threeFrame, verdict(wholeFrame <= 2 * threeFrame));
  std::printf("(c) entries sheet to first frame: busiest month %s, %zu entries %.1f ms; ten entries %.1f ms, %.2f times (goal at most 2): %s\n",
              monthKey.c_str(), entries, bigSheet, tenSheet, bigSheet / tenSheet, verdict(bigSheet <= 2 * tenSheet));
  std::printf("(d) \"Load more\" with 400 items shown to its next frame: %.2f ms (the read and merge %.2f ms) (goal < 16 ms): %s\n",
              median(more), median(moreRead), verdict(median(more) < 16));
  std::printf("(e) snapshotNumber of an exact text: %.3f us (goal < 1 us): %s\n", median(perCall), verdict(median(perCall) < 1));
  for (const Section& sec : sections) {
    const bool isWhole = sec.name == std::string("whole");
    std::printf("(f) the route's %s answer: %.1f ms (goal < %s): %s\n", sec.name, median(sec.ms), isWhole ? "1 s" : "300 ms",
                verdict(median(sec.ms) < (isWhole ? 1000 : 300)));
  }
  std::printf("(g) production card, reply to first frame: 73 counterparts %.1f ms, 5 counterparts %.1f ms, %.2f times (goal at most 2): %s\n",
              many, few, many / few, verdict(many <= 2 * few));
  std::printf("(h) a batch-search keystroke to its frame: %.2f ms (goal < 16 ms): %s\n", median(keystroke), verdict(median(keystroke) < 16));
  std::printf("(i) a re-read of the same item: %d cards built anew (goal 0): %s\n", rebuilt, verdict(rebuilt == 0));
  return 0;
}
