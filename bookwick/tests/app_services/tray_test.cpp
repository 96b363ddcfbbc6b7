// The tray: start hidden, tooltip and menu as the sync state moves, closing hides (notice once) or
// quits, quitting installs a pending update unless a sync runs; the autostart entry is kept current.
#include "core/log.h"
#include "platform/desktop/app_window.h"
#include "platform/desktop/autostart_entry.h"
#include "platform/desktop/desktop_notifier.h"
#include "platform/desktop/installer_launcher.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "platform/desktop/tray_icon.h"
#include "services/app/app_update_service.h"
#include "services/app/desktop_tray_service.h"
#include "services/app/tray_sync_link.h"
#include "services/app/windows_autostart_service.h"
#include "tests/app_services/desktop_fakes.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tray_test {

using testing_support::run;

class TrayTest : public ::testing::Test, protected FakeDesktop {
 protected:
  TrayTest() {
    AppUpdateService::Options o;
    o.supported = true;
    o.updatesDir = updates.path();
    updater = std::make_unique<AppUpdateService>(o);
    tray.setWindow(&window);
    tray.setUpdater(updater.get());
    updater->setTray(&tray);
  }
  void settle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  }
  QStringList labels() const {
    QStringList out;
    for (const auto& i : tray.menu()) out << (i.isSeparator() ? QStringLiteral("-") : i.label);
    return out;
  }
  const TrayMenuItem& item(const QString& key) const {
    for (const auto& i : tray.menu())
      if (i.key == key) return i;
    static TrayMenuItem none;
    return none;
  }
  // Closes the window as the user would and waits for the close handling to finish.
  void closeWindow() {
    bool done = false;
    auto c = QObject::connect(&tray, &DesktopTrayService::closeHandled, [&] { done = true; });
    window.pressClose();
    for (int i = 0; i < 200 && !done && !window.destroyed; ++i) QCoreApplication::processEvents();
    QObject::disconnect(c);
  }

  QTemporaryDir updates;
  FakeAppWindow window;
  DesktopTrayService tray;
  std::unique_ptr<AppUpdateService> updater;
};

