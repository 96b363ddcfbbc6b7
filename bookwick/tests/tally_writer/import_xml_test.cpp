/*
 * Checks the XML that the voucher, sales and master writers produce for Tally. Fixed payloads are
 * built by a few functions and compared byte for byte with stored files, and other tests start
 * from the same payloads and alter one thing, so a change to a payload reaches well beyond the
 * stored files. Random texts and figures are read back with pugixml and must return unchanged or
 * be refused with an error. The figures are compared as whole paise and thousandths, which keeps
 * the test's own sums exact.
 */
#include "core/errors.h"
#include "core/log.h"
#include "services/tally_writer/sales_invoice_xml.h"
#include "services/tally_writer/tally_import_xml.h"
#include "services/tally_writer/tally_master_writer_service.h"
#include "services/tally_writer/tally_voucher_writer_service.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>

namespace import_xml_test {

using namespace tally_writer;
using namespace tally_writer::xml_parts;

// The expected texts live beside this file; VELMORA_UPDATE_GOLDEN=1 rewrites them (then read them by eye).
QString goldenPath(const char* name) {
  // The folder is a string literal set by the build, joined to the slash at compile time.
  return QStringLiteral(VELMORA_TALLY_WRITER_GOLDEN "/") + QString::fromLatin1(name);
}

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function, so
// the caller goes on to its next file. Both sides are compared as raw UTF-8 bytes, so a changed
// line ending counts as a difference.
void expectGolden(const QString& text, const char* name) {
  QFile f(goldenPath(name));
  if (qEnvironmentVariableIntValue("VELMORA_UPDATE_GOLDEN") == 1) {
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    // Nothing is compared when rewriting, so a run with the variable set says nothing about
    // correctness.
    return;
  }
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  EXPECT_EQ(text.toUtf8(), f.readAll()) << name;
}

// The amount is given without a sign and the side is carried by isDebit; the writer puts the sign
// into the XML.
LedgerEntry line(const char* ledger, bool debit, double amount) {
  LedgerEntry e;
  e.ledgerName = QString::fromUtf8(ledger);
  e.isDebit = debit;
  e.amount = amount;
  return e;
}

// A sale that balances: 10 at 100 makes 1000 of goods, two tax lines of 90 bring it to 1180, and
// the party is debited with 1180. The double spaces in the party and item names are deliberate,
// since names have to keep them while the narration is folded.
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
  // The control character in front is a marker that must not reach the XML; the overseas test
  // expects plain "Regular" from this value.
  p.gstRegistrationType = QStringLiteral("\u0004 Regular");
  s.party = p;
  return s;
}

// The batches must add up to their item: quantities 1 and 0.500 make 1.5, amounts 5 and 2.5 make
// 7.5. The build is refused otherwise, which the bad batch test brings about by changing one
// amount.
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

