#include "core/errors.h"
#include "core/log.h"
#include "services/tally_writer/sales_invoice_xml.h"
#include "services/tally_writer/tally_import_xml.h"
#include "services/tally_writer/tally_voucher_writer_service.h"

#include <gtest/gtest.h>

#include <QFile>

namespace import_xml_test {

using namespace tally_writer;
using namespace tally_writer::xml_parts;

// The expected texts live beside this file; VELMORA_UPDATE_GOLDEN=1 rewrites them (then read them by eye).
QString goldenPath(const char* name) {
  return QStringLiteral(VELMORA_TALLY_WRITER_GOLDEN "/") + QString::fromLatin1(name);
}

void expectGolden(const QString& text, const char* name) {
  QFile f(goldenPath(name));
  if (qEnvironmentVariableIntValue("VELMORA_UPDATE_GOLDEN") == 1) {
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    return;
  }
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  EXPECT_EQ(text.toUtf8(), f.readAll()) << name;
}

LedgerEntry line(const char* ledger, bool debit, double amount) {
  LedgerEntry e;
  e.ledgerName = QString::fromUtf8(ledger);
  e.isDebit = debit;
  e.amount = amount;
  return e;
}

SalesVoucherPayload sale() {
  SalesVoucherPayload s;
  s.companyName = QStringLiteral("Velmora Traders & Sons (2024-25)");
  s.companyState = QStringLiteral("Karnataka");
  s.companyGstin = QStringLiteral("29ABCDE1234F1Z5");
  s.voucherTypeName = QStringLiteral("Sales \"GST\"");
  s.isOutward = true;
  s.date = QStringLiteral("20240415");
  s.voucherNumber = QStringLiteral("S/101");
  s.narration = QStringLiteral("  Goods sold\n\tagainst  order 7  ");
  s.partyLedgerName = QStringLiteral("Ravi  Stores");
  s.partyGstin = QStringLiteral("29AAACR5055K1Z7");
  s.remoteId = QStringLiteral("6f1c2b7e-4a0d-4e8a-9b1c-2d3e4f5a6b7c");
  InventoryItem item;
  item.stockItemName = QStringLiteral("Blue  Widget");
  item.ledgerName = QStringLiteral("Sales @ 18%");
  item.godownName = QStringLiteral("Main Location");
  item.quantity = 10;
  item.rate = 100;
  item.amount = 1000;
  item.unit = QStringLiteral("Nos");
  item.hsn = QStringLiteral("8471");
  s.items = {item};
  LedgerEntry party = line("Ravi  Stores", true, 1180);
  party.isParty = true;
  party.billAllocations = {BillAllocation{QStringLiteral("S/101"), QStringLiteral("New Ref"), 1180, 30},
                           BillAllocation{QStringLiteral("Old"), QStringLiteral("Agst Ref"), 0, 0}};
  LedgerEntry cgst = line("CGST", false, 90);
  cgst.isGstTax = true;
  LedgerEntry sgst = line("SGST", false, 90);
  sgst.isGstTax = true;
  s.ledgerEntries = {party, cgst, sgst};
  PartyDetails p;
  p.buyerName = QStringLiteral("Ravi Stores Pvt Ltd");
  p.buyerAddress = {QStringLiteral("12 MG Road"), QStringLiteral("Bengaluru")};
  p.placeOfSupply = QStringLiteral("Karnataka");
  p.gstRegistrationType = QStringLiteral("\u0004 Regular");
  s.party = p;
  return s;
}

SalesVoucherPayload purchaseWithBatches() {
  SalesVoucherPayload s;
  s.companyName = QStringLiteral("Velmora Traders");
  s.companyState = QStringLiteral("Karnataka");
  s.companyGstin = QStringLiteral("29ABCDE1234F1Z5");
  s.voucherTypeName = QStringLiteral("Purchase");
  s.isOutward = false;
  s.date = QStringLiteral("20240416");
  s.reference = QStringLiteral("INV-88");
  s.referenceDate = QStringLiteral("20240410");
  s.partyLedgerName = QStringLiteral("Mehta Supplies");
  s.remoteId = QStringLiteral("0b8e2a43-6a55-4f0e-8a3b-5c2d1e0f9a8b");
  InventoryItem item;
  item.stockItemName = QStringLiteral("Syrup 100ml");
  item.ledgerName = QStringLiteral("Purchase");
  item.quantity = 1.5;
  item.rate = 5;
  item.amount = 7.5;
  item.unit = QStringLiteral("Btl");
  item.isBatchWise = true;
  item.batchAllocations = {
      InventoryBatchAllocation{QStringLiteral("B 01"), QStringLiteral("Store"), QStringLiteral("1"), QStringLiteral("5"), {}},
      InventoryBatchAllocation{QStringLiteral("B-02"), QStringLiteral("Store"), QStringLiteral("0.500"), QStringLiteral("2.5"), {}}};
  s.items = {item};
  LedgerEntry party = line("Mehta Supplies", false, 7.5);
  party.isParty = true;
  s.ledgerEntries = {party};
  return s;
}

SalesVoucherPayload accountingInvoice() {
  SalesVoucherPayload s;
  s.companyName = QStringLiteral("Velmora Traders");
  s.voucherTypeName = QStringLiteral("Sales");
  s.date = QStringLiteral("20240417");
  s.narration = QStringLiteral("   ");
  s.referenceDate = QStringLiteral("20240230");
  s.partyLedgerName = QStringLiteral("Cash Buyer");
  s.remoteId = QStringLiteral("1d2c3b4a-5e6f-4a7b-8c9d-0e1f2a3b4c5d");
  LedgerEntry bank = line("HDFC Bank", true, 500);
  bank.bankAllocations = {
      BankAllocation{QStringLiteral("  inter   BANK transfer "), QStringLiteral("UTR1"), QStringLiteral("20240417"), {}, {}, 300},
      BankAllocation{QStringLiteral("carrier pigeon"), {}, QStringLiteral("2024-04-17"), QStringLiteral("Velmora"), {}, 200}};
  LedgerEntry income = line("Service Income", false, 500);
  s.ledgerEntries = {bank, income};
  EwayBillDetails e;
  e.vehicleNumber = QStringLiteral("KA01AB1234");
  s.eway = e;
  s.eInvoice = EInvoiceDetails{QStringLiteral("irn-abc"), QStringLiteral("112233"), QStringLiteral("20240417"),
                               QStringLiteral("2024-04-17 10:00:00"), QStringLiteral("qr")};
  return s;
}

// A bank payment with a bill and a cheque, in Tally's accounting view.
VoucherPayload payment() {
  VoucherPayload v;
  v.companyName = QStringLiteral("Velmora Traders & Sons (2024-25)");
  v.voucherTypeName = QStringLiteral("Payment \"Bank\"");
  v.date = QStringLiteral("20240420");
  v.voucherNumber = QStringLiteral("  ");  // blank: Tally numbers it
  v.narration = QStringLiteral(" Rent\tfor  April ");
  v.reference = QStringLiteral("");
  v.partyLedgerName = QStringLiteral("Landlord  & Co");
  v.remoteId = QStringLiteral("0b4c9e2a-1d3f-4a5b-8c6d-7e8f9a0b1c2d");
  LedgerEntry party = line("Landlord  & Co", true, 25000.125);
  party.billAllocations = {BillAllocation{QStringLiteral("APR-24"), QStringLiteral("Agst Ref"), 25000.125, 0}};
  LedgerEntry bank = line("HDFC Bank", false, 25000.125);
  bank.bankAllocations = {
      BankAllocation{QStringLiteral("Cheque"), QStringLiteral("000123"), QStringLiteral("20240420"), {}, {}, 25000.125}};
  v.ledgerEntries = {party, bank};
  return v;
}

TEST(ImportXmlGolden, EnvelopesAreByteExact) {
  vlog::Capture log;
  expectGolden(TallyVoucherWriterService::buildEnvelope(payment()), "accounting_voucher_payment.xml");
  expectGolden(buildSalesEnvelope(sale()), "sale_1000_and_180.xml");
  expectGolden(buildSalesEnvelope(purchaseWithBatches()), "purchase_with_batches.xml");
  expectGolden(buildSalesEnvelope(accountingInvoice()), "accounting_invoice_eway_irn.xml");
}

TEST(ImportXmlGolden, WarningLines) {
  vlog::Capture log;
  (void)buildSalesEnvelope(accountingInvoice());
  const QStringList lines = log.lines();
  const QStringList expected = {
      QStringLiteral("E-WAY XML WARNING: company GSTIN is blank, so GSTREGISTRATION and CMPGSTIN were not written."),
      QStringLiteral("XML WARNING: company GSTIN is blank, so GSTREGISTRATION and CMPGSTIN were not written. Tally "
                     "will file this voucher as GST-uncertain and leave it out of the return."),
      QStringLiteral("XML WARNING: \"20240230\" is not a YYYYMMDD date; not written."),
      QStringLiteral("XML WARNING: \"2024-04-17\" is not a YYYYMMDD date; not written."),
      QStringLiteral("XML WARNING: bank transaction type \"carrier pigeon\" is not one of Tally's types, so "
                     "TRANSACTIONTYPE was not written."),
  };
  for (const QString& e : expected) EXPECT_TRUE(lines.contains(e)) << e.toStdString();
  log.clear();
  (void)buildSalesEnvelope(sale());
  EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
  // A blank date is simply not given.
  EXPECT_EQ(tallyDate(QStringLiteral("  ")), std::nullopt);
  EXPECT_TRUE(log.lines().isEmpty());
}

TEST(ImportXmlGolden, NumbersDatesAndNames) {
  struct Amount {
    double value;
    const char* text;
  };
  for (const Amount& a : {Amount{0.125, "0.13"}, Amount{-0.125, "-0.13"}, Amount{-0.0, "-0.00"}, Amount{1180, "1180.00"},
                          Amount{2.675, "2.67"}, Amount{0, "0.00"}})
    EXPECT_EQ(amountText(a.value), QString::fromLatin1(a.text)) << a.value;
  EXPECT_EQ(quantityText(5), QStringLiteral("5"));
  EXPECT_EQ(quantityText(2.5), QStringLiteral("2.500"));
  EXPECT_EQ(tallyDate(QStringLiteral(" 20240229 ")), QStringLiteral("20240229"));
  EXPECT_EQ(tallyDate(QStringLiteral("00000229")), QStringLiteral("00000229"));  // year 0 is a leap year
  EXPECT_EQ(tallyDate(QStringLiteral("20230229")), std::nullopt);
  EXPECT_EQ(tallyDate(QStringLiteral("20241301")), std::nullopt);
  EXPECT_EQ(tallyTransactionType(QStringLiteral(" cheque/dd ")), QStringLiteral("Cheque/DD"));
  EXPECT_EQ(tallyTransactionType(QStringLiteral("E-FUND   transfer")), QStringLiteral("e-Fund Transfer"));
  EXPECT_EQ(gstRegistrationEnum(QStringLiteral("\u0004 Unknown")), std::nullopt);
  EXPECT_EQ(gstRegistrationEnum(QStringLiteral("Unknown")), QStringLiteral("Unknown"));
  EXPECT_EQ(gstRegistrationEnum(QStringLiteral("&#x04; &#0004;Composition")), QStringLiteral("Composition"));
  EXPECT_EQ(gstRegistrationEnum(QStringLiteral("&#4;")), std::nullopt);
  EXPECT_FALSE(isOverseas(QStringLiteral("BHARAT")));
  EXPECT_FALSE(isOverseas(QStringLiteral(" In ")));
  EXPECT_TRUE(isOverseas(QStringLiteral("Nepal")));
  EXPECT_EQ(panFromGstin(QStringLiteral("29ABCDE1234F1Z5")), QStringLiteral("ABCDE1234F"));
  EXPECT_EQ(panFromGstin(QStringLiteral("29ABCDE1234")), std::nullopt);
  EXPECT_EQ(shortCompanyName(QStringLiteral("Velmora Traders (2024-25)")), QStringLiteral("Velmora Traders"));
  EXPECT_EQ(shortCompanyName(QStringLiteral(" (x) Co")), QStringLiteral("(x) Co"));
}

TEST(ImportXmlGolden, OverseasPartyHasNoRegistrationType) {
  SalesVoucherPayload s = sale();
  s.party->countryOfResidence = QStringLiteral("Nepal");
  EXPECT_FALSE(buildSalesEnvelope(s).contains(QStringLiteral("<GSTREGISTRATIONTYPE>")));
  s.party->countryOfResidence = QStringLiteral("in");
  EXPECT_TRUE(buildSalesEnvelope(s).contains(QStringLiteral("<GSTREGISTRATIONTYPE>Regular</GSTREGISTRATIONTYPE>")));
}

TEST(ImportXmlGolden, PrinterEscapesAndKeepsIdentityNames) {
  XmlElement root(QStringLiteral("R"));
  root.attr(QStringLiteral("A"), QStringLiteral("x\"&<\n\t\u0004>"));
  root.text(QStringLiteral("NARRATION"), QStringLiteral(" a  b\n c ]]> & <x> \"q\" \u0004\u0085x\u0000 "));
  root.text(QStringLiteral("LEDGERNAME"), QStringLiteral("  Two  Spaces  \u0000"));
  root.text(QStringLiteral("EMPTY"), QStringLiteral("   "));
  root.child(QStringLiteral("NONE"));
  EXPECT_EQ(root.document().toStdString(),
            std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<R A=\"x&quot;&amp;&lt;&#xA;&#x9;&#x4;>\">\n"
                           "  <NARRATION>a b c ]]&gt; &amp; &lt;x> \"q\" &#x4; x</NARRATION>\n"  // U+0085 is white space
                           "  <LEDGERNAME>  Two  Spaces  </LEDGERNAME>\n"
                           "  <EMPTY></EMPTY>\n"
                           "  <NONE/>\n"
                           "</R>"));
}

TEST(ImportXmlGolden, BadBatchesStopTheBuild) {
  SalesVoucherPayload s = purchaseWithBatches();
  s.items[0].batchAllocations[1].amount = QStringLiteral("2.4");
  try {
    (void)buildSalesEnvelope(s);
    FAIL() << "built";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), QStringLiteral("Batch quantities and amounts must match the item line."));
  }
}

}  // namespace import_xml_test
