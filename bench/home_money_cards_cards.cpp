// The cash-on-hand and money-flow cards' first frame of figures, small books against large. Each size goes
// into the cloud stand-in's PostgreSQL as a sync sends it; each card's replies are fetched once, then the
// program alone is timed: from the inputs to the checked state and every text and row the card shows.
// Goal: each card at most twice its time on the small books. Last run (load about 9 on shared cores):
// cash-on-hand 37.1 us small, 46.0 us large (1.24 times, met); money flow 24.4 us, 27.9 us (1.14 times, met).
// The stock card on a mid-month day (load 9.5 before, 15.1 after): 89.9 us small, 91.8 us large (1.02 times,
// met); the stand-in's two answers 21 ms small, 234 ms large.
//
//   bench_home_money_cards_cards   (VELMORA_BENCH_RUNS: runs per figure, 25 by default)
#include "services/tally/tally_xml_parser.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/tally/tally_parse_render.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "widgets/dashboard_cards/dashboard_money_cards_state.h"
#include "widgets/dashboard_cards/money_flow_trend_card_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

struct Cloud final : SalesBillCloud {
  Cloud() { cloud_standin::registerCashBankRoutes(standin, cloud, std::make_shared<cloud_standin::CashBankSwitches>()); }
  void TestBody() override {}
  Json ask(Json args) { return run(client->rpc(QStringLiteral("getFinalBusinessQuestion"), std::move(args))); }
};

double medianUs(int runs, const std::function<void()>& body) {
  std::vector<double> us;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    body();
    us.push_back(double(t.nsecsElapsed()) / 1e3);
  }
  std::sort(us.begin(), us.end());
  return us[us.size() / 2];
}

struct Figures {
  double cashUs = 0, flowUs = 0;
  size_t vouchers = 0;
};

Figures measure(sb::Size size, int runs) {
  Cloud cloud;
  const sb::Books books = sb::generate(3, size);
  cloud.company = qs(books.company.guid);
  cloud.uploadMasters(books);
  cloud.uploadVouchers(books);
  const std::string company = books.company.guid, from = books.company.startingFrom;
  const std::string to = json::toStd(QDate::fromString(qs(from), QStringLiteral("yyyyMMdd")).addYears(1).addDays(-1).toString(QStringLiteral("yyyyMMdd")));
  const Json bank = cloud.ask({{"report_id", "bank.accounts_od_balances.v1"}, {"company_guid", company}, {"as_on", to}});
  const Json cash = cloud.ask({{"report_id", "cash.balances.v1"}, {"company_guid", company}, {"as_on", to}});
  const Json flow = cloud.ask({{"report_id", "cash_bank.period_summary.v1"}, {"company_guid", company}, {"from_date", from},
                               {"to_date", to}, {"money_scope", "all"}});
  const CallRoutePtr route = makeCallRoute([&](QString, Json p) -> QCoro::Task<Json> {
    const QString id = json::textOf(p, "report_id");
    co_return id == u"cash.balances.v1" ? cash : id == u"cash_bank.period_summary.v1" ? flow : bank;
  });
  Figures f;
  f.vouchers = books.vouchers.size();
  int token = 0;
  f.cashUs = medianUs(runs, [&] {
    CashOnHandCardState card;
    card.setRpc(route);
    card.setOpen({});
    card.setShown(true);
    card.setInputs(qs(company), QStringLiteral("Co"), qs(to), ++token);
    while (card.view() == u"loading") QCoreApplication::processEvents();
    if (card.view() != u"card") std::printf("  cash-on-hand: %s\n", qPrintable(card.lastError()));
    (void)card.badge(), (void)card.heroCaption(), (void)card.days(), (void)card.rows();
  });
  f.flowUs = medianUs(runs, [&] {
    MoneyFlowTrendCardState card;
    card.setRpc(route);
    card.setShown(true);
    card.setInputs(qs(company), qs(from), qs(to), ++token);
    while (card.view() == u"loading") QCoreApplication::processEvents();
    if (card.view() != u"chart") std::printf("  money flow: %s\n", qPrintable(card.lastError()));
    (void)card.badge(), (void)card.caption(), (void)card.moneyIn(), (void)card.moneyOut();
  });
  return f;
}

