// The customer margin screen and its families over scripted calls: picking a customer, the comparison's
// first note and its overlapping choices, the concentration's limits, the lists' "Show more", a bill not in
// the period, the history note, the monthly family's nil months and reconciliation, the rankings' modes and
// drills, the groups, the comparisons' headlines; the pages drawn offscreen.
#include "core/errors.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/traded_margin/screen/customer_traded_margin_screen.h"
#include "final/question_bank/traded_margin/screen/traded_margin_family_sections.h"
#include "final/question_bank/traded_margin/screen/traded_margin_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/report_theme/onb_theme.h"
#include "tests/stock_questions/stock_question_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/traded_margin/recording_margin_doors.h"
#include "tests/support/item_depth_first.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <limits>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace customer_margin_screen_test {

using namespace Qt::StringLiterals;
using stock_question_fixtures::kCompany;
using stock_question_fixtures::setLook;
using stock_question_fixtures::ScriptedRoute;
using testing_support::run;
using Page = CustomerTradedMarginScreenState::Page;
namespace cm = customer_margin;

// Builds a row's drill target in snake_case from the camelCase request. Keys in extra are written
// last, so they replace one of the same name. The request must hold the company and both dates,
// because nlohmann leaves a const lookup of a missing key undefined.
Json selection(const Json& p, Json extra = Json::object()) {
  Json s{{"company_guid", p["companyGuid"]}, {"from_date", p["fromDate"]}, {"to_date", p["toDate"]}};
  for (auto it = extra.begin(); it != extra.end(); ++it) s[it.key()] = it.value();
  return s;
}

// A reply echoing the request, with twelve of every list.
Json replyFor(const Json& p) {
  // These four keys are read without a check, so a call answered here has to carry them.
  Json r{{"company_guid", p["companyGuid"]}, {"question_id", p["questionId"]}, {"from_date", p["fromDate"]}, {"to_date", p["toDate"]}};
  // Optional keys are echoed just when the request has them, which also keeps the const lookup
  // below valid. The voucher's guid is not echoed; a request for one bill shows up further down
  // through the absent answer_field.
  for (const char* k : {"customerGuid", "itemGuid", "previousFromDate", "previousToDate", "dimension"})
    if (p.contains(k)) {
      std::string key = k;
      std::string snake;
      // An underscore goes before each capital, which is then lowered: previousFromDate becomes
      // previous_from_date, and dimension stays as it is.
      for (char c : key) snake += std::isupper(static_cast<unsigned char>(c)) ? std::string("_") + char(std::tolower(c)) : std::string(1, c);
      r[snake] = p[k];
    }
  // The figures agree with each other: 12000.00 of sales less 9600.00 of cost leaves 2400.00,
  // which is 20 percent of sales. Keep them in step when changing one.
  r["summary"] = {{"state", "available"}, {"margin", "2400.00"}, {"margin_pct", "20.00"}, {"net_sales", "12000.00"}, {"known_cost", "9600.00"},
                  {"sold_item_count", 12}};
  Json customers = Json::array(), items = Json::array(), bills = Json::array(), rows = Json::array();
  // Twelve rows exceed the five that the tests expect a list to show at first, so there is
  // something left for "more" to reveal.
  for (int i = 0; i < 12; ++i) {
    const std::string s = std::to_string(i);
    Json c{{"customer_name", "Customer " + s}, {"margin", "200.00"}, {"net_sales", "1000.00"}, {"margin_pct", "20.00"}};
    // Customer 1 goes without its ledger_guid, giving the picking test a row that cannot be
    // opened.
    if (i != 1) c["ledger_guid"] = "c-" + s;
    customers.push_back(c);
    items.push_back({{"item_guid", "i-" + s}, {"item_name", "Item " + s}, {"margin", "200.00"}, {"net_sales", "1000.00"}});
    // Bill 2 points at item i-x, which is absent from the items list, so no name can be found for
    // it. The bills test relies on this for its "Item name unavailable" label.
    bills.push_back({{"item_guid", i == 2 ? "i-x" : "i-" + s}, {"voucher_guid", "v-" + s}, {"voucher_number", "S-" + s}, {"party", "Customer " + s},
                     {"date", "20240410"}, {"quantity", "10"}, {"unit", "Nos"}, {"sales_value", "1000.00"}, {"margin", "200.00"}, {"margin_pct", "20.00"}});
    // The cumulative share climbs by 8 a row, from 8 to 96. Each row carries its own selection, so
    // a ranking drill can be told apart by its item: row 4 leads to i-4.
    rows.push_back({{"item_name", "Item " + s}, {"margin", "200.00"}, {"net_sales", "1000.00"}, {"net_contribution_pct", "8.33"},
                    {"cumulative_net_share_pct", std::to_string(8 * (i + 1))}, {"selection", selection(p, {{"item_guid", "i-" + s}})}});
  }
  const std::string id = p["questionId"];
  // answer_field tells which of the lists answers the question. It is left out for questions that
  // are not answered by one of these lists, and for the bills question when a single voucher is
  // asked for.
  if (id == "stock.traded_margin_customers") r["answer_field"] = "customers";
  if (id == "stock.traded_margin_items" || id == "stock.customer_traded_margin_items") r["answer_field"] = "items";
  if (id == "stock.customer_traded_margin_bills" && !p.contains("voucherGuid")) r["answer_field"] = "bills";
  // All three lists go out whatever the question is, so a test can read names from one list while
  // another is the answer.
  r["customers"] = customers;
  r["items"] = items;
  r["bills"] = bills;
  if (cm::isRanking(QString::fromStdString(id))) r["rows"] = rows;
  if (cm::isComparison(QString::fromStdString(id))) {
    // The earlier period has a state in place of a margin percentage, while the later one has a
    // plain number. That gives the comparison test one side that must read "Not applicable".
    r["previous_summary"] = {{"margin", "1000.00"}, {"net_sales", "8000.00"}, {"margin_pct_state", "not_applicable"}};
    r["current_summary"] = {{"margin", "2400.00"}, {"net_sales", "12000.00"}, {"margin_pct", "20"}};
    r["margin_percentage_point_change"] = "1.50";
    r["state"] = "available";
    // A partial effect carries both an amount and the smaller subtotal that is known; the
    // comparison test expects the subtotal, ₹400.00, in the line's detail. The nested braces make
    // a list of one object.
    r["effect_rows"] = Json::array({{{"label", "Sale realisation"}, {"amount", "900.00"}, {"state", "partial"}, {"known_subtotal", "400.00"}}});
    Json cells = Json::array();
    // Seven cells are two more than the comparison shows at first. Cell 0 has a null
    // customer_guid, so its line must have no action, while the others name c-1 to c-6.
    for (int i = 0; i < 7; ++i)
      cells.push_back({{"customer_name", "Customer " + std::to_string(i)}, {"item_name", "Item"}, {"change", "10.00"}, {"item_guid", "i-1"},
                       {"customer_guid", i == 0 ? Json() : Json("c-" + std::to_string(i))}});
    r["cells"] = cells;
  }
  return r;
}