// Holds the values that set off the warnings: no company GSTIN beside e-way details, a 30th of
// February, a date with dashes and an unknown bank transaction type. Correcting any of them would
// break the test of the warning lines.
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
  // The two allocations, 300 and 200, make up the bank line of 500. The first type has odd case
  // and spacing but is a known one, so only the second is warned about.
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
  // An eighth is exact in binary, so this amount is a true tie between two paise values and shows
  // how the writer rounds. By the rule tested on amountText, 0.125 becomes 0.13.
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
  // Looks only for the presence of each line, so neither their order nor a further line makes the
  // test fail.
  for (const QString& e : expected) EXPECT_TRUE(lines.contains(e)) << e.toStdString();
  // Cleared so that the next check sees only what the ordinary sale logs, which must be nothing.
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
  // Ties go away from zero, as 0.125 and -0.125 show. 2.675 is no tie, because the nearest double
  // lies just below it, hence 2.67. A negative zero keeps its sign in the text.
  for (const Amount& a : {Amount{0.125, "0.13"}, Amount{-0.125, "-0.13"}, Amount{-0.0, "-0.00"}, Amount{1180, "1180.00"},
                          Amount{2.675, "2.67"}, Amount{0, "0.00"}})
    EXPECT_EQ(amountText(a.value), QString::fromLatin1(a.text)) << a.value;
  // A whole quantity is written without decimals, any other with three.
  EXPECT_EQ(quantityText(5), QStringLiteral("5"));
  EXPECT_EQ(quantityText(2.5), QStringLiteral("2.500"));
  EXPECT_EQ(tallyDate(QStringLiteral(" 20240229 ")), QStringLiteral("20240229"));
  EXPECT_EQ(tallyDate(QStringLiteral("00000229")), QStringLiteral("00000229"));  // year 0 is a leap year
  EXPECT_EQ(tallyDate(QStringLiteral("20230229")), std::nullopt);
  EXPECT_EQ(tallyDate(QStringLiteral("20241301")), std::nullopt);
  // Case and spacing are ignored when looking up the type, but the result is in Tally's own
  // spelling.
  EXPECT_EQ(tallyTransactionType(QStringLiteral(" cheque/dd ")), QStringLiteral("Cheque/DD"));
  EXPECT_EQ(tallyTransactionType(QStringLiteral("E-FUND   transfer")), QStringLiteral("e-Fund Transfer"));
  // The same word is accepted without the marker in front and rejected with it, so the marker has
  // to be noticed before it is stripped.
  EXPECT_EQ(gstRegistrationEnum(QStringLiteral("\u0004 Unknown")), std::nullopt);
  EXPECT_EQ(gstRegistrationEnum(QStringLiteral("Unknown")), QStringLiteral("Unknown"));
  // The marker may also arrive as a written-out character reference, hexadecimal or decimal, with
  // leading zeros and more than once.
  EXPECT_EQ(gstRegistrationEnum(QStringLiteral("&#x04; &#0004;Composition")), QStringLiteral("Composition"));
  EXPECT_EQ(gstRegistrationEnum(QStringLiteral("&#4;")), std::nullopt);
  EXPECT_FALSE(isOverseas(QStringLiteral("BHARAT")));
  EXPECT_FALSE(isOverseas(QStringLiteral(" In ")));
  EXPECT_TRUE(isOverseas(QStringLiteral("Nepal")));
  // The PAN is the ten characters after the two-digit state code. The second text has 11
  // characters, one fewer than the 12 needed, so it gives nothing.
  EXPECT_EQ(panFromGstin(QStringLiteral("29ABCDE1234F1Z5")), QStringLiteral("ABCDE1234F"));
  EXPECT_EQ(panFromGstin(QStringLiteral("29ABCDE1234")), std::nullopt);
  // Only a bracketed part at the end is cut off. In the second name the bracket stands at the
  // front and stays, and just the outer space goes.
  EXPECT_EQ(shortCompanyName(QStringLiteral("Velmora Traders (2024-25)")), QStringLiteral("Velmora Traders"));
  EXPECT_EQ(shortCompanyName(QStringLiteral(" (x) Co")), QStringLiteral("(x) Co"));
}

TEST(ImportXmlGolden, OverseasPartyHasNoRegistrationType) {
  SalesVoucherPayload s = sale();
  // Needs the party details that sale() fills in. Any country that isOverseas accepts drops the
  // element; "in" below is India whatever its case.
  s.party->countryOfResidence = QStringLiteral("Nepal");
  EXPECT_FALSE(buildSalesEnvelope(s).contains(QStringLiteral("<GSTREGISTRATIONTYPE>")));
  s.party->countryOfResidence = QStringLiteral("in");
  EXPECT_TRUE(buildSalesEnvelope(s).contains(QStringLiteral("<GSTREGISTRATIONTYPE>Regular</GSTREGISTRATIONTYPE>")));
}

