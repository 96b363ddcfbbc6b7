// Who a voucher is with: the party of each kind, its identity from the ledger masters or the reply, and the
// consignee.
#include "tests/support/qt_print.h"
#include "tests/universal_drilldown/voucher_fixture.h"

#include <functional>

namespace voucher_parties_test {

using namespace voucher_fixture;

// Puts the identity fields into one text in their shown order. A party without any gives an empty
// text, which is how the cases with no known master are written.
QString idTexts(const VoucherParty& p) {
  QStringList ids;
  for (const VoucherIdField& f : p.ids) ids << f.label + QLatin1Char('=') + f.value;
  return ids.join(QStringLiteral("; "));
}

// Checks role, name and identity for each kind of voucher. In money movements the party is read
// from the ledger lines: the credited ledger for a receipt, the debited one for a payment. A line
// flagged as party comes first, unless its amount is half a rupee or less.
TEST(VoucherParties, WhoTheVoucherIsWith) {
  const struct {
    const char* what;
    const char* fixture;
    std::function<void(Json&)> change;
    const char* role;  // nullptr: no party at all
    const char* name;
    const char* ids;
  } cases[] = {
      {"sales invoice: buyer from the master, mailing name shown", "sales_invoice.json", [](Json&) {},
       "Bill To · Buyer", "Customer Traders Pvt Ltd",
       "GSTIN=27AAPFU0939F1ZV; PAN=AAPFU0939F; Reg. type=Regular; State=Maharashtra"},
      {"receipt: the flagged credit line, though the voucher names no party", "receipt.json", [](Json&) {},
       "Received From", "Customer A Stores", "Reg. type=Regular"},
      {"payment to two unflagged suppliers: both names, no master", "payment.json",
       [](Json& r) {
         // Neither supplier is flagged, so both debits are named, in the order of the lines. The
         // second amount is text and is read as a number all the same.
         r["ledgerEntries"] = Json::parse(R"([{"ledger_name": "HDFC Bank", "amount": 4000},
             {"ledger_name": "Supplier One", "amount": -2000}, {"ledger_name": "Supplier Two", "amount": "-2000"}])");
       },
       "Paid To", "Supplier One, Supplier Two", ""},
      {"receipt whose only credit is 0.40 of round-off", "receipt.json",
       [](Json& r) {
         // Small lines are passed over only while there is a larger one to name. Here the 0.40 is
         // the whole credit side, so it is used.
         r["ledgerEntries"] = Json::parse(R"([{"ledger_name": "Cash", "amount": -0.4},
             {"ledger_name": "Round Off", "amount": 0.4}])");
       },
       "Received From", "Round Off", ""},
      {"a flagged line of half a rupee or less is only a small name", "receipt.json",
       [](Json& r) {
         // The limit itself counts as small: exactly 0.5 loses to the unflagged 900, although it
         // carries the party flag.
         r["ledgerEntries"] = Json::parse(R"([{"ledger_name": "Cash", "amount": -900.5},
             {"ledger_name": "Round Off", "amount": 0.5, "is_party_ledger": 1},
             {"ledger_name": "Customer B", "amount": 900}])");
       },
       "Received From", "Customer B", ""},
      {"contra: no party, the voucher's party ledger not used", "receipt.json",
       [](Json& r) {
         r["voucher"]["voucher_type"] = "Contra";
         // Set on purpose, so that the case would fail if a contra fell back on the voucher's
         // party name.
         r["voucher"]["party_ledger_name"] = "Customer A";
         r["voucherTypes"] = Json::array();
       },
       nullptr, nullptr, nullptr},
      {"foreign country: City and Country, PAN from the income-tax number", "payment.json", [](Json&) {},
       "Paid To", "Supplier One LLP", "PAN=ITN-77; City=Kathmandu; Country=Nepal"},
      {"stock journal: Party", "sales_invoice.json",
       [](Json& r) {
         // The buyer's data is the same as in the sales invoice case; only the role changes with
         // the type.
         r["voucher"]["voucher_type"] = "Stock Journal";
         r["voucherTypes"] = Json::array();
       },
       "Party", "Customer Traders Pvt Ltd", "GSTIN=27AAPFU0939F1ZV; PAN=AAPFU0939F; Reg. type=Regular; State=Maharashtra"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Json r = reply(c.fixture);
    // Without a consignee there can be no second party, so one expected entry is enough for each
    // case.
    r["voucher"].erase("consignee_ledger_name");
    c.change(r);
    const VoucherDetail d = detailOf(r);
    if (!c.role) {
      EXPECT_TRUE(d.parties.isEmpty());
      // A contra has no entry to read below, so the case ends with the empty list.
      continue;
    }
    // Guards the index below; a failure here ends the whole test, not just the case.
    ASSERT_EQ(d.parties.size(), 1);
    EXPECT_EQ(d.parties[0].role, q(c.role));
    EXPECT_EQ(d.parties[0].name, q(c.name));
    EXPECT_EQ(idTexts(d.parties[0]), q(c.ids));
  }
}

