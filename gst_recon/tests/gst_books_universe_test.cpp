// The books-universe census: a hollow or absent side is refused with its sentence; voucher types resolve
// through Tally's reserved names, bounded on cycles and long chains. Also the tax-head selection.
#include "gst_recon/gst_books_tax_readable.h"
#include "gst_recon/gst_books_tax_sql.h"
#include "gst_recon/gst_books_universe.h"
#include "gst_recon/tally_reserved_name.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace gst_books_universe_test {

using namespace gst_recon;

// The argument order here differs from the row's own: `reserved` moves up to third place and the
// two GST counts swap. So type("Bills", "Primary", 50, 40, 30) means 50 vouchers, 40 with a
// supplier GSTIN and 30 with input GST. The counts share one type, so a mix-up would compile
// without complaint.
GstVoucherTypeCensusRow type(const char* name, const char* parent, qint64 vouchers = 0, qint64 withGstin = 0,
                             qint64 withInputGst = 0, const char* reserved = "") {
  return GstVoucherTypeCensusRow{name, parent, reserved, vouchers, withInputGst, withGstin};
}

// Keeps the findings in the order the check returned them, so comparing with a wanted list tests
// the order as well as the set.
std::vector<GstBooksSignal> signalsOf(const GstBooksUniverseCheck& c) {
  std::vector<GstBooksSignal> out;
  for (const auto& f : c.findings) out.push_back(f.signal);
  return out;
}

// A healthy census: the type carries Tally's reserved name, so neither noPurchaseVoucherType nor
// classifiedByNameOnly joins the finding under test.
const std::vector<GstVoucherTypeCensusRow> kReservedCensus{type("Purchase", "Primary", 120, 0, 0, "Purchase")};

TEST(GstBooksUniverse, FindingsOneToSevenAndTheirExclusions) {
  using S = GstBooksSignal;
  // The fields stand in a different order from the arguments of gstCheckBooksUniverse, which takes
  // the census second and the portal count third.
  struct Case {
    const char* name;
    qint64 books, portal, bills;
    std::vector<GstVoucherTypeCensusRow> census;
    std::vector<S> want;
  };
  // Neither root type is named or reserved as a purchase type. Bills has vouchers with GST on them
  // and Stuff has none, so Bills alone can be offered as the likely renamed type.
  const std::vector<GstVoucherTypeCensusRow> renamed{type("Bills", "Primary", 50, 40, 30), type("Stuff", "Primary")};
  // Purchase is recognised here, so the census as a whole is fine. Small has more GST-bearing
  // vouchers (5 against 2) but Big has more vouchers (9 against 5), which separates the two
  // possible sort keys.
  const std::vector<GstVoucherTypeCensusRow> mixed{type("Purchase", "Primary", 10, 0, 0, "Purchase"),
                                                   type("Small", "Primary", 5, 5, 5), type("Big", "Primary", 9, 2, 2)};
  // The thin limit is half, and exactly half passes: 99 of 200 is 49.5% and raises a finding, 100
  // of 200 does not. The portal is measured against the 200 purchase bills and not the 300
  // vouchers, since 100 of 300 would also be thin. An empty census counts as unknown, so it does
  // not raise noPurchaseVoucherType.
  const std::vector<Case> cases = {
      {"portal empty", 150, 0, 120, kReservedCensus, {S::portalEmpty}},
      {"portal empty, nameless census", 150, 0, 120, renamed, {S::portalEmpty, S::noPurchaseVoucherType, S::classifiedByNameOnly}},
      {"both empty", 0, 0, 0, kReservedCensus, {}},
      {"books empty", 0, 5, 0, kReservedCensus, {S::booksEmpty}},
      {"renamed purchase type", 50, 30, 0, renamed, {S::noPurchaseVouchers, S::noPurchaseVoucherType, S::classifiedByNameOnly}},
      {"unread bill-bearing type", 40, 40, 40, mixed, {S::unrecognisedBillBearingType}},
      {"portal thin 99/200", 300, 99, 200, kReservedCensus, {S::thinPortalAgainstBooks}},
      {"portal half 100/200", 300, 100, 200, kReservedCensus, {}},
      {"books thin 99/200", 300, 200, 99, kReservedCensus, {S::thinAgainstPortal}},
      {"books half 100/200", 300, 200, 100, kReservedCensus, {}},
      {"census unknown", 40, 30, 0, {}, {S::noPurchaseVouchers}},
  };
  for (const auto& c : cases) {
    const auto check = gstCheckBooksUniverse(c.books, c.census, c.portal, c.bills);
    EXPECT_EQ(signalsOf(check), c.want) << c.name;
  }

  // Same numbers as the "renamed purchase type" case, now checked for wording and severity. The
  // first finding is noPurchaseVouchers and the second noPurchaseVoucherType.
  const auto renamedCheck = gstCheckBooksUniverse(50, renamed, 30, 0);
  EXPECT_TRUE(renamedCheck.refused());
  EXPECT_EQ(renamedCheck.findings[0].detail,
            "Not one of this company's 2 voucher types descends from Tally's Purchase type. Every Tally company has "
            "one and it cannot be deleted, so it has been renamed \u2014 most likely to 'Bills', which carries "
            "supplier GSTINs and input GST. Nothing is published from this run: with no bills to pair against, all 30 "
            "portal invoices would be reported as bills you never recorded, and that is the one output this tool "
            "must never produce.");
  // Stuff is left out because none of its vouchers carry GST.
  EXPECT_EQ(renamedCheck.findings[0].types, QStringList{"Bills"});
  EXPECT_EQ(renamedCheck.findings[1].severity, GstBooksSeverity::warning);

  const auto unread = gstCheckBooksUniverse(40, mixed, 40, 40);
  // The headline names the type with the most vouchers, so Big leads although Small has more
  // bill-bearing ones.
  EXPECT_EQ(unread.findings[0].headline,
            "Voucher type 'Big' is not read by this comparison, and 2 of its 9 vouchers carry a supplier GSTIN with "
            "input GST.");
  EXPECT_EQ(unread.findings[0].types, (QStringList{"Big", "Small"}));  // most vouchers first

  // With no census the text must speak of a missing sync; it has no types from which to conclude
  // that one was renamed.
  const auto unknown = gstCheckBooksUniverse(40, {}, 30, 0);
  EXPECT_TRUE(unknown.findings[0].detail.startsWith("This company's voucher types have not been synced"));
  const auto empty = gstCheckBooksUniverse(150, kReservedCensus, 0, 120);
  // The 120 is the count of purchase bills, not the 150 vouchers passed first.
  EXPECT_EQ(empty.findings[0].headline,
            "No portal documents came back for this year, and your books hold 120 purchase bills for it.");
  const auto thin = gstCheckBooksUniverse(300, kReservedCensus, 99, 200);
  EXPECT_TRUE(thin.findings[0].detail.startsWith("Under 50% of what the books hold."));
  // A thin portal is reported but the run still goes ahead, unlike the renamed case above.
  EXPECT_FALSE(thin.refused());
}

