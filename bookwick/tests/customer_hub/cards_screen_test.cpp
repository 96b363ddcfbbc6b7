// The deck's cards drawn as a user reaches them: the analysis opened through the navigator, every finding turned
// to, the ageing band and a deck action followed, the rankings screen, the tiles and the balance history opened
// from a tile, the overdue bills of a month; no QML warning, contrast kept; screenshots light and dark.
#include "final/customer_analysis/customer_analysis_hub.h"
#include "final/customer_analysis/customer_credit_notes.h"
#include "final/customer_analysis/customer_analysis_screen.h"
#include "final/customer_analysis/customer_analysis_screens.h"
#include "final/customer_analysis/ledger/customer_ledger_screen_ids.h"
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

#include <QQuickItem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace cards_screen_test {

// The order fixes the page numbers the tests use: 0 sales, 1 overdue, 2 ageing, 3 share, 4
// movement, 5 orders, 6 concentration, 7 rankings, 8 margin, 9 items. A finding put in between
// shifts the pages after it, and the credit-note deck takes its S1 from index 0.
Json findings(const Json& sel) {
  // Takes the finding by value and stamps the asked scope on it, so the findings always carry the
  // same selections as the analysis reply around them.
  auto with = [&](Json r) {
    r["selections"] = sel;
    return r;
  };
  // Bar lengths follow the amounts: 980000 of 1250000 is 0.78, a share of 9 against 12.5 is 0.72,
  // and the causes 180000 and 90000 add up to the change of 270000. Some values are missing on
  // purpose-like edges: a band of "n/a", a null share with its reason, an order row without a
  // value.
  return Json::array(
      {with({{"id", "S1"},
             {"title", "Sales performance"},
             {"headline", "Sales rose"},
             {"basis_label", "Net sales before GST"},
             {"performance", {{"percent_label", "up 27.6%"}, {"current_label", "FY 2024-25"}, {"prior_label", "FY 2023-24"}}},
             {"metrics", Json::array({{{"key", "prior_sales"}, {"value", 980000}, {"unit", "INR"}, {"label", "Earlier"}},
                                      {{"key", "current_sales"}, {"value", 1250000}, {"unit", "INR"}, {"label", "Latest"}}})},
             {"comparison_chart", {{"min_value", 0},
                                   {"points", Json::array({{{"key", "prior_sales"}, {"value", 980000}, {"end_ratio", 0.78}, {"drill_key", "comparison"}},
                                                           {{"key", "current_sales"}, {"value", 1250000}, {"end_ratio", 1}, {"drill_key", "current"}}})}}}}),
       with({{"id", "customer.overdue_movement"}, {"title", "Overdue position"}, {"classification", "improved"},
             {"headline", "Overdue came down by three quarters."}, {"earlier_overdue", 200000}, {"current_overdue", 50000},
             {"earlier_as_on", "20240331"}, {"current_as_on", "20250331"}, {"earlier_open_exposure", 350000},
             {"current_open_exposure", 120000}}),
       with({{"id", "customer.ageing"}, {"title", "Ageing"}, {"as_on", "20250331"}, {"headline", "Most is 31–60 days late."},
             {"largest_band", "31-60"}, {"basis", "Open bills by days past due."}, {"method_basis", "Oldest first."},
             {"bands", Json::array({{{"band", "Not due"}, {"amount", 20000}, {"bar_ratio", 0.2}},
                                    {{"band", "0-30"}, {"amount", 40000}, {"bar_ratio", 0.4}},
                                    {{"band", "31-60"}, {"amount", 100000}, {"bar_ratio", 1}},
                                    {{"band", "91+"}, {"amount", "n/a"}}})}}),
       with({{"id", "S5"}, {"title", "Share of Sales"}, {"headline", "A larger share"}, {"basis_label", "Net sales"},
             {"share_view", {{"prior_share_note", "Earlier 9.00% of ₹1.1 Cr"}, {"current_share_note", "Latest 12.50% of ₹1 Cr"},
                             {"velmora", {{"cause", "This customer bought more while others bought less."},
                                          {"share_chart", {{"min_value", 0}, {"max_value", 12.5}, {"zero_ratio", 0},
                                                           {"points", Json::array({{{"key", "prior"}, {"label", "FY 2023-24"}, {"value", 9}, {"start_ratio", 0}, {"end_ratio", 0.72}},
                                                                                   {{"key", "current"}, {"label", "FY 2024-25"}, {"value", 12.5}, {"start_ratio", 0}, {"end_ratio", 1}}})}}}}}}}}),
       with({{"id", "I6"}, {"title", "Why sales changed"}, {"movement_label", "Sales rose by ₹2.7 L"},
             {"comparison_period_label", "FY 2024-25 against FY 2023-24"}, {"basis_label", "Before GST"},
             {"metrics", Json::array({{{"key", "sales_change"}, {"value", 270000}}})},
             {"presentation_causes",
              Json::array({{{"key", "qty"}, {"drill_key", "movement_bills"}, {"title", "More bags of rice"}, {"name", "Basmati 25 kg"},
                            {"value", 180000}, {"quantity_note", "120 bags against 80"},
                            {"notes", Json::array({{{"label", "Rate"}, {"value", 1500}, {"unit", "INR"}}})},
                            {"chart", {{"points", Json::array({{{"label", "Earlier"}, {"unit", "INR"}, {"value", 120000}, {"start_ratio", 0}, {"end_ratio", 0.4}},
                                                               {{"label", "Latest"}, {"unit", "INR"}, {"value", 300000}, {"start_ratio", 0}, {"end_ratio", 1}}})}}}},
                           {{"key", "price"}, {"title", "Higher prices"}, {"value", 90000}}})}}),
       with({{"id", "customer.recent_sales_orders"}, {"title", "Recent orders"}, {"known_pending_value", 84000}, {"order_count", 2},
             {"as_on_date", "20250331"},
             {"rows", Json::array({{{"stock_item_name", "Basmati 25 kg"}, {"pending_value", 60000}, {"pending_quantity", "40"}, {"unit", "bags"}, {"bar_fraction", 0.7}},
                                   {{"stock_item_name", "Toor dal"}, {"pending_value", 24000}, {"pending_quantity", "12"}, {"unit", "bags"}, {"bar_fraction", 0.3}},
                                   {{"stock_item_name", "Sugar"}, {"story_due_state", "needs_checking"}}})}}),
       with({{"id", "customer.concentration_position"}, {"title", "Concentration"}, {"financial_year", {{"from_date", "20240401"}, {"to_date", "20250331"}}},
             {"sales", {{"share_pct", 12.3}, {"fill_ratio", 0.123}}}, {"outstanding", {{"share_pct", nullptr}, {"reason", "No customer owes anything."}}}}),
       with({{"id", "customer.rankings"}, {"title", "Customer rankings"}, {"headline", "4th of 30 customers by net sales"},
             {"measures", Json::array({{{"key", "net_sales"}, {"label", "Net sales"}, {"basis_label", "Before GST"}, {"info", "Every customer ranked."},
                                        {"selected", {{"ordinal", "4th"}, {"amount", 1250000}}},
                                        {"rows", Json::array({{{"rank", "1"}, {"ledger_guid", "a"}, {"customer", "Apex"}, {"amount", 3000000}},
                                                              {{"rank", "4"}, {"ledger_guid", "led-1"}, {"customer", "Joshi Sales"}, {"amount", 1250000}, {"selected", true}},
                                                              {{"rank", "5"}, {"ledger_guid", "c"}, {"customer", "Kiran"}, {"amount", 900000}, {"partial", true}, {"unassessed_amount", 1200}}})}},
                                       {{"key", "overdue"}, {"label", "Overdue"}, {"selected", {{"ordinal", "2nd"}, {"amount", 50000}, {"partial", true}}},
                                        {"rows", Json::array()}}})}}),
       with({{"id", "stock.customer_traded_margin"}, {"title", "Traded margin"}}),
       with({{"id", "I1"}, {"title", "Items"}, {"state", "available"}, {"headline", "Two items moved"}, {"period_label", "FY 2024-25"},
             {"rows", Json::array({{{"name", "Basmati 25 kg"}, {"change_value", 180000}, {"change_state", "increases"}},
                                   {{"name", "Toor dal"}, {"change_value", -60000}, {"change_state", "declines"}}})}})});
}

