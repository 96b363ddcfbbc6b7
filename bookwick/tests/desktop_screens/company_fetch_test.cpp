// The company fetch button against the stand-ins: Tally serving open companies, the cloud (workspaces and
// the PostgreSQL ingest, which answers the workspace's company list from what its PCs uploaded) and the app
// database of this PC in a temporary home; another PC of the workspace is a second app database. What each
// fetch says, stores and opens, who may fetch from Tally, and the cards as drawn.
#include "core/async.h"
#include "core/latch.h"
#include "database/database_helper.h"
#include "platform/secure_store.h"
#include "kits/company/company_views.h"
#include "services/api/typed_apis.h"
#include "services/api/user_messages.h"
#include "services/sync/background_sync_service.h"
#include "services/sync/company_selection.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/tally/tally_standin.h"
#include "app_state/demo_viewer.h"
#include "tests/support/scoped_look.h"
#include "tests/support/test_support.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/text_contrast.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/tally_and_pg_cloud.h"
#include "utils/app_config.h"
#include "utils/secure_storage.h"
#include "widgets/company_fetch/company_fetch_button_state.h"
#include "kits/base/message_helper.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace company_fetch_test {

using namespace Qt::StringLiterals;
using testing_support::run;

bool waitUntil(const std::function<bool()>& done, int ms = 15000) {
  return testing_support::pumpUntil(done, std::chrono::milliseconds(ms));
}

// The program's fetch over the stand-in cloud's workspace service, its notices noted and, unless
// `programFullSync`, the full syncs it starts noted in place of run; a `heldCheck` holds the right's check
// until it fires and then answers NoWorkspace.
class FixtureFetchServices final : public CompanyFetchServices {
 public:
  FixtureFetchServices(AccountService& service, QStringList& snacks, QStringList& fullSyncs)
      : CompanyFetchServices(service), snacks(snacks), fullSyncs(fullSyncs) {}
  QCoro::Task<SyncGate> checkAccess() override {
    if (!heldCheck) return CompanyFetchServices::checkAccess();
    return checkWhenFired();
  }
  void snack(const QString& text, bool error) override { snacks << (error ? u"! "_s : QString()) + text; }
  void startFullSync(QString guid, std::function<void()> changed) override {
    if (programFullSync)
      CompanyFetchServices::startFullSync(std::move(guid), std::move(changed));
    else
      fullSyncs << guid;
  }

  QStringList& snacks;
  QStringList& fullSyncs;
  bool programFullSync = false;
  std::shared_ptr<Latch> heldCheck;
  int checksAsked = 0, checksAnswered = 0;

 private:
  QCoro::Task<SyncGate> checkWhenFired() {
    ++checksAsked;
    co_await waitFor(heldCheck);
    ++checksAnswered;
    co_return SyncGate::NoWorkspace;
  }
};

// Tally with three open companies, the cloud on PostgreSQL, owner@example.com signed in (an owner of ws-1
// and a viewer of ws-2), and this PC's app database empty.
class CompanyFetchFixture : public ::testing::Test, public TallyAndPgCloud {
 protected:
  CompanyFetchFixture() : TallyAndPgCloud(41) {
    services = std::make_shared<FixtureFetchServices>(*cloud.service, snacks, fullSyncs);
  }
  // A company sync publishes its outcome on the shared service; the strip it shows is not the next test's.
  ~CompanyFetchFixture() override {
    BackgroundSyncService& sync = BackgroundSyncService::instance();
    if (sync.isRunning()) sync.reportExternalEnd();
    sync.acknowledge();
  }
  // Another PC of the workspace: its own app folder and database, fetching Tally's open companies, which
  // registers them in the cloud for the workspace.
  void fetchOnAnotherPc() {
    testing_support::TempHome otherHome;
    DatabaseHelper other{DatabaseHelper::Options{otherHome.path(), QString()}};
    DatabaseHelper::setInstance(&other);
    run(services->syncCompanies());
    run(other.close());
    DatabaseHelper::setInstance(&db);
  }
  QStringList namesOnThisPc() {
    QStringList out;
    for (const Json& row : run(db.getAllCompanies())) out << company_fetch::nameOf(row);
    out.sort();
    return out;
  }

