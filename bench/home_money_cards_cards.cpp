// The home money cards' first frame of figures, small books against large: cash-on-hand, money flow, stock,
// the highlights strip, top sellers and the outstanding card. Each size goes into the cloud stand-in's
// PostgreSQL as a sync sends it; each card's replies are fetched once, then the program alone is timed: from
// the inputs to the checked state and every text and row the card shows. The stock card is asked for a
// mid-month day, so the stand-in works the closing out from the stock lines.
// Goal: each card at most twice its time on the small books. The top sellers and outstanding cards are timed
// twice: with the read cache empty, reading the replies to the card's own calls into their snapshots (the
// card asks for the rows it shows, with the whole lists' totals and counts; the whole reads of every ranked
// row and every party grow with the rows and have their own goal, under 5 us a row, in
// bench_home_money_cards), and with the snapshots already in the shared read cache (as after the home page's
// warm-up read). The outstanding card's two sizes are timed in turn, run by run, once both are set up (they
// were timed in blocks a minute apart, the large one just after its sync, so a change of load between them
// fell on one side: 2.23 times once on a loaded machine). Five runs on two bench cores of the shared machine
// (min / median / max of the ratios), reading the replies: in blocks 0.93 / 1.31 / 1.92, in turn 0.81 / 0.86 /
// 0.88 (small 126-143 us, large 108-118 us); snapshots kept: in blocks 1.04 / 1.13 / 1.87, in turn 1.10 / 1.11
// / 1.11 (goal at most 2): met.
//
//   bench_home_money_cards_cards   (VELMORA_BENCH_RUNS: runs per figure, 25 by default)
#include "app_state/app_date_range.h"
#include "bench_kit.h"
#include "kits/report/onb_preload.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/ingest/home_money_routes.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "standins/tally/tally_parse_render.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "widgets/dashboard_cards/dashboard_money_cards_state.h"
#include "widgets/dashboard_cards/money_flow_trend_card_state.h"
#include "widgets/home/home_money_cards_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

