// The entries behind a report's figures, reached as a user does: the analysis opened through the navigator on
// the Question Bank's customerAnalysis id with a report id, a month column opening the month focus (its own
// stack, Escape popping inside first, a new reply closing it), the buying dates page and its voucher, and a
// side's inline bills.
#include "core/latch.h"
#include "final/customer_analysis/customer_analysis_screen.h"
#include "final/customer_analysis/customer_analysis_screens.h"
#include "final/customer_analysis/customer_sales_evidence.h"
#include "final/customer_analysis/customer_sales_performance.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "kits/report/views/onb_motion.h"
#include "tests/customer_analysis/analysis_replies.h"
#include "tests/support/qml_snippet_host.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/support/view_shots.h"

#include <QPointer>
#include <QQuickItem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace analysis_drill_screen_test {

using analysis_replies::analysis;
using analysis_replies::selections;

// Builds the drill reply for a month as thirty April 2024 days, whatever month was asked for. A
// sale falls on each fifth day, so the six bills are 5000, 10000, 15000, 20000, 25000 and 30000,
// and their sum is the 105000 in the metrics. Change one of these figures and the totals, the
// ratios and the tests' voucher names must follow.
Json monthDrill(const Json& q) {
  Json points = Json::array();
  for (int d = 1; d <= 30; ++d) {
    // Nine bytes hold the eight digits of a key such as 20240405 and the closing null.
    char key[9];
    std::snprintf(key, sizeof key, "202404%02d", d);
    Json vouchers = Json::array();
    // The guid here is built from the full date (v-20240415), while the month's own rows below use
    // the bare day (v-15). A test can therefore tell by name whether a voucher came from the
    // selected day or from the whole list.
    if (d % 5 == 0)
      vouchers.push_back({{"voucher_guid", std::string("v-") + key}, {"voucher_type", "Sales"}, {"voucher_number", std::to_string(d)},
                          {"net_sales", 1000 * d}});
    // Day 20 gives x_ratio 19/29, about 0.66, end_ratio 20/30 and value 20000; day 7 has no sale
    // and stays at zero. The first day sits at x_ratio 0 and the last at 1, which the plot tap in
    // the month test relies on.
    points.push_back({{"key", key}, {"label", std::to_string(d) + " Apr"}, {"x_ratio", (d - 1) / 29.0}, {"end_ratio", d % 5 ? 0 : d / 30.0},
                      {"value", d % 5 ? 0 : 1000 * d}, {"unit", "INR"}, {"bills", vouchers.size()}, {"voucher_rows", vouchers}});
  }
  Json rows = Json::array();
  for (int d = 5; d <= 30; d += 5)
    rows.push_back({{"ymd", "202404" + std::string(d < 10 ? "0" : "") + std::to_string(d)}, {"voucher_type", "Sales"},
                    {"voucher_number", std::to_string(d)}, {"voucher_guid", "v-" + std::to_string(d)}, {"net_sales", 1000 * d}});
  // The selections go back as they were asked. The day picked at the start is the 15th, one with a
  // voucher, and month_items is marked unavailable so that the panel has to show its empty text
  // for items.
  return Json{{"selections", q}, {"title", "April 2024"}, {"rows", rows},
              {"metrics", Json::array({{{"key", "net_sales"}, {"value", 105000}, {"unit", "INR"}},
                                       {{"key", "bills"}, {"value", 6}, {"unit", "count"}}})},
              {"month_activity", {{"kind", "daily_columns"}, {"points", points}, {"initial_selected_key", "20240415"},
                                  {"from_date", "20240401"}, {"to_date", "20240430"}, {"max_value", 30000}}},
              {"month_items", {{"period_label", "April 2024"}, {"state", "unavailable"}, {"value_rows", Json::array()}}}};
}

