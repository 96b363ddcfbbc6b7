// The wizard's choose-company and company-type steps against the stand-ins: Tally serving three open
// companies, the cloud (workspaces and the PostgreSQL ingest) where another workspace holds one of them, the
// app database in a temporary home. What each step lists, says and stores, what it leaves to the next step,
// and the pages as drawn in windows 1000 and 1440 wide at text scale 1.0 and 1.3.
#include "tests/support/test_support.h"
#include "tests/support/animations_done.h"
#include "app_state/app_state.h"
#include "database/database_helper.h"
#include "platform/secure_store.h"
#include "kits/company/company_views.h"
#include "kits/base/navigator.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "screens/onboarding/onboarding_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "screens/onboarding/company_steps/onb_choose_company_step.h"
#include "screens/onboarding/company_steps/onb_start_with_step.h"
#include "screens/onboarding/onboarding_flow.h"
#include "screens/onboarding/onboarding_screens.h"
#include "services/api/user_messages.h"
#include "services/sync/background_sync_service.h"
#include "services/sync/company_type_resolver.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/tally/tally_standin.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_fit.h"
#include "tests/support/qt_print.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/tally_and_pg_cloud.h"
#include "utils/app_config.h"
#include "utils/secure_storage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace company_steps_test {

using namespace Qt::StringLiterals;
using testing_support::run;

// The program's company-step calls over the test's workspace service; a test may stand in for the start of
// the full sync (`startFull`) or make storing the company type fail.
class ScriptedCompanySteps : public OnbCompanyStepServices {
 public:
  using OnbCompanyStepServices::OnbCompanyStepServices;
  std::function<void(QString guid, QString name)> startFull;
  bool saveTypeFails = false;

  void startFullSync(QString guid, QString name) override {
    if (startFull) return startFull(std::move(guid), std::move(name));
    OnbCompanyStepServices::startFullSync(std::move(guid), std::move(name));
  }
  QCoro::Task<void> saveCompanyType(QString typeId, std::optional<QString> companyGuid) override {
    if (saveTypeFails) throw VelmoraError(u"The settings could not be saved."_s);
    co_await OnbCompanyStepServices::saveCompanyType(std::move(typeId), std::move(companyGuid));
  }
};

// The stand-ins of one test: Tally with three open companies, the cloud on PostgreSQL where workspace ws-9
// (ravi@patil.in) already connected Patil Exports, and owner@example.com signed in, an owner of ws-1 and a
// viewer of ws-2.
class CompanyStepsFixture : public ::testing::Test, public TallyAndPgCloud {
 protected:
  CompanyStepsFixture() : TallyAndPgCloud(31) {
    claimElsewhere(kPatil);
    services = std::make_shared<ScriptedCompanySteps>(*cloud.service);
  }
  // The step's state over the flow, as the view makes it, with the claimed dialog answered by script.
  struct Step {
    OnboardingFlowState flow;
    ScriptedDialogs dialogs;
    OnbChooseCompanyStepState state;
    // What the claimed dialog was given, as its own state read it: heading and names.
    QString claimedHeading;
    QStringList claimedNames;
  };
  std::unique_ptr<Step> chooseCompany() {
    auto s = std::make_unique<Step>();
    Step* step = s.get();
    step->flow.open(u"chooseCompany"_s);
    step->state.setFlow(&step->flow);
    step->state.setServices(services);
    step->state.setDialogs(&step->dialogs);
    step->dialogs.answerDialog = [step](const ModalRequest& request) {
      CompanyClaimedDialogState seen;
      QObject view;
      view.setProperty("dialogState", QVariant::fromValue<QObject*>(&seen));
      if (request.prepare) request.prepare(&view);
      step->claimedHeading = seen.heading();
      for (const auto& row : seen.rowList()) step->claimedNames << row.name;
      return std::optional<QVariant>(QVariant());
    };
    step->state.setShown(true);
    return s;
  }
  static QStringList names(const OnbChooseCompanyStepState& s) {
    QStringList out;
    for (const auto& r : s.rowList()) out << r.name;
    return out;
  }

  std::shared_ptr<ScriptedCompanySteps> services;
};