TEST(ImportXmlGolden, PrinterEscapesAndKeepsIdentityNames) {
  XmlElement root(QStringLiteral("R"));
  // In an attribute the line feed and tab are written as references, because an XML reader would
  // otherwise turn them into spaces.
  root.attr(QStringLiteral("A"), QStringLiteral("x\"&<\n\t\u0004>"));
  // An ordinary text is trimmed and each run of white space becomes one space. The null character
  // at the end has no form in XML and is dropped, and the spaces around it go with the trimming.
  root.text(QStringLiteral("NARRATION"), QStringLiteral(" a  b\n c ]]> & <x> \"q\" \u0004\u0085x\u0000 "));
  // A ledger name keeps its outer and double spaces, since Tally matches on the exact name; only
  // the null character is lost.
  root.text(QStringLiteral("LEDGERNAME"), QStringLiteral("  Two  Spaces  \u0000"));
  // A blank text still gives an opening and a closing tag, while a child without any content is
  // written as one self-closing tag.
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
  // The batch amounts now make 5 + 2.4 = 7.4 against an item of 7.5.
  s.items[0].batchAllocations[1].amount = QStringLiteral("2.4");
  try {
    (void)buildSalesEnvelope(s);
    FAIL() << "built";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), QStringLiteral("Batch quantities and amounts must match the item line."));
  }
}

// ---- texts and figures read back by an XML reader -----------------------------------------------

struct Parsed {
  pugi::xml_document doc;
  // Parses the bytes as the writer would send them. A parse error is recorded but does not stop
  // the test, as a constructor cannot use ASSERT.
  explicit Parsed(const QString& xml) {
    const QByteArray utf8 = xml.toUtf8();
    const pugi::xml_parse_result r = doc.load_buffer(utf8.constData(), static_cast<size_t>(utf8.size()));
    EXPECT_TRUE(r) << r.description();
  }
  // Every text of elements of that name, in document order.
  QStringList texts(const char* name) const {
    // The name goes into an XPath after "//", so a path such as "VOUCHER/DATE" works too. An
    // element without text adds an empty string, which lets callers tell an empty element from an
    // absent one.
    QStringList out;
    for (const pugi::xpath_node& n : doc.select_nodes((std::string("//") + name).c_str()))
      out << QString::fromUtf8(n.node().child_value());
    return out;
  }
  // Reads the first such element in the document; a missing element or attribute gives an empty
  // text.
  QString attribute(const char* element, const char* name) const {
    return QString::fromUtf8(doc.select_node((std::string("//") + element).c_str()).node().attribute(name).value());
  }
  int elements() const {
    // Walks the tree without recursion: down to the first child, else on to the next sibling, else
    // up until an ancestor has one. Climbing past the root ends the loop. Only elements are
    // counted, so a root with two children that hold text gives 3.
    int n = 0;
    for (pugi::xml_node at = doc.first_child(); at;) {
      n += at.type() == pugi::node_element;
      if (at.first_child()) {
        at = at.first_child();
        continue;
      }
      while (at && !at.next_sibling()) at = at.parent();
      if (at) at = at.next_sibling();
    }
    return n;
  }
};

