// The report views reached as a user reaches them: the analysis screen opened for I6 (both presentations),
// an item report and S6, each view's links, and the credit-note vouchers opened from the S6 card; screenshots.
#include "final/customer_analysis/customer_analysis_item_reports.h"
#include "final/customer_analysis/customer_analysis_screen.h"
#include "final/customer_analysis/customer_analysis_screens.h"
#include "final/customer_analysis/customer_credit_notes.h"
#include "final/customer_analysis/customer_sales_movement.h"
#include "final/customer_analysis/customer_sales_share.h"
#include "kits/base/app_brightness.h"
#include "kits/base/navigator.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report/views/onb_motion.h"
#include "tests/customer_analysis/analysis_replies.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/support/view_shots.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>
#include "kits/base/screen_registry.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "screens/mobile/mobile_screen_ids.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace item_views_test {

using analysis_replies::selections;

// The amounts agree with one another: 229,500 less 255,000 is -25,500, and the three bridge steps
// add up to the same (-40,000 + 15,000 - 500). Change one and the others have to follow. With
// `causes` the reply gains presentation_causes, which is what switches the page to its other
// presentation.
Json i6(bool causes) {
  Json steps = Json::array({{{"key", "quantity_effect"}, {"label", "Quantity"}, {"value", -40000}},
                            {{"key", "realisation_effect"}, {"label", "Price realised"}, {"value", 15000}},
                            {{"key", "bill_level_change"}, {"label", "Bill-level amounts"}, {"value", -500}}});
  Json points = Json::array();
  // Start and end of each bar as shares of the plot height. The three middle bars form a chain,
  // each starting where the one before ended (1 to 0.6, 0.6 to 0.75, 0.75 to 0.74), while the
  // first and last stand on zero. The last ends at 0.74, level with the end of the chain.
  const double ratios[][2] = {{0, 1}, {1, 0.6}, {0.6, 0.75}, {0.75, 0.74}, {0, 0.74}};
  const char* labels[] = {"Comparison period", "Quantity", "Price realised", "Bill-level amounts", "This period"};
  for (int i = 0; i < 5; ++i)
    points.push_back({{"key", "p" + std::to_string(i)}, {"label", labels[i]}, {"value", 1000}, {"unit", "INR"},
                      {"x_ratio", (i + 0.5) / 5}, {"start_ratio", ratios[i][0]}, {"end_ratio", ratios[i][1]},
                      {"y_ratio", ratios[i][1]}, {"drill_key", "movement_bills"}});
  // Six goods, because the view shows three at first and the test needs some left for the
  // load-more button. Only g0 carries a tag, so tagged and untagged rows both get drawn. The drill
  // key of a row holds its own key, which lets the test tell which row was tapped.
  Json rows = Json::array();
  for (int i = 0; i < 6; ++i)
    rows.push_back({{"key", "g" + std::to_string(i)}, {"drill_key", "movement_item:g" + std::to_string(i)},
                    {"display", {{"title", "Steel pipe " + std::to_string(i)}, {"value", -4000 + i}, {"unit", "INR"}, {"tag", i == 0 ? "New goods" : ""},
                                 {"details", Json::array({{{"label", "Quantity"}, {"value", 12}, {"unit", "Nos"}}})}}}});
  Json r{{"id", "I6"}, {"title", "Why did Sales change?"}, {"selections", selections()}, {"state", "available"},
         {"current_sales", 229500}, {"previous_sales", 255000}, {"sales_change", -25500}, {"movement_label", "Sales fell"},
         {"current_period_label", "Apr 2024 – Mar 2025"}, {"previous_period_label", "Apr 2023 – Mar 2024"},
         {"comparison_period_label", "Apr 2023 – Mar 2024 against Apr 2024 – Mar 2025"}, {"headline", "Net sales fell by ₹25,500.00."},
         {"basis_label", "Net sales excluding GST"}, {"bridge_steps", steps}, {"rows", rows}, {"drill_key", "movement_bills"},
         {"info", "Quantity at the earlier rate; price on the later quantity."},
         {"chart", {{"kind", "bridge"}, {"zero_ratio", 0}, {"points", points}}},
         {"period_controls", analysis_replies::periodControls()}};
  if (causes) {
    // Seven causes, more than the view lists at first, so the button for the rest appears and c6,
    // the last one, can be reached only after it is tapped.
    Json list = Json::array();
    for (int i = 0; i < 7; ++i)
      list.push_back({{"key", "c" + std::to_string(i)}, {"title", "Cause " + std::to_string(i)}, {"name", "Steel pipe"},
                      {"chart", {{"zero_ratio", 0.5}, {"points", Json::array({{{"label", "Effect"}, {"start_ratio", 0.5}, {"end_ratio", 0.2}, {"value", -400}, {"unit", "INR"}}})}}},
                      {"notes", Json::array({{{"label", "Goods lines"}, {"unit", "count"}, {"value", 2}}})},
                      {"effect_label", "Effect on Sales"}, {"value", -400}, {"drill_key", "movement_bills"}});
    r["presentation_causes"] = list;
  }
  return r;
}

// Eleven rows give both wordings of the load-more button: 3 shown leaves 8, five more leaves 3.
// The rows keep the unit "Nos" whatever `unit` is asked for; only selected_unit and the metric
// follow it. Tests can therefore look for the same row names after the unit has changed.
Json i2(const std::string& item = "bolt", const std::string& unit = "Nos") {
  Json rows = Json::array();
  // Row 1 has an empty drill key, so the list also holds a row with nothing to open.
  for (int i = 0; i < 11; ++i)
    rows.push_back({{"key", "item" + std::to_string(i)}, {"unit", "Nos"}, {"drill_key", i == 1 ? "" : "item:x"},
                    {"display", {{"title", "Item " + std::to_string(i)}, {"subtitle", "Nos"}, {"value", 10 + i}, {"unit", "Nos"},
                                 {"details", Json::array({{{"label", "Comparison period"}, {"value", 4}, {"unit", "Nos"}}})}}}});
  return Json{{"id", "I2"}, {"title", "Item quantities"}, {"selections", selections()}, {"state", "available"},
              {"item_choices", Json::array({{{"key", "bolt"}, {"display_name", "Bolt M8"}, {"units", Json::array({"Nos", "Box"})}},
                                            {{"key", "nut"}, {"display_name", "Nut M8"}, {"units", Json::array({"Nos"})}}})},
              {"selected_item_key", item}, {"selected_unit", unit}, {"rows", rows},
              {"metrics", Json::array({{{"key", "quantity"}, {"label", "Quantity"}, {"value", 40}, {"unit", unit}}})}};
}

