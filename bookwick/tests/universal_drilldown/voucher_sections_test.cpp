// The voucher card's figure sections: widths at their thresholds, each row's texts and order, the
// footers, and the three sections laid out in a page (screenshots for a person to look at).
#include "kits/base/font_scale_notifier.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "voucher_fixture.h"
#include "widgets/universal_drilldown/voucher/voucher_view_sections.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace voucher_sections_test {

using Opt = std::optional<QString>;

// Builds one line from ready-made texts. Leaving the amount empty means "no amount", which the
// sections treat differently from "0.00".
VoucherLedgerLine ledger(const char* side, const char* name, Opt amount, Opt group = std::nullopt) {
  return VoucherLedgerLine{QLatin1String(side), QString::fromUtf8(name), amount, group};
}

// Two credits around one debit, out of balance by 1,000.00 - 990.00 = 10.00. The totals and the
// difference are written in by hand, because the sections show what the detail holds and do not
// add it up. The last line has a side but a zero amount and no group.
VoucherDetail unbalancedJournal() {
  VoucherDetail d;
  d.ledgerLines = {ledger("Cr", "Sales Account", QStringLiteral("990.00"), QStringLiteral("Sales Accounts")),
                   ledger("Dr", "Sharma Traders", QStringLiteral("1,000.00"), QStringLiteral("Sundry Debtors")),
                   ledger("Cr", "Round Off", QStringLiteral("0.00"))};
  d.debitTotal = QStringLiteral("1,000.00");
  d.creditTotal = QStringLiteral("990.00");
  d.balanced = false;
  d.difference = QStringLiteral("10.00");
  return d;
}

// Leaves HSN, discount, detail and taxes unset, so a test adds just the one it is about. The
// amount is plain text and may be empty, which is read as no amount.
VoucherItem item(const char* name, Opt qty, Opt unit, Opt rate, const char* amount) {
  VoucherItem i;
  i.name = QString::fromUtf8(name);
  i.qty = qty;
  i.unit = unit;
  i.rate = rate;
  i.amount = QString::fromUtf8(amount);
  return i;
}

// One pixel changes both the padding and the least width of a money column. Content is the width
// less the padding on both sides, 519 - 40 = 479 and 520 - 56 = 464, so the wider page has the
// narrower content.
TEST(AccountingSection, PaddingAndMinimumChangeAt520) {
  VoucherDetail d = unbalancedJournal();
  const AccountingLayout at519 = VoucherSections::accountingLayout(d, 1.0, 519);
  const AccountingLayout at520 = VoucherSections::accountingLayout(d, 1.0, 520);
  EXPECT_EQ(at519.padding, 20);
  EXPECT_EQ(at520.padding, 28);
  EXPECT_EQ(at519.moneyWidth, 88);   // "1,000.00" needs 78
  // The text needs the same 78 as before, so it is the minimum that sets the width on both sides
  // of the step.
  EXPECT_EQ(at520.moneyWidth, 112);
  EXPECT_DOUBLE_EQ(at519.content, 479);
  EXPECT_DOUBLE_EQ(at520.content, 464);
  // What the two money columns of 112 and the 16 between them leave over: 224.
  EXPECT_DOUBLE_EQ(at520.particularsWidth, 464 - 224 - 16);
  EXPECT_FALSE(at520.stacked);
  EXPECT_DOUBLE_EQ(at520.figureSize, 13);
  EXPECT_DOUBLE_EQ(at520.tagWidth, 14);
  // Content never beyond 900, however wide.
  EXPECT_DOUBLE_EQ(VoucherSections::accountingLayout(d, 1.0, 2000).content, 900);

  // Stacked: the fit of (c − 16) / 2, the figure size the smaller of that and the document size.
  d.ledgerLines[1].amount = QString(40, QLatin1Char('9'));
  const AccountingLayout stacked = VoucherSections::accountingLayout(d, 1.0, 720);
  EXPECT_TRUE(stacked.stacked);
  // Content is 720 - 56 = 664, and (664 - 16) / 2 = 324.
  EXPECT_DOUBLE_EQ(stacked.moneyWidth, 324);
  // The column is 3.6 short of the full-size text, so the figures shrink in proportion, to about
  // 12.86.
  EXPECT_NEAR(stacked.figureSize, 13 * 324 / 327.6, 1e-9);
  EXPECT_DOUBLE_EQ(stacked.headSize, 10);  // moneyHead of the side-by-side fit, 13 × 277 / 327.6
  // Stacked rows give the names no column beside the figures, so there is no width to share.
  EXPECT_DOUBLE_EQ(stacked.particularsWidth, 0);
}