// XML's own special characters, every control character, white space of several kinds, a pair outside the
// BMP, a combining mark, Devanagari and the rupee sign; now and then a lone surrogate or U+FFFF.
QString randomText(std::mt19937& rng, int longest) {
  static const QStringList pieces = [] {
    QStringList p = {QStringLiteral("&"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("\""),
                     QStringLiteral("'"), QStringLiteral("]]>"), QStringLiteral("]]"), QStringLiteral(" "),
                     QStringLiteral("  "), QStringLiteral("\r\n"), QStringLiteral("&amp;"), QStringLiteral("<X/>"),
                     QStringLiteral("\u00a0"), QStringLiteral("\u0085"), QStringLiteral("\U0001F600"),
                     QStringLiteral("e\u0301"), QStringLiteral("\u0915\u094D\u0937"), QStringLiteral("\u20B9"),
                     QStringLiteral("Ravi"), QStringLiteral("7"), QStringLiteral("\u007f"), QStringLiteral("\u009f")};
    // Starts at 1 because the printer drops the null character, and a text holding one could not
    // read back as given.
    for (char16_t c = 1; c < 0x20; ++c) p << QString(QChar(c));
    return p;
  }();
  // Each rare case comes up once in 61 draws on average, so most texts can be written and the
  // refusals are still met.
  std::uniform_int_distribution<int> length(0, longest), piece(0, int(pieces.size()) - 1), rare(0, 60);
  QString t;
  for (int n = length(rng); n > 0; --n) t += pieces[piece(rng)];
  // Wherever this half lands, one is left without a partner: inside an emoji it takes over the low
  // half, and the emoji's own high half is then alone.
  if (rare(rng) == 0) t.insert(t.size() / 2, QChar(char16_t(0xD83D)));
  if (rare(rng) == 0) t += QChar(char16_t(0xFFFF));
  return t;
}

// The test's own statement of what the writers must accept. A surrogate pair is stepped over as
// one character; a lone half, U+FFFE or U+FFFF makes the text unfit for XML. Control characters
// pass, because the printer writes them as references.
bool carriable(const QString& t) {
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c.isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate())
      ++i;
    else if (c.isSurrogate() || c.unicode() >= 0xFFFE)
      return false;
  }
  return true;
}

// What the master writer's name check lets through: no C0 control but tab, line feed and carriage return.
bool nameCheckPasses(const QString& t) {
  for (const QChar c : t)
    if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') return false;
  return carriable(t);
}

