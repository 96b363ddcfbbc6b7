// The prebuild over the medium books synced in full from the Tally stand-in, as on 15 Mar 2025: the run's
// decks, built out of sight by the app's host, leave the answers of every money deck in the prepared set,
// and the phone, opening each deck on the same day, reads them from that set alone (the sales dashboard,
// which is never prepared, from the cloud), with the figures the cloud gives them when asked directly.
#include "screens/onb_decks/onb_deck_screens.h"
#include "screens/onb_decks/onb_swipe_burn.h"
#include "screens/onb_decks/onb_swipe_chase.h"
#include "screens/onb_decks/onb_swipe_outstanding.h"
#include "screens/onb_decks/onb_swipe_runway.h"
#include "screens/onb_decks/onb_swipe_sales.h"

#include "core/clock.h"
#include "core/json.h"
#include "core/shared_outcome.h"
#include "kits/report/onb_burn_repository.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_remote_db.h"
#include "kits/report/onb_runway_host.h"
#include "kits/report/onb_sales_repository.h"
#include "kits/report/views/onb_home_screen.h"
#include "kits/report/views/onb_motion.h"
#include "platform/secure_store.h"
#include "services/deck_answers/deck_answer_set.h"
#include "services/deck_answers/deck_prebuild.h"
#include "services/sync/sync_logger.h"
#include "services/sync/sync_service.h"
#include "services/tally/tally_service.h"
#include "standins/cloud/ingest/read_query_route.h"
#include "standins/tally/tally_standin.h"
#include "tests/support/standin_books.h"
#include "tests/question_bank/medium_books_groups.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/prebuild_run.h"
#include "utils/app_config.h"

#include <cmath>
#include <gtest/gtest.h>

namespace money_decks_prebuild_test {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

std::int64_t paise(double v) { return std::llround(v * 100); }

class MoneyDecksPrebuild : public SalesBillCloud {
 protected:
  MoneyDecksPrebuild() {
    cloud_standin::wireRoutes(standin, routes,
                              {"companies", "home_money", "receivables_questions", "deck_answers", "sales_dashboard",
                               "cash_bank", "outflow"});
    // As the stand-in's own start wires it: the workspace that synced a company holds it.
    routes.workspaces->companyHolder = [s = store.get()](const std::string& guid) { return s->holderOf(guid); };
    cloud_standin::registerReadQueryRoute(standin, cloud);
    clock.setNow(QDateTime(QDate(2025, 3, 15), QTime(6, 0), Qt::UTC));
    Clock::setInstance(&clock);
    OnbPreload::reset();
    OnbRunwayHost::burn().clear();
    OnbRunwayHost::outflow().clear();
  }
  ~MoneyDecksPrebuild() override {
    OnbPreload::reset();
    OnbRunwayHost::burn().clear();
    OnbRunwayHost::outflow().clear();
    Clock::setInstance(nullptr);
    prefs.remove(AppConfig::kTallyUrlKey);
    run(AppConfig::load());
  }

  // A full sync from the Tally stand-in that ends as the app's does: the deck prebuild through the host.
  void syncFromTally(const sb::Books& books) {
    company = qs(books.company.guid);
    const auto failure = standin_books::syncFromStandin(books, *service, prefs, logPath(), true);
    ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
  }
  QString logPath() const { return home.path() + u"/synctime.md"_s; }

  CallRoutePtr viaCloud() {
    return makeCallRoute([c = client.get()](QString name, Json args) -> QCoro::Task<Json> {
      auto call = c->rpc(std::move(name), std::move(args));
      co_return co_await std::move(call);
    });
  }

