// The metric detail screen over scripted replies: its period rules, the load cycle with its token, the sales
// comparison that arrives late, failures and "Try again", the share options, and the page itself drawn
// offscreen (top list, chart kinds, the PDF capture, screenshots).
#include "app_state/app_date_range.h"
#include "app_state/app_state.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/theme_mode_notifier.h"
#include "screens/mobile/export_screens.h"
#include "screens/mobile/metric_detail_screen.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "tests/phone_details/metric_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QImage>
#include <QQuickItem>
#include <gtest/gtest.h>

using metric_fixtures::MetricReplies;
using metric_fixtures::ScriptedRoute;
using testing_support::pumpUntil;
using testing_support::run;

namespace {

// The half past ten matters: a period that ends "now" differs from one that ends at the start of
// the same day.
const QDateTime kNow(QDate(2025, 2, 15), QTime(10, 30));

// The two start dates differ so that a test can tell which one the screen uses; the stock picker
// is expected to begin at booksFrom.
AppCompany company(const QString& name = QStringLiteral("Shree Ganesh Traders")) {
  AppCompany c;
  c.companyGuid = QStringLiteral("co-1");
  c.companyName = name;
  c.startingFrom = QStringLiteral("20220401");
  c.booksFrom = QStringLiteral("20230401");
  return c;
}

struct Pushed {
  QString id;
  QVariantMap args;
};

// Company and date range are app-wide, so they are set before a test opens a state and put back
// afterwards. Route, replies and the kept pushes and notices belong to the fixture, and all states
// a test opens share them.
class MetricScreenTest : public ::testing::Test {
 protected:
  MetricScreenTest() {
    AppState::setSelectedCompany(company());
    AppDateRange::set(QDate(2024, 4, 1), QDate(2025, 2, 15));
  }
  // Runs after the test body, when the states held in its local variables are already gone.
  ~MetricScreenTest() override {
    AppState::setSelectedCompany(std::nullopt);
    run(AppDateRange::restore());
  }

  // The screen's outside calls: the test's route and clock, its picked day, the pushes and notices kept.
  class ScriptedMetricServices final : public MetricDetailServices {
   public:
    // Keeps a reference to the fixture, so neither the services nor a state that uses them may
    // outlive it.
    explicit ScriptedMetricServices(MetricScreenTest& test) : MetricDetailServices(test.route.route()), test_(test) {}
    QDateTime now() override { return kNow; }
    // Stands in for the date dialog: it notes the day and the limits offered, and answers at once
    // with `picked`, which is empty until a test sets it.
    QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost*, QString date, QString earliest, QString latest) override {
      test_.offered.push_back({date, earliest, latest});
      co_return std::optional<QString>(test_.picked);
    }
    QCoro::Task<void> push(QString id, QVariantMap args) override {
      test_.pushed.push_back({id, args});
      co_return;
    }
    void notice(QObject*, QString text) override { test_.notices << text; }

   private:
    MetricScreenTest& test_;
  };
  // A new object for each state, but calls, pushes and notices still gather in the one fixture;
  // tests that open several states take a count first or clear the list.
  MetricDetailServicesPtr services() { return std::make_shared<ScriptedMetricServices>(*this); }

  // A state opened for the metric and loaded.
  std::unique_ptr<MetricDetailScreenState> open(ReportMetric metric, std::optional<DateRangeFilter> range = std::nullopt) {
    auto st = std::make_unique<MetricDetailScreenState>();
    // The services go in before start(), since the reads it begins go through them.
    st->setServices(services());
    st->setShown(true);
    st->start(metric, range);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(settled(*st));
    return st;
  }
  // Waits for the load itself to end. The sales comparison may still be on its way after this, and
  // tests that need it pump for it separately.
  bool settled(const MetricDetailScreenState& st) {
    return pumpUntil([&] { return !st.firstLoad() && !st.refreshing(); }, std::chrono::seconds(5));
  }

