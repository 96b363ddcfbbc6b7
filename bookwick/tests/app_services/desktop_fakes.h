#pragma once
// The desktop the tray and the updater talk to, each fake installed while it lives: preferences and secrets
// in memory, the tray icon, the notifier, the sync the tray shows and the installer launcher.
#include "platform/desktop/desktop_notifier.h"
#include "platform/desktop/installer_launcher.h"
#include "platform/desktop/tray_icon.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "services/app/tray_sync_link.h"

struct FakeDesktop {
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  MemorySecureStore secrets;
  ScopedSecureStore scopedSecrets{secrets};
  FakeTrayIcon icon;
  ScopedTrayIcon scopedIcon{icon};
  FakeDesktopNotifier notifier;
  ScopedDesktopNotifier scopedNotifier{notifier};
  FakeTraySync sync;
  FakeInstallerLauncher launcher;
  ScopedInstallerLauncher scopedLauncher{launcher};
};

// Makes `link` the sync the tray shows while it lives.
struct SyncLinkScope {
  explicit SyncLinkScope(TraySyncLink& l) { TraySyncLink::setInstance(&l); }
  ~SyncLinkScope() { TraySyncLink::setInstance(nullptr); }
};
