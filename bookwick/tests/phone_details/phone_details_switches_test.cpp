// The medium books synced into the cloud stand-in with one of its misbehaviours switched on at a time, read
// through the phone's detail screens: an answer echoing another company or other dates is refused (the screen
// fails, or shows no total, instead of showing the figure), last year still being prepared leaves the sales
// headline standing without a comparison, and a month the books cannot answer has no point on the chart.
#include "app_state/app_state.h"
#include "screens/mobile/metric_detail_screen.h"
#include "screens/mobile/outstanding_detail_screen.h"
#include "standins/cloud/ingest/home_money_routes.h"
#include "standins/cloud/ingest/final_sales_routes.h"
#include "standins/cloud/ingest/receivables_question_routes.h"
#include "tests/home_figures/home_books_cloud.h"

#include <QTest>
#include <gtest/gtest.h>

namespace phone_details_switches_test {

using namespace home_books_cloud;

class SwitchBooks : public HomeBooksCloud {
 public:
  SwitchBooks() { cloud_standin::wireRoutes(standin, routes, {"home_money"}); }
  void TestBody() override {}

  std::string from, to;
  QDateTime now;

  void start() {
    sync();
    from = books().company.startingFrom;
    to = ymd(day(from).addYears(1).addDays(-1));
    now = QDateTime(day(to), QTime(12, 0));
    AppCompany c;
    c.companyGuid = company;
    c.companyName = qs(books().company.name);
    AppState::setSelectedCompany(c);
  }
  ~SwitchBooks() override { AppState::setSelectedCompany(std::nullopt); }

  DateRangeFilter year() const { return DateRangeFilter::custom(day(from).startOfDay(), day(to).startOfDay()); }

  // The metric screen loaded, its late comparison (for sales) landed.
  std::unique_ptr<MetricDetailScreenState> open(ReportMetric metric, std::optional<DateRangeFilter> range) {
    auto st = std::make_unique<MetricDetailScreenState>();
    // The client's route at the test's moment; pushes and notices go nowhere.
    class SwitchesMetricServices final : public MetricDetailServices {
     public:
      SwitchesMetricServices(CallRoutePtr call, QDateTime now) : MetricDetailServices(std::move(call)), now_(now) {}
      QDateTime now() override { return now_; }
      QCoro::Task<void> push(QString, QVariantMap) override { co_return; }
      void notice(QObject*, QString) override {}

     private:
      QDateTime now_;
    };
    st->setServices(std::make_shared<SwitchesMetricServices>(clientRoute(*client), now));
    st->setShown(true);
    st->start(metric, range);
    EXPECT_TRUE(testing_support::pumpUntil([&] { return !st->firstLoad(); }, std::chrono::seconds(60)));
    if (metric == ReportMetric::sales && !st->failed())
      EXPECT_TRUE(testing_support::pumpUntil([&] { return st->comparisonLine().toString() != u"last year loading…"; },
                                             std::chrono::seconds(60)));
    return st;
  }

  std::unique_ptr<OutstandingDetailScreenState> owing(const char* metric) {
    auto st = std::make_unique<OutstandingDetailScreenState>();
    // The synced company over the test's period.
    class SwitchesOutstandingServices final : public OutstandingDetailServices {
     public:
      SwitchesOutstandingServices(QString company, QDate from, QDate to) : company_(std::move(company)), from_(from), to_(to) {}
      std::optional<std::pair<QString, QString>> company() override { return std::pair{company_, QStringLiteral("Sample")}; }
      std::pair<QDate, QDate> range() override { return std::pair{from_, to_}; }

     private:
      QString company_;
      QDate from_, to_;
    };
    st->setServices(std::make_shared<SwitchesOutstandingServices>(company, day(from), day(to)));
    st->open({{QStringLiteral("metric"), QString::fromLatin1(metric)}});
    for (int i = 0; i < 6000 && (st->firstLoad() || st->refreshing()); ++i) QTest::qWait(5);
    EXPECT_FALSE(st->firstLoad());
    return st;
  }

  static QStringList labels(KeyedListModelBase* m) {
    QStringList out;
    const int role = m->roleNames().key("label");
    for (int i = 0; i < m->rowCount(); ++i) out << m->data(m->index(i), role).toString();
    return out;
  }
};

}  // namespace phone_details_switches_test

using phone_details_switches_test::SwitchBooks;

