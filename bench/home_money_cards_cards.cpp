// The cash-on-hand and money-flow cards' first frame of figures, small books against large. Each size goes
// into the cloud stand-in's PostgreSQL as a sync sends it; each card's replies are fetched once, then the
// program alone is timed: from the inputs to the checked state and every text and row the card shows.
// Goal: each card at most twice its time on the small books. Last run (load about 9 on shared cores):
// cash-on-hand 37.1 us small, 46.0 us large (1.24 times, met); money flow 24.4 us, 27.9 us (1.14 times, met).
//
//   bench_home_money_cards_cards   (VELMORA_BENCH_RUNS: runs per figure, 25 by default)
#include "standins/cloud/ingest/cash_bank_routes.h"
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
  return 0;
}
