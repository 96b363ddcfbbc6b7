#include "onb_company_step_services.h"

#include "app_state/demo_mode.h"
#include "core/async.h"
#include "core/json.h"
#include "database/database_helper.h"
#include "services/sync/background_sync_service.h"
#include "services/sync/company_selection.h"
#include "services/sync/sync_access.h"
#include "services/workspaces/account_service.h"
#include "utils/secure_storage.h"

#include <nlohmann/json.hpp>

namespace {

QVariant variantOf(const Json& v) {
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_integer()) return QVariant::fromValue<qint64>(v.get<std::int64_t>());
  if (v.is_number()) return v.get<double>();
  if (v.is_null()) return QVariant();
  return QString::fromStdString(v.dump());
}

QVariantMap mapOf(const Json& row) {
  QVariantMap out;
  if (!row.is_object()) return out;
  for (auto it = row.begin(); it != row.end(); ++it) out.insert(QString::fromStdString(it.key()), variantOf(it.value()));
  return out;
}

OnbCompanyStepServices& registered() {
  static OnbCompanyStepServices services = OnbCompanyStepServices::defaults();
  return services;
}

}  // namespace

OnbCompanyStepServices OnbCompanyStepServices::defaults() { return over(AccountService::instance()); }

OnbCompanyStepServices OnbCompanyStepServices::over(AccountService& service) {
  OnbCompanyStepServices s;
  AccountService* accounts = &service;
  s.membership = [accounts] { return SyncAccess::resolve(accounts); };
  s.syncCompanies = [accounts]() -> QCoro::Task<CompanySyncResult> {
    // The sync's own gate asks the same workspace service as the step.
    CompanySync sync(CompanySyncDeps{.accessGate = [accounts] { return SyncAccess::requireSyncAccess(accounts); }});
    auto run = sync.syncCompany();
    co_return co_await std::move(run);
  };
  s.companyRows = []() -> QCoro::Task<QList<QVariantMap>> {
    auto read = DatabaseHelper::instance().getAllCompanies();
    const QList<Json> rows = DemoMode::withoutSamples(co_await std::move(read));
    QList<QVariantMap> out;
    for (const Json& row : rows) out << mapOf(row);
    co_return out;
  };
  s.selectedCompanyGuid = [] { return SecureStorage::getSelectedCompanyGuid(); };
  // The chosen company is selected in every home of the selection, not only the stored GUID.
  s.saveCompanyGuid = [](QString guid) { return company_selection::selectCompanyEverywhere(std::move(guid)); };
  s.companiesChanged = [] { SecureStorage::bumpCompaniesListVersion(); };
  s.syncRunning = [] { return BackgroundSyncService::instance().isRunning(); };
  s.startFullSync = [](QString guid, QString name) {
    launchAndLog(BackgroundSyncService::instance().startFullSync(std::move(guid), std::move(name)),
                 QStringLiteral("[ONBOARDING] "));
  };
  s.companyType = [](std::optional<QString> guid) { return SecureStorage::getCompanyType(std::move(guid)); };
  s.saveCompanyType = [](QString id, std::optional<QString> guid) {
    return SecureStorage::saveCompanyType(std::move(id), std::move(guid));
  };
  s.selectedAccount = [accounts] { return accounts->selectedAccount(); };
  s.loadAccounts = [accounts] { return accounts->loadAccounts(); };
  s.selectAccount = [accounts](AccountMembership m) { return accounts->selectAccount(std::move(m)); };
  return s;
}

void registerOnboardingCompanySteps(OnbCompanyStepServices services) { registered() = std::move(services); }

OnbCompanyStepServices registeredOnboardingCompanyStepServices() { return registered(); }
