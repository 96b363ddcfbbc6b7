// The running expenses page over scripted reads: the earlier period taken from the reply, the books-end cut
// and its second ask, the hero's change words, the leaders, the two rankings and "See all", the money texts,
// the shares of sales and the drills' amounts.
#include "final/question_bank/profit/profit_expenses_screen.h"
#include "final/question_bank/profit/profit_screen_ids.h"
#include "tests/profit_questions/profit_fixtures.h"
#include "tests/profit_questions/profit_page_case.h"
#include "tests/profit_questions/recorded_profit_services.h"

#include <QTest>
#include <gtest/gtest.h>

namespace profit_expenses_test {

using namespace profit_fixtures;
using namespace Qt::StringLiterals;

// `change`, `bar` and `share` are JSON values, not text, so a test can pass null or an unreadable
// word for them.
Json row(const char* guid, const char* current, const char* previous, Json change, Json bar = 0.5, Json share = "40.0") {
  return Json{{"ledger_guid", guid}, {"label", std::string("Ledger ") + guid}, {"current", current}, {"previous", previous},
              {"change", change}, {"bar_fraction", bar}, {"share", share}, {"booked_direction", "up"}};
}

// The earlier dates are echoed when sent and filled in when not, so a page opened without a
// comparison learns its dates from here. The hero has no earlier share, which the share line has
// to cope with.
Json expensesReply(const Json& p) {
  Json r{{"state", "available"}, {"company_guid", p["company_guid"]}, {"from_date", p["from_date"]}, {"to_date", p["to_date"]},
         {"previous_from_date", p.value("previous_from_date", "20230401")}, {"previous_to_date", p.value("previous_to_date", "20240331")},
         {"hero", {{"current", "125000"}, {"previous", "137500"}, {"change", "-12500"}, {"current_share", "12.4"}}},
         {"insight", {{"leaders", {Json{{"label", "Rent"}}}}, {"amount", "40000"}, {"other_change", "-52500"}}},
         {"increases", Json::array()}, {"largest", Json::array()}, {"count", 9}, {"adjustments", Json::array()},
         {"info", {{"scope", "Running expenses only."}, {"adjustments", "Moved once."}, {"adjustment_notice", "Some were moved."}}},
         {"notes", {"A note."}}};
  // Nine rows, l0 to l8, matching the "count" used in the "See all" label.
  for (int i = 0; i < 9; ++i) {
    const std::string g = "l" + std::to_string(i);
    r["increases"].push_back(row(g.c_str(), "1000", "500", "500"));
    r["largest"].push_back(row(g.c_str(), "1000", "500", "500"));
  }
  r["top_increases"] = {r["increases"][0], r["increases"][1], r["increases"][2]};
  // The single top row has a null share, so the biggest-expenses mode has a missing share to word.
  r["top_largest"] = {row("l0", "1000", "500", "500", 1, nullptr)};
  return r;
}

class ProfitExpenses : public ProfitPageCase {
 protected:
  // The reply is chosen at each read, so a test can swap it between pages.
  void SetUp() override {
    rpc.answer = [this](const QString&, const Json& p) { return reply ? reply(p) : expensesReply(p); };
  }
  std::function<Json(const Json&)> reply;
};

TEST_F(ProfitExpenses, ExpensesCasesPeriodsAndTheBooksEnd) {
  // Opened without a comparison: none sent; the reply's is kept and sent next time.
  ProfitExpensesScreenState s;
  open(s);
  ASSERT_EQ(s.view(), ProfitExpensesScreenState::View::Available) << s.errorText().toStdString();
  // The first request names no earlier period. After the reply the page holds one, and the retry
  // further down sends it.
  EXPECT_FALSE(rpc.calls[0].second.contains("previous_from_date"));
  ASSERT_TRUE(s.comparisonPeriod());
  EXPECT_EQ(s.comparisonPeriod()->fromYmd, u"20230401"_s);
  s.retry();
  QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded; }, 5000);
  EXPECT_EQ(rpc.calls.back().second["previous_from_date"], "20230401");
  // Past the books' end: asked again to that day, and the books-end line.
  reply = [](const Json& p) {
    // Only the first ask, up to 31 March, is turned away. The page then asks again up to the given
    // 28 February, which falls through to the normal reply, hence exactly two calls.
    if (p["to_date"] == "20250331")
      return Json{{"state", "unavailable"}, {"company_guid", p["company_guid"]}, {"from_date", p["from_date"]}, {"to_date", p["to_date"]},
                  {"previous_from_date", "20230401"}, {"previous_to_date", "20240331"}, {"reason_code", "after_books"},
                  {"books_end_ymd", "20250228"}};
    return expensesReply(p);
  };
  rpc.calls.clear();
  ProfitExpensesScreenState cut;
  open(cut);
  ASSERT_EQ(rpc.calls.size(), 2u);
  EXPECT_EQ(rpc.calls[1].second["to_date"], "20250228");
  EXPECT_EQ(cut.mainPeriod().toYmd, u"20250228"_s);
  EXPECT_TRUE(cut.showBooksEnd());
  EXPECT_EQ(cut.view(), ProfitExpensesScreenState::View::Available);
  // Another last day echoed: the "Reload" card; unavailable without a reason: the fixed sentence.
  reply = [](const Json& p) {
    Json r = expensesReply(p);
    // The page asked up to 20250331, so an echo one day short is refused even though the figures
    // are complete.
    r["to_date"] = "20250330";
    return r;
  };
  ProfitExpensesScreenState refused;
  open(refused);
  EXPECT_EQ(refused.view(), ProfitExpensesScreenState::View::Failed);
  EXPECT_EQ(refused.errorText(), u"Expenses could not be compared."_s);
  reply = [](const Json& p) {
    Json r = expensesReply(p);
    // A state other than "available" with matching echoes is a proper answer, so the page is
    // Unavailable and not Failed.
    r["state"] = "not_comparable";
    return r;
  };
  ProfitExpensesScreenState apart;
  open(apart);
  EXPECT_EQ(apart.view(), ProfitExpensesScreenState::View::Unavailable);
  EXPECT_EQ(apart.unavailableText(), u"These periods cannot be compared."_s);
}