// Shared ground for the tests: a scripted route that answers from replyFor, a patch laid over
// those answers, and recording doors that note what a screen pushes or opens. GoogleTest builds a
// new fixture for each test, so calls, patches and pushes do not leak between tests; the app-wide
// brightness and font scale do, and tests that change them put them back.
class CustomerMarginCases : public ::testing::Test {
 protected:
  // The answer is chosen by call name: the item list, the voucher echo, or the margin reply for
  // every other name. The closure holds the fixture itself, so a patch set later in a test applies
  // to the calls answered after it.
  CustomerMarginCases() {
    rpc.answer = [this](const QString& name, const Json& p) -> Json {
      if (name == "getFinalStockMovement") return Json{{"items", Json::array({{{"stock_item_guid", "i-1"}, {"name", "Steel rod"}}})}};
      // The voucher reply repeats the request's scope around the voucher, with an explicit null
      // customer when none was sent, because a const lookup of the missing key would be undefined.
      if (name == "getFinalCustomerTradedMarginVoucher")
        return Json{{"company_guid", p["companyGuid"]}, {"item_guid", p["itemGuid"]}, {"from_date", p["fromDate"]}, {"to_date", p["toDate"]},
                    {"customer_guid", p.contains("customerGuid") ? p["customerGuid"] : Json()},
                    {"voucher", {{"voucher_guid", p["voucherGuid"]}, {"company_guid", p["companyGuid"]}}}};
      Json r = replyFor(p);
      // The patch replaces whole top-level keys and does not merge into them. A patched summary
      // therefore has to list every figure the test needs, since the default one is gone.
      for (auto it = patch.begin(); it != patch.end(); ++it) r[it.key()] = it.value();
      return r;
    };
  }
  // The whole company's margin page for the quarter in a phone window; its state, null when it did not load.
  CustomerTradedMarginScreenState* openTotalPage(QmlHarness& h, const QUrl& view) {
    // The scripted route travels in the same map as the dates and the question, so the loaded page
    // reads from the script.
    const QVariantMap p{{u"companyGuid"_s, QString::fromLatin1(kCompany)}, {u"companyName"_s, u"Sahyadri Trading"_s},
                        {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20240630"_s},
                        {u"questionId"_s, u"stock.traded_margin_total"_s}, {u"call"_s, QVariant::fromValue(rpc.route())}};
    QObject* root = h.load(view, p, QSize(390, 844));
    return root ? root->property("screenState").value<CustomerTradedMarginScreenState*>() : nullptr;
  }
  // Drives the state object directly, without QML. The doors go in before open, so whatever the
  // screen does from then on is recorded. It returns once the page has left its spinner, which may
  // be an answer, a failure or a first note; tests that care check the page. The assertion here
  // ends this helper alone, not the calling test.
  void openState(CustomerTradedMarginScreenState& s, QString question, std::optional<QString> customer = std::nullopt,
                 std::optional<QString> item = std::nullopt, std::optional<QString> voucher = std::nullopt) {
    s.setDoors(doors);
    CustomerMarginOpen o;
    o.companyGuid = QString::fromLatin1(kCompany);
    o.companyName = u"Sahyadri Trading"_s;
    o.fromDate = u"20240401"_s;
    o.toDate = u"20240630"_s;
    o.questionId = std::move(question);
    o.customerGuid = std::move(customer);
    o.itemGuid = std::move(item);
    o.voucherGuid = std::move(voucher);
    o.rpc = rpc.route();
    s.open(std::move(o));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.page() != Page::Spinner; }, 5000));
  }
  // Gives the first line with exactly this key, or null, which is how the tests show that a line
  // is absent. The pointer leads into the state's own list, so look the line up again after an
  // action instead of keeping it.
  static const MarginLine* lineOf(const CustomerTradedMarginScreenState& s, const QString& key) {
    for (const MarginLine& l : s.lineList())
      if (l.key == key) return &l;
    return nullptr;
  }
  // Counts by role as well as by prefix because one row spreads over several lines:
  // rank-0-cumulative shares its prefix with the row's name line. Counting RowName lines gives one
  // per row.
  static int count(const CustomerTradedMarginScreenState& s, const QString& prefix, MarginLineRole::Role role) {
    return int(std::count_if(s.lineList().begin(), s.lineList().end(),
                             [&](const MarginLine& l) { return l.role == role && l.key.startsWith(prefix); }));
  }
  ScriptedRoute rpc;
  // Empty by default, which leaves replyFor's answer unchanged.
  Json patch = Json::object();
  std::vector<std::pair<QString, QVariantMap>> pushed;
  std::vector<QString> opened;
  // Declared after pushed and opened because members are initialised in declaration order and the
  // doors are built from those two.
  std::shared_ptr<RecordingMarginDoors> doors = std::make_shared<RecordingMarginDoors>(pushed, opened);
};

