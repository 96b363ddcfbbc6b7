/*
 * Carries the section's calls out to the program's shared services and runs the syncs on an engine
 * of the section's own. Full and incremental runs go through engine_, while a clean-up builds its
 * own CleanupSync for each run; both ask SyncAccess for the same account service through an access
 * gate. The runs are free coroutines that take what they need as parameters, so they do not reach
 * back into the SyncControlsServices object once started.
 */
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

using namespace Qt::StringLiterals;

namespace {

// Parameters only: the engine is kept alive by the run itself, so a run whose section closed still ends in
// the engine.
QCoro::Task<SyncCounts> runFull(std::shared_ptr<SyncService> engine, SyncControlsServices::Progress progress,
                                bool resume) {
  auto job = engine->syncAllData(std::move(progress), resume);
  co_return co_await std::move(job);
}

QCoro::Task<SyncCounts> runIncremental(std::shared_ptr<SyncService> engine, SyncControlsServices::Progress progress) {
  auto job = engine->syncIncrementalData(std::move(progress));
  co_return co_await std::move(job);
}

// The cleanup object is a local of the coroutine, so it lives until the awaited job ends. The
// account service is held by plain pointer and must outlive the run.
QCoro::Task<CleanupResult> runCleanUp(AccountService* accounts, SyncControlsServices::Progress progress,
                                      QString confirmation) {
  CleanupSyncDeps deps;
  // The captured pointer sits in the closure, not in the coroutine's frame, so it is used before
  // the wait and not after it.
  deps.accessGate = [accounts]() -> QCoro::Task<void> {
    auto gate = SyncAccess::requireSyncAccess(accounts);
    co_await std::move(gate);
  };
  CleanupSync cleanup(std::move(deps));
  auto job = cleanup.detectAndDeleteMissingVouchers(std::move(progress), std::move(confirmation));
  co_return co_await std::move(job);
}

std::shared_ptr<SyncService> syncControlsEngine(AccountService* accounts) {
  SyncServiceDeps deps;
  deps.accessGate = [accounts]() -> QCoro::Task<void> {
    auto gate = SyncAccess::requireSyncAccess(accounts);
    co_await std::move(gate);
  };
  return std::make_shared<SyncService>(std::move(deps));
}

}  // namespace

SyncControlsServices::SyncControlsServices() : SyncControlsServices(AccountService::instance()) {}

// Taking a reference means accounts_ is not null in the methods below, and the engine's gate is
// bound to that same service.
SyncControlsServices::SyncControlsServices(AccountService& service)
    : accounts_(&service), engine_(syncControlsEngine(&service)) {}

AccountService* SyncControlsServices::accounts() const { return accounts_; }
AutoIncrementalSyncService* SyncControlsServices::autoSync() const { return &AutoIncrementalSyncService::instance(); }
TallySyncPreflightService* SyncControlsServices::preflight() const { return &TallySyncPreflightService::instance(); }
BackgroundSyncService* SyncControlsServices::background() const { return &BackgroundSyncService::instance(); }

bool SyncControlsServices::sampleActive() const { return DemoMode::isActive(); }
QCoro::Task<SyncGate> SyncControlsServices::checkAccess() { return SyncAccess::check(accounts_); }
QCoro::Task<std::optional<QString>> SyncControlsServices::selectedCompanyGuid() {
  return SecureStorage::getSelectedCompanyGuid();
}

// Gives the texts by value, so the caller's pair stays as it was if the selection changes later.
std::pair<QString, QString> SyncControlsServices::selectedCompany() const {
  const auto& company = AppState::selectedCompany();
  return company ? std::pair{company->companyName, company->companyGuid} : std::pair{QString(), QString()};
}

QCoro::Task<CompanySyncStatus> SyncControlsServices::syncStatus(QString guid) {
  return AwsSyncService::instance().getCompanySyncStatus(std::move(guid));
}

// Asked of the class and not of engine_, so the answer is not tied to this section's own engine.
bool SyncControlsServices::syncRunning() const { return SyncService::isSyncRunning(); }

// The shared pointer is copied into the run, so the engine outlasts this object when the section
// closes midway.
QCoro::Task<SyncCounts> SyncControlsServices::syncAll(Progress progress, bool resume) {
  return runFull(engine_, std::move(progress), resume);
}

QCoro::Task<SyncCounts> SyncControlsServices::syncIncremental(Progress progress) {
  return runIncremental(engine_, std::move(progress));
}

QCoro::Task<CleanupResult> SyncControlsServices::cleanUp(Progress progress, QString confirmation) {
  return runCleanUp(accounts_, std::move(progress), std::move(confirmation));
}

void SyncControlsServices::snack(const QString& text, bool error) {
  MessageHelper::instance().hideCurrent();
  if (error)
    MessageHelper::showError(nullptr, text);
  else
    MessageHelper::showInfo(nullptr, text);
}

// Hands the guide the account service given at construction, so it works on the same workspace as
// the sync gate.
QCoro::Task<void> SyncControlsServices::openSetupGuide(DialogHost* host, std::function<void()> onCompaniesChanged) {
  return openSetupGuideThroughDoor(host, std::move(onCompaniesChanged), *accounts_);
}