TEST(VoucherParties, IdentityOfTheBuyer) {
  const VoucherDetail d = detailOf(reply("sales_invoice.json"));
  ASSERT_FALSE(d.parties.isEmpty());
  const VoucherParty& p = d.parties[0];
  // The stored address is a JSON array in text; its empty line is dropped.
  EXPECT_EQ(p.addressLines, q("12 Mill Road, Pune"));
  // The full address appends the pincode, while the address lines leave it out.
  EXPECT_EQ(p.address, q("12 Mill Road, Pune · 411001"));
  EXPECT_EQ(p.pincode, q("411001"));
  // The first two digits of the GSTIN are its state code.
  EXPECT_EQ(p.stateCode, q("27"));
  EXPECT_EQ(p.country, q("India"));
  EXPECT_EQ(p.placeOfSupply, q("Maharashtra"));
  EXPECT_EQ(p.contactName, q("R. Rao"));
  EXPECT_EQ(p.email, q("accounts@customer.example"));
  EXPECT_EQ(p.mobile, q("98200 00000"));

  // A plain-text address is kept as it stands.
  const VoucherDetail pay = detailOf(reply("payment.json"));
  ASSERT_FALSE(pay.parties.isEmpty());
  EXPECT_EQ(pay.parties[0].addressLines, q("Thamel Road"));
  EXPECT_EQ(pay.parties[0].address, q("Thamel Road"));
}

