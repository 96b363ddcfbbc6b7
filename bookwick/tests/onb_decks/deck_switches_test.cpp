// The two decks against a stand-in bent through its own route table (CloudRoutes' switches and the fault
// queue), over the small books synced: each bend is read as the deck must read it.
#include "screens/onb_decks/onb_swipe_sales.h"
#include "screens/onb_decks/onb_swipe_stock.h"

#include "core/clock.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/onb_preload.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace deck_switches_test {

using namespace Qt::StringLiterals;
using home_books_cloud::qs;
namespace sb = sample_books;

class DeckSwitches : public home_books_cloud::HomeBooksCloud {
 protected:
  DeckSwitches() {
    OnbPreload::reset();
    syncBooks(sales_bill_cloud::smallBooks());
    // Ten days after the books' last day: the stock deck reads to the books' end when it has one.
    clock.setNow(QDateTime(home_books_cloud::day(sales_bill_cloud::smallBooks().company.endingAt).addDays(10), QTime(6, 0), Qt::UTC));
    Clock::setInstance(&clock);
  }
  ~DeckSwitches() override {
    OnbPreload::reset();
    Clock::setInstance(nullptr);
  }
  std::shared_ptr<OnbRemoteDb> db() {
    auto route = makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      asked.push_back({name, params});
      auto asking = client->rpc(std::move(name), std::move(params));
      co_return co_await std::move(asking);
    });
    return std::make_shared<OnbRemoteDb>(company, route, route);
  }
  void openStock(OnbStockSwipeState& stock) {
    stock.setDatabase(db());
    stock.setCompanyGuid(company);
    stock.setShown(true);
    stock.start();
    testing_support::pumpUntil([&] { return stock.body() != OnbStockSwipeState::Body::Skeleton && !stock.reloading(); },
                               std::chrono::seconds(30));
  }
  std::vector<std::pair<QString, Json>> asked;
  FakeClock clock;
};

TEST_F(DeckSwitches, StockDeckReadsEachBendOfItsCalls) {
  const QString today = onbYmd(home_books_cloud::day(sales_bill_cloud::smallBooks().company.endingAt).addDays(10));
  {
    // A books end of 30 February is no date: the deck reads up to today.
    routes.stockDeck->booksEnd = "20250230";
    OnbStockSwipeState stock;
    openStock(stock);
    ASSERT_EQ(stock.body(), OnbStockSwipeState::Body::Shown);
    ASSERT_TRUE(stock.selection());
    EXPECT_EQ(stock.selection()->toYmd, today);
    EXPECT_FALSE(stock.itemRows().empty());
    routes.stockDeck->booksEnd.clear();
  }
  {
    // The books' own end (their last voucher's day); a count left out shows as a dash, not as 0.
    std::string lastDay;
    for (const sb::Voucher& v : sales_bill_cloud::smallBooks().vouchers) lastDay = std::max(lastDay, v.date);
    routes.stockDeck->withoutFigure = "total_item_count";
    OnbPreload::reset();
    OnbStockSwipeState stock;
    openStock(stock);
    ASSERT_EQ(stock.body(), OnbStockSwipeState::Body::Shown);
    EXPECT_EQ(stock.selection()->toYmd, qs(lastDay));
    EXPECT_EQ(stock.itemsCount(), u"\u2014"_s);
    routes.stockDeck->withoutFigure.clear();
    OnbPreload::reset();
    OnbStockSwipeState whole;
    openStock(whole);
    EXPECT_EQ(whole.itemsCount(), OnbFmt::count(double(whole.itemRows().size())));
  }
  {
    // An item answer for another day is refused whole.
    routes.stockDeck->echoOtherToDate = "20000101";
    OnbPreload::reset();
    OnbStockSwipeState stock;
    openStock(stock);
    EXPECT_EQ(stock.body(), OnbStockSwipeState::Body::Failed);
    routes.stockDeck->echoOtherToDate.clear();
  }
  {
    // The first item read held back by the fault queue; the sort changed meanwhile: the late answer of the
    // old order never stands, the rows are the new order's.
    OnbPreload::reset();
    standin.queueFault(u"getFinalStockItemPosition"_s, {cloud_standin::Fault::Slow, 600});
    OnbStockSwipeState stock;
    stock.setDatabase(db());
    stock.setCompanyGuid(company);
    stock.setShown(true);
    stock.start();
    testing_support::pumpUntil([&] {
      return std::any_of(asked.begin(), asked.end(), [](const auto& a) { return a.first == u"getFinalStockItemPosition"_s; });
    });
    stock.setSort(u"name_az"_s);
    testing_support::pumpUntil([&] { return stock.body() == OnbStockSwipeState::Body::Shown && !stock.reloading(); },
                               std::chrono::seconds(30));
    // Let the held answer land too.
    testing_support::pumpUntil([] { return false; }, std::chrono::milliseconds(900));
    ASSERT_GE(stock.itemRows().size(), 2u);
    EXPECT_EQ(stock.sort(), u"name_az"_s);
    for (size_t i = 1; i < stock.itemRows().size(); ++i)
      EXPECT_LE(stock.itemRows()[i - 1].name.toLower(), stock.itemRows()[i].name.toLower()) << i;
  }
}

