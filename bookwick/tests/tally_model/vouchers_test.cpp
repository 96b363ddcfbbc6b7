// Vouchers with their ledger, stock, batch and bill lines, e-way bills, GUID lists and user-defined fields.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "heap_in_use.h"
#include "models/field_table.h"
#include "services/tally/tally_reply.h"
#include "services/tally/tally_xml_parser.h"
#include "services/tally/tally_xml_readers.h"

namespace vouchers_test {

QString batch(const QString& vouchers) {
  return QStringLiteral("<ENVELOPE><HEADER><VERSION>1</VERSION><STATUS>1</STATUS></HEADER><BODY><DATA><COLLECTION>") +
         vouchers + QStringLiteral("</COLLECTION></DATA></BODY></ENVELOPE>");
}

const char* kSale = R"(
<VOUCHER REMOTEID="x" VCHTYPE="Sales">
  <GUID>v-1</GUID><MASTERID>31</MASTERID><ALTERID>1,042</ALTERID><VOUCHERKEY>1,2</VOUCHERKEY><VOUCHERRETAINKEY>7</VOUCHERRETAINKEY>
  <DATE>20240605</DATE><VOUCHERTYPENAME>Sales</VOUCHERTYPENAME><VOUCHERNUMBER>INV/12/24-25</VOUCHERNUMBER>
  <PARTYLEDGERNAME>Shree Traders</PARTYLEDGERNAME><CONSIGNEEMAILINGNAME>Shree Traders (Godown)</CONSIGNEEMAILINGNAME>
  <ISINVOICE>Yes</ISINVOICE><ISOPTIONAL>No</ISOPTIONAL><ISEWAYBILLAPPLICABLE></ISEWAYBILLAPPLICABLE>
  <EWAYBILLDETAILS.LIST><BILLNUMBER>111</BILLNUMBER><BILLDATE>20240605</BILLDATE><CONSIGNORGSTIN>27AAPFU0939F1ZV</CONSIGNORGSTIN></EWAYBILLDETAILS.LIST>
  <EWAYBILLDETAILS.LIST><BILLNUMBER>222</BILLNUMBER><ISCANCELLED>Yes</ISCANCELLED></EWAYBILLDETAILS.LIST>
  <EWAYBILLDETAILS.LIST><CONSIGNEEPLACE>Nashik</CONSIGNEEPLACE></EWAYBILLDETAILS.LIST>
  <ALLLEDGERENTRIES.LIST>
    <LEDGERNAME>Shree Traders</LEDGERNAME><ISDEEMEDPOSITIVE>Yes</ISDEEMEDPOSITIVE><ISPARTYLEDGER>Yes</ISPARTYLEDGER><AMOUNT>-11,800.00</AMOUNT>
    <BILLALLOCATIONS.LIST><NAME></NAME><BILLTYPE>On Account</BILLTYPE><AMOUNT>-800.00</AMOUNT></BILLALLOCATIONS.LIST>
    <BILLALLOCATIONS.LIST><NAME>INV/12/24-25</NAME><BILLTYPE>New Ref</BILLTYPE><BILLDATE>20240605</BILLDATE><AMOUNT>-11,000.00</AMOUNT></BILLALLOCATIONS.LIST>
    <BILLALLOCATIONS.LIST><NAME></NAME><BILLTYPE></BILLTYPE></BILLALLOCATIONS.LIST>
    <UDF:COSTHEAD.LIST DESC="`Cost Head`"><UDF:COSTHEAD>Trade</UDF:COSTHEAD></UDF:COSTHEAD.LIST>
  </ALLLEDGERENTRIES.LIST>
  <ALLLEDGERENTRIES.LIST>
    <LEDGERNAME>Output IGST</LEDGERNAME><AMOUNT>1,800.00</AMOUNT>
    <UDF:COSTHEAD.LIST DESC="`Cost Head`"><UDF:COSTHEAD>Tax</UDF:COSTHEAD></UDF:COSTHEAD.LIST>
  </ALLLEDGERENTRIES.LIST>
  <ALLLEDGERENTRIES.LIST><LEDGERNAME></LEDGERNAME><AMOUNT>1.00</AMOUNT></ALLLEDGERENTRIES.LIST>
  <LEDGERENTRIES.LIST><LEDGERNAME>Never read</LEDGERNAME></LEDGERENTRIES.LIST>
  <ALLINVENTORYENTRIES.LIST>
    <STOCKITEMNAME>LED Bulb</STOCKITEMNAME><ISDEEMEDPOSITIVE>No</ISDEEMEDPOSITIVE><RATE>100.00/Nos</RATE>
    <AMOUNT>1,000.00</AMOUNT><ACTUALQTY> 10 Nos = 2 Box</ACTUALQTY><BILLEDQTY>10 Nos</BILLEDQTY><DISCOUNT>n/a</DISCOUNT>
    <BATCHALLOCATIONS.LIST><GODOWNNAME>Main</GODOWNNAME><BATCHNAME>Primary Batch</BATCHNAME><ACTUALQTY>4 Nos</ACTUALQTY>
      <ORDERNO>SO/1</ORDERNO><ORDERDUEDATE>5-Jun-24</ORDERDUEDATE>
      <UDF:LOTREMARK.LIST DESC="`Lot Remark`"><UDF:LOTREMARK>Checked</UDF:LOTREMARK></UDF:LOTREMARK.LIST></BATCHALLOCATIONS.LIST>
    <BATCHALLOCATIONS.LIST><GODOWNNAME>Shop</GODOWNNAME><ACTUALQTY>6 Nos</ACTUALQTY><BATCHRATE>0</BATCHRATE></BATCHALLOCATIONS.LIST>
    <ACCOUNTINGALLOCATIONS.LIST><LEDGERNAME>Sales</LEDGERNAME>
      <UDF:COLOUR.LIST DESC="`Colour`" INDEX="1601"><UDF:COLOUR>Red</UDF:COLOUR><UDF:COLOUR>Blue</UDF:COLOUR><UDF:COLOUR>Red</UDF:COLOUR></UDF:COLOUR.LIST>
    </ACCOUNTINGALLOCATIONS.LIST>
  </ALLINVENTORYENTRIES.LIST>
  <ALLINVENTORYENTRIES.LIST>
    <STOCKITEMNAME>Toor Dal</STOCKITEMNAME><RATE>50.00/Pcs</RATE><BILLEDQTY>3 Pcs</BILLEDQTY><AMOUNT></AMOUNT>
    <INVENTORYALLOCATIONS.LIST><UDF:HIDDEN.LIST><UDF:HIDDEN>never</UDF:HIDDEN></UDF:HIDDEN.LIST></INVENTORYALLOCATIONS.LIST>
  </ALLINVENTORYENTRIES.LIST>
  <udf:vehicleno.list INDEX=" 1001 "><udf:vehicleno>MH12AB1234&#4;</udf:vehicleno><udf:vehicleno> </udf:vehicleno></udf:vehicleno.list>
  <NOTALIST><UDF:IGNORED.LIST><UDF:IGNORED>x</UDF:IGNORED></UDF:IGNORED.LIST></NOTALIST>
</VOUCHER>)";

