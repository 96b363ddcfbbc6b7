// A year's leftovers through the whole correction pipeline: the sentence on every settled row, the rows it
// creates, the order in which pool vouchers are claimed, and how an internal fault is reported.
#include "gst_recon/gst_apply_corrections.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_recon_error.h"
#include "gst_recon/gst_recon_run.h"
#include "gst_test_fixtures.h"

#include <gtest/gtest.h>

namespace gst_pipeline_test {

using namespace gst_recon;
using namespace gst_fixtures;

// Feeds hand-built leftovers of a year through gstApplyCorrections and checks what the rows say
// afterwards. Year collects the inputs, with documents, open rows and matched pairs tied together
// by index. A test fills it through portalOnly, booksOnly and matched, calls run, then reads the
// sentences from the same Year, because the stages write into its rows; created rows and the
// voucher pool come back in the result. The last test wraps the same run in gstRunGuarded to see
// the rows put back after a fault.
const QString G = QStringLiteral("27ABCDE1234F1Z5");
const QString G2 = QStringLiteral("29FRGHT1234K1Z1");
const QString G3 = QStringLiteral("24KAYCO1234L1Z9");
// Same PAN as G3, KAYCO1234L, under another state code: the supplier's old registration.
const QString G4 = QStringLiteral("07KAYCO1234L1Z3");
const QString H = QStringLiteral("27PQRST6789K1Z2");

// Index links run between these containers, so entries are only appended; removing or sorting one
// would leave missingByPortal and pairs pointing at the wrong entry.
struct Year {
  std::vector<GstDocPtr> docs;
  std::vector<GstBvpRow> rows;
  // Position in docs to position in rows, for the documents that are still open.
  QMap<int, int> missingByPortal;
  std::vector<GstBookRow> noGstin;
  std::vector<GstBookRow> universe;
  std::vector<Json> notes;
  // Keyed by the voucher's guid, so a voucher meant to use it needs voucherGuid set on its row.
  QHash<QString, QStringList> billRefs;
  std::vector<GstMatchPair> pairs;
  std::vector<GstBooksEntry> withSupplierGstin;

  // A document the join already paired with a voucher.
  void matched(const Filed& f, const QString& voucherNumber) {
    // No row is added, so row() cannot find a document paired this way.
    docs.push_back(filed(f));
    withSupplierGstin.push_back({.docNo = f.number, .gstin = f.gstin, .v = book({.gstin = f.gstin, .number = voucherNumber, .party = f.name})});
    // Both indexes are taken after the two push_backs, so they name the entries just added.
    pairs.push_back({.booksIndex = int(withSupplierGstin.size() - 1), .portalIndex = int(docs.size() - 1)});
  }

