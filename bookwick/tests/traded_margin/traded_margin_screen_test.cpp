// The item margin screen over scripted calls: the picker and its search, the summaries' nil and unavailable
// states, a one-month trend shown as the overview, the period control's reloads, the back steps, the bills'
// "Show more", one voucher opened once and none after a newer load, the trend's month blocks; the pages drawn
// offscreen at both sizes, both text scales and both themes.
#include "core/errors.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/traded_margin/screen/traded_margin_screen.h"
#include "final/question_bank/traded_margin/screen/traded_margin_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/final_shared/final_date_control.h"
#include "tests/stock_questions/stock_question_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/shown_item.h"
#include "tests/support/test_support.h"
#include "tests/traded_margin/recording_margin_doors.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace traded_margin_screen_test {

using namespace Qt::StringLiterals;
using stock_question_fixtures::kCompany;
using stock_question_fixtures::setLook;
using stock_question_fixtures::ScriptedRoute;
using testing_support::run;
using View = TradedMarginScreenState::View;
using Page = TradedMarginScreenState::Page;

// The index ties a row to what the tests ask for: 2 gives the guid "v-02" and the number "S-2".
// Row 0 alone has a null party, which the bills page must word as "Party not recorded". The money
// agrees within a row: 1000.00 of sales less 800.00 of cost leaves 200.00, or 20.00%.
Json billRow(int i) {
  char guid[16];
  std::snprintf(guid, sizeof guid, "v-%02d", i);
  return Json{{"voucher_guid", guid}, {"voucher_number", "S-" + std::to_string(i)}, {"date", "20240410"}, {"voucher_root", "Sales"},
              {"party", i == 0 ? Json() : Json("Shree Traders")}, {"quantity", "10"}, {"unit", "Nos"}, {"sales_value", "1000.00"},
              {"sale_rate", "100.00"}, {"cost_value", "800.00"}, {"cost_rate", "80.00"}, {"is_estimated", false}, {"state", "available"},
              {"margin", "200.00"}, {"margin_pct", "20.00"},
              {"cost_parts", Json::array({{{"godown", "Main Location"}, {"signed_cost_value", "800.00"}, {"cost_direction_label", "Issued out"},
                                           {"actual_qty", "10 Nos"}, {"cost_rate", "80.00"}}})}};
}

Json answerFor(const Json& p, int bills = 12) {
  Json rows = Json::array();
  for (int i = 0; i < bills; ++i) rows.push_back(billRow(i));
  return Json{{"company_guid", p["companyGuid"]}, {"item_guid", p["itemGuid"]},
              {"from_date", p["periodMode"] == "year_to_date" ? Json("20240401") : p["fromDate"]}, {"to_date", p["toDate"]},
              {"state", "available"}, {"item_name", "Steel rod"}, {"item_kind", "Traded"}, {"margin", "2400.00"}, {"margin_pct", "20.00"},
              {"net_sales", "12000.00"}, {"cost_of_sales", "9600.00"},
              {"sales_split", {{"state", "available"}, {"cost_fraction", 0.8}, {"profit_fraction", 0.2}}},
              {"sales_summary", {{"bills", bills}}},
              {"quantities", {{"sales_units", Json::array({{{"unit", "Nos"}, {"net_quantity", "120"}}, {{"unit", ""}, {"net_quantity", "3"}}})},
                              {"missing_quantity_lines", 2}}},
              {"bill_basis", {{"net_margin", "2400.00"}, {"uncosted_lines", 0}}},
              {"bill_margin", {{"rows", rows}, {"total_count", bills}, {"unknown_cost_count", 0}}}};
}

// "steel rod" is in lower case here so that a search for "STEEL" matches only if case is ignored.
Json itemsReply() {
  return Json{{"items", Json::array({{{"stock_item_guid", "i-1"}, {"name", "steel rod"}, {"base_unit", "Nos"}},
                                     {{"stock_item_guid", "i-2"}, {"name", "Copper wire"}, {"base_unit", "Mtr"}}})}};
}