TEST(TallyVouchers, ReadsLinesBillsUnitsAndEwayBill) {
  const QList<Voucher> vouchers = TallyXmlParser::parseVouchers(batch(QString::fromUtf8(kSale)));
  ASSERT_EQ(vouchers.size(), 1);
  const Voucher& v = vouchers[0];
  EXPECT_EQ(v.alterId, 1042);
  EXPECT_EQ(v.voucherKey, std::nullopt);  // commas make a nullable integer unreadable
  EXPECT_EQ(v.voucherRetainKey, 7);
  EXPECT_EQ(v.consigneeLedgerName, QStringLiteral("Shree Traders (Godown)"));
  EXPECT_EQ(v.isOptional, false);
  EXPECT_EQ(v.isEwayBillApplicable, std::nullopt);
  EXPECT_EQ(v.eWayBillNo, QStringLiteral("111"));  // the later entry is cancelled
  EXPECT_EQ(v.consigneePlace, QStringLiteral("Nashik"));
  EXPECT_EQ(v.consignorGstin, std::nullopt);  // taken from the consignment entry, which has none
  EXPECT_FALSE(v.amount);

  ASSERT_EQ(v.ledgerEntries.size(), 2);  // ALLLEDGERENTRIES only; the nameless line is dropped
  const LedgerEntry& party = v.ledgerEntries[0];
  EXPECT_DOUBLE_EQ(party.amount, -11800);
  EXPECT_TRUE(party.isPartyLedger);
  ASSERT_EQ(party.billAllocations.size(), 2);
  EXPECT_EQ(party.billName, QStringLiteral("INV/12/24-25"));
  EXPECT_EQ(party.billAmount, -11000.0);
  EXPECT_EQ(party.billType, QStringLiteral("New Ref"));
  EXPECT_FALSE(party.instrumentNumber);

  ASSERT_EQ(v.inventoryEntries.size(), 2);
  const InventoryEntry& bulb = v.inventoryEntries[0];
  EXPECT_EQ(bulb.unit, QStringLiteral("Nos"));
  EXPECT_EQ(bulb.alternateUnit, QStringLiteral("Box"));
  EXPECT_EQ(bulb.actualQty, QStringLiteral("10 Nos = 2 Box"));
  EXPECT_FALSE(bulb.discount);
  ASSERT_EQ(bulb.batchAllocations.size(), 2);
  EXPECT_DOUBLE_EQ(bulb.batchAllocations[0].amount, 400);  // the line amount shared by quantity
  EXPECT_DOUBLE_EQ(bulb.batchAllocations[1].amount, 600);
  EXPECT_EQ(bulb.batchAllocations[1].batchRate, 100.0);  // a zero batch rate takes the line's rate
  EXPECT_EQ(bulb.batchAllocations[0].orderDueDate, QStringLiteral("20240605"));
  EXPECT_EQ(bulb.batchAllocations[0].isDeemedPositive, false);
  const InventoryEntry& dal = v.inventoryEntries[1];
  EXPECT_EQ(dal.unit, QStringLiteral("Pcs"));
  EXPECT_FALSE(dal.alternateUnit);
}

