// The growth answer, its detail pages, sales and profit growth together and a month's ladder and head pages:
// their reads over scripted replies, the worded lines as tables, and the pages each one opens.
#include "core/reply_check.h"
#include "final/question_bank/profit/monthly_profit_detail_screen.h"
#include "final/question_bank/profit/monthly_profit_screen.h"
#include "kits/qb/qb_widgets.h"
#include "final/question_bank/profit/profit_growth_detail.h"
#include "final/question_bank/profit/profit_growth_screen.h"
#include "final/question_bank/profit/profit_growth_together_screen.h"
#include "final/question_bank/profit/profit_margin_screen.h"
#include "final/question_bank/profit/profit_screen_ids.h"
#include "final/question_bank/question_api/profit_money.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/views/onb_kit.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/profit_questions/profit_fixtures.h"
#include "tests/profit_questions/profit_page_case.h"
#include "tests/support/qml_harness.h"
#include "tests/profit_questions/recorded_profit_services.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace profit_growth_test {

using namespace profit_fixtures;
using namespace Qt::StringLiterals;

// Drives the profit growth, growth-together, margin and monthly detail pages over scripted replies
// and checks the texts they show, the requests they send and the pages they open. Builder
// functions make a full reply from the request's dates; a test then swaps `reply`, which the
// fixture's route looks up at read time, to spoil or replace it. A page gets its services, is
// opened and is waited for with settled() before its state is read. `rpc.calls` and `opened` grow
// during a test, so checks index from the end, from a saved count or after a clear.
Json echoOf(const Json& p) {
  // Without an earlier period in the request the reply names 20230401 to 20240331, which is how
  // the pages learn it. from_date and to_date are read from a const value without a default, so a
  // caller has to supply both.
  return Json{{"company_guid", kCompany}, {"from_date", p["from_date"]}, {"to_date", p["to_date"]},
              {"previous_from_date", p.value("previous_from_date", "20230401")}, {"previous_to_date", p.value("previous_to_date", "20240331")}};
}

// The ledger ids run from lg-0 and start again in the next group, so lg-3 exists in both groups of
// running_expenses, with the same amounts. The group's change is fixed text; for seven rows it is
// 7 × 50.00 = 350.00.
Json groupOf(int rows) {
  Json list = Json::array();
  for (int i = 0; i < rows; ++i)
    list.push_back({{"ledger_guid", "lg-" + std::to_string(i)}, {"label", "Ledger " + std::to_string(i)}, {"direction", "unfavourable"},
                    {"previous", "100.00"}, {"current", "150.00"}, {"change", "50.00"}});
  return Json{{"label", "Indirect Expenses"}, {"count", rows}, {"change", "350.00"}, {"rows", std::move(list)}};
}

// The full growth answer, with edge values planted on purpose: a display row without `previous`, a
// signed_current of "x", an effect of "0", and an opening_stock row that has no drill. Many
// expected texts below follow from these figures, so changing one here changes several tests.
Json growth(const Json& p) {
  Json r = echoOf(p);
  // update() puts the answer's keys beside the echoed dates and company and leaves those
  // untouched, so the reply keeps matching its request.
  r.update(Json{
      {"state", "available"},
      {"hero", {{"key", "net_profit"}, {"label", "Net profit"}, {"subtotal", true}, {"current", "290000.00"}, {"previous", "240000.00"},
                {"direction", "favourable"}, {"effect", "50000.00"}, {"change_percent", "20.83"}, {"previous_share", "12.00"}, {"current_share", "13.50"}}},
      {"sales", {{"label", "Sales and direct income"}, {"change", "100000.00"}, {"change_percent", "5.00"}}},
      {"gross_profit", {{"change", "12.5"}}},
      {"insight", {{"kind", "none"}}},
      {"headline_state", "sales_and_profit_up"},
      {"display_statement", {Json{{"key", "trade_income"}, {"label", "Sales and direct income"}, {"direction", "favourable"},
                                  {"previous", "1234.5"}, {"current", "-250"}, {"effect", "12.5"}},
                             Json{{"key", "gross_profit"}, {"label", "Gross profit"}, {"subtotal", true}, {"direction", "other"},
                                  {"current", "10"}, {"effect", "0"}, {"current_share", "40.00"}}}},
      {"reconciliation", {Json{{"label", "Earlier net profit"}, {"subtotal", true}, {"amount", "240000.00"}, {"signed", false}},
                          Json{{"label", "Sales"}, {"amount", "640"}, {"signed", true}}}},
      {"notes", {"A note."}},
      {"statement", {Json{{"key", "trade_income"}, {"label", "Sales"}, {"signed_previous", "1000"}, {"signed_current", "1200"}},
                     Json{{"key", "net_profit"}, {"label", "Net profit"}, {"subtotal", true}, {"signed_previous", "-5"}, {"signed_current", "x"}}}},
      {"bridge", {Json{{"head", "trade_income"}, {"label", "Sales"}, {"effect_on_net_profit", "200"}, {"direction", "raised_profit"}, {"magnitude_fraction", "0.5"}},
                  Json{{"head", "running_expenses"}, {"label", "Running expenses"}, {"effect_on_net_profit", "-400"}, {"direction", "lowered_profit"}, {"magnitude_fraction", "1"}}}},
      {"field_info", {{"bridge", "How the bridge works."}, {"statement", "S."}, {"tax", "T."}, {"cost_of_sales", "Worked."}}},
      {"current", {{"notes", {"Now note."}}}},
      {"previous", {{"notes", Json::array()}}},
      {"drills",
       {{"cost_of_sales", {{"label", "Cost of sales"}, {"kind", "working"},
                           {"summary", {{"label", "Cost of sales"}, {"change", "-300"}, {"previous", "900"}, {"current", "600"}, {"booked_direction", "down"}, {"cost", true}, {"effect", "300"}}},
                           {"rows", {Json{{"key", "purchases"}, {"label", "Purchases"}, {"signed_previous", "800"}, {"signed_current", "500"}},
                                     Json{{"key", "opening_stock"}, {"label", "Opening stock"}, {"signed_previous", "100"}, {"signed_current", "100"}},
                                     Json{{"key", "cost_of_sales"}, {"label", "Cost of sales"}, {"subtotal", true}, {"signed_previous", "900"}, {"signed_current", "600"}}}}}},
        {"purchases", {{"label", "Purchases"}, {"kind", "ledgers"}, {"previous", "800"}, {"current", "500"}, {"count", 0}, {"groups", Json::array()}, {"adjustments", Json::array()},
                       {"summary", {{"label", "Purchases"}, {"change", "-300"}, {"booked_direction", "down"}}}}},
        {"running_expenses", {{"label", "Running expenses"}, {"kind", "ledgers"}, {"previous", "700"}, {"current", "1050"}, {"count", 13},
                              {"groups", {groupOf(7), groupOf(6)}},
                              {"adjustments", {Json{{"key", "freight"}, {"label", "Freight inward"}, {"direction", "unfavourable"}, {"previous", "10"}, {"current", "20"},
                                                    {"effect", "-10"}, {"ledger_guid", "lg-freight"}, {"booked_current", "25.00"}, {"booked_previous", "12.00"}}}}}}}},
  });
  return r;
}

