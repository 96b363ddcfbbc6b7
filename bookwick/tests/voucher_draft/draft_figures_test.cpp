/*
 * Checks the amounts computeFigures derives from a draft: taxable value per GST rate, the tax
 * split, the gross total and the rounding to whole rupees. Hand-worked cases cover one rule at a
 * time, and a seeded run of 400 random drafts is compared with a second working written out in the
 * test. Debit and credit lines are checked apart, for how amounts typed as text are read and when
 * the two sides count as equal. That second working repeats the rules of computeFigures, so a
 * change to a rule must be made in both places.
 */
#include "services/voucher_draft/voucher_draft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

using namespace voucher_draft;

namespace {

// The line carries both the halves and the full IGST rate, and the draft's states decide which is
// used. The stock item is set because a line without one counts toward the subtotal but not toward
// a tax bucket.
ItemLine line(double qty, double rate, double cgst, double sgst, double igst) {
  ItemLine l;
  l.stockItemGuid = QString("item");
  l.gstKnown = true;
  l.quantity = qty;
  l.rate = rate;
  l.cgstRate = cgst;
  l.sgstRate = sgst;
  l.igstRate = igst;
  return l;
}

// The base for most cases: 1000 at 18% and 50 at 5%. Each half of the tax is 90 + 1.25 = 91.25, or
// 182.5 as IGST, and the gross is 1050 + 182.5 = 1232.5.
VoucherDraft twoLines(const char* home = "Maharashtra", const char* supply = "Maharashtra") {
  VoucherDraft d;
  d.companyState = QString(home);
  d.placeOfSupply = QString(supply);
  d.items = {line(10, 100, 9, 9, 18), line(1, 50, 2.5, 2.5, 5)};
  return d;
}

// The rate is set directly and not read from the name, so the two must be kept in step by hand.
LedgerRow taxLedger(const char* name, double rate) {
  LedgerRow l;
  l.ledgerGuid = name;
  l.name = name;
  l.gstRateFromName = rate;
  return l;
}

}  // namespace

