// End to end over the medium sample books synced as the Tally stand-in gives them: the home card on 31 March
// 2024 shows the creditors' credit closings the books give, with their count and the largest three; its
// "Explore Payables →" hands that very answer to the dashboard, whose tabs show the same totals.
#include "final/payables/payables_dashboard_page.h"
#include "final/payables/screen/payables_dashboard_state.h"
#include "final/payables/screen/payables_home_summary_state.h"
#include "kits/qb/qb_widgets.h"
#include "services/api/cloud_route.h"
#include "tests/customer_ledger/customer_books_cloud.h"
#include "tests/payables_views/payables_books.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

namespace payables_dashboard_books_test {

using namespace customer_books_cloud;
using namespace payables_books;
using namespace Qt::Literals::StringLiterals;

class PayablesDashboardBooks : public CustomerBooksCloud {
 public:
  PayablesDashboardBooks() : CustomerBooksCloud({"home_money", "bill_journey"}) {}
  void waitFor(const ScreenState& s) {
    QElapsedTimer waited;
    waited.start();
    while (s.loading() && waited.elapsed() < 60000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(1);
    }
    ASSERT_FALSE(s.loading());
  }
};

TEST_F(PayablesDashboardBooks, HomeCardAndDashboardMatchBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, "20240331");
  sb::Paise owed = 0;
  int suppliers = 0;
  std::vector<std::pair<sb::Paise, std::string>> largest;
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (underCreditors(books, books.ledgers[i].parent) && closings[i] > 0) {
      owed += closings[i];
      ++suppliers;
      largest.push_back({closings[i], books.ledgers[i].guid});
    }
  ASSERT_GT(suppliers, 3);
  std::stable_sort(largest.begin(), largest.end(), [](auto& a, auto& b) { return a.first > b.first; });

  QString pushed;
  QVariantMap given;
  // Records the page pushed.
  struct Pushed : PayablesServices {
    Pushed(QString& pushed, QVariantMap& given) : pushed(pushed), given(given) {}
    void push(QString id, QVariantMap p) override {
      pushed = id;
      given = p;
    }
    QString& pushed;
    QVariantMap& given;
  };
  const auto services = std::make_shared<Pushed>(pushed, given);
  PayablesHomeSummaryState card;
  card.setServices(services);
  card.open({{u"companyGuid"_s, company}, {u"companyName"_s, u"Sahyadri"_s}, {u"fromYmd"_s, u"20240301"_s},
             {u"toYmd"_s, u"20240331"_s}, {u"call"_s, QVariant::fromValue(cloudRoute())}});
  waitFor(card);
  const payables_view::Built& b = card.built();
  ASSERT_TRUE(b.find(u"home-payables-total"_s)) << (b.rows.empty() ? std::string() : b.rows.back().text.toStdString());
  EXPECT_EQ(b.find(u"home-payables-total"_s)->amount, QbMoney::exact(double(owed) / 100.0));
  EXPECT_EQ(b.find(u"home-payables-count"_s)->text, payables_dashboard::supplierCountLine(Json(suppliers)));
  std::vector<QString> ranked;
  for (const payables_view::Row& r : b.rows)
    if (r.kind == u"graph") ranked.push_back(r.key);
  ASSERT_EQ(ranked.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ranked[i], u"payables-ranked-"_s + QString::fromStdString(largest[i].second)) << i;

  // The dashboard takes the card's answer: its owed tab the same total, its other tab the books' debit closings.
  card.tap(u"home-payables-explore"_s);
  ASSERT_EQ(pushed, payables_dashboard::page_ids::dashboard);
  PayablesDashboardState dash;
  dash.setServices(services);
  dash.open(given);
  EXPECT_FALSE(dash.loading()) << "no second call";
  ASSERT_TRUE(dash.built().find(u"payables-panel-figure"_s));
  EXPECT_EQ(dash.built().find(u"payables-panel-figure"_s)->amount, QbMoney::exact(double(owed) / 100.0));
  sb::Paise favour = 0;
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (underCreditors(books, books.ledgers[i].parent) && closings[i] < 0) favour -= closings[i];
  dash.tap(u"payables-tab-debit"_s);
  EXPECT_EQ(dash.built().find(u"payables-panel-figure"_s)->amount, QbMoney::exact(double(favour) / 100.0));
}

}  // namespace payables_dashboard_books_test
