// The paying-speed screen and its section: the period line and the section's identity, the section's call
// against the stand-in after a sync, replies that are not the request's, and a new period replacing the section.
#include "kits/qb/final_question_api.h"
#include "final/question_bank/paying_speed_question_screen.h"
#include "kits/final_shared/final_date_selector.h"
#include "final/receivables/screens/customers_paying_slower_section.h"
#include "standins/cloud/ingest/receivables_question_routes.h"
#include "tests/support/answering_period_picker.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace paying_speed_test {

using namespace sales_bill_cloud;
using testing_support::run;

// Runs the Qt event loop in slices of up to 10 ms until done() holds or ms has passed. The result
// comes from one more call of done(), so a condition met during the last slice still counts;
// done() is called many times and must bear that.
bool waitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// Notes each call's name and parameters, then passes it on to the real client, so a test can check
// both what was asked and what came of it. The list is mutable because call() is const.
struct Recorded : CallRoute {
  explicit Recorded(ApiClient* c) : client(c) {}
  QCoro::Task<Json> call(QString name, Json params) const override {
    // Noted before the reply is awaited, so a call that later fails is still in the list.
    calls.push_back({name, params});
    auto job = client->rpc(name, params);
    co_return co_await std::move(job);
  }
  // Not owned: the client has to outlive this route and any call still waiting on it.
  ApiClient* client;
  mutable std::vector<std::pair<QString, Json>> calls;
};

class PayingCloud : public SalesBillCloud {
 public:
  PayingCloud() {
    cloud_standin::registerReceivablesQuestionRoutes(standin, cloud, std::make_shared<cloud_standin::ReceivablesQuestionSwitches>());
  }
  // The base class is fully built before this initializer runs, so client can already be read
  // here.
  std::shared_ptr<Recorded> route = std::make_shared<Recorded>(client.get());
};

TEST(PayingSpeedTexts, PeriodLineAndSectionKey) {
  EXPECT_EQ(paying_speed::periodLine(u"20250401"_qs, u"20250630"_qs), u"01-Apr-2025 to 30-Jun-2025 · Change"_qs);
  // The key holds the direction and both dates, so a change in any of the three gives a different
  // key.
  EXPECT_EQ(paying_speed::sectionKey(true, u"20250401"_qs, u"20250630"_qs), u"paying-faster-20250401-20250630"_qs);
  EXPECT_EQ(paying_speed::sectionKey(false, u"20250401"_qs, u"20250630"_qs), u"paying-slower-20250401-20250630"_qs);
  EXPECT_EQ(paying_speed::title(true), u"Customers paying faster"_qs);
}