  MetricReplies replies;
  // Reads `replies` through the fixture at every call instead of copying it, so a knob set after
  // open() works on the next read.
  ScriptedRoute route{[this](const QString& n, const Json& q) { return replies(n, q); }};
  std::vector<QStringList> offered;
  std::optional<QString> picked;
  std::vector<Pushed> pushed;
  QStringList notices;
};

}  // namespace

TEST_F(MetricScreenTest, StockOpensOnTheYearToDateAndMovesOnlyByItsPicker) {
  auto st = open(ReportMetric::stock);
  // The clock says February 2025, so the financial year began on 1 April 2024. The end keeps the
  // clock's time of day.
  EXPECT_EQ(st->period().start(), QDate(2024, 4, 1).startOfDay());
  EXPECT_EQ(st->period().end(), kNow);
  EXPECT_EQ(st->closingText(), u"Closing: 15-02-2025");
  EXPECT_EQ(st->value().value, u"98.0");
  EXPECT_EQ(st->value().unitLabel, u"K");
  EXPECT_EQ(st->value().subtitle, u"Closing Stock");
  // Three rows but two chart points below: the second scripted item has no value, so it is listed
  // as NA and left out of the chart.
  EXPECT_EQ(st->topCount(), 3) << "a row without an amount is listed";
  EXPECT_EQ(st->topList()[1].value, u"NA");
  EXPECT_EQ(st->chartData().points.size(), 2u) << "but has no chart point";
  const int headlines = route.count(u"getFinalStockHeadline"_qs);

  AppDateRange::set(QDate(2024, 10, 1), QDate(2024, 12, 31));
  // The condition is never true, so this runs the event loop for the full 30 ms and gives an
  // unwanted reload time to show itself.
  testing_support::pumpUntil([] { return false; }, std::chrono::milliseconds(30));
  EXPECT_EQ(route.count(u"getFinalStockHeadline"_qs), headlines) << "the app-wide range does not move stock";

  // Today was loaded up to 10:30, while a picked day ends at its start. The first pick therefore
  // differs and reloads once; the second equals the period already held and reads nothing.
  picked = QStringLiteral("20250215");
  run(st->pickStockDate());
  ASSERT_EQ(offered.size(), 1u);
  // The day shown, then the limits: the earliest is the company's booksFrom, not its older
  // startingFrom.
  EXPECT_EQ(offered[0], (QStringList{"20250215", "20230401", "21000101"}));
  ASSERT_TRUE(settled(*st));
  EXPECT_EQ(st->period().end(), QDate(2025, 2, 15).startOfDay()) << "today, at its start, is a new end";
  EXPECT_EQ(route.count(u"getFinalStockHeadline"_qs), headlines + 1);
  run(st->pickStockDate());
  EXPECT_EQ(route.count(u"getFinalStockHeadline"_qs), headlines + 1) << "the same day again reloads nothing";

  // 10 February 2024 lies before April, so the start moves back as well, to 1 April 2023.
  picked = QStringLiteral("20240210");
  run(st->pickStockDate());
  ASSERT_TRUE(settled(*st));
  EXPECT_EQ(st->period().start(), QDate(2023, 4, 1).startOfDay());
  EXPECT_EQ(st->period().end(), QDate(2024, 2, 10).startOfDay());
  EXPECT_EQ((*route.last(u"getFinalStockHeadline"_qs))["asOnDate"], "20240210");
}