TEST(GstBooksUniverse, PurchaseTypesWithoutVouchersAreNamed) {
  // Neither type has a reserved name, so both are known by name or parent alone, which brings the
  // classifiedByNameOnly finding at the end. Local Purchase counts as a purchase type because its
  // parent is Purchase.
  const auto check =
      gstCheckBooksUniverse(40, {type("Purchase", "Primary"), type("Local Purchase", "Purchase")}, 30, 0);
  // ASSERT rather than EXPECT, because the lines below index into the findings.
  ASSERT_EQ(check.findings.size(), 2u);
  EXPECT_EQ(check.findings[0].signal, GstBooksSignal::noPurchaseVouchers);
  EXPECT_EQ(check.findings[0].headline,
            "Your books came back with 40 vouchers and not one purchase bill among them, against 30 invoices on the "
            "portal.");
  EXPECT_TRUE(check.findings[0].detail.startsWith(
      "Tally holds a purchase voucher type here ('Purchase', 'Local Purchase') with no vouchers at all in this period."));
  EXPECT_EQ(check.findings[0].types, (QStringList{"Purchase", "Local Purchase"}));
  EXPECT_EQ(check.findings[1].signal, GstBooksSignal::classifiedByNameOnly);

  // Three vouchers under the type but still no purchase bills: the "no vouchers at all" wording
  // would be untrue, so another sentence is used.
  const auto inUse = gstCheckBooksUniverse(40, {type("Purchase", "Primary", 3)}, 30, 0);
  EXPECT_TRUE(inUse.findings[0].detail.startsWith("Tally does hold a purchase voucher type here ('Purchase'), and"));
}

