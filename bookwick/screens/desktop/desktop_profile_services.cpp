/*
 * Passes the profile page's outside calls on to the app's own services, so a derived class can
 * replace one call and keep the rest. Workspace calls go through accounts(), which picks between
 * the injected service and the shared instance; the others reach their targets directly. The
 * asynchronous members are plain functions that hand back the callee's task for the caller to
 * await.
 */
#include "desktop_profile_services.h"

#include "database/database_helper.h"
#include "kits/base/navigator.h"
#include "services/auth/auth_service.h"
#include "services/sync/company_type_resolver.h"
#include "services/workspaces/account_service.h"
#include "utils/secure_storage.h"

// Resolved at each call, so constructing this object without a service does not touch the shared
// instance.
AccountService& DesktopProfileServices::accounts() const { return accounts_ ? *accounts_ : AccountService::instance(); }

QCoro::Task<std::optional<QString>> DesktopProfileServices::storedUser() { return SecureStorage::getUser(); }
std::optional<AccountMembership> DesktopProfileServices::selectedAccount() const {
  return accounts().selectedAccount();
}
QMetaObject::Connection DesktopProfileServices::watchSelectedAccount(QObject* context, std::function<void()> onChange) {
  // With `context` as the receiver, Qt drops the connection when that object is destroyed, so
  // `onChange` cannot run on a dead page.
  return QObject::connect(&accounts(), &AccountService::selectedAccountChanged, context, std::move(onChange));
}
QCoro::Task<std::vector<AccountMember>> DesktopProfileServices::listMembers() { return accounts().listMembers(); }
QCoro::Task<std::vector<AccountMembership>> DesktopProfileServices::loadAccounts() {
  return accounts().loadAccounts();
}
QCoro::Task<void> DesktopProfileServices::selectAccount(AccountMembership membership) {
  return accounts().selectAccount(std::move(membership));
}
QCoro::Task<QList<Json>> DesktopProfileServices::companyRows() { return DatabaseHelper::instance().getAllCompanies(); }
QCoro::Task<std::optional<CompanyType>> DesktopProfileServices::resolveType(QString companyGuid) {
  return CompanyTypeResolver::resolve(std::move(companyGuid));
}
QCoro::Task<bool> DesktopProfileServices::setType(QString companyGuid, CompanyType type) {
  return CompanyTypeResolver::setType(std::move(companyGuid), type);
}
QCoro::Task<void> DesktopProfileServices::logout() { return AuthService::logout(); }
void DesktopProfileServices::openPage(const QString& screenId) { Navigator::instance().open(screenId); }
void DesktopProfileServices::showSignIn() { Navigator::instance().replaceAllWithSignIn(); }
