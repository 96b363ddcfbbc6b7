// The older analysis reports' decisions as tables: period labels and the period sheet, the six statement
// views, the group detail's texts and totals, the ledger's running balance, months and footer, and the two
// export documents read back.
#include "screens/analysis/group_detail_screen_state.h"
#include "screens/analysis/ledger_exports.h"
#include "screens/analysis/ledger_figures.h"
#include "screens/analysis/profit_loss_body.h"
#include "kits/statement_sheet/statement_sheet.h"
#include "screens/analysis/report_period.h"
#include "screens/analysis/statement_views.h"
#include "screens/analysis/stock_group_tree.h"
#include "screens/analysis/stock_summary_screen_state.h"
#include "tests/support/qt_print.h"
#include "tests/support/xlsx_read.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace analysis_tables_test {

namespace sv = statement_views;
using analysis_period::SheetEntry;

// Literals go through UTF-8 because the expected texts hold ₹, –, • and ⚠. A null QString equals
// an empty one in Qt, so a check against QString() accepts either.
QString s(const char* t) { return QString::fromUtf8(t); }

// Each case pins two answers for one pair of dates: the label shown and whether the pair is a full
// financial year, 1 April to 31 March. The same year is given as plain digits, with dashes and
// with a time, and must read alike in all three.
TEST(ReportPeriodCases, Labels) {
  const struct {
    const char* start;
    const char* end;
    const char* label;
    bool full;
  } cases[] = {
      {"20240401", "20250331", "FY 2024-25", true},
      {"2024-04-01", "2025-03-31", "FY 2024-25", true},
      {"2024-04-01T00:00:00", "2025-03-31T00:00:00Z", "FY 2024-25", true},
      {"20240201", "20240229", "Feb 2024", false},
      {"20240201", "20240228", "01-Feb-2024 – 28-Feb-2024", false},
      {"20990401", "21000331", "FY 2099-00", true},
      {"20240401", "20240515", "01-Apr-2024 – 15-May-2024", false},
      {"last year", "now", "last year – now", false},
      {"2024-13-45", "20250331", "2024-13-45 – 20250331", false},
      // Eight digits roll over as calendar arithmetic does: month 13 is January of the next year.
      {"20231301", "20240131", "Jan 2024", false},
  };
  // A label names a month when the pair covers it exactly: February 2024 has 29 days, so ending on
  // the 28th gives a range of days instead. If either date can't be read, both raw texts are
  // shown, which is why the readable end in the 2024-13-45 case also stays as 20250331. The short
  // year wraps at a century: 2099 to 2100 is "2099-00".
  for (const auto& c : cases) {
    const AnalysisPeriod p{s(c.start), s(c.end)};
    EXPECT_EQ(p.label(), s(c.label)) << c.start << " " << c.end;
    EXPECT_EQ(p.isFullFy(), c.full) << c.start << " " << c.end;
  }
  // January to March belong to the financial year that began the April before, so March 2025 is
  // still 2024-25 and April 2025 starts 2025-26. An unreadable start gives no label even though
  // the end date is good.
  EXPECT_EQ((AnalysisPeriod{s("20250315"), s("20250331")}).fyLabel(), s("FY 2024-25"));
  EXPECT_EQ((AnalysisPeriod{s("20250401"), s("20250430")}).fyLabel(), s("FY 2025-26"));
  EXPECT_EQ((AnalysisPeriod{s("20250110"), s("20250131")}).fyLabel(), s("FY 2024-25"));
  EXPECT_EQ((AnalysisPeriod{s("soon"), s("20250131")}).fyLabel(), QString());
  // parse and dayText are checked as a pair: text that is no date passes through both and ends as
  // an empty string, not as an error.
  EXPECT_EQ(analysis_period::dayText(AnalysisPeriod::parse(s("20250331"))), s("31 Mar 2025"));
  EXPECT_EQ(analysis_period::dayText(AnalysisPeriod::parse(s("later"))), QString());
}

// The number in each entry is the period's index in the list passed in, so a tap leads back to the
// right period although the sheet shows another order. Headings carry -1.
TEST(ReportPeriodCases, SheetOfFullYearsThenOtherPeriodsByYear) {
  const std::vector<AnalysisPeriod> periods{{s("20240401"), s("20240430")},
                                            {s("20230401"), s("20240331")},
                                            {s("20240401"), s("20250331")}};
  // The first full year in list order is preselected, here index 1, ahead of the April month at
  // index 0. "Current" and "Last" follow list order too, not the dates.
  EXPECT_EQ(analysis_period::initialSelection(periods), 1);
  const std::vector<SheetEntry> want{{true, s("FULL YEAR"), -1},
                                     {false, s("Current FY (FY 2023-24)"), 1},
                                     {false, s("Last FY (FY 2024-25)"), 2},
                                     {true, s("FY 2024-25"), -1},
                                     {false, s("Apr 2024"), 0}};
  EXPECT_EQ(analysis_period::sheetEntries(periods), want);

  // With no full year in the list, selection falls back to index 0 and the "FULL YEAR" heading is
  // left out. Months keep the order they came in: May, January, April, all under one year heading.
  const std::vector<AnalysisPeriod> partial{{s("20240501"), s("20240531")}, {s("20250101"), s("20250131")},
                                            {s("20240401"), s("20240430")}};
  EXPECT_EQ(analysis_period::initialSelection(partial), 0);
  const std::vector<SheetEntry> grouped{{true, s("FY 2024-25"), -1},
                                        {false, s("May 2024"), 0},
                                        {false, s("Jan 2025"), 1},
                                        {false, s("Apr 2024"), 2}};
  EXPECT_EQ(analysis_period::sheetEntries(partial), grouped);
  // An empty list selects nothing, which callers must tell apart from index 0.
  EXPECT_EQ(analysis_period::initialSelection({}), std::nullopt);
  EXPECT_TRUE(analysis_period::sheetEntries({}).empty());
}

// Builds one statement line. A negative amount is a debit and a positive one a credit, while debit
// and credit hold the gross movement. Left at 0, they make the views fall back on the sign of
// amount.
Report line(const char* name, double amount, double debit = 0, double credit = 0, bool sub = false) {
  Report r;
  r.name = s(name);
  r.amount = amount;
  r.debit = debit;
  r.credit = credit;
  r.isSub = sub;
  return r;
}

