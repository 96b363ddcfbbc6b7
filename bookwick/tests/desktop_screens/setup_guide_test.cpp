// The set-up guide's state against the stand-ins: Tally serving three companies (opened and closed by the
// tests while the guide is open) on a simulated Windows PC, the cloud's workspaces and its PostgreSQL
// ingest where workspace ws-9 already holds Patil Exports, the app database in a temporary home and the
// program's own sync single-run flag. The claimed dialog is answered by script and read through its state.
#include "core/value_notifier.h"
#include "database/database_helper.h"
#include "platform/secure_store.h"
#include "kits/company/company_views.h"
#include "services/sync/background_sync_service.h"
#include "services/sync/sync_service.h"
#include "services/tally_setup/tally_interaction_bot.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/tally/tally_standin.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/simulated_windows.h"
#include "tests/support/test_support.h"
#include "tests/support/tally_and_pg_cloud.h"
#include "utils/app_config.h"
#include "widgets/setup_guide/setup_guide_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace setup_guide_test {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testing_support::run;

// The program's guide over the stand-in cloud's workspace service: the fetches counted into `fetches` when
// given, `beforeFetch` run as a fetch starts, and the first syncs noted in `started` (in place of run) when
// given.
class GuideTestServices final : public SetupGuideServices {
 public:
  explicit GuideTestServices(AccountService& accounts) : SetupGuideServices(accounts) {}
  QCoro::Task<CompanySyncResult> syncCompanies() override {
    if (fetches) ++*fetches;
    if (beforeFetch) beforeFetch();
    return SetupGuideServices::syncCompanies();
  }
  void startFirstSync(QString guid, std::function<void()> changed) override {
    if (started)
      *started << guid;
    else
      SetupGuideServices::startFirstSync(std::move(guid), std::move(changed));
  }
  int* fetches = nullptr;
  std::function<void()> beforeFetch;
  QStringList* started = nullptr;
};

class SetupGuideFixture : public ::testing::Test, public SimulatedHost, public TallyAndPgCloud {
 protected:
  SetupGuideFixture() : TallyAndPgCloud(41) {
    claimElsewhere(kPatil);

    // Tally on this PC, set to serve on port 9000.
    const QString folder = dir.filePath(u"Program Files"_s) + u"/TallyPrime"_s;
    EXPECT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(QFile::copy(QStringLiteral(VELMORA_TALLY_SETUP_FIXTURES "/ready.ini"), folder + u"/tally.ini"_s));
    windows.exePath = folder + u"/tally.exe"_s;
    port.open = true;

    services = std::make_shared<GuideTestServices>(*cloud.service);
    services->monitor.interval = 40ms;
    services->monitor.checkTimeout = 2s;
    services->monitor.probeFactory = [](const QString& url) {
      return std::make_unique<TallyCompanyPreflightService>(url, std::chrono::milliseconds(800));
    };
    SyncService::linkEngine();
  }
  ~SetupGuideFixture() override {
    BackgroundSyncService& sync = BackgroundSyncService::instance();
    waitFor([&] { return !sync.isRunning(); }, 60000);
    sync.acknowledge();
  }

  static bool waitFor(const std::function<bool()>& done, int ms = 8000) {
    return testing_support::pumpUntil(done, std::chrono::milliseconds(ms));
  }
  static void idle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  qint64 vouchersInCloud(const QString& name) const {
    const auto counted = PgCluster::shared().query(
        u"SELECT count(*) FROM ingest_rows WHERE tbl = 'vouchers' AND company_guid = '%1'"_s.arg(guidOf(name)));
    EXPECT_FALSE(counted.failed) << counted.error.toStdString();
    return counted.rows.empty() ? -1 : counted.rows[0][0].value_or(QString()).toLongLong();
  }

