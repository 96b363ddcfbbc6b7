// The sales dashboard question over the medium books in the cloud stand-in: the summary alone, the full
// dashboard only for a comparison still to come (and its failure keeping the summary), one contribution tab
// with its search wait, the compare button, customer taps while loading, a rebuild keeping the answer, the
// asked-tab rule as a table, and a dashboard tab drawn offscreen in every look.
#include "final/customer_questions/sales_dashboard_question_screen.h"
#include "final/home/sales/final_sales_drill.h"
#include "final/home/sales/sales_screen_ids.h"
#include "kits/final_shared/final_date_control.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/qb/qb_widgets.h"
#include "services/api/cloud_route.h"
#include "tests/support/page_checks.h"
#include "tests/support/shown_item.h"
#include "tests/customer_questions/pushed_pages.h"
#include "tests/customer_ledger/customer_books_cloud.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace sales_dashboard_question_test {

using namespace customer_books_cloud;
namespace sdq = sales_dashboard_question;
using Mode = SalesDashboardQuestionScreenState::Mode;

QString refusal(const Json& reply, const char* focus) {
  try {
    const Json tab = sdq::onlyAskedTab(reply, QString::fromLatin1(focus));
    return QString::fromStdString(tab["tabs"][0]["id"].get<std::string>());
  } catch (const FormatError& e) {
    return e.userMessage();
  }
}

TEST(SalesQuestionTabs, OnlyTheAskedTab) {
  const Json sections = Json::array({{{"id", "sales_ledger"}, {"rows", Json::array()}}});
  const Json reply{{"contribution",
                    {{"tabs", {{{"id", "customers"}, {"sections", Json::array()}}, {{"id", "items_ledgers"}, {"sections", Json::array()}}}},
                     {"ledger_tab", {{"id", "sales_ledgers"}, {"sections", sections}}},
                     {"comparison_pending", true}}}};
  EXPECT_EQ(refusal(reply, "customers"), "customers");
  EXPECT_EQ(refusal(reply, "items"), "items_ledgers");
  EXPECT_EQ(refusal(reply, "ledgers"), "sales_ledgers");
  Json noItems = reply;
  noItems["contribution"]["tabs"].erase(1);
  EXPECT_EQ(refusal(noItems, "items"), "Sales items_ledgers answer is missing");
  Json noLedger = reply;
  noLedger["contribution"]["ledger_tab"]["sections"][0]["id"] = "other";
  EXPECT_EQ(refusal(noLedger, "ledgers"), "Sales without items ledger answer is missing");
  // The rest of the contribution is kept; the tabs hold the one asked.
  const Json kept = sdq::onlyAskedTab(reply, QStringLiteral("customers"));
  EXPECT_EQ(kept["tabs"].size(), 1u);
  EXPECT_TRUE(kept.contains("ledger_tab"));
  EXPECT_EQ(kept["comparison_pending"], true);
  // As shown: a pending comparison asks for Compare, unless compare is on; a failed one says so.
  EXPECT_EQ(sdq::forDisplay(kept, false, false)["comparison_unavailable_reason"], "Press Compare to see the comparison period.");
  EXPECT_EQ(sdq::forDisplay(kept, false, true)["comparison_pending"], true);
  EXPECT_EQ(sdq::forDisplay(kept, true, true)["comparison_unavailable_reason"], json::toStd(sdq::kComparisonFailed));
  EXPECT_EQ(sdq::yearEarlier(QStringLiteral("20240229")), "20230228");
}


