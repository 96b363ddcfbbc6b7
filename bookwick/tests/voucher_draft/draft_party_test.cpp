// Choosing the invoice's party, the addresses Tally holds as lists, the default reference name and the
// ship-to copying.
#include "services/voucher_draft/voucher_draft.h"

#include <gtest/gtest.h>

using namespace voucher_draft;

namespace {

// There are no mailing details, GSTIN or bill-wise flag here, so a case adds just the ones it is
// about.
LedgerRow party(const char* name) {
  LedgerRow l;
  l.ledgerGuid = QString("g-") + name;
  l.name = name;
  l.parent = "Sundry Debtors";
  l.rootGroup = "Sundry Debtors";
  return l;
}

}  // namespace

TEST(PhonePartyStep, AddressesHeldAsListsReadAsOneLine) {
  struct Case {
    std::optional<QString> in;
    std::optional<QString> out;
  };
  // Blank and null parts are skipped and numbers are kept as text. A list with broken quoting is
  // still taken apart if it has both brackets, which leaves a stray comma in two of the results.
  // Text without a closing bracket at its end is returned as it is. Control characters around a
  // list are dropped, while a tab inside plain text stays.
  const Case cases[] = {
      {std::nullopt, std::nullopt},
      {QString("  "), std::nullopt},
      {QString("12 MG Road\tPune"), QString("12 MG Road\tPune")},
      {QString("[\"12 MG Road\", \"  Pune \", \"\"]"), QString("12 MG Road Pune")},
      {QString("[\"12 MG Road\", null, 411001]"), QString("12 MG Road 411001")},
      {QString("[\"12 MG Road\", null, \"  \"]"), QString("12 MG Road")},
      {QString("[]"), std::nullopt},
      {QString("[\"\", \"  \"]"), std::nullopt},
      {QString("[\"Not Applicable\"]"), std::nullopt},
      {QString("  not applicable "), std::nullopt},
      {QString("[1, 2"), QString("[1, 2")},
      {QString("[\"Shop 4\",\"Camp\"  , \"Pune]"), QString("Shop 4 Camp  , Pune")},
      {QString("[\"Shop 4\",  \"Camp, \"Pune\"]"), QString("Shop 4 Camp, Pune")},
      {QString("[ \"x\" ] tail"), QString("[ \"x\" ] tail")},
      {QString("\x01[\"a\",\"b\"]\x7f"), QString("a b")},
  };
  // The input is printed on failure because the cases have no names.
  for (const auto& c : cases)
    EXPECT_EQ(cleanAddressString(c.in), c.out) << c.in.value_or("<none>").toStdString();
}