struct Cloud final : SalesBillCloud {
  Cloud() {
    cloud_standin::registerCashBankRoutes(standin, cloud, std::make_shared<cloud_standin::CashBankSwitches>());
    cloud_standin::registerSalesDashboardRoutes(standin, cloud);
    cloud_standin::registerHomeMoneyRoutes(standin, cloud);
  }
  void TestBody() override {}
  void setNow(const QDateTime& t) { clock.setNow(t); }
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

// Each distinct call asked of the stand-in once. Later runs take a copy made before the clock started, moved
// out as a parsed reply would be, so the timing holds the program's work and not the bench's copying. A plain
// coroutine, so what it uses after a wait lives in its own frame rather than in a lambda that may be gone.
struct Kept {
  Json master;
  std::vector<Json> copies;
};
using KeptReplies = std::map<std::string, Kept>;

QCoro::Task<Json> keptCall(Cloud* cloud, KeptReplies* kept, QString name, std::optional<Json> args) {
  const std::string key = name.toStdString() + ' ' + (args ? args->dump() : std::string());
  auto it = kept->find(key);
  if (it == kept->end()) {
    auto call = cloud->client->rpc(std::move(name), std::move(args));
    Json reply = co_await std::move(call);
    it = kept->emplace(key, Kept{std::move(reply), {}}).first;
  }
  if (!it->second.copies.empty()) {
    Json reply = std::move(it->second.copies.back());
    it->second.copies.pop_back();
    co_return reply;
  }
  Json copy = it->second.master;
  co_return copy;
}

CallRoutePtr keptReplies(Cloud& cloud, KeptReplies& kept) {
  return makeCallRoute([c = &cloud, k = &kept](QString name, Json args) {
    return keptCall(c, k, std::move(name), std::optional<Json>(std::move(args)));
  });
}

// A copy of every kept reply for each of the next `runs` runs.
void prime(KeptReplies& kept, int runs) {
  for (auto& [key, k] : kept) k.copies.assign(size_t(runs), k.master);
}

void waitUntil(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents();
}

// The strip's outside: no local copy, a trading company, and its reads over the kept replies.
struct StripServices final : HomeUspStripServices {
  explicit StripServices(CallRoutePtr rpc) : rpc(std::move(rpc)) {}
  QCoro::Task<bool> hasLocalCopy(QString) override { co_return false; }
  QCoro::Task<std::optional<CompanyType>> companyType(QString) override { co_return CompanyType::trading; }
  std::shared_ptr<OnbRemoteDb> db(const QString& g) override { return std::make_shared<OnbRemoteDb>(g, rpc, rpc); }
  CallRoutePtr rpc;
};

struct Figures {
  double cashUs = 0, flowUs = 0, stripUs = 0, topUs = 0, outstandingUs = 0, topKeptUs = 0, outstandingKeptUs = 0;
  size_t vouchers = 0;
};

// One size's outstanding card over its kept replies, held after measure() so that both sizes' cards can be
// timed in turn: the stand-in and the kept replies stay alive with it.
struct OutstandingRig {
  std::unique_ptr<Cloud> cloud;
  std::unique_ptr<KeptReplies> kept = std::make_unique<KeptReplies>();
  CallRoutePtr rpc;
  QString company;
  QDate from, last;
  // One card, from its start to every figure it shows read; the shared read cache emptied first when `cold`.
  void card(bool cold) const {
    AppDateRange::set(from, last);
    if (cold) OnbPreload::reset();
    HomeOutstandingCardState card;
    card.setRpc(rpc);
    card.setCompanyGuid(company);
    card.start();
    waitUntil([&] { return card.sideDone(OnbOsSide::receivable) && card.sideDone(OnbOsSide::payable); });
    if (card.status() != ScreenState::Status::Loaded) std::printf("  outstanding: not loaded\n");
    (void)card.tiles(), (void)card.ageingTitle(), (void)card.bands(), (void)card.biggest();
  }
};

Figures measure(sb::Size size, int runs, OutstandingRig* rig = nullptr) {
  auto own = std::make_unique<Cloud>();
  Cloud& cloud = *own;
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
    while (card.status() == ScreenState::Status::Loading || card.status() == ScreenState::Status::Idle)
      QCoreApplication::processEvents();
    if (card.status() != ScreenState::Status::Loaded) std::printf("  cash-on-hand: %s\n", qPrintable(card.lastError()));
    (void)card.badge(), (void)card.heroCaption(), (void)card.days(), (void)card.rows();
  });
  f.flowUs = medianUs(runs, [&] {
    MoneyFlowTrendCardState card;
    card.setRpc(route);
    card.setShown(true);
    card.setInputs(qs(company), qs(from), qs(to), ++token);
    while (card.status() == ScreenState::Status::Loading || card.status() == ScreenState::Status::Idle)
      QCoreApplication::processEvents();
    if (card.status() != ScreenState::Status::Loaded) std::printf("  money flow: %s\n", qPrintable(card.lastError()));
    (void)card.badge(), (void)card.caption(), (void)card.moneyIn(), (void)card.moneyOut();
  });

  // The your-money cards read as of the books' last day.
  const QDate last = QDate::fromString(qs(books.company.endingAt), QStringLiteral("yyyyMMdd"));
  cloud.setNow(QDateTime(last, QTime(6, 0), Qt::UTC));
  AppDateRange::set(QDate::fromString(qs(from), QStringLiteral("yyyyMMdd")), last);
  OutstandingRig local;
  OutstandingRig& r = rig ? *rig : local;
  KeptReplies& kept = *r.kept;
  const CallRoutePtr rpc = keptReplies(cloud, kept);
  f.stripUs = medianUs(runs, [&] {
    OnbPreload::reset();
    HomeUspStripState strip;
    strip.setServices(std::make_shared<StripServices>(rpc));
    strip.setCompanyGuid(qs(company));
    strip.start();
    waitUntil([&] { return strip.companyType().has_value(); });
    if (!strip.sales()) std::printf("  strip: no sales reader\n");
  });
  OnbSalesRepository sales(std::make_shared<OnbRemoteDb>(qs(company), rpc, rpc));
  bool cold = true;
  const auto topSellers = [&] {
    if (cold) OnbPreload::reset();
    HomeTopSellersCardState card;
    card.setSales(&sales);
    card.setCompanyGuid(qs(company));
    card.setCompanyType(CompanyType::trading);
    card.start();
    waitUntil([&] { return card.status() != ScreenState::Status::Loading && card.status() != ScreenState::Status::Idle; });
    if (card.status() != ScreenState::Status::Loaded) std::printf("  top sellers: %s\n", qPrintable(card.message()));
    (void)card.title(), (void)card.rows(), (void)card.footnote();
  };
  topSellers();  // fetches the replies once
  prime(kept, runs);
  f.topUs = medianUs(runs, topSellers);
  // As on the home page after the dashboard's warm-up: the snapshot is already in the shared read cache.
  cold = false;
  topSellers();
  f.topKeptUs = medianUs(runs, topSellers);
  r.rpc = rpc;
  r.company = qs(company);
  r.from = QDate::fromString(qs(from), QStringLiteral("yyyyMMdd"));
  r.last = last;
  r.card(true);  // fetches the replies once
  OnbPreload::reset();
  r.cloud = std::move(own);
  return f;
}

