// The books-versus-portal records: their flat wire form both ways, its refusals, and the getters the
// workbook prints.
#include "services/exporters/export_errors.h"
#include "services/exporters/gst_match_export_row.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace gst_export_records_test {

// Reads the literal as UTF-8.
QString u(const char* s) { return QString::fromUtf8(s); }

// Every field set to something other than its default.
GstMatchExportRow everything() {
  GstMatchExportRow r;
  r.bucket = GstMatchBucket::notReportedNoGst;
  r.supplier = u("Ravi Steel");
  r.portalSupplier = u("RAVI STEEL PVT LTD");
  r.supplierGstin = u("27AAAPL1234C1Z5");
  r.booksInvoiceNo = u("RS/101");
  r.portalInvoiceNo = u("RS-101");
  r.voucherType = u("Purchase");
  r.voucherNumber = u("P-7");
  r.bookDate = u("20240415");
  r.portalDate = u("15-04-2024");
  // Negative and with a fraction, so a lost sign or a rounding on the wire would show.
  r.booksValue = -1180.5;
  // NaN is unequal to itself, so this field also tests how two rows are compared.
  r.portalTaxableValue = std::numeric_limits<double>::quiet_NaN();
  r.portalTax = 180;
  r.portalValue = 1180;
  r.booksGst = -1;
  r.tier = u("value + date");
  r.supplierFiled3B = u("Not filed");
  // Every flag is true, which makes each tag with a flag behind it appear.
  r.journalEntry = r.noGstinInBooks = r.noGstInBooks = r.inBooksTwice = r.amended = r.negligible = r.prevYear =
      r.dupFiling = r.sameBillUnpaired = true;
  r.foundInBooks = u("Journal J-4 of 2 May");
  r.settlementNotBill = r.reverseChargeOpen = true;
  r.creditNotClaimed = 90.25;
  r.actionable = true;
  r.notSyncedFor = u("Apr-24");
  r.settledBecause = u("paid by bank");
  return r;
}

GstMatchExportSummary summary() {
  GstMatchExportSummary s;
  s.companyName = u("Acme Traders");
  s.companyGstin = u("27AAACA1111A1Z1");
  s.portalFolder = u("/downloads/gst");
  // Two entries, so the wire form has to join them and split them again.
  s.portalGstins = {u("27AAACA1111A1Z1"), u("24AAACA1111A1Z9")};
  s.inputTaxBasis = u("ledgers under Duties & Taxes");
  s.financialYear = u("2024-25");
  // Does not fit in 32 bits, so a count narrowed on its way would come back changed.
  s.booksVouchers = 5000000000LL;
  s.portalDocuments = 812;
  // A negative count is carried as it stands; the records do not judge it.
  s.vouchersSkipped = -3;
  s.syncCaveat = u("March is not synced");
  s.selfCheckPassed = true;
  s.selfCheckReason = u("");
  // The last three digits lie below a millisecond and would be lost if the moment travelled in
  // milliseconds.
  s.generatedAt = GstExportMoment(std::chrono::microseconds(1743400000123456LL));
  return s;
}

// Gives the user's sentence of the error that f throws, or an empty string when it throws nothing.
// It catches the common base, so the tests check the exact error type separately.
template <class F>
QString failure(F&& f) {
  try {
    f();
  } catch (const VelmoraError& e) {
    return e.userMessage();
  }
  return {};
}