// The fixture scripts the server in one lambda that reads `items`, `patch` and `months` when a
// call arrives, not when it is set up. A test therefore changes those members first and then opens
// or reloads a screen state. Calls are recorded in `rpc.calls`, while pages pushed and vouchers
// opened through the doors land in `pushed` and `opened`.
class MarginScreenCases : public ::testing::Test {
 protected:
  MarginScreenCases() {
    // Capturing `this` is fine in the constructor body: the members declared further down are
    // already built by then, and the lambda runs only when a screen makes a call.
    rpc.answer = [this](const QString& name, const Json& p) -> Json {
      if (name == "getFinalStockMovement") return items;
      // The voucher reply repeats the company, item, period and voucher of the request, so it
      // always matches what was asked. `patch` is not applied to it.
      if (name == "getFinalTradedMarginVoucher")
        return Json{{"company_guid", p["companyGuid"]}, {"item_guid", p["itemGuid"]}, {"from_date", p["fromDate"]}, {"to_date", p["toDate"]},
                    {"voucher", {{"voucher_guid", p["voucherGuid"]}, {"company_guid", p["companyGuid"]}}}};
      // Any other call name gets the margin answer, so the overview and the trend share one body
      // and the trend only adds to it.
      Json a = answerFor(p);
      // The patch replaces whole top-level keys and does not merge: patching `sales_summary` drops
      // everything that stood inside it. The months built below come from a fresh answer and stay
      // unpatched.
      for (auto it = patch.begin(); it != patch.end(); ++it) a[it.key()] = it.value();
      if (name == "getFinalTradedMarginTrend") {
        Json periods = Json::array();
        for (int m = 0; m < months; ++m) {
          Json month = answerFor(p, 1);
          // Months count from April 2024 whatever period was asked. The last day is the first plus
          // the month's length less one: for m = 1, 1 May plus 30 days is 31 May.
          const QDate first = QDate(2024, 4, 1).addMonths(m);
          month["from_date"] = first.toString(u"yyyyMMdd"_s).toStdString();
          month["to_date"] = first.addDays(first.daysInMonth() - 1).toString(u"yyyyMMdd"_s).toStdString();
          // The first month is a loss and the second is partial, so the default two months cover
          // both the negative bar and the partial-month note.
          month["margin"] = m == 0 ? "-1500.00" : "2400.00";
          month["partial_period"] = m == 1;
          periods.push_back(month);
        }
        a["periods"] = periods;
        // Only period 0 has a chart point, which leaves later months without a bar. It runs from
        // 0.0 to the zero line at 0.4, on the negative side.
        const Json point{{"period_index", 0}, {"start_ratio", 0.0}, {"end_ratio", 0.4}, {"value", -1500}};
        a["charts"] = Json{{"margin", Json{{"zero_ratio", 0.4}, {"points", Json::array({point})}}}};
      }
      return a;
    };
  }
  // Opens June 2024 for the given item; without an item the state starts at the picker. The doors
  // are set before `open`, so they are in place before the first call goes out.
  void openState(TradedMarginScreenState& s, std::optional<QString> item, bool trend = false, bool ytd = false) {
    s.setDoors(doors);
    s.open({QString::fromLatin1(kCompany), u"Sahyadri Trading"_s, u"20240601"_s, u"20240630"_s, std::move(item), trend, ytd, rpc.route()});
  }
  // A failed page counts as settled too. Where the outcome matters, a test must check the page or
  // its lines after waiting.
  static bool settled(const TradedMarginScreenState& s) { return s.page() != Page::Spinner; }
  // Null means that no line has this key, and the tests rely on that to assert that a line is left
  // out. Look the line up again after each action instead of keeping the pointer, since an action
  // may rebuild the list.
  static const MarginLine* lineOf(const TradedMarginScreenState& s, const QString& key) {
    for (const MarginLine& l : s.lineList())
      if (l.key == key) return &l;
    return nullptr;
  }
  // Counts by role where keys would not do, such as how many bill blocks are on show.
  static int count(const TradedMarginScreenState& s, MarginLineRole::Role role) {
    return int(std::count_if(s.lineList().begin(), s.lineList().end(), [&](const MarginLine& l) { return l.role == role; }));
  }
  ScriptedRoute rpc;
  Json items = itemsReply();
  Json patch = Json::object();
  int months = 2;
  std::vector<std::pair<QString, QVariantMap>> pushed;
  std::vector<QString> opened;
  // Declared after `pushed` and `opened` because members are built in order of declaration and
  // both are handed to it here.
  std::shared_ptr<RecordingMarginDoors> doors = std::make_shared<RecordingMarginDoors>(pushed, opened);
};