// Shared set-up for the page tests. The base class supplies the route and the `opened` list; the
// services are built over that list, so a test can read which page was opened and with what
// properties.
class GrowthPages : public ProfitPageCase {
 protected:
  void SetUp() override {
    // Goes through `reply` on every call instead of copying it, so a test can assign a new `reply`
    // halfway and the next read uses it.
    rpc.answer = [this](const QString& name, const Json& p) { return reply(name, p); };
  }
  std::function<Json(const QString&, const Json&)> reply = [](const QString&, const Json& p) { return growth(p); };
  std::shared_ptr<RecordedProfitServices> services = std::make_shared<RecordedProfitServices>(opened);
};

// Checks the wording helpers without a page, so a wrong text shows up here before it does in a
// card.
TEST(GrowthCases, MoneyAndMarksAsTables) {
  // Small amounts keep two decimals and thousands are shortened: 1234.5 becomes 1.23 K. The signed
  // form adds a plus to a gain but not to zero, text that is no number becomes a dash, and a JSON
  // number reads the same as its text.
  const struct {
    Json value;
    bool signedForm;
    QString text;
  } money[] = {{"1234.5", false, u"₹1.23 K"_s}, {"-250", false, u"−₹250"_s}, {"12.5", true, u"+₹12.50"_s},
               {"0", true, u"₹0"_s},        {"x", false, u"—"_s},      {12.5, true, u"+₹12.50"_s}};
  for (const auto& c : money) EXPECT_EQ(profit_money::growth(c.value, c.signedForm), c.text) << c.value.dump();
  EXPECT_EQ(profit_growth::mark(u"favourable"_s), std::make_pair(u"▲"_s, int(OnbKit::Income)));
  EXPECT_EQ(profit_growth::mark(u"unfavourable"_s), std::make_pair(u"▼"_s, int(OnbKit::Expense)));
  // "raised" is not one of the words this helper knows, so it gets the neutral dash. The bridge
  // rows use raised_profit and lowered_profit and are checked on their own page.
  EXPECT_EQ(profit_growth::mark(u"raised"_s), std::make_pair(u"—"_s, int(OnbKit::Neutral)));
  // A row without `previous` shows no amounts line; a subtotal reads "= … change".
  const GrowthStatementRow noPrevious = profit_growth::statementRow(Json{{"key", "gross_profit"}, {"label", "Gross profit"}, {"subtotal", true},
                                                                         {"current", "10"}, {"effect", "0"}, {"current_share", "40"}}, false);
  EXPECT_EQ(noPrevious.title, "= Gross profit change");
  EXPECT_TRUE(noPrevious.amounts.isEmpty());
  // previous_share is missing from this row, so its side reads "—%" while the current side still
  // shows its 40.
  EXPECT_EQ(noPrevious.shares, "—% → 40% of sales and direct income");
  // Headlines by state, and the insight in their place.
  const struct {
    const char* state;
    QString headline;
  } headlines[] = {{"sales_up_profit_down", u"Sales and direct income increased, but profit fell."_s},
                   {"sales_up_profit_flat", u"Sales and direct income increased, but profit stayed the same."_s},
                   {"sales_and_profit_up", u"Sales and direct income and profit both increased."_s},
                   {"sales_flat", u"Sales and direct income did not increase in these periods."_s}};
  for (const auto& h : headlines) {
    Json r = growth(Json{{"from_date", "20240401"}, {"to_date", "20250331"}});
    // growth() sets the insight to "none", which leaves the headline to headline_state alone.
    r["headline_state"] = h.state;
    EXPECT_EQ(profit_growth::hero(r).headline, h.headline);
  }
  Json r = growth(Json{{"from_date", "20240401"}, {"to_date", "20250331"}});
  // headline_state still says that sales and profit rose, so the sentence expected below shows
  // that an insight wins over the state.
  r["insight"] = {{"kind", "running_outpaced_gross_profit"}, {"running_change", "150000"}, {"gross_change", "20000"}};
  // Both percentages are removed to reach the fallbacks: the hero's percent stays empty, while the
  // sales figure turns to the signed amount of change.
  r["hero"].erase("change_percent");
  r["sales"].erase("change_percent");
  const ProfitGrowthHero hero = profit_growth::hero(r);
  // The two amounts are swapped for what the money helper returns, so this checks the sentence and
  // its order and leaves the rounding to the money table.
  EXPECT_EQ(hero.headline, u"Running expenses rose ₹1.5 L, more than the ₹20 K rise in gross profit."_s
                               .replace(u"₹1.5 L"_s, profit_money::growth("150000"))
                               .replace(u"₹20 K"_s, profit_money::growth("20000")));
  // The reply still holds a gross profit change of 12.5, but no separate line is shown for it
  // beside this headline. With the insight "none" the page test does get that line.
  EXPECT_TRUE(hero.gross.isEmpty());
  EXPECT_TRUE(hero.percent.isEmpty());
  EXPECT_EQ(hero.salesFigure, profit_money::growth("100000.00", true));
  EXPECT_EQ(hero.margin, "12.00% → 13.50%");
}