  // Every deck opened over `route` as the deck home opens it; the figures each shows.
  struct Figures {
    double receivable = 0, payable = 0, burn = 0, outflow = 0, sales = 0;
    qint64 chaseRows = 0, outflowLines = 0;
    bool operator==(const Figures&) const = default;
  };
  // The read cache is the caller's to reset: a prepared set answers only until it is next refreshed.
  Figures open(const CallRoutePtr& route) {
    const OnbHostWiring wiring = wireOnbRunway(route);
    const auto db = std::make_shared<OnbRemoteDb>(company, route, route);
    const auto until = [](auto&& done) { testing_support::pumpUntil(done, std::chrono::seconds(60)); };
    Figures f;
    for (const char* side : {"receivable", "payable"}) {
      OnbOutstandingSwipeState d;
      d.setDatabase(db);
      d.setCompanyGuid(company);
      d.setSideText(QString::fromLatin1(side));
      d.setShown(true);
      d.start();
      until([&] { return d.body() != OnbOutstandingSwipeState::Body::Loading; });
      EXPECT_EQ(d.body(), OnbOutstandingSwipeState::Body::Loaded) << side;
      if (d.body() != OnbOutstandingSwipeState::Body::Loaded) continue;
      (side[0] == 'r' ? f.receivable : f.payable) = d.shown()->total;
    }
    {
      OnbChaseSwipeState d;
      d.setDatabase(db);
      d.setCompanyGuid(company);
      d.setShown(true);
      d.start();
      until([&] { return d.body() != OnbChaseSwipeState::Body::Loading; });
      EXPECT_EQ(d.body(), OnbChaseSwipeState::Body::Boxes);
      if (d.body() == OnbChaseSwipeState::Body::Boxes) f.chaseRows = qint64(d.rows()->rows.size());
    }
    {
      OnbBurnSwipeState d;
      d.setRepository(std::make_shared<OnbBurnRepository>(db));
      d.setCompanyGuid(company);
      d.start();
      until([&] { return d.body() != OnbBurnSwipeState::Body::Loading && !d.busy(); });
      EXPECT_EQ(d.body(), OnbBurnSwipeState::Body::Loaded);
      if (d.snapshot()) {
        EXPECT_TRUE(d.snapshot()->fromServer) << "read through the burn loader";
        f.burn = d.snapshot()->totalBurn;
      }
    }
    {
      OnbRunwaySwipeState d;
      d.setCompanyGuid(company);
      d.start();
      until([&] { return d.body() != OnbRunwaySwipeState::Body::Loading; });
      EXPECT_EQ(d.body(), OnbRunwaySwipeState::Body::Loaded);
      if (d.snapshot()) f.outflow = d.shownTotal(), f.outflowLines = qint64(d.snapshot()->items.size());
    }
    {
      OnbSalesRepository repo(db);
      OnbSalesSwipeState d;
      d.setRepository(&repo);
      d.setCompanyGuid(company);
      d.start();
      until([&] { return d.body() != OnbSalesSwipeState::Body::Skeleton; });
      EXPECT_EQ(d.body(), OnbSalesSwipeState::Body::Cards);
      if (const OnbSalesSnapshot* s = d.shown()) f.sales = s->netSales;
    }
    return f;
  }