// Starts from the shared S3 report and replaces its headline and chart. The bar heights are the
// days over the scale's 40: 30 days give 0.75 and 40 give 1.
Json s3Report() {
  Json r = analysis_replies::report("S3", "Buying rhythm");
  r["headline"] = "Buys about every 30 days.";
  r["chart"] = {{"kind", "buying_timeline"}, {"points", Json::array({{{"key", "20240405"}}})}, {"has_buying_dates", true},
                {"show_gap_chart", true}, {"average_gap_ratio", 0.6}, {"gap_scale_max_days", 40},
                {"gap_bars", Json::array({{{"days", 30}, {"height_ratio", 0.75}, {"end_date", "20240505"}, {"drill_key", "buying_day:20240505"}},
                                          {{"days", 40}, {"height_ratio", 1}, {"end_date", "20240614"}, {"recent", true},
                                           {"drill_key", "buying_day:20240614"}}})}};
  return r;
}

// Runs the screens inside a real navigator against scripted replies. Requests land in asked and
// opened sales bills in bills, so a test presses a control and then checks both what is on screen
// and what was last requested.
class AnalysisDrillViews : public ::testing::Test {
 protected:
  // Animations are switched off here for each test, so one that turns them on doesn't affect the
  // next. The base page is registered as well, to give the analysis a page to go back to.
  void SetUp() override {
    OnbMotion::setAnimationsOff(true);
    const auto s = std::make_shared<CustomerAnalysisServices>();
    // Notes the sales bills opened; other vouchers open as the program's.
    struct BillPages final : CustomerVoucherPages {
      // Holds a reference to the fixture's own list, so what is noted here can be read directly by
      // the test.
      explicit BillPages(std::vector<QString>& bills) : bills(bills) {}
      // Notes the guid and finishes without opening a page, so the navigator stays where it was
      // and a test can go on from the page it pressed.
      QCoro::Task<void> salesBill(SalesBillSnapshotScope scope, QString, SalesBillLoader) override {
        bills.push_back(scope.voucherGuid);
        co_return;
      }
      std::vector<QString>& bills;
    };
    s->voucherPages = std::make_shared<BillPages>(bills);
    registerCustomerAnalysisScreens(s);
    ScreenRegistry::registerPlaceholder(u"analysisDrillBase"_qs, u"Home"_qs);
  }
  // Brightness and text scale belong to shared instances that outlive a test, so they are put back
  // to light and 1.0 for whichever test runs next.
  void TearDown() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
  // Loads a fresh navigator, resets its stack to the base page and opens the analysis above it.
  // Because the stack is reset, a test may call this several times, as the screenshots do for S7,
  // S3 and S1.
  QObject* open(const QString& reportId, QSize size = QSize(390, 844)) {
    host.harness.stepAnimations();
    QObject* root = host.load(u"NavigatorHost { anchors.fill: parent }"_qs, size);
    Navigator::instance().replaceAll(u"analysisDrillBase"_qs);
    settle();
    // As the Question Bank's customer route opens it: customerAnalysis with a report id and the selections.
    Navigator::instance().open(u"customerAnalysis"_qs,
                               {{u"companyName"_qs, u"Sahyadri Trading"_qs}, {u"reportId"_qs, reportId},
                                {u"selections"_qs, QVariantMap{{u"company_guid"_qs, u"co-1"_qs}, {u"ledger_guid"_qs, u"led-1"_qs},
                                                               {u"from_date"_qs, u"20240401"_qs}, {u"to_date"_qs, u"20250331"_qs}}},
                                {u"rpc"_qs, QVariant::fromValue(route)}});
    settle();
    return root;
  }
  void settle() {
    host.harness.settleLayout();
    host.harness.settle(60);
  }
  // Gives null when no visible item has the name, which is how the tests check that something is
  // gone from the screen.
  QQuickItem* shown(const char* name) { return host.firstVisible(QString::fromLatin1(name)); }
  // A press of a named control (its button area when it is a row), wherever it is scrolled to.
  void tap(const char* name) {
    // The asserts leave this function alone, not the test that called it: after a failed tap the
    // test carries on with its next line.
    QQuickItem* item = shown(name);
    ASSERT_TRUE(item) << name;
    // A control with its own clicked signal gets that signal. Otherwise the press goes to a direct
    // child that has tapped and is enabled; if several do, the last one is taken. The signals are
    // raised by name, so neither position nor overlap plays a part.
    if (item->metaObject()->indexOfSignal("clicked()") >= 0) {
      QMetaObject::invokeMethod(item, "clicked");
    } else {
      QObject* area = nullptr;
      for (QQuickItem* child : item->childItems())
        if (child->metaObject()->indexOfSignal("tapped()") >= 0 && child->isEnabled()) area = child;
      ASSERT_TRUE(area) << name;
      QMetaObject::invokeMethod(area, "tapped");
    }
    settle();
  }
  // Null when there is no current page or when that page's screenState is of another type, so a
  // test asserts on it before use. It reads the page on top: call it while the analysis is there,
  // not a page opened over it.
  CustomerAnalysisScreenState* hostState() {
    QObject* page = Navigator::instance().currentPage();
    return page ? qobject_cast<CustomerAnalysisScreenState*>(page->property("screenState").value<QObject*>()) : nullptr;
  }

