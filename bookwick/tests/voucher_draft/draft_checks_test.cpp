/*
 * Pins down what issueFor reports for a voucher draft at a given wizard step: the message shown
 * and the field keys it points to. The tests build drafts from small row makers, change a few
 * fields and compare the first problem found. Invoice drafts are driven through a table of cases,
 * while drafts of other voucher types are checked through their debit and credit lines. Step
 * numbers start at 0, and an empty result means the step may be left. The group matching that
 * decides which ledgers are allowed, and the test for e-way input, are checked directly.
 */
#include "services/voucher_draft/voucher_draft.h"

#include <gtest/gtest.h>

#include <functional>

using namespace voucher_draft;

namespace {

// Without a path the parent stands in for the whole group chain. rootGroup is set to the parent
// even when a longer path is given, so a test that expects a match on a higher group can only get
// it from groupPath.
LedgerRow ledger(const char* guid, const char* name, const char* parent, const char* path = nullptr,
                 bool billWise = false) {
  LedgerRow l;
  l.ledgerGuid = guid;
  l.name = name;
  l.parent = parent;
  l.rootGroup = parent;
  l.groupPath = path ? path : parent;
  l.isBillWise = billWise;
  return l;
}

// The name doubles as the guid, so names must differ if a test needs types told apart. The default
// numbering leaves the voucher number optional; the manual case passes its own.
VoucherTypeRow type(const char* name, const char* primary, const char* numbering = "Automatic") {
  VoucherTypeRow t;
  t.name = name;
  t.voucherTypeGuid = name;
  t.primaryType = primary;
  t.numberingMethod = numbering;
  return t;
}

// A complete stock line in the godown "main" with the given unit.
ItemLine stocked(const char* unit) {
  ItemLine l;
  l.stockItemGuid = QString("si");
  l.name = QString("Pen");
  l.unit = QString(unit);
  // Quantity and rate must both be above zero and gstKnown must be true, or the line would be
  // reported for those fields before its unit matters.
  l.quantity = 2;
  l.rate = 10;
  l.gstKnown = true;
  l.godownGuid = QString("main");
  return l;
}

// Only voucherType is set and voucherPrimary is left alone, so the results at step 1 show that the
// chosen type is enough to switch the draft to ledger lines. Entries find these ledgers by guid.
// "sup" is the one bill-wise ledger, needed for the reference name check.
VoucherDraft generic(const char* primary) {
  VoucherDraft d;
  d.voucherType = type(primary, primary);
  d.ledgers = {ledger("cash", "Cash", "Cash-in-Hand"), ledger("bank", "HDFC Bank", "Bank Accounts"),
               ledger("sup", "Mehta Supplies", "Sundry Creditors", nullptr, true),
               ledger("rent", "Rent", "Indirect Expenses")};
  return d;
}

}  // namespace

TEST(PhoneStepChecks, LedgerKindsByWholeGroupNames) {
  // Parent and root both read "Local Sales" here, so the match has to come from the last name in
  // the path.
  EXPECT_TRUE(inGroups(ledger("a", "Sales A/c", "Local Sales", "Local Sales > Sales Accounts"), {"Sales Accounts"}));
  // "&" and "and" count as the same word in a group name.
  EXPECT_TRUE(inGroups(ledger("b", "GST", "Duties & Taxes"), {"Duties and Taxes"}));
  EXPECT_TRUE(isInvoiceParty(ledger("c", "Branch", "Branch/Divisions")));
  EXPECT_TRUE(isInvoiceParty(ledger("d", "West", "West Debtors", "West Debtors > Sundry Debtors")));
  EXPECT_FALSE(isInvoiceParty(ledger("e", "Capital", "Capital Account")));
  // A ledger under Indirect Expenses is no Direct Expenses one, however the chain reads.
  EXPECT_FALSE(inGroups(ledger("f", "Rent", "Office", "Office > Indirect Expenses"), {"Direct Expenses"}));
  EXPECT_TRUE(isCashOrBank(ledger("g", "OD", "Bank OD A/c")));
}