TEST(TallyVouchers, UserDefinedValuesBelongToTheirRows) {
  const QList<Voucher> vouchers = TallyXmlParser::parseVouchers(batch(QString::fromUtf8(kSale)));
  ASSERT_EQ(vouchers.size(), 1);
  const QList<UdfValue> expected = {
      {"voucher_ledger_entries", "Cost Head", "Trade", std::nullopt, 0},
      {"voucher_ledger_entries", "Cost Head", "Tax", std::nullopt, 1},
      {"voucher_batch_allocations", "Lot Remark", "Checked", std::nullopt, 0},
      {"voucher_inventory_entries", "Colour", "Red", 1601, 0},  // an accounting allocation counts as its stock line
      {"voucher_inventory_entries", "Colour", "Blue", 1601, 0},
      {"vouchers", "vehicleno", "MH12AB1234", 1001, 0},  // lower-case tags are recognised; blank values dropped
  };
  EXPECT_EQ(vouchers[0].udfValues, expected);
}

TEST(TallyVouchers, AUserDefinedValueMetTwiceIsKeptOnceAndOnlyThen) {
  const auto list = [](const QString& desc, const QString& value, int index) {
    return QStringLiteral("<UDF:F%1.LIST DESC=\"`%2`\" INDEX=\"%1\"><UDF:F%1>%3</UDF:F%1></UDF:F%1.LIST>")
        .arg(index)
        .arg(desc, value);
  };
  // A few values, and enough that they are sorted by hash first: each kept once, in the order first met.
  for (const int distinct : {3, 40}) {
    SCOPED_TRACE(distinct);
    QString lists;
    QList<std::pair<QString, QString>> expected;
    // Joined into one text with a separator these two would read alike; they are different values.
    lists += list(QStringLiteral("A|B"), QStringLiteral("C"), 1) + list(QStringLiteral("A"), QStringLiteral("B|C"), 2);
    expected += {{QStringLiteral("A|B"), QStringLiteral("C")}, {QStringLiteral("A"), QStringLiteral("B|C")}};
    for (int i = 0; i < distinct; ++i) {
      lists += list(QStringLiteral("N%1").arg(i), QStringLiteral("v"), 10 + i);
      expected += {QStringLiteral("N%1").arg(i), QStringLiteral("v")};
    }
    // Each again, under another index: the same value, so dropped; a different text is not.
    for (int i = distinct - 1; i >= 0; --i) lists += list(QStringLiteral("N%1").arg(i), QStringLiteral("v"), 500 + i);
    lists += list(QStringLiteral("N0"), QStringLiteral("w"), 900);
    expected += {QStringLiteral("N0"), QStringLiteral("w")};
    const QList<Voucher> v = TallyXmlParser::parseVouchers(
        QStringLiteral("<ENVELOPE><VOUCHER><GUID>g</GUID>%1</VOUCHER></ENVELOPE>").arg(lists));
    ASSERT_EQ(v.size(), 1);
    QList<std::pair<QString, QString>> read;
    for (const UdfValue& u : v[0].udfValues) read += {u.udfName, u.udfValue};
    EXPECT_EQ(read, expected);
  }
}