TEST_F(CustomerMarginCases, PickingACustomerListsThemThenOpensTheChosenOne) {
  CustomerTradedMarginScreenState s;
  openState(s, u"stock.customer_traded_margin"_s);
  // With no customer given, the screen first asks for the customers list instead of the question
  // it was opened with. That question comes back in the push once a customer is chosen.
  EXPECT_EQ(rpc.calls.back().second["questionId"], "stock.traded_margin_customers");
  EXPECT_EQ(s.title(), "Choose a customer");
  EXPECT_EQ(count(s, u"customer-"_s, MarginLineRole::RowName), 5);
  // Two presses are needed to get from five rows to all twelve; the "more" line then goes away.
  s.act(u"more"_s);
  s.act(u"more"_s);
  EXPECT_EQ(count(s, u"customer-"_s, MarginLineRole::RowName), 12);
  EXPECT_FALSE(lineOf(s, "more"));
  // A row without its ledger is inert.
  EXPECT_TRUE(lineOf(s, "customer-1")->action.isEmpty());
  // Actions name rows by their index. Row 1 has no ledger, so even a direct call with its action
  // must push nothing.
  s.act(u"customer:1"_s);
  EXPECT_TRUE(pushed.empty());
  // The push carries the original question together with the guid and name of the chosen row, so
  // the next screen can open on that customer.
  s.act(u"customer:3"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pushed.empty(); }, 5000));
  EXPECT_EQ(pushed[0].first, ScreenIds::customerTradedMargin);
  EXPECT_EQ(pushed[0].second.value(u"questionId"_s), "stock.customer_traded_margin");
  EXPECT_EQ(pushed[0].second.value(u"customerGuid"_s), "c-3");
  EXPECT_EQ(pushed[0].second.value(u"customerName"_s), "Customer 3");

  CustomerTradedMarginScreenState items;
  // An item-first question takes its choices from another call, the stock movement, and labels
  // them by that reply's name field.
  openState(items, u"stock.traded_item_customer_margin"_s);
  EXPECT_EQ(rpc.calls.back().first, "getFinalStockMovement");
  EXPECT_EQ(items.title(), "Choose an item");
  ASSERT_TRUE(lineOf(items, "choice-0"));
  EXPECT_EQ(lineOf(items, "choice-0")->label, "Steel rod");
}