// Cash has no gross figures, so -500 becomes 500 on the debit side in both modes. Bank moved 1,000
// against 400: the closing form shows the net 600, and turnover shows both.
TEST(StatementViewCases, DebitAndCreditOfALineInBothModes) {
  const struct {
    Report line;
    sv::DrCr drCr;
    // nullopt means a blank column, which is not the same as a 0 figure. Suspense moved 250 each
    // way, so its closing columns are blank but its turnover columns both say 250.
    std::optional<double> closingLeft, closingRight, turnoverLeft, turnoverRight;
    const char* tableDebit;
    const char* tableCredit;
  } cases[] = {
      {line("Cash", -500), {500, 0}, 500, std::nullopt, 500, std::nullopt, "500.00", "–"},
      {line("Bank", 0, 1000, 400), {1000, 400}, 600, std::nullopt, 1000, 400, "1,000.00", "400.00"},
      {line("Suspense", 0, 250, 250), {250, 250}, std::nullopt, std::nullopt, 250, 250, "250.00", "250.00"},
      {line("Nil", 0), {0, 0}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "–", "–"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.name.toStdString());
    EXPECT_EQ(sv::drCr(c.line), c.drCr);
    const sv::TbTable t = sv::trialBalanceTable({c.line});
    EXPECT_EQ(t.rows[0].debit.text, s(c.tableDebit));
    EXPECT_EQ(t.rows[0].credit.text, s(c.tableCredit));
    // Copied by value because the statement is a temporary that is gone at the end of this line; a
    // reference into its rows could outlive it.
    const auto closing = sv::trialBalanceStatement({c.line}, false).section.rows()[0];
    EXPECT_EQ(closing.leftFigure(), c.closingLeft);
    EXPECT_EQ(closing.rightFigure(), c.closingRight);
    const auto turnover = sv::trialBalanceStatement({c.line}, true).section.rows()[0];
    EXPECT_EQ(turnover.leftFigure(), c.turnoverLeft);
    EXPECT_EQ(turnover.rightFigure(), c.turnoverRight);
  }
  // The second argument says whether the cell is in the debit column. An amount that rounds to
  // 0.00 is muted whichever column it is in, and a negative one gets neither side's colour.
  EXPECT_EQ(sv::amountCell(500, true).tone, sv::Tone::Debit);
  EXPECT_EQ(sv::amountCell(500, false).tone, sv::Tone::Credit);
  EXPECT_EQ(sv::amountCell(0.004, true).tone, sv::Tone::Muted);
  EXPECT_EQ(sv::amountCell(-3, true).tone, sv::Tone::Plain);
}

// The two forms report the same comparison differently: the table stays silent when the sides
// agree and shows a banner when they don't, while the statement has a sentence for both outcomes.
TEST(StatementViewCases, TrialBalanceAgreementAndItsBanner) {
  const sv::TbTable agree = sv::trialBalanceTable({line("A", -100.25), line("B", 100.25)});
  EXPECT_EQ(agree.banner, QString());
  const sv::SheetView ties = sv::trialBalanceStatement({line("A", -100.25), line("B", 100.25)}, false);
  EXPECT_EQ(ties.tieText(), s("The trial balance agrees at ₹100.25."));
  EXPECT_EQ(ties.footnote, s("Switch to turnover for the gross debit and credit behind each balance."));

  // 100.02 of debit against 100 of credit leaves 0.02. The table's banner gives the bare number,
  // and the statement's sentence puts ₹ before it.
  const sv::TbTable out = sv::trialBalanceTable({line("A", -100.02), line("B", 100)});
  EXPECT_EQ(out.banner, s("Trial Balance not matching! Difference: 0.02"));
  // These lines have no gross movement, so turnover mode works from their net amounts and finds
  // the same difference as the table.
  EXPECT_EQ(sv::trialBalanceStatement({line("A", -100.02), line("B", 100)}, true).tieText(), s("The trial balance is out by ₹0.02."));
  EXPECT_EQ(sv::trialBalanceStatement({}, true).footnote,
            s("Turnover is the gross movement in the period; the closing balance is the net of the two."));

  // No lines at all counts as agreement at zero: the totals are still formatted texts, never
  // blank.
  const sv::TbTable none = sv::trialBalanceTable({});
  EXPECT_TRUE(none.rows.empty());
  EXPECT_EQ(none.debitTotal, s("0.00"));
  EXPECT_EQ(none.creditTotal, s("0.00"));
  EXPECT_EQ(sv::trialBalanceStatement({}, false).tieText(), s("The trial balance agrees at ₹0.00."));
}

// The sign picks the side: zero and positive amounts are liabilities, negative ones are assets
// shown without their sign.
TEST(StatementViewCases, BalanceSheetSidesHighlightsAndDifference) {
  // The profit and loss line is written in lower case here, so its highlight must not depend on
  // capitals.
  const sv::BsPanels p = sv::balanceSheetPanels({line("profit & loss a/c", 50), line("Capital Account", 0),
                                                 line("Current Assets", -50.02)});
  // An ASSERT, because the lines after it index into this list and must not run if a row is
  // missing.
  ASSERT_EQ(p.liabilities.size(), 2u);
  EXPECT_EQ(p.liabilities[0].highlight, sv::BsHighlight::ProfitLoss);  // green even as the first row
  EXPECT_EQ(p.liabilities[1], (sv::BsRow{s("Capital Account"), s("₹0.00"), sv::BsHighlight::None}));
  EXPECT_EQ(p.assets[0], (sv::BsRow{s("Current Assets"), s("₹50.02"), sv::BsHighlight::First}));
  EXPECT_EQ(p.banner, s("Difference: ₹0.02"));
  EXPECT_EQ(sv::balanceSheetStatement({line("P", 50), line("A", -50.02)}).tieText(), s("The balance sheet is out by ₹0.02."));

  // With nothing on the assets side the total still reads ₹0.00, and the whole of the liabilities,
  // 1,200 + 300, is the difference.
  const sv::BsPanels positive = sv::balanceSheetPanels({line("Capital Account", 1200), line("Loans", 300)});
  EXPECT_TRUE(positive.assets.empty());
  EXPECT_EQ(positive.assetsTotal, s("₹0.00"));
  EXPECT_EQ(positive.banner, s("Difference: ₹1,500.00"));
  // The statement form leaves a zero line blank, whereas the panel above writes ₹0.00 for the same
  // account.
  const auto zero = sv::balanceSheetStatement({line("Capital Account", 0)}).section.rows()[0];
  EXPECT_TRUE(zero.isBlank());
  EXPECT_EQ(sv::balanceSheetStatement({}).tieText(), s("Both sides balance at ₹0.00."));
  EXPECT_EQ(sv::balanceSheetPanels({}).banner, QString());
}

// Positive lines are income and negative ones expenses. The smaller side gets a balancing line, so
// both sides end on the same total: sales of 1,000 against purchases of 600 add "Nett Profit
// 400.00" to the expenses. Equal sides get no balancing line, though the card still reports a net
// profit of ₹0.00.
TEST(StatementViewCases, ProfitAndLossBalancingLineAndResultCard) {
  const struct {
    std::vector<Report> lines;
    const char* expenses;  // the side's rows, joined
    const char* income;
    // One expected total serves both sides, since the balancing line makes them equal.
    const char* total;
    const char* label;
    const char* amount;
  } cases[] = {
      {{line("Sales", 1000), line("Purchase", -600)}, "Purchase 600.00|Nett Profit 400.00", "Sales 1,000.00", "1,000.00",
       "Net Profit", "₹400.00"},
      {{line("Sales", 600), line("Purchase", -1000)}, "Purchase 1,000.00", "Sales 600.00|Nett Loss 400.00", "1,000.00",
       "Net Loss", "₹400.00"},
      {{line("Sales", 600), line("Purchase", -600)}, "Purchase 600.00", "Sales 600.00", "600.00", "Net Profit", "₹0.00"},
      {{line("Rent", -250)}, "Rent 250.00", "Nett Loss 250.00", "250.00", "Net Loss", "₹250.00"},
      {{line("Nil", 0)}, "", "Nil 0.00", "0.00", "Net Profit", "₹0.00"},
  };
  // Joining a side into one text checks the number of rows, their order and their wording at once.
  // An empty side joins to an empty text.
  const auto joined = [](const std::vector<sv::PlRow>& rows) {
    QStringList out;
    for (const auto& r : rows) out << r.name + u' ' + r.amount;
    return out.join(u'|');
  };
  for (const auto& c : cases) {
    const sv::PlTwoSided two = sv::profitLossTwoSided(c.lines);
    EXPECT_EQ(joined(two.expenses), s(c.expenses));
    EXPECT_EQ(joined(two.income), s(c.income));
    EXPECT_EQ(two.expensesTotal, s(c.total));
    EXPECT_EQ(two.incomeTotal, s(c.total));
    // The card says "Net" where the balancing line above says "Nett", so the two wordings are
    // compared separately.
    const sv::PlPanels panels = sv::profitLossPanels(c.lines);
    EXPECT_EQ(panels.resultLabel, s(c.label));
    EXPECT_EQ(panels.resultAmount, s(c.amount));
  }
  // A zero line is income on the wide form and in no panel of the narrow one.
  EXPECT_TRUE(sv::profitLossPanels({line("Nil", 0)}).income.empty());
}