  // The guide as the dialog makes it, shown, with the claimed dialog answered by script.
  struct Guide {
    ScriptedDialogs dialogs;
    SetupGuideDialogState state;
    int companiesChanged = 0;
    QString claimedHeading;
    QStringList claimedNames;
  };
  std::unique_ptr<Guide> open() {
    auto g = std::make_unique<Guide>();
    Guide* guide = g.get();
    guide->dialogs.answerDialog = [guide](const ModalRequest& request) {
      CompanyClaimedDialogState seen;
      QObject view;
      view.setProperty("dialogState", QVariant::fromValue<QObject*>(&seen));
      if (request.prepare) request.prepare(&view);
      guide->claimedHeading = seen.heading();
      for (const auto& row : seen.rowList()) guide->claimedNames << row.name;
      return std::optional<QVariant>(QVariant());
    };
    guide->state.setServices(services);
    guide->state.setDialogs(&guide->dialogs);
    guide->state.setOnCompaniesChanged([guide] { ++guide->companiesChanged; });
    guide->state.start();
    return g;
  }
  // The guide opened, past its checks with `open` companies loaded from Tally, on to the companies; null when
  // the checks never came.
  std::unique_ptr<Guide> openPastTheChecks(int open) {
    auto guide = this->open();
    if (!ready(guide->state, open)) return nullptr;
    guide->state.primary();
    return guide;
  }
  // Tally open with `company` alone of the three.
  void onlyOpenInTally(const QString& company) {
    for (const QString& c : {kSahyadri, kKonkan, kPatil})
      if (c != company) tally.closeCompany(c);
  }
  // Tally not running, and time standing still on `clock` for the guide.
  void tallyClosedUnder(FakeClock& clock) {
    clock.setAutoAdvance(false);
    services->clock = &clock;
    windows.tallyRunning = false;
  }
  static QVariantMap row(SetupGuideDialogState& s, int i) { return s.checkRowsModel()->get(i); }
  static QStringList listed(const SetupGuideDialogState& s) {
    QStringList out;
    for (const auto& r : s.companyRowList()) out << r.name;
    return out;
  }
  // Waits for a status from Tally with `open` companies loaded and the companies on this PC read.
  static bool ready(const SetupGuideDialogState& s, int open) {
    return waitFor([&] {
      return s.status().tallyAnswering && s.status().loadedCompanies.size() == open && !s.loadingLocal();
    });
  }

  std::shared_ptr<GuideTestServices> services;
};

TEST(SetupGuideRules, CompaniesMatchByGuidOrByNameAndKeyByBoth) {
  const QList<SetupGuideCompany> local{{u"g-1"_s, u"Alpha Traders"_s}, {u"g-2"_s, u" beta mills "_s}};
  struct Case {
    const char* what;
    TallyLoadedCompany company;
    std::optional<QString> match;
  };
  const Case cases[] = {
      {"same GUID, other name", {u"Renamed"_s, u"G-1"_s}, u"g-1"_s},
      {"other GUID, same name ignoring case and spaces", {u"BETA MILLS"_s, u"g-9"_s}, u"g-2"_s},
      {"no GUID, same name", {u"alpha traders"_s, QString()}, u"g-1"_s},
      {"neither", {u"Gamma"_s, u"g-3"_s}, std::nullopt},
      {"no GUID, other name", {u"Gamma"_s, QString()}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto found = setup_guide::localRowFor(c.company, local);
    EXPECT_EQ(found ? std::optional<QString>(found->guid) : std::nullopt, c.match);
  }
  // Two companies of one name and different GUIDs are two keys.
  EXPECT_NE(setup_guide::keyOf({u"Same"_s, u"a"_s}), setup_guide::keyOf({u"Same"_s, u"b"_s}));
  EXPECT_EQ(setup_guide::keyOf({u" Same "_s, u"A"_s}), u"a|same"_s);
}

TEST(SetupGuideRules, TheFirstSyncPhraseFollowsTheFraction) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "Getting your books ready…"}, {0.149, "Getting your books ready…"}, {0.15, "Bringing your data across…"},
      {0.449, "Bringing your data across…"}, {0.45, "Organising the records…"}, {0.75, "Almost there…"},
      {0.949, "Almost there…"}, {0.95, "Finishing up…"}, {1.0, "Finishing up…"}};
  for (const auto& [fraction, phrase] : cases) EXPECT_EQ(setup_guide::phaseFor(fraction), QString::fromUtf8(phrase)) << fraction;
}