TEST_F(MarginScreenCases, PickerSearchesIgnoringCaseThenTheOverview) {
  TradedMarginScreenState s;
  openState(s, std::nullopt);
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(s); }, 5000));
  EXPECT_EQ(s.page(), Page::Picker);
  EXPECT_EQ(s.title(), "Traded-item margin");
  s.setSearch(u"STEEL"_s);
  ASSERT_EQ(s.pickerList().size(), 1u);
  EXPECT_EQ(s.pickerList()[0].guid, "i-1");
  s.setSearch(u"brass"_s);
  EXPECT_TRUE(s.pickerList().empty());
  // A search without matches empties the list but is not the "no items" state, which depends on
  // the reply itself, as the second state below shows.
  EXPECT_FALSE(s.noItems());
  s.pick(u"i-1"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.page() == Page::Answer; }, 5000));
  EXPECT_EQ(rpc.calls.back().second["itemGuid"], "i-1");
  EXPECT_EQ(lineOf(s, "summaries")->value2, "20.00%");
  EXPECT_EQ(lineOf(s, "item-kind")->label, "Traded item");
  // The unit row with an empty unit is left out; the missing quantities are told as sent.
  EXPECT_EQ(lineOf(s, "units-1")->value, "120 Nos");
  EXPECT_FALSE(lineOf(s, "units-2"));
  EXPECT_EQ(lineOf(s, "missing-qty")->label, "2 item lines have no recorded quantity.");
  // The split starts where the cost share ends: 9600.00 of 12000.00 is 0.8.
  EXPECT_EQ(lineOf(s, "split")->start, 0.8);
  EXPECT_TRUE(lineOf(s, "trend-door"));

  TradedMarginScreenState empty;
  // The script reads `items` at call time, so the new value reaches the state opened next.
  items = Json{{"items", Json::array()}};
  openState(empty, std::nullopt);
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(empty); }, 5000));
  EXPECT_TRUE(empty.noItems());
}

TEST_F(MarginScreenCases, SummariesForNilNegativeAndUnavailableAnswers) {
  // Zero net sales are worded by the bill count: with no bills it is "Nil sales", but with the
  // scripted twelve it is "Nil net sales", as when returns cancel the sales. A percentage that is
  // null or the text "inf" reads as unavailable and keeps the ordinary "of net sales" line.
  const struct {
    Json patch;
    const char *figure, *line;
  } cases[] = {
      {{{"net_sales", "0"}, {"sales_summary", {{"bills", 0}}}}, "Nil sales", "Margin % not applicable"},
      {{{"net_sales", "0.00"}}, "Nil net sales", "Margin % not applicable"},
      {{{"net_sales", "-10"}}, "Negative net sales", "Margin % not applicable"},
      {{{"margin_pct", nullptr}}, "Unavailable", "of net sales"},
      {{{"margin_pct", "inf"}}, "Unavailable", "of net sales"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.patch.dump());
    // Must be set before the state is opened, since the load started there reads it.
    patch = c.patch;
    TradedMarginScreenState s;
    openState(s, u"i-1"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(s); }, 5000));
    ASSERT_TRUE(lineOf(s, "summaries"));
    EXPECT_EQ(lineOf(s, "summaries")->value2, QString::fromUtf8(c.figure));
    EXPECT_EQ(lineOf(s, "summaries")->detail2, QString::fromUtf8(c.line));
  }
  // With a null explanation the screen falls back to its own sentence. Only the summaries give
  // way; quantities, split labels and the door to the bills stay.
  patch = {{"state", "no_cost"}, {"state_explanation", nullptr}};
  TradedMarginScreenState s;
  openState(s, u"i-1"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(s); }, 5000));
  EXPECT_FALSE(lineOf(s, "summaries"));
  EXPECT_EQ(lineOf(s, "unavailable")->label, "Margin unavailable. The sales and stock cost evidence could not be reconciled.");
  EXPECT_TRUE(lineOf(s, "units-1")) << "the quantities still show";
  EXPECT_TRUE(lineOf(s, "split-labels"));
  EXPECT_TRUE(lineOf(s, "to-bills"));
}