TEST_F(MetricScreenTest, AnOwnRangeIgnoresTheAppRangeButTheBarMovesBoth) {
  const auto range = DateRangeFilter::custom(QDate(2024, 12, 1).startOfDay(), QDate(2025, 2, 15).startOfDay());
  // Must be set before open(), because the months are read during the load.
  replies.januaryUnavailable = true;
  auto st = open(ReportMetric::receipts, range);
  EXPECT_EQ(st->loadedFrom(), u"20241201");
  QStringList labels;
  for (const auto& p : st->chartData().points) labels << p.label;
  EXPECT_EQ(labels, (QStringList{"Dec 24", "Feb 25"})) << "the unavailable month has no point";
  EXPECT_EQ(st->chartData().title, u"Receipts Trend");
  EXPECT_EQ(st->topTitle(), u"Top Receipt Parties");
  ASSERT_TRUE(st->serverMeta());
  EXPECT_EQ(st->serverMeta()->id, u"cash_bank.period_summary.v1");
  EXPECT_EQ(st->serverMeta()->info, u"Money received into bank and cash.");
  // The baseline for two checks: neither the export nor a change of the app-wide range may add a
  // read.
  const int reads = route.count(u"getFinalBusinessQuestion"_qs);

  // The parties' CSV, largest first, a name that reads as a formula kept as text.
  run(st->excelExport());
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].args["fileName"].toString(), u"Shree_Ganesh_Traders_receipt_parties.csv");
  // Quotes inside a name are doubled and the name is wrapped in quotes, while the formula name
  // also gets a leading apostrophe. Amounts stay as the reply wrote them, so 90000 gains no
  // decimals. The escaped bytes are the rupee sign in UTF-8.
  EXPECT_EQ(pushed[0].args["bytes"].toByteArray(),
            QByteArray("Top Receipt Parties - Shree Ganesh Traders\n\nParty,Amount (\xE2\x82\xB9)\n"
                       "\"Shree, \"\"Ganesh\"\" Traders\",90000\n\"'=HYPERLINK(\"\"x\"\")\",1200.50\n"));
  EXPECT_EQ(route.count(u"getFinalBusinessQuestion"_qs), reads) << "the parties the load read are exported";

  AppDateRange::set(QDate(2024, 4, 1), QDate(2024, 6, 30));
  pumpUntil([] { return false; }, std::chrono::milliseconds(30));
  EXPECT_EQ(route.count(u"getFinalBusinessQuestion"_qs), reads);

  // The bar's choice replaces the screen's own range and is written to the app-wide one too, as
  // the checks below show.
  st->applyPeriod({{"fromYmd", "20240701"}, {"toYmd", "20240930"}, {"label", "Custom range"}, {"key", "custom"}});
  ASSERT_TRUE(settled(*st));
  EXPECT_EQ(st->loadedFrom(), u"20240701");
  EXPECT_EQ(st->loadedTo(), u"20240930");
  EXPECT_EQ(AppDateRange::value(), (DateRange{QDate(2024, 7, 1), QDate(2024, 9, 30)}));
  EXPECT_EQ(st->periodSelection().label, u"Custom range");
}

TEST_F(MetricScreenTest, WithoutAnOwnRangeTheAppRangeReloadsOnce) {
  auto st = open(ReportMetric::purchase);
  EXPECT_EQ(st->value().value, u"48.0");
  EXPECT_EQ(st->serverMeta()->id, u"purchase.overview");
  // One load's worth of purchase questions. Exactly twice as many afterwards means one reload; a
  // second one would make it three times.
  const int reads = route.count(u"getFinalPurchaseQuestion"_qs);
  AppDateRange::set(QDate(2024, 10, 1), QDate(2024, 12, 31));
  // Waits for the new end date as well, since refreshing() is also false before the reload has
  // begun.
  ASSERT_TRUE(pumpUntil([&] { return st->loadedTo() == u"20241231" && !st->refreshing(); }));
  // The overview, and the change and items reads that the script refuses (absorbed).
  EXPECT_EQ(route.count(u"getFinalPurchaseQuestion"_qs), reads * 2);
  EXPECT_FALSE(st->failed());
  EXPECT_TRUE(st->exportTable()) << "the purchased items are read afresh on export";
}