// One side of the comparison. Its amounts agree for the latest period: 4,800 of 150,000 is 3.2%,
// and 150,000 less 4,800 is 145,200. The sides differ in label, rate, bill count and drill key
// alone; the earlier one reuses the same amounts and dates. In the plot the larger rate fills the
// scale, and 1.5 / 3.2 gives the other bar its 0.47.
Json s6() {
  const auto side = [](const char* label, double rate, int bills, const char* key) {
    return Json{{"label", label}, {"credit_note_rate_pct", rate}, {"credit_note_bills", bills}, {"credit_notes", 4800},
                {"gross_sales", 150000}, {"net_sales", 145200}, {"period_label", "FY 2024-25"}, {"days", 365},
                {"date_range_label", "1 Apr 2024 – 31 Mar 2025"}, {"drill_key", key}};
  };
  return Json{{"id", "S6"}, {"title", "Credit Notes against Sales"}, {"selections", selections()},
              {"credit_note_comparison", {{"current", side("Latest period", 3.2, 2, "credit_notes:current")},
                                          {"prior", side("Earlier period", 1.5, 1, "credit_notes:comparison")},
                                          {"plot", {{"available", true}, {"zero_ratio", 0}, {"current_ratio", 1}, {"prior_ratio", 0.47}, {"axis_label", "0% to 4%"}}},
                                          {"story_answer", "Credit notes have grown relative to Sales."}, {"basis_label", "Before GST"}}}};
}

// Basis that s5() puts in its reply. It is read when the reply is built, so a test sets it before
// loading the page. It outlives a single test, which is why SetUp puts it back to false.
bool outstandingBasis = false;

// The figures are worked out from each other: 72,000 / 576,000 is 12.5%, 50,000 / 500,000 is 10%,
// and the difference is 2.5 points. Chart bars are scaled to the larger amount, so 50,000 / 72,000
// gives 0.6944 and 500,000 / 576,000 gives 0.868. On the outstanding basis 46,000 / 250,000 is
// 18.4%. The tests compare shown text with these, so change them together.
Json s5() {
  Json customers = Json::array();
  // Eight customers, so some remain after the first five. The third has the ledger the page is
  // opened for, led-1, and its 90,000 - 2 × 9,000 = 72,000 equals current_customer_sales below.
  for (int i = 0; i < 8; ++i)
    customers.push_back({{"customer", "Customer " + std::to_string(i)}, {"ledger_guid", i == 2 ? "led-1" : "l" + std::to_string(i)},
                         {"net_sales", 90000 - i * 9000}, {"share_pct", 14 - i}});
  return Json{{"id", "S5"}, {"title", "Customer concentration"}, {"selections", selections()},
              {"concentration_basis", outstandingBasis ? "outstanding" : "sales"},
              {"outstanding_view", {{"current", {{"totals", {{"selected_positive_share", 18.4}, {"selected_actual_balance", 46000}}},
                                                 {"company_totals", {{"positive_receivable_denominator", 250000}}}}},
                                    {"prior", {{"totals", {{"selected_actual_balance", 0}}}}},
                                    {"ranking", {{"customers", Json::array()}, {"shares_available", true}}}}},
              {"period_controls", analysis_replies::periodControls()},
              {"period_label", "FY 2024-25 against FY 2023-24"}, {"basis_label", "Net sales before GST"},
              {"headline", "This customer's share of the company."},
              {"initial_period_request", {{"grain", "year"}, {"current_key", "fy-2024"}, {"comparison_key", "fy-2023"}}},
              {"share_view", {{"current_label", "FY 2024-25"}, {"prior_label", "FY 2023-24"}, {"current_share_pct", 12.5},
                              {"prior_share_pct", 10}, {"current_fill_ratio", 0.125}, {"prior_fill_ratio", 0.1},
                              {"current_composition_available", true}, {"prior_composition_available", true},
                              {"current_customer_sales", 72000}, {"company_current_sales", 576000},
                              {"prior_customer_sales", 50000}, {"company_prior_sales", 500000}, {"share_change_pp", 2.5},
                              {"ranking", {{"customers", customers}, {"shares_available", true}}},
                              {"source_label", "Net sales before GST, from the synced books"},
                              {"velmora", {{"cause", "This customer's share of company Sales rose from 10.00% to 12.50%."},
                                           {"calculation_info", "Share = the customer's net sales ÷ the company's net sales × 100."},
                                           {"customer_chart", {{"zero_ratio", 0},
                                                               {"points", Json::array({{{"key", "prior"}, {"label", "FY 2023-24"}, {"value", 50000}, {"start_ratio", 0}, {"end_ratio", 0.6944}},
                                                                                       {{"key", "current"}, {"label", "FY 2024-25"}, {"value", 72000}, {"start_ratio", 0}, {"end_ratio", 1}}})}}},
                                           {"company_chart", {{"zero_ratio", 0},
                                                              {"points", Json::array({{{"key", "prior"}, {"label", "FY 2023-24"}, {"value", 500000}, {"start_ratio", 0}, {"end_ratio", 0.868}},
                                                                                      {{"key", "current"}, {"label", "FY 2024-25"}, {"value", 576000}, {"start_ratio", 0}, {"end_ratio", 1}}})}}}}}}}};
}

// Seven vouchers of 600 make the 4,200 of returns in the totals. The drill key is echoed from the
// request, but the selections are the fixed ones: a request for another ledger therefore gets a
// reply that does not match it, and CreditNoteVouchersTryAgain relies on that.
Json creditNotes(const Json& q) {
  Json rows = Json::array(), items = Json::array();
  for (int i = 0; i < 7; ++i) {
    Json line{{"item_name", "Steel pipe"}, {"quantity", 2}, {"quantity_text", "2 Nos"}, {"unit", "Nos"},
              {"recorded_rate_text", "300.00/Nos"}, {"item_amount", -600}};
    // The voucher takes its copy of `line` here, before the voucher's own fields are added to it.
    // After that the same object, now with guid, type, number and date, goes into the flat
    // item_rows list, where a line has no parent voucher to take them from.
    rows.push_back({{"voucher_guid", "cn-" + std::to_string(i)}, {"voucher_type", "Credit Note"}, {"voucher_number", "CN/" + std::to_string(i)},
                    {"ymd", "20240501"}, {"net_sales", -600}, {"item_lines", Json::array({line})}});
    line["voucher_guid"] = "cn-" + std::to_string(i);
    line["voucher_type"] = "Credit Note";
    line["voucher_number"] = "CN/" + std::to_string(i);
    line["ymd"] = "20240501";
    items.push_back(line);
  }
  return Json{{"report_id", "S6"}, {"drill_key", q["drill_key"]}, {"selections", selections()},
              {"totals", {{"return_bills", 7}, {"returns", 4200}}}, {"rows", rows}, {"item_rows", items}};
}

