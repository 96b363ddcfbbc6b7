#pragma once
// The sign-in screens against the real stand-ins: the user pool (with its profile calls) and the
// workspace routes on one cloud stand-in, the scripted browser, in-memory stores, a temporary home, and
// the root window with its navigator, the shell, the workspace screens and the sign-in screens
// registered as the program registers them.
#include "core/async.h"
#include "database/database_helper.h"
#include "platform/desktop/url_launcher.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "screens/account/account_screens.h"
#include "screens/auth/sign_in_screens.h"
#include "kits/base/navigator.h"
#include "screens/shell/shell_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/theme_mode_notifier.h"
#include "services/api/api_cache.h"
#include "services/api/api_client.h"
#include "services/api/auth_tokens.h"
#include "services/app/shell_services.h"
#include "services/auth/auth_service.h"
#include "services/auth/cognito_auth_tokens.h"
#include "services/auth/cognito_config.h"
#include "services/auth/hosted_ui_auth.h"
#include "services/auth/join_reasons_service.h"
#include "services/auth/signup_password_handoff.h"
#include "services/auth/user_profile_service.h"
#include "services/notifications/notifications_service.h"
#include "services/workspaces/account_service.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/user_pool_routes.h"
#include "standins/cloud/workspace_routes.h"
#include "tests/support/main_window.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/qml_harness.h"
#include "tests/support/scripted_browser.h"
#include "tests/support/test_support.h"
#include "kits/base/message_helper.h"
#include "tests/support/shown_object.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

// The theme a sign-in page reads when it is built (its frame syncs the brightness from the theme mode) and
// the text scale, for one look; both put back when it ends.
class ScreenLook {
 public:
  ScreenLook(bool dark, double scale) {
    ThemeModeNotifier::instance().publish(dark ? ThemeModeNotifier::Mode::Dark : ThemeModeNotifier::Mode::Light);
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(scale));
  }
  ~ScreenLook() {
    ThemeModeNotifier::instance().publish(ThemeModeNotifier::Mode::Light);
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
  ScreenLook(const ScreenLook&) = delete;
  ScreenLook& operator=(const ScreenLook&) = delete;
  // "light_390", "dark_1280_x1.3", ...
  static QString suffix(bool dark, QSize size, double scale) {
    return QStringLiteral("%1_%2%3").arg(dark ? "dark" : "light").arg(size.width()).arg(scale > 1 ? "_x1.3" : "");
  }
};

// The program's sign-in calls over a test's workspace service, with the app state prepared through the
// test's shell (which counts it); a test derives to script more.
class FixtureSignIn : public SignInServices {
 public:
  FixtureSignIn(AccountService& accounts, std::shared_ptr<ShellServices> shell)
      : SignInServices(accounts), shell_(std::move(shell)) {}
  QCoro::Task<void> initializeAppState() override { return shell_->initializeAppState(); }

 private:
  std::shared_ptr<ShellServices> shell_;
};

class SignInScreenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    cloud_standin::registerUserPoolRoutes(standin, pool);
    book = cloud_standin::registerWorkspaceRoutes(standin);
    ASSERT_TRUE(standin.listen(0));
    prefs.setValue(CognitoConfig::kEndpointKey, standin.baseUrl() + QStringLiteral("/userpool/"));
    prefs.setValue(CognitoConfig::kPoolIdKey, cloud_standin::UserPool::kPoolId);
    prefs.setValue(CognitoConfig::kClientIdKey, cloud_standin::UserPool::kClientId);
    prefs.setValue(CognitoConfig::kHostedUrlKey, standin.baseUrl());
    prefs.setValue(CloudEndpoint::kBaseUrlKey, standin.baseUrl());
    DatabaseHelper::setInstance(&db);
    AuthService::reset();
    testing_support::run(AuthService::init());
    AuthTokens::setDefaultSource(std::make_shared<CognitoAuthTokens>());
    client = std::make_unique<ApiClient>(nullptr, std::make_shared<CognitoAuthTokens>());
    idClient = std::make_unique<ApiClient>(nullptr, std::make_shared<CognitoIdTokens>());
    ApiClient::setInstance(client.get());
    UserProfileService::setClient(idClient.get());
    JoinReasonsService::setClient(idClient.get());
    HostedUiAuth::setPort(testing_support::freeLoopbackPort());
    HostedUiAuth::setRedirectLimit(std::chrono::seconds(10));
    UrlLauncher::setInstance(&browser);
    SignupPasswordHandoff::clear();
    MessageHelper::instance().clear();

    AccountService::Deps deps;
    deps.cache = &cache;
    deps.attachLegacyCompanies = [](QString) -> QCoro::Task<void> { co_return; };
    accounts = std::make_unique<AccountService>(std::move(deps));

    // The shell as the program has it, over this workspace service; no pause on the splash.
    *script = ShellServices::defaults();
    script->loadAccounts = [this]() -> QCoro::Task<bool> {
      ++accountLoads;
      const struct Done {
        int& running;
        ~Done() { --running; }
      } done{accountLoads};
      auto job = accounts->loadAccounts();
      co_await std::move(job);
      co_return accounts->selectedAccount().has_value();
    };
    script->initializeAppState = [this]() -> QCoro::Task<void> {
      ++appStates;
      co_return;
    };
    script->onboardingEntry = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    script->openIfNoBooks = []() -> QCoro::Task<bool> { co_return false; };
    script->canViewBooks = [] { return true; };
    script->splashDelay = std::chrono::milliseconds(0);
    ShellServices::setInstance(script.get());
    registerShellScreens(script);
    registerAccountScreens(AccountScreenServices::over(*accounts));
    SignInScreenServices services;
    services.signIn = fixtureSignIn();
    registerSignInScreens(services);
  }

  void TearDown() override {
    if (harness) {
      EXPECT_TRUE(harness->warnings().isEmpty()) << harness->warnings().join(QLatin1Char('\n')).toStdString();
      harness.reset();
    }
    // The shell's bell may still be listing notifications through this test's client: let it end while the
    // stand-in answers, or its retry would wake in the next test on a freed client.
    EXPECT_TRUE(waitFor([] { return !NotificationsService::instance().refreshing(); }, 15000));
    // So may a sign-out the test set going (declining the profile, "Not you"): its wipe still has this
    // test's database to clear.
    EXPECT_TRUE(waitFor([] { return AuthService::signOutsRunning() == 0; }, 15000));
    // So may the splash's load of the workspaces: it resumes on this test's workspace service, freed below.
    EXPECT_TRUE(waitFor([this] { return accountLoads == 0; }, 15000));
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    MessageHelper::instance().clear();
    SignupPasswordHandoff::clear();
    ShellServices::setInstance(nullptr);
    UrlLauncher::setInstance(nullptr);
    HostedUiAuth::setPort(0);
    HostedUiAuth::setRedirectLimit(std::chrono::seconds(300));
    UserProfileService::setClient(nullptr);
    JoinReasonsService::setClient(nullptr);
    ApiClient::setInstance(nullptr);
    AuthTokens::setDefaultSource(nullptr);
    AuthService::reset();
    DatabaseHelper::setInstance(nullptr);
    // The transports hand their network managers to the event loop to delete; after the last test no loop
    // runs again, so run those deletions here.
    accounts.reset();
    client.reset();
    idClient.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The sign-in calls the screens get, of type `S` (a FixtureSignIn a test derives).
  template <typename S = FixtureSignIn>
  std::shared_ptr<S> fixtureSignIn() const {
    return std::make_shared<S>(*accounts, script);
  }
  // A confirmed user of the pool, signed out again.
  void createUser(const QString& email, const QString& password, const QString& name = QStringLiteral("Asha Rao")) {
    ASSERT_TRUE(testing_support::run(AuthService::signup(email, name, password, QStringLiteral("98765 43210")))
                    .value(QStringLiteral("success"))
                    .toBool());
    ASSERT_TRUE(testing_support::run(AuthService::verifyOtp(email, *pool.lastCode(email)))
                    .value(QStringLiteral("success"))
                    .toBool());
  }
  // The user's cloud profile as the stand-in keeps it; signs the user out again.
  void setProfile(const QString& email, const QString& password, const QString& fullName, const QString& phone,
                  const QString& company) {
    ASSERT_TRUE(testing_support::run(AuthService::login(email, password)).value(QStringLiteral("success")).toBool());
    ASSERT_EQ(testing_support::run(UserProfileService::save(fullName, phone, company)), std::nullopt);
    testing_support::run(AuthService::logout());
  }
  std::optional<UserProfile> profileOf(const QString& email, const QString& password) {
    testing_support::run(AuthService::login(email, password));
    const auto fetched = testing_support::run(UserProfileService::fetch());
    testing_support::run(AuthService::logout());
    return fetched ? fetched->profile : std::nullopt;
  }
  // A workspace of the stand-in that `email` owns.
  void addWorkspace(const char* id, const char* name, const QString& email) {
    book->accounts.push_back(Json{{"account_id", id},
                                  {"account_name", name},
                                  {"user_email", email.toStdString()},
                                  {"role", "owner"},
                                  {"status", "active"},
                                  {"permissions", Json::object()},
                                  {"created_at", "2025-01-05T10:00:00.000Z"},
                                  {"company_count", 1}});
  }

  QObject* loadRoot(QSize size = QSize(1280, 800)) {
    QObject* root = main_window::load(harness, size);
    if (!root) return nullptr;
    return root;
  }
  QObject* openScreen(const QString& id, const QVariantMap& properties = {}) {
    Navigator::instance().replaceAll(id, properties);
    waitFor([&] { return Navigator::instance().currentId() == id; });
    harness->settle();
    return Navigator::instance().currentPage();
  }
  bool waitFor(const std::function<bool()>& done, int ms = 8000) {
    return testing_support::pumpUntil(done, std::chrono::milliseconds(ms));
  }
  QString currentId() const { return Navigator::instance().currentId(); }
  template <typename State>
  State* stateOf() const {
    QObject* page = Navigator::instance().currentPage();
    return page ? qobject_cast<State*>(page->property("screenState").value<QObject*>()) : nullptr;
  }
  // The first visible object named `name` on the current page.
  QObject* findOnPage(const QString& name) const { return firstShownObject(Navigator::instance().currentPage(), name); }
  // The first visible object named `name` anywhere in the window (dialogs sit over the page).
  QObject* findInWindow(const QString& name) const {
    if (!harness || !harness->window()) return nullptr;
    return topmostShownNamed(harness->window()->contentItem(), name);
  }
  bool clickInWindow(const QString& name) {
    // A tap lands where the item is drawn now: let a page just shown finish its layout first.
    harness->settleLayout();
    auto* item = qobject_cast<QQuickItem*>(findInWindow(name));
    if (!item) return false;
    tapItem(item);
    return true;
  }
  // For a failed wait: what the window showed (saved as a picture too) and where the named item sat.
  std::string whatWasShown(const QString& picture, const QString& name) {
    QStringList lines{QStringLiteral("screen %1, depth %2").arg(currentId()).arg(Navigator::instance().depth())};
    if (auto* item = qobject_cast<QQuickItem*>(findInWindow(name))) {
      const QRectF r = sceneRect(item);
      lines << QStringLiteral("%1 at %2,%3 %4x%5").arg(name).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    } else {
      lines << name + QStringLiteral(" not shown");
    }
    for (const auto& n : MessageHelper::instance().queue()) lines << QStringLiteral("message: ") + n.message;
    lines << QStringLiteral("picture: ") + harness->savePng(picture);
    return lines.join(QLatin1Char('\n')).toStdString();
  }
  QStringList successesShown() const {
    QStringList out;
    for (const auto& n : MessageHelper::instance().queue())
      if (n.kind == MessageHelper::Kind::Success) out << n.message;
    return out;
  }
  QString textOf(const QString& name) const {
    QObject* o = findOnPage(name);
    return o ? o->property("text").toString() : QString();
  }
  // A click in the middle of the named item, as the user's.
  bool click(const QString& name) {
    harness->settleLayout();
    auto* item = qobject_cast<QQuickItem*>(findOnPage(name));
    if (!item) return false;
    tapItem(item);
    return true;
  }
  // Types into the named text input, as the user's keys.
  bool type(const QString& name, const QString& text) {
    auto* item = qobject_cast<QQuickItem*>(findOnPage(name));
    if (!item) return false;
    item->forceActiveFocus();
    typeText(harness->window(), text);
    return true;
  }
  QStringList errorsShown() const {
    QStringList out;
    for (const auto& n : MessageHelper::instance().queue())
      if (n.kind == MessageHelper::Kind::Error) out << n.message;
    return out;
  }

  testing_support::TempHome home;
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  MemorySecureStore secure;
  ScopedSecureStore scopedSecure{secure};
  DatabaseHelper db{DatabaseHelper::Options{home.path(), QString()}};
  cloud_standin::UserPool pool;
  cloud_standin::CloudStandin standin;
  std::shared_ptr<cloud_standin::WorkspaceBook> book;
  std::unique_ptr<ApiClient> client;
  std::unique_ptr<ApiClient> idClient;
  ApiCache cache{home.path() + QStringLiteral("/api_cache.db")};
  std::unique_ptr<AccountService> accounts;
  int accountLoads = 0;  // the shell's loads of the workspaces still running
  testing_support::ScriptedBrowser browser;
  std::shared_ptr<ShellServices> script = std::make_shared<ShellServices>();
  int appStates = 0;
  std::unique_ptr<QmlHarness> harness;
};
