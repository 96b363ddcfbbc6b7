/*
 * Forwards the fetch button's outside calls to the database, the cloud API, the sync code and the
 * notices, and keeps the one registered set that buttons share. The workspace calls go through
 * accounts(), so a set made with over() stays on the service it was given. The full sync is the
 * only call here that is launched and left running.
 */
#include "company_fetch_services.h"

#include "app_state/demo_viewer.h"
#include "core/async.h"
#include "database/database_helper.h"
#include "kits/company/company_notices.h"
#include "services/api/typed_apis.h"
#include "services/sync/company_selection.h"
#include "services/workspaces/account_service.h"
#include "utils/secure_storage.h"
#include "kits/base/message_helper.h"

#include <nlohmann/json.hpp>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Built at the first call, so it does not depend on the order of static initialisation. The
// reference lets registering and reading share one slot.
std::optional<CompanyFetchServicesPtr>& registered() {
  static std::optional<CompanyFetchServicesPtr> services;
  return services;
}

}  // namespace

CompanyFetchServicesPtr CompanyFetchServices::defaults() { return std::make_shared<CompanyFetchServices>(); }

CompanyFetchServicesPtr CompanyFetchServices::over(AccountService& service) {
  return std::make_shared<CompanyFetchServices>(service);
}

AccountService& CompanyFetchServices::accounts() { return accounts_ ? *accounts_ : AccountService::instance(); }

QCoro::Task<SyncGate> CompanyFetchServices::checkAccess() { return SyncAccess::check(&accounts()); }

QString CompanyFetchServices::tallyRestriction() { return accounts().restrictionMessage(u"pull data from Tally"_s); }

QCoro::Task<QList<Json>> CompanyFetchServices::companyRows() { return DatabaseHelper::instance().getAllCompanies(); }

QCoro::Task<CompanySyncResult> CompanyFetchServices::syncCompanies() { return syncCompaniesOver(&accounts()); }

QCoro::Task<QList<Json>> CompanyFetchServices::cloudCompanies() { return CompaniesApi::instance().listMyCompanies(); }

QCoro::Task<QStringList> CompanyFetchServices::mergeFromCloud(QList<Json> rows) {
  return DatabaseHelper::instance().mergeCompaniesFromCloud(std::move(rows));
}

void CompanyFetchServices::companiesChanged() { SecureStorage::bumpCompaniesListVersion(); }

void CompanyFetchServices::snack(const QString& text, bool error) {
  MessageHelper::instance().hideCurrent();
  if (error)
    MessageHelper::showError(nullptr, text);
  else
    MessageHelper::showInfo(nullptr, text);
}

void CompanyFetchServices::startFullSync(QString guid, std::function<void()> changed) {
  // The lambdas capture the account service and not `this`, so the launched sync may go on after
  // this set has been released; the account service itself must still be there.
  AccountService* accounts = &this->accounts();
  FullSyncFromTallyDeps deps;
  // Not a coroutine: it only returns the task that check() makes, so its capture is read during
  // the call alone.
  deps.check = [accounts] { return SyncAccess::check(accounts); };
  deps.restriction = [accounts] { return accounts->restrictionMessage(u"pull data from Tally"_s); };
  // Parameters only: a coroutine lambda's captures would be gone after its first wait.
  auto run = [](QString g, std::function<void()> c, FullSyncFromTallyDeps d) -> QCoro::Task<void> {
    auto job = company_selection::fullSyncCompanyFromTally(std::move(g), &appCompanyNotices(), std::move(c), std::move(d));
    co_await std::move(job);
  };
  launchAndLog(run(std::move(guid), std::move(changed), std::move(deps)), u"[FETCH] "_s);
}

bool CompanyFetchServices::demoViewerSignedIn() { return DemoViewer::signedIn(); }

void registerCompanyFetchServices(CompanyFetchServicesPtr services) { registered() = std::move(services); }

// The defaults are made at the first request if nothing was registered. A later registration
// reaches later requests only; whoever already holds a set keeps it through the shared pointer.
CompanyFetchServicesPtr registeredCompanyFetchServices() {
  if (!registered()) registered() = CompanyFetchServices::defaults();
  return *registered();
}
