// The phone's GST ledger questions over a small in-memory papers server: ledgers never read (or a failed
// read) give the not-read sentence, an answer is saved as the person's and the set-up read again, a refused
// answer shows the server's sentence and keeps the question, a page closed during the read stores nothing;
// and the page drawn offscreen in each state.
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "screens/gst/phone/gst_phone_ledger_questions.h"
#include "screens/gst/phone/gst_phone_screen_ids.h"
#include "screens/gst/phone/gst_phone_screens.h"
#include "kits/base/screen_registry.h"
#include "screens/gst/widgets/gst_ledger_setup_sheet.h"
#include "services/api/api_client.h"
#include "services/gst/gst_working_papers.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>
#include <nlohmann/json.hpp>

namespace gst_phone_ledger_questions_test {

using namespace gst_recon;
using testing_support::run;

// Drives the ledger questions state, and then the page drawn over it, against an in-memory server
// holding one company's snapshot, its decisions and the bodies of its saves. The state reads and
// saves through GstServerWorkingPapers, whose calls end in PapersServer::post(). A written answer
// changes the decisions map, and the next read settles the question from it. Refusals, failed
// reads and slow reads are switched on through the server's fields between calls. The state tests
// run load() themselves after open(), while the drawing test waits for the page to load.
QString s(const char* t) { return QString::fromUtf8(t); }

// The parent group is the same for every ledger, so the tax type and duty head tell them apart.
// With both empty only the name is left to go on, and the ledger becomes a question.
Json ledgerJson(const char* guid, const char* name, const char* tax, const char* duty) {
  return {{"guid", guid}, {"name", name}, {"parentName", "Duties & Taxes"}, {"taxType", tax}, {"gstDutyHead", duty}};
}

// One company's snapshot and ledger decisions; what every save sent is kept.
struct PapersServer {
  // Null until readFromTally() is called, which stands for a company whose ledgers were never
  // read.
  Json snapshot = nullptr;
  // Keyed by ledger GUID, so a later answer for a ledger replaces the earlier one and a read
  // returns one decision for each.
  std::map<std::string, Json> decisions;
  std::vector<Json> saves;
  int reads = 0;
  bool failReads = false;
  int readDelayMs = 0;
  std::string refuse;  // a refusal for every person's answer

  CallRoutePtr post() {
    return makeCallRoute([this](QString path, Json body) -> QCoro::Task<Json> {
      if (path == s("/v1/rpc/getGstLedgerSetup")) {
        // Counted before the delay and the failure, so reads includes reads that failed or are
        // still waiting.
        ++reads;
        if (readDelayMs > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(readDelayMs));
        if (failReads) throw ApiException(500, s("boom"), s("The server failed."));
        Json list = Json::array();
        for (const auto& [guid, d] : decisions) list.push_back(d);
        co_return Json{{"snapshot", snapshot}, {"decisions", list}};
      }
      if (path == s("/v1/gst/saveGstLedgerDecisions")) {
        // Kept before any refusal is decided, so saves holds refused answers as well as written
        // ones.
        saves.push_back(body);
        Json outcomes = Json::array();
        for (const auto& d : body["decisions"]) {
          // A save with another "by" value is still written, so refuse can be set before the page
          // loads, as the drawing test does. The refusal is one decision's outcome inside a normal
          // reply, not a failed request.
          if (!refuse.empty() && body["by"] == "user") {
            outcomes.push_back({{"outcome", "refused"}, {"refusal", refuse}});
            continue;
          }
          // The revision is fixed at 1, so this server does not model a ledger being answered
          // several times over.
          Json rec = {{"ledgerGuid", d["ledgerGuid"]}, {"decision", d["decision"]}, {"head", d["head"]},
                      {"decidedBy", body["by"]},       {"basis", d["basis"]},       {"why", d["why"]},
                      {"ledgerNameAtDecision", d["ledgerName"]}, {"revision", 1}};
          decisions[d["ledgerGuid"].get<std::string>()] = rec;
          outcomes.push_back({{"outcome", "written"}, {"record", rec}});
        }
        co_return Json{{"outcomes", outcomes}};
      }
      // A path not handled above fails with its own name in the error, so an unexpected call
      // cannot pass as an empty answer.
      throw ApiException(404, s("not_found"), path);
    });
  }

