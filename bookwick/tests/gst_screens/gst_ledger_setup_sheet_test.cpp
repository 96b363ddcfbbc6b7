// The GST ledger set-up sheet: its lines and answers as tables, what a tap sends, the read again from Tally,
// the screen's glue around it, and the sheet drawn offscreen in both views at phone and desktop sizes.
#include "gst_recon/gst_ledger_setup.h"
#include "screens/gst/gst_books_match_screen.h"
#include "screens/gst/widgets/gst_ledger_setup_sheet.h"
#include "core/latch.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "services/api/api_client.h"
#include "services/gst/gst_working_papers.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/gst_screens/gst_ledger_setup_fixture.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace gst_ledger_setup_sheet_test {

using namespace gst_recon;
using gst_ledger_setup_fixture::oneLedgerSetup;
using testing_support::run;

// The sentences contain characters outside ASCII, such as the middle dot and the curly apostrophe,
// so literals are decoded as UTF-8.
QString s(const char* t) { return QString::fromUtf8(t); }

// Builds a ledger under "Duties & Taxes" with the given head. The decision is exception for every
// ledger made here, asked or settled alike; the head and the flags in twoQuestions() make the
// difference.
GstLedgerOutcome outcome(const char* guid, const char* name, GstTaxHead head) {
  GstLedgerOutcome o;
  o.record = {s(guid), s(name), s("Duties & Taxes"), {}, {}};
  o.head = head;
  o.decision = GstLedgerDecision::exception;
  return o;
}

// Two questions (a TDS-named ledger asked whether it is GST, one asked its head) and three settled ledgers.
GstLedgerSetup twoQuestions() {
  GstLedgerSetup st;
  st.gate = GstSetupGate::blocked;
  st.questions = {{GstSetupAsk::paidOrDeducted, outcome("q1", "TDS on IGST", GstTaxHead::igst)},
                  {GstSetupAsk::whichHead, outcome("q2", "Tax ledger", GstTaxHead::none)}};
  // The two questioned ledgers are listed here as well, which is why the All view counts five. In
  // that view q1, which has a head, reads "waiting for your answer", and q2, which has none, reads
  // "not counted".
  st.ledgers = {{outcome("a1", "Input CGST", GstTaxHead::cgst), false, true, GstTaxHead::cgst},
                {outcome("a2", "input sgst", GstTaxHead::sgst), true, true, GstTaxHead::sgst},
                {outcome("x1", "Output IGST", GstTaxHead::none), false, false, GstTaxHead::none},
                {outcome("q1", "TDS on IGST", GstTaxHead::igst), false, false, GstTaxHead::igst},
                {outcome("q2", "Tax ledger", GstTaxHead::none), false, false, GstTaxHead::none}};
  // The totals are set by hand and not derived from the list above; they feed the line "2 set by
  // the app · 1 answered by you".
  st.settledByApp = 2;
  st.settledByUser = 1;
  return st;
}

// A books-match screen's services over an empty register (its reads counted in `registerReads` when given)
// and the working papers given, for one company.
class EmptyRegister final : public GstBooksMatchServices {
 public:
  // The counter is borrowed and may be null, in which case reads are not counted. It must outlive
  // the services.
  explicit EmptyRegister(int* registerReads = nullptr) : registerReads_(registerReads) {}
  // Each register read adds one to the counter, which is how a test sees that the match was run
  // again.
  QCoro::Task<GstRegister> registerPage(QString, qint64, gst_engine::GstRegisterFilter) override {
    if (registerReads_) ++*registerReads_;
    co_return GstRegister::fromJson(Json{{"rows", Json::array()}, {"financialYears", Json::array()}});
  }
  QCoro::Task<std::vector<gst_engine::GstItcYear>> itcPosition(QString) override { co_return {}; }
  // The same company id that the tests pass to loadLedgerSetup.
  QCoro::Task<std::optional<Json>> selectedCompany() override {
    co_return std::optional<Json>(Json{{"company_guid", "T-1"}, {"company_name", "Acme"}});
  }

