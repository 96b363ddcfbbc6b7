#include "app_startup.h"

#include "core/async.h"
#include "core/log.h"
#include "database/database_helper.h"
#include "database/sqlite/sqlite_db.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "app_state/app_date_range.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/theme_mode_notifier.h"
#include "services/analytics/analytics.h"
#include "services/auth/app_cloud_session.h"
#include "services/auth/auth_service.h"
#include "services/auth/cognito_auth_tokens.h"
#include "services/app/app_update_service.h"
#include "services/api/api_client.h"
#include "services/sync/auto_incremental_sync_service.h"
#include "services/server_sql/routes/local_route_runner.h"
#include "services/sync/sync_logger.h"
#include "app_state/demo_viewer.h"
#include "services/app/desktop_tray_service.h"
#include "services/app/firebase_bootstrap.h"
#include "services/notifications/local_notification_service.h"
#include "services/auth/session_revocation.h"
#include "services/auth/hosted_ui_auth.h"
#include "platform/desktop/app_window.h"
#include "platform/quit_on_signal.h"
#include "services/auth/account_deletion_service.h"
#include "services/auth/sign_out_wipe.h"
#include "services/gst_engine/gst_engine_launcher.h"
#include "services/local_store/local_company_auto_download.h"
#include "services/sync/company_selection.h"
#include "services/auth/signed_in_devices_service.h"
#include "services/api/tls_trust.h"
#include "services/app/windows_autostart_service.h"
#include "services/app/ask_telemetry_wiring.h"
#include "services/app/shell_services.h"
#include "kits/base/navigator.h"
#include "utils/app_config.h"
#include "kits/base/message_helper.h"
#include "utils/secure_storage.h"

#include <QCoreApplication>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace {
QString describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

// A failing step is logged and start-up goes on.
QCoro::Task<void> guarded(const QString& prefix, QCoro::Task<void> step) {
  try {
    co_await std::move(step);
  } catch (...) {
    vlog::print(prefix + describe(std::current_exception()));
  }
}

void guardedNow(const QString& prefix, const std::function<void()>& step) {
  try {
    if (step) step();
  } catch (...) {
    vlog::print(prefix + describe(std::current_exception()));
  }
}

QCoro::Task<void> call(const AppStartup::Step<>& step) {
  if (step) {
    auto job = step();
    co_await std::move(job);
  }
}

// One step of start-up: awaited, or run at once; a failure is logged after `prefix`.
struct GuardedStep {
  GuardedStep(QString p, AppStartup::Step<> s) : prefix(std::move(p)), awaited(std::move(s)) {}
  GuardedStep(QString p, std::function<void()> s) : prefix(std::move(p)), now(std::move(s)) {}
  QString prefix;
  AppStartup::Step<> awaited;
  std::function<void()> now;
};

// Runs the steps in order; one that fails does not stop the next.
QCoro::Task<void> runEach(std::vector<GuardedStep> steps) {
  for (const GuardedStep& step : steps) {
    if (step.now) {
      guardedNow(step.prefix, step.now);
      continue;
    }
    auto job = guarded(step.prefix, call(step.awaited));
    co_await std::move(job);
  }
}

}  // namespace

QCoro::Task<void> AppStartup::signOutRevokedDevice() {
  auto job = ShellServices::instance().logout();
  co_await std::move(job);
  Navigator& navigator = Navigator::instance();
  if (!navigator.host()) co_return;
  navigator.replaceAll(ScreenIds::login);
  if (!navigator.host()) co_return;
  auto notice = navigator.showNotice(
      QStringLiteral("Signed out"),
      QStringLiteral("This device was signed out from another device. Sign in again to continue."));
  co_await std::move(notice);
}

void AppStartup::bringWindowForwardOnBrowserSignIn(AppWindow* window) {
  QPointer<AppWindow> target(window);
  HostedUiAuth::setWindowToFront([target] {
    if (!target) return;
    try {
      target->show();
      target->focus();
    } catch (...) {
      vlog::print(QStringLiteral("[GAUTH] could not bring the window forward: ") + describe(std::current_exception()));
    }
  });
}