// Follows one growth page through a chain of reads. The steps build on each other: the earlier
// period learned from the first reply is sent by the second, and the books-end step needs the main
// period to have moved away from 20250331 first.
TEST_F(GrowthPages, GrowthCasesTheReadsTheCardsAndTheDoors) {
  ProfitGrowthScreenState s;
  s.setServices(services);
  s.setShown(true);
  s.open(inputs());
  ASSERT_TRUE(settled(s));
  ASSERT_EQ(s.status(), ScreenState::Status::Loaded) << s.errorText().toStdString();
  EXPECT_EQ(rpc.calls[0].first, u"getFinalProfitGrowth"_s);
  // The inputs hold no earlier period, so the first request leaves the choice to the service.
  EXPECT_FALSE(rpc.calls[0].second.contains("previous_from_date"));
  EXPECT_TRUE(s.available());
  EXPECT_EQ(s.hero().percent, "20.83%");
  EXPECT_EQ(s.hero().gross, u"Gross profit changed by +₹12.50."_s);
  ASSERT_EQ(s.statementRows().size(), 2u);
  // These rows come from display_statement. The reply's `statement` list has other amounts and
  // feeds the "Both periods" page.
  EXPECT_EQ(s.statementRows()[0].amounts, u"₹1.23 K → −₹250"_s);
  EXPECT_EQ(s.statementRows()[0].effect, u"+₹12.50"_s);
  EXPECT_EQ(s.statementRows()[1].effect, u"₹0"_s);
  ASSERT_EQ(s.reconciliationRows().size(), 2u);
  EXPECT_EQ(s.reconciliationRows()[1].amount, u"+₹640"_s);
  // The reply has no tax_booked key at all, and that already counts as not booked.
  EXPECT_EQ(s.taxNote(), "Income tax is not booked in these periods.");
  EXPECT_EQ(s.notes(), QStringList{u"A note."_s});
  // A later read sends the earlier period the reply named.
  FinalDateSelection main;
  main.fromYmd = u"20240401"_s;
  main.toYmd = u"20240930"_s;
  s.chooseMain(finalSelectionToMap(main));
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(rpc.calls.back().second.value("previous_from_date", ""), "20230401");
  // Doors open the detail page with the held reply.
  s.openDetail(u"bridge"_s);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, ScreenIds::profitGrowthDetail);
  EXPECT_EQ(opened[0].second.value("head"), "bridge");
  // Checks that the held reply really travels along, as the pointer would be null if the property
  // were missing or of another type.
  EXPECT_TRUE(opened[0].second.value("reply").value<std::shared_ptr<const Json>>());

  // The books end inside the period: a second ask ending there, the line shown.
  const size_t before = rpc.calls.size();
  reply = [](const QString&, const Json& p) {
    // Only a request ending 20250331 is turned down. The page then asks again with the end set to
    // 20250228, gets the full answer, and the call count rises by two for one choice of dates.
    if (p["to_date"] == "20250331") {
      Json r = echoOf(p);
      r.update(Json{{"state", "unavailable"}, {"reason_code", "after_books"}, {"books_end_ymd", "20250228"}});
      return r;
    }
    return growth(p);
  };
  main.toYmd = u"20250331"_s;
  s.chooseMain(finalSelectionToMap(main));
  ASSERT_TRUE(settled(s));
  ASSERT_EQ(rpc.calls.size(), before + 2);
  EXPECT_EQ(rpc.calls.back().second["to_date"], "20250228");
  EXPECT_TRUE(s.showBooksEnd());
  EXPECT_EQ(s.booksEndYmd(), "20250228");

  // Tax booked hides its note; a reply not available shows its reason or the fixed sentence.
  reply = [](const QString&, const Json& p) {
    Json r = growth(p);
    r["tax_booked"] = true;
    return r;
  };
  // retry() reads again without a change of dates, so the new `reply` is the only thing that
  // differs.
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_TRUE(s.taxNote().isEmpty());
  reply = [](const QString&, const Json& p) {
    Json r = echoOf(p);
    // Unavailable with neither a reason nor a books end, so the page has nothing of its own to
    // quote and falls back to the fixed sentence.
    r["state"] = "unavailable";
    return r;
  };
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_FALSE(s.available());
  EXPECT_EQ(s.unavailableText(), "These periods cannot be compared.");
  // A reply for other dates fails the read; the info action is off then.
  reply = [](const QString&, const Json& p) {
    Json r = growth(p);
    // The reply is complete and available, and just its end date is wrong. That has to count as a
    // failed read and not as an unavailable answer, which is why the status is checked.
    r["to_date"] = "20250101";
    return r;
  };
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.status(), ScreenState::Status::Failed);
  EXPECT_FALSE(s.infoEnabled());
}

// Opens the same detail page under different `head` keys, with one held reply for each. The single
// call counted at the end also proves that none of the pages before it read anything.
TEST_F(GrowthPages, GrowthCasesDetailPagesByKey) {
  // Opens a detail page the way the growth page's doors do: head and reply added to the usual
  // inputs. The reply must be stored as a shared pointer to const Json, the type the growth page
  // passes.
  const auto page = [&](const char* key) {
    auto d = std::make_unique<ProfitGrowthDetailState>();
    d->setServices(services);
    QVariantMap p = profit_inputs::properties(inputs());
    p.insert(u"head"_s, QString::fromLatin1(key));
    p.insert(u"reply"_s, QVariant::fromValue(std::make_shared<const Json>(growth(Json{{"from_date", "20240401"}, {"to_date", "20250331"}}))));
    d->open(p);
    EXPECT_TRUE(settled(*d));
    return d;
  };
  // A missing drill is titled by its key and shows nothing else.
  auto missing = page("no_such_line");
  EXPECT_EQ(missing->heading(), "no_such_line");
  EXPECT_EQ(missing->body(), ProfitGrowthDetailState::Body::None);
  EXPECT_TRUE(rpc.calls.empty());
  // Both periods: the table, nothing opens; signed money.
  auto periods = page("periods");
  EXPECT_EQ(periods->heading(), "Both periods");
  // Taken from the reply's `statement` list, whose second row holds "-5" and "x" to show a
  // negative amount and one that cannot be read.
  ASSERT_EQ(periods->tableRows().size(), 2u);
  EXPECT_EQ(periods->tableRows()[1].previous, u"−₹5"_s);
  EXPECT_EQ(periods->tableRows()[1].current, u"—"_s);
  EXPECT_FALSE(periods->tableRows()[0].opens);
  // The bridge: directions and bar colours from the service's words, the hero last, the explanation.
  auto bridge = page("bridge");
  ASSERT_EQ(bridge->bridgeRows().size(), 2u);
  // The glyph comes from the word raised_profit and the red family from lowered_profit, not from
  // the sign of the effect, and the text "0.5" has become a number for the bar's length.
  EXPECT_EQ(bridge->bridgeRows()[0].line.glyph, u"▲"_s);
  EXPECT_EQ(bridge->bridgeRows()[1].barFamily, int(OnbKit::Expense));
  EXPECT_DOUBLE_EQ(bridge->bridgeRows()[0].fraction, 0.5);
  EXPECT_EQ(bridge->heroRow().title, "= Net profit change");
  EXPECT_EQ(bridge->explanation(), "How the bridge works.");
  // Info: the texts in their order, then each period's notes.
  auto info = page("info");
  // field_info also has a text for cost_of_sales, "Worked.", which is not one of the general texts
  // and must not turn up in this list.
  EXPECT_EQ(info->infoTexts(), (QStringList{u"S."_s, u"How the bridge works."_s, u"T."_s}));
  EXPECT_EQ(info->mainNotes(), QStringList{u"Now note."_s});
  // A worked line: its own key's row is inert, a line with a drill opens, one without does not.
  auto worked = page("cost_of_sales");
  // The booked amount fell by 300 and the effect is +300: a lower cost raises the profit. The
  // reconciliation line shows the effect, and the booked line tells the direction of the bookings.
  EXPECT_EQ(worked->summary().reconciliation, u"Reconciliation: +₹300"_s);
  EXPECT_EQ(worked->summary().booked, "Booked amount decreased.");
  ASSERT_EQ(worked->tableRows().size(), 3u);
  // purchases has an entry under `drills` and opens; opening_stock has none. cost_of_sales has one
  // too but is the page being shown, so opening it would lead from the page to itself.
  EXPECT_TRUE(worked->tableRows()[0].opens);
  EXPECT_FALSE(worked->tableRows()[1].opens);
  EXPECT_FALSE(worked->tableRows()[2].opens);
  EXPECT_FALSE(worked->stockNote().isEmpty());
  // The lines that do not open are asked for directly as well, so the rule holds in openLine
  // itself and not just in the flag the view reads.
  worked->openLine(u"cost_of_sales"_s);
  worked->openLine(u"opening_stock"_s);
  EXPECT_TRUE(opened.empty());
  worked->openLine(u"purchases"_s);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].second.value("head"), "purchases");
  // No "Reconciliation: " without cost; empty groups and adjustments.
  auto empty = page("purchases");
  // This summary has no `cost` flag and no effect. The count of 0 with empty lists is a valid
  // reply and is shown as empty, not as an error.
  EXPECT_TRUE(empty->summary().reconciliation.isEmpty());
  EXPECT_TRUE(empty->ledgers().empty);
  EXPECT_TRUE(empty->adjustmentRows().empty());
  // Groups of 7 and 6: six rows each, "Show all" only for seven, which then shows all.
  auto ledgers = page("running_expenses");
  ASSERT_EQ(ledgers->groupRows().size(), 2u);
  EXPECT_EQ(ledgers->groupRows()[0].rows.size(), 6);
  EXPECT_TRUE(ledgers->groupRows()[0].canShowAll);
  // A group of exactly six is already shown in full, so it offers nothing more. With seven, one
  // row is hidden until showAll.
  EXPECT_FALSE(ledgers->groupRows()[1].canShowAll);
  EXPECT_EQ(ledgers->groupRows()[0].sub, u"7 ledgers · +₹350 booked change"_s);
  ledgers->showAll(0);
  EXPECT_EQ(ledgers->groupRows()[0].rows.size(), 7);
  EXPECT_FALSE(ledgers->groupRows()[0].canShowAll);
  // Groups start open, so the first toggle closes this one and its row list becomes empty.
  ledgers->toggleGroup(1);
  EXPECT_TRUE(ledgers->groupRows()[1].rows.isEmpty());
  // A ledger passes its shown amounts; a reclassified entry its booked ones.
  opened.clear();
  // lg-3 passes the 150.00 of its row. The freight entry shows 20 and 10 but was booked at 25.00
  // and 12.00, and it is the booked pair that goes along, so the two kinds of row must not share
  // one way of picking the amount.
  ledgers->openLedger(u"lg-3"_s);
  ledgers->openAdjustment(0);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].first, ScreenIds::profitLedgerParties);
  EXPECT_EQ(opened[0].second.value("expected"), "150.00");
  // The earlier dates come from the held reply, which named them itself.
  EXPECT_EQ(opened[0].second.value("previousFromYmd"), "20230401");
  EXPECT_EQ(opened[1].second.value("expected"), "25.00");
  EXPECT_EQ(opened[1].second.value("expectedPrevious"), "12.00");

  // Opened without a reply (a comparison driver of old, or by id), the page reads the growth answer once.
  ProfitGrowthDetailState read;
  // No `reply` property this time, so the page has to fetch the answer for itself. The total of
  // one call covers the whole test.
  read.setServices(services);
  QVariantMap p = profit_inputs::properties(inputs());
  p.insert(u"head"_s, u"bridge"_s);
  read.open(p);
  ASSERT_TRUE(settled(read));
  ASSERT_EQ(rpc.calls.size(), 1u);
  EXPECT_EQ(rpc.calls[0].first, u"getFinalProfitGrowth"_s);
  EXPECT_EQ(read.bridgeRows().size(), 2u);
}