class SalesQuestionBooks : public CustomerBooksCloud {
 public:
  SalesQuestionBooks() : CustomerBooksCloud({"sales_dashboard"}) {}
  QVariantMap props(const char* tab) {
    return {{QStringLiteral("tab"), QString::fromLatin1(tab)}, {QStringLiteral("wording"), QStringLiteral("How are sales?")},
            {QStringLiteral("companyGuid"), company}, {QStringLiteral("companyName"), QStringLiteral("Books")},
            {QStringLiteral("fromDate"), QDate::fromString(qs(from), QStringLiteral("yyyyMMdd"))},
            {QStringLiteral("toDate"), QDate::fromString(qs(to), QStringLiteral("yyyyMMdd"))},
            {QStringLiteral("call"), QVariant::fromValue(route)}};
  }
  void SetUp() override {
    upload(mediumBooks());
    std::string first = mediumBooks().vouchers.front().date;
    for (const sb::Voucher& v : mediumBooks().vouchers) first = std::min(first, v.date);
    const int year = std::stoi(first.substr(0, 4)) - (first.substr(4, 2) < "04" ? 1 : 0);
    from = std::to_string(year + 1) + "0401";
    to = std::to_string(year + 1) + "0930";
  }
  void settle(SalesDashboardQuestionScreenState& s) { ASSERT_TRUE(QTest::qWaitFor([&] { return !s.busy(); }, 20000)); }
  std::string from, to;
  CallRoutePtr route = cloudRoute();
  Pushed pushed;
};

TEST_F(SalesQuestionBooks, SummaryReadsTheDashboardOnlyForAPendingComparison) {
  {
    SalesDashboardQuestionScreenState s;
    s.open(props("summary"));
    settle(s);
    ASSERT_EQ(s.mode(), Mode::Summary);
    EXPECT_EQ(s.calls(), 1) << "the summary alone";
    EXPECT_EQ(s.selection()["compareFromDate"], std::to_string(std::stoi(from.substr(0, 4)) - 1) + "0401");
    EXPECT_FALSE(s.netExact().isEmpty());
    EXPECT_EQ(s.comparisonLine(), s.summary()->value("comparison_reason", std::string()).empty()
                                      ? sdq::kPressCompare : qs((*s.summary())["comparison_reason"].get<std::string>()));
  }
  routes.finalSales->comparisonPending = true;
  {
    SalesDashboardQuestionScreenState s;
    s.open(props("summary"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.calls() == 2; }, 20000)) << "the full dashboard at once, compare off";
    QTest::qWait(50);
    EXPECT_EQ(s.calls(), 2) << "and no more";
    EXPECT_EQ(s.mode(), Mode::Summary);
  }
  // Its failure keeps the summary, with its sentence.
  standin.queueFault(QStringLiteral("getFinalSalesDashboard"), {standin_http::Fault::Html502, 0});
  SalesDashboardQuestionScreenState s;
  s.open(props("summary"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.comparisonFailed(); }, 20000));
  EXPECT_EQ(s.mode(), Mode::Summary);
  EXPECT_EQ(s.comparisonLine(), sdq::kComparisonFailed);
  routes.finalSales->comparisonPending = false;
}

