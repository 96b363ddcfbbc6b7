// The ledger masters read from Tally: the request texts, the reply checks, and the refresh that replaces
// the server's snapshot only when both replies pass.
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "services/api/api_client.h"
#include "services/gst/gst_ledger_refresh.h"
#include "services/gst/gst_working_papers.h"
#include "services/tally/tally_service.h"
#include "standins/tally/tally_standin.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"
#include "utils/app_config.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace gst_ledger_refresh_test {

using namespace gst_recon;
using testing_support::run;

QString s(const char* t) { return QString::fromUtf8(t); }

// Wraps the records in the shell of a successful reply, so envelope("") is a readable answer that
// holds no records, not a broken one.
QString envelope(const char* records) {
  return s("<ENVELOPE><HEADER><VERSION>1</VERSION><STATUS>1</STATUS></HEADER><BODY><DESC></DESC><DATA><COLLECTION>") +
         s(records) + s("</COLLECTION></DATA></BODY></ENVELOPE>");
}

// Compared character for character, so indentation and line breaks count. The company name goes
// into markup, where a bare & or < would break the request; a > may stand as it is in XML text.
const char* const kLedgerRequest =
    "<ENVELOPE>\n"
    "  <HEADER>\n"
    "    <VERSION>1</VERSION>\n"
    "    <TALLYREQUEST>Export</TALLYREQUEST>\n"
    "    <TYPE>Collection</TYPE>\n"
    "    <ID>GstLedgerMasters</ID>\n"
    "  </HEADER>\n"
    "  <BODY>\n"
    "    <DESC>\n"
    "      <STATICVARIABLES>\n"
    "        <SVEXPORTFORMAT>$$SysName:XML</SVEXPORTFORMAT>\n"
    "        <SVCURRENTCOMPANY>Shah &amp; Sons &lt;Pune></SVCURRENTCOMPANY>\n"
    "      </STATICVARIABLES>\n"
    "      <TDL>\n"
    "        <TDLMESSAGE>\n"
    "          <COLLECTION NAME=\"GstLedgerMasters\" ISMODIFY=\"No\">\n"
    "            <TYPE>Ledger</TYPE>\n"
    "            <FETCH>NAME, GUID, PARENT, TAXTYPE, GSTDUTYHEAD</FETCH>\n"
    "          </COLLECTION>\n"
    "        </TDLMESSAGE>\n"
    "      </TDL>\n"
    "    </DESC>\n"
    "  </BODY>\n"
    "</ENVELOPE>";

