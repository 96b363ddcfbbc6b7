/*
 * Checks how rows of Tally masters, held as JSON, become typed rows and then defaults on a draft.
 * mapMasters resolves parents, group paths and optional texts, and applyMasters uses its result to
 * pick a voucher type, ledgers and the place of supply. A choice already on the draft must survive
 * a second applyMasters. The last test covers applyVoucherType, which must keep the current step
 * within the shorter step list of some types.
 */
#include "models/voucher_masters.h"
#include "services/voucher_draft/voucher_draft.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace voucher_draft;

namespace {

// Keys in extra are merged over the two basic ones and would replace them if they had the same
// name.
Json vt(const char* guid, const char* name, Json extra = Json::object()) {
  Json r = {{"voucher_type_guid", guid}, {"name", name}};
  r.update(extra);
  return r;
}

VoucherMasters mastersWith(Json types, Json ledgers = Json::array(), Json groups = Json::array()) {
  VoucherMasters m;
  // The blanks around the state are there on purpose, since the mapped state is expected without
  // them.
  m.company = {{"company_name", "Asha Traders"}, {"state", " Maharashtra "}};
  m.voucherTypes = std::move(types);
  m.ledgers = std::move(ledgers);
  m.groups = std::move(groups);
  return m;
}

// "Local Sales" has no reserved name, so a ledger in it reaches "Sales Accounts" only by following
// parent_guid.
const Json kGroups = Json::array({
    {{"group_guid", "g-sales"}, {"name", "Sales Accounts"}, {"reserved_name", "Sales Accounts"}},
    {{"group_guid", "g-local"}, {"name", "Local Sales"}, {"parent_guid", "g-sales"}},
    {{"group_guid", "g-duties"}, {"name", "Duties & Taxes"}, {"reserved_name", "Duties & Taxes"}},
});

}  // namespace

TEST(PhoneVoucherTypes, PrimaryTypeThroughNamesAndParents) {
  // The two loop rows name each other as parent, so the search has to stop by itself. A parent
  // guid that leads nowhere, a hyphen, a doubled space and capitals are covered as well.
  const Json types = Json::array({
      vt("s", "Sales", {{"reserved_name", "Sales"}}),
      vt("cb", "Counter Bill", {{"parent_guid", "s"}}),
      vt("l1", "Loop One", {{"parent_guid", "l2"}}),
      vt("l2", "Loop Two", {{"parent_guid", "l1"}, {"parent_name", "credit-note"}}),
      vt("gone", "Lost Child", {{"parent_guid", "nowhere"}, {"parent_name", "Zzz"}}),
      vt("n", "DEBIT  NOTE"),
      vt("", ""),
  });
  const MappedMasters m = mapMasters(mastersWith(types));
  // Seven rows go in and six come out: the one with neither guid nor name is dropped.
  ASSERT_EQ(m.voucherTypes.size(), 6);
  struct Expect { const char* name; const char* primary; };
  // "Loop Two" is settled by its own parent name, "credit-note". "Loop One" does not gain from
  // that and keeps its own name as its primary type, as does a child whose parent is unknown.
  const Expect expected[] = {{"Sales", "Sales"},           {"Counter Bill", "Sales"}, {"Loop One", "Loop One"},
                             {"Loop Two", "Credit Note"},  {"Lost Child", "Lost Child"}, {"DEBIT  NOTE", "Debit Note"}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(m.voucherTypes[i].name, expected[i].name);
    EXPECT_EQ(m.voucherTypes[i].primaryType, expected[i].primary) << expected[i].name;
  }
  // The row has no numbering method, so this value is the default.
  EXPECT_EQ(m.voucherTypes[0].numberingMethod, "Automatic");
  EXPECT_EQ(m.companyState, QString("Maharashtra"));
}

TEST(PhoneVoucherTypes, BestTypeAndStartingKind) {
  struct Case {
    std::vector<const char*> names;
    const char* primary;
    std::optional<QString> chosen;
  };
  // A GST tax invoice is preferred to a plain tax invoice, and that to plain Sales. Payment wins
  // over Receipt although it is listed later. With no types the draft keeps Sales as its primary
  // and has no type chosen.
  const Case cases[] = {
      {{"Sales", "GST Tax Invoice", "Tax Invoice"}, "Sales", QString("GST Tax Invoice")},
      {{"Sales", "Tax Invoice"}, "Sales", QString("Tax Invoice")},
      {{"Receipt", "Payment"}, "Payment", QString("Payment")},
      {{}, "Sales", std::nullopt},
  };
  for (const auto& c : cases) {
    Json types = Json::array();
    int i = 0;
    for (const char* n : c.names) {
      // The text behind constData lives only until the end of this statement, so vt has to copy it
      // into the row before returning.
      Json r = vt(QString::number(i++).toUtf8().constData(), n);
      // An invoice name is not a primary type in itself, so the row needs this parent to count as
      // Sales.
      if (QString(n).contains("Invoice")) r["parent_name"] = "Sales";
      types.push_back(r);
    }
    VoucherDraft d;
    applyMasters(d, mapMasters(mastersWith(types)));
    EXPECT_EQ(d.voucherPrimary, c.primary);
    EXPECT_EQ(d.voucherType ? std::optional<QString>(d.voucherType->name) : std::nullopt, c.chosen);
    if (QString(c.primary) == "Payment") EXPECT_FALSE(isInventoryMode(d));
  }
  EXPECT_TRUE(sortedVoucherTypes({}).isEmpty());
}

