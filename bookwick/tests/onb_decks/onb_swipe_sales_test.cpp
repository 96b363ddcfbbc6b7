// The sales deck's state: its first period, its reads and generations, the period picks and the ranked cards.
#include "kits/report/views/onb_swipe_sales.h"

#include "core/clock.h"
#include "core/latch.h"
#include "core/shared_outcome.h"
#include "kits/report/onb_preload.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace onb_swipe_sales_test {

using namespace Qt::StringLiterals;

Json echo(const Json& args, const char* page = "sales.dashboard") {
  return Json{{"page_id", page},
              {"selection",
               {{"company_guid", args["companyGuid"]},
                {"from_date", args["fromDate"]},
                {"to_date", args["toDate"]},
                {"previous_from_date", args["compareFromDate"]},
                {"previous_to_date", args["compareToDate"]}}}};
}

Json rankedRows(int n) {
  Json rows = Json::array();
  for (int i = 0; i < n; ++i) rows.push_back({{"label", "CUSTOMER " + std::to_string(i + 1)}, {"amount", 1000 - i}});
  return rows;
}

// A dashboard answer echoing the request, with `bills` bills and `customers` ranked customers.
Json answer(const Json& args, int bills, int customers = 3) {
  Json r = echo(args);
  r["summary"] = {{"net_sales", 5000}, {"gross_sales", 5900}, {"gst", 900}, {"invoice_value", 5900}, {"bills", bills}};
  r["contribution"] = {{"tabs", Json::array({{{"id", "customers"}, {"sections", Json::array({{{"id", "customer"}, {"rows", rankedRows(customers)}}})}}})}};
  return r;
}

// A cloud whose replies wait for the test to let them go, one latch per call.
struct HeldCloud {
  struct Call {
    QString name;
    Json args;
    std::shared_ptr<Latch> go = std::make_shared<Latch>();
    bool fail = false;
    int bills = 2;
    int customers = 3;
  };
  std::vector<std::shared_ptr<Call>> calls;
  std::shared_ptr<OnbRemoteDb> db() {
    auto route = makeCallRoute([this](QString name, Json args) -> QCoro::Task<Json> {
      auto c = std::make_shared<Call>();
      c->name = name;
      c->args = args;
      calls.push_back(c);
      co_await waitFor(c->go);
      if (c->fail) throw TransportError(TransportError::Kind::Other, u"no line"_s);
      co_return answer(c->args, c->bills, c->customers);
    });
    return std::make_shared<OnbRemoteDb>(u"C1"_s, route, route);
  }
};

void settle() {
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}

class SalesDeck : public ::testing::Test {
 protected:
  SalesDeck() {
    clock.setNow(QDateTime(QDate(2024, 5, 10), QTime(6, 0), Qt::UTC));
    Clock::setInstance(&clock);
    OnbPreload::reset();
    repository = std::make_unique<OnbSalesRepository>(cloud.db());
  }
  ~SalesDeck() override {
    Clock::setInstance(nullptr);
    OnbPreload::reset();
  }
  std::unique_ptr<OnbSalesSwipeState> deck(OnbSalesContent content = OnbSalesContent::all,
                                           std::optional<OnbPeriod> period = std::nullopt) {
    auto d = std::make_unique<OnbSalesSwipeState>();
    d->setRepository(repository.get());
    d->setCompanyGuid(u"C1"_s);
    d->setContent(content);
    d->setPeriod(std::move(period));
    return d;
  }
  FakeClock clock;
  HeldCloud cloud;
  std::unique_ptr<OnbSalesRepository> repository;
};

TEST_F(SalesDeck, StartsOnTheDefaultPresetOrTheGivenPeriod) {
  EXPECT_EQ(onbSalesStartKind(std::nullopt, QDate(2024, 4, 10)), OnbPeriodKind::last12Months);
  EXPECT_EQ(onbSalesStartKind(std::nullopt, QDate(2024, 5, 10)), OnbPeriodKind::thisFy);
  EXPECT_EQ(onbSalesStartKind(OnbPeriod::build(OnbPeriodKind::lastFy, QDate(2024, 5, 10)), QDate(2024, 5, 10)),
            OnbPeriodKind::lastFy);
  auto d = deck(OnbSalesContent::summaryWithContributions);
  d->setPeriodDates(u"20240101"_s, u"20240131"_s);
  d->start();
  EXPECT_EQ(d->period().kind, OnbPeriodKind::custom);
  EXPECT_EQ(d->period().compareFrom, u"20230101"_s) << "compared with the same dates a year earlier";
  auto one = deck();
  one->setPeriodDates(u"20240101"_s, QString());
  one->start();
  EXPECT_EQ(one->period().kind, OnbPeriodKind::thisFy);
}

