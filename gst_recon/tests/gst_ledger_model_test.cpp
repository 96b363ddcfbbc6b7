// The GST ledger model: the classifier's verdicts, the walk up the group chain, the split and the set-up.
#include "gst_recon/gst_books_tax_sql.h"
#include "gst_recon/gst_ledger_class.h"
#include "gst_recon/gst_ledger_setup.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <random>

namespace gst_ledger_model_test {

using namespace gst_recon;

// Decodes as UTF-8 because the expected sentences contain em dashes; a Latin-1 conversion would
// turn each one into several wrong characters and fail the comparison.
QString s(const char* t) { return QString::fromUtf8(t); }

// This tail closes each expected conflict sentence. The reasons below begin in lower case and end
// without a full stop because they are spliced in after "but " and may be followed by "; and " and
// another reason.
const char* const kUntil = ". Not counted as input tax until somebody says which it is.";
const char* const kInterest = "its name says interest, penalty, late fee or provision — a cost of paying late or an "
                              "estimate booked to expense, not tax paid on a purchase";
const char* const kCash = "its name says it is an electronic CASH ledger balance — tax already paid to the "
                          "government, not credit earned on a purchase";
const char* const kTds = "its name says tax DEDUCTED or COLLECTED at source (s.51 / s.52), which is a credit in the "
                         "electronic cash ledger rather than input tax on a purchase, and can never appear in 2A/2B";
// The whole expected explanation for a verdict whose basis is ledgerName, so unlike the fragments
// above it is compared as it stands.
const char* const kByName = "Read from the ledger NAME — Tally stated no GST duty head for it. Re-sync this company to "
                            "classify it on Tally's own structure instead.";

// Runs the classifier over one table, checking head, basis and wording together. A conflict still
// carries the head it is in doubt about (CGST interest stays cgst), except where the name says
// cash ledger and Tally states no duty head: that gives none.
TEST(GstLedgerModel, GstLedgerClassCases) {
  // Columns follow the argument order of gstClassifyLedger: group, duty head, name, tax type. The
  // field why is a std::string so that rows can join fragments with +; two plain literals could
  // not be added, hence the std::string(...) around the first piece of each joined reason.
  const struct {
    const char *group, *duty, *name, *tax;
    GstTaxHead head;
    GstHeadBasis basis;
    std::string why;  // empty: not checked
  } cases[] = {
      // Tally's metadata wins over the name.
      {"Duties & Taxes", "CGST", "Input tax A", "GST", GstTaxHead::cgst, GstHeadBasis::tallyMetadata,
       "Tally states TAXTYPE=GST, GSTDUTYHEAD=CGST on this ledger, and files it under Duties & Taxes. Independent of "
       "what it is named."},
      {"Current Liabilities", " cgst ", "Input", " gst ", GstTaxHead::cgst, GstHeadBasis::tallyMetadata,
       "Tally states TAXTYPE=GST, GSTDUTYHEAD=cgst on this ledger. Independent of what it is named."},
      {"", "State Cess on goods", "X", "GST", GstTaxHead::cess, GstHeadBasis::tallyMetadata, ""},
      {"", "UTGST", "X", "GST", GstTaxHead::sgst, GstHeadBasis::tallyMetadata, ""},
      {"", "IGST", "X", "GST", GstTaxHead::igst, GstHeadBasis::tallyMetadata, ""},
      // An unusable duty head: the name decides.
      {"Duties & Taxes", "Integrated Tax", "Input tax", "GST", GstTaxHead::none, GstHeadBasis::none,
       "Not a GST input tax ledger."},
      {"Duties & Taxes", "Integrated Tax", "IGST input", "GST", GstTaxHead::igst, GstHeadBasis::ledgerName, kByName},
      // Another tax type: never GST, whatever the name.
      {"Duties & Taxes", "", "CGST Input", "TDS", GstTaxHead::none, GstHeadBasis::tallyMetadata,
       "Tally states TAXTYPE=TDS on this ledger, so it is not a GST input tax head whatever it is called."},
      // Duty head against a reason: conflict with the duty-head sentence.
      {"Duties & Taxes", "CGST", "CGST interest", "GST", GstTaxHead::cgst, GstHeadBasis::conflict,
       std::string("Tally marks this a CGST ledger, but ") + kInterest + kUntil},
      // Names only.
      {"", "", "CGST cash ledger", "", GstTaxHead::none, GstHeadBasis::conflict,
       std::string("Its name reads as a GST head, but ") + kCash + kUntil},
      {"", "", "TDS on CGST", "", GstTaxHead::none, GstHeadBasis::none, "Not a GST input tax ledger."},
      {"", "", "c gst", "OTHERS", GstTaxHead::cgst, GstHeadBasis::ledgerName, kByName},
      {"", "", "input s   gst 9%", "", GstTaxHead::sgst, GstHeadBasis::ledgerName, kByName},
      {"", "", "abc gst", "", GstTaxHead::none, GstHeadBasis::none, "Not a GST input tax ledger."},
      {"", "", "x/i gst", "", GstTaxHead::none, GstHeadBasis::none, "Not a GST input tax ledger."},
      {"", "", "UTGST payable", "", GstTaxHead::sgst, GstHeadBasis::ledgerName, kByName},
      {"", "", "IGST provisional", "", GstTaxHead::igst, GstHeadBasis::ledgerName, kByName},
      {"", "", "IGST provision", "", GstTaxHead::igst, GstHeadBasis::conflict,
       std::string("Its name reads as a GST head, but ") + kInterest + kUntil},
      // Reasons in their fixed order, joined with "; and ".
      {" Indirect  Expenses ", "", "SGST penal interest", "", GstTaxHead::sgst, GstHeadBasis::conflict,
       std::string("Its name reads as a GST head, but ") + kInterest +
           "; and Tally files it under Indirect  Expenses, a profit-and-loss, provision or trading group where no "
           "tax-credit asset lives — a ledger there holds an expense, an income or a taxable value, not the tax" +
           kUntil},
      {"Sundry Debtors", "", "IGST", "", GstTaxHead::igst, GstHeadBasis::conflict,
       std::string("Its name reads as a GST head, but Tally files it under Sundry Debtors, where customers live, not "
                   "tax on purchases") + kUntil},
      {"Bank Accounts", "", "CGST", "", GstTaxHead::cgst, GstHeadBasis::conflict,
       std::string("Its name reads as a GST head, but Tally files it under Bank Accounts, a bank or cash account "
                   "rather than a tax ledger") + kUntil},
      {"", "IGST", "TCS IGST cash ledger", "GST", GstTaxHead::igst, GstHeadBasis::conflict,
       std::string("Tally marks this a IGST ledger, but ") + kTds + "; and " + kCash + kUntil},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the name and tax
  // type streamed into the message tell which row failed.
  for (const auto& c : cases) {
    const auto v = gstClassifyLedger(s(c.group), s(c.duty), s(c.name), s(c.tax));
    EXPECT_EQ(v.head, c.head) << c.name << " / " << c.tax;
    EXPECT_EQ(v.basis, c.basis) << c.name << " / " << c.tax;
    if (!c.why.empty()) EXPECT_EQ(v.why, QString::fromStdString(c.why)) << c.name;
  }
  // Spaces alone count as no duty head, the same result as an unusable one.
  EXPECT_EQ(gstHeadFromDutyHead(s("  ")), GstTaxHead::none);
  // The word cess decides even when other words surround it: "central cess" is cess, not cgst.
  EXPECT_EQ(gstHeadFromDutyHead(s("central cess")), GstTaxHead::cess);
  EXPECT_EQ(gstHeadFromName(s("igstcess")), GstTaxHead::igst);  // a contained word is enough for the three
  // A head letter split from "gst" must stand on its own: "c gst" in the table reads as cgst,
  // while the c ending "abc" does not count.
  EXPECT_EQ(gstHeadFromName(s("abc gst")), GstTaxHead::none);
  EXPECT_EQ(GstLedgerVerdict({GstTaxHead::cgst, GstHeadBasis::ledgerName, s("w")}).text(), s("cgst/ledgerName: w"));
  EXPECT_EQ(gstText(GstTaxHead::none), s("GstTaxHead.none"));
  // The label is for display, so cess is capitalised here although text() above prints heads in
  // lower case.
  EXPECT_EQ(gstTaxHeadLabel(GstTaxHead::cess), s("Cess"));
  // QString equality treats null and empty strings as equal, so this pins an empty label, not
  // specifically a null one.
  EXPECT_EQ(gstTaxHeadLabel(GstTaxHead::none), QString());

  // Positional fields are GUID, decision, head, who decided, basis, reason, ledger name and
  // revision. The blank basis does not stop the record from being understood.
  GstLedgerDecisionRecord rec{s("g1"), s("accepted"), s("cgst"), s("user"), {}, {}, {}, 4};
  EXPECT_TRUE(rec.understood());
  EXPECT_EQ(rec.text(), s("g1 -> accepted/cgst by user (rev 4)"));
  // Stored head names match exactly, letter case included: "cgst" is understood and "CGST" is not,
  // unlike Tally's duty heads, which are accepted in either case.
  rec.headName = s("CGST");
  EXPECT_FALSE(rec.understood());
}

// A chain of groups g0 under g1 under ... g<depth>, the last one predefined.
std::vector<GstGroupNode> chain(int depth, const char* top = "Duties & Taxes") {
  std::vector<GstGroupNode> nodes;
  // The bound is inclusive, so chain(39) builds 40 nodes and its first node is exactly 39 steps
  // below the predefined one.
  for (int i = 0; i <= depth; ++i) {
    GstGroupNode n{s("g") + QString::number(i), s("Group ") + QString::number(i), s("Group ") + QString::number(i + 1), {}};
    // Without this the last node would name a parent, "Group depth+1", that no node bears, and no
    // group in the chain would be predefined.
    if (i == depth) {
      n.reservedName = s(top);
      n.parentName = s("Primary");
    }
    nodes.push_back(n);
  }
  return nodes;
}

TEST(GstLedgerModel, GstGroupWalkCases) {
  {  // 39 steps up is found, 40 is refused.
    const GstGroupIndex found(chain(39));
    EXPECT_EQ(found.walk(found.nodes()[0]).text(), s("group:Duties & Taxes"));
    const GstGroupIndex deep(chain(40));
    EXPECT_EQ(deep.walk(deep.nodes()[0]).text(), s("refused:tooDeep"));
    // The limit counts steps from the starting node, not the size of the index: in the same
    // 41-node chain, node 1 is 39 steps from the top and is found.
    EXPECT_EQ(deep.walk(deep.nodes()[1]).text(), s("group:Duties & Taxes"));
  }
  // Nodes are addressed by position in the table below, so a new row belongs at the end or the
  // indexes there shift. Fields are GUID, name, parent name and predefined name.
  const GstGroupIndex idx({
      {s("dt"), s("Tax Stuff"), s("Whatever"), s(" duties  &  TAXES ")},  // predefined, named anything
      {s("a"), s("Alpha"), s("Beta"), {}},
      {s("b"), s("Beta"), s("alpha"), {}},  // a cycle A - B - A
      {s("self"), s("Self"), s("self"), {}},
      {s("top"), s("Local"), s("  PRIMARY "), {}},
      {s("twin1"), s("Twin"), s("Primary"), {}},
      {s("twin2"), s(" twin "), s("Primary"), {}},
      {s("u"), s("Under twin"), s("Twin"), {}},
      {s("lost"), s("Lost"), s("Nowhere"), {}},
      {s("odd"), s("Odd"), s("Primary"), s("Not a Tally group")},
      {s("c1"), s("Child"), s("Tax stuff"), {}},
  });
  // Node 0 resolves through its predefined name, returned in Tally's spelling, without its unknown
  // parent mattering. Node 3 is its own parent and counts as a top without a predefined name, not
  // as a cycle. Node 7 fails because two groups share its parent's name, node 8 because none has
  // it. Node 10 finds "Tax Stuff" despite different letter case.
  const struct {
    int node;
    const char* text;
  } walks[] = {{0, "group:Duties & Taxes"}, {1, "refused:cycle"},          {3, "refused:noReservedName"},
               {4, "refused:noReservedName"}, {7, "refused:brokenChain"}, {8, "refused:brokenChain"},
               {9, "refused:noReservedName"}, {10, "group:Duties & Taxes"}};
  for (const auto& w : walks) EXPECT_EQ(idx.walk(idx.nodes()[size_t(w.node)]).text(), s(w.text)) << w.node;
  EXPECT_EQ(idx.lookup(s("")), nullptr);
  EXPECT_EQ(idx.lookup(s("Sub Primary")), nullptr);
  // Two outcomes must stay apart: a null pointer for a name that is not there, and one shared
  // broken node, recognised by its address, for a name that several groups bear.
  EXPECT_EQ(idx.lookup(s("twin")), &GstGroupNode::broken());
  // Both lookups must yield the same stored node, not equal copies, since pointers are compared.
  EXPECT_EQ(idx.lookup(s("  alpha ")), idx.byGuid(s("a")));
  EXPECT_TRUE(GstGroupResolution::of(s("Duties & Taxes")).isA(s("duties &  taxes")));
  // A refused resolution belongs to no group, so a caller asking isA gets false rather than a
  // guess.
  EXPECT_FALSE(GstGroupResolution::refused(GstGroupRefusal::cycle).isA(s("Duties & Taxes")));
  // Pins the size of the list of predefined group names; a change to that list has to be matched
  // here.
  EXPECT_EQ(GstGroupIndex::recognised().size(), 28);

  // Random chains against the rule: found exactly when the predefined group is under 40 steps up.
  std::mt19937 rng(20240305);
  // The seed is fixed and the standard fixes the output of mt19937, so a failing round repeats on
  // every platform. Taking remainders keeps it so, as the results of the standard distributions
  // vary by library.
  for (int round = 0; round < 60; ++round) {
    // Depths run from 0 to 59, which puts chains on both sides of the 40-step limit.
    const int depth = int(rng() % 60);
    const GstGroupIndex r(chain(depth, "Sundry Creditors"));
    // The start may be any node, the predefined one included; depth + 1 also keeps the divisor
    // above zero when depth is 0.
    const int from = int(rng() % unsigned(depth + 1));
    // For example, with depth 50 a start at node 11 is 39 steps away and found, while node 10 is
    // 40 away and refused.
    EXPECT_EQ(r.walk(r.nodes()[size_t(from)]).text(),
              depth - from <= 39 ? s("group:Sundry Creditors") : s("refused:tooDeep"))
        << depth << " from " << from;
  }
}

// Groups of a small company: Duties & Taxes with a custom subgroup, Sundry Creditors, Indirect Expenses.
GstGroupIndex groups() {
  // Input Taxes has no predefined name of its own, so a ledger filed there is recognised only by
  // walking up to Duties & Taxes.
  return GstGroupIndex({{s("g-dt"), s("Duties & Taxes"), s("Primary"), s("Duties & Taxes")},
                        {s("g-in"), s("Input Taxes"), s("Duties & Taxes"), {}},
                        {s("g-sc"), s("Sundry Creditors"), s("Primary"), s("Sundry Creditors")},
                        {s("g-ie"), s("Indirect Expenses"), s("Primary"), s("Indirect Expenses")}});
}

// Takes name, parent, tax type, duty head, which is not the order gstClassifyLedger uses. The
// empty defaults stand for a ledger on which Tally states neither tax type nor duty head.
GstLedgerRecord ledger(const char* guid, const char* name, const char* parent, const char* tax = "",
                       const char* duty = "") {
  return {s(guid), s(name), s(parent), s(tax), s(duty)};
}

// Turns a decision the set-up wants saved into the record it would read back, with enums written
// as their gstName text and revision 1.
GstLedgerDecisionRecord stored(const GstLedgerDecisionInput& in, const char* by) {
  return {in.ledgerGuid, gstName(in.decision), gstName(in.head), s(by), gstName(in.basis), in.why, in.ledgerName, 1};
}

// Keys the records by GUID and marks them as decided by "engine", which lets later set-ups tell
// them from a person's answers.
GstLedgerDecisions storedAll(const std::vector<GstLedgerDecisionInput>& inputs) {
  GstLedgerDecisions out;
  for (const auto& i : inputs) out.insert(i.ledgerGuid, stored(i, "engine"));
  return out;
}

// Follows one company through split, first set-up, saved answers and a later look. The stages
// build on each other: kept holds the decisions saved from the first set-up plus the person's
// answers, and later set-ups start from it.
TEST(GstLedgerModel, GstLedgerSetupCases) {
  const std::vector<GstLedgerRecord> ledgers = {
      ledger("L-c", "Input CGST", "Input Taxes", "GST", "CGST"),
      ledger("L-s", "Input SGST", "Duties & Taxes", "GST", "SGST"),
      ledger("L-tds", "TDS payable", "Duties & Taxes", "TDS"),
      ledger("L-int", "GST interest", "Indirect Expenses"),
      ledger("L-name", "IGST input", "Duties & Taxes"),
      ledger("L-head", "Tax ledger", "Duties & Taxes", "GST", "Integrated Tax"),
      ledger("L-con", "CGST late fee", "Duties & Taxes", "GST", "CGST"),
      ledger("L-none", "Acme Traders", "Sundry Creditors", "OTHERS"),
      ledger("", "CGST no guid", "Duties & Taxes", "GST", "CGST"),
  };
  // L-none lands in none of the three lists. L-head does become an exception although its name
  // reveals no head, because Tally marks it GST without a usable duty head.
  const auto split = gstSplitLedgers(groups(), ledgers);
  // Compares lists by their short text, which checks membership, head and order at once; each list
  // keeps the order of the input ledgers.
  auto names = [](const std::vector<GstLedgerOutcome>& list) {
    QStringList out;
    for (const auto& o : list) out << o.text();
    return out;
  };
  EXPECT_EQ(names(split.accepted),
            (QStringList{s("Input CGST -> accepted (cgst)"), s("Input SGST -> accepted (sgst)"),
                         s("CGST no guid -> accepted (cgst)")}));
  EXPECT_EQ(names(split.excluded), (QStringList{s("TDS payable -> excluded"), s("GST interest -> excluded")}));
  EXPECT_EQ(names(split.exceptions), (QStringList{s("IGST input -> exception (igst)"), s("Tax ledger -> exception"),
                                                  s("CGST late fee -> exception (cgst)")}));
  EXPECT_EQ(split.exceptions[0].exception, GstLedgerExceptionKind::nameOnly);
  EXPECT_EQ(split.exceptions[1].exception, GstLedgerExceptionKind::headNotStated);
  EXPECT_EQ(split.exceptions[2].exception, GstLedgerExceptionKind::contradicted);

  // First look: accepted and excluded saved and settled by the engine; only exceptions asked.
  const auto first = gstBuildSetup(split, {});
  // One open question is enough to block; here there are three, one per exception.
  EXPECT_EQ(first.gate, GstSetupGate::blocked);
  // ASSERT stops the test here if the count is wrong, so the indexing below cannot run past the
  // end.
  ASSERT_EQ(first.questions.size(), 3u);
  EXPECT_EQ(first.questions[0].ask, GstSetupAsk::nameOnly);
  EXPECT_EQ(first.questions[1].ask, GstSetupAsk::whichHead);
  EXPECT_EQ(first.questions[2].ask, GstSetupAsk::paidOrDeducted);
  // Nine ledgers went in: L-none was never listed by the split and the GUID-less one cannot be
  // keyed to a decision, which leaves seven.
  EXPECT_EQ(first.ledgers.size(), 7u);  // the GUID-less ledger is left out
  // L-c and L-s as accepted, L-tds and L-int as excluded; these need no person.
  EXPECT_EQ(first.settledByApp, 4);
  ASSERT_EQ(first.toSave.size(), 4u);
  EXPECT_EQ(first.toSave[0], (GstLedgerDecisionInput{s("L-c"), GstLedgerDecisionKind::accepted, GstTaxHead::cgst,
                                                     GstHeadBasis::tallyMetadata, split.accepted[0].why, s("Input CGST")}));
  // Accepted ledgers come first in toSave, so index 2 is L-tds, the first excluded one.
  EXPECT_EQ(first.toSave[2].decision, GstLedgerDecisionKind::excluded);
  EXPECT_EQ(first.toSave[2].head, GstTaxHead::none);
  // L-c counts before its decision has been stored, while L-con, also headed cgst, stays out as
  // long as its question is open.
  EXPECT_EQ(first.guidsFor(GstTaxHead::cgst), QStringList{s("L-c")});

  // Once saved, nothing is saved again; the person answers the three and the gate opens.
  GstLedgerDecisions kept = storedAll(first.toSave);
  // For L-head the person supplies a head that the split could not give. The ledger name is left
  // blank on purpose-neutral terms: a person's record is not saved again for a differing name, as
  // the empty toSave below shows.
  for (const char* g : {"L-name", "L-head"})
    kept.insert(s(g), {s(g), s("accepted"), s("igst"), s("user"), s("conflict"), {}, {}, 1});
  kept.insert(s("L-con"), {s("L-con"), s("excluded"), s("none"), s("user"), s("conflict"), {}, {}, 1});
  const auto answered = gstBuildSetup(split, kept);
  EXPECT_EQ(answered.gate, GstSetupGate::ready);
  EXPECT_TRUE(answered.toSave.empty());
  EXPECT_EQ(answered.settledByUser, 3);
  EXPECT_EQ(answered.settledByApp, 4);
  // L-head precedes L-name although the split lists L-name first: the result follows the GUIDs,
  // not the split.
  EXPECT_EQ(answered.guidsFor(GstTaxHead::igst), (QStringList{s("L-head"), s("L-name")}));
  EXPECT_EQ(answered.guidsFor(GstTaxHead::cgst), QStringList{s("L-c")});  // L-con excluded by the person
  EXPECT_EQ(gstBuildTaxPredicates(answered).igstGuids, (QStringList{s("L-head"), s("L-name")}));
  // While the gate is blocked the predicates carry a refusal that states the number of open
  // questions. Only its beginning is compared.
  EXPECT_TRUE(gstBuildTaxPredicates(first).refusal.startsWith(s("This company has 3 GST ledgers nobody")));

  // Later look: a new accepted ledger is asked, a new excluded one saved quietly, a renamed one saved again.
  std::vector<GstLedgerRecord> later = ledgers;
  // The GUID stays L-c, so the stored decision is still found; only the ledger name in it is out
  // of date.
  later[0].name = s("CGST Input 9%");
  // Tally states everything about this ledger, and on a first look it would be accepted unasked.
  // With decisions already stored, it has to be confirmed.
  later.push_back(ledger("L-new", "IGST 18%", "Duties & Taxes", "GST", "IGST"));
  later.push_back(ledger("L-newx", "TCS receivable", "Duties & Taxes", "TCS"));
  const auto look = gstBuildSetup(gstSplitLedgers(groups(), later), kept);
  EXPECT_EQ(look.gate, GstSetupGate::blocked);
  // The three ledgers answered earlier are not asked again.
  ASSERT_EQ(look.questions.size(), 1u);
  EXPECT_EQ(look.questions[0].ask, GstSetupAsk::newlyAppeared);
  EXPECT_EQ(look.questions[0].outcome.record.guid, s("L-new"));
  // L-s is unchanged and therefore absent; the renamed accepted ledger comes before the new
  // excluded one.
  ASSERT_EQ(look.toSave.size(), 2u);
  EXPECT_EQ(look.toSave[0].ledgerGuid, s("L-c"));
  EXPECT_EQ(look.toSave[0].ledgerName, s("CGST Input 9%"));
  EXPECT_EQ(look.toSave[1].ledgerGuid, s("L-newx"));
  EXPECT_EQ(look.guidsFor(GstTaxHead::cgst), QStringList{s("L-c")});  // still settled while re-saved
  EXPECT_TRUE(look.guidsFor(GstTaxHead::igst).contains(s("L-name")));
  // Until somebody confirms it, the new ledger adds nothing to igst, even though its head is
  // known.
  EXPECT_FALSE(look.guidsFor(GstTaxHead::igst).contains(s("L-new")));

  // A person's accepted with head none, or an unreadable one, does not count; an engine record with unknown
  // names is saved afresh.
  GstLedgerDecisions odd = kept;
  // These inserts rely on replacing the engine's records for the same GUIDs.
  odd.insert(s("L-c"), {s("L-c"), s("accepted"), s("none"), s("user"), {}, {}, {}, 2});
  odd.insert(s("L-s"), {s("L-s"), s("kept"), s("sgst"), s("robot"), {}, {}, {}, 2});
  const auto oddSetup = gstBuildSetup(split, odd);
  // The person's record stands even though Tally says CGST: the app does not fall back on its own
  // verdict.
  EXPECT_TRUE(oddSetup.guidsFor(GstTaxHead::cgst).isEmpty());
  EXPECT_TRUE(oddSetup.ledgers[0].byUser);
  // Only L-s is rewritten. L-c is left alone because its record belongs to a person, whereas
  // "kept" by "robot" is not a decision the set-up can read.
  ASSERT_EQ(oddSetup.toSave.size(), 1u);
  EXPECT_EQ(oddSetup.toSave[0].ledgerGuid, s("L-s"));

  // A company with no exceptions is ready at once; two listed ledgers sharing a GUID give it once.
  const auto clean = gstBuildSetup(
      gstSplitLedgers(groups(), {ledger("dup", "Input IGST", "Duties & Taxes", "GST", "IGST"),
                                 ledger("dup", "IGST again", "Input Taxes", "GST", "IGST")}),
      {});
  // With no stored decisions this is a first look, so both accepted ledgers are settled without a
  // question.
  EXPECT_EQ(clean.gate, GstSetupGate::ready);
  EXPECT_EQ(clean.guidsFor(GstTaxHead::igst), QStringList{s("dup")});
}

}  // namespace gst_ledger_model_test
