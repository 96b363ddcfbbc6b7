/*
 * Checks how an invoice's stock lines and ledger entries are turned into a GST summary: the basis,
 * the booked tax legs, the HSN rows, the charges and the party total. Small builders make the JSON
 * rows, and a table of cases runs them through deriveInvoiceGst, varying one condition at a time
 * around the same 10,000.00 sale. The later tests look at what the table doesn't, such as row
 * contents, which ledgers count as charges, and input that can't be read. The tests share no
 * state, so they can run in any order.
 */
#include "core/errors.h"
#include "services/documents/invoice_gst_summary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace invoice_gst_summary_test {
using invoice_gst_summary::deriveInvoiceGst;
using invoice_gst_summary::gstRateFromLedgerName;

// Amount and rate are Json, not double, so a case can pass text such as "10,000.00" as well as a
// number. A rate left out becomes null, which stands for a line with no rate of its own.
Json line(const char* item, Json amount, Json rate = nullptr, Json hsn = "8471") {
  return Json{{"stock_item_name", item}, {"hsn_code", hsn}, {"gst_rate", rate}, {"amount", amount}};
}
Json ledger(const char* name, Json amount, int party = 0) {
  return Json{{"ledger_name", name}, {"amount", amount}, {"is_party_ledger", party}};
}
// A local sale of 10,000.00 at 18 %, booked as CGST 9% and SGST 9%.
Json localLedgers(Json central = 900.0, Json state = 900.0) {
  // Credits are positive and the party's debit is negative, so the defaults balance: 10000 + 900 +
  // 900 - 11800 = 0. Passing other tax amounts changes the two legs only; the party and sales
  // figures stay as they are.
  return Json::array({ledger("Party A", -11800.0, 1), ledger("Sales", 10000.0), ledger("CGST 9%", central),
                      ledger("SGST 9%", state)});
}

// The table fills this struct by position, so a member added anywhere but at the end shifts the
// values of the rows below.
struct Case {
  const char* name;
  Json inventory;
  Json ledgers;
  Json masters = Json::object();
  Json stockRates = Json::object();
  int unread = 0;
  GstBasis basis;
  bool reconciled;
  int hsnRows;
  double totalTax;
  int legs;
  int charges = 0;
};