TEST(AccountingSection, SidesCountsAndLabels) {
  const struct {
    const char* side;
    // Blanks and case are ignored and "D" is enough for a debit. Text that is neither blank nor a
    // debit counts as a credit, even "x"; only a blank side is neither.
    bool debit, neither;
  } sides[] = {{"Dr", true, false}, {" dr ", true, false}, {"D", true, false}, {"Cr", false, false},
               {"x", false, false}, {"", false, true},    {"  ", false, true}};
  for (const auto& s : sides) {
    const VoucherLedgerLine l = ledger(s.side, "A", QStringLiteral("1.00"));
    EXPECT_EQ(VoucherSections::isDebit(l), s.debit) << s.side;
    EXPECT_EQ(VoucherSections::isNeither(l), s.neither) << s.side;
  }
  // Counts different names, not lines: one ledger on both sides is still one. Outer blanks are
  // ignored, but capitals matter, so "Cash" and "cash" are two.
  EXPECT_EQ(VoucherSections::ledgerCount({ledger("Dr", "Cash", {}), ledger("Cr", "Cash", {})}), "1 ledger");
  EXPECT_EQ(VoucherSections::ledgerCount({ledger("Dr", "Cash", {}), ledger("Cr", " Cash ", {})}), "1 ledger");
  EXPECT_EQ(VoucherSections::ledgerCount({ledger("Dr", "Cash", {}), ledger("Cr", "cash", {})}), "2 ledgers");
  EXPECT_EQ(VoucherSections::ledgerCount({}), "0 ledgers");

  EXPECT_EQ(VoucherSections::accountingRowLabel(ledger("Dr", "Cash", QStringLiteral("5.00"))),
            "Cash, debit 5.00 rupees");
  EXPECT_EQ(VoucherSections::accountingRowLabel(ledger("Cr", "Bank", QStringLiteral("5.00"))),
            "Bank, credit 5.00 rupees");
  // A line without side or amount must still be spoken as something.
  EXPECT_EQ(VoucherSections::accountingRowLabel(ledger("", "Memo", {})), "Memo, no amount");
  VoucherDetail d = unbalancedJournal();
  // An absent total is spoken as "nothing", so the sentence keeps its shape and does not break off
  // after "credit".
  d.creditTotal.reset();
  EXPECT_EQ(VoucherSections::accountingTotalLabel(d), "Total, debit 1,000.00 rupees, credit nothing rupees");
}

TEST(AccountingSection, RowsKeepTheRepliesOrderAndTheFooterSaysWhatIsWrong) {
  VoucherSectionsState state;
  state.setAvailableWidth(720);
  state.setDetail(unbalancedJournal());
  const auto& rows = state.accountingLines();
  ASSERT_EQ(rows.size(), 3u);
  // The credit stays first, as it was given; rows are not sorted by side.
  const char* tags[] = {"Cr", "Dr", "Cr"};
  for (int k = 0; k < 3; ++k) {
    const VoucherAccountingRow& r = rows[k];
    EXPECT_EQ(r.tag, tags[k]);
    // Each row fills exactly one of the two columns. The other holds an invalid value, not an
    // empty text, and the zero line at the end still counts as a credit with a figure.
    EXPECT_EQ(r.debit.isValid(), k == 1) << k;
    EXPECT_EQ(r.credit.isValid(), k != 1) << k;
    // The hairline separates rows, so the last one has none.
    EXPECT_EQ(r.hairline, k < 2) << k;
  }
  EXPECT_EQ(rows[0].name, "Sales Account");
  EXPECT_EQ(rows[0].credit.toString(), "990.00");
  EXPECT_EQ(rows[1].debit.toString(), "1,000.00");
  const VoucherAccountingFooter foot = state.accountingFooter();
  EXPECT_EQ(foot.label, "TOTAL");
  EXPECT_TRUE(foot.heavyRule);
  EXPECT_TRUE(foot.notice);
  // Passed on from the detail as it stands, for the notice to show.
  EXPECT_EQ(foot.difference, "10.00");
  EXPECT_EQ(foot.ledgerCount, "3 ledgers");

  // Balanced, or balance unknown: no notice.
  VoucherDetail d = unbalancedJournal();
  // The difference of 10.00 is still in the detail, so this shows that the notice follows the
  // balance flag and not the difference.
  d.balanced = true;
  state.setDetail(d);
  EXPECT_FALSE(state.accountingFooter().notice);
  // Unknown must not be reported as wrong, so a missing flag behaves like a balanced voucher here.
  d.balanced.reset();
  state.setDetail(d);
  EXPECT_FALSE(state.accountingFooter().notice);

  // Every line without a side: no tags, no figures, no heavy rule, "TOTAL · NO VALUE", empty totals.
  for (VoucherLedgerLine& l : d.ledgerLines) l.side.clear();
  state.setDetail(d);
  for (const VoucherAccountingRow& v : state.accountingLines()) {
    EXPECT_TRUE(v.tag.isEmpty());
    EXPECT_FALSE(v.debit.isValid());
    EXPECT_FALSE(v.credit.isValid());
  }
  EXPECT_EQ(state.accountingFooter().label, QStringLiteral("TOTAL \u00B7 NO VALUE"));
  EXPECT_FALSE(state.accountingFooter().heavyRule);
  EXPECT_FALSE(state.accountingFooter().hasDebit);
  EXPECT_FALSE(state.accountingFooter().hasCredit);
}