TEST(PhoneTotalsTable, FiguresOfTheCases) {
  struct Case {
    const char* what;
    VoucherDraft d;
    bool intra;
    std::vector<std::pair<double, double>> buckets;
    // The cgst figure is also the expected SGST. The delta is rounded minus gross, so it is
    // positive when the total is rounded up.
    double cgst, igst, gross, rounded, delta;
  };
  std::vector<Case> cases;
  // The states differ in case and in a leading space and must still count as the same state.
  cases.push_back({"intra", twoLines(" Maharashtra", "maharashtra"), true, {{18, 1000}, {5, 50}}, 91.25, 0, 1232.5, 1233, 0.5});
  cases.push_back({"inter", twoLines("Maharashtra", "Gujarat"), false, {{18, 1000}, {5, 50}}, 0, 182.5, 1232.5, 1233, 0.5});
  cases.push_back({"blank supply", twoLines("Maharashtra", ""), true, {{18, 1000}, {5, 50}}, 91.25, 0, 1232.5, 1233, 0.5});
  {
    VoucherDraft d = twoLines();
    // The charge is shared by taxable value, 1000 to 50, so 105 splits into 100 and 5. Tax per
    // half is then 99 + 1.375 = 100.375, and the gross is 1050 + 105 + 200.75 = 1355.75.
    d.charges = {ChargeLine{std::nullopt, 105, true, false}};
    cases.push_back({"freight spread", d, true, {{18, 1100}, {5, 55}}, 100.375, 0, 1355.75, 1356, 0.25});
  }
  {
    VoucherDraft d = twoLines();
    // A deduction leaves the buckets alone even though it is marked as part of the GST base:
    // 1232.5 - 32.5 = 1200.
    d.charges = {ChargeLine{std::nullopt, 32.5, true, true}};  // a debit charge on a sales voucher
    cases.push_back({"discount", d, true, {{18, 1000}, {5, 50}}, 91.25, 0, 1200, 1200, 0});
  }
  {
    VoucherDraft d = twoLines();
    d.items.append(ItemLine{});
    d.items.last().quantity = 2;
    d.items.last().rate = 10;  // no stock item: subtotal only
    cases.push_back({"incomplete line", d, true, {{18, 1000}, {5, 50}}, 91.25, 0, 1252.5, 1253, 0.5});
  }
  {
    VoucherDraft d;
    d.directAmount = 1000;
    // With no rate on the draft and no items, the amount takes 9 + 9 = 18 from the names of the
    // two tax ledgers.
    d.cgstLedger = taxLedger("Output CGST 9%", 9);
    d.sgstLedger = taxLedger("Output SGST 9%", 9);
    cases.push_back({"amount only, ledger rates", d, true, {{18, 1000}}, 90, 0, 1180, 1180, 0});
  }
  {
    VoucherDraft d;
    d.directAmount = 1000;
    // Two different item rates give no single rate to borrow, so the direct amount falls back to
    // the ledgers' 2.5 + 2.5 = 5. Its bucket comes after those of the items.
    d.items = {line(1, 100, 6, 6, 12), line(1, 100, 9, 9, 18)};
    d.cgstLedger = taxLedger("CGST 2.5%", 2.5);
    d.sgstLedger = taxLedger("SGST 2.5%", 2.5);
    cases.push_back({"two item rates: ledger rule", d, true, {{12, 100}, {18, 100}, {5, 1000}}, 6 + 9 + 25, 0, 1280, 1280, 0});
  }
  {
    VoucherDraft d;
    d.directAmount = 1000;
    // With one item rate the direct amount takes it and joins that bucket: 100 + 1000 at 12%.
    d.items = {line(1, 100, 6, 6, 12)};
    cases.push_back({"one item rate", d, true, {{12, 1100}}, 66, 0, 1232, 1232, 0});
  }
  {
    VoucherDraft d = twoLines();
    d.applyRoundOff = false;
    cases.push_back({"round-off off", d, true, {{18, 1000}, {5, 50}}, 91.25, 0, 1232.5, 1232.5, 0});
  }
  {
    VoucherDraft d = twoLines("Maharashtra", "Maharashtra");
    d.partyLedger = LedgerRow{};
    // The party's country outweighs the matching states, so the whole tax goes to IGST.
    d.partyLedger->mailingCountry = QString("United States");
    cases.push_back({"overseas party", d, false, {{18, 1000}, {5, 50}}, 0, 182.5, 1232.5, 1233, 0.5});
  }

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DraftFigures f = computeFigures(c.d);
    EXPECT_EQ(f.intraState, c.intra);
    // This must stop the test on a mismatch, because the loop below indexes both lists.
    ASSERT_EQ(f.buckets.size(), qsizetype(c.buckets.size()));
    for (size_t i = 0; i < c.buckets.size(); ++i) {
      EXPECT_DOUBLE_EQ(f.buckets[i].rate, c.buckets[i].first);
      EXPECT_NEAR(f.buckets[i].taxable, c.buckets[i].second, 1e-9);
    }
    EXPECT_NEAR(f.cgstTotal, c.cgst, 1e-9);
    EXPECT_NEAR(f.sgstTotal, c.cgst, 1e-9);
    EXPECT_NEAR(f.igstTotal, c.igst, 1e-9);
    EXPECT_NEAR(f.gstTotal, c.intra ? 2 * c.cgst : c.igst, 1e-9);
    EXPECT_NEAR(f.grossTotal, c.gross, 1e-9);
    EXPECT_NEAR(f.roundedTotal, c.rounded, 1e-9);
    EXPECT_NEAR(f.roundOffDelta, c.delta, 1e-9);
  }
  // Halves go away from zero, on the negative side too.
  EXPECT_EQ(roundRupees(-0.5), -1);
  EXPECT_EQ(roundRupees(0.49), 0);
  EXPECT_EQ(roundRupees(1232.5), 1233);
}

TEST(PhoneTotalsTable, LedgerLinesBalanceExactly) {
  struct Case { const char* dr; const char* cr; bool balanced; };
  // A gap of 0.004 passes and one of 0.005 does not. Blanks around a number are ignored. "abc"
  // counts as zero, and so does "1,000", which is why it balances against an empty text.
  for (const Case& c : {Case{"100.004", "100", true}, Case{"100.005", "100", false}, Case{" 100 ", "100.00", true},
                        Case{"abc", "0", true}, Case{"1,000", "", true}, Case{"0.1", "0.3", false}}) {
    VoucherDraft d;
    d.entries[0].amountText = c.dr;
    d.entries[1].amountText = c.cr;
    EXPECT_EQ(computeFigures(d).balanced, c.balanced) << c.dr << " / " << c.cr;
  }
  VoucherDraft d;
  d.entries = {EntryModel{true, {}, "New Ref", "", "0.1"}, EntryModel{true, {}, "New Ref", "", "0.2"},
               EntryModel{false, {}, "New Ref", "", "0.3"}};
  const DraftFigures f = computeFigures(d);
  EXPECT_TRUE(f.balanced);  // 0.1 + 0.2 against 0.3, which binary sums miss by a hair
  EXPECT_DOUBLE_EQ(f.drTotal, 0.3);
}

