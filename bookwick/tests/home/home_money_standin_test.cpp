// The stand-in's sales dashboard and outstanding answers over the medium books synced into it, read by the
// home cards' readers and compared with the books themselves; and the speed of those reads and checks.
#include "core/clock.h"
#include "core/errors.h"
#include "kits/report/onb_outstanding.h"
#include "kits/report/onb_sales_repository.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/home_money_routes.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "tests/question_bank/medium_books_groups.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <gtest/gtest.h>
#include <map>

namespace home_money_standin_test {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;
using qb_books::mediumBooks;
using qb_books::under;
using testing_support::run;

class HomeCardsMatchBooks : public SalesBillCloud {
 public:
  HomeCardsMatchBooks() {
    cloud_standin::wireRoutes(standin, routes, {"sales_dashboard", "home_money"});
    uploadSameBooks(mediumBooks(), false);
  }

  std::shared_ptr<OnbRemoteDb> db() const {
    ApiClient* c = client.get();
    const CallRoutePtr rpc = makeCallRoute([c](QString name, Json args) -> QCoro::Task<Json> {
      auto job = c->rpc(std::move(name), std::move(args));
      co_return co_await std::move(job);
    });
    return std::make_shared<OnbRemoteDb>(company, rpc, rpc);
  }

  static OnbPeriod wholeBooks() {
    const sb::Books& books = mediumBooks();
    OnbPeriod p = OnbPeriod::custom(QDate::fromString(qs(books.company.startingFrom), u"yyyyMMdd"_s),
                                    QDate::fromString(qs(books.company.endingAt), u"yyyyMMdd"_s));
    return p;
  }

  // The item of highest net sales in the period by the books: sales lines up, credit notes' down.
  static std::string topItem(const OnbPeriod& p) {
    std::map<std::string, sb::Paise> sales;
    for (const sb::Voucher& v : mediumBooks().vouchers) {
      if (v.isCancelled || v.isOptional || v.isDeleted || v.date < p.from.toStdString() || v.date > p.to.toStdString()) continue;
      if (v.kind != sb::VoucherKind::Sales && v.kind != sb::VoucherKind::CreditNote) continue;
      for (const sb::StockLine& s : v.stockLines) sales[s.itemName] += v.kind == sb::VoucherKind::Sales ? std::llabs(s.amount) : -std::llabs(s.amount);
    }
    std::string best;
    for (const auto& [name, paise] : sales)
      if (best.empty() || paise > sales[best]) best = name;
    return best;
  }