  // The button's state as its view makes it, its dialogs answered by script: the claimed dialog is looked at,
  // and the new-companies dialog answers the row `pick` chooses (none: cancel).
  struct Button {
    ScriptedDialogs dialogs;
    CompanyFetchButtonState state;
    int fetched = 0;
    QString claimedHeading;
    QStringList claimedNames;
    QString newTitle;
    QStringList newNames;
    std::function<std::optional<int>(NewCompaniesDialogState&)> pick = [](NewCompaniesDialogState&) { return 0; };
    std::function<void()> whileOpen;
  };
  std::unique_ptr<Button> button() {
    auto b = std::make_unique<Button>();
    Button* me = b.get();
    me->state.setServices(services);
    me->state.setDialogs(&me->dialogs);
    QObject::connect(&me->state, &CompanyFetchButtonState::fetched, [me] { ++me->fetched; });
    me->dialogs.answerDialog = [me](const ModalRequest& request) -> std::optional<QVariant> {
      if (me->whileOpen) me->whileOpen();
      QObject view;
      if (request.view.toString().endsWith(u"CompanyClaimedDialog.qml"_s)) {
        CompanyClaimedDialogState seen;
        view.setProperty("dialogState", QVariant::fromValue<QObject*>(&seen));
        if (request.prepare) request.prepare(&view);
        me->claimedHeading = seen.heading();
        for (const auto& row : seen.rowList()) me->claimedNames << row.name;
        return QVariant();
      }
      NewCompaniesDialogState seen;
      view.setProperty("dialogState", QVariant::fromValue<QObject*>(&seen));
      if (request.prepare) request.prepare(&view);
      me->newTitle = seen.title();
      for (const auto& row : seen.rowList()) me->newNames << row.name;
      const std::optional<int> at = me->pick(seen);
      if (!at) return QVariant(QString());
      seen.choose(seen.rowList().value(*at).key);
      return QVariant(seen.chosenGuid());
    };
    me->state.setShown(true);
    return b;
  }

  QStringList snacks;
  QStringList fullSyncs;
  std::shared_ptr<FixtureFetchServices> services;
};

// ---- from the cloud ------------------------------------------------------------------

TEST_F(CompanyFetchFixture, FromTheCloudEveryOutcomeSaysWhatCameOverFromTheOtherPc) {
  selectWorkspace("ws-1");
  auto b = button();
  struct Step {
    const char* what;
    std::function<void()> before;
    const char* says;
    QStringList here;
  } const steps[] = {
      {"nothing uploaded yet", [] {}, "No companies found in this workspace", {}},
      {"the other PC fetched two",
       [&] {
         tally.closeCompany(kPatil);
         fetchOnAnotherPc();
       },
       "2 new companies added from cloud", {kKonkan, kSahyadri}},
      {"nothing new since", [] {}, "Already up to date — no new companies in cloud", {kKonkan, kSahyadri}},
      {"the other PC fetched a third",
       [&] {
         tally.openCompany(kPatil);
         fetchOnAnotherPc();
       },
       "1 new company added from cloud", {kKonkan, kPatil, kSahyadri}},
  };
  int fetched = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.before();
    snacks.clear();
    run(b->state.fetchFromCloudFlow());
    EXPECT_EQ(snacks, QStringList{QString::fromUtf8(step.says)});
    EXPECT_EQ(namesOnThisPc(), step.here);
    EXPECT_EQ(b->fetched, ++fetched);
    EXPECT_FALSE(b->state.cloudBusy());
  }
  // The cloud answered ws-1's list only: the rows are this workspace's.
  for (const Json& row : run(db.getAllCompanies())) EXPECT_EQ(json::string(row, "account_id"), u"ws-1"_s);
  EXPECT_TRUE(b->dialogs.opened.isEmpty());
}

TEST_F(CompanyFetchFixture, TheCloudListIsTheRequestingWorkspacesOwn) {
  selectWorkspace("ws-1");
  claimElsewhere(kPatil);  // ws-9's company: never in ws-1's list
  fetchOnAnotherPc();
  const QList<Json> listed = run(CompaniesApi::instance().listMyCompanies());
  QStringList names;
  for (const Json& c : listed) names << company_fetch::nameOf(c);
  EXPECT_EQ(names, (QStringList{kKonkan, kSahyadri}));
  // A viewer of ws-2 reads ws-2's list, which holds nothing.
  selectWorkspace("ws-2");
  EXPECT_TRUE(run(CompaniesApi::instance().listMyCompanies()).isEmpty());
}

TEST_F(CompanyFetchFixture, ACloudFailureIsOneSentenceAndTheCardIsFreeAgain) {
  selectWorkspace("ws-1");
  cloud.standin.queueFault(u"listMyCompanies"_s, {cloud_standin::Fault::Html502});
  auto b = button();
  run(b->state.fetchFromCloudFlow());
  ASSERT_EQ(snacks.size(), 1);
  EXPECT_TRUE(snacks[0].startsWith(u"! Couldn’t load companies from cloud. "_s)) << snacks[0].toStdString();
  EXPECT_EQ(b->fetched, 0);
  EXPECT_FALSE(b->state.cloudBusy());
  EXPECT_TRUE(b->state.cloudEnabled());
}

