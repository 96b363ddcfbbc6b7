/*
 * Connects the account screens to the registry and gives the workspace picker its two ways out.
 * Each page is registered under an id with a QML file and a factory that hands its state the
 * matching services. The two callback classes are registered by name, so the picker can be opened
 * with plain strings and still reach the coroutines that lead to the shell or the sign-in screen.
 */
#include "account_screens.h"

#include "kits/base/app_info.h"
#include "screens/account/account_selection_screen_state.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "screens/account/account_screen_ids.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "services/app/shell_services.h"

#include <QUrl>

namespace {

// The picker's callers open the app for the chosen workspace, or sign out to the sign-in screen.
QCoro::Task<void> openAppFor(AccountMembership) {
  // The move to the shell comes after this wait; if the wait throws, replaceAll() is not reached
  // and the picker stays.
  auto job = ShellServices::instance().initializeAppState();
  co_await std::move(job);
  Navigator::instance().replaceAll(ScreenIds::appShell, {{QStringLiteral("isMobile"), AppInfo::isPhone()}});
}

QCoro::Task<void> signOutToLogin() {
  auto job = ShellServices::instance().logout();
  co_await std::move(job);
  Navigator::instance().replaceAll(ScreenIds::login);
}

class OpenAppForChosen final : public WorkspacePickerCallbacks::Selected {
 public:
  QCoro::Task<void> chosen(AccountMembership m) override { return openAppFor(std::move(m)); }
};

class SignOutToLogin final : public WorkspacePickerCallbacks::SignOut {
 public:
  QCoro::Task<void> signOut() override { return signOutToLogin(); }
};

}  // namespace

// Taken by value because each member is moved into its own factory below; none can be read again
// afterwards.
void registerAccountScreens(AccountScreenServices services) {
  declareAccountScreenIds();
  ScreenRegistry::registerScreen(
      ScreenIds::accountSelection, QUrl(QStringLiteral("qrc:/Velmora/Account/AccountSelectionScreen.qml")), {},
      ScreenRegistry::givingServices<AccountSelectionScreenState>(std::move(services.picker)));
  ScreenRegistry::registerScreen(
      ScreenIds::accountSettings, QUrl(QStringLiteral("qrc:/Velmora/Account/AccountSettingsScreen.qml")), {},
      ScreenRegistry::givingServices<AccountSettingsScreenState>(std::move(services.team)));
  ScreenRegistry::registerScreen(
      ScreenIds::signedInDevices, QUrl(QStringLiteral("qrc:/Velmora/Account/SignedInDevicesScreen.qml")), {},
      ScreenRegistry::givingServices<SignedInDevicesScreenState>(std::move(services.devices)));
  ScreenRegistry::registerScreen(
      ScreenIds::deleteAccount, QUrl(QStringLiteral("qrc:/Velmora/Account/DeleteAccountScreen.qml")), {},
      ScreenRegistry::givingServices<DeleteAccountScreenState>(std::move(services.deletion)));
  // These names are what useCallbacks() looks up, so a caller opening the picker must pass exactly
  // "openApp" and "signOut".
  AccountSelectionScreenState::registerOnSelected(QStringLiteral("openApp"), std::make_shared<OpenAppForChosen>());
  AccountSelectionScreenState::registerOnSignOut(QStringLiteral("signOut"), std::make_shared<SignOutToLogin>());
}