// A comparison reply with the growth-together answer added. It mixes present and missing values:
// one margin is null, net profit has no growth percent but a reason for it, and the chart is
// unavailable with an empty row list.
Json together(const Json& p) {
  Json r = echoOf(p);
  r["state"] = "available";
  r["current_answer"] = profitAnswer(p["from_date"], p["to_date"]);
  // Uses the earlier dates just echoed, so the period answer agrees with the scope whether or not
  // the request sent them.
  r["previous_answer"] = profitAnswer(r["previous_from_date"], r["previous_to_date"]);
  r["growth_together"] = {
      {"headline", "Profit grew with sales."}, {"previous_margin", "10.00"}, {"current_margin", nullptr}, {"margin_change_points", "-1.8"},
      {"sales", {{"head", "sales"}, {"label", "Sales"}, {"previous", "250000"}, {"current", "4000000"}, {"change", "999.5"}, {"growth_percent", "-12.5"}}},
      {"net_profit", {{"head", "net_profit"}, {"label", "Net profit"}, {"previous", "-1500"}, {"current", "500"}, {"change", "2000"},
                      {"growth_percent", nullptr}, {"growth_reason", "The earlier profit is not above zero."}}},
      {"chart", {{"basis", "Earlier is 100."}, {"state", "unavailable"}, {"reason", "No chart."}, {"rows", Json::array()}}},
      {"basis", "Booked."}};
  r["current_notes"] = {Json{{"text", "Now."}}};
  return r;
}

// Checks the wording and the choice of unit without a page. The arrow replaces the minus sign, so
// "-12.5" reads as a fall of 12.5%, and zero gets neither arrow nor colour.
TEST(ComparisonCases, GrowthTogetherTextsAsTables) {
  using namespace growth_together;
  const struct {
    Json value;
    QString text;
    Tone tone;
  } deltas[] = {{"-12.5", u"▼ 12.5%"_s, Fall}, {"8.1", u"▲ 8.1%"_s, Rise}, {"0", u"0%"_s, Muted}, {nullptr, u"Growth unavailable"_s, Muted}};
  for (const auto& d : deltas) {
    EXPECT_EQ(delta(d.value).text, d.text);
    EXPECT_EQ(delta(d.value).tone, d.tone);
  }
  // The second argument takes the place of the percent sign, because a change between two margins
  // is counted in points.
  EXPECT_EQ(delta("-1.8", u" percentage points"_s).text, u"▼ 1.8 percentage points"_s);
  const Json earlier = "250000", main = "4000000";
  // One unit is chosen for both amounts so that they can be compared by eye. A lakh is 100,000, so
  // 250000 reads 2.50 L beside 40.00 L for 4000000.
  const OnbUnit lakh = unitOf({&earlier, &main});
  EXPECT_EQ(lakh, OnbUnit::lakh);
  EXPECT_EQ(compact(earlier, lakh), u"₹2.50 L"_s);
  EXPECT_EQ(compact(main, lakh), u"₹40.00 L"_s);
  // Even when the row's unit is lakh, an amount as small as 999.5 is written in rupees with its
  // decimals; in lakh it would round to about 0.01.
  EXPECT_EQ(compact("999.5", OnbUnit::lakh), u"₹999.50"_s);
  EXPECT_EQ(compact("-1500", OnbUnit::rupee), u"−₹1,500"_s);
  EXPECT_EQ(compact("x", OnbUnit::rupee), u"—"_s);
  EXPECT_EQ(pct(nullptr), "Unavailable");
}

