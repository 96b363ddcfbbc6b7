// The sales views' texts: the summary card's lines and tiles, the contribution's rows, the drill's cards and
// the recorded voucher's blocks, each a pure function of a reply.
#include "final/home/sales/final_sales_drill.h"
#include "final/home/sales/final_sales_screen.h"
#include "final/home/sales/final_sales_voucher.h"
#include "final/home/sales/sales_small_views.h"

#include "kits/report_theme/onb_theme.h"

#include <QColor>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace sales_views_test {

// One reply drives the amount lines, the tiles and the month bars. It mixes the cases that matter:
// a null GST, a null bill count, a whole month with a positive value and a partial month with a
// negative one.
TEST(SalesViewCases, SummaryLinesTilesAndMonths) {
  const Json s{{"gross_sales", 12000}, {"returns", 1500}, {"net_sales", 10500}, {"gst", nullptr}, {"invoice_value", 12390}, {"bills", nullptr},
               {"chart_bucket", "month"},
               {"chart", Json::array({Json{{"key", "202601"}, {"label", "Jan 2026"}, {"value", 100}},
                                      Json{{"key", "202602"}, {"label", "Feb 2026"}, {"value", -400}, {"partial", true},
                                           {"elapsed_days", 12}, {"total_days", 31}, {"projected", 1033.33}}})}};
  const auto lines = sales_summary::breakup(s);
  // A wrong count stops the case here, because the checks below index into the list.
  ASSERT_EQ(lines.size(), 6u);
  // The minus sign is a field of its own, U+2212 rather than a hyphen, and the amount beside it
  // stays positive: returns of 1500 give the sign "−" and the exact text ₹1,500.00. An amount that
  // carried its own sign as well would show two.
  EXPECT_EQ(lines[1].sign, QStringLiteral("\u2212"));
  EXPECT_EQ(lines[1].tone, 1);
  EXPECT_EQ(lines[1].exact, QStringLiteral("₹1,500.00"));
  EXPECT_FALSE(lines[3].canOpen) << "an absent GST opens nothing";
  const auto tiles = sales_summary::tiles(s);
  // A null figure becomes an em dash, so an unknown amount cannot be read as a real zero, and its
  // tile opens nothing.
  EXPECT_EQ(tiles[2].value, QStringLiteral("—"));
  EXPECT_FALSE(tiles[2].canOpen);
  const auto bars = sales_summary::months(s, false);
  // Bars are scaled by the largest magnitude, here 400: |-400| / 400 is 1.0 and 100 / 400 is 0.25.
  // Scaling by the largest signed value, 100, would turn February into -4.
  EXPECT_DOUBLE_EQ(bars[1].fraction, 1.0) << "a negative month sizes by its magnitude";
  EXPECT_DOUBLE_EQ(bars[0].fraction, 0.25);
  EXPECT_TRUE(bars[0].canOpen);
  EXPECT_FALSE(sales_summary::months(s, true).size()) << "no compare chart: no bars while comparing";
  const QStringList under = sales_summary::monthLines(s["chart"][1], false);
  // The day counts are the reply's own and not worked out from the calendar: the label says Feb
  // 2026, yet the 31 sent as total_days is what appears. The pace line likewise prints the
  // projected amount as it was sent.
  EXPECT_TRUE(under.contains(QStringLiteral("12 of 31 days elapsed")));
  EXPECT_TRUE(under.contains(QStringLiteral("At the current pace: ₹1,033.33")));
  EXPECT_EQ(sales_summary::comparison(Json{{"comparison_available", false}}, true, true),
            QStringList{QStringLiteral("No Sales evidence in the comparison period.")});
  // The limit for stacking the tiles lies somewhere from 1.3 up to 1.5; these two scales do not
  // pin it closer.
  EXPECT_FALSE(sales_summary::tilesStacked(1.3));
  EXPECT_TRUE(sales_summary::tilesStacked(1.5));
}