TEST_F(MarginScreenCases, PeriodsYearToDateAndTheOneMonthTrend) {
  TradedMarginScreenState s;
  // The request starts on 1 June but the script answers a year-to-date request from 1 April, so
  // 20240401 below can only have come from the reply.
  openState(s, u"i-1"_s, false, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(s); }, 5000));
  EXPECT_EQ(rpc.calls.back().second["periodMode"], "year_to_date");
  EXPECT_EQ(s.fromYmd(), "20240401") << "the server's start is adopted";
  EXPECT_EQ(s.selection().label, "Year to date");
  EXPECT_EQ(s.selection().fromYmd, "20240401");
  // Leaving the overview first makes the two cases distinguishable: a relabel must stay on the
  // bills, a reload must go back.
  s.act(u"show:bills"_s);
  // The same dates only relabel; new dates reload and return to the overview.
  const size_t calls = rpc.calls.size();
  FinalDateSelection same;
  same.fromYmd = u"20240401"_s;
  same.toYmd = u"20240630"_s;
  s.applyPeriod(finalSelectionToMap(same));
  EXPECT_EQ(rpc.calls.size(), calls);
  // Choosing the same dates by hand still ends the year-to-date mode, though nothing is loaded.
  EXPECT_FALSE(s.yearToDate());
  EXPECT_EQ(s.view(), View::Bills);
  FinalDateSelection next = same;
  next.fromYmd = u"20240501"_s;
  s.applyPeriod(finalSelectionToMap(next));
  // Waiting for the extra call as well as for a settled page keeps the answer already on show from
  // passing for the new one.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rpc.calls.size() == calls + 1 && settled(s); }, 5000));
  EXPECT_EQ(rpc.calls.back().second["periodMode"], "selected");
  EXPECT_EQ(s.view(), View::Overview);

  // With a single month the trend falls back to the overview and takes that month's dates: the
  // start below is 1 April although the state was opened from 1 June.
  months = 1;
  TradedMarginScreenState one;
  openState(one, u"i-1"_s, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(one); }, 5000));
  EXPECT_EQ(one.view(), View::Overview);
  EXPECT_EQ(one.title(), "Traded-item margin");
  EXPECT_EQ(one.fromYmd(), "20240401");
  EXPECT_FALSE(lineOf(one, "trend-door")) << "no \"Another question\" on a trend screen";
}

TEST_F(MarginScreenCases, AFailedLoadOffersTryAgainAndARefusedReplyFailsToo) {
  int failures = 1;
  // A copy of the fixture's script, so the wrapper can hand calls on to it after replacing
  // `rpc.answer`.
  const auto answer = rpc.answer;
  rpc.answer = [&](const QString& name, const Json& p) -> Json {
    // The count is tested before it is lowered: the first call sees 1 and throws, the next sees 0
    // and is answered.
    if (failures-- > 0) throw TransportError(TransportError::Kind::ConnectionRefused, u"offline"_s);
    return answer(name, p);
  };
  TradedMarginScreenState s;
  openState(s, u"i-1"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(s); }, 5000));
  EXPECT_EQ(s.page(), Page::Failed);
  EXPECT_EQ(s.errorText(), "The margin could not be loaded.");
  EXPECT_FALSE(s.answer().has_value());
  s.retry();
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.page() == Page::Answer; }, 5000));
  EXPECT_EQ(rpc.calls.back().second["itemGuid"], "i-1") << "the retry asks for the same item";
  // A reply for another item is refused and shown as the same failure.
  patch = {{"item_guid", "i-2"}};
  s.retry();
  // Waits for the failed page itself, because the answer shown before the retry would already
  // count as settled.
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.page() == Page::Failed; }, 5000));
  EXPECT_EQ(s.errorText(), "The margin could not be loaded.");
}