TEST_F(SetupGuideFixture, OpenedWhileASyncRunsItWaitsAndChecksTheMomentTheSyncEnds) {
  selectWorkspace("ws-1");
  // A long interval: only the sync's end can bring the first check soon.
  services->monitor.interval = 60s;
  auto release = SyncService::tryTakeRunFlag();
  ASSERT_TRUE(release);
  // Given back however the test ends (later tests need the flag free).
  const std::shared_ptr<void> giveBack(nullptr, [&release](void*) {
    if (SyncService::syncRunningNotifier().value()) (*release)();
  });
  ASSERT_TRUE(SyncService::syncRunningNotifier().value());
  auto guide = open();
  SetupGuideDialogState& s = guide->state;
  idle(300);
  EXPECT_EQ(tally.requestCount(), 0);
  EXPECT_FALSE(s.status().observedAt);
  EXPECT_EQ(s.statusChipText(), u"Checks paused"_s);
  EXPECT_EQ(s.statusChipTone(), u"grey"_s);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(row(s, i).value(u"chip"_s).toString(), u"Waiting"_s) << i;
  EXPECT_EQ(row(s, 2).value(u"text"_s).toString(), u"Turn on Acts as: Both, ODBC: Yes and port 9000"_s);
  EXPECT_EQ(s.primaryLabel(), u"Continue"_s);
  EXPECT_FALSE(s.primaryEnabled());
  s.primary();
  EXPECT_EQ(s.step(), 0);

  (*release)();
  ASSERT_TRUE(ready(s, 3)) << s.statusChipText().toStdString();
  EXPECT_EQ(s.statusChipText(), u"Connected"_s);
  EXPECT_EQ(row(s, 1).value(u"text"_s).toString(), u"3 companies open in Tally"_s);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(row(s, i).value(u"chip"_s).toString(), u"Ready"_s) << i;
  EXPECT_TRUE(s.primaryEnabled());
  // The groups are told only when one of their values moved: a change that moves nothing tells none,
  // the next step tells the frame.
  int frame = 0, check = 0;
  QObject::connect(&s, &SetupGuideDialogState::frameChanged, &s, [&] { ++frame; });
  QObject::connect(&s, &SetupGuideDialogState::tallyCheckChanged, &s, [&] { ++check; });
  Q_EMIT s.changed();
  EXPECT_EQ(frame, 0);
  EXPECT_EQ(check, 0);
  s.primary();
  EXPECT_EQ(s.step(), 1);
  EXPECT_GE(frame, 1);
}

TEST_F(SetupGuideFixture, PortOpenWithNoCompanySaysNoCompanyOpenWithTheAllClearBar) {
  selectWorkspace("ws-1");
  tally.closeAll();
  auto guide = open();
  SetupGuideDialogState& s = guide->state;
  ASSERT_TRUE(ready(s, 0));
  EXPECT_EQ(s.statusChipText(), u"No company open"_s);
  EXPECT_EQ(s.statusChipTone(), u"amber"_s);
  EXPECT_TRUE(s.allClearShown());
  EXPECT_EQ(row(s, 1).value(u"text"_s).toString(), u"A company is open in Tally"_s);
  EXPECT_EQ(row(s, 1).value(u"chip"_s).toString(), u"Open one"_s);
  EXPECT_FALSE(s.primaryEnabled());
  // The seven keystrokes on request, until hidden.
  s.showPortSteps();
  EXPECT_FALSE(s.allClearShown());
  s.hidePortSteps();
  EXPECT_TRUE(s.allClearShown());
  // One company opened while the guide is open: the row reads it and the chip turns green.
  tally.openCompany(kKonkan);
  ASSERT_TRUE(ready(s, 1));
  EXPECT_EQ(s.statusChipText(), u"Connected"_s);
  EXPECT_EQ(row(s, 1).value(u"chip"_s).toString(), u"Ready"_s);
}

TEST_F(SetupGuideFixture, AutoConfigureWithTallyClosedSaysSoForFiveSeconds) {
  selectWorkspace("ws-1");
  FakeClock clock;
  tallyClosedUnder(clock);
  auto guide = open();
  SetupGuideDialogState& s = guide->state;
  s.runBot();
  const QString closed = u"Tally Prime is not open. Open it first, then run this again."_s;
  ASSERT_TRUE(waitFor([&] { return s.botError() == closed; }));
  EXPECT_FALSE(s.botRunning());
  clock.advance(4999ms);
  idle(50);
  EXPECT_EQ(s.botError(), closed);
  clock.advance(1ms);
  ASSERT_TRUE(waitFor([&] { return s.botError().isEmpty(); }));
}