// Either the text is refused with a RefusalError naming the problem, or the reader reads back exactly
// what was given: as given in the names Tally matches, trimmed and folded in the rest.
TEST(ImportXmlRoundTrip, RandomTextsReadBackAsGivenOrAreRefused) {
  vlog::Capture log;
  // A fixed seed makes a failing round come up again on the next run.
  std::mt19937 rng(20250401);
  for (int round = 0; round < 400; ++round) {
    // The first round is a long text in which each character needs escaping: 10000 ampersands grow
    // to 50000 characters. The carriage return and the space at its end would be lost by a writer
    // that left them bare or trimmed names.
    const QString t = round == 0 ? QString(10000, u'&') + QStringLiteral("\r\u20B9 ") : randomText(rng, 12);
    // Percent-encoded so that control characters and broken pairs stay readable in the failure
    // message, and cut to 200 characters for the first round's sake.
    SCOPED_TRACE(QString::fromLatin1(t.left(200).toUtf8().toPercentEncoding()).toStdString());
    // The same text with every character that is not white space made a letter: blank where it is blank,
    // so the writers leave out the same elements, and a text that added or closed one shows.
    QString plain = t;
    for (QChar& c : plain)
      if (!c.isSpace()) c = u'x';
    // Text that slipped through unescaped, such as a piece that looks like a tag, would add an
    // element and make the two counts differ.
    const auto sameShape = [](const QString& written, const QString& plainXml) {
      EXPECT_EQ(Parsed(written).elements(), Parsed(plainXml).elements()) << "the text changed the document's shape";
    };

    VoucherPayload v = payment();
    const auto fillVoucher = [](VoucherPayload& p, const QString& x) {
      // emplace() fills the optional with an empty text and returns a reference to it, so the
      // whole chain assigns plain strings.
      p.companyName = p.voucherTypeName = p.partyLedgerName.emplace() = x;
      // The letter in front keeps these fields from being blank, so their elements are written
      // whatever the random text is. The space after it lets leading white space in the text show
      // the folding.
      p.voucherNumber = p.narration = p.reference = QStringLiteral("N ") + x;
      p.ledgerEntries[0].ledgerName = x;
      p.ledgerEntries[0].billAllocations[0].name = x;
      p.ledgerEntries[1].bankAllocations[0].instrumentNumber = QStringLiteral("I ") + x;
    };
    fillVoucher(v, t);
    SalesVoucherPayload s = sale();
    const auto fillSale = [](SalesVoucherPayload& p, const QString& x) {
      p.partyLedgerName = p.items[0].stockItemName = p.items[0].godownName = x;
      p.partyGstin = QStringLiteral("G ") + x;
      p.party->buyerAddress = {QStringLiteral("A ") + x};
      p.party->consigneeName = QStringLiteral("C ") + x;
      p.items[0].unit = QStringLiteral("U") + x;
    };
    fillSale(s, t);
    QueueNewMaster m;
    m.kind = QStringLiteral("ledger");
    m.name = t;
    m.parent = QStringLiteral("P ") + t;

    // All three writers have to refuse such a text; there is no document to read back, so the
    // round ends here.
    if (!carriable(t)) {
      EXPECT_THROW(TallyVoucherWriterService::buildEnvelope(v), RefusalError);
      EXPECT_THROW(buildSalesEnvelope(s), RefusalError);
      EXPECT_THROW(TallyMasterWriterService::buildCreateXml(QStringLiteral("K"), m), RefusalError);
      continue;
    }
    const QString voucherXml = TallyVoucherWriterService::buildEnvelope(v);
    VoucherPayload plainVoucher = payment();
    fillVoucher(plainVoucher, plain);
    sameShape(voucherXml, TallyVoucherWriterService::buildEnvelope(plainVoucher));
    const Parsed pv(voucherXml);
    EXPECT_EQ(pv.texts("SVCURRENTCOMPANY"), QStringList{t});
    EXPECT_EQ(pv.texts("VOUCHERTYPENAME"), QStringList{t});
    EXPECT_EQ(pv.attribute("VOUCHER", "VCHTYPE"), t);
    // An empty party name leaves the element out of the accounting voucher, whereas the other
    // names are written even when empty.
    EXPECT_EQ(pv.texts("PARTYLEDGERNAME"), t.isEmpty() ? QStringList() : QStringList{t});
    EXPECT_EQ(pv.texts("LEDGERNAME").value(0), t);
    EXPECT_EQ(pv.texts("NAME"), QStringList{t});
    // The expected value uses the writer's own folding, so these lines test the escaping. What the
    // folding itself does is fixed by the printer test above.
    const QString n = XmlElement::normalised(QStringLiteral("N ") + t);
    EXPECT_EQ(pv.texts("VOUCHERNUMBER"), QStringList{n});
    EXPECT_EQ(pv.texts("NARRATION"), QStringList{n});
    EXPECT_EQ(pv.texts("REFERENCE"), QStringList{n});
    EXPECT_EQ(pv.texts("INSTRUMENTNUMBER"), QStringList{XmlElement::normalised(QStringLiteral("I ") + t)});

    const QString saleXml = buildSalesEnvelope(s);
    SalesVoucherPayload plainSale = sale();
    fillSale(plainSale, plain);
    sameShape(saleXml, buildSalesEnvelope(plainSale));
    const Parsed ps(saleXml);
    EXPECT_EQ(ps.texts("PARTYLEDGERNAME"), QStringList{t});
    EXPECT_EQ(ps.texts("STOCKITEMNAME"), QStringList{t});
    EXPECT_EQ(ps.texts("GODOWNNAME"), QStringList{t});
    EXPECT_EQ(ps.texts("PARTYGSTIN"), QStringList{XmlElement::normalised(QStringLiteral("G ") + t)});
    EXPECT_EQ(ps.texts("BASICBUYERADDRESS"), QStringList{XmlElement::normalised(QStringLiteral("A ") + t)});
    EXPECT_EQ(ps.texts("CONSIGNEENAME"), QStringList{XmlElement::normalised(QStringLiteral("C ") + t)});
    // The quantity and unit are one text and are folded together: ten of unit "U" reads "10 U".
    EXPECT_EQ(ps.texts("ACTUALQTY").value(0), XmlElement::normalised(QStringLiteral("10 U") + t));

    // A new master is held to a stricter rule than a voucher: a control character such as U+0001
    // is written as a reference there but refused here.
    if (!nameCheckPasses(t)) {
      EXPECT_THROW(TallyMasterWriterService::buildCreateXml(QStringLiteral("K"), m), RefusalError);
      continue;
    }
    const Parsed pm(TallyMasterWriterService::buildCreateXml(QStringLiteral("K"), m));
    EXPECT_EQ(pm.attribute("LEDGER", "NAME"), t);
    EXPECT_EQ(pm.texts("NAME"), QStringList{t});
    // The parent is folded although the master's own name is kept exactly.
    EXPECT_EQ(pm.texts("PARENT"), QStringList{XmlElement::normalised(QStringLiteral("P ") + t)});
  }
}