// The margin request uses camelCase keys while the reply repeats them in snake_case, so the two
// sides must be changed together. Zero sits at 0.2 on the chart: the gain runs right from there to
// 1 and the loss of 20000 runs left to 0.1.
Json marginReply(const Json& q) {
  return Json{{"question_id", "stock.customer_traded_margin"}, {"company_guid", q["companyGuid"]}, {"customer_guid", q["customerGuid"]},
              {"from_date", q["fromDate"]}, {"to_date", q["toDate"]}, {"velmora_eligible", true},
              {"summary", {{"margin", 182500}, {"margin_pct", 14.6}, {"sold_item_count", 3}, {"uncosted_lines", 1}}},
              {"velmora_item_margin_chart", {{"zero_ratio", 0.2},
                                             {"points", Json::array({{{"item_name", "Basmati"}, {"value", 150000}, {"start_ratio", 0.2}, {"end_ratio", 1}},
                                                                     {{"item_name", "Sugar"}, {"value", -20000}, {"start_ratio", 0.1}, {"end_ratio", 0.2}}})}}}};
}

// Amounts come both as text ("320000") and as numbers (50000), so the tiles have to read either
// form. The overdue part carries 1250 unassessed beside its 50000.
Json snapshotReply(const Json& q) {
  const Json sel{{"company_guid", q["company_guid"]}, {"ledger_guid", q["ledger_guid"]}, {"from_date", q["from_date"]}, {"to_date", q["to_date"]}};
  return Json{{"page_id", "customer.snapshot"},
              {"selections", sel},
              {"sections", {{"identity", {{"name", "Joshi Sales"}}},
                            {"closing", {{"state", "available"}, {"display_amount", "320000"}, {"direction", "Dr"}}},
                            {"receivables", {{"state", "available"}, {"overdue", {{"state", "available"}, {"amount", 50000}, {"unassessed_amount", 1250}}}}},
                            {"net_sales", {{"state", "available"}, {"amount", "1250000"}}},
                            {"receipts", {{"state", "available"}, {"amount", 1100000}}}}}};
}

