// Whole replies the readers refuse: broken XML and Tally's own error replies fail the read, typed, for
// every reader; inside a good reply a bad record is only skipped.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

#include "core/log.h"
#include "services/tally/tally_xml_internal.h"
#include "services/tally/tally_xml_parser.h"
#include "services/tally/tally_xml_readers.h"

namespace replies_test {

// Sits at namespace scope so that the captureless lambdas in readers() can use it. No test checks
// its value; it just fills the company argument that some readers demand.
const QString kCompany = QStringLiteral("c-1");

// Brings readers with differing arguments under one signature, each with a name for SCOPED_TRACE,
// so a test can push the same reply through the whole table. The lambdas drop the parsed result,
// because what counts is whether the read throws. A reader missing from this table is not covered
// by the tests that loop over it.
const std::vector<std::pair<const char*, std::function<void(const QString&)>>>& readers() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid.
  static const std::vector<std::pair<const char*, std::function<void(const QString&)>>> all = {
      {"groups", [](const QString& x) { TallyXmlParser::parseGroups(x, kCompany); }},
      {"ledgers", [](const QString& x) { TallyXmlParser::parseLedgers(x); }},
      {"stock groups", [](const QString& x) { TallyXmlParser::parseStockGroups(x, kCompany); }},
      {"stock items", [](const QString& x) { TallyXmlParser::parseStockItems(x); }},
      {"units", [](const QString& x) { TallyXmlParser::parseUnits(x, kCompany); }},
      {"godowns", [](const QString& x) { TallyXmlParser::parseGodowns(x, kCompany); }},
      {"voucher types", [](const QString& x) { TallyXmlParser::parseVoucherTypes(x); }},
      {"vouchers", [](const QString& x) { TallyXmlParser::parseVouchers(x); }},
      {"voucher guids", [](const QString& x) { TallyXmlParser::parseVoucherGuids(x); }},
      {"udfs", [](const QString& x) { TallyXmlParser::parseEntityUdfs(x, "LEDGER", "ledgers", kCompany); }},
      {"ledger closings", [](const QString& x) { TallyXmlParser::parseLedgerClosingBalances(x); }},
      {"item closings", [](const QString& x) { TallyXmlParser::parseStockItemClosingBalances(x); }},
      {"godown closings", [](const QString& x) { TallyXmlParser::parseGodownStockClosing(x); }},
      {"report", [](const QString& x) { TallyXmlParser::parseReport(x, QStringLiteral("TrialBalance")); }},
      {"company list", [](const QString& x) { TallyXmlParser::parseCompanyList(x); }},
      {"company detail", [](const QString& x) { TallyXmlParser::parseCompanyDetail(x); }},
  };
  return all;
}

// Runs a read that is expected to throw and returns the kind of failure, with the user's text in
// `message` if a pointer is given. Only TallyReplyError is caught; another exception type escapes
// and GoogleTest reports it as a failure.
TallyReplyError::Kind failureOf(const std::function<void(const QString&)>& read, const QString& reply,
                                QString* message = nullptr) {
  try {
    read(reply);
  } catch (const TallyReplyError& e) {
    if (message) *message = e.userMessage();
    return e.kind();
  }
  ADD_FAILURE() << "the read did not fail";
  // A return value is still needed once the failure is recorded. It equals the kind some callers
  // expect, so it is ADD_FAILURE, not their comparison, that catches a read which did not throw.
  return TallyReplyError::Kind::NotXml;
}