TEST(TallyVouchers, BatchAmountsFallBackToTheLineRateWhateverItsUnit) {
  const auto line = [](const char* rate, const char* amount) {
    return QStringLiteral(
               "<VOUCHER><GUID>v</GUID><ALLINVENTORYENTRIES.LIST><STOCKITEMNAME>I</STOCKITEMNAME>"
               "<RATE>%1</RATE><AMOUNT>%2</AMOUNT><ACTUALQTY>10 kg</ACTUALQTY>"
               "<BATCHALLOCATIONS.LIST><ACTUALQTY>4 kg</ACTUALQTY></BATCHALLOCATIONS.LIST>"
               "<BATCHALLOCATIONS.LIST><ACTUALQTY>6 kg</ACTUALQTY></BATCHALLOCATIONS.LIST>"
               "</ALLINVENTORYENTRIES.LIST></VOUCHER>")
        .arg(QLatin1String(rate), QLatin1String(amount));
  };
  const struct {
    const char* rate;
    const char* amount;
    double first, second;
  } cases[] = {
      {"80/kg", "0", 320, 480},
      {"80/Nos", "0", 320, 480},  // was 0 and 0 when only kilogram rates were read
      {"", "", 0, 0},
      {"80/kg", "-1,000.00", 400, 600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    const QList<Voucher> v = TallyXmlParser::parseVouchers(batch(line(c.rate, c.amount)));
    ASSERT_EQ(v.size(), 1);
    const auto& b = v[0].inventoryEntries.at(0).batchAllocations;
    ASSERT_EQ(b.size(), 2);
    EXPECT_DOUBLE_EQ(b[0].amount, c.first);
    EXPECT_DOUBLE_EQ(b[1].amount, c.second);
  }
}

TEST(TallyVouchers, FallbackLedgerEntriesAndIgnoredInventoryTags) {
  const QList<Voucher> v = TallyXmlParser::parseVouchers(batch(QStringLiteral(
      "<VOUCHER><GUID>v-2</GUID><LEDGERENTRIES.LIST><LEDGERNAME>Cash</LEDGERNAME><AMOUNT>-5.00</AMOUNT>"
      "<BANKALLOCATIONS.LIST><INSTRUMENTNUMBER>1234</INSTRUMENTNUMBER><INSTRUMENTDATE></INSTRUMENTDATE></"
      "BANKALLOCATIONS.LIST>"
      "</LEDGERENTRIES.LIST><INVENTORYENTRIES.LIST><STOCKITEMNAME>X</STOCKITEMNAME></INVENTORYENTRIES.LIST></VOUCHER>"
      "<VOUCHER><GUID></GUID></VOUCHER>")));
  ASSERT_EQ(v.size(), 1);
  ASSERT_EQ(v[0].ledgerEntries.size(), 1);
  EXPECT_EQ(v[0].ledgerEntries[0].instrumentNumber, QStringLiteral("1234"));
  EXPECT_FALSE(v[0].ledgerEntries[0].instrumentDate);
  EXPECT_TRUE(v[0].inventoryEntries.isEmpty());
}

TEST(TallyVouchers, VouchersInsideVouchersAreReadInDocumentOrder) {
  const QList<Voucher> v = TallyXmlParser::parseVouchers(batch(QStringLiteral(
      "<VOUCHER><GUID>outer</GUID><X><VOUCHER><GUID>inner-1</GUID><Y><VOUCHER><GUID>inner-2</GUID></VOUCHER></Y>"
      "</VOUCHER></X><VOUCHER><GUID>inner-3</GUID></VOUCHER></VOUCHER><VOUCHER><GUID>next</GUID></VOUCHER>"
      // a voucher that is not read (no GUID) gives none of the vouchers inside it
      "<VOUCHER><GUID> </GUID><VOUCHER><GUID>inside-unread</GUID></VOUCHER></VOUCHER><VOUCHER><GUID>last</GUID>"
      "</VOUCHER>")));
  QStringList guids;
  for (const Voucher& one : v) guids.append(one.voucherGuid);
  EXPECT_EQ(guids, QStringList({"outer", "inner-1", "inner-2", "inner-3", "next", "last"}));
}

// A thread's room for a voucher's lines and their fields serves every voucher it reads; one odd voucher
// with a huge number of lines, or of differently named lists around its user-defined values, must not
// leave that room held after its reply is gone.
TEST(TallyVouchers, AHugeVoucherLeavesNoRoomHeldAfterItsReply) {
  const auto reply = [](int lines) {
    QString body = QStringLiteral("<VOUCHER><GUID>g</GUID>");
    for (int i = 0; i < lines; ++i)
      body += QStringLiteral("<ALLLEDGERENTRIES.LIST><LEDGERNAME>L</LEDGERNAME><BILLALLOCATIONS.LIST><NAME>B</NAME>"
                             "</BILLALLOCATIONS.LIST></ALLLEDGERENTRIES.LIST><LIST%1.LIST><UDF:U.LIST><UDF:U>u"
                             "</UDF:U></UDF:U.LIST></LIST%1.LIST>")
                  .arg(i);
    return batch(body + QStringLiteral("</VOUCHER>"));
  };
  // A small one first, so the thread's caches hold what they hold after any read.
  ASSERT_EQ(TallyXmlParser::parseVouchers(reply(10)).value(0).ledgerEntries.size(), 10);
  const qint64 before = tally_model_test::heapInUse();
  if (before < 0) GTEST_SKIP() << "heap use is not known with this allocator";
  ASSERT_EQ(TallyXmlParser::parseVouchers(reply(20000)).value(0).ledgerEntries.size(), 20000);
  EXPECT_LT(tally_model_test::heapInUse() - before, 256 * 1024);
}

TEST(TallyVouchers, GuidListKeepsFirstSeenOrderWithoutRepeats) {
  const QStringList guids = TallyXmlParser::parseVoucherGuids(batch(QStringLiteral(
      "<VOUCHER><GUID> b </GUID></VOUCHER><VOUCHER><GUID>a</GUID></VOUCHER><VOUCHER><GUID>b</GUID></VOUCHER>"
      "<VOUCHER><X><GUID>nested</GUID></X></VOUCHER><VOUCHER><GUID></GUID></VOUCHER><VOUCHER><GUID>   "
      "</GUID></VOUCHER>")));
  EXPECT_EQ(guids, QStringList({QStringLiteral("b"), QStringLiteral("a"), QString()}));
}

// What each line holds, read the plain way: every allocation anywhere below the line, in document order.
struct LineOracle {
  QStringList lines;  // ledger lines: the kind read, in document order; then stock lines
  QList<QStringList> held;
  QStringList banks;
};

QString nameBelow(pugi::xml_node n, const char* tag) { return QString::fromUtf8(n.child(tag).text().get()); }

LineOracle plainLines(pugi::xml_node voucher) {
  LineOracle o;
  const auto below = [](pugi::xml_node line, const char* tag) {
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node n = line.first_child(); n && n != line;) {
      if (n.type() == pugi::node_element && std::string(n.name()) == tag) found.push_back(n);
      if (n.first_child()) {
        n = n.first_child();
        continue;
      }
      while (n != line && !n.next_sibling()) n = n.parent();
      if (n != line) n = n.next_sibling();
    }
    return found;
  };
  const std::vector<pugi::xml_node> all = below(voucher, "ALLLEDGERENTRIES.LIST");
  for (const pugi::xml_node line : all.empty() ? below(voucher, "LEDGERENTRIES.LIST") : all) {
    o.lines.append(nameBelow(line, "LEDGERNAME"));
    QStringList bills;
    for (const pugi::xml_node b : below(line, "BILLALLOCATIONS.LIST")) bills.append(nameBelow(b, "NAME"));
    o.held.append(bills);
    const std::vector<pugi::xml_node> banks = below(line, "BANKALLOCATIONS.LIST");
    o.banks.append(banks.empty() ? QStringLiteral("-") : nameBelow(banks.front(), "INSTRUMENTNUMBER"));
  }
  for (const pugi::xml_node line : below(voucher, "ALLINVENTORYENTRIES.LIST")) {
    o.lines.append(nameBelow(line, "STOCKITEMNAME"));
    QStringList batches;
    for (const pugi::xml_node b : below(line, "BATCHALLOCATIONS.LIST")) batches.append(nameBelow(b, "BATCHNAME"));
    o.held.append(batches);
  }
  return o;
}

