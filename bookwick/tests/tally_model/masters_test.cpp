// Masters read from Tally's export replies: groups, ledgers, stock items, units, godowns, voucher types.
#include <gtest/gtest.h>
#include <sched.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "heap_in_use.h"
#include "services/tally/tally_reply.h"
#include "services/tally/tally_xml_parser.h"
#include "services/tally/tally_xml_readers.h"
#include "standins/tally/tally_parse_render.h"

namespace masters_test {

using namespace Qt::StringLiterals;

// Feeds small hand-written Tally XML and larger generated replies to TallyXmlParser and checks the
// typed masters that come back. A test wraps its records in the response envelope, parses them
// either as text or through TallyReply::read, then compares fields, list sizes and the JSON that
// toMap or toJson builds. Many cases pin what a lenient reader does with blank, missing, malformed
// or repeated input. Others compare two readings of the same data: whole against broken text, one
// reader against several. Tests that replace the clock or pin the process to a core put it back
// before they end.
QString envelope(const QString& body) {
  return QStringLiteral("<ENVELOPE><HEADER><VERSION>1</VERSION><STATUS>1</STATUS></HEADER><BODY><DATA><COLLECTION>") +
         body + QStringLiteral("</COLLECTION></DATA></BODY></ENVELOPE>");
}

// Three groups go in and two come out: the middle one has a GUID of two blanks, which counts as
// missing once trimmed.
TEST(TallyMasters, GroupsKeepDocumentOrderCleanParentsAndSkipMissingGuids) {
  // The first parent carries U+0004 as a character reference and the last one carries it raw. XML
  // 1.0 allows neither form, so a strict XML reader would refuse this text, yet both must read as
  // the plain name with the control character and the blank after it gone.
  const QString xml = envelope(QStringLiteral(
      "<GROUP NAME=\"Sundry Debtors\" RESERVEDNAME=\"Sundry Debtors\"><GUID>g-1</GUID><PARENT>&#4; Current "
      "Assets</PARENT>"
      "<ALTERID> "
      "1,204</ALTERID><ISBILLWISEON>Yes</ISBILLWISEON><ISREVENUE>No</ISREVENUE><SORTPOSITION>250</SORTPOSITION>"
      "<LANGUAGENAME.LIST><NAME.LIST TYPE=\"String\"><NAME>Sundry Debtors</NAME><NAME> </NAME><NAME>Debtors</NAME>"
      "</NAME.LIST></LANGUAGENAME.LIST><UDF:REGIONCODE.LIST DESC=\"`Region Code`\" INDEX=\"1101\">"
      "<UDF:REGIONCODE>PN-01</UDF:REGIONCODE></UDF:REGIONCODE.LIST></GROUP>"
      "<GROUP NAME=\"No guid\"><GUID>  </GUID></GROUP>"
      "<GROUP><NAME>Child name</NAME><GUID>g-2</GUID><PARENT>\u0004 Primary</PARENT></GROUP>"));
  // The company GUID is not in the XML. It is passed in here and comes back in each record's
  // company_guid column.
  const QList<Group> groups = TallyXmlParser::parseGroups(xml, QStringLiteral("c-1"));
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups[0].name, QStringLiteral("Sundry Debtors"));
  EXPECT_EQ(groups[0].parentName, QStringLiteral("Current Assets"));
  // The text is " 1,204": the leading blank and the grouping comma both have to go before it is a
  // number.
  EXPECT_EQ(groups[0].alterId, 1204);
  // The blank NAME between the two real ones is dropped, so the list holds two entries and not
  // three.
  EXPECT_EQ(groups[0].languageNames, QStringList({QStringLiteral("Sundry Debtors"), QStringLiteral("Debtors")}));
  // This group has no NAME attribute, so its name comes from the child element. A present but
  // empty attribute behaves differently, as LedgerEdgeShapes shows.
  EXPECT_EQ(groups[1].name, QStringLiteral("Child name"));
  EXPECT_EQ(groups[1].parentName, QStringLiteral("Primary"));

  const Json m = groups[0].toMap();
  // The count guards the set of columns: a key added to or dropped from the map fails here even if
  // no other line looks at it.
  ASSERT_EQ(m.size(), 24u);
  // The first key is group_guid although company_guid sorts before it, so Json must keep the order
  // in which keys were inserted. Switching to a sorted JSON type would break this line and the
  // dump comparisons below.
  EXPECT_EQ(m.begin().key(), "group_guid");
  EXPECT_EQ(m["company_guid"], "c-1");
  // In this map a flag is the integer 1 or 0, whereas a ledger's toJson gives a boolean.
  EXPECT_EQ(m["is_billwise_on"], 1);
  // The names are stored as one string holding JSON text, not as a nested array.
  EXPECT_EQ(m["language_names"], R"(["Sundry Debtors","Debtors"])");
  // The second group has none of the flag tags. A missing flag must give 0, while missing text
  // gives null, so code reading the row can tell "off" from "not given".
  const Json bare = groups[1].toMap();
  for (const char* flag : {"is_billwise_on", "is_addable", "is_deleted", "is_subledger", "is_revenue",
                           "affects_gross_profit", "is_deemed_positive", "track_negative_balances", "is_condensed"})
    EXPECT_EQ(bare[flag], 0) << flag;
  // parent_guid is null even though this group names a parent: the reader takes the parent's name
  // and does not look up its GUID.
  for (const char* none : {"parent_guid", "created_at", "updated_at", "narration"})
    EXPECT_TRUE(bare[none].is_null()) << none;

  // User-defined fields come from a second pass over the same text. The tag to look for and the
  // table name to write are separate arguments, and the table name goes into parent_table
  // unchanged.
  const QList<Json> udfs =
      TallyXmlParser::parseEntityUdfs(xml, QStringLiteral("GROUP"), QStringLiteral("groups"), QStringLiteral("c-1"));
  ASSERT_EQ(udfs.size(), 1);
  // Comparing the dump fixes key order and value types as well as values. The backticks around
  // DESC are gone from udf_name, INDEX becomes the number 1101, and value_seq counts from 0. The
  // second group has no such field and adds no row.
  EXPECT_EQ(udfs[0].dump(),
            R"({"company_guid":"c-1","parent_table":"groups","parent_guid":"g-1","udf_name":"Region Code",)"
            R"("udf_value":"PN-01","udf_index":1101,"value_seq":0})");
}