TEST_F(SalesDeck, TheFirstReadTakesTheWarmReadAndARetryGoesDirect) {
  // A warm-up started the default period's read under the deck's key.
  const OnbPeriod p = OnbPeriod::build(OnbPeriod::defaultKind(QDate(2024, 5, 10)), QDate(2024, 5, 10));
  auto warm = SharedOutcome<std::optional<OnbSalesSnapshot>>::start(OnbPreload::once<OnbSalesSnapshot>(
      OnbSalesRepository::preloadKeyForPeriod(u"C1"_s, p, QDate(2024, 5, 10)),
      [db = repository->db(), p]() -> QCoro::Task<std::optional<OnbSalesSnapshot>> {
        co_return co_await OnbSalesRepository(db).load(u"C1"_s, false, p);
      }));
  settle();
  ASSERT_EQ(cloud.calls.size(), 1u);
  auto d = deck();
  d->start();
  settle();
  EXPECT_EQ(cloud.calls.size(), 1u) << "the deck took over the warm read";
  EXPECT_EQ(d->body(), OnbSalesSwipeState::Body::Skeleton);
  cloud.calls[0]->fail = true;
  cloud.calls[0]->go->fire();
  settle();
  EXPECT_EQ(d->body(), OnbSalesSwipeState::Body::Failed);
  d->retry();
  settle();
  ASSERT_EQ(cloud.calls.size(), 2u) << "Try again reads again, past the cache";
  cloud.calls[1]->go->fire();
  settle();
  EXPECT_EQ(d->body(), OnbSalesSwipeState::Body::Cards);
  EXPECT_EQ(d->generation(), 1);
  EXPECT_EQ(d->snapshotGeneration(), 1);
}

TEST_F(SalesDeck, AnOlderReadNeverStandsForANewerOne) {
  auto d = deck();
  d->start();
  settle();
  d->toggleCompare();  // while the first read is in flight
  settle();
  ASSERT_EQ(cloud.calls.size(), 2u);
  EXPECT_TRUE(d->compare());
  cloud.calls[0]->bills = 0;
  cloud.calls[0]->go->fire();
  settle();
  EXPECT_EQ(d->snapshotGeneration(), 0) << "the older answer is recorded";
  EXPECT_TRUE(d->refreshing()) << "and shown only as the stand-in while the newer read runs";
  EXPECT_EQ(d->body(), OnbSalesSwipeState::Body::Empty);
  cloud.calls[1]->go->fire();
  settle();
  EXPECT_FALSE(d->refreshing());
  EXPECT_EQ(d->body(), OnbSalesSwipeState::Body::Cards);
  EXPECT_EQ(d->snapshotGeneration(), 1);
}

TEST_F(SalesDeck, ThePeriodPicks) {
  const OnbPeriod p = OnbPeriod::build(OnbPeriodKind::last12Months, QDate(2024, 5, 10));
  // Comparison off: the new main period is compared with its dates a year earlier, and takes its own bucket.
  const auto ten = onbPeriodFromPick(p, {u"20240401"_s, u"20240410"_s, u"Custom range"_s}, false, false);
  ASSERT_TRUE(ten);
  EXPECT_EQ(ten->compareFrom, u"20230401"_s);
  EXPECT_EQ(ten->compareTo, u"20230410"_s);
  EXPECT_EQ(ten->kind, OnbPeriodKind::custom);
  EXPECT_EQ(ten->bucket, OnbBucket::day);
  // Comparison on: the comparison stays, and a main period overlapping it is refused.
  EXPECT_FALSE(onbPeriodFromPick(p, {p.compareTo, u"20240410"_s, u"x"_s}, false, true));
  const auto kept = onbPeriodFromPick(p, {u"20240401"_s, u"20240410"_s, u"x"_s}, false, true);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->compareFrom, p.compareFrom);
  // A comparison range overlapping the main one is refused; the same ranges again change nothing.
  EXPECT_FALSE(onbPeriodFromPick(p, {p.from, p.to, u"x"_s}, true, true));
  EXPECT_FALSE(onbPeriodFromPick(p, {p.from, p.to, p.label}, false, false));
  EXPECT_TRUE(onbComparesLastYear(p));
  EXPECT_FALSE(onbComparesLastYear(*onbPeriodFromPick(p, {u"20200101"_s, u"20200131"_s, u"x"_s}, true, true)));

  auto d = deck();
  d->start();
  settle();
  d->applySelectedDates(d->period().from, d->period().to, d->period().label, false);
  settle();
  EXPECT_EQ(cloud.calls.size(), 1u) << "the same range picked reads nothing";
  d->applySelectedDates(u"20240101"_s, u"20240131"_s, u"Custom range"_s, true);
  settle();
  EXPECT_EQ(cloud.calls.size(), 2u);
  EXPECT_TRUE(d->compare()) << "a comparison picked switches the comparison on";
  EXPECT_EQ(cloud.calls[1]->args["compareFromDate"], "20240101");
}

