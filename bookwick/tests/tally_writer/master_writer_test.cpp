#include "services/tally_writer/tally_master_writer_service.h"
#include "standins/tally/tally_standin.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QTcpServer>

namespace master_writer_test {

using namespace tally_writer;
using testing_support::run;

const std::string kCompany = "Konkan Mills";

QueueNewMaster ledger(const QString& name, const QString& parent) {
  QueueNewMaster m;
  m.kind = QStringLiteral("ledger");
  m.name = name;
  m.parent = parent;
  return m;
}

// The rate is optional because no rate and a rate of 0 are separate inputs, though both end up
// without a GST block in the create text.
QueueNewMaster item(const QString& name, std::optional<double> rate) {
  QueueNewMaster m;
  m.kind = QStringLiteral("stockItem");
  m.name = name;
  m.gstRate = rate;
  return m;
}

int imports(const tally_standin::TallyStandin& t) {
  int n = 0;
  for (const QByteArray& r : t.requests()) n += r.contains("<IMPORTDATA>");
  return n;
}

class MasterWriterCases : public ::testing::Test {
 protected:
  // EXPECT rather than ASSERT, since a fatal gtest assertion returns from its function and cannot
  // be used in a constructor.
  MasterWriterCases() : tally(tally_standin::booksNamed(11, kCompany)) { EXPECT_TRUE(tally.start()); }
  TallyMasterWriterService writer() { return TallyMasterWriterService({tally.url(), std::chrono::seconds(20), nullptr}); }
  const sample_books::Books& books() const { return *tally.booksOf(QString::fromStdString(kCompany)); }
  QString company() const { return QString::fromStdString(kCompany); }

