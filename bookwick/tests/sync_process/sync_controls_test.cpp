// The sync controls against the stand-ins: Tally serving one company, the cloud (workspaces and the
// PostgreSQL ingest, which keeps each company's sync state and the device that synced it), the app database
// in a temporary home and the program's own sync engine, single-run flag and progress strip. Questions and
// the custom interval dialog are answered by script; the views are drawn in a gallery.
#include "core/clock.h"
#include "core/value_notifier.h"
#include "database/database_helper.h"
#include "platform/secure_store.h"
#include "services/sync/auto_incremental_sync_service.h"
#include "services/sync/background_sync_service.h"
#include "services/sync/company_selection.h"
#include "services/sync/company_sync.h"
#include "services/sync/sync_service.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/tally/tally_standin.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/sync_process/sync_standins.h"
#include "tests/support/qml_harness.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "utils/app_config.h"
#include "widgets/sync_controls_section/sync_controls_section.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace sync_controls_test {

using namespace Qt::StringLiterals;
using sync_controls::SyncAction;
using testing_support::run;

using sync_standins::kSahyadri;
using sync_standins::waitFor;

// ---- the rules ---------------------------------------------------------------------------

TEST(SyncControlsRules, TheButtonsFollowTheCloudStateAndThisPc) {
  struct Case {
    const char* what;
    std::optional<QString> state;
    bool deviceChanged;
    QStringList titles;
    QString firstSubtitle;
  };
  // A changed device outranks the stored state: even "in_progress" gives "Full Sync" then, since
  // the interrupted run belongs to another PC. A state the rules do not know, such as "paused",
  // and a missing one both fall back to the plain "Full Sync".
  const Case cases[] = {
      {"this PC is different", u"complete"_s, true, {u"Full Sync"_s}, u"Needed — this PC is different"_s},
      {"in progress on another PC", u"in_progress"_s, true, {u"Full Sync"_s}, u"Needed — this PC is different"_s},
      {"complete", u"complete"_s, false, {u"Incremental Sync"_s}, u"Fetch only new changes"_s},
      {"in progress", u"in_progress"_s, false, {u"Resume Sync"_s, u"Restart Full Sync"_s},
       u"Continue the interrupted sync"_s},
      {"not started", u"not_start"_s, false, {u"Full Sync"_s}, u"Pull all data"_s},
      {"a state the cloud made up", u"paused"_s, false, {u"Full Sync"_s}, u"Pull all data"_s},
      {"no state (no company, failed read)", std::nullopt, false, {u"Full Sync"_s}, u"Pull all data"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto cards = sync_controls::syncCards(c.state, c.deviceChanged);
    QStringList titles;
    for (const auto& card : cards) titles << card.title;
    EXPECT_EQ(titles, c.titles);
    EXPECT_EQ(cards.first().subtitle, c.firstSubtitle);
    EXPECT_EQ(cards.first().color, sync_controls::kBlue);
  }
  // The order of the two cards matters because a button is pressed by its index: resuming comes
  // first, and the restart, which clears partial data, is second and red.
  const auto resume = sync_controls::syncCards(u"in_progress"_s, false);
  EXPECT_EQ(resume[0].action, SyncAction::Resume);
  EXPECT_EQ(resume[1].action, SyncAction::Restart);
  EXPECT_EQ(resume[1].color, sync_controls::kRed);
  EXPECT_EQ(resume[1].subtitle, u"Clear partial data and rebuild"_s);
}

TEST(SyncControlsRules, PercentMinutesAndCleanUpTexts) {
  // The fraction is rounded to the nearest whole percent and held within 0 and 100. So 0.004 is
  // 0.4 and reads 0%, 0.005 is 0.5 and reads 1%, and 0.999 already reads 100%. Not-a-number reads
  // 0%.
  const std::pair<double, const char*> percents[] = {
      {0.0, "0%"}, {0.004, "0%"}, {0.005, "1%"}, {0.5, "50%"}, {0.999, "100%"}, {1.0, "100%"},
      {1.7, "100%"}, {-0.3, "0%"}, {std::numeric_limits<double>::quiet_NaN(), "0%"}};
  for (const auto& [fraction, text] : percents) EXPECT_EQ(sync_controls::percentText(fraction), QString::fromUtf8(text)) << fraction;
  EXPECT_EQ(sync_controls::minutesLabel(1), u"1 minute"_s);
  EXPECT_EQ(sync_controls::minutesLabel(30), u"30 minutes"_s);
  EXPECT_EQ(sync_controls::minutesLabel(1440), u"1440 minutes"_s);
  // The range runs from one minute to a day of 1440; values outside it move to the nearer end, so
  // -5 becomes 1 and 5000 becomes 1440.
  for (const auto& [in, out] : std::vector<std::pair<int, int>>{{0, 1}, {-5, 1}, {1, 1}, {60, 60}, {1440, 1440}, {5000, 1440}})
    EXPECT_EQ(sync_controls::clampMinutes(in), out) << in;
  EXPECT_EQ(sync_controls::cleanUpMessage(0), u"Nothing to remove — Tally still has every voucher"_s);
  EXPECT_EQ(sync_controls::cleanUpMessage(1), u"Removed 1 voucher that was deleted in Tally"_s);
  EXPECT_EQ(sync_controls::cleanUpMessage(12), u"Removed 12 vouchers that were deleted in Tally"_s);
}

TEST(SyncControlsRules, TheAutoSyncLineTakesTheFirstRuleThatApplies) {
  const QString noAccess = u"You don’t have access to use Auto Sync."_s;
  struct Case {
    const char* what;
    bool canSync, sample, enabled;
    std::optional<QString> process;
    QString line;
  };
  // The order of the rules shows where several apply. A sample company wins over a missing right,
  // and a missing right wins over auto-sync being on. Auto-sync being on wins over the sync state,
  // as the first case has no state at all and still gets the interval line.
  const Case cases[] = {
      {"on", true, false, true, std::nullopt, u"Runs incremental sync every 30 minutes"_s},
      {"off, fully synced", true, false, false, u"complete"_s, u"Run incremental sync automatically in background"_s},
      {"off, never synced", true, false, false, u"in_progress"_s, u"Available after one Full Sync"_s},
      {"no right", false, false, true, u"complete"_s, noAccess},
      {"a sample company", true, true, true, u"complete"_s, u"Not available for sample companies"_s},
      {"a sample company and no right", false, true, false, std::nullopt, u"Not available for sample companies"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sync_controls::autoSyncStatusText({c.canSync, c.sample, c.enabled, 30, c.process, noAccess}), c.line);
  }
}

TEST(SyncControlsRules, TheCustomIntervalTakesWholeMinutesFromOneToADay) {
  struct Case {
    const char* typed;
    std::optional<int> minutes;
    const char* error;
  };
  // Blanks around the number are dropped, and what is left must be digits: a sign or a thousands
  // comma is refused as no number. "000" is a number, zero, so it gets the minimum message. A
  // number too long to be read gets "Enter minutes" and not the maximum message.
  const Case cases[] = {
      {"", std::nullopt, "Enter minutes"},
      {"   ", std::nullopt, "Enter minutes"},
      {"0", std::nullopt, "Minimum is 1 minute"},
      {"000", std::nullopt, "Minimum is 1 minute"},
      {"1441", std::nullopt, "Maximum is 1440 minutes"},
      {"99999999999999999999999", std::nullopt, "Enter minutes"},
      {"-5", std::nullopt, "Enter minutes"},
      {"+5", std::nullopt, "Enter minutes"},
      {"1,000", std::nullopt, "Enter minutes"},
      {"1", 1, ""},
      {" 45 ", 45, ""},
      {"1440", 1440, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto read = sync_controls::readCustomMinutes(QString::fromUtf8(c.typed));
    EXPECT_EQ(read.minutes, c.minutes);
    EXPECT_EQ(read.error, QString::fromUtf8(c.error));
  }
}

TEST(SyncControlsRules, TheStatusTagIsAmberOnlyForWhatTheUserMustOpenOrChoose) {
  using C = TallySyncPreflightCode;
  EXPECT_EQ(sync_controls::statusTagLook(C::companyNotOpen).ink, sync_controls::kAmber);
  EXPECT_EQ(sync_controls::statusTagLook(C::companyNotOpen).icon, u"building"_s);
  // Amber too, but with the error icon, so colour and icon have to be checked separately.
  EXPECT_EQ(sync_controls::statusTagLook(C::noSelectedCompany).ink, sync_controls::kAmber);
  EXPECT_EQ(sync_controls::statusTagLook(C::noSelectedCompany).icon, u"error"_s);
  for (const C code : {C::tallyNotOpen, C::error}) {
    EXPECT_EQ(sync_controls::statusTagLook(code).ink, sync_controls::kRed);
    EXPECT_EQ(sync_controls::statusTagLook(code).icon, u"error"_s);
  }
}

// ---- against the stand-ins ---------------------------------------------------------------

// Tally with one open company, the cloud on PostgreSQL, owner@example.com signed in (an owner of ws-1 and a
// viewer of ws-2), the company registered here and in the cloud and selected.
class SyncControlsFixture : public ::testing::Test, public sync_standins::SyncStandins {
 protected:
  // Another name for the fixture base's own pointer, not a second one: what is assigned through
  // either is seen through both.
  SyncControlsServicesPtr& services = controls;

  // The state holds a pointer to the dialogs. Declared first, they are destroyed last and so
  // outlive it.
  struct Section {
    ScriptedDialogs dialogs;
    SyncControlsSectionState state;
  };
  // Built on the heap so that the address given to setDialogs() stays the same when the section is
  // handed to the test.
  std::unique_ptr<Section> section() {
    auto s = std::make_unique<Section>();
    s->state.setServices(services);
    s->state.setDialogs(&s->dialogs);
    s->state.setShown(true);
    return s;
  }
  static QStringList titles(const SyncControlsSectionState& s) {
    QStringList out;
    for (const SyncButtonRow& b : s.syncButtons()) out << b.title;
    return out;
  }
  // A full sync from the section, run to its end.
  void fullSync(Section& s) {
    // Notices from earlier steps are dropped first, so the comparison below demands exactly one
    // notice from this run.
    snacks.clear();
    run(s.state.syncAllData());
    ASSERT_EQ(snacks, QStringList{u"All data synced successfully"_s});
  }
};

TEST_F(SyncControlsFixture, TheButtonsFollowTheSyncStateTheCloudKeeps) {
  bringCompanyIn();
  auto s = section();
  struct Case {
    const char* what;
    const char* state;
    const char* device;
    QStringList titles;
    QString subtitle;
  };
  // The second case is complete in the cloud and still offers a full sync, because the device
  // recorded there is not this one.
  const Case cases[] = {
      {"never synced", nullptr, nullptr, {u"Full Sync"_s}, u"Pull all data"_s},
      {"complete from another PC", "complete", "another-pc", {u"Full Sync"_s}, u"Needed — this PC is different"_s},
      {"not started", "not_start", nullptr, {u"Full Sync"_s}, u"Pull all data"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setCloudState(c.state, c.device);
    run(s->state.loadState());
    EXPECT_EQ(titles(s->state), c.titles);
    EXPECT_EQ(s->state.syncButtons().value(0).subtitle, c.subtitle);
  }
  // This PC's own states: a full sync leaves "complete"; a run cut short leaves "in_progress".
  fullSync(*s);
  EXPECT_EQ(s->state.syncProcess(), u"complete"_s);
  EXPECT_EQ(titles(s->state), QStringList{u"Incremental Sync"_s});
  // Changes the state alone and leaves the device the full sync recorded. The cloud then shows an
  // interrupted run of this very PC, the one situation in which resuming is offered.
  const auto pg = PgCluster::shared().query(
      u"UPDATE ingest_companies SET sync_state = 'in_progress' WHERE company_guid = '%1'"_s.arg(guid()));
  ASSERT_FALSE(pg.failed);
  run(s->state.loadState());
  EXPECT_EQ(titles(s->state), (QStringList{u"Resume Sync"_s, u"Restart Full Sync"_s}));
  EXPECT_FALSE(s->state.deviceChanged());
  // The cloud's state cannot be read: "Full Sync" with "Pull all data".
  PgCluster::shared().exec(u"ALTER TABLE ingest_companies RENAME TO ingest_companies_gone"_s);
  run(s->state.loadState());
  PgCluster::shared().exec(u"ALTER TABLE ingest_companies_gone RENAME TO ingest_companies"_s);
  // The "in_progress" read a moment ago must not linger after a failed read; otherwise "Resume
  // Sync" would still be offered.
  EXPECT_EQ(s->state.syncProcess(), std::nullopt);
  EXPECT_EQ(titles(s->state), QStringList{u"Full Sync"_s});
  EXPECT_EQ(s->state.syncButtons().value(0).subtitle, u"Pull all data"_s);
}

TEST_F(SyncControlsFixture, AViewerSeesGreyLockedButtonsAndAPressDoesNothing) {
  bringCompanyIn();
  // The role follows the selected workspace, so the switch comes before the section is built and
  // loaded.
  selectWorkspace("ws-2");
  auto s = section();
  run(s->state.loadState());
  EXPECT_FALSE(s->state.canSync());
  const QString locked = cloud.service->restrictionMessage(u"sync Tally data"_s);
  // Makes sure the message names the action. The comparisons below would also pass if both sides
  // were the same useless text.
  ASSERT_TRUE(locked.contains(u"sync Tally data"_s)) << locked.toStdString();
  const SyncButtonRow button = s->state.syncButtons().value(0);
  EXPECT_EQ(button.icon, u"lock"_s);
  EXPECT_EQ(button.subtitle, locked);
  EXPECT_FALSE(button.enabled);
  EXPECT_EQ(s->state.cleanUpSubtitle(), locked);
  // The same sentence with another action in it: the sync buttons, auto-sync and the engine each
  // name what was refused.
  EXPECT_EQ(s->state.autoSyncStatusText(), cloud.service->restrictionMessage(u"use Auto Sync"_s));
  EXPECT_FALSE(s->state.autoSyncToggleAvailable());
  EXPECT_FALSE(s->state.autoSyncChangeable());
  const int asked = tally.requestCount();
  // A press returns without handing back a task, so the event loop is turned once to let a job
  // that was wrongly started show itself.
  s->state.pressSync(0);
  s->state.pressCleanUp();
  QCoreApplication::processEvents();
  EXPECT_FALSE(s->state.syncing());
  EXPECT_TRUE(s->dialogs.asked.isEmpty());
  EXPECT_EQ(tally.requestCount(), asked);
  // The engine's own gate agrees: a run reached anyway is refused before Tally is read.
  run(s->state.syncAllData());
  EXPECT_EQ(snacks, QStringList{u"! "_s + cloud.service->restrictionMessage(u"pull data from Tally"_s)});
  EXPECT_EQ(tally.requestCount(), asked);
}

TEST_F(SyncControlsFixture, AFullSyncShowsZeroAfterTheCheckThenTheEnginesFractionsAndTheStripFollows) {
  bringCompanyIn();
  auto s = section();
  run(s->state.loadState());
  QStringList percents;
  QList<double> fractions;
  bool sawCheckingWithoutProgress = false;
  // Connected before the run starts, so the first phase is seen as well: syncing is already true
  // while the check runs, but there is no progress yet.
  QObject::connect(&s->state, &SyncControlsSectionState::changed, &s->state, [&] {
    if (s->state.syncing() && !s->state.hasProgress()) sawCheckingWithoutProgress = true;
    if (!s->state.hasProgress()) return;
    fractions << s->state.progressFraction();
    // Notes a percentage only when it differs from the last one. Fractions 0.101 and 0.104 both
    // read 10% and leave one entry, while fractions keeps both.
    if (percents.isEmpty() || percents.last() != s->state.progressPercent()) percents << s->state.progressPercent();
  });
  // The view hears of each step through the progress group alone.
  int progressTold = 0, autoSyncTold = 0;
  QObject::connect(&s->state, &SyncControlsSectionState::progressChanged, &s->state, [&] { ++progressTold; });
  QObject::connect(&s->state, &SyncControlsSectionState::autoSyncChanged, &s->state, [&] { ++autoSyncTold; });
  fullSync(*s);
  // The steps must arrive through progressChanged, and autoSyncChanged must fire less often, or
  // the auto-sync values would be refreshed along with every step.
  EXPECT_GE(progressTold, 3);
  EXPECT_LT(autoSyncTold, progressTold);
  EXPECT_TRUE(sawCheckingWithoutProgress);
  ASSERT_GE(percents.size(), 3) << percents.join(u" "_s).toStdString();
  EXPECT_EQ(percents.first(), u"0%"_s);
  for (const double f : fractions) {
    EXPECT_GE(f, 0.0);
    EXPECT_LE(f, 1.0);
  }
  // The row goes away when the run ends; it does not stay at 100%.
  EXPECT_FALSE(s->state.hasProgress());
  EXPECT_FALSE(s->state.syncing());
  // The strip followed the run and ended it completed.
  ASSERT_FALSE(stripPercents.isEmpty());
  EXPECT_GT(stripPercents.size(), 2);
  EXPECT_TRUE(stripCompleted);
  EXPECT_FALSE(BackgroundSyncService::instance().status().error.has_value());
  EXPECT_EQ(cloudCount({}), qint64(tally.booksOf(kSahyadri)->vouchers.size()));
  // After the reload only the incremental sync is offered, and it runs.
  EXPECT_EQ(titles(s->state), QStringList{u"Incremental Sync"_s});
  snacks.clear();
  run(s->state.syncIncrementalData());
  EXPECT_EQ(snacks, QStringList{u"Incremental sync complete"_s});
}

TEST_F(SyncControlsFixture, APressWhileAnotherSyncRunsSaysSoAndReportsNothing) {
  bringCompanyIn();
  auto s = section();
  run(s->state.loadState());
  const QStringList before = titles(s->state);
  // Auto-sync (or the set-up guide) holds the engine's single-run flag.
  auto release = SyncService::tryTakeRunFlag();
  ASSERT_TRUE(release);
  const int asked = tally.requestCount();
  stripPercents.clear();
  // The same section is used for all three actions, so a refused one must leave nothing behind
  // that would change the next refusal.
  for (const SyncAction action : {SyncAction::Full, SyncAction::Incremental, SyncAction::Resume}) {
    snacks.clear();
    run(s->state.runAction(action));
    EXPECT_EQ(snacks, QStringList{u"! A sync is already running"_s});
  }
  (*release)();
  // A refused press must not touch the strip, which at that moment belongs to the sync that holds
  // the flag.
  EXPECT_TRUE(stripPercents.isEmpty());
  EXPECT_FALSE(BackgroundSyncService::instance().status().running);
  EXPECT_EQ(tally.requestCount(), asked);
  EXPECT_FALSE(s->state.syncing());
  EXPECT_EQ(titles(s->state), before);
}

TEST_F(SyncControlsFixture, CancellingTheRestartOrCleanUpQuestionStartsNothing) {
  bringCompanyIn();
  auto s = section();
  const int asked = tally.requestCount();
  // Every question is answered with no; the dialogs still record what was asked, which is how the
  // titles and button labels are checked.
  s->dialogs.answerQuestion = [](const DialogQuestion&) { return false; };
  run(s->state.restartFullSync());
  run(s->state.removeDeletedVoucherData());
  ASSERT_EQ(s->dialogs.asked.size(), 2);
  EXPECT_EQ(s->dialogs.asked[0].title, u"Restart Full Sync?"_s);
  EXPECT_EQ(s->dialogs.asked[0].confirmLabel, u"Restart Full Sync"_s);
  EXPECT_EQ(s->dialogs.asked[1].title, u"Remove deleted vouchers?"_s);
  EXPECT_EQ(s->dialogs.asked[1].confirmLabel, u"Remove"_s);
  EXPECT_TRUE(snacks.isEmpty());
  EXPECT_TRUE(stripPercents.isEmpty());
  // The question comes before any work: Tally has not been asked for anything, and the cloud still
  // holds no vouchers.
  EXPECT_EQ(tally.requestCount(), asked);
  EXPECT_EQ(cloudCount({}), 0);
}

TEST_F(SyncControlsFixture, CleanUpRemovesWhatTallyLostAndNothingWhenTallyCannotBeReached) {
  bringCompanyIn();
  auto s = section();
  fullSync(*s);
  const qint64 synced = cloudCount({});
  // Enough vouchers must have arrived for the later counts to mean something and for one to be
  // taken from the middle.
  ASSERT_GT(synced, 10);
  s->dialogs.answerQuestion = [](const DialogQuestion&) { return true; };
  // Today within the books' last year: the clean-up compares every year up to today's, and refuses a year
  // Tally has no vouchers for.
  FakeClock clock(QDateTime(QDate::fromString(QString::fromStdString(tally.booksOf(kSahyadri)->vouchers.back().date),
                                              u"yyyyMMdd"_s),
                            QTime(12, 0), Qt::UTC));
  // Pauses inside the clean-up pass by themselves; with a clock standing still they would never
  // end.
  clock.setAutoAdvance(true);
  ScopedClock scopedClock(clock);

  // Nothing deleted in Tally.
  snacks.clear();
  run(s->state.removeDeletedVoucherData());
  EXPECT_EQ(snacks, QStringList{u"Nothing to remove — Tally still has every voucher"_s});
  EXPECT_EQ(cloudCount({}), synced);

  // One voucher deleted in Tally.
  sample_books::Books books = *tally.booksOf(kSahyadri);
  const std::string gone = books.vouchers[books.vouchers.size() / 2].guid;
  books.vouchers.erase(books.vouchers.begin() + qsizetype(books.vouchers.size() / 2));
  tally.replaceBooks(std::move(books));
  snacks.clear();
  run(s->state.removeDeletedVoucherData());
  EXPECT_EQ(snacks, QStringList{u"Removed 1 voucher that was deleted in Tally"_s});
  // Two checks together: the voucher with this guid is gone, and the total fell by one, so nothing
  // else went with it.
  EXPECT_EQ(cloudCount(u" AND key = '%1'"_s.arg(QString::fromStdString(gone))), 0);
  EXPECT_EQ(cloudCount({}), synced - 1);

  // Tally unreachable: the refusal, red, and nothing deleted.
  sample_books::Books fewer = *tally.booksOf(kSahyadri);
  // Takes away another voucher before Tally stops, so there really is something a clean-up could
  // remove. The unchanged count afterwards shows that silence from Tally is not read as vouchers
  // having been deleted.
  fewer.vouchers.erase(fewer.vouchers.begin());
  tally.replaceBooks(std::move(fewer));
  tally.stop();
  snacks.clear();
  run(s->state.removeDeletedVoucherData());
  ASSERT_EQ(snacks.size(), 1);
  // The leading "! " marks a notice given as an error. The rest of the text is left open, as it
  // depends on how the connection failed.
  EXPECT_TRUE(snacks[0].startsWith(u"! "_s)) << snacks[0].toStdString();
  EXPECT_NE(snacks[0], u"! Removed 1 voucher that was deleted in Tally"_s);
  EXPECT_EQ(cloudCount({}), synced - 1);
  EXPECT_TRUE(s->state.hasStatus());
  EXPECT_FALSE(s->state.syncing());
}

TEST_F(SyncControlsFixture, TheIntervalIsClampedSavedAndConfirmedAndNeverTurnsAutoSyncOn) {
  bringCompanyIn();
  auto s = section();
  ASSERT_FALSE(autoSync.config().enabled);
  struct Case {
    std::optional<int> asked;
    int saved;
    const char* notice;
  };
  // 30 is asked for twice on purpose: choosing the interval already in force is confirmed again
  // and not passed over in silence.
  const Case cases[] = {{0, 1, "Auto Sync interval: 1 minute"},
                        {5000, 1440, "Auto Sync interval: 1440 minutes"},
                        {30, 30, "Auto Sync interval: 30 minutes"},
                        {30, 30, "Auto Sync interval: 30 minutes"}};
  for (const Case& c : cases) {
    snacks.clear();
    run(s->state.changeAutoSyncIntervalFlow(c.asked));
    EXPECT_EQ(autoSync.config().intervalMinutes, c.saved);
    EXPECT_EQ(snacks, QStringList{QString::fromUtf8(c.notice)});
    EXPECT_EQ(s->state.autoSyncMinutes(), c.saved);
  }
  // Four changes of the interval have left auto-sync off and its heartbeat still; the two settings
  // are independent.
  EXPECT_FALSE(autoSync.config().enabled);
  EXPECT_FALSE(autoSync.heartbeatActive());
  // No value: nothing.
  snacks.clear();
  run(s->state.changeAutoSyncIntervalFlow(std::nullopt));
  EXPECT_TRUE(snacks.isEmpty());

  // The custom prompt opens prefilled with the interval in force; a cancel changes and says nothing.
  s->dialogs.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(); };
  // -1 is not a number of minutes here but the request for the custom prompt. It must be
  // recognised before the clamping, which would turn it into 1.
  run(s->state.changeAutoSyncIntervalFlow(-1));
  ASSERT_EQ(s->dialogs.opened.size(), 1);
  EXPECT_TRUE(s->dialogs.opened[0].view.toString().endsWith(u"CustomAutoSyncDialog.qml"_s));
  // 30 is what the last of the four cases saved, so the prompt takes its start from the stored
  // interval.
  EXPECT_EQ(s->dialogs.opened[0].properties.value(u"prefill"_s).toString(), u"30"_s);
  EXPECT_TRUE(snacks.isEmpty());
  EXPECT_EQ(autoSync.config().intervalMinutes, 30);
  // The dialog answers with a number in a QVariant, and from there it is saved and confirmed like
  // a preset interval.
  s->dialogs.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(QVariant(45)); };
  run(s->state.changeAutoSyncIntervalFlow(-1));
  EXPECT_EQ(autoSync.config().intervalMinutes, 45);
  EXPECT_EQ(snacks, QStringList{u"Auto Sync interval: 45 minutes"_s});
  EXPECT_FALSE(autoSync.config().enabled);
  EXPECT_FALSE(autoSync.heartbeatActive());

  // A viewer may not change it.
  selectWorkspace("ws-2");
  snacks.clear();
  run(s->state.changeAutoSyncIntervalFlow(5));
  EXPECT_EQ(snacks, QStringList{u"! "_s + cloud.service->restrictionMessage(u"change Auto Sync"_s)});
  EXPECT_EQ(autoSync.config().intervalMinutes, 45);
}

TEST_F(SyncControlsFixture, AutoSyncTurnsOnOnlyAfterAFullSync) {
  bringCompanyIn();
  auto s = section();
  run(s->state.loadState());
  snacks.clear();
  // The company has never been synced, so there is no "complete" state and the switch must stay
  // off in both the service and the section.
  run(s->state.toggleAutoSyncFlow(true));
  EXPECT_EQ(snacks, QStringList{u"! Run one Full Sync first, then turn on Auto Sync."_s});
  EXPECT_FALSE(autoSync.config().enabled);
  EXPECT_FALSE(s->state.autoSyncOn());
  fullSync(*s);
  EXPECT_EQ(s->state.autoSyncStatusText(), u"Run incremental sync automatically in background"_s);
  // The service is initialised before the switch is turned on; the heartbeat checked below belongs
  // to it.
  run(autoSync.initialize());
  snacks.clear();
  run(s->state.toggleAutoSyncFlow(true));
  // This test never picks an interval, so 10 is the value in force without a choice.
  EXPECT_EQ(snacks, QStringList{u"Auto Sync every 10 minutes"_s});
  EXPECT_TRUE(s->state.autoSyncOn());
  EXPECT_TRUE(autoSync.heartbeatActive());
  EXPECT_EQ(s->state.autoSyncStatusText(), u"Runs incremental sync every 10 minutes"_s);
  snacks.clear();
  run(s->state.toggleAutoSyncFlow(false));
  EXPECT_EQ(snacks, QStringList{u"Auto Sync turned off"_s});
  EXPECT_FALSE(autoSync.heartbeatActive());
}

// ---- the views ---------------------------------------------------------------------------

void typeText(QWindow* window, const QString& text) {
  // Sends one key at a time, so the field judges each character as it would a user's typing. Text
  // outside Latin-1 does not survive the conversion and should not be passed in.
  for (const QChar c : text) QTest::keyClick(window, c.toLatin1());
}

// The custom interval dialog as drawn: what can be typed, the errors in place of the hint, the answer.
TEST(SyncControlsViews, TheCustomDialogTakesOnlyDigitsAndStaysOpenUntilTheMinutesFit) {
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_SYNC_PROCESS_TEST_DIR "/CustomAutoSyncHost.qml")), {}, QSize(1000, 700));
  ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
  QObject* dialog = h.find(u"customAutoSyncDialog"_s);
  ASSERT_NE(dialog, nullptr);
  QMetaObject::invokeMethod(dialog, "open");
  h.settle(200);
  auto* field = qobject_cast<QQuickItem*>(h.find(u"customAutoSyncField"_s));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->property("text").toString(), u"10"_s);
  EXPECT_EQ(h.find(u"customAutoSyncHint"_s)->property("text").toString(), u"1 to 1440 minutes"_s);
  // Key clicks go to the window, which passes them to the focused item; without focus the field
  // would get nothing.
  field->forceActiveFocus();
  // Selecting the prefilled 10 first makes the typed text replace it and not extend it.
  QMetaObject::invokeMethod(field, "selectAll");
  // Letters, the minus sign and the dot are dropped as they are typed, so "a-1x2.b" leaves "12".
  typeText(h.window(), u"a-1x2.b"_s);
  EXPECT_EQ(field->property("text").toString(), u"12"_s);
  struct Step {
    const char* typed;
    const char* hint;
  };
  const Step steps[] = {{"", "Enter minutes"}, {"0", "Minimum is 1 minute"}, {"1441", "Maximum is 1440 minutes"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.typed);
    QMetaObject::invokeMethod(field, "selectAll");
    // Needed for the empty step: with nothing typed after it, the selection alone would leave the
    // old number in the field.
    QTest::keyClick(h.window(), Qt::Key_Backspace);
    typeText(h.window(), QString::fromUtf8(step.typed));
    QTest::keyClick(h.window(), Qt::Key_Return);
    h.settle(60);
    // A refused submit keeps the dialog open, and the reason takes the place of the hint.
    EXPECT_TRUE(dialog->property("visible").toBool());
    EXPECT_EQ(h.find(u"customAutoSyncHint"_s)->property("text").toString(), QString::fromUtf8(step.hint));
  }
  // The error stays as it was while the user types; it changes on the next submit.
  QTest::keyClick(h.window(), Qt::Key_Backspace);
  h.settle(30);
  EXPECT_EQ(h.find(u"customAutoSyncHint"_s)->property("text").toString(), u"Maximum is 1440 minutes"_s);
  QMetaObject::invokeMethod(field, "selectAll");
  typeText(h.window(), u"1440"_s);
  QTest::keyClick(h.window(), Qt::Key_Return);
  h.settle(200);
  EXPECT_FALSE(dialog->property("visible").toBool());
  // A single entry: the three refused submits have left no answer behind.
  EXPECT_EQ(root->property("answers").toList(), QVariantList{QVariant(1440)});
  // Opened again and cancelled: no value.
  QMetaObject::invokeMethod(dialog, "open");
  h.settle(200);
  QTest::keyClick(h.window(), Qt::Key_Escape);
  h.settle(200);
  const QVariantList answers = root->property("answers").toList();
  ASSERT_EQ(answers.size(), 2);
  // A cancel does reach the page as an answer, but one without a value. QML may deliver that as
  // null or as undefined, so both are accepted.
  EXPECT_TRUE(answers[1].isNull() || !answers[1].isValid());
}

