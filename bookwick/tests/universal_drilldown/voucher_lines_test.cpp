// A voucher's figures: ledger sides and the balance check, the tax breakup that reconciles items with the
// voucher amount, the summary strip, item lines with their batch facts, and the amount in words.
#include "tests/support/qt_print.h"
#include "tests/universal_drilldown/voucher_fixture.h"

#include <functional>

namespace voucher_lines_test {

using namespace voucher_fixture;

// A line whose amount is unreadable or rounds to zero has no side and stands as an empty text,
// which keeps the positions in step with the ledger lines.
QStringList sides(const VoucherDetail& d) {
  QStringList s;
  for (const VoucherLedgerLine& l : d.ledgerLines) s << l.side;
  return s;
}

// Puts a tax line's optional rate and its two flags into one text, for example "Taxable Value
// 10,000.00 at 18% [sub]", so that one list comparison covers order, figures, rate and emphasis
// together.
QStringList taxTexts(const VoucherDetail& d) {
  QStringList lines;
  for (const VoucherTaxLine& t : d.taxLines) {
    QString line = t.label + QLatin1Char(' ') + t.amount;
    if (t.rate) line += QStringLiteral(" at ") + *t.rate;
    if (t.subtotal) line += QStringLiteral(" [sub]");
    if (t.total) line += QStringLiteral(" [total]");
    lines << line;
  }
  return lines;
}

// A star marks the highlighted cell, so a case also fails when the emphasis moves to another cell.
QStringList summaryTexts(const VoucherDetail& d) {
  QStringList cells;
  for (const VoucherSummaryCell& c : d.summary)
    cells << c.label + QLatin1Char('=') + c.value + (c.highlight ? QStringLiteral("*") : QString());
  return cells;
}

// Replaces all ledger lines, for cases whose ledgers differ from the fixture's; the other cases
// change or append single lines.
void setEntries(Json& r, const char* entries) { r["ledgerEntries"] = Json::parse(entries); }

// Each case starts from the same invoice of 10,000 with 900 CGST and 900 SGST. The ledger side
// (sides, totals, balance) and the item side (taxable value, taxes, total) are checked together,
// because the breakup needs both: what the items do not explain appears as an extra line before
// the total.
TEST(VoucherLines, TaxBreakupReconcilesItemsWithTheVoucher) {
  const struct {
    const char* what;
    std::function<void(Json&)> change;
    QStringList sides;
    // nullptr means that no total is given, which differs from "0.00": a voucher without ledger
    // entries has no totals, one with only zero amounts has totals of zero.
    const char* debit;
    const char* credit;
    // Without a value there was nothing to balance. Two zero totals do count as balanced.
    std::optional<bool> balanced;
    // Given only for the voucher that does not balance: 1,000.00 against 990.00 leaves 10.00.
    std::optional<QString> difference;
    QStringList tax;
    QStringList summary;
  } cases[] = {
      {"sales invoice with one 18% item", [](Json&) {}, {"Dr", "Cr", "Cr", "Cr"}, "11,800.00", "11,800.00", true,
       std::nullopt,
       {"Taxable Value 10,000.00 at 18% [sub]", "CGST 900.00", "SGST 900.00", "TOTAL 11,800.00 [total]"},
       {"Taxable Value=10,000.00", "GST=1,800.00", "Total (₹)=11,800.00*"}},
      {"round-off of 0.40",
       [](Json& r) {
         // The party's debit grows by the same 0.40 that the new line credits, so both sides stay
         // equal at 11,800.40. The items explain only 11,800.00, and the remaining 0.40 becomes
         // the line for other ledgers.
         r["ledgerEntries"][0]["amount"] = -11800.40;
         r["ledgerEntries"].push_back(Json::parse(R"({"ledger_name": "Round Off", "amount": 0.4})"));
       },
       {"Dr", "Cr", "Cr", "Cr", "Cr"}, "11,800.40", "11,800.40", true, std::nullopt,
       {"Taxable Value 10,000.00 at 18% [sub]", "CGST 900.00", "SGST 900.00", "Other ledgers & round-off 0.40",
        "TOTAL 11,800.40 [total]"},
       {"Taxable Value=10,000.00", "GST=1,800.00", "Total (₹)=11,800.40*"}},
      {"a bill rounded down: the round-off stands beside the party and the voucher is what the party owes",
       [](Json& r) {
         // Credits are 10,000 + 900.20 + 900.20 = 11,800.40, matched by 11,800 from the party and
         // 0.40 of round-off on the debit side. The breakup takes that 0.40 off again and ends at
         // 11,800.00, although both ledger totals read 11,800.40.
         r["ledgerEntries"][2]["amount"] = 900.20;
         r["ledgerEntries"][3]["amount"] = 900.20;
         // The item taxes must move with the ledger taxes, or the breakup would have to explain
         // another 0.40.
         r["inventoryEntries"][0]["cgst_amount"] = 900.20;
         r["inventoryEntries"][0]["sgst_amount"] = 900.20;
         r["ledgerEntries"].push_back(Json::parse(R"({"ledger_name": "Round Off", "amount": -0.4})"));
       },
       {"Dr", "Cr", "Cr", "Cr", "Dr"}, "11,800.40", "11,800.40", true, std::nullopt,
       {"Taxable Value 10,000.00 at 18% [sub]", "CGST 900.20", "SGST 900.20", "Other ledgers & round-off (0.40)",
        "TOTAL 11,800.00 [total]"},
       {"Taxable Value=10,000.00", "GST=1,800.40", "Total (₹)=11,800.00*"}},
      {"TDS held back from the party",
       [](Json& r) {
         // The party owes 11,682 and the 118 held back stands beside it as a second debit, so the
         // sides still meet at 11,800. The breakup subtracts the 118 and ends at what the party is
         // billed, while the summary keeps 11,800.00 as its total and gives the party's figure a
         // cell of its own.
         r["ledgerEntries"][0]["amount"] = -11682;
         r["ledgerEntries"].push_back(Json::parse(R"({"ledger_name": "TDS Receivable", "amount": -118})"));
       },
       {"Dr", "Cr", "Cr", "Cr", "Dr"}, "11,800.00", "11,800.00", true, std::nullopt,
       {"Taxable Value 10,000.00 at 18% [sub]", "CGST 900.00", "SGST 900.00", "On the party side (118.00)",
        "BILLED TO PARTY 11,682.00 [total]"},
       {"Taxable Value=10,000.00", "GST=1,800.00", "Party account=11,682.00", "Total (₹)=11,800.00*"}},
      {"unbalanced: debits 1,000 against credits 990",
       [](Json& r) {
         // Credits are 810 + 90 + 90 = 990 against a debit of 1,000. The breakup then adds up only
         // its own lines, 1,000 + 180 = 1,180, and no line bridges the gap to the 1,000.00 in the
         // summary.
         setEntries(r, R"([{"ledger_name": "Customer", "amount": -1000}, {"ledger_name": "Sales", "amount": 810},
             {"ledger_name": "Output CGST", "amount": 90}, {"ledger_name": "Output SGST", "amount": 90}])");
         r["inventoryEntries"][0]["amount"] = 1000;
         r["inventoryEntries"][0]["cgst_amount"] = 90;
         r["inventoryEntries"][0]["sgst_amount"] = 90;
       },
       {"Dr", "Cr", "Cr", "Cr"}, "1,000.00", "990.00", false, q("10.00"),
       {"Taxable Value 1,000.00 at 18% [sub]", "CGST 90.00", "SGST 90.00", "TOTAL 1,180.00 [total]"},
       {"Taxable Value=1,000.00", "GST=180.00", "Total (₹)=1,000.00*"}},
      {"an unreadable line: no reconciling lines, TOTAL",
       [](Json& r) {
         // The same deduction as in the TDS case. The difference comes from the unreadable line
         // below, which takes away the party-side line and the "BILLED TO PARTY" label.
         r["ledgerEntries"][0]["amount"] = -11682;
         r["ledgerEntries"].push_back(Json::parse(R"({"ledger_name": "TDS Receivable", "amount": -118})"));
         // Text with a grouping comma is not read as a number. The line gets no side and stays out
         // of both totals, which therefore still balance at 11,800.00.
         r["ledgerEntries"].push_back(Json::parse(R"({"ledger_name": "Freight", "amount": "1,250.00"})"));
       },
       {"Dr", "Cr", "Cr", "Cr", "Dr", ""}, "11,800.00", "11,800.00", true, std::nullopt,
       {"Taxable Value 10,000.00 at 18% [sub]", "CGST 900.00", "SGST 900.00", "TOTAL 11,800.00 [total]"},
       {"Taxable Value=10,000.00", "GST=1,800.00", "Party account=11,682.00", "Total (₹)=11,800.00*"}},
      {"two GST rates: no rate on the taxable line; IGST and cess",
       [](Json& r) {
         // The party pays 1,000 + 220 + 20 = 1,240, so no reconciling line is needed.
         setEntries(r, R"([{"ledger_name": "Customer", "amount": -1240}, {"ledger_name": "Sales", "amount": 1000},
             {"ledger_name": "Output IGST", "amount": 220}, {"ledger_name": "Cess", "amount": 20}])");
         // The rate is written once with and once without a percent sign. The IGST of both items
         // adds up, 108 + 112 = 220, and the GST cell of the summary takes the cess in as well:
         // 220 + 20 = 240.
         r["inventoryEntries"] = Json::parse(R"([
             {"stock_item_name": "A", "amount": 600, "gst_rate": "18%", "igst_amount": 108},
             {"stock_item_name": "B", "amount": 400, "gst_rate": "28", "igst_amount": 112, "cess_amount": 20}])");
       },
       {"Dr", "Cr", "Cr", "Cr"}, "1,240.00", "1,240.00", true, std::nullopt,
       {"Taxable Value 1,000.00 [sub]", "IGST 220.00", "Cess 20.00", "TOTAL 1,240.00 [total]"},
       {"Taxable Value=1,000.00", "GST=240.00", "Total (₹)=1,240.00*"}},
      {"no tax on the items: no breakup",
       [](Json& r) {
         // Without item taxes the summary loses its taxable and GST cells along with the breakup;
         // the voucher total remains.
         r["inventoryEntries"][0].erase("cgst_amount");
         r["inventoryEntries"][0].erase("sgst_amount");
       },
       {"Dr", "Cr", "Cr", "Cr"}, "11,800.00", "11,800.00", true, std::nullopt, {}, {"Total (₹)=11,800.00*"}},
      {"debit and credit both zero",
       [](Json& r) {
         // 0.004 rounds to 0.00, so it counts as no value and gets no side, the same as a plain
         // zero.
         setEntries(r, R"([{"ledger_name": "Customer", "amount": 0}, {"ledger_name": "Sales", "amount": 0.004}])");
         r["inventoryEntries"] = Json::array();
       },
       {"", ""}, "0.00", "0.00", true, std::nullopt, {}, {}},
      {"no ledger entries: no totals",
       [](Json& r) {
         // The key itself is removed here, so a reply without the list must be readable too.
         r.erase("ledgerEntries");
         r["inventoryEntries"] = Json::array();
       },
       {}, nullptr, nullptr, std::nullopt, std::nullopt, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Json r = reply("sales_invoice.json");
    // Bills are taken out, so the compared figures rest on the ledgers and the items alone.
    r["billAllocations"] = Json::array();
    c.change(r);
    const VoucherDetail d = detailOf(r);
    EXPECT_EQ(sides(d), c.sides);
    // Compared as optionals, so that an absent total cannot pass for an empty text.
    EXPECT_EQ(d.debitTotal, c.debit ? std::optional<QString>(q(c.debit)) : std::nullopt);
    EXPECT_EQ(d.creditTotal, c.credit ? std::optional<QString>(q(c.credit)) : std::nullopt);
    EXPECT_EQ(d.balanced, c.balanced);
    EXPECT_EQ(d.difference, c.difference);
    EXPECT_EQ(taxTexts(d), c.tax);
    EXPECT_EQ(summaryTexts(d), c.summary);
  }
}