  // The requests in the order they came, noted before the gate is waited on; asked.back() is the
  // latest one even if its reply is still held.
  std::vector<std::pair<QString, Json>> asked;
  std::vector<QString> bills;
  std::shared_ptr<Latch> gate;  // when set, the analysis read waits for it
  // Plays the server. The name and the request are taken by value because they are read again
  // after the wait, when the caller's own arguments may be gone.
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    asked.emplace_back(name, q);
    if (gate && name == u"getFinalCustomerAnalysis") {
      // The waiting call keeps its own share of the latch, since the test lets go of gate right
      // after firing it.
      const auto held = gate;
      co_await waitFor(held);
    }
    const QString key = customer_analysis_key(q);
    if (name == u"getFinalCustomerAnalysisDrill") {
      // The prefix decides, so month:202404 and month:202503 get the same April reply.
      if (key.startsWith(u"month:")) co_return monthDrill(q);
      if (key == u"buying_history")
        co_return Json{{"selections", q},
                       {"buying_dates", Json::array({{{"date", "20240505"}, {"label", "5 May 2024"}, {"net_sales", 5000},
                                                      {"drill_key", "buying_day:20240505"},
                                                      {"single_voucher", {{"voucher_guid", "v-5"}, {"voucher_number", "5"}}}}})}};
      // The remaining drill keys, side:current and side:comparison among them, share this one row.
      // Both sides therefore list v-9, and a test has to tell them apart by the name of the block
      // around it.
      Json reply{{"selections", q}, {"rows", Json::array({{{"ymd", "20240405"}, {"voucher_type", "Sales"}, {"voucher_number", "9"},
                                                           {"voucher_guid", "v-9"}, {"net_sales", 900}, {"period", "current"}}})}};
      // The bills behind a sales change also carry item rows, which the supporting page shows as
      // effect rows.
      if (key == u"movement_bills")
        reply["item_rows"] = Json::array({{{"name", "Bolt M8"}, {"drill_key", "movement_item:bolt|Nos"}, {"value", 400}, {"unit", "INR"}}});
      co_return reply;
    }
    if (name == u"getFinalCustomerAnalysisVoucher") {
      // The voucher reply repeats the eight scope keys of its request under analysis_selections,
      // apart from the bill's own day under selections. The request must hold all eight, because
      // reading a key from a constant Json requires it to be there.
      Json echo = Json::object();
      for (const char* k : {"company_guid", "ledger_guid", "from_date", "to_date", "compare_from_date", "compare_to_date",
                            "history_from_date", "history_to_date"})
        echo[k] = q[k];
      co_return Json{{"analysis_selections", echo}, {"selections", {{"from_date", "20240505"}, {"to_date", "20240505"}}},
                     {"company_guid", "co-1"}, {"voucher_guid", q["voucher_guid"]}, {"destination", "sales.bill_snapshot"}};
    }
    // Any other request gets the shared analysis with two reports changed: S3 is replaced whole,
    // while S1 keeps its content except for its metrics. Their drill keys return in the names of
    // the buttons pressed later, such as sales-bills-S1-side:current.
    Json r = analysis(q);
    for (Json& rep : r["reports"])
      if (rep["id"] == "S3") rep = s3Report();
      else if (rep["id"] == "S1")
        rep["metrics"] = Json::array({{{"key", "current_sales"}, {"label", "This period"}, {"value", 1250000}, {"unit", "INR"}, {"drill_key", "side:current"}},
                                      {{"key", "prior_sales"}, {"label", "Comparison"}, {"value", 980000}, {"unit", "INR"}, {"drill_key", "side:comparison"}}});
    co_return r;
  });
  // Gives an empty string when the key is missing or not text, as the plain analysis read may have
  // none. Without the type check, a null drill_key would throw on conversion.
  static QString customer_analysis_key(const Json& q) {
    return q.contains("drill_key") && q["drill_key"].is_string() ? QString::fromStdString(q["drill_key"].get<std::string>()) : QString();
  }
  // Declared last so that it is destroyed first, while the route, the gate and the two lists that
  // its screens may still reach are alive.
  QmlSnippetHost host{{u"Velmora.Final.CustomerAnalysis"_qs}, u"AppColors.background"_qs, QSize(390, 844)};
};