// ---- from Tally ------------------------------------------------------------------------

TEST_F(CompanyFetchFixture, OneCompanyHereAndOneClaimedShowsTheClaimedDialogAndNothingAfter) {
  selectWorkspace("ws-1");
  claimElsewhere(kPatil);
  tally.closeCompany(kKonkan);
  tally.closeCompany(kPatil);
  auto earlier = button();
  earlier->pick = [](NewCompaniesDialogState&) { return std::nullopt; };
  run(earlier->state.fetchFromTallyFlow());  // Sahyadri is on this PC now
  ASSERT_EQ(earlier->newNames, QStringList{kSahyadri});

  tally.openCompany(kPatil);
  snacks.clear();
  auto b = button();
  run(b->state.fetchFromTallyFlow());
  EXPECT_EQ(b->claimedHeading, u"Already connected elsewhere"_s);
  EXPECT_EQ(b->claimedNames, QStringList{kPatil});
  EXPECT_EQ(b->dialogs.opened.size(), 1) << "no new-companies dialog after the claimed one";
  EXPECT_TRUE(snacks.isEmpty()) << snacks.join(u" | "_s).toStdString();
  EXPECT_EQ(b->fetched, 1);
  // The refused company is stored on this PC all the same; the offer and this workspace's lists leave it out.
  EXPECT_TRUE(run(db.getCompanyByGuid(guidOf(kPatil))).has_value());
  EXPECT_EQ(namesOnThisPc(), QStringList{kSahyadri});
  EXPECT_FALSE(b->state.tallyBusy());
}

TEST_F(CompanyFetchFixture, OnlyCompaniesAlreadyHereSayNoNewCompaniesFound) {
  selectWorkspace("ws-1");
  auto first = button();
  first->pick = [](NewCompaniesDialogState&) { return std::nullopt; };
  run(first->state.fetchFromTallyFlow());
  snacks.clear();
  auto b = button();
  run(b->state.fetchFromTallyFlow());
  EXPECT_EQ(snacks, QStringList{u"No new companies found"_s});
  EXPECT_TRUE(b->dialogs.opened.isEmpty());
  EXPECT_EQ(b->fetched, 1);
}

TEST_F(CompanyFetchFixture, ThreeNewCompaniesOfferTheFirstAndFullSyncTakesTheRowChosenWhenPressed) {
  selectWorkspace("ws-1");
  auto b = button();
  QString firstChosen;
  b->pick = [&](NewCompaniesDialogState& d) -> std::optional<int> {
    firstChosen = d.chosenGuid();
    return 2;
  };
  run(b->state.fetchFromTallyFlow());
  EXPECT_EQ(b->newTitle, u"3 new companies found"_s);
  ASSERT_EQ(b->newNames.size(), 3);
  // Newest first, as the app database lists them; the first is chosen when the dialog opens.
  const QList<Json> rows = run(db.getAllCompanies());
  EXPECT_EQ(firstChosen, company_fetch::guidOf(rows.value(0)));
  EXPECT_EQ(fullSyncs, QStringList{company_fetch::guidOf(rows.value(2))});
  EXPECT_TRUE(snacks.isEmpty());
  EXPECT_FALSE(b->state.tallyBusy());
}

// The program's own full sync: the chosen company is selected everywhere, the run reported through the
// app's notices, and the owner told twice (selected, then synced).
TEST_F(CompanyFetchFixture, FullSyncRunsTheProgramsFullSyncOfTheChosenCompany) {
  selectWorkspace("ws-1");
  services->programFullSync = true;
  QStringList ranFor;
  company_selection::setEngine([] { return false; },
                               [&](std::function<void(double, QString)>) -> QCoro::Task<std::optional<QString>> {
                                 ranFor << run(SecureStorage::getSelectedCompanyGuid()).value_or(QString());
                                 co_return std::nullopt;
                               });
  QStringList notices;
  MessageHelper::instance().clear();
  cloud.clock.setAutoAdvance(false);  // each notice stays until the clock moves
  auto seen = QObject::connect(&MessageHelper::instance(), &MessageHelper::currentChanged, [&] {
    for (const auto& n : MessageHelper::instance().queue())
      if (!notices.contains(n.message)) notices << n.message;
  });
  auto b = button();
  b->pick = [](NewCompaniesDialogState& d) -> std::optional<int> {
    for (int i = 0; i < d.rowList().size(); ++i)
      if (d.rowList()[i].name == kKonkan) return i;
    return std::nullopt;
  };
  run(b->state.fetchFromTallyFlow());
  ASSERT_TRUE(waitUntil([&] { return notices.contains(u"Full sync complete"_s); }))
      << notices.join(u" | "_s).toStdString();
  EXPECT_EQ(ranFor, QStringList{guidOf(kKonkan)});
  EXPECT_EQ(notices, (QStringList{u"Syncing Konkan Mills…"_s, u"Full sync complete"_s}));
  EXPECT_EQ(b->fetched, 3);  // the fetch, then the selection and the end of the run
  QObject::disconnect(seen);
  MessageHelper::instance().clear();
  cloud.clock.setAutoAdvance(true);
  company_selection::setEngine({}, {});
}