TEST(VoucherLines, LedgerLinesAndAmountInWords) {
  Json r = reply("sales_invoice.json");
  // The fixture has four ledger lines, so the two added ones stand at positions 4 and 5. The comma
  // makes this amount unreadable: the name stays, without side or amount.
  r["ledgerEntries"].push_back(Json::parse(R"({"ledger_name": "Freight", "amount": "1,250.00"})"));
  // Blanks and the line break around the name are trimmed.
  r["ledgerEntries"].push_back(Json::parse(R"({"ledger_name": " Packing\n", "amount": ""})"));
  const VoucherDetail d = detailOf(r);
  ASSERT_EQ(d.ledgerLines.size(), 6);
  // The four values are side, name, amount and group. The amount is shown by its size, since the
  // side already carries the sign.
  EXPECT_EQ(d.ledgerLines[0], (VoucherLedgerLine{q("Dr"), q("Customer"), q("11,800.00"), q("Sundry Debtors")}));
  EXPECT_EQ(d.ledgerLines[2], (VoucherLedgerLine{q("Cr"), q("Output CGST"), q("900.00"), q("Duties & Taxes")}));
  EXPECT_EQ(d.ledgerLines[3].group, std::nullopt);  // a blank parent
  EXPECT_EQ(d.ledgerLines[4], (VoucherLedgerLine{QString(), q("Freight"), std::nullopt, std::nullopt}));
  // An empty amount reads as zero and is readable.
  EXPECT_EQ(d.ledgerLines[5], (VoucherLedgerLine{QString(), q("Packing"), q("0.00"), std::nullopt}));
  EXPECT_EQ(d.amountInWords, q("Indian Rupee Eleven Thousand Eight Hundred Only"));

  // A bill rounded down is worded at what the party owes, not at the sum of the side the round-off joins.
  Json rounded = reply("sales_invoice.json");
  // Credits come to 10,000.44 + 900 + 900 = 11,800.44, and so do the debits with the round-off.
  // The words must still say 11,800, the party's own line.
  rounded["ledgerEntries"][0]["amount"] = -11800;
  rounded["ledgerEntries"][1]["amount"] = 10000.44;
  rounded["ledgerEntries"].push_back(Json::parse(R"({"ledger_name": "Rounding Off", "amount": -0.44})"));
  EXPECT_EQ(detailOf(rounded).amountInWords, q("Indian Rupee Eleven Thousand Eight Hundred Only"));

  Json zero = reply("sales_invoice.json");
  // Less than half a paisa rounds to zero, and a zero amount is not put into words.
  zero["ledgerEntries"] = Json::parse(R"([{"ledger_name": "Customer", "amount": -0.004}])");
  EXPECT_EQ(detailOf(zero).amountInWords, std::nullopt);
}