// Twelve bills make the last step a short one: 5, then 10, then 12 and not 15, at which point the
// "more" line goes away.
TEST_F(MarginScreenCases, BillsGrowByFiveAndBackStepsThroughTheViews) {
  TradedMarginScreenState s;
  openState(s, u"i-1"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(s); }, 5000));
  s.act(u"show:bills"_s);
  EXPECT_EQ(s.title(), "Margin by bill");
  EXPECT_EQ(count(s, MarginLineRole::BillBlock), 5);
  EXPECT_EQ(lineOf(s, "bill-0")->label, "Party not recorded");
  EXPECT_EQ(lineOf(s, "bill-0")->detail2, "20.00% of net sales");
  s.act(u"more"_s);
  EXPECT_EQ(count(s, MarginLineRole::BillBlock), 10);
  s.act(u"more"_s);
  EXPECT_EQ(count(s, MarginLineRole::BillBlock), 12);
  EXPECT_FALSE(lineOf(s, "more"));
  // The number is the bill's index in the reply, so 11 is the last of the twelve and can be opened
  // only after both steps.
  s.act(u"bill:11"_s);
  EXPECT_EQ(s.view(), View::Bill);
  EXPECT_EQ(s.title(), "Bill margin");
  EXPECT_EQ(lineOf(s, "bill-number")->label, "S-11");
  EXPECT_EQ(lineOf(s, "bill-cost")->label, "Less: bill-date cost");
  EXPECT_EQ(lineOf(s, "part-0")->detail, "Issued out · 10 Nos · Cost rate ₹80.00");
  EXPECT_TRUE(s.stepBack());
  EXPECT_EQ(s.view(), View::Bills);
  EXPECT_TRUE(s.stepBack());
  EXPECT_EQ(s.view(), View::Overview);
  // False tells the caller that no inner view is left to go back to, so the screen itself should
  // be left.
  EXPECT_FALSE(s.stepBack()) << "the overview leaves";
  s.act(u"show:working"_s);
  EXPECT_EQ(s.title(), "Sales & cost working");
  // The scripted answer has no opening stock, and the working must say so instead of printing a
  // zero.
  EXPECT_EQ(lineOf(s, "opening")->value, "Unavailable");
  EXPECT_EQ(lineOf(s, "opening")->detail, "Quantity unavailable");
  EXPECT_TRUE(s.stepBack());
  // A reload shows five bills again.
  s.retry();
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(s); }, 5000));
  s.act(u"show:bills"_s);
  EXPECT_EQ(count(s, MarginLineRole::BillBlock), 5);
}

