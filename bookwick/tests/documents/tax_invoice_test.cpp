#include "core/log.h"
#include "services/documents/tax_invoice_pdf.h"
#include "sql_lab/sql_lab_db.h"
#include "tests/documents/document_fixture.h"
#include "tests/support/pdf_probe.h"

#include <QFile>

namespace tax_invoice_test {
using document_fixture::DocumentTest;
using pdf_probe::inOrder;
using testing_support::run;

// Every call parses the file afresh, so a test may change its reply without touching another's.
// The company guid is overwritten with C1, the id that document() asks for below.
Json salesReply() {
  QFile f(QStringLiteral(VELMORA_SOURCE_DIR "/bookwick/tests/universal_drilldown/fixtures/sales_invoice.json"));
  // EXPECT, not ASSERT: gtest's ASSERT macros return without a value, which a function returning
  // Json can't do. A file that fails to open is therefore reported, and parsing still goes ahead.
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  Json reply = Json::parse(f.readAll().toStdString());
  reply["voucher"]["company_guid"] = "C1";
  return reply;
}

// The identity handed directly to build(). Its texts agree with one another: characters 3 to 12 of
// the GSTIN are the PAN, and its leading 24 is the state code of Gujarat, named in the address.
// Keep them in step when changing one.
VlCompanyIdentity seller() {
  VlCompanyIdentity id;
  id.companyName = QStringLiteral("Velmora Traders");
  id.addressLine = QStringLiteral("4 Ring Road, Surat, 395003, Gujarat");
  id.gstin = QStringLiteral("24AAPFU0939F1ZV");
  id.pan = QStringLiteral("AAPFU0939F");
  return id;
}

// 10,000.00 of goods at 18 % within the state, booked CGST and SGST.
InvoiceGst localGst(double rate = 18) {
  // One stock line carries the whole taxable value, so the HSN table has a single row, 8471,
  // whatever the rate.
  const Json inv = Json::array({Json{{"stock_item_name", "Laptop"}, {"hsn_code", "8471"}, {"gst_rate", rate}, {"amount", 10000.0}}});
  // Each head takes half the rate: at 18, 10000 * 18 / 200 = 900; at 5 it is 250.
  const double half = 10000 * rate / 200;
  // The party's amount is the negative of goods plus both taxes, -11,800 at 18 %, so the four
  // ledger lines sum to zero as a balanced voucher must, and no round-off is left over.
  const Json led = Json::array({Json{{"ledger_name", "Party"}, {"amount", -(10000 + 2 * half)}, {"is_party_ledger", 1}},
                                Json{{"ledger_name", "Sales"}, {"amount", 10000.0}},
                                Json{{"ledger_name", "CGST"}, {"amount", half}},
                                Json{{"ledger_name", "SGST"}, {"amount", half}}});
  return invoice_gst_summary::deriveInvoiceGst(inv, led, Json::object(), Json::object(), 0);
}

// Adds to the shared document fixture a company row and two shortcuts: flat() for the text of a
// PDF from build(), and document() for the full run from a reply.
class TaxInvoiceCases : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    companyRow(Json{{"address", "4 Ring Road"}, {"city", "Surat"}, {"pincode", "395003"}, {"state", "Gujarat"},
                    {"gsttin", "24AAPFU0939F1ZV"}});
  }
  // Goes round the reply altogether: the caller picks voucher, GST figures and profile
  // independently, which lets a test combine states that no single reply would give.
  QString flat(const VoucherDetail& d, const InvoiceGst& gst, InvoiceProfile p, int page = 0) {
    VoucherLedgerPdf ledger(SqlLabDb::instance(), meta);
    return pdf_probe::Probe(TaxInvoicePdf(ledger, clientRoute(cloud)).build(d, gst, p, seller())).flat(page);
  }
  // The reply is taken by value and moved into the cloud before the run, so a caller keeps its own
  // copy and can send it again, as FileNames does. An empty result stands for both a voucher that
  // gets no invoice and a failure; only the log tells them apart.
  std::optional<VlPdfDoc> document(Json reply, const QString& name = QStringLiteral("Velmora Traders")) {
    cloud.reply = std::move(reply);
    VoucherLedgerPdf ledger(SqlLabDb::instance(), meta);
    return run(TaxInvoicePdf(ledger, clientRoute(cloud)).document(QStringLiteral("C1"), name, QStringLiteral("v-sales-1")));
  }
};