// A sub line is already contained in its parent's amount. If "Inside" stayed in, its 40 would be
// counted twice and the totals of 100 and 100 would no longer agree, so visibleLines has to run
// before the table is built.
TEST(StatementViewCases, SubLinesAndWidth) {
  const std::vector<Report> shown = sv::visibleLines({line("Capital", 100), line("Inside", 40, 0, 0, true), line("Cash", -100)});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(sv::trialBalanceTable(shown).banner, QString());
  // 600 itself is wide, so the switch of form happens between 599 and 600.
  EXPECT_FALSE(sv::isWide(599));
  EXPECT_TRUE(sv::isWide(600));
}

// The parameter type makes each braced element one Json row, so a single object arrives as a list
// of one.
QList<Json> ledgers(std::initializer_list<Json> rows) { return QList<Json>(rows); }

// Negative balances are Dr and positive ones Cr. The suffix depends on what is left at two
// decimals: 0.007 shows as "0.01 Cr", but 0.004 shows as "0.00" and so has no side.
TEST(GroupDetailCases, TextsAndTotals) {
  using namespace group_figures;
  const struct {
    double value;
    const char* balance;
  } balances[] = {{-1500, "1,500.00 Dr"}, {2000, "2,000.00 Cr"}, {0.004, "0.00"}, {0.007, "0.01 Cr"}, {-0.004, "0.00"}};
  for (const auto& b : balances) EXPECT_EQ(formatBalance(b.value), s(b.balance)) << b.value;
  // Plain amounts keep their minus sign and take no Dr or Cr. Digits are grouped the Indian way,
  // in threes and then in twos.
  EXPECT_EQ(formatAmount(-20), s("-20.00"));
  EXPECT_EQ(formatAmount(1234567.5), s("12,34,567.50"));

  // A total over no ledgers is still a full row, with its count in the name and zero figures.
  const GroupLedgerRow none = totalOf({});
  EXPECT_EQ(none.name, s("Total (0 ledgers)"));
  EXPECT_EQ(none.opening, s("0.00"));
  EXPECT_EQ(none.closing, s("0.00"));
  // The count's wording has no singular form. The reply leaves out the debit and the opening
  // balance, and a missing figure reads as zero.
  const std::vector<GroupLedger> one = ledgersOf(ledgers({Json{{"ledger_name", "Cash"}, {"credit_total", 5}}}));
  EXPECT_EQ(totalOf(one).name, s("Total (1 ledgers)"));
  EXPECT_EQ(rowOf(one[0], 0).debit, s("0.00"));  // a missing debit

  // Openings are added with their signs before the side is chosen: 1000 - 1500 = -500, shown as
  // "500.00 Dr". A negative debit total is shown as it came, not moved to the credit side.
  const std::vector<GroupLedger> two = ledgersOf(ledgers({Json{{"ledger_name", "A"}, {"opening_balance", 1000}, {"debit_total", -20}},
                                                          Json{{"ledger_name", "B"}, {"opening_balance", -1500}}}));
  EXPECT_EQ(totalOf(two).opening, s("500.00 Dr"));
  EXPECT_EQ(rowOf(two[0], 0).debit, s("-20.00"));
  // A figure that is present but is text is refused, unlike one that is absent, and so is a ledger
  // without a name. Reading "1,000" as 0 would give a wrong total without any sign of it.
  EXPECT_THROW(ledgersOf(ledgers({Json{{"ledger_name", "A"}, {"opening_balance", "1,000"}}})), std::exception);
  EXPECT_THROW(ledgersOf(ledgers({Json{{"opening_balance", 5}}})), std::exception);
}

// The guid is made from the date, so two vouchers built with the same date share one.
Json voucher(const char* date, double debit, double credit) {
  return Json{{"date", date}, {"debit", debit}, {"credit", credit}, {"voucher_guid", std::string("g-") + date}};
}

// A debit lowers the running balance and a credit raises it: 1000 - 300 = 700, then 700 + 50 =
// 750. Each voucher stores the balance after itself, so the order of the list matters.
TEST(LedgerDetailCases, RunningBalanceMonthsAndFooter) {
  using namespace ledger_figures;
  const std::vector<LedgerVoucher> two = withBalances(1000, {voucher("20240405", 300, 0), voucher("20240406", 0, 50)});
  EXPECT_DOUBLE_EQ(two[0].balance, 700);
  EXPECT_DOUBLE_EQ(two[1].balance, 750);
  // Closing is the last voucher's stored balance. The opening is already part of that figure and
  // must not be added again.
  EXPECT_EQ(formatBalance(closing(two, 1000)), s("₹750.00 Cr"));
  EXPECT_EQ(formatBalance(-5000), s("₹5,000.00 Dr"));
  EXPECT_EQ(formatBalance(0.004), s("₹0.00"));
  EXPECT_EQ(formatBalance(1234567.891), s("₹12,34,567.89 Cr"));
  EXPECT_EQ(formatAmount(-2500.5), s("-₹2,500.50"));
  EXPECT_EQ(formatAmount(100000), s("₹1,00,000.00"));

  // April, March, April: April first with both of its vouchers; a short date in no month but in the footer.
  const std::vector<LedgerVoucher> mixed = withBalances(0, {voucher("20240410", 100, 0), voucher("20240315", 0, 40),
                                                            voucher("20240420", 0, 10), voucher("2024", 5, 0)});
  // Months are keyed by the first six digits of the date and stand in order of first appearance.
  // The balances run -100, -60, -50, -55. A month closes on its last voucher in the list, so April
  // ends at -50 although March's voucher lies between its two.
  const std::vector<MonthRow> months = monthSummary(mixed);
  ASSERT_EQ(months.size(), 2u);
  EXPECT_EQ(months[0], (MonthRow{s("202404"), 2, 100, 10, -50}));
  EXPECT_EQ(months[1], (MonthRow{s("202403"), 1, 0, 40, -60}));
  EXPECT_EQ(monthName(s("202404")), s("Apr 2024"));
  // A month number outside the calendar keeps its year and shows question marks, and a key too
  // short to hold a month is returned unchanged.
  EXPECT_EQ(monthName(s("202413")), s("?? 2024"));
  EXPECT_EQ(monthName(s("2024")), s("2024"));
  // The whole list adds up to debits of 105, including the 5 of the voucher dated "2024" that no
  // month holds. Choosing April leaves two vouchers and April's own closing of -50. Without
  // vouchers the closing is the opening, 1000.
  EXPECT_EQ(footer(mixed, std::nullopt, 0), (Footer{4, 105, 50, -55}));
  EXPECT_EQ(footer(mixed, s("202404"), 0), (Footer{2, 100, 10, -50}));
  EXPECT_EQ(footer({}, std::nullopt, 1000), (Footer{0, 0, 0, 1000}));
  // A voucher whose date is too short to name a month makes no row of its own, so the summary can
  // be empty while the ledger is not.
  EXPECT_TRUE(monthSummary(withBalances(0, {voucher("2024", 1, 0)})).empty());

  // Particulars made of spaces count as missing, so the trimmed narration is shown instead. The
  // badge counts the entries beyond the one shown, 3 - 1 = 2, and appears only when the
  // particulars themselves are on display.
  LedgerVoucher v;
  v.particulars = s("   ");
  v.narration = s("  paid rent  ");
  v.particularsCount = 3;
  EXPECT_EQ(particularsText(v), s("paid rent"));
  EXPECT_EQ(particularsBadge(v), QString());
  v.particulars = s("Cash");
  EXPECT_EQ(particularsBadge(v), s("+2"));
  EXPECT_EQ(particularsText(LedgerVoucher{}), s("-"));
  // Reading is strict about particulars, where a number throws, but a voucher number may arrive as
  // a number and is turned into text.
  EXPECT_THROW(withBalances(0, {Json{{"particulars", 5}}}), std::exception);
  EXPECT_EQ(withBalances(0, {Json{{"voucher_number", 17}}})[0].voucherNumber, s("17"));
}

