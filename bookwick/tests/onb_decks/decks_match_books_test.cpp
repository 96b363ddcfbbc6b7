// End to end: the medium books synced into the cloud stand-in in full, read by the two decks through their
// database as the deck list builds them. The sales deck's net sales, bills and top customer are the books' own
// sums over the period; the stock deck's value and each listed item's closing are the books' closings on
// their last day, its godowns add up to the stock; a SQL read counts the vouchers; another workspace's company
// is refused. The stock deck's first reads are taken over from a hidden deck's, as the prebuild's host warms them.
#include "screens/onb_decks/onb_swipe_sales.h"
#include "screens/onb_decks/onb_swipe_stock.h"

#include "core/clock.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/onb_preload.h"
#include "standins/cloud/ingest/read_query_route.h"
#include "tests/compose_adapters/sales_books_figures.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/onb_decks/deck_books_cloud.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

namespace decks_match_books_test {

using namespace Qt::StringLiterals;
namespace sb = sample_books;
namespace figures = sales_books_figures;
using home_books_cloud::books;
using home_books_cloud::qs;

using DecksBooks = DeckBooksCloud;

TEST_F(DecksBooks, DecksMatchBooks) {
  const sb::Books& b = books();
  sync();
  syncGodownClosings(b);
  // A month after the books' last day: the decks read up to the books' end.
  const QDate end = home_books_cloud::day(b.company.endingAt);
  clock.setNow(QDateTime(end.addDays(30), QTime(6, 0), Qt::UTC));
  Clock::setInstance(&clock);
  OnbSalesRepository repository(db(company));

  // Sales over the books' whole span, against the books' own sums.
  const figures::Figures expected = figures::salesBetween(b, b.company.startingFrom, b.company.endingAt);
  ASSERT_TRUE(expected.booked);
  // Bills: the period's sales vouchers, an invoice booked to an income outside Sales Accounts included.
  const std::int64_t bills = figures::salesBills(b, b.company.startingFrom, b.company.endingAt);
  ASSERT_GT(bills, 0);
  const figures::Customer* top = nullptr;
  for (const auto& [guid, c] : expected.byGuid)
    if (!top || c.paise > top->paise) top = &c;
  ASSERT_NE(top, nullptr);
  const OnbPeriod whole = OnbPeriod::custom(home_books_cloud::day(b.company.startingFrom), end);
  // A warm-up started the deck's first read under its key; the deck takes it over rather than asking again.
  int reads = 0;
  auto counting = makeCallRoute([&reads, c = client.get()](QString name, Json params) -> QCoro::Task<Json> {
    if (name == u"getFinalSalesDashboard"_s) ++reads;
    auto asking = c->rpc(std::move(name), std::move(params));
    co_return co_await std::move(asking);
  });
  OnbSalesRepository warmRepository(std::make_shared<OnbRemoteDb>(company, counting, counting));
  auto warm = OnbPreload::once<OnbSalesSnapshot>(
      OnbSalesRepository::preloadKeyForPeriod(company, whole, Clock::instance().indiaToday()),
      [db = warmRepository.db(), guid = company, whole]() -> QCoro::Task<std::optional<OnbSalesSnapshot>> {
        co_return co_await OnbSalesRepository(db).load(guid, false, whole);
      });
  OnbSalesSwipeState sales;
  sales.setRepository(&warmRepository);
  sales.setCompanyGuid(company);
  sales.setPeriodDates(whole.from, whole.to);
  sales.start();
  testing_support::pumpUntil([&] { return sales.body() != OnbSalesSwipeState::Body::Skeleton; }, std::chrono::seconds(60));
  ASSERT_EQ(sales.body(), OnbSalesSwipeState::Body::Cards);
  EXPECT_EQ(reads, 1) << "the first read came from the warm-up";
  const OnbSalesSnapshot* s = sales.shown();
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(s->netSales, expected.net(), 0.005);
  EXPECT_EQ(s->bills, bills);
  ASSERT_FALSE(s->rankedCustomers.empty());
  EXPECT_EQ(s->rankedCustomers.front().label, qs(top->name));
  EXPECT_NEAR(s->rankedCustomers.front().amount, double(top->paise) / 100.0, 0.005);

  // Stock on the books' last day.
  std::map<std::string, const sb::ItemClosing*> closingOf;
  const std::vector<sb::ItemClosing> closings = sb::stockClosings(b, b.company.endingAt);
  sb::Paise total = 0;
  for (size_t i = 0; i < closings.size(); ++i) {
    closingOf[b.stockItems[i].guid] = &closings[i];
    if (closings[i].quantity != 0) total += closings[i].value;
  }
  // The prebuild's hidden stock deck reads first; the deck the user opens takes its dating calls and first
  // pages over, and asks only for what comes after them.
  std::map<QString, int> stockReads;
  auto countingStock = makeCallRoute([&stockReads, c = client.get()](QString name, Json params) -> QCoro::Task<Json> {
    ++stockReads[name];
    auto asking = c->rpc(std::move(name), std::move(params));
    co_return co_await std::move(asking);
  });
  {
    OnbStockSwipeState hidden;
    hidden.setRepositoryObject(&repository);
    hidden.setCompanyGuid(company);
    hidden.setShown(true);
    hidden.start();
    testing_support::pumpUntil([&] { return hidden.body() != OnbStockSwipeState::Body::Skeleton; },
                               std::chrono::seconds(60));
    ASSERT_EQ(hidden.body(), OnbStockSwipeState::Body::Shown);
  }
  OnbStockSwipeState stock;
  stock.setDatabase(std::make_shared<OnbRemoteDb>(company, countingStock, countingStock));
  stock.setCompanyGuid(company);
  stock.setShown(true);
  stock.start();
  testing_support::pumpUntil([&] { return stock.body() != OnbStockSwipeState::Body::Skeleton; }, std::chrono::seconds(60));
  ASSERT_EQ(stock.body(), OnbStockSwipeState::Body::Shown);
  EXPECT_TRUE(stockReads.empty()) << "the first reads came from the hidden deck, " << stockReads.size() << " asked again";
  // "Try again" never takes the warm read.
  stock.retry();
  testing_support::pumpUntil([&] { return !stock.reloading() && stock.body() == OnbStockSwipeState::Body::Shown &&
                                          stockReads[u"getFinalStockItemPosition"_s] == 1; },
                             std::chrono::seconds(60));
  EXPECT_EQ(stockReads[u"getFinalStockItemPosition"_s], 1);
  EXPECT_EQ(stockReads[u"getFinalStockMoneyGodowns"_s], 1);
  ASSERT_TRUE(stock.selection());
  EXPECT_EQ(stock.selection()->toYmd, qs(b.company.endingAt));
  EXPECT_EQ(stock.heroExact(), OnbFmt::moneyText(qs(sb::rupees(total)), true)) << "the stock value is the books' closing";
  // Every page, then each item against its closing.
  while (stock.itemsMore()) {
    const std::size_t before = stock.itemRows().size();
    stock.loadMore();
    testing_support::pumpUntil([&] { return !stock.loadingMore(); });
    ASSERT_GT(stock.itemRows().size(), before);
  }
  ASSERT_FALSE(stock.itemRows().empty());
  std::size_t held = 0;
  for (const auto& c : closings) held += c.quantity != 0;
  EXPECT_EQ(stock.itemRows().size(), held);
  for (const OnbStockItemRow& row : stock.itemRows()) {
    const std::string guid = row.key.mid(QStringLiteral("onb-stock-item-").size()).toStdString();
    ASSERT_TRUE(closingOf.count(guid)) << guid;
    const sb::ItemClosing& c = *closingOf[guid];
    EXPECT_TRUE(row.qtyLine.startsWith(onbStockQty(qs(sb::quantityText(c.quantity))) + u' ')) << row.qtyLine.toStdString();
    EXPECT_EQ(row.exact, OnbFmt::moneyText(qs(sb::rupees(c.value)), true)) << row.name.toStdString();
  }
  // The godowns and the stock in none add up to the stock.
  stock.setView(int(OnbStockSwipeState::View::Godowns));
  while (stock.godownsMore()) {
    stock.loadMore();
    testing_support::pumpUntil([&] { return !stock.loadingMore(); });
  }
  sb::Paise godownSum = 0;
  const auto paiseOfText = [](const QString& exact) {
    QString t = exact;
    t.remove(u'\u20b9').remove(u',').remove(u' ');
    return sb::Paise(std::llround(t.toDouble() * 100));
  };
  for (const OnbStockGodownRow& g : stock.godownRows()) godownSum += paiseOfText(g.exact);
  auto* unassigned = static_cast<KeyedListModel<OnbStockLine>*>(stock.unassigned());
  for (const OnbStockLine& l : unassigned->rows()) godownSum += paiseOfText(l.exact);
  EXPECT_EQ(godownSum, total);

  // A SQL read through the deck's database counts the books' vouchers.
  const std::vector<Json> counted = run(repository.db()->rawQuery(u"SELECT count(*) AS n FROM vouchers"_s));
  ASSERT_EQ(counted.size(), 1u);
  EXPECT_EQ(counted[0]["n"], Json(std::int64_t(b.vouchers.size())));

  // A company of another workspace: every deck call refused.
  PgCluster::shared().exec(u"INSERT INTO ingest_companies (company_guid, account_id, row) VALUES ('8b5731f1-8dce-4aac-87d1-636097a07dc0', 'ws-2', '{}')"_s);
  OnbStockSwipeState other;
  other.setDatabase(db(u"8b5731f1-8dce-4aac-87d1-636097a07dc0"_s));
  other.setCompanyGuid(u"8b5731f1-8dce-4aac-87d1-636097a07dc0"_s);
  other.setShown(true);
  other.start();
  testing_support::pumpUntil([&] { return other.body() != OnbStockSwipeState::Body::Skeleton; }, std::chrono::seconds(30));
  EXPECT_EQ(other.body(), OnbStockSwipeState::Body::Failed);
  EXPECT_THROW(run(db(u"8b5731f1-8dce-4aac-87d1-636097a07dc0"_s)->rawQuery(u"SELECT count(*) AS n FROM vouchers"_s)), std::exception);
}

}  // namespace decks_match_books_test