// The outstanding card on both sizes, taken in turn run by run so that a change in the machine's load while
// they run weighs on both sides of the ratio alike: with the read cache empty (reading the kept replies into
// the snapshots), and with this size's snapshots already in the cache (read once, untimed, just before).
void timeOutstanding(OutstandingRig* rigs[2], Figures* figures[2], int runs) {
  for (int k = 0; k < 2; ++k) prime(*rigs[k]->kept, 2 * runs + 2);
  std::vector<double> coldUs[2], keptUs[2];
  const auto timed = [](const OutstandingRig& rig, bool cold) {
    QElapsedTimer t;
    t.start();
    rig.card(cold);
    return double(t.nsecsElapsed()) / 1e3;
  };
  for (int i = 0; i < runs; ++i)
    for (int k = 0; k < 2; ++k) coldUs[k].push_back(timed(*rigs[k], true));
  for (int i = 0; i < runs; ++i)
    for (int k = 0; k < 2; ++k) {
      rigs[k]->card(true);
      keptUs[k].push_back(timed(*rigs[k], false));
    }
  OnbPreload::reset();
  for (int k = 0; k < 2; ++k) {
    std::sort(coldUs[k].begin(), coldUs[k].end());
    std::sort(keptUs[k].begin(), keptUs[k].end());
    figures[k]->outstandingUs = coldUs[k][coldUs[k].size() / 2];
    figures[k]->outstandingKeptUs = keptUs[k][keptUs[k].size() / 2];
  }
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
    while (card.status() == ScreenState::Status::Loading || card.status() == ScreenState::Status::Idle)
      QCoreApplication::processEvents();
    if (card.status() != ScreenState::Status::Loaded) std::printf("  stock: %s\n", qPrintable(card.lastError()));
    (void)card.badge(), (void)card.heroValue(), (void)card.heroCaption(), (void)card.note(), (void)card.rows();
  });
  return {us, routeMs};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = bench_kit::runsAsked(25);
  (void)measure(sb::Size::Small, runs);  // warms the code paths, so neither size pays for the first calls
  OutstandingRig smallRig, largeRig;
  Figures small = measure(sb::Size::Small, runs, &smallRig);
  Figures large = measure(sb::Size::Large, runs, &largeRig);
  OutstandingRig* rigs[2] = {&smallRig, &largeRig};
  Figures* figures[2] = {&small, &large};
  timeOutstanding(rigs, figures, runs);
  largeRig.cloud.reset();
  smallRig.cloud.reset();
  std::printf("vouchers: small %zu, large %zu\n", small.vouchers, large.vouchers);
  for (const auto& [name, s, l] : {std::tuple{"cash-on-hand", small.cashUs, large.cashUs},
                                   std::tuple{"money flow", small.flowUs, large.flowUs},
                                   std::tuple{"highlights strip", small.stripUs, large.stripUs},
                                   std::tuple{"top sellers (reading the replies)", small.topUs, large.topUs},
                                   std::tuple{"top sellers (snapshot kept)", small.topKeptUs, large.topKeptUs},
                                   std::tuple{"outstanding (reading the replies)", small.outstandingUs, large.outstandingUs},
                                   std::tuple{"outstanding (snapshots kept)", small.outstandingKeptUs, large.outstandingKeptUs}})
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
