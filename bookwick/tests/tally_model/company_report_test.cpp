// Companies, closings and reports: their readers and the records they fill.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

#include "core/log.h"
#include "models/company_model.h"
#include "services/tally/tally_xml_parser.h"

namespace company_report_test {

TEST(TallyCompanies, ListSkipsBlankNames) {
  const QList<CompanyListEntry> list = TallyXmlParser::parseCompanyList(
      QStringLiteral("<ENVELOPE><COMPANY><FLDNAME> Sahyadri Trading &amp; Co. </FLDNAME><FLDGUID>g</FLDGUID></COMPANY>"
                     "<COMPANY><FLDNAME>  </FLDNAME></COMPANY><COMPANY><FLDGUID>x</FLDGUID></COMPANY>"
                     "<COMPANY><FLDNAME>Bad&#4;Ref</FLDNAME></COMPANY></ENVELOPE>"));
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].name, QStringLiteral("Sahyadri Trading & Co."));
  EXPECT_EQ(list[1].name, QStringLiteral("BadRef"));  // the repair drops references to control characters
}

const char* kDetail = R"(<ENVELOPE><BODY><DATA><TALLYMESSAGE>
<COMPANY><GUID>c-guid</GUID><NAME>Acme</NAME><MASTERID> 1 </MASTERID><ALTERID>x</ALTERID>
 <STARTINGFROM>20230401</STARTINGFROM><ENDINGAT>31-Mar-25</ENDINGAT><BOOKSFROM></BOOKSFROM><AUDITEDUPTO>sometime</AUDITEDUPTO>
 <INCOMETAXNUMBER>AAPFU0939F</INCOMETAXNUMBER><GSTREGISTRATIONNUMBER> </GSTREGISTRATIONNUMBER>
 <GSTREGISTRATIONTYPE>Regular</GSTREGISTRATIONTYPE><CURRENCYNAME>??</CURRENCYNAME>
 <TPLOGININFO.LIST><LOGINIDENTIFIER>27aapfu0939f1zv</LOGINIDENTIFIER></TPLOGININFO.LIST>
 <CMPGSTDETAILS.LIST><APPLICABLEFROM>20230701</APPLICABLEFROM></CMPGSTDETAILS.LIST>
 <ISGSTON>YES</ISGSTON><ISBILLWISEON>True</ISBILLWISEON><ISINVENTORYON>1</ISINVENTORYON>
 <EWAYBILLINTERSTATETHRESHOLD>50000</EWAYBILLINTERSTATETHRESHOLD>
 <ADDRESS.LIST><ADDRESS>Shop 4</ADDRESS><ADDRESS></ADDRESS><ADDRESS>Main Road</ADDRESS></ADDRESS.LIST>
 <MULTIADDRESSLIST.LIST><ADDRESSNAME>Warehouse</ADDRESSNAME><ADDRESS.LIST><ADDRESS>Gala 12</ADDRESS></ADDRESS.LIST></MULTIADDRESSLIST.LIST>
 <MULTIADDRESSLIST.LIST></MULTIADDRESSLIST.LIST>
 <MSMEREGISTRATIONDETAILS.LIST><UDYAMREGNUMBER>UDYAM-MH-26-0000001</UDYAMREGNUMBER><FROMDATE>20230401</FROMDATE>
   <ENTERPRISETYPE>Micro</ENTERPRISETYPE></MSMEREGISTRATIONDETAILS.LIST>
 <MSMEREGISTRATIONDETAILS.LIST><UDYAMREGNUMBER></UDYAMREGNUMBER></MSMEREGISTRATIONDETAILS.LIST>
 <BTOCLTHRESHOLDDETAILS.LIST><BTOCLTHRESHOLDVALUE>1,00,000</BTOCLTHRESHOLDVALUE></BTOCLTHRESHOLDDETAILS.LIST>
 <BTOCLTHRESHOLDDETAILS.LIST><FROMDATE>20230401</FROMDATE><BTOCLTHRESHOLDVALUE> 100000 </BTOCLTHRESHOLDVALUE></BTOCLTHRESHOLDDETAILS.LIST>
 <NUMLEDGERS> 120 </NUMLEDGERS><NUMGODOWNS></NUMGODOWNS><NUMEXTRA>7</NUMEXTRA><OTHERNUM>9</OTHERNUM>
</COMPANY></TALLYMESSAGE></DATA></BODY></ENVELOPE>)";