TEST_F(CompanyFetchFixture, NoCompanyOpenInTallyIsOneSentenceAndNothingChanges) {
  selectWorkspace("ws-1");
  tally.closeAll();
  auto b = button();
  run(b->state.fetchFromTallyFlow());
  ASSERT_EQ(snacks.size(), 1);
  EXPECT_TRUE(snacks[0].startsWith(u"! Couldn’t fetch companies. "_s)) << snacks[0].toStdString();
  EXPECT_EQ(b->fetched, 0);
  EXPECT_TRUE(b->dialogs.opened.isEmpty());
  EXPECT_FALSE(b->state.tallyBusy());
  EXPECT_TRUE(b->state.tallyEnabled());
}

// While a fetch from Tally runs (here: its dialog is open) both cards are off and the cloud fetch does
// nothing.
TEST_F(CompanyFetchFixture, OneRunningFetchDisablesBothCards) {
  selectWorkspace("ws-1");
  auto b = button();
  bool checked = false;
  b->whileOpen = [&] {
    if (checked) return;
    checked = true;
    EXPECT_TRUE(b->state.tallyBusy());
    EXPECT_FALSE(b->state.tallyEnabled());
    EXPECT_FALSE(b->state.cloudEnabled());
    EXPECT_EQ(b->state.tallyTitle(), u"Fetching companies from Tally…"_s);
    const int before = cloud.standin.countFor("/v1/rpc/listMyCompanies");
    run(b->state.fetchFromCloudFlow());
    EXPECT_EQ(cloud.standin.countFor("/v1/rpc/listMyCompanies"), before);
    EXPECT_FALSE(b->state.cloudBusy());
  };
  b->pick = [](NewCompaniesDialogState&) { return std::nullopt; };
  run(b->state.fetchFromTallyFlow());
  EXPECT_TRUE(checked);
  EXPECT_EQ(b->state.tallyTitle(), u"Fetch Companies from Tally"_s);
}

// ---- who may fetch from Tally ------------------------------------------------------------

TEST_F(CompanyFetchFixture, AViewersTallyCardLocksOnceTheCheckAnswersAndAFetchIsRefusedBeforeTally) {
  selectWorkspace("ws-2");
  auto b = button();
  EXPECT_TRUE(b->state.canSync()) << "allowed until the check answers";
  EXPECT_EQ(b->state.tallySubtitle(), u"Pull companies from Tally Prime on this PC"_s);
  run(b->state.resolveAccess());
  EXPECT_TRUE(b->state.tallyLocked());
  EXPECT_FALSE(b->state.tallyEnabled());
  EXPECT_TRUE(b->state.cloudEnabled());
  const QString restriction = cloud.service->restrictionMessage(u"pull data from Tally"_s);
  EXPECT_TRUE(restriction.startsWith(u"You don’t have access to pull data from Tally in "_s)) << restriction.toStdString();
  EXPECT_EQ(b->state.tallySubtitle(), restriction);
  EXPECT_EQ(b->state.parts().tallyRestriction, restriction);

  // The builder's action stays callable; the fetch refuses itself before anything is read.
  b->state.parts().fetchFromTally();
  ASSERT_TRUE(waitUntil([&] { return !snacks.isEmpty(); }));
  EXPECT_EQ(snacks, QStringList{u"! "_s + restriction});
  EXPECT_EQ(tally.requestCount(), 0);
  EXPECT_EQ(b->fetched, 0);
}