TEST_F(MarginScreenCases, AVoucherOpensOnceAndNotAfterANewerLoad) {
  TradedMarginScreenState s;
  openState(s, u"i-1"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(s); }, 5000));
  s.act(u"show:bills"_s);
  s.act(u"bill:2"_s);
  // From here calls are recorded but get their replies only once their index is in `released`,
  // which lets the test act while a call is still under way.
  rpc.hold = true;
  // The size before the call is the index the call will get. Take it before `act`, or the wrong
  // call would be released.
  const int first = int(rpc.calls.size());
  s.act(u"voucher:v-02"_s);
  s.act(u"voucher:v-02"_s);  // a double tap
  EXPECT_TRUE(s.opening());
  EXPECT_EQ(lineOf(s, "open-original")->label, "Opening voucher…");
  EXPECT_FALSE(lineOf(s, "open-original")->enabled);
  rpc.released = {first};
  ASSERT_TRUE(QTest::qWaitFor([&] { return !s.opening(); }, 5000));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "v-02");
  // Counting the requests as well as the opened vouchers shows that the second tap sent nothing,
  // not merely that its reply was ignored.
  EXPECT_EQ(std::count_if(rpc.calls.begin(), rpc.calls.end(), [](const auto& c) { return c.first == "getFinalTradedMarginVoucher"; }), 1);

  // The admission lands after a new period: nothing opens.
  const int admission = int(rpc.calls.size());
  s.act(u"voucher:v-03"_s);
  FinalDateSelection next;
  next.fromYmd = u"20240501"_s;
  next.toYmd = u"20240531"_s;
  s.applyPeriod(finalSelectionToMap(next));
  // The older voucher reply is let go first, while the newer load is still held, so it arrives
  // after the period has changed and must be dropped. The reload is released only afterwards.
  rpc.released = {admission};
  ASSERT_TRUE(QTest::qWaitFor([&] { return !s.opening(); }, 5000));
  rpc.released.push_back(admission + 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(s); }, 5000));
  // The one voucher is still "v-02" from the first half of the test; "v-03" was never opened.
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(MarginScreenCases, TrendMonthsWithBarsNotesAndTheirMonthPage) {
  TradedMarginScreenState s;
  openState(s, u"i-1"_s, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(s); }, 5000));
  EXPECT_EQ(s.view(), View::Trend);
  EXPECT_EQ(s.title(), "Item margin trend");
  // The loss is printed with the true minus sign, U+2212, and not with a hyphen.
  EXPECT_TRUE(lineOf(s, "month-0")->value.startsWith(u"\u2212"_s)) << lineOf(s, "month-0")->value.toStdString();
  ASSERT_TRUE(lineOf(s, "month-bar-0"));
  EXPECT_TRUE(lineOf(s, "month-bar-0")->negative);
  EXPECT_EQ(lineOf(s, "month-nobar-1")->label, "Unavailable — no bar drawn");
  EXPECT_EQ(lineOf(s, "month-partial-1")->label, "Partial month · comparison unavailable");
  // Index 1 is May 2024 in the script. The pushed page gets that month's own dates with trend and
  // year-to-date off, so it opens as a plain overview of the month.
  s.act(u"month:1"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pushed.empty(); }, 5000));
  EXPECT_EQ(pushed[0].first, ScreenIds::tradedMargin);
  EXPECT_EQ(pushed[0].second.value(u"fromYmd"_s), "20240501");
  EXPECT_EQ(pushed[0].second.value(u"toYmd"_s), "20240531");
  EXPECT_EQ(pushed[0].second.value(u"trend"_s), false);
  EXPECT_EQ(pushed[0].second.value(u"yearToDate"_s), false);

  // Without months the series line stays and a sentence takes the place of the monthly part.
  months = 0;
  TradedMarginScreenState none;
  openState(none, u"i-1"_s, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(none); }, 5000));
  EXPECT_EQ(lineOf(none, "no-months")->label, "No monthly margin is available in this period.");
  EXPECT_TRUE(lineOf(none, "series"));
  EXPECT_FALSE(lineOf(none, "monthly"));
}

