// The desktop set-up wizard run as a person would, offscreen and by the controls' names, against the
// stand-ins: the user pool, the workspace routes and the PostgreSQL ingest on one cloud stand-in, Tally
// serving the sample books, and a simulated Windows PC whose tally.ini is already set up. It ends on the
// app shell with the first full sync done: the strip names the company as up to date and the cloud's
// PostgreSQL holds every voucher of the books.
#include "screens/onboarding/account_steps/onb_account_step_services.h"
#include "screens/onboarding/onboarding_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "screens/onboarding/company_steps/onb_company_step_services.h"
#include "screens/onboarding/onboarding_flow.h"
#include "screens/onboarding/onboarding_screens.h"
#include "screens/onboarding/steps/onb_connect_tally_step.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/sample_books/sample_books.h"
#include "services/sync/background_sync_service.h"
#include "services/sync/sync_service.h"
#include "standins/tally/tally_standin.h"
#include "tests/sign_in_screens/sign_in_screen_fixture.h"
#include "tests/support/simulated_windows.h"
#include "utils/app_config.h"

#include <QDir>
#include <QFile>

namespace setup_wizard_run_test {

using namespace std::chrono_literals;
using testing_support::run;

const QString kPassword = QStringLiteral("Tally@2025x");

const sample_books::Books& books() {
  static const sample_books::Books b = sample_books::generate(17, sample_books::Size::Small);
  return b;
}

class SetupWizardRunTest : public SignInScreenFixture, public SimulatedHost {
 protected:
  void SetUp() override {
    SignInScreenFixture::SetUp();
    PgCluster& pg = PgCluster::shared();
    pg.exec(QStringLiteral("DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases"));
    store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
    ingest->store = store.get();
    ingest->workspaces = book;
    cloud_standin::registerIngestRoutes(standin, ingest);

    ASSERT_TRUE(tally.start());
    prefs.setValue(AppConfig::kTallyUrlKey, tally.url());
    run(AppConfig::load());
    const QString folder = dir.filePath(QStringLiteral("Program Files")) + QStringLiteral("/TallyPrime");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_TALLY_SETUP_FIXTURES "/ready.ini"), folder + QStringLiteral("/tally.ini")));
    windows.exePath = folder + QStringLiteral("/tally.exe");
    port.open = true;

    auto account = std::make_shared<OnbAccountStepServices>(*accounts);
    account->signIn = fixtureSignIn();
    registerOnboardingSteps(account);
    registerOnboardingCompanySteps(std::make_shared<OnbCompanyStepServices>(*accounts));
    // The first full sync runs on the program's own engine, as start-up links it.
    SyncService::linkEngine();
    // The program's own wizard, its connect step's monitor looking every 40 ms.
    class QuickChecks : public OnboardingServices {
     public:
      void prepareStep(QObject* state) override {
        if (auto* step = qobject_cast<OnbConnectTallyStepState*>(state)) {
          auto s = std::make_shared<ConnectTallyServices>();
          s->monitor.interval = 40ms;
          step->setServices(s);
        }
      }
    };
    registerOnboardingScreens(std::make_shared<MobileOnboardingServices>(), std::make_shared<QuickChecks>());
  }
  void TearDown() override {
    BackgroundSyncService& sync = BackgroundSyncService::instance();
    if (sync.isRunning()) sync.reportExternalEnd();
    sync.acknowledge();
    SignInScreenFixture::TearDown();
    registerOnboardingSteps();
    registerOnboardingCompanySteps();
    registerOnboardingScreens();
    prefs.remove(AppConfig::kTallyUrlKey);
    run(AppConfig::load());
  }
  OnboardingFlowState* flow() const { return stateOf<OnboardingFlowState>(); }
  bool onStep(OnbStep::Value step, int ms = 15000) {
    return waitFor([&] { return flow() && flow()->currentStep() == step; }, ms);
  }
  // The first visible item named `name` anywhere in the window (a dialog sits over the page).
  QQuickItem* inWindow(const QString& name) const { return qobject_cast<QQuickItem*>(findInWindow(name)); }

  tally_standin::TallyStandin tally{books()};
  std::shared_ptr<cloud_standin::IngestCloud> ingest = std::make_shared<cloud_standin::IngestCloud>();
  std::unique_ptr<cloud_standin::IngestStore> store;
};

