/*
 * Builds the workbook that compares purchase books with the GST portal: a Summary sheet, then one
 * sheet per match bucket. buildExcel is the entry point and refuses to start unless the
 * reconciliation passed its self-check. It adds all sheets, writes the Summary from the full row
 * list, groups the rows by bucket, writes each group and encodes the book. Progress and stop
 * callbacks are optional and run on the calling thread between batches of rows and around the
 * encoding.
 */
#include "services/exporters/gst_books_match_exporter.h"

#include "core/clock.h"
#include "gst_recon/gst_matcher.h"
#include "services/exporters/export_errors.h"
#include "services/exporters/xlsx_book.h"

#include <QRegularExpression>
#include <array>
#include <cmath>

namespace gst_workbook_parts {

// Compared with a row's tier as plain text, so it must equal the matcher's wording exactly. If the
// two drift apart, exact matches are counted as inferred on the Summary.
const QString kExact = QStringLiteral("exact invoice number");
const QString kWriting = QStringLiteral("Writing the file");
const QString kDash = QStringLiteral(" — ");

// Control characters, tabs and line breaks go; then trimmed.
QString clean(const QString& text) {
  QString out;
  out.reserve(text.size());
  // Characters 0 to 31 are dropped without a replacement, so "A", a tab and "B" become "AB".
  for (QChar c : text)
    if (c.unicode() > 31) out += c;
  return out.trimmed();
}

// NaN and both infinities become 0, so a number cell always receives a finite value.
double finite(double x) { return std::isfinite(x) ? x : 0; }

// The Summary prints India time whatever the machine's zone: its stamp says IST.
QDateTime inIndia(const QDateTime& moment) { return moment.toOffsetFromUtc(5 * 3600 + 30 * 60); }

QString dayOf(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd")); }

// The earlier of the export time and the end of the financial year. For "2023-24" the year ends on
// 2024-03-31: an export in December 2024 gives that day, one in January 2024 gives its own date. A
// year that does not start with a number gives the export time.
QDateTime referenceDate(const QString& financialYear, const QDateTime& generated) {
  bool ok = false;
  const int start = financialYear.section(u'-', 0, 0).toInt(&ok);
  if (!ok) return generated;
  // Built in the same offset as the export time, so the year ends at India's midnight and not the
  // machine's.
  const QDateTime yearEnd(QDate(start + 1, 3, 31), QTime(0, 0), Qt::OffsetFromUTC, generated.offsetFromUtc());
  return std::min(generated, yearEnd);
}

// The one test behind both the Summary's "to act on" counts and the "Something to act on" column,
// which keeps the two in agreement.
bool toActOn(const GstMatchExportRow& r) { return r.actionable && !r.notAFinding(); }

// Registers the styles with one book and keeps the numbers it returns. They are meant for that
// book only, so each export makes its own set.
struct Styles {
  int title, subtitle, header, label;
  explicit Styles(xlsx::Book& book)
      : title(book.addStyle({.bold = true, .size = 13})),
        subtitle(book.addStyle({.italic = true})),
        header(book.addStyle({.bold = true, .fill = QColor(0xE5, 0xE7, 0xEB)})),
        label(book.addStyle({.bold = true})) {}
};

struct Column {
  const char* header;
  double width;
};
// The position in this table is the column number on the sheet. writeBucket fills cells by literal
// index, so inserting or moving an entry means renumbering its calls too, or values land under the
// wrong header.
const std::array<Column, 32> kColumns{{{"Bucket", 18},
                                        {"Supplier / party ledger", 34},
                                        {"Supplier as filed (portal)", 34},
                                        {"Supplier GSTIN", 18},
                                        {"Invoice no (books)", 22},
                                        {"Invoice no (portal)", 22},
                                        {"Voucher type", 14},
                                        {"Voucher no", 14},
                                        {"Book date", 12},
                                        {"Portal date", 12},
                                        {"Books value", 15},
                                        {"Portal taxable value", 16},
                                        {"Portal tax (GST)", 15},
                                        {"Portal value", 15},
                                        {"Difference (books - portal)", 18},
                                        {"Books GST", 13},
                                        {"Match tier", 26},
                                        {"Supplier GSTR-3B", 15},
                                        {"Journal entry", 13},
                                        {"No GSTIN in Tally", 15},
                                        {"No GST in books", 15},
                                        {"In books twice", 13},
                                        {"Amended by supplier", 17},
                                        {"Negligible / cancelled", 18},
                                        {"Previous year, filed late", 20},
                                        {"Possible duplicate filing", 20},
                                        {"Something to act on", 19},
                                        {"Credit not claimed", 16},
                                        {"Where it is in Tally", 60},
                                        {"Settled because", 50},
                                        {"Books not synced for", 20},
                                        {"Tags", 46}}};

void writeSummary(xlsx::Book& book, int sheet, const Styles& st, const std::vector<GstMatchExportRow>& rows,
                  const GstMatchExportSummary& s, const QDateTime& generated) {
  // The next free row. The helpers below share it by reference and each moves it on by one, so the
  // order of calls is the order on the sheet and a bare ++r leaves a blank row.
  int r = 0;
  auto line = [&](const QString& label, const QString& value) {
    book.text(sheet, r, 0, label, st.label);
    book.text(sheet, r, 1, value);
    ++r;
  };
  // The third column stays empty unless a second figure is given; a given 0 is still written.
  auto count = [&](const QString& label, qint64 b, std::optional<qint64> c = std::nullopt) {
    book.text(sheet, r, 0, label, st.label);
    book.number(sheet, r, 1, double(b));
    if (c) book.number(sheet, r, 2, double(*c));
    ++r;
  };
  auto header = [&](std::initializer_list<const char*> texts) {
    int c = 0;
    for (const char* t : texts) book.text(sheet, r, c++, QString::fromUtf8(t), st.header);
    ++r;
  };
  const QString company = clean(s.companyName);
  book.text(sheet, r++, 0, company, st.title);
  book.text(sheet, r++, 0, QStringLiteral("Books vs Portal — GST purchase reconciliation"), st.subtitle);
  ++r;
  line(QStringLiteral("Books — Tally company"), company);
  const QString gstin = clean(s.companyGstin);
  // Missing identity details are spelled out, so the reader can tell an unknown value from a
  // forgotten one. The tax basis and the sync caveat further down drop their whole line instead.
  line(QStringLiteral("Books — its GSTIN"), gstin.isEmpty() ? QStringLiteral("not stated in Tally") : gstin);
  const QString folder = clean(s.portalFolder);
  line(QStringLiteral("Portal — download folder"), folder.isEmpty() ? QStringLiteral("not stated") : folder);
  QStringList gstins;
  for (const QString& g : s.portalGstins) gstins << clean(g);
  line(QStringLiteral("Portal — whose data it holds"),
       gstins.isEmpty() ? QStringLiteral("not stated in the downloaded statements") : gstins.join(QStringLiteral(", ")));
  const QString basis = clean(s.inputTaxBasis);
  if (!basis.isEmpty()) line(QStringLiteral("Input tax identified by"), basis);
  line(QStringLiteral("Financial year"), QStringLiteral("FY ") + s.financialYear);
  line(QStringLiteral("Reference date"), dayOf(referenceDate(s.financialYear, generated)));
  // The zone name is fixed text. It is true only because buildExcel has already moved the time to
  // India's offset.
  line(QStringLiteral("Generated at"), generated.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" IST"));
  ++r;
  header({"Bucket", "Rows on the sheet", "Of which to act on"});
  // Indexed by the bucket's numeric value, so each row's bucket must lie in 0 to
  // kGstMatchBucketCount - 1.
  std::array<qint64, kGstMatchBucketCount> inBucket{}, acting{};
  qint64 exact = 0;
  for (const auto& row : rows) {
    ++inBucket[size_t(row.bucket)];
    if (toActOn(row)) ++acting[size_t(row.bucket)];
    // Exact pairs are counted inside the matched bucket only, which keeps the subtraction further
    // down from going negative.
    if (row.bucket == GstMatchBucket::matched && row.tier == kExact) ++exact;
  }
  qint64 allActing = 0;
  for (int b = 0; b < kGstMatchBucketCount; ++b) {
    count(gstMatchBucketLabel(GstMatchBucket(b)), inBucket[size_t(b)], acting[size_t(b)]);
    allActing += acting[size_t(b)];
  }
  // Each row was counted under one bucket, so the bucket lines above add up to this total in both
  // columns.
  count(QStringLiteral("Total rows"), qint64(rows.size()), allActing);
  line(QStringLiteral("What \"to act on\" means"),
       QStringLiteral("The sheets list every row the matcher placed in each bucket, including the ones a correction rule "
                      "resolved — those carry the reason in their Tags column and in \"Something to act on\". The second "
                      "figure is the count the screen publishes: the rows still standing as findings. A matched pair counts "
                      "only where the supplier filed tax the voucher never claimed."));
  ++r;
  header({"Universe", "Count"});
  count(QStringLiteral("Books universe — Tally vouchers read"), s.booksVouchers);
  count(QStringLiteral("Portal documents — FY ") + s.financialYear, s.portalDocuments);
  count(QStringLiteral("Vouchers skipped — no GSTIN or no invoice number"), s.vouchersSkipped);
  ++r;
  header({"Certainty of the matched pairs", "Count"});
  count(QStringLiteral("Matched on the exact invoice number"), exact);
  // Whatever is matched but not exact: 50 matched pairs with 42 exact ones give 8. A new matcher
  // tier falls in here without a change.
  count(QStringLiteral("Matched by inference (number / value + date / duplicate filing / PAN / no-GSTIN)"),
        inBucket[size_t(GstMatchBucket::matched)] - exact);
  ++r;
  // Can be stated without a condition because buildExcel throws before this point when the
  // self-check failed.
  line(QStringLiteral("Self-check"),
       QStringLiteral("Passed — every voucher lands in exactly one bucket and every portal document is either paired or listed."));
  const QString caveat = clean(s.syncCaveat);
  if (!caveat.isEmpty()) line(QStringLiteral("Books sync caveat"), caveat);
  ++r;
  line(QStringLiteral("Basis"),
       QStringLiteral("Books: Tally Purchase, Exps Pur, Journal and Payment vouchers (deleted, cancelled and optional "
                      "excluded). Portal: GSTR-2A + 2B invoices, the two copies collapsed to one, the amended value where a "
                      "supplier amended. Credit and debit notes are excluded on both sides. Values compared are invoice totals."));
  line(QStringLiteral("Regulatory anchor"),
       QStringLiteral("CGST Act 2017 s.16(2)(aa) read with Rule 36(4) — input tax credit only on invoices the supplier has "
                      "furnished and which appear in the recipient's GSTR-2B."));
  line(QStringLiteral("Note on zeros"),
       QStringLiteral("Books value is 0 where no voucher exists (Not in books) and portal value is 0 where no document was "
                      "filed (Not reported); the difference column is books minus portal throughout. Blank Books GST means "
                      "the source could not report the voucher's GST, not that it posted none."));
  line(QStringLiteral("Disclaimer"),
       QStringLiteral("This reports facts from the two datasets. It does not decide ITC eligibility and is not tax advice."));
  book.columnWidth(sheet, 0, 46);
  book.columnWidth(sheet, 1, 92);
}

// Writes one bucket's rows; reports every 256 rows and once more at the end of a sheet with rows.
void writeBucket(xlsx::Book& book, int sheet, const Styles& st, GstMatchBucket bucket,
                 const std::vector<const GstMatchExportRow*>& rows, int before, int total,
                 const GstBooksMatchExporter::Progress& progress, const std::function<void()>& stopCheck) {
  // Headers and widths are written before looking at the rows, so an empty bucket still gets a
  // readable sheet.
  for (int c = 0; c < int(kColumns.size()); ++c) {
    book.text(sheet, 0, c, QString::fromUtf8(kColumns[size_t(c)].header), st.header);
    book.columnWidth(sheet, c, kColumns[size_t(c)].width);
  }
  const QString label = gstMatchBucketLabel(bucket);
  const QString yes = QStringLiteral("Yes");
  // An unset flag is written as empty text and not "No", so the set ones stand out in a long
  // column.
  auto flag = [&](int r, int c, bool on) { book.text(sheet, r, c, on ? yes : QString()); };
  int written = 0;
  for (const GstMatchExportRow* row : rows) {
    const GstMatchExportRow& e = *row;
    // Row 0 holds the headers, so the first record goes to row 1.
    const int r = written + 1;
    book.text(sheet, r, 0, label);
    book.text(sheet, r, 1, clean(e.supplier));
    book.text(sheet, r, 2, clean(e.portalSupplier));
    book.text(sheet, r, 3, clean(e.supplierGstin));
    book.text(sheet, r, 4, clean(e.booksInvoiceNo));
    book.text(sheet, r, 5, clean(e.portalInvoiceNo));
    book.text(sheet, r, 6, clean(e.voucherType));
    book.text(sheet, r, 7, clean(e.voucherNumber));
    book.text(sheet, r, 8, gstExportDate(clean(e.bookDate)));
    book.text(sheet, r, 9, gstExportDate(clean(e.portalDate)));
    book.number(sheet, r, 10, finite(e.booksValue));
    book.number(sheet, r, 11, finite(e.portalTaxableValue));
    book.number(sheet, r, 12, finite(e.portalTax));
    book.number(sheet, r, 13, finite(e.portalValue));
    // Subtracts the raw values and checks the result, so a NaN on either side gives 0. Books 1180
    // against portal 1000 gives 180; with no voucher, 0 against 1180 gives -1180.
    book.number(sheet, r, 14, finite(e.booksValue - e.portalValue));
    // Negative: the books had no GST figure for the voucher, so the cell stays blank. NaN is written as 0.
    if (!(e.booksGst < 0)) book.number(sheet, r, 15, finite(e.booksGst));
    book.text(sheet, r, 16, clean(e.tier));
    book.text(sheet, r, 17, clean(e.supplierFiled3B));
    flag(r, 18, e.journalEntry);
    flag(r, 19, e.noGstinInBooks);
    flag(r, 20, e.noGstInBooks);
    flag(r, 21, e.inBooksTwice);
    flag(r, 22, e.amended);
    flag(r, 23, e.negligible);
    flag(r, 24, e.prevYear);
    flag(r, 25, e.dupFiling);
    // The middle answer is for rows a rule has settled: they are still listed, and the reader is
    // sent to the tags for the reason. The remaining "no" is for rows that were not actionable to
    // begin with.
    book.text(sheet, r, 26, toActOn(e) ? QStringLiteral("yes") : e.notAFinding() ? QStringLiteral("no — see tags") : QStringLiteral("no"));
    // Zero, negative and NaN amounts leave the cell blank, since none of them is greater than 0.
    if (e.creditNotClaimed > 0) book.number(sheet, r, 27, finite(e.creditNotClaimed));
    book.text(sheet, r, 28, clean(e.foundInBooks));
    book.text(sheet, r, 29, clean(e.settledBecause));
    book.text(sheet, r, 30, clean(e.notSyncedFor));
    QStringList tags;
    for (const QString& t : e.tags()) tags << clean(t);
    book.text(sheet, r, 31, tags.join(QStringLiteral("; ")));
    ++written;
    // A sheet of 600 rows reports after 256, 512 and 600. The stop check returns nothing, so it
    // can end the export only by throwing; it runs first, so a stopped export reports no further
    // progress.
    if (written % 256 == 0) {
      if (stopCheck) stopCheck();
      if (progress) progress(before + written, total, label);
    }
  }
  // Covers the rows after the last full batch, and skips empty sheets. When the count is a
  // multiple of 256 the same figure is reported twice.
  if (progress && written > 0) progress(before + written, total, label);
}

}  // namespace gst_workbook_parts