// Reads the page as opened with and without an earlier period, then with replies it has to refuse.
TEST_F(GrowthPages, ComparisonCasesGrowthTogetherReadsAndCards) {
  reply = [](const QString&, const Json& p) { return together(p); };
  ProfitGrowthTogetherState s;
  s.setServices(services);
  s.setShown(true);
  s.open(inputs());
  ASSERT_TRUE(settled(s));
  ASSERT_EQ(s.status(), ScreenState::Status::Loaded) << s.errorText().toStdString();
  EXPECT_EQ(rpc.calls[0].first, u"getFinalProfitComparison"_s);
  EXPECT_FALSE(rpc.calls[0].second.contains("previous_from_date"));
  // The missing margin is named in words on its own side and does not hide the other. The change
  // in points is a value of its own in the reply and is still shown.
  EXPECT_EQ(s.answer().margins, u"10.00% → Unavailable"_s);
  EXPECT_EQ(s.answer().marginDelta, u"▼ 1.8 percentage points"_s);
  EXPECT_TRUE(s.answer().marginNote.isEmpty());
  ASSERT_EQ(s.metricRows().size(), 2u);
  // The unit is chosen row by row: sales uses lakh, while the net profit row, with -1500 and 500,
  // stays in rupees.
  EXPECT_EQ(s.metricRows()[0].earlier, u"₹2.50 L"_s);
  EXPECT_EQ(s.metricRows()[0].change, u"₹999.50"_s);
  EXPECT_EQ(s.metricRows()[1].earlier, u"−₹1,500"_s);
  EXPECT_EQ(s.metricRows()[1].delta, u"Growth unavailable"_s);
  EXPECT_EQ(s.metricRows()[1].reason, u"The earlier profit is not above zero."_s);
  EXPECT_FALSE(s.chart().available);
  EXPECT_EQ(s.chart().reason, "No chart.");
  EXPECT_TRUE(s.chartRowList().empty());
  EXPECT_EQ(s.notes(), QStringList{u"Main period: Now."_s});
  s.openAnalysis();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, ScreenIds::profitComparison);
  // The page never sent an earlier period. It passes on the one the reply named, so the next page
  // compares the same dates.
  EXPECT_EQ(opened[0].second.value("previousFromYmd"), "20230401");

  // Opened as the dashboard does, with its comparison: the first read sends it, a reply for other dates fails.
  ProfitGrowthTogetherState dash;
  dash.setServices(services);
  dash.setShown(true);
  profit_inputs::Inputs in = inputs();
  in.previousFromYmd = u"20220401"_s;
  in.previousToYmd = u"20230331"_s;
  reply = [](const QString&, const Json& p) {
    Json r = together(p);
    // Changed after together() has built the period answers, so the scope at the top is off by one
    // day while the rest still agrees. The read has to fail on that alone.
    r["previous_from_date"] = "20220402";
    return r;
  };
  // The second page shares the route with the first, so its first call is found at this count and
  // not at 0.
  const size_t before = rpc.calls.size();
  dash.open(in);
  ASSERT_TRUE(settled(dash));
  EXPECT_EQ(rpc.calls[before].second.value("previous_from_date", ""), "20220401");
  EXPECT_EQ(dash.status(), ScreenState::Status::Failed);
  // A reply without its answer fails too.
  reply = [](const QString&, const Json& p) {
    Json r = together(p);
    r.erase("growth_together");
    return r;
  };
  s.retry();
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.status(), ScreenState::Status::Failed);
  // The first read had filled two rows. They must be gone now, or old figures would stand under a
  // failed read.
  EXPECT_TRUE(s.metricRows().empty());
}

// A month for April 2024 with enough support for the ladder and its head pages. `profit` is a
// parameter of its own because the month's result is not taken from the answer's figures.
Json month(Json answerPatch, const char* profit = "-0.00") {
  Json answer = profitAnswer("20240401", "20240430");
  answer["figures"].update(Json{{"direct_income", "0.00"}, {"gross_profit", "400.00"}, {"purchases", "500.00"}, {"opening_stock", "100.00"}});
  answer["common_size"] = {Json{{"head", "running_expenses"}, {"amount", "75.50"}}};
  // running_expenses appears here as "Posted" and again as "Rent" in the evidence below. The two
  // differ on purpose, so a test can see which source a page has used.
  answer["posting_lists"] = {{"purchases", {Json{{"ledger_guid", "lg-p"}, {"ledger_name", "Purchase A"}, {"amount", "500.00"}}}},
                             {"running_expenses", {Json{{"ledger_guid", "lg-posting"}, {"ledger_name", "Posted"}, {"amount", "1.00"}}}},
                             {"depreciation", Json::array()}};
  answer["running_expense_evidence"] = {{"ledgers", {Json{{"ledger_guid", "lg-rent"}, {"ledger_name", "Rent"}, {"amount", "75.50"}}}},
                                        {"adjustments", {Json{{"ledger_guid", "lg-fr"}, {"ledger_name", "Freight"}, {"amount", "-5.00"}, {"booked_amount", "5.00"}}}}};
  // The patch replaces whole top-level keys. A patch with `figures` therefore drops the other
  // figures of the answer as well, as in the taxed month, where just direct_income remains.
  answer.update(answerPatch);
  return Json{{"key", "202404"}, {"label", "Apr 2024"}, {"profit", profit}, {"margin", nullptr}, {"from_date", "20240401"},
              {"to_date", "20240430"}, {"state", "available"}, {"answer", answer}};
}

