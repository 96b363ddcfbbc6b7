// The sales deck over the small books as a sync put them in the cloud stand-in: its net sales, bill count and
// top customer are the books' own, worked out from the generated vouchers.
#include "screens/onb_decks/onb_swipe_sales.h"

#include "kits/report/onb_fmt.h"
#include "kits/report/onb_preload.h"
#include "standins/cloud/ingest/read_query_route.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "tests/compose_adapters/sales_books_figures.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/test_support.h"
#include "tests/onb_decks/deck_books_cloud.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace sales_deck_books_test {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;
namespace figures = sales_books_figures;

class SalesDeckBooks : public SalesBillCloud {
 protected:
  SalesDeckBooks() {
    cloud_standin::registerSalesDashboardRoutes(standin, cloud);
    cloud_standin::registerReadQueryRoute(standin, cloud);
    const sb::Books& books = smallBooks();
    company = qs(books.company.guid);
    uploadMasters(books);
    uploadVouchers(books);
    OnbPreload::reset();
  }
  ~SalesDeckBooks() override { OnbPreload::reset(); }
  std::shared_ptr<OnbRemoteDb> db() { return deckDbThrough(client.get(), company); }
};

TEST_F(SalesDeckBooks, NetSalesBillsAndTheTopCustomerAreTheBooksOwn) {
  const sb::Books& books = smallBooks();
  const QDate from = QDate::fromString(qs(books.company.startingFrom), u"yyyyMMdd"_s);
  const QDate to = QDate::fromString(qs(books.company.endingAt), u"yyyyMMdd"_s);
  const figures::Figures expected = figures::salesBetween(books, books.company.startingFrom, books.company.endingAt);
  ASSERT_TRUE(expected.booked);
  // Every sales-type voucher of the period is a bill, as the deck's whole-span test counts them.
  const std::int64_t bills = figures::salesBills(books, books.company.startingFrom, books.company.endingAt);
  ASSERT_GT(bills, 0);
  const figures::Customer* top = nullptr;
  for (const auto& [guid, c] : expected.byGuid)
    if (!top || c.paise > top->paise) top = &c;
  ASSERT_NE(top, nullptr);

  OnbSalesRepository repository(db());
  OnbSalesSwipeState deck;
  deck.setRepository(&repository);
  deck.setCompanyGuid(company);
  deck.setPeriodDates(onbYmd(from), onbYmd(to));
  deck.start();
  testing_support::pumpUntil([&] { return deck.body() != OnbSalesSwipeState::Body::Skeleton; });
  ASSERT_EQ(deck.body(), OnbSalesSwipeState::Body::Cards);
  const OnbSalesSnapshot* s = deck.shown();
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(s->netSales, expected.net(), 0.005);
  EXPECT_EQ(s->bills, bills);
  ASSERT_FALSE(s->rankedCustomers.empty());
  EXPECT_EQ(s->rankedCustomers.front().label, qs(top->name));
  EXPECT_NEAR(s->rankedCustomers.front().amount, double(top->paise) / 100.0, 0.005);
  EXPECT_EQ(deck.parties()->view().rows.front().label, OnbLedgerName::displayCase(qs(top->name)));

  // The listed customers' combined share of the books' net sales.
  std::vector<std::int64_t> bySize;
  for (const auto& [guid, c] : expected.byGuid) bySize.push_back(c.paise);
  std::sort(bySize.rbegin(), bySize.rend());
  const size_t listed = deck.parties()->view().rows.size();
  ASSERT_GE(listed, 2u);
  ASSERT_GT(bySize.size(), listed) << "some customers are left off the card";
  std::int64_t listedPaise = 0;
  for (size_t i = 0; i < listed; ++i) listedPaise += bySize[i];
  const QString share = OnbFmt::pct(double(listedPaise) / double(expected.netPaise) * 100);
  EXPECT_TRUE(deck.parties()->view().note.endsWith(u"combined share of sales: "_s + share + u'.'))
      << deck.parties()->view().note.toStdString() << " want " << share.toStdString();

  // A SQL read through the same database counts the books' vouchers.
  const std::vector<Json> counted = run(repository.db()->rawQuery(u"SELECT count(*) AS n FROM vouchers"_s));
  ASSERT_EQ(counted.size(), 1u);
  EXPECT_EQ(counted[0]["n"], Json(std::int64_t(books.vouchers.size())));
}

}  // namespace sales_deck_books_test
