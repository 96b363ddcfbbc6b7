// The traded-margin answers over the large books, offscreen at 390x844. The books go into the cloud stand-in as
// a sync leaves them; the period is their last financial year:
//   (a) the busiest item's bill-wise margin and the company's bills answer, from the reply's arrival to the
//       first frame of the bills view with every bill shown, against the same reply cut to ten bills; goal: at
//       most twice;
//   (b) "Show more" on the bills, to the next frame; goal: under 16 ms;
//   (c) the sales and margin groups check of the largest reply (every bill line of the year as a row, each in
//       a group); goal: under 2 µs a row;
//   (d) an unchanged redraw of the 24-month trend chart; goal: under 1 ms;
//   (e) each stand-in route (the item's year, its trend, the customer-wise total, the bills answer, one
//       voucher admission; the bills answer asked first of a period no route has read; the seven comparisons
//       of the year with the year before, first with both years unread and with the earlier one unread, then
//       each read later; a cell's change reasons, the busiest item's comparison, the company's sales and
//       margin groups by items and by customers, the highest profit by bills); goal: under 300 ms.
// A frame here is the window polished and drawn by grabbing it (which also reads its pixels back).
// Last run (shared machine under load; large books, 100,067 vouchers, 400 items, synced in 89 s; busiest item
// Ceiling Fan 1200mm Mini 5 with 152 bills, the company's bills answer 48,733 bill lines), medians of five
// (min in brackets): (a) item bills 68.7 / 42.9 ms, 1.60 times, met; company bills 133.9 / 91.5 ms, 1.46 times,
// met; (b) 2.2 (1.3) ms, met; (c) 1.41 (1.40) us a row, met (the group rows found by hash, was 3.0 by canonical
// text); (d) 0.605 (0.102) ms, met; (e) the item's year 22.6 (22.1) ms and its trend 23.8 (21.2) ms, met (its
// own lines read first, was 580 with the window's vouchers walked); the bills answer 209 (205) ms, met (written
// as text from the period's lines, was 1950); total 83.6 (62.3) ms, met, but its first read of a period, which
// walks the window's vouchers once for every later answer of that period, took 842 ms; voucher 3.2 (3.0) ms.
// Then (load average 8) the first read of a period, its sale lines from the texts kept beside them and the
// sales' rows alone, in three parts at once: 250.1 ms (was 988 that day), met; total 51.5 (23.6) ms, bills
// 182.6 (160.8) ms (first 208.3), item 28.3, trend 31.0, voucher 4.6 ms; (a) 1.66 and 1.33 times, (b) 2.3 ms,
// (c) 1.36 us a row, (d) 0.609 ms. The bills answer asked first of a period takes some 260 to 310 ms.
// Before: (c) 3.25 us a row, (e) item 545 ms, trend 494 ms, bills 3334 ms.
// Then (load average 4 to 5, five runs, 88,097 cells in a comparison) with the routes above added: the
// comparisons 165.8 to 183.0 ms each (were 928 to 1210 at load 12: the cells were maps, each question wrote
// them again, the two years were read one after the other), met; a cell's reasons 10.9, the item's
// comparison 11.7, groups by items 43.6 and by customers 72.5 ms, met; highest profit by bills 174.4 ms (was
// 793: its own read of the period's bill lines), met; bills 219.1 ms, met. NOT met, the first reads: the bills
// answer first of a period 353.2 (min 314.9, was 475), a comparison with both years unread 589.4 (was 1688)
// and with the earlier year unread 525.6 (was 1337) ms: the database's walk of a year's vouchers, now in six
// parts at once (three a year when two are read), stays some 150 to 250 ms a year on this machine. (c) 2.13
// us a row, NOT met on that run (1.51 on the run before, at load 5; the code it times is unchanged).
// (a) 1.71 and 1.19 times, (b) 3.9 ms, (d) 0.598 ms.
// Then (load average 4.6 to 5.3, the final code) with the rates read beside the parts, eight parts for two
// periods, the change cells summed in one flat table and written from the names they keep (they took 140 ms of a
// first comparison, now some 60): the bills answer first of a period 320.6 ms (min 288.5; was 335.7 the same
// hour), NOT met; a comparison with both years unread 469.4 (min 358.6; was 632.7), NOT met; with the earlier year
// unread 373.0 (min 345.8; was 471.5), NOT met. Both builds run side by side, under the same load: first bills
// 345.4 -> 324.5, both unread 589.8 -> 444.6, earlier unread 471.0 -> 382.4 ms. Timed inside the stand-in (no
// HTTP, no reply check), a first bills answer takes some 210 to 235 ms and a first comparison 300 to 350: the rest
// is the client reading the 16 to 19 MB replies. (c) 1.187 us a row (min 1.094), met (the top rows in one flat
// table by hash, keys hashed by their first bytes, the comparisons' stack kept; was 1.39 that hour, and 2.52
// against 1.22 side by side). Comparisons read later 105.7 to 152.8 ms, bills 208.8, total 61.6 ms; (a) 2.05
// (103.6 / 50.5 ms, NOT met on that run; 1.49 on the run before, the code it times unchanged) and 1.51 times, (b)
// 1.8 ms, (d) 0.573 ms.
// Then (31 December) with each part of a period built on its own connection's thread as its rows come in and
// put in bill order there, each voucher's row taken apart once for all its fields (each field read alone had
// unpacked a compressed row again: a quarter's read 145-193 -> 95-103 ms in the database), the company's bills
// and the change cells written in four runs at once, and the client reading a list of megabytes in four parts
// at once (its read of a 16 MB reply was some 90-115 ms of every first answer). Both builds side by side (load
// average 3 to 5.6 beside the two runs, the replies byte-identical): the bills answer first of a period 542.6
// -> 310.0 ms, a comparison with both years unread 624.4 -> 507.1, with the earlier year unread 499.7 -> 346.7;
// earlier that hour 470.6 -> 313.7, 610.8 -> 479.4, 537.3 -> 393.5. Then the final code alone (load average 3.4
// to 4.1): the bills answer first of a period 285.7 ms (min 258.0, first 310.5), met on that run; a comparison
// with both years unread 444.5 (min 377.3), NOT met; with the earlier year unread 327.4 (min 298.0), NOT met.
// Of a first comparison the two years' walk in eight parts still takes some 150-250 ms. Comparisons read later
// 83.6 to 93.5 ms, bills 186.6, total 47.0, highest profit by bills 143.8 ms; (a) 1.49 and 1.68 times, (b) 2.7
// ms, (c) 1.671 us a row, (d) 0.605 ms, all met.
// Then (31 December, later) with each voucher of the walk read for its party's GUID alone (its GUID, number,
// party name and flags come from the columns kept beside the row; taking its jsonb apart was some 40% of the
// walk: a quarter's read 133 -> 101 ms in the database), twelve parts for two periods and eight for one, and the
// client reading a large list in eight parts (timed apart from the route, its parse of a 14 MB reply was 40-50
// ms, now 20-30; the HTTP transfer itself is some 10 ms, the stand-in's envelope and write some 5). Both builds
// side by side, the replies byte-identical (load average 5.8 to 8.5): the bills answer first of a period 211.2
// -> 170.6 ms, a comparison with both years unread 305.5 -> 275.6, with the earlier year unread 251.4 -> 245.2;
// run the other way round (main's run with the load rising to 13.5) 237.5 / 164.0, 382.1 / 238.8, 273.0 / 205.4.
// The final code alone (load average 5.7 to 6.3): the bills answer first of a period 164.0 ms (min 158.7), a
// comparison with both years unread 238.8 (min 231.0), with the earlier year unread 205.4 (min 174.4), all met;
// comparisons read later 48.2 to 56.7, bills 112.0, total 24.0, highest profit by bills 93.3 ms; (a) 1.37 and
// 1.49 times, (b) 1.9 ms, (c) 1.067 us a row, (d) 0.579 ms, all met. A quarter's walk still takes some 100 ms in
// the database: each voucher's row fetched for its party's GUID, its lines found voucher by voucher, and some 7
// ms of planning in each part.
// Then (31 December, evening) with each sale's GUID, number and party (name and GUID) kept beside its row under
// an index by day that holds them with its key, type and flags, so the walk reads no voucher's row; a voucher's
// item lines from an index in their written order, so none is sorted on its own; and rows compressed only past
// 4,080 bytes (a third of the sales were, and the list kept beside them would have taken most others past the
// old limit). A two-month part's read alone in the database, warm: some 45 -> 28 ms (EXPLAIN ANALYZE). Both
// builds one after the other, the replies byte-identical, under heavy load: (load 6 -> 13.6 -> 11.7) the bills
// answer first of a period 248.1 -> 211.8 ms, a comparison with both years unread 353.4 -> 305.2, NOT met, with
// the earlier year unread 288.5 -> 223.7; (load 10 to 11) 260.0 -> 208.0, 464.9 -> 355.3 (NOT met), 314.8 ->
// 254.5; run the other way round (this build first as the load rose 4.6 -> 10, main's at 10 to 11.6) 246.5 /
// 198.5, 373.5 / 281.6, 256.7 / 217.8; both at once (load to 14) 282.6 -> 239.8, 462.8 -> 401.3, 358.8 ->
// 368.7. Timed inside the stand-in (load 5 to 13), a first comparison takes some 220-270 ms: the two years' read
// in twelve parts 145-185 (each part 50-115 ms with twelve at once, against 28 alone), the change cells 55-85
// (their hashing 17-40, writing 23-37 in four runs; eight runs were no faster under that load), and the client's
// read of the 19 MB reply some 60 more. (a) 1.22 and 1.20 times, (b) 4.1 ms, (c) 1.324 us a row, (d) 0.608 ms,
// all met; comparisons read later 56.5 to 74.7 ms.
// Then (31 December, night) with each line's customer and item numbered in its period as it is read, so a
// comparison matches the two periods' keys by their letters once a key, not once a line (its hashing 22-25 ->
// 9-13 ms); a cell's customer and item texts written once and copied into each cell naming them (writing
// 32-35 -> 7-15 ms); the cells kept and sent as pieces, never joined or copied whole (19 MB copied three times
// less); the items' effects summed by number; each part costing its own lines on its thread (the period's all
// had waited for its last part). (d) the chart's marks drawn once into a kept image and copied while none
// changes: the line's antialiased grid, segments and rings took 0.6 ms, the bars 0.1. Both builds one after
// the other, the replies byte-identical (all fifteen dumps): main / this, (load 7.1 -> 6.6) a comparison with
// both years unread 342.5 / 241.5 ms (min 339.0 / 232.9), with the earlier year unread 258.0 / 181.1, the
// bills answer first of a period 223.8 / 213.5, (d) 0.610 / 0.032 ms; (load 6.6 -> 16 for main, 16 -> 24 for
// this) 400.5 / 319.0 (min 353.3 / 289.4; NOT met on that run), 349.5 / 240.0, 253.3 / 249.2, (d) 0.613 /
// 0.031; the other way round (this at load 13 -> 6, main at 6 -> 3) 185.8 (min 167.2) / 283.2 (min 245.8),
// 149.5 / 218.1, 171.6 / 178.5, (d) 0.037 / 0.576. Of the first comparison, timed inside the stand-in at load
// 6 to 8: the two years' read 100-195 ms (each part's query 44-145 ms with twelve at once, its build 7-37),
// the cells 30-40 after it (was 70-75), the client's read of the 19 MB reply 25-40. The final code's other
// figures (load 13 -> 6): (a) 1.71 and 1.16 times, (b) 1.9 ms, (c) 1.099 us a row, (d) 0.037 ms, all met;
// comparisons read later 47.9 to 63.8 ms, bills 145.4, total 39.1, highest profit by bills 105.2 ms.
//   bench_traded_margin   (VELMORA_BENCH_RUNS: runs per figure, 5 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_app.h"
#include "bench_cloud.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "bench_page_view.h"
#include "final/question_bank/traded_margin/screen/customer_traded_margin_screen.h"
#include "final/question_bank/traded_margin/screen/item_margin_trend_chart.h"
#include "final/question_bank/traded_margin/screen/traded_margin_screen.h"
#include "final/question_bank/traded_margin/screen/traded_margin_screens.h"
#include "final/question_bank/traded_margin/traded_margin_api.h"
#include "kits/report/views/onb_motion.h"
#include "services/api/cloud_route.h"
#include "standins/cloud/ingest/stock_margin_routes.h"
#include "standins/pg/pg_cluster.h"
#include "tests/home_figures/home_books_cloud.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

