// The company preflight sheet's state against the Tally stand-in (companies opened there while the sheet
// waits) and the load bot on a simulated Windows PC: the re-poll on its beat, loading by keystrokes, skips,
// and what confirm and cancel answer. The rules of the footer and of confirming are tables.
#include "core/clock.h"
#include "platform/preferences_store.h"
#include "services/tally_setup/tally_interaction_bot.h"
#include "standins/tally/tally_standin.h"
#include "tests/support/simulated_windows.h"
#include "tests/support/test_support.h"
#include "utils/app_config.h"
#include "preflight_support.h"

#include <gtest/gtest.h>

namespace company_preflight_test {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using preflight_test::ManualBeat;
using preflight_test::waitUntil;
using S = PreflightRowState;

TEST(PreflightRules, FooterAndWhetherTheSheetMayConfirm) {
  struct Case {
    QList<S> rows;
    bool anyAlreadyLoaded;
    bool canProceed;
    QString footer;
  };
  const QString waitingOne = u"Waiting on 1 company…"_s;
  const QList<Case> cases = {
      {{S::notLoaded}, false, false, waitingOne},
      {{S::notLoaded, S::failed}, true, false, u"Waiting on 2 companies…"_s},
      {{S::loaded, S::skipped, S::loading}, false, false, waitingOne},
      {{S::loaded, S::skipped, S::failed}, true, false, waitingOne},
      {{S::loaded}, false, true, u"Ready."_s},
      {{S::loaded, S::skipped}, false, true, u"Ready."_s},
      // Everything skipped: only with a company already loaded is there anything to write.
      {{S::skipped, S::skipped}, false, false, u"Ready."_s},
      {{S::skipped, S::skipped}, true, true, u"Ready."_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.footer.toStdString() + (c.anyAlreadyLoaded ? " with already loaded" : ""));
    EXPECT_EQ(company_preflight::canProceed(c.rows, c.anyAlreadyLoaded), c.canProceed);
    EXPECT_EQ(company_preflight::footerStatus(c.rows), c.footer);
  }
}

TEST(PreflightRules, TextsAndTheConfirmedOutcome) {
  EXPECT_EQ(company_preflight::caption(1), u"Open this company in Tally to post its vouchers:"_s);
  EXPECT_EQ(company_preflight::caption(3), u"Open these companies in Tally to post their vouchers:"_s);
  EXPECT_EQ(company_preflight::alreadyLoadedSummary({}), QString());
  EXPECT_EQ(company_preflight::alreadyLoadedSummary({{u"g1"_s, u"Shah Textiles"_s}}),
            u"1 company already loaded: Shah Textiles"_s);
  EXPECT_EQ(company_preflight::alreadyLoadedSummary({{u"g1"_s, u"A"_s}, {u"g2"_s, u"B"_s}}),
            u"2 companies already loaded: A, B"_s);
  EXPECT_EQ(company_preflight::manualStepTexts(u"Konkan Mills"_s).value(1),
            u"Type \"Konkan Mills\" straight into the search field — Tally filters the list as you type. Avoid "
            u"Backspace on an empty field (it jumps out of the dialog) and avoid pressing S (it triggers \"Select "
            u"from Drive\")."_s);
  const QList<S> states = {S::notLoaded, S::loading, S::loaded, S::failed, S::skipped};
  QStringList badges;
  for (S s : states) badges << company_preflight::badgeText(s);
  EXPECT_EQ(badges, (QStringList{u"NOT LOADED"_s, u"LOADING…"_s, u"LOADED"_s, u"FAILED"_s, u"SKIPPED"_s}));

  // Ready: the already loaded in their order, then the loaded rows, no GUID twice.
  const QList<PreflightRow> rows = {{{u"g3"_s, u"C"_s}, S::loaded, {}, false},
                                    {{u"g4"_s, u"D"_s}, S::skipped, {}, false},
                                    {{u"g1"_s, u"A again"_s}, S::loaded, {}, false},
                                    {{u"g5"_s, u"E"_s}, S::skipped, {}, false}};
  const PreflightOutcome out = company_preflight::confirmed({{u"g1"_s, u"A"_s}, {u"g2"_s, u"B"_s}}, rows);
  EXPECT_EQ(out.ready, (QStringList{u"g1"_s, u"g2"_s, u"g3"_s}));
  EXPECT_EQ(out.skipped, (QStringList{u"g4"_s, u"g5"_s}));
  EXPECT_FALSE(out.cancelled);
  EXPECT_EQ(company_preflight::fromVariant(company_preflight::toVariant(out)), out);
  EXPECT_EQ(company_preflight::cancelled(), (PreflightOutcome{{}, {}, true}));
}

const QString kSahyadri = u"Sahyadri Trading & Co."_s;
const QString kKonkan = u"Konkan Mills"_s;
const QString kPatil = u"Patil Exports"_s;

// Tally on a simulated PC with Sahyadri open and Konkan and Patil closed; the sheet is asked for the two
// closed ones.
class PreflightSheet : public ::testing::Test, public SimulatedHost {
 protected:
  PreflightSheet() : tally(tally_standin::booksNamed(61, kSahyadri.toStdString())) {
    tally.addCompany(tally_standin::booksNamed(62, kKonkan.toStdString()), false);
    tally.addCompany(tally_standin::booksNamed(63, kPatil.toStdString()), false);
    EXPECT_TRUE(tally.start());
    prefs.setValue(AppConfig::kTallyUrlKey, tally.url());
    testing_support::run(AppConfig::load());
    // Pasting a name and pressing Enter in the Select Company dialog opens that company.
    windows.onKeys = [this](const QString& keys) {
      if (keys == u"{ENTER}"_s) tally.openCompany(windows.clipboard);
    };
    state.setServices(services());
  }
  ~PreflightSheet() override {
    state.stop();
    prefs.remove(AppConfig::kTallyUrlKey);
    testing_support::run(AppConfig::load());
  }
  CompanyPreflightServices services() {
    CompanyPreflightServices s;
    s.makeBeat = [this](QObject* owner) { return beat = new ManualBeat(owner); };
    return s;
  }
  TargetCompany target(const QString& name) const {
    return {QString::fromStdString(tally.booksOf(name)->company.guid), name};
  }
  void start(QList<TargetCompany> already = {}) {
    if (already.isEmpty() && withSahyadri) already << target(kSahyadri);
    state.start(already, {target(kKonkan), target(kPatil)});
  }
  S stateOf(int row) const { return state.rowList().value(row).state; }
  QString messageOf(int row) const { return state.rowList().value(row).message.value_or(u"(none)"_s); }
  // One beat, and the check it started answered.
  void tick() {
    const int before = tally.requestCount();
    beat->tick();
    waitUntil([&] { return tally.requestCount() > before; }, 2000);
    QTest::qWait(50);
  }

  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  tally_standin::TallyStandin tally;
  CompanyPreflightSheetState state;
  ManualBeat* beat = nullptr;
  bool withSahyadri = true;
};

TEST_F(PreflightSheet, ACompanyOpenedInTallyTurnsLoadedOnTheNextBeatAndDoneRowsAskTallyNothing) {
  start();
  ASSERT_NE(beat, nullptr);
  EXPECT_EQ(beat->every, 3000ms);
  EXPECT_EQ(state.caption(), u"Open these companies in Tally to post their vouchers:"_s);
  EXPECT_EQ(state.summary(), u"1 company already loaded: "_s + kSahyadri);
  EXPECT_EQ(state.footerStatus(), u"Waiting on 2 companies…"_s);
  EXPECT_EQ(tally.requestCount(), 0) << "the first look is one beat after the sheet opens";

  // A beat with neither open changes nothing.
  tick();
  EXPECT_EQ(tally.requestCount(), 1);
  EXPECT_EQ(stateOf(0), S::notLoaded);
  EXPECT_EQ(messageOf(0), u"(none)"_s);

  // Konkan opened by hand in Tally: loaded on the next beat.
  ASSERT_TRUE(tally.openCompany(kKonkan));
  tick();
  ASSERT_TRUE(waitUntil([&] { return stateOf(0) == S::loaded; }));
  EXPECT_EQ(messageOf(0), u"Loaded."_s);
  EXPECT_EQ(stateOf(1), S::notLoaded);
  EXPECT_EQ(state.footerStatus(), u"Waiting on 1 company…"_s);
  EXPECT_FALSE(state.canConfirm());
  EXPECT_FALSE(state.confirm().has_value());

  // Patil skipped: nothing waits, and no beat asks Tally again.
  state.skip(u"1"_s);
  EXPECT_EQ(stateOf(1), S::skipped);
  EXPECT_EQ(messageOf(1), u"Vouchers for this company will be left pending."_s);
  EXPECT_EQ(state.footerStatus(), u"Ready."_s);
  const int asked = tally.requestCount();
  for (int i = 0; i < 3; ++i) beat->tick();
  QTest::qWait(200);
  EXPECT_EQ(tally.requestCount(), asked);
  // A skipped company that turns up later stays skipped.
  ASSERT_TRUE(tally.openCompany(kPatil));
  beat->tick();
  QTest::qWait(100);
  EXPECT_EQ(stateOf(1), S::skipped);

  ASSERT_TRUE(state.canConfirm());
  const std::optional<PreflightOutcome> out = state.confirm();
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->ready, (QStringList{target(kSahyadri).guid, target(kKonkan).guid}));
  EXPECT_EQ(out->skipped, QStringList{target(kPatil).guid});
  EXPECT_FALSE(out->cancelled);
}