using namespace gst_workbook_parts;

// Rewrites a date as yyyy-MM-dd by way of the matcher's own reading of it. Text that gives no
// valid date comes back trimmed but otherwise unchanged, so the reader still sees what the source
// held.
QString gstExportDate(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return t;
  const QString ymd = gst_recon::gstYmd(t);
  const QDate d = QDate::fromString(ymd, QStringLiteral("yyyyMMdd"));
  return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : t;
}

int GstBooksMatchExporter::progressTotal(int rowCount) {
  // At least 1, so a progress bar has no zero total to divide by when there are no rows.
  if (rowCount <= 0) return 1;
  // Adds a share for encoding, so that the rows fill about 67% of the total: 100 rows give 100 +
  // round(49.25) = 149.
  return rowCount + int(std::round(double(rowCount) * 0.33 / (1 - 0.33)));
}

// The dash belongs to the reason, so an empty reason leaves a sentence without a dangling dash.
QString GstBooksMatchExporter::refusalText(const QString& reason) {
  return QStringLiteral("Export refused: the reconciliation's self-check did not pass, so these numbers are not proven") +
         (reason.isEmpty() ? QString() : kDash + reason) + QStringLiteral(". Re-run the match and export again.");
}

QString GstBooksMatchExporter::defaultFilename(const QString& companyName, const QString& financialYear) {
  static const QRegularExpression forbidden(QStringLiteral("[<>:/\\\\|?*\"]"));
  // Characters that Windows bars from file names become spaces, so "A/B Traders" turns into "A B
  // Traders" and the words stay apart.
  QString name = clean(companyName).replace(forbidden, QStringLiteral(" ")).trimmed();
  // Trimmed again because the cut may fall just after a space. The fallback name comes last, since
  // cleaning can leave nothing.
  if (name.size() > 70) name = name.left(70).trimmed();
  if (name.isEmpty()) name = QStringLiteral("Company");
  return name + QStringLiteral(" - Books vs Portal - FY") + financialYear + QStringLiteral(".xlsx");
}