bool AppStartup::shouldStartHidden(const QStringList& arguments) { return DesktopTrayService::shouldStartHidden(arguments); }

DatabaseCheck AppStartup::classify(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const SqliteNotADatabaseError&) {
    return DatabaseCheck::Unreadable;
  } catch (const SqliteError& e) {
    switch (e.primaryCode()) {
      case SQLITE_NOTADB:
      case SQLITE_CORRUPT:
      case SQLITE_ERROR:  // no such table, a schema that cannot be read
      case SQLITE_SCHEMA:
      case SQLITE_FORMAT:
        return DatabaseCheck::Unreadable;
      default:
        return DatabaseCheck::Failed;
    }
  } catch (...) {
    return DatabaseCheck::Failed;
  }
}

QCoro::Task<QString> AppStartup::run(QStringList arguments, Steps steps) {
  const bool hidden = shouldStartHidden(arguments);
  if (steps.initTray) {
    auto job = guarded(QStringLiteral("[TRAY] init failed: "), steps.initTray(hidden));
    co_await std::move(job);
  }
  {
    auto job = runEach({
        {QStringLiteral("[TLS] "), steps.installTls},
        {QStringLiteral("[STARTUP] hooks: "), steps.installHooks},
        {QStringLiteral("[CONFIG] "), steps.loadConfig},
        {QStringLiteral("[STARTUP] date range: "), steps.restoreDateRange},
        {QStringLiteral("[STARTUP] background: "), std::function<void()>([&] {
           if (steps.startBackground) steps.startBackground(hidden);
         })},
    });
    co_await std::move(job);
  }

  // Whatever failed above, the database is checked before anything reads it.
  std::exception_ptr failure;
  try {
    auto job = call(steps.verifyDatabase);
    co_await std::move(job);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    vlog::print(QStringLiteral("Local database unavailable: ") + describe(failure) +
                QStringLiteral(" (Database verification)"));
    const DatabaseCheck check = classify(failure);
    co_return check == DatabaseCheck::Unreadable ? ScreenIds::dbCorrupt : ScreenIds::appError;
  }

  auto rest = afterCheck(std::move(steps));
  co_await std::move(rest);
  co_return ScreenIds::splash;
}

QCoro::Task<void> AppStartup::afterCheck(Steps steps) {
  auto job = runEach({
      {QStringLiteral("[AUTH] init: "), steps.authInit},
      {QStringLiteral("[AUTH] secure store: "), steps.checkSecureStore},
      {QStringLiteral("[STARTUP] session handlers: "), steps.installSessionHandlers},
      {QStringLiteral("SignedInDevicesService: no device name ("), steps.loadDeviceName},
      {QStringLiteral("[THEME] font scale: "), steps.loadFontScale},
      {QStringLiteral("[THEME] theme mode: "), steps.loadTheme},
      {QStringLiteral("[NOTIFY] init: "), steps.initNotifications},
      {QStringLiteral("[FIREBASE] "), steps.firebase},
      {QStringLiteral("[TELEMETRY] "), steps.installTelemetry},
      {QStringLiteral("[ANALYTICS] "), steps.analytics},
  });
  co_await std::move(job);
  started_ = true;
}

QCoro::Task<void> AppStartup::beforeExit() {
  try {
    co_await withTimeout(gst_engine::GstEngineLauncher::instance().stop(), std::chrono::seconds(3),
                         QStringLiteral("the GST engine did not stop within 3 seconds"));
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[GST ENGINE] ") + errorText(e));
  }
}

int AppStartup::runUntilQuit(QCoreApplication& app) {
  // Installed only now: a quit during start-up would end the waits of its steps, not the program.
  quitEventLoopOnTerminationSignals();
  const int exitCode = app.exec();
  waitForTask(beforeExit());
  return exitCode;
}