  tally_standin::TallyStandin tally;
};

TEST_F(MasterWriterCases, OtherLetterCaseIsFoundAndNothingIsCreated) {
  const sample_books::Ledger& known = books().ledgers.front();
  const QString upper = QString::fromStdString(known.name).toUpper();
  const MasterResult r = run(writer().ensure(company(), ledger(upper, QStringLiteral("Sundry Debtors"))));
  EXPECT_EQ(r.outcome, MasterOutcome::alreadyInTally);
  EXPECT_EQ(r.tallyGuid, QString::fromStdString(known.guid));
  EXPECT_EQ(imports(tally), 0);
  // One request in total: the lookup alone settles it. An import or a second lookup would raise
  // the count.
  EXPECT_EQ(tally.requestCount(), 1);
}

TEST_F(MasterWriterCases, NewLedgerAndItemAreCreatedAndFoundAgain) {
  // Taken before the import, because books() reflects the new ledger as soon as ensure returns.
  const std::size_t ledgers = books().ledgers.size();
  QueueNewMaster party = ledger(QStringLiteral("Ravi  Stores"), QStringLiteral("Sundry Debtors"));
  party.gstin = QStringLiteral("27AAACR5055K1Z7");
  party.state = QStringLiteral("Maharashtra");
  party.billWise = true;
  const MasterResult r = run(writer().ensure(company(), party));
  ASSERT_EQ(r.outcome, MasterOutcome::created) << r.message.value_or(QString()).toStdString();
  ASSERT_EQ(books().ledgers.size(), ledgers + 1);
  // A reference into the ledgers vector. Another import could reallocate the vector and leave it
  // dangling, so it is read only before anything else is created.
  const sample_books::Ledger& made = books().ledgers.back();
  EXPECT_EQ(made.name, "Ravi  Stores");  // both spaces kept, so the lookup by name finds it
  EXPECT_EQ(r.tallyGuid, QString::fromStdString(made.guid));
  EXPECT_TRUE(made.isBillwiseOn);
  EXPECT_EQ(made.partyGstin, "27AAACR5055K1Z7");
  EXPECT_EQ(made.alterId, books().lastAlterId);
  // Ensured again: found, not made twice.
  EXPECT_EQ(run(writer().ensure(company(), party)).outcome, MasterOutcome::alreadyInTally);
  EXPECT_EQ(books().ledgers.size(), ledgers + 1);

  QueueNewMaster widget = item(QStringLiteral("Steel Flask 1L"), 18);
  widget.unit = QString::fromStdString(books().units.front().name);
  widget.hsn = QStringLiteral("7323");
  const MasterResult made2 = run(writer().ensure(company(), widget));
  ASSERT_EQ(made2.outcome, MasterOutcome::created) << made2.message.value_or(QString()).toStdString();
  ASSERT_EQ(books().stockItems.back().gstHistory.size(), 1u);
  // An 18 percent rate is stored as three entries, one each for CGST, SGST/UTGST and IGST.
  EXPECT_EQ(books().stockItems.back().gstHistory[0].rates.size(), 3u);
}

// A reader turns a tab or line break in an attribute into a space: the name Tally stores is its element.
TEST_F(MasterWriterCases, ANameWithATabOrLineBreakIsFoundAsTallyStoresIt) {
  // The second name must also come out as created, which shows that a line break is not matched to
  // the tab ledger made in the first pass.
  for (const QString& name : {QStringLiteral("Ravi\tStores"), QStringLiteral("Ravi\nStores")}) {
    SCOPED_TRACE(name.toStdString());
    const MasterResult r = run(writer().ensure(company(), ledger(name, QStringLiteral("Sundry Debtors"))));
    ASSERT_EQ(r.outcome, MasterOutcome::created) << r.message.value_or(QString()).toStdString();
    EXPECT_EQ(books().ledgers.back().name, name.toStdString());
    EXPECT_EQ(r.tallyGuid, QString::fromStdString(books().ledgers.back().guid));
    const MasterResult again = run(writer().ensure(company(), ledger(name, QStringLiteral("Sundry Debtors"))));
    EXPECT_EQ(again.outcome, MasterOutcome::alreadyInTally);
    EXPECT_EQ(again.tallyGuid, r.tallyGuid);
  }
  // Another ledger whose name has a space there is not the one with the tab.
  EXPECT_EQ(run(writer().find(company(), ledger(QStringLiteral("Ravi Stores"), {}))), std::nullopt);
}

TEST_F(MasterWriterCases, RefusalsAndUnreachable) {
  const MasterResult noGroup = run(writer().ensure(company(), ledger(QStringLiteral("New Party"), QStringLiteral("Debtors X"))));
  EXPECT_EQ(noGroup.outcome, MasterOutcome::refused);
  EXPECT_EQ(noGroup.message, QStringLiteral("Group 'Debtors X' does not exist!"));

  // U+0001 is not a character XML 1.0 allows, so this name is refused with the writer's own
  // message.
  const MasterResult control = run(writer().ensure(company(), ledger(QStringLiteral("Bad\u0001Name"), {})));
  EXPECT_EQ(control.outcome, MasterOutcome::refused);
  EXPECT_EQ(control.message, QStringLiteral("Tally cannot take this name."));

  // With the server answering 503, ensure must report unreachable. That is kept apart from
  // refused, which means the name or its group was not accepted.
  tally.setFault(tally_standin::Fault::HttpStatus, 1, 503);
  const MasterResult status = run(writer().ensure(company(), ledger(QStringLiteral("P"), QStringLiteral("Sundry Debtors"))));
  EXPECT_EQ(status.outcome, MasterOutcome::unreachable);
  EXPECT_EQ(status.message, QStringLiteral("HTTP 503"));

  // Listening without a port number lets the system pick a free one. The probe closes at the end
  // of the inner scope, so the writer below connects to a port where nothing listens.
  quint16 port = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    port = probe.serverPort();
  }
  TallyMasterWriterService closed({QStringLiteral("http://127.0.0.1:%1").arg(port), std::chrono::seconds(5), nullptr});
  const MasterResult gone = run(closed.ensure(company(), ledger(QStringLiteral("P"), QStringLiteral("Sundry Debtors"))));
  EXPECT_EQ(gone.outcome, MasterOutcome::unreachable);
  // Only the prefix is compared, as the rest of the text comes from the network layer and may
  // differ between systems.
  EXPECT_TRUE(gone.message->startsWith(QStringLiteral("Network error: ")));
  EXPECT_EQ(masterOutcomeText(gone.outcome), QStringLiteral("MasterOutcome.unreachable"));
}

