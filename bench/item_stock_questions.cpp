// The item stock questions over the large books, offscreen at 390x844. The books go into the cloud stand-in as
// a sync leaves them; the period is their last financial year:
//   (a) the stock summary reply checked, per item; goal: under 5 µs an item;
//   (b) the stock summary screen from the reply to its first frame with every row ("All") against ten rows;
//       goal: at most twice;
//   (c) a keystroke in its search and a row chip, to the next frame; goal: under 16 ms;
//   (d) the busiest item's movement report, reply to first frame, and its vouchers list with every voucher
//       against the same cut to ten vouchers; goal: at most twice; and the ten-voucher report from its reply
//       handed over (the page made and drawn first) to its first frame; goal: under 16 ms;
//   (e) each route of the stand-in (summary, the busiest item's movement with its closing value, one voucher's
//       lines); goal: under 1 s.
// A frame here is the window polished and drawn by grabbing it (which also reads its pixels back).
// Last runs (shared machine under load, other test suites running beside two of them; large books, 100,057
// vouchers, 400 items, synced in 98-154 s; busiest item Basmati Rice Premium 4, 219 vouchers in the year), three
// runs of five: (a) 1.04 / 1.08 / 1.10 us, met; (b) 0.93 / 0.96 / 0.97 times, met; (c) keystroke 21.0 / 25.1 /
// 25.7 ms, NOT met (a profile of 400 rounds: Qt's making of the ten row items, allocation, text shaping and the
// software grab, no hotspot of ours; repeated without the chip between, 9-14 ms); chip 0.9 / 1.0
// / 1.2 ms, met; (d) report 0.76 / 0.84 / 0.98 times, met; vouchers list 1.01 / 1.06 / 1.21 times, met (it read
// its rows afresh for every property before); (e) summary 896.0 ms alone, 1009.4 and 1145.0 ms beside other
// suites (met once, NOT met twice), movement 71.8-83.4 ms, voucher 57.2-63.7 ms, met.
// With the summary list making only the rows in view (no cache buffer), one run of five: keystroke 18.6 ms, NOT
// met (21.0-25.7 before); chip 0.9 ms, first frame 1.12 times, summary route 896.9 ms, the rest as above, met.
// Profiled (perf over 200 keystroke rounds, and the timings split here): the polish took 19.1 of 19.8 ms, and
// of it the row items being made took 42% and deleted 8%, a search having replaced every row. With the rows
// keyed by their place, so a keystroke rewrites the rows in view in place, two runs of five: keystroke 13.3 /
// 14.0 ms median (min 2.5 / 4.0; model 1.3-1.9, polish with the render loop's frame 11.1-11.9, grab 0.2-0.3,
// a further frame 0.2), met; chip 11.5 / 12.1 ms, met (0.9 before, when each chip followed a clearing that had
// made the rows afresh; a chip toggled on its own costs 11.6 ms with rows keyed by item too); first frame 0.93 /
// 1.01 times, report 1.06 / 1.35, vouchers list 1.49 / 1.10, met; summary route 985.7 ms met / 1191.4 ms NOT met.
// The summary route's time was its per-item flows of the year (EXPLAIN ANALYZE: 916 ms of it; 77,250 item
// lines each taken apart from its jsonb, its quantity text through the pattern, then sorted by name to group).
// With each line's signed quantity kept beside the row under the item lines' index and grouped by hashing
// (243 ms alone), three runs of five: summary route 226.3 / 226.4 / 215.5 ms median (min 217.4 / 209.2 / 212.8), met;
// the rest as before, met (keystroke 13.3-13.7 ms, chip 11.5-11.6 ms).
// 3 Jan 2027, with the report lines making only their own role's parts (one run of 5, load 10): (b) ten rows
// 6.6 ms, every row 6.9 ms, met; (c) keystroke 11.1 ms, chip 0.3 ms, met; (d) the movement report from the
// route's call to its first frame 67.5 ms for 219 vouchers and 80.3 ms for ten, met as a ratio, but well over a
// frame for a ten-voucher answer: the report's reply carries every stock item for the picker, and the hidden
// picker made a row for each of the 400. Made only while the picker shows, 3 runs (load 7-12): ten vouchers
// 17.8 / 19.4 / 20.2 ms, 219 vouchers 19.2 / 19.7 / 21.1 ms (from the route's call, so with the rest of the
// page's making), still over 16 ms. From the reply handed over, the page made and drawn first (it shows its
// spinner, then the report's list is laid out from nothing), 3 runs: 22.7 / 23.2 / 19.4 ms median (min 18.3,
// max 23.9), NOT met. A profile: the time was the report's lines being made, each of them making every role's
// parts (pill, mark, count badge, bar, button, glyphs: 33 items a line) and the list making 320 px of lines
// below the view. With each part made only on the lines that show it and only the lines in view made (737
// items at the first frame, now 597), 3 runs of 5 (load 9-10): 6.7 / 6.6 / 7.0 ms median (min 6.4, max 8.6),
// met; report 1.09 / 1.12 times, vouchers list 1.20 / 1.18 times, met. Pictures the same byte for byte (the
// bench's and the stock question tests' 208).
//   bench_item_stock_questions   (VELMORA_BENCH_RUNS: runs per figure, 5 by default; VELMORA_BENCH_BOOKS;
//   VELMORA_BENCH_KEY_ROUNDS, VELMORA_BENCH_PERF_CTL: more keystroke rounds, recorded alone by perf;
//   VELMORA_BENCH_PERF_AT=report: as many rounds of the ten-voucher report instead, recorded alone;
//   VELMORA_BENCH_PICTURES: a folder for the pages' pictures)
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_app.h"
#include "bench_cloud.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "bench_page_view.h"
#include "screen_pictures.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/stock/stock_movement_screen.h"
#include "final/question_bank/stock/stock_movement_vouchers_screen.h"
#include "final/question_bank/stock/stock_question_screens.h"
#include "final/question_bank/stock/stock_summary_screen.h"
#include "kits/qb/stock_movement_api.h"
#include "kits/qb/stock_summary_api.h"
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
#include <map>
#include <memory>

