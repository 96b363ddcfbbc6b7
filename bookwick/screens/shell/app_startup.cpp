/*
 * Takes the program from its command-line arguments to its exit. `run` drives a shared `Steps`
 * object through the early steps and the database check and gives the first screen's id; it goes
 * on to `afterCheck`, with sign-in, theme and the rest, only when the check passed. Those steps go
 * through guards that log a failure and return, while the check stands outside them because its
 * failure picks the screen. The bodies of `Steps` mostly hand over to process-wide services or
 * leave callbacks with them. `runUntilQuit` and `runCommand` both end with `beforeExit`.
 */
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
// Rethrows the stored exception because an exception_ptr can be looked into only by catching it
// again. The pointer must not be null: the callers pass the exception they are handling or one
// kept from a handler.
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

// For steps that give no task. Only what is thrown before `step` returns is caught here; work that
// the step launches and leaves running has to log its own failures.
void guardedNow(const QString& prefix, const std::function<void()>& step) {
  try {
    step();
  } catch (...) {
    vlog::print(prefix + describe(std::current_exception()));
  }
}

// One awaited step of start-up, started inside the guard: a failure at its start or while it runs is
// logged after `prefix` and start-up goes on.
template <typename Start>
QCoro::Task<void> guardedStartupStep(QString prefix, Start start) {
  try {
    auto job = start();
    co_await std::move(job);
  } catch (...) {
    vlog::print(prefix + describe(std::current_exception()));
  }
}

}  // namespace

QCoro::Task<void> AppStartup::signOutRevokedDevice() {
  auto job = ShellServices::instance().logout();
  co_await std::move(job);
  Navigator& navigator = Navigator::instance();
  // Without a host there is nowhere to show a screen, and the sign-out itself is already done by
  // then.
  if (!navigator.host()) co_return;
  navigator.replaceAll(ScreenIds::login);
  if (!navigator.host()) co_return;
  auto notice = navigator.showNotice(
      QStringLiteral("Signed out"),
      QStringLiteral("This device was signed out from another device. Sign in again to continue."));
  co_await std::move(notice);
}

void AppStartup::bringWindowForwardOnBrowserSignIn(AppWindow* window) {
  // The callback stays with HostedUiAuth after this returns. The QPointer turns null when the
  // window is destroyed, so a late sign-in then does nothing instead of touching a dead window.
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

// Rethrows to sort by type and never gives Readable, as there is only a failure to sort. Anything
// that is not one of the two SQLite errors, such as std::bad_alloc, counts as Failed.
DatabaseCheck AppStartup::classify(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const SqliteNotADatabaseError&) {
    return DatabaseCheck::Unreadable;
  } catch (const SqliteError& e) {
    // The primary code folds extended codes into their family: SQLITE_CORRUPT_VTAB is 267, whose
    // low byte is 11, SQLITE_CORRUPT, so it reads as Unreadable.
    switch (e.primaryCode()) {
      case SQLITE_NOTADB:
      case SQLITE_CORRUPT:
      case SQLITE_ERROR:  // no such table, a schema that cannot be read
      case SQLITE_SCHEMA:
      case SQLITE_FORMAT:
        return DatabaseCheck::Unreadable;
      // SQLITE_BUSY, SQLITE_FULL and SQLITE_CANTOPEN end here: the file may be intact, and
      // Unreadable would lead the user to the screen that deletes it.
      default:
        return DatabaseCheck::Failed;
    }
  } catch (...) {
    return DatabaseCheck::Failed;
  }
}