namespace {

using namespace home_books_cloud;
using namespace Qt::StringLiterals;
using namespace bench_kit;

struct Cloud final : bench_cloud::SyncedCloud<HomeBooksCloud> {
  Cloud() : SyncedCloud({"stock_margin"}) {}
};

using View = bench_kit::PageWithState;

using Fixed = bench_kit::FixedReply;

double minOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  registerTradedMarginScreens();
  const auto [runs, size] = bench_kit::asked(5);
  auto [cloud, books] = bench_books::putIntoNewCloud<Cloud>(size, true);
  const QDate last = day(books.company.endingAt);
  const QDate fyStart(last.month() >= 4 ? last.year() : last.year() - 1, 4, 1);
  const QString from = qs(ymd(fyStart)), to = qs(books.company.endingAt);
  const QString company = qs(books.company.guid);

  std::map<std::string, int> lines;
  for (const sb::Voucher& v : books.vouchers)
    if (bench_books::counts(v) && qs(v.date) >= from && qs(v.date) <= to &&
        (v.kind == sb::VoucherKind::Sales || v.kind == sb::VoucherKind::CreditNote))
      for (const sb::StockLine& s : v.stockLines) ++lines[s.itemName];
  const auto busiest = std::max_element(lines.begin(), lines.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
  QString itemGuid;
  for (const sb::StockItem& i : books.stockItems)
    if (i.name == busiest->first) itemGuid = qs(i.guid);

  // (e) The routes, and the replies the screens are fed.
  const TradedMarginApi api(cloudRoute());
  const CustomerTradedMarginApi customers(cloudRoute());
  std::map<std::string, std::vector<double>> routeMs;
  Json year, bills;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    year = testing_support::run(api.read(company, from, itemGuid, to));
    routeMs["getFinalTradedMargin"].push_back(msSince(t));
    t.start();
    (void)testing_support::run(api.read(company, from, itemGuid, to, true));
    routeMs["getFinalTradedMarginTrend"].push_back(msSince(t));
    CustomerTradedMarginAsk ask;
    ask.companyGuid = company;
    ask.fromDate = from;
    ask.toDate = to;
    ask.questionId = u"stock.traded_margin_total"_s;
    t.start();
    (void)testing_support::run(customers.read(ask));
    routeMs["getFinalCustomerTradedMargin total"].push_back(msSince(t));
    ask.questionId = u"stock.customer_traded_margin_bills"_s;
    t.start();
    bills = testing_support::run(customers.read(ask));
    routeMs["getFinalCustomerTradedMargin bills"].push_back(msSince(t));
    const QString voucher = qs(year["bill_margin"]["rows"][0]["voucher_guid"].get<std::string>());
    t.start();
    (void)testing_support::run(api.voucher(company, from, itemGuid, to, voucher));
    routeMs["getFinalTradedMarginVoucher"].push_back(msSince(t));
  }
  // The routes the comparison screens call, and the bills answer asked before anything else read its period.
  // A period once read is kept, so each first read asks for a period not read before: the same end, the start
  // a few days on.
  const QDate prevStart = fyStart.addYears(-1), prevLast = last.addYears(-1);
  const QString pFrom = qs(ymd(prevStart)), pTo = qs(ymd(prevLast));
  const auto dayOn = [](const QDate& d, int days) { return qs(ymd(d.addDays(days))); };
  std::vector<std::pair<std::string, Json>> dumps;  // each route's request, for VELMORA_BENCH_DUMP
  const auto timed = [&](const std::string& name, const CustomerTradedMarginAsk& ask) {
    QElapsedTimer t;
    t.start();
    Json reply = testing_support::run(customers.read(ask));
    routeMs[name].push_back(msSince(t));
    if (std::none_of(dumps.begin(), dumps.end(), [&](const auto& d) { return d.first == name; })) dumps.emplace_back(name, ask.request());
    return reply;
  };
  CustomerTradedMarginAsk firstBills;
  firstBills.companyGuid = company;
  firstBills.toDate = to;
  firstBills.questionId = u"stock.customer_traded_margin_bills"_s;
  for (int i = 0; i < runs; ++i) {
    firstBills.fromDate = dayOn(fyStart, 1 + i);
    (void)timed("getFinalCustomerTradedMargin bills, first of a period", firstBills);
  }
  CustomerTradedMarginAsk compare;
  compare.companyGuid = company;
  compare.questionId = u"stock.margin_period_comparison"_s;
  for (int i = 0; i < runs; ++i) {  // both periods unread
    compare.fromDate = dayOn(fyStart, 10 + i);
    compare.toDate = to;
    compare.previousFromDate = dayOn(prevStart, 10 + i);
    compare.previousToDate = pTo;
    (void)timed("getFinalCustomerTradedMargin comparison, both periods first", compare);
  }
  CustomerTradedMarginAsk warm;
  warm.companyGuid = company;
  warm.fromDate = from;
  warm.toDate = to;
  warm.questionId = u"stock.traded_margin_total"_s;
  for (int i = 0; i < runs; ++i) {  // the current period read (the kept periods may have been let go), the earlier one not
    (void)testing_support::run(customers.read(warm));
    compare.fromDate = from;
    compare.previousFromDate = dayOn(prevStart, 20 + i);
    (void)timed("getFinalCustomerTradedMargin comparison, earlier period first", compare);
  }
  compare.fromDate = from;
  compare.previousFromDate = pFrom;
  Json comparison;
  for (const char* q : {"margin_period_comparison", "margin_percentage_change", "margin_change_reasons", "margin_profit_rate_divergence",
                        "margin_selling_realisation_change", "margin_charged_cost_change", "margin_quantity_change"}) {
    compare.questionId = u"stock."_s + QLatin1String(q);
    for (int i = 0; i < runs; ++i) {
      Json reply = timed(std::string("getFinalCustomerTradedMargin ") + q, compare);
      if (comparison.is_null()) comparison = std::move(reply);
    }
  }
  const size_t cells = comparison["cells"].size();
  {
    // A cell's own reasons, as a tap on one opens them; and the busiest item's comparison.
    CustomerTradedMarginAsk cell = compare;
    cell.questionId = u"stock.margin_change_reasons"_s;
    cell.customerGuid = qs(comparison["cells"][0]["customer_guid"].get<std::string>());
    cell.itemGuid = qs(comparison["cells"][0]["item_guid"].get<std::string>());
    CustomerTradedMarginAsk item = compare;
    item.itemGuid = itemGuid;
    for (int i = 0; i < runs; ++i) {
      (void)timed("getFinalCustomerTradedMargin change reasons of a cell", cell);
      (void)timed("getFinalCustomerTradedMargin comparison of the busiest item", item);
    }
  }
  // "Open company comparisons": the sales and margin groups (by items or customers: the screens offer no
  // groups of bills), and a ranking of the bills.
  CustomerTradedMarginAsk groups;
  groups.companyGuid = company;
  groups.fromDate = from;
  groups.toDate = to;
  groups.questionId = u"stock.margin_sales_rate_groups"_s;
  for (const char* dim : {"items", "customers"}) {
    groups.dimension = QLatin1String(dim);
    for (int i = 0; i < runs; ++i) (void)timed(std::string("getFinalCustomerTradedMargin groups by ") + dim, groups);
  }
  groups.questionId = u"stock.margin_highest_profit"_s;
  groups.dimension = u"bills"_s;
  for (int i = 0; i < runs; ++i) (void)timed("getFinalCustomerTradedMargin highest profit by bills", groups);
  // With VELMORA_BENCH_DUMP set to a folder, each of these routes' reply text is written there as the stand-in
  // writes it, to compare two builds' replies byte for byte.
  if (const QString dir = qEnvironmentVariable("VELMORA_BENCH_DUMP"); !dir.isEmpty()) {
    for (const auto& [name, request] : dumps) {
      std::string file = name;
      for (char& ch : file)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      std::ofstream(dir.toStdString() + "/" + file + ".json") << cloud_standin::customerTradedMarginText(PgCluster::shared().connection(), request);
    }
  }