 private:
  int* registerReads_;
};

// Only the address of the papers is kept, so they must outlive the services and any screen holding
// them. The cloud route answers every call with an empty object.
std::shared_ptr<EmptyRegister> emptyRegisterServices(GstServerWorkingPapers& papers, int* registerReads = nullptr) {
  auto sv = std::make_shared<EmptyRegister>(registerReads);
  sv->cloud = makeCallRoute([](QString, Json) -> QCoro::Task<Json> { co_return Json::object(); });
  sv->papers = &papers;
  return sv;
}

// The sheet's actions as a case scripts them: an answer's refusal from `answer`, a read again from `reread`
// (none: the phone's sheet, without one); both wait for `gate` first when one is set.
class ScriptedLedgerActions final : public GstLedgerSetupActions {
 public:
  // An empty string means accepted; any other text is the refusal the sheet shows.
  std::function<QString(GstLedgerDecisionInput)> answer = [](GstLedgerDecisionInput) { return QString(); };
  // Also decides canRefresh(): leaving it unset takes the read-again control away from the sheet.
  std::optional<std::function<QString()>> reread;
  // Null means answer at once. When set, calls stay suspended until the test fires it.
  std::shared_ptr<Latch> gate;

  // The answer callback is looked up after the wait, through this object, so whoever calls must
  // keep the actions alive until the call ends. ACallInFlightKeepsItsCallbackAfterTheSheetGoes
  // relies on this.
  QCoro::Task<QString> decide(GstLedgerDecisionInput input) override {
    if (gate) co_await waitFor(gate);
    co_return answer(std::move(input));
  }
  bool canRefresh() const override { return bool(reread); }
  QCoro::Task<QString> refresh() override {
    if (gate) co_await waitFor(gate);
    // Dereferenced without a check: callers must have asked canRefresh() first.
    co_return (*reread)();
  }
};