namespace {

using namespace home_books_cloud;
using namespace Qt::StringLiterals;
using namespace bench_kit;

using Cloud = bench_cloud::SyncedCloud<HomeBooksCloud>;

using View = bench_kit::PageWithState;

using Fixed = bench_kit::FixedReply;

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  registerStockQuestionScreens();
  const auto [runs, size] = bench_kit::asked(5);
  auto [cloud, books] = bench_books::putIntoNewCloud<Cloud>(size, true);
  const QDate last = day(books.company.endingAt);
  const QDate fyStart(last.month() >= 4 ? last.year() : last.year() - 1, 4, 1);
  const QString from = qs(ymd(fyStart)), to = qs(books.company.endingAt);
  const QString company = qs(books.company.guid);

  // (e) The routes, and the replies the screens are fed.
  std::vector<double> summaryMs, movementMs, voucherMs;
  Json summary, movement, voucherLines;
  std::map<std::string, int> lines;
  for (const sb::Voucher& v : books.vouchers)
    if (bench_books::counts(v) && qs(v.date) >= from && qs(v.date) <= to)
      for (const sb::StockLine& s : v.stockLines) ++lines[s.itemName];
  const auto busiest = std::max_element(lines.begin(), lines.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
  QString itemGuid;
  for (const sb::StockItem& i : books.stockItems)
    if (i.name == busiest->first) itemGuid = qs(i.guid);
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    summary = testing_support::run(StockSummaryApi(cloudRoute()).read(company, from, to));
    summaryMs.push_back(msSince(t));
    t.start();
    movement = testing_support::run(StockMovementApi(cloudRoute()).read(company, from, to, itemGuid, true));
    movementMs.push_back(msSince(t));
    const std::string voucher = movement["movement"]["period"]["vouchers"][0]["voucher_guid"].get<std::string>();
    t.start();
    voucherLines = testing_support::run(StockMovementApi(cloudRoute()).voucher(company, from, itemGuid, to, qs(voucher)));
    voucherMs.push_back(msSince(t));
  }
  const size_t voucherCount = movement["movement"]["period"]["vouchers"].size();
  std::printf("busiest item %s: %zu vouchers in %s..%s\n", busiest->first.c_str(), voucherCount, qPrintable(from), qPrintable(to));

  // (a) The summary check, per item.
  std::vector<double> perItem;
  for (int r = 0; r < runs; ++r) {
    QElapsedTimer t;
    t.start();
    for (int k = 0; k < 20; ++k) StockSummaryApi::validate(summary, company, from, to);
    perItem.push_back(double(t.nsecsElapsed()) / 1e3 / 20 / double(std::max<size_t>(1, summary["items"].size())));
  }

  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  const QVariantMap base{{u"companyGuid"_s, company}, {u"companyName"_s, u"Sample Traders"_s}, {u"fromYmd"_s, from}, {u"toYmd"_s, to}};

