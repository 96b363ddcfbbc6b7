/*
 * Connects the sync page to the app's shared services by forwarding its calls to singletons and
 * free functions, keeping no results of its own. The asynchronous methods hand the task back
 * without awaiting it, so a failure surfaces at the page's own co_await, where it is caught and
 * shown or logged.
 */
#include "screens/desktop/sync_process_services.h"

#include "core/clock.h"
#include "database/database_helper.h"
#include "kits/company/company_views.h"
#include "kits/base/navigator.h"
#include "screens/desktop/desktop_screen_ids.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/company_selection.h"
#include "services/sync/sync_service.h"
#include "services/workspaces/account_service.h"
#include "utils/secure_storage.h"
#include "kits/base/message_helper.h"

using namespace Qt::StringLiterals;

// An account service set in accounts_ takes precedence; without one the shared instance answers.
// The permission test and its refusal text both go through here, so they come from the same
// service.
AccountService& SyncProcessServices::accounts() const { return accounts_ ? *accounts_ : AccountService::instance(); }

QCoro::Task<QList<Json>> SyncProcessServices::companyRows() { return DatabaseHelper::instance().getAllCompanies(); }
QCoro::Task<std::optional<QString>> SyncProcessServices::selectedGuid() {
  return SecureStorage::getSelectedCompanyGuid();
}
QCoro::Task<void> SyncProcessServices::selectEverywhere(QString guid) {
  return company_selection::selectCompanyEverywhere(std::move(guid));
}
QCoro::Task<SyncLogOwner> SyncProcessServices::logOwner() { return SyncLogOwner::current(); }
SyncHistory SyncProcessServices::history(std::optional<QString> guid, QString email) const {
  return SyncLogger::instance().history(guid, email);
}
bool SyncProcessServices::canManageCompanies() const { return accounts().canManageCompanies(); }
QString SyncProcessServices::restriction(QString action) const { return accounts().restrictionMessage(action); }
QCoro::Task<void> SyncProcessServices::deleteCloud(QString guid) {
  return AwsSyncService::instance().deleteCompanyCloudData(std::move(guid));
}
QCoro::Task<void> SyncProcessServices::purgeLocally(QString guid) {
  return company_selection::purgeCompanyLocally(std::move(guid));
}
QCoro::Task<std::optional<Company>> SyncProcessServices::pick(DialogHost* host, QList<Company> companies,
                                                              std::optional<Company> current) {
  return showCompanyPicker(host, std::move(companies), std::move(current));
}
void SyncProcessServices::snack(const QString& text, bool error) {
  // Hidden first, so the new message takes the place of the one on screen.
  MessageHelper::instance().hideCurrent();
  if (error)
    MessageHelper::showError(nullptr, text);
  else
    MessageHelper::showInfo(nullptr, text);
}
void SyncProcessServices::openPendingVouchers() { Navigator::instance().open(ScreenIds::mobileVoucherInbox); }
// Default options; the page adds pauseWhile itself in start().
TallyStepMonitorOptions SyncProcessServices::monitor() const { return {}; }
// A reference to the notifier itself and not a copy of its value, so the page can connect to it
// and keep a pointer to it.
BoolNotifier& SyncProcessServices::syncRunning() const { return SyncService::syncRunningNotifier(); }
Clock& SyncProcessServices::clock() const { return Clock::instance(); }
