/*
 * Passes the picker's requests on to an AccountService, and reads the e-mail address and opening
 * times from SecureStorage. service() chooses at each call: the service given at construction,
 * else the shared instance. Only the two helpers in the unnamed namespace are coroutines; the
 * members return the task they receive, and nothing here catches an error, so the awaiting screen
 * has to.
 */
#include "account_selection_services.h"

#include "kits/base/navigator.h"
#include "screens/account/account_screen_ids.h"
#include "services/workspaces/account_service.h"
#include "utils/secure_storage.h"

// The members hand back the service's own tasks, so no coroutine frame refers to this object.

AccountService& AccountSelectionServices::service() { return service_ ? *service_ : AccountService::instance(); }

QCoro::Task<AccountSelectionServices::Memberships> AccountSelectionServices::loadAccounts() {
  return service().loadAccounts();
}

QCoro::Task<AccountSelectionServices::Memberships> AccountSelectionServices::listInvitations() {
  return service().listInvitations();
}

AccountSelectionServices::Maybe AccountSelectionServices::selectedAccount() { return service().selectedAccount(); }

QCoro::Task<AccountSelectionServices::Maybe> AccountSelectionServices::loadCachedSelectedAccount() {
  return service().loadCachedSelectedAccount();
}

namespace {

// An empty string counts as missing in both places, so the result is a non-empty address or
// nullopt. A stored "" therefore still leads to the remembered profile, and a profile without an
// "email" key ends in nullopt.
QCoro::Task<std::optional<QString>> storedOrRememberedEmail() {
  auto stored = SecureStorage::getUserEmail();
  const std::optional<QString> email = co_await std::move(stored);
  if (email && !email->isEmpty()) co_return email;
  auto remembered = SecureStorage::getRememberedProfile();
  const auto profile = co_await std::move(remembered);
  if (profile) {
    const QString text = profile->value(QStringLiteral("email")).toString();
    if (!text.isEmpty()) co_return text;
  }
  co_return std::nullopt;
}

// Awaiting the pushed page ties this task to it; whatever the page yields is dropped, which makes
// the result void.
QCoro::Task<void> pushTeamScreen() {
  auto page = Navigator::instance().push(ScreenIds::accountSettings);
  co_await std::move(page);
}

}  // namespace

QCoro::Task<std::optional<QString>> AccountSelectionServices::userEmail() { return storedOrRememberedEmail(); }

QCoro::Task<QMap<QString, QDateTime>> AccountSelectionServices::openedAt() {
  return SecureStorage::getWorkspaceOpenedAt();
}

// The by-value argument is not needed after the call, so it is moved on; the same goes for the ids
// and names below.
QCoro::Task<void> AccountSelectionServices::selectAccount(AccountMembership membership) {
  return service().selectAccount(std::move(membership));
}

QCoro::Task<AccountSelectionServices::Maybe> AccountSelectionServices::createAccount(QString name) {
  return service().createAccount(std::move(name));
}

QCoro::Task<AccountSelectionServices::Maybe> AccountSelectionServices::updateAccount(QString accountId, QString name) {
  return service().updateAccount(std::move(accountId), std::move(name));
}

QCoro::Task<void> AccountSelectionServices::deleteAccount(QString accountId) {
  return service().deleteAccount(std::move(accountId));
}

QCoro::Task<AccountSelectionServices::Maybe> AccountSelectionServices::acceptInvitation(QString accountId) {
  return service().acceptInvitation(std::move(accountId));
}

QCoro::Task<void> AccountSelectionServices::declineInvitation(QString accountId) {
  return service().declineInvitation(std::move(accountId));
}

QCoro::Task<void> AccountSelectionServices::openTeam() { return pushTeamScreen(); }
