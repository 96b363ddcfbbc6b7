// The purchase answers at scale. The sample books (large by default) go into the cloud stand-in's PostgreSQL as
// a sync sends them. Through the cloud client: the item rate trend of the item bought on the most bills over a
// year (goal under 1 s). Then the rate chart's axis, labels and geometry over 24 months (goal under 1 ms) and a
// tap's hit test (goal under 16 ms), on the final code.
//
// Then each purchase answer's route (goal under 1 s each), and the question page from a reply to its first frame
// at Top 50 suppliers and at every supplier of the suppliers stage against 5 rows (goal at most twice).
//
// Last run, large books, 100,057 vouchers, 5 runs (min / median / max): the rate trend of the busiest item (12
// months with a rate, 64 bills) 307 / 316 / 397 ms: met; the chart block of 24 months 0.023 / 0.024 ms: met; a tap's
// hit test under 0.001 ms: met. Routes over a year (goal 1 s each): top 50 suppliers 207 / 214 / 484 ms (the first
// run counts the rows for the list revision, later ones keep it while the rows stand); a top supplier's months
// 203 / 203 / 204 ms; a month of its bills 210 / 214 / 238 ms; the TDS threshold 597 / 607 / 665 ms (it reads last
// year's sales too); recent bills (7,540) 260 / 269 / 274 ms; a recent bill's level 200 / 202 / 203 ms; returns
// by supplier 206 / 207 / 210 ms; suppliers and what they sold (300) 400 / 403 / 422 ms; a supplier's items
// 204 / 207 / 216 ms: all met. Before, each took 0.9 s before its own work (1.0 to 1.7 s in all): 0.6 s joining
// every voucher of the year with its lines, and 0.3 s counting the company's rows for the list revision.
// Reply to first frame at the page's own page sizes: concentration Top 50 11.0 ms against 10.9 ms at 5 rows: met;
// the suppliers stage 21.6 ms against 14.8 ms at 5 suppliers: met. For the record, every row at once: 50
// suppliers 48.6 ms, 300 suppliers 479 ms.
//
//   bench_purchase_answers   (VELMORA_BENCH_RUNS: runs per figure, 5 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "final/purchase/purchase_rate_axis.h"
#include "bench_books.h"
#include "bench_cloud.h"
#include "sales_bill_clouds.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "bench_page_view.h"
#include "final/purchase/purchase_readers.h"
#include "final/purchase/purchase_question_api.h"
#include "final/purchase/screen/purchase_question_screen.h"
#include "final/purchase/screen/purchase_rate_trend_screen.h"
#include "final/purchase/screen/purchase_screens.h"
#include "services/api/cloud_route.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/support/qml_harness.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

using Cloud = bench_cloud::PurchaseCloud;