// One ledger whose lists mix good entries with blank or unreadable ones, so a single parse shows
// which entries are dropped and which are kept with a default. Changing an entry here changes the
// list sizes the test below expects.
const char* kLedger = R"(
<LEDGER NAME="Sharma &amp; Sons &lt;Retail&gt;">
  <GUID>l-1</GUID><PARENT>Sundry Debtors</PARENT><ALTERID>77</ALTERID>
  <OPENINGBALANCE>-1,25,000.50</OPENINGBALANCE><PARTYGSTIN>27AAPFU0939F1ZV</PARTYGSTIN>
  <ISBILLWISEON>Yes</ISBILLWISEON><BILLCREDITPERIOD>30 Days</BILLCREDITPERIOD><IFSCODE>HDFC0000123</IFSCODE>
  <LEDGERCLOSINGVALUES.LIST><DATE>20240331</DATE><AMOUNT>-5,000.00</AMOUNT></LEDGERCLOSINGVALUES.LIST>
  <LEDGERCLOSINGVALUES.LIST><DATE></DATE><AMOUNT>junk</AMOUNT></LEDGERCLOSINGVALUES.LIST>
  <CONTACTDETAILS.LIST><NAME>Ramesh</NAME><PHONENUMBER>9822000000</PHONENUMBER><ISDEFAULTWHATSAPPNUM>Yes</ISDEFAULTWHATSAPPNUM></CONTACTDETAILS.LIST>
  <CONTACTDETAILS.LIST><NAME></NAME><PHONENUMBER>020-24450002</PHONENUMBER></CONTACTDETAILS.LIST>
  <CONTACTDETAILS.LIST><NAME> </NAME></CONTACTDETAILS.LIST>
  <LEDMAILINGDETAILS.LIST><APPLICABLEFROM>20230401</APPLICABLEFROM><MAILINGNAME>Old</MAILINGNAME><STATE>Gujarat</STATE>
    <ADDRESS.LIST><ADDRESS>Old Road</ADDRESS></ADDRESS.LIST></LEDMAILINGDETAILS.LIST>
  <LEDMAILINGDETAILS.LIST><APPLICABLEFROM>20240601</APPLICABLEFROM><MAILINGNAME>New</MAILINGNAME><STATE>Maharashtra</STATE>
    <PINCODE>411030</PINCODE><COUNTRY>India</COUNTRY>
    <ADDRESS.LIST><ADDRESS>Shop 4</ADDRESS><ADDRESS> </ADDRESS><ADDRESS>Main Road</ADDRESS></ADDRESS.LIST></LEDMAILINGDETAILS.LIST>
  <LEDGSTREGDETAILS.LIST><APPLICABLEFROM>20230401</APPLICABLEFROM><GSTREGISTRATIONTYPE>Regular</GSTREGISTRATIONTYPE>
    <PLACEOFSUPPLY>Maharashtra</PLACEOFSUPPLY><GSTIN>27AAPFU0939F1ZW</GSTIN></LEDGSTREGDETAILS.LIST>
  <BILLALLOCATIONS.LIST><NAME>OB/1</NAME><BILLDATE>20230315</BILLDATE><OPENINGBALANCE>-1,00,000.50</OPENINGBALANCE></BILLALLOCATIONS.LIST>
  <BILLALLOCATIONS.LIST><NAME></NAME><OPENINGBALANCE>-25,000</OPENINGBALANCE></BILLALLOCATIONS.LIST>
  <BILLALLOCATIONS.LIST><NAME>OB/2</NAME><OPENINGBALANCE>oops</OPENINGBALANCE></BILLALLOCATIONS.LIST>
</LEDGER>)";

// Mailing and GST details are lists of dated entries. The ledger keeps the whole mailing list and
// also copies the last entry into its own flat fields, which is what the mailingName, mailingState
// and gstin checks look at.
TEST(TallyMasters, LedgerReadsItsListsAndTakesTheLastMailingAndGstEntries) {
  const QList<Ledger> ledgers = TallyXmlParser::parseLedgers(envelope(QString::fromUtf8(kLedger)));
  ASSERT_EQ(ledgers.size(), 1);
  const Ledger& l = ledgers[0];
  EXPECT_EQ(l.name, QStringLiteral("Sharma & Sons <Retail>"));
  // Indian digit grouping puts commas after the thousands and then every two digits, so
  // "-1,25,000.50" is -125000.5. The reader must remove commas wherever they stand and not expect
  // groups of three.
  EXPECT_DOUBLE_EQ(l.openingBalance, -125000.5);
  ASSERT_EQ(l.closingBalances.size(), 2);  // no closing value is skipped
  EXPECT_DOUBLE_EQ(l.closingBalances[0].amount, -5000);
  // An amount of "junk" reads as 0 and its entry stays, even with an empty date.
  EXPECT_DOUBLE_EQ(l.closingBalances[1].amount, 0);
  // Of three contacts, the one with a blank name and no phone is dropped. One with a phone but no
  // name is kept, so either value is enough to hold an entry.
  ASSERT_EQ(l.contacts.size(), 2);
  EXPECT_EQ(l.contacts[1].name, QString());
  EXPECT_EQ(l.contacts[1].phoneNumber, QStringLiteral("020-24450002"));
  ASSERT_EQ(l.mailingDetails.size(), 2);
  EXPECT_EQ(l.mailingName, QStringLiteral("New"));
  EXPECT_EQ(l.mailingState, QStringLiteral("Maharashtra"));
  // The blank middle ADDRESS line is dropped and the other two keep their order. The lines come
  // from the second mailing entry, so nothing of "Old Road" may be mixed in.
  EXPECT_EQ(l.mailingAddress, QStringList({QStringLiteral("Shop 4"), QStringLiteral("Main Road")}));
  EXPECT_EQ(l.partyGstin, QStringLiteral("27AAPFU0939F1ZV"));
  EXPECT_EQ(l.gstin, QStringLiteral("27AAPFU0939F1ZW"));  // the ledger's own tag and its registration may differ
  // A bill needs a name to be kept: the nameless one for -25,000 is dropped, while OB/2 stays
  // although its amount is unreadable and reads as 0.
  ASSERT_EQ(l.billAllocations.size(), 2);
  EXPECT_EQ(l.billAllocations[0].billAmount, -100000.5);
  EXPECT_EQ(l.billAllocations[1].billAmount, 0.0);
  // No BILLTYPE tag is present, so the optional holds no value, which is not the same as an empty
  // text.
  EXPECT_FALSE(l.billAllocations[0].billType);

  const Json j = l.toJson();
  // A ledger's JSON keeps flags as booleans and lists as real arrays, unlike the group map above.
  // Code that writes one form cannot be reused for the other without converting.
  EXPECT_EQ(j.size(), 55u);
  EXPECT_EQ(j["is_billwise_on"], true);
  EXPECT_EQ(j["ifsc_code"], "HDFC0000123");
  EXPECT_TRUE(j["parent_guid"].is_null());
  EXPECT_EQ(j["mailing_address"].size(), 2u);
  // The country code had no tag and shows as null, but the key is still written, so each contact
  // object has the same keys whatever the reply held.
  EXPECT_EQ(j["contacts"][0].dump(),
            R"({"name":"Ramesh","phone_number":"9822000000","country_isd_code":null,"is_default_whatsapp_num":true})");
}

TEST(TallyMasters, LedgerEdgeShapes) {
  // An attribute that is present but empty still wins over the NAME child, so the first name is
  // empty and "ignored" is not used. The balances cover three notations: brackets mean negative
  // (-2500), Cr means positive (2500), and a missing tag gives 0.
  const QList<Ledger> ledgers = TallyXmlParser::parseLedgers(envelope(QStringLiteral(
      "<LEDGER NAME=\"\"><NAME>ignored</NAME><GUID>l-1</GUID><OPENINGBALANCE>(2,500.00)</OPENINGBALANCE></LEDGER>"
      "<LEDGER><NAME>Cr</NAME><GUID>l-1</GUID><OPENINGBALANCE>2,500.00 Cr</OPENINGBALANCE></LEDGER>"
      "<LEDGER><NAME>None</NAME><GUID>l-3</GUID></LEDGER>")));
  ASSERT_EQ(ledgers.size(), 3);  // the same GUID twice is not merged
  EXPECT_EQ(ledgers[0].name, QString());
  EXPECT_DOUBLE_EQ(ledgers[0].openingBalance, -2500);
  EXPECT_DOUBLE_EQ(ledgers[1].openingBalance, 2500);
  EXPECT_DOUBLE_EQ(ledgers[2].openingBalance, 0);
  // With no mailing or GST list there is no last entry to copy, so the flat optionals stay without
  // a value and the address list is empty.
  EXPECT_FALSE(ledgers[2].mailingName);
  EXPECT_TRUE(ledgers[2].mailingAddress.isEmpty());
  EXPECT_FALSE(ledgers[2].gstRegistrationType);
  EXPECT_FALSE(ledgers[2].gstin);
}