QCoro::Task<QString> AppStartup::run(QStringList arguments, StepsPtr steps) {
  const bool hidden = shouldStartHidden(arguments);
  {
    auto job = guarded(QStringLiteral("[TRAY] init failed: "), steps->initTray(hidden));
    co_await std::move(job);
  }
  // Each one that fails does not stop the next.
  {
    auto job = guardedStartupStep(QStringLiteral("[TLS] "), [steps] { return steps->installTls(); });
    co_await std::move(job);
  }
  guardedNow(QStringLiteral("[STARTUP] hooks: "), [&] { steps->installHooks(); });
  {
    auto job = guardedStartupStep(QStringLiteral("[CONFIG] "), [steps] { return steps->loadConfig(); });
    co_await std::move(job);
  }
  {
    auto job = guardedStartupStep(QStringLiteral("[STARTUP] date range: "), [steps] { return steps->restoreDateRange(); });
    co_await std::move(job);
  }
  guardedNow(QStringLiteral("[STARTUP] background: "), [&] { steps->startBackground(hidden); });

  // Whatever failed above, the database is checked before anything reads it.
  std::exception_ptr failure;
  try {
    auto job = steps->verifyDatabase();
    co_await std::move(job);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    vlog::print(QStringLiteral("Local database unavailable: ") + describe(failure) +
                QStringLiteral(" (Database verification)"));
    const DatabaseCheck check = classify(failure);
    // Sign-in, theme and the other later steps are left out on this path. A SQLITE_NOTADB error
    // gives Unreadable and so dbCorrupt; a SQLITE_BUSY error gives Failed and so appError.
    co_return check == DatabaseCheck::Unreadable ? ScreenIds::dbCorrupt : ScreenIds::appError;
  }

  // The steps can be moved as nothing below uses them. A failure in there is caught by its own
  // guards, so the splash follows even when, say, sign-in could not be initialised.
  auto rest = afterCheck(std::move(steps));
  co_await std::move(rest);
  co_return ScreenIds::splash;
}

QCoro::Task<void> AppStartup::afterCheck(StepsPtr steps) {
  // In order; each one that fails does not stop the next.
  {
    auto job = guardedStartupStep(QStringLiteral("[AUTH] init: "), [steps] { return steps->authInit(); });
    co_await std::move(job);
  }
  {
    auto job = guardedStartupStep(QStringLiteral("[AUTH] secure store: "), [steps] { return steps->checkSecureStore(); });
    co_await std::move(job);
  }
  guardedNow(QStringLiteral("[STARTUP] session handlers: "), [&] { steps->installSessionHandlers(); });
  guardedNow(QStringLiteral("SignedInDevicesService: no device name ("), [&] { steps->loadDeviceName(); });
  {
    auto job = guardedStartupStep(QStringLiteral("[THEME] font scale: "), [steps] { return steps->loadFontScale(); });
    co_await std::move(job);
  }
  {
    auto job = guardedStartupStep(QStringLiteral("[THEME] theme mode: "), [steps] { return steps->loadTheme(); });
    co_await std::move(job);
  }
  {
    auto job = guardedStartupStep(QStringLiteral("[NOTIFY] init: "), [steps] { return steps->initNotifications(); });
    co_await std::move(job);
  }
  {
    auto job = guardedStartupStep(QStringLiteral("[FIREBASE] "), [steps] { return steps->firebase(); });
    co_await std::move(job);
  }
  guardedNow(QStringLiteral("[TELEMETRY] "), [&] { steps->installTelemetry(); });
  {
    auto job = guardedStartupStep(QStringLiteral("[ANALYTICS] "), [steps] { return steps->analytics(); });
    co_await std::move(job);
  }
  // Reached even when steps above failed, so it says that they were all tried, not that they
  // succeeded. It stays unset after a failed database check until a later run of afterCheck.
  started_ = true;
}

// A stop that takes too long ends in the timeout's message, logged like any other failure of the
// stop, and the exit goes on.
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
  // Stands only when the command throws: a command that gives 0 overwrites it, while one that
  // throws has its error printed to stdout and the program ends with 1.
  int exitCode = 1;
  try {
    exitCode = waitForTask(std::move(command));
  } catch (...) {
    std::printf("Failed: %s\n", qPrintable(describe(std::current_exception())));
  }
  // Flushed before the waits below so that a reader of the output gets the command's result
  // without waiting for them; the second flush takes whatever was printed meanwhile.
  std::fflush(stdout);
  TlsTrust::finishReading();
  waitForTask(beforeExit());
  std::fflush(stdout);
  return exitCode;
}