LineOracle readLines(const Voucher& v) {
  LineOracle o;
  for (const LedgerEntry& e : v.ledgerEntries) {
    o.lines.append(e.ledgerName);
    QStringList bills;
    for (const BillAllocation& b : e.billAllocations) bills.append(b.billName);
    o.held.append(bills);
    o.banks.append(e.instrumentNumber.value_or(QStringLiteral("-")));
  }
  for (const InventoryEntry& e : v.inventoryEntries) {
    o.lines.append(e.stockItemName);
    QStringList batches;
    for (const BatchAllocation& b : e.batchAllocations) batches.append(b.batchName);
    o.held.append(batches);
  }
  return o;
}

// Lines inside lines, allocations deep inside other elements: a line holds everything below it.
std::string randomVoucher(std::mt19937& rng, int& serial) {
  static const char* const kinds[] = {"ALLLEDGERENTRIES.LIST", "LEDGERENTRIES.LIST", "ALLINVENTORYENTRIES.LIST",
                                      "BILLALLOCATIONS.LIST",  "BANKALLOCATIONS.LIST", "BATCHALLOCATIONS.LIST",
                                      "X.LIST"};
  const auto element = [&](auto&& self, int depth) -> std::string {
    const int k = int(rng() % 7);
    const std::string name = kinds[k];
    const std::string id = std::to_string(++serial);
    std::string body;
    if (k == 0 || k == 1) body = "<LEDGERNAME>L" + id + "</LEDGERNAME>";
    if (k == 2) body = "<STOCKITEMNAME>S" + id + "</STOCKITEMNAME>";
    if (k == 3) body = "<NAME>B" + id + "</NAME>";
    if (k == 4) body = "<INSTRUMENTNUMBER>K" + id + "</INSTRUMENTNUMBER>";
    if (k == 5) body = "<BATCHNAME>T" + id + "</BATCHNAME>";
    const int children = depth < 4 ? int(rng() % 4) : 0;
    for (int i = 0; i < children; ++i) body += self(self, depth + 1);
    return "<" + name + ">" + body + "</" + name + ">";
  };
  std::string v = "<VOUCHER><GUID>g" + std::to_string(++serial) + "</GUID>";
  for (int i = int(rng() % 5); i > 0; --i) v += element(element, 0);
  return v + "</VOUCHER>";
}

