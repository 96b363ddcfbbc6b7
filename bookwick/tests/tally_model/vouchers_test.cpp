// Vouchers with their ledger, stock, batch and bill lines, e-way bills, GUID lists and user-defined fields.
#include <gtest/gtest.h>

#include "services/tally/tally_xml_parser.h"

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
      "</VOUCHER></X><VOUCHER><GUID>inner-3</GUID></VOUCHER></VOUCHER><VOUCHER><GUID>next</GUID></VOUCHER>")));
  QStringList guids;
  for (const Voucher& one : v) guids.append(one.voucherGuid);
  EXPECT_EQ(guids, QStringList({"outer", "inner-1", "inner-2", "inner-3", "next"}));
}

TEST(TallyVouchers, GuidListKeepsFirstSeenOrderWithoutRepeats) {
  const QStringList guids = TallyXmlParser::parseVoucherGuids(batch(QStringLiteral(
      "<VOUCHER><GUID> b </GUID></VOUCHER><VOUCHER><GUID>a</GUID></VOUCHER><VOUCHER><GUID>b</GUID></VOUCHER>"
      "<VOUCHER><X><GUID>nested</GUID></X></VOUCHER><VOUCHER><GUID></GUID></VOUCHER><VOUCHER><GUID>   "
      "</GUID></VOUCHER>")));
  EXPECT_EQ(guids, QStringList({QStringLiteral("b"), QStringLiteral("a"), QString()}));
}

}  // namespace vouchers_test