TEST(TallyReplies, BrokenXmlFailsEveryReader) {
  // Stops inside a closing tag, after one complete voucher. Returning v-1 alone would pass off
  // part of a reply as the whole, so the read has to throw.
  const QString cutOff =
      QStringLiteral("<ENVELOPE><BODY><DATA><COLLECTION><VOUCHER><GUID>v-1</GUID></VOUCHER><VOUCHER><GUID>v-2</GU");
  // The one record is complete here; just the four elements around it never close.
  const QString unclosed = QStringLiteral("<ENVELOPE><BODY><DATA><COLLECTION><LEDGER><GUID>l</GUID></LEDGER>");
  // Has to exist before the loop, since the log lines checked at the end are written while the
  // readers run.
  vlog::Capture capture;
  for (const auto& [name, read] : readers()) {
    SCOPED_TRACE(name);
    for (const QString& reply : {cutOff, unclosed, QStringLiteral("not xml at all"), QStringLiteral("<A></B>")}) {
      QString message;
      EXPECT_EQ(failureOf(read, reply, &message), TallyReplyError::Kind::NotXml);
      EXPECT_TRUE(message.startsWith(QStringLiteral("Tally's reply could not be read"))) << message.toStdString();
    }
  }
  // The readers that always wrote a diagnostic for a bad reply still do.
  EXPECT_TRUE(capture.contains(QStringLiteral("[LEDGERCLOSING] parse failed: ")));
  EXPECT_TRUE(capture.contains(QStringLiteral("TrialBalance parse: invalid XML — ")));
  EXPECT_TRUE(capture.contains(QStringLiteral("parseCompanyList could not read the reply: ")));
}

TEST(TallyReplies, TallyErrorRepliesFailEveryReaderWithTallysText) {
  // The apostrophes arrive as entities and the expected message has them decoded, so the text must
  // come from the parsed element, not from the raw reply.
  const QString lineError = QStringLiteral(
      "<ENVELOPE><HEADER><VERSION>1</VERSION><STATUS>0</STATUS></HEADER><BODY><DATA>"
      "<LINEERROR>Could not find Company &apos;Acme&apos;</LINEERROR></DATA></BODY></ENVELOPE>");
  // An error reply without an ENVELOPE and with a line break after its root. The break must
  // neither make it NotXml nor end up in the message.
  const QString unknown = QStringLiteral("<RESPONSE>Unknown Request, cannot be processed</RESPONSE>\r\n");
  const QString statusOnly = QStringLiteral("<ENVELOPE><HEADER><STATUS>0</STATUS></HEADER><BODY/></ENVELOPE>");
  for (const auto& [name, read] : readers()) {
    SCOPED_TRACE(name);
    QString message;
    EXPECT_EQ(failureOf(read, lineError, &message), TallyReplyError::Kind::TallyReportedError);
    EXPECT_EQ(message, QStringLiteral("Tally could not answer the request: Could not find Company 'Acme'"));
    EXPECT_EQ(failureOf(read, unknown, &message), TallyReplyError::Kind::TallyReportedError);
    EXPECT_EQ(message, QStringLiteral("Tally could not answer the request: Unknown Request, cannot be processed"));
    // A STATUS of 0 is enough for a refusal, even with no error text. Only the kind is checked, as
    // Tally gave no words to show.
    EXPECT_EQ(failureOf(read, statusOnly), TallyReplyError::Kind::TallyReportedError);
  }
}