TEST_F(CompanyStepsFixture, ThreeOpenCompaniesOneHeldElsewhereGiveTwoRowsAndTheClaimedDialog) {
  selectWorkspace("ws-1");
  auto step = chooseCompany();
  run(step->state.fetch(true));
  EXPECT_EQ(step->state.gate(), choose_company::Gate::Ok);
  EXPECT_EQ(step->state.bodyMode(), OnbChooseCompanyStepState::Body::Rows);
  const QStringList listed = names(step->state);
  EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()), (QSet<QString>{kSahyadri, kKonkan}));
  EXPECT_EQ(step->claimedHeading, u"Already connected elsewhere"_s);
  EXPECT_EQ(step->claimedNames, QStringList{kPatil});
  EXPECT_TRUE(step->state.banner().isEmpty());
  // The first listed row is marked (nothing stored yet), so "Continue" is live; the cloud holds the two for ws-1.
  EXPECT_TRUE(step->state.continueEnabled());
  EXPECT_EQ(QString::fromStdString(store->holderOf(guidOf(kKonkan).toStdString())), u"ws-1"_s);
  EXPECT_EQ(QString::fromStdString(store->holderOf(guidOf(kPatil).toStdString())), u"ws-9"_s);
  // The rows were saved in the app database, the claimed one too; it is left off the list, and off every list
  // of this workspace's companies.
  EXPECT_TRUE(run(db.getCompanyByGuid(guidOf(kPatil))).has_value());
  const QList<Json> ours = run(db.getAllCompanies());
  EXPECT_EQ(ours.size(), 2);
  for (const Json& row : ours) EXPECT_NE(json::textOf(row, "company_guid"), guidOf(kPatil));
}

TEST_F(CompanyStepsFixture, NoCompanyOpenInTallyGivesTheFailedEmptyState) {
  selectWorkspace("ws-1");
  tally.closeAll();
  auto step = chooseCompany();
  run(step->state.fetch(true));
  EXPECT_EQ(step->state.gate(), choose_company::Gate::Failed);
  EXPECT_EQ(step->state.bodyMode(), OnbChooseCompanyStepState::Body::Empty);
  EXPECT_EQ(step->state.emptyHeading(), u"Couldn’t get the company list just now."_s);
  ASSERT_TRUE(step->state.error());
  EXPECT_EQ(step->state.emptyLine(),
            *step->state.error() + u" Press Refresh to try again, or Skip for now and pick the company later."_s);
  EXPECT_TRUE(step->state.onlyPrimary());
  EXPECT_EQ(step->state.primaryLabel(), u"Skip for now"_s);
  EXPECT_TRUE(step->state.refreshEnabled());
  EXPECT_TRUE(step->dialogs.opened.isEmpty());

  // Opening the companies in Tally and refreshing lists them; the error goes.
  tally.openCompany(kSahyadri);
  run(step->state.fetch(false));
  EXPECT_EQ(step->state.gate(), choose_company::Gate::Ok);
  EXPECT_EQ(names(step->state), QStringList{kSahyadri});
  EXPECT_FALSE(step->state.error());
}

TEST_F(CompanyStepsFixture, AViewerCanFinishSetupWithoutPullingData) {
  selectWorkspace("ws-2");
  auto step = chooseCompany();
  run(step->state.fetch(true));
  EXPECT_EQ(step->state.gate(), choose_company::Gate::NoAccess);
  EXPECT_EQ(step->state.title(), u"You can finish setup — someone else pulls the data."_s);
  EXPECT_TRUE(step->state.subtitle().startsWith(u"You don’t have access to fetch companies from Tally in "_s));
  EXPECT_TRUE(step->state.subtitle().endsWith(u"Ask an owner or admin of this workspace to run the first sync on the Tally PC."_s));
  EXPECT_EQ(step->state.bodyMode(), OnbChooseCompanyStepState::Body::Empty);
  EXPECT_EQ(step->state.emptyHeading(), u"No companies to show yet."_s);
  EXPECT_EQ(step->state.primaryLabel(), u"Continue setup"_s);
  EXPECT_FALSE(step->state.refreshEnabled());
  EXPECT_EQ(step->state.refreshTooltip(), u"Someone with sync access has to pull these from Tally"_s);
  EXPECT_EQ(tally.requestCount(), 0);  // nothing was asked of Tally
  int started = 0;
  services->startFull = [&](QString, QString) { ++started; };
  step->state.setServices(services);
  run(step->state.skipFlow());
  EXPECT_EQ(step->flow.currentStep(), OnbStep::StartWith);
  EXPECT_EQ(started, 0);
}