// Builds an export input with a fixed company and period. The vouchers already carry their running
// balances, so opening has to be the figure withBalances was given, or the exported opening would
// not lead to the exported balances.
LedgerExportInput input(std::vector<LedgerVoucher> vouchers, double opening = 1000, const char* ledger = "ABC & Co.") {
  return {s("ABC & Co."), s(ledger), s("20240401"), s("20250331"), opening, std::move(vouchers)};
}

// The whole document is compared as one text, so indentation, element order and the lack of a
// final line break are all fixed here.
TEST(LedgerExportCases, XmlByteForByte) {
  // The first narration has outer spaces and a line break, which must shrink to single spaces. The
  // second has a tab, "]]>", control characters and U+0085. The controls 0x01 and 0x1F are not
  // allowed in XML 1.0 and must vanish without leaving a double space behind.
  std::vector<LedgerVoucher> vs = ledger_figures::withBalances(
      1000, {Json{{"date", "20240405"}, {"voucher_type", "Payment"}, {"voucher_number", 12}, {"particulars", " Rent <Office> "},
                  {"narration", "  first line\n   second line  "}, {"debit", 300}, {"voucher_guid", "g-1"}},
             Json{{"date", "20240406"}, {"narration", "tab\there ]]> \x01\x1f bell \u0085x\u0090"}, {"credit", 50},
                  {"voucher_guid", ""}}});
  // Figures have two decimals with no ₹ and no grouping. ">" is left alone in "<Office>" but
  // escaped after "]]", a sequence XML forbids in text. Blank fields are written as empty
  // elements, except the guid, whose element is left out for the second voucher.
  const QString want = s(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<LEDGER>\n"
      "  <COMPANY>ABC &amp; Co.</COMPANY>\n"
      "  <LEDGERNAME>ABC &amp; Co.</LEDGERNAME>\n"
      "  <FROMDATE>20240401</FROMDATE>\n"
      "  <TODATE>20250331</TODATE>\n"
      "  <OPENINGBALANCE>1000.00</OPENINGBALANCE>\n"
      "  <CLOSINGBALANCE>750.00</CLOSINGBALANCE>\n"
      "  <TOTALDEBIT>300.00</TOTALDEBIT>\n"
      "  <TOTALCREDIT>50.00</TOTALCREDIT>\n"
      "  <TXNCOUNT>2</TXNCOUNT>\n"
      "  <TRANSACTIONS>\n"
      "    <VOUCHER>\n"
      "      <DATE>20240405</DATE>\n"
      "      <VOUCHERTYPE>Payment</VOUCHERTYPE>\n"
      "      <VOUCHERNUMBER>12</VOUCHERNUMBER>\n"
      "      <PARTICULARS>Rent &lt;Office></PARTICULARS>\n"
      "      <NARRATION>first line second line</NARRATION>\n"
      "      <DEBIT>300.00</DEBIT>\n"
      "      <CREDIT>0.00</CREDIT>\n"
      "      <BALANCE>700.00</BALANCE>\n"
      "      <VOUCHERGUID>g-1</VOUCHERGUID>\n"
      "    </VOUCHER>\n"
      "    <VOUCHER>\n"
      "      <DATE>20240406</DATE>\n"
      "      <VOUCHERTYPE></VOUCHERTYPE>\n"
      "      <VOUCHERNUMBER></VOUCHERNUMBER>\n"
      "      <PARTICULARS></PARTICULARS>\n"
      "      <NARRATION>tab here ]]&gt; bell x&#144;</NARRATION>\n"
      "      <DEBIT>0.00</DEBIT>\n"
      "      <CREDIT>50.00</CREDIT>\n"
      "      <BALANCE>750.00</BALANCE>\n"
      "    </VOUCHER>\n"
      "  </TRANSACTIONS>\n"
      "</LEDGER>");
  EXPECT_EQ(ledger_exports::buildXml(input(vs)), want);
  // Each character of the ledger name that can't stay becomes one underscore: the space, "&" and
  // space of "ABC & Co." give three, and the full stop gives one, which is followed by the
  // underscore before the dates.
  EXPECT_EQ(ledger_exports::xmlFileName(input(vs)), s("ABC___Co__20240401_20250331.xml"));

  // With no vouchers the closing repeats the opening, minus sign included, and the transactions
  // shrink to a single self-closed element.
  const QString empty = ledger_exports::buildXml(input({}, -5000, "Cash"));
  EXPECT_TRUE(empty.contains(s("  <OPENINGBALANCE>-5000.00</OPENINGBALANCE>\n  <CLOSINGBALANCE>-5000.00</CLOSINGBALANCE>")));
  EXPECT_TRUE(empty.contains(s("<TXNCOUNT>0</TXNCOUNT>\n  <TRANSACTIONS/>\n</LEDGER>")));
  EXPECT_TRUE(empty.endsWith(s("</LEDGER>")));
  EXPECT_EQ(ledger_exports::shareSubject(input({}, 0, "Cash")), s("Cash — Ledger (01-Apr-2024 to 31-Mar-2025)"));
}

