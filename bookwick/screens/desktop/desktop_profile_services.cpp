#include "desktop_profile_services.h"

#include "database/database_helper.h"
#include "kits/base/navigator.h"
#include "services/auth/auth_service.h"
#include "services/sync/company_type_resolver.h"
#include "services/workspaces/account_service.h"
#include "utils/secure_storage.h"

DesktopProfileServices DesktopProfileServices::defaults() { return over(AccountService::instance()); }

DesktopProfileServices DesktopProfileServices::over(AccountService& service) {
  AccountService* accounts = &service;
  DesktopProfileServices s;
  s.storedUser = [] { return SecureStorage::getUser(); };
  s.selectedAccount = [accounts] { return accounts->selectedAccount(); };
  s.watchSelectedAccount = [accounts](QObject* context, std::function<void()> onChange) {
    return QObject::connect(accounts, &AccountService::selectedAccountChanged, context, std::move(onChange));
  };
  s.listMembers = [accounts] { return accounts->listMembers(); };
  s.loadAccounts = [accounts] { return accounts->loadAccounts(); };
  s.selectAccount = [accounts](AccountMembership m) { return accounts->selectAccount(std::move(m)); };
  s.companyRows = [] { return DatabaseHelper::instance().getAllCompanies(); };
  s.resolveType = [](QString guid) { return CompanyTypeResolver::resolve(std::move(guid)); };
  s.setType = [](QString guid, CompanyType type) { return CompanyTypeResolver::setType(std::move(guid), type); };
  s.logout = [] { return AuthService::logout(); };
  s.openPage = [](const QString& id) { Navigator::instance().open(id); };
  s.showSignIn = [] { Navigator::instance().replaceAllWithSignIn(); };
  return s;
}