TEST(TrayRules, StartHiddenArguments) {
  struct Row {
    QStringList args;
    bool hidden;
  };
  const Row rows[] = {
      {{"velmora", "--tray"}, true},
      {{"velmora", "--phone", "--background"}, true},
      {{"velmora"}, false},
      {{"velmora", "--Tray"}, false},
      {{"velmora", "-tray"}, false},
      {{"velmora", "---background"}, false},
      {{"velmora", "--background=1"}, false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(DesktopTrayService::shouldStartHidden(r.args), r.hidden) << r.args.join(' ').toStdString();
}

TEST(TrayRules, IntervalTexts) {
  const std::pair<int, const char*> rows[] = {{1, "minute"},      {60, "hour"},       {120, "2 hours"},
                                              {90, "90 minutes"}, {10, "10 minutes"}, {1440, "24 hours"}};
  for (auto [m, text] : rows) EXPECT_EQ(DesktopTrayService::every(m), QString::fromUtf8(text)) << m;
}

TEST_F(TrayTest, HiddenStartTooltipAndMenuFollowTheSyncState) {
  SyncLinkScope link(sync);
  vlog::Capture log;
  run(tray.initialize(true));
  EXPECT_FALSE(window.visible);
  EXPECT_TRUE(window.heldBack);
  EXPECT_TRUE(log.contains(QStringLiteral("[TRAY] started hidden (background launch)")));
  EXPECT_TRUE(icon.iconPath.endsWith(QStringLiteral("/assets/tray/velmora_tray.ico")));
  EXPECT_TRUE(run(tray.isWindowHidden()));
  EXPECT_EQ(labels(), (QStringList{"Open Velmora", "-", "Sync now", "Pause background sync", "-", "Quit Velmora"}));
  EXPECT_EQ(icon.toolTip, QStringLiteral("Velmora\nChecking Tally every 10 minutes"));

  sync.setRunning(true);
  settle();
  EXPECT_EQ(item(QStringLiteral("sync_now")).label, QStringLiteral("Syncing…"));
  EXPECT_FALSE(item(QStringLiteral("sync_now")).enabled);
  EXPECT_EQ(icon.toolTip, QStringLiteral("Velmora\nSyncing now"));
  EXPECT_EQ(icon.menu, tray.menu());
  sync.setRunning(false);
  settle();
  EXPECT_EQ(item(QStringLiteral("sync_now")).label, QStringLiteral("Sync now")) << "back without any user action";

  tray.onTrayMenuItemClick(QStringLiteral("toggle_auto_sync"));
  settle();
  EXPECT_FALSE(sync.enabled);
  EXPECT_EQ(icon.toolTip, QStringLiteral("Velmora\nBackground sync is off"));
  EXPECT_EQ(item(QStringLiteral("toggle_auto_sync")).label, QStringLiteral("Resume background sync"));
  sync.minutes = 60;
  tray.onTrayMenuItemClick(QStringLiteral("toggle_auto_sync"));
  settle();
  EXPECT_EQ(icon.toolTip, QStringLiteral("Velmora\nChecking Tally every hour"));

  tray.onTrayMenuItemClick(QStringLiteral("sync_now"));
  settle();
  EXPECT_EQ(sync.syncNowCalls, 1);

  Q_EMIT icon.leftPressed();
  settle();
  EXPECT_TRUE(window.visible);
  EXPECT_GE(window.focused, 1);
  Q_EMIT icon.rightPressed();
  EXPECT_EQ(icon.popUps, 1);
}

TEST_F(TrayTest, ASyncEngineLinkedAfterStartIsFollowed) {
  run(tray.initialize(false));
  EXPECT_EQ(icon.toolTip, QStringLiteral("Velmora\nBackground sync is off")) << "nothing linked yet";
  {
    SyncLinkScope link(sync);
    settle();
    EXPECT_EQ(icon.toolTip, QStringLiteral("Velmora\nChecking Tally every 10 minutes"));
    sync.setRunning(true);
    settle();
    EXPECT_EQ(icon.toolTip, QStringLiteral("Velmora\nSyncing now"));
  }
  settle();
  EXPECT_EQ(icon.toolTip, QStringLiteral("Velmora\nBackground sync is off")) << "back to the idle link";
}

TEST_F(TrayTest, AnIconFailureIsLoggedAndTheTrayGoesOn) {
  SyncLinkScope link(sync);
  icon.failIcon = true;
  vlog::Capture log;
  run(tray.initialize(false));
  EXPECT_TRUE(log.contains(QStringLiteral("[TRAY] icon failed: ")));
  EXPECT_EQ(tray.menu().size(), 6);
}

TEST_F(TrayTest, InertBeforeInitialise) {
  run(tray.refresh());
  EXPECT_TRUE(tray.menu().isEmpty());
  window.visible = false;
  EXPECT_FALSE(run(tray.isWindowHidden()));
}

TEST_F(TrayTest, FirstCloseHidesAndShowsTheNoticeOnce) {
  SyncLinkScope link(sync);
  run(tray.initialize(false));
  closeWindow();
  EXPECT_FALSE(window.visible);
  EXPECT_FALSE(window.destroyed);
  ASSERT_EQ(notifier.shown.size(), 1);
  EXPECT_EQ(notifier.shown[0].title, QStringLiteral("Velmora is still running"));
  EXPECT_EQ(notifier.shown[0].body, QStringLiteral("It keeps syncing Tally in the background. Open it from the icon "
                                                   "near the clock, or quit it there."));
  window.show();
  closeWindow();
  EXPECT_FALSE(window.visible);
  EXPECT_EQ(notifier.shown.size(), 1) << "the second close hides silently";
}

TEST_F(TrayTest, TheNoticeCountsAsShownEvenWhenItFailed) {
  SyncLinkScope link(sync);
  notifier.failAll = true;
  vlog::Capture log;
  run(tray.initialize(false));
  closeWindow();
  EXPECT_TRUE(log.contains(QStringLiteral("[TRAY] hint notification failed: ")));
  notifier.failAll = false;
  window.show();
  closeWindow();
  EXPECT_TRUE(notifier.shown.isEmpty());
}

TEST_F(TrayTest, WithBackgroundRunningOffCloseQuits) {
  SyncLinkScope link(sync);
  prefs.setValue(QStringLiteral("background_run_enabled"), false);
  run(tray.initialize(false));
  closeWindow();
  EXPECT_TRUE(window.destroyed);
  EXPECT_TRUE(tray.quitting());
  EXPECT_TRUE(icon.removed);
  EXPECT_FALSE(window.heldBack) << "the window closes normally again";
  EXPECT_TRUE(notifier.shown.isEmpty());
}

// Repeater rows hang in the visual tree only.
QQuickItem* findItem(QQuickItem* item, const QString& name) {
  if (!item) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = findItem(child, name)) return found;
  return nullptr;
}

TEST_F(TrayTest, TrayMenuScreenshot) {
  SyncLinkScope link(sync);
  run(tray.initialize(false));
  sync.setRunning(true);
  settle();
  QVariantList items;
  for (const TrayMenuItem& i : tray.menu())
    items << QVariantMap{{"key", i.key}, {"label", i.label}, {"enabled", i.enabled}};
  QmlHarness harness;
  QObject* root =
      harness.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_APP_SERVICES_TEST_DIR "/TrayMenuPreview.qml")),
                   {{"items", items}, {"toolTip", tray.toolTip()}}, QSize(300, 260));
  ASSERT_NE(root, nullptr);
  harness.settle(50);
  struct Row {
    const char* key;
    const char* text;
    bool enabled;
  };
  const Row rows[] = {{"open", "Open Velmora", true},
                      {"sync_now", "Syncing…", false},
                      {"toggle_auto_sync", "Pause background sync", true},
                      {"quit", "Quit Velmora", true}};
  for (const Row& r : rows) {
    QObject* label = findItem(qobject_cast<QQuickItem*>(root), QStringLiteral("tray_") + QString::fromUtf8(r.key));
    ASSERT_NE(label, nullptr) << r.key;
    EXPECT_EQ(label->property("text").toString(), QString::fromUtf8(r.text));
    EXPECT_EQ(label->property("opacity").toDouble() == 1.0, r.enabled) << r.key;
  }
  EXPECT_EQ(harness.find(QStringLiteral("trayToolTip"))->property("text").toString(),
            QStringLiteral("Velmora\nSyncing now"));
  EXPECT_FALSE(harness.savePng(QStringLiteral("tray_menu_syncing")).isEmpty());
}