TEST(MasterWriterCasesReplies, LookupReplies) {
  // The spaces around this name and the mixed case in the replies show that matching trims and
  // ignores case.
  const QueueNewMaster m = ledger(QStringLiteral(" Ravi Stores "), {});
  struct Row {
    const char* reply;
    std::optional<QString> guid;
  };
  // A match needs the right element type and a non-empty GUID: the third reply skips its first
  // ledger and goes on to g-3, and the stock item is passed over. The GUID is trimmed, a control
  // character reference in a name is dropped, and a ledger nested deeper is still found.
  const Row rows[] = {
      {"<ENVELOPE><LEDGER NAME=\"RAVI STORES\"><GUID>g-1</GUID></LEDGER></ENVELOPE>", QStringLiteral("g-1")},
      {"<ENVELOPE><LEDGER><NAME>Ravi Stores</NAME><GUID> g-2 </GUID></LEDGER></ENVELOPE>", QStringLiteral("g-2")},
      {"<ENVELOPE><LEDGER NAME=\"Ravi Stores\"><GUID></GUID></LEDGER><LEDGER NAME=\"ravi stores\"><GUID>g-3</GUID>"
       "</LEDGER></ENVELOPE>",
       QStringLiteral("g-3")},
      {"<ENVELOPE><STOCKITEM NAME=\"Ravi Stores\"><GUID>g-4</GUID></STOCKITEM></ENVELOPE>", std::nullopt},
      {"<ENVELOPE><LEDGER NAME=\"Ravi &#4; Stores\"><GUID>g-5</GUID></LEDGER>", std::nullopt},  // not XML
      {"<ENVELOPE><X><LEDGER NAME=\"&#4;Ravi Stores\"><GUID>g-6</GUID></LEDGER></X></ENVELOPE>", QStringLiteral("g-6")},
      // The element is the name; the attribute only stands in when there is none.
      {"<ENVELOPE><LEDGER NAME=\"Ravi Stores\"><NAME.LIST><NAME>Ravi Traders</NAME></NAME.LIST><GUID>g-7</GUID>"
       "</LEDGER></ENVELOPE>",
       std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(TallyMasterWriterService::parseFound(QString::fromUtf8(row.reply), m), row.guid) << row.reply;
}

// The parser returns the reason for failure, so no value means the master was created. A LINEERROR
// with text wins even over CREATED 1, then a non-zero error count, then a missing or zero CREATED.
// An empty LINEERROR counts as none.
TEST(MasterWriterCasesReplies, CreateReplies) {
  struct Row {
    const char* reply;
    std::optional<QString> reason;
  };
  const Row rows[] = {
      {"<RESPONSE><CREATED>1</CREATED><ERRORS>0</ERRORS><LINEERROR></LINEERROR></RESPONSE>", std::nullopt},
      {"<RESPONSE><CREATED>0</CREATED><ERRORS>0</ERRORS></RESPONSE>", QStringLiteral("Tally did not create it.")},
      {"<RESPONSE><CREATED>0</CREATED><ERRORS>3</ERRORS></RESPONSE>", QStringLiteral("Tally returned 3 error(s).")},
      {"<RESPONSE><IMPORTED>1</IMPORTED></RESPONSE>", QStringLiteral("Tally did not create it.")},
      {"<RESPONSE><LINEERROR> Duplicate </LINEERROR><CREATED>1</CREATED></RESPONSE>", QStringLiteral("Duplicate")},
      {"not xml", QStringLiteral("Tally sent back a reply that could not be read.")},
  };
  for (const Row& row : rows)
    EXPECT_EQ(TallyMasterWriterService::parseImportReply(QString::fromUtf8(row.reply)), row.reason) << row.reply;
}

TEST(MasterWriterCasesReplies, RequestTexts) {
  QueueNewMaster m = ledger(QStringLiteral("A  &  B"), QStringLiteral("Sundry Debtors"));
  m.gstin = QStringLiteral("27AAACR5055K1Z7");
  const QString find = TallyMasterWriterService::buildFindXml(QStringLiteral("Konkan <Mills>"), m);
  EXPECT_TRUE(find.contains(QStringLiteral("    <ID TYPE=\"Name\">A  &amp;  B</ID>\n")));
  // Only the opening bracket is escaped here; XML allows a plain > in text, and the expected
  // string relies on that form.
  EXPECT_TRUE(find.contains(QStringLiteral("        <SVCURRENTCOMPANY>Konkan &lt;Mills></SVCURRENTCOMPANY>\n")));
  EXPECT_TRUE(find.endsWith(QStringLiteral("</ENVELOPE>\n")));

  const QString create = TallyMasterWriterService::buildCreateXml(QStringLiteral("Konkan Mills"), m);
  EXPECT_TRUE(create.startsWith(QStringLiteral("<ENVELOPE>")));
  EXPECT_TRUE(create.contains(QStringLiteral("<LEDGER NAME=\"A  &amp;  B\" ACTION=\"Create\">")));
  EXPECT_TRUE(create.contains(QStringLiteral("<NAME>A  &amp;  B</NAME>")));
  // A GSTIN without a state: no place of supply and no mailing block.
  EXPECT_TRUE(create.contains(QStringLiteral("<LEDGSTREGDETAILS.LIST>")));
  EXPECT_FALSE(create.contains(QStringLiteral("PLACEOFSUPPLY")));
  EXPECT_FALSE(create.contains(QStringLiteral("LEDMAILINGDETAILS.LIST")));

  struct RateRow {
    std::optional<double> rate;
    QStringList rates;  // CGST, SGST/UTGST, IGST; empty: no GST block
  };
  // CGST and SGST/UTGST each take half the rate and IGST all of it, so 5 gives 2.5, 2.5 and 5. The
  // last two rows pin plain decimal text: 0.00001 must not turn into exponent form, and 3e20 is
  // too large for a 64-bit integer.
  const RateRow rates[] = {{18, {"9", "9", "18"}}, {5, {"2.5", "2.5", "5"}}, {0, {}}, {std::nullopt, {}},
                           {0.25, {"0.125", "0.125", "0.25"}}, {0.00001, {"0.000005", "0.000005", "0.00001"}},
                           {3e20, {"150000000000000000000", "150000000000000000000", "300000000000000000000"}}};
  for (const RateRow& row : rates) {
    const QString text = TallyMasterWriterService::buildCreateXml(QStringLiteral("K"), item(QStringLiteral("Flask"), row.rate));
    EXPECT_TRUE(text.contains(QStringLiteral("<GSTTYPEOFSUPPLY>Goods</GSTTYPEOFSUPPLY>")));
    if (row.rates.isEmpty()) {
      EXPECT_FALSE(text.contains(QStringLiteral("GSTDETAILS.LIST")));
      continue;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("<STATENAME>&#4; Any</STATENAME>")));
    // Searches onward from the previous hit, which checks order as well as presence. Stepping one
    // past each hit makes the second 9 of an 18 percent rate match its own element instead of the
    // first one again.
    qsizetype at = 0;
    for (const QString& r : row.rates) {
      at = text.indexOf(QStringLiteral("<GSTRATE>%1</GSTRATE>").arg(r), at);
      EXPECT_GE(at, 0) << r.toStdString();
      ++at;
    }
  }
  QueueNewMaster service = item(QStringLiteral("Repairs"), std::nullopt);
  service.isService = true;
  EXPECT_TRUE(TallyMasterWriterService::buildCreateXml(QStringLiteral("K"), service)
                  .contains(QStringLiteral("<GSTTYPEOFSUPPLY>Services</GSTTYPEOFSUPPLY>")));
}

}  // namespace master_writer_test