// The type is changed in all three places the reply names it, so no leftover sales type can make
// the voucher an invoice. The call list is compared whole: a second request, even a repeated one,
// fails the test.
TEST_F(TaxInvoiceCases, JournalGivesNothingAfterOneCall) {
  Json reply = salesReply();
  reply["voucher"]["voucher_type"] = "Journal";
  reply["voucherTypes"][0]["name"] = "Journal";
  reply["voucherTypes"][0]["reserved_name"] = "Journal";
  EXPECT_FALSE(document(reply).has_value());
  EXPECT_EQ(cloud.calls, QStringList{QStringLiteral("getVoucherDetail")});
}

// "18%" in an amount is text that is not a number. The failure must end as an empty result and a
// log line, not as an exception out of document(). The capture has to exist before the run to see
// that line.
TEST_F(TaxInvoiceCases, FailingReplyGivesNothingAndItsLine) {
  vlog::Capture log;
  Json reply = salesReply();
  reply["inventoryEntries"][0]["amount"] = "18%";
  EXPECT_FALSE(document(reply).has_value());
  EXPECT_TRUE(log.contains(QStringLiteral("TaxInvoicePdf.document failed: "))) << log.lines().join('\n').toStdString();
}

// The figures hang together: 10,000.00 of goods plus 900.00 for each head gives 11,800.00, and the
// annexure's 1,800.00 is the two heads added. The words for both sums are checked too, so a change
// to the fixture's amounts means changing figures and words here.
TEST_F(TaxInvoiceCases, SalesInvoiceFromTheReply) {
  const auto doc = document(salesReply());
  ASSERT_TRUE(doc.has_value());
  EXPECT_EQ(doc->fileName, QStringLiteral("TAX_INVOICE_S-17.pdf"));
  const pdf_probe::Probe probe(doc->bytes);
  EXPECT_EQ(probe.pages(), 1);
  const QString flat = probe.flat();
  EXPECT_TRUE(inOrder(flat, {"TAX INVOICE", "Velmora Traders", "Pin code : 395003", "Invoice No.", "S-17"})) << flat.toStdString();
  EXPECT_TRUE(inOrder(flat, {"Steel Rod", "Bars and rods", "7214", "100 Nos", "100.00", "Nos", "10,000.00"}));
  EXPECT_TRUE(inOrder(flat, {"Output CGST", "900.00", "Output SGST", "900.00", "Total", "11,800.00"}));
  EXPECT_TRUE(inOrder(flat, {"Amount Chargeable (in words)", "Indian Rupee Eleven Thousand Eight Hundred Only"}));
  EXPECT_TRUE(probe.hasLine({"State Tax", "Central Tax"}));
  EXPECT_TRUE(probe.hasLine({"7214", "10,000.00", "9%", "900.00", "9%", "900.00", "1,800.00"}));
  EXPECT_TRUE(inOrder(flat, {"Tax Amount (in words)", "Indian Rupee One Thousand Eight Hundred Only"}));
  EXPECT_TRUE(probe.hasLine({"Company's GST No. : 24AAPFU0939F1ZV"}));
  EXPECT_TRUE(probe.hasLine({"Declaration", "for Velmora Traders"}));
  EXPECT_TRUE(inOrder(flat, {"Authorised Signatory", "This is a Computer Generated Invoice"}));
  // Nothing reads this picture back and the result of save() is ignored, so it has no effect on
  // whether the test passes.
  probe.image(1, 60).save(QString::fromLocal8Bit(qgetenv("VELMORA_TEST_OUTPUT")) + "/tax_invoice_one_page.png");
}