// The bills behind a figure of S5: the request echoed (or, with `otherShareKey`, another drill key).
bool otherShareKey = false;
// The selections of the reply are whatever the request held besides report_id and drill_key, so
// the scope matches by construction and the drill key is the one thing a test can make differ.
// Seven bills, dated 1 to 7 May 2024, leave two after the first five.
Json shareBills(const Json& q) {
  Json sel = Json::object(), rows = Json::array();
  for (const auto& [k, v] : q.items())
    if (k != "report_id" && k != "drill_key") sel[k] = v;
  for (int i = 0; i < 7; ++i)
    rows.push_back({{"ymd", "2024050" + std::to_string(i + 1)}, {"voucher_type", "Sales"}, {"voucher_number", "S/" + std::to_string(i)},
                    {"net_sales", 1000 + i}, {"voucher_guid", "v-" + std::to_string(i)}});
  return Json{{"report_id", "S5"}, {"drill_key", otherShareKey ? "prior" : q["drill_key"]}, {"selections", sel}, {"rows", rows}};
}

// Loads the real analysis page with `route` standing in for the program's calls. A test sets the
// fields that shape the replies, loads the page, taps items by object name, then checks what is
// visible, what was requested (`asked`) and which screens were to be opened (`pushed`). The fields
// are read when a reply is built, so they have to be set before the load or tap that causes the
// read.
class ReportViews : public ::testing::Test {
 protected:
  void SetUp() override {
    OnbMotion::setAnimationsOff(true);
    // These two are globals rather than members, so a new fixture object does not reset them;
    // without this a test would inherit the basis or the drill key of the one before.
    outstandingBasis = false;
    otherShareKey = false;
    registerCustomerAnalysisScreens();
    // Screens the credit-note card wants to open are recorded instead of opened, so a test can
    // examine the id and parameters and load the screen itself.
    CreditNoteSwipeState::openScreen() = [this](QString id, QVariantMap p) { pushed.emplace_back(id, p); };
  }
  void TearDown() override {
    // The recorder set in SetUp holds `this`, which is gone after the test, so the process-wide
    // hook must be given a function that does not refer to the fixture.
    CreditNoteSwipeState::openScreen() = [](QString id, QVariantMap p) { Navigator::instance().open(id, p); };
    // Brightness and font scale belong to application-wide objects. The screenshot tests leave
    // them at the last combination they ran, dark and 1.3, and later tests would be laid out and
    // coloured that way.
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
  // The reply holds all four reports whichever one the page was opened for; the page picks by its
  // reportId. Keys in `dropped` are erased from each report, and erasing a key that a report does
  // not have does nothing, so one list can serve reports of different shapes.
  Json analysis(const Json& q) {
    Json sel = selections();
    Json reports = Json::array({i6(causes), i2(), s6(), s5()});
    for (Json& r : reports)
      for (const std::string& key : dropped) r.erase(key);
    return Json{{"page_id", "customer.analysis"}, {"state", "available"}, {"selections", sel},
                {"identity", {{"name", "Apex Traders"}}}, {"basis_label", "Net sales before GST"},
                {"reports", std::move(reports)}};
    (void)q;
  }
  // Opens the page for company co-1 and ledger led-1 with `route` as its source of replies, then
  // lets layout and the first read settle so that callers can look for items at once. The result
  // is null when the page could not be loaded, hence the ASSERT_TRUE around the calls.
  QObject* load(QmlHarness& h, const QString& reportId, QSize size = QSize(390, 844), bool velmoraShare = false) {
    QVariantMap p{{u"companyName"_qs, u"Sahyadri Trading & Co."_qs}, {u"reportId"_qs, reportId},
                  {u"selections"_qs, QVariantMap{{u"company_guid"_qs, u"co-1"_qs}, {u"ledger_guid"_qs, u"led-1"_qs},
                                                  {u"from_date"_qs, u"20240401"_qs}, {u"to_date"_qs, u"20250331"_qs}}},
                  {u"rpc"_qs, QVariant::fromValue(route)}};
    // Share mode: the page the hub pushes for S5 from its "See both sides", over a copy of its reply.
    if (velmoraShare) {
      // The reply is built by calling analysis() directly, not through `route`, so it leaves no
      // entry in `asked`. The share-mode test depends on this when it expects no read at all.
      p.insert(u"builtReply"_qs, QJsonDocument::fromJson(json::dump(analysis(Json::object()))).object().toVariantMap());
      p.insert(u"velmoraShare"_qs, true);
      p.insert(u"openedFromHub"_qs, true);
    }
    QObject* root = h.load(QUrl(u"qrc:/Velmora/Final/CustomerAnalysis/CustomerAnalysisScreen.qml"_qs), p, size);
    h.settleLayout();
    h.settle(80);
    return root;
  }
  // By the visual tree as well: a repeater's rows hang there.
  QObject* find(QmlHarness& h, const QString& name) {
    if (QObject* o = h.find(name)) return o;
    QList<QQuickItem*> todo{h.window()->contentItem()};
    while (!todo.isEmpty()) {
      QQuickItem* item = todo.takeLast();
      if (item->objectName() == name) return item;
      todo << item->childItems();
    }
    return nullptr;
  }
  // isVisible() takes the parents into account, so an item inside a hidden section counts as not
  // shown. It does not look at scrolling: an item outside the viewport still counts as shown.
  bool shown(QmlHarness& h, const QString& name) {
    auto* item = qobject_cast<QQuickItem*>(find(h, name));
    return item && item->isVisible();
  }
  // An item that is not there gives an empty string, so a comparison with expected text fails with
  // a readable message instead of crashing.
  QString textOf(QmlHarness& h, const QString& name) {
    QObject* o = find(h, name);
    return o ? o->property("text").toString() : QString();
  }
  // Taps an item's tap area (its first VTapArea child).
  void tap(QmlHarness& h, const QString& name) {
    QObject* o = find(h, name);
    ASSERT_TRUE(o) << name.toStdString();
    for (QObject* c : o->findChildren<QObject*>())
      if (QString::fromLatin1(c->metaObject()->className()).startsWith(u"VTapArea"_qs)) {
        QMetaObject::invokeMethod(c, "tapped");
        h.settle(40);
        return;
      }
    ADD_FAILURE() << "no tap area in " << name.toStdString();
  }
  void shoot(QmlHarness& h, const QString& name) {
    h.settle(120);
    expectReadableShot(h, name);
  }
  bool causes = false;
  // Used to take away what a report needs for its own view, which makes the page fall back to the
  // plain card.
  std::vector<std::string> dropped;  // keys taken out of every report
  // Every request that reached `route`, in order, with the analysis and the bills reads among
  // them. Tests that load several pages in one go have to clear it themselves.
  std::vector<Json> asked;
  // Screen id and parameters for each call to the opening hook while the recorder from SetUp is in
  // place.
  std::vector<std::pair<QString, QVariantMap>> pushed;
  // Picks a reply by call name and then by report. The S5 branches must stay ahead of the general
  // ones: an S5 question has no item key, and reading it as a string for i2() would throw.
  // Anything that is neither a question nor a drill gets the whole analysis.
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    // Recorded before a reply is chosen, so a read counts even when the page goes on to refuse
    // what it gets.
    asked.push_back(q);
    if (name == u"getFinalCustomerAnalysisQuestion" && q["report_id"] == "S5") {
      Json r = s5();
      // The period and basis asked for go back in the reply. The basis replaces the one s5() took
      // from outstandingBasis, so tapping the outstanding choice changes the view without a test
      // touching that global.
      r["period_request"] = q["period_request"];
      r["concentration_basis"] = q["concentration_basis"];
      if (q["concentration_basis"] == "outstanding") r["outstanding_view"]["current"]["totals"]["selected_positive_share"] = 18.4;
      co_return r;
    }
    // A request without a unit gets "Nos", the one unit that both items have. That is the case
    // after another item is chosen.
    if (name == u"getFinalCustomerAnalysisQuestion") co_return i2(q["item_key"].get<std::string>(), q.value("unit", std::string("Nos")));
    if (name == u"getFinalCustomerAnalysisDrill" && q["report_id"] == "S5") co_return shareBills(q);
    if (name == u"getFinalCustomerAnalysisDrill") co_return creditNotes(q);
    co_return analysis(q);
  });
};

