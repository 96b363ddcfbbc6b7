/*
 * Chooses where a finished sign-in leads and replaces the route stack with that screen. The picker
 * gets plain properties, so its callbacks are registered under string names first and only the
 * names travel with the page. Choosing a workspace there leads back to the shell opener here,
 * while signing out leads to the login screen. The `afterVerification` flag travels in the choice
 * of handler name and decides whether the shell opener marks set-up complete.
 */
#include "kits/sign_in/sign_in_landing.h"

#include "kits/base/app_info.h"
#include "core/log.h"
#include "kits/workspace/workspace_picker_callbacks.h"
#include "kits/base/navigator.h"
#include "screens/account/account_screen_ids.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/base/screen_state.h"
#include "services/app/onboarding_state.h"

#include <QJsonDocument>
#include <QPointer>
#include <nlohmann/json.hpp>

namespace {

// Two names stand for the two values of `afterVerification`, since the chosen callback receives
// only the membership.
const QString kOpenApp = QStringLiteral("signIn.openApp");
const QString kOpenAppAfterVerification = QStringLiteral("signIn.openAppAfterVerification");
const QString kSignOutPrefix = QStringLiteral("signIn.signOut:");

// Signs out, to the login screen of the e-mail.
class SignOutToOwnLogin final : public WorkspacePickerCallbacks::SignOut {
 public:
  explicit SignOutToOwnLogin(QString email) : email_(std::move(email)) {}
  QCoro::Task<void> signOut() override {
    // Copied into the coroutine's frame, so the code after the await does not read the member
    // through `this`.
    const QString email = email_;
    auto services = std::make_shared<SignInServices>();
    auto job = services->logout();
    co_await std::move(job);
    Navigator::instance().replaceAll(ScreenIds::login, {{QStringLiteral("email"), email},
                                                        {QStringLiteral("afterVerification"), false}});
  }

 private:
  QString email_;
};

// Opens the app shell once a workspace is chosen.
class OpenShellAfterChoice final : public WorkspacePickerCallbacks::Selected {
 public:
  explicit OpenShellAfterChoice(bool afterVerification) : afterVerification_(afterVerification) {}
  QCoro::Task<void> chosen(AccountMembership) override { return openAppShellAfterSignIn(afterVerification_); }

 private:
  bool afterVerification_;
};

// The picker's callbacks are given by name; each e-mail signs out to its own login screen.
QString signOutHandlerFor(const QString& email) {
  const QString name = kSignOutPrefix + email;
  WorkspacePickerCallbacks::registerOnSignOut(name, std::make_shared<SignOutToOwnLogin>(email));
  return name;
}

// The static's initialiser runs once, so the pair is registered on the first call and later calls
// do nothing.
void registerOpenApp() {
  static const bool registered = [] {
    WorkspacePickerCallbacks::registerOnSelected(kOpenApp, std::make_shared<OpenShellAfterChoice>(false));
    WorkspacePickerCallbacks::registerOnSelected(kOpenAppAfterVerification, std::make_shared<OpenShellAfterChoice>(true));
    return true;
  }();
  (void)registered;
}

}  // namespace

// Set-up outranks a selected workspace: (true, true) gives setup, (false, true) home and (false,
// false) the picker.
SignInLanding signInLandingFor(bool setupNeeded, bool workspaceSelected) {
  if (setupNeeded) return SignInLanding::setup;
  return workspaceSelected ? SignInLanding::home : SignInLanding::workspacePicker;
}

QVariantList membershipList(const std::vector<AccountMembership>& accounts) {
  QVariantList out;
  for (const AccountMembership& m : accounts) {
    // The JSON goes through text because nlohmann and Qt share no value type; each object comes
    // out as a QVariantMap, in the order of `accounts`.
    const std::string text = m.toJson().dump();
    out.append(QJsonDocument::fromJson(QByteArray::fromStdString(text)).toVariant());
  }
  return out;
}

QVariantMap pickerAfterSignIn(const std::vector<AccountMembership>& accounts, const QString& error,
                              const QString& email, bool afterVerification) {
  // Registration comes before the map is returned, so the handler names in it already refer to
  // something when the picker opens.
  registerOpenApp();
  return {{QStringLiteral("initialAccounts"), membershipList(accounts)},
          {QStringLiteral("initialError"), error},
          {QStringLiteral("selectedHandler"), afterVerification ? kOpenAppAfterVerification : kOpenApp},
          {QStringLiteral("signOutHandler"), signOutHandlerFor(email)}};
}

// The order matters: the shell replaces the stack only after the app state has loaded. `services`
// is a shared pointer taken by value, so the coroutine keeps the object alive across its awaits.
QCoro::Task<void> openAppShellAfterSignIn(bool afterVerification, SignInServicesPtr services) {
  if (!afterVerification) {
    auto marking = OnboardingState::markComplete();
    co_await std::move(marking);
  }
  auto loading = services->initializeAppState();
  co_await std::move(loading);
  Navigator::instance().replaceAll(ScreenIds::appShell, {{QStringLiteral("isMobile"), AppInfo::isPhone()}});
}

QCoro::Task<void> openWorkspacePickerAfterSignIn(ScreenState* screen, std::vector<AccountMembership> accounts,
                                                 QString email) {
  QPointer<ScreenState> caller(screen);
  auto marking = OnboardingState::markComplete(email);
  co_await std::move(marking);
  // Marking has already happened by now, so a screen that went away meanwhile loses only the
  // navigation.
  if (!ScreenState::stillShown(caller)) co_return;
  // Set-up was marked complete above: a chosen workspace only loads the app state and opens the shell.
  Navigator::instance().replaceAll(ScreenIds::accountSelection, pickerAfterSignIn(accounts, {}, email, true));
}
