// The stock dashboard read over the large books (400 items, 100,000 vouchers) synced into the cloud stand-in,
// as on the books' last day over their last financial year:
//   (a) each route through the read, checks included (the dashboard by value, the full list, by quantity
//       within the most common unit, by sales, the usage of the most common unit's items, fast first, the
//       low-stock list of the last quarter and the busiest item's movement over it); goal: under 1 s;
//   (b) the full list's check, per row; goal: under 2 µs a row.
//   (c) the full list's first frame from its reply, against the 10-row dashboard's; goal: at most twice;
//   (d) the busiest month's "All movements" page, from its opening to its first frame, against a 10-line
//       month's; goal: at most twice;
//   (e) "Show 10 more" on low stock and "Show more items" on usage, from the tap to the frame; goal: under 16 ms.
// Last run (shared machine; large books, 100,067 vouchers, 400 items, synced in 74 s), five runs, median (min):
// (a) dashboard 14.6 (14.2) ms, full list 16.1 (15.4), by quantity 14.4 (13.7), by sales 334.4 (331.2), usage 338.1
// (333.2), low stock 90.4 (89.5), the busiest item's movement (67 lines) 201.7 (173.0), all met; (b) 0.55 us a row,
// met; (c) the full list's first frame 19.0 ms against the dashboard's 17.5 (ratio 1.09), met; (d) the busiest
// month (27 lines) 15.5 ms against 10 lines' 14.5 (ratio 1.07), met; (e) "Show 10 more" (144 rows) 2.2 ms (max 4.3),
// "Show more items" (200 rows) 3.1 ms, met.
//   bench_stock_dashboard   (VELMORA_BENCH_RUNS: runs per figure, 5 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_app.h"
#include "bench_cloud.h"
#include "bench_kit.h"
#include "kits/qb/stock_dashboard_api.h"
#include "kits/qb/stock_usage_api.h"
#include "kits/qb/low_stock_api.h"
#include "final/stock_dashboard/screens/stock_dashboard_screens.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/support/qml_harness.h"

#include <QFile>
#include <QQuickWindow>
#include <QTemporaryDir>
#include "final/stock_dashboard/screens/stock_dashboard_screen_ids.h"
#include "final/home/home_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace {

using namespace home_books_cloud;
using namespace Qt::StringLiterals;
using namespace bench_kit;