// A reference to U+0000 (a character XML cannot carry) is dropped and the rest of the text kept, from the
// reply read once (as one document and record by record) and from its text; other references stay.
TEST(TallyMasters, ANulReferenceDropsOnlyItsCharacter) {
  // The first record spells the NUL reference in decimal, in hex and with extra zeros, at the
  // start, middle and end of a text. The second holds references that must survive, plus an
  // escaped ampersand followed by "#0;", which only looks like a NUL reference once it is decoded.
  const QString xml = envelope(QStringLiteral(
      "<LEDGER><NAME>AB&#0;CD</NAME><GUID>l-1</GUID><PARENT>&#x0;Sundry &#00;Debtors&#x00;</PARENT></LEDGER>"
      "<LEDGER><NAME>A&#010;B&#x30;C&amp;#0;</NAME><GUID>l-&#0;2</GUID></LEDGER>"));
  const QByteArray bytes = xml.toUtf8();
  // The same bytes go through three routes that must agree. The 0 passed to the last read is what
  // sets it apart from the read before it.
  const std::pair<const char*, QList<Ledger>> readings[] = {
      {"text", TallyXmlParser::parseLedgers(xml)},
      {"read once", TallyXmlParser::parseLedgers(TallyReply::read(bytes, u"AllLedgers"_s))},
      {"by records", TallyXmlParser::parseLedgers(TallyReply::read(bytes, u"AllLedgers"_s, 0))},
  };
  for (const auto& [how, ledgers] : readings) {
    SCOPED_TRACE(how);
    ASSERT_EQ(ledgers.size(), 2);
    EXPECT_EQ(ledgers[0].name, u"ABCD"_s);
    EXPECT_EQ(ledgers[0].parent, u"Sundry Debtors"_s);
    // Traced through: &#010; becomes a line feed, &#x30; becomes the digit 0, and &amp;#0; becomes
    // the literal text "&#0;". Decoding must happen once; a second pass would take that result for
    // a NUL reference and lose it.
    EXPECT_EQ(ledgers[1].name, u"A\nB0C&#0;"_s);
    // The GUID is cleaned like other text. If it were not, the same record could be stored under
    // two different identifiers.
    EXPECT_EQ(ledgers[1].guid, u"l-2"_s);
  }
}

// Zero has no sign: "0.00 Dr" and its kin read 0, never -0 (which a ledger's JSON would carry as -0.0).
TEST(TallyMasters, AZeroDebitHasNoSign) {
  // Each spelling reaches zero with a debit mark, a minus, brackets or a credit mark. Negating 0.0
  // in floating point gives -0.0, so a reader that parses the digits and then flips the sign needs
  // a step that clears it.
  const char* const zeros[] = {"0.00 Dr", "-0.00", "(0.00)", "0 Dr", "Dr 0.00", "-0", "(-)0.00", "0.00 Cr"};
  QString body;
  for (const char* z : zeros)
    body += u"<LEDGER><NAME>L</NAME><GUID>g</GUID><OPENINGBALANCE>%1</OPENINGBALANCE></LEDGER>"_s.arg(QLatin1String(z));
  const QList<Ledger> ledgers =
      TallyXmlParser::parseLedgers(TallyReply::read(envelope(body).toUtf8(), u"AllLedgers"_s));
  // Results are matched to the inputs by position, which works because records keep document order
  // and equal GUIDs are not merged.
  ASSERT_EQ(ledgers.size(), qsizetype(std::size(zeros)));
  for (qsizetype i = 0; i < ledgers.size(); ++i) {
    SCOPED_TRACE(zeros[i]);
    // This check cannot see the sign, since -0.0 == 0.0 is true. The signbit and JSON checks that
    // follow are the ones that would catch it.
    EXPECT_EQ(ledgers[i].openingBalance, 0.0);
    EXPECT_FALSE(std::signbit(ledgers[i].openingBalance));
    EXPECT_EQ(nlohmann::json(ledgers[i].openingBalance).dump(), "0.0");
    // The three number readers are also called directly on the same text, so a sign left by one of
    // them shows here even if the ledger's balance is not read through it.
    EXPECT_FALSE(std::signbit(tally_readers::parseFormattedNumber(QLatin1String(zeros[i]))));
    EXPECT_FALSE(std::signbit(tally_readers::tallyNum(QString::fromLatin1(zeros[i]))));
    EXPECT_FALSE(std::signbit(tally_readers::parseQuantity(QLatin1String(zeros[i]))));
  }
  // A debit that is not zero keeps its sign.
  EXPECT_EQ(TallyXmlParser::parseLedgers(
                envelope(u"<LEDGER><GUID>g</GUID><OPENINGBALANCE>0.01 Dr</OPENINGBALANCE></LEDGER>"_s))[0]
                .openingBalance,
            -0.01);
}

// Records inside records (at any depth, or inside one without a GUID) are read too, in document order.
TEST(TallyMasters, RecordsInsideRecordsAreReadInDocumentOrder) {
  // B and C sit inside A, below a wrapper element, and A's contact comes after them. D sits inside
  // a record that has no GUID and is itself left out. An outer record comes before the ones inside
  // it, which gives A, B, C, D, E.
  const QList<Ledger> ledgers = TallyXmlParser::parseLedgers(envelope(QStringLiteral(
      "<LEDGER NAME=\"A\"><GUID>a</GUID><X><LEDGER NAME=\"B\"><GUID>b</GUID>"
      "<LEDGER NAME=\"C\"><GUID>c</GUID></LEDGER></LEDGER></X>"
      "<CONTACTDETAILS.LIST><NAME>Ravi</NAME></CONTACTDETAILS.LIST></LEDGER>"
      "<LEDGER NAME=\"none\"><LEDGER NAME=\"D\"><GUID>d</GUID></LEDGER></LEDGER>"
      "<LEDGER NAME=\"E\"><GUID>e</GUID></LEDGER>")));
  QStringList names;
  for (const Ledger& l : ledgers) names << l.name;
  EXPECT_EQ(names, (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}));
  ASSERT_EQ(ledgers.size(), 5);
  // The contact follows the end of B but belongs to A, so the reader has to return to the outer
  // record after an inner one closes. B must not pick it up.
  EXPECT_EQ(ledgers[0].contacts.size(), 1);
  EXPECT_TRUE(ledgers[1].contacts.isEmpty());

  // Stock items follow the same order: Q inside P comes before R, which stands after P.
  const QList<StockItem> items = TallyXmlParser::parseStockItems(envelope(QStringLiteral(
      "<STOCKITEM NAME=\"P\"><GUID>p</GUID><STOCKITEM NAME=\"Q\"><GUID>q</GUID></STOCKITEM></STOCKITEM>"
      "<STOCKITEM NAME=\"R\"><GUID>r</GUID></STOCKITEM>")));
  QStringList itemNames;
  for (const StockItem& i : items) itemNames << i.name;
  EXPECT_EQ(itemNames, (QStringList{u"P"_s, u"Q"_s, u"R"_s}));
}

