/*
 * Keeps the tray icon's tooltip and menu in step with the sync link, and turns window closes and
 * menu picks into hiding, syncing or quitting. The initialize step connects the window and tray
 * signals once, draws the first menu through refresh, then follows the link so that later changes
 * redraw it. A window close either hides the window and lets the updater check for an install, or
 * goes through quit, depending on a stored setting. Several coroutines check a QPointer after a
 * wait, because the service may be destroyed while they are suspended.
 */
#include "services/app/desktop_tray_service.h"

#include "program_launch.h"
#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "platform/desktop/app_window.h"
#include "services/analytics/connector_analytics.h"
#include "services/app/app_update_service.h"
#include "services/notifications/local_notification_service.h"
#include "services/app/tray_sync_link.h"
#include "utils/secure_storage.h"

#include <QCoreApplication>
#include <QPointer>

using namespace std::chrono_literals;

DesktopTrayService::DesktopTrayService(QObject* parent) : QObject(parent) {}

DesktopTrayService& DesktopTrayService::instance() {
  static DesktopTrayService* s = new DesktopTrayService();
  return *s;
}

AppUpdateService& DesktopTrayService::updater() { return updater_ ? *updater_ : AppUpdateService::instance(); }

bool DesktopTrayService::shouldStartHidden(const QStringList& arguments) {
  return program_launch::startsHidden(arguments);
}

QString DesktopTrayService::every(int minutes) {
  if (minutes == 1) return QStringLiteral("minute");
  if (minutes == 60) return QStringLiteral("hour");
  // Whole hours only: 180 gives "3 hours". Zero also divides evenly by 60, so the first test sends
  // it on to "0 minutes".
  if (minutes > 0 && minutes % 60 == 0) return QStringLiteral("%1 hours").arg(minutes / 60);
  return QStringLiteral("%1 minutes").arg(minutes);
}

QString DesktopTrayService::iconPath() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/assets/tray/velmora_tray.ico");
}

QCoro::Task<void> DesktopTrayService::initialize(bool startHidden) {
  if (initialised_) co_return;
  // Set before the first wait, so a second call returns at once and connects nothing twice. It
  // must also come before refresh, which does nothing until it is set.
  initialised_ = true;
  if (window_) {
    // The window's close is held back so that handleClose can choose between hiding and quitting;
    // quit lifts the hold again.
    window_->holdBackClose(true);
    connect(window_, &AppWindow::windowEvent, this, &DesktopTrayService::onWindowEvent);
  }
  TrayIcon& tray = TrayIcon::instance();
  connect(&tray, &TrayIcon::leftPressed, this, [this] { showWindow(); });
  connect(&tray, &TrayIcon::rightPressed, this, [] { TrayIcon::instance().popUpMenu(); });
  connect(&tray, &TrayIcon::menuItemChosen, this, &DesktopTrayService::onTrayMenuItemClick);
  // A failed icon is only logged, and the tooltip, menu and sync link are still set up.
  try {
    tray.setIcon(iconPath());
  } catch (const std::exception& e) {
    vlog::print(QString::fromUtf8("[TRAY] icon failed: ") + errorText(e));
  }
  const QPointer<DesktopTrayService> self(this);
  co_await refresh();
  if (!self) co_return;
  // Hiding waits until refresh has run, so the tray menu is already filled when the window
  // disappears.
  if (startHidden) {
    if (window_) window_->hide();
    vlog::print(QString::fromUtf8("[TRAY] started hidden (background launch)"));
  }
  listenToSync();
  // When a link is announced, the subscription moves to the one now in place and the menu is
  // redrawn at once, without waiting for its first change.
  connect(&TraySyncLink::hub(), &TraySyncLinkHub::linked, this, [this] {
    listenToSync();
    refresh();
  });
}

void DesktopTrayService::listenToSync() {
  // Dropping the previous connection first keeps one change from running refresh twice when the
  // same link is still in place.
  disconnect(syncConnection_);
  syncConnection_ = connect(&TraySyncLink::instance(), &TraySyncLink::changed, this, [this] { refresh(); });
}

QCoro::Task<void> DesktopTrayService::refresh() {
  if (!initialised_) co_return;
  try {
    const TraySyncLink& sync = TraySyncLink::instance();
    const bool running = sync.syncRunning();
    const bool autoOn = sync.autoSyncEnabled();
    QString status;
    // A running sync takes precedence over the schedule: with auto sync on at 60 minutes, the
    // tooltip says "Checking Tally every hour" only while no sync is running.
    if (running)
      status = QString::fromUtf8("Syncing now");
    else if (autoOn)
      status = QString::fromUtf8("Checking Tally every ") + every(sync.intervalMinutes());
    else
      status = QString::fromUtf8("Background sync is off");
    toolTip_ = QString::fromUtf8("Velmora\n") + status;
    TrayIcon::instance().setToolTip(toolTip_);
    // Clicks are looked up in this stored list, so its keys must match those tested in
    // onTrayMenuItemClick.
    menu_ = {
        {QString::fromUtf8("open"), QString::fromUtf8("Open Velmora"), true},
        {QString(), QString(), true},
        {QString::fromUtf8("sync_now"), running ? QString::fromUtf8("Syncing…") : QString::fromUtf8("Sync now"),
         !running},
        {QString::fromUtf8("toggle_auto_sync"),
         autoOn ? QString::fromUtf8("Pause background sync") : QString::fromUtf8("Resume background sync"), true},
        {QString(), QString(), true},
        {QString::fromUtf8("quit"), QString::fromUtf8("Quit Velmora"), true},
    };
    TrayIcon::instance().setMenu(menu_);
  } catch (const std::exception& e) {
    vlog::print(QString::fromUtf8("[TRAY] refresh failed: ") + errorText(e));
  }
}

