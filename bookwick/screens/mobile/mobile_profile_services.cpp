#include "screens/mobile/mobile_profile_services.h"

#include "app_state/demo_viewer.h"
#include "database/database_helper.h"
#include "kits/base/navigator.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "kits/base/font_scale_notifier.h"
#include "services/api/typed_apis.h"
#include "services/auth/auth_service.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/company_selection.h"
#include "services/sync/company_type_resolver.h"
#include "services/workspaces/account_service.h"
#include "utils/secure_storage.h"
#include "widgets/demo/demo_company_picker.h"

#include "core/async.h"

namespace {
std::optional<MobileProfileServices>& mobileProfileRegistered() {
  static std::optional<MobileProfileServices> services;
  return services;
}
}  // namespace

MobileProfileServices MobileProfileServices::defaults() { return over(AccountService::instance()); }

MobileProfileServices MobileProfileServices::over(AccountService& service) {
  AccountService* accounts = &service;
  MobileProfileServices s;
  s.storedUser = [] { return SecureStorage::getUser(); };
  s.storedCompanyGuid = [] { return SecureStorage::getSelectedCompanyGuid(); };
  s.saveCompanyGuid = [](QString guid) { return SecureStorage::saveCompanyGuid(std::move(guid)); };
  s.bumpCompaniesListVersion = [] { SecureStorage::bumpCompaniesListVersion(); };
  s.loadCachedSelectedAccount = [accounts] { return accounts->loadCachedSelectedAccount(); };
  s.loadAccounts = [accounts] { return accounts->loadAccounts(); };
  s.selectedAccount = [accounts] { return accounts->selectedAccount(); };
  s.canManageCompanies = [accounts] { return accounts->canManageCompanies(); };
  s.canSyncData = [accounts] { return accounts->canSyncData(); };
  s.restrictionMessage = [accounts](const QString& action) { return accounts->restrictionMessage(action); };
  s.updateAccount = [accounts](QString id, QString name) { return accounts->updateAccount(std::move(id), std::move(name)); };
  s.deleteAccount = [accounts](QString id) { return accounts->deleteAccount(std::move(id)); };
  s.listMyCompanies = [] { return CompaniesApi::instance().listMyCompanies(); };
  s.replaceCompaniesFromCloud = [](QList<Json> rows) {
    return DatabaseHelper::instance().replaceCompaniesForSelectedAccountFromCloud(std::move(rows));
  };
  s.companyRows = [] { return DatabaseHelper::instance().getAllCompanies(); };
  s.purgeCompanyLocally = [](QString guid) { return company_selection::purgeCompanyLocally(std::move(guid)); };
  s.deleteCompanyCloudData = [](QString guid) { return AwsSyncService::instance().deleteCompanyCloudData(std::move(guid)); };
  s.resolveType = [](QString guid) { return CompanyTypeResolver::resolve(std::move(guid)); };
  s.setType = [](QString guid, CompanyType type) { return CompanyTypeResolver::setType(std::move(guid), type); };
  s.fontScale = [] { return FontScaleNotifier::instance().scale(); };
  s.setFontScale = [](double scale) {
    launchAndLog(FontScaleNotifier::instance().setScale(scale), QStringLiteral("[Profile] font scale: "));
  };
  s.isDemoViewerSession = [](const std::optional<QString>& email) { return DemoViewer::isSession(email); };
  s.logout = [] { return AuthService::logout(); };
  s.showSignIn = [] { Navigator::instance().replaceAll(ScreenIds::login); };
  s.openPage = [](const QString& id, const QVariantMap& properties) -> QObject* {
    Navigator::instance().open(id, properties);
    return Navigator::instance().currentPage();
  };
  s.closePage = [](QObject* page) {
    if (page && Navigator::instance().currentPage() == page) Navigator::instance().pop();
  };
  s.pushPage = [](QString id, QVariantMap properties) -> QCoro::Task<void> {
    auto pushing = Navigator::instance().push(std::move(id), std::move(properties));
    co_await std::move(pushing);
  };
  s.openDemoPicker = [](DialogHost* host) { return showDemoCompanyPicker(host); };
  return s;
}

void registerMobileProfileServices(MobileProfileServices services) { mobileProfileRegistered() = std::move(services); }

const MobileProfileServices& mobileProfileServices() {
  if (!mobileProfileRegistered()) mobileProfileRegistered() = MobileProfileServices::defaults();
  return *mobileProfileRegistered();
}
