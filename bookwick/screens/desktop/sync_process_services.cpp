#include "screens/desktop/sync_process_services.h"

#include "database/database_helper.h"
#include "kits/company/company_views.h"
#include "kits/base/navigator.h"
#include "screens/desktop/desktop_screen_ids.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/company_selection.h"
#include "services/workspaces/account_service.h"
#include "utils/secure_storage.h"
#include "kits/base/message_helper.h"

using namespace Qt::StringLiterals;

SyncProcessServices SyncProcessServices::defaults() { return over(AccountService::instance()); }

SyncProcessServices SyncProcessServices::over(AccountService& service) {
  SyncProcessServices s;
  AccountService* accounts = &service;
  s.companyRows = [] { return DatabaseHelper::instance().getAllCompanies(); };
  s.selectedGuid = [] { return SecureStorage::getSelectedCompanyGuid(); };
  s.selectEverywhere = [](QString guid) { return company_selection::selectCompanyEverywhere(std::move(guid)); };
  s.logOwner = [] { return SyncLogOwner::current(); };
  s.history = [](std::optional<QString> guid, QString email) {
    return SyncLogger::instance().history(guid, email);
  };
  s.canManageCompanies = [accounts] { return accounts->canManageCompanies(); };
  s.restriction = [accounts](QString action) { return accounts->restrictionMessage(action); };
  s.deleteCloud = [](QString guid) { return AwsSyncService::instance().deleteCompanyCloudData(std::move(guid)); };
  s.purgeLocally = [](QString guid) { return company_selection::purgeCompanyLocally(std::move(guid)); };
  s.pick = [](DialogHost* host, QList<Company> companies, std::optional<Company> current) {
    return showCompanyPicker(host, std::move(companies), std::move(current));
  };
  s.snack = [](const QString& text, bool error) {
    MessageHelper::instance().hideCurrent();
    if (error)
      MessageHelper::showError(nullptr, text);
    else
      MessageHelper::showInfo(nullptr, text);
  };
  s.openPendingVouchers = [] { Navigator::instance().open(ScreenIds::mobileVoucherInbox); };
  return s;
}