TEST(PhoneVoucherTypes, LedgerDefaultsAndCompanyGstin) {
  const Json ledgers = Json::array({
      {{"ledger_guid", "a"}, {"name", "Input CGST"}, {"parent_guid", "g-duties"}},
      {{"ledger_guid", "b"}, {"name", "Output CGST 9%"}, {"parent_guid", "g-duties"}},
      {{"ledger_guid", "c"}, {"name", "Round-off"}},
      {{"ledger_guid", "d"}, {"name", "Counter Sales"}, {"parent_guid", "g-local"}, {"is_billwise_on", 1},
       {"gstin", " not applicable "}},
  });
  VoucherMasters masters = mastersWith(Json::array({vt("s", "Sales")}), ledgers, kGroups);
  // Both spellings of the key are filled with different numbers, to show that "gsttin" is the one
  // used.
  masters.company["gsttin"] = "27AAAAA0000A1Z5";
  masters.company["gstin"] = "29BBBBB0000B1Z5";
  const MappedMasters m = mapMasters(masters);
  EXPECT_EQ(m.companyGstin, QString("27AAAAA0000A1Z5"));
  // The path runs from the nearest group outward, and its last name is the root group.
  EXPECT_EQ(m.ledgers[3].groupPath, "Local Sales > Sales Accounts");
  EXPECT_EQ(m.ledgers[3].rootGroup, "Sales Accounts");
  EXPECT_TRUE(m.ledgers[3].isBillWise);
  // Tally's "not applicable" text is read as no GSTIN, whatever its case or the blanks around it.
  EXPECT_EQ(m.ledgers[3].gstin, std::nullopt);
  EXPECT_DOUBLE_EQ(m.ledgers[1].gstRateFromName, 9);

  VoucherDraft d;
  applyMasters(d, m);
  // Two CGST ledgers are on offer and the earlier one is taken, though it has no rate in its name.
  EXPECT_EQ(d.cgstLedger->name, "Input CGST");
  EXPECT_EQ(d.roundOffLedger->name, "Round-off");
  // This is the one ledger under Sales Accounts, found through its subgroup, so it can be chosen
  // without asking.
  EXPECT_EQ(d.salesLedger->name, "Counter Sales");
  EXPECT_EQ(d.placeOfSupply, QString("Maharashtra"));

  // Two ledgers under Sales Accounts: no default; a choice made before a reload stays.
  Json two = ledgers;
  two.push_back({{"ledger_guid", "e"}, {"name", "Export Sales"}, {"parent_guid", "g-sales"}});
  VoucherDraft fresh;
  applyMasters(fresh, mapMasters(mastersWith(Json::array(), two, kGroups)));
  EXPECT_FALSE(fresh.salesLedger.has_value());
  // Replaces the default set by the first call, so the second call would show it if it overwrote
  // the user's choice.
  fresh.cgstLedger = LedgerRow{"x", "Chosen CGST"};
  applyMasters(fresh, mapMasters(mastersWith(Json::array(), two, kGroups)));
  EXPECT_EQ(fresh.cgstLedger->name, "Chosen CGST");
}

TEST(PhoneVoucherTypes, ApplyingATypeKeepsTheStepInRange) {
  VoucherDraft d;
  ASSERT_EQ(stepCount(d), 5);
  // Step 4 is the last of five. Payment has three steps, so the index must drop to 2 to stay
  // valid.
  d.step = 4;
  applyVoucherType(d, VoucherTypeRow{"Payment", "p", {}, {}, {}, {}, "Payment"});
  EXPECT_EQ(stepCount(d), 3);
  EXPECT_EQ(d.step, 2);
  d.step = 0;
  // Going back to a type with more steps leaves the step where it is.
  applyVoucherType(d, VoucherTypeRow{"Sales", "s", {}, {}, {}, {}, "Sales"});
  EXPECT_EQ(d.step, 0);
  EXPECT_EQ(stepCount(d), 5);
}