QByteArray GstBooksMatchExporter::buildExcel(const std::vector<GstMatchExportRow>& rows,
                                             const GstMatchExportSummary& summary, const Progress& onProgress,
                                             const std::function<void()>& stopCheck) {
  // Thrown before the first progress call and before any sheet exists, so a refused export leaves
  // nothing half made.
  if (!summary.selfCheckPassed) throw ExportStateError(refusalText(summary.selfCheckReason));
  const int n = int(rows.size());
  const int total = progressTotal(n);
  if (onProgress) onProgress(0, total, QStringLiteral("Summary"));
  // Taken once, so the reference date and the generation stamp come from the same moment.
  const QDateTime generated =
      inIndia(summary.generatedAt ? gstLocalDateTime(*summary.generatedAt) : Clock::instance().nowUtc());

  xlsx::Book book;
  const Styles styles(book);
  const int sheet = book.addSheet(QStringLiteral("Summary"));
  book.setActiveSheet(sheet);
  std::array<int, kGstMatchBucketCount> sheets{};
  // All sheets are added before any is filled, giving the order Summary, then buckets by number.
  // The stored numbers are what writeBucket uses to find its sheet.
  for (int b = 0; b < kGstMatchBucketCount; ++b) sheets[size_t(b)] = book.addSheet(gstMatchBucketLabel(GstMatchBucket(b)));
  writeSummary(book, sheet, styles, rows, summary, generated);

  // Holds pointers into the caller's rows, not copies, so that vector must stay unchanged until
  // the export is done. Rows keep their input order within a bucket.
  std::array<std::vector<const GstMatchExportRow*>, kGstMatchBucketCount> byBucket;
  for (const auto& r : rows) byBucket[size_t(r.bucket)].push_back(&r);
  // Rows in the buckets already finished. Added to each sheet's own count, it makes progress climb
  // across sheets instead of restarting: after a bucket of 300, the next one's 256th row reports
  // 556.
  int before = 0;
  for (int b = 0; b < kGstMatchBucketCount; ++b) {
    writeBucket(book, sheets[size_t(b)], styles, GstMatchBucket(b), byBucket[size_t(b)], before, total, onProgress, stopCheck);
    before += int(byBucket[size_t(b)].size());
  }
  // All rows are written, so the bar stands at n while the book is encoded. No callback is passed
  // to encode, so the stop check below is the last chance to cancel, and the bar then jumps to the
  // total.
  if (onProgress) onProgress(n, total, kWriting);
  if (stopCheck) stopCheck();
  QByteArray bytes = book.encode();
  if (onProgress) onProgress(total, total, kWriting);
  return bytes;
}