// Values repeat from one record to the next and are handed out again; each record must still get its own
// value, whichever earlier ones it matches, and lists below a wrapper still belong to the record.
TEST(TallyMasters, RepeatedValuesStayEachRecordsOwn) {
  // "Goa" comes back at index 5 after four other values, so it may or may not still be among the
  // values kept for reuse. Index 6 differs from it by a trailing blank and must give the same text
  // once trimmed.
  const QStringList states = {u"Goa"_s, u"Kerala"_s, u"Assam"_s, u"Bihar"_s, u"Punjab"_s, u"Goa"_s, u"Goa "_s};
  QString body;
  for (int i = 0; i < states.size(); ++i) {
    // The first arg(i) fills every %1, and the three-argument call then fills %2 to %4 in a single
    // pass. The order matters, because arg takes the lowest place marker still left. For i = 1 the
    // record gets the parent Kerala, the flag No and an empty EMAIL element.
    body += QStringLiteral(
                "<LEDGER NAME=\"L%1\"><GUID>g%1</GUID><PARENT>%2</PARENT><ISBILLWISEON>%3</ISBILLWISEON>%4"
                "<LEDMAILINGDETAILS.LIST><MAILINGNAME>L%1</MAILINGNAME><STATE>%2</STATE>"
                "<ADDRESS.LIST><ADDRESS>Shop %1</ADDRESS><ADDRESS>%2</ADDRESS></ADDRESS.LIST></LEDMAILINGDETAILS.LIST>"
                "<X><BILLALLOCATIONS.LIST><NAME>B%1</NAME><BILLDATE>2023040%1</BILLDATE></BILLALLOCATIONS.LIST></X>"
                "<LANGUAGENAME.LIST><NAME.LIST><NAME>L%1</NAME><NAME>Alias %2</NAME></NAME.LIST></LANGUAGENAME.LIST>"
                "</LEDGER>")
                .arg(i)
                .arg(states[i], i % 3 == 0 ? u"Yes"_s : i % 3 == 1 ? u"No"_s : u"yes"_s,
                     i % 2 ? u"<EMAIL/>"_s : QString());
  }
  const QList<Ledger> ledgers = TallyXmlParser::parseLedgers(envelope(body));
  ASSERT_EQ(ledgers.size(), states.size());
  for (int i = 0; i < states.size(); ++i) {
    SCOPED_TRACE(i);
    const Ledger& l = ledgers[i];
    const QString state = states[i].trimmed();
    EXPECT_EQ(l.parent, state);
    // The flag is Yes, No and yes in turn, so this also checks that lower-case "yes" counts as on.
    EXPECT_EQ(l.isBillwiseOn, i % 3 != 1);
    // Odd records have <EMAIL/> and even ones have no such tag. The first must give a value that
    // is empty but not null, the second no value at all, even though the records alternate and a
    // reused value could leak from one into the next.
    EXPECT_EQ(l.email.has_value(), i % 2 == 1);
    if (l.email) {
      EXPECT_TRUE(l.email->isEmpty());
      EXPECT_FALSE(l.email->isNull());
    }
    EXPECT_EQ(l.mailingName, QStringLiteral("L%1").arg(i));
    EXPECT_EQ(l.mailingState, state);
    EXPECT_EQ(l.mailingAddress, (QStringList{QStringLiteral("Shop %1").arg(i), state}));
    EXPECT_EQ(l.languageNames, (QStringList{QStringLiteral("L%1").arg(i), u"Alias "_s + state}));
    // The bill list sits below a wrapper element X and is still found. Exactly one entry per
    // ledger shows that nothing is carried over from the record before.
    ASSERT_EQ(l.billAllocations.size(), 1);
    EXPECT_EQ(l.billAllocations[0].billName, QStringLiteral("B%1").arg(i));
    // Index 0 gives "20230400", which is not a calendar day, and it must come back unchanged: the
    // reader keeps the date as text and does not check it.
    EXPECT_EQ(l.billAllocations[0].billDate, QStringLiteral("2023040%1").arg(i));
  }
}

// The readers keep the last few values of a field to hand out again; a long value must not stay with the
// thread once the records that hold it are gone (a reply's odd huge text would be held for good).
TEST(TallyMasters, LongValuesAreNotKeptOnceTheirRecordsAreGone) {
  const QString longText = QString(300, u'P');
  // These are declared outside the block so that they outlive the parsed lists. QString copies
  // share one buffer and count its holders, so once the lists are gone each of these should be the
  // sole holder of its text.
  QString parent, state, address, description, godown;
  {
    const QList<Ledger> ledgers = TallyXmlParser::parseLedgers(envelope(
        u"<LEDGER NAME=\"L\"><GUID>g</GUID><PARENT>%1</PARENT><LEDMAILINGDETAILS.LIST><STATE>%1</STATE>"
        "<ADDRESS.LIST><ADDRESS>%1</ADDRESS></ADDRESS.LIST></LEDMAILINGDETAILS.LIST></LEDGER>"_s.arg(longText)));
    ASSERT_EQ(ledgers.size(), 1);
    parent = ledgers[0].parent;
    state = ledgers[0].mailingState.value_or(QString());
    // value(0) gives an empty string when the list is empty, so a missing address shows up as a
    // failed comparison below and not as an out-of-range access.
    address = ledgers[0].mailingAddress.value(0);
    const QList<StockItem> items = TallyXmlParser::parseStockItems(
        envelope(u"<STOCKITEM NAME=\"I\"><GUID>i</GUID><DESCRIPTION>%1</DESCRIPTION><BATCHALLOCATIONS.LIST>"
                 "<GODOWNNAME>%1</GODOWNNAME></BATCHALLOCATIONS.LIST></STOCKITEM>"_s.arg(longText)));
    ASSERT_EQ(items.size(), 1);
    description = items[0].description.value_or(QString());
    godown = items[0].batchAllocations.value(0).godownName;
  }
  // isDetached is false while anything else holds the buffer, such as a value kept by the thread.
  // It would also be false if two of these fields shared one buffer, since all five hold the same
  // text; each must have its own.
  for (const QString* text : {&parent, &state, &address, &description, &godown}) {
    EXPECT_EQ(*text, longText);
    EXPECT_TRUE(text->isDetached()) << "still shared once the records are gone";
  }
}

// A value whose text an empty element breaks in two reads whole, as the general reading of the text
// gives it, even right after the same value was read plain: a reader that knows which fields have no
// child nodes must not take such a field for one of them. Every text that ends an element of the books'
// ledgers and items (but one starting with an escape or a non-ASCII character) gets "<Z/>" after its
// first non-blank byte.
TEST(TallyMasters, ATextBrokenByAnEmptyElementReadsWhole) {
  const sample_books::Books books = sample_books::generate(3, sample_books::Size::Small);
  // The second group matches printable ASCII other than &, < and >. Splitting after an ampersand
  // would break a reference, and splitting after the first byte of a UTF-8 sequence would break a
  // character, as the pattern works on bytes. For example, ">Sundry Debtors</" becomes
  // ">S<Z/>undry Debtors</".
  const std::regex text(R"(>(\s*)([!-%'-;=?-~])([^<>]*)</)");
  const auto broken = [&](const std::string& reply) {
    const std::string out = std::regex_replace(reply, text, ">$1$2<Z/>$3</");
    // Every inserted element adds a Z. Without this check, a pattern that stopped matching would
    // leave the text unbroken and the comparison would pass without testing anything.
    EXPECT_GT(std::count(out.begin(), out.end(), 'Z'), 200);
    return QString::fromStdString(out);
  };
  const std::string ledgers = tally_render::ledgers(books);
  // The plain reading has to come first: it leaves recent values with the thread's readers, so the
  // broken text is then read while matching values may be on hand.
  const QList<Ledger> plainLedgers = TallyXmlParser::parseLedgers(QString::fromStdString(ledgers));
  ASSERT_FALSE(plainLedgers.isEmpty());
  EXPECT_EQ(TallyXmlParser::parseLedgers(broken(ledgers)), plainLedgers);
  const std::string items = tally_render::stockItems(books);
  const QList<StockItem> plainItems = TallyXmlParser::parseStockItems(QString::fromStdString(items));
  ASSERT_FALSE(plainItems.isEmpty());
  EXPECT_EQ(TallyXmlParser::parseStockItems(broken(items)), plainItems);
}