// Walks one sheet through its texts, its answers and the All view. The callback records every
// decision in `sent` and returns `reply`, captured by reference, so changing `reply` scripts the
// next answer.
TEST(GstLedgerSetupSheet, LinesAnswersAndTaps) {
  std::vector<GstLedgerDecisionInput> sent;
  QString reply;
  const auto decide = std::make_shared<ScriptedLedgerActions>();
  decide->answer = [&](GstLedgerDecisionInput in) {
    sent.push_back(in);
    return reply;
  };
  {  // Nothing to answer: "All done", the plain segment and the muted count line.
    GstLedgerSetup done;
    done.gate = GstSetupGate::ready;
    GstLedgerSetupSheetState sheet(done, decide);
    EXPECT_EQ(sheet.countLine(), s("Nothing to answer."));
    EXPECT_FALSE(sheet.countWarns());
    EXPECT_EQ(sheet.needYouLabel(), s("Need you"));
    EXPECT_TRUE(sheet.questions().empty());
    EXPECT_FALSE(sheet.canReadAgain());  // the phone has no read again
    // With nothing settled either, the line about the remaining ledgers is empty.
    EXPECT_EQ(sheet.whereTheRestAre(), QString());
  }
  GstLedgerSetupSheetState sheet(twoQuestions(), decide);
  sheet.setShown(true);
  EXPECT_EQ(sheet.countLine(), s("2 need your answer"));
  EXPECT_EQ(sheet.needYouLabel(), s("Need you (2)"));
  EXPECT_EQ(sheet.allLabel(), s("All (5)"));
  EXPECT_EQ(sheet.whereTheRestAre(), s("2 set by the app · 1 answered by you · shown under All"));
  const auto qs = sheet.questions();
  ASSERT_EQ(qs.size(), 2u);
  const auto &first = qs[0], &second = qs[1];
  // The chip repeats the head already known for the ledger; q2 has none, so its chip is empty.
  EXPECT_EQ(first.chip, s("Tally says IGST"));
  EXPECT_EQ(first.line, s("Is this GST you paid on purchases?"));
  EXPECT_EQ(first.answers[1].toMap()[s("label")].toString(), s("No, it is TDS"));
  EXPECT_EQ(second.chip, QString());
  EXPECT_EQ(second.line, s("Which tax is this ledger for?"));
  EXPECT_EQ(sheet.questionModel()->get(1)[s("line")].toString(), second.line);  // what the view reads
  QStringList labels;
  for (const auto& a : second.answers) labels << a.toMap()[s("label")].toString();
  EXPECT_EQ(labels, (QStringList{s("CGST"), s("SGST"), s("IGST"), s("Cess"), s("Not a GST ledger")}));

  // "No, it is TDS" sends excluded like "No, do not count it"; a head button accepts under that head.
  run(sheet.answerFlow(0, s("no")));
  run(sheet.answerFlow(1, s("cess")));
  run(sheet.answerFlow(0, s("yes")));
  ASSERT_EQ(sent.size(), 3u);
  // Excluding sends the head none although the ledger is known as IGST. The ledger's name goes
  // along, so that the decision records what it was called at the time.
  EXPECT_EQ(sent[0], (GstLedgerDecisionInput{s("q1"), GstLedgerDecisionKind::excluded, GstTaxHead::none,
                                             GstHeadBasis::conflict, s("Confirmed by you as not GST paid on purchases."),
                                             s("TDS on IGST")}));
  EXPECT_EQ(sent[1].head, GstTaxHead::cess);
  EXPECT_EQ(sent[1].why, s("Confirmed by you as GST paid on purchases."));
  // "yes" takes the head the ledger already has, igst, whereas a head button such as "cess" sends
  // its own.
  EXPECT_EQ(sent[2].head, GstTaxHead::igst);
  // A refusal stays on the sheet until a later answer goes through, and the empty reply below then
  // clears it.
  reply = s("The server refused this answer.");
  run(sheet.answerFlow(1, s("sgst")));
  EXPECT_EQ(sheet.refusal(), s("The server refused this answer."));
  reply.clear();
  run(sheet.answerFlow(1, s("sgst")));
  EXPECT_EQ(sheet.refusal(), QString());

  // The All view: sorted by lower-cased name, searched ignoring case, the switch clearing the search.
  sheet.showAllLedgers();
  QStringList names, chips;
  for (const auto& r : sheet.allRows()) {
    names << r.name;
    chips << r.chip;
  }
  // Plain character order would put "input sgst" last, since lower-case letters sort after
  // capitals; by lower-cased name it comes second.
  EXPECT_EQ(names, (QStringList{s("Input CGST"), s("input sgst"), s("Output IGST"), s("Tax ledger"), s("TDS on IGST")}));
  EXPECT_EQ(chips, (QStringList{s("CGST"), s("SGST"), s("not counted"), s("not counted"), s("waiting for your answer")}));
  // Matches "Output IGST" and "TDS on IGST" only; the row list and the model the view reads must
  // agree on the two.
  sheet.setQuery(s("IGST"));
  EXPECT_EQ(sheet.allRows().size(), 2u);
  EXPECT_EQ(sheet.allRowModel()->count(), 2);
  sheet.setQuery(s("zzz"));
  EXPECT_EQ(sheet.noMatch(), s("No ledger found for \"zzz\"."));
  sheet.showNeedYou();
  EXPECT_EQ(sheet.query(), QString());
}