// Opened with a metric focus, the analysis is a step on the way to the metric history. Holding its
// read at the gate gives the test time to put another page on top before the reply arrives.
TEST_F(AnalysisDrillViews, AFocusedAnalysisTakesOnlyItsOwnPlace) {
  ScreenRegistry::registerPlaceholder(u"analysisDrillOver"_qs, u"Over"_qs);
  ASSERT_TRUE(host.load(u"NavigatorHost { anchors.fill: parent }"_qs, QSize(390, 844)));
  Navigator& nav = Navigator::instance();
  for (const bool covered : {false, true}) {
    SCOPED_TRACE(covered ? "another page came over it while it read" : "on top");
    nav.replaceAll(u"analysisDrillBase"_qs);
    settle();
    gate = std::make_shared<Latch>();
    nav.open(u"customerAnalysis"_qs,
             {{u"companyName"_qs, u"Sahyadri Trading"_qs}, {u"metricFocus"_qs, u"closing"_qs},
              {u"selections"_qs, QVariantMap{{u"company_guid"_qs, u"co-1"_qs}, {u"ledger_guid"_qs, u"led-1"_qs},
                                             {u"from_date"_qs, u"20240401"_qs}, {u"to_date"_qs, u"20250331"_qs}}},
              {u"rpc"_qs, QVariant::fromValue(route)}});
    settle();
    if (covered) {
      nav.open(u"analysisDrillOver"_qs);
      settle();
    }
    // Firing lets the held read go on; dropping the gate straight after keeps later reads from
    // waiting.
    gate->fire();
    gate.reset();
    settle();
    EXPECT_EQ(nav.currentId(), u"customerMetricHistory"_qs);
    // Uncovered, the history takes the analysis's place: base and history make 2. Covered, nothing
    // is replaced: base, analysis, the other page and history make 4. Replacing whatever is on top
    // would lose the other page in the second case.
    EXPECT_EQ(nav.depth(), covered ? 4 : 2);
    nav.pop();
    settle();
    EXPECT_EQ(nav.currentId(), covered ? u"analysisDrillOver"_qs : u"analysisDrillBase"_qs) << "the page below stays";
  }
}