  static double debtorsOwe(const std::string& day) {
    const sb::Books& books = mediumBooks();
    const std::vector<sb::Paise> closings = sb::ledgerClosings(books, day);
    sb::Paise sum = 0;
    for (size_t i = 0; i < books.ledgers.size(); ++i)
      if (under(books, books.ledgers[i].parent, "Sundry Debtors") && closings[i] < 0) sum += -closings[i];
    return double(sum) / 100.0;
  }
};

TEST_F(HomeCardsMatchBooks, TopSellersFirstRowIsTheBooksBestItem) {
  const OnbPeriod p = wholeBooks();
  const OnbSalesRepository repo(db());
  const OnbSalesSnapshot s = run(repo.load(company, false, p));
  ASSERT_TRUE(s.itemRankingAvailable);
  ASSERT_FALSE(s.rankedItems.empty());
  EXPECT_EQ(s.rankedItems.front().label.toStdString(), topItem(p));
  EXPECT_GT(s.bills, 0);
  ASSERT_FALSE(s.rankedCustomers.empty());
  for (size_t i = 1; i < s.rankedCustomers.size(); ++i) EXPECT_GE(s.rankedCustomers[i - 1].amount, s.rankedCustomers[i].amount);

  // Switches: sales without item lines; an echo of another company is refused whole.
  routes.ingest->salesDashboard = {"", true};
  EXPECT_FALSE(run(repo.load(company, false, p)).itemRankingAvailable);
  routes.ingest->salesDashboard = {"OTHER", false};
  EXPECT_THROW(run(repo.load(company, false, p)), FormatError);
}

TEST_F(HomeCardsMatchBooks, TheCollectTileIsTheCustomersDebitClosings) {
  const sb::Books& books = mediumBooks();
  const OnbOutstandingRepository rec(db(), OnbOsSide::receivable);
  int nonZero = 0;
  for (const std::string& day : {books.company.endingAt, cloud_standin::addDays(books.company.startingFrom, 60)}) {
    const QDateTime ref(QDate::fromString(qs(day), u"yyyyMMdd"_s), QTime(23, 59));
    const OnbOutstandingSnapshot s = run(rec.load(ref, company, qs(books.company.startingFrom), false));
    EXPECT_NEAR(s.total, debtorsOwe(day), 0.005) << day;
    nonZero += s.total != 0;
    EXPECT_FALSE(s.bucketsFor(OnbOsView::afterPayments, OnbAgeClock::pastDue).empty());
    for (size_t i = 1; i < s.parties.size(); ++i) EXPECT_GE(s.parties[i - 1].amount, s.parties[i].amount);
  }
  EXPECT_GE(nonZero, 1);
  const OnbOutstandingRepository pay(db(), OnbOsSide::payable);
  const QDateTime end(QDate::fromString(qs(books.company.endingAt), u"yyyyMMdd"_s), QTime(12, 0));
  const OnbOutstandingSnapshot p = run(pay.load(end, company, std::nullopt, false));
  EXPECT_EQ(p.clocks.size(), 2u);
  routes.ingest->homeMoney = {true};
  EXPECT_TRUE(run(pay.load(end, company, std::nullopt, false)).isEmpty());
}

// Two stand-ins in one process over the same books: a switch thrown on one bends that one's replies only.
TEST_F(HomeCardsMatchBooks, TwoStandinsKeepTheirOwnSwitches) {
  cloud_standin::CloudRoutes otherRoutes;
  otherRoutes.workspaces = routes.workspaces;
  otherRoutes.ingest->store = store.get();
  cloud_standin::CloudStandin other;
  ASSERT_TRUE(other.listen());
  other.addToken("tok-1", QStringLiteral("owner@example.com"));
  cloud_standin::wireRoutes(other, otherRoutes, {"workspaces", "ingest", "home_money"});
  ApiClient::Options options;
  options.baseUrl = other.baseUrl();
  ApiClient otherClient(std::make_shared<QtHttpTransport>(), tokens, options);
  const Json ask{{"company_guid", company.toStdString()}, {"as_on", mediumBooks().company.endingAt}};
  const auto scopeOf = [&](ApiClient& c) {
    return json::toStd(json::textOf(run(c.rpc(u"getFinalPayablesDashboard"_s, ask))["scope"], "company_guid"));
  };
  ASSERT_EQ(scopeOf(*client), company.toStdString());
  routes.ingest->homeMoney.payablesOtherCompany = true;
  EXPECT_EQ(scopeOf(*client), "elsewhere");
  EXPECT_EQ(scopeOf(otherClient), company.toStdString()) << "the other stand-in saw this one's switch";
  routes.ingest->homeMoney = {};
  otherRoutes.ingest->homeMoney.payablesOtherCompany = true;
  EXPECT_EQ(scopeOf(*client), company.toStdString());
  EXPECT_EQ(scopeOf(otherClient), "elsewhere");
}

TEST_F(HomeCardsMatchBooks, ACompanyWithoutSyncedRowsKeepsTheFixture) {
  const Json reply = run(client->rpc(u"getFinalReceivablesDashboard"_s, Json{{"companyGuid", "NOT-SYNCED"}, {"asOnDate", "20250331"}}));
  EXPECT_EQ(reply["answer"]["export_rows"][0]["customer"], "Gupta Stores") << reply.dump();
}

}  // namespace home_money_standin_test