TEST(InvoiceGstCases, Table) {
  const Json one = Json::array({line("Laptop", 10000.0, 18)});
  // With no rate on the line, the rate has to come from elsewhere: from ledger names (9 + 9 = 18)
  // or from the stock rates (also 9 + 9).
  const Json noRate = Json::array({line("Laptop", 10000.0)});
  // Booked tax is reported even when it can't be reconciled with the lines. Two legs of 900.02
  // against a computed 900.00 still total 1800.04, but give no HSN rows. Cess alone gives no
  // basis, no leg and no tax, yet beside CGST and SGST it is a third leg: 900 + 900 + 100 = 1900.
  const std::vector<Case> cases{
      {"the line's own rate", one, localLedgers(), {}, {}, 0, GstBasis::intraState, true, 1, 1800, 2},
      {"the single booked slab 9 + 9", noRate, localLedgers(), {}, {}, 0, GstBasis::intraState, true, 1, 1800, 2},
      {"9 % with 6 %: no slab", noRate,
       Json::array({ledger("Party A", -11500.0, 1), ledger("Sales", 10000.0), ledger("CGST 9%", 900.0),
                    ledger("CGST 6%", 100.0), ledger("SGST 9%", 500.0)}),
       {}, {}, 0, GstBasis::intraState, false, 0, 1500, 3},
      {"900.02 against 900.00", one, localLedgers(900.02, 900.02), {}, {}, 0, GstBasis::intraState, false, 0, 1800.04, 2},
      {"integrated only", Json::array({line("Laptop", 10000.0, 18)}),
       Json::array({ledger("Party A", -11800.0, 1), ledger("Sales", 10000.0), ledger("IGST 18%", 1800.0)}), {}, {}, 0,
       GstBasis::interState, true, 1, 1800, 1},
      {"mixed", one,
       Json::array({ledger("Party A", -11800.0, 1), ledger("CGST 9%", 900.0), ledger("IGST 18%", 900.0)}), {}, {}, 0,
       GstBasis::mixed, false, 0, 1800, 2},
      {"cess only", one, Json::array({ledger("Party A", -10100.0, 1), ledger("Sales", 10000.0), ledger("Cess", 100.0)}),
       {}, {}, 0, GstBasis::none, false, 0, 0, 0},
      {"cess above a paisa on a local sale", one,
       Json::array({ledger("Party A", -11900.0, 1), ledger("CGST 9%", 900.0), ledger("SGST 9%", 900.0),
                    ledger("Cess", 100.0)}),
       {}, {}, 0, GstBasis::intraState, false, 0, 1900, 3},
      {"an unread line", one, localLedgers(), {}, {}, 1, GstBasis::intraState, false, 0, 1800, 2},
      {"stock rates carry the rate", noRate, localLedgers(), {},
       Json{{"Laptop", {{"latest_cgst_rate", "9"}, {"latest_sgst_rate", 9}}}}, 0, GstBasis::intraState, true, 1, 1800, 2},
      {"amount with Indian commas", Json::array({line("Laptop", "10,000.00", 18)}),
       Json::array({ledger("Party A", "-1,18,000.00", 1), ledger("CGST 9%", "900.00"), ledger("SGST 9%", "900")}), {},
       {}, 0, GstBasis::intraState, true, 1, 1800, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The unread count is an input of its own: a count of 1 stops the reconciling of a sale that
    // otherwise matches to the paisa.
    const InvoiceGst g = deriveInvoiceGst(c.inventory, c.ledgers, c.masters, c.stockRates, c.unread);
    EXPECT_EQ(g.basis, c.basis);
    EXPECT_EQ(g.hsnReconciled, c.reconciled);
    EXPECT_EQ(g.hsnRows.size(), c.hsnRows);
    // A tolerance is used because sums such as 900.02 + 900.02 need not be exact in binary.
    EXPECT_NEAR(g.totalTax, c.totalTax, 0.001);
    EXPECT_EQ(g.bookedLegs.size(), c.legs);
    EXPECT_EQ(g.hasTax(), c.legs > 0);
  }
}

TEST(InvoiceGstCases, HsnRowCarriesTheHeadsOfItsBasis) {
  InvoiceGst g = deriveInvoiceGst(Json::array({line("Laptop", 10000.0, 18)}), localLedgers(), {}, {}, 0);
  // ASSERT rather than EXPECT, because first() on an empty list is undefined and the test has to
  // stop here.
  ASSERT_EQ(g.hsnRows.size(), 1);
  const HsnTaxRow& r = g.hsnRows.first();
  EXPECT_EQ(r.hsn, QStringLiteral("8471"));
  EXPECT_DOUBLE_EQ(r.taxable, 10000);
  EXPECT_DOUBLE_EQ(r.rate, 18);
  // 18 % of 10000 is 1800, split evenly between central and state, with nothing left for
  // integrated.
  EXPECT_DOUBLE_EQ(r.central, 900);
  EXPECT_DOUBLE_EQ(r.state, 900);
  EXPECT_DOUBLE_EQ(r.integrated, 0);
  // The party ledger holds -11800; the summary gives the total without the sign.
  EXPECT_DOUBLE_EQ(g.partyTotal, 11800);
  EXPECT_DOUBLE_EQ(g.taxableValue, 10000);

  // The lines go in as 9999 then 1111, so the order of the result shows the sorting. The ledger
  // name carries no rate, and the lines' own 18 % explains the 180: 600 gives 108 and 400 gives
  // 72.
  g = deriveInvoiceGst(Json::array({line("B", 600.0, 18, "9999"), line("A", 400.0, 18, "1111")}),
                       Json::array({ledger("IGST", 180.0)}), {}, {}, 0);
  ASSERT_EQ(g.hsnRows.size(), 2);
  EXPECT_EQ(g.hsnRows[0].hsn, QStringLiteral("1111"));  // sorted by code
  EXPECT_DOUBLE_EQ(g.hsnRows[0].integrated, 72);
  EXPECT_DOUBLE_EQ(g.hsnRows[1].central, 0);
}

TEST(InvoiceGstCases, ChargesLeaveOutTheGoodsLedgerOnce) {
  Json ledgers = localLedgers();
  ledgers.push_back(ledger("Freight", 500.0));
  ledgers.push_back(ledger("Round Off", -0.40));
  InvoiceGst g = deriveInvoiceGst(Json::array({line("Laptop", 10000.0, 18)}), ledgers, {}, {}, 0);
  // Of six ledgers, the party, the two tax legs and the sales ledger equal to the lines' 10000 are
  // left out. Freight and Round Off remain, in ledger order and with their signs.
  ASSERT_EQ(g.charges.size(), 2);
  EXPECT_EQ(g.charges[0].ledgerName, QStringLiteral("Freight"));
  EXPECT_DOUBLE_EQ(g.charges[1].amount, -0.40);

  // Two ledgers of the same size but opposite sign: just the first is taken as the goods, and the
  // second stays a charge.
  ledgers = Json::array({ledger("Sales", 10000.0), ledger("Sales again", -10000.0)});
  g = deriveInvoiceGst(Json::array({line("Laptop", 10000.0, 18)}), ledgers, {}, {}, 0);
  ASSERT_EQ(g.charges.size(), 1);
  EXPECT_EQ(g.charges[0].ledgerName, QStringLiteral("Sales again"));
}

TEST(InvoiceGstCases, MasterTypeOutranksTheNameAndRatesComeFromNames) {
  // Going by its name, the first ledger would be integrated tax, but its master says Central Tax
  // and that wins. Central with union territory tax still counts as an intra-state sale.
  const InvoiceGst g = deriveInvoiceGst(Json::array({line("Laptop", 10000.0, 18)}),
                                        Json::array({ledger("IGST Output", 900.0), ledger("State Output", 900.0)}),
                                        Json{{"IGST Output", {{"gst_type", "Central Tax"}}},
                                             {"State Output", {{"gst_type", "UT Tax"}}}},
                                        {}, 0);
  ASSERT_EQ(g.bookedLegs.size(), 2);
  EXPECT_EQ(g.bookedLegs[0].head, GstHead::central);
  EXPECT_EQ(g.bookedLegs[1].head, GstHead::unionTerritory);
  EXPECT_EQ(g.basis, GstBasis::intraState);
  EXPECT_EQ(gstRateFromLedgerName(QStringLiteral("Output GST 2.5%")), 2.5);
  EXPECT_EQ(gstRateFromLedgerName(QStringLiteral("IGST 18 %")), 18);
  // A name without a percentage gives an empty optional, which differs from a rate of 0.
  EXPECT_EQ(gstRateFromLedgerName(QStringLiteral("Cess")), std::nullopt);
  // "CGSTX" is not the word CGST
  EXPECT_TRUE(deriveInvoiceGst(Json::array(), Json::array({ledger("CGSTX", 5.0)}), {}, {}, 0).charges.size() == 1);
}

TEST(InvoiceGstCases, PercentSignInAnAmountFails) {
  // An amount with a percent sign is refused with an error instead of being read as 18.
  EXPECT_THROW(deriveInvoiceGst(Json::array({line("Laptop", "18%", 18)}), localLedgers(), {}, {}, 0), FormatError);
  // a party flag that is not a whole number only means "not the party"
  const InvoiceGst g = deriveInvoiceGst(Json::array(), Json::array({Json{{"ledger_name", "X"}, {"amount", 5.0},
                                                                         {"is_party_ledger", "yes"}}}),
                                        {}, {}, 0);
  // A party ledger would add to partyTotal and stay out of the charges, so the two checks together
  // show which way the row went.
  EXPECT_EQ(g.charges.size(), 1);
  EXPECT_DOUBLE_EQ(g.partyTotal, 0);
}

}  // namespace invoice_gst_summary_test