// Opens the ladder of a month and the head pages below it, all from a month passed in as a
// property.
TEST_F(GrowthPages, MonthlyCasesTheLadderAndTheHeadPages) {
  const auto page = [&](const Json& m, const QString& head = {}, const QString& amount = {}) {
    auto d = std::make_unique<MonthlyProfitDetailState>();
    d->setServices(services);
    QVariantMap p = profit_inputs::properties(inputs());
    p.insert(u"month"_s, QVariant::fromValue(std::make_shared<const Json>(m)));
    // Without a head the page shows the ladder. With one it shows that head's support, using the
    // amount passed here.
    if (!head.isEmpty()) {
      p.insert(u"head"_s, head);
      p.insert(u"headLabel"_s, head);
      p.insert(u"headAmount"_s, amount);
    }
    d->open(p);
    EXPECT_TRUE(settled(*d));
    return d;
  };
  // "-0.00" is a loss; a null margin is "—"; "0.00" hides direct income; no tax: no PBT, "= Profit" last.
  auto loss = page(month(Json::object()));
  // The minus sign in the text decides. As a number, -0.00 is equal to zero and a plain test for
  // less than zero would miss the loss.
  EXPECT_EQ(loss->result().kind, u"Loss · booked for this month"_s);
  EXPECT_TRUE(loss->result().loss);
  EXPECT_EQ(loss->result().margin, u"—"_s);
  QStringList labels;
  for (const MonthlyLine& l : loss->lineRows()) labels << l.label;
  EXPECT_EQ(labels, (QStringList{u"+ Sales"_s, u"− Cost of sales"_s, u"= Gross profit"_s, u"− Running expenses"_s, u"= EBITDA"_s,
                                 u"− Depreciation"_s, u"= EBIT"_s, u"− Finance cost"_s, u"+ Other income"_s, u"= Profit"_s}));
  // A subtotal is worked out from the lines above and has no ledgers of its own, so it does not
  // open.
  EXPECT_FALSE(loss->lineRows()[2].opens);
  // Running expenses is not among the figures; its 75.50 comes from common_size.
  EXPECT_EQ(loss->lineRows()[3].amount, monthly_profit::compact("75.50"));
  EXPECT_FALSE(loss->showNotes());
  // "0" keeps direct income; tax booked adds PBT and tax and ends with PAT.
  auto taxed = page(month(Json{{"tax_booked_in_period", true}, {"figures", {{"direct_income", "0"}}}, {"notes", {"Year end."}}}, "12.00"));
  labels.clear();
  for (const MonthlyLine& l : taxed->lineRows()) labels << l.label;
  EXPECT_TRUE(labels.contains(u"+ Direct income"_s));
  EXPECT_TRUE(labels.contains(u"= PBT"_s));
  EXPECT_EQ(labels.back(), "= PAT");
  EXPECT_EQ(taxed->result().kind, u"Profit · booked for this month"_s);
  EXPECT_TRUE(taxed->showNotes());
  // A money line opens its head page with the label's sign dropped and the step's amount.
  loss->openLine(u"monthly-head-running_expenses"_s);
  loss->openLine(u"monthly-head-gross_profit"_s);
  // The subtotal is asked for after the money line, and a count of one shows that it opened
  // nothing.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, ScreenIds::monthlyProfitHead);
  EXPECT_EQ(opened[0].second.value("headLabel"), "Running expenses");
  EXPECT_EQ(opened[0].second.value("headAmount"), "75.50");
  // Running expenses: the evidence's ledgers and adjustments, the adjustment's booked amount to the drill.
  auto running = page(month(Json::object()), u"running_expenses"_s, u"-75.50"_s);
  ASSERT_EQ(running->lineRows().size(), 1u);
  // "Rent" and not "Posted" proves that the evidence is used before the posting list for this
  // head.
  EXPECT_EQ(running->lineRows()[0].label, "Rent");
  ASSERT_EQ(running->adjustmentRows().size(), 1u);
  EXPECT_EQ(running->booked(), QbMoney::exactText(u"-75.50"_s));
  opened.clear();
  running->openAdjustment(0);
  running->openLine(u"monthly-ledger-lg-rent"_s);
  ASSERT_EQ(opened.size(), 2u);
  // The adjustment stands at -5.00 on the page but was booked at 5.00, and the booked figure is
  // what the next page has to expect. The ledger passes its own 75.50.
  EXPECT_EQ(opened[0].second.value("expected"), "5.00");
  EXPECT_EQ(opened[1].second.value("expected"), "75.50");
  EXPECT_EQ(opened[1].second.value("fromYmd"), "20240401");
  // A single month has nothing to compare with, so no earlier period is passed on.
  EXPECT_FALSE(opened[1].second.contains("previousFromYmd"));
  // Another head ignores the evidence; an empty list says so; the explanation's fallback.
  auto depreciation = page(month(Json::object()), u"depreciation"_s, u"0.00"_s);
  // The posting list for depreciation is present but empty, which is shown as having no ledgers
  // and is no failure.
  EXPECT_TRUE(depreciation->noLedgers());
  EXPECT_TRUE(depreciation->adjustmentRows().empty());
  EXPECT_EQ(depreciation->explanation(), u"Ledger support from this month’s profit answer."_s);
  // Cost of sales: the breakdown, never "No booked ledger entries"; Purchases opens a second head page.
  auto cost = page(month(Json::object()), u"cost_of_sales"_s, u"600.00"_s);
  EXPECT_FALSE(cost->noLedgers());
  ASSERT_EQ(cost->lineRows().size(), 4u);
  // The second row is the one with ledgers behind it; the first is a figure of the breakdown and
  // does not open.
  EXPECT_TRUE(cost->lineRows()[1].opens);
  EXPECT_FALSE(cost->lineRows()[0].opens);
  opened.clear();
  cost->openLine(u"monthly-breakdown-purchases"_s);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].second.value("head"), "purchases");
  auto purchases = page(month(Json::object()), u"purchases"_s, u"500.00"_s);
  ASSERT_EQ(purchases->lineRows().size(), 1u);
  EXPECT_EQ(purchases->lineRows()[0].label, "Purchase A");
  // Without posting lists the lists stand in.
  Json fallback = month(Json::object());
  // In the other cases `lists` is an empty object, so this is the one place where its entries can
  // be seen.
  fallback["answer"].erase("posting_lists");
  fallback["answer"]["lists"] = {{"purchases", {Json{{"ledger_guid", "lg-l"}, {"ledger_name", "Listed"}, {"amount", "1.00"}}}}};
  EXPECT_EQ(page(fallback, u"purchases"_s, u"1.00"_s)->lineRows()[0].label, "Listed");
  // A month not available shows only its reason.
  Json closed = month(Json::object());
  // The answer inside still says available and still has its figures. The month's own state
  // decides, so none of them may reach the ladder.
  closed["state"] = "unavailable";
  auto unavailable = page(closed);
  EXPECT_FALSE(unavailable->monthAvailable());
  EXPECT_EQ(unavailable->monthReason(), "This month is unavailable.");
  EXPECT_TRUE(unavailable->lineRows().empty());
}


// A comparison reply with six profit levels. The two flags book tax in the main and the earlier
// period apart, because the pages must react when either has it.
Json margins(const Json& p, bool taxNow = false, bool taxBefore = false) {
  Json r = echoOf(p);
  r["state"] = "available";
  r["current_answer"] = profitAnswer(p["from_date"], p["to_date"]);
  r["current_answer"]["tax_booked_in_period"] = taxNow;
  r["current_answer"]["common_size"] = {Json{{"head", "trade_income"}, {"amount", "1000.00"}}};
  r["previous_answer"] = profitAnswer(r["previous_from_date"], r["previous_to_date"]);
  r["previous_answer"]["tax_booked_in_period"] = taxBefore;
  // Negative on purpose: a margin cannot be given on income that is not above zero, and the detail
  // card must show this amount as it is.
  r["previous_answer"]["common_size"] = {Json{{"head", "trade_income"}, {"amount", "-900.00"}}};
  Json list = Json::array();
  const char* heads[] = {"gross_profit", "ebitda", "operating_profit", "profit_before_tax", "profit_after_tax", "net_profit"};
  const Json changes[] = {"-0.80", "0.00", "1.25", nullptr, "0.004", "2"};
  // `heads` and `changes` are matched by position, so an entry added to one needs its partner in
  // the other and a higher bound here. The last level, net_profit, is the one with an earlier
  // percentage; the others have null.
  for (int i = 0; i < 6; ++i)
    list.push_back({{"head", heads[i]}, {"label", std::string("Level ") + heads[i]}, {"current", "100.00"}, {"previous", "-90.00"},
                    {"current_percent_of_trade_income", "10.00"}, {"previous_percent_of_trade_income", i == 5 ? Json("9.00") : Json(nullptr)},
                    {"share_change_points", changes[i]}});
  r["profit_levels"] = std::move(list);
  r["notes"] = {"General."};
  r["previous_notes"] = {Json{{"text", "Old."}}};
  return r;
}