// One view a report: S6 with its comparison inside the sales performance report; S5, I6 and S6 without their
// periods (or comparison) fall back to the card alone.
TEST_F(ReportViews, EachReportHasOneView) {
  struct Case {
    const char* id;
    bool withPeriods;
    const char* own;  // the report's own view, shown only with its periods
  } cases[] = {{"S6", true, "sales-report-S6"}, {"S6", false, "sales-report-S6"}, {"S5", true, "customer-sales-share"},
               {"S5", false, "customer-sales-share"}, {"I6", true, "sales-movement-report"}, {"I6", false, "sales-movement-report"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + (c.withPeriods ? " with periods" : " without"));
    dropped.clear();
    // Both keys go in all three cases because the reports depend on different ones: S5 and I6
    // carry period_controls, S6 carries credit_note_comparison. The own view and the card are then
    // expected to swap, so exactly one of them is visible in each case.
    if (!c.withPeriods) dropped = {"period_controls", "credit_note_comparison"};
    QmlHarness h;
    h.stepAnimations();
    ASSERT_TRUE(load(h, QString::fromLatin1(c.id)));
    const QString card = u"selected-"_qs + QString::fromLatin1(c.id);
    EXPECT_EQ(shown(h, QString::fromLatin1(c.own)), c.withPeriods);
    EXPECT_EQ(shown(h, card), !c.withPeriods) << "the card only when the report has no sales view";
    if (std::string(c.id) == "S6") {
      EXPECT_EQ(shown(h, u"credit-note-swipe"_qs), c.withPeriods);
      EXPECT_FALSE(shown(h, u"sales-section-S6"_qs)) << "S6 has no sales section of its own";
    }
  }
}