  // Two ledgers the engine settles and one it can only ask about by its name.
  void readFromTally() {
    snapshot = {{"tallyCompany", "Sahyadri Trading"},
                {"ledgers",
                 {ledgerJson("L-c", "Input CGST", "GST", "CGST"), ledgerJson("L-i", "Input IGST", "GST", "IGST"),
                  ledgerJson("L-name", "SGST input", "", "")}},
                {"groups", {{{"guid", "G"}, {"name", "Duties & Taxes"}, {"parentName", "Primary"},
                             {"reservedName", "Duties & Taxes"}}}}};
  }
};

// The members stand in order of need: papers is built from a route that points back at server, and
// the deps give state a raw pointer to papers. They are destroyed in reverse, so state goes first.
struct Page {
  PapersServer server;
  GstServerWorkingPapers papers{server.post()};
  GstPhoneLedgerQuestionsState state;
  GstPhoneDepsPtr deps() {
    auto d = std::make_shared<GstPhoneDeps>();
    d->papers = &papers;
    return d;
  }
  void open() {
    state.open(s("T-1"), deps());
    state.setShown(true);
  }
};

const QString kNotRead = s(
    "This company's ledgers have not been read from Tally yet. Open GST on the PC that has Tally and refresh the "
    "ledger details there.");

TEST(PhoneLedgerQuestions, NeverReadOrAFailedReadSaysNotRead) {
  struct Case {
    const char* name;
    bool snapshot;
    bool fail;
  };
  // In the second case the server does hold a snapshot, so the thrown error alone must lead to the
  // same sentence.
  for (const Case c : {Case{"never read from Tally", false, false}, Case{"the read failed", true, true}}) {
    SCOPED_TRACE(c.name);
    Page p;
    if (c.snapshot) p.server.readFromTally();
    p.server.failReads = c.fail;
    p.open();
    EXPECT_FALSE(p.state.loaded());
    run(p.state.load());
    // loaded() turns true even when the read failed. It says the read is over; hasSetup() says
    // whether it brought anything.
    EXPECT_TRUE(p.state.loaded());
    EXPECT_FALSE(p.state.hasSetup());
    EXPECT_EQ(p.state.sheet(), nullptr);
    EXPECT_EQ(p.state.notReadText(), kNotRead);
  }
}

TEST(PhoneLedgerQuestions, AnAnswerIsSavedAsThePersonsAndTheSetUpReadAgain) {
  Page p;
  p.server.readFromTally();
  p.open();
  run(p.state.load());
  ASSERT_TRUE(p.state.hasSetup());
  // This pointer is used through the later reads, so the test also relies on the state refreshing
  // this sheet instead of making another.
  GstLedgerSetupSheetState* sheet = p.state.sheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_FALSE(sheet->canReadAgain()) << "the phone cannot read Tally";
  ASSERT_EQ(sheet->questions().size(), 1u);
  EXPECT_EQ(sheet->questions()[0].ledgerName, s("SGST input"));
  // Loading may save decisions of its own, so later counts are measured from here and not from
  // zero.
  const size_t engineSaves = p.server.saves.size();

  // Refused: the server's sentence on the sheet, the question kept, nothing read again.
  p.server.refuse = "Only the owner can change how ledgers count.";
  // Compared after the refusal: nothing changed on the server, so a refused answer must not cause
  // a new read.
  const int reads = p.server.reads;
  run(sheet->answerFlow(0, s("no")));
  EXPECT_EQ(sheet->refusal(), s("Only the owner can change how ledgers count."));
  EXPECT_EQ(sheet->questions().size(), 1u);
  EXPECT_EQ(p.server.reads, reads);

  // Saved: sent once as the person's, the question gone once the set-up is read again, the banner cleared.
  p.server.refuse.clear();
  run(sheet->answerFlow(0, s("yes")));
  // Two above the baseline because the refused answer was sent and kept too. The accepted one is
  // the last, so the read after it saved nothing further.
  ASSERT_EQ(p.server.saves.size(), engineSaves + 2);
  const Json& sent = p.server.saves.back();
  EXPECT_EQ(sent["companyGuid"], "T-1");
  EXPECT_EQ(sent["by"], "user");
  ASSERT_EQ(sent["decisions"].size(), 1u);
  EXPECT_EQ(sent["decisions"][0]["ledgerGuid"], "L-name");
  EXPECT_EQ(sent["decisions"][0]["decision"], "accepted");
  EXPECT_EQ(sheet->refusal(), QString());
  EXPECT_TRUE(sheet->questions().empty());
  EXPECT_EQ(sheet->countLine(), s("Nothing to answer."));
  EXPECT_EQ(p.state.setup()->settledByUser, 1);

  // Saved but the read again fails: the set-up on show stays.
  p.server.failReads = true;
  run(sheet->answerFlow(0, s("no")));  // no question left: nothing is sent
  EXPECT_EQ(p.server.saves.size(), engineSaves + 2);
  // decide() is called directly because the sheet has no question left. It returns no sentence,
  // since the save itself worked and only the read after it failed.
  EXPECT_EQ(run(p.state.decide({s("L-c"), GstLedgerDecisionKind::excluded, GstTaxHead::none, GstHeadBasis::conflict,
                                s("no"), s("Input CGST")})),
            QString());
  EXPECT_TRUE(p.state.hasSetup());
  // Still 1 from the last read that worked; the answer for L-c is not counted in the set-up on
  // show.
  EXPECT_EQ(p.state.setup()->settledByUser, 1);
}

TEST(PhoneLedgerQuestions, APageClosedDuringTheReadStoresNothing) {
  Page p;
  p.server.readFromTally();
  p.server.readDelayMs = 20;
  p.open();
  // The task starts at once and pauses in the server's 20 ms wait, so stop() lands while the read
  // is in flight.
  auto task = p.state.load();
  p.state.stop();
  // Awaited even after the stop, so the late reply does arrive, and does so while the page and its
  // server still exist.
  run(std::move(task));
  EXPECT_FALSE(p.state.loaded());
  EXPECT_FALSE(p.state.hasSetup());
}

struct Look {
  const char* name;
  bool dark;
  double scale;
  QSize size;
};

TEST(PhoneLedgerQuestionsPage, DrawsEachStateInEveryLook) {
  registerGstPhoneScreens();
  EXPECT_EQ(ScreenRegistry::viewFor(ScreenIds::gstPhoneLedgerQuestions),
            QUrl(s("qrc:/Velmora/GstPhone/GstPhoneLedgerQuestions.qml")));
  // Not all eight combinations, but each size is drawn once in light and once in dark, and once at
  // each font scale.
  const std::vector<Look> looks = {{"phone_light_100", false, 1.0, {390, 844}},
                                   {"phone_dark_130", true, 1.3, {390, 844}},
                                   {"desktop_light_130", false, 1.3, {1280, 800}},
                                   {"desktop_dark_100", true, 1.0, {1280, 800}}};
  for (const Look& look : looks) {
    SCOPED_TRACE(look.name);
    AppBrightness::instance().set(look.dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(look.scale));
    const QString tag = QString::fromLatin1(look.name);
    for (const bool readFromTally : {false, true}) {
      // A new server, papers and harness for each drawing, so a refused answer or an opened list
      // cannot carry over into the next.
      PapersServer server;
      if (readFromTally) server.readFromTally();
      server.refuse = "Only the owner can change how ledgers count.";
      GstServerWorkingPapers papers(server.post());
      auto deps = std::make_shared<GstPhoneDeps>();
      deps->papers = &papers;
      QmlHarness h;
      QObject* root = h.load(QUrl(s("qrc:/Velmora/GstPhone/GstPhoneLedgerQuestions.qml")),
                             {{"companyGuid", "T-1"}, {"deps", QVariant::fromValue(GstPhoneDepsPtr(deps))}}, look.size);
      ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
      auto* st = root->property("screenState").value<GstPhoneLedgerQuestionsState*>();
      ASSERT_NE(st, nullptr);
      // The page starts its own read, so the test waits for that one instead of calling load().
      ASSERT_TRUE(h.settleUntil([&] { return st->loaded(); }));
      h.settleLayout();
      if (!readFromTally) {
        EXPECT_TRUE(visibleNamed(root, "gst-ledgers-not-read"));
        EXPECT_FALSE(visibleNamed(root, "gstLedgerSetupSheet"));
        h.savePng("gst_phone_ledgers_not_read_" + tag);
        // The remaining checks need a sheet, which a company with unread ledgers does not have.
        continue;
      }
      EXPECT_FALSE(visibleNamed(root, "gst-ledgers-not-read"));
      EXPECT_TRUE(visibleNamed(root, "gstLedgerSetupSheet"));
      EXPECT_TRUE(visibleNamed(root, "gstLedgerQuestion-0"));
      EXPECT_TRUE(visibleNamed(root, "gstLedgerAnswer-0-yes"));
      // A refused answer shows the server's sentence in the sheet's banner.
      run(st->sheet()->answerFlow(0, s("yes")));
      h.settleLayout();
      EXPECT_TRUE(visibleNamed(root, "gstLedgerBanner"));
      EXPECT_EQ(textNamed(root, "gstLedgerBannerText"), s("Only the owner can change how ledgers count."));
      h.savePng("gst_phone_ledgers_questions_" + tag);
      st->sheet()->showAllLedgers();
      h.settleLayout();
      EXPECT_TRUE(visibleNamed(root, "gstLedgerRow-0"));
      h.savePng("gst_phone_ledgers_all_" + tag);
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
  }
  // Brightness and font scale belong to the whole process, so the last look would otherwise carry
  // over into tests that run later.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace gst_phone_ledger_questions_test
