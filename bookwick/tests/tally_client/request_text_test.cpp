// The request texts are a contract with Tally and the key of the capture files: checked byte for byte.
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "core/errors.h"
#include "services/tally/tally_request_text.h"
#include "services/tally/tally_service.h"
#include "tally_test_support.h"

namespace request_text_test {

// The name holds all three characters that matter in XML text. Most requests write it as "Alpha
// &amp; Beta &lt;Traders>", with the ">" left bare, while the company detail request also turns
// the ">" into "&gt;".
const QString kCompany = QStringLiteral("Alpha & Beta <Traders>");

// Gives spaces without a line feed, so the caller adds its own. It keeps lines made only of spaces
// visible in the source, where an editor could otherwise strip them.
QString blankLine(int spaces) { return QString(spaces, QLatin1Char(' ')); }

// Shared start of both exact ledger texts, ending with the line feed after the collection's TYPE
// line. Whatever a test appends starts at column zero and must bring its own indent. Spaces and
// line feeds inside the raw string are part of the expected bytes, so reindenting it breaks the
// comparison.
const char* const kLedgersHead = R"(<ENVELOPE>
  <HEADER>
    <VERSION>1</VERSION>
    <TALLYREQUEST>Export</TALLYREQUEST>
    <TYPE>Collection</TYPE>
    <ID>AllLedgers</ID>
  </HEADER>
  <BODY>
    <DESC>
      <STATICVARIABLES>
        <SVEXPORTFORMAT>$$SysName:XML</SVEXPORTFORMAT>
        <SVCURRENTCOMPANY>Alpha &amp; Beta &lt;Traders></SVCURRENTCOMPANY>
        <SVFROMDATE TYPE="Date">20240401</SVFROMDATE>
        <SVTODATE TYPE="Date">20250331</SVTODATE>
      </STATICVARIABLES>
      <TDL>
        <TDLMESSAGE>
          <COLLECTION NAME="AllLedgers" ISMODIFY="No">
            <TYPE>Ledger</TYPE>
)";

// Shared end of the ledger texts. It starts with its own eight-space indent, so the piece before
// it must finish with a line feed, and it ends with one after the closing tag.
const char* const kTail = R"(        </TDLMESSAGE>
      </TDL>
    </DESC>
  </BODY>
</ENVELOPE>
)";

TEST(RequestText, LedgersAtFloorZeroAskForEveryLedger) {
  // At floor 0 the filter parts vanish but their lines stay: twelve spaces where the FILTER line
  // would be, and an empty line where the SYSTEM block would be. Tidying either away changes the
  // request text.
  const QString expected = QString::fromUtf8(kLedgersHead) + blankLine(12) + QStringLiteral("\n") +
                           QStringLiteral("            <FETCH>*</FETCH>\n          </COLLECTION>\n\n") +
                           QString::fromUtf8(kTail);
  // The dashed dates must come out as 20240401 and 20250331, the form written in kLedgersHead.
  EXPECT_EQ(TallyRequestText::master(TallyMaster::Ledgers, kCompany, 0, QStringLiteral("2024-04-01"),
                                     QStringLiteral("2025-03-31")),
            expected);
  // Dates already in Tally's form go out unchanged.
  EXPECT_EQ(TallyRequestText::master(TallyMaster::Ledgers, kCompany, 0, QStringLiteral("20240401"),
                                     QStringLiteral("20250331")),
            expected);
}

TEST(RequestText, LedgersAboveAFloorCarryTheAlterIdFilter) {
  // Above floor 0 two pieces work together: FILTER names a formula, and the SYSTEM element after
  // the collection defines it under the same name. The comparison is strict, so with floor 1234 a
  // ledger whose AlterID is 1234 is left out and 1235 is taken.
  const QString expected = QString::fromUtf8(kLedgersHead) +
                           QStringLiteral(
                               "            <FILTER>NewLedgers</FILTER>\n"
                               "            <FETCH>*</FETCH>\n"
                               "          </COLLECTION>\n"
                               "          <SYSTEM TYPE=\"Formulae\" NAME=\"NewLedgers\">\n"
                               "            $AlterID > 1234\n"
                               "          </SYSTEM>\n") +
                           QString::fromUtf8(kTail);
  EXPECT_EQ(TallyRequestText::master(TallyMaster::Ledgers, kCompany, 1234, QStringLiteral("2024-04-01"),
                                     QStringLiteral("2025-03-31")),
            expected);
}