TEST(GstLedgerRefresh, TallyMastersReplyCases) {
  EXPECT_EQ(gstLedgerMastersRequestXml(s("Shah & Sons <Pune>")), s(kLedgerRequest));
  // The group request is the ledger request with another collection name, type and field list.
  // Deriving the expected text this way makes any further difference between the two builders
  // fail.
  QString group = s(kLedgerRequest);
  group.replace(s("GstLedgerMasters"), s("GstGroupMasters"))
      .replace(s("<TYPE>Ledger</TYPE>"), s("<TYPE>Group</TYPE>"))
      .replace(s("NAME, GUID, PARENT, TAXTYPE, GSTDUTYHEAD"), s("NAME, GUID, PARENT, RESERVEDNAME"));
  EXPECT_EQ(gstGroupMastersRequestXml(s("Shah & Sons <Pune>")), group);

  // A good reply: entities decode once, Tally's blank mark goes, attributes in any order.
  const auto good = gstParseTallyMasters(
      envelope("<LEDGER NAME=\"Input CGST &amp; Cess\" RESERVEDNAME=\"\"><GUID> g-1 </GUID>"
               "<PARENT>Duties &amp; Taxes</PARENT><TAXTYPE>GST</TAXTYPE><GSTDUTYHEAD>CGST</GSTDUTYHEAD></LEDGER>"
               "<LEDGER RESERVEDNAME=\"\" NAME=\"A &amp;lt; B\"><GUID>g-2</GUID><PARENT>&#4; Primary</PARENT></LEDGER>"),
      s("LEDGER"));
  ASSERT_TRUE(good.refusal.isEmpty()) << good.refusal.toStdString();
  ASSERT_EQ(good.masters.size(), 2u);
  // The guid loses the spaces around it, so padding in a reply cannot change the key that
  // decisions hang on.
  EXPECT_EQ(good.masters[0], (GstTallyMaster{s("g-1"), s("Input CGST & Cess"), s("Duties & Taxes"), s("GST"), s("CGST"), {}}));
  // One decoding turns &amp;lt; into &lt;. A second pass would make it < and change the ledger's
  // name.
  EXPECT_EQ(good.masters[1].name, s("A &lt; B"));
  // The mark arrives as &#4;, a character XML 1.0 does not allow, so a strict reader would reject
  // the whole reply unless the mark is dealt with first.
  EXPECT_EQ(good.masters[1].parentName, s("Primary"));
  EXPECT_EQ(good.masters[1].guid, s("g-2"));

  const auto groups = gstParseTallyMasters(
      envelope("<GROUP RESERVEDNAME=\"Duties &amp; Taxes\" NAME=\"Duties &amp; Taxes\"><GUID>d</GUID>"
               "<PARENT>&#4; Primary</PARENT></GROUP><GROUP NAME=\"Mine\" RESERVEDNAME=\"\"><GUID>m</GUID>"
               "<PARENT>Duties &amp; Taxes</PARENT></GROUP>"),
      s("GROUP"));
  ASSERT_TRUE(groups.refusal.isEmpty()) << groups.refusal.toStdString();
  EXPECT_EQ(groups.masters[0].reservedName, s("Duties & Taxes"));  // RESERVEDNAME first is read, not dropped
  // A group without the RESERVEDNAME attribute passes, whereas the last refused row below carries
  // it blank and is turned away.
  EXPECT_TRUE(gstParseTallyMasters(envelope("<GROUP NAME=\"G\"><GUID>g</GUID></GROUP>"), s("GROUP")).refusal.isEmpty());

  // Every refusal, in its order.
  const struct {
    // A field tag is refused when it occurs in the reply but no record ends up with a value for
    // it: a PARENT beside the ledger, or a GSTDUTYHEAD holding one space, which trims to nothing.
    // A tag that does not occur is no reason to refuse; the lone group G above has no PARENT and
    // passes.
    const char *tag, *records, *refusal;
  } refused[] = {
      {"LEDGER", "",
       "Tally returned no LEDGER records at all. A company with no ledgers and a request Tally did not understand "
       "look identical, so nothing is saved until we can tell them apart."},
      {"LEDGER", "<LEDGER NAME=\"Cash\"><GUID/></LEDGER>",
       "The LEDGER \"Cash\" came back with no GUID. Every decision is keyed on the guid, so a blank one would "
       "silently collide with the next."},
      {"LEDGER", "<LEDGER NAME=\"  \"><GUID>g-9</GUID></LEDGER>", "A LEDGER came back with no name (guid g-9)."},
      {"LEDGER", "<LEDGER NAME=\"A\"><GUID>g</GUID></LEDGER><LEDGER NAME=\"B\"><GUID>g</GUID></LEDGER>",
       "Tally returned 2 LEDGER records under 1 distinct guids. Two masters sharing a guid cannot both be decided."},
      {"LEDGER", "<LEDGER NAME=\"A\"><GUID>g</GUID></LEDGER><PARENT>Stray</PARENT>",
       "<PARENT> occurs in Tally's reply and reached none of the 1 LEDGER records. The reply is in a shape this "
       "reader does not understand, and saving it would blank a field that is actually there."},
      {"LEDGER", "<LEDGER NAME=\"A\"><GUID>g</GUID><GSTDUTYHEAD> </GSTDUTYHEAD></LEDGER>",
       "<GSTDUTYHEAD> occurs in Tally's reply and reached none of the 1 LEDGER records. The reply is in a shape this "
       "reader does not understand, and saving it would blank a field that is actually there."},
      {"GROUP", "<GROUP NAME=\"A\" RESERVEDNAME=\"\"><GUID>g</GUID></GROUP>",
       "No group came back with a RESERVEDNAME. Every classification walks the account tree by reserved name, so "
       "this reply would leave the tree unreadable."},
  };
  for (const auto& c : refused) {
    const auto p = gstParseTallyMasters(envelope(c.records), s(c.tag));
    EXPECT_EQ(p.refusal, s(c.refusal)) << c.records;
    // A refusal comes without masters even when some records were good, so a caller has no partial
    // list to save.
    EXPECT_TRUE(p.masters.empty());
  }
  // An unreadable record refuses the whole reply.
  const auto broken = gstParseTallyMasters(s("<ENVELOPE><LEDGER NAME=\"A\"><GUID>g</GUID></ENVELOPE>"), s("LEDGER"));
  // The LEDGER element is never closed. Only the start of the sentence is compared, which leaves
  // the rest free to carry detail.
  EXPECT_TRUE(broken.refusal.startsWith(s("Tally's LEDGER reply is not readable XML"))) << broken.refusal.toStdString();
  // The hex escape ends at the space; a hex digit right behind it would be read as part of it. The
  // mark and the spaces after it both go.
  EXPECT_EQ(gstDropTallyMarks(s("\x04  Primary")), s("Primary"));
}