  // (b) The summary screen's first frame: every row against ten.
  auto summaryFrame = [&](bool all) {
    Fixed fixed;
    fixed.reply = summary;
    std::vector<double> ms;
    for (int i = 0; i <= runs; ++i) {
      QVariantMap p = base;
      p[u"call"_s] = QVariant::fromValue(fixed.route);
      QElapsedTimer t;
      t.start();
      View view(engine, u"qrc:/Velmora/Final/StockQuestions/StockSummaryScreen.qml"_s, p);
      auto* s = qobject_cast<StockSummaryScreenState*>(view.state);
      spinUntil([&] { return s->status() == ScreenState::Status::Loaded; });
      if (all) s->chooseRows(0);
      view.frame();
      if (i) ms.push_back(msSince(fixed.arrived));
    }
    return median(ms);
  };
  const double allRows = summaryFrame(true), tenRows = summaryFrame(false);

  // (c) A keystroke and a chip on the summary screen showing every row.
  Fixed fixed;
  fixed.reply = summary;
  QVariantMap p = base;
  p[u"call"_s] = QVariant::fromValue(fixed.route);
  View summaryView(engine, u"qrc:/Velmora/Final/StockQuestions/StockSummaryScreen.qml"_s, p);
  auto* ss = qobject_cast<StockSummaryScreenState*>(summaryView.state);
  spinUntil([&] { return ss->status() == ScreenState::Status::Loaded; });
  ss->chooseRows(0);
  summaryView.frame();
  std::vector<double> key, chip, keyModel, keyPolish, keyDraw, chipModel, keyAfter;
  const QString typed = u"pipe"_s;
  // For a profile: more keystroke rounds, and a perf control fifo told to record only around them
  // (perf record -D -1 --control fifo:<ctl>).
  const int keyRounds = std::max(runs, qEnvironmentVariableIntValue("VELMORA_BENCH_KEY_ROUNDS"));
  std::FILE* perfCtl = qEnvironmentVariableIsSet("VELMORA_BENCH_PERF_CTL")
                           ? std::fopen(qPrintable(qEnvironmentVariable("VELMORA_BENCH_PERF_CTL")), "w") : nullptr;
  const auto perf = [&](const char* what) {
    if (perfCtl) std::fputs(what, perfCtl), std::fflush(perfCtl);
  };
  // VELMORA_BENCH_PERF_AT=report: the control fifo records the ten-voucher report's rounds instead.
  const bool perfReport = qEnvironmentVariable("VELMORA_BENCH_PERF_AT") == u"report"_s;
  if (!perfReport) perf("enable\n");
  for (int i = 0; i < keyRounds; ++i) {
    QElapsedTimer t, part;
    t.start();
    part.start();
    // Where a keystroke's time goes: the model's change (the rows in view take their new texts), the polish
    // with the frame the render loop draws on it, and the grab that reads the window back.
    ss->setSearch(typed.left(1 + i % typed.size()));
    keyModel.push_back(msSince(part));
    part.start();
    QQuickTest::qWaitForPolish(summaryView.window.get());
    keyPolish.push_back(msSince(part));
    part.start();
    (void)summaryView.window->grabWindow();
    keyDraw.push_back(msSince(part));
    key.push_back(msSince(t));
    // A frame more with nothing changed: what the keystroke left for later.
    part.start();
    summaryView.frame();
    keyAfter.push_back(msSince(part));
    ss->setSearch({});
    summaryView.frame();
    t.start();
    ss->chooseRows(i % 2 ? 0 : 25);
    chipModel.push_back(msSince(t));
    summaryView.frame();
    chip.push_back(msSince(t));
  }
  if (!perfReport) perf("disable\n");