TEST(TallyCompanies, DetailReadsIdentityRegistrationsAndCounts) {
  const std::optional<CompanyDetail> d = TallyXmlParser::parseCompanyDetail(QString::fromUtf8(kDetail));
  ASSERT_TRUE(d);
  const Company& c = d->company;
  EXPECT_EQ(c.masterId, 1);
  EXPECT_EQ(c.alterId, 0);
  EXPECT_EQ(c.startingFrom, QStringLiteral("2023-04-01"));
  EXPECT_EQ(c.endingAt, QStringLiteral("2025-03-31"));
  EXPECT_FALSE(c.booksFrom);
  EXPECT_EQ(c.auditedUpto, QStringLiteral("sometime"));
  EXPECT_TRUE(c.isAudited);
  EXPECT_EQ(c.pan, c.incomeTaxNumber);
  EXPECT_EQ(c.gsttin, QStringLiteral("27AAPFU0939F1ZV"));
  EXPECT_FALSE(c.currencyName);  // placeholders only
  EXPECT_EQ(c.address, QStringLiteral("Shop 4\nMain Road"));
  EXPECT_EQ(c.ewayBillInterstateThreshold, 50000.0);

  const Json m = c.toMap();
  EXPECT_EQ(m.size(), 66u);
  EXPECT_EQ(m["is_gst_applicable"], 1);
  EXPECT_EQ(m["maintain_bill_wise"], 0);  // only "yes" counts
  EXPECT_EQ(m["maintain_inventory"], 0);
  EXPECT_EQ(m["is_book_in_use"], 1);
  EXPECT_EQ(m["created_at"], m["updated_at"]);
  EXPECT_TRUE(m["city"].is_null());

  ASSERT_EQ(d->addresses.size(), 2);
  EXPECT_EQ(d->addresses[0].address, QStringLiteral("Gala 12"));
  EXPECT_EQ(d->addresses[1].sortOrder, 1);
  EXPECT_FALSE(d->addresses[1].addressName);

  ASSERT_EQ(d->registrations.size(), 3);
  EXPECT_EQ(d->registrations[0].kind, QStringLiteral("msme"));
  EXPECT_EQ(d->registrations[0].applicableFrom, QStringLiteral("2023-04-01"));
  EXPECT_EQ(d->registrations[1].kind, QStringLiteral("b2c_threshold"));
  EXPECT_EQ(d->registrations[1].amount, 100000.0);
  EXPECT_EQ(d->registrations[2].kind, QStringLiteral("gst"));
  EXPECT_EQ(d->registrations[2].applicableFrom, QStringLiteral("2023-07-01"));
  EXPECT_EQ(d->registrations[2].category, QStringLiteral("Regular"));

  const QMap<QString, qint64> expected{{QStringLiteral("NUMLEDGERS"), 120}, {QStringLiteral("NUMEXTRA"), 7}};
  EXPECT_EQ(d->masterCounts, expected);
}

TEST(TallyCompanies, DetailFindsTheCompanyElementOrGivesNone) {
  const auto guidOf = [](const char* xml) -> QString {
    const auto d = TallyXmlParser::parseCompanyDetail(QString::fromUtf8(xml));
    return d ? d->company.companyGuid : QStringLiteral("<none>");
  };
  EXPECT_EQ(guidOf("<E><COMPANY><GUID>x</GUID></COMPANY><COMPANY NAME=\"A\"><GUID>a</GUID></COMPANY></E>"), "a");
  EXPECT_EQ(guidOf("<E><TALLYMESSAGE><COMPANY><GUID>t</GUID></COMPANY></TALLYMESSAGE></E>"), "t");
  EXPECT_EQ(guidOf("<E><COMPANY><GUID>x</GUID></COMPANY></E>"), "<none>");
  EXPECT_EQ(guidOf("<E><COMPANY NAME=\"A\"><GUID> </GUID></COMPANY></E>"), "<none>");
  // A login identifier that is not a GSTIN gives no GSTIN and no gst registration.
  const auto d = TallyXmlParser::parseCompanyDetail(QStringLiteral(
      "<E><COMPANY NAME=\"A\"><GUID>a</GUID><TPLOGININFO.LIST><LOGINIDENTIFIER>me@firm.example</LOGINIDENTIFIER>"
      "</TPLOGININFO.LIST></COMPANY></E>"));
  ASSERT_TRUE(d);
  EXPECT_FALSE(d->company.gsttin);
  EXPECT_TRUE(d->registrations.isEmpty());
}

TEST(TallyCompanies, AppCompanyFromMapChecksKinds) {
  const AppCompany c = AppCompany::fromMap(
      Json{{"company_guid", "g"}, {"books_from", nullptr}, {"master_id", nullptr}, {"last_synced_at", 5.0}});
  EXPECT_EQ(c.companyName, QString());
  EXPECT_FALSE(c.booksFrom);
  EXPECT_EQ(c.lastSyncedAt, QStringLiteral("5.0"));
  EXPECT_THROW(AppCompany::fromMap(Json{{"master_id", "12"}}), FormatError);
  EXPECT_THROW(AppCompany::fromMap(Json{{"company_name", 3}}), FormatError);
  EXPECT_THROW(AppCompany::fromMap(Json{{"city", false}}), FormatError);
}