  const size_t itemBills = year["bill_margin"]["rows"].size(), companyBills = bills["bills"].size();
  std::printf("busiest item %s: %zu bills; the company's bills answer: %zu bill lines (%s..%s); the comparison with %s..%s: %zu cells\n",
              busiest->first.c_str(), itemBills, companyBills, qPrintable(from), qPrintable(to), qPrintable(pFrom), qPrintable(pTo), cells);

  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  const QVariantMap base{{u"companyGuid"_s, company}, {u"companyName"_s, u"Sample Traders"_s}, {u"fromYmd"_s, from}, {u"toYmd"_s, to}};

  // (a) The bills view's first frame, every bill against ten. The item screen shows its bills 5 at a time,
  // so "every bill" is the list raised to its end.
  const auto itemFrame = [&](const Json& reply, bool all) {
    Fixed fixed;
    fixed.reply = reply;
    std::vector<double> ms;
    for (int i = 0; i <= runs; ++i) {
      QVariantMap p = base;
      p[u"itemGuid"_s] = itemGuid;
      p[u"call"_s] = QVariant::fromValue(fixed.route);
      View view(engine, u"qrc:/Velmora/Final/TradedMargin/TradedMarginScreen.qml"_s, p);
      auto* s = qobject_cast<TradedMarginScreenState*>(view.state);
      spinUntil([&] { return s->page() == TradedMarginScreenState::Page::Answer; });
      s->act(u"show:bills"_s);
      if (all)
        while (s->billLimit() < int(reply["bill_margin"]["rows"].size())) s->act(u"more"_s);
      view.frame();
      if (i) ms.push_back(msSince(fixed.arrived));
    }
    return ms;
  };
  Json ten = year;
  if (ten["bill_margin"]["rows"].size() > 10) ten["bill_margin"]["rows"].get_ref<Json::array_t&>().resize(10);
  const std::vector<double> itemAll = itemFrame(year, true), itemTen = itemFrame(ten, true);