TEST_F(MetricScreenTest, OfTwoQuickPeriodsOnlyTheSecondShowsWhicheverEndsLast) {
  auto st = open(ReportMetric::payments);
  // Makes the answer depend on the period asked for, so the figure on screen tells which load was
  // stored: 1000 reads 1.0 and 2000 reads 2.0.
  route.answer = [this](const QString& n, const Json& q) {
    Json r = replies(n, q);
    if (n == u"getFinalBusinessQuestion" && q["report_id"] == "cash_bank.period_summary.v1")
      r["money_out"] = q["from_date"] == "20240401" ? "1000" : "2000";
    return r;
  };
  // Turned on after open(), so the opening load has finished and only the two loads below are
  // held.
  route.hold = true;
  // The index of the first load's first call; `middle` below is the same for the second load.
  // Together they let the test release the loads in reverse.
  const size_t before = route.calls.size();
  st->onDateRangeChanged(DateRangeFilter::custom(QDate(2024, 4, 1).startOfDay(), QDate(2024, 5, 1).startOfDay()));
  pumpUntil([&] { return route.calls.size() >= before + 4; }, std::chrono::seconds(2));
  const size_t middle = route.calls.size();
  st->onDateRangeChanged(DateRangeFilter::custom(QDate(2024, 6, 1).startOfDay(), QDate(2024, 7, 1).startOfDay()));
  pumpUntil([&] { return route.calls.size() >= middle + 4; }, std::chrono::seconds(2));
  // The second load's calls answer first, then the first load's.
  for (size_t i = middle; i < middle + 20; ++i) route.released.push_back(int(i));
  pumpUntil([&] { return !st->refreshing(); }, std::chrono::seconds(2));
  // The older load gets its answers last. If it still stored its result, the screen would go back
  // to 1 April and 1.0.
  for (size_t i = before; i < middle; ++i) route.released.push_back(int(i));
  // Time for the older load to run to its end, as no flag on the screen says when it has.
  pumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_FALSE(st->refreshing());
  EXPECT_EQ(st->loadedFrom(), u"20240601");
  EXPECT_EQ(st->value().value, u"2.0") << "the first load ended last and stored nothing";
}

TEST_F(MetricScreenTest, AFailedReadOffersTryAgainWhichShowsPreparingFirst) {
  replies.cashFails = true;
  auto st = open(ReportMetric::receipts);
  EXPECT_TRUE(st->failed());
  EXPECT_FALSE(st->shareEnabled());
  replies.cashFails = false;
  // Holding the calls freezes the retry between its start and its answer, where the checks on the
  // waiting state have to look.
  route.hold = true;
  st->retry();
  pumpUntil([&] { return st->refreshing(); }, std::chrono::seconds(1));
  EXPECT_TRUE(st->refreshing());
  EXPECT_FALSE(st->failed()) << "the failure gives way to \"Preparing figures…\"";
  EXPECT_FALSE(st->shareEnabled());
  route.hold = false;
  // Turning hold off does not free calls that already wait; they look for their index. 0 to 99
  // covers them and the calls that follow.
  for (int i = 0; i < 100; ++i) route.released.push_back(i);
  ASSERT_TRUE(settled(*st));
  EXPECT_FALSE(st->failed());
  // 350000 money in is 3.5 lakh.
  EXPECT_EQ(st->value().value, u"3.50");
  EXPECT_EQ(st->value().unitLabel, u"L");
}

TEST_F(MetricScreenTest, SalesShowsItsHeadlineFirstAndLastYearWhenItArrives) {
  // Set before open() so that the comparison is caught on its first call. open() still returns,
  // because the load does not wait for it.
  route.heldName = QStringLiteral("getFinalSalesDashboard");
  auto st = open(ReportMetric::sales);
  EXPECT_EQ(st->value().value, u"1.25");
  EXPECT_EQ(st->value().change, u"");
  EXPECT_EQ(st->comparisonLine().toString(), u"last year loading…");
  EXPECT_EQ(st->topCount(), 0);
  EXPECT_EQ(st->serverMeta()->id, u"sales.dashboard.summary");
  // December and January are in both the sales chart and the purchase trend.
  EXPECT_EQ(st->combo()->points.size(), 2u);
  route.heldOpen = true;
  // The list is empty until the comparison brings its items, so rows appearing mean that it has
  // arrived.
  ASSERT_TRUE(pumpUntil([&] { return st->topCount() > 0; }, std::chrono::seconds(2)));
  EXPECT_EQ(st->value().change, u"+25.0%");
  // The reply's "1 Apr 2023 to 31 Mar 2024" is shown in the app's own date form.
  EXPECT_EQ(st->comparisonLine().toString(), u"vs ₹1.00 L (₹1,00,000.00) · 01-Apr-2023 to 31-Mar-2024");
  EXPECT_EQ(st->topTitle(), u"Top Items & ledgers");
  EXPECT_EQ(st->topList()[0].change, u"from ₹0");
  EXPECT_EQ(st->serverMeta()->id, u"sales.dashboard.summary") << "the meta stays as the load left it";
}