TEST_F(CompanyFetchFixture, WithoutAWorkspaceTheCheckLocksTallyAndAFetchAsksForOne) {
  auto b = button();
  run(b->state.resolveAccess());
  EXPECT_FALSE(b->state.canSync());
  run(b->state.fetchFromTallyFlow());
  EXPECT_EQ(snacks, QStringList{u"! Choose a workspace first, then try again."_s});
  EXPECT_EQ(tally.requestCount(), 0);
}

TEST_F(CompanyFetchFixture, ClosingTheViewBeforeTheCheckAnswersChangesNothing) {
  auto answer = std::make_shared<Latch>();
  services->heldCheck = answer;
  const int& asked = services->checksAsked;
  const int& answered = services->checksAnswered;
  auto b = button();
  b->state.start();
  EXPECT_EQ(asked, 1);
  b->state.setShown(false);
  answer->fire();
  ASSERT_TRUE(waitUntil([&] { return answered == 1; }));
  EXPECT_TRUE(b->state.canSync());
  run(b->state.fetchFromTallyFlow());
  EXPECT_TRUE(snacks.isEmpty()) << "no notice from a view that is gone";
  EXPECT_TRUE(b->state.canSync());
  EXPECT_EQ(tally.requestCount(), 0);
}


// ---- the views -----------------------------------------------------------------------

// The brightness and text scale of one look, put back when it ends. The scale is kept in the test's own
// preferences, where the stand-ins' settings and the selected workspace live too.
using Look = scoped_look::ScopedLook;

// The button on a page of the app's background, 24 from the window's edges; `own` gives it a builder that
// shows what it is handed and runs the Tally action on a tap.
class CompanyFetchViewTest : public CompanyFetchFixture {
 protected:
  void SetUp() override { registerCompanyFetchServices(services); }
  // The fixture's cloud goes with the test: later tests get the program's own services back.
  void TearDown() override { registerCompanyFetchServices(CompanyFetchServices::defaults()); }

  QUrl page(bool own) {
    QFile f(dir.filePath(own ? u"OwnPage.qml"_s : u"Page.qml"_s));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("import QtQuick\nimport Velmora\nimport Velmora.CompanyFetch\n"
            "Rectangle {\n  id: page\n  color: AppColors.background\n"
            "  CompanyFetch {\n    id: fetch\n    objectName: \"fetchUnderTest\"\n"
            "    x: 24; y: 24; width: page.width - 48\n");
    if (own)
      f.write("    builder: Component {\n      Rectangle {\n        objectName: \"ownLook\"\n"
              "        property var parts\n        implicitHeight: 40\n        color: \"transparent\"\n"
              "        VText { objectName: \"ownLookText\"; text: parts ? (parts.tallyBusy + \"|\" + (parts.tallyRestriction === "
              "null ? \"open\" : parts.tallyRestriction)) : \"\" }\n"
              "        MouseArea { anchors.fill: parent; onClicked: parent.parts.fetchFromTally() }\n      }\n    }\n");
    f.write("  }\n}\n");
    f.close();
    return QUrl::fromLocalFile(f.fileName());
  }
  std::unique_ptr<QmlHarness> open(QSize size, bool own = false) {
    auto h = std::make_unique<QmlHarness>();
    h->stepAnimations();
    EXPECT_NE(h->load(page(own), {}, size), nullptr);
    h->settle(100);
    return h;
  }
  static QQuickItem* item(QmlHarness& h, const QString& name) {
    return itemsNamed(h.window()->contentItem(), name).value(0);
  }
  static CompanyFetchButtonState* stateOf(QmlHarness& h) {
    return item(h, u"fetchUnderTest"_s)->property("screenState").value<CompanyFetchButtonState*>();
  }
  QTemporaryDir dir;
};

TEST_F(CompanyFetchViewTest, At767TheCardsStackAndAt768TheyStandSideBySide) {
  selectWorkspace("ws-1");
  for (const int width : {767, 768}) {
    SCOPED_TRACE(width);
    auto h = open(QSize(width + 48, 400));
    QQuickItem* tally = item(*h, u"companyFetchTallyCard"_s);
    QQuickItem* cloudCard = item(*h, u"companyFetchCloudCard"_s);
    ASSERT_TRUE(tally && cloudCard);
    const QRectF t = sceneRect(tally);
    const QRectF c = sceneRect(cloudCard);
    if (width == 767) {
      EXPECT_EQ(t.width(), 767);
      EXPECT_EQ(c.width(), 767);
      EXPECT_EQ(c.top(), t.bottom() + 12);
      EXPECT_EQ(c.left(), t.left());
    } else {
      EXPECT_EQ(t.width(), (768 - 12) / 2.0);
      EXPECT_EQ(c.width(), t.width());
      EXPECT_EQ(c.left(), t.right() + 12);
      EXPECT_EQ(c.top(), t.top());
      EXPECT_EQ(c.height(), t.height());
    }
    EXPECT_EQ(textNamed(tally, u"companyFetchTallyCardTitle"_s), u"Fetch Companies from Tally"_s);
    EXPECT_EQ(textNamed(cloudCard, u"companyFetchCloudCardSubtitle"_s), u"Load companies from your cloud workspace"_s);
  }
}