TEST_F(DeckSwitches, SalesDeckReadsEachBendOfItsAnswer) {
  const sb::Books& b = sales_bill_cloud::smallBooks();
  const QString from = qs(b.company.startingFrom), to = qs(b.company.endingAt);
  OnbSalesRepository repository(db());
  const auto open = [&](OnbSalesSwipeState& deck, OnbSalesContent content) {
    deck.setRepository(&repository);
    deck.setCompanyGuid(company);
    deck.setContent(content);
    deck.setPeriodDates(from, to);
    deck.start();
    testing_support::pumpUntil([&] { return deck.body() != OnbSalesSwipeState::Body::Skeleton; }, std::chrono::seconds(30));
  };
  // Refusals: a figure the deck insists on left out, a selection echoed wrongly.
  const struct {
    const char* bend;
    std::string missing, wrongEcho;
  } refused[] = {{"no bills", "bills", ""}, {"no net sales", "net_sales", ""}, {"another start", "", "from_date"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.bend);
    routes.finalSales->withoutSummaryFigure = c.missing;
    routes.finalSales->wrongEchoKey = c.wrongEcho;
    OnbPreload::reset();
    OnbSalesSwipeState deck;
    open(deck, OnbSalesContent::all);
    EXPECT_EQ(deck.body(), OnbSalesSwipeState::Body::Failed);
  }
  routes.finalSales->withoutSummaryFigure.clear();
  routes.finalSales->wrongEchoKey.clear();

  // Last year still being worked out: the contribution comes from its own call, with its reason.
  const auto compared = [&] {
    OnbPreload::reset();
    OnbSalesSwipeState deck;
    open(deck, OnbSalesContent::summaryWithContributions);
    EXPECT_EQ(deck.body(), OnbSalesSwipeState::Body::Cards);
    deck.toggleCompare();
    // Until the compared read's own contribution has ended (the card shows the first read's, dimmed, till
    // then), so no read of the deck is still out when it goes.
    testing_support::pumpUntil([&] {
      return deck.body() == OnbSalesSwipeState::Body::Cards && !deck.refreshing() && deck.lastContribution() &&
             deck.contribution()->stage() == OnbSalesContributionCard::Stage::Answer && !deck.contribution()->dimmed();
    }, std::chrono::seconds(30));
    return deck.lastContribution() ? deck.lastContribution()->comparisonReason : u"(none)"_s;
  };
  asked.clear();
  EXPECT_NE(compared(), u"Last year could not be read."_s);
  EXPECT_EQ(std::count_if(asked.begin(), asked.end(), [](const auto& a) { return a.first == u"getFinalSalesContribution"_s; }), 0);
  routes.finalSales->comparisonPending = true;
  asked.clear();
  EXPECT_EQ(compared(), u"Last year could not be read."_s);
  EXPECT_GE(std::count_if(asked.begin(), asked.end(), [](const auto& a) { return a.first == u"getFinalSalesContribution"_s; }), 1);
  routes.finalSales->comparisonPending = false;
}

}  // namespace deck_switches_test
