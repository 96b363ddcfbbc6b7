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

OnbCompanyStepServicesPtr& registeredCompanyStepServices() {
  static OnbCompanyStepServicesPtr services = std::make_shared<OnbCompanyStepServices>();
  return services;
}

QCoro::Task<QList<QVariantMap>> appCompanyRows() {
  auto read = DatabaseHelper::instance().getAllCompanies();
  const QList<Json> rows = DemoMode::withoutSamples(co_await std::move(read));
  QList<QVariantMap> out;
  for (const Json& row : rows) out << mapOf(row);
  co_return out;
}

}  // namespace

OnbCompanyStepServices::OnbCompanyStepServices() : OnbCompanyStepServices(AccountService::instance()) {}

QCoro::Task<std::optional<AccountMembership>> OnbCompanyStepServices::membership() {
  return SyncAccess::resolve(accounts_);
}

QCoro::Task<CompanySyncResult> OnbCompanyStepServices::syncCompanies() { return syncCompaniesOver(accounts_); }

QCoro::Task<QList<QVariantMap>> OnbCompanyStepServices::companyRows() { return appCompanyRows(); }

QCoro::Task<std::optional<QString>> OnbCompanyStepServices::selectedCompanyGuid() {
  return SecureStorage::getSelectedCompanyGuid();
}

// The chosen company is selected in every home of the selection, not only the stored GUID.
QCoro::Task<void> OnbCompanyStepServices::saveCompanyGuid(QString guid) {
  return company_selection::selectCompanyEverywhere(std::move(guid));
}

void OnbCompanyStepServices::companiesChanged() { SecureStorage::bumpCompaniesListVersion(); }

bool OnbCompanyStepServices::syncRunning() { return BackgroundSyncService::instance().isRunning(); }

void OnbCompanyStepServices::startFullSync(QString guid, QString name) {
  launchAndLog(BackgroundSyncService::instance().startFullSync(std::move(guid), std::move(name)),
               QStringLiteral("[ONBOARDING] "));
}

QCoro::Task<std::optional<QString>> OnbCompanyStepServices::companyType(std::optional<QString> companyGuid) {
  return SecureStorage::getCompanyType(std::move(companyGuid));
}

QCoro::Task<void> OnbCompanyStepServices::saveCompanyType(QString typeId, std::optional<QString> companyGuid) {
  return SecureStorage::saveCompanyType(std::move(typeId), std::move(companyGuid));
}

std::optional<AccountMembership> OnbCompanyStepServices::selectedAccount() { return accounts_->selectedAccount(); }

QCoro::Task<std::vector<AccountMembership>> OnbCompanyStepServices::loadAccounts() { return accounts_->loadAccounts(); }

QCoro::Task<void> OnbCompanyStepServices::selectAccount(AccountMembership membership) {
  return accounts_->selectAccount(std::move(membership));
}

void registerOnboardingCompanySteps(OnbCompanyStepServicesPtr services) {
  registeredCompanyStepServices() = std::move(services);
}

OnbCompanyStepServicesPtr registeredOnboardingCompanyStepServices() { return registeredCompanyStepServices(); }