TEST_F(MetricScreenTest, SalesWithoutItsComparisonOrWithoutItsHeadline) {
  replies.comparisonFails = true;
  auto st = open(ReportMetric::sales);
  // The comparison fails after the headline is shown, so its message has to be waited for.
  ASSERT_TRUE(pumpUntil([&] { return st->comparisonLine().toString() == u"Last year could not be read."; }));
  // This title shows that the rows came from the separate contribution read, not from the failed
  // dashboard.
  EXPECT_EQ(st->topTitle(), u"Top Selling Items");
  EXPECT_EQ(st->topCount(), 3);

  replies.comparisonFails = false;
  // Now the headline fails and the comparison works. No extra pumping is needed: the change is
  // there as soon as the load ends.
  replies.salesFails = true;
  auto fromComparison = open(ReportMetric::sales);
  EXPECT_EQ(fromComparison->value().change, u"+25.0%") << "the figures come from the comparison at once";
  EXPECT_EQ(fromComparison->serverMeta()->id, u"sales.dashboard");
  EXPECT_TRUE(fromComparison->comboNa()) << "no sales headline, no Sales versus Purchase";

  // With both sales reads failing there is no figure left to show, and only then does the screen
  // count as failed.
  replies.comparisonFails = true;
  auto none = open(ReportMetric::sales);
  EXPECT_TRUE(none->failed());
}

TEST_F(MetricScreenTest, MetricsWithoutASourceShowNAAndExportNothing) {
  // Profit is in the list although the script answers the profit read: that reply serves the heads
  // card, while the value card still says NA.
  for (const ReportMetric m : {ReportMetric::profit, ReportMetric::receivable, ReportMetric::payable, ReportMetric::gst}) {
    const QString title = metric_detail::metricStyle(m).title;
    SCOPED_TRACE(title.toStdString());
    // The notices are shared by the four states, so each round starts with an empty list.
    notices.clear();
    auto st = open(m);
    EXPECT_EQ(st->value().value, u"NA");
    EXPECT_EQ(st->value().subtitle, title);
    EXPECT_EQ(st->emptyChartText(), u"NA");
    EXPECT_EQ(st->legendLabel(), title);
    EXPECT_FALSE(st->headsNa()) << "the heads card loads as for any metric";
    run(st->excelExport());
    EXPECT_EQ(notices, QStringList{"Excel for " + title + ": NA"});
    EXPECT_TRUE(pushed.empty());
  }
}

TEST_F(MetricScreenTest, WithoutACompanyNothingIsReadOrExported) {
  // The fixture has already picked a company, so it is taken away again before the state opens.
  AppState::setSelectedCompany(std::nullopt);
  auto st = open(ReportMetric::stock);
  EXPECT_TRUE(route.calls.empty());
  EXPECT_EQ(st->value().subtitle, u"Pick a company to see its figures.");
  EXPECT_FALSE(st->firstLoad());
  run(st->excelExport());
  st->openPdfExport();
  // One notice for each of the two exports, in the order they were asked for.
  EXPECT_EQ(notices, (QStringList{"No company selected. Please select a company first.",
                                  "No company selected. Please select a company first."}));
  EXPECT_FALSE(st->exporting());
  EXPECT_TRUE(pushed.empty());
}