// The workbook is built in memory and read back through the test's own reader, so the checks are
// on cell values and styles, not on file bytes.
TEST(LedgerExportCases, WorkbookReadBackCellByCell) {
  // The first voucher has no particulars key and the second has an empty one. This matters: an
  // absent key lets the narration stand in, an empty text does not. The second date is no date, so
  // it is carried over trimmed.
  std::vector<LedgerVoucher> vs = ledger_figures::withBalances(
      1000, {Json{{"date", "20240405"}, {"voucher_type", "Payment"}, {"voucher_number", "P/1"}, {"narration", "  rent "}, {"debit", 300}},
             Json{{"date", " soon "}, {"particulars", ""}, {"narration", "kept out"}, {"credit", 50}}});
  const LedgerExportInput in = input(vs, 1000, "Cash");
  EXPECT_EQ(ledger_exports::workbookFileName(in), s("Cash_20240401_20250331.xlsx"));
  const xlsx_read::Book book = xlsx_read::read(ledger_exports::buildWorkbook(in));
  // Stops here if the file can't be read, since the sheet is indexed next.
  ASSERT_EQ(book.error, QString());
  ASSERT_EQ(book.sheets.size(), 1);
  const xlsx_read::Sheet& sh = book.sheets[0];
  EXPECT_EQ(sh.name, s("Ledger"));
  EXPECT_EQ(sh.textAt(s("A1")), s("ABC & Co."));
  EXPECT_TRUE(sh.at(s("A1"))->style.bold);
  EXPECT_DOUBLE_EQ(sh.at(s("A1"))->style.size, 13);
  EXPECT_DOUBLE_EQ(sh.at(s("A2"))->style.size, 11);
  EXPECT_EQ(sh.textAt(s("A3")), s("Period: 01-Apr-2024 to 31-Mar-2025"));
  EXPECT_EQ(sh.textAt(s("A4")), s("Opening balance"));
  // Balances are checked as numbers because the cells must hold figures a spreadsheet can add up,
  // not formatted texts.
  EXPECT_DOUBLE_EQ(sh.at(s("B4"))->number, 1000);
  EXPECT_DOUBLE_EQ(sh.at(s("B5"))->number, 750);
  // Row 7 holds the headings, one per column from A to G, and vouchers start at row 8.
  const char* heads[] = {"Date", "Particulars", "Vch Type", "Vch No.", "Debit", "Credit", "Balance"};
  for (int c = 0; c < 7; ++c) {
    const xlsx_read::Cell* cell = sh.at(xlsx_read::columnName(c) + u'7');
    // The pointer is used on the lines that follow, so a missing heading has to end the test at
    // this point.
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->text, s(heads[c]));
    EXPECT_TRUE(cell->style.bold);
    EXPECT_EQ(cell->style.fill, QColor(0x1A, 0x6F, 0xD8));
    EXPECT_EQ(cell->style.fontColor, QColor(0xFF, 0xFF, 0xFF));
  }
  EXPECT_EQ(sh.textAt(s("A8")), s("05-Apr-2024"));
  EXPECT_EQ(sh.textAt(s("B8")), s("rent"));  // no particulars: the narration
  EXPECT_EQ(sh.textAt(s("D8")), s("P/1"));
  // Column G carries the stored running balance, 1000 - 300 = 700.
  EXPECT_DOUBLE_EQ(sh.at(s("G8"))->number, 700);
  EXPECT_EQ(sh.textAt(s("A9")), s("soon"));
  EXPECT_EQ(sh.textAt(s("B9")), QString());  // empty particulars stay empty
  EXPECT_EQ(sh.textAt(s("D9")), QString());
  EXPECT_DOUBLE_EQ(sh.at(s("F9"))->number, 50);
  // The total stands right below the last voucher: two vouchers fill rows 8 and 9, so it is on row
  // 10. Its balance column holds the closing, 750, not a sum of the balances above.
  EXPECT_EQ(sh.textAt(s("A10")), s("Total (2 txns)"));
  EXPECT_EQ(sh.at(s("A10"))->style.fill, QColor(0xF3, 0xF4, 0xF6));
  EXPECT_DOUBLE_EQ(sh.at(s("E10"))->number, 300);
  EXPECT_DOUBLE_EQ(sh.at(s("F10"))->number, 50);
  EXPECT_DOUBLE_EQ(sh.at(s("G10"))->number, 750);
  // at gives a null pointer for a cell that was never written. Apart from its label, the total row
  // leaves the text columns out altogether.
  EXPECT_EQ(sh.at(s("B10")), nullptr);
  const double widths[] = {12, 32, 18, 16, 14, 14, 16};
  // value gives a default for a column without a width, so a missing one fails the comparison. The
  // tolerance allows for rounding in how widths are stored.
  for (int c = 0; c < 7; ++c) EXPECT_NEAR(sh.widths.value(c), widths[c], 0.01) << c;

  // Without vouchers the total moves up to row 8, directly under the headings, and both closing
  // figures equal the opening.
  const xlsx_read::Book none = xlsx_read::read(ledger_exports::buildWorkbook(input({}, -5000, "Cash")));
  const xlsx_read::Sheet& e = none.sheets[0];
  EXPECT_EQ(e.textAt(s("A8")), s("Total (0 txns)"));
  EXPECT_DOUBLE_EQ(e.at(s("G8"))->number, -5000);
  EXPECT_DOUBLE_EQ(e.at(s("B5"))->number, -5000);
}

// Takes the parent before the figures and the unit last so that the unit can default. The struct
// is filled by position, so a change in its field order has to be followed here.
StockItemInfo item(const char* name, const char* parent, double qty, double value, const char* unit = "Nos") {
  return StockItemInfo{s(name), s(unit), s(parent), 0, qty, value};
}
StockGroupRecord group(const char* name, const char* parent) { return {s(name), s(parent), {}}; }
// Names are taken in list order, so comparing them checks the sort order as well as the members.
QStringList namesOf(const QList<StockGroupRecord>& gs) {
  QStringList out;
  for (const auto& g : gs) out << g.name;
  return out;
}
QStringList namesOf(const QList<StockItemInfo>& is) {
  QStringList out;
  for (const auto& i : is) out << i.itemName;
  return out;
}

// Covers what the tree does with awkward input: negligible items, missing or unknown parents, a
// nameless group, groups that are each other's parent, and a value that is not a number.
TEST(StockTreeCases, NearZeroItemsTopLevelAndLoops) {
  StockGroupTree t;
  t.rebuild({item("Dust", "A", 0.004, -0.003), item("Pin", "A", 0, 0.01), item("Nut", "A", -2, 0),
             item("Loose", "", 1, 7), item("Stray", "Nowhere", 1, 3), item("Looped", "L1", 1, 100), item("Odd", "A", 1, NAN)},
            {group("A", "Primary"), group("B", ""), group("C", "Unknown"), group("", "A"), group("L1", "L2"), group("L2", "L1")});
  // 0.004 with -0.003 goes; 0 with 0.01 and -2 with 0 stay; a figure that is not a number is never near zero.
  EXPECT_EQ(namesOf(t.itemsByGroup().value(s("A"))), (QStringList{s("Pin"), s("Nut"), s("Odd")}));
  // An item with no parent and one whose parent is not among the groups end in the same place, so
  // neither is lost.
  EXPECT_EQ(namesOf(t.ungroupedItems()), (QStringList{s("Loose"), s("Stray")}));
  // Seven items went in and Dust was dropped. The looped item still counts here although no path
  // from the top leads to it.
  EXPECT_EQ(t.allItems().size(), 6);
  // "Primary", empty and unknown parents stand at the top; a nameless group nowhere; a loop is unreachable.
  QStringList top = namesOf(t.rootGroups());
  // Root groups come ordered by value, but A's value is NaN, which compares as neither larger nor
  // smaller than anything. Sorting by name keeps the check from depending on where A lands.
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (QStringList{s("A"), s("B"), s("C")}));
  EXPECT_FALSE(t.groupNames().contains(QString()));
  // The loop's walk ends: a group met twice counts as empty, so its one item is counted once.
  EXPECT_DOUBLE_EQ(t.subtreeValue(s("L1")) + t.subtreeValue(s("L2")), 100);
  // The sum is asserted, not the two parts, so the test does not fix which group of the loop is
  // credited with the item.
  EXPECT_EQ(t.subtreeItemCount(s("L1")) + t.subtreeItemCount(s("L2")), 1);
  // Its items still count at the top (the NaN value makes that total NaN, as the sum of the books would).
  StockGroupTree clean;
  // The same loop without the NaN item, so that the total can be compared: 100 from the loop plus
  // 7 ungrouped, although no group is shown at the top.
  clean.rebuild({item("Looped", "L1", 1, 100), item("Loose", "", 1, 7)}, {group("L1", "L2"), group("L2", "L1")});
  EXPECT_TRUE(clean.rootGroups().isEmpty());
  EXPECT_DOUBLE_EQ(clean.currentTotalValue(), 107);
}