TEST(PhoneStepChecks, MessagesAndKeysOfEachStep) {
  struct Case {
    const char* what;
    std::function<void(VoucherDraft&)> setUp;
    int step;
    // No value means the step raises no issue. An issue with no keys is different: it has a
    // message but no single field to mark.
    std::optional<QString> message;
    QStringList keys;
  };
  // Being bill-wise is what makes the party step ask for a reference name, unless the bill type is
  // "On Account".
  const LedgerRow debtor = ledger("deb", "Ravi Stores", "Sundry Debtors", nullptr, true);
  const LedgerRow sales = ledger("sal", "Sales A/c", "Sales Accounts");
  // One missing field gets its own sentence, while several are gathered under "Required:" with the
  // first two named and the rest counted. Three empty lines lack five fields each, so 15 keys give
  // two names and "+13 more". In the round-off cases 100.5 is half a rupee off and needs a ledger,
  // while 100.004 is off by 0.004 and needs none.
  const Case cases[] = {
      {"fresh basics", [](VoucherDraft&) {}, 0, QString("Voucher type is required."), {"type"}},
      {"manual number",
       [](VoucherDraft& d) { d.voucherType = type("Sales", "Sales", "  MANUAL "); }, 0,
       QString("Voucher no. is required."), {"vno"}},
      {"no party", [](VoucherDraft&) {}, 1, QString("Party ledger is required."), {"party"}},
      {"bill-wise party without reference", [&](VoucherDraft& d) { d.partyLedger = debtor; }, 1,
       QString("Reference name is required."), {"billName"}},
      {"on account", [&](VoucherDraft& d) { d.partyLedger = debtor; d.billType = "On Account"; }, 1, std::nullopt, {}},
      {"capital party", [](VoucherDraft& d) { d.partyLedger = ledger("cap", "Capital", "Capital Account"); }, 1,
       QString("Party ledger must be Debtor, Creditor, Branch, Cash or Bank."), {}},
      {"three empty lines",
       [](VoucherDraft& d) { d.items = {ItemLine{}, ItemLine{}, ItemLine{}}; }, 2,
       QString("Required: Line 1 — Item, Line 1 — Qty +13 more."),
       {"item:0:stock", "item:0:qty", "item:0:rate", "item:0:gst", "item:0:godown", "item:1:stock", "item:1:qty",
        "item:1:rate", "item:1:gst", "item:1:godown", "item:2:stock", "item:2:qty", "item:2:rate", "item:2:gst",
        "item:2:godown"}},
      {"three lines lacking item and quantity",
       [](VoucherDraft& d) {
         // The godown on the lines must be known and the rate and GST filled, which leaves item
         // and quantity missing. Three lines with two gaps make six keys, hence "+4 more".
         d.godowns = {GodownRow{"main", "Main Location"}};
         ItemLine l;
         l.rate = 10;
         l.gstKnown = true;
         l.godownGuid = QString("main");
         d.items = {l, l, l};
       },
       2, QString("Required: Line 1 — Item, Line 1 — Qty +4 more."),
       {"item:0:stock", "item:0:qty", "item:1:stock", "item:1:qty", "item:2:stock", "item:2:qty"}},
      {"a complete line whose item has no unit",
       [](VoucherDraft& d) {
         d.godowns = {GodownRow{"main", "Main Location"}};
         // The missing unit gets its own message only because nothing else on the two lines is
         // missing. The key marks the stock item, since the unit comes from there.
         d.items = {stocked("Nos"), stocked("")};
       },
       2, QString("Line 2 — its item has no unit in Tally."), {"item:1:stock"}},
      {"a unitless item beside a missing quantity",
       [](VoucherDraft& d) {
         d.godowns = {GodownRow{"main", "Main Location"}};
         // A unit of one space counts as no unit. The missing quantity on the other line takes the
         // message, and the unitless item still adds its key after it.
         d.items = {stocked(" "), stocked("Nos")};
         d.items[1].quantity = 0;
       },
       2, QString("Line 2 — Qty is required."), {"item:1:qty", "item:0:stock"}},
      {"no items", [](VoucherDraft&) {}, 2, QString("Add at least one item — or switch to Amount only."), {}},
      {"amount only", [](VoucherDraft& d) { d.amountOnly = true; d.directRateChosen = false; }, 2,
       QString("Required: Amount, Choose the GST rate."), {"directAmount", "directGst"}},
      {"purchase, indirect expenses, amount only",
       [](VoucherDraft& d) {
         d.voucherPrimary = "Purchase";
         d.amountOnly = true;
         // An expense ledger is accepted here because the purchase carries an amount and no stock.
         // The next case leaves amountOnly unset and the same ledger is refused.
         d.salesLedger = ledger("rent", "Rent", "Indirect Expenses");
       },
       3, std::nullopt, {}},
      {"purchase with stock, indirect expenses",
       [](VoucherDraft& d) {
         d.voucherPrimary = "Purchase";
         d.salesLedger = ledger("rent", "Rent", "Indirect Expenses");
       },
       3, QString("A purchase with stock items must use a ledger under Purchase Accounts."), {}},
      {"gst without sgst ledger",
       [&](VoucherDraft& d) {
         d.salesLedger = sales;
         d.directAmount = 1000;
         d.directGstRate = 18;
         // With no states set the draft counts as intra-state, so 18% of 1000 splits into 90 CGST
         // and 90 SGST. CGST has its ledger, which leaves SGST as the one to report.
         d.cgstLedger = ledger("c", "CGST", "Duties & Taxes");
       },
       3, QString("SGST ledger is required."), {"sgst"}},
      {"round-off 0.5 without ledger",
       [&](VoucherDraft& d) { d.salesLedger = sales; d.directAmount = 100.5; }, 3,
       QString("Round-off ledger is required."), {"roundoff"}},
      {"round-off 0.004", [&](VoucherDraft& d) { d.salesLedger = sales; d.directAmount = 100.004; }, 3, std::nullopt, {}},
      {"prompt note", [](VoucherDraft& d) { d.voucherType = type("Sales", "Sales"); d.promptIssue = "Two parties."; }, 0,
       QString("Two parties."), {}},
      {"review", [](VoucherDraft&) {}, 4, std::nullopt, {}},
  };
  for (const auto& c : cases) {
    VoucherDraft d;
    c.setUp(d);
    const auto issue = issueFor(d, c.step);
    EXPECT_EQ(issue ? std::optional<QString>(issue->message) : std::nullopt, c.message) << c.what;
    // The lists are compared in order, so the sequence of keys is part of what issueFor promises.
    EXPECT_EQ(issue ? issue->fieldKeys : QStringList(), c.keys) << c.what;
  }
}