// The failed page in both themes: its sentence and the retry under it; pressing it reads the same item again.
TEST_F(MarginScreenCases, AFailedPageDrawsItsRetryAndReadsAgain) {
  registerTradedMarginScreens();
  const QUrl view(u"qrc:/Velmora/Final/TradedMargin/TradedMarginScreen.qml"_s);
  bool offline = true;
  // Calls are refused while the flag is true. The loop flips it between the first load and the
  // press of the retry, so both outcomes come from one route.
  rpc.refuseWhile(offline);
  for (const bool dark : {false, true}) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    // The previous theme's pass left the flag false, so it has to be raised before the page loads
    // and makes its first call.
    offline = true;
    QmlHarness h;
    const QVariantMap p{{u"companyGuid"_s, QString::fromLatin1(kCompany)}, {u"companyName"_s, u"Sahyadri Trading"_s},
                        {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20240630"_s}, {u"itemGuid"_s, u"i-1"_s},
                        {u"call"_s, QVariant::fromValue(rpc.route())}};
    QObject* root = h.load(view, p, QSize(390, 844));
    ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
    auto* state = root->property("screenState").value<TradedMarginScreenState*>();
    ASSERT_TRUE(h.settleUntil([&] { return state->page() == Page::Failed; }));
    h.settleLayout();
    QQuickItem* error = firstNamed(h.window()->contentItem(), u"tradedMarginError"_s);
    QQuickItem* retry = firstNamed(h.window()->contentItem(), u"tradedMarginRetry"_s);
    ASSERT_TRUE(error && retry);
    EXPECT_TRUE(error->isVisible() && retry->isVisible());
    EXPECT_EQ(error->property("text").toString(), "The margin could not be loaded.");
    h.savePng(dark ? u"margin_failed_dark"_s : u"margin_failed_light"_s);
    offline = false;
    const size_t calls = rpc.calls.size();
    // The click goes to the button's centre in window coordinates, so it also proves that the
    // button is reachable where it is drawn, not just that `retry` works.
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint());
    ASSERT_TRUE(h.settleUntil([&] { return state->page() == Page::Answer; }));
    EXPECT_GT(rpc.calls.size(), calls);
    EXPECT_EQ(rpc.calls.back().second["itemGuid"], "i-1");
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  // Brightness is one setting for the whole process, so it is put back for the tests that follow.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
}

// Two themes, two scales and two sizes make eight looks; each draws one trend picture and four
// others, 40 in all.
TEST_F(MarginScreenCases, PagesDrawnAtEverySize) {
  registerTradedMarginScreens();
  const QUrl view(u"qrc:/Velmora/Final/TradedMargin/TradedMarginScreen.qml"_s);
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2 %3 %4").arg(size.width()).arg(size.height()).arg(scale).arg(dark).toStdString());
        const QString tag = setLook(dark, scale, size);
        for (const bool trend : {false, true}) {
          // Twelve months overflow a phone and open at their right end with the hint; three fit a desktop.
          months = size.width() < 600 ? 12 : 3;
          QmlHarness h;
          const QVariantMap p{{u"companyGuid"_s, QString::fromLatin1(kCompany)}, {u"companyName"_s, u"Sahyadri Trading"_s},
                              {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20240630"_s}, {u"itemGuid"_s, u"i-1"_s},
                              {u"trend"_s, trend}, {u"call"_s, QVariant::fromValue(rpc.route())}};
          QObject* root = h.load(view, p, size);
          ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
          auto* state = root->property("screenState").value<TradedMarginScreenState*>();
          ASSERT_TRUE(h.settleUntil([&] { return state->page() == Page::Answer; }));
          h.settleLayout();
          if (trend) {
            QQuickItem* hint = firstNamed(h.window()->contentItem(), u"chart-swipe"_s);
            ASSERT_TRUE(hint);
            // The swipe hint must exist at both sizes but show only on the narrow one, where
            // twelve months do not fit.
            EXPECT_EQ(hint->isVisible(), size.width() < 600);
            h.savePng(u"margin_trend_"_s + tag);
          } else {
            // Opens the "how" section before the picture is taken, so that its text is drawn and
            // checked for layout too.
            state->act(u"toggle:how"_s);
            h.settleLayout();
            h.savePng(u"margin_overview_"_s + tag);
            // The views are reached one from another without stepping back, each settled before it
            // is saved so that no picture catches a half-finished layout.
            state->act(u"show:working"_s);
            h.settleLayout();
            h.savePng(u"margin_working_"_s + tag);
            state->act(u"show:bills"_s);
            h.settleLayout();
            h.savePng(u"margin_bills_"_s + tag);
            state->act(u"bill:1"_s);
            h.settleLayout();
            h.savePng(u"margin_bill_"_s + tag);
          }
          // A picture alone would not fail the test; a QML warning, such as a broken binding,
          // does.
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        }
      }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  // The font scale is shared like the brightness, and the last look leaves it at 1.3.
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace traded_margin_screen_test