TEST_F(PreflightSheet, ATallyThatDoesNotAnswerChangesNothingAndAClosedSheetChecksNoMore) {
  start();
  ASSERT_TRUE(tally.openCompany(kKonkan));
  tally.setFault(tally_standin::Fault::NotTally, 1);
  tick();
  EXPECT_EQ(stateOf(0), S::notLoaded);

  // A check out when the sheet closes finds it gone.
  const int before = tally.requestCount();
  beat->tick();
  state.stop();
  QTest::qWait(300);
  EXPECT_EQ(tally.requestCount(), before + 1);
  EXPECT_EQ(stateOf(0), S::notLoaded);
  EXPECT_FALSE(beat->running);
  beat->running = true;  // even a stray beat
  beat->tick();
  QTest::qWait(100);
  EXPECT_EQ(tally.requestCount(), before + 1);
}

TEST_F(PreflightSheet, LoadItForMeTypesIntoTallyAndNoCheckStartsWhileItRuns) {
  FakeClock clock;
  clock.setAutoAdvance(false);
  ScopedClock scopedClock(clock);
  start();
  state.runAutoLoad(u"1"_s);
  EXPECT_EQ(stateOf(1), S::loading);
  EXPECT_TRUE(state.busy());
  // The bot waits 600 ms before its keys; the sheet is closed to every other action meanwhile.
  ASSERT_TRUE(waitUntil([&] { return messageOf(1) == u"Bringing Tally to the front…"_s; }));
  EXPECT_FALSE(state.cancel().has_value());
  EXPECT_FALSE(state.canConfirm());
  const PreflightCardRow konkan = state.cardRows().at(0);
  const PreflightCardRow patil = state.cardRows().at(1);
  EXPECT_FALSE(konkan.loadEnabled);
  EXPECT_TRUE(konkan.stepsEnabled);
  EXPECT_EQ(patil.loadLabel, u"Loading…"_s);
  EXPECT_TRUE(patil.loading);
  EXPECT_FALSE(patil.stepsEnabled);
  EXPECT_FALSE(patil.skipEnabled);
  state.skip(u"1"_s);
  state.toggleManual(u"1"_s);
  state.runAutoLoad(u"0"_s);
  EXPECT_EQ(stateOf(1), S::loading);
  EXPECT_EQ(stateOf(0), S::notLoaded);

  // Konkan opened meanwhile: no beat looks while the load runs.
  ASSERT_TRUE(tally.openCompany(kKonkan));
  for (int i = 0; i < 3; ++i) beat->tick();
  QTest::qWait(200);
  EXPECT_EQ(tally.requestCount(), 0);
  EXPECT_EQ(stateOf(0), S::notLoaded);

  // Time goes on: Alt+F3, the name pasted, Enter, and Tally lists Patil.
  clock.setAutoAdvance(true);
  clock.advance(600ms);
  ASSERT_TRUE(waitUntil([&] { return !state.busy(); }, 10000));
  EXPECT_EQ(stateOf(1), S::loaded);
  EXPECT_EQ(messageOf(1), u"Loaded \"Patil Exports\"."_s);
  EXPECT_EQ(windows.typed, (QStringList{u"%{F3}"_s, u"{HOME}+{END}"_s, u"^v"_s, u"{ENTER}"_s}));
  EXPECT_EQ(windows.clipboard, kPatil);
  // The beats look again once it has ended.
  tick();
  ASSERT_TRUE(waitUntil([&] { return stateOf(0) == S::loaded; }));
  EXPECT_EQ(state.footerStatus(), u"Ready."_s);
}

