/*
 * Builds voucher records and tax invoices from ready-made voucher details and checks the resulting
 * PDFs by their text, page count, file name and sample marking. The fixture writes the company row
 * before each test, its build method runs the program's builder, and a probe reads the bytes back.
 * Cases start from the shared receipt or sales invoice and change only the fields they are about.
 * Some also save page 1 as a picture.
 */
#include "services/documents/voucher_ledger_pdf.h"
#include "sql_lab/sql_lab_db.h"
#include "tests/documents/document_fixture.h"
#include "tests/support/pdf_probe.h"

namespace voucher_record_test {
using document_fixture::DocumentTest;
using pdf_probe::inOrder;
using testing_support::run;

class VoucherRecordCases : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // The receipt's letterhead is checked against these values, with address, city and state
    // joined as "12 MG Road, Pune, Maharashtra", so a change here needs one there.
    companyRow(Json{{"address", "12 MG Road"}, {"city", "Pune"}, {"state", "Maharashtra"},
                    {"gsttin", "27AAPFU0939F1ZV"}, {"pan", "AAPFU0939F"}});
  }
  // Makes a new builder for each call and leaves the detail untouched, so a test can change one
  // field and build again.
  VlPdfDoc build(const VoucherDetail& d) {
    VoucherLedgerPdf pdf(SqlLabDb::instance(), meta);
    return run(pdf.voucherPdf(QStringLiteral("C1"), QStringLiteral("Velmora Traders"), d));
  }
  // Writes page 1 as a PNG into the folder named by the environment variable. Nothing is asserted
  // on the picture.
  static void save(const VlPdfDoc& doc, const QString& name) {
    const pdf_probe::Probe probe(doc.bytes);
    probe.image(1, 60).save(QString::fromLocal8Bit(qgetenv("VELMORA_TEST_OUTPUT")) + QLatin1Char('/') + name + ".png");
  }
};

TEST_F(VoucherRecordCases, Receipt) {
  const VlPdfDoc doc = build(document_fixture::receipt());
  const pdf_probe::Probe probe(doc.bytes);
  EXPECT_EQ(probe.pages(), 1);
  const QString flat = probe.flat();
  // a text reader takes the right column of a row before or after the left one; each column's order holds
  EXPECT_TRUE(inOrder(flat, {"GSTIN: 27AAPFU0939F1ZV", "PAN: AAPFU0939F", "State: Maharashtra"}));
  EXPECT_TRUE(inOrder(flat, {"Velmora Traders", "12 MG Road, Pune, Maharashtra",
                             "RECEIPT", "Voucher record", "NUMBER", "DATE", "R-17", "12 Apr 2024",
                             "Rs 25,000.00", "Amount Rs", "Amount Rs in words: Indian Rupee Twenty Five Thousand Only",
                             "ACCOUNTING - HOW THIS HIT THE LEDGERS", "HDFC Bank", "Bank Accounts", "Sharma Stores",
                             "Total", "Dr", "25,000.00", "Cr", "25,000.00",
                             "Debits Rs 25,000.00 and credits Rs 25,000.00 agree, as recorded in Tally.",
                             "NARRATION", "Part payment against bill 42",
                             "Computer-generated voucher record from the synced Tally books. From Tally, synced."}))
      << flat.toStdString();
  // A receipt comes out as a voucher record, and the signature block belongs to the tax invoice.
  EXPECT_FALSE(flat.contains("Authorised Signatory"));
  // The time of building differs on each run, so only its shape is matched.
  EXPECT_TRUE(QRegularExpression("Generated \\d\\d-[A-Z][a-z]{2}-\\d{4} \\d\\d:\\d\\d").match(flat).hasMatch());
  EXPECT_EQ(doc.fileName, QStringLiteral("Receipt_R-17.pdf"));
  save(doc, "voucher_record_receipt");
}

TEST_F(VoucherRecordCases, GstSalesInvoice) {
  const VlPdfDoc doc = build(document_fixture::salesInvoice());
  const QString flat = pdf_probe::Probe(doc.bytes).flat();
  // The figures hang together: 9% of 10,000.00 is 900.00, once for CGST and once for SGST, and
  // 10,000.00 plus 1,800.00 is the 11,800.00 of the total.
  EXPECT_TRUE(inOrder(flat, {"TAX INVOICE", "Original for recipient", "INVOICE NO", "INV/24/001", "BILL TO · BUYER",
                             "Sharma Stores", "12 MG Road, Pune", "DESCRIPTION OF GOODS", "Laptop 14 inch",
                             "CGST 900.00 - SGST 900.00", "8471", "2 Nos", "Total of lines", "11,800.00", "Total Rs",
                             "Party account", "TAX & TOTAL", "Taxable Value", "CGST", "9%", "TOTAL", "11,800.00",
                             "for Velmora Traders", "Authorised Signatory",
                             "Computer-generated document per Rule 46, CGST Rules 2017."}))
      << flat.toStdString();
  // The slashes of INV/24/001 become underscores, as they cannot stand in a file name.
  EXPECT_EQ(doc.fileName, QStringLiteral("Sales_Invoice_INV_24_001.pdf"));
  save(doc, "voucher_record_invoice");
}

