// The medium sample books against the portal returns the engine stand-in makes from them: the portal read
// through the engine client in pages of 2,000, the books rows taken from the same books, both halves
// paired, and every planted difference found where it belongs.
#include "core/json.h"
#include "gst_recon/gst_books_side.h"
#include "gst_recon/gst_data_quality.h"
#include "gst_recon/gst_join.h"
#include "gst_recon/gst_portal_side.h"
#include "gst_recon/gst_recon_consistency.h"
#include "gst_recon/gst_reconciliation_statement.h"
#include "services/api/http_transport.h"
#include "services/gst_engine/gst_scraper_service.h"
#include "standins/gst_engine/gst_engine_standin.h"
#include "tests/support/gst_standin_books.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace gst_books_vs_portal_e2e_test {

using namespace gst_recon;
using namespace gst_engine;
using testing_support::run;
using gst_standin_books::booksRows;
using gst_standin_books::StandinGate;

TEST(GstBooksVsPortalEndToEnd, EveryPlantedCaseLandsWhereItBelongs) {
  QTemporaryDir dir;
  gst_engine_standin::Config config = gst_standin_gate::standinConfig(dir, "e2e-secret");
  config.booksSize = QStringLiteral("medium");
  gst_engine_standin::GstEngineStandin engine(config);
  ASSERT_TRUE(engine.listen());
  StandinGate gate;
  gate.url = QUrl(engine.baseUrl());
  gate.key = config.secret;
  GstScraperService client(std::make_shared<QtHttpTransport>(), gate);

  const QString company = QStringLiteral("Sample Books");
  run(client.saveCompany({.authMode = QStringLiteral("portal"), .companyId = company, .gstin = engine.portal().companyGstin,
                          .password = QStringLiteral("pw"), .username = QStringLiteral("sample")}));
  const GstStartResult started = run(client.startDownload({.apiKey = QStringLiteral("solver"), .companyId = company, .financialYears = {}, .forms = {}, .periods = {}}));
  ASSERT_TRUE(started.started);
  QDeadlineTimer deadline(60000);
  while (run(client.progress(company)).running && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

  const auto sampleBooks = sample_books::generate(config.seed, sample_books::Size::Medium);
  int checked = 0;
  QSet<QString> kindsSeen;
  for (const QString& fy : engine.portal().financialYears) {
    SCOPED_TRACE(fy.toStdString());
    std::vector<GstDocPtr> docs;
    GstRegisterFilter filter;
    filter.fy = fy;
    QStringList unreadable;
    for (;;) {
      const GstRegister page = run(client.registerPage(company, 2000, filter));
      for (const auto& d : page.rows) docs.push_back(d);
      unreadable = page.diagnostics.unreadableFileList();
      filter.offset += 2000;
      if (filter.offset >= page.matched) {
        ASSERT_EQ(qint64(docs.size()), page.matched);
        break;
      }
    }
    const auto books = booksRows(sampleBooks, fy);
    const auto bookSide = gstBooksSide(books);
    const auto portalSide = gstPortalSide(fy, {}, docs);
    const auto join = gstJoinBooksAndPortal(portalSide.fyStart, portalSide.count, nullptr, bookSide.noGstin,
                                            portalSide.docs, bookSide.withSupplierGstin);
    qint64 counts[4] = {0, 0, 0, 0};
    for (const auto& row : join.rows) ++counts[int(row.bucket())];
    EXPECT_EQ(gstReconConsistencyFailure(qint64(books.size()), counts[int(GstBucket::amountDiffers)],
                                         counts[int(GstBucket::matched)], counts[int(GstBucket::missingInBooks)],
                                         counts[int(GstBucket::missingInPortal)], portalSide.count, bookSide.journalDupes,
                                         qint64(join.noGstinPairs.size()), join.pairedPortal, bookSide.noKey,
                                         qint64(bookSide.withSupplierGstin.size())),
              std::nullopt);

    // The findings of the pairing: bills a cancelled supplier issued, and numbers written differently.
    std::vector<GstPortalDoc> portalDocs;
    for (const auto& d : portalSide.docs) portalDocs.push_back(GstPortalDoc::from(*d));
    const auto cancelled = gstSupplierCancelledFinding(portalDocs);
    std::vector<GstPairedNumbers> renumbered;
    for (const auto& row : join.rows)
      if ((row.bucket() == GstBucket::matched || row.bucket() == GstBucket::amountDiffers) && row.invoiceNo != row.portalInvoiceNo)
        renumbered.push_back({row.supplier, row.invoiceNo, row.portalInvoiceNo, row.portalTax, QStringLiteral("matched"), row.gstin,
                              row.portalDate, row.voucherNumber, row.date, row.booksGst});
    const auto numbers = gstDifferentDocNumberFinding(renumbered);
    auto listedIn = [](const std::optional<GstDataQualityFinding>& f, const QString& docNo) {
      if (!f) return false;
      for (const QString& line : f->rows)
        if (line.contains(docNo)) return true;
      return false;
    };

    // The credit statement: the year's bills of entry come in on its imports line, read from the documents
    // the pairing left aside.
    std::vector<GstStmtBook> stmtBooks;
    for (const auto& b : books) stmtBooks.push_back({b.voucherGuid, b.voucherType, b.primary(), b.gst, std::nullopt});
    std::vector<GstStmtDoc> stmtPortal, stmtOther;
    auto stmtDoc = [](const GstDoc& d) {
      return GstStmtDoc{d.supplierGstin(), d.docNo(), d.docType(), d.section(), d.reverseCharge(), d.isSuperseded(),
                        d.igst(), d.cgst(), d.sgst()};
    };
    for (int i = 0; i < portalSide.count; ++i) stmtPortal.push_back(stmtDoc(*portalSide.docs[size_t(i)]));
    for (const auto& d : docs)
      if (d->docType() == u"BOE") stmtOther.push_back(stmtDoc(*d));
    std::vector<GstStmtRow> stmtRows;
    for (const auto& row : join.rows)
      stmtRows.push_back({row.bucket(), row.gstin, row.portalInvoiceNo, row.voucherGuid, row.negligible, row.prevYear,
                          row.gstClaimed, 0, false});
    const auto statement = gstReconciliationStatement(stmtBooks, true, stmtPortal, stmtRows, stmtOther);
    EXPECT_FALSE(statement.withheld()) << statement.withheldWhy.toStdString();
    qint64 entries = 0;
    for (const auto& c : engine.portal().manifest) entries += c.kind == u"billOfEntry" && gst_engine_standin::financialYearOf(c.period) == fy;
    EXPECT_EQ(statement.importCount, entries);
    EXPECT_DOUBLE_EQ(statement.addImports.shown(), 45000.0 * double(entries));

    auto rowsFor = [&](const gst_engine_standin::PlantedCase& c) {
      std::vector<const GstBvpRow*> out;
      for (const auto& row : join.rows)
        if (c.docNo.isEmpty() ? row.voucherNumber == c.voucherNumber && row.portalInvoiceNo.isEmpty()
                              : row.portalInvoiceNo == c.docNo)
          out.push_back(&row);
      return out;
    };
    auto portalDoc = [&](const gst_engine_standin::PlantedCase& c) -> GstDocPtr {
      for (const auto& d : portalSide.docs)
        if (d->docNo() == c.docNo && d->supplierGstin() == c.supplierGstin) return d;
      return nullptr;
    };
    for (const auto& c : engine.portal().manifest) {
      if (gst_engine_standin::financialYearOf(c.period) != fy) continue;
      const std::string what = (c.kind + u' ' + c.docNo + u' ' + c.voucherNumber).toStdString();
      SCOPED_TRACE(what);
      ++checked;
      kindsSeen.insert(c.kind);
      if (c.kind == u"unreadableFile") {
        EXPECT_TRUE(unreadable.contains(fy + u'/' + c.file)) << unreadable.join(u',').toStdString();
        continue;
      }
      if (c.kind == u"note" || c.kind == u"billOfEntry") {
        // Read through the register like every document.
        bool read = false;
        for (const auto& d : docs) read = read || (d->docNo() == c.docNo && d->docType() == (c.kind == u"note" ? u"CN" : u"BOE"));
        EXPECT_TRUE(read);
        // A supplier's note waits in the portal's list (the note check pairs it with the debit note); a bill of
        // entry has no supplier GSTIN to pair on and stays out of the rows.
        const auto rows = rowsFor(c);
        if (c.kind == u"note") {
          ASSERT_EQ(rows.size(), 1u);
          EXPECT_EQ(rows.front()->bucket(), GstBucket::missingInBooks);
          EXPECT_EQ(rows.front()->gstin, c.supplierGstin);
        } else {
          EXPECT_TRUE(rows.empty());
        }
        continue;
      }
      const auto rows = rowsFor(c);
      ASSERT_EQ(rows.size(), 1u) << "one row, whatever copies the portal holds";
      const GstBvpRow& row = *rows.front();
      if (c.kind == u"neverFiled") {
        EXPECT_EQ(row.bucket(), GstBucket::missingInPortal);
      } else if (c.kind == u"notInBooks") {
        EXPECT_EQ(row.bucket(), GstBucket::missingInBooks);
        EXPECT_FALSE(row.dupFiling) << "a bill of its own value is no second filing";
      } else if (c.kind == u"secondFiling") {
        EXPECT_EQ(row.bucket(), GstBucket::missingInBooks);
        EXPECT_TRUE(row.dupFiling) << "the bill the books hold, filed again";
      } else if (c.kind == u"valueDiffers") {
        EXPECT_EQ(row.bucket(), GstBucket::amountDiffers);
      } else if (c.kind == u"numberDiffers" || c.kind == u"otherStateGstin") {
        EXPECT_EQ(row.bucket(), GstBucket::matched);
        EXPECT_NE(row.matchKind, MatchKind::exact) << "found by a looser tier";
        if (c.kind == u"numberDiffers") {
          EXPECT_TRUE(listedIn(numbers, c.docNo)) << "a finding names the number";
        }
      } else {
        EXPECT_EQ(row.bucket(), GstBucket::matched);
        EXPECT_EQ(row.matchKind, MatchKind::exact);
        const GstDocPtr doc = portalDoc(c);
        ASSERT_NE(doc, nullptr);
        if (c.kind == u"creditBarred") {
          EXPECT_EQ(doc->itcAvailable(), u"No");
          ASSERT_TRUE(row.portalWarning().has_value());
          EXPECT_EQ(row.portalWarning()->kind, GstPortalWarningKind::creditBarred);
        }
        if (c.kind == u"afterCancellation") {
          EXPECT_TRUE(doc->invoicedAfterCancellation());
          EXPECT_TRUE(listedIn(cancelled, c.docNo)) << "a finding names the bill";
        }
        if (c.kind == u"supplier3BNotFiled") {
          EXPECT_EQ(doc->supplierFiledGstr3B(), u"Not filed");
          ASSERT_TRUE(row.portalWarning().has_value());
          EXPECT_EQ(row.portalWarning()->kind, GstPortalWarningKind::supplierNotFiled3B);
        }
        if (c.kind == u"amendment") {
          EXPECT_TRUE(doc->isAmendment()) << "the amendment stands for the superseded first filing";
        }
        if (c.kind == u"differs2A2B" || c.kind == u"copies2A2B") {
          EXPECT_EQ(doc->source(), u"2B");
        }
        if (c.kind == u"only2A") {
          EXPECT_EQ(doc->source(), u"2A");
        }
      }
    }
  }
  EXPECT_EQ(kindsSeen.size(), size_t(gst_engine_standin::kPlantedKinds.size()));
  EXPECT_GT(checked, 20);
}

}  // namespace gst_books_vs_portal_e2e_test