// Builds twelve month ends for whichever metric was asked, with a drill scope per month and a
// chart whose points use the same index as the months.
Json historyReply(const Json& q) {
  Json months = Json::array(), points = Json::array();
  for (int i = 0; i < 12; ++i) {
    // Index 0 is April 2024, since (0 + 3) % 12 + 1 is 4. Index 8 gives 12, December 2024, and
    // index 9 wraps to 1 with the year 2025. Months below 10 get a leading zero so the date keeps
    // eight digits.
    const std::string ym = (i < 9 ? "2024" : "2025") + std::string(((i + 3) % 12 + 1) < 10 ? "0" : "") + std::to_string((i + 3) % 12 + 1);
    // Day 28 exists in every month, so the date is valid without working out month lengths.
    const std::string asOn = ym + "28";
    // Amounts climb from 100000 in steps of 20000 and start again after five months, so they stay
    // between 100000 and 180000, the chart's minimum and maximum below.
    Json m{{"label", "M" + std::to_string(i + 1)}, {"as_on", asOn}, {"amount", 100000 + 20000 * (i % 5)},
           {"drill", {{"company_guid", q["company_guid"]}, {"ledger_guid", q["ledger_guid"]}, {"from_date", ym + "01"}, {"to_date", asOn}}}};
    // Supporting bills go with the overdue metric alone; a history of another metric has no such
    // key.
    if (q["metric"] == "overdue") {
      Json bills = Json::array();
      // Seven bills a month, the first with an empty voucher guid, so the list holds a bill that
      // names no voucher next to six that do.
      for (int b = 0; b < 7; ++b) bills.push_back({{"voucher_number", "S/" + std::to_string(b)}, {"amount", 5000 + b}, {"bill_date", ym + "05"},
                                                   {"voucher_guid", b == 0 ? "" : "v" + std::to_string(b)}});
      m["supporting_bills"] = bills;
    }
    months.push_back(m);
    // The height matches the amount: index 4 has 180000 and a ratio of 4 / 4. Dividing by 11.0
    // keeps the fraction, where whole numbers would give 0 until the last point. The line is
    // broken once, before index 6.
    points.push_back({{"x_ratio", i / 11.0}, {"y_ratio", (i % 5) / 4.0}, {"slot", i}, {"break_before", i == 6}});
  }
  return Json{{"page_id", "customer.metric_history"}, {"metric", q["metric"]}, {"selections", q}, {"months", months},
              {"chart", {{"min_value", 100000}, {"max_value", 180000}, {"points", points}}}, {"basis", "The ledger's balance at each month end."}};
}