// A written amount as a whole number of paise; fails the test for any other shape ("1e+07", "-0.00", "NaN").
qint64 paiseOf(const QString& text) {
  // Demands two decimals and no needless leading zero, then drops the point: "1180.00" becomes
  // 118000 and "-0.05" becomes -5.
  static const QRegularExpression shape(QStringLiteral("^-?(0|[1-9][0-9]*)\\.[0-9]{2}$"));
  EXPECT_TRUE(shape.match(text).hasMatch()) << text.toStdString();
  // The pattern above would let a negative zero through, so it is ruled out separately.
  EXPECT_NE(text, QStringLiteral("-0.00"));
  return QString(text).remove(u'.').toLongLong();
}

// Takes the figure before the unit and returns thousandths: "2.500 Nos" gives 2500, and "5 Nos",
// having no decimals, gives 5 times 1000.
qint64 milliOf(const QString& quantity) {
  const QString figure = quantity.section(u' ', 0, 0);
  static const QRegularExpression shape(QStringLiteral("^(0|[1-9][0-9]*)(\\.[0-9]{3})?$"));
  EXPECT_TRUE(shape.match(figure).hasMatch()) << quantity.toStdString();
  return figure.contains(u'.') ? QString(figure).remove(u'.').toLongLong() : figure.toLongLong() * 1000;
}

// `total` paise in `parts` positive amounts.
std::vector<qint64> split(std::mt19937& rng, qint64 total, int parts) {
  // Picks different cutting points between 0 and the total, and the gaps between them are the
  // parts. A total of 100 cut at 30 and 75 gives 30, 45 and 25. As no point repeats, no part is
  // zero. The total must be at least the number of parts or the loop would never end; callers use
  // 100 or more for at most 12.
  std::vector<qint64> cuts{0, total};
  std::uniform_int_distribution<qint64> at(1, total - 1);
  while (int(cuts.size()) < parts + 1) {
    const qint64 c = at(rng);
    if (std::find(cuts.begin(), cuts.end(), c) == cuts.end()) cuts.push_back(c);
  }
  std::sort(cuts.begin(), cuts.end());
  std::vector<qint64> out;
  for (size_t i = 1; i < cuts.size(); ++i) out.push_back(cuts[i] - cuts[i - 1]);
  return out;
}

const char* const kVoucherPath = "VOUCHER/";  // its own lines, not the bills or batches below them

