// The wizard's figures, read from a state whose voucher the test sets.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"

#include <gtest/gtest.h>

namespace wizard_totals_test {

using voucher_draft::ChargeLine;
using voucher_draft::ItemLine;
using voucher_draft::LedgerRow;
using Draft = voucher_draft::VoucherDraft;

// The guid is made from the rate, so lines at 100 and 50 become items s100 and s50. With stock
// false the guid stays unset: 2 x 100 then still adds 200 to the subtotal but carries no GST and
// enters no bucket.
ItemLine item(double qty, double rate, double cgst, double sgst, double igst, bool stock = true) {
  ItemLine l;
  if (stock) l.stockItemGuid = QStringLiteral("s%1").arg(rate);
  l.quantity = qty;
  l.rate = rate;
  l.cgstRate = cgst;
  l.sgstRate = sgst;
  l.igstRate = igst;
  return l;
}

// A credit charge adds to the gross and a debit one takes away from it.
ChargeLine charge(double amount, bool taxable, bool isDebit) {
  ChargeLine c;
  c.amount = amount;
  c.inGstBase = taxable;
  c.isDebit = isDebit;
  return c;
}

LedgerRow taxLedger(const QString& name) {
  LedgerRow l;
  l.name = name;
  l.gstRateFromName = voucher_draft::extractGstRateFromLedgerName(name);
  return l;
}

// The sale of the worked example: 2 x 100 at 9 + 9, 1 x 50 at 2.5 + 2.5, freight 100 in the GST base and a
// discount of 10 on the party's side.
void intraStateSale(Draft& d) {
  d.voucherPrimary = QStringLiteral("Sales");
  d.companyState = QStringLiteral("Maharashtra");
  // The lower case and the trailing space are deliberate: the place must still match the company's
  // state and give CGST and SGST.
  d.placeOfSupply = QStringLiteral("maharashtra ");
  d.items = {item(2, 100, 9, 9, 18), item(1, 50, 2.5, 2.5, 5)};
  // The freight is spread over the buckets by value: 200 of 250 gets 80 and 50 of 250 gets 20,
  // making 280 at 18% and 70 at 5%. The discount leaves the buckets as they are. GST is 50.4 + 3.5
  // = 53.9, and the gross 250 + 100 - 10 + 53.9 = 393.9.
  d.charges = {charge(100, true, false), charge(10, true, true)};
}

struct Expect {
  double subtotal, cgst, sgst, igst, gst, gross, rounded, delta;
  QList<voucher_draft::TaxBucket> buckets;
};

TEST(WizardTotalsCases, InvoiceFigures) {
  struct Case {
    const char* what;
    std::function<void(Draft&)> set;
    Expect want;
  };
  const Case cases[] = {
      {"intra-state sale, letter case apart", intraStateSale,
       {250, 26.95, 26.95, 0, 53.9, 393.9, 394, 0.1, {{18, 280}, {5, 70}}}},
      {"no place of supply is intra-state",
       [](Draft& d) { intraStateSale(d); d.placeOfSupply.reset(); },
       {250, 26.95, 26.95, 0, 53.9, 393.9, 394, 0.1, {{18, 280}, {5, 70}}}},
      {"another state's place uses the IGST rates",
       [](Draft& d) { intraStateSale(d); d.placeOfSupply = QStringLiteral("Karnataka"); },
       {250, 0, 0, 53.9, 53.9, 393.9, 394, 0.1, {{18, 280}, {5, 70}}}},
      {"a taxable charge with no bucket carries no GST",
       [](Draft& d) { d.charges = {charge(100, true, false)}; },
       {0, 0, 0, 0, 0, 100, 100, 0, {}}},
      {"a line without stock item, quantity or rate counts in the subtotal only",
       [](Draft& d) { d.items = {item(2, 100, 9, 9, 18, false), item(0, 100, 9, 9, 18), item(3, 10, 6, 6, 12)}; },
       {230, 1.8, 1.8, 0, 3.6, 233.6, 234, 0.4, {{12, 30}}}},
      {"amount only with 9% tax ledgers",
       [](Draft& d) {
         // With no items the rate comes from the ledger names, 9 + 9 = 18, also where a space
         // stands before the percent sign.
         d.amountOnly = true;
         d.directAmount = 1000;
         d.cgstLedger = taxLedger("Output CGST 9%");
         d.sgstLedger = taxLedger("Output SGST 9 %");
       },
       {1000, 90, 90, 0, 180, 1180, 1180, 0, {{18, 1000}}}},
      {"two item rates: the amount takes the tax ledgers' rate",
       [](Draft& d) {
         // The items disagree on a rate, so the amount takes 6 + 6 = 12 from the ledgers and opens
         // a third bucket.
         d.items = {item(1, 100, 9, 9, 18), item(1, 100, 2.5, 2.5, 5)};
         d.directAmount = 100;
         d.cgstLedger = taxLedger("CGST 6%");
         d.sgstLedger = taxLedger("SGST 6%");
       },
       {300, 9 + 2.5 + 6, 17.5, 0, 35, 335, 335, 0, {{18, 100}, {5, 100}, {12, 100}}}},
      {"the picked rate comes first",
       [](Draft& d) {
         // The picked 5 wins over the ledger's 6%. It splits into 2.5 + 2.5 and joins the item
         // already at 5%, so that bucket holds 200.
         d.items = {item(1, 100, 9, 9, 18), item(1, 100, 2.5, 2.5, 5)};
         d.directAmount = 100;
         d.directGstRate = 5;
         d.cgstLedger = taxLedger("CGST 6%");
       },
       {300, 9 + 5, 14, 0, 28, 328, 328, 0, {{18, 100}, {5, 200}}}},
      {"99.5 rounds up", [](Draft& d) { d.items = {item(1, 99.5, 0, 0, 0)}; },
       {99.5, 0, 0, 0, 0, 99.5, 100, 0.5, {{0, 99.5}}}},
      {"99.49 rounds down", [](Draft& d) { d.items = {item(1, 99.49, 0, 0, 0)}; },
       {99.49, 0, 0, 0, 0, 99.49, 99, -0.49, {{0, 99.49}}}},
      {"rounding off", [](Draft& d) { d.items = {item(1, 99.49, 0, 0, 0)}; d.applyRoundOff = false; },
       {99.49, 0, 0, 0, 0, 99.49, 99.49, 0, {{0, 99.49}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AddVoucherWizardScreenState s;
    s.editDraft(c.set);
    EXPECT_NEAR(s.subtotalItems(), c.want.subtotal, 1e-9);
    EXPECT_NEAR(s.cgstTotal(), c.want.cgst, 1e-9);
    EXPECT_NEAR(s.sgstTotal(), c.want.sgst, 1e-9);
    EXPECT_NEAR(s.igstTotal(), c.want.igst, 1e-9);
    EXPECT_NEAR(s.gstTotal(), c.want.gst, 1e-9);
    EXPECT_NEAR(s.grossTotal(), c.want.gross, 1e-9);
    EXPECT_NEAR(s.roundedTotal(), c.want.rounded, 1e-9);
    // The delta is the rounded total less the gross, so it is negative when rounding down: 99 -
    // 99.49 = -0.49. With round-off switched off it is 0.
    EXPECT_NEAR(s.roundOffDelta(), c.want.delta, 1e-9);
    const auto buckets = s.taxBuckets();
    // Stops the test on a differing count, since the loop indexes both lists by position. Bucket
    // order is therefore part of what is expected.
    ASSERT_EQ(buckets.size(), c.want.buckets.size());
    for (int i = 0; i < buckets.size(); ++i) {
      EXPECT_EQ(buckets[i].rate, c.want.buckets[i].rate);
      EXPECT_NEAR(buckets[i].taxable, c.want.buckets[i].taxable, 1e-9);
    }
  }
}

// One state runs through the whole test, so each edit builds on those before it.
TEST(WizardTotalsCases, KindOfVoucher) {
  AddVoucherWizardScreenState s;
  EXPECT_TRUE(s.isSalesType());  // no type chosen: the category, "Sales" at first
  EXPECT_TRUE(s.isInventoryMode());
  s.editDraft([](Draft& d) { d.voucherPrimary = QStringLiteral("purchase"); });
  EXPECT_FALSE(s.isSalesType());
  EXPECT_TRUE(s.isInventoryMode());
  // The category still says purchase here, so this shows that a chosen type's primary type takes
  // precedence over it.
  s.editDraft([](Draft& d) {
    voucher_draft::VoucherTypeRow payment;
    payment.name = QStringLiteral("Bank Payment");
    payment.primaryType = QStringLiteral("Payment");
    d.voucherType = payment;
  });
  EXPECT_FALSE(s.isInventoryMode());
  EXPECT_TRUE(s.invoicePostsStock());
  s.editDraft([](Draft& d) { d.amountOnly = true; });
  EXPECT_FALSE(s.invoicePostsStock());
  // Amount only is still on: having an item is enough for stock to be posted.
  s.editDraft([](Draft& d) { d.items = {item(1, 1, 0, 0, 0)}; });
  EXPECT_TRUE(s.invoicePostsStock());
}

TEST(WizardTotalsCases, LedgerLineTotals) {
  struct Case {
    QString debit, credit;
    double dr, cr;
    bool balanced;
  };
  const Case cases[] = {
      {"1,000", "1000", 0, 1000, false},
      {"100.004", "100", 100.004, 100, true},
      {"100.005", "100", 100.005, 100, false},
      {" 250.50 ", "250.5", 250.5, 250.5, true},
      {"", "abc", 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.debit.toStdString() + " / " + c.credit.toStdString());
    AddVoucherWizardScreenState s;
    s.editDraft([&](Draft& d) {
      d.entries[0].amountText = c.debit;
      d.entries[1].amountText = c.credit;
    });
    EXPECT_NEAR(s.drTotal(), c.dr, 1e-9);
    EXPECT_NEAR(s.crTotal(), c.cr, 1e-9);
    EXPECT_EQ(s.isBalanced(), c.balanced);
  }
}

}  // namespace wizard_totals_test