TEST(Autostart, StaleValueIsRewrittenMissingStaysMissing) {
  FakeAutostart entry;
  ScopedAutostart scoped(entry);
  WindowsAutostartService service;
  service.setExecutable(QStringLiteral("C:\\Program Files\\Velmora\\velmora.exe"));
  const QString current = QStringLiteral("\"C:\\Program Files\\Velmora\\velmora.exe\" --background");
  EXPECT_EQ(WindowsAutostartService::commandFor(service.executable()), current);

  run(service.reconcile());
  EXPECT_EQ(entry.stored, std::nullopt) << "an absent value is never created";
  EXPECT_EQ(entry.writes, 0);

  entry.stored = QStringLiteral("    Velmora    REG_SZ    \"C:\\Old\\Velmora\\velmora.exe\" --background\r\n");
  vlog::Capture log;
  run(service.reconcile());
  EXPECT_TRUE(log.contains(QStringLiteral("[AUTOSTART] stored path is stale; rewriting")));
  EXPECT_EQ(entry.stored, current);

  run(service.reconcile());
  EXPECT_EQ(entry.writes, 1) << "a current value is left alone";

  entry.writeError = QStringLiteral("ERROR: Access is denied.");
  EXPECT_FALSE(run(service.enable()));
  EXPECT_TRUE(log.contains(QStringLiteral("[AUTOSTART] enable failed: ERROR: Access is denied.")));
}

TEST(Autostart, XdgEntryRoundTrip) {
  QTemporaryDir dir;
  XdgAutostart entry(dir.path());
  EXPECT_EQ(run(entry.query()), std::nullopt);
  run(entry.write(QStringLiteral("\"/opt/velmora/velmora\" --background\nHidden=true")));
  const auto stored = run(entry.query());
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, QStringLiteral("\"/opt/velmora/velmora\" --backgroundHidden=true"))
      << "a line break cannot add keys to the entry";
  QFile f(entry.filePath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
  EXPECT_FALSE(text.contains("\nHidden=true"));
}

}  // namespace tray_test
