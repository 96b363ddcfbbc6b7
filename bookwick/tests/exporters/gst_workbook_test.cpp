// The books-versus-portal workbook read back: its sheets, the Summary's lines and counts, a bucket sheet's
// cells, the refusal, the file name and the progress it reports.
#include "core/clock.h"
#include "services/exporters/export_errors.h"
#include "services/exporters/gst_books_match_exporter.h"
#include "tests/support/xlsx_read.h"

#include <gtest/gtest.h>
#include <limits>

namespace gst_workbook_test {

// Reads the literal as UTF-8, which the dashes in the expected labels rely on.
QString u(const char* s) { return QString::fromUtf8(s); }

using Report = std::tuple<int, int, QString>;

// Has no generatedAt, so a workbook built from it takes its stamp from the clock. Tests that
// depend on the date set one.
GstMatchExportSummary passed() {
  GstMatchExportSummary s;
  s.companyName = u("Acme Traders");
  s.financialYear = u("2024-25");
  s.selfCheckPassed = true;
  return s;
}

// The supplier has a default because most tests here care about the bucket alone.
GstMatchExportRow rowIn(GstMatchBucket bucket, const QString& supplier = u("Ravi Steel")) {
  GstMatchExportRow r;
  r.bucket = bucket;
  r.supplier = supplier;
  return r;
}

// India time: 10:00 IST on the day given.
GstExportMoment istMoment(QDate day, QTime time = QTime(10, 0)) {
  // 19800 seconds are 5 h 30 min. A fixed offset makes the moment independent of the machine's own
  // zone.
  return gstExportMoment(QDateTime(day, time, Qt::OffsetFromUTC, 19800));
}

// The Summary's value in B beside the label in A.
const xlsx_read::Cell* besideLabel(const xlsx_read::Sheet& s, const QString& label, int column = 1) {
  // Rows count from 1 while columns count from 0, so column 1 is B and column 2 is C. The label
  // must match in full: "Matched" does not stop at "Matched on the exact invoice number". Null can
  // mean a missing label or an empty cell, and a cell returned points into the sheet, which must
  // stay alive.
  for (int r = 1; r <= s.rowCount; ++r)
    if (s.textAt(u("A") + QString::number(r)) == label) return s.at(xlsx_read::columnName(column) + QString::number(r));
  return nullptr;
}

QString textBeside(const xlsx_read::Sheet& s, const QString& label) {
  const auto* c = besideLabel(s, label);
  // The marker makes a missing line fail with a readable text instead of a null dereference.
  return c ? c->text : u("<missing>");
}

double numberBeside(const xlsx_read::Sheet& s, const QString& label, int column = 1) {
  const auto* c = besideLabel(s, label, column);
  // An expectation does not end the function, so the return below still has to cope with a null
  // cell. Its -1 matches none of the counts expected here.
  EXPECT_TRUE(c && c->kind == xlsx_read::Cell::Kind::number) << label.toStdString();
  return c ? c->number : -1;
}

struct Built {
  xlsx_read::Book book;
  std::vector<Report> reports;
};

Built build(const std::vector<GstMatchExportRow>& rows, const GstMatchExportSummary& summary) {
  Built b;
  // The callback runs while buildExcel is working, so the list of reports is complete when the
  // bytes come back.
  const QByteArray bytes = GstBooksMatchExporter::buildExcel(
      rows, summary, [&](int done, int total, const QString& phase) { b.reports.emplace_back(done, total, phase); });
  b.book = xlsx_read::read(bytes);
  // EXPECT and not ASSERT, because a fatal assertion can be used only in a function that returns
  // void.
  EXPECT_TRUE(b.book.error.isEmpty()) << b.book.error.toStdString();
  return b;
}

// The order is that of the tabs. From index 1 on, each name is also the label of that bucket's
// count on the Summary, which lets one index serve both.
const QStringList kSheets{u("Summary"), u("Matched"), u("Amount differs"), u("Not reported (GST)"),
                          u("Not reported (no GST)"), u("Not in books")};

TEST(GstWorkbookCases, NoRowsGiveSixSheetsSummaryFirstAndActiveAndZeroCounts) {
  auto s = passed();
  s.generatedAt = istMoment(QDate(2025, 6, 1));
  const Built b = build({}, s);
  QStringList names;
  for (const auto& sheet : b.book.sheets) names << sheet.name;
  EXPECT_EQ(names, kSheets);
  // The file opens on the Summary.
  EXPECT_EQ(b.book.active, 0);
  EXPECT_EQ(b.reports, (std::vector<Report>{{0, 1, u("Summary")}, {0, 1, u("Writing the file")}, {1, 1, u("Writing the file")}}));
  const auto& sum = b.book.sheets[0];
  // Starts at 1 to pass over the Summary, which has no header row of this kind.
  for (int i = 1; i < kSheets.size(); ++i) {
    EXPECT_EQ(numberBeside(sum, kSheets[i]), 0);
    // Column C holds how many of the bucket's rows are to be acted on, beside the full count in B.
    EXPECT_EQ(numberBeside(sum, kSheets[i], 2), 0);
    const auto& sheet = b.book.sheets[i];
    EXPECT_EQ(sheet.rowCount, 1) << "only the header row";
    EXPECT_EQ(sheet.textAt(u("A1")), u("Bucket"));
    // AF is the 32nd and last column checked, so a column added or removed before it would move
    // this header.
    EXPECT_EQ(sheet.textAt(u("AF1")), u("Tags"));
    EXPECT_TRUE(sheet.at(u("AF1"))->style.bold);
    EXPECT_EQ(sheet.at(u("AF1"))->style.fill, QColor(u("#E5E7EB")));
    // Widths are keyed from 0, so 28 is column AC.
    EXPECT_NEAR(sheet.widths.value(28), 60, 0.01);
  }
  EXPECT_EQ(numberBeside(sum, u("Total rows")), 0);
  EXPECT_EQ(sum.textAt(u("A1")), u("Acme Traders"));
  EXPECT_TRUE(sum.at(u("A1"))->style.bold);
  EXPECT_DOUBLE_EQ(sum.at(u("A1"))->style.size, 13);
  EXPECT_TRUE(sum.at(u("A2"))->style.italic);
  EXPECT_EQ(sum.textAt(u("A2")), u("Books vs Portal — GST purchase reconciliation"));
  // Facts that the summary leaves blank are still listed, with a text that says so.
  EXPECT_EQ(textBeside(sum, u("Books — its GSTIN")), u("not stated in Tally"));
  EXPECT_EQ(textBeside(sum, u("Portal — download folder")), u("not stated"));
  EXPECT_EQ(textBeside(sum, u("Portal — whose data it holds")), u("not stated in the downloaded statements"));
  // These two lines, by contrast, are left out entirely when there is nothing to say.
  EXPECT_EQ(besideLabel(sum, u("Input tax identified by")), nullptr);
  EXPECT_EQ(besideLabel(sum, u("Books sync caveat")), nullptr);
  EXPECT_NEAR(sum.widths.value(0), 46, 0.01);
  EXPECT_NEAR(sum.widths.value(1), 92, 0.01);
}

TEST(GstWorkbookCases, TheRefusalWithAndWithoutAReasonReportsNothing) {
  // Without a reason the sentence has to close cleanly, with no dash left hanging in front of the
  // full stop.
  for (const char* reason : {"", "2 vouchers in two buckets"}) {
    auto s = passed();
    s.selfCheckPassed = false;
    s.selfCheckReason = u(reason);
    std::vector<Report> reports;
    try {
      GstBooksMatchExporter::buildExcel({rowIn(GstMatchBucket::matched)}, s,
                                        [&](int d, int t, const QString& p) { reports.emplace_back(d, t, p); });
      ADD_FAILURE() << "no refusal";
    } catch (const ExportStateError& e) {
      const QString expected = *reason ? u("Export refused: the reconciliation's self-check did not pass, so these numbers "
                                           "are not proven — 2 vouchers in two buckets. Re-run the match and export again.")
                                       : u("Export refused: the reconciliation's self-check did not pass, so these numbers "
                                           "are not proven. Re-run the match and export again.");
      EXPECT_EQ(e.userMessage(), expected);
    }
    // The refusal comes before the first report, so a progress display never starts for a file
    // that will not be made.
    EXPECT_TRUE(reports.empty());
  }
}

TEST(GstWorkbookCases, TheYearInLabelsTheFileNameAndTheReferenceDate) {
  struct Case {
    const char* year;
    QDate made;
    const char* reference;
  };
  // The reference date is the earlier of the year's end and the day the workbook is made. Made on
  // 1 June 2025, FY 2024-25 gives 31 March; made on 30 March, it gives 30 March. A year not
  // written like "2024-25" has no end to compare with, so the day itself is used.
  const Case cases[] = {{"2024-25", QDate(2025, 6, 1), "2025-03-31"},
                        {"2024-25", QDate(2025, 3, 31), "2025-03-31"},
                        {"2024-25", QDate(2025, 3, 30), "2025-03-30"},
                        {"FY24-25", QDate(2025, 6, 1), "2025-06-01"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    SCOPED_TRACE(c.made.toString().toStdString());
    auto s = passed();
    s.financialYear = u(c.year);
    s.generatedAt = istMoment(c.made);
    // Kept in a variable because the sheet below is a reference into it; taken from a temporary,
    // it would dangle.
    const Built built_sum = build({}, s);
    const auto& sum = built_sum.book.sheets[0];
    // The year is printed as given, even when it does not parse, so the last case reads "FY
    // FY24-25".
    EXPECT_EQ(textBeside(sum, u("Financial year")), u("FY ") + u(c.year));
    EXPECT_EQ(textBeside(sum, u("Reference date")), u(c.reference));
    EXPECT_EQ(numberBeside(sum, u("Portal documents — FY ") + u(c.year)), 0);
  }
  // The file name writes FY and the year together, unlike the labels, which put a space between
  // them.
  EXPECT_EQ(GstBooksMatchExporter::defaultFilename(u("Acme Traders"), u("2024-25")),
            u("Acme Traders - Books vs Portal - FY2024-25.xlsx"));
}

// The stamp is India time whatever zone the machine runs in: 23:45 UTC on 31 March is 1 April in India.
TEST(GstWorkbookCases, TheMomentsAreIndiaTime) {
  auto s = passed();
  // 23:45:09 plus 5 h 30 min is 05:15:09 on the following day.
  s.generatedAt = gstExportMoment(QDateTime(QDate(2025, 3, 31), QTime(23, 45, 9), Qt::UTC));
  const Built built_sum = build({}, s);
  const auto& sum = built_sum.book.sheets[0];
  EXPECT_EQ(textBeside(sum, u("Generated at")), u("2025-04-01 05:15:09 IST"));
  // In India it is already 1 April, which lies past the year's end, so the reference date stays at
  // 31 March.
  EXPECT_EQ(textBeside(sum, u("Reference date")), u("2025-03-31"));
  // No moment: the clock's now.
  FakeClock clock(QDateTime(QDate(2025, 8, 2), QTime(4, 0, 1), Qt::UTC));
  Clock::setInstance(&clock);
  auto now = passed();
  const Built built_sum2 = build({}, now);
  const auto& sum2 = built_sum2.book.sheets[0];
  Clock::setInstance(nullptr);
  EXPECT_EQ(textBeside(sum2, u("Generated at")), u("2025-08-02 09:30:01 IST"));
}

TEST(GstWorkbookCases, FileNamesOfOddCompanyNames) {
  const QString fy = u("2024-25");
  // The tab disappears and the slash turns into a space, which keeps the two words around it
  // apart.
  EXPECT_EQ(GstBooksMatchExporter::defaultFilename(u("Acme\tTraders/Pune"), fy), u("AcmeTraders Pune - Books vs Portal - FY2024-25.xlsx"));
  EXPECT_EQ(GstBooksMatchExporter::defaultFilename(u(""), fy), u("Company - Books vs Portal - FY2024-25.xlsx"));
  // Nothing usable is left once the forbidden characters and blanks are gone, so the name falls
  // back as it does for an empty one.
  EXPECT_EQ(GstBooksMatchExporter::defaultFilename(u(" ?* "), fy), u("Company - Books vs Portal - FY2024-25.xlsx"));
  // 100 characters with the space at the 70th place. The shortened name must end on the last x,
  // with no blank left before the dash.
  const QString longName = QString(69, u'x') + u(" ") + QString(30, u'y');
  EXPECT_EQ(GstBooksMatchExporter::defaultFilename(longName, fy), QString(69, u'x') + u(" - Books vs Portal - FY2024-25.xlsx"));
  auto s = passed();
  s.companyName = longName;
  const Built whole = build({}, s);
  EXPECT_EQ(whole.book.sheets[0].textAt(u("A1")), longName) << "the Summary shows it whole";
}

TEST(GstWorkbookCases, ABucketRowsCells) {
  // The blanks at the ends are trimmed and the tab inside is removed, not replaced, so the cell
  // reads "RaviSteel".
  GstMatchExportRow r = rowIn(GstMatchBucket::amountDiffers, u(" Ravi\tSteel\n"));
  r.supplierGstin = u("27AAAPL1234C1Z5");
  // The two lists write their dates differently. Both must come out as 2024-04-15, so that the
  // columns can be compared.
  r.bookDate = u("20240415");
  r.portalDate = u("15-04-2024");
  r.booksValue = 1180;
  r.portalValue = 1000;
  r.portalTaxableValue = std::numeric_limits<double>::infinity();
  r.booksGst = -1;
  r.creditNotClaimed = 0;
  r.tier = u("value + date");
  r.journalEntry = true;
  r.actionable = true;
  // Looks like a formula. It has to reach the sheet as plain text and not be calculated.
  r.voucherNumber = u("=SUM(A1:A9)");
  GstMatchExportRow nanGst = rowIn(GstMatchBucket::amountDiffers);
  nanGst.booksGst = std::numeric_limits<double>::quiet_NaN();
  nanGst.creditNotClaimed = 12.5;
  // A date that cannot be read is passed on as it stands, so nothing is lost.
  nanGst.bookDate = u("not a date");
  nanGst.foundInBooks = u("Journal J-4");
  nanGst.actionable = true;
  GstMatchExportRow plain = rowIn(GstMatchBucket::amountDiffers);
  plain.booksGst = 0;
  // The rows keep the order given: r is sheet row 2, nanGst row 3 and plain row 4, below the
  // header.
  const Built b = build({r, nanGst, plain}, passed());
  const auto* sheet = b.book.sheet(u("Amount differs"));
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->textAt(u("A2")), u("Amount differs"));
  EXPECT_EQ(sheet->textAt(u("B2")), u("RaviSteel"));
  EXPECT_EQ(sheet->textAt(u("I2")), u("2024-04-15"));
  EXPECT_EQ(sheet->textAt(u("J2")), u("2024-04-15"));
  EXPECT_EQ(sheet->textAt(u("I3")), u("not a date"));
  EXPECT_EQ(sheet->at(u("H2"))->kind, xlsx_read::Cell::Kind::text);
  EXPECT_EQ(sheet->at(u("L2"))->number, 0) << "infinite written as 0";
  // 1180 in the books less 1000 on the portal.
  EXPECT_EQ(sheet->at(u("O2"))->number, 180);
  // Three cases that must stay distinct: -1 leaves no cell at all, while NaN and a real 0 both
  // give a cell holding 0.
  EXPECT_EQ(sheet->at(u("P2")), nullptr) << "a Books GST of -1 leaves P empty";
  ASSERT_NE(sheet->at(u("P3")), nullptr);
  EXPECT_EQ(sheet->at(u("P3"))->number, 0) << "NaN written as 0";
  EXPECT_EQ(sheet->at(u("P4"))->number, 0);
  EXPECT_EQ(sheet->at(u("AB2")), nullptr) << "no credit not claimed";
  EXPECT_EQ(sheet->at(u("AB3"))->number, 12.5);
  EXPECT_EQ(sheet->textAt(u("S2")), u("Yes"));
  EXPECT_EQ(sheet->textAt(u("T2")), u(""));
  // Three answers: "yes" for a row to act on, "no — see tags" for one marked actionable that
  // something else explains, and a plain "no" for one not marked.
  EXPECT_EQ(sheet->textAt(u("AA2")), u("yes"));
  EXPECT_EQ(sheet->textAt(u("AA3")), u("no — see tags"));
  EXPECT_EQ(sheet->textAt(u("AA4")), u("no"));
  EXPECT_EQ(sheet->textAt(u("AF2")), u("value + date; journal entry"));
  // The unreadable date and the NaN add no tag of their own.
  EXPECT_EQ(sheet->textAt(u("AF3")), u("found in books; credit not claimed"));
  const auto& sum = b.book.sheets[0];
  EXPECT_EQ(numberBeside(sum, u("Amount differs")), 3);
  // Of the three rows, the second is explained by its journal entry and the third was never marked
  // actionable.
  EXPECT_EQ(numberBeside(sum, u("Amount differs"), 2), 1) << "the found row is not to act on";
  EXPECT_EQ(numberBeside(sum, u("Total rows"), 2), 1);
}

TEST(GstWorkbookCases, TiersAreCountedApartAndSummaryLinesFilled) {
  GstMatchExportRow exact = rowIn(GstMatchBucket::matched);
  exact.tier = u("exact invoice number");
  GstMatchExportRow inferred = rowIn(GstMatchBucket::matched);
  inferred.tier = u("PAN");
  // Carries the exact tier but lies in another bucket, so it must not raise the count of exact
  // matches.
  GstMatchExportRow other = rowIn(GstMatchBucket::notInBooks);
  other.tier = u("exact invoice number");
  auto s = passed();
  s.companyGstin = u("27AAACA1111A1Z1");
  // The stray blanks and the tab are trimmed before the entries are joined with a comma and a
  // space.
  s.portalGstins = {u(" 27AAACA1111A1Z1\t"), u("24AAACA1111A1Z9")};
  s.inputTaxBasis = u("Duties & Taxes");
  s.syncCaveat = u(" March not synced ");
  s.booksVouchers = 120;
  s.vouchersSkipped = 4;
  // The exact row is passed twice: 2 exact and 1 inferred make 3 matched, and the row not in the
  // books brings the total to 4.
  const Built built_sum = build({exact, inferred, exact, other}, s);
  const auto& sum = built_sum.book.sheets[0];
  EXPECT_EQ(numberBeside(sum, u("Matched on the exact invoice number")), 2);
  EXPECT_EQ(numberBeside(sum, u("Matched by inference (number / value + date / duplicate filing / PAN / no-GSTIN)")), 1);
  EXPECT_EQ(numberBeside(sum, u("Matched")), 3);
  EXPECT_EQ(numberBeside(sum, u("Not in books")), 1);
  EXPECT_EQ(numberBeside(sum, u("Total rows")), 4);
  EXPECT_EQ(numberBeside(sum, u("Books universe — Tally vouchers read")), 120);
  EXPECT_EQ(numberBeside(sum, u("Vouchers skipped — no GSTIN or no invoice number")), 4);
  EXPECT_EQ(textBeside(sum, u("Portal — whose data it holds")), u("27AAACA1111A1Z1, 24AAACA1111A1Z9"));
  EXPECT_EQ(textBeside(sum, u("Input tax identified by")), u("Duties & Taxes"));
  EXPECT_EQ(textBeside(sum, u("Books sync caveat")), u("March not synced"));
  EXPECT_TRUE(textBeside(sum, u("Self-check")).startsWith(u("Passed — every voucher")));
  EXPECT_TRUE(besideLabel(sum, u("Disclaimer")) != nullptr);
  EXPECT_TRUE(sum.at(u("A4"))->style.bold) << "labels are bold";
  EXPECT_FALSE(sum.at(u("B4"))->style.bold) << "values carry no style";
}

TEST(GstWorkbookCases, ASixHundredRowSheetReportsEvery256RowsOnTopOfTheEarlierSheets) {
  std::vector<GstMatchExportRow> rows;
  for (int i = 0; i < 10; ++i) rows.push_back(rowIn(GstMatchBucket::matched));
  for (int i = 0; i < 600; ++i) rows.push_back(rowIn(GstMatchBucket::notReportedGst));
  for (int i = 0; i < 256; ++i) rows.push_back(rowIn(GstMatchBucket::notInBooks));
  const int total = GstBooksMatchExporter::progressTotal(866);
  const Built b = build(rows, passed());
  // A report falls due after every 256 rows of a sheet and at its end, counted on top of the
  // sheets before it: 10, then 10 + 256 = 266, 10 + 512 = 522 and 610. The last sheet has exactly
  // 256 rows, so both rules fire at 866 and the report comes twice. Empty sheets report nothing.
  // Called directly, the builder drops no report; the background job does the thinning.
  EXPECT_EQ(b.reports, (std::vector<Report>{{0, total, u("Summary")},
                                            {10, total, u("Matched")},
                                            {266, total, u("Not reported (GST)")},
                                            {522, total, u("Not reported (GST)")},
                                            {610, total, u("Not reported (GST)")},
                                            {866, total, u("Not in books")},
                                            {866, total, u("Not in books")},
                                            {866, total, u("Writing the file")},
                                            {total, total, u("Writing the file")}}));
  EXPECT_EQ(b.book.sheet(u("Not reported (GST)"))->rowCount, 601);
  // Never 0, so a caller can divide by the total even when there are no rows.
  EXPECT_EQ(GstBooksMatchExporter::progressTotal(0), 1);
  EXPECT_EQ(GstBooksMatchExporter::progressTotal(1), 1);
  EXPECT_EQ(GstBooksMatchExporter::progressTotal(100), 149);
  EXPECT_EQ(GstBooksMatchExporter::progressTotal(1000), 1493);
  // A blank date stays blank, and one already in the printed form is merely trimmed.
  EXPECT_EQ(gstExportDate(u("  ")), u(""));
  EXPECT_EQ(gstExportDate(u(" 2024-04-05 ")), u("2024-04-05"));
}

}  // namespace gst_workbook_test