TEST(TallyVouchers, EachLineHoldsEveryAllocationBelowIt) {
  std::vector<std::string> vouchers = {
      // a line inside a line: the inner line's bill and bank belong to both; the outer's own bank comes later
      "<VOUCHER><GUID>a</GUID><ALLLEDGERENTRIES.LIST><LEDGERNAME>outer</LEDGERNAME>"
      "<ALLLEDGERENTRIES.LIST><LEDGERNAME>inner</LEDGERNAME><BILLALLOCATIONS.LIST><NAME>b1</NAME>"
      "</BILLALLOCATIONS.LIST><BANKALLOCATIONS.LIST><INSTRUMENTNUMBER>k1</INSTRUMENTNUMBER>"
      "</BANKALLOCATIONS.LIST></ALLLEDGERENTRIES.LIST><BILLALLOCATIONS.LIST><NAME>b2</NAME></BILLALLOCATIONS.LIST>"
      "<BANKALLOCATIONS.LIST><INSTRUMENTNUMBER>k2</INSTRUMENTNUMBER></BANKALLOCATIONS.LIST>"
      "</ALLLEDGERENTRIES.LIST><ALLLEDGERENTRIES.LIST><LEDGERNAME>next</LEDGERNAME></ALLLEDGERENTRIES.LIST>"
      "</VOUCHER>",
      // batches deep inside other elements, and a stock line inside another
      "<VOUCHER><GUID>b</GUID><ALLINVENTORYENTRIES.LIST><STOCKITEMNAME>s1</STOCKITEMNAME><X.LIST>"
      "<BATCHALLOCATIONS.LIST><BATCHNAME>t1</BATCHNAME></BATCHALLOCATIONS.LIST></X.LIST>"
      "<ALLINVENTORYENTRIES.LIST><STOCKITEMNAME>s2</STOCKITEMNAME><BATCHALLOCATIONS.LIST><BATCHNAME>t2"
      "</BATCHNAME></BATCHALLOCATIONS.LIST></ALLINVENTORYENTRIES.LIST></ALLINVENTORYENTRIES.LIST>"
      "<BATCHALLOCATIONS.LIST><BATCHNAME>nobody's</BATCHNAME></BATCHALLOCATIONS.LIST></VOUCHER>",
      // plain ledger lines are read only when there are no others; a bill outside any line belongs to none
      "<VOUCHER><GUID>c</GUID><LEDGERENTRIES.LIST><LEDGERNAME>p</LEDGERNAME><BILLALLOCATIONS.LIST><NAME>b3</NAME>"
      "</BILLALLOCATIONS.LIST></LEDGERENTRIES.LIST><BILLALLOCATIONS.LIST><NAME>b4</NAME></BILLALLOCATIONS.LIST>"
      "</VOUCHER>",
      "<VOUCHER><GUID>d</GUID><LEDGERENTRIES.LIST><LEDGERNAME>p</LEDGERNAME><ALLLEDGERENTRIES.LIST><LEDGERNAME>q"
      "</LEDGERNAME></ALLLEDGERENTRIES.LIST><BILLALLOCATIONS.LIST><NAME>b5</NAME></BILLALLOCATIONS.LIST>"
      "</LEDGERENTRIES.LIST></VOUCHER>",
  };
  std::mt19937 rng(31);
  int serial = 0;
  for (int i = 0; i < 300; ++i) vouchers.push_back(randomVoucher(rng, serial));
  std::string all;
  for (const std::string& v : vouchers) all += v;
  const QList<Voucher> read = TallyXmlParser::parseVouchers(batch(QString::fromStdString(all)));
  ASSERT_EQ(read.size(), qsizetype(vouchers.size()));
  for (std::size_t i = 0; i < vouchers.size(); ++i) {
    SCOPED_TRACE(vouchers[i]);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(vouchers[i].c_str()));
    const LineOracle expected = plainLines(doc.child("VOUCHER")), got = readLines(read[qsizetype(i)]);
    EXPECT_EQ(got.lines, expected.lines);
    EXPECT_EQ(got.held, expected.held);
    EXPECT_EQ(got.banks, expected.banks);
  }
  // The first case in full, so the oracle itself is pinned.
  const LineOracle first = readLines(read[0]);
  EXPECT_EQ(first.lines, QStringList({"outer", "inner", "next"}));
  EXPECT_EQ(first.held, QList<QStringList>({{"b1", "b2"}, {"b1"}, {}}));
  EXPECT_EQ(first.banks, QStringList({"k1", "k1", "-"}));
}