TEST_F(ReportViews, WhySalesChangedFromThePage) {
  for (const bool withCauses : {false, true}) {
    SCOPED_TRACE(withCauses);
    causes = withCauses;
    QmlHarness h;
    h.stepAnimations();
    QObject* root = load(h, u"I6"_qs);
    ASSERT_TRUE(root);
    std::vector<QString> drilled;
    auto* movement = qobject_cast<SalesMovementReportState*>(h.find(u"sales-movement-report"_qs)->property("reportState").value<QObject*>());
    ASSERT_TRUE(movement);
    // Drill requests are caught at the report's state object, so the test sees the key of each tap
    // separately from what the page does with it.
    QObject::connect(movement,
                     &SalesMovementReportState::drillRequested, [&](const QString& k) { drilled.push_back(k); });
    EXPECT_EQ(textOf(h, u"sales-movement-frame"_qs), u"Why did Sales fall?"_qs);
    // Passes when the metrics are hidden and also when they are visible but have no entries; the
    // count is read only if the item is shown.
    EXPECT_FALSE(shown(h, u"customer-analysis-metrics"_qs) && h.find(u"customer-analysis-metrics"_qs)->property("count").toInt() > 0)
        << "the generic metrics make way for the report's own view";
    // Without causes the totals, chart and goods are open from the start. With causes they wait
    // behind the explanation, and the list of causes takes their place.
    EXPECT_EQ(shown(h, u"sales-movement-totals"_qs), !withCauses);
    EXPECT_EQ(shown(h, u"sales-movement-chart"_qs), !withCauses) << "the causes show the chart in the explanation";
    EXPECT_EQ(shown(h, u"sales-movement-goods"_qs), !withCauses);
    EXPECT_EQ(shown(h, u"sales-causes-more"_qs), withCauses);
    if (!withCauses) {
      tap(h, u"sales-movement-about"_qs);
      EXPECT_TRUE(h.find(u"customer-analysis-about-sheet"_qs)->property("opened").toBool());
      QMetaObject::invokeMethod(h.find(u"customer-analysis-about-sheet"_qs), "close");
      h.settle(40);
    }
    // Tapped in both presentations, and the goods and chart must be visible afterwards in both: it
    // unfolds them when there are causes and must not hide them when there are none.
    tap(h, u"sales-movement-explanation"_qs);
    EXPECT_TRUE(shown(h, u"sales-movement-goods"_qs));
    EXPECT_TRUE(shown(h, u"sales-movement-chart"_qs));
    EXPECT_TRUE(shown(h, u"item-row-I6-g0"_qs));
    EXPECT_FALSE(find(h, u"item-row-I6-g3"_qs)) << "three goods at first";
    // Six goods with three showing: one tap brings in the rest, up to g5.
    tap(h, u"item-rows-more-I6"_qs);
    EXPECT_TRUE(find(h, u"item-row-I6-g5"_qs));
    tap(h, u"item-row-I6-g2"_qs);
    tap(h, u"sales-movement-supporting-bills"_qs);
    if (withCauses) {
      tap(h, u"sales-causes-more"_qs);
      EXPECT_FALSE(shown(h, u"sales-causes-more"_qs));
      tap(h, u"sales-cause-c6"_qs);
    }
    // Compares the whole list, so the order of the taps counts and an extra request would fail as
    // well. The good's row asks for movement_item:g2, the supporting bills for movement_bills, and
    // the seventh cause for movement_bills once more.
    std::vector<QString> want{u"movement_item:g2"_qs, u"movement_bills"_qs};
    if (withCauses) want.push_back(u"movement_bills"_qs);
    EXPECT_EQ(drilled, want);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

TEST_F(ReportViews, ItemReportPickerAndRowsFromThePage) {
  QmlHarness h;
  h.stepAnimations();
  ASSERT_TRUE(load(h, u"I2"_qs));
  EXPECT_TRUE(shown(h, u"item-select-I2"_qs));
  EXPECT_TRUE(shown(h, u"item-unit-I2-Box"_qs));
  EXPECT_TRUE(shown(h, u"item-row-I2-item0:unit:Nos"_qs));
  EXPECT_FALSE(find(h, u"item-row-I2-item3:unit:Nos"_qs));
  // Eleven rows less the three shown leaves 8, and the next step is 5. After the tap 8 are shown
  // and 3 are left, fewer than a full step, so the wording changes.
  EXPECT_EQ(textOf(h, u"item-rows-more-I2"_qs), u"Load next 5 · 8 more"_qs);
  tap(h, u"item-rows-more-I2"_qs);
  EXPECT_EQ(textOf(h, u"item-rows-more-I2"_qs), u"Load the last 3"_qs);
  // The unit chip reads the report again for the selected item in that unit.
  QObject* chip = find(h, u"item-unit-I2-Box"_qs);
  ASSERT_TRUE(chip);
  // Checked first because invoking the signal works on a disabled chip too, and the test would
  // then pass for a chip the user cannot tap. The chip emits `tapped` itself, so tap(), which
  // searches below an item, is not used.
  ASSERT_TRUE(chip->property("tappable").toBool());
  QMetaObject::invokeMethod(chip, "tapped");
  // The first request is the analysis from loading the page, so the chip's read is the second and
  // the item choice further down makes the third.
  h.settleUntil([&] { return asked.size() >= 2; });
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked.back()["item_key"], "bolt");
  EXPECT_EQ(asked.back()["unit"], "Box");
  h.settle(80);
  EXPECT_FALSE(find(h, u"item-row-I2-item3:unit:Nos"_qs)) << "the new report shows three rows again";
  // The item choice.
  QObject* combo = h.find(u"item-select-I2"_qs);
  // Index 1 is "nut", the second of the item_choices in i2(). Its only unit is Nos, so the Box
  // picked for the bolt must not be carried over: the request is expected to have no unit at all.
  QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, 1));
  h.settleUntil([&] { return asked.size() >= 3; });
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked.back()["item_key"], "nut");
  EXPECT_FALSE(asked.back().contains("unit"));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(ReportViews, CreditNotesFromTheCardToTheVouchers) {
  QmlHarness h;
  h.stepAnimations();
  QObject* root = load(h, u"S6"_qs);
  ASSERT_TRUE(root);
  EXPECT_TRUE(shown(h, u"credit-note-swipe"_qs));
  EXPECT_EQ(textOf(h, u"credit-notes-direction"_qs), u"Credit notes have grown relative to Sales."_qs);
  EXPECT_TRUE(shown(h, u"credit-notes-latest-line"_qs));
  EXPECT_TRUE(shown(h, u"credit-notes-open-earlier-vouchers"_qs));
  tap(h, u"credit-notes-about"_qs);
  EXPECT_TRUE(h.find(u"credit-notes-sheet"_qs)->property("opened").toBool());
  // The sheet opened just above is still open. tap() emits the signal directly, so that does not
  // get in the way.
  tap(h, u"credit-notes-open-vouchers"_qs);
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].first, ScreenIds::customerCreditNoteVouchers);
  const Json request = json::parse(pushed[0].second.value(u"request"_qs).toString().toUtf8());
  EXPECT_EQ(request["report_id"], "S6");
  EXPECT_EQ(request["drill_key"], "credit_notes:current");
  // load() passes from_date and to_date but no history_from_date, so this checks that the request
  // is made from fuller selections than the ones the page was opened with.
  EXPECT_EQ(request["history_from_date"], "20240401");
  EXPECT_EQ(pushed[0].second.value(u"customerName"_qs), u"Apex Traders"_qs);

  // The screen the button opens, with the page it came from.
  QmlHarness screen;
  // Loaded with the recorded parameters unchanged, so a parameter that the card left out or
  // misnamed would show up here as a screen that does not reach Shown.
  QObject* notes = screen.load(QUrl(u"qrc:/Velmora/Final/CustomerAnalysis/CreditNoteVoucherScreen.qml"_qs), pushed[0].second, QSize(390, 844));
  ASSERT_TRUE(notes);
  auto* state = qobject_cast<CreditNoteVoucherScreenState*>(notes->property("screenState").value<QObject*>());
  ASSERT_TRUE(state);
  screen.settleUntil([&] { return state->body() == CreditNoteVoucherScreenState::Body::Shown; });
  screen.settle(80);
  EXPECT_EQ(textOf(screen, u"credit-notes-count"_qs), u"7 vouchers · Sales excluding GST"_qs);
  EXPECT_TRUE(shown(screen, u"credit-note-cn-0"_qs));
  EXPECT_TRUE(shown(screen, u"credit-note-load-more"_qs));
  // Lower case against the recorded "CN/3" checks that the search ignores case. One of the seven
  // numbers matches, so a single row remains and there is nothing more to load.
  screen.find(u"credit-note-search"_qs)->setProperty("text", u"cn/3"_qs);
  screen.settle(40);
  EXPECT_EQ(state->vouchersModel()->rowCount(), 1);
  EXPECT_FALSE(shown(screen, u"credit-note-load-more"_qs));
  shoot(screen, u"customer_credit_note_vouchers_390_10_light"_qs);
  tap(screen, u"credit-notes-how"_qs);
  screen.settle(80);
  EXPECT_TRUE(screen.find(u"credit-notes-how-sheet"_qs)->property("opened").toBool());
  EXPECT_TRUE(screen.warnings().isEmpty()) << screen.warnings().join('\n').toStdString();
}

