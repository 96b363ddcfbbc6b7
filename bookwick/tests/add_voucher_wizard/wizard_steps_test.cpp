// Each step's problem with its message and flagged keys, the guards that move to it, and the review's checks.
#include "core/clock.h"
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"
#include "tests/add_voucher_wizard/wizard_test_support.h"
#include "kits/base/message_helper.h"

#include <gtest/gtest.h>

namespace wizard_steps_test {

using voucher_draft::LedgerRow;
using Draft = voucher_draft::VoucherDraft;

// Puts the one group name into the parent, the root group and the group path, so the ledger stands
// directly under its main group and the group rules see the same name wherever they look. The GST
// rate is read out of the name, so a case changes a tax ledger's rate by naming it differently.
LedgerRow ledger(const QString& guid, const QString& name, const QString& group, bool billWise = false) {
  LedgerRow l;
  l.ledgerGuid = guid;
  l.name = name;
  l.parent = group;
  l.rootGroup = group;
  l.groupPath = group;
  l.isBillWise = billWise;
  l.gstRateFromName = voucher_draft::extractGstRateFromLedgerName(name);
  return l;
}

// The guid is simply the name. Numbering is Automatic unless a case asks otherwise, which keeps
// the "Voucher no. is required." problem out of cases that are about something else.
voucher_draft::VoucherTypeRow type(const QString& name, const QString& primary, const QString& numbering = "Automatic") {
  voucher_draft::VoucherTypeRow t;
  t.name = name;
  t.voucherTypeGuid = name;
  t.primaryType = primary;
  t.numberingMethod = numbering;
  return t;
}

// A line with nothing missing, so a case spoils just the part it tests. The rates are 9 + 9 within
// the state and 18 between states, so the tax comes to the same sum under either rule.
voucher_draft::ItemLine stockLine(double qty, double rate, const QString& unit = "Nos") {
  voucher_draft::ItemLine l;
  l.stockItemGuid = QStringLiteral("s1");
  l.name = QStringLiteral("Widget");
  l.unit = unit;
  l.hsn = QStringLiteral("8471");
  l.quantity = qty;
  l.rate = rate;
  l.cgstRate = l.sgstRate = 9;
  l.igstRate = 18;
  l.godownGuid = QStringLiteral("g1");
  return l;
}

// A sale in one state with every master it may need.
void sale(Draft& d) {
  // Ravi Stores and Acme Supplies are the two bill-wise ledgers, so choosing either brings in the
  // bill reference rule. Rent has a group that fits neither a party, a tax ledger nor a sale, and
  // serves as the wrong choice in several cases.
  d.ledgers = {ledger("cash", "Cash", "Cash-in-Hand"), ledger("bank", "HDFC Bank", "Bank Accounts"),
               ledger("ravi", "Ravi Stores", "Sundry Debtors", true), ledger("sales", "Local Sales", "Sales Accounts"),
               ledger("cgst", "Output CGST 9%", "Duties & Taxes"), ledger("sgst", "Output SGST 9%", "Duties & Taxes"),
               ledger("rent", "Rent", "Indirect Expenses"), ledger("acme", "Acme Supplies", "Sundry Creditors", true)};
  d.godowns = {{QStringLiteral("g1"), QStringLiteral("Main Location")}};
  d.voucherType = type("Sales", "Sales");
  // Equal states make the sale intra-state, so the taxes step asks for CGST and SGST. A case that
  // moves the place of supply, as to Goa, is asked for IGST instead.
  d.companyState = d.placeOfSupply = QStringLiteral("Maharashtra");
}

std::optional<LedgerRow> find(const Draft& d, const QString& guid) { return voucher_draft::ledgerByGuid(d, guid); }

// A message of nullopt means the step must have no problem. A message with an empty key list is a
// problem told in words alone, with no field flagged.
struct IssueCase {
  const char* what;
  int step;
  std::function<void(Draft&)> set;
  std::optional<QString> message;
  QStringList keys;
};

// Steps count from 0: basics, party, items, taxes and charges, review. A step tells one problem at
// a time, so these rows also fix which problem comes first when several hold.
TEST(StepIssueCases, MessagesAndKeys) {
  const IssueCase cases[] = {
      {"no type", 0, [](Draft& d) { d.voucherType.reset(); }, "Voucher type is required.", {"type"}},
      {"manual numbering without a number", 0, [](Draft& d) { d.voucherType = type("Sales", "Sales", " Manual "); },
       "Voucher no. is required.", {"vno"}},
      {"automatic numbering", 0, [](Draft&) {}, std::nullopt, {}},
      {"no party", 1, [](Draft&) {}, "Party ledger is required.", {"party"}},
      {"party of the wrong group", 1, [](Draft& d) { d.partyLedger = find(d, "rent"); },
       "Party ledger must be Debtor, Creditor, Branch, Cash or Bank.", {}},
      {"bill-wise party without a reference", 1, [](Draft& d) { d.partyLedger = find(d, "ravi"); },
       "Reference name is required.", {"billName"}},
      {"bill-wise party on account", 1,
       [](Draft& d) { d.partyLedger = find(d, "ravi"); d.billType = "On Account"; }, std::nullopt, {}},
      {"no items", 2, [](Draft&) {}, "Add at least one item — or switch to Amount only.", {}},
      {"amount only without an amount", 2, [](Draft& d) { d.amountOnly = true; }, "Amount is required.", {"directAmount"}},
      {"three empty lines", 2,
       [](Draft& d) {
         // Three lines lacking three fields each make nine gaps. The message names the first three
         // and counts the rest as "+6 more", while the keys must list all nine so that every empty
         // field is flagged.
         for (int i = 0; i < 3; ++i) {
           auto l = stockLine(0, 0);
           // stockLine fills in a godown, so it has to be taken out again for the line to count as
           // lacking one.
           l.godownGuid.reset();
           d.items.append(l);
         }
       },
       "Required: Line 1 — Qty, Line 1 — Rate, Line 1 — Godown +6 more.",
       {"item:0:qty", "item:0:rate", "item:0:godown", "item:1:qty", "item:1:rate", "item:1:godown", "item:2:qty",
        "item:2:rate", "item:2:godown"}},
      {"an item with no unit", 2, [](Draft& d) { d.items = {stockLine(1, 10), stockLine(1, 10, "")}; },
       "Line 2 — its item has no unit in Tally.", {"item:1:stock"}},
      {"taxes with nothing chosen", 3, [](Draft& d) { d.items = {stockLine(1, 99.5)}; },
       "Required: Sales ledger, CGST ledger, SGST ledger +1 more.", {"salesLedger", "cgst", "sgst", "roundoff"}},
      {"SGST missing before the CGST rule", 3,
       [](Draft& d) { d.items = {stockLine(1, 100)}; d.salesLedger = find(d, "sales"); d.cgstLedger = find(d, "rent"); },
       "SGST ledger is required.", {"sgst"}},
      {"then the CGST rule", 3,
       [](Draft& d) {
         // With every ledger present, the wrong group of the CGST ledger is told at last; in the
         // row above, the missing SGST ledger hid it. The amount matters too: 100 with 18% tax is
         // exactly 118, so no round-off ledger is wanted, while the earlier 99.5 comes to 117.41
         // and does need one.
         d.items = {stockLine(1, 100)};
         d.salesLedger = find(d, "sales");
         d.cgstLedger = find(d, "rent");
         d.sgstLedger = find(d, "sgst");
       },
       "CGST ledger must be under Duties & Taxes.", {}},
      {"inter-state without IGST", 3,
       [](Draft& d) { d.items = {stockLine(1, 100)}; d.salesLedger = find(d, "sales"); d.placeOfSupply = "Goa"; },
       "IGST ledger is required.", {"igst"}},
      {"sale to a purchase ledger", 3,
       [](Draft& d) { d.items = {stockLine(1, 100, "Nos")}; d.items[0].cgstRate = d.items[0].sgstRate = 0; d.salesLedger = find(d, "rent"); },
       "Sales ledger must be under Sales Accounts.", {}},
      {"purchase with stock to an expense", 3,
       [](Draft& d) { d.voucherType = type("Purchase", "Purchase"); d.salesLedger = find(d, "rent"); },
       "A purchase with stock items must use a ledger under Purchase Accounts.", {}},
      {"amount-only purchase to a bank", 3,
       [](Draft& d) { d.voucherType = type("Purchase", "Purchase"); d.amountOnly = true; d.salesLedger = find(d, "bank"); },
       "Purchase ledger must be under Purchase Accounts, Direct Expenses, Indirect Expenses or Fixed Assets.", {}},
      {"charge lines", 3,
       [](Draft& d) { d.salesLedger = find(d, "sales"); d.charges = {voucher_draft::ChargeLine{}}; },
       "Required: Charge 1 — Ledger, Charge 1 — Amount.", {"charge:0:ledger", "charge:0:amount"}},
      {"the review has no problem", 4, [](Draft&) {}, std::nullopt, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AddVoucherWizardScreenState s;
    // The full sale goes in first and the case changes it afterwards, so a case needs to state
    // only its difference. The other order would overwrite what the case had set.
    s.editDraft([&](Draft& d) {
      sale(d);
      c.set(d);
    });
    const auto issue = s.issueFor(c.step);
    // Compared as optionals, so a problem that should not be there and one that fails to appear
    // both show up as a mismatch, and an empty issue is never read.
    EXPECT_EQ(issue ? std::optional<QString>(issue->message) : std::nullopt, c.message);
    EXPECT_EQ(issue ? issue->fieldKeys : QStringList(), c.keys);
  }
}

TEST(StepIssueCases, LedgerLines) {
  // Builds a setter for the first two entries, which a new draft already holds, the first as debit
  // and the second as credit. The texts are captured by value, so the returned setter keeps its
  // own copies of the arguments.
  auto lines = [](const QString& debitGuid, const QString& dr, const QString& creditGuid, const QString& cr) {
    return [=](Draft& d) {
      d.entries[0].ledgerGuid = debitGuid;
      d.entries[0].amountText = dr;
      d.entries[1].ledgerGuid = creditGuid;
      d.entries[1].amountText = cr;
    };
  };
  const IssueCase cases[] = {
      {"a bank debited on a payment", 1,
       [&](Draft& d) { d.voucherType = type("Payment", "Payment"); lines("bank", "100", "cash", "100")(d); },
       "Debit ledger \"HDFC Bank\" is not allowed for Payment.", {}},
      {"cash debited on a journal", 1,
       [&](Draft& d) { d.voucherType = type("Journal", "Journal"); lines("cash", "100", "rent", "100")(d); },
       "Debit ledger \"Cash\" is not allowed for Journal.", {}},
      {"journal's difference", 1,
       [&](Draft& d) { d.voucherType = type("Journal", "Journal"); lines("rent", "100", "sales", "90")(d); },
       "Debit and Credit totals must match — difference 10.00.", {}},
      {"empty lines", 1,
       [&](Draft& d) { d.voucherType = type("Journal", "Journal"); lines("", "", "nope", "-5")(d); },
       "Required: Line 1 — Ledger, Line 1 — Amount, Line 2 — Ledger +1 more.",
       {"entry:0:ledger", "entry:0:amount", "entry:1:ledger", "entry:1:amount"}},
      {"a bill-wise creditor without a reference", 1,
       [&](Draft& d) { d.voucherType = type("Payment", "Payment"); lines("acme", "100", "bank", "100")(d); },
       "Line 1 — Bill reference name is required.", {"entry:0:billName"}},
      {"no credit line", 1,
       [&](Draft& d) {
         // Turning the bank line to debit leaves no credit line, yet the expected message is about
         // the bank being debited: the rule on which ledgers a side may hold is told before that
         // gap.
         d.voucherType = type("Payment", "Payment");
         lines("rent", "100", "bank", "100")(d);
         d.entries[1].isDebit = true;
       },
       "Debit ledger \"HDFC Bank\" is not allowed for Payment.", {}},
      {"no debit line", 1,
       [&](Draft& d) { d.voucherType = type("Memo", "Memorandum"); lines("rent", "100", "bank", "100")(d); d.entries[0].isDebit = false; },
       "At least one Debit line is required.", {}},
      {"a balanced payment", 1,
       [&](Draft& d) {
         // Acme Supplies is bill-wise, so a balanced 100 against 100 is not enough: without the
         // bill name the step would stop as in the row for a creditor without a reference.
         d.voucherType = type("Payment", "Payment");
         lines("acme", "100", "bank", "100")(d);
         d.entries[0].billType = "Agst Ref";
         d.entries[0].billName = "INV-1";
       },
       std::nullopt, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AddVoucherWizardScreenState s;
    s.editDraft([&](Draft& d) {
      // Here the sale serves for its ledgers; each case then puts its own voucher type in place of
      // Sales.
      sale(d);
      c.set(d);
    });
    // Payment, Journal and Memorandum vouchers have three steps against a sale's five, so step 1
    // is the ledger lines here and not the party.
    EXPECT_EQ(s.steps().size(), 3);
    const auto issue = s.issueFor(c.step);
    EXPECT_EQ(issue ? std::optional<QString>(issue->message) : std::nullopt, c.message);
    EXPECT_EQ(issue ? issue->fieldKeys : QStringList(), c.keys);
  }
}

TEST(StepIssueCases, JumpsAndGuards) {
  // The message helper is shared by the whole process, so it is emptied before and after, or a
  // message from one test could be read in another.
  MessageHelper::instance().clear();
  AddVoucherWizardScreenState s;
  s.setShown(true);
  s.editDraft(sale);
  EXPECT_EQ(s.steps().size(), 5);
  EXPECT_EQ(s.steps()[3].title, "Taxes & charges");
  // A jump forward stops at the first step with a problem. The basics are in order and the party
  // is missing, so asking for step 4 ends on step 1 with the party flagged and its message shown.
  s.jumpTo(4);
  EXPECT_EQ(s.step(), 1);
  EXPECT_EQ(s.badKeys(), QStringList{"party"});
  EXPECT_EQ(MessageHelper::instance().message(), "Party ledger is required.");

  // Sets the step directly, past the guards, to stand beyond the unfinished party step. Going back
  // to it is then allowed and must leave no flags, although the party is still missing.
  s.editDraft([](Draft& d) { d.step = 3; });
  s.jumpTo(1);
  EXPECT_EQ(s.step(), 1);
  EXPECT_TRUE(s.badKeys().isEmpty());
  // Returns false for a step without a problem. For one with a problem it returns true and flags
  // that step's keys.
  EXPECT_FALSE(s.blockedBy(0));
  EXPECT_TRUE(s.blockedBy(1));
  EXPECT_EQ(s.badKeys(), QStringList{"party"});
  MessageHelper::instance().clear();
}

TEST(StepIssueCases, AFilledFieldLosesItsFlagAtOnce) {
  auto script = std::make_shared<wizard_test::Script>();
  script->masters = Json::parse(R"({"company": {"company_name": "A"}, "voucher_types": [
      {"voucher_type_guid": "v1", "name": "Sales", "reserved_name": "Sales", "numbering_method": "Manual"}]})");
  auto s = wizard_test::loaded(script);
  ASSERT_TRUE(s->ready());
  s->editDraft(sale);
  // The sale has just replaced the voucher type with an automatically numbered one, so Manual must
  // be set after it for the number to be required.
  s->editDraft([](Draft& d) { d.voucherType->numberingMethod = "Manual"; });
  EXPECT_TRUE(s->blockedBy(0));
  EXPECT_EQ(s->badKeys(), QStringList{"vno"});
  s->setVoucherNoText("7");
  EXPECT_TRUE(s->badKeys().isEmpty());
  EXPECT_TRUE(s->blockedBy(1));
  // Choosing a bill-wise party cures the flagged gap and opens another one in the same step, which
  // is what tells clearing old flags apart from flagging anew.
  s->editDraft([](Draft& d) { d.partyLedger = find(d, "ravi"); });
  // The step now misses the bill reference, which was never flagged: only flags still named stay.
  EXPECT_TRUE(s->badKeys().isEmpty());
  EXPECT_EQ(s->issueFor(1)->fieldKeys, QStringList{"billName"});
  // Nothing in this test sets the step itself: the failed guard on step 1 has moved the wizard
  // there.
  EXPECT_EQ(s->step(), 1);
  MessageHelper::instance().clear();
}

TEST(StepIssueCases, PreChecks) {
  // The fixed time makes the date checks repeatable. The clock is a local object installed by
  // pointer for the whole process, so it must be taken out again before this test returns.
  FakeClock clock(QDateTime(QDate(2025, 4, 5), QTime(6, 0), Qt::UTC));
  Clock::setInstance(&clock);
  struct Case {
    const char* what;
    std::function<void(Draft&)> set;
    QDateTime date;
    QList<WizardCheck> checks;
  };
  // From 06:00 UTC on 5 April, 23 hours on is 05:00 on the 6th and 25 hours on is 07:00 on the
  // 6th. Both give the label 06-Apr-2025, yet the first passes and the second fails, so the limit
  // goes by hours ahead and not by the calendar day.
  const QDateTime soon = clock.nowUtc().addSecs(23 * 3600);
  const QDateTime late = clock.nowUtc().addSecs(25 * 3600);
  const Case cases[] = {
      {"overseas party, no GSTIN",
       [](Draft& d) {
         // Rent is not bill-wise, so no line about a bill reference is expected. The spaces around
         // the country test that it still reads as a foreign one.
         d.partyLedger = find(d, "rent");
         d.partyLedger->mailingCountry = " Nepal ";
         d.items = {stockLine(1, 100)};
       },
       soon,
       {{"Party is outside India — no GSTIN needed", true},
        {"Item totals reconcile with ledger amounts", true},
        {"Voucher date 06-Apr-2025", true}}},
      {"14-character GSTIN in India, a bill-wise party on account, an item without HSN, a date a day ahead",
       [](Draft& d) {
         d.partyLedger = find(d, "ravi");
         d.partyLedger->mailingCountry = "India";
         d.partyLedger->gstin = "27AAAAA0000A1Z";
         d.billType = "On Account";
         d.items = {stockLine(1, 100), stockLine(2, 10)};
         // Bolt keeps its GST rates and loses just its HSN, which is enough to be named in the
         // warning.
         d.items[1].hsn.reset();
         d.items[1].name = QStringLiteral("Bolt");
         d.items.append(stockLine(1, 10));
         // The three lines come to 100 + 20 + 10 = 130, but the last has no stock item, so only
         // 120 belongs to real items and the reconcile check is expected to fail.
         d.items.last().stockItemGuid.reset();
       },
       late,
       {{"Party GSTIN missing or not 15 characters", false},
        {"Bill-wise reference name missing", true},
        {"Item totals reconcile with ledger amounts", false},
        {"No HSN or GST rate in the item master: Bolt — Tally will treat this invoice as GST-incomplete", false},
        {"Voucher date 06-Apr-2025", false}}},
      {"a valid GSTIN and a bill reference",
       [](Draft& d) {
         // The bill type is left as the draft has it, which the label shows as New Ref, and the
         // name is shown without its outer spaces.
         d.partyLedger = find(d, "ravi");
         d.partyLedger->gstin = "27AAAAA0000A1Z5";
         d.billName = " INV-7 ";
       },
       soon,
       {{"Party GSTIN valid — 15 characters", true},
        {"Bill-wise reference set — New Ref INV-7", true},
        {"Item totals reconcile with ledger amounts", true},
        {"Voucher date 06-Apr-2025", true}}},
      {"an unbalanced journal",
       [](Draft& d) {
         // A debit of 100 against an empty credit. A ledger voucher gets the balance and date
         // checks, with none about GSTIN, items or HSN.
         d.voucherType = type("Journal", "Journal");
         d.entries[0].amountText = "100";
       },
       soon,
       {{"Debit and Credit totals do not match", false}, {"Voucher date 06-Apr-2025", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AddVoucherWizardScreenState s;
    s.editDraft([&](Draft& d) {
      sale(d);
      c.set(d);
    });
    s.setDate(c.date);
    QStringList got, want;
    // The checks are joined into one text, so order, count, result and wording are compared
    // together and a failure prints both whole lists.
    for (const auto& k : s.preChecks()) got << (k.pass ? "pass: " : "fail: ") + k.label;
    for (const auto& k : c.checks) want << (k.pass ? "pass: " : "fail: ") + k.label;
    EXPECT_EQ(got.join('\n').toStdString(), want.join('\n').toStdString());
  }
  Clock::setInstance(nullptr);
}

// A day before the books begin is told on the basics and kept as picked; the books' first day comes from the
// cloud's company, else from the PC's own company row.
TEST(StepIssueCases, ADayBeforeTheBooksIsToldNotReplaced) {
  // Nothing below picks a type, so reaching step 1 relies on loading having chosen the one type
  // offered.
  const Json types = Json::parse(R"([{"voucher_type_guid": "vp", "name": "Payment", "reserved_name": "Payment"}])");
  const QString told = QStringLiteral("The voucher date 01-Jun-2020 is before the books begin on 01-Apr-2023. Pick a date from then on.");
  // The two sources write the day differently, 20230401 and 2023-04-01, and both must lead to the
  // same sentence.
  const struct Case {
    const char* name;
    Json company;
    std::optional<Json> localRow;
  } cases[] = {
      {"cloud", {{"company_name", "Velmora Traders"}, {"starting_from", "20230401"}}, std::nullopt},
      {"local row", {{"company_name", "Velmora Traders"}}, Json{{"starting_from", "2023-04-01"}}},
  };
  for (const Case& c : cases) {
    auto script = std::make_shared<wizard_test::Script>();
    script->masters = {{"company", c.company}, {"voucher_types", types}};
    script->localRow = c.localRow;
    auto s = wizard_test::loaded(script);
    ASSERT_TRUE(s->ready()) << c.name;
    // Emptied in each round, so the sentence from the first case cannot satisfy the second.
    MessageHelper::instance().clear();
    s->setDate(QDateTime(QDate(2020, 6, 1), QTime(10, 0)));
    s->goNext();
    EXPECT_EQ(s->step(), 0) << c.name;
    EXPECT_EQ(MessageHelper::instance().message(), told) << c.name;
    EXPECT_EQ(s->dateText(), QStringLiteral("01-Jun-2020")) << c.name << ": the day is kept, not replaced";
    s->setDate(QDateTime(QDate(2023, 4, 1), QTime(10, 0)));
    s->goNext();
    EXPECT_EQ(s->step(), 1) << c.name << ": the books' first day is in the books";
  }
  MessageHelper::instance().clear();
}

}  // namespace wizard_steps_test