TEST_F(CompanyStepsFixture, ContinueStoresTheCompanyAndStartsNoSecondSyncWhileOneRuns) {
  selectWorkspace("ws-1");
  QStringList started;
  services->startFull = [&](QString, QString name) { started << name; };
  for (const bool running : {true, false}) {
    SCOPED_TRACE(running ? "a sync runs" : "none runs");
    started.clear();
    if (running) BackgroundSyncService::instance().reportExternalStart(u"Earlier Co"_s, u"g-earlier"_s);
    auto step = chooseCompany();
    run(step->state.fetch(true));
    const QList<QVariantMap> listed = step->state.companies();
    const auto konkan = std::find_if(listed.begin(), listed.end(), [](const QVariantMap& r) {
      return r.value(u"company_name"_s).toString() == kKonkan;
    });
    ASSERT_NE(konkan, listed.end());
    run(step->state.selectFlow(*konkan));
    ASSERT_EQ(step->state.selectedRow().value_or(QVariantMap()).value(u"company_name"_s).toString(), kKonkan);
    AppState::setSelectedCompany(std::nullopt);
    run(step->state.continueFlow(*step->state.selectedRow()));
    EXPECT_EQ(run(SecureStorage::getSelectedCompanyGuid()), guidOf(kKonkan));
    // Selected in every home: the app's selection (the top bar's chip, the links) and the app database's mark.
    ASSERT_TRUE(AppState::selectedCompany());
    EXPECT_EQ(AppState::selectedCompany()->companyGuid, guidOf(kKonkan));
    const std::optional<Json> marked = run(db.getSelectedCompanyByGuid());
    ASSERT_TRUE(marked);
    EXPECT_EQ(json::textOf(*marked, "is_selected"), u"1"_s);
    EXPECT_EQ(step->flow.chosenCompanyMap().value(u"company_guid"_s).toString(), guidOf(kKonkan));
    EXPECT_EQ(step->flow.currentStep(), OnbStep::StartWith);
    EXPECT_EQ(started, running ? QStringList() : QStringList{kKonkan});
    if (running) BackgroundSyncService::instance().reportExternalEnd();
    BackgroundSyncService::instance().acknowledge();
  }
}