TEST(GstBooksUniverse, ResolutionIsBoundedOnCyclesAndLongChains) {
  // From A the walk goes to B and then meets A again, so A is its root; from B it is the mirror
  // image.
  auto resolved = gstResolveVoucherTypes({type("A", "B"), type("B", "A")});
  ASSERT_EQ(resolved.size(), 2u);
  EXPECT_EQ(resolved[0].root, "A");  // stops at the first repeated name
  EXPECT_EQ(resolved[1].root, "B");

  std::vector<GstVoucherTypeCensusRow> chain;
  // The temporaries behind qPrintable live until the end of the full statement, so both texts are
  // still valid while the row is built.
  for (int i = 0; i < 12; ++i) chain.push_back(type(qPrintable(QStringLiteral("T%1").arg(i)), qPrintable(QStringLiteral("T%1").arg(i + 1))));
  chain.push_back(type("T12", "Primary"));
  resolved = gstResolveVoucherTypes(chain);
  // T0 after ten steps is T10, although T12 is the true end of the chain. T11 needs one step and
  // reaches T12, whose parent Primary ends the walk.
  EXPECT_EQ(resolved[0].root, "T10");  // ten steps at most
  EXPECT_EQ(resolved[11].root, "T12");
  EXPECT_EQ(resolved[0].kind, GstVoucherKind::unknown);

  // Five rows go in and four come out: the blank name is dropped, so Notes lands at index 2 and
  // Self at 3. Names, parents and reserved names are trimmed before use.
  resolved = gstResolveVoucherTypes({type(" Purchase ", " Primary "), type("Bills", "Purchase"), type("  ", "x"),
                                     type("Notes", "Primary", 0, 0, 0, " Credit Note "), type("Self", "Self")});
  ASSERT_EQ(resolved.size(), 4u);
  EXPECT_EQ(resolved[0].name, "Purchase");
  EXPECT_EQ(resolved[0].kind, GstVoucherKind::purchase);
  EXPECT_FALSE(resolved[0].viaReservedName);
  EXPECT_EQ(resolved[1].root, "Purchase");
  EXPECT_EQ(resolved[1].kind, GstVoucherKind::purchase);
  // The name Notes says nothing about its kind; the reserved name supplies the root.
  EXPECT_TRUE(resolved[2].viaReservedName);
  EXPECT_EQ(resolved[2].canonicalRoot, "Credit Note");
  EXPECT_EQ(resolved[2].kind, GstVoucherKind::creditNote);
  // A type that is its own parent is the shortest cycle and resolves to itself.
  EXPECT_EQ(resolved[3].root, "Self");
}

TEST(GstBooksUniverse, PrimaryTypesAndDocumentCount) {
  // Case and runs of inner white space are ignored, and the answer comes back in Tally's spelling.
  // The plural below finds nothing, so the match is on the whole name.
  EXPECT_EQ(TallyReservedName::primaryFor("  CREDIT \t  note "), "Credit Note");
  EXPECT_EQ(TallyReservedName::primaryFor("Purchases"), std::nullopt);
  // This name counts in exactly this case and with no reserved name present; a reserved name such
  // as Journal overrides it. Reserved names themselves match in any case.
  EXPECT_TRUE(gstIsPrimaryVoucherType("Exps Pur", ""));
  EXPECT_FALSE(gstIsPrimaryVoucherType("exps pur", ""));
  EXPECT_FALSE(gstIsPrimaryVoucherType("Exps Pur", "Journal"));
  EXPECT_TRUE(gstIsPrimaryVoucherType("anything", "purchase"));
  EXPECT_TRUE(gstIsPrimaryVoucherType(" Purchase ", ""));
  // The first two are one document once trimmed and upper-cased. The two blank ones cannot be told
  // apart or identified, so they count separately: 1 + 2 = 3.
  EXPECT_EQ(gstPortalDocumentCount({{" 27abc ", " inv1 "}, {"27ABC", "INV1"}, {"", ""}, {" ", ""}}), 3);
  EXPECT_EQ(gstPortalDocumentCount({{"27ABC", ""}, {"", "INV1"}}), 2);
}

// A set-up ledger that counts under `head`.
GstSetupLedger counting(const char* guid, GstTaxHead head) {
  GstSetupLedger l;
  l.outcome.record.guid = QString::fromUtf8(guid);
  l.counts = true;
  l.head = head;
  return l;
}

GstLedgerSetup blockedBy(int questions) {
  GstLedgerSetup s{.gate = GstSetupGate::blocked};
  // Default questions will do, as the refusal is worded from their number.
  s.questions.resize(size_t(questions));
  return s;
}