TEST_F(CustomerMarginCases, ComparisonWaitsForItsPeriodAndIgnoresOverlaps) {
  CustomerTradedMarginScreenState s;
  // The count is taken before opening, so the check below covers the opening itself as well as the
  // refused comparison after it.
  const size_t before = rpc.calls.size();
  openState(s, u"stock.margin_period_comparison"_s);
  EXPECT_EQ(rpc.calls.size(), before) << "no read without a comparison";
  ASSERT_TRUE(lineOf(s, "choose-comparison"));
  EXPECT_EQ(lineOf(s, "period")->role, MarginLineRole::ComparePeriod);
  // 1 March to 15 April shares the first fifteen days of April with the main period, which starts
  // on 1 April. The choice must be dropped without a read.
  FinalDateSelection overlap;
  overlap.fromYmd = u"20240301"_s;
  overlap.toYmd = u"20240415"_s;
  s.applyComparison(finalSelectionToMap(overlap));
  EXPECT_EQ(rpc.calls.size(), before);
  // This period ends on 31 March, the day before the main one begins. Touching periods do not
  // overlap, so this choice is taken and read.
  FinalDateSelection earlier;
  earlier.fromYmd = u"20240101"_s;
  earlier.toYmd = u"20240331"_s;
  s.applyComparison(finalSelectionToMap(earlier));
  // The page had already left its spinner before a comparison was chosen, so the page alone proves
  // nothing here; the wait also asks for a reply.
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.page() == Page::Answer && s.reply(); }, 5000));
  EXPECT_EQ(rpc.calls.back().second["previousFromDate"], "20240101");
  EXPECT_EQ(lineOf(s, "headline")->label, "Change in bill gross profit");
  EXPECT_EQ(lineOf(s, "earlier-margin")->value, "Not applicable");
  EXPECT_EQ(lineOf(s, "effect-0")->detail, "Known subtotal: ₹400.00");
  EXPECT_EQ(count(s, u"cell-"_s, MarginLineRole::Row), 5);
  EXPECT_TRUE(lineOf(s, "cell-0")->action.isEmpty()) << "a cell without its customer is inert";
  // A main period overlapping the comparison is ignored; the same dates only relabel.
  const size_t calls = rpc.calls.size();
  // The comparison's own dates are offered as the main period, the fullest overlap there can be.
  // One call count after both attempts shows that neither this nor the relabelling caused a read.
  s.applyPeriod(finalSelectionToMap(earlier));
  FinalDateSelection same;
  same.fromYmd = u"20240401"_s;
  same.toYmd = u"20240630"_s;
  same.label = u"This quarter"_s;
  s.applyPeriod(finalSelectionToMap(same));
  EXPECT_EQ(rpc.calls.size(), calls);
  EXPECT_EQ(s.selection().label, "This quarter");
  // The earlier period's bills open as an ordinary single period: its start becomes fromDate, and
  // the comparison dates are not passed on.
  s.act(u"earlierBills"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pushed.empty(); }, 5000));
  EXPECT_EQ(pushed[0].second.value(u"fromDate"_s), "20240101");
  EXPECT_FALSE(pushed[0].second.contains(u"previousFromDate"_s));

  // The divergence flag has three outcomes: false, true and absent. An absent flag must read as
  // unavailable and not as false, so it has a case of its own.
  const struct {
    const char* question;
    Json patch;
    const char* headline;
  } headlines[] = {
      {"stock.margin_percentage_change", Json::object(), "1.5 percentage points"},
      {"stock.margin_profit_rate_divergence", {{"profit_rate_divergence", false}}, "Profit and margin percentage did not move in opposite directions."},
      {"stock.margin_profit_rate_divergence", {{"profit_rate_divergence", true}}, "Profit and margin percentage moved in opposite directions."},
      {"stock.margin_profit_rate_divergence", Json::object(), "Direction comparison is unavailable."},
  };
  for (const auto& h : headlines) {
    SCOPED_TRACE(h.question);
    // Set before the comparison is applied, because the reply is patched at the moment the call is
    // answered.
    patch = h.patch;
    CustomerTradedMarginScreenState c;
    openState(c, QString::fromLatin1(h.question));
    c.applyComparison(finalSelectionToMap(earlier));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.page() == Page::Answer && c.reply(); }, 5000));
    const MarginLine* l = lineOf(c, "headline");
    ASSERT_TRUE(l);
    // The percentage change is a row whose value is the headline; the direction is a note.
    if (QLatin1String(h.question) == "stock.margin_percentage_change") {
      EXPECT_EQ(l->label, "Margin change");
      EXPECT_EQ(l->value, QString::fromUtf8(h.headline));
    } else {
      EXPECT_EQ(l->label, QString::fromUtf8(h.headline));
    }
  }
  // The reply still holds earlier sales of 8000.00, but the earlier period's history state rules
  // them out. The line must show "Unavailable" with the reason, not the figure.
  patch = {{"inspection_sources", {{"previous", {{"history_state", "before_books"}}}}}};
  CustomerTradedMarginScreenState refused;
  openState(refused, u"stock.margin_period_comparison"_s);
  refused.applyComparison(finalSelectionToMap(earlier));
  ASSERT_TRUE(QTest::qWaitFor([&] { return refused.page() == Page::Answer && refused.reply(); }, 5000));
  EXPECT_EQ(lineOf(refused, "earlier-sales")->value, "Unavailable");
  EXPECT_EQ(lineOf(refused, "earlier-sales")->detail, "Earlier period history is unavailable.");
}

TEST_F(CustomerMarginCases, ConcentrationLimitsLossesNeverAndRankingDrills) {
  CustomerTradedMarginScreenState s;
  openState(s, u"stock.margin_concentration"_s);
  // Concentration starts with a limit of 3, which matches the first of its limit choices.
  EXPECT_EQ(rpc.calls.back().second["limit"], 3);
  EXPECT_EQ(lineOf(s, "limits")->chosen, 0);
  EXPECT_EQ(lineOf(s, "dimensions")->choices.size(), 3);
  EXPECT_TRUE(lineOf(s, "rank-0-cumulative"));
  // Choosing all leaves the limit key out of the request altogether. It is the fourth choice,
  // index 3.
  s.act(u"limit:all"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.page() == Page::Answer; }, 5000));
  EXPECT_FALSE(rpc.calls.back().second.contains("limit"));
  EXPECT_EQ(lineOf(s, "limits")->chosen, 3);
  // Having no limit in the request does not change how much is drawn at once: twelve rows arrive
  // and five show.
  EXPECT_EQ(count(s, u"rank-"_s, MarginLineRole::RowName), 5);
  EXPECT_EQ(lineOf(s, "more")->label, "Load more");
  // Row 4 is the last of the five shown. Its drill opens the total question for i-4, the item in
  // that row's selection.
  s.act(u"rank:4"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pushed.empty(); }, 5000));
  EXPECT_EQ(pushed[0].second.value(u"questionId"_s), "stock.traded_margin_total");
  EXPECT_EQ(pushed[0].second.value(u"itemGuid"_s), "i-4");

  // Losses also bring rows that could not be ranked; these arrive in a list of their own beside
  // the ranked rows.
  patch = {{"losses_only", true}, {"known_loss_margin", "-300.00"}, {"unranked_rows", Json::array({{{"item_name", "Nut"}, {"ranking_state", "history_unavailable"}}})}};
  CustomerTradedMarginScreenState losses;
  openState(losses, u"stock.margin_losses"_s);
  // Unlike concentration, the losses question sends no limit from the start.
  EXPECT_FALSE(rpc.calls.back().second.contains("limit"));
  losses.act(u"dimension:bills"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return losses.page() == Page::Answer; }, 5000));
  EXPECT_EQ(lineOf(losses, "headline")->label, "Loss-making contribution");
  EXPECT_EQ(lineOf(losses, "loss-scope")->label, "Loss-making item contributions within bills; these are not whole-invoice losses.");
  EXPECT_EQ(lineOf(losses, "more")->label, "Show more →");
  // The unranked rows are looked up after their toggle is pressed. The state history_unavailable
  // is shown with a space for its underscore, and the row has no drill.
  losses.act(u"toggle:unranked"_s);
  EXPECT_EQ(lineOf(losses, "unranked-0")->value, "history unavailable");
  EXPECT_TRUE(lineOf(losses, "unranked-0")->action.isEmpty());
}