TEST_F(ReportViews, CreditNoteVouchersTryAgain) {
  QmlHarness h;
  h.stepAnimations();
  ASSERT_TRUE(load(h, u"S6"_qs));
  tap(h, u"credit-notes-open-vouchers"_qs);
  ASSERT_EQ(pushed.size(), 1u);
  QVariantMap p = pushed[0].second;
  Json wrong = json::parse(p.value(u"request"_qs).toString().toUtf8());
  // Only the request is altered. creditNotes() answers with its fixed selections, so the screen
  // finds a reply that does not belong to what it asked and must show the failure instead of the
  // vouchers.
  wrong["ledger_guid"] = "led-2";  // the reply's scope is then another's
  p[u"request"_qs] = json::toQString(wrong.dump());
  QmlHarness screen;
  QObject* notes = screen.load(QUrl(u"qrc:/Velmora/Final/CustomerAnalysis/CreditNoteVoucherScreen.qml"_qs), p, QSize(390, 844));
  auto* state = qobject_cast<CreditNoteVoucherScreenState*>(notes->property("screenState").value<QObject*>());
  ASSERT_TRUE(state);
  screen.settleUntil([&] { return state->body() == CreditNoteVoucherScreenState::Body::Failed; });
  EXPECT_TRUE(shown(screen, u"credit-notes-failed"_qs));
  // Counted just before the tap, so the comparison covers the retry alone and not the analysis or
  // the first read. The retried request is still the altered one, so the test checks that a read
  // is made, not that it succeeds.
  const size_t before = asked.size();
  tap(screen, u"credit-notes-try-again"_qs);
  screen.settle(40);
  EXPECT_EQ(asked.size(), before + 1) << "read again";
}