// The current period follows the request, while the comparison is fixed at the year from April
// 2023. Both carry the same figures, so they are told apart by key and dates and not by amount.
Json summaryReply(const Json& q) {
  auto entry = [&](const char* key, const Json& from, const Json& to) {
    return Json{{"key", key}, {"name", key}, {"label", key}, {"from_date", from}, {"to_date", to}, {"sales_state", "available"},
                {"sales", {{"net_sales", 1250000}, {"invoice_value", 1475000}}}, {"receipt", {{"state", "available"}, {"amount", 1100000}}},
                {"receipt_rows", Json::array()}, {"credit_note_rows", Json::array()}, {"drill", Json::object()}};
  };
  return Json{{"page_id", "customer.summary"}, {"state", "available"}, {"selections", q},
              {"books", {{"from_date", "20200401"}, {"to_date", "20260331"}}},
              {"periods", Json::array({entry("current", q["from_date"], q["to_date"]), entry("comparison", "20230401", "20240331")})},
              {"trend", {{"state", "available"}, {"grain", "year"}, {"periods", Json::array()}}}};
}

// S6 as the server sends it, at the dates of `sel`: the credit-note rate of both periods on one scale.
Json creditNoteFinding(const Json& sel) {
  // One period's side of the comparison. For the latest period the figures agree with each other:
  // 48000 of 1500000 is 3.2%, and taking 48000 off leaves 1452000 net. The drill key names the
  // period whose vouchers are to be listed.
  const auto side = [](const char* label, double rate, int bills, const char* key) {
    return Json{{"label", label}, {"credit_note_rate_pct", rate}, {"credit_note_bills", bills}, {"credit_notes", 48000},
                {"gross_sales", 1500000}, {"net_sales", 1452000}, {"rounding_difference", 0}, {"period_label", "FY 2024-25"},
                {"days", 365}, {"date_range_label", "1 Apr 2024 – 31 Mar 2025"}, {"drill_key", key}, {"available", true}};
  };
  // Both rates are drawn against the larger one: 3.2 fills the bar at 1, and 1.5 over 3.2 gives
  // the 0.47 of the earlier period.
  return Json{{"id", "S6"}, {"title", "Credit Notes against Sales"}, {"selections", sel},
              {"period_controls", analysis_replies::periodControls()},
              {"credit_note_comparison", {{"current", side("Latest period", 3.2, 2, "credit_notes:current")},
                                          {"prior", side("Earlier period", 1.5, 1, "credit_notes:comparison")},
                                          {"plot", {{"available", true}, {"zero_ratio", 0}, {"current_ratio", 1}, {"prior_ratio", 0.47},
                                                    {"axis_label", "0% to 4% of gross Sales"}}},
                                          {"story_answer", "Credit notes have grown relative to Sales."}, {"basis_label", "Before GST"}}}};
}

// Drives the real screens through the navigator with a scripted route. A test opens the analysis,
// moves the deck through the hub state, taps items by object name and then reads the current
// screen id, the visible items or the recorded requests.
class CardsScreen : public ::testing::Test {
 protected:
  // Screens have to be registered before the navigator is asked for them. The base and ageing
  // screens are placeholders: the tests need a screen to come back to and an id to arrive at, not
  // their content.
  void SetUp() override {
    OnbMotion::setAnimationsOff(true);
    registerCustomerAnalysisScreens();
    ScreenRegistry::registerPlaceholder(u"cardsBase"_qs, u"Home"_qs);
    ScreenRegistry::registerPlaceholder(u"receivablesAgeing"_qs, u"Ageing"_qs);
    declareCustomerLedgerScreenIds();
  }
  // Brightness and font scale are shared by the whole process and the screenshot tests change
  // them, so without this a later test would start dark or enlarged.
  void TearDown() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
  // Loads a new host at the given size and resets the navigator to the base screen, so the back
  // stack is the same each time, even when the last round left another screen open.
  void open(QSize size) {
    host.harness.stepAnimations();
    host.load(u"NavigatorHost { anchors.fill: parent }"_qs, size);
    Navigator::instance().replaceAll(u"cardsBase"_qs);
    settle();
    // The scope is one ledger over one financial year. led-1 is also the selected row of the
    // rankings reply, which is how the rankings screen can be checked for this customer.
    Navigator::instance().open(u"customerAnalysis"_qs,
                               {{u"companyName"_qs, u"Sahyadri Trading"_qs},
                                {u"selections"_qs, QVariantMap{{u"company_guid"_qs, u"co-1"_qs}, {u"ledger_guid"_qs, u"led-1"_qs},
                                                               {u"from_date"_qs, u"20240401"_qs}, {u"to_date"_qs, u"20250331"_qs}}},
                                {u"rpc"_qs, QVariant::fromValue(route)}});
    settle();
  }
  // Layout comes first, then the wait for work that follows from it. It belongs between a change
  // of page and the next lookup, as lookups find just what is visible.
  void settle() {
    host.harness.settleLayout();
    host.harness.settle(60);
  }
  // Gives null when no analysis screen is visible or its state is of another type. The state is
  // reached through the screen on show, so ask again after open() instead of keeping an old
  // pointer.
  CustomerAnalysisHubState* hub() {
    QQuickItem* screen = host.firstVisible(u"customerAnalysisScreen"_qs);
    if (!screen) return nullptr;
    auto* state = qobject_cast<CustomerAnalysisScreenState*>(screen->property("screenState").value<QObject*>());
    return state ? state->page()->hub() : nullptr;
  }
  // Looks among the item's direct children for an enabled one with a tapped() signal and emits
  // that signal. No pointer event is sent, so this does not show that the place can be reached by
  // touch. If several match, the last is used.
  void tap(const QString& name) {
    QQuickItem* item = host.firstVisible(name);
    ASSERT_TRUE(item) << name.toStdString();
    QObject* area = nullptr;
    for (QQuickItem* child : item->childItems())
      if (child->metaObject()->indexOfSignal("tapped()") >= 0 && child->isEnabled()) area = child;
    // A failed assertion leaves this helper alone and the calling test runs on, so its own checks
    // on the screen id decide whether it may continue.
    ASSERT_TRUE(area) << name.toStdString();
    QMetaObject::invokeMethod(area, "tapped");
    settle();
  }
  // The name holds the subject, width, scale and theme, for example customer_hub_S6_390_13_dark. A
  // scale other than exactly 1.0 is written as 13, so a third scale would overwrite those
  // pictures.
  void shot(const QString& what, QSize size, double scale, bool dark) {
    const QString name = u"customer_hub_%1_%2_%3_%4"_qs.arg(what).arg(size.width()).arg(scale == 1.0 ? u"10"_qs : u"13"_qs)
                             .arg(dark ? u"dark"_qs : u"light"_qs);
    expectReadableShot(host.harness, name);
  }