// Nested groups with mixed, single and blank units, so that each figure has to be gathered from
// the whole subtree, not just from the group's own items.
TEST(StockTreeCases, FiguresUnitsCountsAndOrder) {
  StockGroupTree t;
  t.rebuild({item("Bolt", "Fasteners", 10, 100, "Nos"), item("Wire", "Fasteners", 5, 50, " Kgs "), item("Nail", "Small", -1, 10, "Nos"),
             item("Paint", "Finishes", 10, 2000, "Ltr"), item("Brush", "Finishes", -3, 30, "Ltr"), item("Tape", "Bare", 2, 5, "")},
            {group("Hardware", "Primary"), group("Fasteners", "Hardware"), group("Small", "Fasteners"), group("Finishes", ""),
             group("Bare", "")});
  // Sorted by subtree value, largest first.
  EXPECT_EQ(namesOf(t.rootGroups()), (QStringList{s("Finishes"), s("Hardware"), s("Bare")}));
  struct Row {
    const char* group;
    double qty;
    // The number of different units in the subtree. Tape's blank unit is not counted, so Bare has
    // 0 and its quantity is shown without a unit.
    int units;
    int items;
    // True when some item in the subtree is below zero, even if the sum is not: Finishes is 10 - 3
    // = 7 and still true.
    bool negative;
    const char* countLine;
    const char* qtyCell;
    const char* phoneLine;
  };
  const Row rows[] = {
      {"Finishes", 7, 1, 2, true, "2 items", "7.00", "2 items • 7.00 Ltr"},
      {"Hardware", 14, 2, 3, true, "3 items • has sub-groups", "⚠ mixed", "3 items • ⚠ mixed units"},
      {"Bare", 2, 0, 1, false, "1 item", "2.00", "1 item • 2.00"},
  };
  // The rows are taken while the tree is at its top. They are a copy, so they can still be checked
  // after the tree is drilled into or rebuilt.
  std::vector<StockLevelRow> level = stock_summary::levelRows(t);
  ASSERT_EQ(level.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.group);
    EXPECT_EQ(level[i].label, s(r.group));
    EXPECT_DOUBLE_EQ(t.subtreeQty(s(r.group)), r.qty);
    EXPECT_EQ(t.subtreeUnits(s(r.group)).size(), r.units);
    EXPECT_EQ(t.subtreeItemCount(s(r.group)), r.items);
    EXPECT_EQ(t.subtreeHasNegativeQty(s(r.group)), r.negative);
    EXPECT_EQ(level[i].countLine, s(r.countLine));
    // Hardware adds up to 14, but over two units, so the cell says "mixed" in place of the number.
    // The warning sign is added because one of its items is negative. Finishes has a negative item
    // too, yet with a single unit the plain sum is shown.
    EXPECT_EQ(level[i].qty, s(r.qtyCell));
    EXPECT_EQ(level[i].phoneLine, s(r.phoneLine));
  }
  // Mixed units without a negative read plainly; +10 and -3 of one unit add up.
  StockGroupTree m;
  m.rebuild({item("A", "G", 10, 1, "Nos"), item("B", "G", 5, 1, "Kgs")}, {group("G", "")});
  EXPECT_EQ(stock_summary::levelRows(m)[0].qty, s("mixed"));
  EXPECT_EQ(stock_summary::levelRows(m)[0].qtyTone, s("muted"));
  EXPECT_EQ(stock_summary::levelRows(m)[0].phoneLine, s("2 items • mixed units"));
  // The tone follows what the cell shows: the 7.00 of Finishes is ordinary text despite its
  // negative item, while Hardware's warning is marked as negative.
  EXPECT_EQ(level[0].qtyTone, s("text"));
  EXPECT_EQ(level[1].qtyTone, s("negative"));

  // Drilling, crumbs, the level's items, and a path trimmed after a refresh that lost its group.
  t.drillInto(s("Hardware"));
  t.drillInto(s("Fasteners"));
  // Sub-groups and items are those directly at the current level, but the total below covers
  // everything underneath: 100 + 50 from the items here and 10 from Small.
  EXPECT_EQ(namesOf(t.currentSubGroups()), QStringList{s("Small")});
  EXPECT_EQ(namesOf(t.currentItems()), (QStringList{s("Bolt"), s("Wire")}));
  EXPECT_DOUBLE_EQ(t.currentTotalValue(), 160);
  QStringList crumbs;
  // Packs each crumb into one text: its index, a star if it is the last, and its label. The top
  // level has index -1 because it is not part of the path.
  for (const StockCrumb& c : stock_summary::crumbs(t)) crumbs << QString::number(c.index) + (c.last ? s("*") : QString()) + c.label;
  EXPECT_EQ(crumbs, (QStringList{s("-1All Groups"), s("0Hardware"), s("1*Fasteners")}));
  // Jumping to a crumb keeps the path up to and including that index, so 0 leaves one group.
  t.jumpToCrumb(0);
  EXPECT_EQ(t.path(), QStringList{s("Hardware")});
  t.drillInto(s("Fasteners"));
  // A rebuild keeps the user's place as far as it still exists: Hardware is there, Fasteners is
  // not, so the path is cut back to Hardware.
  t.rebuild({}, {group("Hardware", "")});
  EXPECT_EQ(t.path(), QStringList{s("Hardware")});
  // back reports whether there was a level to leave. The first call empties the path and the
  // second has nothing to do, which tells a caller that the step back was not used up here.
  EXPECT_TRUE(t.back());
  EXPECT_FALSE(t.back());
  // The ungrouped level is reached by a reserved key that matches no group record, so trimming by
  // group name would wrongly throw the user out of it on each rebuild.
  t.drillInto(StockGroupTree::kUngrouped);
  t.rebuild({item("Loose", "", 1, 9)}, {});
  EXPECT_EQ(t.path(), QStringList{StockGroupTree::kUngrouped}) << "the reserved key is never trimmed";
  EXPECT_EQ(StockGroupTree::groupLabel(StockGroupTree::kUngrouped), s("Ungrouped (no group)"));
}

TEST(StockTreeCases, AmountsMonthsAndFinancialYears) {
  // The minus sign comes from the value before rounding: -0.004 is below zero and reads "-0.00",
  // while negative zero is not below zero and reads "0.00". Rounding comes before grouping, so
  // 999.999 gains its comma.
  const std::pair<double, const char*> amounts[] = {{1234567.891, "12,34,567.89"}, {-0.004, "-0.00"}, {0.0, "0.00"},
                                                    {-0.0, "0.00"}, {-1234.5, "-1,234.50"}, {999.999, "1,000.00"}};
  for (const auto& [v, text] : amounts) EXPECT_EQ(StockGroupTree::formatAmount(v), s(text)) << v;
  // Seven digits are no date, so the text is returned as it is and has no year label. Month 13 has
  // no name, which leaves the space before the year, but it still falls in the year begun that
  // April.
  const std::tuple<const char*, const char*, const char*> months[] = {
      {"20250331", "Mar 2025", "FY 2024-25"}, {"20250430", "Apr 2025", "FY 2025-26"}, {"2025033", "2025033", ""},
      {"20251331", " 2025", "FY 2025-26"},    {"99990131", "Jan 9999", "FY 9998-99"}};
  for (const auto& [m, label, fy] : months) {
    EXPECT_EQ(stock_summary::monthLabel(s(m)), s(label)) << m;
    EXPECT_EQ(stock_summary::fyLabel(s(m)), s(fy)) << m;
  }
  // On 15 February 2026 the current financial year is 2025-26, and the picker offers it and the
  // one before. March 2024 belongs to 2023-24 and is left out. Months keep their given order, and
  // 31 March 2026 is offered although it lies ahead of that day.
  const QStringList available{s("20260331"), s("20250430"), s("20240430"), s("20240331"), s("20260228")};
  const auto sections = stock_summary::pickerSections(available, QDate(2026, 2, 15));
  ASSERT_EQ(sections.size(), 2);
  EXPECT_EQ(sections[0].label, s("FY 2025-26"));
  EXPECT_EQ(sections[0].months, (QStringList{s("20260331"), s("20250430"), s("20260228")}));
  EXPECT_EQ(sections[1].months, QStringList{s("20240430")});
}