TEST(GstExportRecordCases, ARowAndASummaryThroughTheWireAndBack) {
  const GstMatchExportRow row = everything();
  const QVariantList wire = row.toWire();
  // The count is part of the contract between toWire and fromWire: a row of any other length is
  // refused.
  ASSERT_EQ(wire.size(), 33);
  // The bucket travels as its number; 3 is notReportedNoGst.
  EXPECT_EQ(wire[0], QVariant(3));
  // The kinds matter as much as the values, because fromWire refuses a field of the wrong kind.
  EXPECT_EQ(wire[1].typeId(), QMetaType::QString);
  EXPECT_EQ(wire[10].typeId(), QMetaType::Double);
  EXPECT_EQ(wire[17].typeId(), QMetaType::Bool);
  const GstMatchExportRow back = GstMatchExportRow::fromWire(wire);
  // Holds although one field is NaN on both sides, so the row's equality has to treat two NaNs as
  // equal.
  EXPECT_TRUE(back == row);
  EXPECT_TRUE(std::isnan(back.portalTaxableValue));
  EXPECT_EQ(back.booksValue, -1180.5);
  EXPECT_EQ(back.booksGst, -1);
  // One differing text is enough to make the rows unequal, which shows that the equality above is
  // not an empty yes.
  GstMatchExportRow changed = row;
  changed.settledBecause = u("other");
  EXPECT_FALSE(changed == row);

  // An integer where a number stands is read as a double.
  QVariantList ints = wire;
  // The leniency runs one way: an integer may stand for a double, but a double in the bucket's
  // integer place is refused.
  ints[11] = 5;
  EXPECT_EQ(GstMatchExportRow::fromWire(ints).portalTaxableValue, 5.0);

  const GstMatchExportSummary s = summary();
  const QVariantList sw = s.toWire();
  ASSERT_EQ(sw.size(), 13);
  // Joined by a bare comma on the wire.
  EXPECT_EQ(sw[3], QVariant(u("27AAACA1111A1Z1,24AAACA1111A1Z9")));
  EXPECT_EQ(sw[12], QVariant(qint64(1743400000123456LL)));
  EXPECT_EQ(GstMatchExportSummary::fromWire(sw), s);
}

TEST(GstExportRecordCases, WrongLengthsAreRefusedWithTheirSentences) {
  QVariantList row = everything().toWire();
  // One field too many is refused like one too few, and the sentence names the count found and the
  // count expected.
  row << u("extra");
  EXPECT_EQ(failure([&] { GstMatchExportRow::fromWire(row); }),
            u("Export row wire format is 34 fields, expected 33 — a field was added to GstMatchExportRow without adding it to toWire/fromWire."));
  QVariantList sum = summary().toWire();
  sum.removeLast();
  EXPECT_EQ(failure([&] { GstMatchExportSummary::fromWire(sum); }),
            u("Export summary wire format is 12 fields, expected 13 — a field was added to GstMatchExportSummary without adding it to toWire/fromWire."));
  // The sentence alone does not show the type, so it is checked here.
  EXPECT_THROW(GstMatchExportRow::fromWire(row), ExportStateError);
}

TEST(GstExportRecordCases, WrongKindsAndABucketOutOfRangeAreRefused) {
  const QVariantList good = everything().toWire();
  struct Case {
    int index;
    QVariant value;
  };
  // Values that look convertible are refused as well: 2.0 or "2" for the bucket, 7 for a text,
  // "12" for a number, 1 for a flag. The last case puts a null where a text belongs.
  const Case typeCases[] = {{0, 2.0}, {0, u("2")}, {1, 7}, {10, u("12")}, {17, 1}, {32, QVariant()}};
  for (const auto& c : typeCases) {
    SCOPED_TRACE(c.index);
    // A fresh copy for each case, so that a single field is wrong at a time.
    QVariantList bad = good;
    bad[c.index] = c.value;
    EXPECT_THROW(GstMatchExportRow::fromWire(bad), ExportTypeError);
  }
  // The buckets run from 0 to 4, and these are the nearest numbers outside. The kind is right
  // here, so the error is one of range and not of type.
  for (int index : {5, -1}) {
    QVariantList bad = good;
    bad[0] = index;
    EXPECT_THROW(GstMatchExportRow::fromWire(bad), ExportRangeError) << index;
  }
  QVariantList badSummary = summary().toWire();
  badSummary[6] = u("12");
  EXPECT_THROW(GstMatchExportSummary::fromWire(badSummary), ExportTypeError);
  // Built anew, or the bad count from the step before could cause the throw and hide whether the
  // moment is checked.
  badSummary = summary().toWire();
  badSummary[12] = u("now");
  EXPECT_THROW(GstMatchExportSummary::fromWire(badSummary), ExportTypeError);
}