TEST_F(CustomerMarginCases, BillsHistoryAndTheBillNotInThePeriod) {
  CustomerTradedMarginScreenState s;
  openState(s, u"stock.customer_traded_margin_bills"_s);
  EXPECT_EQ(s.title(), "Bill-wise margin");
  EXPECT_EQ(lineOf(s, "bill-2-item")->label, "Item name unavailable");
  // The index picks the bill and the push carries that bill's voucher guid: row 2 gives v-2, even
  // though its item has no name.
  s.act(u"billrow:2"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pushed.empty(); }, 5000));
  EXPECT_EQ(pushed[0].second.value(u"voucherGuid"_s), "v-2");

  CustomerTradedMarginScreenState one;
  // With a voucher given, the same question shows one bill under its own title, picked by guid
  // from the twelve in the reply.
  openState(one, u"stock.customer_traded_margin_bills"_s, std::nullopt, u"i-3"_s, u"v-3"_s);
  EXPECT_EQ(one.title(), "Bill margin");
  ASSERT_TRUE(lineOf(one, "bill-title"));
  EXPECT_EQ(lineOf(one, "bill-title")->label, "S-3 · Customer 3");
  // Holding replies keeps the first press pending, so the second one lands while the voucher is
  // still being opened.
  rpc.hold = true;
  // Calls are numbered from zero, so the present count is the index of the call that the first
  // press will make. Releasing that index alone lets just this call finish.
  const int first = int(rpc.calls.size());
  one.act(u"voucher:v-3"_s);
  one.act(u"voucher:v-3"_s);
  EXPECT_EQ(lineOf(one, "open-original")->label, "Opening voucher…");
  rpc.released = {first};
  ASSERT_TRUE(QTest::qWaitFor([&] { return !one.opening(); }, 5000));
  // One entry after two presses shows that the second press was ignored while the first was under
  // way.
  EXPECT_EQ(opened, std::vector<QString>{u"v-3"_s});
  // Back to immediate answers; otherwise the screens opened below would wait on their spinner
  // until openState timed out.
  rpc.hold = false;

  CustomerTradedMarginScreenState missing;
  // The reply's vouchers run from v-0 to v-11, so v-99 matches none and the page says so instead
  // of showing another bill.
  openState(missing, u"stock.customer_traded_margin_bills"_s, std::nullopt, u"i-3"_s, u"v-99"_s);
  EXPECT_EQ(lineOf(missing, "bill-missing")->label, "This bill is not in the selected period.");

  // The patch adds the history keys and leaves the default summary in place. The reason must still
  // take over, with no summaries line drawn.
  patch = {{"history_state", "before_books"}, {"history_reason", "The synced books begin later."}};
  CustomerTradedMarginScreenState history;
  openState(history, u"stock.traded_margin_total"_s);
  EXPECT_EQ(lineOf(history, "history")->label, "The synced books begin later.");
  EXPECT_FALSE(lineOf(history, "summaries"));
}

TEST_F(CustomerMarginCases, MonthlyFamilyNilMonthsAndReconciliation) {
  const auto month = [](const char* from, const char* to, Json summary, Json coverage = Json::object()) {
    return Json{{"from_date", from}, {"to_date", to}, {"summary", summary}, {"coverage", coverage}};
  };
  // Three months with zero sales for different reasons: no bills at all, two bills that net to
  // zero, and no stock items covered. Each has its own label, so the bill count and the coverage
  // matter as well as the amount.
  const Json months = Json::array({month("20240401", "20240430", {{"state", "available"}, {"net_sales", "0.00"}, {"bill_count", 0}, {"margin", "0.00"}}),
                                   month("20240501", "20240531", {{"state", "available"}, {"net_sales", "0.00"}, {"bill_count", 2}, {"margin", "0.00"}}),
                                   month("20240601", "20240630", {{"state", "available"}, {"net_sales", "0"}}, {{"no_stock_items", true}})});
  EXPECT_EQ(cm::nilLabel(months[0]), "Nil sales");
  EXPECT_EQ(cm::nilLabel(months[1]), "Nil net sales");
  EXPECT_EQ(cm::nilLabel(months[2]), "No traded-item sales");
  patch = {{"selected", {{"summary", Json::object()}}}, {"periods", months}, {"charts", {{"margin", {{"info", "By month."}}}}},
           {"monthly_reconciliation", {{"difference", "0.00"}}}};
  CustomerTradedMarginScreenState s;
  openState(s, u"stock.margin_monthly_trend"_s);
  EXPECT_EQ(s.title(), "Traded margin");
  EXPECT_TRUE(lineOf(s, "series"));
  EXPECT_TRUE(lineOf(s, "month-0")->detail.endsWith(u"Nil sales"_s));
  // A difference of 0.00 draws no line. The later case with an empty reconciliation must draw one,
  // because an unknown difference is not the same as none.
  EXPECT_FALSE(lineOf(s, "monthly-difference"));
  // Index 1 is May, so the total opens with 20240501 as its start date.
  s.act(u"month:1"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pushed.empty(); }, 5000));
  EXPECT_EQ(pushed[0].second.value(u"questionId"_s), "stock.traded_margin_total");
  EXPECT_EQ(pushed[0].second.value(u"fromDate"_s), "20240501");

  // The patch is changed in place from here, so the selected summary and the charts stay as set
  // above.
  patch["monthly_reconciliation"] = Json::object();
  patch["show_graph"] = false;
  patch["periods"] = Json::array({months[0]});
  CustomerTradedMarginScreenState single;
  openState(single, u"stock.margin_monthly_trend"_s);
  EXPECT_FALSE(lineOf(single, "series")) << "one month without a graph is its summary";
  EXPECT_TRUE(lineOf(single, "month-summaries"));

  // Only the months are restored. The reconciliation is still empty, which is what brings up the
  // "Unavailable" line and its explanation.
  patch["periods"] = months;
  CustomerTradedMarginScreenState absent;
  openState(absent, u"stock.margin_monthly_trend"_s);
  EXPECT_EQ(lineOf(absent, "monthly-difference")->value, "Unavailable");
  EXPECT_EQ(lineOf(absent, "monthly-meaning")->label, "Monthly and selected-period populations may differ.");

  // A whole new patch, so the graph flag from the earlier cases is gone too. The reason sent with
  // the pending state becomes the page's text, and no series is drawn.
  patch = {{"state", "pending_owner_rule"}, {"reason", "The owner must choose a cost rule."}, {"selected", Json::object()},
           {"periods", Json::array()}, {"charts", Json::object()}};
  CustomerTradedMarginScreenState pending;
  openState(pending, u"stock.margin_monthly_trend"_s);
  EXPECT_EQ(lineOf(pending, "pending")->label, "The owner must choose a cost rule.");
  EXPECT_FALSE(lineOf(pending, "series"));

  // The reconciliation draws its rows and also explains the state in a sentence; one does not
  // replace the other.
  patch = {{"state", "not_customer_allocated"}, {"rows", Json::array({{{"label", "Bill margin"}, {"amount", "10.00"}}})}};
  CustomerTradedMarginScreenState rec;
  openState(rec, u"stock.margin_reconciliation"_s);
  EXPECT_EQ(lineOf(rec, "rec-0")->value, "₹10.00");
  EXPECT_EQ(lineOf(rec, "rec-state")->label, "Period stock-cost profit and dated adjustments are not allocated to customers.");
}

