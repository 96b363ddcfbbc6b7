/*
 * Turns the selected membership into the page's text and sends its actions through a services
 * object held by shared pointer, whose base bodies reach the account service, the shell and the
 * navigator. A screen state takes the registered services once, in its constructor, so
 * registration has to come before the state is made; setServices swaps them on a live one.
 * Brightness, a change of account and the sign-out flow meet in the single changed signal, on
 * which the page's properties are read again.
 */
#include "screens/mobile/sync_only_phone_screen.h"

#include "kits/base/navigator.h"
#include "screens/account/account_screen_ids.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "services/app/shell_services.h"
#include "services/workspaces/account_service.h"

namespace sync_only_phone {

// A name of spaces alone counts as no name: " Acme " gives "ACME · YOU ARE DATA OPERATOR", "  "
// gives "THIS WORKSPACE · YOU ARE DATA OPERATOR".
QString kicker(const std::optional<AccountMembership>& membership) {
  const QString name = membership ? membership->accountName.trimmed() : QString();
  return (name.isEmpty() ? QStringLiteral("THIS WORKSPACE") : name.toUpper()) +
         QStringLiteral(" · YOU ARE DATA OPERATOR");
}

}  // namespace sync_only_phone

namespace {
SyncOnlyPhoneServicesPtr& registeredSyncOnlyServices() {
  static SyncOnlyPhoneServicesPtr services = std::make_shared<SyncOnlyPhoneServices>();
  return services;
}
}  // namespace

std::optional<AccountMembership> SyncOnlyPhoneServices::membership() { return AccountService::instance().selectedAccount(); }

// The whole sign-out, as the shell does it.
QCoro::Task<void> SyncOnlyPhoneServices::logout() { return ShellServices::instance().logout(); }

void SyncOnlyPhoneServices::openLogin() { Navigator::instance().replaceAll(ScreenIds::login); }

void SyncOnlyPhoneServices::openWorkspacePicker() { Navigator::instance().open(ScreenIds::accountSelection); }

// Null puts the default services back, so the registered pointer is not left empty for the next
// constructor to copy.
void registerSyncOnlyPhoneServices(SyncOnlyPhoneServicesPtr services) {
  registeredSyncOnlyServices() = services ? std::move(services) : std::make_shared<SyncOnlyPhoneServices>();
}

SyncOnlyPhoneScreenState::SyncOnlyPhoneScreenState(QObject* parent)
    : ScreenState(parent), services_(registeredSyncOnlyServices()) {
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &SyncOnlyPhoneScreenState::changed);
}

void SyncOnlyPhoneScreenState::setServices(SyncOnlyPhoneServicesPtr services) {
  services_ = std::move(services);
  Q_EMIT changed();
}

QString SyncOnlyPhoneScreenState::email() const {
  const auto m = services_->membership();
  return m ? m->userEmail : QString();
}

QColor SyncOnlyPhoneScreenState::signOutColor() const {
  return AppBrightness::instance().dark() ? QColor(0xFC, 0xA5, 0xA5) : QColor(0x99, 0x1B, 0x1B);
}

QColor SyncOnlyPhoneScreenState::pageColor() const {
  return AppBrightness::instance().dark() ? QColor(0x12, 0x12, 0x18) : QColor(0xF7, 0xF8, 0xFA);
}

void SyncOnlyPhoneScreenState::start() {
  setShown(true);
  // UniqueConnection keeps a second start from connecting the signal twice.
  connect(&AccountService::instance(), &AccountService::selectedAccountChanged, this,
          &SyncOnlyPhoneScreenState::changed, Qt::UniqueConnection);
  Q_EMIT changed();
}

void SyncOnlyPhoneScreenState::signOut() { launchAndLog(signOutFlow(), QStringLiteral("[SyncOnly] ")); }

QCoro::Task<void> SyncOnlyPhoneScreenState::signOutFlow() {
  if (signingOut_) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  // The local copy keeps the services alive across the wait, even if setServices swaps them or the
  // state is destroyed meanwhile.
  const SyncOnlyPhoneServicesPtr services = services_;
  signingOut_ = true;
  Q_EMIT changed();
  auto leaving = services->logout();
  co_await std::move(leaving);
  // Members are touched again only after this check, and a page that has gone does not open the
  // login page.
  if (!ScreenState::stillShown(self)) co_return;
  me->signingOut_ = false;
  Q_EMIT me->changed();
  services->openLogin();
}

void SyncOnlyPhoneScreenState::switchWorkspace() { services_->openWorkspacePicker(); }