TEST(PhonePartyStep, ChoosingAPartyFillsTheBillingFields) {
  // A fixed day keeps the date-based reference name predictable: 5 April 2025 gives "050425".
  const QDate day(2025, 4, 5);
  struct Case {
    const char* what;
    // Runs before the party is applied, so it can change the ledger as well as leave older values
    // on the draft.
    std::function<void(LedgerRow&, VoucherDraft&)> setUp;
    std::function<void(const VoucherDraft&)> check;
  };
  const Case cases[] = {
      {"mailing name, address and state",
       [](LedgerRow& l, VoucherDraft& d) {
         // The mailing name differs from the ledger name "Ravi", which shows which of the two
         // reaches the buyer fields.
         l.mailingName = QString("Ravi Stores Pvt Ltd");
         l.mailingAddress = QString("[\"12 MG Road\", \"Pune\"]");
         l.mailingState = QString("Gujarat");
         l.gstin = QString("24AAAAA0000A1Z5");
         l.gstRegistrationType = QString("Composition");
         // An earlier place of supply has to give way to the party's own state.
         d.placeOfSupply = QString("Maharashtra");
       },
       [](const VoucherDraft& d) {
         EXPECT_EQ(d.buyerName, "Ravi Stores Pvt Ltd");
         EXPECT_EQ(d.buyerAddress, "12 MG Road Pune");
         // The case never touches shipSameAsBill, so these copies show that it is on in a new
         // draft.
         EXPECT_EQ(d.consigneeName, "Ravi Stores Pvt Ltd");
         EXPECT_EQ(d.consigneeAddress, "12 MG Road Pune");
         EXPECT_EQ(d.consigneeGstin, "24AAAAA0000A1Z5");
         EXPECT_EQ(d.placeOfSupply, QString("Gujarat"));
         EXPECT_EQ(d.gstRegistrationType, "Composition");
         EXPECT_EQ(d.partyLedger->ledgerGuid, "g-Ravi");
       }},
      {"no mailing details keeps the place and names the ledger",
       [](LedgerRow&, VoucherDraft& d) {
         // These are leftovers from an earlier party. The place stays because the new party has no
         // state, but the registration type goes back to "Regular" and the old GSTIN is cleared.
         d.placeOfSupply = QString("Maharashtra");
         d.gstRegistrationType = "Consumer";
         d.consigneeGstin = "old";
       },
       [](const VoucherDraft& d) {
         EXPECT_EQ(d.buyerName, "Ravi");
         EXPECT_EQ(d.buyerAddress, "");
         EXPECT_EQ(d.consigneeGstin, "");
         EXPECT_EQ(d.placeOfSupply, QString("Maharashtra"));
         EXPECT_EQ(d.gstRegistrationType, "Regular");
       }},
      {"an overseas party has no place of supply",
       [](LedgerRow& l, VoucherDraft& d) {
         l.mailingCountry = QString("Nepal");
         // A state is given as well, to show that a foreign country clears the place of supply
         // instead of taking that state.
         l.mailingState = QString("Bagmati");
         d.placeOfSupply = QString("Maharashtra");
       },
       [](const VoucherDraft& d) { EXPECT_FALSE(d.placeOfSupply.has_value()); }},
      {"Bharat is India", [](LedgerRow& l, VoucherDraft&) { l.mailingCountry = QString("BHARAT"); l.mailingState = QString("Goa"); },
       [](const VoucherDraft& d) { EXPECT_EQ(d.placeOfSupply, QString("Goa")); }},
      {"ship-to off copies nothing",
       [](LedgerRow& l, VoucherDraft& d) {
         l.gstin = QString("27AAAAA0000A1Z5");
         d.shipSameAsBill = false;
         d.consigneeName = "Depot";
       },
       [](const VoucherDraft& d) {
         EXPECT_EQ(d.consigneeName, "Depot");
         // The party has a GSTIN, so an empty field here proves that nothing was copied.
         EXPECT_EQ(d.consigneeGstin, "");
       }},
      {"bill-wise without a number takes the day",
       [](LedgerRow& l, VoucherDraft& d) { l.isBillWise = true; d.billType = "Advance"; },
       [](const VoucherDraft& d) {
         EXPECT_EQ(d.billName, "050425");
         // Only the reference name is filled in; the bill type chosen earlier is left alone.
         EXPECT_EQ(d.billType, "Advance");
       }},
      {"bill-wise with a number takes it trimmed",
       [](LedgerRow& l, VoucherDraft& d) { l.isBillWise = true; d.voucherNumber = " INV-7 "; },
       [](const VoucherDraft& d) { EXPECT_EQ(d.billName, "INV-7"); }},
      {"a typed reference stays",
       [](LedgerRow& l, VoucherDraft& d) { l.isBillWise = true; d.billName = "MINE"; d.billNameEdited = true; },
       [](const VoucherDraft& d) { EXPECT_EQ(d.billName, "MINE"); }},
      {"a party that is not bill-wise leaves the name",
       [](LedgerRow&, VoucherDraft& d) { d.billName = "OLD"; },
       [](const VoucherDraft& d) { EXPECT_EQ(d.billName, "OLD"); }},
  };
  // Ledger and draft are made anew for each case, so nothing carries over from one to the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LedgerRow l = party("Ravi");
    VoucherDraft d;
    c.setUp(l, d);
    applyPartyLedger(d, l, day);
    c.check(d);
  }
}

