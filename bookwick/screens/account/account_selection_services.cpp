#include "account_selection_services.h"

#include "services/workspaces/account_service.h"
#include "utils/secure_storage.h"

AccountSelectionServices AccountSelectionServices::over(AccountService& service) {
  // Plain lambdas hand back the service's own tasks, so no coroutine frame refers to a lambda's captures.
  AccountService* s = &service;
  AccountSelectionServices c;
  c.loadAccounts = [s] { return s->loadAccounts(); };
  c.listInvitations = [s] { return s->listInvitations(); };
  c.selectedAccount = [s] { return s->selectedAccount(); };
  c.loadCachedSelectedAccount = [s] { return s->loadCachedSelectedAccount(); };
  c.userEmail = []() -> QCoro::Task<std::optional<QString>> {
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
  };
  c.openedAt = [] { return SecureStorage::getWorkspaceOpenedAt(); };
  c.selectAccount = [s](AccountMembership m) { return s->selectAccount(std::move(m)); };
  c.createAccount = [s](QString name) { return s->createAccount(std::move(name)); };
  c.updateAccount = [s](QString id, QString name) { return s->updateAccount(std::move(id), std::move(name)); };
  c.deleteAccount = [s](QString id) { return s->deleteAccount(std::move(id)); };
  c.acceptInvitation = [s](QString id) { return s->acceptInvitation(std::move(id)); };
  c.declineInvitation = [s](QString id) { return s->declineInvitation(std::move(id)); };
  return c;
}

AccountSelectionServices AccountSelectionServices::defaults() { return over(AccountService::instance()); }
