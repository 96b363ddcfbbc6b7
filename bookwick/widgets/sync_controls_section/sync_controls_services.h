#pragma once
// What the sync controls call outside themselves: the workspace's right to sync, the sample-company mode,
// the selected company, the cloud's sync state, the Tally check, the sync engine's runs and clean-up, the
// app-wide progress, auto-sync, the notices and the set-up guide. Each member's own body is the program's
// own; a test derives and overrides what it substitutes.
#include "services/api/ingest_api.h"
#include "services/sync/cleanup_sync.h"
#include "services/sync/sync_access.h"
#include "services/sync/sync_service.h"
#include "services/tally_setup/tally_sync_preflight_service.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class AccountService;
class AutoIncrementalSyncService;
class BackgroundSyncService;
class DialogHost;

class SyncControlsServices {
 public:
  using Progress = std::function<void(double fraction, QString stage)>;

  // The role checks over the signed-in account service.
  SyncControlsServices();
  // The role checks over `service` (which must outlive the section).
  explicit SyncControlsServices(AccountService& service);
  virtual ~SyncControlsServices() = default;
  SyncControlsServices(const SyncControlsServices&) = delete;
  SyncControlsServices& operator=(const SyncControlsServices&) = delete;

  // The workspace role (canSyncData, restrictionMessage) and its change signal; none: no rights.
  virtual AccountService* accounts() const;
  // Auto-sync settings and their change signal; the Tally check whose last problem the status tag shows;
  // the progress the app-wide strip follows. None: the section goes without.
  virtual AutoIncrementalSyncService* autoSync() const;
  virtual TallySyncPreflightService* preflight() const;
  virtual BackgroundSyncService* background() const;

  virtual bool sampleActive() const;
  virtual QCoro::Task<SyncGate> checkAccess();
  virtual QCoro::Task<std::optional<QString>> selectedCompanyGuid();
  // The name and GUID of the company the app shows as selected (empty texts when none).
  virtual std::pair<QString, QString> selectedCompany() const;
  virtual QCoro::Task<CompanySyncStatus> syncStatus(QString guid);
  // The program's single-run flag.
  virtual bool syncRunning() const;
  virtual QCoro::Task<SyncCounts> syncAll(Progress progress, bool resume);
  virtual QCoro::Task<SyncCounts> syncIncremental(Progress progress);
  // `confirmation`: the one a CleanupNeedsConfirmationError carried, once the user agreed.
  virtual QCoro::Task<CleanupResult> cleanUp(Progress progress, QString confirmation);
  // A floating notice that replaces the one shown; `error` gives the red one.
  virtual void snack(const QString& text, bool error);
  // Opens the set-up guide over the page of `host` and completes when it closes.
  virtual QCoro::Task<void> openSetupGuide(DialogHost* host, std::function<void()> onCompaniesChanged);

 private:
  AccountService* accounts_;
  // The controls' own engine, whose runs pass the same workspace's gate as the section.
  std::shared_ptr<SyncService> engine_;
};

using SyncControlsServicesPtr = std::shared_ptr<SyncControlsServices>;