// First the sheet alone with a scripted read, then a real screen over working papers whose server
// is played by a lambda: a save that fails, one that works, and the rerun on closing.
TEST(GstLedgerSetupSheet, ReadAgainAndTheScreensGlue) {
  int refreshes = 0;
  const auto actions = std::make_shared<ScriptedLedgerActions>();
  actions->reread = [&] {
    ++refreshes;
    return s("Some ledger details from Tally couldn’t be read, so nothing was changed.");
  };
  GstLedgerSetupSheetState sheet(twoQuestions(), actions);
  sheet.setShown(true);
  EXPECT_TRUE(sheet.canReadAgain());
  EXPECT_EQ(sheet.readAgainLabel(), s("Read again from Tally"));
  run(sheet.readAgainFlow());
  EXPECT_EQ(refreshes, 1);
  EXPECT_FALSE(sheet.reading());
  // The text returned by the read is shown in the same place as a refused answer, and the reading
  // flag is cleared even though the read failed.
  EXPECT_TRUE(sheet.refusal().startsWith(s("Some ledger details")));

  // The screen: the button's words, a failed save's sentence, and a close after the last answer reruns.
  int bootReads = 0;
  bool failSave = true;
  // The server's memory: saved decisions are added here and returned with the next set-up reply,
  // which is what makes the question disappear.
  Json decisions = Json::array();
  GstServerWorkingPapers papers(makeCallRoute([&](QString path, Json body) -> QCoro::Task<Json> {
    if (path == s("/v1/gst/saveGstLedgerDecisions")) {
      // A dropped connection is thrown as an exception, unlike a refusal, which comes back as
      // text.
      if (failSave) throw TransportError(TransportError::Kind::ConnectionReset, s("reset"));
      Json out = Json::array();
      for (const auto& d : body["decisions"]) {
        // Each decision is echoed as a stored record marked "written", with the ledger's name kept
        // under ledgerNameAtDecision.
        Json rec = {{"ledgerGuid", d["ledgerGuid"]}, {"decision", d["decision"]}, {"head", d["head"]},
                    {"decidedBy", body["by"]}, {"basis", d["basis"]}, {"why", d["why"]},
                    {"ledgerNameAtDecision", d["ledgerName"]}};
        decisions.push_back(rec);
        out.push_back({{"outcome", "written"}, {"record", rec}});
      }
      co_return Json{{"outcomes", out}};
    }
    if (path == s("/v1/rpc/getGstLedgerSetup"))
      co_return oneLedgerSetup(decisions);
    co_return Json{{"records", Json::array()}, {"outcomes", Json::array()}};
  }));
  // Declared after the papers and the counter it uses, so it is destroyed before them.
  GstBooksMatchScreenState screen(emptyRegisterServices(papers, &bootReads));
  screen.setShown(true);
  EXPECT_EQ(screen.ledgerButtonLabel(), s("Set up GST ledgers"));
  EXPECT_EQ(screen.showLedgerSetup(), nullptr);  // no set-up yet
  // The company is set by hand because no boot has run; its id must match the one loadLedgerSetup
  // is given.
  screen.update([](GstBooksMatchFields& f) { f.company = Json{{"company_guid", "T-1"}, {"company_name", "Acme"}}; });
  run(screen.loadLedgerSetup(s("T-1")));
  ASSERT_TRUE(screen.fields().ledgerSetup);
  EXPECT_EQ(screen.ledgerButtonLabel(), s("1 GST ledger needs you"));
  EXPECT_TRUE(screen.ledgerButtonWarns());
  GstLedgerSetupSheetState* open = screen.showLedgerSetup();
  ASSERT_NE(open, nullptr);
  EXPECT_FALSE(open->canReadAgain() == false);  // the desktop can read again
  run(open->answerFlow(0, s("yes")));
  // The thrown connection error becomes a sentence on the sheet, and the question stays open for
  // another try.
  EXPECT_EQ(open->refusal(), s("That answer could not be saved. Nothing was changed. Please try again."));

  // Closing while a question remains does not run again.
  screen.update([](GstBooksMatchFields& f) { f.error = s("This company has 1 GST ledger nobody has settled yet."); });
  screen.ledgerSheetClosed();
  EXPECT_EQ(bootReads, 0);
  open = screen.showLedgerSetup();
  failSave = false;
  run(open->answerFlow(0, s("yes")));
  EXPECT_TRUE(open->refusal().isEmpty());
  EXPECT_EQ(screen.ledgerButtonLabel(), s("GST ledgers"));
  EXPECT_TRUE(open->questions().empty());  // the reloaded set-up reached the sheet
  screen.ledgerSheetClosed();
  // The rerun is started without a task to wait on, so the counter is polled every 10 ms, for at
  // most about a second, and polling stops at the first read.
  testing_support::run([&]() -> QCoro::Task<void> {
    for (int i = 0; i < 100 && bootReads == 0; ++i) co_await QCoro::sleepFor(std::chrono::milliseconds(10));
  }());
  EXPECT_EQ(bootReads, 1);
}