// Amounts from 0.01 to 99,99,99,999.99 on both sides, quantities to three decimals and rates to two, read
// back to the same paise and thousandths, and every voucher's lines add up to nothing.
TEST(ImportXmlFigures, RandomFiguresReadBackExactlyAndBalance) {
  std::mt19937 rng(31032025);
  std::uniform_int_distribution<int> lines(1, 12);
  // The largest total is 999999999999 paise, well within what a double holds exactly as a whole
  // number, so dividing by 100 still prints the right paise.
  std::uniform_int_distribution<qint64> total(100, 999999999999), milli(1, 99999999), rate(1, 99999999);
  for (int round = 0; round < 150; ++round) {
    VoucherPayload v = payment();
    v.ledgerEntries.clear();
    const qint64 t = total(rng);
    std::vector<qint64> expected;
    for (const bool debit : {true, false}) {
      // Debits and credits are cut from the same total into different numbers of lines, so the
      // voucher balances by construction.
      for (const qint64 p : split(rng, t, lines(rng))) {
        LedgerEntry e = line("L", debit, double(p) / 100);
        e.billAllocations = {BillAllocation{QStringLiteral("B"), QStringLiteral("New Ref"), double(p) / 100, {}}};
        v.ledgerEntries.push_back(e);
        // Tally's XML carries debits as negative amounts. The list is filled in the order of the
        // lines, so the comparison below checks order as well as value.
        expected.push_back(debit ? -p : p);
      }
    }
    const Parsed pv(TallyVoucherWriterService::buildEnvelope(v));
    std::vector<qint64> written, bills;
    // The path names the AMOUNT directly below a ledger line; a bare AMOUNT would also pick up
    // those of the bills.
    for (const QString& a : pv.texts((std::string(kVoucherPath) + "ALLLEDGERENTRIES.LIST/AMOUNT").c_str()))
      written.push_back(paiseOf(a));
    for (const QString& a : pv.texts("BILLALLOCATIONS.LIST/AMOUNT")) bills.push_back(paiseOf(a));
    EXPECT_EQ(written, expected);
    EXPECT_EQ(bills, expected);
    EXPECT_EQ(std::accumulate(written.begin(), written.end(), qint64(0)), 0);

    // An invoice of several items and a tax line against the party.
    SalesVoucherPayload s = sale();
    s.items.clear();
    qint64 goods = 0;
    std::vector<std::pair<qint64, qint64>> figures;  // thousandths, paise per unit
    for (int i = lines(rng); i > 0; --i) {
      InventoryItem item = sale().items[0];
      const qint64 q = milli(rng), r = rate(rng);
      // Thousandths times paise is a thousand times too large, hence the division. For example
      // 1500 times 333 is 499500, and with 500 added the division gives 500 paise. The largest
      // product is about 10 to the power 16, which fits in 64 bits.
      const qint64 amount = (q * r + 500) / 1000;  // exact, halves up
      item.quantity = double(q) / 1000;
      item.rate = double(r) / 100;
      item.amount = double(amount) / 100;
      s.items.push_back(item);
      figures.emplace_back(q, r);
      goods += amount;
    }
    // 18 per cent in whole paise, halves up: 100000 paise of goods carry 18000 of tax.
    const qint64 tax = (goods * 18 + 50) / 100;
    // The party owes goods and tax together, so its debit cancels the items and the tax line.
    LedgerEntry party = line("Ravi  Stores", true, double(goods + tax) / 100);
    party.isParty = true;
    LedgerEntry igst = line("IGST", false, double(tax) / 100);
    igst.isGstTax = true;
    s.ledgerEntries = {party, igst};
    const Parsed ps(buildSalesEnvelope(s));
    const QStringList rates = ps.texts("ALLINVENTORYENTRIES.LIST/RATE");
    const QStringList quantities = ps.texts("ALLINVENTORYENTRIES.LIST/ACTUALQTY");
    // Stops the test on a wrong count, since the loop below indexes the list.
    ASSERT_EQ(rates.size(), qsizetype(figures.size()));
    qint64 sum = 0;
    for (size_t i = 0; i < figures.size(); ++i) {
      EXPECT_TRUE(rates[i].endsWith(QStringLiteral("/Nos")));
      EXPECT_EQ(paiseOf(rates[i].section(u'/', 0, 0)), figures[i].second);
      EXPECT_EQ(milliOf(quantities[i]), figures[i].first) << quantities[i].toStdString();
    }
    // Item lines and ledger lines stand in separate lists, so only both together come to zero.
    // Sums in whole paise leave no room for a rounding difference to hide.
    for (const char* list : {"ALLINVENTORYENTRIES.LIST/AMOUNT", "LEDGERENTRIES.LIST/AMOUNT"})
      for (const QString& a : ps.texts((std::string(kVoucherPath) + list).c_str())) sum += paiseOf(a);
    EXPECT_EQ(sum, 0);
  }
}