// The plain design of the same reply: seven break-up lines, signed compact amounts with exact tooltips, the
// vouchers as a count; the amount line and the ranked row switch form at their width and scale limits.
TEST(SalesViewCases, PlainBreakupAndLayoutLimits) {
  // The negative gross shows where the sign goes and how Indian grouping works, and the null GST
  // shows the dash. A bill count of 1 gives the last line a plain number.
  const Json s{{"gross_sales", -1234567}, {"returns", 1500}, {"net_sales", 10500}, {"gst", nullptr}, {"invoice_value", 12390}, {"bills", 1}};
  const auto lines = sales_summary::plainBreakup(s);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines.back().label, QStringLiteral("Vouchers"));
  EXPECT_EQ(lines.back().amount, QStringLiteral("1"));
  EXPECT_EQ(lines.back().tooltip, lines.back().amount) << "the vouchers' tooltip repeats the count";
  EXPECT_EQ(lines[0].label, QStringLiteral("Sales before credit notes"));
  // One lakh is 100,000, so -1234567 becomes -12.34567 lakh and rounds to 12.35 with the minus
  // before the rupee sign. The tooltip keeps the full amount, grouped by three digits and then by
  // twos.
  EXPECT_EQ(lines[0].amount, QStringLiteral("-₹12.35 L"));
  EXPECT_EQ(lines[0].tooltip, QStringLiteral("-₹12,34,567.00"));
  // Unlike the break-up in the case above, this form has no separate sign for returns: 1500 is
  // positive in the reply and is shown as positive, 1.50 thousand.
  EXPECT_EQ(lines[1].amount, QStringLiteral("₹1.50 K")) << "returns keep their own sign";
  EXPECT_EQ(lines[3].amount, QStringLiteral("—"));
  EXPECT_FALSE(lines[3].canOpen);
  EXPECT_FALSE(lines[4].canOpen) << "absent other adjustments open nothing";
  EXPECT_TRUE(lines[5].canOpen);
  // One row of the limits table: the inputs, then the expected form of the amount line and of the
  // ranked row.
  struct Limit {
    double width, scale;
    bool stacked, narrow;
  };
  // Neighbouring inputs sit on both sides of each limit. The amount line stacks below a width of
  // 260 and the ranked row turns narrow below 360; at a scale of 1.3 the width still decides,
  // while at 1.31 both switch even at width 500.
  for (const Limit& l : {Limit{259, 1.0, true, true}, Limit{260, 1.0, false, true}, Limit{359, 1.3, false, true},
                         Limit{360, 1.3, false, false}, Limit{500, 1.31, true, true}})
    EXPECT_EQ(std::make_pair(sales_summary::amountLineStacked(l.width, l.scale), sales_contribution::rankedRowNarrow(l.width, l.scale)),
              std::make_pair(l.stacked, l.narrow))
        << l.width << " at " << l.scale;
}