TEST_F(CustomerMarginCases, GroupsAndCompanyComparisons) {
  // The nonzero estimated_cost_lines makes the row say "Estimated traded margin" and add the note
  // about the estimated cost.
  const auto entry = [](const std::string& name, const std::string& item) {
    return Json{{"item_name", name}, {"item_guid", item}, {"net_sales", "100.00"}, {"margin", "10.00"}, {"estimated_cost_lines", 2},
                {"selection", {{"company_guid", kCompany}, {"from_date", "20240401"}, {"to_date", "20240630"}, {"item_guid", item}}}};
  };
  Json rows = Json::array(), groups = Json::array();
  // Seven rows, again two past the first five, are given to all three groups, so each group has
  // rows to hold back.
  for (int i = 0; i < 7; ++i) rows.push_back(entry("Item " + std::to_string(i), "i-" + std::to_string(i)));
  for (const char* id : {"high_sales_low_margin", "low_sales_high_margin", "other"})
    groups.push_back({{"id", id}, {"label", std::string("Group ") + id}, {"rows", rows}});
  patch = {{"rows", rows}, {"groups", groups}, {"state", "available"}, {"dimension", "items"}};
  CustomerTradedMarginScreenState s;
  openState(s, u"stock.margin_sales_rate_groups"_s);
  ASSERT_EQ(s.page(), Page::Answer) << s.errorText().toStdString();
  EXPECT_EQ(lineOf(s, "dimensions")->choices, (QStringList{u"Items"_s, u"Customers"_s}));
  // The limit of five applies to each group by itself, not to the page. The trailing dash in the
  // prefix keeps the count to rows inside that group.
  for (const char* g : {"group-0-", "group-1-", "group-2-"}) EXPECT_EQ(count(s, QString::fromLatin1(g), MarginLineRole::RowName), 5) << g;
  EXPECT_EQ(lineOf(s, "group-0-0-gross")->label, "Estimated traded margin");
  EXPECT_EQ(lineOf(s, "group-0-0-estimate")->label, "Actual cost is estimated from the next available purchase cost.");
  // One press widens all the groups together, from five rows to seven.
  s.act(u"more"_s);
  for (const char* g : {"group-0-", "group-1-", "group-2-"}) EXPECT_EQ(count(s, QString::fromLatin1(g), MarginLineRole::RowName), 7) << g;

  // The groups are still in the reply; the state alone must keep them off a page opened for one
  // customer.
  patch["state"] = "company_comparison_only";
  CustomerTradedMarginScreenState only;
  openState(only, u"stock.margin_sales_rate_groups"_s, u"c-1"_s);
  EXPECT_FALSE(lineOf(only, "group-0"));
  // The way out opens the same question for the whole company: the customer is dropped and the
  // dimension kept.
  only.act(u"companyComparisons"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pushed.empty(); }, 5000));
  EXPECT_EQ(pushed[0].second.value(u"questionId"_s), "stock.margin_sales_rate_groups");
  EXPECT_FALSE(pushed[0].second.contains(u"customerGuid"_s));
  EXPECT_EQ(pushed[0].second.value(u"dimension"_s), "items");
}