TEST(PhoneStepChecks, LedgerLinesOfGenericVouchers) {
  // Clearing comes first because a new draft already holds two entries. "On Account" keeps the
  // bill-wise supplier from asking for a reference name, so amounts and ledger kinds can be tested
  // alone.
  auto lines = [](VoucherDraft& d, std::vector<std::tuple<bool, const char*, const char*>> rows) {
    d.entries.clear();
    for (auto [dr, guid, amount] : rows) d.entries.append(EntryModel{dr, QString(guid), "On Account", "", amount});
  };
  {
    VoucherDraft d = generic("Payment");
    // The sides match at 100, so the only fault is cash on the debit side of a Payment.
    lines(d, {{true, "cash", "100"}, {false, "bank", "100"}});
    EXPECT_EQ(issueFor(d, 1)->message, "Debit ledger \"Cash\" is not allowed for Payment.");
    EXPECT_TRUE(issueFor(d, 1)->fieldKeys.isEmpty());
  }
  {
    VoucherDraft d = generic("Payment");
    lines(d, {{true, "sup", "100"}, {true, "rent", ""}});
    EXPECT_EQ(issueFor(d, 1)->message, "Line 2 — Amount is required.");
    EXPECT_EQ(issueFor(d, 1)->fieldKeys, QStringList{"entry:1:amount"});
    lines(d, {{true, "sup", "100"}});
    EXPECT_EQ(issueFor(d, 1)->message, "At least one Credit line is required.");
  }
  {
    VoucherDraft d = generic("Journal");
    lines(d, {{true, "sup", "100"}, {false, "rent", "99.50"}});
    EXPECT_EQ(issueFor(d, 1)->message, "Debit and Credit must match — difference 0.50.");
    // The sides still differ by 0.50, yet the missing reference name is now reported, so line
    // checks run before the balance check.
    d.entries[0].billType = "New Ref";
    EXPECT_EQ(issueFor(d, 1)->fieldKeys, QStringList{"entry:0:billName"});
  }
  {
    VoucherDraft d = generic("Payment");
    // One paisa is enough to hold the step back.
    lines(d, {{true, "sup", "1000"}, {false, "bank", "999.99"}});
    EXPECT_EQ(issueFor(d, 1)->message, "Debit and Credit must match — difference 0.01.");
    d.entries[1].amountText = "1000";
    EXPECT_FALSE(issueFor(d, 1).has_value());
  }
  {
    VoucherDraft d = generic("Stock Journal");
    // The same ledger on both sides passes, and cash on the debit side is not refused as it is for
    // Payment.
    lines(d, {{true, "cash", "5"}, {false, "cash", "5"}});
    EXPECT_FALSE(issueFor(d, 1).has_value());
    // A guid that is not in the draft's ledger list is reported on the ledger field, even though
    // one is filled in.
    lines(d, {{true, "nope", "5"}, {false, "cash", "5"}});
    EXPECT_EQ(issueFor(d, 1)->fieldKeys, QStringList{"entry:0:ledger"});
  }
}

TEST(PhoneStepChecks, EwayNoticeNeedsAnEwayText) {
  VoucherDraft d;
  EXPECT_FALSE(hasEwayInput(d));
  d.eway.distance = " 120 ";
  EXPECT_TRUE(hasEwayInput(d));
  // A distance of blanks counts as empty, so the last check rests on the transporter id alone.
  d.eway.distance = "  ";
  d.eway.transporterId = "29AAACT1234F1Z1";
  EXPECT_TRUE(hasEwayInput(d));
}