TEST_F(SetupWizardRunTest, FromCreateOneToTheShellWithTheFirstSyncDone) {
  ASSERT_NE(loadRoot(QSize(1440, 900)), nullptr);
  openScreen(ScreenIds::onboardingFlow, {{QStringLiteral("step"), QStringLiteral("signIn")}});
  ASSERT_NE(flow(), nullptr);

  // A new account and its code.
  ASSERT_TRUE(type(QStringLiteral("onbSignInEmail"), QStringLiteral("meera@shah.example")));
  ASSERT_TRUE(click(QStringLiteral("onbSignInCreate")));
  ASSERT_TRUE(onStep(OnbStep::CreateAccount));
  ASSERT_TRUE(type(QStringLiteral("onbSignupName"), QStringLiteral("Meera Shah")));
  ASSERT_TRUE(type(QStringLiteral("onbSignupCompany"), QStringLiteral("Shah Textiles")));
  ASSERT_TRUE(type(QStringLiteral("onbSignupMobile"), QStringLiteral("98765 43210")));
  ASSERT_TRUE(type(QStringLiteral("onbSignupPassword"), kPassword));
  ASSERT_TRUE(type(QStringLiteral("onbSignupConfirm"), kPassword));
  ASSERT_TRUE(click(QStringLiteral("onbSignupSubmit")));
  ASSERT_TRUE(onStep(OnbStep::VerifyEmail));
  QStringList notices;
  QObject::connect(flow(), &OnboardingFlowState::stepChanged, flow(), [&] {
    if (flow()->currentStep() == OnbStep::SignIn) notices << textOf(QStringLiteral("onbSignInVerified"));
  });
  ASSERT_TRUE(type(QStringLiteral("onbVerifyCode"), *pool.lastCode(QStringLiteral("meera@shah.example"))));

  // Signed in by itself, on to a new workspace.
  ASSERT_TRUE(onStep(OnbStep::Workspace));
  EXPECT_EQ(notices, QStringList{QStringLiteral("Email verified. Signing you in…")});
  ASSERT_TRUE(waitFor([&] { return findOnPage(QStringLiteral("onbWorkspaceEmpty")) != nullptr; }));
  ASSERT_TRUE(click(QStringLiteral("onbWorkspaceAdd")));
  QQuickItem* name = nullptr;
  ASSERT_TRUE(waitFor([&] { return (name = inWindow(QStringLiteral("onbCreateWorkspaceName"))) != nullptr; }));
  name->forceActiveFocus();
  typeText(harness->window(), QStringLiteral("Shah Textiles"));
  pressKey(harness->window(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return findOnPage(QStringLiteral("onbWorkspaceRow")) != nullptr; }));
  harness->settle();
  ASSERT_TRUE(click(QStringLiteral("onbWorkspaceContinue")));

  // Tally on this PC answers: all four checks pass.
  ASSERT_TRUE(onStep(OnbStep::ConnectTally));
  ASSERT_TRUE(waitFor([&] { return textOf(QStringLiteral("connectTallyPillText")) == QStringLiteral("All 4 ready"); }))
      << textOf(QStringLiteral("connectTallyPillText")).toStdString();
  ASSERT_TRUE(click(QStringLiteral("connectTallyContinue")));

  // Tally's company, chosen: its first full sync starts in the background.
  ASSERT_TRUE(onStep(OnbStep::ChooseCompany));
  const QString company = QString::fromStdString(books().company.name);
  ASSERT_TRUE(waitFor([&] { return textOf(QStringLiteral("chooseCompanyRowName")) == company; }, 30000))
      << textOf(QStringLiteral("chooseCompanyRowName")).toStdString();
  ASSERT_TRUE(click(QStringLiteral("chooseCompanyRowTap")));
  harness->settle();
  ASSERT_TRUE(click(QStringLiteral("chooseCompanyContinue")));

  // A company type, and the shell.
  ASSERT_TRUE(onStep(OnbStep::StartWith));
  ASSERT_TRUE(waitFor([&] { return findOnPage(QStringLiteral("startWithRowTap")) != nullptr; }));
  ASSERT_TRUE(click(QStringLiteral("startWithRowTap")));
  harness->settle();
  ASSERT_TRUE(click(QStringLiteral("startWithContinue")));
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::appShell; }, 15000)) << currentId().toStdString();
  EXPECT_EQ(Navigator::instance().depth(), 1);

  // The strip over the shell follows the sync to its end; the cloud then holds the books' vouchers.
  const QString done = company + QStringLiteral(" is up to date");
  ASSERT_TRUE(waitFor([&] { return textOf(QStringLiteral("syncStripLine")) == done; }, 120000))
      << textOf(QStringLiteral("syncStripLine")).toStdString();
  const QString guid = QString::fromStdString(books().company.guid);
  const auto counted = PgCluster::shared().query(
      QStringLiteral("SELECT count(*) FROM ingest_rows WHERE tbl = 'vouchers' AND company_guid = '%1'").arg(guid));
  ASSERT_FALSE(counted.failed) << counted.error.toStdString();
  ASSERT_FALSE(counted.rows.empty());
  EXPECT_EQ(counted.rows[0][0].value_or(QString()).toLongLong(), qint64(books().vouchers.size()));
  EXPECT_GT(books().vouchers.size(), 0u);
}

}  // namespace setup_wizard_run_test