TEST_F(PreflightSheet, WithoutAutomationTheLoadFailsInItsOwnWordsAndTheRowCanStillBeLoadedOrSkipped) {
  runner.available = false;
  start();
  state.runAutoLoad(u"0"_s);
  ASSERT_TRUE(waitUntil([&] { return !state.busy(); }));
  EXPECT_EQ(stateOf(0), S::failed);
  EXPECT_EQ(messageOf(0), TallyInteractionBot::kNotAvailable);
  const PreflightCardRow failed = state.cardRows().at(0);
  EXPECT_EQ(failed.badge, u"FAILED"_s);
  EXPECT_TRUE(failed.offersActions && failed.loadEnabled && failed.skipEnabled);
  EXPECT_TRUE(runner.requests.isEmpty());
  // Shown the steps, the user opens it by hand; the next beat finds it.
  state.toggleManual(u"0"_s);
  EXPECT_EQ(state.cardRows().at(0).steps.size(), 4);
  ASSERT_TRUE(tally.openCompany(kKonkan));
  tick();
  ASSERT_TRUE(waitUntil([&] { return stateOf(0) == S::loaded; }));
  EXPECT_EQ(messageOf(0), u"Loaded."_s);
  EXPECT_FALSE(state.cardRows().at(0).offersActions);
}

TEST_F(PreflightSheet, EverythingSkippedConfirmsOnlyWithACompanyAlreadyLoaded) {
  for (const bool already : {false, true}) {
    SCOPED_TRACE(already ? "with Sahyadri loaded" : "nothing loaded");
    CompanyPreflightSheetState sheet;
    sheet.setServices(services());
    QList<TargetCompany> loaded;
    if (already) loaded << target(kSahyadri);
    sheet.start(loaded, {target(kKonkan), target(kPatil)});
    sheet.skip(u"0"_s);
    sheet.skip(u"1"_s);
    EXPECT_EQ(sheet.footerStatus(), u"Ready."_s);
    EXPECT_EQ(sheet.canConfirm(), already);
    if (already) {
      EXPECT_EQ(sheet.confirm(), (PreflightOutcome{{target(kSahyadri).guid},
                                                   {target(kKonkan).guid, target(kPatil).guid}, false}));
    } else {
      EXPECT_FALSE(sheet.confirm().has_value());
    }
    // Closing always answers cancelled with nothing in either set.
    EXPECT_EQ(sheet.cancel(), (PreflightOutcome{{}, {}, true}));
    sheet.stop();
  }
}

}  // namespace company_preflight_test