TEST_F(CustomerMarginCases, ItemContributionBarsOrMarginUnavailable) {
  const double inf = std::numeric_limits<double>::infinity();
  // Each point tests one condition: i-0 is a drawable loss, i-1 has a value that is not finite,
  // i-2 is marked unavailable, and i-3 has a good value but ratios that are infinite or above 1.
  // The infinity is kept because the reply stays a Json object in memory; nlohmann would write it
  // out as null.
  patch = {{"item_margin_chart",
            {{"zero_ratio", 0.25},
             {"points", Json::array({{{"item_guid", "i-0"}, {"value", "-50.00"}, {"start_ratio", 0.25}, {"end_ratio", 0.0}},
                                     {{"item_guid", "i-1"}, {"value", "inf"}, {"start_ratio", 0.25}, {"end_ratio", 0.5}},
                                     {{"item_guid", "i-2"}, {"value", "10.00"}, {"state", "unavailable"}, {"start_ratio", 0.25}, {"end_ratio", 0.5}},
                                     {{"item_guid", "i-3"}, {"value", "10.00"}, {"start_ratio", inf}, {"end_ratio", 1.7}}})}}}};
  CustomerTradedMarginScreenState s;
  openState(s, u"stock.traded_margin_items"_s);
  const MarginLine* bar = lineOf(s, "item-0-bar");
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->role, MarginLineRole::Bar);
  // The loss runs from 0.25 down to 0.0 in the reply. The line stores its ends in ascending order,
  // 0.0 to 0.25, and keeps the direction in the negative flag.
  EXPECT_EQ(bar->start, 0.0);
  EXPECT_EQ(bar->end, 0.25);
  EXPECT_EQ(bar->zero, 0.25);
  EXPECT_TRUE(bar->negative);
  for (const char* k : {"item-1-bar", "item-2-bar", "item-3-bar"}) {
    ASSERT_TRUE(lineOf(s, QString::fromLatin1(k))) << k;
    EXPECT_EQ(lineOf(s, QString::fromLatin1(k))->label, "Margin unavailable") << k;
  }
  // The chart has four points, for items 0 to 3. Having no point differs from having an unusable
  // one: the first gives no bar line, the second a line saying "Margin unavailable".
  EXPECT_FALSE(lineOf(s, "item-4-bar")) << "an item without a point draws nothing";
}

// The failed page in both themes: the failure's sentence and the retry under it; pressing it reads again.
TEST_F(CustomerMarginCases, AFailedPageDrawsItsRetryAndReadsAgain) {
  // The screens' QML types have to be registered before the page is loaded.
  registerTradedMarginScreens();
  const QUrl view(u"qrc:/Velmora/Final/TradedMargin/CustomerTradedMarginScreen.qml"_s);
  bool offline = true;
  // The route follows the flag as it changes: calls are refused while it is true and answered once
  // it is cleared below.
  rpc.refuseWhile(offline);
  for (const bool dark : {false, true}) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    // Set again on each pass, because the previous theme's pass ended with the route answering.
    offline = true;
    QmlHarness h;
    CustomerTradedMarginScreenState* state = openTotalPage(h, view);
    ASSERT_TRUE(state) << h.warnings().join('\n').toStdString();
    ASSERT_TRUE(h.settleUntil([&] { return state->page() == Page::Failed; }));
    h.settleLayout();
    EXPECT_FALSE(state->errorText().isEmpty());
    QQuickItem* failed = firstNamedDepthFirst(h.window()->contentItem(), u"customerTradedMarginFailed"_s);
    QQuickItem* retry = firstNamedDepthFirst(h.window()->contentItem(), u"customerTradedMarginRetry"_s);
    ASSERT_TRUE(failed && retry);
    EXPECT_TRUE(failed->isVisible() && retry->isVisible());
    h.savePng(dark ? u"margin_customers_failed_dark"_s : u"margin_customers_failed_light"_s);
    offline = false;
    const size_t calls = rpc.calls.size();
    // A real click at the button's centre, mapped to scene coordinates, so the test covers the
    // button's place and its wiring and not just the state's action.
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint());
    ASSERT_TRUE(h.settleUntil([&] { return state->page() == Page::Answer; }));
    EXPECT_GT(rpc.calls.size(), calls);
    // A page that looks right but logs a QML warning still fails.
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  // Brightness belongs to the whole app, so it is put back for the tests that run after this one.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
}