TEST_F(SalesDeck, RankedCardsRevealInStepsAndCollapse) {
  auto d = deck();
  d->start();
  settle();
  cloud.calls[0]->customers = 37;
  cloud.calls[0]->go->fire();
  settle();
  OnbSalesRankedCard* card = d->parties();
  const auto step = [&] { return std::pair{int(card->view().rows.size()), card->revealLabel()}; };
  EXPECT_EQ(step(), std::pair(5, u"Show top 10"_s));
  EXPECT_EQ(card->note(), u"These 5 of 37 customers: combined share of sales: NA."_s);
  EXPECT_TRUE(card->showingLine().isEmpty()) << "the deck form leaves the line out beside the concentration note";
  const std::vector<std::pair<int, QString>> steps = {
      {10, u"Load 10 more"_s}, {20, u"Load 10 more"_s}, {30, u"Load 7 more"_s}, {37, QString()}};
  for (const auto& expected : steps) {
    d->revealMore(int(OnbRankKind::party));
    EXPECT_EQ(step(), expected);
    EXPECT_TRUE(card->canCollapse());
  }
  d->collapse(int(OnbRankKind::party));
  EXPECT_EQ(step(), std::pair(5, u"Show top 10"_s));
  EXPECT_FALSE(card->canCollapse());
  d->revealMore(int(OnbRankKind::party));
  d->toggleCompare();
  settle();
  cloud.calls[1]->customers = 37;
  cloud.calls[1]->go->fire();
  settle();
  EXPECT_EQ(card->view().rows.size(), 5u) << "a reload collapses every card";
}

TEST(SalesRankedCard, PlainFormLinesAndShares) {
  OnbSalesSnapshot s;
  s.netSales = 100;
  s.rankedCustomers = {{u"A"_s, 40, {}}, {u"B"_s, 30, {}}, {u"C"_s, 20, {}}, {u"D"_s, 10, {}}};
  OnbRankedCardView v = onbRankedCard(s, OnbRankKind::party, 3, false);
  EXPECT_EQ(v.rows.size(), 3u);
  EXPECT_EQ(v.revealLabel, u"Show top 4"_s);
  EXPECT_EQ(v.showingLine, u"Showing 3 of 4 customers."_s);
  EXPECT_EQ(v.note, u"These 3 of 4 customers: combined share of your sales: NA."_s);
  EXPECT_DOUBLE_EQ(v.rows[0].share, 40.0 / 90.0) << "a share of the listed rows";
  v = onbRankedCard(s, OnbRankKind::party, 4, false);
  EXPECT_TRUE(v.revealLabel.isEmpty());
  EXPECT_TRUE(v.canCollapse);
  EXPECT_EQ(v.showingLine, u"Showing 4 of 4 customers."_s);

  s.rankedCustomers = {{u"ONLY ONE"_s, 5, {}}};
  EXPECT_EQ(onbRankedCard(s, OnbRankKind::party, 5, true).note, u"ONLY ONE is your only customer in this period."_s);
  s.netSales = 0;
  EXPECT_TRUE(onbRankedCard(s, OnbRankKind::party, 5, true).note.isEmpty());

  // Items: the coverage note from 0.005 on; without item lines the sales ledgers, shown from two.
  s.itemRankingAvailable = true;
  s.rankedItems = {{u"Bolt"_s, 10, {}}};
  s.salesWithoutItemsAmount = 0.004;
  EXPECT_TRUE(onbRankedCard(s, OnbRankKind::item, 5, true).note.isEmpty());
  s.salesWithoutItemsAmount = -2500;
  EXPECT_EQ(onbRankedCard(s, OnbRankKind::item, 5, true).note,
            u"\u20b92.50 K Dr of sales came from vouchers with no item line; they are not ranked as items."_s);
  EXPECT_TRUE(onbItemsCardWorthShowing(s));
  s.itemRankingAvailable = false;
  s.rankedLedgers = {{u"Sales"_s, 10, {}}};
  EXPECT_FALSE(onbItemsCardWorthShowing(s));
  s.rankedLedgers.push_back({u"Sales 2"_s, 5, {}});
  EXPECT_TRUE(onbItemsCardWorthShowing(s));
  EXPECT_EQ(onbRankedCard(s, OnbRankKind::ledger, 5, true).title, u"Where the sales came from"_s);
}

}  // namespace onb_swipe_sales_test