TEST_F(PayingCloud, FasterOverAprilToJuneAsksForThoseDatesAndANewPeriodReplacesTheSection) {
  const sb::Books& books = smallBooks();
  company = qs(books.company.guid);
  uploadMasters(books);
  uploadVouchers(books);
  const QString from = qs(books.company.startingFrom);  // 1 April
  // Three months on, less a day: 20250401 becomes 20250701, then 20250630.
  const QString to = QDate::fromString(from, QStringLiteral("yyyyMMdd")).addMonths(3).addDays(-1).toString(QStringLiteral("yyyyMMdd"));
  ASSERT_TRUE(to.endsWith(u"0630"_qs));

  PayingSlowerQuestionScreenState screen;
  std::vector<FinalDatePickerInputs> asked;
  // Empty for the first choosePeriodFlow() and filled before the second. The picker is built only
  // once, so the test counts on it reading this variable when it is asked.
  std::optional<FinalDateSelection> answer;
  screen.setServices(std::make_shared<AnsweringPeriodPicker>(answer, &asked));
  PayingSpeedQuestionInputs in{u"Which customers are paying faster?"_qs, company, qs(books.company.name), from, to, true,
                               std::make_shared<FinalQuestionApi>(route)};
  screen.open(in);
  const QString year = from.left(4);
  EXPECT_EQ(screen.periodLine(), u"01-Apr-"_qs + year + u" to 30-Jun-"_qs + year + u" · Change"_qs);
  EXPECT_EQ(screen.title(), in.wording);

  // The section as the view makes it, from the screen's properties.
  const auto section = [&] {
    // Each call makes a fresh state from what the screen holds at that moment, so after a period
    // change the same lambda asks for the new dates.
    auto s = std::make_unique<CustomersPayingSlowerSectionState>();
    const PayingSpeedSection shown = screen.section();
    s->open({{u"companyGuid"_qs, shown.companyGuid},
             {u"companyName"_qs, shown.companyName},
             {u"fromDate"_qs, shown.fromYmd},
             {u"toDate"_qs, shown.toYmd},
             {u"api"_qs, screen.sectionApi()},
             {u"faster"_qs, shown.faster}});
    // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to return
    // the section.
    EXPECT_TRUE(waitFor([&] { return s->status() != ScreenState::Status::Loading; }));
    return s;
  };
  auto first = section();
  ASSERT_FALSE(route->calls.empty());
  EXPECT_EQ(route->calls.back().first, u"getFinalCustomersPayingFaster"_qs);
  EXPECT_EQ(route->calls.back().second,
            (Json{{"company_guid", company.toStdString()}, {"from_date", from.toStdString()}, {"to_date", to.toStdString()}}));
  EXPECT_NE(first->status(), ScreenState::Status::Failed);
  ASSERT_EQ(first->phase(), CustomersPayingSlowerSectionState::Phase::Ready);
  EXPECT_EQ(first->lines().value(0), u"As on 30-Jun-"_qs + year);

  // Closing the selector without a choice changes nothing.
  const QString key = screen.sectionKey();
  run(screen.choosePeriodFlow());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].initial.fromYmd, from);
  EXPECT_EQ(asked[0].initial.toYmd, to);
  EXPECT_EQ(asked[0].initial.key, u"custom"_qs);
  EXPECT_EQ(screen.sectionKey(), key);

  // Another period: a new section key, and a new section that asks for the new dates.
  const QString to2 = QDate::fromString(from, QStringLiteral("yyyyMMdd")).addYears(1).addDays(-1).toString(QStringLiteral("yyyyMMdd"));
  // to2 is a year after from, less a day, so a start of 20250401 gives 20260331.
  answer = FinalDateSelection{from, to2, u"Custom range"_qs, u"custom"_qs, QString(), false};
  run(screen.choosePeriodFlow());
  EXPECT_NE(screen.sectionKey(), key);
  EXPECT_EQ(screen.sectionKey(), paying_speed::sectionKey(true, from, to2));
  EXPECT_TRUE(screen.periodLine().contains(u"31-Mar-"_qs));
  auto second = section();
  EXPECT_EQ(route->calls.back().second["to_date"], to2.toStdString());
  ASSERT_EQ(second->phase(), CustomersPayingSlowerSectionState::Phase::Ready);
  EXPECT_EQ(second->reason(), QString());
  EXPECT_EQ(second->to(), to2);

  // A failure from the fault queue shows the section's own failure, and "Try again" reads again.
  standin.queueFault(QStringLiteral("getFinalCustomersPayingFaster"), {cloud_standin::Fault::NonJson});
  // One fault is queued, so the read behind section() is expected to use it up and the one behind
  // retry() to get an ordinary reply.
  auto failed = section();
  EXPECT_EQ(failed->status(), ScreenState::Status::Failed);
  EXPECT_EQ(failed->errorText(), u"Payment history could not be read."_qs);
  failed->retry();
  // Waits for a finished state by name: "not Loading" would also hold for a status still standing
  // at Failed.
  EXPECT_TRUE(waitFor([&] { return failed->status() == ScreenState::Status::Loaded || failed->status() == ScreenState::Status::Empty; }));
}

}  // namespace paying_speed_test
