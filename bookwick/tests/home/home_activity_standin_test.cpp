// The stand-in's home receivables and recent activity over the medium books synced into it, compared with
// the books themselves, and their switches.
#include "core/errors.h"
#include "final/home/final_home_receivables_api.h"
#include "services/api/cached_api_client.h"
#include "standins/cloud/ingest/home_activity_routes.h"
#include "tests/question_bank/medium_books_groups.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <gtest/gtest.h>

namespace home_activity_standin_test {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;
using qb_books::mediumBooks;
using qb_books::under;
using testing_support::run;

class ClientRoute : public CallRoute {
 public:
  explicit ClientRoute(ApiClient* client) : client_(client) {}
  QCoro::Task<Json> call(QString name, Json params) const override {
    auto job = client_->rpc(name, params);
    co_return co_await std::move(job);
  }

 private:
  ApiClient* client_;
};

// The medium books synced once per fixture.
class HomeActivityMatchesBooks : public SalesBillCloud {
 public:
  HomeActivityMatchesBooks() {
    cloud_standin::registerHomeActivityRoutes(standin, cloud);
    const sb::Books& books = mediumBooks();
    company = qs(books.company.guid);
    uploadMasters(books);
    uploadVouchers(books);
  }
  ~HomeActivityMatchesBooks() override { cloud_standin::setHomeActivitySwitches({}); }

  // What the debtors owe on the day by the books: their closings summed, debits (negative) owed to us.
  static double debtorsOwe(const std::string& day) {
    const sb::Books& books = mediumBooks();
    const std::vector<sb::Paise> closings = sb::ledgerClosings(books, day);
    sb::Paise sum = 0;
    for (size_t i = 0; i < books.ledgers.size(); ++i)
      if (under(books, books.ledgers[i].parent, "Sundry Debtors")) sum += closings[i];
    return double(-sum) / 100.0;
  }

  std::shared_ptr<ClientRoute> route = std::make_shared<ClientRoute>(client.get());
};

TEST_F(HomeActivityMatchesBooks, HomeReceivablesAreTheDebtorsClosings) {
  const sb::Books& books = mediumBooks();
  const QDate start = QDate::fromString(qs(books.company.startingFrom), u"yyyyMMdd"_s);
  const FinalHomeReceivablesApi api(route);
  int nonZero = 0;
  for (const QDate day : {start.addDays(-1), start.addDays(45), start.addMonths(6), QDate::fromString(qs(books.company.endingAt), u"yyyyMMdd"_s)}) {
    const std::string ymd = day.toString(u"yyyyMMdd"_s).toStdString();
    const double expected = debtorsOwe(ymd);
    nonZero += expected != 0.0;
    EXPECT_DOUBLE_EQ(run(api.netClosing(qs(ymd), company)), expected) << ymd;
  }
  EXPECT_GE(nonZero, 3) << "the books give the debtors balances to compare";

  // The app's own road: through the answer cache, the second read kept.
  CachedApiClient cached(cache.get());
  const FinalHomeReceivablesApi cachedApi(nullptr, &cached);
  const QString end = qs(books.company.endingAt);
  EXPECT_DOUBLE_EQ(run(cachedApi.netClosing(end, company, u"rev-1"_s)), debtorsOwe(books.company.endingAt));
  const int sent = standin.countFor("/v1/rpc/getFinalHomeReceivables");
  EXPECT_DOUBLE_EQ(run(cachedApi.netClosing(end, company, u"rev-1"_s)), debtorsOwe(books.company.endingAt));
  EXPECT_EQ(standin.countFor("/v1/rpc/getFinalHomeReceivables"), sent) << "the second read came from the cache";
}

TEST_F(HomeActivityMatchesBooks, ReceivablesSwitchesAndFaultsAreRefusedOrPassedOn) {
  const QString end = qs(mediumBooks().company.endingAt);
  const FinalHomeReceivablesApi api(route);
  const auto refused = [&] {
    try {
      run(api.netClosing(end, company));
    } catch (const FormatError& e) {
      return e.userMessage();
    }
    return u"accepted"_s;
  };
  cloud_standin::HomeActivitySwitches sw;
  sw.receivableFigure = Json("Infinity");
  cloud_standin::setHomeActivitySwitches(sw);
  EXPECT_EQ(refused(), u"Receivables reply does not match its selection"_s);
  sw.receivableFigure = Json(" 1234.5 ");
  cloud_standin::setHomeActivitySwitches(sw);
  EXPECT_DOUBLE_EQ(run(api.netClosing(end, company)), 1234.5);
  sw = {};
  sw.brokenReceivablesEcho = true;
  cloud_standin::setHomeActivitySwitches(sw);
  EXPECT_EQ(refused(), u"Receivables reply does not match its selection"_s);
  cloud_standin::setHomeActivitySwitches({});
  standin.queueFault(u"getFinalHomeReceivables"_s, {cloud_standin::Fault::Html502});
  EXPECT_THROW(run(api.netClosing(end, company)), VelmoraError);
  EXPECT_DOUBLE_EQ(run(api.netClosing(end, company)), debtorsOwe(mediumBooks().company.endingAt));
}

}  // namespace home_activity_standin_test
