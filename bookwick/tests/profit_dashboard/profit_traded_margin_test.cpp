// The traded-margin card of the profit dashboard: its choices, matches, questions and bills-page arguments as
// tables, and the card's state over a scripted margin call (which reads rebuild the choices, the warnings and
// the cost exceptions, a late outcome dropped).
#include "final/question_bank/profit/profit_traded_margin_section.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "tests/support/test_support.h"
#include "tests/profit_questions/recorded_profit_services.h"

#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotimer.h>

namespace profit_traded_margin_test {

using namespace Qt::StringLiterals;
namespace pm = traded_margin_card;

const char* const kCo = "c0a1b2c3-0000-4000-8000-0000000pm001";

// A margin reply answering what was sent: twelve items "Steel rod N" and three customers, one bill estimated.
Json marginReply(const Json& p, Json summary = Json::object()) {
  // Echoes the request, and the echo matters: the failed-read test changes nothing but to_date and
  // the card ends in Failed. These four keys must be in p, because operator[] on a const Json may
  // not be used for a missing key.
  Json r{{"company_guid", p["companyGuid"]}, {"question_id", p["questionId"]}, {"from_date", p["fromDate"]}, {"to_date", p["toDate"]}};
  // The GUIDs are optional in a request, so each is tested with contains before it is read.
  if (p.contains("customerGuid")) r["customer_guid"] = p["customerGuid"];
  if (p.contains("itemGuid")) r["item_guid"] = p["itemGuid"];
  // The margin is net sales less goods cost, 10000.00 - 11200.00 = -1200.00, which gives the card
  // a negative figure to colour.
  Json s{{"margin", "-1200.00"}, {"margin_pct", 12.5}, {"net_sales", "10000.00"}, {"goods_cost", "11200.00"},
         {"estimated_cost_lines", 1}, {"uncosted_lines", 0}, {"estimate_caveat", "Estimates use the last purchase."},
         {"state_explanation", "All lines costed."},
         {"sales_cost_chart", {{"state", "available"}, {"goods_cost_fraction", 1.0}, {"margin_fraction", 0.12}}}};
  // The merge is shallow: an override replaces the whole value of its key and leaves the other
  // defaults. A test that overrides sales_cost_chart must therefore give its state and both
  // fractions again.
  for (auto it = summary.begin(); it != summary.end(); ++it) s[it.key()] = it.value();
  r["summary"] = s;
  // This item has a name but no GUID. It also contains "rod", so if it became a choice it would
  // take a place among the first eight matches and shift the indexes used below.
  Json items = Json::array({Json{{"item_name", "No guid rod"}}});
  for (int i = 0; i < 12; ++i) items.push_back({{"item_guid", "i" + std::to_string(i)}, {"item_name", "Steel rod " + std::to_string(i)}});
  r["items"] = items;
  // The customers follow the twelve usable items, so they are choices[12] and choices[13]. "Rod
  // Traders" is the thirteenth name with "rod" in it and falls outside the eight matches.
  r["customers"] = Json::array({Json{{"ledger_guid", "c1"}, {"customer_name", "Rod Traders"}},
                                Json{{"ledger_guid", "c2"}, {"customer_name", "Acme"}}});
  // Only the second bill is estimated, so it alone becomes a cost exception. It carries an item
  // GUID and no item name; the title "Steel rod 3" has to come from the items list. Its null cost
  // must show as Unavailable, not as zero.
  r["bills"] = Json::array({Json{{"is_estimated", false}, {"item_guid", "i1"}, {"voucher_guid", "v0"}},
                            Json{{"is_estimated", true}, {"item_guid", "i3"}, {"voucher_guid", "v1"}, {"voucher_number", "S-7"},
                                 {"date", "20240510"}, {"party", "Acme"}, {"sales_value", "500.00"}, {"cost_value", nullptr},
                                 {"margin", "-20.50"},
                                 {"estimate_provenance", {Json{{"purchase_voucher_number", "P-2"}, {"purchase_date", "20240401"},
                                                               {"purchase_rate", "52.05"}}}}}});
  return r;
}

TEST(TradedMarginCases, ChoicesMatchesQuestionsAndBillsArguments) {
  const Json total = marginReply({{"companyGuid", kCo}, {"questionId", "stock.traded_margin_total"}, {"fromDate", "x"}, {"toDate", "y"}});
  const std::vector<ProfitMarginChoice> choices = pm::choicesOf(total);
  ASSERT_EQ(choices.size(), 14u);  // the item without a GUID gives none
  EXPECT_EQ(choices.front().kind, u"Item"_s);
  EXPECT_EQ(choices.back().kind, u"Customer"_s);
  // "rod" is in twelve items and one customer: the first eight, items first.
  const auto rod = pm::matchesOf(choices, u" ROD "_s);
  ASSERT_EQ(rod.size(), 8u);
  EXPECT_EQ(rod.back().name, u"Steel rod 7"_s);
  EXPECT_TRUE(pm::matchesOf(choices, u"   "_s).empty());
  EXPECT_EQ(pm::matchesOf(choices, u"acme"_s).size(), 1u);

  // The kind of the pick decides the question and which GUID is sent; the other GUID stays
  // nullopt, not an empty string. Item i of the reply is choices[i], so choices[1] is i1.
  const struct {
    std::optional<ProfitMarginChoice> selection;
    const char* question;
    std::optional<QString> customer, item;
  } asks[] = {{std::nullopt, "stock.traded_margin_total", std::nullopt, std::nullopt},
              {choices[1], "stock.traded_item_customer_margin", std::nullopt, u"i1"_s},
              {choices[12], "stock.customer_traded_margin", u"c1"_s, std::nullopt}};
  for (const auto& a : asks) {
    const pm::Ask got = pm::askFor(a.selection);
    EXPECT_EQ(got.questionId, QString::fromLatin1(a.question));
    EXPECT_EQ(got.customerGuid, a.customer);
    EXPECT_EQ(got.itemGuid, a.item);
  }
  // The bills page: nothing picked and no bill opens it whole; a customer with a bill adds its item and voucher.
  EXPECT_EQ(pm::billsArguments(std::nullopt, nullptr),
            QVariantMap({{u"ledgerGuid"_s, QString()}, {u"itemGuid"_s, QString()}, {u"voucherGuid"_s, QString()}}));
  // A reference into total, passed on by address: a null pointer means no bill.
  const Json& bill = total["bills"][1];
  EXPECT_EQ(pm::billsArguments(choices[12], &bill),
            QVariantMap({{u"ledgerGuid"_s, u"c1"_s}, {u"itemGuid"_s, u"i3"_s}, {u"voucherGuid"_s, u"v1"_s}}));
  EXPECT_EQ(pm::billsArguments(choices[1], nullptr).value(u"itemGuid"_s), u"i1"_s);
  // Counts as text or fractions count nothing.
  EXPECT_EQ(pm::lineCount(Json(2)), 2);
  EXPECT_EQ(pm::lineCount(Json("2")), 0);
  EXPECT_EQ(pm::lineCount(Json(1.5)), 0);
}

// Scripts and records the margin calls for one test. A test sets delays and summary before it
// triggers a read, then checks calls and opened. Member order counts: opened is declared before
// services, which is built on it and is destroyed first.
class TradedMarginState : public ::testing::Test {
 protected:
  CallRoutePtr route() {
    return makeCallRoute([this](QString, Json p) -> QCoro::Task<Json> {
      // The call's index is taken before it is recorded, so delays[n] belongs to calls[n].
      // Recording comes before the wait, so a slow call is counted as soon as it is sent.
      const size_t n = calls.size();
      calls.push_back(p);
      // Calls past the end of delays are answered without a wait. The request is a by-value
      // parameter, so it lives on in the coroutine across this suspension.
      if (n < delays.size()) co_await QCoro::sleepFor(std::chrono::milliseconds(delays[n]));
      // The summary is read here, after any wait, so a reply carries the value current when it is
      // answered.
      co_return marginReply(p, summary);
    });
  }
  void start(ProfitTradedMarginState& s, const char* from = "20240401", int token = 1) {
    s.setServices(services);
    s.setInputs(profit_inputs::Inputs{QString::fromLatin1(kCo), u"Acme"_s, QString::fromLatin1(from), u"20250331"_s, {}, {}, {}, rpc},
                token);
    settle(s);
  }
  static void settle(ProfitTradedMarginState& s) {
    // qWaitFor runs the event loop, which lets the pending coroutines finish. It returns at once
    // when the phase is not Loading, so the read must be started before settle is called.
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.phase() != ProfitTradedMarginState::Phase::Loading; }, 5000));
  }
  std::vector<Json> calls;
  std::vector<int> delays;
  Json summary = Json::object();
  CallRoutePtr rpc = route();
  std::vector<std::pair<QString, QVariantMap>> opened;
  std::shared_ptr<RecordedProfitServices> services = std::make_shared<RecordedProfitServices>(opened);
};