// The records of a rendered reply of `tag` records, mixed: some lose their GUID (so are not read), at the
// edges of the blocks readers share out among them, and with `inside`, some hold a kept and an unread
// record of their kind.
std::string mixedRecords(const std::string& reply, const std::string& tag, bool inside, int* unread, int* within) {
  // Records are cut at the first closing tag found, so the reply passed in must not already hold
  // records of this tag inside one another.
  const std::string close = "</" + tag + ">";
  const std::regex guid("<GUID[^>]*>[^<]*</GUID>");
  std::string out;
  std::size_t at = 0;
  int i = 0;
  for (std::size_t end; (end = reply.find(close, at)) != std::string::npos; at = end + close.size(), ++i) {
    // The slice runs from the end of the previous record up to, but not including, its own closing
    // tag. For the first record it therefore also carries the reply's opening lines.
    std::string record = reply.substr(at, end - at);
    // Indexes 15, 31, 47 and 0, 16, 32 lie on either side of each multiple of 16. An index that
    // meets both conditions, such as 31, is still counted once because they share one branch.
    if (i % 9 == 4 || i % 16 == 15) {
      // Replacing the first GUID alone is enough to make the record unread. This is done before
      // any inner records are added, so their GUIDs stay intact.
      record = std::regex_replace(record, guid, "<GUID> </GUID>", std::regex_constants::format_first_only);
      ++*unread;
    }
    if (inside && (i % 5 == 0 || i % 16 == 0)) {
      // The name also serves as the GUID, so the first inner record is kept. The second has a
      // blank GUID, so each insertion adds exactly one readable record. At index 40 the outer
      // record is unread while its inner one is still read.
      const std::string name = "inside-" + std::to_string(i);
      record += "<X><" + tag + " NAME=\"" + name + "\"><GUID>" + name + "</GUID></" + tag + "><" + tag +
                " NAME=\"unread\"><GUID> </GUID></" + tag + "></X>";
      ++*within;
    }
    out += record + close;
  }
  // Whatever follows the last record, such as the closing envelope tags, is copied unchanged so
  // that the reply stays complete.
  return out + reply.substr(at);
}

// A reply of ledgers or stock items read by several threads gives the list one reader gives, with the
// unread records left out and the records inside others right after them.
TEST(TallyMasters, ManyReadersGiveWhatOneReaderGives) {
  const sample_books::Books books = sample_books::generate(5, sample_books::Size::Large);
  const auto reply = [](const std::string& text) {
    return TallyReply::read(QByteArray::fromStdString(text), u"Masters"_s);
  };
  for (const bool inside : {false, true}) {
    SCOPED_TRACE(inside ? "records inside records" : "unread records only");
    int unread = 0, within = 0;
    const std::string plainLedgers = tally_render::ledgers(books);
    const TallyReply ledgers = reply(mixedRecords(plainLedgers, "LEDGER", inside, &unread, &within));
    const QList<Ledger> oneLedgerReader = TallyXmlParser::parseLedgers(ledgers, 1);
    // At 64 or more records there are at least four runs of 16, which matches the largest reader
    // count asked for below.
    ASSERT_GE(oneLedgerReader.size(), 64);
    ASSERT_GT(unread, 0);
    // The expected size is worked out from the untouched reply, apart from the reading under test.
    // With 100 records and inner ones on, 16 lose their GUID and 25 gain a readable inner record,
    // so 100 - 16 + 25 = 109 are read.
    EXPECT_EQ(oneLedgerReader.size(),
              TallyXmlParser::parseLedgers(QString::fromStdString(plainLedgers)).size() - unread + within);
    // mixedRecords adds to the counters and does not reset them, so the ledger counts must be
    // cleared before the items are counted.
    unread = within = 0;
    const std::string plainItems = tally_render::stockItems(books);
    const TallyReply items = reply(mixedRecords(plainItems, "STOCKITEM", inside, &unread, &within));
    const QList<StockItem> oneItemReader = TallyXmlParser::parseStockItems(items, 1);
    ASSERT_GE(oneItemReader.size(), 64);
    EXPECT_EQ(oneItemReader.size(),
              TallyXmlParser::parseStockItems(QString::fromStdString(plainItems)).size() - unread + within);
    // The 0 is not passed on as a count: it picks the call without that argument, so the default
    // number of readers is covered too.
    for (const int readers : {2, 3, 4, 0}) {
      SCOPED_TRACE(readers);
      // Whole lists are compared, so both the order of the records and their fields must match the
      // single reader's result.
      EXPECT_EQ(readers ? TallyXmlParser::parseLedgers(ledgers, readers) : TallyXmlParser::parseLedgers(ledgers),
                oneLedgerReader);
      EXPECT_EQ(readers ? TallyXmlParser::parseStockItems(items, readers) : TallyXmlParser::parseStockItems(items),
                oneItemReader);
    }
  }
}

// The readers start threads only for cores the process may run on: pinned to one core, a reply is read
// on the caller's thread alone (threads there only cost their start and the switches between them).
TEST(TallyMasters, ReadersCountOnlyTheCoresTheProcessMayUse) {
  // The starting mask is saved so that it can be restored, and so that the core chosen below is
  // one this process is already allowed to use. A machine or container may not allow core 0.
  cpu_set_t before;
  CPU_ZERO(&before);
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  int cpu = 0;
  while (!CPU_ISSET(cpu, &before)) ++cpu;
  const int allowed = CPU_COUNT(&before);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  // The count is taken while pinned but checked only after the mask is restored, so a wrong count
  // cannot leave the tests that follow on a single core.
  const int pinned = TallyXmlParser::replyReaders();
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(pinned, 1);
  // The count must follow the mask as it is now and not be remembered from the pinned call. It is
  // the number of allowed cores held between 1 and 4: 2 cores give 2 readers, 16 give 4.
  EXPECT_EQ(TallyXmlParser::replyReaders(), std::clamp(allowed, 1, 4));
}

using tally_model_test::heapInUse;

// A thread's room for a record's lists serves every record it reads; one odd record with a huge list
// must not leave that room held after its reply is gone.
TEST(TallyMasters, AHugeListLeavesNoRoomHeldAfterItsReply) {
  // Builds one ledger with the given number of bills, so the small and the huge reply differ in
  // list length alone.
  const auto reply = [](int bills) {
    QString body = u"<LEDGER NAME=\"L\"><GUID>g</GUID>"_s;
    for (int i = 0; i < bills; ++i) body += u"<BILLALLOCATIONS.LIST><NAME>B</NAME></BILLALLOCATIONS.LIST>"_s;
    return envelope(body + u"</LEDGER>"_s);
  };
  // A small one first, so the thread's caches hold what they hold after any read.
  ASSERT_EQ(TallyXmlParser::parseLedgers(reply(10)).value(0).billAllocations.size(), 10);
  // The baseline is taken after the small read; taken earlier, it would charge the huge read for
  // caches that any first read fills.
  const qint64 before = heapInUse();
  if (before < 0) GTEST_SKIP() << "heap use is not known with this allocator";
  // The reply text and the parsed list are temporaries that are gone when this statement ends, so
  // what the next line measures is what the parser has held on to.
  ASSERT_EQ(TallyXmlParser::parseLedgers(reply(100000)).value(0).billAllocations.size(), 100000);
  // 256 KiB is about 2.6 bytes for each of the 100,000 bills. Keeping even one 8-byte pointer per
  // bill would take 800,000 bytes and fail.
  EXPECT_LT(heapInUse() - before, 256 * 1024);
}