  const auto companyFrame = [&](const Json& reply) {
    Fixed fixed;
    fixed.reply = reply;
    std::vector<double> ms;
    for (int i = 0; i <= runs; ++i) {
      QVariantMap p = base;
      p[u"questionId"_s] = u"stock.customer_traded_margin_bills"_s;
      p[u"call"_s] = QVariant::fromValue(fixed.route);
      View view(engine, u"qrc:/Velmora/Final/TradedMargin/CustomerTradedMarginScreen.qml"_s, p);
      auto* s = qobject_cast<CustomerTradedMarginScreenState*>(view.state);
      spinUntil([&] { return s->page() == CustomerTradedMarginScreenState::Page::Answer; });
      view.frame();
      if (i) ms.push_back(msSince(fixed.arrived));
    }
    return ms;
  };
  Json bills10 = bills;
  if (bills10["bills"].size() > 10) bills10["bills"].get_ref<Json::array_t&>().resize(10);
  const std::vector<double> companyAll = companyFrame(bills), companyTen = companyFrame(bills10);

  // (b) "Show more" on the company's bills, to the next frame.
  std::vector<double> more;
  {
    Fixed fixed;
    fixed.reply = bills;
    QVariantMap p = base;
    p[u"questionId"_s] = u"stock.customer_traded_margin_bills"_s;
    p[u"call"_s] = QVariant::fromValue(fixed.route);
    View view(engine, u"qrc:/Velmora/Final/TradedMargin/CustomerTradedMarginScreen.qml"_s, p);
    auto* s = qobject_cast<CustomerTradedMarginScreenState*>(view.state);
    spinUntil([&] { return s->page() == CustomerTradedMarginScreenState::Page::Answer; });
    view.frame();
    for (int i = 0; i < runs * 4; ++i) {
      QElapsedTimer t;
      t.start();
      s->act(u"more"_s);
      view.frame();
      more.push_back(msSince(t));
    }
  }

