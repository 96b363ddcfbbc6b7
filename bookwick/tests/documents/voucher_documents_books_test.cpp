// End to end over the medium sample books uploaded into the cloud stand-in as the sync sends them, with the
// company row written into the app database as the program writes it: the program's VoucherDocuments builds
// tax invoices and voucher records whose figures are the books' own.
#include "database/database_helper.h"
#include "services/documents/demo_export_marker.h"
#include "services/documents/tax_invoice_pdf.h"
#include "services/drilldown_data/voucher_detail_service.h"
#include "standins/cloud/ingest/drilldown_routes.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/pdf_probe.h"
#include "widgets/universal_drilldown/voucher/voucher_documents.h"

#include <gtest/gtest.h>
#include <map>

namespace voucher_documents_books_test {

using namespace sales_bill_cloud;

const sb::Books& mediumBooks() {
  static const sb::Books b = sb::generate(11, sb::Size::Medium);
  return b;
}

bool counts(const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }
QString moneyOf(sb::Paise p) { return TaxInvoicePdf::money(double(p) / 100.0); }

// The annexure's total tax agrees with the books' duty lines to a paisa (the HSN rows are recomputed per row).
bool annexureTotalAgrees(const pdf_probe::Probe& probe, sb::Paise duty) {
  for (sb::Paise p : {duty, duty - 1, duty + 1})
    if (probe.hasLine({QStringLiteral("Total"), moneyOf(p)})) return true;
  return false;
}

class VoucherDocumentsMatchBooks : public SalesBillCloud {
 public:
  VoucherDocumentsMatchBooks() {
    DatabaseHelper::setInstance(&helper);
    cloud_standin::registerDrilldownRoutes(standin, cloud, std::make_shared<cloud_standin::DrilldownSwitches>());
    const sb::Books& books = mediumBooks();
    company = qs(books.company.guid);
    uploadMasters(books);
    // the stock items too: their latest HSN codes and rates reach the invoice as "stockRates"
    run(service->syncStockItemModels(TallyXmlParser::parseStockItems(qs(tally_render::stockItems(books))), company));
    uploadVouchers(books);
    const sb::Company& c = books.company;
    std::string address;
    for (const std::string& line : c.addressLines) address += (address.empty() ? "" : ", ") + line;
    run(helper.upsertCompanyRow(Json{{"company_guid", c.guid}, {"master_id", 1}, {"company_name", c.name},
                                     {"starting_from", c.startingFrom}, {"ending_at", c.endingAt},
                                     {"address", address}, {"pincode", c.pincode}, {"state", c.stateName},
                                     {"phone_number", c.phoneNumber}, {"email", c.email},
                                     {"income_tax_number", c.incomeTaxNumber}, {"gsttin", c.gstin}}));
    for (const sb::Ledger& l : books.ledgers) dutyHead[l.name] = l.gstDutyHead;
  }
  ~VoucherDocumentsMatchBooks() override {
    DatabaseHelper::setInstance(nullptr);
    DemoExportMarker::setSource({});
  }
  // The sales invoices that count, with their duty heads.
  std::vector<const sb::Voucher*> salesWith(bool interState, size_t most) const {
    std::vector<const sb::Voucher*> out;
    for (const sb::Voucher& v : mediumBooks().vouchers) {
      if (!counts(v) || !v.isInvoice || v.voucherType != "Sales" || v.stockLines.empty()) continue;
      bool hasHead = false, other = false;
      for (const sb::LedgerLine& l : v.ledgerLines) {
        const std::string& h = dutyHead.count(l.ledgerName) ? dutyHead.at(l.ledgerName) : std::string();
        if (h.empty()) continue;
        ((h == "IGST") == interState ? hasHead : other) = true;
      }
      if (hasHead && !other) out.push_back(&v);
      if (out.size() >= most) break;
    }
    return out;
  }
  sb::Paise partyLine(const sb::Voucher& v) const {
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (l.isPartyLedger) return l.amount < 0 ? -l.amount : l.amount;
    return 0;
  }
  sb::Paise dutyTotal(const sb::Voucher& v) const {
    sb::Paise sum = 0;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (dutyHead.count(l.ledgerName) && !dutyHead.at(l.ledgerName).empty()) sum += l.amount < 0 ? -l.amount : l.amount;
    return sum;
  }
  std::optional<VlPdfDoc> invoice(const sb::Voucher& v) {
    return run(VoucherDocuments::instance().invoiceDocument(company, qs(mediumBooks().company.name), qs(v.guid)));
  }