TEST(ImportXmlFigures, FiguresThatAreNotNumbersStopTheBuild) {
  const double bad[] = {NAN, INFINITY, -INFINITY};
  // Each entry spoils one figure of a sale that is otherwise good, so a refusal can only come from
  // that figure.
  const std::vector<std::pair<const char*, std::function<void(SalesVoucherPayload&, double)>>> sales = {
      {"ledger amount", [](SalesVoucherPayload& s, double x) { s.ledgerEntries[1].amount = x; }},
      {"bill amount", [](SalesVoucherPayload& s, double x) { s.ledgerEntries[0].billAllocations[0].amount = x; }},
      {"item quantity", [](SalesVoucherPayload& s, double x) { s.items[0].quantity = x; }},
      {"item rate", [](SalesVoucherPayload& s, double x) { s.items[0].rate = x; }},
      {"item amount", [](SalesVoucherPayload& s, double x) { s.items[0].amount = x; }},
  };
  for (const double x : bad) {
    for (const auto& [what, change] : sales) {
      SalesVoucherPayload s = sale();
      change(s, x);
      EXPECT_THROW(buildSalesEnvelope(s), FormatError) << what << " " << x;
    }
    VoucherPayload v = payment();
    v.ledgerEntries[1].bankAllocations[0].amount = x;
    EXPECT_THROW(TallyVoucherWriterService::buildEnvelope(v), FormatError) << "bank amount " << x;
  }
  // The sum is slightly more than 0.3 in binary; the two-decimal text must not show it. The large
  // amounts below must come out in full digits, without an exponent.
  EXPECT_EQ(amountText(0.1 + 0.2), QStringLiteral("0.30"));
  EXPECT_EQ(amountText(-9999999999.99), QStringLiteral("-9999999999.99"));
  EXPECT_EQ(amountText(1e21), QStringLiteral("1000000000000000000000.00"));
}

// The voucher's own date goes to Tally as given only when it is a day: the leap day, the year's turn.
TEST(ImportXmlFigures, VoucherDatesAreDays) {
  struct Row {
    const char* date;
    bool day;
  };
  // 2000 is a leap year because it divides by 400, while 2100 is not. The rows that are no day
  // include a 31st of April, month 13 and day 0.
  const Row rows[] = {{"20240229", true},  {"20000229", true},   {"20230229", false},  {"21000229", false},
                      {"20250331", true},  {"20250401", true},   {"20250431", false},  {"20251301", false},
                      {"20250400", false}, {"2025-04-01", false}, {" 20250401", false}, {"", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.date);
    VoucherPayload v = payment();
    SalesVoucherPayload s = sale();
    v.date = s.date = QString::fromLatin1(row.date);
    // Stricter than tallyDate, which trims spaces and answers a bad date with nothing: a voucher's
    // own date must be exact, so a leading space or an empty text stops the build with an error.
    if (!row.day) {
      EXPECT_THROW(TallyVoucherWriterService::buildEnvelope(v), FormatError);
      EXPECT_THROW(buildSalesEnvelope(s), FormatError);
      continue;
    }
    EXPECT_EQ(Parsed(TallyVoucherWriterService::buildEnvelope(v)).texts("VOUCHER/DATE"), QStringList{v.date});
    const Parsed ps(buildSalesEnvelope(s));
    EXPECT_EQ(ps.texts("VOUCHER/DATE"), QStringList{v.date});
    // A sales voucher gives its date a second time as the effective date, and the two have to
    // agree.
    EXPECT_EQ(ps.texts("VOUCHER/EFFECTIVEDATE"), QStringList{v.date});
  }
}

}  // namespace import_xml_test