int AppStartup::runCommand(QCoro::Task<int> command) {
  int exitCode = 1;
  try {
    exitCode = waitForTask(std::move(command));
  } catch (...) {
    std::printf("Failed: %s\n", qPrintable(describe(std::current_exception())));
  }
  std::fflush(stdout);
  TlsTrust::finishReading();
  waitForTask(beforeExit());
  std::fflush(stdout);
  return exitCode;
}

AppStartup::Steps AppStartup::defaults() {
  Steps s;
  s.initTray = [](bool hidden) { return DesktopTrayService::instance().initialize(hidden); };
  s.installTls = [] { return TlsTrust::install(); };
  s.installHooks = [] {
    static AppCloudSession session;
    CloudSession::setInstance(&session);
    // Readable calls are offered to the on-device copies first; the runner lives as long as the process.
    static const std::unique_ptr<LocalRouteRunner> runner = LocalRouteRunner::standard();
    ApiClient::setLocalAnswer([](QString name, std::optional<Json> args) { return runner->answer(name, args); });
  };
  s.loadConfig = [] { return AppConfig::load(); };
  s.restoreDateRange = [] { return AppDateRange::restore(); };
  s.startBackground = [](bool hidden) {
    SyncLogger::instance().initFile();
    launchAndLog(WindowsAutostartService::instance().reconcile(), QStringLiteral("[AUTOSTART] "));
    launchAndLog(AutoIncrementalSyncService::instance().initialize(), QStringLiteral("[AUTO-SYNC] "));
    launchAndLog(AppUpdateService::instance().start(hidden), QStringLiteral("[UPDATE] "));
  };
  s.verifyDatabase = [] { return DatabaseHelper::instance().verify(); };
  s.authInit = []() -> QCoro::Task<void> {
    AuthTokens::setDefaultSource(std::make_shared<CognitoAuthTokens>());
    auto job = AuthService::init();
    co_await std::move(job);
  };
  s.checkSecureStore = []() -> QCoro::Task<void> {
    if (!co_await SecureStorage::isSecureStoreAvailable()) MessageHelper::showWarning(nullptr, kNoSecureStoreNotice);
  };
  s.installSessionHandlers = [] {
    SessionRevocation::setOnSignedOutElsewhere([] { return AppStartup::signOutRevokedDevice(); });
    // What the sign-out wipe and account deletion ask of services the sign-in library does not link.
    SignOutWipe::setForgetAllCopies([] { return LocalCompanyAutoDownloader::instance().forgetAll(); });
    SignOutWipe::setDeleteSyncLog([]() -> QCoro::Task<void> {
      SyncLogger::instance().deleteLogForSignOut();
      co_return;
    });
    // The GST engine: the wipe stops it and deletes its state folder; an update stops it before setup runs.
    SignOutWipe::setDeleteGstPortalData(
        [] { return gst_engine::GstEngineLauncher::instance().deletePortalDataForSignOut(); });
    AppUpdateService::instance().setStopGstEngine([] { return gst_engine::GstEngineLauncher::instance().stop(); });
    AccountDeletionService::setPurgeCompany([](QString guid) { return company_selection::purgeCompanyLocally(guid); });
    DemoViewer::installAnalyticsTest();
  };
  s.loadDeviceName = [] {
    launchAndLog(SignedInDevicesService::loadDeviceName(), QStringLiteral("SignedInDevicesService: no device name ("));
  };
  s.loadFontScale = [] { return FontScaleNotifier::instance().load(); };
  s.loadTheme = [] { return ThemeModeNotifier::instance().load(); };
  s.initNotifications = [] { return LocalNotificationService::init(); };
  s.firebase = []() -> QCoro::Task<void> {
    auto job = FirebaseBootstrap::init();
    co_await std::move(job);
  };
  s.installTelemetry = [] { installAskTelemetry(); };
  s.analytics = [] { return Analytics::init(); };
  return s;
}
