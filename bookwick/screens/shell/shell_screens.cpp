#include "shell_screens.h"

#include "every_screen_id.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "screens/shell/app_shell_state.h"
#include "screens/shell/splash_screen_state.h"

#include <QUrl>

namespace {
QUrl shellView(const char* file) {
  return QUrl(QStringLiteral("qrc:/Velmora/Shell/") + QString::fromLatin1(file));
}

// Each page's state gets a copy of the script as it stands when the page opens.
template <typename State>
ScreenRegistry::StateSetup give(std::shared_ptr<const ShellServices> services) {
  return [services](QObject* state) {
    if (auto* s = qobject_cast<State*>(state)) s->setServices(*services);
  };
}
}  // namespace

void registerShellScreens(std::shared_ptr<const ShellServices> services) {
  declareShellScreenIds();
  // The shell opens every area's screens by id: each is known (a placeholder until its area registers a view)
  // wherever the shell is, as it is in the program. The list is made from the areas' ids headers.
  declareEveryScreenId();
  if (!services) services = std::make_shared<const ShellServices>(ShellServices::defaults());
  ScreenRegistry::registerScreen(ScreenIds::splash, shellView("SplashScreen.qml"), {},
                                 give<SplashScreenState>(services));
  ScreenRegistry::registerScreen(ScreenIds::appShell, shellView("AppShell.qml"), {}, give<AppShellState>(services));
  ScreenRegistry::registerScreen(ScreenIds::dbCorrupt, shellView("DbCorruptScreen.qml"));
  ScreenRegistry::registerScreen(ScreenIds::appError, shellView("AppErrorScreen.qml"));
  ScreenRegistry::registerScreen(ScreenIds::noCompany, shellView("NoCompanyMobile.qml"));
}