// One stock item with nested histories and batches. Most lists hold one entry that lacks its key
// value, and the batches leave out the value or the batch name in turn, so the sizes expected
// below depend on each entry here.
const char* kItem = R"(
<STOCKITEM NAME="LED Bulb 9W&#4;">
  <GUID>i-1</GUID><PARENT>Electricals</PARENT><BASEUNITS>Nos</BASEUNITS><ADDITIONALUNITS>Box</ADDITIONALUNITS>
  <OPENINGBALANCE>12 Nos = 1 Box</OPENINGBALANCE><OPENINGVALUE>-600.00</OPENINGVALUE><OPENINGRATE>50.00/Nos</OPENINGRATE>
  <MAILINGNAME.LIST><MAILINGNAME>LED Bulb 9W</MAILINGNAME><MAILINGNAME> </MAILINGNAME></MAILINGNAME.LIST>
  <HSNDETAILS.LIST><APPLICABLEFROM>20230401</APPLICABLEFROM><HSNCODE>8539</HSNCODE><HSN>Lamps</HSN></HSNDETAILS.LIST>
  <HSNDETAILS.LIST><HSNCODE></HSNCODE><HSN>No code</HSN></HSNDETAILS.LIST>
  <GSTDETAILS.LIST><APPLICABLEFROM>20230401</APPLICABLEFROM><TAXABILITY>Taxable</TAXABILITY>
    <STATEWISEDETAILS.LIST><STATENAME>&#4; Any</STATENAME>
      <RATEDETAILS.LIST><GSTRATEDUTYHEAD>IGST</GSTRATEDUTYHEAD><GSTRATEVALUATIONTYPE>Based on Value</GSTRATEVALUATIONTYPE><GSTRATE> 18</GSTRATE></RATEDETAILS.LIST>
      <RATEDETAILS.LIST><GSTRATEDUTYHEAD></GSTRATEDUTYHEAD><GSTRATE>5</GSTRATE></RATEDETAILS.LIST>
    </STATEWISEDETAILS.LIST></GSTDETAILS.LIST>
  <GSTDETAILS.LIST><STATEWISEDETAILS.LIST><STATENAME>Lost</STATENAME></STATEWISEDETAILS.LIST></GSTDETAILS.LIST>
  <MRPDETAILS.LIST><FROMDATE>20230401</FROMDATE><MRPRATEDETAILS.LIST><STATENAME>Any</STATENAME><MRPRATE>120.00/Nos</MRPRATE></MRPRATEDETAILS.LIST></MRPDETAILS.LIST>
  <BATCHALLOCATIONS.LIST><GODOWNNAME>Main Location</GODOWNNAME><BATCHNAME>Primary Batch</BATCHNAME>
    <OPENINGBALANCE>10 Nos</OPENINGBALANCE><OPENINGVALUE>-500.00</OPENINGVALUE><OPENINGRATE>50.00/Nos</OPENINGRATE></BATCHALLOCATIONS.LIST>
  <BATCHALLOCATIONS.LIST><GODOWNNAME>Shop</GODOWNNAME><OPENINGBALANCE>2 Nos</OPENINGBALANCE><OPENINGRATE>50.00/Nos</OPENINGRATE></BATCHALLOCATIONS.LIST>
  <BATCHALLOCATIONS.LIST><GODOWNNAME>Cold Room</GODOWNNAME><OPENINGBALANCE>10 kg</OPENINGBALANCE><OPENINGRATE>25.00/kg</OPENINGRATE></BATCHALLOCATIONS.LIST>
  <BATCHALLOCATIONS.LIST><GODOWNNAME></GODOWNNAME><OPENINGBALANCE>1 Nos</OPENINGBALANCE></BATCHALLOCATIONS.LIST>
</STOCKITEM>)";

TEST(TallyMasters, StockItemValuesBatchesAndHistories) {
  const QList<StockItem> items = TallyXmlParser::parseStockItems(envelope(QString::fromUtf8(kItem)));
  ASSERT_EQ(items.size(), 1);
  const StockItem& it = items[0];
  // The control character at the end of the NAME attribute is removed, just as it is at the start
  // of a parent's name.
  EXPECT_EQ(it.name, QStringLiteral("LED Bulb 9W"));
  // The quantity reads "12 Nos = 1 Box". The number before the first unit counts, and the same
  // stock given in the second unit is ignored.
  EXPECT_DOUBLE_EQ(it.openingBalance, 12);
  EXPECT_DOUBLE_EQ(it.openingValue, -600);  // the item keeps Tally's sign
  EXPECT_DOUBLE_EQ(it.openingRate, 50);     // a rate per Nos counts
  EXPECT_EQ(it.mailingNames, QStringList{QStringLiteral("LED Bulb 9W")});
  // An HSN entry with an empty code is dropped even though it has a description.
  ASSERT_EQ(it.hsnDetails.size(), 1);
  // The second GST entry has neither a date nor a taxability. It is dropped whole, and its state
  // "Lost" goes with it.
  ASSERT_EQ(it.gstDetails.size(), 1);
  ASSERT_EQ(it.gstDetails[0].statewiseDetails.size(), 1);
  EXPECT_EQ(it.gstDetails[0].statewiseDetails[0].stateName, QStringLiteral("Any"));
  // A rate without a duty head is dropped, so the 5 does not appear, and the leading blank in "
  // 18" does not stop the number from being read.
  ASSERT_EQ(it.gstDetails[0].statewiseDetails[0].rateDetails.size(), 1);
  EXPECT_DOUBLE_EQ(it.gstDetails[0].statewiseDetails[0].rateDetails[0].rate, 18);
  ASSERT_EQ(it.mrpDetails.size(), 1);
  EXPECT_DOUBLE_EQ(it.mrpDetails[0].mrpRates[0].mrpRate, 120);

  // The fourth batch names no godown and is dropped although it has a quantity.
  ASSERT_EQ(it.batchAllocations.size(), 3);
  EXPECT_DOUBLE_EQ(it.batchAllocations[0].openingValue, 500);  // a debit value reads positive on the batch
  // The reply gives no value for these two, so it is worked out: 2 Nos at 50.00 is 100, and 10 kg
  // at 25.00 is 250. The result is positive, in line with the batch value read from a debit above.
  EXPECT_DOUBLE_EQ(it.batchAllocations[1].openingValue, 100);  // no value: quantity x rate, whatever the unit
  EXPECT_DOUBLE_EQ(it.batchAllocations[2].openingValue, 250);
  EXPECT_FALSE(it.batchAllocations[1].batchName);

  const Json j = it.toJson();
  EXPECT_EQ(j.size(), 28u);
  EXPECT_EQ(j["hsn_details"][0].dump(),
            R"({"applicable_from":"20230401","hsn_code":"8539","hsn_description":"Lamps","source_of_details":null})");
}

TEST(TallyMasters, UnitsGodownsAndStockGroups) {
  const QString units = envelope(QStringLiteral(
      "<UNIT NAME=\"Nos\" "
      "RESERVEDNAME=\"\"><GUID>u-1</GUID><ISSIMPLEUNIT>Yes</ISSIMPLEUNIT><ORIGINALNAME>Numbers</ORIGINALNAME>"
      "<REPORTINGUQCDETAILS.LIST><APPLICABLEFROM>20230401</APPLICABLEFROM><REPORTINGUQCNAME>NOS-NUMBERS</"
      "REPORTINGUQCNAME></REPORTINGUQCDETAILS.LIST>"
      "<REPORTINGUQCDETAILS.LIST><APPLICABLEFROM></APPLICABLEFROM></REPORTINGUQCDETAILS.LIST>"
      "<REPORTINGUQCDETAILS.LIST><APPLICABLEFROM>20240401</APPLICABLEFROM><REPORTINGUQCNAME>PCS-PIECES</"
      "REPORTINGUQCNAME></REPORTINGUQCDETAILS.LIST>"
      "</UNIT><UNIT NAME=\"Box of 12 Nos\"><GUID>u-2</GUID><RESERVEDNAME>Child only</RESERVEDNAME>"
      "<CONVERSION> 12</CONVERSION></UNIT>"));
  const QList<Unit> list = TallyXmlParser::parseUnits(units, QStringLiteral("c"));
  ASSERT_EQ(list.size(), 2);
  // Of three entries the middle one is empty and dropped, so the one dated 20240401 moves up to
  // index 1.
  ASSERT_EQ(list[0].uqcHistory.size(), 2);
  EXPECT_EQ(list[0].uqcHistory[1].reportingUqc, QStringLiteral("PCS-PIECES"));
  // A unit without the list gives an empty history, and the record is still read.
  EXPECT_TRUE(list[1].uqcHistory.isEmpty());
  EXPECT_EQ(list[1].reservedName, QString());  // a unit reads the attribute only
  EXPECT_DOUBLE_EQ(list[1].conversion, 12);

  // toMap stamps synced_at from the clock in use, so a fixed clock makes the stamp predictable.
  // ScopedClock limits the replacement to this test.
  FakeClock clock(QDateTime(QDate(2024, 6, 5), QTime(8, 30, 0, 125), Qt::UTC));
  ScopedClock scoped(clock);
  const Json first = list[0].toMap();
  EXPECT_EQ(first.size(), 19u);
  EXPECT_EQ(first["is_simple_unit"], 1);
  // The stamp is local time to the millisecond, with no zone mark. The expected text goes through
  // toLocalTime as well, so the check holds in whatever time zone the tests run.
  EXPECT_EQ(first["synced_at"], QDateTime(QDate(2024, 6, 5), QTime(8, 30, 0, 125), Qt::UTC)
                                    .toLocalTime()
                                    .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
                                    .toStdString());
  // Five milliseconds move the stamp from .125 to .130. The second map must differ, which shows
  // that the time is taken at each call and not when the unit was parsed.
  clock.advance(std::chrono::milliseconds(5));
  Json second = list[0].toMap();
  EXPECT_NE(second["synced_at"], first["synced_at"]);
  // Copying the first stamp over lets the two maps be compared whole: nothing but the stamp may
  // change between calls.
  second["synced_at"] = first["synced_at"];
  EXPECT_EQ(second, first);

  const QList<Godown> godowns = TallyXmlParser::parseGodowns(
      envelope(QStringLiteral(
          "<GODOWN NAME=\"Vapi\"><GUID>gd</GUID><PARENT>&#4; Primary</PARENT><ISEXTERNAL>Yes</ISEXTERNAL></GODOWN>")),
      QStringLiteral("c"));
  ASSERT_EQ(godowns.size(), 1);
  const Json g = godowns[0].toMap();
  EXPECT_EQ(g.size(), 12u);
  EXPECT_EQ(g["parent"], "Primary");
  EXPECT_EQ(g["is_external"], 1);

  const QList<StockGroup> groups = TallyXmlParser::parseStockGroups(
      envelope(
          QStringLiteral("<STOCKGROUP NAME=\"Grocery\"><GUID>sg</GUID><ISBATCHWISEON>Yes</ISBATCHWISEON></STOCKGROUP>"
                         "<STOCKGROUP NAME=\"x\"><GUID></GUID></STOCKGROUP>")),
      QStringLiteral("c"));
  // The second stock group has an empty GUID and is left out, the same rule the groups and ledgers
  // follow.
  ASSERT_EQ(groups.size(), 1);
  EXPECT_EQ(groups[0].toMap().size(), 14u);
  EXPECT_EQ(groups[0].toMap()["is_batch_wise_on"], 1);
}