TEST_F(SetupGuideFixture, AutoConfigureDrivesTallyAndSaysWhenItCouldNot) {
  selectWorkspace("ws-1");
  auto guide = open();
  SetupGuideDialogState& s = guide->state;
  ASSERT_TRUE(ready(s, 3));
  // Tally runs and takes the keys: the route goes through its settings screens and ends set up.
  QStringList labels;
  QObject::connect(&s, &SetupGuideDialogState::changed, &s, [&] {
    if (labels.isEmpty() || labels.last() != s.autoConfigureLabel()) labels << s.autoConfigureLabel();
  });
  s.runBot();
  ASSERT_TRUE(waitFor([&] { return labels.contains(u"Configuring Tally…"_s) && !s.botRunning(); }, 30000))
      << labels.join(u" / "_s).toStdString();
  EXPECT_TRUE(s.botError().isEmpty()) << s.botError().toStdString();
  EXPECT_FALSE(windows.typed.isEmpty());
  EXPECT_EQ(s.autoConfigureLabel(), u"Auto Configure"_s);

  // Its window never comes to the front: the keyboard route cannot get through.
  windows.typed.clear();
  windows.activationWorks = false;
  s.runBot();
  ASSERT_TRUE(waitFor([&] { return !s.botError().isEmpty(); }, 30000));
  EXPECT_EQ(s.botError(), u"Could not drive Tally automatically. Use the seven steps above."_s);
  EXPECT_FALSE(s.botRunning());
  EXPECT_TRUE(windows.typed.isEmpty());
  EXPECT_FALSE(runner.requests.isEmpty());

  // Where nothing can type into Tally the guide says so and asks nothing of the system.
  runner.available = false;
  const qsizetype before = runner.requests.size();
  s.runBot();
  ASSERT_TRUE(waitFor([&] { return s.botError() == TallyInteractionBot::kNotAvailable; }));
  EXPECT_EQ(runner.requests.size(), before);
}

TEST_F(SetupGuideFixture, OneNewCompanyIsChosenAtOnceTwoAreLeftToTheUser) {
  selectWorkspace("ws-1");
  onlyOpenInTally(kSahyadri);
  {
    auto guide = openPastTheChecks(1);
    ASSERT_TRUE(guide);
    SetupGuideDialogState& s = guide->state;
    ASSERT_EQ(s.step(), 1);
    EXPECT_EQ(listed(s), QStringList{kSahyadri});
    EXPECT_EQ(s.companiesCaption(), u"NEW IN TALLY"_s);
    EXPECT_EQ(s.companiesNote(), u"Sync data brings this company into Velmora and pulls its books from Tally."_s);
    ASSERT_TRUE(s.selectedKey());
    EXPECT_TRUE(s.companyRowList().front().selected);
    EXPECT_EQ(s.primaryLabel(), u"Sync data"_s);
    EXPECT_TRUE(s.primaryEnabled());
  }
  tally.openCompany(kKonkan);
  auto guide = openPastTheChecks(2);
  ASSERT_TRUE(guide);
  SetupGuideDialogState& s = guide->state;
  EXPECT_EQ(listed(s), (QStringList{kSahyadri, kKonkan}));
  EXPECT_EQ(s.companiesCaption(), u"2 NEW IN TALLY"_s);
  EXPECT_FALSE(s.selectedKey());
  EXPECT_FALSE(s.primaryEnabled());
  s.selectCompany(s.companyRowList().back().key);
  EXPECT_TRUE(s.companyRowList().back().selected);
  EXPECT_TRUE(s.primaryEnabled());
  // "Back" returns to the checks; the choice stays.
  s.back();
  EXPECT_EQ(s.step(), 0);
  s.primary();
  EXPECT_TRUE(s.companyRowList().back().selected);
}