  MemorySecureStore secrets;
  ScopedSecureStore scopedSecrets{secrets};
  FakeClock clock;
};

TEST_F(MoneyDecksPrebuild, DeckPrebuildFillsEveryMoneyDeck) {
  registerOnbDeckScreens();
  registerOnbDeckPlaceholders();
  OnbMotion::setAnimationsOff(true);
  ClockFollowingRealTime ticking(clock);
  QmlHarness h;
  ASSERT_NE(h.load(QUrl(u"qrc:/Velmora/Report/DeckPrebuildHost.qml"_s), {}, QSize(200, 200)), nullptr);

  syncFromTally(qb_books::mediumBooks());
  if (HasFatalFailure()) return;
  expectCleanPrebuildLog(logPath());
  if (HasFatalFailure()) return;
  QSet<QString> prepared;
  QSet<QString> reports;
  for (const auto& req : standin.requests()) {
    if (req.path != "/v1/rpc/prebuildDeckAnswer") continue;
    const Json body = req.json();
    prepared << json::string(body, "method").value_or(QString());
    if (const Json* b = json::object(body, "body")) reports << json::string(*b, "report_id").value_or(QString());
  }
  // Receivables, Payables and Chase list; the Burn Report's payment answers; the Outflow read; the sales
  // deck's SQL.
  for (const char* method : {"getFinalReceivablesDashboard", "getFinalReceivablesAgeing", "getFinalPayablesDashboard",
                             "getFinalBusinessQuestionExport", "getFinalBusinessQuestion", "getOnbOutflow", "runReadQuery"})
    EXPECT_TRUE(prepared.contains(QString::fromLatin1(method))) << method;
  EXPECT_TRUE(reports.contains(u"cash_bank.payment_purpose.v1"_s));
  EXPECT_TRUE(reports.contains(u"cash_bank.cash_spent.v1"_s));
  h.settle(50);
  ticking.stop();

  // The phone, the same day: one call for the set, then every deck from it and the cloud no more.
  standin.clearRequests();
  OnbPreload::reset();
  OnbPreload::enterCompany(company);
  auto set = run(DeckAnswerSet::fetch(company, viaCloud()));
  ASSERT_TRUE(set);
  EXPECT_GT(set->length(), 0);
  QStringList fallbacks;
  const CallRoutePtr phone = answeringFrom(
      SharedOutcome<std::shared_ptr<DeckAnswerSet>>::start(
          [](std::shared_ptr<DeckAnswerSet> s) -> QCoro::Task<std::shared_ptr<DeckAnswerSet>> { co_return s; }(set)),
      makeCallRoute([&fallbacks, cloud = viaCloud()](QString name, Json args) -> QCoro::Task<Json> {
        fallbacks << name;
        auto call = cloud->call(std::move(name), std::move(args));
        co_return co_await std::move(call);
      }));
  int calls = 0;
  const Figures fromSet = open(makeCallRoute([&calls, phone](QString name, Json args) -> QCoro::Task<Json> {
    ++calls;
    auto call = phone->call(std::move(name), std::move(args));
    co_return co_await std::move(call);
  }));
  // The sales dashboard is read as itself, in the prebuild as on the phone; every other read came from the set.
  EXPECT_EQ(fallbacks, QStringList{u"getFinalSalesDashboard"_s}) << fallbacks.join(u", "_s).toStdString();
  QStringList paths;
  for (const auto& req : standin.requests()) paths << QString::fromLatin1(req.path);
  EXPECT_EQ(paths, (QStringList{u"/v1/rpc/getDeckAnswers"_s, u"/v1/rpc/getFinalSalesDashboard"_s})) << paths.join(u", "_s).toStdString();
  EXPECT_GT(calls, 8) << "two outstanding sides with their ages, the chase list, the burn reads, the outflow";
  EXPECT_EQ(set->hits(), calls - 1);

  // The same decks asked of the cloud directly show the same figures.
  OnbPreload::reset();
  OnbPreload::enterCompany(company);
  const Figures direct = open(viaCloud());
  EXPECT_GT(paise(direct.receivable), 0);
  EXPECT_GT(paise(direct.payable), 0);
  EXPECT_GT(paise(direct.burn), 0);
  EXPECT_GT(paise(direct.outflow), 0);
  EXPECT_GT(paise(direct.sales), 0);
  EXPECT_GT(direct.chaseRows, 0);
  EXPECT_EQ(paise(fromSet.receivable), paise(direct.receivable));
  EXPECT_EQ(paise(fromSet.payable), paise(direct.payable));
  EXPECT_EQ(paise(fromSet.burn), paise(direct.burn));
  EXPECT_EQ(paise(fromSet.outflow), paise(direct.outflow));
  EXPECT_EQ(paise(fromSet.sales), paise(direct.sales));
  EXPECT_EQ(fromSet.chaseRows, direct.chaseRows);
  EXPECT_EQ(fromSet.outflowLines, direct.outflowLines);
  OnbMotion::setAnimationsOff(false);
}

}  // namespace money_decks_prebuild_test