// Prefixes and suffixes are dated lists, and the last entry of each supplies the current one. With
// two prefixes present, OLD/ must give way to INV/.
TEST(TallyMasters, VoucherTypesTakeTheLastNumberingEntries) {
  const QList<VoucherType> types = TallyXmlParser::parseVoucherTypes(envelope(QStringLiteral(
      "<VOUCHERTYPE NAME=\"Sales\" RESERVEDNAME=\"Sales\"><GUID>vt-1</GUID><AFFECTSSTOCK>Yes</AFFECTSSTOCK>"
      "<PREFIXLIST.LIST><DATE>20230401</DATE><NAME>OLD/</NAME></PREFIXLIST.LIST>"
      "<PREFIXLIST.LIST><DATE>20240401</DATE><NAME>INV/</NAME></PREFIXLIST.LIST>"
      "<SUFFIXLIST.LIST><NAME>/24-25</NAME></SUFFIXLIST.LIST>"
      "<RESTARTFROMLIST.LIST><DATE>20230401</DATE></RESTARTFROMLIST.LIST></VOUCHERTYPE>"
      "<VOUCHERTYPE NAME=\"Journal\"><GUID>vt-2</GUID></VOUCHERTYPE>")));
  ASSERT_EQ(types.size(), 2);
  // The format is prefix, number, suffix: "INV/" + "1" + "/24-25". A type with neither list gives
  // just "1".
  EXPECT_EQ(types[0].getCurrentFormat(), QStringLiteral("INV/1/24-25"));
  EXPECT_EQ(types[0].restartPeriod, QString());  // the last list has no RESTARTFROM: empty, not null
  EXPECT_EQ(types[1].getCurrentFormat(), QStringLiteral("1"));
  // With no prefix list at all there is no value and the map holds null. restartPeriod above
  // differs: its list exists but lacks the inner tag, so it reads as empty text.
  EXPECT_FALSE(types[1].currentPrefix);
  EXPECT_EQ(types[0].toString(), QStringLiteral("VoucherType(name: Sales, affects_stock: true, format: INV/1/24-25)"));
  // A voucher type gets its company GUID when the map is built, whereas the groups, units and
  // godowns above are given theirs at parse time.
  const Json m = types[1].toMap(QStringLiteral("c-9"));
  ASSERT_EQ(m.size(), 20u);
  EXPECT_EQ(m.begin().key(), "company_guid");
  // is_active is 0 when the reply says nothing about it, as with the other flags that are missing.
  EXPECT_EQ(m["is_active"], 0);
  EXPECT_TRUE(m["current_prefix"].is_null());
}