// The dialog open with an error in place of the hint, as the gallery's sizes, themes and text scales.
TEST(SyncControlsViews, TheCustomDialogDrawnInBothThemesWidthsAndScales) {
  for (const bool dark : {false, true})
    for (const int width : {1000, 1440})
      for (const double scale : {1.0, 1.3}) {
        SCOPED_TRACE(testing::Message() << dark << " " << width << " " << scale);
        LookScope look(dark, scale);
        QmlHarness h;
        h.stepAnimations();
        QObject* root =
            h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_SYNC_PROCESS_TEST_DIR "/CustomAutoSyncHost.qml")), {},
                   QSize(width, 700));
        ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
        QObject* dialog = h.find(u"customAutoSyncDialog"_s);
        // The dialog starts closed, and the field is looked up after it has been opened and has
        // settled.
        QMetaObject::invokeMethod(dialog, "open");
        h.settle(250);
        auto* field = qobject_cast<QQuickItem*>(h.find(u"customAutoSyncField"_s));
        ASSERT_NE(field, nullptr);
        field->forceActiveFocus();
        QMetaObject::invokeMethod(field, "selectAll");
        // One above the limit brings up "Maximum is 1440 minutes", a longer text than the usual "1
        // to 1440 minutes", so the check on the right edge is made against the wider line.
        typeText(h.window(), u"1441"_s);
        QTest::keyClick(h.window(), Qt::Key_Return);
        h.settle(150);
        auto* hint = qobject_cast<QQuickItem*>(h.find(u"customAutoSyncHint"_s));
        EXPECT_EQ(hint->property("text").toString(), u"Maximum is 1440 minutes"_s);
        EXPECT_LE(hint->mapToScene(QPointF(hint->width(), hint->height())).x(), width + 0.5);
        const auto report = text_contrast::measure(h.window());
        // The contrast is measured while the error is showing, so the error's colour is judged in
        // both themes as well.
        EXPECT_TRUE(report.faults.empty()) << report.describe().join('\n').toStdString();
        EXPECT_FALSE(h.savePng(u"custom_auto_sync_%1_%2%3"_s.arg(dark ? u"dark"_s : u"light"_s)
                                   .arg(width)
                                   .arg(scale > 1 ? u"_x1.3"_s : QString()))
                         .isEmpty());
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
}

}  // namespace sync_controls_test