// The sheet goes with its screen, often while an answer is saving or a read from Tally waits: the call
// resumes afterwards and reads what its callback captured.
TEST(GstLedgerSetupSheet, ACallInFlightKeepsItsCallbackAfterTheSheetGoes) {
  // Stands for data a callback captures; the weak pointers below show whether it still exists.
  struct Probe {
    QString refusal = s("kept");
  };
  auto decided = std::make_shared<Probe>(), refreshed = std::make_shared<Probe>();
  const std::weak_ptr<Probe> decideWatch = decided, refreshWatch = refreshed;
  auto release = std::make_shared<Latch>();
  auto actions = std::make_shared<ScriptedLedgerActions>();
  actions->gate = release;
  actions->answer = [decided](GstLedgerDecisionInput) { return decided->refusal; };
  actions->reread = [refreshed] { return refreshed->refusal; };
  // On the heap so that it can be deleted in mid-call. Moving the actions in leaves the sheet, and
  // whatever its calls hold, as their only owner.
  auto* sheet = new GstLedgerSetupSheetState(twoQuestions(), std::move(actions));
  // The test gives up its own references; otherwise the probes would live on regardless and the
  // checks would prove nothing.
  decided.reset();
  refreshed.reset();
  sheet->setShown(true);
  // QCoro tasks start running when called, so both calls are already waiting at the gate when the
  // sheet is deleted.
  QCoro::Task<void> answering = sheet->answerFlow(0, s("yes"));
  QCoro::Task<void> reading = sheet->readAgainFlow();
  delete sheet;
  EXPECT_FALSE(decideWatch.expired()) << "the waiting answer lost its callback's captures";
  EXPECT_FALSE(refreshWatch.expired()) << "the waiting read lost its callback's captures";
  release->fire();
  // The resumed calls now read the probes through the callbacks; both must finish although the
  // sheet is gone.
  run(std::move(answering));
  run(std::move(reading));
  EXPECT_TRUE(decideWatch.expired() && refreshWatch.expired()) << "the finished calls still hold the gone sheet's callbacks";
}

// The screen's own read again: the screen and its sheet go while Tally is read, and the read ends quietly.
TEST(GstLedgerSetupSheet, TheScreensReadAgainEndsAfterTheScreenGoes) {
  GstServerWorkingPapers papers(makeCallRoute([](QString path, Json) -> QCoro::Task<Json> {
    if (path == s("/v1/rpc/getGstLedgerSetup"))
      co_return oneLedgerSetup(Json::array());
    co_return Json{{"records", Json::array()}, {"outcomes", Json::array()}};
  }));
  auto release = std::make_shared<Latch>();
  int sends = 0;
  const auto sv = emptyRegisterServices(papers);
  // The test's own `sv` keeps this lambda and its captures alive after the screen has been
  // deleted.
  sv->tallySend = [release, &sends](QString) -> QCoro::Task<QString> {
    ++sends;
    co_await waitFor(release);
    // Failing instead of replying sends the resumed read down its error path, which must not reach
    // for the deleted screen.
    throw TransportError(TransportError::Kind::ConnectionReset, s("reset"));
  };
  auto* screen = new GstBooksMatchScreenState(sv);
  screen->setShown(true);
  screen->update([](GstBooksMatchFields& f) { f.company = Json{{"company_guid", "T-1"}, {"company_name", "Acme"}}; });
  run(screen->loadLedgerSetup(s("T-1")));
  GstLedgerSetupSheetState* sheet = screen->showLedgerSetup();
  ASSERT_NE(sheet, nullptr);
  QCoro::Task<void> reading = sheet->readAgainFlow();
  // The send must already be waiting before the screen is deleted; otherwise the test would not
  // cover a read in progress.
  ASSERT_EQ(sends, 1);
  delete screen;
  release->fire();
  run(std::move(reading));
  // The failure must not lead to a second send.
  EXPECT_EQ(sends, 1);
}