TEST(VoucherLines, ItemLinesWithBatchFacts) {
  const VoucherDetail d = detailOf(reply("stock_items.json"));
  ASSERT_EQ(d.items.size(), 4);
  // This reply has signed items, so negative lines keep their sign and show it in brackets.
  EXPECT_TRUE(d.itemsSigned);
  EXPECT_EQ(d.itemCountText, q("4 lines"));
  // A net, not a sum of sizes: 500.00 less 200.00 already gives 300.00, where adding sizes would
  // give at least 700.00.
  EXPECT_EQ(d.itemsTotal, q("300.00"));

  const VoucherItem& rice = d.items[0];
  // With two batches the text opens with their number, then lists each one's facts between
  // semicolons. Their quantities of 6 Kg and 4 Kg make up the line's 10 Kg; the actual quantity is
  // told only for the batch where it is given.
  EXPECT_EQ(rice.detail, q("from 2: Godown Main · 6 Kg; Godown Annex · Batch R-2 · 4 Kg · of 3 Kg actual · "
                           "made 01-Jan-2025 · exp 31-Dec-2025"));
  EXPECT_EQ(rice.qty, q("10 Kg"));
  EXPECT_EQ(rice.actualQtyNote, std::nullopt);
  // A rate that is not whole is shown with two decimals.
  EXPECT_EQ(rice.discount, q("12.50%"));
  EXPECT_EQ(rice.amount, q("500.00"));

  const VoucherItem& oil = d.items[1];
  // Same godown both ends, the primary batch, an invalid expiry and "Not Applicable" say nothing.
  EXPECT_EQ(oil.detail, q("Godown Main · ord ORD-9 · due 01-May-2025"));
  // The note stands apart from the quantity, so the billed figure stays readable without it.
  EXPECT_EQ(oil.actualQtyNote, q("of 10 Nos actual"));
  EXPECT_EQ(oil.discount, q("4.76%"));  // 10 taken off a gross of 210
  EXPECT_EQ(oil.amount, q("(200.00)"));

  // Two lines of one item share its batches: neither can claim them.
  EXPECT_EQ(d.items[2].detail, std::nullopt);
  EXPECT_EQ(d.items[2].discount, std::nullopt);  // 100% is no discount to show
  EXPECT_EQ(d.items[3].qty, q("2 Kg"));
  EXPECT_EQ(d.items[3].actualQtyNote, std::nullopt);
}

