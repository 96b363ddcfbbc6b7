// The profit statement page over scripted reads: its lines with and without income tax, the loss colour,
// the share bar's range, the money texts, the unavailable and failed cards, overlapping reads, a ready answer
// refreshed, the footer; the level view's rows, one-level texts and checks; and the line sheets as tables.
#include "final/question_bank/profit/profit_line_sheet.h"
#include "final/question_bank/profit/profit_question_screen.h"
#include "final/question_bank/profit/profit_screen_ids.h"
#include "kits/report/onb_fmt.h"
#include "tests/profit_questions/profit_fixtures.h"
#include "tests/profit_questions/profit_page_case.h"
#include "tests/profit_questions/recorded_profit_services.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <qcoro/qcorotimer.h>

namespace profit_statement_test {

using namespace profit_fixtures;
using namespace Qt::StringLiterals;

// One entry of a ledger list. The amount stays text, as in the replies, and the default path has
// two groups, so a sheet can be checked to show just the last one, "Office Running".
Json ledger(const std::string& guid, const std::string& name, const char* amount, const char* path = "Indirect Expenses > Office Running") {
  return Json{{"ledger_guid", guid}, {"ledger_name", name}, {"group_path", path}, {"amount", amount}};
}

// A whole available statement of a period; `tax` is put as given (absent when null).
Json statement(const Json& p, const Json& tax = true) {
  // The figures agree with each other, so keep the sums when changing one: 1000 + 200 is the trade
  // income of 1200; 100 + 550 + 50 − 100 is the cost of sales of 600; 600 less 200 of running
  // expenses is EBITDA 400; less 20 is 380; plus 30 and less 15 (10 + 5) is 395; less 45 of tax is
  // 350.
  Json a = profitAnswer(p["from_date"], p["to_date"],
                        {{"sales", "1000.00"}, {"direct_income", "200.00"}, {"cost_of_sales", "600.00"}, {"gross_profit", "600.00"},
                         {"opening_stock", "100.00"}, {"purchases", "550.00"}, {"direct_expenses", "50.00"}, {"closing_stock", "100.00"},
                         {"ebitda", "400.00"}, {"depreciation", "20.00"}, {"operating_profit", "380.00"}, {"other_income", "30.00"},
                         {"finance_cost", "15.00"}, {"interest", "10.00"}, {"finance_charges_and_other", "5.00"},
                         {"profit_before_tax", "395.00"}, {"income_tax", "45.00"}, {"net_profit", "350.00"}});
  a["lists"] = {{"purchases", {ledger("p-1", "PURCHASE GST", "550.00", "Purchase Accounts")}},
                {"depreciation", {ledger("d-1", "Depreciation", "20.00")}}};
  // Shares are of the 1200.00 trade income: 600 / 1200 is 50.00, 200 / 1200 is 16.67, 350 / 1200
  // is 29.17. Keep the order, since the share bar test changes the net profit row by its index, 3.
  a["common_size"] = {Json{{"head", "trade_income"}, {"label", "Sales and direct income"}, {"amount", "1200.00"}, {"percent_of_trade_income", "100.00"}},
                      Json{{"head", "cost_of_sales"}, {"amount", "600.00"}, {"percent_of_trade_income", "50.00"}},
                      Json{{"head", "running_expenses"}, {"amount", "200.00"}, {"percent_of_trade_income", "16.67"}},
                      Json{{"head", "net_profit"}, {"amount", "350.00"}, {"percent_of_trade_income", "29.17"}}};
  // A second source of shares: 380 / 1200 and 395 / 1200. Depreciation stands in neither source,
  // which is what makes its share read "—%".
  a["percent_of_trade_income"] = {{"operating_profit", "31.67"}, {"profit_before_tax", "32.92"}};
  // A null `tax` leaves the key out of the reply, so a missing key can be tested beside false and
  // the text "true".
  if (!tax.is_null()) a["tax_booked_in_period"] = tax;
  // The two ledgers add up to the 200.00 of running expenses. The adjustment carries two amounts
  // that differ, so a test can tell which one is used: the sheet row shows -12.50 and the drill
  // gets the booked 40.00.
  a["running_expense_evidence"] = {{"ledgers", {ledger("r-1", "SHOP RENT", "150.00"), ledger("r-2", "Power", "50.00")}},
                                   {"adjustments", {Json{{"ledger_guid", "x-1"}, {"ledger_name", "Freight Inward"}, {"amount", "-12.50"},
                                                         {"booked_amount", "40.00"}}}}};
  a["note_items"] = {Json{{"text", "Stock is at cost."}}};
  a["stock_basis"] = "integrated";
  a["stock_check"] = {{"opening_source", "tally_pl"}, {"closing_source", "tally_pl"}};
  a["synced_on"] = "20250402";
  a["last_entry_date"] = "20250331";
  a["profit_levels"] = Json::array();
  // Six levels, and the level view refuses the reply when one is gone. Profit after tax has a null
  // share while net profit, the same 350.00, has 29.17, so a view that borrowed the share from the
  // other row would be noticed.
  for (const auto& [head, label, amount, share] : std::vector<std::tuple<const char*, const char*, const char*, Json>>{
           {"gross_profit", "Gross profit", "600.00", "50.00"},
           {"ebitda", "EBITDA", "400.00", "33.33"},
           {"operating_profit", "Operating profit", "380.00", "31.67"},
           {"profit_before_tax", "Profit before tax", "395.00", "32.92"},
           {"profit_after_tax", "Profit after tax", "350.00", nullptr},
           {"net_profit", "Net profit", "350.00", "29.17"}})
    a["profit_levels"].push_back({{"head", head}, {"label", label}, {"amount", amount}, {"percent_of_trade_income", share}});
  a["field_info"] = {{"gross_profit", "GP explained."}, {"net_profit", "Net explained."}, {"profit_before_tax", "PBT explained."}};
  return a;
}

// Runs the screen over a scripted server. A test sets `reply` to change what the next read gets,
// and leaves it empty for the default statement with income tax.
class ProfitStatement : public ProfitPageCase {
 protected:
  void SetUp() override {
    // The lambda looks at `reply` on each call, so a test can swap it while a screen is open and
    // then call retry() to read the new answer.
    rpc.answer = [this](const QString&, const Json& p) { return reply ? reply(p) : statement(p); };
  }
  static QVariant shared(const Json& j) { return QVariant::fromValue(std::make_shared<const Json>(j)); }
  // Finds a statement line by its id, or returns null when the page leaves it out. The tax table
  // relies on the null to check that profit before tax is absent; the other uses dereference the
  // result straight away, so the line must exist there.
  static const ProfitStatementRow* row(const ProfitQuestionScreenState& s, const char* id) {
    for (const ProfitStatementRow& r : s.statementRows())
      if (r.lineId == QLatin1String(id)) return &r;
    return nullptr;
  }
  std::function<Json(const Json&)> reply;
};

TEST_F(ProfitStatement, StatementCasesLinesTaxAndSigns) {
  // Income tax counts only when exactly true: ten lines and no "PAT" chip otherwise.
  const std::pair<Json, size_t> taxes[] = {{false, 10}, {nullptr, 10}, {"true", 10}, {true, 12}};
  for (const auto& [tax, lines] : taxes) {
    SCOPED_TRACE(tax.dump());
    // `tax` is captured by copy because `reply` belongs to the fixture and outlives this loop.
    reply = [tax](const Json& p) { return statement(p, tax); };
    ProfitQuestionScreenState s;
    open(s);
    ASSERT_EQ(s.view(), ProfitQuestionScreenState::View::Statement);
    ASSERT_EQ(s.statementRows().size(), lines);
    EXPECT_EQ(s.statementRows().back().tag, lines == 12 ? u"PAT"_s : QString());
    EXPECT_EQ(row(s, "profit_before_tax") != nullptr, lines == 12);
    // With tax, the added lines begin with profit before tax at index 9, and the last line gets
    // the "PAT" tag. Without it, the finance cost at index 8 is followed directly by net profit.
    EXPECT_EQ(s.statementRows()[8].lineId, u"finance_cost"_s);
    EXPECT_EQ(s.statementRows()[9].lineId, lines == 12 ? u"profit_before_tax"_s : u"net_profit"_s);
  }
  // The table's texts: trade label, shares from common size and from the percent map, "—%" without one.
  ProfitQuestionScreenState s;
  reply = nullptr;
  open(s);
  EXPECT_EQ(row(s, "trade_income")->label, u"Sales and direct income"_s);
  EXPECT_EQ(row(s, "cost_of_sales")->prefix, u"Less"_s);
  EXPECT_EQ(row(s, "operating_profit")->share, u"31.67%"_s);
  EXPECT_EQ(row(s, "running_expenses")->amount, u"₹200"_s);
  EXPECT_EQ(row(s, "depreciation")->share, u"—%"_s);
  EXPECT_EQ(row(s, "net_profit")->tone, 1);
  EXPECT_EQ(s.hero().shareLine, u"29.17% of sales and direct income of ₹1.20 K"_s);
  EXPECT_EQ(s.notes(), QStringList{u"Stock is at cost."_s});
  EXPECT_EQ(s.footer(), u"Tap any line to see its ledgers. Stock is your Tally's stored value at both month-ends. Synced 02-Apr-2025. "
                        u"Latest entry 31-Mar-2025."_s);

  // A loss: "−" before the compact amount in the expense colour, and the net profit line tinted the same.
  reply = [](const Json& p) {
    Json a = statement(p);
    a["figures"]["net_profit"] = "-1234.56";
    return a;
  };
  s.retry();
  settled(s);
  // The sign is U+2212 put before the formatted absolute value, not a hyphen and not the "Dr" of
  // an accounting balance. Tone 1 marks a profit and 2 a loss.
  EXPECT_EQ(s.hero().amount, u"−"_s + OnbFmt::compact(1234.56));
  EXPECT_EQ(s.hero().tone, 2);
  EXPECT_EQ(row(s, "net_profit")->tone, 2);
  EXPECT_FALSE(s.hero().amount.contains(u"Dr"_s));
}

TEST_F(ProfitStatement, StatementCasesMoneyBarAndCards) {
  const std::pair<const char*, QString> money[] = {{"845.50", u"₹845.50"_s}, {"845", u"₹845"_s}, {"1234.56", OnbFmt::compact(1234.56)},
                                                   {"-845.50", u"−₹845.50"_s}, {"12 rupees", u"—"_s}, {"", u"—"_s}};
  // Amounts under a thousand keep their paise when there are any; larger ones take the compact
  // form. Text that isn't a number, even one that starts with digits such as "12 rupees", gives a
  // dash rather than 12 or zero.
  for (const auto& [text, shown] : money) EXPECT_EQ(profit_question::compact(QString::fromLatin1(text)), shown) << text;
  // The bar only for a share from 0 to 100.
  const std::pair<Json, std::optional<double>> shares[] = {{"-1", std::nullopt}, {"101", std::nullopt}, {"0", 0.0}, {"100", 1.0}, {nullptr, std::nullopt}};
  // Both ends count: 0 gives an empty bar and 100 a full one, as the fraction is the share divided
  // by 100. Shares outside the range hide the bar and are not clamped to it.
  for (const auto& [share, fraction] : shares) {
    SCOPED_TRACE(share.dump());
    reply = [share](const Json& p) {
      Json a = statement(p);
      a["common_size"][3]["percent_of_trade_income"] = share;
      return a;
    };
    ProfitQuestionScreenState s;
    open(s);
    EXPECT_EQ(s.hero().showBar, fraction.has_value());
    if (fraction) EXPECT_DOUBLE_EQ(s.hero().barFraction, *fraction);
  }
  // Not available, with and without a reason; other dates refused into the error card; no common size: "—".
  const std::pair<Json, QString> unavailable[] = {{"Books not synced.", u"Books not synced."_s},
                                                  {nullptr, u"Profit is not available for these dates."_s}};
  for (const auto& [reason, text] : unavailable) {
    reply = [reason](const Json& p) {
      Json r{{"state", "no_data"}, {"company_guid", kCompany}, {"from_date", p["from_date"]}, {"to_date", p["to_date"]}};
      if (!reason.is_null()) r["reason"] = reason;
      return r;
    };
    ProfitQuestionScreenState s;
    open(s);
    EXPECT_EQ(s.view(), ProfitQuestionScreenState::View::Unavailable);
    EXPECT_EQ(s.unavailableText(), text);
  }
  reply = [](const Json& p) {
    Json a = statement(p);
    a["to_date"] = "20250330";
    return a;
  };
  ProfitQuestionScreenState refused;
  open(refused);
  EXPECT_EQ(refused.view(), ProfitQuestionScreenState::View::Failed);
  reply = [](const Json& p) {
    Json a = statement(p);
    // Trade income has no figure of its own: without the common size the page shows dashes and
    // doesn't add up sales and direct income. The statement itself still opens.
    a.erase("common_size");
    return a;
  };
  ProfitQuestionScreenState bare;
  open(bare);
  ASSERT_EQ(bare.view(), ProfitQuestionScreenState::View::Statement);
  EXPECT_EQ(row(bare, "trade_income")->amount, u"—"_s);
  EXPECT_EQ(row(bare, "trade_income")->share, u"—%"_s);
  // A failed re-read drops the answer for the error card.
  reply = [](const Json&) -> Json { throw FormatError(u"broken"_s); };
  // `bare` is showing a good statement at this point, so this proves that a failed refresh does
  // not leave the old figures on screen.
  bare.retry();
  settled(bare);
  EXPECT_EQ(bare.view(), ProfitQuestionScreenState::View::Failed);
  EXPECT_FALSE(bare.answer());
}

TEST_F(ProfitStatement, StatementCasesOverlappingReadsAndAReadyAnswer) {
  // The first period's reply comes late: the second period's is the one shown.
  ScriptedRoute slow;
  CallRoutePtr delayed = makeCallRoute([](QString, Json p) -> QCoro::Task<Json> {
    // The read for April takes 300 ms and the later periods 20 ms, so replies come back in a
    // different order from the requests. The coroutine takes its parameters by value, so they live
    // in its frame across the wait.
    co_await QCoro::sleepFor(std::chrono::milliseconds(p["from_date"] == "20240401" ? 300 : 20));
    co_return statement(p);
  });
  ProfitQuestionScreenState s;
  s.open({{u"companyGuid"_s, QString::fromLatin1(kCompany)}, {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s},
          {u"call"_s, QVariant::fromValue(delayed)}});
  s.choosePeriod({{u"fromYmd"_s, u"20240501"_s}, {u"toYmd"_s, u"20250331"_s}});
  s.choosePeriod({{u"fromYmd"_s, u"20240601"_s}, {u"toYmd"_s, u"20250331"_s}});
  ASSERT_TRUE(settled(s));
  // Waits longer than the 300 ms of the first read. Without it the test would end before the late
  // reply could overwrite the answer, and could not notice it.
  QTest::qWait(400);
  ASSERT_TRUE(s.answer());
  EXPECT_EQ(s.answer()->at("from_date"), "20240601");
  // A ready answer shows without a read; a refresh reads.
  ProfitQuestionScreenState ready;
  open(ready, {{u"answer"_s, shared(statement(Json{{"from_date", "20240401"}, {"to_date", "20250331"}}))}});
  EXPECT_EQ(ready.view(), ProfitQuestionScreenState::View::Statement);
  EXPECT_TRUE(rpc.calls.empty());
  ready.retry();
  settled(ready);
  EXPECT_EQ(rpc.calls.size(), 1u);
  // The same period again reads nothing.
  ready.choosePeriod({{u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s}});
  EXPECT_EQ(rpc.calls.size(), 1u);
}

TEST_F(ProfitStatement, LevelCasesViewsAndChecks) {
  // Opens the page as the level view. The destination selects that view, and the defaults say
  // which level, field and measure it shows. `extra` is taken by value, so the inserted keys stay
  // out of the caller's map.
  const auto levelOpen = [this](ProfitQuestionScreenState& s, Json defaults, QVariantMap extra = {}) {
    extra.insert(u"destination"_s, u"built_profit_level"_s);
    extra.insert(u"defaults"_s, shared(defaults));
    open(s, extra);
  };
  const auto heads = [](const ProfitQuestionScreenState& s) {
    QStringList out;
    for (const ProfitLevelRow& r : s.levelRows()) out << r.head;
    return out;
  };
  // All levels with tax: net profit left out; without: both tax levels left out, the sentence once.
  ProfitQuestionScreenState withTax;
  levelOpen(withTax, {{"metric", "all"}});
  ASSERT_EQ(withTax.view(), ProfitQuestionScreenState::View::Levels);
  // Six levels arrive and five are shown, since with tax booked profit after tax and net profit
  // are the same 350.00. With no level picked, the first row, gross profit, is the selected one.
  EXPECT_EQ(heads(withTax), (QStringList{"gross_profit", "ebitda", "operating_profit", "profit_before_tax", "profit_after_tax"}));
  EXPECT_EQ(withTax.level().rowsNoTax, QString());
  EXPECT_EQ(withTax.level().title, u"Gross profit"_s);
  EXPECT_EQ(withTax.level().shareLine, u"50.00% of sales and direct income"_s);
  EXPECT_EQ(withTax.levelRows()[4].share, u"—"_s);  // a row without a share
  reply = [](const Json& p) { return statement(p, false); };
  ProfitQuestionScreenState noTax;
  levelOpen(noTax, {{"metric", "all"}});
  EXPECT_EQ(heads(noTax), (QStringList{"gross_profit", "ebitda", "operating_profit", "net_profit"}));
  EXPECT_EQ(noTax.level().rowsNoTax,
            u"No income tax is booked. PBT and PAT equal net profit, so the same figure is shown once."_s);
  // A picked level stays across a refresh.
  noTax.selectLevel(u"ebitda"_s);
  // The refresh brings a new answer, so the choice has to be carried over to its rows; EBITDA must
  // still be the selected one, at index 1.
  noTax.retry();
  settled(noTax);
  EXPECT_EQ(noTax.level().title, u"EBITDA"_s);
  EXPECT_EQ(noTax.level().openLabel, u"See what makes EBITDA ›"_s);
  EXPECT_TRUE(noTax.levelRows()[1].selected);
  // One level, profit after tax without tax: net profit's explanation, the sentence without the clause, the
  // net profit sheet.
  ProfitQuestionScreenState pat;
  // `reply` still returns false for the tax flag here, left over from the case above; resetting it
  // would change what this block and the percentage view check.
  levelOpen(pat, {{"metric", "profit_after_tax"}, {"field", "profit_after_tax"}});
  ASSERT_EQ(pat.view(), ProfitQuestionScreenState::View::Levels);
  EXPECT_EQ(pat.level().explanation, u"Net explained."_s);
  EXPECT_EQ(pat.level().noTax, u"No income tax is booked. PBT and PAT equal net profit."_s);
  EXPECT_EQ(pat.level().headline, u"₹350"_s);
  EXPECT_EQ(pat.selectedLine(), u"net_profit"_s);
  EXPECT_EQ(pat.sheet(pat.selectedLine()).value("title"), u"Net profit"_s);
  // A percentage view without a share.
  ProfitQuestionScreenState margin;
  levelOpen(margin, {{"metric", "profit_after_tax"}, {"field", "profit_after_tax"}, {"measure", "percentage"}});
  EXPECT_EQ(margin.level().title, u"Profit after tax margin"_s);
  // The null share of profit after tax counts as no margin; the 29.17 of net profit is not used
  // for it, though the amounts are equal.
  EXPECT_EQ(margin.level().headline, u"Unavailable"_s);
  EXPECT_EQ(margin.level().sub, u"Margin needs positive sales and direct income."_s);
  // Refused: another company's ready answer (without a read), five levels, a field not listed.
  Json other = statement(Json{{"from_date", "20240401"}, {"to_date", "20250331"}});
  other["company_guid"] = "someone-else";
  // Clears the calls of the screens opened above, so the empty list below proves that the foreign
  // answer was refused without a read.
  rpc.calls.clear();
  ProfitQuestionScreenState foreign;
  levelOpen(foreign, {{"metric", "all"}}, {{u"answer"_s, shared(other)}});
  EXPECT_EQ(foreign.view(), ProfitQuestionScreenState::View::Failed);
  EXPECT_TRUE(rpc.calls.empty());
  const Json broken[] = {Json{{"metric", "all"}}, Json{{"metric", "cash_profit"}, {"field", "cash_profit"}}};
  reply = [](const Json& p) {
    Json a = statement(p);
    if (p["from_date"] == "20240401") a["profit_levels"].erase(0);
    return a;
  };
  for (const Json& d : broken) {
    ProfitQuestionScreenState s;
    levelOpen(s, d);
    EXPECT_EQ(s.view(), ProfitQuestionScreenState::View::Failed) << d.dump();
  }
}

TEST_F(ProfitStatement, SheetCasesWorkingsLedgersAndReclassifiedRows) {
  const Json a = statement(Json{{"from_date", "20240401"}, {"to_date", "20250331"}});
  // Writes each working row as "sign|label|line it opens", so an empty last part means a row that
  // opens nothing. It reads `working` without a check, so use it on sheets that have one.
  const auto labels = [](const profit_sheet::Sheet& s) {
    QStringList out;
    for (const profit_sheet::WorkingRow& r : *s.working) out << r.sign + u"|"_s + r.label + u"|"_s + r.opens;
    return out;
  };
  // Net profit with and without income tax.
  const profit_sheet::Sheet pat = profit_sheet::build(a, u"net_profit"_s);
  EXPECT_EQ(pat.title, u"PAT · net profit"_s);
  EXPECT_EQ(labels(pat), (QStringList{u"|PBT|profit_before_tax"_s, u"−|Income tax|income_tax"_s, u"=|PAT (net profit)|"_s}));
  Json untaxed = a;
  untaxed["tax_booked_in_period"] = false;
  const profit_sheet::Sheet net = profit_sheet::build(untaxed, u"net_profit"_s);
  EXPECT_EQ(net.title, u"Net profit"_s);
  EXPECT_EQ(labels(net), (QStringList{u"|EBIT|operating_profit"_s, u"+|Other income|other_income"_s,
                                      u"−|Interest and bank charges|finance_cost"_s, u"=|Net profit|"_s}));
  EXPECT_FALSE(net.ledgers);
  EXPECT_EQ(net.definition, u"What is left after every expense and income tax: your net profit."_s);
  // Cost of sales: the stock rows open nothing; purchases opens a sheet with ledgers and no share.
  const profit_sheet::Sheet cos = profit_sheet::build(a, u"cost_of_sales"_s);
  EXPECT_EQ(labels(cos), (QStringList{u"|Opening stock|"_s, u"+|Purchases|purchases"_s, u"+|Direct expenses|direct_expenses"_s,
                                      u"−|Closing stock|"_s, u"=|Cost of sales|"_s}));
  const profit_sheet::Sheet purchases = profit_sheet::build(a, u"purchases"_s);
  EXPECT_FALSE(purchases.share);
  ASSERT_TRUE(purchases.ledgers);
  EXPECT_EQ(purchases.ledgers->size(), 1u);
  EXPECT_EQ(profit_sheet::toMap(purchases).value("ledgerHeading"), u"1 ledger"_s);
  // Titles and the finance note's two parts.
  EXPECT_EQ(profit_sheet::build(a, u"operating_profit"_s).title, u"EBIT · operating profit"_s);
  EXPECT_EQ(profit_sheet::build(a, u"trade_income"_s).title, u"Sales and direct income"_s);
  // Sheets write amounts in full with two decimals, where the statement's lines use the compact
  // form; 10.00 + 5.00 is the finance cost of 15.00.
  EXPECT_EQ(profit_sheet::build(a, u"finance_cost"_s).note, u"Interest ₹10.00 · bank and loan charges ₹5.00."_s);
  // No list: a ledger section of 0 ledgers; nine: all nine given, the view shows eight until "Show all 9".
  const QVariantMap other = profit_sheet::toMap(profit_sheet::build(a, u"other_income"_s));
  EXPECT_TRUE(other.value("hasLedgers").toBool());
  EXPECT_EQ(other.value("ledgerHeading"), u"0 ledgers"_s);
  Json nine = a;
  // The list doesn't exist yet: operator[] creates it as null and push_back turns that into an
  // array. Nine ledgers of 5.00 make up the 45.00 of income tax.
  for (int i = 0; i < 9; ++i) nine["lists"]["income_tax"].push_back(ledger("t-" + std::to_string(i), "Tax " + std::to_string(i), "5.00", "Taxes"));
  const QVariantMap tax = profit_sheet::toMap(profit_sheet::build(nine, u"income_tax"_s));
  EXPECT_EQ(tax.value("ledgerCount").toInt(), 9);
  EXPECT_EQ(tax.value("ledgerHeading"), u"9 ledgers"_s);
  // Only the last group under a ledger's name; a path without " > " whole; names in display case.
  EXPECT_EQ(profit_sheet::lastGroup(u"Indirect Expenses > Office Running"_s), u"Office Running"_s);
  EXPECT_EQ(profit_sheet::lastGroup(u"Taxes"_s), u"Taxes"_s);
  // Running expenses from the evidence, with the reclassified row opening the drill on its booked amount.
  const QVariantMap running = profit_sheet::toMap(profit_sheet::build(a, u"running_expenses"_s));
  const QVariantList rl = running.value("ledgers").toList();
  ASSERT_EQ(rl.size(), 2);
  EXPECT_EQ(rl[0].toMap().value("name"), u"Shop Rent"_s);
  EXPECT_EQ(rl[0].toMap().value("group"), u"Office Running"_s);
  EXPECT_EQ(running.value("share"), u"16.67% of sales and direct income"_s);
  const QVariantList adj = running.value("adjustments").toList();
  ASSERT_EQ(adj.size(), 1);
  EXPECT_EQ(adj[0].toMap().value("key"), u"profit-reclassification-x-1"_s);
  // An ASCII hyphen stands before the rupee sign here, where the hero's loss has U+2212; the two
  // formats are not interchangeable.
  EXPECT_EQ(adj[0].toMap().value("amount"), u"-₹12.50"_s);
  EXPECT_EQ(profit_sheet::adjustmentAmount("40"), u"₹40.00"_s);
  EXPECT_EQ(profit_sheet::adjustmentAmount("forty"), u"—"_s);
  EXPECT_TRUE(profit_sheet::toMap(profit_sheet::build(a, u"depreciation"_s)).value("adjustments").toList().isEmpty());
  ProfitQuestionScreenState s;
  open(s);
  s.openAdjustment(0);
  s.openLedger(u"running_expenses"_s, 1);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].first, ScreenIds::profitLedgerParties);
  // The drill gets booked_amount, not the -12.50 shown in the row.
  EXPECT_EQ(opened[0].second.value(u"expected"_s), u"40.00"_s);
  EXPECT_EQ(opened[0].second.value(u"ledgerGuid"_s), u"x-1"_s);
  EXPECT_EQ(opened[1].second.value(u"expected"_s), u"50.00"_s);
  EXPECT_EQ(opened[1].second.value(u"ledgerName"_s), u"Power"_s);
  EXPECT_FALSE(opened[1].second.contains(u"previousFromYmd"_s));
  EXPECT_EQ(profit_inputs::routeOf(opened[1].second.value(u"call"_s)), route);
}

}  // namespace profit_statement_test