TEST(TallyClosings, LedgerAndItemClosings) {
  const QList<LedgerClosingData> ledgers = TallyXmlParser::parseLedgerClosingBalances(
      QStringLiteral("<ENVELOPE><BODY><DATA><COLLECTION>"
                     "<LEDGER><GUID>a</GUID><CLOSINGBALANCE>-1,500.00</CLOSINGBALANCE></LEDGER>"
                     "<LEDGER><GUID>b</GUID></LEDGER><LEDGER><GUID>c</GUID><CLOSINGBALANCE>0</CLOSINGBALANCE></LEDGER>"
                     "<LEDGER><CLOSINGBALANCE>5</CLOSINGBALANCE></LEDGER></COLLECTION></DATA></BODY></ENVELOPE>"));
  ASSERT_EQ(ledgers.size(), 2);
  EXPECT_DOUBLE_EQ(ledgers[0].closingBalance, -1500);
  EXPECT_EQ(ledgers[1].ledgerGuid, QStringLiteral("c"));
  EXPECT_EQ(ledgers[1].withDate(QStringLiteral("20240430")).closingDate, QStringLiteral("20240430"));
  EXPECT_TRUE(TallyXmlParser::parseLedgerClosingBalances(QStringLiteral("<ENVELOPE/>")).isEmpty());

  const QList<StockItemClosingData> items = TallyXmlParser::parseStockItemClosingBalances(QStringLiteral(
      "<ENVELOPE><STOCKITEM><GUID>i1</GUID><CLOSINGBALANCE>10 "
      "kg</CLOSINGBALANCE><CLOSINGRATE>25/kg</CLOSINGRATE></STOCKITEM>"
      "<STOCKITEM><GUID>i2</GUID><CLOSINGBALANCE>10 Nos</CLOSINGBALANCE><CLOSINGRATE>25/Nos</CLOSINGRATE></STOCKITEM>"
      "<STOCKITEM><GUID>i3</GUID><CLOSINGBALANCE>4 "
      "Nos</CLOSINGBALANCE><CLOSINGVALUE>-1,000.00</CLOSINGVALUE></STOCKITEM>"
      "</ENVELOPE>"));
  ASSERT_EQ(items.size(), 3);
  EXPECT_DOUBLE_EQ(items[0].closingValue, 250);
  EXPECT_DOUBLE_EQ(items[1].closingValue, 250);  // per-Nos rates value stock too
  EXPECT_DOUBLE_EQ(items[2].closingValue, 1000);
}

TEST(TallyClosings, GodownRowsFollowTheirHeadings) {
  const QList<GodownStockClosing> rows = TallyXmlParser::parseGodownStockClosing(
      QStringLiteral("<ENVELOPE>"
                     "<DSPSTKINFO><DSPSTKCL><DSPCLQTY>99</DSPCLQTY></DSPSTKCL></DSPSTKINFO>"  // before any item
                     "<DSPACCNAME><DSPDISPNAME> Toor Dal </DSPDISPNAME></DSPACCNAME>"
                     "<DSPSTKINFO><DSPSTKCL><DSPCLQTY>30 "
                     "kg</DSPCLQTY><DSPCLAMTA>-3,000.00</DSPCLAMTA></DSPSTKCL></DSPSTKINFO>"  // item total
                     "<SSBATCHNAME><SSGODOWN> Main </SSGODOWN></SSBATCHNAME>"
                     "<DSPSTKINFO><DSPSTKCL><DSPCLQTY>10 "
                     "kg</DSPCLQTY><DSPCLRATE>100.00/kg</DSPCLRATE><DSPCLAMTA>-1,000.00</DSPCLAMTA></DSPSTKCL></"
                     "DSPSTKINFO>"
                     "<SSBATCHNAME><SSGODOWN>Shop</SSGODOWN><SSBATCH>B-7</SSBATCH></SSBATCHNAME>"
                     "<DSPSTKINFO><DSPSTKCL><DSPCLQTY>(-)2 kg</DSPCLQTY></DSPSTKCL></DSPSTKINFO>"
                     "<DSPSTKINFO><OTHER/></DSPSTKINFO>"
                     "</ENVELOPE>"));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].stockItemName, QStringLiteral("Toor Dal"));
  EXPECT_EQ(rows[0].godownName, QStringLiteral("Main"));
  EXPECT_EQ(rows[0].batchName, QStringLiteral("Primary Batch"));
  EXPECT_DOUBLE_EQ(rows[0].quantity, 10);
  EXPECT_DOUBLE_EQ(rows[0].rate, 100);
  EXPECT_DOUBLE_EQ(rows[0].amount, 1000);
  EXPECT_EQ(rows[1].batchName, QStringLiteral("B-7"));
  EXPECT_DOUBLE_EQ(rows[1].quantity, -2);
  EXPECT_DOUBLE_EQ(rows[1].amount, 0);
}