// Checks the change line and the choice of levels without a page. A zero keeps its figure behind a
// dash, which sets it apart from a change that is missing or unreadable.
TEST(MarginCases, ChangeLinesAndTheTablesLevels) {
  const struct {
    Json change;
    QString text;
    profit_margin::Tone tone;
  } cases[] = {{"-0.80", u"▼ 0.80 percentage points"_s, profit_margin::Fall},
               {"0.00", u"— 0.00 percentage points"_s, profit_margin::Muted},
               {"1.25", u"▲ 1.25 percentage points"_s, profit_margin::Rise},
               {nullptr, u"Change unavailable"_s, profit_margin::Muted},
               {"n/a", u"Change unavailable"_s, profit_margin::Muted}};
  for (const auto& c : cases) {
    const auto [text, tone] = profit_margin::points(Json{{"share_change_points", c.change}});
    EXPECT_EQ(text, c.text) << c.change.dump();
    EXPECT_EQ(tone, c.tone) << c.change.dump();
  }
  // Kept in a named value because tableLevels returns pointers to Json, which must stay valid
  // while the heads are read.
  const Json levels = margins(Json{{"from_date", "20240401"}, {"to_date", "20250331"}})["profit_levels"];
  const auto heads = [&](bool tax) {
    QStringList out;
    for (const Json* l : profit_margin::tableLevels(levels, tax)) out << json::textAt(*l, "head");
    return out;
  };
  // Without tax the levels before and after tax would repeat net profit, so net profit stands for
  // them. With tax they return and net_profit leaves, its place taken by profit_after_tax.
  EXPECT_EQ(heads(false), (QStringList{u"gross_profit"_s, u"ebitda"_s, u"operating_profit"_s, u"net_profit"_s}));
  EXPECT_EQ(heads(true), (QStringList{u"gross_profit"_s, u"ebitda"_s, u"operating_profit"_s, u"profit_before_tax"_s, u"profit_after_tax"_s}));
}

// Follows the margin page from its table into one level and back, then opens it again with other
// tax flags and other defaults.
TEST_F(GrowthPages, MarginCasesLevelsTheirFiguresAndTheWayBack) {
  const auto margin = [&](Json defaults, bool taxNow = false, bool taxBefore = false) {
    // The flags are captured by value because `reply` lives on after this lambda returns and also
    // answers later reads, such as the one after chooseMain.
    reply = [taxNow, taxBefore](const QString&, const Json& p) { return margins(p, taxNow, taxBefore); };
    auto s = std::make_unique<ProfitMarginScreenState>();
    s->setServices(services);
    QVariantMap props = profit_inputs::properties(inputs());
    props.insert(u"listingId"_s, u"profit.margin_comparison"_s);
    props.insert(u"defaults"_s, QVariant::fromValue(std::make_shared<const Json>(defaults)));
    s->open(props);
    EXPECT_TRUE(settled(*s));
    return s;
  };
  // All levels, no tax: the table without PBT and PAT, the hero of net profit, the note "shown once".
  auto all = margin(Json{{"metric", "all"}});
  ASSERT_TRUE(all->available());
  EXPECT_TRUE(all->showTable());
  EXPECT_EQ(all->levelRows().size(), 4u);
  EXPECT_EQ(all->hero().heading, u"Level net_profit margin · main period"_s);
  EXPECT_EQ(all->hero().figure, "10.00%");
  // net_profit is the one level whose earlier percentage is in the reply, so this is where the
  // earlier text and the empty note can be checked.
  EXPECT_EQ(all->hero().earlier, "Earlier 9.00%");
  EXPECT_TRUE(all->hero().note.isEmpty());
  EXPECT_EQ(all->taxNote(), "No income tax is booked in either period. PBT and PAT equal net profit and are shown once.");
  EXPECT_EQ(all->notes(), (QStringList{u"General."_s, u"Earlier period: Old."_s}));
  // Opening a level scrolls to the top; clearing it (a back) restores the place the table was left.
  QSignalSpy jumps(all.get(), &ProfitMarginScreenState::jumpRequested);
  // The second argument is where the table was scrolled to. It is kept until the level is closed
  // and comes back as the second jump.
  all->select(u"ebitda"_s, 340);
  EXPECT_FALSE(all->showTable());
  EXPECT_EQ(all->hero().note, "Margin needs positive sales and direct income in each period.");
  // The change is stated by the reply and is shown although the earlier margin is missing and the
  // note explains why.
  EXPECT_EQ(all->hero().points, u"— 0.00 percentage points"_s);
  ASSERT_EQ(all->detailRows().size(), 2u);
  const ProfitMarginPeriod& earlier = all->detailRows()[0];
  EXPECT_EQ(earlier.name, "Earlier period");
  EXPECT_EQ(earlier.amount, OnbFmt::moneyText(u"-90.00"_s));
  EXPECT_TRUE(earlier.amount.endsWith(u" Dr"_s));
  // The trade amount comes from common_size and so is -900.00; the sales figure in the same answer
  // is 1000.00.
  EXPECT_EQ(earlier.trade, OnbFmt::moneyText(u"-900.00"_s));
  EXPECT_EQ(earlier.margin, u"—"_s);
  EXPECT_TRUE(all->detailRows()[1].current);
  EXPECT_TRUE(all->takeBack());
  EXPECT_TRUE(all->showTable());
  // With the level closed there is nothing left to take back. The call returns false and sends no
  // jump, which keeps the count below at two.
  EXPECT_FALSE(all->takeBack());
  ASSERT_EQ(jumps.size(), 2);
  EXPECT_EQ(jumps[0][0].toDouble(), 0.0);
  EXPECT_EQ(jumps[1][0].toDouble(), 340.0);
  // "See supporting figures ›" opens that period's level answer with its answer in hand: no call.
  const size_t calls = rpc.calls.size();
  all->select(u"ebitda"_s, 0);
  // False asks for the earlier period, which is why the page opened starts on 20230401.
  all->openStatement(false);
  EXPECT_EQ(rpc.calls.size(), calls);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, ScreenIds::profitQuestion);
  EXPECT_EQ(opened[0].second.value("destination"), "built_profit_level");
  EXPECT_EQ(opened[0].second.value("fromYmd"), "20230401");
  EXPECT_EQ(opened[0].second.value("wording"), "Level ebitda");
  const auto defaults = opened[0].second.value("defaults").value<std::shared_ptr<const Json>>();
  ASSERT_TRUE(defaults);
  // The next page is told the level and the measure here, so it can show ebitda as an amount
  // without asking which one was meant.
  EXPECT_EQ((*defaults)["field"], "ebitda");
  EXPECT_EQ((*defaults)["measure"], "amount");
  ASSERT_TRUE(opened[0].second.value("answer").value<std::shared_ptr<const Json>>());
  // A main change keeps the comparison and sends it; the selection stays.
  FinalDateSelection main;
  main.fromYmd = u"20240401"_s;
  main.toYmd = u"20240930"_s;
  all->chooseMain(finalSelectionToMap(main));
  ASSERT_TRUE(settled(*all));
  EXPECT_EQ(rpc.calls.back().second.value("previous_from_date", ""), "20230401");
  EXPECT_EQ(all->comparison().fromYmd, "20230401");
  // The table position was reset by select, but the level itself has to survive a new read.
  EXPECT_EQ(all->selectedLevel(), "ebitda");

  // Tax booked in one period only: every level but net profit, and no tax note.
  auto taxed = margin(Json{{"metric", "all"}}, true, false);
  QStringList heads;
  for (const ProfitMarginRow& r : taxed->levelRows()) heads << r.head;
  EXPECT_FALSE(heads.contains(u"net_profit"_s));
  EXPECT_TRUE(heads.contains(u"profit_after_tax"_s));
  EXPECT_TRUE(taxed->taxNote().isEmpty());
  // PBT alone without tax: its figures card and the note without "shown once".
  auto pbt = margin(Json{{"metric", "profit_before_tax"}, {"field", "profit_before_tax"}});
  EXPECT_FALSE(pbt->showTable());
  EXPECT_EQ(pbt->hero().heading, u"Level profit_before_tax margin · main period"_s);
  EXPECT_EQ(pbt->hero().points, u"Change unavailable"_s);
  // Here one level is shown and not the table that merges them, so the ending "and are shown once"
  // would be untrue.
  EXPECT_EQ(pbt->taxNote(), "No income tax is booked in either period. PBT and PAT equal net profit.");
  // A field the reply lacks shows the unavailable card.
  auto missing = margin(Json{{"field", "no_such_level"}});
  EXPECT_FALSE(missing->available());
  EXPECT_EQ(missing->unavailableText(), "These periods cannot be compared.");
}


