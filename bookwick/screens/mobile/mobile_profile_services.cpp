/*
 * Forwards the profile tab's outside calls to the program's singletons and static helpers, with
 * almost no logic of its own. Apart from pushPage, the asynchronous members hand back the callee's
 * task as it is, so a failure surfaces where the tab awaits it. Workspace calls go through
 * accounts(), so a service passed to the constructor stands in for the singleton in all of them.
 * One shared instance sits in a static slot that registration overwrites and the first request
 * fills.
 */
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
// The slot starts null and is returned by reference, so the register and the getter below write
// the same pointer. Being a function-local static, it is made on first use and does not depend on
// the order of other globals.
MobileProfileServicesPtr& mobileProfileRegistered() {
  static MobileProfileServicesPtr services;
  return services;
}
}  // namespace

// The singleton is looked up on each call rather than stored, so constructing the services does
// not touch AccountService.
AccountService& MobileProfileServices::accounts() const { return accounts_ ? *accounts_ : AccountService::instance(); }

QCoro::Task<std::optional<QString>> MobileProfileServices::storedUser() { return SecureStorage::getUser(); }
QCoro::Task<std::optional<QString>> MobileProfileServices::storedCompanyGuid() {
  return SecureStorage::getSelectedCompanyGuid();
}
QCoro::Task<void> MobileProfileServices::saveCompanyGuid(QString guid) {
  return SecureStorage::saveCompanyGuid(std::move(guid));
}
void MobileProfileServices::bumpCompaniesListVersion() { SecureStorage::bumpCompaniesListVersion(); }

QCoro::Task<MobileProfileServices::Maybe> MobileProfileServices::loadCachedSelectedAccount() {
  return accounts().loadCachedSelectedAccount();
}
QCoro::Task<std::vector<AccountMembership>> MobileProfileServices::loadAccounts() { return accounts().loadAccounts(); }
MobileProfileServices::Maybe MobileProfileServices::selectedAccount() const { return accounts().selectedAccount(); }
bool MobileProfileServices::canManageCompanies() const { return accounts().canManageCompanies(); }
bool MobileProfileServices::canSyncData() const { return accounts().canSyncData(); }
QString MobileProfileServices::restrictionMessage(const QString& action) const {
  return accounts().restrictionMessage(action);
}
QCoro::Task<MobileProfileServices::Maybe> MobileProfileServices::updateAccount(QString accountId, QString name) {
  return accounts().updateAccount(std::move(accountId), std::move(name));
}
QCoro::Task<void> MobileProfileServices::deleteAccount(QString accountId) {
  return accounts().deleteAccount(std::move(accountId));
}

QCoro::Task<QList<Json>> MobileProfileServices::listMyCompanies() { return CompaniesApi::instance().listMyCompanies(); }
QCoro::Task<QStringList> MobileProfileServices::replaceCompaniesFromCloud(QList<Json> rows) {
  return DatabaseHelper::instance().replaceCompaniesForSelectedAccountFromCloud(std::move(rows));
}
QCoro::Task<QList<Json>> MobileProfileServices::companyRows() { return DatabaseHelper::instance().getAllCompanies(); }
QCoro::Task<void> MobileProfileServices::purgeCompanyLocally(QString guid) {
  return company_selection::purgeCompanyLocally(std::move(guid));
}
QCoro::Task<void> MobileProfileServices::deleteCompanyCloudData(QString guid) {
  return AwsSyncService::instance().deleteCompanyCloudData(std::move(guid));
}

QCoro::Task<std::optional<CompanyType>> MobileProfileServices::resolveType(QString guid) {
  return CompanyTypeResolver::resolve(std::move(guid));
}
QCoro::Task<bool> MobileProfileServices::setType(QString guid, CompanyType type) {
  return CompanyTypeResolver::setType(std::move(guid), type);
}

double MobileProfileServices::fontScale() const { return FontScaleNotifier::instance().scale(); }
void MobileProfileServices::setFontScale(double scale) {
  // The caller gets no result: the task is started here and its failure can only reach the log,
  // under this prefix.
  launchAndLog(FontScaleNotifier::instance().setScale(scale), QStringLiteral("[Profile] font scale: "));
}
bool MobileProfileServices::isDemoViewerSession(const std::optional<QString>& email) const {
  return DemoViewer::isSession(email);
}

QCoro::Task<void> MobileProfileServices::logout() { return AuthService::logout(); }
void MobileProfileServices::showSignIn() { Navigator::instance().replaceAll(ScreenIds::login); }
QObject* MobileProfileServices::openPage(const QString& id, const QVariantMap& properties) {
  Navigator::instance().open(id, properties);
  // The returned handle is whatever page is current once open returns. The caller keeps it to name
  // that page to closePage later.
  return Navigator::instance().currentPage();
}
void MobileProfileServices::closePage(QObject* page) {
  // A null page, or one that another page now covers, is left alone. Without the comparison, a
  // late close would pop whichever page happened to be on top.
  if (page && Navigator::instance().currentPage() == page) Navigator::instance().pop();
}
QCoro::Task<void> MobileProfileServices::pushPage(QString id, QVariantMap properties) {
  auto pushing = Navigator::instance().push(std::move(id), std::move(properties));
  co_await std::move(pushing);
}
QCoro::Task<bool> MobileProfileServices::openDemoPicker(DialogHost* host) { return showDemoCompanyPicker(host); }

// Only tabs constructed afterwards see the change, because a tab copies the pointer in its
// constructor. Registering null empties the slot, and the next request then makes the program's
// own services.
void registerMobileProfileServices(MobileProfileServicesPtr services) { mobileProfileRegistered() = std::move(services); }

// Later calls return the same instance, so tabs share it until another is registered.
MobileProfileServicesPtr mobileProfileServices() {
  if (!mobileProfileRegistered()) mobileProfileRegistered() = std::make_shared<MobileProfileServices>();
  return mobileProfileRegistered();
}