TEST(PhonePartyStep, DefaultReferenceNameAndShipTo) {
  VoucherDraft d;
  // Without a voucher number the name is the first eight characters of the id, in capitals.
  EXPECT_EQ(defaultBillRefName(d, "3f9a0c1e-77b2-4c1d-9e0f-0123456789ab"), "3F9A0C1E");
  d.voucherNumber = "  S/12 ";
  // A voucher number wins over the id and loses its outer blanks.
  EXPECT_EQ(defaultBillRefName(d, "3f9a0c1e-77b2-4c1d-9e0f-0123456789ab"), "S/12");

  // Ticking with no party copies nothing; with one it copies the current buyer fields and the GSTIN.
  VoucherDraft s;
  s.shipSameAsBill = false;
  s.buyerName = "Ravi";
  // The buyer name is typed but no ledger is chosen, so the flag turns on and the consignee stays
  // empty.
  setShipSameAsBill(s, true);
  EXPECT_TRUE(s.shipSameAsBill);
  EXPECT_EQ(s.consigneeName, "");
  LedgerRow l = party("Ravi");
  l.gstin = QString("27AAAAA0000A1Z5");
  // The flag is on at this point, so picking the party fills the consignee. Clearing the flag
  // afterwards must not empty it again.
  applyPartyLedger(s, l, QDate(2025, 1, 1));
  setShipSameAsBill(s, false);
  EXPECT_EQ(s.consigneeName, "Ravi") << "unticking right after a pick shows the copied fields";
  // These are plain field writes with the flag off, so the consignee keeps the old name until the
  // flag is set again.
  s.buyerName = "Ravi Stores";
  s.buyerAddress = "Camp";
  EXPECT_EQ(s.consigneeName, "Ravi");
  setShipSameAsBill(s, true);
  EXPECT_EQ(s.consigneeName, "Ravi Stores");
  EXPECT_EQ(s.consigneeAddress, "Camp");
  // The GSTIN comes from the party ledger and not from a buyer field, so editing the buyer does
  // not change it.
  EXPECT_EQ(s.consigneeGstin, "27AAAAA0000A1Z5");

  // A party picked while the box was clear, and a consignee GSTIN typed meanwhile: ticking puts the party's
  // own GSTIN in, or none when it has none.
  for (const std::optional<QString>& gstin : {std::optional<QString>(QString("24AAACP1234F1Z5")), std::optional<QString>()}) {
    VoucherDraft t;
    t.shipSameAsBill = false;
    LedgerRow p = party("Patel Agencies");
    p.gstin = gstin;
    applyPartyLedger(t, p, QDate(2025, 1, 1));
    // Written after the party is applied, because it stands for something typed while the flag was
    // off.
    t.consigneeGstin = "27ZZZZZ9999Z1Z9";
    setShipSameAsBill(t, true);
    EXPECT_EQ(t.consigneeGstin, gstin.value_or(QString()));
    EXPECT_EQ(t.consigneeName, t.buyerName);
    // The desktop wizard fills its consignee from the same rule.
    EXPECT_EQ(shipToSameAsBill(t.buyerName, t.buyerAddress, p), (ShipToLines{t.consigneeName, t.consigneeAddress, t.consigneeGstin}));
  }

  EXPECT_EQ(placesOfSupply().size(), 36);
  EXPECT_EQ(placesOfSupply().first(), "Andhra Pradesh");
  // The states come first, in positions 0 to 27, and the eight union territories follow, so the
  // list is not in one alphabetical order.
  EXPECT_EQ(placesOfSupply().at(27), "West Bengal");
  EXPECT_EQ(placesOfSupply().last(), "Puducherry");
}