using Cloud = bench_cloud::SyncedCloud<HomeBooksCloud>;

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  const auto [runs, size] = bench_kit::asked(5);
  auto [cloud, books] = bench_books::putIntoNewCloud<Cloud>(size, true);
  const QDate last = day(books.company.endingAt);
  StockDashboardApi::Ask ask;
  ask.companyGuid = qs(books.company.guid);
  ask.fromDate = qs(ymd(QDate(last.month() >= 4 ? last.year() : last.year() - 1, 4, 1)));
  ask.toDate = qs(books.company.endingAt);
  ask.asOnDate = ask.toDate;

  struct Route {
    const char* name;
    QString sort;
    bool all;
    std::vector<double> ms;
  };
  std::vector<Route> routes{{"dashboard", u"high_value"_s, false, {}},
                            {"full list", u"low_value"_s, true, {}},
                            {"by quantity", u"high_qty"_s, false, {}},
                            {"by sales", u"high_selling"_s, false, {}}};
  Json full;
  for (int r = 0; r < runs; ++r)
    for (Route& route : routes) {
      StockDashboardApi::Ask a = ask;
      a.sort = route.sort;
      a.all = route.all;
      QElapsedTimer t;
      t.start();
      Json reply = testing_support::run(StockDashboardApi().read(a));
      route.ms.push_back(msSince(t));
      if (route.all) full = std::move(reply);
    }

  StockUsageApi::Ask usage{ask.companyGuid, ask.fromDate, ask.toDate, u"fast"_s, std::nullopt};
  usage.unit = QString::fromStdString(testing_support::run(StockUsageApi().read(usage))["units"][0]["unit"].get<std::string>());
  std::vector<double> usageMs;
  for (int r = 0; r < runs; ++r) {
    QElapsedTimer t;
    t.start();
    testing_support::run(StockUsageApi().read(usage));
    usageMs.push_back(msSince(t));
  }

  // The low-stock list of the last quarter, and the movement of its busiest item.
  const QString quarterFrom = qs(ymd(last.addMonths(-3).addDays(1)));
  std::map<std::string, int> lineCount;
  for (const sb::Voucher& v : books.vouchers)
    if (!v.isCancelled && !v.isOptional && !v.isDeleted && qs(v.date) >= quarterFrom && qs(v.date) <= ask.toDate)
      for (const sb::StockLine& l : v.stockLines) ++lineCount[l.itemName];
  const auto busiest = std::max_element(lineCount.begin(), lineCount.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
  QString busiestGuid;
  for (const sb::StockItem& i : books.stockItems)
    if (i.name == busiest->first) busiestGuid = qs(i.guid);
  std::vector<double> lowMs, movementMs;
  const LowStockApi low;
  for (int r = 0; r < runs; ++r) {
    QElapsedTimer t;
    t.start();
    testing_support::run(low.read(ask.companyGuid, quarterFrom, ask.toDate, u"low"_s, u"ascending"_s));
    lowMs.push_back(msSince(t));
    t.start();
    testing_support::run(low.movement(ask.companyGuid, quarterFrom, busiestGuid, ask.toDate));
    movementMs.push_back(msSince(t));
  }

  StockDashboardApi::Ask fullAsk = ask;
  fullAsk.sort = u"low_value"_s;
  fullAsk.all = true;
  const size_t rows = full["stock"]["rows"].size();
  std::vector<double> perRow;
  for (int r = 0; r < runs; ++r) {
    QElapsedTimer t;
    t.start();
    for (int k = 0; k < 20; ++k) StockDashboardApi::validate(full, fullAsk);
    perRow.push_back(double(t.nsecsElapsed()) / 1e3 / 20 / double(std::max<size_t>(1, rows)));
  }

  // The screens over the replies just read, handed back by a scripted call.
  registerStockDashboardScreens();
  StockDashboardApi::Ask tenAsk = ask;
  tenAsk.sort = u"high_value"_s;
  Json tenRows = testing_support::run(StockDashboardApi().read(tenAsk));
  std::map<QString, Json> replies{{u"getFinalStockDashboard"_s, tenRows}};
  bool answered = false;
  QElapsedTimer replied;
  std::map<std::string, Json> lowByTab;
  const CallRoutePtr route = makeCallRoute([&](QString name, Json params) -> QCoro::Task<Json> {
    Json out = name == u"getFinalLowStock"_s ? lowByTab.at(params["tab"].get<std::string>())
               : name == u"getFinalStockUsage"_s && !params.contains("unit") ? replies.at(u"usage without a unit"_s)
                                                                             : replies.at(name);
    answered = true;
    replied.start();
    co_return out;
  });
  struct Page {
    std::unique_ptr<QmlHarness> h;
    QObject* state = nullptr;
  };
  const auto load = [&](Page& pg, const char* view, QVariantMap p) {
    pg.h = std::make_unique<QmlHarness>();
    answered = false;
    p.insert(u"call"_s, QVariant::fromValue(route));
    pg.h->load(QUrl(u"qrc:/Velmora/Final/StockDashboard/"_s + QString::fromLatin1(view)), p, QSize(390, 844),
               [&](QObject* st) { pg.state = st; });
  };
  // From the reply handed back (or from `act` when nothing is asked) to the first frame drawn once `ready` holds.
  const auto firstFrame = [&](Page& pg, const std::function<void()>& act, const std::function<bool()>& ready, bool fromReply) {
    bool drawn = false;
    double ms = -1;
    QElapsedTimer since;
    const auto c = QObject::connect(pg.h->window(), &QQuickWindow::frameSwapped, pg.h->window(), [&] {
      if (!drawn && (!fromReply || answered) && ready()) {
        drawn = true;
        ms = msSince(fromReply ? replied : since);
      }
    });
    since.start();
    act();
    QElapsedTimer limit;
    limit.start();
    while (!drawn && limit.elapsed() < 60000) {
      pg.h->window()->update();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    QObject::disconnect(c);
    return ms;
  };
  const QVariantMap company{{u"companyGuid"_s, ask.companyGuid}, {u"companyName"_s, u"Sample Books"_s}, {u"fromYmd"_s, ask.fromDate},
                            {u"toYmd"_s, ask.toDate}};
  // (c) and (d) open their pages on the navigator, as the program does, in one window.
  QTemporaryDir hostDir;
  const QString hostPath = hostDir.filePath(u"Host.qml"_s);
  {
    QFile f(hostPath);
    f.open(QIODevice::WriteOnly);
    f.write("import QtQuick\nimport Velmora\nRectangle { NavigatorHost { anchors.fill: parent } }\n");
  }
  ScreenRegistry::registerPlaceholder(u"home"_s, u"Home"_s);
  Page host;
  host.h = std::make_unique<QmlHarness>();
  host.h->load(QUrl::fromLocalFile(hostPath), {}, QSize(390, 844));
  if (!host.h->window()) return std::fprintf(stderr, "the host did not load\n"), 1;
  Navigator::instance().open(u"home"_s, {});
  const auto shownState = [] {
    QObject* page = Navigator::instance().currentPage();
    return page ? page->property("screenState").value<QObject*>() : nullptr;
  };
  const auto leave = [&] {
    Navigator::instance().back();
    host.h->settleUntil([] { return Navigator::instance().currentId() == u"home"_s; }, 10000);
    host.h->settle(50);
  };
  // (c) The dashboard of ten rows and the full list of every row, each from its reply to the frame with its rows.
  const auto listFrame = [&](bool all) {
    replies[u"getFinalStockDashboard"_s] = all ? full : tenRows;
    const std::size_t n = (all ? full : tenRows)["stock"]["rows"].size();
    QVariantMap p = company;
    p.insert(u"initialSort"_s, all ? u"low_value"_s : u"high_value"_s);
    p.insert(u"all"_s, all);
    p.insert(u"call"_s, QVariant::fromValue(route));
    answered = false;
    const double ms = firstFrame(
        host, [&] { Navigator::instance().open(ScreenIds::stockDashboard, p); },
        [&] { auto* st = qobject_cast<StockDashboardScreenState*>(shownState()); return st && st->rowList().size() == n; }, true);
    leave();
    return ms;
  };
  std::vector<double> tenMs, fullMs;
  listFrame(false);  // the view's first compile
  for (int r = 0; r < runs; ++r) {
    tenMs.push_back(listFrame(false));
    fullMs.push_back(listFrame(true));
  }

  // (d) The busiest month of the busiest item's movement, all its movements, against the same month cut to ten lines.
  const Json movement = testing_support::run(low.movement(ask.companyGuid, quarterFrom, busiestGuid, ask.toDate));
  Json busiestMonth;
  for (const Json& m : movement["movement"]["months"])
    if (busiestMonth.is_null() || m["closing_rows"].size() > busiestMonth["closing_rows"].size()) busiestMonth = m;
  Json tenLines = busiestMonth;
  if (tenLines["closing_rows"].size() > 10) tenLines["closing_rows"].erase(tenLines["closing_rows"].begin() + 10, tenLines["closing_rows"].end());
  const auto monthFrame = [&](const Json& month) {
    QVariantMap p = company;
    p.insert(u"itemGuid"_s, busiestGuid);
    p.insert(u"itemName"_s, qs(busiest->first));
    p.insert(u"unit"_s, u"Nos"_s);
    p.insert(u"month"_s, QString::fromStdString(month.dump()));
    p.insert(u"series"_s, u"closing"_s);
    p.insert(u"call"_s, QVariant::fromValue(route));
    const double ms = firstFrame(
        host, [&] { Navigator::instance().open(ScreenIds::stockMovementMonth, p); },
        [&] { return qobject_cast<LowStockMonthScreenState*>(shownState()) != nullptr; }, false);
    leave();
    return ms;
  };
  std::vector<double> monthTenMs, monthAllMs;
  monthFrame(tenLines);
  for (int r = 0; r < runs; ++r) {
    monthTenMs.push_back(monthFrame(tenLines));
    monthAllMs.push_back(monthFrame(busiestMonth));
  }
  host.h.reset();

  // (e) "Show 10 more" on the low-stock tab with the most rows, and "Show more items" on usage.
  Json lowReply;
  QString lowTab;
  for (const char* tab : {"low", "nil", "negative"}) {
    Json r = testing_support::run(low.read(ask.companyGuid, quarterFrom, ask.toDate, QString::fromLatin1(tab), u"ascending"_s));
    lowByTab[tab] = r;
    if (lowReply.is_null() || r["rows"].size() > lowReply["rows"].size()) {
      lowReply = r;
      lowTab = QString::fromLatin1(tab);
    }
  }
  const Json usageReply = testing_support::run(StockUsageApi().read(usage));
  replies[u"getFinalStockUsage"_s] = usageReply;
  StockUsageApi::Ask noUnit = usage;
  noUnit.unit.reset();
  replies[u"usage without a unit"_s] = testing_support::run(StockUsageApi().read(noUnit));
  std::vector<double> moreMs, moreItemsMs;
  for (int r = 0; r < runs; ++r) {
    Page pg;
    QVariantMap p = company;
    p.insert(u"fromYmd"_s, quarterFrom);
    load(pg, "LowStockScreen.qml", p);
    auto* st = qobject_cast<LowStockScreenState*>(pg.state);
    if (!st || !pg.h->settleUntil([&] { return st->hasReply(); }, 60000)) return std::fprintf(stderr, "the low-stock page did not load\n"), 1;
    if (lowTab != u"low"_s) {
      st->chooseTab(lowTab);
      pg.h->settleUntil([&] { return st->hasReply() && st->tab() == lowTab; }, 60000);
    }
    pg.h->settle(50);
    if (st->moreShown()) {
      const std::size_t before = st->rowList().size();
      moreMs.push_back(firstFrame(pg, [&] { st->showMore(); }, [&] { return st->rowList().size() > before; }, false));
    }
  }
  for (int r = 0; r < runs; ++r) {
    Page pg;
    QVariantMap p = company;
    p.insert(u"mode"_s, u"fast"_s);
    load(pg, "StockUsageScreen.qml", p);
    auto* st = qobject_cast<StockUsageScreenState*>(pg.state);
    if (!st || !pg.h->settleUntil([&] { return st->hasReply(); }, 60000)) return std::fprintf(stderr, "the usage page did not load\n"), 1;
    pg.h->settle(50);
    if (st->moreShown()) {
      const std::size_t before = st->rowList().size();
      moreItemsMs.push_back(firstFrame(pg, [&] { st->showMore(); }, [&] { return st->rowList().size() > before; }, false));
    }
  }

  std::printf("(a) routes (goal < 1 s):");
  for (const Route& route : routes)
    std::printf(" %s %.1f ms (min %.1f) %s;", route.name, median(route.ms), *std::min_element(route.ms.begin(), route.ms.end()),
                verdict(median(route.ms) < 1000));
  std::printf(" usage (%s) %.1f ms (min %.1f) %s", qPrintable(*usage.unit), median(usageMs), *std::min_element(usageMs.begin(), usageMs.end()),
              verdict(median(usageMs) < 1000));
  std::printf("; low stock %.1f ms (min %.1f) %s; movement of %s (%d lines) %.1f ms (min %.1f) %s", median(lowMs),
              *std::min_element(lowMs.begin(), lowMs.end()), verdict(median(lowMs) < 1000), busiest->first.c_str(), busiest->second,
              median(movementMs), *std::min_element(movementMs.begin(), movementMs.end()), verdict(median(movementMs) < 1000));
  std::printf("\n(b) full list check: %.2f us a row (%zu rows) (goal < 2 us): %s\n", median(perRow), rows, verdict(median(perRow) < 2));
  std::printf("(c) first frame: the full list (%zu rows) %.1f ms, the dashboard (10 rows) %.1f ms, ratio %.2f (goal <= 2): %s\n", rows,
              median(fullMs), median(tenMs), median(fullMs) / median(tenMs), verdict(median(fullMs) <= 2 * median(tenMs)));
  std::printf("(d) \"All movements\" first frame: the busiest month (%zu lines) %.1f ms, 10 lines %.1f ms, ratio %.2f (goal <= 2): %s\n",
              busiestMonth["closing_rows"].size(), median(monthAllMs), median(monthTenMs), median(monthAllMs) / median(monthTenMs),
              verdict(median(monthAllMs) <= 2 * median(monthTenMs)));
  if (moreMs.empty())
    std::printf("(e) \"Show 10 more\": no tab holds more than 5 rows (%zu on %s), not measured; ", lowReply["rows"].size(), qPrintable(lowTab));
  else
    std::printf("(e) \"Show 10 more\" (%s, %zu rows) %.1f ms (max %.1f) %s; ", qPrintable(lowTab), lowReply["rows"].size(), median(moreMs),
                *std::max_element(moreMs.begin(), moreMs.end()), verdict(median(moreMs) < 16));
  if (moreItemsMs.empty())
    std::printf("\"Show more items\": %zu usage rows, not measured\n", usageReply["rows"].size());
  else
    std::printf("\"Show more items\" (%zu rows) %.1f ms (max %.1f) %s\n", usageReply["rows"].size(), median(moreItemsMs),
                *std::max_element(moreItemsMs.begin(), moreItemsMs.end()), verdict(median(moreItemsMs) < 16));
  return 0;
}