  // (c) The groups check: every bill line of the year as a row of the bills dimension, each in one group.
  Json groupsReply{{"company_guid", json::toStd(company)}, {"question_id", "stock.margin_sales_rate_groups"}, {"from_date", json::toStd(from)},
                   {"to_date", json::toStd(to)}, {"dimension", "bills"}, {"state", "available"}, {"summary", Json::object()}};
  Json rows = Json::array();
  Json g[3] = {Json::array(), Json::array(), Json::array()};
  size_t k = 0;
  for (const Json& b : bills["bills"]) {
    Json row = b;
    row["selection"] = Json{{"company_guid", json::toStd(company)}, {"from_date", json::toStd(from)}, {"to_date", json::toStd(to)},
                            {"voucher_guid", b["voucher_guid"]}, {"item_guid", b["item_guid"]}};
    rows.push_back(row);
    g[k++ % 3].push_back(row);
  }
  groupsReply["rows"] = rows;
  groupsReply["groups"] = Json::array({{{"id", "high_sales_low_margin"}, {"label", "High"}, {"rows", g[0]}},
                                       {{"id", "low_sales_high_margin"}, {"label", "Low"}, {"rows", g[1]}},
                                       {{"id", "other"}, {"label", "Other"}, {"rows", g[2]}}});
  CustomerTradedMarginAsk groupsAsk;
  groupsAsk.companyGuid = company;
  groupsAsk.fromDate = from;
  groupsAsk.toDate = to;
  groupsAsk.questionId = u"stock.margin_sales_rate_groups"_s;
  std::vector<double> perRow;
  for (int r = 0; r < runs; ++r) {
    QElapsedTimer t;
    t.start();
    CustomerTradedMarginApi::validate(groupsReply, groupsAsk);
    perRow.push_back(double(t.nsecsElapsed()) / 1e3 / double(std::max<size_t>(1, rows.size() * 2)));  // top rows and group rows
  }