// A viewer's Tally card turns grey with the restriction once the access check answers; a tap on it does
// nothing, the cloud card still fetches.
TEST_F(CompanyFetchViewTest, AViewersTallyCardIsLockedWithTheRestrictionText) {
  selectWorkspace("ws-2");
  auto h = open(QSize(1000, 400));
  CompanyFetchButtonState* state = stateOf(*h);
  ASSERT_TRUE(waitUntil([&] { return state->tallyLocked(); }));
  h->settle(50);
  QQuickItem* tallyCard = item(*h, u"companyFetchTallyCard"_s);
  EXPECT_EQ(textNamed(tallyCard, u"companyFetchTallyCardSubtitle"_s),
            cloud.service->restrictionMessage(u"pull data from Tally"_s));
  EXPECT_EQ(item(*h, u"companyFetchTallyCardTrailing"_s)->property("name").toString(), u"lock"_s);
  EXPECT_EQ(item(*h, u"companyFetchTallyCardIcon"_s)->property("name").toString(), u"lock"_s);
  tapItem(tallyCard);
  // 100 ms of the wall clock for a request that must not be made: a stepped settle ends once nothing moves.
  h->settleUntil([&] { return !snacks.isEmpty() || tally.requestCount() != 0; }, 100);
  EXPECT_TRUE(snacks.isEmpty());
  EXPECT_EQ(tally.requestCount(), 0);
  tapItem(item(*h, u"companyFetchCloudCard"_s));
  ASSERT_TRUE(waitUntil([&] { return !snacks.isEmpty(); }));
  EXPECT_EQ(snacks, QStringList{u"No companies found in this workspace"_s});
  h->savePng(u"company_fetch_locked_1000"_s);
}

TEST_F(CompanyFetchViewTest, WhileTheDemoViewerIsSignedInNothingIsDrawn) {
  selectWorkspace("ws-1");
  DemoViewer::setSignedIn(true);
  auto h = open(QSize(1000, 400));
  QQuickItem* button = item(*h, u"fetchUnderTest"_s);
  EXPECT_FALSE(button->isVisible());
  EXPECT_EQ(button->implicitHeight(), 0);
  EXPECT_FALSE(visibleNamed(h->window()->contentItem(), u"companyFetchTallyCardTitle"_s));
  DemoViewer::setSignedIn(false);
  h->settle(50);
  EXPECT_TRUE(button->isVisible());
  EXPECT_GT(button->implicitHeight(), 0);
}

// With a builder the owner's look stands in for the cards; the Tally action stays callable with the
// restriction set, and the fetch refuses itself.
TEST_F(CompanyFetchViewTest, ABuilderGetsThePartsInsteadOfTheCards) {
  selectWorkspace("ws-2");
  auto h = open(QSize(1000, 300), true);
  EXPECT_FALSE(visibleNamed(h->window()->contentItem(), u"companyFetchTallyCard"_s));
  const QString restriction = cloud.service->restrictionMessage(u"pull data from Tally"_s);
  ASSERT_TRUE(waitUntil([&] { return textNamed(h->window()->contentItem(), u"ownLookText"_s) == u"false|"_s + restriction; }))
      << textNamed(h->window()->contentItem(), u"ownLookText"_s).toStdString();
  tapItem(item(*h, u"ownLook"_s));
  ASSERT_TRUE(waitUntil([&] { return !snacks.isEmpty(); }));
  EXPECT_EQ(snacks, QStringList{u"! "_s + restriction});
  EXPECT_EQ(tally.requestCount(), 0);
}