// Each field read from its own tag: every tag of the record carries a text no other tag carries, and each
// flag is set alone, so a field read from a neighbour's tag shows.
TEST(TallyMasters, EveryLedgerAndStockItemFieldComesFromItsOwnTag) {
  using LedgerText = std::function<QString(const Ledger&)>;
  // A marker stands in for a missing value, so an optional field that was not read shows up in the
  // failure text and cannot be mistaken for an empty one.
  const auto opt = [](const OptText& t) { return t.value_or(QStringLiteral("<none>")); };
  // Each row pairs a tag with the field it must fill. A row's position also sets the number a
  // numeric tag carries, so reordering rows changes those numbers in the XML and in the expected
  // text together.
  const std::vector<std::pair<const char*, LedgerText>> ledgerTexts = {
      {"PARENT", [](const Ledger& l) { return l.parent; }},
      {"NARRATION", [&](const Ledger& l) { return opt(l.narration); }},
      {"CURRENCYNAME", [&](const Ledger& l) { return opt(l.currencyName); }},
      {"EMAIL", [&](const Ledger& l) { return opt(l.email); }},
      {"WEBSITE", [&](const Ledger& l) { return opt(l.website); }},
      {"DESCRIPTION", [&](const Ledger& l) { return opt(l.description); }},
      {"INCOMETAXNUMBER", [&](const Ledger& l) { return opt(l.incomeTaxNumber); }},
      {"PARTYGSTIN", [&](const Ledger& l) { return opt(l.partyGstin); }},
      {"PRIORSTATENAME", [&](const Ledger& l) { return opt(l.priorStateName); }},
      {"COUNTRYOFRESIDENCE", [&](const Ledger& l) { return opt(l.countryOfResidence); }},
      {"TAXCLASSIFICATIONNAME", [](const Ledger& l) { return l.taxClassificationName; }},
      {"TAXTYPE", [&](const Ledger& l) { return opt(l.taxType); }},
      {"GSTDUTYHEAD", [](const Ledger& l) { return l.gstDutyHead; }},
      {"GSTTYPE", [](const Ledger& l) { return l.gstType; }},
      {"GSTNATUREOFSUPPLY", [](const Ledger& l) { return l.gstNatureOfSupply; }},
      {"BILLCREDITPERIOD", [&](const Ledger& l) { return opt(l.billCreditPeriod); }},
      {"IFSCODE", [&](const Ledger& l) { return opt(l.ifscCode); }},
      {"SWIFTCODE", [&](const Ledger& l) { return opt(l.swiftCode); }},
      {"BANKACCHOLDERNAME", [&](const Ledger& l) { return opt(l.bankAccountHolderName); }},
      {"LEDGERPHONE", [&](const Ledger& l) { return opt(l.ledgerPhone); }},
      {"LEDGERMOBILE", [&](const Ledger& l) { return opt(l.ledgerMobile); }},
      {"LEDGERCONTACT", [&](const Ledger& l) { return opt(l.ledgerContact); }},
      {"LEDGERCOUNTRYISDCODE", [&](const Ledger& l) { return opt(l.ledgerCountryIsdCode); }},
      // Numbers, each tag's own.
      {"ALTERID", [](const Ledger& l) { return QString::number(l.alterId); }},
      {"SORTPOSITION", [](const Ledger& l) { return QString::number(l.sortPosition); }},
      {"OPENINGBALANCE", [](const Ledger& l) { return QString::number(l.openingBalance); }},
      {"CREDITLIMIT", [](const Ledger& l) { return QString::number(l.creditLimit); }},
  };
  const std::vector<std::pair<const char*, std::function<bool(const Ledger&)>>> ledgerFlags = {
      {"ISBILLWISEON", [](const Ledger& l) { return l.isBillwiseOn; }},
      {"ISCOSTCENTRESON", [](const Ledger& l) { return l.isCostCentresOn; }},
      {"ISINTERESTON", [](const Ledger& l) { return l.isInterestOn; }},
      {"ISDELETED", [](const Ledger& l) { return l.isDeleted; }},
      {"ISCOSTTRACKINGON", [](const Ledger& l) { return l.isCostTrackingOn; }},
      {"ISCREDITDAYSCHKON", [](const Ledger& l) { return l.isCreditDaysChkOn; }},
      {"AFFECTSSTOCK", [](const Ledger& l) { return l.affectsStock; }},
      {"ISGSTAPPLICABLE", [](const Ledger& l) { return l.isGstApplicable; }},
      {"ISTDSAPPLICABLE", [](const Ledger& l) { return l.isTdsApplicable; }},
      {"ISTCSAPPLICABLE", [](const Ledger& l) { return l.isTcsApplicable; }},
  };
  // The value each tag carries: a number for the number tags (its position), its own name otherwise.
  const auto valueOf = [](const char* tag, std::size_t i) {
    // Numbers start at 1 so that none equals the 0 a missing number reads as. Among the ledger
    // rows ALTERID is at index 23 and carries 24, while SORTPOSITION carries 25. A numeric tag
    // added to a table must be listed here too, or it would be given text that does not parse.
    const QString t = QString::fromLatin1(tag);
    const bool number = t == u"ALTERID" || t == u"SORTPOSITION" || t == u"OPENINGBALANCE" || t == u"CREDITLIMIT" ||
                        t == u"DENOMINATOR" || t == u"CONVERSION" || t == u"OPENINGVALUE";
    return number ? QString::number(i + 1) : u"v-"_s + t;
  };
  // Setting one flag per pass exposes two swapped flags, which would go unseen if all were Yes.
  // The loop runs one past the end on purpose: with 10 flags there are 11 passes, and in the last
  // one every flag is No.
  for (std::size_t set = 0; set <= ledgerFlags.size(); ++set) {
    QString body = u"<LEDGER NAME=\"L\"><GUID>l-1</GUID>"_s;
    for (std::size_t i = 0; i < ledgerTexts.size(); ++i)
      body += u"<%1>%2</%1>"_s.arg(QLatin1String(ledgerTexts[i].first), valueOf(ledgerTexts[i].first, i));
    for (std::size_t i = 0; i < ledgerFlags.size(); ++i)
      body += u"<%1>%2</%1>"_s.arg(QLatin1String(ledgerFlags[i].first), i == set ? u"Yes"_s : u"No"_s);
    const QList<Ledger> read = TallyXmlParser::parseLedgers(envelope(body + u"</LEDGER>"_s));
    ASSERT_EQ(read.size(), 1);
    for (std::size_t i = 0; i < ledgerTexts.size(); ++i)
      EXPECT_EQ(ledgerTexts[i].second(read[0]), valueOf(ledgerTexts[i].first, i)) << ledgerTexts[i].first;
    for (std::size_t i = 0; i < ledgerFlags.size(); ++i)
      EXPECT_EQ(ledgerFlags[i].second(read[0]), i == set) << ledgerFlags[i].first << " with flag " << set << " set";
  }

  // Whether a field is wrapped in opt follows its type: a stock item's parent is optional, while a
  // ledger's is plain text. The numeric rows follow the texts, so ALTERID at index 10 carries 11.
  const std::vector<std::pair<const char*, std::function<QString(const StockItem&)>>> itemTexts = {
      {"PARENT", [&](const StockItem& s) { return opt(s.parent); }},
      {"CATEGORY", [](const StockItem& s) { return s.category; }},
      {"DESCRIPTION", [&](const StockItem& s) { return opt(s.description); }},
      {"NARRATION", [&](const StockItem& s) { return opt(s.narration); }},
      {"BASEUNITS", [&](const StockItem& s) { return opt(s.baseUnits); }},
      {"ADDITIONALUNITS", [&](const StockItem& s) { return opt(s.additionalUnits); }},
      {"GSTAPPLICABLE", [](const StockItem& s) { return s.gstApplicable; }},
      {"GSTTYPEOFSUPPLY", [&](const StockItem& s) { return opt(s.gstTypeOfSupply); }},
      {"COSTINGMETHOD", [&](const StockItem& s) { return opt(s.costingMethod); }},
      {"VALUATIONMETHOD", [&](const StockItem& s) { return opt(s.valuationMethod); }},
      {"ALTERID", [](const StockItem& s) { return QString::number(s.alterId); }},
      {"DENOMINATOR", [](const StockItem& s) { return QString::number(s.denominator); }},
      {"CONVERSION", [](const StockItem& s) { return QString::number(s.conversion); }},
      {"OPENINGBALANCE", [](const StockItem& s) { return QString::number(s.openingBalance); }},
      {"OPENINGVALUE", [](const StockItem& s) { return QString::number(s.openingValue); }},
  };
  const std::vector<std::pair<const char*, std::function<bool(const StockItem&)>>> itemFlags = {
      {"ISCOSTCENTRESON", [](const StockItem& s) { return s.isCostCentresOn; }},
      {"ISBATCHWISEON", [](const StockItem& s) { return s.isBatchwiseOn; }},
      {"ISPERISHABLEON", [](const StockItem& s) { return s.isPerishableOn; }},
      {"ISDELETED", [](const StockItem& s) { return s.isDeleted; }},
      {"IGNORENEGATIVESTOCK", [](const StockItem& s) { return s.ignoreNegativeStock; }},
  };
  // The same scheme as for ledgers: five flags give six passes, the last with none set.
  for (std::size_t set = 0; set <= itemFlags.size(); ++set) {
    // The opening rate stays out of the table because its text carries a unit, "7.5/Nos", and so
    // differs from the number read back.
    QString body = u"<STOCKITEM NAME=\"S\"><GUID>s-1</GUID><OPENINGRATE>7.5/Nos</OPENINGRATE>"_s;
    for (std::size_t i = 0; i < itemTexts.size(); ++i)
      body += u"<%1>%2</%1>"_s.arg(QLatin1String(itemTexts[i].first), valueOf(itemTexts[i].first, i));
    for (std::size_t i = 0; i < itemFlags.size(); ++i)
      body += u"<%1>%2</%1>"_s.arg(QLatin1String(itemFlags[i].first), i == set ? u"Yes"_s : u"No"_s);
    const QList<StockItem> read = TallyXmlParser::parseStockItems(envelope(body + u"</STOCKITEM>"_s));
    ASSERT_EQ(read.size(), 1);
    // 7.5 has an exact binary form, so a plain comparison is enough here.
    EXPECT_EQ(read[0].openingRate, 7.5);
    for (std::size_t i = 0; i < itemTexts.size(); ++i)
      EXPECT_EQ(itemTexts[i].second(read[0]), valueOf(itemTexts[i].first, i)) << itemTexts[i].first;
    for (std::size_t i = 0; i < itemFlags.size(); ++i)
      EXPECT_EQ(itemFlags[i].second(read[0]), i == set) << itemFlags[i].first << " with flag " << set << " set";
  }
}

}  // namespace masters_test