  // (d) An unchanged redraw of 24 months: the painted layer over the same columns.
  std::vector<double> redraw;
  {
    MarginTrendCanvas canvas;
    KeyedListModel<ChartColumn>* model = margin_chart::makeColumns(&canvas);
    std::vector<ChartColumn> columns;
    for (int i = 0; i < 24; ++i) {
      ChartColumn c;
      c.key = QString::number(i);
      c.start = 0.2;
      c.end = 0.2 + 0.03 * i;
      c.value = i % 5 ? 100.0 * i : -50.0;
      c.present = i != 7;
      columns.push_back(c);
    }
    model->setRows(columns);
    canvas.setColumns(model);
    canvas.setZero(0.2);
    canvas.setWidth(24 * 64);
    canvas.setHeight(180);
    QImage image(24 * 64, 180, QImage::Format_ARGB32_Premultiplied);
    for (const bool bars : {false, true}) {
      canvas.setBars(bars);
      for (int r = 0; r < runs * 20; ++r) {
        model->setRows(columns);  // unchanged: the marks stay as they are
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QElapsedTimer t;
        t.start();
        canvas.paint(&painter);
        redraw.push_back(msSince(t));
      }
    }
  }

  const auto ratio = [](const std::vector<double>& a, const std::vector<double>& b) { return median(a) / std::max(1e-9, median(b)); };
  bool allMet = ratio(itemAll, itemTen) <= 2 && ratio(companyAll, companyTen) <= 2 && median(more) < 16 && median(perRow) < 2 &&
                median(redraw) < 1;
  std::printf("(a) item bills view, %zu bills against ten: %.1f / %.1f ms (median), %.2f times; goal at most 2: %s\n", itemBills,
              median(itemAll), median(itemTen), ratio(itemAll, itemTen), verdict(ratio(itemAll, itemTen) <= 2));
  std::printf("(a) company bills answer, %zu lines against ten: %.1f / %.1f ms (median), %.2f times; goal at most 2: %s\n", companyBills,
              median(companyAll), median(companyTen), ratio(companyAll, companyTen), verdict(ratio(companyAll, companyTen) <= 2));
  std::printf("(b) Show more: min %.1f, median %.1f ms; goal under 16 ms: %s\n", minOf(more), median(more), verdict(median(more) < 16));
  std::printf("(c) groups check, %zu rows: min %.3f, median %.3f us a row; goal under 2 us: %s\n", rows.size(), minOf(perRow), median(perRow),
              verdict(median(perRow) < 2));
  std::printf("(d) unchanged redraw of 24 months: min %.3f, median %.3f ms; goal under 1 ms: %s\n", minOf(redraw), median(redraw),
              verdict(median(redraw) < 1));
  for (const auto& [name, ms] : routeMs) {
    std::printf("(e) %s: min %.1f, median %.1f ms (first %.1f); goal under 300 ms: %s\n", name.c_str(), minOf(ms), median(ms), ms.front(),
                verdict(median(ms) < 300));
    allMet = allMet && median(ms) < 300;
  }
  std::printf("all goals: %s\n", allMet ? "all met" : "NOT all met");
  return 0;
}