TEST_F(TaxInvoiceCases, ProfilesLabelsAndClosingLines) {
  VoucherDetail d = document_fixture::salesInvoice();
  // One row for each profile, with the labels and closing parts it must show. The flags are
  // expected values in both directions: false means the text must be absent.
  struct Case {
    InvoiceProfile profile;
    VoucherKind kind;
    const char* number;
    const char* reference;
    const char* closing;
    bool annexure;
    bool signatory;
  };
  // In this table the signature and the words "Computer Generated Invoice" go together, for the
  // tax invoice and the credit and debit notes. The purchase record keeps the tax annexure but has
  // no signature; despatch has neither.
  const std::vector<Case> cases{
      {InvoiceProfile::taxInvoice, VoucherKind::salesInvoice, "Invoice No.", "Supplier's Ref", "Computer Generated Invoice", true, true},
      {InvoiceProfile::purchaseRecord, VoucherKind::purchaseInvoice, "Invoice No.", "Supplier's Ref", "Computer Generated Document", true, false},
      {InvoiceProfile::creditNote, VoucherKind::creditNote, "Credit Note No.", "Reference", "Computer Generated Invoice", true, true},
      {InvoiceProfile::debitNote, VoucherKind::debitNote, "Debit Note No.", "Reference", "Computer Generated Invoice", true, true},
      {InvoiceProfile::despatch, VoucherKind::deliveryNote, "Voucher No.", "Reference", "Computer Generated Document", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // The kind must follow the profile, because build() receives them separately: the voucher
    // brings one and the argument the other.
    d.kind = c.kind;
    const QString text = flat(d, localGst(), c.profile);
    EXPECT_TRUE(inOrder(text, {c.number, c.reference})) << text.toStdString();
    EXPECT_TRUE(text.contains(c.closing));
    EXPECT_EQ(text.contains("Tax Amount (in words)"), c.annexure);
    EXPECT_EQ(text.contains("Authorised Signatory"), c.signatory);
    EXPECT_EQ(text.contains("Recorded from the supplier's document"), c.profile == InvoiceProfile::purchaseRecord);
  }
}

// Follows the left-hand blocks as parties are added. The first, with an empty name, is the
// seller's and is there even with no parties.
TEST_F(TaxInvoiceCases, LeftBlocksAndParticularsSplit) {
  VoucherDetail d = document_fixture::salesInvoice();
  d.parties.clear();
  EXPECT_EQ(TaxInvoicePdf::leftBlocks(d).size(), 1);
  QString text = flat(d, localGst(), InvoiceProfile::taxInvoice);
  EXPECT_TRUE(inOrder(text, {"e-Way Bill No.", "Terms of Delivery"})) << text.toStdString();
  d.parties = {VoucherParty{QStringLiteral("Bill To · Buyer"), QStringLiteral("Sharma Stores")}};
  EXPECT_EQ(TaxInvoicePdf::leftBlocks(d), (QStringList{QString(), QStringLiteral("Buyer")}));
  // The consignee is added after the buyer but must come out before it, so the order of the blocks
  // does not come from the order of d.parties. Names lose the part before the dot: "Ship To ·
  // Consignee" gives "Consignee".
  d.parties << VoucherParty{QStringLiteral("Ship To · Consignee"), QStringLiteral("Sharma Depot")};
  d.parties.last().country = QStringLiteral("Nepal");
  d.parties.last().state = QStringLiteral("Gujarat");
  d.parties.last().stateCode = QStringLiteral("24");
  EXPECT_EQ(TaxInvoicePdf::leftBlocks(d), (QStringList{QString(), QStringLiteral("Consignee"), QStringLiteral("Buyer")}));
  VoucherLedgerPdf ledger(SqlLabDb::instance(), meta);
  const pdf_probe::Probe probe(TaxInvoicePdf(ledger, clientRoute(cloud)).build(d, localGst(), InvoiceProfile::taxInvoice, seller()));
  // seller beside particulars 1 to 4, consignee beside 5 to 7, buyer beside the terms of delivery
  EXPECT_TRUE(probe.hasLine({"Velmora Traders", "Invoice No."}));
  // Read down the page, the particulars must keep their order even though they are spread beside
  // three different blocks on the left.
  EXPECT_TRUE(inOrder(probe.flat(), {"Invoice No.", "Buyers Order No.", "Despatch Doc No.", "e-Way Bill No.", "Terms of Delivery"}));
  EXPECT_TRUE(probe.hasLine({"Consignee", "Despatch Doc No."}));
  EXPECT_TRUE(probe.hasLine({"Buyer", "Terms of Delivery"}));
  EXPECT_TRUE(probe.hasLine({"State Name : Gujarat, Code : 24"}));
  EXPECT_TRUE(probe.hasLine({"Country : Nepal"}));
}

TEST(TaxInvoiceTexts, SharesRatesUnitsPinsDates) {
  VoucherDetail d;
  d.items = {VoucherItem{}};
  // A single blank item leaves no quantity, rate or unit to show, and those columns are missing
  // from the expected list.
  const QStringList cols = TaxInvoicePdf::goodsColumns(d, false);
  EXPECT_EQ(cols, (QStringList{"Sr No.", "Description of Goods/Services", "HSN/SAC", "Disc. %", "Amount"}));
  const QList<double> fr = TaxInvoicePdf::goodsFractions(cols);
  // The shares of the remaining columns add up to 1 (0.08 + 0.4 + 0.18 + 0.12 + 0.22), so the
  // table still fills its width with columns left out.
  const QList<double> want{0.08, 0.4, 0.18, 0.12, 0.22};
  ASSERT_EQ(fr.size(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(fr[i], want[i], 1e-9);

  struct Line {
    const char* rate;
    const char* unit;
    const char* qty;
    const char* rateOut;
    const char* unitOut;
  };
  // A rate may carry its unit after a slash. More than two decimals are brought to two (12.34567
  // gives 12.35), while fewer stay as written (99.5, 5) and commas are kept. With nothing after
  // the slash the unit comes from the item's own unit, "Box", or from the words in the quantity,
  // "12 Nos".
  for (const Line& l : std::vector<Line>{{"99.5/Kg", "", "", "99.5", "Kg"},
                                         {"12.34567", "", "", "12.35", ""},
                                         {"1250.000/Nos", "", "", "1250.00", "Nos"},
                                         {"1,250.00/Nos", "", "", "1,250.00", "Nos"},
                                         {"5", "", "12 Nos", "5", "Nos"},
                                         {"5/", "Box", "2", "5", "Box"}}) {
    VoucherItem it;
    it.rate = QString::fromUtf8(l.rate);
    it.unit = QString::fromUtf8(l.unit);
    it.qty = QString::fromUtf8(l.qty);
    EXPECT_EQ(TaxInvoicePdf::rateOf(it), QString::fromUtf8(l.rateOut)) << l.rate;
    EXPECT_EQ(TaxInvoicePdf::unitOf(it), QString::fromUtf8(l.unitOut)) << l.rate;
  }
  // A pin is six digits standing alone: the seven of 1234567 hold none, and of two pins the last
  // wins.
  EXPECT_EQ(TaxInvoicePdf::pinOf("Ring Road, Surat 395003, Gujarat"), QStringLiteral("395003"));
  EXPECT_EQ(TaxInvoicePdf::pinOf("Plot 1234567"), std::nullopt);
  EXPECT_EQ(TaxInvoicePdf::pinOf("411001 then 395003"), QStringLiteral("395003"));
  EXPECT_EQ(TaxInvoicePdf::shortDate("05-Apr-2024"), QStringLiteral("05 Apr 24"));
  EXPECT_EQ(TaxInvoicePdf::shortDate("5-Apr-2024"), QStringLiteral("05 Apr 24"));
  // A date in another form passes through unchanged, while a blank one gives no value at all.
  EXPECT_EQ(TaxInvoicePdf::shortDate("2024-04-05"), QStringLiteral("2024-04-05"));
  EXPECT_EQ(TaxInvoicePdf::shortDate("  "), std::nullopt);
  // Negative sums stand in brackets, digits are grouped the Indian way (three, then twos), and a
  // value that is not finite prints as a dash.
  EXPECT_EQ(TaxInvoicePdf::money(-1234.5), QStringLiteral("(1,234.50)"));
  EXPECT_EQ(TaxInvoicePdf::money(12345678), QStringLiteral("1,23,45,678.00"));
  EXPECT_EQ(TaxInvoicePdf::money(INFINITY), QStringLiteral("—"));
  EXPECT_EQ(TaxInvoicePdf::pct(18), QStringLiteral("18%"));
  EXPECT_EQ(TaxInvoicePdf::pct(2.5), QStringLiteral("2.50%"));
  EXPECT_EQ(TaxInvoicePdf::pct(std::nullopt), QString());
  EXPECT_EQ(TaxInvoicePdf::unreadLines(Json{{"ledgerEntries", Json::array({Json{{"amount", "12,50"}}, Json{{"amount", ""}},
                                                                           Json::object(), 5})}}),
            2);
}

// The round-off row is what the party total has beyond goods and tax: 11,800.40 - 10,000 - 1,800 =
// 0.40. The Total row takes its text from the highlighted summary cell, not from partyTotal.
TEST(TaxInvoiceTexts, FootRowsInOrderWithRoundOff) {
  VoucherDetail d;
  d.itemsTotal = QStringLiteral("10,000.00");
  d.summary = {{QStringLiteral("Total (₹)"), QStringLiteral("11,800.40"), true}};
  InvoiceGst g;
  g.taxableValue = 10000;
  g.totalTax = 1800;
  g.partyTotal = 11800.40;
  g.bookedLegs = {{GstHead::central, QStringLiteral("CGST"), 900, 9}, {GstHead::state, QStringLiteral("SGST"), 900, 9}};
  using Rows = QList<std::pair<QString, QString>>;
  EXPECT_EQ(TaxInvoicePdf::footRows(d, g),
            (Rows{{"Total of lines", "10,000.00"}, {"CGST", "900.00"}, {"SGST", "900.00"},
                  {"Other ledgers & round-off", "0.40"}, {"Total", "11,800.40"}}));
  // 11,799.60 falls 0.40 short, so the same row turns negative and is shown in brackets. Index 3
  // is that row, after the lines' total and two tax legs.
  g.partyTotal = 11799.60;
  EXPECT_EQ(TaxInvoicePdf::footRows(d, g)[3], (std::pair<QString, QString>{"Other ledgers & round-off", "(0.40)"}));
  g.partyTotal = 11800.004;
  EXPECT_EQ(TaxInvoicePdf::footRows(d, g).size(), 4);  // 0.004 is no round-off
  // no legs, a highlighted cell, no party total: only Total with the cell's text
  g = InvoiceGst{};
  // With nothing between them, the lines' total is dropped in favour of Total; once the summary is
  // cleared as well, it comes back as the only row.
  EXPECT_EQ(TaxInvoicePdf::footRows(d, g), (Rows{{"Total", "11,800.40"}}));
  d.summary.clear();
  EXPECT_EQ(TaxInvoicePdf::footRows(d, g), (Rows{{"Total of lines", "10,000.00"}}));
}

// Checks the annexure in its two shapes: by HSN code with half the rate under each head (18 as 9%
// twice, 5 as 2.50% twice), and by booked ledger when the HSN rows can't be used.
TEST_F(TaxInvoiceCases, AnnexureRatesHeadsAndBookedTable) {
  const VoucherDetail d = document_fixture::salesInvoice();
  VoucherLedgerPdf ledger(SqlLabDb::instance(), meta);
  auto probeOf = [&](const InvoiceGst& g) {
    return std::make_unique<pdf_probe::Probe>(TaxInvoicePdf(ledger, clientRoute(cloud)).build(d, g, InvoiceProfile::taxInvoice, seller()));
  };
  EXPECT_TRUE(probeOf(localGst(18))->hasLine({"8471", "10,000.00", "9%", "900.00", "9%", "900.00", "1,800.00"}));
  EXPECT_TRUE(probeOf(localGst(5))->hasLine({"8471", "10,000.00", "2.50%", "250.00", "2.50%", "250.00", "500.00"}));
  QString text;
  InvoiceGst ut = localGst();
  // Changing the head of the second leg is enough to retitle its column; the amounts stay the
  // same.
  ut.bookedLegs[1].head = GstHead::unionTerritory;
  EXPECT_TRUE(flat(d, ut, InvoiceProfile::taxInvoice).contains("UT Tax"));
  InvoiceGst booked = localGst();
  // Marked as not reconciled and left without HSN rows, the annexure must fall back to the tax
  // ledgers as booked, totalling 900 + 900. The missing "Central Tax" heading below shows that the
  // HSN table is gone, not merely joined by another.
  booked.hsnReconciled = false;
  booked.hsnRows.clear();
  const auto bookedProbe = probeOf(booked);
  EXPECT_TRUE(bookedProbe->hasLine({"Tax", "Amount (Rs)"}));
  EXPECT_TRUE(bookedProbe->hasLine({"CGST", "900.00"}));
  EXPECT_TRUE(bookedProbe->hasLine({"Total", "1,800.00"}));
  EXPECT_FALSE(bookedProbe->flat().contains("Central Tax"));
  EXPECT_FALSE(bookedProbe->hasLine({"Tax", "Rate", "Amount (Rs)"}));  // no leg has a rate: Tax and Amount only
  EXPECT_FALSE(flat(d, booked, InvoiceProfile::despatch).contains("Amount (Rs)"));  // a delivery note has no annexure
}

TEST_F(TaxInvoiceCases, SixtyLinesFlowOverPagesWithTheIdentityOnEach) {
  // Must come before build(), since the sample notice and the footer line checked below depend on
  // it.
  markSample();
  VoucherDetail d = document_fixture::salesInvoice();
  // Starts at 2 because the fixture's first item stays as it is; the copies are named Item 2 to
  // Item 60. The GST figures still describe one line, which doesn't matter here, as only the flow
  // over pages is checked.
  for (int i = 2; i <= 60; ++i) {
    VoucherItem item = d.items.first();
    item.name = QStringLiteral("Item %1").arg(i);
    d.items << item;
  }
  VoucherLedgerPdf ledger(SqlLabDb::instance(), meta);
  const pdf_probe::Probe probe(TaxInvoicePdf(ledger, clientRoute(cloud)).build(d, localGst(), InvoiceProfile::taxInvoice, seller()));
  const int pages = probe.pages();
  // ASSERT, because page 2 is drawn at the end and must exist.
  ASSERT_GE(pages, 2);
  int seen = 0;
  for (int page = 1; page <= pages; ++page) {
    const QString text = probe.flat(page);
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << page;
    EXPECT_TRUE(text.contains("TAX INVOICE")) << page;
    EXPECT_TRUE(probe.hasLine({"Velmora Traders", "Invoice No."}, page)) << page;
    EXPECT_EQ(text.contains("Generated from the built-in sample company"), page == 1) << page;
    EXPECT_TRUE(text.contains("SAMPLE DATA")) << page;  // the footer line on every page
    // The space after the number keeps "Item 2" from matching "Item 20". Hits are added over all
    // pages, so a lost item lowers the sum and one printed on two pages raises it; 59 copies must
    // give 59.
    for (int i = 2; i <= 60; ++i) seen += text.contains(QStringLiteral("Item %1 ").arg(i)) ? 1 : 0;
  }
  EXPECT_EQ(seen, 59);
  EXPECT_TRUE(probe.flat(pages).contains("This is a Computer Generated Invoice"));
  probe.image(1, 60).save(QString::fromLocal8Bit(qgetenv("VELMORA_TEST_OUTPUT")) + "/tax_invoice_flow_1.png");
  probe.image(2, 60).save(QString::fromLocal8Bit(qgetenv("VELMORA_TEST_OUTPUT")) + "/tax_invoice_flow_2.png");
}

// The pair is the small line above the title and the title itself. One voucher goes through all
// states, so each change is undone before the next; otherwise an earlier state could decide a
// later heading.
TEST(TaxInvoiceTexts, HeadingsByStateAndProfile) {
  VoucherDetail d = document_fixture::salesInvoice();
  using Pair = std::pair<QString, QString>;
  EXPECT_EQ(TaxInvoicePdf::heading(d, InvoiceProfile::taxInvoice), (Pair{QString(), "TAX INVOICE"}));
  d.isInvoice = false;  // not marked an invoice: titled as its voucher record
  EXPECT_EQ(TaxInvoicePdf::heading(d, InvoiceProfile::taxInvoice), (Pair{"Voucher record", "Sales Invoice"}));
  EXPECT_FALSE(TaxInvoicePdf::weIssue(d, InvoiceProfile::taxInvoice));
  d.isInvoice = true;
  // Cancellation outranks the invoice mark: isInvoice is true again here, yet the title says the
  // paper is not a valid tax invoice.
  d.reason = VoucherReasonCallout{QStringLiteral("Cancelled"), QStringLiteral("Tally marks it cancelled.")};
  EXPECT_EQ(TaxInvoicePdf::heading(d, InvoiceProfile::taxInvoice),
            (Pair{"Not part of the accounts", "Voucher record — not a valid tax invoice"}));
  d.reason.reset();
  d.kind = VoucherKind::purchaseInvoice;
  EXPECT_EQ(TaxInvoicePdf::heading(d, InvoiceProfile::purchaseRecord).first,
            QStringLiteral("Recorded from the supplier's document"));
}

// The characters / : * in the voucher number each become an underscore, as does a space. An empty
// name falls back to "invoice", and 90 letters are cut to 70. The sample mark is set between the
// two runs, so the same reply shows the name without and with its prefix.
TEST_F(TaxInvoiceCases, FileNames) {
  Json reply = salesReply();
  reply["voucher"]["voucher_number"] = "A/B:C*1";
  EXPECT_EQ(document(reply)->fileName, QStringLiteral("TAX_INVOICE_A_B_C_1.pdf"));
  markSample();
  EXPECT_EQ(document(reply)->fileName, QStringLiteral("SAMPLE_TAX_INVOICE_A_B_C_1.pdf"));
  EXPECT_EQ(TaxInvoicePdf::fileSafe(QStringLiteral("TAX INVOICE_")), QStringLiteral("TAX_INVOICE_"));
  EXPECT_EQ(TaxInvoicePdf::fileSafe(QString()), QStringLiteral("invoice"));
  EXPECT_EQ(TaxInvoicePdf::fileSafe(QStringLiteral("x").repeated(90)).size(), 70);
}

}  // namespace tax_invoice_test