TEST(ItemsSection, WideFrom620) {
  VoucherDetail d;
  // Three kinds of line: the unit already written in the quantity, the unit given apart from it,
  // and no quantity at all.
  d.items = {item("Steel Rod", QStringLiteral("10 Nos"), QStringLiteral("nos"), QStringLiteral("120.00"), "1,200.00"),
             item("Paint", QStringLiteral("2"), QStringLiteral("Ltr"), QStringLiteral("450.00"), "900.00"),
             item("Labour", std::nullopt, QStringLiteral("Hrs"), std::nullopt, "300.00")};
  d.items[1].hsnCode = QStringLiteral("3208");
  d.items[1].discount = QStringLiteral("10%");
  d.itemsTotal = QStringLiteral("2,400.00");

  // Once the padding of 28 on each side is taken off, one pixel of width decides between the
  // single amount column and the columns for quantity and rate.
  const ItemsLayout narrow = VoucherSections::itemsLayout(d, 1.0, 619);
  const ItemsLayout wide = VoucherSections::itemsLayout(d, 1.0, 620);
  EXPECT_FALSE(narrow.wide);
  EXPECT_TRUE(wide.wide);
  // 619: c 563, r 563 − 26 − 127 = 410; the amounts get all of it; particulars = c − A.
  EXPECT_DOUBLE_EQ(narrow.amount.width, 104);
  // The narrow form has one figure column, so the names keep all the rest: 459.
  EXPECT_DOUBLE_EQ(narrow.particularsWidth, 563 - 104);
  // 620: c 564, r 411; qty 0.26 r (min 64), rate min 60, amount 0.48 r (min 104).
  EXPECT_DOUBLE_EQ(wide.qty.width, 64);
  EXPECT_NEAR(wide.rate.width, 62.4, 1e-9);  // "120.00": 6 symbols and two glyphs of 7.8
  // The extra columns are paid for by the names: 564 - 104 - 176.4 = 283.6, well below the 459 of
  // the narrow form.
  EXPECT_NEAR(wide.particularsWidth, 564 - 104 - (26 + 64 + 62.4 + 24), 1e-9);

  // The narrow form has to tell quantity and rate in the text under the name. The wide form has
  // columns for them, so the text keeps only a unit that the quantity does not already contain:
  // nothing for "10 Nos", but "Ltr" for a bare "2".
  const struct {
    int index;
    bool wide;
    const char* particulars;
  } cases[] = {
      {0, false, "10 Nos \u00D7 120.00"},
      {0, true, ""},
      {1, false, "HSN 3208  \u00B7  2 Ltr \u00D7 450.00  \u00B7  Disc 10%"},
      {1, true, "HSN 3208  \u00B7  Ltr  \u00B7  Disc 10%"},
      {2, false, ""},
      {2, true, "Hrs"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VoucherSections::itemParticulars(d.items[c.index], c.wide), QString::fromUtf8(c.particulars))
        << c.index << (c.wide ? " wide" : " narrow");

  // The rows follow the layout when the width crosses 620.
  VoucherSectionsState state;
  state.setAvailableWidth(619);
  state.setDetail(d);
  EXPECT_EQ(state.itemLines()[0].particulars, QStringLiteral("10 Nos \u00D7 120.00"));
  // The detail is not set again; the change of width alone must rebuild the row texts.
  state.setAvailableWidth(620);
  EXPECT_EQ(state.itemLines()[0].particulars, QString());
  EXPECT_FALSE(state.itemLines()[2].qty.isValid());  // the dash in "Qty"
  // The lines are not marked as signed, so the footer speaks of a total and not of a net.
  EXPECT_EQ(state.itemsFooter().label, "TOTAL OF LINES");
  // No count text was given, and the footer does not make one up from the three lines.
  EXPECT_EQ(state.itemsFooter().countText, "");
}

TEST(ItemsSection, QuantityUnitsAndSpokenLabels) {
  const struct {
    Opt qty, unit;
    const char* with;
    // True only when the quantity already ends in the unit, whatever the case, as "10 Nos" does
    // for "nos". The unit is then not added a second time; otherwise the two trimmed texts are
    // joined by one blank.
    bool inQty;
  } units[] = {
      {QStringLiteral("10 Nos"), QStringLiteral("nos"), "10 Nos", true},
      {QStringLiteral(" 10 "), QStringLiteral(" kg "), "10 kg", false},
      {std::nullopt, QStringLiteral("kg"), "kg", false},
      {QStringLiteral("4"), std::nullopt, "4", false},
      {QStringLiteral("4"), QStringLiteral(""), "4", false},
      {std::nullopt, std::nullopt, "", false},
  };
  for (const auto& u : units) {
    EXPECT_EQ(VoucherSections::qtyWithUnit(u.qty, u.unit), QString::fromUtf8(u.with));
    EXPECT_EQ(VoucherSections::unitIsInQty(u.qty, u.unit), u.inQty) << u.with;
  }

  // Brackets are the shown form of a negative amount.
  VoucherItem back = item("Returned Rod", QStringLiteral("2 NOS"), QStringLiteral("Nos"), QStringLiteral("100.00"),
                          "(200.00)");
  back.detail = QStringLiteral("Main Location \u00B7 Batch B1");
  back.taxes = {VoucherInfoRow{QStringLiteral("CGST"), QStringLiteral("(18.00)")}};
  // The amount in brackets is spoken as "negative 200.00 rupees", while the tax keeps its
  // brackets. The unit is left out after the quantity, which already names it.
  EXPECT_EQ(VoucherSections::itemLabel(back, 3),
            QStringLiteral("Line 3, Returned Rod, quantity 2 NOS, rate 100.00, negative 200.00 rupees, "
                           "godown Main Location \u00B7 Batch B1, CGST (18.00)"));
  const VoucherItem plain = item("Service", std::nullopt, QStringLiteral("Hrs"), std::nullopt, "50.00");
  // Without a quantity the unit has no number to follow, so it is spoken at the end.
  EXPECT_EQ(VoucherSections::itemLabel(plain, 1), "Line 1, Service, 50.00 rupees, Hrs");
  EXPECT_EQ(VoucherSections::itemLabel(item("Nothing", {}, {}, {}, ""), 2), "Line 2, Nothing, no amount");

  VoucherDetail d;
  d.items = {back, plain};
  // The net of both lines: 50.00 less the 200.00 returned.
  d.itemsTotal = QStringLiteral("(150.00)");
  d.itemsSigned = true;
  d.itemCountText = QStringLiteral("2 lines");
  VoucherSectionsState state;
  state.setAvailableWidth(700);
  state.setDetail(d);
  // The signed flag changes the word, since lines that partly cancel out make no plain total.
  EXPECT_EQ(state.itemsFooter().label, "NET OF LINES");
  EXPECT_TRUE(state.itemsFooter().paren);
  EXPECT_TRUE(state.itemLines()[0].amountParen);
  EXPECT_EQ(state.itemLines()[0].taxes.size(), 1);
  EXPECT_TRUE(state.itemLines()[1].taxes.isEmpty());
  EXPECT_FALSE(state.itemLines()[1].hairline);
}

TEST(TaxSection, RateColumnAndRules) {
  VoucherDetail d;
  // The figures add up as on a real voucher: 1,000.00 + 90.00 + 90.00 - 0.40 = 1,179.60. The order
  // matters, because the rules between rows depend on which line is the subtotal, the last and the
  // total.
  d.taxLines = {VoucherTaxLine{QStringLiteral("Taxable Value"), std::nullopt, QStringLiteral("1,000.00"), true, false},
                VoucherTaxLine{QStringLiteral("CGST"), QStringLiteral("9%"), QStringLiteral("90.00"), false, false},
                VoucherTaxLine{QStringLiteral("SGST"), QStringLiteral("9%"), QStringLiteral("90.00"), false, false},
                VoucherTaxLine{QStringLiteral("Round Off"), std::nullopt, QStringLiteral("(0.40)"), false, false},
                VoucherTaxLine{QStringLiteral("TOTAL"), std::nullopt, QStringLiteral("1,179.60"), false, true}};
  d.taxLines[1].rate = QStringLiteral("18%");  // the longest rate: three symbols
  TaxSectionLayout l = VoucherSections::taxLayout(d, 1.0, 720);
  // Three symbols at size 11 and 0.6 of it per symbol: 3 × 11 × 0.6 = 19.8. The column is as wide
  // as the longest rate, with no room added.
  EXPECT_NEAR(l.rateWidth, 19.8, 1e-9);
  EXPECT_EQ(l.rateGap, 16);
  EXPECT_EQ(l.valueWidth, 120);
  // The label takes what the value, the rate and one gap leave over: 508.2.
  EXPECT_NEAR(l.labelWidth, 664 - 120 - 19.8 - 16, 1e-9);
  // The text scale widens the column in proportion, to 25.74.
  EXPECT_NEAR(VoucherSections::taxLayout(d, 1.3, 720).rateWidth, 3 * 11 * 1.3 * 0.6, 1e-9);
  EXPECT_EQ(VoucherSections::taxLayout(d, 1.0, 500).valueWidth, 96);

  // With no rate on any line, the column and its gap both vanish, and the label gains their 35.8.
  VoucherDetail noRates = d;
  for (VoucherTaxLine& t : noRates.taxLines) t.rate.reset();
  l = VoucherSections::taxLayout(noRates, 1.0, 720);
  EXPECT_EQ(l.rateWidth, 0);
  EXPECT_EQ(l.rateGap, 0);
  EXPECT_EQ(l.labelWidth, 664 - 120);

  VoucherSectionsState state;
  state.setAvailableWidth(720);
  state.setDetail(d);
  const auto& rows = state.taxLines();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_TRUE(rows[0].bold);            // subtotal
  EXPECT_FALSE(rows[1].bold);
  EXPECT_TRUE(rows[3].paren);
  // The line before the total keeps its hairline; only the total goes without one.
  EXPECT_TRUE(rows[3].hairline);
  EXPECT_TRUE(rows[4].heavyRule);       // total: rule above, bold, no hairline
  EXPECT_TRUE(rows[4].bold);
  EXPECT_FALSE(rows[4].hairline);
  // The rate is spoken between name and amount; a line without a rate skips it and leaves no empty
  // pause.
  EXPECT_EQ(rows[1].a11y, "CGST, 18%, 90.00 rupees");
  EXPECT_EQ(rows[4].a11y, "TOTAL, 1,179.60 rupees");
}

// Widths are worked out once per width and scale, whatever the number of lines.
TEST(VoucherSectionsStateTest, LayoutsOncePerWidthAndScale) {
  VoucherDetail d;
  // A thousand lines make a layout per line show up at once in the count.
  for (int k = 0; k < 1000; ++k)
    d.items.append(item("Item", QStringLiteral("1"), QStringLiteral("Nos"), QStringLiteral("10.00"), "10.00"));
  VoucherSectionsState state;
  // Scale and width are set before counting starts, so their own layouts are not mistaken for work
  // done by the detail.
  state.setTextScale(1.0);
  state.setAvailableWidth(800);
  const int before = state.layoutRuns();
  state.setDetail(d);
  // One run for the whole detail, however many lines it brings.
  EXPECT_EQ(state.layoutRuns(), before + 1);
  // Setting the values that are already in force must not cost a layout.
  state.setAvailableWidth(800);
  state.setTextScale(1.0);
  EXPECT_EQ(state.layoutRuns(), before + 1);
  // A real change of scale costs exactly one more run.
  state.setTextScale(1.3);
  EXPECT_EQ(state.layoutRuns(), before + 2);
  EXPECT_NEAR(state.itemsLayout().numWidth, 34.4, 1e-9);
}

}  // namespace voucher_sections_test