QCoro::Task<void> DesktopTrayService::showWindow() {
  if (window_) {
    window_->show();
    window_->focus();
  }
  co_await ConnectorAnalytics::windowShown();
}

QCoro::Task<bool> DesktopTrayService::isWindowHidden() {
  // Before initialize, without a window, or when the query throws, the answer is "not hidden".
  if (!initialised_ || !window_) co_return false;
  try {
    co_return !window_->isVisible();
  } catch (...) {
    co_return false;
  }
}

void DesktopTrayService::onTrayMenuItemClick(const QString& key) {
  for (const TrayMenuItem& item : menu_) {
    if (item.key != key || item.isSeparator()) continue;
    if (key == QLatin1String("open")) showWindow();
    // The flag dates from the last refresh; a pick made while the item is disabled is dropped.
    if (key == QLatin1String("sync_now") && item.enabled) syncNowStep();
    if (key == QLatin1String("toggle_auto_sync")) toggleAutoSync();
    if (key == QLatin1String("quit")) quit();
    return;
  }
}

QCoro::Task<void> DesktopTrayService::syncNowStep() {
  const QPointer<DesktopTrayService> self(this);
  co_await refresh();
  co_await TraySyncLink::instance().syncNow();
  if (self) co_await self->refresh();
}

QCoro::Task<void> DesktopTrayService::toggleAutoSync() {
  TraySyncLink& sync = TraySyncLink::instance();
  if (sync.autoSyncEnabled())
    co_await sync.disable();
  else
    co_await sync.enable(sync.intervalMinutes());
}

void DesktopTrayService::onWindowEvent(const QString& name) {
  if (name == QLatin1String("show")) ConnectorAnalytics::windowShown();
  if (name == QLatin1String("hide")) ConnectorAnalytics::windowHidden();
  if (name == QLatin1String("close")) onWindowClose();
}

void DesktopTrayService::onWindowClose() { launchAndLog(handleClose(), QString::fromUtf8("[TRAY] close failed: ")); }

QCoro::Task<void> DesktopTrayService::handleClose() {
  if (quitting_) co_return;
  const QPointer<DesktopTrayService> self(this);
  const bool background = co_await SecureStorage::isBackgroundRunEnabled();
  if (!self) co_return;
  if (!background) {
    // Emitted ahead of quit, because the service may no longer exist once quit has finished.
    Q_EMIT closeHandled();
    co_await quit();
    co_return;
  }
  if (window_) window_->hide();
  co_await ConnectorAnalytics::windowHidden();
  co_await refresh();
  if (!self) co_return;
  // Started without waiting for it, so the tray hint below is not held up by the install check.
  launchAndLog(updater().installIfSafe(), QString::fromUtf8("[UPDATE] install check failed: "));
  const bool hintShown = co_await SecureStorage::isTrayHintShown();
  if (!self) co_return;
  if (!hintShown) {
    // Marked first: the notice is shown at most once per installation, even when showing fails.
    co_await SecureStorage::markTrayHintShown();
    try {
      co_await LocalNotificationService::showNow(
          QString::fromUtf8("Velmora is still running"),
          QString::fromUtf8("It keeps syncing Tally in the background. Open it from the icon near the clock, or "
                            "quit it there."));
    } catch (const std::exception& e) {
      vlog::print(QString::fromUtf8("[TRAY] hint notification failed: ") + errorText(e));
    }
  }
  if (self) Q_EMIT self->closeHandled();
}

QCoro::Task<void> DesktopTrayService::quit() {
  if (quitting_) co_return;
  // Set before the first wait, so a second quit or a close request that arrives during the install
  // step returns early.
  quitting_ = true;
  const QPointer<DesktopTrayService> self(this);
  try {
    // The updater gets at most 15 seconds. A timeout or any other error is swallowed, so it cannot
    // keep the program from quitting.
    co_await withTimeout(updater().installOnExit(), 15s, QString::fromUtf8("install on exit timed out"));
  } catch (...) {
  }
  if (!self) co_return;
  if (TraySyncLink::instance().syncRunning())
    vlog::print(QString::fromUtf8("[TRAY] quitting during a sync; it will resume next launch"));
  try {
    TrayIcon::instance().remove();
  } catch (...) {
  }
  if (window_) {
    // The hold placed by initialize is lifted before the window is destroyed.
    window_->holdBackClose(false);
    window_->destroy();
  } else {
    // With no window to destroy, the event loop is ended directly.
    QCoreApplication::quit();
  }
}