  // Grows in step with asked: both get an entry at the start of a call, so the same index in the
  // two lists is the same request.
  std::vector<QString> calls;
  // The deck of S1 and S6 alone, S6's re-reads and credit-note vouchers answered; a re-read fails while `s6Fails`.
  bool creditDeck = false;
  // A count and not a switch: 1 lets a single re-read fail and the following one succeed, with
  // nothing to reset in between.
  int s6Fails = 0;
  std::vector<Json> asked;
  // The order of the branches matters. The credit-note deck is handled before the general replies,
  // and its last branch answers whatever name is left, so a reply meant for that deck has to stand
  // above it.
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    calls.push_back(name);
    asked.push_back(q);
    if (name == u"getFinalCustomerSnapshot") co_return snapshotReply(q);
    if (creditDeck && name == u"getFinalCustomerAnalysisQuestion") {
      // The request is already recorded when this throws, so a test can compare the failed one
      // with its repeat.
      if (s6Fails > 0) {
        --s6Fails;
        throw std::runtime_error("offline");
      }
      Json sel = q;
      // The selections sent back are the request without the report id, which is what the finding
      // is expected to be scoped to.
      sel.erase("report_id");
      co_return creditNoteFinding(sel);
    }
    if (creditDeck && name == u"getFinalCustomerAnalysisDrill") {
      Json sel = q;
      // The drill key is removed here as well, since it says what to list and is not part of the
      // scope.
      for (const char* k : {"report_id", "drill_key"}) sel.erase(k);
      Json rows = Json::array();
      // Two notes of -24000 each match the totals of 2 bills and 48000 returned. The rows are
      // negative while the total is positive.
      for (int i = 0; i < 2; ++i)
        rows.push_back({{"voucher_guid", "cn-" + std::to_string(i)}, {"voucher_type", "Credit Note"},
                        {"voucher_number", "CN/" + std::to_string(i)}, {"ymd", "20240501"}, {"net_sales", -24000},
                        {"item_lines", Json::array()}});
      co_return Json{{"report_id", "S6"}, {"drill_key", q["drill_key"]}, {"selections", sel},
                     {"totals", {{"return_bills", 2}, {"returns", 48000}}}, {"rows", rows}, {"item_rows", Json::array()}};
    }
    if (creditDeck) {
      // Starts from the shared analysis reply, adds S1 and S6 to its reports and then sets a deck
      // of those two, so S6 is page 1.
      Json r = analysis_replies::analysis(q);
      r["reports"].push_back(findings(r["selections"])[0]);
      r["reports"].push_back(creditNoteFinding(r["selections"]));
      r["deck"] = Json::array({"S1", "S6"});
      co_return r;
    }
    if (name == u"getFinalCustomerTradedMargin") co_return marginReply(q);
    if (name == u"getFinalCustomerSnapshot") co_return snapshotReply(q);
    if (name == u"getFinalCustomerMetricHistory") co_return historyReply(q);
    if (name == u"getFinalCustomerSummary") co_return summaryReply(q);
    // Whatever was not answered above is taken as a read of the whole analysis.
    Json r = analysis_replies::analysis(q);
    for (Json& f : findings(r["selections"])) r["reports"].push_back(f);
    // The deck is built from the same list in the same order as the reports, so deck page i shows
    // finding i, and it replaces whatever deck the shared reply had.
    Json deck = Json::array();
    for (const Json& f : findings(r["selections"])) deck.push_back(f["id"]);
    r["deck"] = deck;
    co_return r;
  });
  // Declared last and so destroyed first: the QML screens are gone before the route and the lists
  // that the route writes to.
  QmlSnippetHost host{{u"Velmora.Final.CustomerAnalysis"_qs}, u"AppColors.background"_qs, QSize(390, 844)};
};