TEST(GstExportRecordCases, PortalGstinsAndTheMoment) {
  QVariantList w = summary().toWire();
  // Splits into " A ", an empty piece and "B". The pieces are trimmed and the empty one dropped.
  w[3] = u(" A ,,B");
  EXPECT_EQ(GstMatchExportSummary::fromWire(w).portalGstins, (QStringList{u("A"), u("B")}));
  GstMatchExportSummary none = summary();
  none.portalGstins.clear();
  none.generatedAt.reset();
  const QVariantList nw = none.toWire();
  // An empty list becomes an empty text, and reading it back must give no entries, not one blank
  // entry.
  EXPECT_EQ(nw[3], QVariant(u("")));
  // Null is allowed here and means no moment, whereas a text in the same place is refused.
  EXPECT_TRUE(nw[12].isNull());
  const auto back = GstMatchExportSummary::fromWire(nw);
  EXPECT_TRUE(back.portalGstins.isEmpty());
  EXPECT_FALSE(back.generatedAt.has_value());

  // withGeneratedAt changes that field alone.
  const GstExportMoment at(std::chrono::microseconds(1700000000000001LL));
  const auto stamped = none.withGeneratedAt(at);
  EXPECT_EQ(stamped.generatedAt, at);
  // With the stamp removed the copy equals the summary it came from, which also shows that
  // withGeneratedAt left that summary unstamped.
  auto same = stamped;
  same.generatedAt.reset();
  EXPECT_EQ(same, none);
  EXPECT_EQ(GstMatchExportSummary::fromWire(stamped.toWire()).generatedAt->time_since_epoch().count(), 1700000000000001LL);
  // The local form keeps whole milliseconds, so the single microsecond at the end drops away.
  EXPECT_EQ(gstLocalDateTime(at), QDateTime::fromMSecsSinceEpoch(1700000000000LL).toLocalTime());
}

TEST(GstExportRecordCases, TheFifteenTagsInOrder) {
  const GstMatchExportRow r = everything();
  // The order is fixed. Some tags quote a field: the tier appears as it is, and notSyncedFor gives
  // "Apr-24 not synced". settledBecause is filled as well but adds no tag.
  EXPECT_EQ(r.tags(), (QStringList{u("same bill, both lists"), u("found in books"), u("payment, not a bill"),
                                   u("reverse charge - check by hand"), u("credit not claimed"), u("value + date"),
                                   u("journal entry"), u("no GST in books"), u("previous year, filed late"),
                                   u("negligible / cancelled"), u("possible duplicate filing"), u("in books twice"),
                                   u("amended by supplier"), u("3B not filed"), u("Apr-24 not synced")}));
  GstMatchExportRow plain;
  EXPECT_TRUE(plain.tags().isEmpty());
  // A match on the exact number is the plain case and gets no tag, while another tier, such as PAN
  // below, is shown.
  plain.tier = u("exact invoice number");
  plain.noGstinInBooks = true;  // no tag of its own
  // A NaN credit counts as no credit and adds no tag.
  plain.creditNotClaimed = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(plain.tags().isEmpty());
  plain.tier = u("PAN");
  EXPECT_EQ(plain.tags(), QStringList{u("PAN")});
}

TEST(GstExportRecordCases, AnExplainedRowIsNotAFindingDespiteActionable) {
  GstMatchExportRow r;
  // Actionable by itself leaves the row a finding; the explanation added below outweighs it.
  r.actionable = true;
  EXPECT_FALSE(r.notAFinding());
  r.foundInBooks = u("Journal J-4");
  EXPECT_TRUE(r.notAFinding());
  for (bool GstMatchExportRow::*flag : {&GstMatchExportRow::sameBillUnpaired, &GstMatchExportRow::settlementNotBill,
                                        &GstMatchExportRow::reverseChargeOpen}) {
    // A new row each time, so that no flag set earlier can answer for the one being tried.
    GstMatchExportRow f;
    f.*flag = true;
    EXPECT_TRUE(f.notAFinding());
  }
  EXPECT_EQ(r.difference(), 0);
  const auto e = everything();
  // Books less portal: -1180.5 - 1180 = -2360.5.
  EXPECT_DOUBLE_EQ(e.difference(), -2360.5);
  // Two texts for a bucket: the label that users read, and a form that spells out the enumerator.
  EXPECT_EQ(gstMatchBucketLabel(GstMatchBucket::notReportedNoGst), u("Not reported (no GST)"));
  EXPECT_EQ(textForm(GstMatchBucket::notInBooks), u("GstMatchBucket.notInBooks"));
}

}  // namespace gst_export_records_test