// Answers the two requests from the given texts, or raises.
GstTallySend scripted(QString ledgers, QString groups, int* asked) {
  // The texts are captured by copy and the counter by pointer, so the count lands in the test's
  // own variable. A coroutine lambda keeps its captures in the lambda object, not in the coroutine
  // frame, so the GstTallySend must outlive the task it returns.
  return [=](QString request) -> QCoro::Task<QString> {
    ++*asked;
    // An empty ledger text plays an unreachable Tally. A Tally that answers without records is
    // envelope("") instead.
    if (ledgers.isEmpty()) throw TransportError(TransportError::Kind::ConnectionRefused, s("refused"));
    co_return request.contains(s("GstLedgerMasters")) ? ledgers : groups;
  };
}

TEST(GstLedgerRefresh, RefusalsLeaveTheSnapshotAlone) {
  std::vector<QString> paths;
  // Each server call, read or write, leaves its path in paths, so the empty list at the end covers
  // all four refreshes.
  GstServerWorkingPapers papers(makeCallRoute([&](QString path, Json) -> QCoro::Task<Json> {
    paths.push_back(path);
    co_return Json::object();
  }));
  int asked = 0;
  const QString ledgers = envelope("<LEDGER NAME=\"Input IGST\"><GUID>g</GUID><PARENT>Duties &amp; Taxes</PARENT></LEDGER>");
  // Blank GUID or name: refused before Tally is asked.
  EXPECT_EQ(run(gstRefreshLedgerMetadata(s(" "), s("Acme"), papers, scripted(ledgers, ledgers, &asked))).refusal,
            s("No Tally company is selected, so there is nothing to read ledgers for. Nothing was changed."));
  // The guid is filled in here so that the name check gets its turn; it has a sentence of its own.
  // A single space counts as blank.
  EXPECT_EQ(run(gstRefreshLedgerMetadata(s("T-1"), s(" "), papers, scripted(ledgers, ledgers, &asked))).refusal,
            s("No Tally company is selected, so there is nothing to read."));
  EXPECT_EQ(asked, 0);
  // Tally unreachable: the sentence names the company; a refused group reply saves nothing either.
  EXPECT_EQ(run(gstRefreshLedgerMetadata(s("T-1"), s("Acme"), papers, scripted({}, {}, &asked))).refusal,
            s("Tally could not be reached while reading \"Acme\". Make sure Tally is open with this company loaded, "
              "then try again. Nothing was changed."));
  // The ledger reply is good and the group reply holds no records. Saving the ledgers alone would
  // leave a snapshot whose two halves come from different reads, so one bad reply stops both.
  const auto badGroups = run(gstRefreshLedgerMetadata(s("T-1"), s("Acme"), papers, scripted(ledgers, envelope(""), &asked)));
  EXPECT_TRUE(badGroups.refusal.startsWith(s("Tally returned no GROUP records")));
  EXPECT_FALSE(badGroups.setup);
  EXPECT_TRUE(paths.empty());
}