// One long walk over a single opened analysis. Each excursion goes back before the next begins, so
// a step that ends on another screen would upset those after it.
TEST_F(CardsScreen, EveryCardTheTilesAndWhereTheyLead) {
  open(QSize(390, 844));
  CustomerAnalysisHubState* h = hub();
  ASSERT_TRUE(h);
  // Ten findings were sent and ten are on the deck, so none was dropped and the page numbers below
  // hold.
  ASSERT_EQ(h->deckCount(), 10);
  EXPECT_TRUE(host.firstVisible(u"customer-metric-closing"_qs)) << "the tiles sit above the deck";
  EXPECT_TRUE(host.firstVisible(u"customer-metrics-unassessed"_qs));
  // The names stand in deck order; the loop pairs name i with page i.
  const char* cards[] = {"hub-card-sales", "hub-card-overdue", "hub-card-ageing", "hub-card-share", "hub-card-movement",
                         "hub-card-orders", "hub-card-concentration", "hub-card-rankings", "traded-margin-concern", "hub-card-items"};
  for (int i = 0; i < 10; ++i) {
    h->setDeckPage(i);
    settle();
    EXPECT_TRUE(host.firstVisible(QString::fromLatin1(cards[i]))) << cards[i];
  }
  // The margin card asked once its page came into view, and shows its answer.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), u"getFinalCustomerTradedMargin"_qs), 1);
  // The loop ended on page 9, so the margin page has to be brought back before its figure can be
  // found as visible.
  h->setDeckPage(8);
  settle();
  const QQuickItem* figure = host.firstVisible(u"traded-margin-figure"_qs);
  ASSERT_TRUE(figure);
  // The reply's margin of 182500 is 1.825 lakh and is shown with two decimals as 1.82.
  EXPECT_EQ(figure->property("text").toString(), u"₹1.82 L"_qs);
  // The ageing finding: "As on" the date, and a band opens the customer's ageing there.
  h->setDeckPage(2);
  settle();
  EXPECT_EQ(h->periodText(), u"As on 31 March 2025"_qs);
  // The object name ends in the band's own label from the reply, so it changes if the fixture's
  // bands do.
  tap(u"velmora-ageing-band-31-60"_qs);
  EXPECT_EQ(Navigator::instance().currentId(), u"receivablesAgeing"_qs);
  EXPECT_TRUE(Navigator::instance().back());
  settle();
  // The rankings finding's action opens the rankings screen; a tab switch starts again at five rows.
  hub()->setDeckPage(7);
  settle();
  tap(u"open-deck-report-customer.rankings"_qs);
  ASSERT_EQ(Navigator::instance().currentId(), u"customerRankings"_qs);
  // led-1 is the fourth-ranked row of the net sales measure, the one shown first.
  EXPECT_TRUE(host.firstVisible(u"ranked-led-1"_qs));
  tap(u"rankings-tab-overdue"_qs);
  // The overdue measure has no rows, so the row must disappear; if it stayed, the tab would still
  // be showing net sales.
  EXPECT_FALSE(host.firstVisible(u"ranked-led-1"_qs));
  EXPECT_TRUE(Navigator::instance().back());
  settle();
  // The closing tile opens the balance history; a month row opens the ledger.
  tap(u"customer-metric-closing"_qs);
  ASSERT_EQ(Navigator::instance().currentId(), u"customerMetricHistory"_qs);
  EXPECT_EQ(host.firstVisible(u"customer-metric-month"_qs)->property("text").toString(), u"M12"_qs);
  // Chips count from 0, so chip 2 is the month labelled M3, which is June 2024 here.
  tap(u"month-chip-2"_qs);
  EXPECT_EQ(host.firstVisible(u"customer-metric-highlighted"_qs)->property("text").toString(), u"Highlighted: M3"_qs);
  // The monthly rows, made once the first frame is out, are all there and open the month's ledger.
  EXPECT_TRUE(host.firstVisible(u"month-row-11"_qs));
  tap(u"month-row-2"_qs);
  EXPECT_EQ(Navigator::instance().currentId(), u"customerLedger"_qs);
  // This leaves the ledger for the balance history; the next step back leaves the history for the
  // analysis, where the tiles are.
  EXPECT_TRUE(Navigator::instance().back());
  settle();
  // The sales tile opens the summary with its related reports; a report among them opens that report's analysis.
  EXPECT_TRUE(Navigator::instance().back());
  settle();
  tap(u"customer-metric-sales"_qs);
  // Needed before the last tap: customerAnalysis is also the id of the screen underneath, so the
  // final check says something only if the summary was really open.
  ASSERT_EQ(Navigator::instance().currentId(), u"customerSummary"_qs);
  ASSERT_TRUE(host.firstVisible(u"related-report-I6"_qs));
  tap(u"related-report-S1"_qs);
  EXPECT_EQ(Navigator::instance().currentId(), u"customerAnalysis"_qs);
  // Warnings are checked once at the end, so one raised on any screen visited along the way fails
  // the test, with its text in the message.
  EXPECT_TRUE(host.harness.warnings().isEmpty()) << host.harness.warnings().join('\n').toStdString();
}