// Walks the month focus through its ways of closing: Escape, a direct dismiss, a press outside and
// a new reply. After each it must be gone before the next opening, or the following checks would
// pass on the old panel.
TEST_F(AnalysisDrillViews, AMonthOpensTheFocusWhoseBackPopsInsideFirst) {
  ASSERT_TRUE(open(u"S7"_qs));
  ASSERT_TRUE(hostState()) << Navigator::instance().currentId().toStdString() << host.harness.warnings().join('\n').toStdString();
  tap("chart-S7-202404");
  ASSERT_TRUE(shown("customer-month-glass")) << "the month focus" << host.harness.warnings().join('\n').toStdString()
                                             << asked.back().first.toStdString();
  EXPECT_EQ(asked.back().first, u"getFinalCustomerAnalysisDrill"_qs);
  EXPECT_EQ(asked.back().second["drill_key"], "month:202404");
  EXPECT_EQ(asked.back().second["report_id"], "S7");
  EXPECT_EQ(shown("month-title")->property("text").toString(), u"April 2024"_qs);
  EXPECT_TRUE(shown("month-selected-day")) << "the server's day picked";
  // The guid with the full date shows that the voucher comes from the selected day's own list.
  EXPECT_TRUE(shown("day-voucher-v-20240415"));
  EXPECT_TRUE(shown("month-hint"));
  EXPECT_EQ(shown("month-items-empty")->property("text").toString(), u"Item details are unavailable."_qs);
  // "These entries" explains the month.
  tap("month-entries-about");
  QObject* sheet = shown("month-entries-about")->findChild<QObject*>(u"entries-about-sheet"_qs);
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->property("opened").toBool() || sheet->property("visible").toBool());
  QMetaObject::invokeMethod(sheet, "close");
  settle();
  // A tap on the plot picks the nearest day; the hint goes.
  QQuickItem* plot = shown("month-daily-plot");
  ASSERT_TRUE(plot);
  // The plot is taken to have a 10 pixel margin at both ends. At a width of 310 the days stand 10
  // pixels apart, day 20 is at 200 and the press lands at 202, still nearer to it than to day 21
  // at 210.
  host.tap(plot, QPointF(10 + 19.0 / 29 * (plot->width() - 20) + 2, 100));
  settle();
  EXPECT_TRUE(shown("day-voucher-v-20240420"));
  EXPECT_FALSE(shown("month-hint"));
  host.harness.savePng(u"customer_month_focus_day_390"_qs);
  // "All bills" opens inside the panel; Escape pops it, then closes the focus.
  tap("month-all-bills");
  QObject* stack = host.one(u"customer-month-stack"_qs);
  ASSERT_TRUE(stack);
  // The panel's own list is depth 1 and All bills is depth 2. The first Escape must bring this
  // back to 1 with the focus still open; the second closes the focus and leaves the analysis page.
  EXPECT_EQ(stack->property("depth").toInt(), 2);
  EXPECT_EQ(shown("supporting-rows-title")->property("text").toString(), u"All bills"_qs);
  EXPECT_TRUE(shown("voucher-v-30"));
  host.key(Qt::Key_Escape);
  settle();
  EXPECT_EQ(stack->property("depth").toInt(), 1);
  host.key(Qt::Key_Escape);
  settle();
  EXPECT_FALSE(shown("customer-month-glass")) << host.harness.warnings().join('\n').toStdString();
  EXPECT_EQ(Navigator::instance().currentId(), u"customerAnalysis"_qs) << "the analysis stays";
  // The focus takes the reduced-motion setting when it opens: with motion it fades over 550 ms, else at once.
  OnbMotion::setAnimationsOff(false);
  tap("chart-S7-202404");
  // A guarded pointer, because closing the focus may delete the object; it then reads as null
  // instead of dangling.
  QPointer<QObject> focus = Navigator::instance().currentPage()->property("monthFocus").value<QObject*>();
  ASSERT_TRUE(focus);
  EXPECT_EQ(focus->property("fade").toInt(), 550);
  QMetaObject::invokeMethod(focus, "dismiss");
  // Set back after the dismiss, so the focus being closed was opened with the 550 ms fade and the
  // next one is opened without.
  OnbMotion::setAnimationsOff(true);
  settle();
  EXPECT_FALSE(shown("customer-month-glass")) << "dismissed at once, without the closing fade";
  tap("chart-S7-202404");
  focus = Navigator::instance().currentPage()->property("monthFocus").value<QObject*>();
  ASSERT_TRUE(focus);
  EXPECT_EQ(focus->property("fade").toInt(), 0);
  // A tap outside the panel closes it.
  QQuickItem* outside = shown("customer-month-outside");
  ASSERT_TRUE(outside);
  // A press at a point near the corner, unlike the signal raised by tap, so it also checks that
  // the area outside the panel receives presses.
  host.tap(outside, QPointF(4, 4));
  settle();
  EXPECT_FALSE(shown("customer-month-glass"));
  // Open again; a new reply closes it after the frame.
  tap("chart-S7-202404");
  ASSERT_TRUE(shown("customer-month-glass"));
  // Asks for the analysis again while the focus is open; the reply it was opened from is then out
  // of date.
  hostState()->page()->tryAgain();
  settle();
  EXPECT_FALSE(shown("customer-month-glass"));
  EXPECT_TRUE(host.harness.warnings().isEmpty()) << host.harness.warnings().join('\n').toStdString();
}