// User-defined values are looked for only in vouchers with an element that could hold one: whatever the
// case or script of the names, the values are those of a walk over the whole voucher.
TEST(TallyVouchers, UserDefinedValuesAreFoundWhateverTheNamesCase) {
  const char* const vouchers[] = {
      "<VOUCHER><GUID>a</GUID><udf:Mood.list DESC=\"Mood\"><udf:Mood>calm</udf:Mood></udf:Mood.list></VOUCHER>",
      "<VOUCHER><GUID>b</GUID><Udf:X.List><Udf:X>1</Udf:X></Udf:X.List></VOUCHER>",
      "<VOUCHER><GUID>c</GUID><ALLLEDGERENTRIES.LIST><LEDGERNAME>L</LEDGERNAME><X.LIST><UDF:DEEP.LIST><UDF:DEEP>d"
      "</UDF:DEEP></UDF:DEEP.LIST></X.LIST></ALLLEDGERENTRIES.LIST></VOUCHER>",
      "<VOUCHER><GUID>d</GUID><\u00fcdf:N.LIST><\u00fcdf:N>n</\u00fcdf:N></\u00fcdf:N.LIST></VOUCHER>",
      "<VOUCHER><GUID>e</GUID><\u0131NFO.LIST><UDF:I.LIST><UDF:I>i</UDF:I></UDF:I.LIST></\u0131NFO.LIST></VOUCHER>",
      "<VOUCHER><GUID>f</GUID><NARRATION>UDF:none</NARRATION><UNIT.LIST><X>u</X></UNIT.LIST></VOUCHER>",
      "<VOUCHER><GUID>g</GUID><DATE>20240401</DATE></VOUCHER>",
      // lines without values still count towards the position of a later line's values
      "<VOUCHER><GUID>h</GUID><ALLLEDGERENTRIES.LIST/><ALLLEDGERENTRIES.LIST><X.LIST/></ALLLEDGERENTRIES.LIST>"
      "<ALLLEDGERENTRIES.LIST><X.LIST><Y.LIST/></X.LIST><X.LIST><UDF:A.LIST><UDF:A>3</UDF:A></UDF:A.LIST></X.LIST>"
      "</ALLLEDGERENTRIES.LIST><ALLINVENTORYENTRIES.LIST><UDF:B.LIST><UDF:B>s</UDF:B></UDF:B.LIST>"
      "</ALLINVENTORYENTRIES.LIST></VOUCHER>",
      // one series of lines, whatever the case or script of their names ("\u0131" upper-cases to "I")
      "<VOUCHER><GUID>i</GUID><AllLedgerEntries.List/><ALLLEDGERENTRIES.LIST><UDF:P.LIST><UDF:P>p</UDF:P>"
      "</UDF:P.LIST></ALLLEDGERENTRIES.LIST><allledgerentries.list><UDF:Q.LIST><UDF:Q>q</UDF:Q></UDF:Q.LIST>"
      "</allledgerentries.list><ALLLEDGERENTR\u0131ES.LIST><UDF:R.LIST><UDF:R>r</UDF:R></UDF:R.LIST>"
      "</ALLLEDGERENTR\u0131ES.LIST></VOUCHER>",
  };
  for (const char* text : vouchers) {
    SCOPED_TRACE(text);
    const QList<Voucher> read = TallyXmlParser::parseVouchers(batch(QString::fromUtf8(text)));
    ASSERT_EQ(read.size(), 1);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text, pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata));
    EXPECT_EQ(read[0].udfValues, tally_readers::parseVoucherUdfs(doc.child("VOUCHER")));
  }
  const QList<Voucher> a = TallyXmlParser::parseVouchers(batch(QString::fromUtf8(vouchers[0])));
  ASSERT_EQ(a.at(0).udfValues.size(), 1);
  EXPECT_EQ(a[0].udfValues[0].udfValue, QStringLiteral("calm"));
  const QList<Voucher> h = TallyXmlParser::parseVouchers(batch(QString::fromUtf8(vouchers[7])));
  const QList<UdfValue> expected = {{"voucher_ledger_entries", "A", "3", std::nullopt, 2},
                                    {"voucher_inventory_entries", "B", "s", std::nullopt, 0}};
  EXPECT_EQ(h.at(0).udfValues, expected);
  const QList<Voucher> i = TallyXmlParser::parseVouchers(batch(QString::fromUtf8(vouchers[8])));
  const QList<UdfValue> series = {{"voucher_ledger_entries", "P", "p", std::nullopt, 1},
                                  {"voucher_ledger_entries", "Q", "q", std::nullopt, 2},
                                  {"voucher_ledger_entries", "R", "r", std::nullopt, 3}};
  EXPECT_EQ(i.at(0).udfValues, series);
}

// Everything a voucher was read as: its fields, lines, batches and user-defined values.
Json wholeVoucher(const Voucher& v) {
  Json j = fields::toMap(v, Voucher::columns());
  for (const LedgerEntry& e : v.ledgerEntries) j["ledger"].push_back(fields::toMap(e, LedgerEntry::columns()));
  for (const InventoryEntry& e : v.inventoryEntries) {
    Json line = fields::toMap(e, InventoryEntry::columns());
    for (const BatchAllocation& b : e.batchAllocations)
      line["batches"].push_back(fields::toMap(b, BatchAllocation::columns()));
    j["stock"].push_back(line);
  }
  for (const UdfValue& u : v.udfValues) j["udfs"].push_back(fields::toMap(u, UdfValue::columns()));
  return j;
}

// A reply read by several threads gives the same list as one reader: every voucher whole, in document
// order, the vouchers inside another right after it, and the unread ones (no GUID) left out, wherever they
// fall against the blocks the readers share out.
TEST(TallyVouchers, ManyReadersGiveWhatOneReaderGives) {
  struct Case {
    const char* what;
    bool inside;  // some vouchers hold vouchers
    int vouchers;
  };
  for (const Case c : {Case{"unread ones only", false, 300}, Case{"vouchers inside vouchers", true, 300},
                       Case{"just enough for two", true, 64}, Case{"a block and one over", false, 81}}) {
    SCOPED_TRACE(c.what);
    std::mt19937 rng(11);
    const std::string sale(kSale);
    const auto one = [&](const std::string& guid, int n) {
      std::string v = std::regex_replace(sale, std::regex("<GUID>v-1</GUID>"), "<GUID>" + guid + "</GUID>");
      v = std::regex_replace(v, std::regex("INV/12/24-25"), "INV/" + std::to_string(n));
      return std::regex_replace(v, std::regex("Shree Traders"), "Party " + std::to_string(n % 7));
    };
    std::string all;
    int unread = 0, insideCount = 0;
    for (int i = 0; i < c.vouchers; ++i) {
      const unsigned pick = rng() % 10;
      // The first and last of a block, and of the reply, are dropped or hold others often enough.
      const bool edge = i % 16 == 0 || i % 16 == 15 || i == c.vouchers - 1;
      if (pick == 0 || (edge && pick < 4)) {
        all += one(" ", i);
        ++unread;
      } else if (c.inside && (pick == 1 || (edge && pick < 7))) {
        std::string outer = one("o-" + std::to_string(i), i);
        const std::string in = "<X><VOUCHER><GUID>i-" + std::to_string(i) + "a</GUID><DATE>20240601</DATE></VOUCHER>" +
                               "<VOUCHER><GUID></GUID></VOUCHER></X><VOUCHER><GUID>i-" + std::to_string(i) +
                               "b</GUID></VOUCHER>";
        outer.insert(outer.rfind("</VOUCHER>"), in);
        all += outer;
        insideCount += 2;
      } else {
        all += one("g-" + std::to_string(i), i);
      }
    }
    const QString text = batch(QString::fromStdString(all));
    const TallyReply reply = TallyReply::read(text.toUtf8(), QStringLiteral("VoucherBatch"));
    const QList<Voucher> alone = TallyXmlParser::parseVouchers(reply, 1);
    ASSERT_EQ(alone.size(), c.vouchers - unread + insideCount);
    ASSERT_GT(unread, 0);
    std::string expected;
    for (const Voucher& v : alone) expected += wholeVoucher(v).dump() + '\n';
    for (const int readers : {2, 3, 4, 0}) {
      SCOPED_TRACE(readers);
      const QList<Voucher> together =
          readers == 0 ? TallyXmlParser::parseVouchers(reply) : TallyXmlParser::parseVouchers(reply, readers);
      std::string got;
      for (const Voucher& v : together) got += wholeVoucher(v).dump() + '\n';
      EXPECT_EQ(together.size(), alone.size());
      EXPECT_EQ(got, expected);
    }
  }
}