// The fetch from Tally through the views: the dialog lists the three, a tap chooses the third and "Full
// Sync" starts that one's sync; both cards are off until the dialog has closed.
TEST_F(CompanyFetchViewTest, TheNewCompaniesDialogSyncsTheRowTapped) {
  selectWorkspace("ws-1");
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    Look look(dark, 1.0);
    // Each look is a fresh PC, where the three are new.
    testing_support::TempHome home;
    DatabaseHelper fresh{DatabaseHelper::Options{home.path(), QString()}};
    DatabaseHelper::setInstance(&fresh);
    auto h = open(QSize(1000, 640));
    QQuickItem* content = h->window()->contentItem();
    CompanyFetchButtonState* state = stateOf(*h);
    tapItem(item(*h, u"companyFetchTallyCard"_s));
    ASSERT_TRUE(waitUntil([&] { return itemsNamed(content, u"newCompanyRow"_s).size() == 3; }))
        << snacks.join(u" | "_s).toStdString() << " busy " << state->tallyBusy() << " rows " << itemsNamed(content, u"newCompanyRow"_s).size() << " dialog " << itemsNamed(content, u"newCompaniesTitle"_s).size();
    h->settle(300);
    EXPECT_FALSE(state->tallyEnabled());
    EXPECT_FALSE(state->cloudEnabled());
    EXPECT_EQ(textNamed(content, u"newCompaniesTitle"_s), u"3 new companies found"_s);
    QList<QQuickItem*> rows = itemsNamed(content, u"newCompanyRow"_s);
    std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return sceneRect(a).top() < sceneRect(b).top(); });
    const QList<Json> listed = run(fresh.getAllCompanies());
    EXPECT_EQ(textNamed(rows.value(0), u"newCompanyName"_s), company_fetch::nameOf(listed.value(0)));
    tapItem(rows.value(2));
    h->settle(300);
    h->savePng(dark ? u"company_fetch_new_companies_dark_1000"_s : u"company_fetch_new_companies_light_1000"_s);
    const text_contrast::Report seen = text_contrast::measure(h->window());
    EXPECT_TRUE(seen.faults.empty()) << seen.describe().join('\n').toStdString();
    const QString third = company_fetch::guidOf(listed.value(2));
    EXPECT_EQ(rows.value(2)->property("rowKey").toString().section(u':', 1), third);
    tapItem(item(*h, u"newCompaniesFullSync"_s));
    ASSERT_TRUE(waitUntil([&] { return !fullSyncs.isEmpty(); }));
    EXPECT_EQ(fullSyncs, QStringList{third});
    ASSERT_TRUE(waitUntil([&] { return !state->tallyBusy(); }));
    EXPECT_TRUE(state->cloudEnabled());
    fullSyncs.clear();
    h.reset();
    run(fresh.close());
    DatabaseHelper::setInstance(&db);
  }
}

// The default cards in every look, and inside the phone's no-company card.
TEST_F(CompanyFetchViewTest, CardsInEveryLook) {
  selectWorkspace("ws-1");
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const int width : {1000, 1440}) {
        const QString tag = u"%1_%2%3"_s.arg(dark ? u"dark"_s : u"light"_s).arg(width).arg(scale > 1 ? u"_x1.3"_s : QString());
        SCOPED_TRACE(tag.toStdString());
        Look look(dark, scale);
        auto h = open(QSize(width, 260));
        ASSERT_TRUE(h->settleLayout());
        h->settle(250);
        for (const char* name : {"companyFetchTallyCard", "companyFetchCloudCard"}) {
          QQuickItem* card = item(*h, QString::fromLatin1(name));
          EXPECT_TRUE(QRectF(0, 0, width, 260).contains(sceneRect(card))) << name;
          for (const char* part : {"Title", "Subtitle"}) {
            QQuickItem* text = item(*h, QString::fromLatin1(name) + QString::fromLatin1(part));
            EXPECT_TRUE(sceneRect(card).contains(sceneRect(text))) << name << part;
            EXPECT_FALSE(text->property("truncated").toBool()) << name << part;
          }
        }
        h->savePng(u"company_fetch_cards_"_s + tag);
        const text_contrast::Report seen = text_contrast::measure(h->window());
        EXPECT_GE(seen.measured, 6);
        EXPECT_TRUE(seen.faults.empty()) << seen.describe().join('\n').toStdString();
      }
}