TEST_F(SetupGuideFixture, ClosingTheChosenCompanyInTallyAsksToPickAgain) {
  selectWorkspace("ws-1");
  tally.closeCompany(kPatil);
  int fetches = 0;
  services->fetches = &fetches;
  auto guide = openPastTheChecks(2);
  ASSERT_TRUE(guide);
  SetupGuideDialogState& s = guide->state;
  s.selectCompany(s.companyRowList().back().key);
  tally.closeCompany(kKonkan);
  ASSERT_TRUE(ready(s, 1));
  EXPECT_EQ(listed(s), QStringList{kSahyadri});
  EXPECT_TRUE(s.primaryEnabled());
  run(s.syncData());
  EXPECT_EQ(s.bandError(), u"That company is no longer open in Tally. Re-check and pick again."_s);
  EXPECT_EQ(s.step(), 1);
  EXPECT_FALSE(s.busy());
  EXPECT_EQ(fetches, 0);
}

TEST_F(SetupGuideFixture, ACompanyFetchedEarlierInTheDialogStartsWithoutAnotherFetch) {
  selectWorkspace("ws-1");
  tally.closeCompany(kPatil);
  int fetches = 0;
  services->fetches = &fetches;
  QStringList started;
  services->started = &started;
  // Tally lists Konkan Mills but will not describe it, so the first fetch brings in only Sahyadri.
  tally.setFaultOn(tally_standin::Fault::TallyErrorReply, kKonkan.toUtf8());
  auto guide = openPastTheChecks(2);
  ASSERT_TRUE(guide);
  SetupGuideDialogState& s = guide->state;
  s.selectCompany(s.companyRowList().back().key);
  run(s.syncData());
  EXPECT_EQ(fetches, 1);
  EXPECT_EQ(s.bandError(), u"Tally did not hand that company over. Open it in Tally and re-check."_s);
  EXPECT_EQ(s.step(), 1);
  EXPECT_GE(guide->companiesChanged, 1);
  // Sahyadri is on this PC now and still listed for this dialog.
  EXPECT_EQ(listed(s), (QStringList{kSahyadri, kKonkan}));
  EXPECT_EQ(run(db.getAllCompanies()).size(), 1);

  s.selectCompany(s.companyRowList().front().key);
  run(s.syncData());
  EXPECT_EQ(fetches, 1);
  EXPECT_EQ(started, QStringList{guidOf(kSahyadri)});
  EXPECT_EQ(s.step(), 2);
  EXPECT_FALSE(s.error());
  EXPECT_EQ(s.syncTitle(), kSahyadri);
}

TEST_F(SetupGuideFixture, ClosedWhileTheFetchRunsTheFetchEndsAndTheHostIsToldButNothingElseHappens) {
  selectWorkspace("ws-1");
  tally.closeCompany(kKonkan);
  QStringList started;
  services->started = &started;
  auto guide = open();
  SetupGuideDialogState& s = guide->state;
  // The user closes the guide just as the companies are read from Tally.
  services->beforeFetch = [&s] { s.finish(); };
  s.setServices(services);
  ASSERT_TRUE(ready(s, 2));
  s.primary();
  s.selectCompany(s.companyRowList().front().key);
  run(s.syncData());
  // Patil Exports is stored too, though another workspace holds it; this workspace's list leaves it out.
  EXPECT_TRUE(run(db.getCompanyByGuid(guidOf(kPatil))).has_value());
  EXPECT_EQ(run(db.getAllCompanies()).size(), 1);
  EXPECT_EQ(guide->companiesChanged, 1);
  EXPECT_TRUE(guide->dialogs.opened.isEmpty());
  EXPECT_TRUE(started.isEmpty());
  EXPECT_EQ(s.step(), 1);
}

TEST_F(SetupGuideFixture, AViewerGetsTheNoAccessBandAndTallyIsNotRead) {
  selectWorkspace("ws-2");
  onlyOpenInTally(kSahyadri);
  auto guide = openPastTheChecks(1);
  ASSERT_TRUE(guide);
  SetupGuideDialogState& s = guide->state;
  run(s.syncData());
  EXPECT_TRUE(s.noAccess());
  EXPECT_EQ(s.step(), 1);
  EXPECT_FALSE(s.busy());
  EXPECT_EQ(run(db.getAllCompanies()).size(), 0);
  EXPECT_TRUE(s.noAccessText().startsWith(u"You don’t have access to pull data from Tally"_s)) << s.noAccessText().toStdString();
  EXPECT_TRUE(s.noAccessText().contains(cloud.membershipOf("ws-2").accountName));
  EXPECT_TRUE(s.noAccessText().endsWith(
      u"Ask an owner or admin of this workspace to run the sync on the Tally PC. You can switch workspace from the account menu."_s));
  // Nothing was brought in: not on this PC, not in the cloud.
  EXPECT_EQ(store->companiesHeldBy("ws-2"), 0);
}