TEST(GstTaxPredicates, GateGuidsAndRefusals) {
  EXPECT_EQ(gstBuildTaxPredicates(blockedBy(1)).refusal,
            "This company has 1 GST ledger nobody has settled yet. Until they are, any figure on this screen would "
            "rest on a guess about which ledgers carry input tax.");
  EXPECT_TRUE(gstBuildTaxPredicates(blockedBy(3)).refusal.startsWith("This company has 3 GST ledgers nobody"));

  GstLedgerSetup ready{.gate = GstSetupGate::ready};
  ready.ledgers = {counting("b-2", GstTaxHead::igst), counting("a-1", GstTaxHead::igst), counting("b-2", GstTaxHead::igst)};
  auto p = gstBuildTaxPredicates(ready);
  EXPECT_EQ(p.basis, GstTaxSqlBasis::acceptedGuids);
  // Sorted and without the repeat: b-2, a-1, b-2 becomes a-1, b-2, so the query parameters do not
  // depend on the ledger order.
  EXPECT_EQ(p.igstGuids, (QStringList{"a-1", "b-2"}));
  EXPECT_TRUE(p.cgstGuids.isEmpty());
  EXPECT_EQ(p.toParams().dump(),
            R"({"taxBasis":"guids","cgstGuids":[],"sgstGuids":[],"igstGuids":["a-1","b-2"]})");

  // A hyphen inside an id passes, as in good-1, but one at the end does not. The trailing newline
  // matters because a pattern closed with $ can accept it.
  for (const char* bad : {"ab cd", "abc-", "abc\n", "a", "a_b", "x\"y"}) {
    GstLedgerSetup unsafe{.gate = GstSetupGate::ready};
    unsafe.ledgers = {counting("good-1", GstTaxHead::cgst), counting(bad, GstTaxHead::sgst)};
    p = gstBuildTaxPredicates(unsafe);
    EXPECT_EQ(p.refusal, QStringLiteral("A ledger id from Tally contains characters that cannot go into a query "
                                        "safely (\"%1\"). Nothing was run.").arg(QString::fromUtf8(bad)));
    // One bad id discards the good one too. The parameters then equal those of a setup with no
    // refusal, as the end of this test shows, so a caller can tell them apart by `refusal` and
    // must read it first.
    EXPECT_EQ(p.basis, GstTaxSqlBasis::ledgerNames);
    EXPECT_TRUE(p.cgstGuids.isEmpty() && p.sgstGuids.isEmpty() && p.igstGuids.isEmpty());
    EXPECT_EQ(p.toParams().dump(), R"({"taxBasis":"names"})");
  }

  GstLedgerSetup cessOnly{.gate = GstSetupGate::ready};
  // Cess has no list among the three heads, so a setup with nothing else leaves no ledger to
  // query.
  cessOnly.ledgers = {counting("c-1", GstTaxHead::cess)};
  EXPECT_TRUE(gstBuildTaxPredicates(cessOnly).refusal.startsWith("Not one ledger in this company is accepted as carrying input GST"));
  const auto names = gstBuildTaxPredicates(GstLedgerSetup{});
  EXPECT_TRUE(names.refusal.isEmpty());
  EXPECT_EQ(names.toParams().dump(), R"({"taxBasis":"names"})");
}

TEST(GstTaxPredicates, UnreadableTaxHeads) {
  std::vector<GstMatchedPairTax> rows;
  for (int i = 0; i < 12; ++i) rows.push_back({100, true, 100});
  // 30 times 41152.05 gives the 12,34,561.50 in the sentence. The middle value is true for an
  // inter-state bill.
  for (int i = 0; i < 30; ++i) rows.push_back({0, false, 41152.05});
  rows.push_back({0, false, 0});  // no portal tax: neither counted nor summed
  const QString s = gstBooksTaxHeadsUnreadable(rows);
  EXPECT_TRUE(s.startsWith("The books side reported input tax on 12 inter-state bills and on NOT ONE of 30 intra-state "
                           "bills, though the portal states Rs 12,34,561.50 of tax on them."))
      << s.toStdString();
  EXPECT_TRUE(s.contains("\"credit not claimed\" is not computed for this year"));
  // One paisa of books tax on a single intra-state bill proves the head can be read, and the
  // message goes away.
  rows.push_back({0.01, false, 10});
  EXPECT_EQ(gstBooksTaxHeadsUnreadable(rows), "");
  // With no tax on the inter-state bill either, the one-sided pattern is absent and nothing is
  // said.
  EXPECT_EQ(gstBooksTaxHeadsUnreadable({{0, false, 100}, {0, true, 100}}), "");
}

}  // namespace gst_books_universe_test