  void portalOnly(const Filed& f) {
    docs.push_back(filed(f));
    const GstDoc& d = *docs.back();
    // The document is already in docs, hence the minus one, but its row is not yet in rows, so the
    // plain size is the index the row is about to get. Moving this below emplace_back would shift
    // the link by one.
    missingByPortal.insert(int(docs.size() - 1), int(rows.size()));
    rows.emplace_back(GstBvpRow::Init{.bucket = GstBucket::missingInBooks, .gstin = d.supplierGstin(), .supplier = d.supplierName(),
                                      .portalTaxable = d.taxableValue(), .portalTax = d.totalTax(), .portalValue = gstPortalDocValue(d),
                                      .portalDate = d.docDate(), .portalGstin = d.supplierGstin(), .portalInvoiceNo = d.docNo(),
                                      .portalSupplier = d.supplierName(), .reverseCharge = d.reverseCharge()});
  }
  void booksOnly(GstBvpRow::Init init) {
    // The bucket is set here whatever the caller passed, so a case cannot put a voucher on the
    // wrong list by leaving it out.
    init.bucket = GstBucket::missingInPortal;
    rows.emplace_back(init);
  }
  // A row with a portal number is found by that number alone; the voucher number is tried only
  // where the portal number is empty. So D-1 is found as D-1 and not as 81. The first hit wins,
  // and rows created by the run are not searched.
  const GstBvpRow& row(const QString& what) const {
    for (const auto& r : rows)
      if (r.portalInvoiceNo == what || (r.portalInvoiceNo.isEmpty() && r.voucherNumber == what)) return r;
    // Throwing makes a mistyped name fail the test at once and spares each caller a null check.
    throw std::runtime_error("no row " + what.toStdString());
  }
  GstCorrectionsResult run() {
    // rows is changed in place, so a second run on the same Year starts from the settled rows
    // unless they were put back in between.
    return gstApplyCorrections([](const GstDoc&) { return 0.0; }, universe, QStringLiteral("20240401"), missingByPortal, noGstin, {}, rows, pairs,
                               docs, billRefs, notes, withSupplierGstin);
  }
};

Year fixture() {
  Year y;
  y.universe.push_back(book({.type = "Purchase"}));
  // Same bill under another number (stage 1).
  y.portalOnly({.gstin = G, .number = "INV-1", .date = "2024-06-01", .value = 11800, .tax = 1800, .name = "Acme Traders"});
  // The number X-1 has nothing in common with INV-1, so supplier, value, tax and a date two days
  // apart have to bring the two together.
  y.booksOnly({.gstin = G, .supplier = "Acme Traders", .invoiceNo = "X-1", .date = "2024-06-03", .booksValue = 11800, .booksGst = 1800,
               .voucherNumber = "11", .voucherType = "Purchase"});
  // Found in books: a spare voucher without a GSTIN (stage 5).
  y.portalOnly({.gstin = H, .number = "H-9", .date = "2024-07-10", .value = 5900, .tax = 900, .name = "Hill Stores"});
  // Ten days after the bill, with both value and GST equal. It has no GSTIN, so it goes to noGstin
  // and has no row of its own.
  y.noGstin.push_back(book({.reference = "HS-9", .number = "NK1", .value = 5900, .gst = 900, .date = "2024-07-20", .party = "Hill Stores",
                           .guid = "guid-nk1"}));
  // Found in books: a claimed voucher under the supplier's old GSTIN (stage 5, then stage 20 on the voucher).
  y.portalOnly({.gstin = G3, .number = "K-5", .date = "2024-09-01", .value = 2360, .tax = 360, .name = "Kay Co"});
  // This voucher is itself an open row. Once it explains K-5 it would still look like an unfiled
  // bill, so it needs a sentence too.
  y.booksOnly({.gstin = G4, .supplier = "Kay Co", .invoiceNo = "K/5", .date = "2024-09-02", .booksValue = 2360, .booksGst = 360,
               .voucherNumber = "31", .voucherType = "Purchase"});
  // Reverse charge booked without GST (stage 7); its voucher is also a purchase without GST (stage 14).
  y.portalOnly({.gstin = G2, .number = "RC-1", .date = "2024-10-01", .value = 11800, .tax = 1800, .name = "Freight Lines",
                .extra = {{"reverseCharge", true}}});
  // Booked at 10000, the bill's 11800 less its 1800 of tax, so the gross values of the two sides
  // do not meet.
  y.booksOnly({.gstin = G2, .supplier = "Freight Lines", .invoiceNo = "RC1", .date = "2024-10-04", .booksValue = 10000, .booksGst = 0,
               .gstClaimed = false, .voucherNumber = "41", .voucherType = "Purchase"});
  // Same bill with a wrong amount (stage 13).
  y.portalOnly({.gstin = G, .number = "INV-77", .date = "2024-08-05", .value = 12980, .tax = 1980, .name = "Acme Traders",
                .extra = {{"igst", 1980}}});
  // INV/77 and INV-77 both normalise to INV77 and the day is the same, but the value is 1180 lower
  // than the portal's.
  y.booksOnly({.gstin = G, .supplier = "Acme Traders", .invoiceNo = "INV/77", .date = "2024-08-05", .booksValue = 11800, .booksGst = 1800,
               .voucherGuid = "guid-77", .voucherNumber = "51", .voucherType = "Purchase"});
  // A settlement (stage 14).
  y.booksOnly({.gstin = H, .supplier = "Hill Stores", .date = "2024-07-30", .booksValue = 5900, .booksGst = 0, .gstClaimed = false,
               .voucherNumber = "61", .voucherType = "Payment"});
  // Credit claimed on a supplier without a GSTIN (stage 15).
  y.noGstin.push_back(book({.reference = "Z-1", .number = "NK2", .value = 1180, .gst = 180, .date = "2024-11-02", .party = "Zed Supplies",
                           .guid = "guid-nk2"}));
  // A note the supplier filed (stage 19).
  y.booksOnly({.gstin = G, .supplier = "Acme Traders", .invoiceNo = "CN/45", .date = "2024-12-01", .booksValue = 590, .booksGst = 90,
               .voucherNumber = "71", .voucherType = "Debit Note"});
  // The type is in small letters and the number has a dash where the voucher has a slash, so both
  // have to be normalised to meet. A debit note in the books faces a credit note of the supplier.
  y.notes.push_back(Json{{"docType", "cn"}, {"docNo", "CN-45"}, {"supplierGstin", G.toStdString()}, {"totalTax", 90}});
  // Gross differs, tax within a rupee (stage 16) or not.
  y.rows.emplace_back(GstBvpRow::Init{.bucket = GstBucket::amountDiffers, .gstin = G, .booksValue = 1000, .portalTax = 119, .portalValue = 1100,
                                      .booksGst = 118, .portalInvoiceNo = "D-1", .voucherNumber = "81"});
  // Tax differs by 1.01, just over the rupee that D-1 meets exactly with 119 against 118.
  y.rows.emplace_back(GstBvpRow::Init{.bucket = GstBucket::amountDiffers, .gstin = G, .booksValue = 1000, .portalTax = 119.01,
                                      .portalValue = 1100, .booksGst = 118, .portalInvoiceNo = "D-2", .voucherNumber = "82"});
  // The tax is exactly one rupee apart here as well; what keeps the row open is the negative books
  // GST.
  y.rows.emplace_back(GstBvpRow::Init{.bucket = GstBucket::amountDiffers, .gstin = G, .booksValue = 1000, .portalTax = 0, .portalValue = 1100,
                                      .booksGst = -1, .portalInvoiceNo = "D-3", .voucherNumber = "83"});
  return y;
}

TEST(GstCorrectionPipeline, YearFixtureSentencesCreatedRowsAndClaimOrder) {
  Year y = fixture();
  const auto out = y.run();

  EXPECT_EQ(y.row("INV-1").correctionWhy(),
            "Same bill on both lists. Your books hold it as Purchase 11 of 2024-06-03 for ₹11,800.00 — the two sides never met because the "
            "document numbers were written differently.");
  EXPECT_TRUE(y.row("INV-1").withdrawn());
  EXPECT_TRUE(y.row("INV-1").sameBillUnpaired);
  EXPECT_EQ(y.row("11").correctionWhy(), "Same bill on both lists. The portal filed it as INV-1 for ₹11,800.00.");

  EXPECT_EQ(y.row("H-9").correctionWhy(),
            "Recorded after all — Purchase NK1 · 20240720 · Hill Stores carries this bill's value AND its GST to the rupee, inside 45 days.");
  // The same label that the sentence quotes, so text and field must be changed together.
  EXPECT_EQ(y.row("H-9").foundInBooks, "Purchase NK1 · 20240720 · Hill Stores");
  // K-5 is explained although the voucher stands under G4 and the bill under G3.
  EXPECT_EQ(y.row("K-5").correctionWhy(),
            "Recorded after all — Purchase 31 · 20240902 · Kay Co carries this bill's value AND its GST to the rupee, inside 45 days.");
  EXPECT_EQ(y.row("31").correctionWhy(),
            "NOT AN UNFILED BILL. This voucher is the one this reconciliation used to account for a document your supplier DID file — see "
            "the resolved row that names Purchase 31 · 20240902 · Kay Co. One voucher, one bill: it cannot also be a bill the supplier never "
            "reported.");

  // The bill and its voucher are settled by different stages, so their sentences differ and only
  // this one names the other side.
  EXPECT_EQ(y.row("RC-1").correctionWhy(), "Reverse charge — booked without input GST, which is correct: Purchase 41 · 20241004 · Freight Lines.");
  EXPECT_EQ(y.row("41").correctionWhy(),
            "No input GST was claimed on this purchase, so there is no credit at risk — exempt, nil-rated, composition or unregistered. Its "
            "supplier had no reason to report it in GSTR-1. Worth checking only if the tax was simply not keyed.");
  // The payment has the supplier and value of H-9 and is dated twenty days after it, but it
  // carries no GST, so H-9 goes to NK1, which has the 900 as well.
  EXPECT_EQ(y.row("61").correctionWhy(),
            "Not a bill. This is a Payment carrying no input GST — money moving against a purchase recorded elsewhere, so there is no supplier "
            "who failed to report it.");
  EXPECT_TRUE(y.row("61").settlementNotBill);

  // Shared by three rows: the bill, the voucher and the created row that takes their place.
  const QString wrong = QStringLiteral(
      "The same bill on both lists, with different amounts — the same document number, the same supplier and the same day.");
  EXPECT_EQ(y.row("INV-77").correctionWhy(),
            "You DID record this — the amount in Tally is wrong, not the entry. It is on the Amount differs list. " + wrong);
  EXPECT_EQ(y.row("51").correctionWhy(), "The supplier DID file this — the amount disagrees. It is on the Amount differs list. " + wrong);

  EXPECT_EQ(y.row("71").correctionWhy(),
            "NOT AN UNFILED BILL. Your supplier DID report this document — as a credit note, CN-45. This reconciliation compares INVOICES on "
            "both sides, so a note is listed and never paired, which is why the voucher appeared here. Check the direction of the entry, not "
            "whether the supplier filed.");

  // Stage 16: withdrawn at a rupee's difference, kept at 1.01 and for a negative books GST.
  EXPECT_TRUE(y.row("D-1").withdrawn());
  EXPECT_EQ(y.row("D-1").correctionWhy(),
            "The GROSS differs but the TAX agrees to the rupee, so your credit is intact. Freight, TCS, round-off and non-GST charges all do this.");
  // A row no stage touches keeps its own bucket and an empty sentence.
  EXPECT_EQ(y.row("D-2").published(), GstBucket::amountDiffers);
  EXPECT_TRUE(y.row("D-2").correctionWhy().isEmpty());
  EXPECT_EQ(y.row("D-3").published(), GstBucket::amountDiffers);

  // Fatal, because both rows are indexed below. Their order follows the stages: the wrong amount
  // of stage 13, then the missing GSTIN of stage 15. NK1 also claims GST without a GSTIN but gets
  // no row, as H-9 had already used it up.
  ASSERT_EQ(out.createdRows.size(), 2u);
  const GstBvpRow& differs = out.createdRows[0];
  EXPECT_EQ(differs.bucket(), GstBucket::amountDiffers);
  EXPECT_EQ(differs.published(), GstBucket::amountDiffers);
  EXPECT_EQ(differs.correctionWhy(), wrong);
  EXPECT_EQ(differs.voucherGuid, "guid-77");
  EXPECT_DOUBLE_EQ(differs.booksValue, 11800);
  EXPECT_DOUBLE_EQ(differs.portalValue, 12980);
  EXPECT_EQ(differs.matchKind, MatchKind::nearValue);
  // Follows from the document's igst of 1980.
  EXPECT_TRUE(differs.portalInterState);
  const GstBvpRow& noGstin = out.createdRows[1];
  EXPECT_EQ(noGstin.bucket(), GstBucket::missingInPortal);
  // The bill number comes from the voucher's reference, not from its voucher number NK2.
  EXPECT_EQ(noGstin.invoiceNo, "Z-1");
  EXPECT_EQ(noGstin.date, "20241102");
  EXPECT_TRUE(noGstin.noGstinInBooks);
  EXPECT_TRUE(noGstin.gstClaimed);
  EXPECT_EQ(noGstin.voucherGuid, "guid-nk2") << "a decision on the row is filed under its voucher";
  EXPECT_TRUE(noGstin.correctionWhy().startsWith("This voucher claims GST but its supplier ledger has NO GSTIN in Tally"));

  // Pool: open claimed (51, 31, 71), unclaimed (41, 61), spare no-GSTIN (NK1, NK2); claims in stage order.
  QStringList pool;
  for (const Json& c : out.pool.candidates()) pool << s(c, "voucherNumber");
  // Voucher 11 is not here: stage 1 had already settled it with INV-1.
  EXPECT_EQ(pool, (QStringList{"31", "51", "71", "41", "61", "NK1", "NK2"}));
  QStringList claimed;
  // claimedOrder holds positions in candidates, in the order they were spent: NK1 for H-9, 31 for
  // K-5, 41 for RC-1. Voucher 51 stays unspent, because its bill is listed as a wrong amount and
  // not explained away.
  for (int c : out.pool.claimedOrder()) claimed << s(out.pool.candidates()[size_t(c)], "voucherNumber");
  EXPECT_EQ(claimed, (QStringList{"NK1", "31", "41"}));

  EXPECT_TRUE(out.withdrawnWithoutReason.empty());
  EXPECT_TRUE(out.closingLine.isEmpty());
  // Every row a stage settled carries a sentence; the ones left open carry none.
  for (const auto& r : y.rows) EXPECT_EQ(r.withdrawn() || r.published() != r.bucket(), !r.correctionWhy().isEmpty()) << r.voucherNumber.toStdString();
}

// A voucher whose own bill references name open bills that come to its value settles them; one naming a single
// bill, or bills that do not add up, settles nothing.
TEST(GstCorrectionPipeline, VoucherBillReferencesSettleTheBillsTheyName) {
  Year y;
  y.universe.push_back(book({.type = "Purchase"}));
  y.portalOnly({.gstin = G, .number = "B-1", .date = "2024-05-02", .value = 1180, .tax = 180, .name = "Acme Traders"});
  y.portalOnly({.gstin = G, .number = "B-2", .date = "2024-05-20", .value = 2360, .tax = 360, .name = "Acme Traders"});
  y.portalOnly({.gstin = G, .number = "B-3", .date = "2024-05-25", .value = 590, .tax = 90, .name = "Acme Traders"});
  y.portalOnly({.gstin = G, .number = "B-4", .date = "2024-05-26", .value = 700, .tax = 100, .name = "Acme Traders"});
  y.portalOnly({.gstin = G, .number = "B-5", .date = "2024-05-27", .value = 800, .tax = 120, .name = "Acme Traders"});
  // The December date is more than 45 days after each bill, so the found-in-books rule cannot
  // settle them in place of the references.
  auto voucher = [&](const char* guid, const char* number, double value, double gst) {
    y.booksOnly({.gstin = G, .supplier = "Acme Traders", .date = "2024-12-20", .booksValue = value, .booksGst = gst, .voucherGuid = guid,
                 .voucherNumber = number, .voucherType = "Journal"});
  };
  // 1180 + 2360 is 3540 and 180 + 360 is 540, so J1 carries exactly B-1 and B-2.
  voucher("g-1", "J1", 3540, 540);
  // B/2 is written differently from the portal's B-2 on purpose; the sentence then quotes the
  // portal's form.
  y.billRefs.insert("g-1", {"B-1", "B/2"});
  voucher("g-2", "J2", 590, 90);
  // Value and tax equal B-3 exactly, so the single reference is all that rules J2 out.
  y.billRefs.insert("g-2", {"B-3"});
  // The tax fits, 100 + 120 being 220, but the bills come to 1500 and not 9999: agreement of the
  // tax alone is not enough.
  voucher("g-3", "J3", 9999, 220);
  y.billRefs.insert("g-3", {"B-4", "B-5"});
  y.run();
  const QString settled = "NOT A MISSING BILL. Tally’s own bill references on Journal J1 name B-1, B-2 as the bills it settles, and those bills "
                          "come to exactly what the voucher carries. One voucher, 2 bills.";
  EXPECT_EQ(y.row("B-1").correctionWhy(), settled);
  EXPECT_EQ(y.row("B-2").correctionWhy(), settled);
  EXPECT_EQ(y.row("J1").correctionWhy(), settled);
  // Only the sentence of this stage is ruled out; another stage may still say something about
  // these rows.
  for (const char* open : {"B-3", "B-4", "B-5", "J2", "J3"}) EXPECT_FALSE(y.row(open).correctionWhy().startsWith("NOT A MISSING BILL")) << open;
}

// An open bill the portal later amended, the amendment already matched: only the amendment among the matched
// pairs is read, and the bill names it and its voucher.
TEST(GstCorrectionPipeline, AmendedBillIsSupersededByItsMatchedAmendment) {
  Year y;
  y.universe.push_back(book({.type = "Purchase"}));
  const Json period{{"returnPeriod", "052024"}};
  y.portalOnly({.gstin = G, .number = "A-1", .date = "2024-05-02", .value = 1180, .tax = 180, .name = "Acme Traders", .extra = period});
  y.portalOnly({.gstin = G, .number = "A-2", .date = "2024-05-03", .value = 2360, .tax = 360, .name = "Acme Traders", .extra = period});
  // Same date, value and tax as A-1 but no amendment. If matched pairs were read without looking
  // at isAmendment, A-1 could be put down to V1.
  y.matched({.gstin = G, .number = "M-1", .date = "2024-05-02", .value = 1180, .tax = 180, .name = "Acme Traders", .extra = period}, "V1");
  // originalDocNo and originalDocDate tie this amendment to A-1; its own number, A-1R, would not.
  y.matched({.gstin = G, .number = "A-1R", .date = "2024-05-02", .value = 1180, .tax = 180, .name = "Acme Traders",
             .extra = {{"returnPeriod", "072024"}, {"isAmendment", true}, {"originalDocNo", "A-1"}, {"originalDocDate", "2024-05-02"}}},
            "V2");
  y.run();
  EXPECT_EQ(y.row("A-1").correctionWhy(),
            "The portal itself replaced this document with A-1R, and that one is already matched to your V2. It is a portal correction, not a "
            "purchase anybody failed to record.");
  EXPECT_TRUE(y.row("A-1").withdrawn());
  EXPECT_FALSE(y.row("A-2").correctionWhy().startsWith("The portal itself replaced"));
}

TEST(GstCorrectionPipeline, NothingOpenOnThePortalSide) {
  Year y;
  y.universe.push_back(book({.type = "Purchase"}));
  // With no documents at all, the stages that look at books rows alone still have to run.
  y.booksOnly({.gstin = H, .date = "2024-07-30", .booksValue = 500, .booksGst = 0, .gstClaimed = false, .voucherNumber = "61", .voucherType = "Journal"});
  y.booksOnly({.gstin = G, .invoiceNo = "A", .date = "2024-07-30", .booksValue = 500, .booksGst = 90, .voucherNumber = "62", .voucherType = "Purchase"});
  const auto out = y.run();
  EXPECT_TRUE(y.row("61").correctionWhy().startsWith("Not a bill. This is a Journal"));
  // A purchase claiming GST with nothing filed against it is a real open item, so it stays without
  // a sentence.
  EXPECT_TRUE(y.row("62").correctionWhy().isEmpty());
  EXPECT_TRUE(out.pool.claimedOrder().empty());
}

TEST(GstCorrectionPipeline, InternalFaultIsASentenceAndLeavesNothingReconciled) {
  Year y = fixture();
  for (int attempt = 0; attempt < 3; ++attempt) {  // the same fault again and again: same answer, rows untouched
    // The guard gets the very vector that run writes to; with a copy it could not put the settled
    // rows back.
    const auto failure = gstRunGuarded(y.rows, [&] {
      auto out = y.run();
      // A failed ASSERT leaves only this lambda. No exception reaches the guard then, so the
      // has_value check below fails and ends the test.
      ASSERT_FALSE(out.pool.claimedOrder().empty());
      // The run itself has succeeded and settled rows by now, so the exception comes at the worst
      // moment: there is finished work to undo.
      out.pool.claim({out.pool.claimedOrder().front()});  // an explainer handing out a spent voucher
    });
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->startsWith("The comparison stopped on an internal fault, so none of its rows are reconciled: candidate "));
    EXPECT_TRUE(failure->endsWith("was already spent — one voucher cannot explain two bills"));
    for (const auto& r : y.rows) {
      EXPECT_TRUE(r.correctionWhy().isEmpty());
      // Withdrawals and moves to another list are undone along with the sentences.
      EXPECT_EQ(r.published(), r.bucket());
    }
  }
  // A clean run through the same guard settles the rows.
  EXPECT_FALSE(gstRunGuarded(y.rows, [&] { y.run(); }).has_value());
  EXPECT_TRUE(y.row("INV-1").withdrawn());
}

}  // namespace gst_pipeline_test