TEST(VoucherParties, GstinFromTheReplyAndItsStateCode) {
  const struct {
    const char* what;
    bool moneyMovement;
    // Used only for an invoice whose master has no GSTIN. The text is shown trimmed but otherwise
    // as typed, so a lower-case number stays in lower case.
    const char* replyGstin;
    std::optional<QString> gstin;
    // Taken from the GSTIN only when its check character fits, whatever the case of the letters.
    // With X in place of V at the end the number is still shown, but it gives no state code.
    std::optional<QString> stateCode;
  } cases[] = {
      {"valid GSTIN from the reply", false, "27AAPFU0939F1ZV", q("27AAPFU0939F1ZV"), q("27")},
      {"lower case with blanks still gives its state", false, " 27aapfu0939f1zv ", q("27aapfu0939f1zv"), q("27")},
      {"mistyped check character", false, "27AAPFU0939F1ZX", q("27AAPFU0939F1ZX"), std::nullopt},
      {"a payment does not take the reply's party fields", true, "27AAPFU0939F1ZV", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Json r = reply("sales_invoice.json");
    // The master's own GSTIN has to go, or it would hide where the reply's number comes from.
    r["ledgerMasters"]["Customer"].erase("gstin");
    r["voucher"]["party_gstin"] = c.replyGstin;
    // Differs from the master's 411001, so the check at the end can tell the two sources apart.
    r["voucher"]["party_pincode"] = "400001";
    if (c.moneyMovement) {
      // As a payment the voucher still finds its party and the master's pincode; only the number
      // from the reply is not taken.
      r["voucher"]["voucher_type"] = "Payment";
      r["voucherTypes"] = Json::array();
    }
    const VoucherDetail d = detailOf(r);
    ASSERT_FALSE(d.parties.isEmpty());
    EXPECT_EQ(d.parties[0].gstin, c.gstin);
    EXPECT_EQ(d.parties[0].stateCode, c.stateCode);
    // The master's pincode comes first.
    EXPECT_EQ(d.parties[0].pincode, q("411001"));
  }
}

TEST(VoucherParties, PartyLedgerStandsInForAMissingMaster) {
  Json r = reply("sales_invoice.json");
  // The master is removed whole, so each field has to come from the party ledger or from the
  // voucher.
  r["ledgerMasters"].erase("Customer");
  r["voucher"]["party_pincode"] = "400001";
  // Carries a name and a place of supply that must not win, next to a GSTIN that must be taken.
  r["partyLedger"] = Json::parse(R"({"mailing_name": "Not Shown Ltd", "party_gstin": "22AAAAA0000A1ZC",
      "gst_place_of_supply": "Chhattisgarh"})");
  const VoucherDetail d = detailOf(r);
  // The second entry is the fixture's consignee, a firm other than the buyer.
  ASSERT_EQ(d.parties.size(), 2);
  // Only a master listed under the ledger's name renames the party.
  EXPECT_EQ(d.parties[0].name, q("Customer"));
  EXPECT_EQ(d.parties[0].gstin, q("22AAAAA0000A1ZC"));
  EXPECT_EQ(d.parties[0].stateCode, q("22"));
  // With no master to come first, the voucher's pincode is used.
  EXPECT_EQ(d.parties[0].pincode, q("400001"));
  EXPECT_EQ(d.parties[0].placeOfSupply, q("Maharashtra"));  // the voucher's own comes first
  EXPECT_EQ(d.parties[0].address, std::nullopt);
}

TEST(VoucherParties, ConsigneeShownOnlyWhenAnotherFirm) {
  const struct {
    const char* consignee;
    // The consignee is matched against both the ledger name and the mailing name, without regard
    // to case; a match with either keeps it out of the party list.
    bool secondParty;
  } cases[] = {
      {"Customer Depot", true},
      {"CUSTOMER", false},                  // the party's ledger name in another case
      {"customer traders pvt ltd", false},  // its mailing name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.consignee);
    Json r = reply("sales_invoice.json");
    r["voucher"]["consignee_ledger_name"] = c.consignee;
    const VoucherDetail d = detailOf(r);
    // The consignee is filled in whenever one is named, even if it is the buyer. Only its place in
    // the party list depends on the comparison.
    ASSERT_TRUE(d.consignee.has_value());
    EXPECT_EQ(d.consignee->role, q("Ship To · Consignee"));
    EXPECT_EQ(d.consignee->name, q(c.consignee));
    // Number and pincode come from the fixture's own consignee fields, so they stay the same
    // whatever name a case sets.
    EXPECT_EQ(idTexts(*d.consignee), q("GSTIN=27AAPFU0939F1ZV; PIN=411001"));
    EXPECT_EQ(d.consignee->stateCode, q("27"));
    EXPECT_EQ(d.consignee->address, std::nullopt);
    ASSERT_EQ(d.parties.size(), c.secondParty ? 2 : 1);
    if (c.secondParty) {
      // Both places must hold the same data, not merely the same name.
      EXPECT_EQ(d.parties[1], *d.consignee);
    }
  }
  Json none = reply("sales_invoice.json");
  // A name made only of blanks counts as none.
  none["voucher"]["consignee_ledger_name"] = "  ";
  EXPECT_FALSE(detailOf(none).consignee.has_value());
}

}  // namespace voucher_parties_test