// Every group is the only child of the one before it. A walk that called itself once per level
// would need 50,000 nested calls and could exhaust the stack.
TEST(StockTreeCases, AThousandsDeepChainWalksWithoutRecursion) {
  QList<StockGroupRecord> groups;
  QList<StockItemInfo> items;
  const int depth = 50000;
  for (int i = 0; i < depth; ++i) {
    // Group 0 has an empty parent and so is the root. Each group holds one item of value 1, which
    // makes both the value and the count at the root equal the depth. The items share one name, so
    // nothing may merge them by name.
    groups.append({QString::number(i), i == 0 ? QString() : QString::number(i - 1), {}});
    items.append(StockItemInfo{QStringLiteral("item"), s("Nos"), QString::number(i), 1, 1, 1});
  }
  StockGroupTree t;
  t.rebuild(items, groups);
  EXPECT_DOUBLE_EQ(t.subtreeValue(s("0")), depth);
  EXPECT_EQ(t.subtreeItemCount(s("0")), depth);
}

// A side's rows as "label amount" texts, in placing order.
QStringList sideTexts(const std::vector<pnl::BodyRow>& rows) {
  QStringList out;
  for (const pnl::BodyRow& r : rows) out << r.label + u' ' + r.amount;
  return out;
}

// The sign goes before the rupee mark. Year labels work as on the other reports: February 2025 is
// in 2024-25, and 1 April already opens the new year.
TEST(ProfitLossBodyCases, MoneyLabelsAndBooksEnd) {
  EXPECT_EQ(pnl::fmt(-1234567.891), s("-₹12,34,567.89"));
  EXPECT_EQ(pnl::fmt(999), s("₹999.00"));
  EXPECT_EQ(pnl::fmt(1234), s("₹1,234.00"));
  EXPECT_EQ(pnl::fmt(0), s("₹0.00"));
  EXPECT_EQ(pnl::fyLabelForYear(2024), s("FY 2024-25"));
  EXPECT_EQ(pnl::fyLabelForYear(1999), s("FY 1999-00"));
  EXPECT_EQ(pnl::fyLabelForDate(QDate(2025, 2, 15)), s("FY 2024-25"));
  EXPECT_EQ(pnl::fyLabelForDate(QDate(2024, 4, 1)), s("FY 2024-25"));
  EXPECT_EQ(pnl::parseYmdDate(s("2023-03-31")), QDate(2023, 3, 31));
  EXPECT_EQ(pnl::parseYmdDate(s("2023-03-31T10:00:00")), QDate(2023, 3, 31));
  // Eight leading digits are enough, and whatever follows them is ignored. February 2023 has 28
  // days, so day 30 becomes 2 March. Letters inside the date, seven digits or a dashed 99-99 give
  // no date.
  EXPECT_EQ(pnl::parseYmdDate(s("20230331xyz")), QDate(2023, 3, 31));
  EXPECT_EQ(pnl::parseYmdDate(s("20230230")), QDate(2023, 3, 2)) << "a day out of range rolls over";
  EXPECT_EQ(pnl::parseYmdDate(s("2023ab31")), std::nullopt);
  EXPECT_EQ(pnl::parseYmdDate(s("2023-99-99")), std::nullopt);
  EXPECT_EQ(pnl::parseYmdDate(s("2023033")), std::nullopt);
  EXPECT_EQ(pnl::parseYmdDate(s("  ")), std::nullopt);
  // The narrow form ends at 599, the same border the statement views use.
  EXPECT_TRUE(pnl::isMobile(599));
  EXPECT_FALSE(pnl::isMobile(600));
  // Only sales, purchase, opening stock and the net profit count as data.
  EXPECT_FALSE(pnl::hasData(pnl::figuresOf(Json::object())));
  // Closing stock and gross profit alone do not make a report worth showing, whereas a net of -0.5
  // does: any net other than zero counts, whatever its sign.
  EXPECT_FALSE(pnl::hasData(pnl::figuresOf(Json{{"closing_stock", 500}, {"gross_profit", 500}})));
  EXPECT_TRUE(pnl::hasData(pnl::figuresOf(Json{{"net_profit", -0.5}})));
  // Text in place of a figure does not throw here, unlike in the group ledgers' reader. A net of
  // exactly 0 is a profit.
  EXPECT_FALSE(pnl::isProfit(pnl::figuresOf(Json{{"net_profit", "lots"}}).net)) << "a net that is no number is a loss";
  EXPECT_TRUE(pnl::isProfit(0));
}

