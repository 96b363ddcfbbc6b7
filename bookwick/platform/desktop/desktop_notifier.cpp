#include "platform/desktop/desktop_notifier.h"

#include "core/errors.h"
#include "platform/desktop/tray_icon.h"

namespace {
DesktopNotifier* g_notifierOverride = nullptr;
}

DesktopNotifier& DesktopNotifier::instance() {
  static TrayDesktopNotifier real;
  return g_notifierOverride ? *g_notifierOverride : real;
}

void DesktopNotifier::setInstance(DesktopNotifier* notifier) { g_notifierOverride = notifier; }

void TrayDesktopNotifier::registerApp(const QString&, const QString&) {
  // The tray icon carries the application's name; nothing to register beforehand.
}

void TrayDesktopNotifier::show(const LocalNotification& n) { TrayIcon::instance().showMessage(n.title, n.body); }

void FakeDesktopNotifier::show(const LocalNotification& n) {
  if (failAll || failFor.contains(n.title)) throw VelmoraError(QStringLiteral("notification refused"));
  shown.append(n);
}