// Follows the dates from the chart to their page and on to a bill. The scripted date has a
// single_voucher, so pressing the day goes straight to v-5 without a list of the day's entries
// between.
TEST_F(AnalysisDrillViews, BuyingDatesOpenAsAPageAndTheirBillOpens) {
  ASSERT_TRUE(open(u"S3"_qs));
  ASSERT_TRUE(shown("s3-buying-gap-bars"));
  EXPECT_EQ(shown("s3-headline")->property("text").toString(), u"Buys about every 30 days."_qs);
  tap("s3-view-buying-dates");
  EXPECT_EQ(Navigator::instance().currentId(), u"customerSupportingRows"_qs);
  ASSERT_TRUE(shown("s3-buying-dates-list"));
  EXPECT_EQ(asked.back().second["drill_key"], "buying_history");
  host.harness.savePng(u"customer_supporting_rows_390"_qs);
  tap("s3-date-20240505");
  settle();
  ASSERT_EQ(bills.size(), 1u) << "a day of one bill opens it";
  EXPECT_EQ(bills[0], u"v-5"_qs);
  EXPECT_EQ(asked.back().first, u"getFinalCustomerAnalysisVoucher"_qs);
  // The voucher is asked for with the scope of the analysis, not just the bill's day: the history
  // still ends on 20250331, the last day of the range that was opened.
  EXPECT_EQ(asked.back().second["history_to_date"], "20250331");
  tap("supporting-rows-back");
  EXPECT_EQ(Navigator::instance().currentId(), u"customerAnalysis"_qs);
  EXPECT_TRUE(host.harness.warnings().isEmpty()) << host.harness.warnings().join('\n').toStdString();
}

// The bills behind why sales changed are movement bill rows under the goods' effect rows; a bill opens its voucher.
TEST_F(AnalysisDrillViews, WhySalesChangedEntriesShowAsBillAndEffectRows) {
  ASSERT_TRUE(open(u"S1"_qs));
  CustomerAnalysisScreenState* state = hostState();
  ASSERT_TRUE(state && state->page());
  // The report is handed over by the test itself, with its selections written out in full: they
  // are the same eight keys that the voucher reply reads from its request.
  const Json i6{{"id", "I6"}, {"title", "Why sales changed"},
                {"selections", {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"from_date", "20240401"}, {"to_date", "20250331"},
                                {"compare_from_date", "20230401"}, {"compare_to_date", "20240331"},
                                {"history_from_date", "20220401"}, {"history_to_date", "20250331"}}}};
  ASSERT_TRUE(state->page()->openSupporting(i6, u"movement_bills"_qs));
  settle();
  EXPECT_EQ(Navigator::instance().currentId(), u"customerSupportingRows"_qs);
  QQuickItem* effects = shown("supporting-effect-rows");
  ASSERT_TRUE(effects);
  // Being found isn't enough: a list without rows could be visible at height 0.
  EXPECT_GT(effects->height(), 0);
  EXPECT_FALSE(shown("entry-0")) << "no plain entry card for a bill of this report";
  tap("voucher-v-9");
  settle();
  ASSERT_EQ(bills.size(), 1u) << asked.back().first.toStdString() << " " << asked.back().second.dump();
  EXPECT_EQ(bills[0], u"v-9"_qs);
  EXPECT_TRUE(host.harness.warnings().isEmpty()) << host.harness.warnings().join('\n').toStdString();
}

