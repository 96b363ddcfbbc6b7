#include "shell_screens.h"

#include "services/app/first_screen_routing.h"
#include "screens/kit/screen_registry.h"

#include <QUrl>

namespace {
QUrl shellView(const char* file) {
  return QUrl(QStringLiteral("qrc:/Velmora/Shell/") + QString::fromLatin1(file));
}
}  // namespace

void registerShellScreens() {
  ScreenRegistry::registerScreen(ScreenIds::splash, shellView("SplashScreen.qml"));
  ScreenRegistry::registerScreen(ScreenIds::appShell, shellView("AppShell.qml"));
  ScreenRegistry::registerScreen(ScreenIds::dbCorrupt, shellView("DbCorruptScreen.qml"));
  ScreenRegistry::registerScreen(ScreenIds::appError, shellView("AppErrorScreen.qml"));
  ScreenRegistry::registerScreen(QStringLiteral("noCompany"), shellView("NoCompanyMobile.qml"));

  // Screens that later areas provide; until then each opens the "not built yet" page.
  const struct {
    QString id;
    const char* title;
  } later[] = {
      {ScreenIds::login, "Sign in"},
      {ScreenIds::accountSelection, "Choose a workspace"},
      {ScreenIds::onboardingFlow, "Set-up"},
      {ScreenIds::mobileOnboardingFlow, "Welcome"},
      {QStringLiteral("syncProcess"), "Sync Process"},
      {QStringLiteral("desktopProfile"), "Profile"},
      {QStringLiteral("dashboard"), "Home"},
      {QStringLiteral("analyticsDeck"), "Analytics"},
      {QStringLiteral("mobileAnalytics"), "Reports"},
      {QStringLiteral("mobileProfile"), "Profile"},
      {QStringLiteral("syncOnlyPhone"), "Sync"},
      {QStringLiteral("assistant"), "Ask Velmora"},
      {QStringLiteral("mobileVoucherEntry"), "Add Voucher"},
      {QStringLiteral("companySwitcher"), "Companies"},
      {QStringLiteral("notifications"), "Notifications"},
      {QStringLiteral("companyFetch"), "Fetch companies"},
      {QStringLiteral("demoCompanyPicker"), "Sample books"},
  };
  for (const auto& screen : later) {
    if (!ScreenRegistry::viewFor(screen.id)) ScreenRegistry::registerPlaceholder(screen.id, QString::fromLatin1(screen.title));
  }
}
