#include "sync_controls_services.h"

#include "app_state/app_state.h"
#include "app_state/demo_mode.h"
#include "kits/company/setup_guide_door.h"
#include "services/sync/auto_incremental_sync_service.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/background_sync_service.h"
#include "services/workspaces/account_service.h"
#include "utils/secure_storage.h"
#include "kits/base/message_helper.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Parameters only: the engine is kept alive by the run itself, so a run whose section closed still ends in
// the engine (a lambda's captures would be gone after its first wait).
QCoro::Task<SyncCounts> runFull(std::shared_ptr<SyncService> engine, SyncControlsServices::Progress progress,
                                bool resume) {
  auto job = engine->syncAllData(std::move(progress), resume);
  co_return co_await std::move(job);
}

QCoro::Task<SyncCounts> runIncremental(std::shared_ptr<SyncService> engine, SyncControlsServices::Progress progress) {
  auto job = engine->syncIncrementalData(std::move(progress));
  co_return co_await std::move(job);
}

QCoro::Task<CleanupResult> runCleanUp(AccountService* accounts, SyncControlsServices::Progress progress,
                                      QString confirmation) {
  CleanupSyncDeps deps;
  deps.accessGate = [accounts]() -> QCoro::Task<void> {
    auto gate = SyncAccess::requireSyncAccess(accounts);
    co_await std::move(gate);
  };
  CleanupSync cleanup(std::move(deps));
  auto job = cleanup.detectAndDeleteMissingVouchers(std::move(progress), std::move(confirmation));
  co_return co_await std::move(job);
}

}  // namespace

SyncControlsServices SyncControlsServices::defaults() { return over(AccountService::instance()); }

SyncControlsServices SyncControlsServices::over(AccountService& service) {
  SyncControlsServices s;
  AccountService* accounts = &service;
  s.accounts = accounts;
  s.autoSync = &AutoIncrementalSyncService::instance();
  s.preflight = &TallySyncPreflightService::instance();
  s.background = &BackgroundSyncService::instance();
  s.sampleActive = [] { return DemoMode::isActive(); };
  s.checkAccess = [accounts] { return SyncAccess::check(accounts); };
  s.selectedCompanyGuid = [] { return SecureStorage::getSelectedCompanyGuid(); };
  s.selectedCompany = [] {
    const auto& company = AppState::selectedCompany();
    return company ? std::pair{company->companyName, company->companyGuid} : std::pair{QString(), QString()};
  };
  s.syncStatus = [](QString guid) { return AwsSyncService::instance().getCompanySyncStatus(std::move(guid)); };
  s.syncRunning = &SyncService::isSyncRunning;
  // The section's own engine, whose runs pass the same workspace's gate as the section.
  SyncServiceDeps deps;
  deps.accessGate = [accounts]() -> QCoro::Task<void> {
    auto gate = SyncAccess::requireSyncAccess(accounts);
    co_await std::move(gate);
  };
  auto engine = std::make_shared<SyncService>(std::move(deps));
  s.syncAll = [engine](Progress progress, bool resume) { return runFull(engine, std::move(progress), resume); };
  s.syncIncremental = [engine](Progress progress) { return runIncremental(engine, std::move(progress)); };
  s.cleanUp = [accounts](Progress progress, QString confirmation) {
    return runCleanUp(accounts, std::move(progress), std::move(confirmation));
  };
  s.snack = [](const QString& text, bool error) {
    MessageHelper::instance().hideCurrent();
    if (error)
      MessageHelper::showError(nullptr, text);
    else
      MessageHelper::showInfo(nullptr, text);
  };
  s.openSetupGuide = [accounts](DialogHost* host, std::function<void()> onCompaniesChanged) {
    return openSetupGuideThroughDoor(host, std::move(onCompaniesChanged), *accounts);
  };
  return s;
}