TEST_F(SetupGuideFixture, AFullRunSyncsTheBooksIntoTheCloud) {
  selectWorkspace("ws-1");
  onlyOpenInTally(kSahyadri);
  auto guide = openPastTheChecks(1);
  ASSERT_TRUE(guide);
  SetupGuideDialogState& s = guide->state;
  QStringList lines;
  QObject::connect(&s, &SetupGuideDialogState::syncChanged, &s, [&] {
    if (s.step() == 2 && !lines.contains(s.syncLine())) lines << s.syncLine();
  });
  run(s.syncData());
  ASSERT_EQ(s.step(), 2);
  EXPECT_EQ(s.syncTitle(), kSahyadri);
  ASSERT_TRUE(waitFor([&] { return s.syncTone() != SetupGuideDialogState::SyncTone::Running; }, 120000));
  EXPECT_EQ(s.syncTone(), SetupGuideDialogState::SyncTone::Done) << s.syncLine().toStdString();
  EXPECT_EQ(s.syncLine(), u"Everything is up to date."_s);
  EXPECT_EQ(s.syncPercentText(), u"100%"_s);
  EXPECT_EQ(s.syncBar(), 1.0);
  EXPECT_TRUE(lines.contains(u"Getting your books ready…"_s)) << lines.join(u" / "_s).toStdString();
  EXPECT_GE(lines.size(), 3) << lines.join(u" / "_s).toStdString();
  EXPECT_EQ(lines.last(), u"Everything is up to date."_s);
  EXPECT_EQ(vouchersInCloud(kSahyadri), qint64(tally.booksOf(kSahyadri)->vouchers.size()));
  EXPECT_GT(tally.booksOf(kSahyadri)->vouchers.size(), 0u);
  EXPECT_EQ(QString::fromStdString(store->holderOf(guidOf(kSahyadri).toStdString())), u"ws-1"_s);
  EXPECT_GE(guide->companiesChanged, 2);
}

TEST_F(SetupGuideFixture, ACompanyHeldElsewhereShowsTheClaimedDialogAndNoneOfItsBooksAreSent) {
  selectWorkspace("ws-1");
  onlyOpenInTally(kPatil);
  auto guide = openPastTheChecks(1);
  ASSERT_TRUE(guide);
  SetupGuideDialogState& s = guide->state;
  ASSERT_TRUE(s.primaryEnabled());
  run(s.syncData());
  EXPECT_EQ(guide->claimedHeading, u"Already connected elsewhere"_s);
  EXPECT_EQ(guide->claimedNames, QStringList{kPatil});
  // Another workspace's company is left out of this workspace's list, so the guide stays on its companies and
  // sends none of its books.
  EXPECT_EQ(s.step(), 1);
  EXPECT_TRUE(run(db.getAllCompanies()).isEmpty());
  EXPECT_EQ(vouchersInCloud(kPatil), 0);
  EXPECT_EQ(QString::fromStdString(store->holderOf(guidOf(kPatil).toStdString())), u"ws-9"_s);
}

TEST_F(SetupGuideFixture, ClosedWhileTheBotRunsNothingChangesAfterwards) {
  selectWorkspace("ws-1");
  FakeClock clock;
  tallyClosedUnder(clock);
  auto guide = open();
  SetupGuideDialogState& s = guide->state;
  s.runBot();
  ASSERT_TRUE(waitFor([&] { return !s.botError().isEmpty(); }));
  s.finish();
  const QString kept = s.botError();
  clock.advance(5s);
  idle(50);
  EXPECT_EQ(s.botError(), kept);
  EXPECT_TRUE(s.monitor()->isDisposed());
}

}  // namespace setup_guide_test