QCoro::Task<void> AppStartup::Steps::initTray(bool hidden) { return DesktopTrayService::instance().initialize(hidden); }

// Not a coroutine itself: it hands on the task that install() gives. Anything thrown before that
// task exists therefore leaves by the call, which is why guardedStartupStep makes the call inside
// its try.
QCoro::Task<void> AppStartup::Steps::installTls() { return TlsTrust::install(); }

void AppStartup::Steps::installHooks() {
  // Static because CloudSession is given a bare pointer to it: a plain local would be gone when
  // this returns. It is built on the first call and reused by later ones.
  static AppCloudSession session;
  CloudSession::setInstance(&session);
  // Readable calls are offered to the on-device copies first; the runner lives as long as the process.
  static const std::unique_ptr<LocalRouteRunner> runner = LocalRouteRunner::standard();
  ApiClient::setLocalAnswer([](QString name, std::optional<Json> args) { return runner->answer(name, args); });
}

QCoro::Task<void> AppStartup::Steps::loadConfig() { return AppConfig::load(); }

QCoro::Task<void> AppStartup::Steps::restoreDateRange() { return AppDateRange::restore(); }

void AppStartup::Steps::startBackground(bool hidden) {
  SyncLogger::instance().initFile();
  launchAndLog(WindowsAutostartService::instance().reconcile(), QStringLiteral("[AUTOSTART] "));
  launchAndLog(AutoIncrementalSyncService::instance().initialize(), QStringLiteral("[AUTO-SYNC] "));
  launchAndLog(AppUpdateService::instance().start(hidden), QStringLiteral("[UPDATE] "));
}

QCoro::Task<void> AppStartup::Steps::verifyDatabase() { return DatabaseHelper::instance().verify(); }

QCoro::Task<void> AppStartup::Steps::authInit() {
  // Set before init so that a token source is in place for whatever init does.
  AuthTokens::setDefaultSource(std::make_shared<CognitoAuthTokens>());
  auto job = AuthService::init();
  co_await std::move(job);
}

QCoro::Task<void> AppStartup::Steps::checkSecureStore() {
  auto check = SecureStorage::isSecureStoreAvailable();
  if (!co_await std::move(check)) MessageHelper::showWarning(nullptr, kNoSecureStoreNotice);
}

void AppStartup::Steps::installSessionHandlers() {
  SessionRevocation::setOnSignedOutElsewhere([] { return AppStartup::signOutRevokedDevice(); });
  // What the sign-out wipe and account deletion ask of services the sign-in library does not link.
  SignOutWipe::setForgetAllCopies([] { return LocalCompanyAutoDownloader::instance().forgetAll(); });
  // The log is deleted by a plain call; the co_return makes the lambda a coroutine so that it
  // gives a task, as the other wipe callbacks do.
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
}

void AppStartup::Steps::loadDeviceName() {
  launchAndLog(SignedInDevicesService::loadDeviceName(), QStringLiteral("SignedInDevicesService: no device name ("));
}

QCoro::Task<void> AppStartup::Steps::loadFontScale() { return FontScaleNotifier::instance().load(); }

QCoro::Task<void> AppStartup::Steps::loadTheme() { return ThemeModeNotifier::instance().load(); }

QCoro::Task<void> AppStartup::Steps::initNotifications() { return LocalNotificationService::init(); }

QCoro::Task<void> AppStartup::Steps::firebase() {
  auto job = FirebaseBootstrap::init();
  co_await std::move(job);
}

void AppStartup::Steps::installTelemetry() { installAskTelemetry(); }

QCoro::Task<void> AppStartup::Steps::analytics() { return Analytics::init(); }