using bench_books::ymd;
using bench_books::day;
using bench_kit::median;
double minOf(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
using bench_kit::msSince;

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv, bench_kit::Platform::Offscreen);
  const auto [runs, size] = bench_kit::asked(5);
  const QElapsedTimer total = bench_kit::startedTimer();
  auto cloud = std::make_unique<Cloud>();
  const sb::Books books = sb::generate(1, size);
  cloud->company = qs(books.company.guid);
  cloud->uploadMasters(books);
  // The items too, so the stock lines carry their item's GUID as after a real sync.
  testing_support::run(cloud->service->syncStockItemModels(TallyXmlParser::parseStockItems(qs(tally_render::stockItems(books))),
                                                           cloud->company));
  cloud->uploadVouchers(books);
  bench_books::markSyncComplete(*cloud);
  bench_books::saySynced(size, total, books);
  bool allMet = true;
  const auto report = [&](const char* what, const std::vector<double>& v, double goal, const char* unit, const std::string& extra) {
    const double m = median(v);
    const bool met = minOf(v) >= 0 && m < goal;
    allMet = allMet && met;
    std::printf("%-44s min %8.3f  median %8.3f  max %8.3f %s  (goal %g %s%s): %s\n", what, minOf(v), m,
                *std::max_element(v.begin(), v.end()), unit, goal, unit, extra.c_str(), met ? "met" : "NOT met");
  };

  // The item on the most purchase bills of the second year.
  const std::string from = ymd(day(books.company.startingFrom).addYears(1));
  const std::string to = ymd(day(books.company.startingFrom).addYears(2).addDays(-1));
  std::map<std::string, int> bills;
  for (const sb::Voucher& v : books.vouchers)
    if (v.kind == sb::VoucherKind::Purchase && v.date >= from && v.date <= to)
      for (const sb::StockLine& s : v.stockLines) ++bills[s.itemName];
  std::string busiest;
  for (const auto& [name, n] : bills)
    if (busiest.empty() || n > bills[busiest]) busiest = name;
  std::string guid;
  for (const sb::StockItem& i : books.stockItems)
    if (i.name == busiest) guid = i.guid;
  if (guid.empty()) return std::fprintf(stderr, "no purchased item\n"), 1;
  const PurchaseRateTrendApi api(clientRoute(*cloud->client));
  const PurchaseRateTrendScope scope{cloud->company, qs(guid), qs(from), qs(to)};
  std::vector<double> routeMs;
  Json reply;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    reply = testing_support::run(api.load(scope));
    routeMs.push_back(msSince(t));
  }
  int rated = 0, billRows = 0;
  for (const Json& m : reply["series"]) {
    rated += m["rate"].is_string() ? 1 : 0;
    billRows += int(m["bills"].size());
  }
  if (rated == 0)
    return std::fprintf(stderr, "the rate trend of %s holds no rate: %s\n", busiest.c_str(), reply.dump().substr(0, 600).c_str()), 1;
  report("rate trend of a year (busiest item)", routeMs, 1000, "ms",
         ", " + std::to_string(rated) + " months with a rate, " + std::to_string(billRows) + " bills");

  // 24 months of rates: the chart block (axis, labels, geometry) and a tap's hit test.
  Json series = Json::array();
  for (int m = 0; m < 24; ++m) {
    const QDate d = day(books.company.startingFrom).addMonths(m);
    series.push_back({{"month", d.toString(u"yyyyMM"_s).toStdString()}, {"rate", 200 + (m * 37) % 90}, {"unit", "kg"},
                      {"bill_count", 3}});
  }
  std::vector<double> axisMs, tapMs;
  const int reps = 200;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    for (int r = 0; r < reps; ++r) (void)purchase_rate_views::chart(series, r % 24, 358, 1.3);
    axisMs.push_back(msSince(t) / reps);
    const std::vector<int> usable = purchase_rate_axis::usableMonths(series);
    const purchase_rate_axis::Plot plot{72, 600, 220, 24, purchase_rate_axis::axisFor(series, usable)};
    QElapsedTimer h;
    h.start();
    for (int r = 0; r < reps; ++r) (void)purchase_rate_axis::hitTest(plot, 72 + r * 3.1, usable);
    tapMs.push_back(msSince(h) / reps);
  }
  report("rate chart block of 24 months", axisMs, 1, "ms", "");
  report("a tap's hit test over 24 months", tapMs, 16, "ms", "");
  // Each purchase answer's route through the cloud client over a year, at its top and at a drill it handed out.
  const auto ask = [&](const char* id, Json extra, qint64 limit) {
    Json p{{"question_id", id}, {"company_guid", cloud->company.toStdString()}, {"from_date", from}, {"to_date", to},
           {"search", ""}, {"offset", 0}, {"limit", limit}};
    for (auto& [k, v] : extra.items()) p[k] = v;
    return p;
  };
  std::map<std::string, Json> replies;
  const auto timeRoute = [&](const std::string& what, const Json& params) {
    std::vector<double> ms;
    Json r;
    for (int i = 0; i < runs; ++i) {
      QElapsedTimer t;
      t.start();
      r = testing_support::run(cloud->client->rpc(u"getFinalPurchaseQuestion"_s, params));
      ms.push_back(msSince(t));
    }
    report(what.c_str(), ms, 1000, "ms", ", " + std::to_string(r.value("row_count", 0)) + " rows");
    replies[what] = r;
    return r;
  };
  const Json top50 = timeRoute("top 50 suppliers", ask("purchase.top_suppliers", {{"top_n", 50}}, 5));
  const Json months = timeRoute("a top supplier's months", ask("purchase.top_suppliers", {{"top_n", 50}, {"drill", top50["rows"][0]["drill"]}}, 3));
  timeRoute("a top supplier's month of bills", ask("purchase.top_suppliers", {{"top_n", 50}, {"drill", months["rows"][0]["drill"]}}, 5));
  timeRoute("TDS threshold", ask("purchase.tds_threshold", Json::object(), 10));
  const Json recent = timeRoute("recent bills", ask("purchase.recent_bills", Json::object(), 5));
  timeRoute("a recent bill's level", ask("purchase.recent_bills", {{"drill", recent["rows"][0]["drill"]}}, 5));
  timeRoute("returns by supplier", ask("purchase.returns", Json::object(), 5));
  const Json suppliers = timeRoute("suppliers and what they sold", ask("purchase.suppliers", Json::object(), 500));
  timeRoute("a supplier's items", ask("purchase.suppliers", {{"drill", suppliers["rows"][0]["drill"]}}, 10));

  // The page from a reply to its first frame: concentration at Top 50 against 5 rows, the suppliers stage at
  // every supplier against 5; the replies the stand-in gave, cut to the rows asked.
  registerPurchaseScreens();
  QElapsedTimer replied;
  bool answered = false;
  Json canned;
  qint64 rowsShown = 5;
  const CallRoutePtr scripted = makeCallRoute([&](QString name, Json p) -> QCoro::Task<Json> {
    if (name != u"getFinalPurchaseQuestion"_s) co_return co_await clientRoute(*cloud->client)->call(name, std::move(p));
    Json r = canned;
    Json sel = r["selection"];
    sel["top_n"] = p.value("top_n", Json());
    if (sel["top_n"].is_null()) sel.erase("top_n");
    r["selection"] = sel;
    Json rows = Json::array();
    // Cut to what the page asked, or to a forced count.
    const qint64 cut = rowsShown >= 0 ? rowsShown : p.value("limit", qint64(10));
    for (qint64 i = 0; i < cut && i < qint64(canned["rows"].size()); ++i) rows.push_back(canned["rows"][size_t(i)]);
    r["row_count"] = rows.size();
    r["shown_count"] = rows.size();
    r["displayed_count"] = rows.size();
    r["rows"] = std::move(rows);
    r["has_more"] = false;
    r.erase("next_offset");
    answered = true;
    replied.start();
    co_return r;
  });
  const auto frameOf = [&](const char* id, qint64 topN) {
    QmlHarness h;
    h.load(QUrl(u"qrc:/Velmora/Final/Purchase/PurchaseQuestionScreen.qml"_s),
           {{u"companyGuid"_s, cloud->company}, {u"companyName"_s, u"Sample Books"_s}, {u"fromYmd"_s, qs(from)}, {u"toYmd"_s, qs(to)},
            {u"listingId"_s, QString::fromLatin1(id)}, {u"wording"_s, u"Purchases"_s}, {u"topN"_s, topN},
            {u"call"_s, QVariant::fromValue(scripted)}},
           QSize(390, 844), [](QObject*) {});
    auto* page = h.window() ? qobject_cast<QQuickItem*>(h.find(u"purchaseQuestionScreen"_s)) : nullptr;
    auto* state = page ? qobject_cast<PurchaseQuestionScreenState*>(page->property("screenState").value<QObject*>()) : nullptr;
    if (!state || !h.settleUntil([&] { return state->available(); }, 60000)) return -1.0;
    answered = false;
    const double ms = bench_kit::frameAfterReply(
        h.window(), answered, replied, [&] { state->read(); }, [&] { return state->available(); });
    return ms;
  };
  // Median reply-to-frame of a page over `reply`, cut to `rows` (-1: the page's own page size).
  const auto frames = [&](const char* id, const Json& reply, qint64 rows, qint64 topN) {
    canned = reply;
    rowsShown = rows;
    std::vector<double> ms;
    for (int r = 0; r < runs + 1; ++r)
      if (const double t = frameOf(id, topN); r > 0) ms.push_back(t);
    return std::make_pair(minOf(ms), median(ms));
  };
  const auto compare = [&](const char* what, const char* id, const Json& small, const Json& big, qint64 topSmall, qint64 topBig, bool goal) {
    const auto a = frames(id, small, -1, topSmall), b = frames(id, big, -1, topBig);
    std::printf("%-44s min %8.3f  median %8.3f ms (5-row case)\n", what, a.first, a.second);
    std::printf("%-44s min %8.3f  median %8.3f ms\n", what, b.first, b.second);
    const bool met = a.second > 0 && b.second > 0 && b.second <= 2 * a.second;
    if (goal) allMet = allMet && met;
    std::printf("%-44s %.1f ms against %.1f ms (goal at most twice): %s\n", what, b.second, a.second, met ? "met" : "NOT met");
  };
  const auto topReply = [&](qint64 n) {
    return testing_support::run(cloud->client->rpc(u"getFinalPurchaseQuestion"_s, ask("purchase.top_suppliers", {{"top_n", n}}, n)));
  };
  Json five = suppliers;
  five["rows"] = Json::array();
  for (size_t i = 0; i < 5 && i < suppliers["rows"].size(); ++i) five["rows"].push_back(suppliers["rows"][i]);
  // The page reads a concentration 5 rows at a time and the suppliers stage 10: its first frame.
  compare("concentration, Top 50 to first frame", "purchase.top_suppliers", topReply(5), topReply(50), 5, 50, true);
  compare("suppliers stage, every supplier to first frame", "purchase.suppliers", five, suppliers, 3, 3, true);
  // For the record, beyond the goals: every row drawn at once, as after loading every page.
  const auto whole = [&](const char* what, const char* id, const Json& reply, qint64 rows, qint64 topN) {
    const auto t = frames(id, reply, rows, topN);
    std::printf("%-44s min %8.3f  median %8.3f ms (%lld rows at once)\n", what, t.first, t.second, static_cast<long long>(rows));
  };
  whole("concentration, 50 rows at once", "purchase.top_suppliers", topReply(50), 50, 50);
  whole("suppliers stage, every supplier at once", "purchase.suppliers", suppliers, qint64(suppliers["rows"].size()), 3);

  std::printf("%s\n", allMet ? "all goals met" : "some goals NOT met");
  return 0;
}