TEST_F(MetricScreenTest, ACaptureThatDrawsNothingSaysSoAndPushesNothing) {
  auto st = open(ReportMetric::stock);
  // The test plays the page's part here: openPdfExport() starts the capture, each drawn card is
  // handed over, and cardsCaptured() ends it. A null image stands for a card that could not be
  // drawn.
  st->openPdfExport();
  EXPECT_TRUE(st->exporting());
  st->addCapturedCard(QVariant::fromValue(QImage()));
  st->cardsCaptured();
  EXPECT_FALSE(st->exporting());
  EXPECT_TRUE(pushed.empty());
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices[0].startsWith(u"Couldn’t capture this screen")) << notices[0].toStdString();
}

TEST_F(MetricScreenTest, StockExcelReadsEveryItemAndPushesTheExportPage) {
  auto st = open(ReportMetric::stock);
  run(st->excelExport());
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].id, ScreenIds::metricExcelExport);
  const QVariantMap& a = pushed[0].args;
  EXPECT_EQ(a["fileName"].toString(), u"Shree_Ganesh_Traders_stock_items.csv");
  // The export asks without a page size, as it wants every item and not one page of them.
  EXPECT_FALSE(route.last(u"getFinalStockMoneyItemsExport"_qs)->contains("pageSize"));
  EXPECT_EQ(a["headers"].toStringList(), (QStringList{"Item", "Closing value (₹)"}));
  EXPECT_EQ(a["rows"].toList().size(), 3);
  // The item without a value keeps its line with an empty cell, so the file has as many rows as
  // the list.
  EXPECT_EQ(a["bytes"].toByteArray(),
            QByteArray("Stock items - Shree Ganesh Traders\n\nItem,Closing value (₹)\nItem 1,5000.00\nItem 2,\nItem 3,4800.00\n"));
  EXPECT_FALSE(st->exporting());

  // A read that fails closes the spinner and says what could not be done.
  replies.stockFails = true;
  // Only the export read is made to throw; other calls still go to the usual replies.
  route.answer = [this](const QString& n, const Json& q) {
    if (n == u"getFinalStockMoneyItemsExport") throw std::runtime_error("export down");
    return replies(n, q);
  };
  run(st->excelExport());
  // Still the one push from the first export, so the failed one opened no page.
  EXPECT_EQ(pushed.size(), 1u);
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices[0].startsWith(u"Couldn’t generate the Excel")) << notices[0].toStdString();
}

// ---- the page ------------------------------------------------------------------------------------------

namespace {

// Items by name in the visual tree (a repeater's rows are not the QObject children of their view).
QList<QQuickItem*> named(QObject* root, const QString& name) {
  QList<QQuickItem*> out;
  QList<QQuickItem*> stack{qobject_cast<QQuickItem*>(root)};
  while (!stack.isEmpty()) {
    QQuickItem* i = stack.takeLast();
    if (!i) continue;
    if (i->objectName() == name) out << i;
    stack << i->childItems();
  }
  return out;
}

}  // namespace

// Runs the same scripted services under the real QML page, loaded offscreen.
class MetricPageTest : public MetricScreenTest {
 protected:
  // Theme, brightness and font scale are shared by the whole process, so they are put back here
  // even if a test stopped halfway.
  ~MetricPageTest() override {
    ThemeModeNotifier::instance().publish(ThemeModeNotifier::Mode::Light);
    AppBrightness::instance().syncBrightness();
    run(FontScaleNotifier::instance().setScale(1.0));
  }
  // Each call replaces the harness, so a state pointer from an earlier load must not be used
  // again. Returns null if the page does not load, which is why callers assert on the result.
  MetricDetailScreenState* load(const QString& metric, QSize size = QSize(390, 844)) {
    harness = std::make_unique<QmlHarness>();
    harness->stepAnimations();
    QObject* page = harness->load(QUrl(QStringLiteral("qrc:/Velmora/Mobile/MetricDetailScreen.qml")),
                                  {{"metric", metric}}, size, [this](QObject* state) {
                                    // The page has a state of its own, so the services are handed
                                    // over in this callback while the page loads, not by open().
                                    static_cast<MetricDetailScreenState*>(state)->setServices(services());
                                  });
    if (!page) return nullptr;
    auto* st = qobject_cast<MetricDetailScreenState*>(page->property("screenState").value<QObject*>());
    EXPECT_TRUE(settled(*st));
    harness->settleLayout();
    return st;
  }
  // Invokes "tapped" by name instead of sending a pointer event, so it works on an item whatever
  // its position and does not show that a finger could reach it. A missing item ends only this
  // function, not the test.
  void click(const QString& name) {
    QObject* o = harness->find(name);
    ASSERT_NE(o, nullptr) << name.toStdString();
    QMetaObject::invokeMethod(o, "tapped");
    harness->settleLayout();
  }
  std::unique_ptr<QmlHarness> harness;
};