TEST_F(AnalysisDrillViews, ASidesBillsShowInlineAndOpenTheirVoucher) {
  ASSERT_TRUE(open(u"S1"_qs));
  EXPECT_TRUE(shown("sales-section-S1"));
  EXPECT_TRUE(shown("sales-section-S9")) << "S9 follows S1";
  tap("sales-bills-S1-side:current");
  ASSERT_TRUE(shown("sales-evidence-S1-side:current")) << asked.back().first.toStdString() << asked.back().second.dump()
                                                      << host.harness.warnings().join('\n').toStdString();
  EXPECT_EQ(asked.back().second["drill_key"], "side:current");
  tap("sales-inline-voucher-v-9");
  settle();
  ASSERT_EQ(bills.size(), 1u);
  EXPECT_EQ(bills[0], u"v-9"_qs);
  host.harness.savePng(u"customer_sales_inline_bills_390"_qs);
  // The other side's bills close these.
  tap("sales-bills-S1-side:comparison");
  // One side is open at a time. Since both list v-9, the check is on the block's name, which
  // carries the side.
  EXPECT_FALSE(shown("sales-evidence-S1-side:current"));
  EXPECT_TRUE(shown("sales-evidence-S1-side:comparison"));
  EXPECT_TRUE(host.harness.warnings().isEmpty()) << host.harness.warnings().join('\n').toStdString();
}

// An item of a section's inline bills opens one page of its entries, and Back returns to the analysis; those
// entries go when the analysis goes.
TEST_F(AnalysisDrillViews, AnInlineItemOpensOnePageOfItsEntries) {
  ASSERT_TRUE(open(u"S1"_qs));
  CustomerAnalysisScreenState* state = hostState();
  ASSERT_TRUE(state && state->page());
  tap("sales-bills-S1-side:current");
  SalesInlineEvidenceState* evidence = state->page()->firstSection()->evidence();
  ASSERT_TRUE(evidence);
  Navigator& nav = Navigator::instance();
  const int depth = nav.depth();
  QPointer<SupportingRowsState> opened;
  // This listener notes the rows and opens nothing, so the depth checked below counts the pages
  // opened by the screen itself.
  QObject::connect(evidence, &SalesInlineEvidenceState::pushRequested, [&](SupportingRowsState* rows) { opened = rows; });
  // The item's drill_item_key goes out as item_key in the request, which is what the check on
  // asked looks for.
  evidence->item(Json{{"name", "Bolt M8"}, {"drill_item_key", "bolt|Nos"}});
  settle();
  EXPECT_EQ(nav.currentId(), u"customerSupportingRows"_qs);
  EXPECT_EQ(nav.depth(), depth + 1) << "one page for one tap";
  EXPECT_EQ(asked.back().second["item_key"], "bolt|Nos");
  ASSERT_TRUE(opened);
  host.harness.savePng(u"customer_inline_item_entries_390"_qs);
  nav.back();
  settle();
  EXPECT_EQ(nav.currentId(), u"customerAnalysis"_qs);
  nav.back();
  settle();
  EXPECT_EQ(nav.currentId(), u"analysisDrillBase"_qs);
  // Objects released with deleteLater go when their delete event is handled. Sending those events
  // here makes the deletion happen before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(opened.isNull()) << "the entries went with the analysis";
  EXPECT_TRUE(host.harness.warnings().isEmpty()) << host.harness.warnings().join('\n').toStdString();
}