// Every page of profit over time drawn at phone and desktop sizes, text scale 1.0 and 1.3, light and dark, with
// no QML warning; the detail page's period table turns into blocks under large text.
TEST_F(GrowthPages, ProfitOverTimePagesDrawn) {
  reply = [](const QString& name, const Json& p) {
    if (name == u"getFinalProfitGrowth"_s) return growth(p);
    // One reply serves the growth-together and the margin page: the comparison answer with the
    // profit levels added to it.
    Json r = together(p);
    r["profit_levels"] = margins(p)["profit_levels"];
    return r;
  };
  const QString qml = u"qrc:/Velmora/Final/Profit/"_s;
  const auto shared = [](const Json& j) { return QVariant::fromValue(std::make_shared<const Json>(j)); };
  const Json held = growth(Json{{"from_date", "20240401"}, {"to_date", "20250331"}});
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        // Adds theme, scale and width to a failure message, which otherwise would not say which
        // round it came from.
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(dark).arg(scale).arg(size.width()).toStdString());
        // Theme and text scale are shared by the whole program, so they are set before a page is
        // loaded and put back after the loops.
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        QVariantMap base = profit_inputs::properties(inputs());
        base.insert(u"wording"_s, u"How did my profit grow?"_s);
        // Returns nothing because ASSERT needs a void function. A failed ASSERT leaves this one
        // drawing, and the loops go on with the next page.
        const auto draw = [&](const char* file, QVariantMap props, const char* shot, const QString& ready) {
          QmlHarness h;
          h.stepAnimations();
          // The callback gets a plain QObject, so each state class is tried in turn. A cast that
          // does not fit gives null and is skipped. A page with a new state class needs a line
          // here.
          ASSERT_TRUE(h.load(QUrl(qml + QString::fromLatin1(file)), props, size, [this](QObject* st) {
            if (auto* a = qobject_cast<ProfitGrowthScreenState*>(st)) a->setServices(services);
            if (auto* b = qobject_cast<ProfitGrowthDetailState*>(st)) b->setServices(services);
            if (auto* c = qobject_cast<ProfitGrowthTogetherState*>(st)) c->setServices(services);
            if (auto* d = qobject_cast<ProfitMarginScreenState*>(st)) d->setServices(services);
            if (auto* e = qobject_cast<MonthlyProfitDetailState*>(st)) e->setServices(services);
          })) << h.warnings().join('\n').toStdString();
          QQuickItem* root = h.window()->contentItem();
          // `ready` is the object name of a part that appears once the page has its answer. The
          // lookup can return null until then, so it is tested before isVisible().
          ASSERT_TRUE(h.settleUntil([&] { return findIn(root, ready) && findIn(root, ready)->isVisible(); })) << shot;
          h.settleLayout();
          h.savePng(u"profit_%1_%2x%3_%4_%5"_s.arg(QString::fromLatin1(shot)).arg(size.width()).arg(size.height())
                        .arg(scale == 1.0 ? 10 : 13).arg(dark ? u"dark"_s : u"light"_s));
          // Read last, so that warnings raised while the page fills and is laid out count as well
          // as those from loading.
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        };
        draw("ProfitGrowthScreen.qml", base, "growth", u"profit-growth-hero"_s);
        for (const char* key : {"periods", "bridge", "info", "cost_of_sales", "running_expenses"}) {
          QVariantMap p = base;
          p.insert(u"head"_s, QString::fromLatin1(key));
          p.insert(u"reply"_s, shared(held));
          const bool table = std::string(key) == "periods" || std::string(key) == "cost_of_sales";
          draw("ProfitGrowthDetailPage.qml", p, (std::string("growth_detail_") + key).c_str(),
               table ? (scale > 1.3 ? u"profit-growth-period-stacked"_s : u"profit-growth-period-table"_s) : u"profit-growth-detail-title"_s);
        }
        draw("ProfitGrowthTogetherScreen.qml", base, "growth_together", u"growth-together-answer"_s);
        QVariantMap all = base;
        all.insert(u"defaults"_s, shared(Json{{"metric", "all"}}));
        draw("ProfitMarginScreen.qml", all, "margins_table", u"profit-margin-table"_s);
        QVariantMap one = base;
        one.insert(u"defaults"_s, shared(Json{{"field", "ebitda"}}));
        draw("ProfitMarginScreen.qml", one, "margins_level", u"profit-margin-details"_s);
        QVariantMap m = base;
        // The patch leaves `figures` alone, so the ladder is drawn with its full amounts together
        // with the tax lines and the note.
        m.insert(u"month"_s, shared(month(Json{{"tax_booked_in_period", true}, {"notes", {"Year-end entries are in this month."}}}, "-1250.00")));
        draw("MonthlyProfitDetailScreen.qml", m, "month_ladder", u"monthly-ladder"_s);
        // Added to the same map after the ladder is drawn. Set earlier, these keys would have
        // turned the ladder into a head page.
        m.insert(u"head"_s, u"running_expenses"_s);
        m.insert(u"headLabel"_s, u"Running expenses"_s);
        m.insert(u"headAmount"_s, u"75.50"_s);
        draw("MonthlyProfitHeadPage.qml", m, "month_head", u"monthly-head-card"_s);
      }
  // Puts back light and 1.0, since tests that run later in the same process would otherwise start
  // dark and with large text.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace profit_growth_test