TEST_F(TradedMarginState, ReadsRebuildChoicesOnlyWhenTheyShould) {
  ProfitTradedMarginState s;
  start(s);
  ASSERT_EQ(s.phase(), ProfitTradedMarginState::Phase::Ready);
  ASSERT_EQ(calls.size(), 1u);  // the total is the answer: one call
  EXPECT_EQ(calls[0]["questionId"], "stock.traded_margin_total");
  EXPECT_EQ(s.choices().size(), 14u);
  EXPECT_EQ(s.scopeLine(), u"All traded items · all customers"_s);

  // Typing reads nothing; a pick fills the field, hides the matches and reads that item.
  s.setSearchText(u"rod 3"_s);
  ASSERT_EQ(s.matchList().size(), 1u);
  EXPECT_EQ(calls.size(), 1u);
  // The index is a position in the current match list, so the search text has to be set first.
  s.select(0);
  settle(s);
  EXPECT_EQ(s.searchText(), u"Steel rod 3"_s);
  // The field now holds a name that would match itself, yet a pick shows neither matches nor the
  // no-match state.
  EXPECT_TRUE(s.matchList().empty());
  EXPECT_FALSE(s.noMatch());
  EXPECT_EQ(s.scopeLine(), u"Item · Steel rod 3"_s);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1]["itemGuid"], "i3");
  // Typing does not drop the pick: the reread below still asks for i3.
  s.setSearchText(u"zzz"_s);
  EXPECT_TRUE(s.noMatch());

  // A new period or reload token rereads the total and the same item; "All" reads the total alone.
  summary = {{"estimated_cost_lines", 0}};
  // Only the from date differs and the token stays 1, so the period alone causes these two reads,
  // taking the count from 2 to 4.
  s.setInputs(profit_inputs::Inputs{QString::fromLatin1(kCo), u"Acme"_s, u"20230401"_s, u"20250331"_s, {}, {}, {}, rpc}, 1);
  settle(s);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[2]["questionId"], "stock.traded_margin_total");
  EXPECT_EQ(calls[3]["itemGuid"], "i3");
  EXPECT_EQ(s.selection()->guid, u"i3"_s);
  s.setInputs(profit_inputs::Inputs{QString::fromLatin1(kCo), u"Acme"_s, u"20230401"_s, u"20250331"_s, {}, {}, {}, rpc}, 1);
  EXPECT_EQ(calls.size(), 4u);  // the same inputs read nothing
  s.selectAll();
  settle(s);
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[4]["questionId"], "stock.traded_margin_total");
  EXPECT_TRUE(s.searchText().isEmpty());
  // Another company drops the pick.
  s.setSearchText(u"Acme"_s);
  s.select(0);
  settle(s);
  s.setInputs(profit_inputs::Inputs{u"other"_s, u"Other"_s, u"20230401"_s, u"20250331"_s, {}, {}, {}, rpc}, 2);
  // The pick is cleared inside setInputs, so this holds without waiting for the new company's
  // read.
  EXPECT_FALSE(s.selection());
  EXPECT_TRUE(s.searchText().isEmpty());
}