// Each section's information button and "See exact comparison" open one sheet, titled as the button says,
// over that section's own report (S9's, not S1's, under the trend).
TEST_F(AnalysisDrillViews, SectionInformationOverItsOwnReport) {
  ASSERT_TRUE(open(u"S1"_qs));
  CustomerAnalysisScreenState* state = hostState();
  ASSERT_TRUE(state);
  // Reads the text of each row of a section's sheet, with the title first. The cast isn't checked
  // at run time, so sheetModel must really be an AnalysisRowModel.
  const auto paragraphs = [](SalesReportSectionState* section) {
    QStringList out;
    for (const QVariantMap& row : static_cast<AnalysisRowModel*>(section->sheetModel())->rows()) out << row.value(u"text"_qs).toString();
    return out;
  };
  // Both sections have a button called sales-section-about, so a search by name alone could press
  // the wrong one. This looks inside the given section, presses the first visible match and stops;
  // finding none is a failure.
  const auto tapIn = [&](const char* parent, const char* name) {
    QQuickItem* in = shown(parent);
    ASSERT_TRUE(in) << parent;
    for (QQuickItem* i : in->findChildren<QQuickItem*>())
      if (i->objectName() == QLatin1String(name) && i->isVisible()) {
        if (i->metaObject()->indexOfSignal("clicked()") >= 0) {
          QMetaObject::invokeMethod(i, "clicked");
        } else {
          for (QQuickItem* c : i->childItems())
            if (c->metaObject()->indexOfSignal("tapped()") >= 0) QMetaObject::invokeMethod(c, "tapped");
        }
        settle();
        return;
      }
    ADD_FAILURE() << name << " in " << parent;
  };
  // Looked up once and without asking for visibility, since the sheet is still closed. The same
  // object then serves all three cases.
  QObject* sheet = host.harness.find(u"sales-section-sheet"_qs);
  ASSERT_TRUE(sheet);
  struct Case {
    const char* section;
    const char* button;
    const char* title;
    bool second;
  } cases[] = {{"sales-section-S1", "sales-section-about", "Sales Performance", false},
               {"sales-section-S1", "sales-exact-comparison", "Exact comparison", false},
               {"sales-section-S9", "sales-section-about", "Customer Sales trend", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    tapIn(c.section, c.button);
    EXPECT_TRUE(sheet->property("opened").toBool());
    SalesReportSectionState* section = c.second ? state->page()->secondSection() : state->page()->firstSection();
    const QStringList t = paragraphs(section);
    ASSERT_FALSE(t.isEmpty());
    EXPECT_EQ(t[0], QString::fromLatin1(c.title));
    // The label comes from the S1 metric in the scripted reply. It must be present in both S1
    // cases and absent for S9, which shows that the sheet's rows change with the section.
    EXPECT_EQ(t.contains(u"This period"_qs), !c.second) << "S1's side metric belongs to S1's sheet alone";
    // Closed before the next case, or its opened check would pass on the sheet left from this one.
    QMetaObject::invokeMethod(sheet, "close");
    settle();
  }
  EXPECT_TRUE(host.harness.warnings().isEmpty()) << host.harness.warnings().join('\n').toStdString();
}

// Takes four pictures in each look: the month focus, the S3 panel, the buying dates and a side's
// inline bills.
TEST_F(AnalysisDrillViews, Screenshots) {
  // Each width, text scale and theme twice over, in four pairings (the page frame's own test takes all eight).
  const struct {
    bool dark;
    double scale;
    QSize size;
  } looks[] = {{false, 1.0, {390, 844}}, {true, 1.3, {390, 844}}, {false, 1.3, {1280, 800}}, {true, 1.0, {1280, 800}}};
  for (const auto& [dark, scale, size] : looks) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        // The ending keeps the looks apart in the file names: the first gives 390_10_light and the
        // third 1280_13_light.
        const QString tail = u"%1_%2_%3"_qs.arg(size.width()).arg(scale == 1.0 ? u"10"_qs : u"13"_qs).arg(dark ? u"dark"_qs : u"light"_qs);
        const auto shoot = [&](const QString& name) {
          host.harness.settle(120);
          expectReadableShot(host.harness, name);
        };
        ASSERT_TRUE(open(u"S7"_qs, size));
        // March 2025 is pressed here, but the scripted reply is the April one, so that is the
        // month in the picture.
        tap("chart-S7-202503");
        ASSERT_TRUE(shown("customer-month-glass"));
        shoot(u"customer_month_focus_"_qs + tail);
        host.key(Qt::Key_Escape);
        ASSERT_TRUE(open(u"S3"_qs, size));
        shoot(u"customer_analysis_S3_panel_"_qs + tail);
        tap("s3-view-buying-dates");
        shoot(u"customer_supporting_rows_"_qs + tail);
        ASSERT_TRUE(open(u"S1"_qs, size));
        tap("sales-bills-S1-side:current");
        shoot(u"customer_sales_inline_bills_"_qs + tail);
        EXPECT_TRUE(host.harness.warnings().isEmpty()) << tail.toStdString() << host.harness.warnings().join('\n').toStdString();
      }
}

}  // namespace analysis_drill_screen_test