// S6 on the deck: its own heading, position and dates in place of the hub's, the company under the customer, no
// exact amounts and no earlier vouchers; its vouchers open in its scope, and a failed period read offers "Try again",
// which sends the same request.
TEST_F(CardsScreen, CreditNoteCardOnTheDeck) {
  // Has to be set before open(), because the deck is decided by the first analysis reply.
  creditDeck = true;
  open(QSize(390, 844));
  CustomerAnalysisHubState* h = hub();
  ASSERT_TRUE(h);
  // Seen on page 0, the sales card, to show that the hub does have a heading which the next page
  // then hides.
  EXPECT_TRUE(host.firstVisible(u"customer-deck-heading"_qs));
  h->setDeckPage(1);
  settle();
  EXPECT_FALSE(host.firstVisible(u"customer-deck-heading"_qs)) << "the S6 card heads itself";
  EXPECT_FALSE(host.firstVisible(u"customer-analysis-period"_qs));
  ASSERT_TRUE(host.firstVisible(u"credit-note-swipe"_qs));
  EXPECT_TRUE(host.firstVisible(u"credit-notes-deck-heading"_qs));
  // The position counts from 1, so deck page 1 of two cards reads "2 / 2".
  EXPECT_EQ(host.firstVisible(u"credit-notes-deck-position"_qs)->property("text").toString(), u"2 / 2"_qs);
  EXPECT_EQ(host.firstVisible(u"customer-analysis-company"_qs)->property("text").toString(), u"Sahyadri Trading"_qs);
  EXPECT_TRUE(host.firstVisible(u"credit-notes-dates"_qs));
  EXPECT_TRUE(host.firstVisible(u"credit-notes-latest-line"_qs));
  EXPECT_TRUE(host.firstVisible(u"credit-notes-open-vouchers"_qs));
  EXPECT_FALSE(host.firstVisible(u"credit-notes-open-earlier-vouchers"_qs)) << "never on the deck";
  EXPECT_FALSE(host.firstVisible(u"open-deck-report-S6"_qs));
  // The latest period's vouchers, asked in the report's scope.
  tap(u"credit-notes-open-vouchers"_qs);
  // Checked first so that the last recorded request can be taken as the voucher list's own.
  ASSERT_EQ(Navigator::instance().currentId(), u"customerCreditNoteVouchers"_qs);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back()["report_id"], "S6");
  EXPECT_EQ(asked.back()["drill_key"], "credit_notes:current");
  EXPECT_EQ(asked.back()["ledger_guid"], "led-1");
  EXPECT_TRUE(host.firstVisible(u"credit-note-cn-1"_qs));
  EXPECT_TRUE(Navigator::instance().back());
  settle();
  // Another main period: S6 is read again for it; the read fails and "Try again" sends the same request.
  QQuickItem* card = host.firstVisible(u"credit-note-swipe"_qs);
  ASSERT_TRUE(card);
  // The state is taken from inside the card and given the new period directly, so the date picker
  // plays no part in this test.
  auto* swipe = card->findChild<CreditNoteSwipeState*>();
  ASSERT_TRUE(swipe);
  // Set just before the new period is applied, so no earlier read can use up the one failure.
  s6Fails = 1;
  swipe->applyMain(QVariantMap{{u"fromYmd"_qs, u"20240701"_qs}, {u"toYmd"_qs, u"20250331"_qs}});
  settle();
  ASSERT_EQ(calls.back(), u"getFinalCustomerAnalysisQuestion"_qs);
  // A copy, because the list grows with the next request and a reference into it could be left
  // dangling.
  const Json first = asked.back();
  EXPECT_EQ(first["report_id"], "S6");
  EXPECT_EQ(first["from_date"], "20240701");
  EXPECT_EQ(swipe->errorText(), u"These periods could not be read. Try again."_qs);
  // The size before the tap is the index of the first request after it. More requests may follow
  // that one, so the last entry would be the wrong one to compare.
  const size_t before = asked.size();
  tap(u"credit-notes-try-again"_qs);
  ASSERT_GT(asked.size(), before);
  EXPECT_EQ(asked[before], first) << "the same request again";
  // On the hub a finding's new period is the whole analysis read again for it.
  EXPECT_EQ(asked.back()["from_date"], "20240701");
  // The analysis has been read again since the card was found, so the page is set anew and both
  // card and state are looked up afresh instead of using the old pointers.
  hub()->setDeckPage(1);
  settle();
  card = host.firstVisible(u"credit-note-swipe"_qs);
  ASSERT_TRUE(card);
  swipe = card->findChild<CreditNoteSwipeState*>();
  ASSERT_TRUE(swipe);
  // The new state carries no error, so the message of the failed read did not outlive the
  // successful one.
  EXPECT_EQ(swipe->errorText(), QString());
  EXPECT_EQ(swipe->datesMain().fromYmd, u"20240701"_qs) << "the card shows the period read";
  EXPECT_TRUE(host.harness.warnings().isEmpty()) << host.harness.warnings().join('\n').toStdString();
}