TEST_F(TradedMarginState, WarningsExceptionsBarsAndBills) {
  ProfitTradedMarginState s;
  start(s);
  ASSERT_EQ(s.figureList().size(), 3u);
  EXPECT_EQ(s.figureList()[0].tone, 2);  // a negative margin in the expense colour
  EXPECT_EQ(s.figureList()[2].label, u"Goods cost · includes estimates"_s);
  EXPECT_EQ(s.lines().marginLine, u"Margin 12.5% · Before GST"_s);
  EXPECT_EQ(s.lines().estimateLine, u"1 sale lines include estimated cost. Estimates use the last purchase."_s);
  ASSERT_EQ(s.exceptionList().size(), 1u);
  const ProfitMarginException& e = s.exceptionList()[0];
  EXPECT_EQ(e.title, u"Steel rod 3 · Estimated cost"_s);
  EXPECT_EQ(e.lines, u"Sales ₹500.00\nEstimated goods cost Unavailable\nEstimated traded margin -₹20.50"_s);
  EXPECT_TRUE(e.purchases.startsWith(u"Purchase P-2 · "_s));
  ASSERT_EQ(s.barList().size(), 3u);
  EXPECT_EQ(s.barList()[2].fraction, 0.12);
  // Nothing is picked here, so the customer bills question opens, with the voucher of the
  // estimated bill.
  s.openBills(e.index);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, ScreenIds::customerTradedMargin);
  EXPECT_EQ(opened[0].second.value(u"questionId"_s), u"stock.customer_traded_margin_bills"_s);
  EXPECT_EQ(opened[0].second.value(u"voucherGuid"_s), u"v1"_s);

  // No estimates and two uncosted lines: the uncosted warning, no state line, no bars, no panel.
  summary = {{"estimated_cost_lines", 0}, {"uncosted_lines", 2}};
  s.reload();
  settle(s);
  EXPECT_TRUE(s.lines().uncostedLine.startsWith(u"2 sale or return lines still need purchase cost."_s));
  EXPECT_TRUE(s.lines().stateLine.isEmpty());
  // The chart in this reply is still available with both fractions, so it is the line counts that
  // remove the bars.
  EXPECT_TRUE(s.barList().empty());
  // The reply still holds its estimated bill; the count of 0 in the summary is what empties the
  // list.
  EXPECT_TRUE(s.exceptionList().empty());
  EXPECT_EQ(s.figureList()[2].label, u"Goods cost"_s);
  // Fractions that do not read draw no bars.
  summary = {{"sales_cost_chart", {{"state", "available"}, {"goods_cost_fraction", "most"}, {"margin_fraction", 0.1}}}};
  // The new summary replaces the last one, so the uncosted count is back to 0 and only the
  // unreadable fraction can hold back the bars.
  s.reload();
  settle(s);
  EXPECT_TRUE(s.barList().empty());
}