// A line's discount is shown as its rate: a rate as given, an amount as its share of the line's gross.
TEST(VoucherLines, DiscountShownAsItsRate) {
  const struct {
    // Only the figures differ between cases. An amount is measured against the line before the
    // discount: 900 after 100 off is 100 of 1,000, hence 10%. For 1142.38 after 60.12 off it is
    // 60.12 of 1,202.50, or 4.9996%, which rounds to 5%. The sign of the line does not matter.
    const char* entry;
    // No value when there is nothing sensible to show: a zero discount, or one that takes off the
    // whole line, as 250 off a line that ends at 0 does. If a percentage and an amount are both
    // given, the percentage is shown.
    std::optional<QString> shown;
  } cases[] = {
      {R"({"amount": 1142.38, "discount": 60.12})", q("5%")},  // 5 Ltr at 240.50 less 60.12
      {R"({"amount": -1142.38, "discount": "60.12"})", q("5%")},
      {R"({"amount": 900, "discount": 100})", q("10%")},
      {R"({"amount": 875, "discount_percent": 12.5, "discount": 125})", q("12.50%")},
      {R"({"amount": 500, "discount_percent": 0, "discount": 0})", std::nullopt},
      {R"({"amount": 0, "discount": 250})", std::nullopt},  // all of the line taken off
      {R"({"amount": 0, "discount": 0.004})", std::nullopt},
      {R"({"amount": 100, "discount_percent": 100})", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    Json r = reply("sales_invoice.json");
    Json entry = Json::parse(c.entry);
    // The cases carry figures only, so the name is added to make each a complete item line.
    entry["stock_item_name"] = "Groundnut Oil";
    r["inventoryEntries"] = Json::array({entry});
    const VoucherDetail d = detailOf(r);
    // Stops the test before the index below could reach into an empty list.
    ASSERT_EQ(d.items.size(), 1);
    EXPECT_EQ(d.items[0].discount, c.shown);
  }
}

TEST(VoucherLines, ItemTextsAndTaxes) {
  const VoucherDetail d = detailOf(reply("sales_invoice.json"));
  ASSERT_EQ(d.items.size(), 1);
  const VoucherItem& item = d.items[0];
  EXPECT_EQ(item.name, q("Steel Rod"));
  EXPECT_EQ(item.hsnCode, q("7214"));
  EXPECT_EQ(item.hsnDescription, q("Bars and rods"));
  EXPECT_EQ(item.unit, q("Nos"));
  // The rate carries its unit, unlike the amounts.
  EXPECT_EQ(item.rate, q("100.00/Nos"));
  EXPECT_EQ(item.detail, std::nullopt);
  // The tax rows follow the item's own tax amounts, and the last value marks them as mono.
  EXPECT_EQ(item.taxes, (QList<VoucherInfoRow>{{q("CGST"), q("900.00"), true}, {q("SGST"), q("900.00"), true}}));
  EXPECT_EQ(d.itemCountText, q("1 line"));
  EXPECT_FALSE(d.itemsSigned);

  // Without signed items every amount shows as its size.
  Json returns = reply("sales_invoice.json");
  // Only the item and its CGST turn negative. As the items are not signed, both still show without
  // brackets, and the total of the lines does too.
  returns["inventoryEntries"][0]["amount"] = -10000;
  returns["inventoryEntries"][0]["cgst_amount"] = -900;
  const VoucherDetail r = detailOf(returns);
  EXPECT_EQ(r.items[0].amount, q("10,000.00"));
  EXPECT_EQ(r.itemsTotal, q("10,000.00"));
  EXPECT_EQ(r.items[0].taxes[0], (VoucherInfoRow{q("CGST"), q("900.00"), true}));

  // An amount out of a double's range shows as unreadable and leaves the sums alone.
  Json huge = reply("sales_invoice.json");
  // The amounts are given as text and lie beyond what a double can hold. Taken as infinity, they
  // would spoil each sum they entered.
  huge["inventoryEntries"].push_back(
      Json::parse(R"({"stock_item_name": "Odd", "amount": "1e999", "cgst_amount": "-1e999", "gst_rate": "18"})"));
  const VoucherDetail h = detailOf(huge);
  ASSERT_EQ(h.items.size(), 2);
  EXPECT_EQ(h.items[1].amount, q("—"));
  EXPECT_EQ(h.itemsTotal, q("10,000.00"));
  QStringList tax;
  // Rate and flags are left out here; the point is that label and figure are those of the one
  // readable item.
  for (const VoucherTaxLine& t : h.taxLines) tax << t.label + QLatin1Char(' ') + t.amount;
  EXPECT_EQ(tax, (QStringList{q("Taxable Value 10,000.00"), q("CGST 900.00"), q("SGST 900.00"), q("TOTAL 11,800.00")}));
}

}  // namespace voucher_lines_test