TEST_F(MetricPageTest, TheTopListShowsFiveMoreAtATime) {
  // Twelve is two full steps of five and a rest of two, so the last press shows a short step.
  replies.stockItemCount = 12;
  ASSERT_TRUE(load(QStringLiteral("stock")));
  // The ranks shown, top to bottom: the first rows of the list, in order.
  const auto ranks = [this] {
    QList<QQuickItem*> rows = named(harness->root(), QStringLiteral("top-item-row"));
    // Hidden rows are dropped and the rest sorted by height on the page, because the tree walk
    // keeps neither visibility nor order.
    rows.removeIf([](QQuickItem* i) { return !i->isVisible(); });
    std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    QList<int> out;
    for (QQuickItem* r : rows) out << r->property("rowRank").toInt();
    return out;
  };
  EXPECT_EQ(ranks(), QList<int>({1, 2, 3, 4, 5}));
  click(QStringLiteral("metric-show-more"));
  EXPECT_EQ(ranks(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  click(QStringLiteral("metric-show-more"));
  EXPECT_EQ(ranks().size(), 12);
  EXPECT_EQ(ranks().back(), 12);
  // With all twelve shown there is nothing left to reveal, so the button goes away.
  EXPECT_FALSE(qobject_cast<QQuickItem*>(harness->find(QStringLiteral("metric-show-more")))->isVisible());
  EXPECT_TRUE(harness->warnings().isEmpty()) << harness->warnings().join('\n').toStdString();
}

TEST_F(MetricPageTest, APieChangesTheMetricChartOnlyWhileThePdfDrawsTheComboAsAPie) {
  MetricDetailScreenState* st = load(QStringLiteral("sales"));
  ASSERT_TRUE(st);
  st->setChartType(int(ReportChartType::pie));
  harness->settleLayout();
  QObject* cards = harness->find(QStringLiteral("metric-cards"));
  // The page's own cards: the metric chart follows the chosen type, while the combo keeps type 0.
  EXPECT_EQ(cards->findChild<QObject*>(QStringLiteral("metric-chart"))->property("chartType").toInt(), 3);
  EXPECT_EQ(cards->findChild<QObject*>(QStringLiteral("metric-combo-chart"))->property("chartType").toInt(), 0);
  st->openPdfExport();
  // Cards are drawn and handed over while the event loop runs, so the push comes later and has to
  // be waited for.
  ASSERT_TRUE(pumpUntil([&] { return !pushed.empty(); }, std::chrono::seconds(5)));
  EXPECT_EQ(pushed[0].id, ScreenIds::metricPdfExport);
  const QVariantList images = pushed[0].args["images"].toList();
  ASSERT_EQ(images.size(), 5) << "value, chart, combo, heads and margins";
  for (const QVariant& png : images) {
    const QImage image = QImage::fromData(png.toByteArray(), "PNG");
    ASSERT_FALSE(image.isNull());
    // Each card on white, with room above and below it.
    EXPECT_EQ(image.pixelColor(image.width() / 2, 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 2), QColor(Qt::white));
  }
  // The capture has its own copies of the cards, so the combo can be a pie here while the one on
  // the page stays as it was.
  QObject* capture = harness->find(QStringLiteral("metric-capture-area"));
  EXPECT_EQ(capture->findChild<QObject*>(QStringLiteral("metric-combo-chart"))->property("chartType").toInt(), 3);
  EXPECT_EQ(pushed[0].args["metric"].toString(), u"sales");
  EXPECT_EQ(pushed[0].args["value"].toMap()["value"].toString(), u"1.25");
  EXPECT_TRUE(harness->warnings().isEmpty()) << harness->warnings().join('\n').toStdString();
}

TEST_F(MetricPageTest, TheShareButtonRestsWhileTheFiguresAreWithheld) {
  // Payments come from the same cash read as receipts, so this knob fails them too.
  replies.cashFails = true;
  ASSERT_TRUE(load(QStringLiteral("payments")));
  EXPECT_FALSE(harness->find(QStringLiteral("metric-share"))->property("active").toBool());
  EXPECT_TRUE(qobject_cast<QQuickItem*>(harness->find(QStringLiteral("metric-read-failed")))->isVisible());
  EXPECT_FALSE(qobject_cast<QQuickItem*>(harness->find(QStringLiteral("metric-cards")))->isVisible());
  EXPECT_TRUE(qobject_cast<QQuickItem*>(harness->find(QStringLiteral("metric-retry")))->isVisible());
}

// Two metrics, two themes, two font scales and two sizes make 16 loads, with two pictures each.
// The pictures are only saved; what fails the test is an empty result from saving or a QML
// warning.
TEST_F(MetricPageTest, ScreenshotsAtPhoneAndDesktopSizes) {
  for (const char* metric : {"sales", "stock"})
    for (const bool dark : {false, true})
      for (const double scale : {1.0, 1.3})
        for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
          // Theme and scale are set before the page loads, so it is built with them from the
          // start.
          ThemeModeNotifier::instance().publish(dark ? ThemeModeNotifier::Mode::Dark : ThemeModeNotifier::Mode::Light);
          AppBrightness::instance().syncBrightness();
          run(FontScaleNotifier::instance().setScale(scale));
          ASSERT_TRUE(load(QString::fromLatin1(metric), size));
          pumpUntil([&] { return false; }, std::chrono::milliseconds(50));
          harness->settleStill();
          // For example metric_sales_390x844_130_dark; the second picture adds "_end".
          const QString shot = QStringLiteral("metric_%1_%2x%3_%4_%5")
                                   .arg(QLatin1String(metric)).arg(size.width()).arg(size.height())
                                   .arg(scale == 1.0 ? "100" : "130", dark ? "dark" : "light");
          EXPECT_FALSE(harness->savePng(shot).isEmpty());
          // The lower cards: heads, margins and the top list.
          auto* scroller = qobject_cast<QQuickItem*>(harness->find(QStringLiteral("metric-scroller")));
          // Scrolls to the very end. If the content is shorter than the view, say 600 in 800, the
          // difference is -200 and the limit keeps the position at 0.
          scroller->setProperty("contentY", std::max<qreal>(0, scroller->property("contentHeight").toReal() - scroller->height()));
          harness->settleStill();
          EXPECT_FALSE(harness->savePng(shot + QStringLiteral("_end")).isEmpty());
          EXPECT_TRUE(harness->warnings().isEmpty()) << shot.toStdString() << harness->warnings().join('\n').toStdString();
        }
  // The share options sheet, once.
  ThemeModeNotifier::instance().publish(ThemeModeNotifier::Mode::Light);
  AppBrightness::instance().syncBrightness();
  ASSERT_TRUE(load(QStringLiteral("purchase")));
  click(QStringLiteral("metric-share"));
  harness->savePng(QStringLiteral("metric_share_sheet_390x844"));
  // The press has to open the sheet, which also shows that sharing is enabled once the figures are
  // loaded.
  EXPECT_TRUE(qobject_cast<QQuickItem*>(harness->find(QStringLiteral("metric-share-sheet")))->isVisible());
}