// The two summary figures stand each on one line: side by side while both fit their half, stacked when one
// does not (at 1.3 on a phone "₹12.94 K" broke its unit onto a line of its own).
TEST_F(CustomerMarginCases, TheSummaryFiguresNeverBreak) {
  registerTradedMarginScreens();
  const QUrl view(u"qrc:/Velmora/Final/TradedMargin/CustomerTradedMarginScreen.qml"_s);
  struct Case {
    const char* margin;
    double scale;
    bool sideBySide;
  };
  // The same amount, 12941.05, appears at both scales, so the change from side by side to stacked
  // comes from the font scale alone. The shorter amount is the plain case that fits.
  for (const Case& c : {Case{"2400.00", 1.0, true}, Case{"12941.05", 1.0, true}, Case{"12941.05", 1.3, false}}) {
    SCOPED_TRACE(QStringLiteral("%1 x%2").arg(QLatin1String(c.margin)).arg(c.scale).toStdString());
    run(FontScaleNotifier::instance().setScale(c.scale));
    // This replaces the whole summary, so the other figures are listed as well: 74127.55 less
    // 61186.50 is 12941.05, or 17.46 percent of sales.
    patch = {{"summary", {{"state", "available"}, {"margin", c.margin}, {"margin_pct", "17.46"}, {"net_sales", "74127.55"},
                          {"known_cost", "61186.50"}, {"sold_item_count", 9}}}};
    QmlHarness h;
    CustomerTradedMarginScreenState* state = openTotalPage(h, view);
    ASSERT_TRUE(state) << h.warnings().join('\n').toStdString();
    ASSERT_TRUE(h.settleUntil([&] { return state->page() == Page::Answer; }));
    h.settleLayout();
    QQuickItem* profit = firstNamedDepthFirst(h.window()->contentItem(), u"marginGrossProfit"_s);
    QQuickItem* percent = firstNamedDepthFirst(h.window()->contentItem(), u"marginPercent"_s);
    ASSERT_TRUE(profit && percent);
    // The text is printed on failure to show which figure wrapped.
    EXPECT_EQ(profit->property("lineCount").toInt(), 1) << profit->property("text").toString().toStdString();
    EXPECT_EQ(percent->property("lineCount").toInt(), 1);
    // Tops less than one pixel apart in the scene count as the same row, which allows for
    // fractional layout positions.
    const bool sideBySide = std::abs(profit->mapToScene({0, 0}).y() - percent->mapToScene({0, 0}).y()) < 1;
    EXPECT_EQ(sideBySide, c.sideBySide);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  patch = Json::object();
  run(FontScaleNotifier::instance().setScale(1.0));
}

TEST_F(CustomerMarginCases, PagesDrawnAtEverySize) {
  registerTradedMarginScreens();
  const QUrl view(u"qrc:/Velmora/Final/TradedMargin/CustomerTradedMarginScreen.qml"_s);
  // Two themes, two font scales and two window sizes make eight looks; with five pages in each,
  // forty drawings.
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2 %3 %4").arg(size.width()).arg(size.height()).arg(scale).arg(dark).toStdString());
        // setLook returns a tag for the look, which is added to the picture's name so that one
        // look does not overwrite another.
        const QString tag = setLook(dark, scale, size);
        const Json sel{{"company_guid", kCompany}, {"from_date", "20240401"}, {"to_date", "20240630"}, {"item_guid", "i-1"}};
        const Json entry{{"item_name", "Steel rod"}, {"item_guid", "i-1"}, {"net_sales", "100.00"}, {"margin", "10.00"}, {"selection", sel}};
        const Json groups{{"rows", Json::array({entry})}, {"state", "available"}, {"dimension", "items"},
                          {"groups", Json::array({{{"id", "high_sales_low_margin"}, {"label", "High sales, low margin"}, {"rows", Json::array({entry})}},
                                                  {{"id", "other"}, {"label", "Other"}, {"rows", Json::array()}}})}};
        // Each page has its question, its picture name, whether it needs a comparison, and the
        // patch its reply needs. The groups need one because their question does not get groups
        // from replyFor.
        const struct {
          const char* question;
          const char* shot;
          bool compare;
          Json patch;
        } pages[] = {{"stock.customer_traded_margin", "margin_customers_", false, Json::object()},
                     {"stock.traded_margin_total", "margin_total_", false, Json::object()},
                     {"stock.margin_losses", "margin_losses_", false, {{"losses_only", true}, {"known_loss_margin", "-300.00"}}},
                     {"stock.margin_sales_rate_groups", "margin_classification_", false, groups},
                     {"stock.margin_period_comparison", "margin_comparison_", true, Json::object()}};
        for (const auto& pg : pages) {
          // Set before the page loads, since loading is what starts the read.
          patch = pg.patch;
          QmlHarness h;
          QVariantMap p{{u"companyGuid"_s, QString::fromLatin1(kCompany)}, {u"companyName"_s, u"Sahyadri Trading"_s},
                        {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20240630"_s}, {u"questionId"_s, QString::fromLatin1(pg.question)},
                        {u"call"_s, QVariant::fromValue(rpc.route())}};
          // With the earlier dates in its parameters, the comparison page has both periods from
          // the start and no choice has to be made by hand.
          if (pg.compare) {
            p.insert(u"previousFromDate"_s, u"20240101"_s);
            p.insert(u"previousToDate"_s, u"20240331"_s);
          }
          QObject* root = h.load(view, p, size);
          ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
          auto* state = root->property("screenState").value<CustomerTradedMarginScreenState*>();
          ASSERT_TRUE(h.settleUntil([&] { return state->page() == Page::Answer; }));
          h.settleLayout();
          if (std::string(pg.question) == "stock.margin_losses") {
            // The selector pills: the chosen one tinted with the accent, the others on the card colour.
            QObject* chosen = firstNamedDepthFirst(h.window()->contentItem(), u"dimensions-0"_s);
            QObject* other = firstNamedDepthFirst(h.window()->contentItem(), u"dimensions-1"_s);
            ASSERT_TRUE(chosen && other);
            const OnbTheme& theme = OnbTheme::of(dark);
            const QColor accent = QColor::fromRgba(theme.accent);
            const QColor fill = chosen->property("color").value<QColor>();
            // The fill is a faint tint, so its colour and its opacity are checked apart: rgb()
            // ignores the alpha, and the next check expects about a tenth.
            EXPECT_EQ(fill.rgb(), accent.rgb());
            EXPECT_NEAR(fill.alphaF(), 0.10, 0.01);
            // The border is a grouped QML property, so it is fetched as an object first and its
            // colour read from that.
            EXPECT_NEAR(chosen->property("border").value<QObject*>()->property("color").value<QColor>().alphaF(), 0.28, 0.01);
            EXPECT_EQ(other->property("color").value<QColor>(), QColor::fromRgba(theme.card));
            EXPECT_EQ(other->property("radius").toDouble(), 16);
          }
          h.savePng(QString::fromLatin1(pg.shot) + tag);
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        }
      }
  // Both settings outlive the test, so light mode and scale 1.0 are restored after the last look,
  // which was dark at 1.3.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace customer_margin_screen_test