TEST(ChooseCompanyRowsTest, GstinLocationAndNameColumns) {
  struct Case {
    QVariantMap row;
    const char* gstin;
    const char* location;
    const char* name;
  } const cases[] = {
      {{{u"gsttin"_s, u"27AAACS1234A1Z5"_s}, {u"gstin"_s, u"other"_s}, {u"city"_s, u" Pune "_s}, {u"state"_s, u"  "_s},
        {u"company_name"_s, u"A"_s}},
       "27AAACS1234A1Z5", "Pune", "A"},
      {{{u"gstin"_s, u"29AAB"_s}, {u"state"_s, u"Goa"_s}}, "29AAB", "Goa", "Unnamed company"},
      {{{u"gsttin"_s, QVariant()}, {u"gstin"_s, u"x"_s}, {u"city"_s, u"Nashik"_s}, {u"state"_s, u"Maharashtra"_s}},
       "—", "Nashik, Maharashtra", "Unnamed company"},
      {{{u"gsttin"_s, u""_s}}, "—", "—", "Unnamed company"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(choose_company::gstin(c.row), QString::fromUtf8(c.gstin));
    EXPECT_EQ(choose_company::location(c.row), QString::fromUtf8(c.location));
    EXPECT_EQ(choose_company::name(c.row), QString::fromUtf8(c.name));
  }
}

// ---- start-with -----------------------------------------------------------

// A wizard whose finish is only counted: nothing is marked and no shell opens.
class CountedFinish : public OnboardingServices {
 public:
  explicit CountedFinish(int& finished) : finished_(finished) {}
  QCoro::Task<void> markComplete() override {
    ++finished_;
    co_return;
  }
  void openShell() override {}

 private:
  int& finished_;
};

class StartWithTest : public CompanyStepsFixture {
 protected:
  struct Step {
    OnboardingFlowState flow;
    OnbStartWithStepState state;
    int finished = 0;
  };
  std::unique_ptr<Step> startWith(std::optional<QVariantMap> chosen) {
    auto s = std::make_unique<Step>();
    Step* step = s.get();
    step->flow.setServices(std::make_shared<CountedFinish>(step->finished));
    step->flow.open(u"startWith"_s);
    step->flow.setChosenCompany(chosen);
    step->state.setFlow(&step->flow);
    step->state.setServices(services);
    return s;
  }
  QVariantMap konkanRow() const { return {{u"company_guid"_s, guidOf(kKonkan)}, {u"company_name"_s, kKonkan}}; }
};

TEST_F(StartWithTest, TheCompanysOwnStoredTypeIsTickedAndTheGeneralKeyAloneTicksNothing) {
  const QString guid = guidOf(kKonkan);
  run(SecureStorage::saveCompanyType(company_types::id(CompanyType::trading), std::nullopt));  // the general key
  {
    auto step = startWith(konkanRow());
    step->state.setShown(true);
    run(step->state.restore());
    EXPECT_EQ(step->state.chosen(), std::nullopt);
    EXPECT_FALSE(step->state.continueEnabled());
  }
  cloud.prefs.setValue(u"company_type_"_s + guid, company_types::id(CompanyType::services));
  {
    auto step = startWith(konkanRow());
    step->state.setShown(true);
    run(step->state.restore());
    EXPECT_EQ(step->state.chosen(), CompanyType::services);
  }
  // Without a chosen company the general key is read.
  auto step = startWith(std::nullopt);
  step->state.setShown(true);
  run(step->state.restore());
  EXPECT_EQ(step->state.chosen(), CompanyType::trading);
}

TEST_F(StartWithTest, WithNoWorkspaceSelectedAndTwoListedTheWizardReturnsToTheWorkspaceStep) {
  ASSERT_FALSE(cloud.service->selectedAccount());
  int started = 0;
  services->startFull = [&](QString, QString) { ++started; };
  auto step = startWith(konkanRow());
  step->state.setShown(true);
  step->state.tick(company_types::id(CompanyType::manufacturing));
  run(step->state.continueFlow());
  EXPECT_EQ(step->flow.currentStep(), OnbStep::Workspace);
  EXPECT_EQ(step->flow.companyType(), CompanyType::manufacturing);
  EXPECT_EQ(run(SecureStorage::getCompanyType(guidOf(kKonkan))), company_types::id(CompanyType::manufacturing));
  EXPECT_FALSE(step->state.busy());
  EXPECT_EQ(step->finished, 0);
  EXPECT_EQ(started, 0);
}

TEST_F(StartWithTest, WithAWorkspaceSelectedContinueStartsTheSyncAndFinishes) {
  selectWorkspace("ws-1");
  QStringList started;
  services->startFull = [&](QString guid, QString name) { started << guid + u" "_s + name; };
  auto step = startWith(QVariantMap{{u"company_guid"_s, u"g-7"_s}});  // a row without a name
  step->state.setShown(true);
  step->state.tick(company_types::id(CompanyType::trading));
  run(step->state.continueFlow());
  EXPECT_EQ(started, QStringList{u"g-7 your company"_s});
  EXPECT_EQ(step->finished, 1);
  EXPECT_TRUE(step->state.busy());  // busy stays while the wizard hands over
}

// Choosing the company starts its first full sync; when that sync has ended before the user finishes,
// finishing does not start a second one of the books just synced.
TEST_F(StartWithTest, FinishingAfterTheChosenCompanysSyncEndedStartsNoSecondSync) {
  selectWorkspace("ws-1");
  QStringList started;
  services->startFull = [&](QString guid, QString) { started << guid; };
  auto choose = chooseCompany();
  run(choose->state.fetch(true));
  const QList<QVariantMap> listed = choose->state.companies();
  const auto konkan = std::find_if(listed.begin(), listed.end(), [](const QVariantMap& r) {
    return r.value(u"company_name"_s).toString() == kKonkan;
  });
  ASSERT_NE(konkan, listed.end());
  run(choose->state.continueFlow(*konkan));
  ASSERT_EQ(started, QStringList{guidOf(kKonkan)});
  ASSERT_EQ(choose->flow.currentStep(), OnbStep::StartWith);
  ASSERT_FALSE(services->syncRunning());  // the first sync is over

  int finished = 0;
  choose->flow.setServices(std::make_shared<CountedFinish>(finished));
  OnbStartWithStepState startWith;
  startWith.setFlow(&choose->flow);
  startWith.setServices(services);
  startWith.setShown(true);
  startWith.tick(company_types::id(CompanyType::trading));
  run(startWith.continueFlow());
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(started, QStringList{guidOf(kKonkan)});
}

TEST_F(StartWithTest, AFailureWhileStoringShowsTheFinishSetupSentenceAndClearsBusy) {
  services->saveTypeFails = true;
  auto step = startWith(konkanRow());
  step->state.setShown(true);
  step->state.tick(company_types::id(CompanyType::services));
  run(step->state.continueFlow());
  const VelmoraError thrown(u"The settings could not be saved."_s);
  EXPECT_EQ(step->state.snackText(), UserMessages::friendly(&thrown, u"finish setup"_s));
  EXPECT_TRUE(step->state.snackText().startsWith(u"Couldn’t finish setup. "_s));
  EXPECT_FALSE(step->state.busy());
  EXPECT_EQ(step->finished, 0);
}

// ---- the pages ---------------------------------------------------------------

class CompanyStepPagesTest : public CompanyStepsFixture {
 protected:
  void SetUp() override {
    registerOnboardingScreens();
    registerOnboardingCompanySteps(services);
    ScreenRegistry::registerPlaceholder(ScreenIds::appShell, u"Home"_s);
    ScreenRegistry::registerPlaceholder(ScreenIds::login, u"Sign in"_s);
  }
  void TearDown() override {
    registerOnboardingCompanySteps();
    run(FontScaleNotifier::instance().setScale(1.0));
  }
  // The text scale of one look, kept in the test's own preferences (the stand-ins' settings live there too).
  void useScale(double scale) { run(FontScaleNotifier::instance().setScale(scale)); }
  // The pages' entrances and fades run on stepped animation time unless `wallClock`: a settle waits for
  // their ends, not for the wall time they take.
  std::unique_ptr<QmlHarness> open(QSize size, const QString& step, bool wallClock = false) {
    auto h = std::make_unique<QmlHarness>();
    if (!wallClock) h->stepAnimations();
    EXPECT_NE(h->load(QUrl(u"qrc:/Velmora/Main.qml"_s)), nullptr);
    h->window()->resize(size);
    h->window()->show();
    Navigator::instance().replaceAll(ScreenIds::onboardingFlow, {{u"step"_s, step}});
    animations_done::settle(*h);
    return h;
  }
  static bool waitFor(QmlHarness& h, const std::function<bool()>& done, int ms = 15000) {
    if (!testing_support::pumpUntil(done, std::chrono::milliseconds(ms))) return false;
    animations_done::settle(h);
    return true;
  }
  static QString suffix(QSize size, double scale) {
    return u"%1%2"_s.arg(size.width()).arg(scale > 1 ? u"_x1.3"_s : QString());
  }
  static const std::vector<std::pair<QSize, double>>& looks() {
    static const std::vector<std::pair<QSize, double>> all = {
        {QSize(1000, 720), 1.0}, {QSize(1000, 720), 1.3}, {QSize(1440, 900), 1.0}, {QSize(1440, 900), 1.3},
        {QSize(390, 844), 1.0},  {QSize(390, 844), 1.3}};
    return all;
  }
};

TEST_F(CompanyStepPagesTest, ChooseCompanyWithRowsEmptyAndWithoutAccess) {
  struct Case {
    const char* name;
    const char* workspace;
    bool tallyOpen;
    const char* expectTitle;
  } const cases[] = {
      // In this order: the app database is empty until the first case that syncs.
      {"empty", "ws-1", false, "Pick the company to sync first."},
      {"noaccess", "ws-2", true, "You can finish setup — someone else pulls the data."},
      {"rows", "ws-1", true, "Pick the company to sync first."},
  };
  for (const auto& c : cases) {
    selectWorkspace(c.workspace);
    if (c.tallyOpen)
      for (const QString& n : {kSahyadri, kKonkan, kPatil}) tally.openCompany(n);
    else
      tally.closeAll();
    for (const auto& [size, scale] : looks()) {
      SCOPED_TRACE(std::string(c.name) + " " + suffix(size, scale).toStdString());
      useScale(scale);
      // The rail's ticks are drawn through layers that the software renderer paints as the frames come: under
      // the claimed dialog the desktop pictures show them as the wall clock's frames left them.
      const bool claimedOverRail = QString::fromUtf8(c.name) == u"rows"_s && size.width() >= 1000;
      auto h = open(size, u"chooseCompany"_s, claimedOverRail);
      QObject* page = Navigator::instance().currentPage();
      ASSERT_TRUE(waitFor(*h, [&] {
        auto* step = qobject_cast<OnbChooseCompanyStepState*>(
            page->findChild<OnbChooseCompanyStepState*>());
        return step && !step->busy();
      }));
      auto* content = h->window()->contentItem();
      EXPECT_EQ(textNamed(page, u"onbHeaderTitle"_s), QString::fromUtf8(c.expectTitle));
      if (QString::fromUtf8(c.name) == u"rows"_s) {
        // The claimed dialog is over the page: look at both, then close it.
        ASSERT_TRUE(waitFor(*h, [&] { return visibleNamed(content, u"companyClaimedHeading"_s); }));
        EXPECT_EQ(textNamed(content, u"companyClaimName"_s), kPatil);
        h->savePng(u"onb_choose_company_claimed_"_s + suffix(size, scale));
        tapItem(itemsNamed(content, u"companyClaimedGotIt"_s).value(0));
        ASSERT_TRUE(waitFor(*h, [&] { return !visibleNamed(content, u"companyClaimedHeading"_s); }));
        int rows = 0;
        for (auto* r : itemsNamed(page, u"chooseCompanyRow"_s)) rows += r->isVisible() ? 1 : 0;
        EXPECT_EQ(rows, 2);
      }
      if (QString::fromUtf8(c.name) == u"empty"_s) {
        EXPECT_EQ(textNamed(page, u"chooseCompanyEmptyHeading"_s), u"Couldn’t get the company list just now."_s);
      }
      if (QString::fromUtf8(c.name) == u"noaccess"_s) {
        auto* refresh = itemsNamed(page, u"chooseCompanyRefresh"_s).value(0);
        ASSERT_NE(refresh, nullptr);
        EXPECT_EQ(refresh->property("tooltip").toString(), u"Someone with sync access has to pull these from Tally"_s);
        const int before = tally.requestCount();
        tapItem(refresh);
        h->settle(100);
        EXPECT_EQ(tally.requestCount(), before);  // disabled: the tap starts nothing
        EXPECT_EQ(itemsNamed(page, u"chooseCompanyContinue"_s).value(0)->property("text").toString(),
                  u"Continue setup"_s);
      }
      // A narrow page at large text puts the GSTIN and the place under the name: nothing is cut.
      const QStringList cut = text_fit::cutTexts(h->window());
      EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
      h->savePng(u"onb_choose_company_"_s + QString::fromUtf8(c.name) + u"_"_s + suffix(size, scale));
      EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join('\n').toStdString();
    }
  }
}

TEST_F(CompanyStepPagesTest, StartWithTicksATappedType) {
  for (const auto& [size, scale] : looks()) {
    SCOPED_TRACE(suffix(size, scale).toStdString());
    useScale(scale);
    // The desktop pictures show the rail's ticks, which the wall clock's frames draw (see above).
    auto h = open(size, u"startWith"_s, size.width() >= 1000);
    QObject* page = Navigator::instance().currentPage();
    auto* state = page->findChild<OnbStartWithStepState*>();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(waitFor(*h, [&] { return !itemsNamed(page, u"startWithRowTap"_s).isEmpty(); }));
    EXPECT_FALSE(state->continueEnabled());
    tapItem(itemsNamed(page, u"startWithRowTap"_s).value(1));
    animations_done::settle(*h);  // past the buttons' colour change
    EXPECT_EQ(state->chosen(), CompanyType::manufacturing);
    EXPECT_TRUE(state->continueEnabled());
    h->savePng(u"onb_start_with_"_s + suffix(size, scale));
    EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join('\n').toStdString();
  }
}

}  // namespace company_steps_test