TEST(TallyReplies, TallysErrorTextIsCutToAShowableLength) {
  // A reply whose error text runs to megabytes must not become a message of megabytes.
  const QString huge = QStringLiteral("Bad ").repeated(100'000);
  // The long text comes once in each kind of error element, so a cut applied to just one of them
  // fails the test.
  for (const QString& reply : {QStringLiteral("<RESPONSE>") + huge + QStringLiteral("</RESPONSE>"),
                               QStringLiteral("<ENVELOPE><BODY><DATA><LINEERROR>") + huge +
                                   QStringLiteral("</LINEERROR></DATA></BODY></ENVELOPE>")}) {
    for (const auto& [name, read] : readers()) {
      SCOPED_TRACE(name);
      QString message;
      EXPECT_EQ(failureOf(read, reply, &message), TallyReplyError::Kind::TallyReportedError);
      EXPECT_TRUE(message.startsWith(QStringLiteral("Tally could not answer the request: Bad Bad "))) << message.left(80).toStdString();
      // The lead-in takes 36 characters and the closing count 21, which leaves at most 1,042 for
      // Tally's own text.
      EXPECT_LT(message.size(), 1100);
      // The count is that of the trimmed text before the cut: 100,000 times the four characters of
      // "Bad " makes 400,000, less the final space.
      EXPECT_TRUE(message.endsWith(QStringLiteral("… (399999 characters)"))) << message.right(40).toStdString();
    }
  }
}

// `levels` nested sub-lists inside a voucher, a user-defined value at the bottom.
QString nestedVoucher(int levels) {
  // The GUID is needed: a voucher without one is skipped, and the list would come back empty.
  QString x = QStringLiteral("<ENVELOPE><BODY><DATA><COLLECTION><VOUCHER><GUID>v-1</GUID>");
  for (int i = 0; i < levels; ++i) x += QStringLiteral("<X.LIST>");
  // DESC holds the field's name in backticks; the reader reports it as Note, without them.
  x += QStringLiteral("<UDF:NOTE.LIST DESC=\"`Note`\"><UDF:NOTE>deep</UDF:NOTE></UDF:NOTE.LIST>");
  for (int i = 0; i < levels; ++i) x += QStringLiteral("</X.LIST>");
  return x + QStringLiteral("</VOUCHER></COLLECTION></DATA></BODY></ENVELOPE>");
}

TEST(TallyReplies, AReplyDeeperThanAnyTallyReplyIsRefusedByEveryReader) {
  // 1,400 levels crashed a walk that recursed per level on a 1 MB stack.
  const QString deep = nestedVoucher(1400);
  for (const auto& [name, read] : readers()) {
    SCOPED_TRACE(name);
    QString message;
    EXPECT_EQ(failureOf(read, deep, &message), TallyReplyError::Kind::NotXml);
    EXPECT_TRUE(message.contains(QStringLiteral("deeper than any Tally reply"))) << message.toStdString();
  }
  // Deep but within the limit: read, the value found at the bottom.
  const QList<Voucher> v = TallyXmlParser::parseVouchers(nestedVoucher(tally_xml::kMaxDepth - 10));
  ASSERT_EQ(v.size(), 1);
  ASSERT_EQ(v[0].udfValues.size(), 1);
  EXPECT_EQ(v[0].udfValues[0].udfValue, QStringLiteral("deep"));
  // The limit to the level: the deepest element of nestedVoucher(n) lies n + 6 levels below the document.
  const int atLimit = tally_xml::kMaxDepth - 6;
  EXPECT_EQ(TallyXmlParser::parseVouchers(nestedVoucher(atLimit)).size(), 1);
  // One level more and the same voucher is refused, so a depth check that is off by one fails
  // either here or on the line before.
  EXPECT_THROW(TallyXmlParser::parseVouchers(nestedVoucher(atLimit + 1)), TallyReplyError);
}

TEST(TallyReplies, TheUserFieldWalkKeepsItsOwnStack) {
  // Far deeper than any stack would take one call per level; the walk itself must not mind.
  const QByteArray xml = nestedVoucher(200'000).toUtf8();
  // Parsed with pugixml directly, because the parser's own loading refuses such a depth and the
  // walk would never be reached.
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(xml.constData(), size_t(xml.size())));
  // child() on an empty node gives another empty node, so the chain needs no check at each step.
  const pugi::xml_node voucher = doc.child("ENVELOPE").child("BODY").child("DATA").child("COLLECTION").child("VOUCHER");
  const QList<UdfValue> values = tally_readers::parseVoucherUdfs(voucher);
  ASSERT_EQ(values.size(), 1);
  EXPECT_EQ(values[0].udfName, QStringLiteral("Note"));
  // Nothing in the XML says "vouchers"; the reader supplies the table name itself.
  EXPECT_EQ(values[0].parentTable, QStringLiteral("vouchers"));
}

// STATUS 1 with an empty COLLECTION means there was nothing to send. Throwing here would turn a
// company without vouchers into a failed read.
TEST(TallyReplies, GoodRepliesWithoutRecordsAreEmptyNotErrors) {
  const QString empty = QStringLiteral(
      "<ENVELOPE><HEADER><VERSION>1</VERSION><STATUS>1</STATUS></HEADER><BODY><DATA><COLLECTION/></DATA></BODY></"
      "ENVELOPE>");
  EXPECT_TRUE(TallyXmlParser::parseVouchers(empty).isEmpty());
  EXPECT_TRUE(TallyXmlParser::parseLedgers(empty).isEmpty());
  EXPECT_TRUE(TallyXmlParser::parseVoucherGuids(empty).isEmpty());
  // A blank report reply counts as no rows, whereas the same reader refuses text that is not XML.
  EXPECT_TRUE(TallyXmlParser::parseReport(QStringLiteral("   "), QStringLiteral("ProfitLoss")).isEmpty());
  // A GUID-less record is skipped and the rest of the reply still read; so is a blank-named line.
  const QList<Voucher> v = TallyXmlParser::parseVouchers(QStringLiteral(
      "<ENVELOPE><VOUCHER><DATE>20240401</DATE></VOUCHER><VOUCHER><GUID>ok</GUID></VOUCHER></ENVELOPE>"));
  // The first voucher has a date but no GUID, the second a GUID but no date, and just the second
  // is kept.
  ASSERT_EQ(v.size(), 1);
  EXPECT_EQ(v[0].voucherGuid, QStringLiteral("ok"));
}

// Loading a reply must not reuse memory that the nodes of another live reply still point into. The
// first reply is therefore read again after a second was loaded and destroyed, and once more after
// a third load.
TEST(TallyReplies, TwoRepliesAliveOnOneThreadKeepTheirOwnText) {
  tally_xml::Reply first;
  tally_xml::load(first, QStringLiteral("<A><GUID>first</GUID></A>"));
  {
    tally_xml::Reply second;
    // Longer than the first reply, so writing over its buffer would leave visibly different text
    // there.
    tally_xml::load(second, QStringLiteral("<B><GUID>second-and-longer</GUID></B>"));
    EXPECT_STREQ(second.doc.child("B").child("GUID").child_value(), "second-and-longer");
  }
  EXPECT_STREQ(first.doc.child("A").child("GUID").child_value(), "first");
  tally_xml::Reply third;  // the first still holds the shared buffer
  tally_xml::load(third, QStringLiteral("<C/>"));
  EXPECT_STREQ(first.doc.child("A").child("GUID").child_value(), "first");
}

TEST(TallyReplies, ElementTextReadsTheSameWhateverItsShape) {
  // A loaded reply keeps an element's leading text apart from its child nodes; text must still come out
  // whole and in document order, as from a document parsed the ordinary way.
  const struct {
    const char* xml;
    const char* text;
  } cases[] = {
      {"<R><T> plain </T></R>", "plain"},
      {"<R><T/></R>", ""},
      {"<R><T>a<b>b</b>c</T></R>", "abc"},
      {"<R><T><b>b</b>c</T></R>", "bc"},
      {"<R><T>a<b><i>i</i>j</b><![CDATA[<x>]]>z</T></R>", "aij<x>z"},
      {"<R><T><![CDATA[c]]>d</T></R>", "cd"},
      {"<R><T>\xc3\xa9t\xc3\xa9 </T></R>", "\xc3\xa9t\xc3\xa9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    tally_xml::Reply reply;
    tally_xml::load(reply, QString::fromUtf8(c.xml));
    pugi::xml_document plain;
    // With its default options pugixml puts each run of text in a child node of its own, which is
    // the other shape the reader has to handle.
    ASSERT_TRUE(plain.load_string(c.xml));
    const QString expected = QString::fromUtf8(c.text);
    // Pieces are joined with nothing between them and only the ends are trimmed. In the fifth case
    // "a", the nested "i" and "j", the CDATA "<x>" and the tail "z" give "aij<x>z".
    EXPECT_EQ(tally_readers::getElementText(reply.doc.child("R"), "T"), expected);
    EXPECT_EQ(tally_readers::getElementText(plain.child("R"), "T"), expected);
  }
}

TEST(TallyReplies, LenientAboutTallysHabits) {
  // Raw control characters, &#4; marks, undeclared prefixes and non-ASCII text all read.
  const QList<Ledger> l = TallyXmlParser::parseLedgers(QStringLiteral(
      "<ENVELOPE><LEDGER NAME=\"\u0936\u094d\u0930\u0940 \u0917\u0923\u0947\u0936\"><GUID>g\u0001</GUID>"
      "<PARENT>&#4; Sundry Debtors\u0002</PARENT><UDF:X.LIST><UDF:X>1</UDF:X></UDF:X.LIST></LEDGER></ENVELOPE>"));
  ASSERT_EQ(l.size(), 1);
  EXPECT_EQ(l[0].name, QStringLiteral("\u0936\u094d\u0930\u0940 \u0917\u0923\u0947\u0936"));
  // The &#4; mark, the space after it and the raw control character at the end are all gone, while
  // the space between the words stays.
  EXPECT_EQ(l[0].parent, QStringLiteral("Sundry Debtors"));
}

}  // namespace replies_test