TEST(PhoneDetailsSwitches, EachScreenShowsTheStateItsMisbehavingAnswerCalls) {
  SwitchBooks books;
  books.start();
  const DateRangeFilter year = books.year();

  // Plain answers first: the figures the switched answers must not show.
  const auto plainSales = books.open(ReportMetric::sales, year);
  ASSERT_FALSE(plainSales->failed());
  ASSERT_FALSE(plainSales->withheld());
  const QStringList salesMonths = SwitchBooks::labels(plainSales->chartPoints());
  ASSERT_GE(salesMonths.size(), 12);
  ASSERT_TRUE(plainSales->comparisonLine().toString().startsWith(u"vs ")) << plainSales->comparisonLine().toString().toStdString();
  const QString salesExact = plainSales->exactLine().toString();
  const auto plainReceipts = books.open(ReportMetric::receipts, year);
  ASSERT_FALSE(plainReceipts->failed());
  const QStringList receiptMonths = SwitchBooks::labels(plainReceipts->chartPoints());
  ASSERT_GE(receiptMonths.size(), 12);
  const auto plainStock = books.open(ReportMetric::stock, std::nullopt);
  ASSERT_FALSE(plainStock->failed());
  ASSERT_GT(plainStock->topCount(), 0);

  // A wrong echo per call: each screen refuses the answer rather than show another scope's figure.
  struct Echo {
    const char* name;
    ReportMetric metric;
    std::function<void(bool)> flip;
  };
  const std::vector<Echo> echoes{
      {"sales summary to_date", ReportMetric::sales, [&](bool on) { books.routes.finalSales->wrongEchoKey = on ? "to_date" : ""; }},
      {"sales summary company", ReportMetric::sales, [&](bool on) { books.routes.finalSales->wrongEchoKey = on ? "company_guid" : ""; }},
      {"stock headline company", ReportMetric::stock, [&](bool on) { books.cloud->stockHeadlineEchoCompany = on ? "elsewhere" : ""; }},
      {"cash and bank to_date", ReportMetric::receipts, [&](bool on) { books.routes.cashBank->brokenEcho = on; }},
      {"cash and bank to_date", ReportMetric::payments, [&](bool on) { books.routes.cashBank->brokenEcho = on; }},
  };
  for (const Echo& e : echoes) {
    e.flip(true);
    const auto st = books.open(e.metric, e.metric == ReportMetric::stock ? std::nullopt : std::optional(year));
    e.flip(false);
    EXPECT_TRUE(st->failed()) << e.name;
  }
  // The stock items' list naming another company: the headline stands, the list is not shown as the company's.
  books.cloud->stockItemsEchoCompany = "elsewhere";
  {
    const auto st = books.open(ReportMetric::stock, std::nullopt);
    books.cloud->stockItemsEchoCompany.clear();
    EXPECT_TRUE(st->failed() || st->topCount() == 0);
  }

  // Last year still being prepared: this year's sales stand, and no comparison is made up.
  books.routes.finalSales->comparisonPending = true;
  {
    const auto st = books.open(ReportMetric::sales, year);
    books.routes.finalSales->comparisonPending = false;
    ASSERT_FALSE(st->failed());
    EXPECT_EQ(st->exactLine().toString(), salesExact);
    EXPECT_EQ(st->comparisonLine().toString(), u"Last year could not be read.");
    EXPECT_GT(st->topCount(), 0) << "the top list is read on its own";
  }

  // An unavailable month: its point is left off the chart, the other months stay.
  const std::string firstMonth = books.from.substr(0, 6);
  books.routes.finalSales->unavailableMonths = {firstMonth};
  {
    const auto st = books.open(ReportMetric::sales, year);
    books.routes.finalSales->unavailableMonths.clear();
    ASSERT_FALSE(st->failed());
    QStringList expected = salesMonths;
    expected.removeAt(0);
    EXPECT_EQ(SwitchBooks::labels(st->chartPoints()), expected);
  }
  books.routes.cashBank->unavailableMonths = {{firstMonth.substr(0, 4) + "-" + firstMonth.substr(4, 2), "Not synced yet"}};
  {
    const auto st = books.open(ReportMetric::receipts, year);
    books.routes.cashBank->unavailableMonths.clear();
    ASSERT_FALSE(st->failed());
    QStringList expected = receiptMonths;
    expected.removeAt(0);
    EXPECT_EQ(SwitchBooks::labels(st->chartPoints()), expected);
  }

  // The outstanding screens: payables and R1 naming another company give no total; R2 of other dates no bands.
  {
    const auto payables = books.owing("payable");
    ASSERT_FALSE(payables->totalMissing());
    books.routes.ingest->homeMoney = {.payablesOtherCompany = true};
    const auto switched = books.owing("payable");
    books.routes.ingest->homeMoney = {};
    EXPECT_TRUE(switched->totalMissing());
  }
  {
    const auto receivables = books.owing("receivable");
    ASSERT_FALSE(receivables->totalMissing());
    ASSERT_FALSE(receivables->bandsMissing());
    books.routes.ingest->homeMoney = {.receivablesOtherCompany = true};
    const auto otherR1 = books.owing("receivable");
    books.routes.ingest->homeMoney = {};
    EXPECT_TRUE(otherR1->totalMissing());
    books.routes.ingest->receivablesAgeing = {.wrongEcho = "to_date"};
    const auto otherR2 = books.owing("receivable");
    books.routes.ingest->receivablesAgeing = {};
    EXPECT_TRUE(otherR2->bandsMissing());
  }
}