TEST(SalesViewCases, ContributionRowsCountsAndPaging) {
  // The three rows are a plain customer, a zero amount with a null share, and a negative amount
  // with an empty ledger GUID. The total of 1500 and the count of 42 differ on purpose from what
  // the rows add up to (985 and 3), so a heading computed from the rows would fail.
  Json section{{"id", "customer"}, {"title", "Customers"}, {"total", 1500}, {"matched_count", 42}, {"has_more", true}, {"next_limit", 42},
               {"basis", "Net"},
               {"rows", Json::array({Json{{"key", "A"}, {"kind", "customer"}, {"label", "AMIT BROS"}, {"ledger_guid", "G"}, {"amount", 1000},
                                          {"share_pct", 60}, {"bills", 3}, {"can_open", true}},
                                     Json{{"key", "B"}, {"kind", "item"}, {"label", "alpha"}, {"amount", 0}, {"share_pct", nullptr}, {"bills", 1},
                                          {"can_open", true}},
                                     Json{{"key", "C"}, {"kind", "customer"}, {"label", "C"}, {"ledger_guid", ""}, {"amount", -15},
                                          {"share_pct", -1}, {"bills", 2}, {"can_open", false}}})}};
  // The tab holds its own copy of the section, so the row added to the section further down does
  // not reach it.
  const Json tab{{"id", "customers"}, {"sections", Json::array({section})}};
  auto rows = sales_contribution::rows(tab, false, false);
  ASSERT_EQ(rows.size(), 3u);
  // Two words give the first letter of each, while a single word gives its first two letters, as
  // "alpha" gives AL below. The label written in capitals is also recased for display.
  EXPECT_EQ(rows[0].initials, QStringLiteral("AB"));
  EXPECT_EQ(rows[0].label, QStringLiteral("Amit Bros"));
  // The heading joins the title, the compact total with the exact one in brackets, the match count
  // and the basis. The count is matched_count, not the number of rows sent.
  EXPECT_EQ(rows[0].heading, QStringLiteral("Customers · ₹1.50 K (₹1,500.00) · 42 matches · Net"));
  EXPECT_TRUE(rows[0].first);
  EXPECT_EQ(rows[1].initials, QStringLiteral("AL"));
  // Zero against the largest amount of 1000 would be a bar of no width, so the fraction is raised
  // to 0.015 and the row still shows a mark.
  EXPECT_DOUBLE_EQ(rows[1].fraction, 0.015) << "a zero row keeps the least bar";
  EXPECT_EQ(rows[1].share, QStringLiteral("—"));
  // The plain rows: ranks from 1, the share and vouchers line, bars shading down the section, a negative
  // row in the expense family.
  EXPECT_EQ(rows[0].rank, 1);
  EXPECT_EQ(rows[2].rank, 3);
  EXPECT_EQ(rows[0].detail, QStringLiteral("60.00% of total Sales · 3 vouchers"));
  EXPECT_EQ(rows[1].detail, QStringLiteral("— of total Sales · 1 voucher"));
  // The shade is chosen by the row's zero-based place among the section's three rows, so rank 1
  // takes index 0. The colour is kept as text with its alpha, which is why the expected value is
  // turned into an ARGB name.
  EXPECT_EQ(rows[0].barColor, QColor::fromRgba(OnbTheme::shade(OnbFamily::income, 0, 3)).name(QColor::HexArgb));
  EXPECT_EQ(rows[2].barColor, QColor::fromRgba(OnbTheme::shade(OnbFamily::expense, 2, 3)).name(QColor::HexArgb));
  EXPECT_NE(rows[0].barColor, rows[1].barColor);
  EXPECT_EQ(rows[1].bills, QStringLiteral("1 voucher"));
  EXPECT_TRUE(rows[2].negative);
  EXPECT_FALSE(rows[2].customerLink) << "no ledger GUID, no name link";
  EXPECT_TRUE(rows[0].customerLink);
  EXPECT_FALSE(sales_contribution::rows(tab, true, false)[0].customerLink) << "no name link while reading";
  // The link text sits on the section's last row and takes its number from matched_count and its
  // noun from the title in lower case.
  EXPECT_EQ(rows[2].more, QStringLiteral("View all 42 customers"));
  EXPECT_EQ(sales_contribution::matchCount(section), 42);
  EXPECT_FALSE(rows[2].showTop) << "three rows";
  // A fourth row is what turns the top block on: three rows leave it off, four show it.
  section["rows"].push_back(section["rows"][0]);
  EXPECT_TRUE(sales_contribution::showTop(section));
  // The noun follows the number, and a missing basis leaves no trailing dot. In the next check
  // there is no matched_count, so the five rows are counted instead.
  EXPECT_EQ(sales_contribution::countLine(Json{{"matched_count", 1}}), QStringLiteral("1 match"));
  EXPECT_EQ(sales_contribution::countLine(Json{{"rows", Json::array({1, 2, 3, 4, 5})}, {"basis", "B"}}), QStringLiteral("5 matches · B"));
  // The first two words supply the letters. One character stands alone, and text without any
  // letter falls back to a middle dot so the badge is never blank.
  EXPECT_EQ(sales_contribution::initials(QStringLiteral("alpha beta-gamma")), QStringLiteral("AB"));
  EXPECT_EQ(sales_contribution::initials(QStringLiteral("x")), QStringLiteral("X"));
  EXPECT_EQ(sales_contribution::initials(QStringLiteral(" -- ")), QStringLiteral("·"));
  // An empty or unavailable section says so.
  const Json empty{{"id", "item"}, {"sections", Json::array({Json{{"id", "item"}, {"has_more", false}, {"rows", Json::array()}},
                                                            Json{{"id", "x"}, {"state", "unavailable"}, {"has_more", false}, {"rows", Json::array()}}})}};
  // A section without rows still yields one row that carries its heading and a note; otherwise it
  // would vanish from the list. With no title the heading starts at the total, and a missing total
  // is a dash in both its compact and its exact form.
  rows = sales_contribution::rows(empty, false, false);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].note, QStringLiteral("No matching sales in this period."));
  EXPECT_EQ(rows[1].note, QStringLiteral("This sales breakdown is unavailable."));
  EXPECT_EQ(rows[0].heading, QStringLiteral("— (—) · 0 matches"));
  // Both states may hold at once, and then the comparison line comes before the reading line.
  EXPECT_EQ(sales_contribution::status(Json{{"comparison_pending", true}}, true, true),
            (QStringList{QStringLiteral("Comparison is loading…"), QStringLiteral("Reading matching sales…")}));
  // The residual amount gets its bridging line in the items and ledgers tab; the same reply gives
  // none under customers.
  EXPECT_EQ(sales_contribution::bridge(Json{{"residual_amount", 5}}, QStringLiteral("items_ledgers")).size(), 1u);
  EXPECT_TRUE(sales_contribution::bridge(Json{{"residual_amount", 5}}, QStringLiteral("customers")).empty());
  EXPECT_EQ(sales_views::compact(1234567), QStringLiteral("₹12.35 L"));
  EXPECT_EQ(sales_views::exact(1234567), QStringLiteral("₹12,34,567.00"));
  EXPECT_EQ(sales_views::exact(-1234567), QStringLiteral("-₹12,34,567.00"));
  EXPECT_EQ(sales_views::signedCompact(-1234567), QStringLiteral("-₹12.35 L"));
}