TEST(TallyReports, LinesFromCaptionsAndLeafAmounts) {
  vlog::Capture capture;
  const QList<ReportLine> lines = TallyXmlParser::parseReport(
      QStringLiteral("<ENVELOPE><DSPCLDRAMTA>-7</DSPCLDRAMTA>"  // before any caption: dropped
                     "<DSPACCNAME><DSPDISPNAME>Capital Account</DSPDISPNAME></DSPACCNAME>"
                     "<DSPACCINFO><DSPCLDRAMT><DSPCLDRAMTA>-1,000.00</DSPCLDRAMTA></DSPCLDRAMT>"
                     "<DSPCLCRAMT><DSPCLCRAMTA>1,000.00</DSPCLCRAMTA></DSPCLCRAMT></DSPACCINFO>"
                     "<DSPDISPNAME>\u0004 hidden</DSPDISPNAME><BSMAINAMT>55</BSMAINAMT>"
                     "<DSPDISPNAME> Sales </DSPDISPNAME><BSSUBAMT>-250.50</BSSUBAMT><PLAMT>0</PLAMT>"
                     "<DSPDISPNAME>Empty</DSPDISPNAME></ENVELOPE>"),
      QStringLiteral("TrialBalance"));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0].name, QStringLiteral("Capital Account"));
  EXPECT_DOUBLE_EQ(lines[0].debit, 1000);
  EXPECT_DOUBLE_EQ(lines[0].credit, 1000);
  EXPECT_DOUBLE_EQ(lines[0].amount, 0);
  EXPECT_EQ(lines[1].name, QStringLiteral("Sales"));
  EXPECT_DOUBLE_EQ(lines[1].amount, -250.5);
  EXPECT_TRUE(lines[1].isSub);
  EXPECT_EQ(lines[2].name, QStringLiteral("Empty"));
  EXPECT_TRUE(capture.contains(QStringLiteral("TrialBalance parsed 3 lines")));
}

TEST(TallyReports, RecordMapsAndTypes) {
  Report r;
  r.companyGuid = QStringLiteral("c");
  r.startDate = QStringLiteral("20240401");
  r.endDate = QStringLiteral("20250331");
  r.type = ReportType::profitLoss;
  r.name = QStringLiteral("Sales Accounts");
  r.amount = 1500;
  r.isSub = true;
  const Json m = r.toMap();
  EXPECT_EQ(m.dump(),
            R"({"company_guid":"c","start_date":"20240401","end_date":"20250331","type":"ProfitLoss",)"
            R"("name":"Sales Accounts","guid":null,"kind":null,"amount":1500.0,"debit":0.0,"credit":0.0,"is_sub":1})");
  const Report back = Report::fromMap(m);
  EXPECT_EQ(back.type, ReportType::profitLoss);
  EXPECT_TRUE(back.isSub);
  EXPECT_EQ(back.toString(), QStringLiteral("Report(ProfitLoss \"Sales Accounts\" 1500.0  20240401..20250331)"));
  EXPECT_EQ(report_type::toString(ReportType::trialBalance), QStringLiteral("ReportType.trialBalance"));

  // Whole part equal to 1; values no integer can hold read as not 1 (a cast of them is undefined).
  const std::pair<Json, bool> subs[] = {
      {1.0, true},   {1, true},      {1.75, true},  {2, false},   {0.999, false}, {-1, false},
      {1e300, false}, {-1e300, false}, {9.3e18, false}, {-9.3e18, false}, {std::uint64_t(1), true},
  };
  for (const auto& [value, isSub] : subs) {
    Json sub = m;
    sub["is_sub"] = value;
    EXPECT_EQ(Report::fromMap(sub).isSub, isSub) << value.dump();
  }
  Json badType = m;
  badType["type"] = "trialBalance";
  try {
    Report::fromMap(badType);
    ADD_FAILURE() << "an unknown type was accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Unknown report type: trialBalance");
  }
  Json badKind = m;
  badKind["amount"] = "12";
  EXPECT_THROW(Report::fromMap(badKind), FormatError);
}

}  // namespace company_report_test