// In-memory preferences pointing the Tally client at the stand-in.
struct TallyAt {
  explicit TallyAt(const QString& url) : scopedPrefs(prefs), scopedSecure(secure) {
    prefs.setValue(AppConfig::kTallyUrlKey, url);
    prefs.setValue(AppConfig::kExtractionModeKey, s("live"));
    // Loading comes last because the URL and mode must already be in the installed store when the
    // configuration is read.
    run(AppConfig::load());
  }
  // The stores stand before their scopes because members are built in declaration order and
  // destroyed in reverse. Each scope thus gets a finished store and ends before that store goes,
  // whatever order the initializer list shows.
  MemoryPreferencesStore prefs;
  MemorySecureStore secure;
  ScopedPreferences scopedPrefs;
  ScopedSecureStore scopedSecure;
};

TEST(GstLedgerRefresh, ReadsTheStandinsMastersAndSavesThem) {
  const auto books = tally_standin::booksNamed(11, "Shah & Sons");
  tally_standin::TallyStandin tally(books);
  ASSERT_TRUE(tally.start());
  TallyAt settings(tally.url());
  Json put;
  GstServerWorkingPapers papers(makeCallRoute([&](QString path, Json body) -> QCoro::Task<Json> {
    if (path == s("/v1/gst/putGstLedgerSnapshot")) {
      put = body;
      co_return Json{{"ledgers", body["ledgers"].size()}, {"groups", body["groups"].size()}};
    }
    // Hands the saved body back as the snapshot, so the set-up in the report is built from what
    // was really sent. This server holds no decisions and answers any other call with no outcomes.
    if (path == s("/v1/rpc/getGstLedgerSetup")) co_return Json{{"snapshot", put}, {"decisions", Json::array()}};
    co_return Json{{"outcomes", Json::array()}};
  }));
  // The service lives in this coroutine's frame, and co_await keeps the frame until the reply is
  // in. Returning the inner task directly would destroy the service while its request was still
  // running.
  auto send = [](QString request) -> QCoro::Task<QString> {
    TallyService service;
    co_return co_await service.getTallyData(std::move(request));
  };
  const auto report = run(gstRefreshLedgerMetadata(s("T-1"), s("Shah & Sons"), papers, send));
  ASSERT_TRUE(report.refusal.isEmpty()) << report.refusal.toStdString();
  ASSERT_TRUE(report.setup);
  EXPECT_EQ(put["ledgers"].size(), books.ledgers.size());
  EXPECT_EQ(put["groups"].size(), books.groups.size());
  EXPECT_EQ(put["tallyCompany"], "Shah & Sons");
  // The books' six duty ledgers count under their heads ("SGST/UTGST" reads as SGST).
  EXPECT_EQ(report.setup->guidsFor(GstTaxHead::cgst).size(), 2);
  EXPECT_EQ(report.setup->guidsFor(GstTaxHead::sgst).size(), 2);
  EXPECT_EQ(report.setup->guidsFor(GstTaxHead::igst).size(), 2);
  for (const auto& g : put["groups"])
    if (g["name"] == "Duties & Taxes") {
      EXPECT_EQ(g["reservedName"], "Duties & Taxes");
    }

  // A Tally that takes the request and says nothing ends at the stall limit as unreachable.
  put = nullptr;
  tally.setFault(tally_standin::Fault::Silence, 1);
  // The 300 ms limit keeps the wait for a silent Tally short.
  auto stalled = [](QString request) -> QCoro::Task<QString> {
    TallyService service(TallyServiceOptions{nullptr, std::chrono::milliseconds(300), {}});
    co_return co_await service.getTallyData(std::move(request));
  };
  // Silence is reported in the same words as a refused connection.
  const auto stuck = run(gstRefreshLedgerMetadata(s("T-1"), s("Shah & Sons"), papers, stalled));
  EXPECT_TRUE(stuck.refusal.startsWith(s("Tally could not be reached while reading \"Shah & Sons\"."))) << stuck.refusal.toStdString();
  // put was set back to null after the good refresh; otherwise its earlier body would still be
  // here and could not show whether the stalled refresh had saved anything.
  EXPECT_TRUE(put.is_null());
}

}  // namespace gst_ledger_refresh_test