TEST_F(ReportViews, ConcentrationFromThePage) {
  QmlHarness h;
  h.stepAnimations();
  ASSERT_TRUE(load(h, u"S5"_qs));
  // Leaves out the reads of bills, which carry a drill key, so the counts below cover the analysis
  // and the questions about the report only.
  const auto questions = [&] {
    std::vector<Json> out;
    for (const Json& q : asked)
      if (!q.contains("drill_key")) out.push_back(q);
    return out;
  };
  h.settleUntil([&] { return questions().size() >= 2; });
  // The page asks for the year named in initial_period_request by itself after the analysis.
  // Exactly two requests means it does not do so again when the reply, which carries the same
  // initial request, arrives.
  ASSERT_EQ(questions().size(), 2u) << "the analysis, then the default year once";
  EXPECT_EQ(questions()[1]["period_request"]["current_key"], "fy-2024");
  h.settle(80);
  EXPECT_EQ(textOf(h, u"share-current-hero"_qs), u"12.5%"_qs);
  EXPECT_EQ(textOf(h, u"share-comparison-line"_qs), u"Share movement: +2.5 points"_qs);
  tap(h, u"customer-share-toggle"_qs);
  // led-1 is third of the eight customers and so among the first five; l6 is seventh and does not
  // exist until more are loaded.
  EXPECT_TRUE(shown(h, u"share-rank-led-1"_qs));
  EXPECT_FALSE(find(h, u"share-rank-l6"_qs)) << "five customers at first";
  tap(h, u"share-more-customers"_qs);
  EXPECT_TRUE(find(h, u"share-rank-l6"_qs));
  QObject* outstanding = find(h, u"concentration-outstanding"_qs);
  ASSERT_TRUE(outstanding);
  ASSERT_TRUE(outstanding->property("tappable").toBool());
  QMetaObject::invokeMethod(outstanding, "tapped");
  h.settleUntil([&] { return questions().size() >= 3; });
  ASSERT_EQ(questions().size(), 3u);
  EXPECT_EQ(questions()[2]["concentration_basis"], "outstanding");
  h.settle(80);
  EXPECT_TRUE(shown(h, u"customer-sales-share-outstanding"_qs)) << "the reply on the outstanding basis";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// S5 opened in share mode (the hub's "See both sides"): the share drill in place of the concentration report,
// its two money charts, the workings folded until tapped, and no default year read by itself.
TEST_F(ReportViews, ShareDrillInShareMode) {
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        // All eight combinations run in one fixture, so `asked` would otherwise still hold earlier
        // entries and the check for no reads would mean nothing.
        asked.clear();
        QmlHarness h;
        h.stepAnimations();
        ASSERT_TRUE(load(h, u"S5"_qs, size, true));
        const QString tag = u"%1_%2_%3"_qs.arg(size.width()).arg(scale == 1.0 ? u"10"_qs : u"13"_qs).arg(dark ? u"dark"_qs : u"light"_qs);
        EXPECT_TRUE(shown(h, u"velmora-sales-share-drill"_qs));
        EXPECT_FALSE(shown(h, u"customer-sales-share"_qs));
        EXPECT_EQ(textOf(h, u"velmora-share-title"_qs), u"This customer's share of company Sales rose from 10.00% to 12.50%."_qs);
        EXPECT_TRUE(shown(h, u"velmora-share-customer"_qs));
        EXPECT_TRUE(shown(h, u"velmora-share-company"_qs));
        auto* bar = qobject_cast<QQuickItem*>(find(h, u"velmora-share-bar-current"_qs));
        ASSERT_TRUE(bar);
        // The "current" point ends at ratio 1 in both charts, so its bar has the full height
        // whichever chart it is found in. The height must stay at 96 for both window sizes and
        // both font scales.
        EXPECT_DOUBLE_EQ(bar->height(), 96.0);
        EXPECT_FALSE(shown(h, u"velmora-share-workings-body"_qs));
        EXPECT_TRUE(asked.empty()) << "the hub's reply is shown: no read, and no default year in share mode";
        shoot(h, u"customer_report_S5_share_drill_"_qs + tag);
        tap(h, u"velmora-share-workings"_qs);
        EXPECT_TRUE(shown(h, u"velmora-share-workings-body"_qs));
        // Scrolled to the workings' end.
        QQuickItem* body = qobject_cast<QQuickItem*>(find(h, u"velmora-share-workings"_qs));
        while (body && !body->inherits("QQuickFlickable")) body = body->parentItem();
        ASSERT_TRUE(body);
        h.settleLayout();
        // The layout has to settle first, or contentHeight would not yet include the unfolded
        // workings. The lower bound covers a page shorter than the window: content of 600 in a
        // height of 800 gives 0, not -200.
        body->setProperty("contentY", std::max(0.0, body->property("contentHeight").toDouble() - body->height()));
        shoot(h, u"customer_report_S5_share_workings_"_qs + tag);
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
}

// The bills behind the shares, read inside the report with S5's echo check, one section open at a time.
TEST_F(ReportViews, ConcentrationBillsInline) {
  QmlHarness h;
  h.stepAnimations();
  ASSERT_TRUE(load(h, u"S5"_qs));
  h.settle(80);
  // Searches from the end because questions about the report are recorded in the same list; the
  // last entry with a drill key is the read made by the latest tap.
  const auto lastDrill = [&] {
    for (auto it = asked.rbegin(); it != asked.rend(); ++it)
      if (it->contains("drill_key")) return *it;
    return Json::object();
  };
  tap(h, u"share-support-current"_qs);
  h.settle(80);
  const Json q = lastDrill();
  EXPECT_EQ(q["report_id"], "S5");
  EXPECT_EQ(q["drill_key"], "current");
  EXPECT_EQ(q["history_from_date"], "20240401") << "the report's selections copied whole";
  EXPECT_TRUE(shown(h, u"share-evidence-current"_qs));
  // Bills are numbered from zero, so 4 is the fifth and 5 would be the first one past the limit.
  EXPECT_TRUE(shown(h, u"sales-inline-bill-4"_qs));
  EXPECT_FALSE(find(h, u"sales-inline-bill-5"_qs)) << "five bills at first";
  QObject* more = nullptr;
  // Looks for the button inside the open section instead of by name across the window, so that a
  // button of the same name elsewhere on the page cannot be tapped by mistake.
  for (auto* i : qobject_cast<QQuickItem*>(find(h, u"share-evidence-current"_qs))->findChildren<QQuickItem*>())
    if (i->objectName() == u"sales-inline-more") more = i;
  ASSERT_TRUE(more);
  for (QObject* c : more->findChildren<QObject*>())
    if (QString::fromLatin1(c->metaObject()->className()).startsWith(u"VTapArea"_qs)) QMetaObject::invokeMethod(c, "tapped");
  h.settle(40);
  EXPECT_TRUE(shown(h, u"sales-inline-bill-6"_qs));

  tap(h, u"share-support-company_current"_qs);
  h.settle(80);
  EXPECT_EQ(lastDrill()["drill_key"], "company_current");
  EXPECT_TRUE(shown(h, u"share-evidence-company_current"_qs));
  EXPECT_FALSE(shown(h, u"share-evidence-current"_qs)) << "opening one closes the other";
  // The previous section had been extended to all seven bills, so finding no sixth here shows that
  // the longer limit was not carried over.
  EXPECT_FALSE(find(h, u"sales-inline-bill-5"_qs)) << "a new section reads anew, capped again";
  tap(h, u"share-support-company_current"_qs);
  EXPECT_FALSE(shown(h, u"share-evidence-company_current"_qs)) << "tapped again: all closed";

  tap(h, u"share-support-comparison"_qs);
  h.settle(80);
  EXPECT_EQ(lastDrill()["drill_key"], "comparison");
  EXPECT_TRUE(shown(h, u"share-evidence-comparison"_qs));

  // A reply for another drill key is refused for S5.
  auto* share = qobject_cast<CustomerSalesShareReportState*>(find(h, u"customer-sales-share"_qs)->property("reportState").value<QObject*>());
  ASSERT_TRUE(share);
  ASSERT_TRUE(share->evidence());
  // Confirms that a matching reply is accepted before the flag is switched, so the failure below
  // can be put down to the drill key alone: company_prior is asked for and "prior" comes back.
  EXPECT_EQ(share->evidence()->body(), SalesInlineEvidenceState::Body::Bills);
  otherShareKey = true;
  tap(h, u"share-support-company_prior"_qs);
  h.settle(80);
  EXPECT_TRUE(shown(h, u"share-evidence-company_prior"_qs));
  // The evidence object is fetched again after the tap instead of being kept from before, since
  // another section has been opened in between.
  ASSERT_TRUE(share->evidence());
  EXPECT_EQ(share->evidence()->body(), SalesInlineEvidenceState::Body::Failed) << "another drill key: refused";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// The title's About, "See calculation and scope" and each outstanding date's "See outstanding calculation and
// scope" open the sheet with their own title over what they explain.
TEST_F(ReportViews, ConcentrationInformationSheets) {
  QmlHarness h;
  h.stepAnimations();
  ASSERT_TRUE(load(h, u"S5"_qs));
  h.settle(80);
  auto* share = qobject_cast<CustomerSalesShareReportState*>(find(h, u"customer-sales-share"_qs)->property("reportState").value<QObject*>());
  ASSERT_TRUE(share);
  QObject* sheet = find(h, u"customer-sales-share-sheet"_qs);
  ASSERT_TRUE(sheet);
  // `share` is captured by reference, so after it is pointed at the second page further down, the
  // same lambda reads that page's sheet. Capturing it by value would keep reading the first one.
  const auto texts = [&] {
    QStringList out;
    for (const QVariantMap& row : static_cast<AnalysisRowModel*>(share->sheetModel())->rows()) out << row.value(u"text"_qs).toString();
    return out;
  };
  struct Case {
    const char* button;
    const char* title;
  } cases[] = {{"customer-sales-share-about", "Customer Concentration"},
               {"share-calculation-about", "How customer share is calculated"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    tap(h, QString::fromLatin1(c.button));
    h.settle(40);
    EXPECT_TRUE(sheet->property("opened").toBool());
    const QStringList t = texts();
    ASSERT_FALSE(t.isEmpty());
    EXPECT_EQ(t[0], QString::fromUtf8(c.title));
    EXPECT_TRUE(t.contains(u"FY 2024-25 against FY 2023-24"_qs)) << "the report's period line";
    // Closed before the next case, otherwise `opened` would still be true from this one and the
    // next button would not be tested.
    QMetaObject::invokeMethod(sheet, "close");
    h.settle(40);
  }

  // Set before the second page loads, because the basis goes into the reply when it is built. The
  // first page stays as it was.
  outstandingBasis = true;
  QmlHarness o;
  ASSERT_TRUE(load(o, u"S5"_qs));
  o.settle(80);
  share = qobject_cast<CustomerSalesShareReportState*>(find(o, u"customer-sales-share"_qs)->property("reportState").value<QObject*>());
  ASSERT_TRUE(share);
  EXPECT_FALSE(shown(o, u"share-calculation-about"_qs)) << "the Sales view's link only";
  tap(o, u"outstanding-about-current"_qs);
  o.settle(40);
  EXPECT_TRUE(find(o, u"customer-sales-share-sheet"_qs)->property("opened").toBool());
  const QStringList t = texts();
  ASSERT_FALSE(t.isEmpty());
  EXPECT_EQ(t[0], u"Outstanding calculation and scope"_qs);
  EXPECT_TRUE(t.contains(u"Net sales before GST"_qs)) << "the report's basis line as the side's info";
  EXPECT_TRUE(o.warnings().isEmpty()) << o.warnings().join('\n').toStdString();
}

// Through the program's own navigation: the analysis on the stack, the card's button pushes the vouchers,
// and Escape, Alt+Left and the back button each come back to the analysis.
TEST_F(ReportViews, CreditNoteVouchersOnTheNavigatorAndBack) {
  // Replaces the recorder from SetUp, so here the card's button really does push a screen onto the
  // navigator's stack.
  CreditNoteSwipeState::openScreen() = [](QString id, QVariantMap p) { Navigator::instance().open(id, p); };
  ScreenRegistry::registerPlaceholder(ScreenIds::dashboard, QStringLiteral("Home"));
  QmlHarness h;
  h.stepAnimations();
  ASSERT_TRUE(h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_CUSTOMER_ANALYSIS_TEST_DIR "/PageHost.qml")), {}, QSize(390, 844)));
  // The navigator is shared by the whole process, so the stack is first reduced to one known page.
  // With a placeholder home at the bottom and the analysis above it, going back from the vouchers
  // has a definite page to land on.
  Navigator::instance().replaceAll(ScreenIds::dashboard);
  h.settleLayout();
  Navigator::instance().open(ScreenIds::customerAnalysis,
                             {{u"companyName"_qs, u"Sahyadri Trading & Co."_qs}, {u"reportId"_qs, u"S6"_qs},
                              {u"selections"_qs, QVariantMap{{u"company_guid"_qs, u"co-1"_qs}, {u"ledger_guid"_qs, u"led-1"_qs},
                                                              {u"from_date"_qs, u"20240401"_qs}, {u"to_date"_qs, u"20250331"_qs}}},
                              {u"rpc"_qs, QVariant::fromValue(route)}});
  h.settleLayout();
  h.settle(80);
  ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::customerAnalysis);
  // The three ways share one stack, so each pass starts from the analysis that the pass before
  // came back to. This also shows that the vouchers can be opened again after being left.
  for (const int way : {0, 1, 2}) {
    SCOPED_TRACE(way);
    tap(h, u"credit-notes-open-vouchers"_qs);
    h.settleLayout();
    ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::customerCreditNoteVouchers);
    // Taken from the current page in each pass, since a new vouchers page is opened every time.
    auto* state = qobject_cast<CreditNoteVoucherScreenState*>(
        Navigator::instance().currentPage()->property("screenState").value<QObject*>());
    ASSERT_TRUE(state);
    h.settleUntil([&] { return state->body() == CreditNoteVoucherScreenState::Body::Shown; });
    // Seven vouchers were returned, but the model holds only the five loaded so far.
    EXPECT_EQ(state->vouchersModel()->rowCount(), 5);
    if (way == 0) {
      // Keys and the mouse are sent to the window as real events here, unlike tap(), because the
      // subject of the test is how the program handles them.
      QTest::keyClick(h.window(), Qt::Key_Escape);
    } else if (way == 1) {
      QTest::keyClick(h.window(), Qt::Key_Left, Qt::AltModifier);
    } else {
      QQuickItem* back = nullptr;
      for (QQuickItem* i : qobject_cast<QQuickItem*>(Navigator::instance().currentPage())->findChildren<QQuickItem*>())
        if (i->objectName() == u"backButton") back = i;
      ASSERT_TRUE(back);
      // The point lies 20 by 20 inside the button and is converted to window coordinates, so the
      // button has to be in view and uncovered for the click to reach it.
      QTest::mouseClick(h.window(), Qt::LeftButton, {}, back->mapToScene(QPointF(20, 20)).toPoint());
    }
    h.settleLayout();
    EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::customerAnalysis);
  }
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Two themes, two font scales, two window sizes and six views make 48 pictures, each also checked
// for warnings.
TEST_F(ReportViews, Screenshots) {
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3}) {
      AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
      testing_support::run(FontScaleNotifier::instance().setScale(scale));
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
        for (const auto& [id, withCauses] : {std::pair{u"I6"_qs, false}, std::pair{u"I6"_qs, true}, std::pair{u"I2"_qs, false},
                                             std::pair{u"S6"_qs, false}, std::pair{u"S5"_qs, false}, std::pair{u"S5"_qs, true}}) {
          // The second value of the pair means two things: causes for I6, the outstanding basis
          // for S5. Both must be set before load(), which builds the reply, and are set again in
          // every pass so that nothing carries over from the view before.
          causes = withCauses;
          outstandingBasis = id == u"S5" && withCauses;
          QmlHarness h;
          h.stepAnimations();
          ASSERT_TRUE(load(h, id, size));
          // The name tells the combinations apart, for example
          // customer_report_I6_causes_390_10_light or customer_report_S5_outstanding_1280_13_dark.
          // Two pictures with one name would overwrite or be compared with each other, so a new
          // dimension in the loops needs its part here.
          const QString name = u"customer_report_%1%2_%3_%4_%5"_qs.arg(id, withCauses ? (id == u"S5" ? u"_outstanding"_qs : u"_causes"_qs) : QString())
                                   .arg(size.width()).arg(scale == 1.0 ? u"10"_qs : u"13"_qs)
                                   .arg(dark ? u"dark"_qs : u"light"_qs);
          shoot(h, name);
          EXPECT_TRUE(h.warnings().isEmpty()) << name.toStdString() << h.warnings().join('\n').toStdString();
        }
    }
}

}  // namespace item_views_test