// Two themes, two font scales and two sizes give eight pictures of the S6 card.
TEST_F(CardsScreen, CreditNoteCardScreenshots) {
  creditDeck = true;
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3}) {
      // Theme and scale are set before open(), so the page is loaded and laid out in them from the
      // start.
      AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
      testing_support::run(FontScaleNotifier::instance().setScale(scale));
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        open(size);
        hub()->setDeckPage(1);
        settle();
        // The deck's height follows the card's once its dates are laid out: let the page come to rest.
        host.harness.settle(800);
        shot(u"S6"_qs, size, scale, dark);
      }
    }
  EXPECT_TRUE(host.harness.warnings().isEmpty()) << host.harness.warnings().join('\n').toStdString();
}

// Seven cards and two further screens for each of eight combinations of theme, scale and size, 72
// pictures in all.
TEST_F(CardsScreen, Screenshots) {
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3}) {
      AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
      testing_support::run(FontScaleNotifier::instance().setScale(scale));
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        open(size);
        ASSERT_TRUE(hub());
        // Pages 0, 6 and 9 are not pictured. The numbers are positions in findings(), so a change
        // of order there would put a wrong name on a picture without failing here.
        for (const auto& [page, what] : {std::pair{1, u"overdue"_qs}, {2, u"ageing"_qs}, {3, u"S5"_qs}, {4, u"I6"_qs},
                                         {5, u"orders"_qs}, {7, u"rankings_card"_qs}, {8, u"margin"_qs}}) {
          hub()->setDeckPage(page);
          settle();
          shot(what, size, scale, dark);
        }
        // The loop ended on page 8, so the rankings card is brought back for its action to be
        // visible.
        hub()->setDeckPage(7);
        settle();
        tap(u"open-deck-report-customer.rankings"_qs);
        shot(u"rankings"_qs, size, scale, dark);
        // The closing tile is on the analysis screen, so the rankings screen has to be left before
        // it can be tapped.
        Navigator::instance().back();
        settle();
        tap(u"customer-metric-closing"_qs);
        // The history stays open here; the next open() clears the navigator, so no step back is
        // needed.
        shot(u"metric_history"_qs, size, scale, dark);
      }
    }
  EXPECT_TRUE(host.harness.warnings().isEmpty()) << host.harness.warnings().join('\n').toStdString();
}

}  // namespace cards_screen_test