  // (d) The busiest item's report and its vouchers list: every voucher against ten.
  Json ten = movement;
  Json cut = Json::array();
  for (size_t i = 0; i < std::min<size_t>(10, voucherCount); ++i) cut.push_back(movement["movement"]["period"]["vouchers"][i]);
  ten["movement"]["period"]["vouchers"] = cut;
  auto reportFrame = [&](const Json& reply) {
    Fixed f;
    f.reply = reply;
    std::vector<double> ms;
    for (int i = 0; i <= runs; ++i) {
      QVariantMap q = base;
      q[u"itemGuid"_s] = itemGuid;
      q[u"call"_s] = QVariant::fromValue(f.route);
      View view(engine, u"qrc:/Velmora/Final/StockQuestions/StockMovementScreen.qml"_s, q);
      auto* s = qobject_cast<StockMovementScreenState*>(view.state);
      spinUntil([&] { return s->status() == ScreenState::Status::Loaded; });
      view.frame();
      if (i) ms.push_back(msSince(f.arrived));
    }
    return median(ms);
  };
  auto listFrame = [&](const Json& reply) {
    std::vector<double> ms;
    for (int i = 0; i <= runs; ++i) {
      QVariantMap q = base;
      q[u"itemGuid"_s] = itemGuid;
      q[u"itemName"_s] = qs(busiest->first);
      q[u"unit"_s] = u"Nos"_s;
      q[u"period"_s] = QString::fromUtf8(json::dump(reply["movement"]["period"]));
      q[u"kind"_s] = QString();
      QElapsedTimer t;
      t.start();
      View view(engine, u"qrc:/Velmora/Final/StockQuestions/StockMovementVouchersScreen.qml"_s, q);
      view.frame();
      if (i) ms.push_back(msSince(t));
    }
    return median(ms);
  };
  const double bigReport = reportFrame(movement), tenReport = reportFrame(ten);
  // The ten-voucher report from its reply handed over to the first frame, the page made and drawn first.
  std::vector<double> replyTen;
  {
    Fixed f;
    f.reply = ten;
    f.hold = true;
    f.release.setSingleShot(true);
    f.release.setInterval(0);
    const int rounds = perfReport ? std::max(runs, qEnvironmentVariableIntValue("VELMORA_BENCH_KEY_ROUNDS")) : runs;
    for (int i = 0; i <= rounds; ++i) {
      QVariantMap q = base;
      q[u"itemGuid"_s] = itemGuid;
      q[u"call"_s] = QVariant::fromValue(f.route);
      View view(engine, u"qrc:/Velmora/Final/StockQuestions/StockMovementScreen.qml"_s, q);
      auto* s = qobject_cast<StockMovementScreenState*>(view.state);
      view.frame();
      if (i == 1 && perfReport) perf("enable\n");
      f.release.start();
      spinUntil([&] { return s->status() == ScreenState::Status::Loaded; });
      view.frame();
      if (i) replyTen.push_back(msSince(f.arrived));
      if (i == 0) bench_pictures::save(view.window.get(), u"stock-movement-ten"_s);
    }
    if (perfReport) perf("disable\n");
    std::sort(replyTen.begin(), replyTen.end());
  }
  if (perfCtl) std::fclose(perfCtl);
  const double bigList = listFrame(movement), tenList = listFrame(ten);

  const double check = median(perItem);
  std::printf("(a) summary check: %.2f us an item (%zu items) (goal < 5 us): %s\n", check, summary["items"].size(), verdict(check < 5));
  std::printf("(b) summary first frame, all rows %.1f ms / ten rows %.1f ms = %.2f times (goal <= 2): %s\n", allRows, tenRows,
              allRows / tenRows, verdict(allRows <= 2 * tenRows));
  std::printf("(c) keystroke %.1f ms (min %.1f; model %.1f, polish and render %.1f, grab %.1f; the frame after it %.1f), chip %.1f ms (min %.1f; "
              "model %.1f) (goal < 16 ms): %s, %s\n",
              median(key), *std::min_element(key.begin(), key.end()), median(keyModel), median(keyPolish), median(keyDraw), median(keyAfter),
              median(chip), *std::min_element(chip.begin(), chip.end()), median(chipModel), verdict(median(key) < 16), verdict(median(chip) < 16));
  std::printf("(d) the ten-voucher report from the reply handed over to first frame: %.1f / %.1f / %.1f ms (min / median / max "
              "of %zu; goal < 16 ms): %s\n",
              replyTen.front(), median(replyTen), replyTen.back(), replyTen.size(), verdict(median(replyTen) < 16));
  std::printf("(d) report %zu vouchers %.1f ms / ten %.1f ms = %.2f times: %s; vouchers list %.1f / %.1f ms = %.2f times: %s\n",
              voucherCount, bigReport, tenReport, bigReport / tenReport, verdict(bigReport <= 2 * tenReport), bigList, tenList,
              bigList / tenList, verdict(bigList <= 2 * tenList));
  std::printf("(e) routes (goal < 1 s): summary %.1f ms (min %.1f) %s; movement %.1f ms (min %.1f) %s; voucher %.1f ms (min %.1f) %s\n",
              median(summaryMs), *std::min_element(summaryMs.begin(), summaryMs.end()), verdict(median(summaryMs) < 1000),
              median(movementMs), *std::min_element(movementMs.begin(), movementMs.end()), verdict(median(movementMs) < 1000),
              median(voucherMs), *std::min_element(voucherMs.begin(), voucherMs.end()), verdict(median(voucherMs) < 1000));
  return 0;
}