TEST_F(CompanyFetchViewTest, InsideThePhonesNoCompanyCard) {
  selectWorkspace("ws-1");
  QFile f(dir.filePath(u"Phone.qml"_s));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("import QtQuick\nimport Velmora\nimport Velmora.Shell\n"
          "Rectangle {\n  color: AppColors.background\n"
          "  NoCompanyMobile { anchors.fill: parent; title: \"Dashboard\" }\n}\n");
  f.close();
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3}) {
      const QString tag = u"%1_390%2"_s.arg(dark ? u"dark"_s : u"light"_s).arg(scale > 1 ? u"_x1.3"_s : QString());
      SCOPED_TRACE(tag.toStdString());
      Look look(dark, scale);
      QmlHarness h;
      h.stepAnimations();
      ASSERT_NE(h.load(QUrl::fromLocalFile(f.fileName()), {}, QSize(390, 844)), nullptr);
      ASSERT_TRUE(h.settleLayout());
      h.settle(250);
      QQuickItem* content = h.window()->contentItem();
      QQuickItem* tally = itemsNamed(content, u"companyFetchTallyCard"_s).value(0);
      QQuickItem* cloudCard = itemsNamed(content, u"companyFetchCloudCard"_s).value(0);
      ASSERT_TRUE(tally && cloudCard);
      EXPECT_GT(sceneRect(cloudCard).top(), sceneRect(tally).bottom()) << "stacked on a phone";
      QQuickItem* sample = itemsNamed(content, u"showSampleBooksButton"_s).value(0);
      EXPECT_GT(sceneRect(sample).top(), sceneRect(cloudCard).bottom());
      h.savePng(u"company_fetch_phone_nocompany_"_s + tag);
      const text_contrast::Report seen = text_contrast::measure(h.window());
      EXPECT_TRUE(seen.faults.empty()) << seen.describe().join('\n').toStdString();
    }
}

// ---- texts -------------------------------------------------------------------------------

TEST(CompanyFetchTextsTest, CloudOutcomesAndTheDialogsTitle) {
  EXPECT_EQ(company_fetch::cloudOutcome(0, 0), u"No companies found in this workspace"_s);
  EXPECT_EQ(company_fetch::cloudOutcome(0, 4), u"Already up to date — no new companies in cloud"_s);
  EXPECT_EQ(company_fetch::cloudOutcome(1, 4), u"1 new company added from cloud"_s);
  EXPECT_EQ(company_fetch::cloudOutcome(12, 12), u"12 new companies added from cloud"_s);
  EXPECT_EQ(company_fetch::newCompaniesTitle(1), u"1 new company found"_s);
  EXPECT_EQ(company_fetch::newCompaniesTitle(3), u"3 new companies found"_s);
  EXPECT_FALSE(company_fetch::sideBySide(767));
  EXPECT_TRUE(company_fetch::sideBySide(768));
}

TEST(CompanyFetchTextsTest, NewCompaniesLeaveOutKnownGuidsAndClaimedNames) {
  const QList<Json> after = {Json{{"company_guid", "g3"}, {"company_name", "C"}},
                             Json{{"company_guid", "g2"}, {"company_name", "B"}},
                             Json{{"company_name", "No guid"}},
                             Json{{"company_guid", "g1"}, {"company_name", "A"}}};
  const QList<Json> fresh = company_fetch::newCompanies({u"g1"_s}, after, {u"B"_s});
  QStringList names;
  for (const Json& r : fresh) names << company_fetch::nameOf(r);
  EXPECT_EQ(names, (QStringList{u"C"_s, u"No guid"_s}));
  // A row without a GUID counts as the empty GUID: once one is known, it is no longer new.
  EXPECT_EQ(company_fetch::newCompanies({u""_s}, after, {}).size(), 3);
}

TEST(NewCompaniesDialogStateTest, TheFirstRowIsChosenNamesAndAddressesFallBack) {
  NewCompaniesDialogState s;
  s.setCompanies({Json{{"company_name", "First"}, {"address", "Shop 4, Laxmi Market\r\n  Tilak Road \n\nPune"}},
                  Json{{"company_guid", "g2"}, {"company_name", nullptr}},
                  Json{{"company_guid", "g3"}, {"company_name", "Third"}}});
  ASSERT_EQ(s.rowList().size(), 3);
  EXPECT_EQ(s.title(), u"3 new companies found"_s);
  EXPECT_EQ(s.rowList()[0].address, u"Shop 4, Laxmi Market, Tilak Road, Pune"_s);
  EXPECT_EQ(s.rowList()[1].name, u"Unnamed"_s);
  EXPECT_TRUE(s.rowList()[0].chosen);
  // The first row has no GUID: nothing can be synced until another row is chosen.
  EXPECT_EQ(s.chosenGuid(), QString());
  EXPECT_FALSE(s.canSync());
  s.choose(s.rowList()[2].key);
  EXPECT_EQ(s.chosenGuid(), u"g3"_s);
  EXPECT_TRUE(s.canSync());
  EXPECT_FALSE(s.rowList()[0].chosen);
  s.choose(u"no such row"_s);
  EXPECT_EQ(s.chosenGuid(), u"g3"_s);
}

}  // namespace company_fetch_test