// Random vouchers against a plain, independent working of the same rules.
TEST(PhoneTotalsTable, RandomVouchersAgreeWithAPlainWorking) {
  // The fixed seed lets a failing round be run again with the same voucher; the trace below gives
  // its number.
  std::mt19937 rng(20261228);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const double rates[] = {0, 5, 12, 18, 28};
  for (int round = 0; round < 400; ++round) {
    VoucherDraft d;
    d.companyState = QString("Karnataka");
    d.placeOfSupply = pick(3) == 0 ? QString("Kerala") : QString(" karnataka");
    d.voucherPrimary = pick(2) ? "Sales" : "Purchase";
    const int n = pick(6);
    for (int i = 0; i < n; ++i) {
      const double r = rates[pick(5)];
      // Quantity or rate can come out as zero, which makes the line incomplete. The two halves add
      // up to r exactly, so rates can be compared with == further down.
      ItemLine l = line(pick(20), pick(100000) / 100.0, r / 2, r / 2, r);
      if (pick(5) == 0) l.stockItemGuid.reset();
      d.items.append(l);
    }
    if (pick(3) == 0) d.directAmount = pick(50000) / 10.0;
    if (pick(2)) d.directGstRate = rates[pick(5)];
    for (int i = pick(3); i > 0; --i) d.charges.append(ChargeLine{std::nullopt, pick(5000) / 10.0, bool(pick(2)), bool(pick(2))});
    d.applyRoundOff = pick(4) != 0;

    const bool intra = d.placeOfSupply->trimmed().toLower() == "karnataka";
    const bool sales = d.voucherPrimary == "Sales";
    double subtotal = d.directAmount, addTax = 0, addFree = 0, deduct = 0;
    std::vector<std::pair<double, double>> order;  // rate, taxable in first-met order
    // A rate of 0 gets a bucket too, and buckets stay in the order their rates are first met.
    auto add = [&](double rate, double v) {
      for (auto& [r, t] : order)
        if (r == rate) { t += v; return; }
      order.emplace_back(rate, v);
    };
    std::vector<double> completeRates;
    for (const auto& l : d.items) {
      subtotal += l.quantity * l.rate;
      const bool complete = l.stockItemGuid && l.quantity > 0 && l.rate > 0;
      const double r = intra ? l.cgstRate + l.sgstRate : l.igstRate;
      if (complete) {
        add(r, l.quantity * l.rate);
        // Zero rates are left out, so a voucher with lines at 0% and 18% still has one rate to
        // lend to the direct amount.
        if (r > 0 && std::find(completeRates.begin(), completeRates.end(), r) == completeRates.end())
          completeRates.push_back(r);
      }
    }
    // A debit lowers a sale and a credit lowers a purchase. The other charges add to the total,
    // inside or outside the GST base.
    for (const auto& c : d.charges) (c.isDebit == sales ? deduct : c.inGstBase ? addTax : addFree) += c.amount;
    // No tax ledgers are set in these drafts, so the last fallback is 0.
    const double directRate = d.directGstRate > 0 ? d.directGstRate : completeRates.size() == 1 ? completeRates[0] : 0;
    if (d.directAmount > 0) add(directRate, d.directAmount);
    // The base is summed before any share is added, so each share depends on the value before
    // charges. With no base the charge cannot be spread, but it still counts in the gross.
    double base = 0;
    for (auto& [r, t] : order) base += t;
    if (addTax > 0 && base > 0)
      for (auto& [r, t] : order) t += addTax * (t / base);
    double gst = 0;
    for (auto& [r, t] : order) gst += intra ? 2 * ((t * r) / 200) : (t * r) / 100;
    const double gross = subtotal + addTax + addFree + gst - deduct;

    const DraftFigures f = computeFigures(d);
    SCOPED_TRACE(round);
    ASSERT_EQ(f.buckets.size(), qsizetype(order.size()));
    for (size_t i = 0; i < order.size(); ++i) {
      EXPECT_EQ(f.buckets[i].rate, order[i].first);
      EXPECT_NEAR(f.buckets[i].taxable, order[i].second, 1e-6);
    }
    EXPECT_NEAR(f.gstTotal, gst, 1e-6);
    EXPECT_NEAR(f.grossTotal, gross, 1e-6);
    EXPECT_NEAR(f.roundedTotal, d.applyRoundOff ? std::round(gross) : gross, 1e-6);
  }
}