TEST_F(ProfitExpenses, ExpensesCasesHeroLeadersAndRankings) {
  // Below a thousand the amount is written in full; 125000 shortens to 1.25 L, with a no-break
  // space so the unit cannot wrap away from the number. Unreadable text becomes a dash.
  const std::pair<const char*, QString> money[] = {{"999.5", u"₹999.50"_s}, {"125000", u"₹1.25\u00A0L"_s}, {"-125000", u"−₹1.25\u00A0L"_s},
                                                   {"twelve", u"—"_s}};
  for (const auto& [v, text] : money) EXPECT_EQ(profit_expenses::money(Json(v)), text) << v;
  // The second argument drops the sign, for sentences whose words already say which way the amount
  // went.
  EXPECT_EQ(profit_expenses::money(Json("-125000"), true), u"₹1.25\u00A0L"_s);

  ProfitExpensesScreenState s;
  open(s);
  // The change of -12500 means less was spent, so the arrow points up and the tone is -1. In the
  // ranking below, a rise of 500 gets the down arrow and tone 1.
  EXPECT_EQ(s.hero().change, u"▲ ₹12.50\u00A0K less"_s);
  EXPECT_EQ(s.hero().changeTone, -1);
  // A whole number of thousands loses its decimals, 40000 giving "₹40 K", while 12500 keeps them
  // as "12.50".
  EXPECT_EQ(s.hero().leaders, u"Rent accounts for ₹40\u00A0K of the increases."_s);
  EXPECT_EQ(s.hero().other, u"Other changes offset ₹52.50\u00A0K."_s);
  EXPECT_EQ(s.hero().shareLine, u"— → 12.4%"_s);
  // The reply does hold a notice text, but its list of adjustments is empty, so nothing is shown.
  EXPECT_EQ(s.hero().notice, QString());
  // Increases, top three; then all nine; then the top three again.
  EXPECT_EQ(s.rankingRows().size(), 3u);
  EXPECT_EQ(s.rankingRows()[0].right, u"▼ ₹500.00 ›"_s);
  EXPECT_EQ(s.rankingRows()[0].tone, 1);
  EXPECT_EQ(s.showAllLabel(), u"See all 9 expenses"_s);
  s.toggleShowAll();
  EXPECT_EQ(s.rankingRows().size(), 9u);
  EXPECT_EQ(s.showAllLabel(), u"Show top three"_s);
  s.toggleShowAll();
  // Biggest expenses: the share or "Share unavailable", the total.
  s.chooseLargest(true);
  ASSERT_EQ(s.rankingRows().size(), 1u);
  // The null share is put into words; it is not drawn as zero percent.
  EXPECT_EQ(s.rankingRows()[0].left, u"Share unavailable"_s);
  EXPECT_EQ(s.rankingRows()[0].right, u"₹1\u00A0K ›"_s);
  EXPECT_EQ(s.totalLabel(), u"Total running expenses"_s);
  EXPECT_EQ(s.totalValue(), u"₹1.25\u00A0L"_s);
  // A row opens the drill with the amounts shown, an adjustment with what was booked.
  s.openLedger(u"l0"_s);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, ScreenIds::profitLedgerParties);
  // The reply's own decimal text is passed on, not the shortened "₹1 K", because the drill
  // reconciles against it exactly.
  EXPECT_EQ(opened[0].second.value(u"expected"_s), u"1000"_s);
  EXPECT_EQ(opened[0].second.value(u"expectedPrevious"_s), u"500"_s);
  EXPECT_EQ(opened[0].second.value(u"previousFromYmd"_s), u"20230401"_s);

  // Two leaders, no change, an adjustment, a zero count; unreadable figures draw as "—" and an empty bar.
  reply = [](const Json& p) {
    Json r = expensesReply(p);
    r["hero"]["change"] = "0";
    r["hero"]["previous_share"] = "11.0";
    // The second amount is not a number, so the sentence about other changes is left out, while
    // the leaders' sentence still stands.
    r["insight"] = {{"leaders", {Json{{"label", "Rent"}}, Json{{"label", "Power"}}}}, {"amount", "40000"}, {"other_change", "none"}};
    r["count"] = 0;
    // Neither the change nor the bar can be read. The row stays, with a dash, tone 3 and a bar of
    // 0.
    r["top_increases"] = {row("z", "1000", "500", "lots", "wide")};
    r["adjustments"] = {Json{{"ledger_guid", "f-1"}, {"label", "Freight"}, {"current", "300"}, {"previous", "200"}, {"change", "100"},
                             {"booked_current", "900"}, {"booked_previous", "800"}}};
    return r;
  };
  ProfitExpensesScreenState other;
  open(other);
  EXPECT_EQ(other.hero().change, u"₹0.00 change"_s);
  EXPECT_EQ(other.hero().changeTone, -2);  // with adjustments: the ink colour
  EXPECT_EQ(other.hero().notice, u"Some were moved."_s);
  EXPECT_EQ(other.hero().leaders, u"Rent and Power account for ₹40\u00A0K of the increases."_s);
  EXPECT_EQ(other.hero().other, QString());
  EXPECT_EQ(other.hero().shareLine, u"11.0% → 12.4%"_s);
  // A count of 0 leaves nothing to see, so the label is empty.
  EXPECT_EQ(other.showAllLabel(), QString());
  ASSERT_EQ(other.rankingRows().size(), 1u);
  EXPECT_EQ(other.rankingRows()[0].right, u"▼ — ›"_s);
  EXPECT_EQ(other.rankingRows()[0].tone, 3);
  EXPECT_DOUBLE_EQ(other.rankingRows()[0].bar, 0.0);
  ASSERT_EQ(other.adjustmentRows().size(), 1u);
  // The earlier amount stands first, then the current one.
  EXPECT_EQ(other.adjustmentRows()[0].left, u"₹200.00 → ₹300.00"_s);
  other.openAdjustment(u"f-1"_s);
  ASSERT_EQ(opened.size(), 2u);
  // The row shows 300 and 200, but the drill is given the booked 900 and 800, since those are the
  // amounts it will compare with the ledger's entries.
  EXPECT_EQ(opened[1].second.value(u"expected"_s), u"900"_s);
  EXPECT_EQ(opened[1].second.value(u"expectedPrevious"_s), u"800"_s);
  // No adjustments, a zero change: grey.
  reply = [](const Json& p) {
    Json r = expensesReply(p);
    r["hero"]["change"] = "0";
    return r;
  };
  ProfitExpensesScreenState flat;
  open(flat);
  EXPECT_EQ(flat.hero().change, u"₹0.00 change"_s);
  // The same zero change as above, but with no adjustments the tone is 0 and not -2.
  EXPECT_EQ(flat.hero().changeTone, 0);
  EXPECT_EQ(flat.infoParagraphs().size(), 3);
}

}  // namespace profit_expenses_test