TEST_F(SalesQuestionBooks, ListSearchCompareAndRebuild) {
  SalesDashboardQuestionScreenState s;
  s.setServices(pushed.services());
  s.open(props("customers"));
  settle(s);
  ASSERT_EQ(s.mode(), Mode::List);
  EXPECT_EQ(s.calls(), 1);
  EXPECT_EQ(s.listNote(), sdq::kPressCompare);
  ASSERT_GE(s.rowList().rowCount(), 2);
  EXPECT_TRUE(s.rowList().at(0).header);
  EXPECT_LE(s.rowList().rowCount(), 4) << "a heading and three rows";
  // Compare reads the full dashboard with the same limit.
  s.toggleCompare();
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.calls() == 2 && s.listNote().isEmpty(); }, 20000));
  EXPECT_TRUE(s.compare());
  // Two keys 100 ms apart: one read, 300 ms after the second, trimmed, limit 3; rows hidden meanwhile.
  const int before = s.calls();
  clock.setAutoAdvance(false);
  s.searchChanged(QStringLiteral(" a"));
  clock.advance(std::chrono::milliseconds(100));
  s.searchChanged(QStringLiteral(" ag "));
  EXPECT_FALSE(s.rowsShown());
  clock.advance(std::chrono::milliseconds(200));
  QTest::qWait(20);
  EXPECT_EQ(s.calls(), before) << "still waiting";
  clock.advance(std::chrono::milliseconds(100));
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.rowsShown() && !s.busy(); }, 20000));
  clock.setAutoAdvance(true);
  EXPECT_EQ(s.calls(), before + 2) << "one read (and its comparison, compare being on)";
  EXPECT_EQ(s.limit(), 3);
  // A customer tap while a read runs opens nothing; once read it opens the snapshot of the main period.
  int customer = -1;
  for (int i = 0; i < s.rowList().rowCount(); ++i)
    if (s.rowList().at(i).kind == u"customer") customer = i;
  ASSERT_GE(customer, 0);
  s.read();
  s.openRow(customer);
  settle(s);
  QTest::qWait(20);
  EXPECT_TRUE(pushed.pages.empty());
  for (int i = 0; i < s.rowList().rowCount(); ++i)
    if (s.rowList().at(i).kind == u"customer") customer = i;
  s.openRow(customer);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pushed.pages.empty(); }, 2000));
  EXPECT_EQ(pushed.pages[0].first, ScreenIds::customerSnapshot);
  EXPECT_EQ(pushed.pages[0].second.value(QStringLiteral("fromDate")).toString(), qs(from));
  // The same inputs again keep answer, search and compare.
  const int calls = s.calls();
  s.open(props("customers"));
  QTest::qWait(30);
  EXPECT_EQ(s.calls(), calls);
  EXPECT_EQ(s.searchText(), " ag ");
  EXPECT_TRUE(s.compare());
}

// The messages the server prepares for the voucher drill: read from the list's reply (and the comparison's,
// which replaces them), bound to the session stamped before the request, and handed to the drill it opens;
// a malformed set (the stand-in's empty map) hands nothing on.
TEST_F(SalesQuestionBooks, PreparedLoadingReachesTheVoucherDrill) {
  const auto prepared = [](const char* user) {
    return Json{{"user_key", user},
                {"messages", Json::array({Json{{"category", "feature"}, {"id", std::string("tip.") + user},
                                               {"title", "Search vouchers"}, {"body", "Type a name to narrow the list."}}})}};
  };
  const CallRoutePtr books = route;
  const CallRoutePtr withMessages = makeCallRoute([books, prepared](QString name, Json args) -> QCoro::Task<Json> {
    auto asking = books->call(name, std::move(args));
    Json reply = co_await std::move(asking);
    if (name == u"getFinalSalesContribution") reply["prepared_loading"] = prepared("asha");
    if (name == u"getFinalSalesDashboard") reply["prepared_loading"] = prepared("asha-compared");
    co_return reply;
  });
  const LoadingSessionStamp session = PreparedLoadingMessages::currentSession();

  SalesDashboardQuestionScreenState s;
  s.setServices(pushed.services());
  QVariantMap p = props("items");
  p.insert(QStringLiteral("call"), QVariant::fromValue(withMessages));
  s.open(p);
  settle(s);
  ASSERT_EQ(s.mode(), Mode::List);
  ASSERT_TRUE(s.preparedLoading());
  EXPECT_EQ(s.preparedLoading()->userKey(), "asha");
  EXPECT_EQ(s.preparedLoading()->session(), session);
  ASSERT_EQ(s.preparedLoading()->messages().size(), 1u);
  s.openFigure(QStringLiteral("net_sales"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pushed.pages.empty(); }, 2000));
  EXPECT_EQ(pushed.pages.back().first, ScreenIds::salesDrill);
  const QVariant handed = pushed.pages.back().second.value(QStringLiteral("loadingMessages"));
  ASSERT_TRUE(handed.canConvert<PreparedLoadingHandle>());
  EXPECT_EQ(handed.value<PreparedLoadingHandle>(), s.preparedLoading()) << "the set itself, not a copy";

  // The drill holds what it was handed, for its loading panel.
  FinalSalesDrillState drill;
  drill.open(pushed.pages.back().second);
  EXPECT_EQ(drill.loadingMessages(), s.preparedLoading());
  EXPECT_EQ(drill.companyGuid(), company);
  EXPECT_EQ(drill.fromYmd(), qs(from));

  // The comparison's reply brings its own set.
  s.toggleCompare();
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.preparedLoading() && s.preparedLoading()->userKey() == u"asha-compared"; }, 20000));

  // The stand-in's own empty map makes no set, and nothing is handed on.
  SalesDashboardQuestionScreenState plain;
  plain.setServices(pushed.services());
  plain.open(props("items"));
  settle(plain);
  ASSERT_EQ(plain.mode(), Mode::List);
  EXPECT_FALSE(plain.preparedLoading());
  pushed.pages.clear();
  plain.openFigure(QStringLiteral("net_sales"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pushed.pages.empty(); }, 2000));
  EXPECT_FALSE(pushed.pages.back().second.contains(QStringLiteral("loadingMessages")));
}