TEST(ProfitLossBodyCases, SidesOfTheWideCards) {
  // All groups closed. The flags are in the order of the toggle numbers: the first belongs to
  // "toggle:0", Direct Expenses.
  const pnl::Expanded shut{false, false, false, false};
  // Purchase -500 stands on the credit side after the credit rows placed before it.
  pnl::Figures f = pnl::figuresOf(Json{{"opening_stock", 100}, {"purchase", -500}, {"sales", 2000}, {"closing_stock", 50},
                                       {"direct_expenses_total", 10}, {"direct_incomes_total", 5}, {"gross_profit", -1200},
                                       {"indirect_expenses_total", -70}, {"indirect_incomes_total", 30}, {"net_profit", -300},
                                       {"extra_expenses", Json::array({Json{{"name", "Misc Expenses"}, {"total", -40}}})}});
  pnl::Card t = pnl::tradingCard(f, shut);
  // Positive expense figures stay on the debit side, while the negative purchase has left it and
  // appears opposite as a magnitude.
  EXPECT_EQ(sideTexts(t.debit), (QStringList{s("Opening Stock ₹100.00"), s("Direct Expenses ₹10.00")}));
  EXPECT_EQ(sideTexts(t.credit), (QStringList{s("Purchase Accounts ₹500.00"), s("Sales Accounts ₹2,000.00"),
                                              s("Closing Stock ₹50.00"), s("Direct Incomes ₹5.00")}));
  // The footer takes its wording from the sign and then shows the amount without it.
  EXPECT_EQ(t.footerLabel, s("Gross Loss"));
  EXPECT_EQ(t.footerAmount, s("₹1,200.00"));
  EXPECT_FALSE(t.footerProfit);
  // A row that cannot be opened leads straight to its detail. A group that can be opened uses the
  // row to toggle and leaves the way to the detail to its icon.
  EXPECT_EQ(t.debit[0].rowAction, s("stock"));
  EXPECT_EQ(t.credit[0].rowAction, s("group:Purchase Accounts"));
  EXPECT_EQ(t.credit[2].rowAction, s("stock"));
  EXPECT_EQ(t.debit[1].iconAction, s("group:Direct Expenses"));
  EXPECT_EQ(t.debit[1].rowAction, s("toggle:0"));
  EXPECT_EQ(t.debit[1].tone, s("debit"));

  // Negative indirect expenses come first on the credit side, green, before the gross brought forward.
  pnl::Card p = pnl::profitLossCard(f, shut);
  // The gross row keeps its profit wording for a loss and shows the minus sign instead, the
  // opposite of the trading card's footer.
  EXPECT_EQ(sideTexts(p.credit), (QStringList{s("Indirect Expenses ₹70.00"), s("Gross Profit b/f -₹1,200.00"),
                                              s("Indirect Incomes ₹30.00")}));
  EXPECT_EQ(p.credit[0].tone, s("credit"));
  EXPECT_EQ(p.credit[1].tone, s("gross"));
  EXPECT_EQ(p.credit[1].rowAction, QString()) << "the gross row is not tappable";
  // The extra item keeps its sign on the debit side; the net row comes last, red for a loss.
  EXPECT_EQ(sideTexts(p.debit), (QStringList{s("Misc Expenses -₹40.00"), s("Net Loss ₹300.00")}));
  EXPECT_EQ(p.debit[0].rowAction, s("group:Misc Expenses"));
  EXPECT_EQ(p.debit[0].iconAction, s("group:Misc Expenses"));
  EXPECT_EQ(p.debit.back().tone, s("loss"));
  EXPECT_EQ(p.debit.back().rowAction, QString());
  EXPECT_EQ(p.footerLabel, s("Net Loss"));
  EXPECT_EQ(p.footerAmount, s("₹300.00"));

  // An opened group lists its ledgers' magnitudes in its colour; an empty one opens to nothing but keeps its icon.
  f = pnl::figuresOf(Json{{"direct_expenses_total", 300},
                          {"direct_expenses", Json::array({Json{{"ledger_name", "Freight"}, {"closing_balance", -200}},
                                                           Json{{"ledger_name", "Wages"}, {"closing_balance", -100}}})},
                          {"direct_incomes_total", 0}});
  // The first two flags open Direct Expenses and Direct Incomes. The second has no ledgers, so its
  // heading must remain the last row on its side.
  t = pnl::tradingCard(f, {true, true, false, false});
  // Figures the reply leaves out read as 0 and still get their rows; a purchase of 0 stays on the
  // debit side.
  EXPECT_EQ(sideTexts(t.debit), (QStringList{s("Opening Stock ₹0.00"), s("Purchase Accounts ₹0.00"), s("Direct Expenses ₹300.00"),
                                             s("Freight ₹200.00"), s("Wages ₹100.00")}));
  EXPECT_EQ(t.debit[3].tone, s("debit"));
  EXPECT_EQ(t.debit[3].rowAction, QString());
  EXPECT_TRUE(t.debit[2].expanded);
  EXPECT_EQ(t.credit.back().label, s("Direct Incomes"));
  EXPECT_TRUE(t.credit.back().expanded);
  EXPECT_EQ(t.credit.back().iconAction, s("group:Direct Incomes"));
  EXPECT_EQ(t.footerLabel, s("Gross Profit")) << "a gross of 0 is a profit";
}

TEST(ProfitLossBodyCases, NarrowSheetTagsWordingAndTieLine) {
  // Writes a row as "name (tag) left|right" with "-" for an empty column, so a blank and a figure
  // of 0.00 can be told apart.
  const auto rowsOf = [](const StatementSection& sec) {
    QStringList out;
    for (const StatementRow& r : sec.rows())
      out << r.name() + (r.tag() ? QStringLiteral(" (") + *r.tag() + u')' : QString()) + u' ' +
                 (r.leftFigure() ? QString::number(*r.leftFigure(), 'f', 2) : s("-")) + u'|' +
                 (r.rightFigure() ? QString::number(*r.rightFigure(), 'f', 2) : s("-"));
    return out;
  };
  // On the narrow sheet the order of rows is fixed and the sign only chooses the column: the
  // purchase of -500 keeps its place among the expenses but stands on the right. The extra item
  // follows the same rule here, where the wide card kept it on the debit side with its minus sign.
  pnl::Narrow n = pnl::narrowForm(pnl::figuresOf(Json{{"purchase", -500}, {"gross_profit", -1200}, {"net_profit", -300},
                                                      {"extra_expenses", Json::array({Json{{"name", "Misc"}, {"total", -40}}})}}));
  ASSERT_EQ(n.sections.size(), 2u);
  EXPECT_EQ(n.sections[0].title(), s("TRADING ACCOUNT"));
  EXPECT_EQ(n.sections[1].title(), s("PROFIT & LOSS ACCOUNT"));
  // The loss of 1200 closes the trading account on the right as carried down, then opens the next
  // account on the left as brought down.
  EXPECT_EQ(rowsOf(n.sections[0]), (QStringList{s("Opening Stock -|-"), s("Purchase Accounts -|500.00"), s("Direct Expenses -|-"),
                                                s("Sales Accounts -|-"), s("Closing Stock -|-"), s("Direct Incomes -|-"),
                                                s("Gross Loss (c/d) -|1200.00")}));
  EXPECT_EQ(rowsOf(n.sections[1]), (QStringList{s("Indirect Expenses -|-"), s("Misc -|40.00"), s("Gross Loss (b/d) 1200.00|-"),
                                                s("Indirect Incomes -|-"), s("Nett Loss (c/d) -|300.00")}));
  EXPECT_EQ(n.sections[0].totalLabel(), s("Total"));

  // Trading totals of 1,000.00 against 1,000.02: out by ₹0.02, with a closing full stop on the line.
  n = pnl::narrowForm(pnl::figuresOf(Json{{"purchase", 1000}, {"sales", 1000.02}, {"gross_profit", 0}, {"net_profit", 0}}));
  EXPECT_EQ(n.issues, QStringList{s("Trading Account is out by ₹0.02")});
  // The issue texts carry no full stop; it is added when they are made into the line. With no
  // issues the line is the plain sentence passed as the first argument.
  EXPECT_EQ(statementTieSentence(pnl::tieSentence(), n.issues), s("Trading Account is out by ₹0.02."));
  // A balanced reply: both accounts balance; the net profit is "Nett Profit" on the debit side.
  n = pnl::narrowForm(pnl::figuresOf(Json{{"opening_stock", 100}, {"purchase", 600}, {"sales", 1000}, {"closing_stock", 200},
                                          {"gross_profit", 500}, {"indirect_expenses_total", 150}, {"indirect_incomes_total", 50},
                                          {"net_profit", 400}}));
  EXPECT_TRUE(n.issues.isEmpty());
  EXPECT_EQ(statementTieSentence(pnl::tieSentence(), n.issues), s("Both accounts balance."));
  EXPECT_EQ(rowsOf(n.sections[1]).back(), s("Nett Profit (c/d) 400.00|-"));
  // Both out: the trading account first.
  n = pnl::narrowForm(pnl::figuresOf(Json{{"sales", 10}, {"indirect_incomes_total", 3}}));
  EXPECT_EQ(n.issues, (QStringList{s("Trading Account is out by ₹10.00"), s("Profit & Loss Account is out by ₹3.00")}));
}

}  // namespace analysis_tables_test