TEST_F(TradedMarginState, AFailedReadOffersReloadAndALateOneIsDropped) {
  ProfitTradedMarginState s;
  s.setServices(services);
  CallRoutePtr wrong = makeCallRoute([](QString, Json p) -> QCoro::Task<Json> {
    Json r = marginReply(p);
    // The reply is complete but names another period than the one asked for, which must count as a
    // failed read.
    r["to_date"] = "20990101";
    co_return r;
  });
  s.setInputs(profit_inputs::Inputs{QString::fromLatin1(kCo), u"Acme"_s, u"20240401"_s, u"20250331"_s, {}, {}, {}, wrong}, 1);
  settle(s);
  EXPECT_EQ(s.phase(), ProfitTradedMarginState::Phase::Failed);

  // The route above records nothing in calls, so the first delay goes to the first call made
  // through rpc.
  delays = {300, 0};
  start(s, "20240401", 2);  // slow
  s.setInputs(profit_inputs::Inputs{QString::fromLatin1(kCo), u"Acme"_s, u"20230401"_s, u"20250331"_s, {}, {}, {}, rpc}, 3);
  settle(s);
  QTest::qWait(400);
  EXPECT_EQ(s.phase(), ProfitTradedMarginState::Phase::Ready);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1]["fromDate"], "20230401");
}

}  // namespace profit_traded_margin_test