  DatabaseHelper helper{DatabaseHelper::Options{home.path(), QString()}};
  std::map<std::string, std::string> dutyHead;
};

TEST_F(VoucherDocumentsMatchBooks, InvoicesAndRecordsCarryTheBooksFigures) {
  int hsnTables = 0, bookedTables = 0;
  const auto local = salesWith(false, 4);
  ASSERT_FALSE(local.empty());
  for (const sb::Voucher* v : local) {
    SCOPED_TRACE(v->voucherNumber);
    const std::optional<VlPdfDoc> doc = invoice(*v);
    ASSERT_TRUE(doc.has_value());
    const pdf_probe::Probe probe(doc->bytes);
    const QString flat = probe.flat();
    EXPECT_TRUE(flat.contains(QStringLiteral("TAX INVOICE")));
    EXPECT_TRUE(flat.contains(qs(mediumBooks().company.name)));
    EXPECT_TRUE(flat.contains(qs(v->partyLedgerName)) || flat.contains(qs(v->voucherNumber)));
    EXPECT_TRUE(probe.hasLine({QStringLiteral("Total"), moneyOf(partyLine(*v))})) << flat.toStdString();
    EXPECT_TRUE(annexureTotalAgrees(probe, dutyTotal(*v))) << probe.text(0, true).toStdString();
    EXPECT_FALSE(flat.contains(QStringLiteral("Integrated Tax")));
    (flat.contains(QStringLiteral("Taxable Value")) ? hsnTables : bookedTables)++;
  }
  const auto inter = salesWith(true, 4);
  for (const sb::Voucher* v : inter) {
    SCOPED_TRACE(v->voucherNumber);
    const std::optional<VlPdfDoc> doc = invoice(*v);
    ASSERT_TRUE(doc.has_value());
    const pdf_probe::Probe probe(doc->bytes);
    const QString flat = probe.flat();
    EXPECT_FALSE(flat.contains(QStringLiteral("Central Tax")));
    EXPECT_FALSE(flat.contains(QStringLiteral("State Tax")));
    EXPECT_TRUE(probe.hasLine({QStringLiteral("Total"), moneyOf(partyLine(*v))}));
    EXPECT_TRUE(annexureTotalAgrees(probe, dutyTotal(*v)));
    (flat.contains(QStringLiteral("Taxable Value")) ? hsnTables : bookedTables)++;
  }
  std::printf("[ invoices ] %d took the HSN table, %d the booked one (%zu local, %zu inter-state)\n", hsnTables,
              bookedTables, local.size(), inter.size());

  // A payment's voucher record lists its ledger lines with the books' totals.
  const sb::Voucher* payment = nullptr;
  for (const sb::Voucher& v : mediumBooks().vouchers)
    if (counts(v) && v.voucherType == "Payment" && v.ledgerLines.size() >= 2) {
      payment = &v;
      break;
    }
  ASSERT_TRUE(payment);
  const Json reply = run(client->rpc(QStringLiteral("getVoucherDetail"),
                                     Json{{"companyGuid", json::toStd(company)}, {"voucherGuid", payment->guid}}));
  const std::optional<VoucherDetail> detail =
      VoucherDetailService::fromPayload(reply, UniversalVoucherRequest{company, QString(), qs(payment->guid)});
  ASSERT_TRUE(detail.has_value());
  const std::optional<VlPdfDoc> record = run(VoucherDocuments::instance().build(company, QString(), *detail));
  ASSERT_TRUE(record.has_value());
  const pdf_probe::Probe probe(record->bytes);
  const QString flat = probe.flat();
  sb::Paise debits = 0;
  for (const sb::LedgerLine& l : payment->ledgerLines) {
    EXPECT_TRUE(flat.contains(qs(l.ledgerName))) << l.ledgerName;
    if (l.amount < 0) debits -= l.amount;
  }
  EXPECT_TRUE(probe.hasLine({QStringLiteral("Total"), QStringLiteral("Dr"), moneyOf(debits)})) << flat.toStdString();
  EXPECT_TRUE(record->fileName.startsWith(QStringLiteral("Payment_")));

  // With a sample company open, every file is marked.
  DemoExportMarker::setSource([] {
    return std::optional<DemoExportMarker::Sample>(DemoExportMarker::Sample{
        QStringLiteral("Aarav Electronics"), QStringLiteral("Electronics retail"), QStringLiteral("FY 2024-25 and FY 2025-26")});
  });
  const std::optional<VlPdfDoc> markedInvoice = invoice(*local.front());
  const std::optional<VlPdfDoc> markedRecord = run(VoucherDocuments::instance().build(company, QString(), *detail));
  ASSERT_TRUE(markedInvoice && markedRecord);
  for (const VlPdfDoc* doc : {&*markedInvoice, &*markedRecord}) {
    EXPECT_TRUE(doc->fileName.startsWith(QStringLiteral("SAMPLE_"))) << doc->fileName.toStdString();
    const pdf_probe::Probe marked(doc->bytes);
    EXPECT_TRUE(marked.flat().contains(QStringLiteral("SAMPLE DATA")));
    const QImage img = marked.image(1, 40);
    int amber = 0;
    for (int y = img.height() / 3; y < 2 * img.height() / 3; y += 2)
      for (int x = 0; x < img.width(); x += 2) {
        const QColor c(img.pixel(x, y));
        if (c.red() > 240 && c.red() - c.blue() > 12) ++amber;
      }
    EXPECT_GT(amber, 50);
  }
}

}  // namespace voucher_documents_books_test