// The stock card's first frame on a mid-month day of the books' last month, so the stand-in moves the
// month-end closing by the stock lines since. Also gives the stand-in's time for its two answers (ms).
std::pair<double, double> stockFirstFrame(sb::Size size, int runs) {
  Cloud cloud;
  const sb::Books books = sb::generate(3, size);
  const QString co = qs(books.company.guid);
  cloud.company = co;
  cloud.uploadMasters(books);
  testing_support::run(cloud.service->syncStockItemModels(TallyXmlParser::parseStockItems(qs(tally_render::stockItems(books))), co));
  cloud.uploadVouchers(books);
  // The month-end closings the connector sends, one row per item and month.
  QList<StockItemClosingData> closings;
  QStringList guids;
  for (const sb::StockItem& it : books.stockItems) guids << qs(it.guid);
  for (QDate m = QDate::fromString(qs(books.company.startingFrom), u"yyyyMMdd"_s); m <= QDate::fromString(qs(books.company.endingAt), u"yyyyMMdd"_s);
       m = m.addMonths(1)) {
    const QDate end(m.year(), m.month(), m.daysInMonth());
    const std::vector<sb::ItemClosing> c = sb::stockClosings(books, json::toStd(end.toString(u"yyyyMMdd"_s)));
    for (size_t i = 0; i < c.size(); ++i)
      closings << StockItemClosingData{guids[qsizetype(i)], double(c[i].rate) / 100, double(c[i].quantity) / 1000,
                                       double(c[i].value) / 100, end.toString(u"yyyyMMdd"_s)};
  }
  testing_support::run(cloud.service->syncStockItemClosingModels(guids, closings, co, std::nullopt));
  const QDate last = QDate::fromString(qs(books.company.endingAt), u"yyyyMMdd"_s);
  const std::string day = json::toStd(QDate(last.year(), last.month(), 15).toString(u"yyyyMMdd"_s));
  QElapsedTimer routeTime;
  routeTime.start();
  const Json headline = testing_support::run(cloud.client->rpc(u"getFinalStockHeadline"_s, Json{{"companyGuid", books.company.guid}, {"asOnDate", day}}));
  const Json items = testing_support::run(cloud.client->rpc(u"getFinalStockMoneyItems"_s,
                                                 Json{{"companyGuid", books.company.guid}, {"asOnDate", day}, {"search", ""},
                                                      {"offset", 0}, {"pageSize", 3}, {"sort", "high_value"}}));
  const double routeMs = double(routeTime.nsecsElapsed()) / 1e6;
  const CallRoutePtr route = makeCallRoute([&](QString name, Json) -> QCoro::Task<Json> {
    co_return name == u"getFinalStockHeadline" ? headline : items;
  });
  int token = 0;
  const double us = medianUs(runs, [&] {
    StockMoneyCardState card;
    card.setRpc(route);
    card.setOpen({});
    card.setShown(true);
    card.setInputs(co, qs(day), QStringLiteral("Co"), qs(books.company.startingFrom), qs(day), ++token);
    while (card.view() == u"loading") QCoreApplication::processEvents();
    if (card.view() != u"card") std::printf("  stock: %s\n", qPrintable(card.lastError()));
    (void)card.badge(), (void)card.heroValue(), (void)card.heroCaption(), (void)card.note(), (void)card.rows();
  });
  return {us, routeMs};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = std::max(1, qEnvironmentVariableIsSet("VELMORA_BENCH_RUNS") ? qEnvironmentVariableIntValue("VELMORA_BENCH_RUNS") : 25);
  (void)measure(sb::Size::Small, runs);  // warms the code paths, so neither size pays for the first calls
  const Figures small = measure(sb::Size::Small, runs);
  const Figures large = measure(sb::Size::Large, runs);
  std::printf("vouchers: small %zu, large %zu\n", small.vouchers, large.vouchers);
  for (const auto& [name, s, l] : {std::tuple{"cash-on-hand", small.cashUs, large.cashUs},
                                   std::tuple{"money flow", small.flowUs, large.flowUs}})
    std::printf("%s first frame: small %.1f us, large %.1f us, %.2f times (goal at most 2): %s\n", name, s, l, l / s,
                l <= 2 * s ? "met" : "NOT met");
  const auto [stockSmall, routeSmall] = stockFirstFrame(sb::Size::Small, runs);
  const auto [stockLarge, routeLarge] = stockFirstFrame(sb::Size::Large, runs);
  std::printf("stock first frame: small %.1f us, large %.1f us, %.2f times (goal at most 2): %s; stand-in's two answers "
              "mid-month %.0f ms small, %.0f ms large\n",
              stockSmall, stockLarge, stockLarge / stockSmall, stockLarge <= 2 * stockSmall ? "met" : "NOT met", routeSmall,
              routeLarge);
  return 0;
}