// A value whose text an empty element breaks in two reads whole, as the general reading of the text
// gives it, even right after the same value was read plain: a reader that knows which fields have no
// child nodes must not take such a field for one of them.
TEST(TallyVouchers, ATextBrokenByAnEmptyElementReadsWhole) {
  // Every text that ends an element (but one starting with an escape or a non-ASCII character) gets
  // "<Z/>" after its first non-blank byte.
  const std::regex text(R"(>(\s*)([!-%'-;=?-~])([^<>]*)</)");
  const std::string broken = std::regex_replace(std::string(kSale), text, ">$1$2<Z/>$3</");
  ASSERT_GT(std::count(broken.begin(), broken.end(), 'Z'), 60);
  const QList<Voucher> plain = TallyXmlParser::parseVouchers(batch(QString::fromUtf8(kSale)));
  const QList<Voucher> split = TallyXmlParser::parseVouchers(batch(QString::fromStdString(broken)));
  ASSERT_EQ(plain.size(), 1);
  ASSERT_EQ(split.size(), 1);
  EXPECT_EQ(wholeVoucher(split[0]).dump(1), wholeVoucher(plain[0]).dump(1));
  EXPECT_EQ(split[0].date, QStringLiteral("20240605"));
  EXPECT_EQ(split[0].ledgerEntries.value(0).amount, -11800.0);
}

// A record's fields are found whatever order its children come in, the first of a repeated tag winning,
// however the order changes from one record to the next.
TEST(TallyVouchers, FieldsAreFoundWhateverTheChildrensOrder) {
  const char* const tags[] = {"DATE", "VOUCHERTYPENAME", "VOUCHERNUMBER", "NARRATION", "REFERENCE", "PARTYLEDGERNAME"};
  std::mt19937 rng(7);
  std::string all;
  std::vector<std::vector<std::string>> expected;
  for (int v = 0; v < 200; ++v) {
    std::vector<int> order = {0, 1, 2, 3, 4, 5};
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<std::string> first(6);
    std::string body = "<VOUCHER><GUID>g" + std::to_string(v) + "</GUID>";
    for (int i = 0; i < 9; ++i) {
      const int pick = rng() % 3 == 0 ? int(rng() % 6) : order[std::size_t(i % 6)];
      const std::string value = "v" + std::to_string(v) + "-" + std::to_string(i);
      if (rng() % 4 == 0) body += "<UNKNOWN>x</UNKNOWN>";
      body += std::string("<") + tags[pick] + ">" + value + "</" + tags[pick] + ">";
      if (first[std::size_t(pick)].empty()) first[std::size_t(pick)] = value;
    }
    all += body + "</VOUCHER>";
    expected.push_back(first);
  }
  const QList<Voucher> read = TallyXmlParser::parseVouchers(batch(QString::fromStdString(all)));
  ASSERT_EQ(read.size(), 200);
  for (int v = 0; v < 200; ++v) {
    SCOPED_TRACE(v);
    const Voucher& r = read[v];
    const auto& e = expected[std::size_t(v)];
    const auto opt = [](const std::string& s) { return s.empty() ? OptText() : OptText(QString::fromStdString(s)); };
    EXPECT_EQ(r.date, QString::fromStdString(e[0]));
    EXPECT_EQ(r.voucherType, QString::fromStdString(e[1]));
    EXPECT_EQ(r.voucherNumber, QString::fromStdString(e[2]));
    EXPECT_EQ(r.narration, opt(e[3]));
    EXPECT_EQ(r.reference, opt(e[4]));
    EXPECT_EQ(r.partyLedgerName, opt(e[5]));
  }
}

}  // namespace vouchers_test