TEST_F(VoucherRecordCases, CancelledAndUnbalanced) {
  VoucherDetail d = document_fixture::salesInvoice();
  d.reason = VoucherReasonCallout{QStringLiteral("Cancelled"), QStringLiteral("Tally marks it cancelled.")};
  d.chips = {{QStringLiteral("Cancelled"), VoucherTone::danger}};
  // Equal totals are not enough for the sentence that debits and credits agree: with both at zero
  // it is left out, as checked below.
  d.debitTotal = d.creditTotal = QStringLiteral("0.00");
  QString flat = pdf_probe::Probe(build(d).bytes).flat();
  EXPECT_TRUE(inOrder(flat, {"VOUCHER RECORD - NOT A VALID TAX INVOICE", "Not part of the accounts", "Cancelled",
                             "CANCELLED. Tally marks it cancelled. This paper is not an invoice.",
                             "Computer-generated voucher record from the synced Tally books."}))
      << flat.toStdString();
  EXPECT_FALSE(flat.contains("Authorised Signatory"));
  EXPECT_FALSE(flat.contains("agree, as recorded"));  // both totals read as zero

  // A fresh receipt drops the cancelled reason and chip set above, so only the balance fields
  // differ from here on.
  d = document_fixture::receipt();
  d.creditTotal = QStringLiteral("24,999.00");
  d.balanced = false;
  d.difference = QStringLiteral("1.00");
  flat = pdf_probe::Probe(build(d).bytes).flat();
  EXPECT_TRUE(flat.contains("This voucher does not balance as recorded in Tally. Debits Rs 25,000.00 against credits "
                            "Rs 24,999.00 - a difference of Rs 1.00."))
      << flat.toStdString();
  d.balanced = true;  // balanced, but the texts differ by a rounding paisa: no note
  flat = pdf_probe::Probe(build(d).bytes).flat();
  EXPECT_FALSE(flat.contains("agree, as recorded"));
  d.debitTotal = QStringLiteral("—");  // no digit: counts as moved, the record is still built
  d.creditTotal = QStringLiteral("—");
  // The dash given as a total is printed as a plain hyphen.
  EXPECT_TRUE(pdf_probe::Probe(build(d).bytes).flat().contains("Debits Rs - and credits Rs - agree"));
}

TEST_F(VoucherRecordCases, NinetyLinesFlowOntoTwoPagesWithTheFootOnTheLast) {
  VoucherDetail d = document_fixture::salesInvoice();
  // Counting starts at 2 because the invoice brings its own first item. That item is copied before
  // the list grows, since appending may move the elements.
  for (int i = 2; i <= 90; ++i) {
    VoucherItem item = d.items.first();
    item.name = QStringLiteral("Item %1").arg(i);
    d.items << item;
  }
  const pdf_probe::Probe probe(build(d).bytes);
  const int pages = probe.pages();
  ASSERT_GE(pages, 2);
  int seen = 0;
  for (int page = 1; page <= pages; ++page) {
    const QString flat = probe.flat(page);
    EXPECT_TRUE(flat.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << page;
    EXPECT_EQ(flat.contains("Authorised Signatory"), page == pages) << page;
    int here = 0;
    // The space after the number keeps "Item 9" from being found inside "Item 90".
    for (int i = 2; i <= 90; ++i) here += flat.contains(QStringLiteral("Item %1 ").arg(i)) ? 1 : 0;
    if (here > 0) {
      EXPECT_TRUE(flat.contains("DESCRIPTION")) << page;  // the header row repeats
    }
    seen += here;
  }
  // Items 2 to 90 make 89. A lost item would lower the sum, and one printed on two pages would
  // raise it.
  EXPECT_EQ(seen, 89);  // nothing cut, nothing lost
  EXPECT_TRUE(inOrder(probe.flat(), {"Item 90", "Authorised Signatory", "Computer-generated document per Rule 46"}));
}

TEST_F(VoucherRecordCases, FileNamesAndSampleMarking) {
  VoucherDetail d = document_fixture::receipt();
  d.voucherNumber = QString();
  // With no number the underscore after the kind stays.
  EXPECT_EQ(build(d).fileName, QStringLiteral("Receipt_.pdf"));
  d.kind = VoucherKind::purchaseOrder;
  d.voucherNumber = QStringLiteral("X").repeated(80);
  const QString name = build(d).fileName;
  // The name is cut to 70 characters before ".pdf" adds 4: "Purchase_Order_" takes 15, so 55 of
  // the 80 X's are left.
  EXPECT_EQ(name.size(), 70 + 4);
  EXPECT_TRUE(name.startsWith("Purchase_Order_XXX"));
  // Marking comes after the plain names are checked, because it puts SAMPLE_ in front of them.
  markSample();
  d = document_fixture::receipt();
  const VlPdfDoc doc = build(d);
  EXPECT_EQ(doc.fileName, QStringLiteral("SAMPLE_Receipt_R-17.pdf"));
  const pdf_probe::Probe probe(doc.bytes);
  EXPECT_TRUE(inOrder(probe.flat(), {"SAMPLE DATA", "NOT A CLIENT RECORD", "Aarav Electronics", "Velmora Traders", "RECEIPT"}));
  // the watermark's amber shows through behind the page (sampled around the page centre)
  const QImage img = probe.image(1, 40);
  int amberish = 0;
  for (int y = img.height() / 3; y < 2 * img.height() / 3; y += 2)
    for (int x = 0; x < img.width(); x += 2) {
      const QColor c(img.pixel(x, y));
      // Blue also has an upper limit here: (250, 240, 225) counts, while (250, 240, 236) does not,
      // although its gap is 14.
      if (c.red() > 240 && c.blue() < 235 && c.red() - c.blue() > 12) ++amberish;
    }
  EXPECT_GT(amberish, 50);
  save(doc, "voucher_record_sample");
}

}  // namespace voucher_record_test