TEST(RequestText, EveryMasterUsesItsOwnCollectionTypeAndFilter) {
  // One row per master. The strings follow no single pattern, so they can't be derived from one
  // another: "AllStockItems" goes with the type "Stock Item", written with a space, while
  // "StockGroupList" goes with "StockGroup" and the singular filter "NewStockGroup".
  struct Case {
    TallyMaster master;
    const char* collection;
    const char* type;
    const char* filter;
    const char* fetch;
  };
  const Case cases[] = {
      {TallyMaster::Groups, "AllGroups", "Group", "NewGroups", "<FETCH>*</FETCH>"},
      {TallyMaster::Ledgers, "AllLedgers", "Ledger", "NewLedgers", "<FETCH>*</FETCH>"},
      {TallyMaster::StockGroups, "StockGroupList", "StockGroup", "NewStockGroup",
       "<NATIVEMETHOD>HSNDETAILS</NATIVEMETHOD>"},
      {TallyMaster::StockItems, "AllStockItems", "Stock Item", "NewStockItems", "<FETCH>*</FETCH>"},
      {TallyMaster::Units, "UnitList", "Unit", "NewUnits", "<FETCH>*</FETCH>"},
      {TallyMaster::Godowns, "GodownList", "Godown", "NewGodowns", "<NATIVEMETHOD>ISINTERNAL</NATIVEMETHOD>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.collection);
    // The dates are left to their defaults here. The loop below checks only whether a period is
    // present, not its value.
    const QString full = TallyRequestText::master(c.master, kCompany, 0);
    const QString filtered = TallyRequestText::master(c.master, kCompany, 1234);
    // These checks hold with and without a floor, because the floor may change only the filter
    // parts of the text.
    for (const QString& text : {full, filtered}) {
      EXPECT_TRUE(text.contains(QStringLiteral("    <ID>%1</ID>\n").arg(QLatin1String(c.collection))));
      EXPECT_TRUE(
          text.contains(QStringLiteral("<COLLECTION NAME=\"%1\" ISMODIFY=\"No\">\n").arg(QLatin1String(c.collection))));
      // The twelve-space indent ties the match to the collection's own TYPE line. The header has a
      // TYPE element too, indented by four.
      EXPECT_TRUE(text.contains(QStringLiteral("            <TYPE>%1</TYPE>\n").arg(QLatin1String(c.type))));
      EXPECT_TRUE(text.contains(QLatin1String(c.fetch)));
      EXPECT_TRUE(text.endsWith(QStringLiteral("</ENVELOPE>\n")));
      // Only the ledger request names a period.
      EXPECT_EQ(text.contains(QStringLiteral("SVFROMDATE")), c.master == TallyMaster::Ledgers);
    }
    EXPECT_FALSE(full.contains(QStringLiteral("<FILTER>")));
    EXPECT_FALSE(full.contains(QStringLiteral("<SYSTEM")));
    // The same filter name is looked for twice, once where the collection refers to it and once
    // where the formula is defined. If the two differed, the collection would point at a formula
    // the request doesn't define.
    EXPECT_TRUE(filtered.contains(QStringLiteral("<FILTER>%1</FILTER>").arg(QLatin1String(c.filter))));
    EXPECT_TRUE(
        filtered.contains(QStringLiteral("<SYSTEM TYPE=\"Formulae\" NAME=\"%1\">\n            $AlterID > 1234\n")
                              .arg(QLatin1String(c.filter))));
    // The filtered text is two lines longer. FILTER takes the place of the line of spaces, one for
    // one, while the three SYSTEM lines take the place of a single empty line.
    EXPECT_EQ(countOf(full, QStringLiteral("\n")), countOf(filtered, QStringLiteral("\n")) - 2);
  }
}

TEST(RequestText, VoucherTypesNeverApplyTheFloor) {
  // Kept so the recorded bodies can be read after the transport has been handed to the service. It
  // owns nothing and stays valid because shared lives until the end of the test.
  ScriptedTransport* transport = nullptr;
  auto shared = std::make_shared<ScriptedTransport>(
      [](const QByteArray&) { return ok("<ENVELOPE><BODY><DATA><COLLECTION/></DATA></BODY></ENVELOPE>"); });
  transport = shared.get();
  TallySettings settings;
  TallyService service(TallyServiceOptions{shared, {}});
  // Goes through the service rather than the text builder, since it is the service that drops the
  // floor: 1234 is passed in, and the body sent must equal the text built for floor 0.
  runTask(service.getVoucherTypes(kCompany, 1234));
  // An ASSERT, so that the test stops here instead of indexing an empty list when nothing was
  // sent.
  ASSERT_EQ(transport->bodies.size(), 1);
  const QString sent = QString::fromUtf8(transport->bodies[0]);
  EXPECT_EQ(sent, TallyService::voucherTypesRequestXml(kCompany, 0));
  EXPECT_FALSE(sent.contains(QStringLiteral("<FILTER>")));
  EXPECT_FALSE(sent.contains(QStringLiteral("<SYSTEM")));
  // Unlike the master requests, this collection carries no ISMODIFY attribute.
  EXPECT_TRUE(sent.contains(QStringLiteral("          <COLLECTION NAME=\"AllVoucherTypes\">\n")));
  // The closing tag follows the last FETCH directly, so this builder leaves no blank line there.
  EXPECT_TRUE(sent.contains(QStringLiteral("<FETCH>VOUCHERNUMBERSERIES.LIST</FETCH>\n          </COLLECTION>")));
  // The static builder itself does filter when asked to.
  EXPECT_TRUE(TallyService::voucherTypesRequestXml(kCompany, 5)
                  .contains(QStringLiteral("<FILTER>ModifiedVoucherTypes</FILTER>")));
}

TEST(RequestText, CompanyListIsTheFixedReport) {
  // The definitions form a chain by name: report, form, part, line, fields. REPEAT prints the line
  // once for each object of CompanyColl, and XMLTAG wraps each in a COMPANY element. Renaming one
  // link means renaming every reference to it. The request names no company, so nothing in it
  // needs escaping.
  const QString expected = QStringLiteral(R"(<ENVELOPE>
  <HEADER>
    <VERSION>1</VERSION>
    <TALLYREQUEST>Export</TALLYREQUEST>
    <TYPE>Data</TYPE>
    <ID>CompanyList</ID>
  </HEADER>
  <BODY>
    <DESC>
      <STATICVARIABLES>
        <SVEXPORTFORMAT>$$SysName:XML</SVEXPORTFORMAT>
      </STATICVARIABLES>
      <TDL>
        <TDLMESSAGE>
          <REPORT NAME="CompanyList"><FORMS>CompanyForm</FORMS></REPORT>
          <FORM NAME="CompanyForm"><PARTS>CompanyPart</PARTS></FORM>
          <PART NAME="CompanyPart">
            <LINES>CompanyLine</LINES>
            <REPEAT>CompanyLine : CompanyColl</REPEAT>
            <SCROLLED>Vertical</SCROLLED>
          </PART>
          <LINE NAME="CompanyLine">
            <FIELDS>FldName, FldGuid, FldStart, FldEnd, FldAlterId</FIELDS>
            <XMLTAG>COMPANY</XMLTAG>
          </LINE>
          <FIELD NAME="FldName"><SET>$Name</SET></FIELD>
          <FIELD NAME="FldGuid"><SET>$GUID</SET></FIELD>
          <FIELD NAME="FldStart"><SET>$StartingFrom</SET></FIELD>
          <FIELD NAME="FldEnd"><SET>$EndingAt</SET></FIELD>
          <FIELD NAME="FldAlterId"><SET>$AlterID</SET></FIELD>
          <COLLECTION NAME="CompanyColl">
            <TYPE>Company</TYPE>
            <ISINTERNAL>No</ISINTERNAL>
          </COLLECTION>
        </TDLMESSAGE>
      </TDL>
    </DESC>
  </BODY>
</ENVELOPE>
)");
  EXPECT_EQ(TallyRequestText::companyList(), expected);
}

TEST(RequestText, CompanyDetailEscapesTheNameFullyAndFetchesEveryField) {
  // An Object request names the company in its ID element, not in SVCURRENTCOMPANY, and that is
  // where the fully escaped form is used.
  const QString text = TallyRequestText::companyDetail(kCompany);
  EXPECT_TRUE(text.startsWith(QStringLiteral(R"(<ENVELOPE>
  <HEADER>
    <VERSION>1</VERSION>
    <TALLYREQUEST>Export</TALLYREQUEST>
    <TYPE>Object</TYPE>
    <SUBTYPE>Company</SUBTYPE>
    <ID TYPE="Name">Alpha &amp; Beta &lt;Traders&gt;</ID>
  </HEADER>
  <BODY>
    <DESC>
      <STATICVARIABLES>
        <SVEXPORTFORMAT>$$SysName:XML</SVEXPORTFORMAT>
      </STATICVARIABLES>
      <FETCHLIST>
        <FETCH>NAME</FETCH>
        <FETCH>BASICCOMPANYFORMALNAME</FETCH>
)")));
  EXPECT_TRUE(text.endsWith(QStringLiteral(
      "        <FETCH>NUMGSTTAXUNIT</FETCH>\n      </FETCHLIST>\n    </DESC>\n  </BODY>\n</ENVELOPE>\n")));
  EXPECT_TRUE(
      text.contains(QStringLiteral("        <FETCH>TOTALOPENINGDEBITS</FETCH>\n        <FETCH>NUMGROUPS</FETCH>\n")));
  // Counts whole fetch lines, indent included. Adding or dropping a field in the builder means
  // changing this number as well.
  EXPECT_EQ(countOf(text, QStringLiteral("        <FETCH>")), 77);
  // The two escapers side by side on one input: xmlEscape replaces all five special characters,
  // while xmlCompanyText replaces "&" and "<" and here leaves ">" and both quotes as they are.
  // Swapping one for the other changes the request bytes.
  EXPECT_EQ(xmlEscape(QStringLiteral("a&b<c>d\"e'f")), QStringLiteral("a&amp;b&lt;c&gt;d&quot;e&apos;f"));
  EXPECT_EQ(xmlCompanyText(QStringLiteral("a&b<c>d\"e'f")), QStringLiteral("a&amp;b&lt;c>d\"e'f"));
}

TEST(RequestText, VoucherRequestsKeepTheirDatesAndLineEnds) {
  // The id serves both as the expected collection name and as the trace label. The flag records
  // whether the text ends with a line feed after the closing tag.
  struct Case {
    const char* id;
    QString text;
    bool endsWithLineFeed;
  };
  const QString from = QStringLiteral("20240401");
  const QString to = QStringLiteral("20240430");
  // Only allVouchers ends with a line feed. The checks after the loop read cases[1] and cases[3]
  // by position, so a row inserted before them shifts what they test.
  const Case cases[] = {
      {"VoucherGUIDs", TallyRequestText::voucherGuids(kCompany, from, to), false},
      {"VoucherGuidAlterIds", TallyRequestText::voucherGuidAlterIds(kCompany, from, to), false},
      {"AllVouchers", TallyRequestText::allVouchers(kCompany, from, to), true},
      {"ChangedVoucherGUIDs", TallyRequestText::changedVoucherGuids(kCompany, 0, from, to), false},
      {"VoucherBatch", TallyRequestText::voucherBatch(kCompany, from, to, {QStringLiteral("g-1")}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(c.text.endsWith(QLatin1Char('\n')), c.endsWithLineFeed);
    // Together with the check above, this allows one line feed at most: a text ending in two would
    // match neither form.
    EXPECT_TRUE(c.text.endsWith(QStringLiteral("</ENVELOPE>")) || c.text.endsWith(QStringLiteral("</ENVELOPE>\n")));
    // Matched as one block, so company, start and end must stand on adjacent lines in this order.
    // The dates are already in the compact form and must appear unchanged.
    EXPECT_TRUE(
        c.text.contains(QStringLiteral("        <SVCURRENTCOMPANY>Alpha &amp; Beta &lt;Traders></SVCURRENTCOMPANY>\n"
                                       "        <SVFROMDATE TYPE=\"Date\">20240401</SVFROMDATE>\n"
                                       "        <SVTODATE TYPE=\"Date\">20240430</SVTODATE>\n")));
    EXPECT_TRUE(c.text.contains(QStringLiteral("          <COLLECTION NAME=\"%1\">\n            <TYPE>Voucher</TYPE>\n")
                                    .arg(QLatin1String(c.id))));
  }
  // The changed-voucher filter is sent even at floor 0.
  EXPECT_TRUE(cases[3].text.contains(
      QStringLiteral("<SYSTEM TYPE=\"Formulae\" NAME=\"ModifiedVouchers\">$AlterID > 0</SYSTEM>")));
  EXPECT_TRUE(cases[3].text.contains(QStringLiteral("<FILTER>ModifiedVouchers</FILTER>")));
  EXPECT_TRUE(cases[1].text.contains(QStringLiteral("<FETCH>GUID, ALTERID</FETCH>")));
}

TEST(RequestText, VoucherBatchNamesItsGuidsInOneFormula) {
  const QString a = QStringLiteral("1a2b3c4d-0000-4a5b-8c6d-0123456789ab-0000001f");
  const QString b = QStringLiteral("1a2b3c4d-0000-4a5b-8c6d-0123456789ab-00000020");
  // The conditions are joined by OR, with none before the first or after the last. Vouchers
  // compare with "=", whereas the stock formula below calls $$IsEqual for each GUID.
  EXPECT_EQ(TallyRequestText::voucherGuidFormula({a, b}), QStringLiteral("$GUID = \"%1\" OR $GUID = \"%2\"").arg(a, b));
  EXPECT_EQ(TallyRequestText::stockGuidFormula({a, b}),
            QStringLiteral("$$IsEqual:$GUID:\"%1\" OR $$IsEqual:$GUID:\"%2\"").arg(a, b));
  const QString batch =
      TallyRequestText::voucherBatch(kCompany, QStringLiteral("20240401"), QStringLiteral("20250331"), {a, b});
  EXPECT_TRUE(batch.contains(
      QStringLiteral("<SYSTEM TYPE=\"Formulae\" NAME=\"GuidBatchFilter\">$GUID = \"%1\" OR $GUID = \"%2\"</SYSTEM>")
          .arg(a, b)));
  // Counts FETCH elements, not fields: a single element can list several, as the five names in the
  // next check show.
  EXPECT_EQ(countOf(batch, QStringLiteral("<FETCH>")), 19);
  EXPECT_TRUE(
      batch.contains(QStringLiteral("<FETCH>GUID, DATE, EFFECTIVEDATE, VOUCHERTYPENAME, VOUCHERNUMBER</FETCH>")));
  EXPECT_TRUE(batch.contains(
      QStringLiteral("<FETCH>ALLINVENTORYENTRIES.BATCHALLOCATIONS.ORDERDUEDATE</FETCH>\n          </COLLECTION>")));
}

TEST(RequestText, TextThatIsNotAGuidNeverReachesAFormula) {
  const QString ok = QStringLiteral("1a2b3c4d-0000-4a5b-8c6d-0123456789ab-0000001f");
  // A GUID is written between quotes inside a formula that itself sits in a SYSTEM element. The
  // first text would end the quotes and add a condition, and the second would end the element. The
  // others break the shape: empty, a leading hyphen, a space, 101 letters, or a line end at the
  // end, start or middle.
  const QString attacks[] = {
      QStringLiteral("x\" OR $$IsEqual:1:\"1"), QStringLiteral("a</SYSTEM><SYSTEM>"), QStringLiteral(""),
      QStringLiteral("-leading-hyphen"),        QStringLiteral("with space"),         QString(101, QLatin1Char('a')),
      // "$" alone matches before a final line feed: the whole text must be of the shape.
      ok + QLatin1Char('\n'),                   ok + QStringLiteral("\r\n"),          QLatin1Char('\n') + ok,
      QStringLiteral("a\nb"),
  };
  for (const QString& bad : attacks) {
    SCOPED_TRACE(bad.toStdString());
    EXPECT_FALSE(looksLikeTallyGuid(bad));
    // One bad entry refuses the whole batch, even beside a good one. It isn't skipped, which would
    // quietly return fewer vouchers than were asked for.
    EXPECT_THROW(TallyRequestText::voucherBatch(kCompany, {}, {}, {ok, bad}), RefusalError);
    EXPECT_THROW(TallyRequestText::stockClosing(kCompany, {}, {}, {bad}), RefusalError);
  }
  EXPECT_TRUE(looksLikeTallyGuid(ok));
  // An empty list is refused as well, since it would leave the batch formula without a condition.
  // stockClosing differs: called without GUIDs, it builds a request with no filter.
  EXPECT_THROW(TallyRequestText::voucherBatch(kCompany, {}, {}, {}), RefusalError);
}

// Every request must be well-formed XML whatever the company is called: a strict reader takes it and
// reads the name back unchanged, or the name is refused before anything is sent.
TEST(RequestText, EveryRequestIsWellFormedWhateverTheCompanyName) {
  struct Case {
    QString name;
    bool refused;
  };
  // XML text may not contain "]]>", so there the ">" has to be escaped, also when a third "]"
  // comes before it. A raw carriage return is read back as a line feed, so it must go out as a
  // character reference to survive. The refused names hold characters XML 1.0 can't carry even as
  // references. The emoji passes because its two surrogates form a pair, while a lone one is
  // refused.
  const Case cases[] = {
      {QStringLiteral("Alpha & Beta <Traders>"), false},
      {QStringLiteral("Odd ]]> Name"), false},
      {QStringLiteral("]]>]]]>"), false},
      {QStringLiteral("Quotes \" and ' and > alone"), false},
      {QStringLiteral("Tab\there"), false},
      {QStringLiteral("Carriage\rreturn"), false},
      {QStringLiteral("Both\r\nends and\n\r reversed\r"), false},
      {QStringLiteral("Line\nfeed"), false},
      {QStringLiteral("\u20B9 Rupee \U0001F600 Co"), false},
      {QStringLiteral("Bell\u0007Co"), true},
      {QStringLiteral("Nul") + QChar(0) + QStringLiteral("Co"), true},
      {QStringLiteral("Esc\u001B"), true},
      {QStringLiteral("Not a char \uFFFE"), true},
      {QString(QChar(0xD800)) + QStringLiteral(" lone surrogate"), true},
      {QStringLiteral("trailing lone ") + QChar(0xDC00), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    // Building is wrapped in a lambda so that a refusal is thrown inside EXPECT_THROW below and
    // not while the loop sets up the case.
    const auto requests = [&] {
      const QString from = QStringLiteral("20240401");
      const QString to = QStringLiteral("20240430");
      // Must have the shape of a GUID, or voucherBatch and stockClosing would refuse the request
      // for a reason unrelated to the company name.
      const QStringList guids = {QStringLiteral("abc-1")};
      // Every builder that names a company.
      QStringList out = {TallyRequestText::companyDetail(c.name),
                         TallyRequestText::voucherTypes(c.name, 0),
                         TallyRequestText::voucherGuids(c.name, from, to),
                         TallyRequestText::voucherGuidAlterIds(c.name, from, to),
                         TallyRequestText::allVouchers(c.name, from, to),
                         TallyRequestText::changedVoucherGuids(c.name, 7, from, to),
                         TallyRequestText::voucherBatch(c.name, from, to, guids),
                         TallyRequestText::ledgerClosing(c.name, from, to),
                         TallyRequestText::stockClosing(c.name, from, to, guids),
                         TallyRequestText::stockSummary(c.name, from, to),
                         TallyRequestText::report(QStringLiteral("Trial Balance"), c.name, from, to)};
      for (const TallyMaster m : {TallyMaster::Groups, TallyMaster::Ledgers, TallyMaster::StockGroups,
                                  TallyMaster::StockItems, TallyMaster::Units, TallyMaster::Godowns})
        out << TallyRequestText::master(m, c.name, 5, QStringLiteral("2024-04-01"), QStringLiteral("2025-03-31"));
      return out;
    };
    if (c.refused) {
      EXPECT_THROW(requests(), RefusalError);
      continue;
    }
    const QStringList all = requests();
    // Eleven requests from the list plus one for each of the six masters. A new builder that names
    // a company belongs in the lambda, with this count raised to match.
    EXPECT_EQ(all.size(), 17);
    for (const QString& request : all) {
      QXmlStreamReader xml(request);
      QStringList names;  // the company as the reader sees it, in SVCURRENTCOMPANY or the detail's ID
      // atEnd() is also true once the reader has met an error, so leaving the loop doesn't prove
      // the text was well-formed. The hasError() check after it does.
      while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        // The TYPE="Name" attribute tells the company's ID in the detail request from the plain ID
        // that names a collection or report elsewhere.
        if (xml.name() == QLatin1String("SVCURRENTCOMPANY") ||
            (xml.name() == QLatin1String("ID") && xml.attributes().value(QLatin1String("TYPE")) == QLatin1String("Name")))
          names << xml.readElementText();
      }
      EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << "\n" << request.toStdString();
      // Exactly one name per request. This also guards the names[0] below when none was found.
      ASSERT_EQ(names.size(), 1) << request.toStdString();
      // The reader has already undone the escaping, so the comparison is with the name as given,
      // carriage returns included.
      EXPECT_EQ(names[0], c.name);
    }
  }
}

TEST(RequestText, ClosingAndReportRequests) {
  const QString from = QStringLiteral("20240401");
  const QString to = QStringLiteral("20240630");
  // This layout differs from the collection requests: the dates come before the company and carry
  // no TYPE attribute, and there is no TDL block because the report is asked for by its name.
  EXPECT_EQ(TallyRequestText::report(QStringLiteral("Trial Balance"), kCompany, from, to), QStringLiteral(R"(<ENVELOPE>
  <HEADER>
    <VERSION>1</VERSION>
    <TALLYREQUEST>Export</TALLYREQUEST>
    <TYPE>Data</TYPE>
    <ID>Trial Balance</ID>
  </HEADER>
  <BODY>
    <DESC>
      <STATICVARIABLES>
        <SVEXPORTFORMAT>$$SysName:XML</SVEXPORTFORMAT>
        <SVFROMDATE>20240401</SVFROMDATE>
        <SVTODATE>20240630</SVTODATE>
        <SVCURRENTCOMPANY>Alpha &amp; Beta &lt;Traders></SVCURRENTCOMPANY>
      </STATICVARIABLES>
    </DESC>
  </BODY>
</ENVELOPE>
)"));
  const QString summary = TallyRequestText::stockSummary(kCompany, from, to);
  // The summary's options are static variables that start right after the end date. The next check
  // pins the last of them and shows that DESC closes without a TDL block.
  EXPECT_TRUE(summary.contains(
      QStringLiteral("        <SVTODATE TYPE=\"Date\">20240630</SVTODATE>\n        <ISITEMWISE>Yes</ISITEMWISE>\n")));
  EXPECT_TRUE(summary.contains(
      QStringLiteral("<SHOWGOODSOUTWARDS>Yes</SHOWGOODSOUTWARDS>\n      </STATICVARIABLES>\n    </DESC>")));

  const QString g = QStringLiteral("1a2b3c4d-0000-4a5b-8c6d-0123456789ab-0000001f");
  // Leaving out the GUID list asks for every stock item, so neither the FILTER line nor its
  // formula may appear.
  const QString all = TallyRequestText::stockClosing(kCompany, from, to);
  const QString some = TallyRequestText::stockClosing(kCompany, from, to, {g});
  EXPECT_FALSE(all.contains(QStringLiteral("GuidFilter")));
  // With a GUID, FILTER is the last line inside the collection and the formula follows outside it.
  // Both use the name GuidFilter, and a single GUID gives one condition with no OR.
  EXPECT_TRUE(some.contains(
      QStringLiteral(
          "<NATIVEMETHOD>CLOSINGRATE</NATIVEMETHOD>\n            <FILTER>GuidFilter</FILTER>\n          </COLLECTION>\n"
          "          <SYSTEM TYPE=\"Formulae\" NAME=\"GuidFilter\">$$IsEqual:$GUID:\"%1\"</SYSTEM>\n")
          .arg(g)));
  // Matched as one block, so GUID and CLOSINGBALANCE must be the first two methods after the type,
  // in that order.
  EXPECT_TRUE(TallyRequestText::ledgerClosing(kCompany, from, to)
                  .contains(QStringLiteral(
                      "<COLLECTION NAME=\"LedgerClosing\" ISMODIFY=\"No\">\n            <TYPE>Ledger</TYPE>\n"
                      "            <NATIVEMETHOD>GUID</NATIVEMETHOD>\n"
                      "            <NATIVEMETHOD>CLOSINGBALANCE</NATIVEMETHOD>\n")));
}

}  // namespace request_text_test
