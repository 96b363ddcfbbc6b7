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

// Made at first use: the defaults reach for the workspace service, which must not be made before the app.
std::optional<CompanyFetchServices>& registered() {
  static std::optional<CompanyFetchServices> services;
  return services;
}

}  // namespace

CompanyFetchServices CompanyFetchServices::defaults() { return over(AccountService::instance()); }

CompanyFetchServices CompanyFetchServices::over(AccountService& service) {
  CompanyFetchServices s;
  AccountService* accounts = &service;
  s.checkAccess = [accounts] { return SyncAccess::check(accounts); };
  s.tallyRestriction = [accounts] { return accounts->restrictionMessage(u"pull data from Tally"_s); };
  s.companyRows = [] { return DatabaseHelper::instance().getAllCompanies(); };
  s.syncCompanies = [accounts]() -> QCoro::Task<CompanySyncResult> {
    // The sync's own gate asks the same workspace service as the button.
    CompanySyncDeps deps;
    deps.accessGate = [accounts] { return SyncAccess::requireSyncAccess(accounts); };
    CompanySync sync(std::move(deps));
    auto run = sync.syncCompany();
    co_return co_await std::move(run);
  };
  s.cloudCompanies = [] { return CompaniesApi::instance().listMyCompanies(); };
  s.mergeFromCloud = [](QList<Json> rows) { return DatabaseHelper::instance().mergeCompaniesFromCloud(std::move(rows)); };
  s.companiesChanged = [] { SecureStorage::bumpCompaniesListVersion(); };
  s.snack = [](const QString& text, bool error) {
    MessageHelper::instance().hideCurrent();
    if (error)
      MessageHelper::showError(nullptr, text);
    else
      MessageHelper::showInfo(nullptr, text);
  };
  s.startFullSync = [accounts](QString guid, std::function<void()> changed) {
    FullSyncFromTallyDeps deps;
    deps.check = [accounts] { return SyncAccess::check(accounts); };
    deps.restriction = [accounts] { return accounts->restrictionMessage(u"pull data from Tally"_s); };
    // Parameters only: a coroutine lambda's captures would be gone after its first wait.
    auto run = [](QString g, std::function<void()> c, FullSyncFromTallyDeps d) -> QCoro::Task<void> {
      auto job = company_selection::fullSyncCompanyFromTally(std::move(g), &appCompanyNotices(), std::move(c), std::move(d));
      co_await std::move(job);
    };
    launchAndLog(run(std::move(guid), std::move(changed), std::move(deps)), u"[FETCH] "_s);
  };
  s.demoViewerSignedIn = [] { return DemoViewer::signedIn(); };
  return s;
}

void registerCompanyFetchServices(CompanyFetchServices services) { registered() = std::move(services); }

CompanyFetchServices registeredCompanyFetchServices() {
  if (!registered()) registered() = CompanyFetchServices::defaults();
  return *registered();
}