TEST(SalesDrillAndVoucherCases, CardsNotesAndRecordedBlocks) {
  // The first voucher has its fields filled in and the second has little beyond a label, which
  // shows what a card falls back to.
  const Json drill{{"basis", "Net"},
                   {"rows", Json::array({Json{{"voucher_guid", "V1"}, {"can_open", true}, {"customer_kind", "customer"}, {"ledger_guid", "G"},
                                              {"customer", "Acme"}, {"voucher_type", "Sales"}, {"voucher_number", "7"}, {"amount", -1250}},
                                         Json{{"voucher_guid", "V2"}, {"can_open", false}, {"label", "Cash"}}})}};
  const auto cards = sales_drill::cards(drill, false);
  // Cards print the exact amount with two decimals instead of the compact form used for totals.
  EXPECT_EQ(cards[0].amount, QStringLiteral("-₹1,250.00"));
  EXPECT_EQ(cards[0].summary, QStringLiteral("Sales · 7"));
  // Without a customer the title falls back to the label, and a missing amount is a dash instead
  // of ₹0.00.
  EXPECT_EQ(cards[1].title, QStringLiteral("Cash"));
  EXPECT_EQ(cards[1].amount, QStringLiteral("—"));
  EXPECT_FALSE(cards[1].canOpen);
  EXPECT_EQ(sales_drill::emptyNote(Json::object()), QStringLiteral("No matching vouchers in this period."));
  EXPECT_EQ(sales_drill::emptyNote(Json{{"state", "unavailable"}}), QStringLiteral("These vouchers are unavailable."));

  // This maps a field name to the kind of formatting its value gets. The check below passes the
  // map itself as the value: an object is not a number, so the result is a dash.
  const Json formats{{"pct", "percentage"}, {"amt", "money"}, {"n", "count"}};
  EXPECT_EQ(sales_voucher::format(QStringLiteral("pct"), &formats, Json{{"pct", "percentage"}}), QStringLiteral("—"));
  // A number sent as text still formats, so "-1250.5" becomes -₹1,250.50, while text that is no
  // number gives a dash. Percentages keep one decimal: 12.345 becomes 12.3%.
  const Json pct = 12.345, money = "-1250.5", letters = "abc";
  EXPECT_EQ(sales_voucher::format(QStringLiteral("pct"), &pct, formats), QStringLiteral("12.3%"));
  EXPECT_EQ(sales_voucher::format(QStringLiteral("amt"), &money, formats), QStringLiteral("-₹1,250.50"));
  EXPECT_EQ(sales_voucher::format(QStringLiteral("amt"), &letters, formats), QStringLiteral("—"));

  const Json labels{{"final_total", "Bill total"}, {"total_before_tds_tcs", "Before"}, {"tds_tcs_adjustment", "TDS"}, {"batch", "Batch"}};
  // The amounts agree with each other: 110 before the adjustment, less 10, gives the final 100.
  // One ledger line and one withholding line are listed as well.
  Json bill{{"final_total", 100}, {"show_before_tds_tcs", true}, {"total_before_tds_tcs", 110}, {"tds_tcs_adjustment", -10},
            {"lines", Json::array({Json{{"ledger", "Sales"}, {"amount", 90}}})}, {"withholding_lines", Json::array({Json{{"ledger", "TDS"}, {"amount", -10}}})}};
  EXPECT_EQ(sales_voucher::fixedLines(bill, labels, Json::object()).size(), 5u);
  // The flag alone decides: the amounts stay in the bill, yet two of the five lines go.
  bill["show_before_tds_tcs"] = false;
  EXPECT_EQ(sales_voucher::fixedLines(bill, labels, Json::object()).size(), 3u);
  // Two batches: the labelled fields of each, one divider after the last.
  const Json batches = Json::array({Json{{"batch", "B1"}, {"x", 1}}, Json{{"batch", "B2"}}});
  // B1, B2 and the closing divider make three entries. The x of the first batch has no label and
  // is left out, so a field without a label never reaches the screen by accident.
  const auto f = sales_voucher::fields(batches, labels, Json::object());
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].value, QStringLiteral("B1"));
  EXPECT_EQ(f[2].kind, SalesRecordedLine::Divider);
  EXPECT_TRUE(sales_voucher::fields(Json{{"batch", Json::object()}}, labels, Json::object()).empty()) << "an empty map is left out";
  // Three empty lists give a single block: an empty batch list is announced with a note, while
  // empty ledger and item lists are dropped.
  const Json reply{{"batch_allocations", Json::array()}, {"ledger_lines", Json::array()}, {"item_lines", Json::array()}};
  const auto blocks = sales_voucher::blocks(reply);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].title, QStringLiteral("Batch allocations"));
  EXPECT_EQ(blocks[0].note, QStringLiteral("No recorded entries."));
}

}  // namespace sales_views_test