// Neither period may cover a day of the other: an overlapping choice is ignored, and one that only touches
// the other's edge is taken and read.
TEST_F(SalesQuestionBooks, PeriodsThatOverlapAreRefused) {
  SalesDashboardQuestionScreenState s;
  s.setServices(pushed.services());
  s.open(props("customers"));
  settle(s);
  const FinalDateSelection main = s.mainPeriod(), comparison = s.comparison();
  const QString compareFrom = comparison.fromYmd;
  const QString compareTo = comparison.toYmd;
  ASSERT_EQ(compareFrom.size(), 8);
  const auto selection = [](const QString& from, const QString& to) {
    FinalDateSelection d;
    d.fromYmd = from;
    d.toYmd = to;
    d.label = QStringLiteral("Custom range");
    return finalSelectionToMap(d);
  };
  const QString dayAfterCompare = QDate::fromString(compareTo, u"yyyyMMdd").addDays(1).toString(u"yyyyMMdd");
  const int calls = s.calls();
  // The main period reaching back to the comparison's last day, and a comparison reaching into the main period.
  s.applyDates(selection(compareTo, qs(to)));
  s.applyComparison(selection(compareFrom, qs(from)));
  QTest::qWait(30);
  EXPECT_EQ(s.mainPeriod(), main);
  EXPECT_EQ(s.comparison(), comparison);
  EXPECT_EQ(s.calls(), calls) << "nothing read for a refused period";
  // From the day after the comparison ends: no shared day, so it is the main period now.
  s.applyDates(selection(dayAfterCompare, qs(to)));
  settle(s);
  EXPECT_EQ(s.mainPeriod().fromYmd, dayAfterCompare);
  EXPECT_GT(s.calls(), calls);
}

TEST_F(SalesQuestionBooks, ItemsAndLedgersTabs) {
  for (const char* tab : {"items", "ledgers"}) {
    SalesDashboardQuestionScreenState s;
    s.open(props(tab));
    settle(s);
    EXPECT_EQ(s.mode(), Mode::List) << tab;
    ASSERT_GE(s.rowList().rowCount(), 1) << tab;
  }
}

QQuickItem* findIn(QQuickItem* under, const QString& name) { return firstNamed(under, name); }

TEST_F(SalesQuestionBooks, DashboardTabDrawnInEveryLook) {
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        const QString name = QStringLiteral("sales_question_%1x%2_%3_%4").arg(size.width()).arg(size.height())
                                 .arg(scale == 1.0 ? 10 : 13).arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        QmlHarness h;
        h.stepAnimations();
        QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Final/CustomerQuestions/SalesDashboardQuestionScreen.qml")),
                               props("customers"), size);
        ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
        ASSERT_TRUE(h.settleUntil([&] {
          QQuickItem* r = findIn(h.window()->contentItem(), QStringLiteral("salesQuestionRow-1"));
          return r && r->isVisible();
        }, 20000)) << name.toStdString();
        h.settleLayout();
        h.savePng(name);
        expectReadableAndQuiet(h, name);
      }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace sales_dashboard_question_test
