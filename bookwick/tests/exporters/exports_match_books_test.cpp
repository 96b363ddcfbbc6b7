// The exports against the books they come from: the medium sample books' sales of FY 2024-25 as the voucher
// list PDF and workbook, and their purchases reconciled against the engine stand-in's portal as the
// background job's workbook. Every figure read back equals the books' own.
#include "gst_recon/gst_books_side.h"
#include "gst_recon/gst_join.h"
#include "gst_recon/gst_portal_side.h"
#include "gst_recon/gst_recon_consistency.h"
#include "services/api/http_transport.h"
#include "services/exporters/gst_books_match_exporter.h"
#include "services/exporters/gst_export_job.h"
#include "services/exporters/voucher_export_service.h"
#include "services/gst/gst_bvp_logic.h"
#include "standins/sample_books/sample_books.h"
#include "tests/support/gst_standin_books.h"
#include "tests/support/pdf_probe.h"
#include "tests/support/test_support.h"
#include "tests/support/xlsx_read.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

namespace exports_match_books_test {

using namespace gst_recon;
using testing_support::run;

QString u(const char* s) { return QString::fromUtf8(s); }
QString q(const std::string& s) { return QString::fromStdString(s); }

TEST(ExportsMatchBooks, TheVoucherListsTotalsAreTheBooksSales) {
  const auto books = sample_books::generate(gst_engine_standin::Config{}.seed, sample_books::Size::Medium);
  VoucherExportService::Rows rows;
  std::int64_t totalPaise = 0;
  for (const auto& v : books.vouchers) {
    if (v.kind != sample_books::VoucherKind::Sales || v.isCancelled || v.isOptional || v.isDeleted) continue;
    // Dates are fixed-width yyyymmdd strings, so comparing them as text orders them by day. Both
    // ends are included: "20250331" stays and "20250401" is skipped.
    if (v.date < "20240401" || v.date > "20250331") continue;
    // The voucher's amount is its party ledger line without the sign, so -118000 paise becomes
    // 1180.00 rupees. The running total stays in integers, so no rounding builds up over many
    // vouchers.
    std::int64_t paise = 0;
    for (const auto& line : v.ledgerLines)
      if (line.isPartyLedger) paise = std::llabs(line.amount);
    totalPaise += paise;
    const double rupees = double(paise) / 100.0;
    // The read gives numbers, and texts with grouping commas for some rows.
    const QVariant amount = rows.size() % 2 ? QVariant(VoucherExportService::moneyText(rupees)) : QVariant(rupees);
    // The amount's form was chosen from the row count before this append: the first row carries a
    // number, the second a text, and so on in turn. Both builders therefore have to accept either
    // form.
    rows << QVariantMap{{u("voucher_number"), q(v.voucherNumber)}, {u("party_names"), q(v.partyLedgerName)},
                        {u("date"), q(v.date)}, {u("amount"), amount}};
  }
  // Guards against a filter that lets too little through, which would make the totals below agree
  // trivially and leave the PDF without enough rows for a second page.
  ASSERT_GT(rows.size(), 100);
  const double total = double(totalPaise) / 100.0;
  const QString totalLine = u("Total Sales: ") + VoucherExportService::moneyText(total);
  const QString count = QStringLiteral("(%1 vouchers)").arg(rows.size());

  const pdf_probe::Probe probe(run(VoucherExportService::buildPdf(u("Sample Books"), u("20240401"), rows,
                                                                  u("Sales Register"), u("20250331"), u("Total Sales"))));
  EXPECT_TRUE(probe.flat(1).contains(totalLine + u(" ") + count)) << totalLine.toStdString();
  EXPECT_GT(probe.pages(), 1);

  const auto book = xlsx_read::read(VoucherExportService::buildExcel(u("Sample Books"), u("20240401"), rows,
                                                                    u("Sales Register"), u("20250331"), u("Total Sales")));
  ASSERT_EQ(book.sheets.size(), 1);
  const auto& sheet = book.sheets[0];
  // The workbook puts three spaces between the total and the count, where the PDF text has one.
  EXPECT_EQ(sheet.textAt(u("A4")), totalLine + u("   ") + count);
  double sum = 0;
  int numbers = 0;
  // Only cells stored as numbers are counted, from row 8 down. An amount that arrived as text must
  // have been converted, or the count falls short of the rows; a numeric total in column D would
  // push it over.
  for (int r = 8; r <= sheet.rowCount; ++r)
    if (const auto* c = sheet.at(u("D") + QString::number(r)); c && c->kind == xlsx_read::Cell::Kind::number) {
      sum += c->number;
      ++numbers;
    }
  EXPECT_EQ(numbers, rows.size());
  // The sum is made of doubles, so it may be off by less than half a paisa.
  EXPECT_NEAR(sum, total, 0.005);
}

TEST(ExportsMatchBooks, TheBackgroundWorkbookHoldsTheReconciliation) {
  QTemporaryDir dir;
  gst_engine_standin::Config config = gst_standin_gate::standinConfig(dir, "export-secret");
  config.booksSize = u("medium");
  gst_engine_standin::GstEngineStandin engine(config);
  ASSERT_TRUE(engine.listen());
  gst_standin_books::StandinGate gate;
  gate.url = QUrl(engine.baseUrl());
  gate.key = config.secret;
  gst_engine::GstScraperService client(std::make_shared<QtHttpTransport>(), gate);
  const QString company = u("Sample Books");
  run(client.saveCompany({.authMode = u("portal"), .companyId = company, .gstin = engine.portal().companyGstin,
                          .password = u("pw"), .username = u("sample")}));
  const auto started = run(client.startDownload({.apiKey = u("solver"), .companyId = company, .financialYears = {}, .forms = {}, .periods = {}}));
  ASSERT_TRUE(started.started);
  // Each round asks for progress and then lets Qt handle pending events for up to 20 ms. The limit
  // of 60 seconds keeps a download that never finishes from hanging the test.
  QDeadlineTimer deadline(60000);
  while (run(client.progress(company)).running && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

  const QString fy = u("2024-25");
  ASSERT_TRUE(engine.portal().financialYears.contains(fy));
  std::vector<GstDocPtr> docs;
  gst_engine::GstRegisterFilter filter;
  filter.fy = fy;
  // The offset has to advance by the page size that was asked for. With 4500 matches the requests
  // start at 0, 2000 and 4000, and 6000 ends the loop; with none, a single request is made.
  for (;;) {
    const auto page = run(client.registerPage(company, 2000, filter));
    for (const auto& d : page.rows) docs.push_back(d);
    filter.offset += 2000;
    if (filter.offset >= page.matched) break;
  }
  // Seed and size must equal those in the engine's config, or the books and the portal would
  // describe different trades.
  const auto sampleBooks = sample_books::generate(config.seed, sample_books::Size::Medium);
  const auto books = gst_standin_books::booksRows(sampleBooks, fy);
  const auto bookSide = gstBooksSide(books);
  const auto portalSide = gstPortalSide(fy, {}, docs);
  const auto join = gstJoinBooksAndPortal(portalSide.fyStart, portalSide.count, nullptr, bookSide.noGstin,
                                          portalSide.docs, bookSide.withSupplierGstin);
  qint64 counts[4] = {0, 0, 0, 0};
  for (const auto& row : join.rows) ++counts[int(row.bucket())];
  const auto failure = gstReconConsistencyFailure(
      qint64(books.size()), counts[int(GstBucket::amountDiffers)], counts[int(GstBucket::matched)],
      counts[int(GstBucket::missingInBooks)], counts[int(GstBucket::missingInPortal)], portalSide.count,
      bookSide.journalDupes, qint64(join.noGstinPairs.size()), join.pairedPortal, bookSide.noKey,
      qint64(bookSide.withSupplierGstin.size()));
  // An assertion, because the summary below declares selfCheckPassed and that has to be true of
  // these rows.
  ASSERT_EQ(failure, std::nullopt);

  const auto exportRows = gstExportRows(join.rows, [](const GstBvpRow& r) { return gstExportRow(r, QString()); });
  ASSERT_EQ(exportRows.size(), join.rows.size());
  GstMatchExportSummary summary;
  summary.companyName = company;
  summary.companyGstin = engine.portal().companyGstin;
  summary.financialYear = fy;
  summary.booksVouchers = qint64(books.size());
  summary.portalDocuments = portalSide.count;
  summary.selfCheckPassed = true;
  auto job = GstBooksMatchExporter::buildExcelInBackground(exportRows, summary);
  int reports = 0;
  // Attached before the result is awaited, so that progress sent during the build is counted.
  job->listen([&](const GstExportProgress&) { ++reports; });
  const auto book = xlsx_read::read(run(job->result()));
  ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
  ASSERT_EQ(book.sheets.size(), 6);
  EXPECT_GE(reports, 3);

  // The reconciliation's own tallies, by the bucket each row is listed under.
  std::array<qint64, kGstMatchBucketCount> tally{}, acting{};
  // A guid missing from this map yields 0 when looked up, and rows without a guid are passed over,
  // so portal-only rows add nothing to the books' sum.
  QHash<QString, double> booksValueOf;
  for (const auto& b : books) booksValueOf.insert(b.voucherGuid, b.value);
  double booksSum = 0;
  for (const auto& row : join.rows) {
    const auto bucket = gstExportBucket(row);
    ++tally[size_t(bucket)];
    const auto e = gstExportRow(row, QString());
    // A row counts as acting only if it is actionable and its export row isn't marked as not a
    // finding.
    if (gstRowActionable(row) && !e.notAFinding()) ++acting[size_t(bucket)];
    if (!row.voucherGuid.isEmpty()) booksSum += booksValueOf.value(row.voucherGuid);
  }
  EXPECT_EQ(tally[size_t(GstMatchBucket::notReportedGst)] + tally[size_t(GstMatchBucket::notReportedNoGst)] +
                tally[size_t(GstMatchBucket::matched)] + tally[size_t(GstMatchBucket::amountDiffers)] +
                tally[size_t(GstMatchBucket::notInBooks)],
            qint64(join.rows.size()));

  const auto& sum = book.sheets[0];
  // Looks for the label in column A and returns the number from the given column of that row. The
  // -1 for a label or cell that isn't there can't equal a tally, so a missing line fails the
  // check.
  auto countBeside = [&](const QString& label, int column) -> double {
    for (int r = 1; r <= sum.rowCount; ++r)
      if (sum.textAt(u("A") + QString::number(r)) == label)
        if (const auto* c = sum.at(xlsx_read::columnName(column) + QString::number(r))) return c->number;
    return -1;
  };
  double sheetBooksSum = 0;
  for (int b = 0; b < kGstMatchBucketCount; ++b) {
    const QString label = gstMatchBucketLabel(GstMatchBucket(b));
    SCOPED_TRACE(label.toStdString());
    EXPECT_EQ(countBeside(label, 1), double(tally[size_t(b)]));
    EXPECT_EQ(countBeside(label, 2), double(acting[size_t(b)]));
    const auto* sheet = book.sheet(label);
    ASSERT_NE(sheet, nullptr);
    // Row 1 is the header. The bucket's rows must follow in the order of exportRows, since r
    // advances only for rows of this bucket.
    int r = 2;
    for (const auto& e : exportRows) {
      if (int(e.bucket) != b) continue;
      const QString at = QString::number(r++);
      // Stops at the first misplaced row instead of reporting every row after it as wrong too.
      ASSERT_EQ(sheet->textAt(u("A") + at), label);
      EXPECT_EQ(sheet->textAt(u("H") + at), e.voucherNumber.trimmed());
      EXPECT_EQ(sheet->textAt(u("F") + at), e.portalInvoiceNo.trimmed());
      EXPECT_EQ(sheet->textAt(u("D") + at), e.supplierGstin.trimmed());
    }
    // After three rows in 2 to 4, r is 5 and the sheet must end at 4. An empty bucket leaves r at
    // 2, so only the header may be there.
    EXPECT_EQ(sheet->rowCount, r - 1) << "no rows beyond the bucket's own";
    // Column K is added up across all the bucket sheets, to be compared after the loop with the
    // value taken from the books. Empty cells are skipped.
    for (int k = 2; k <= sheet->rowCount; ++k)
      if (const auto* c = sheet->at(u("K") + QString::number(k))) sheetBooksSum += c->number;
  }
  EXPECT_EQ(countBeside(u("Total rows"), 1), double(join.rows.size()));
  // These lower bounds, and the one on booksSum, keep the comparisons from passing on empty
  // buckets or on zero against zero.
  EXPECT_GT(tally[size_t(GstMatchBucket::matched)], 0);
  EXPECT_GT(tally[size_t(GstMatchBucket::notInBooks)], 0);
  EXPECT_NEAR(sheetBooksSum, booksSum, 0.01);
  EXPECT_GT(booksSum, 0);
}

}  // namespace exports_match_books_test