struct Look {
  bool dark;
  double scale;
};

// Four looks, two sizes and two views give sixteen pictures. Taps and warnings are checked along
// the way.
TEST(GstLedgerSetupSheet, DrawnBothViews) {
  QTemporaryDir dir;
  // The sheet needs a parent to fill, so a small host file is written. Its sheetState alias lets
  // the harness hand the state to the root, which passes it on to the sheet.
  QFile host(dir.filePath(s("SheetHost.qml")));
  ASSERT_TRUE(host.open(QIODevice::WriteOnly));
  host.write("import QtQuick\nimport Velmora\nimport Velmora.Gst\n"
             "Rectangle { color: AppColors.background; property alias sheetState: sheet.sheetState\n"
             "  GstLedgerSetupSheet { id: sheet; anchors.fill: parent } }\n");
  // Closed before the first load, so that the whole text is on disk when the QML engine reads it.
  host.close();
  std::vector<GstLedgerDecisionInput> sent;
  for (const Look look : {Look{false, 1.0}, Look{true, 1.0}, Look{false, 1.3}, Look{true, 1.3}}) {
    AppBrightness::instance().set(look.dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(look.scale));
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
      const auto actions = std::make_shared<ScriptedLedgerActions>();
      actions->answer = [&](GstLedgerDecisionInput in) {
        sent.push_back(in);
        return QString();
      };
      // Setting a reread makes the read-again control appear at both sizes, the phone's included.
      actions->reread = [] { return QString(); };
      // Declared before the harness, so that the view is torn down while the state it is bound to
      // still exists.
      GstLedgerSetupSheetState sheet(twoQuestions(), actions);
      sheet.setShown(true);
      QmlHarness h;
      h.stepAnimations();
      ASSERT_TRUE(h.load(QUrl::fromLocalFile(host.fileName()), {{s("sheetState"), QVariant::fromValue<QObject*>(&sheet)}}, size));
      ASSERT_TRUE(h.settleLayout());
      const QString tag = QStringLiteral("%1x%2_%3%4").arg(size.width()).arg(size.height())
                              .arg(look.dark ? "dark" : "light", look.scale > 1 ? "_x1.3" : "");
      // value(0) on an empty list gives null instead of failing, and the assertion below catches
      // it.
      QQuickItem* no = itemsNamed(h.root(), s("gstLedgerAnswer-0-no")).value(0);
      ASSERT_NE(no, nullptr);
      EXPECT_TRUE(no->isVisible());
      h.savePng(s("gst_ledger_sheet_questions_") + tag);
      // The tap's effect does not depend on size or look, so it is checked once; `sent` is shared
      // by all passes and is emptied first.
      if (size.width() == 390 && !look.dark && look.scale == 1.0) {
        sent.clear();
        tapItem(no);
        h.settle(50);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].decision, GstLedgerDecisionKind::excluded);
      }
      tapItem(itemsNamed(h.root(), s("gstLedgerAllTab")).value(0));
      ASSERT_TRUE(h.settleLayout());
      EXPECT_TRUE(sheet.showAll());
      // Index 4 is the fifth and last row, so all the ledgers have been drawn.
      EXPECT_EQ(itemsNamed(h.root(), s("gstLedgerRowChip-4")).size(), 1);
      auto* readAgain = qobject_cast<QQuickItem*>(h.find(s("gstLedgerReadAgain")));
      ASSERT_NE(readAgain, nullptr);
      EXPECT_TRUE(readAgain->isVisible());
      h.savePng(s("gst_ledger_sheet_all_") + tag);
      // A broken binding or missing property in QML shows up only as a warning, so any warning
      // fails the pass.
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
    }
  }
  // Both settings are process-wide, and the last look leaves them dark at 1.3 for whatever test
  // runs next.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace gst_ledger_setup_sheet_test
