#pragma once
// What the sync controls call outside themselves: the workspace's right to sync, the sample-company mode,
// the selected company, the cloud's sync state, the Tally check, the sync engine's runs and clean-up, the
// app-wide progress, auto-sync, the notices and the set-up guide. The defaults are the program's own; a
// test gives the section its own set.
#include "services/api/ingest_api.h"
#include "services/sync/cleanup_sync.h"
#include "services/sync/sync_access.h"
#include "services/sync/sync_service.h"
#include "services/tally_setup/tally_sync_preflight_service.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class AccountService;
class AutoIncrementalSyncService;
class BackgroundSyncService;
class DialogHost;

struct SyncControlsServices {
  using Progress = std::function<void(double fraction, QString stage)>;

  // The workspace role (canSyncData, restrictionMessage) and its change signal.
  AccountService* accounts = nullptr;
  // Auto-sync settings and their change signal; the Tally check whose last problem the status tag shows;
  // the progress the app-wide strip follows.
  AutoIncrementalSyncService* autoSync = nullptr;
  TallySyncPreflightService* preflight = nullptr;
  BackgroundSyncService* background = nullptr;

  std::function<bool()> sampleActive;
  std::function<QCoro::Task<SyncGate>()> checkAccess;
  std::function<QCoro::Task<std::optional<QString>>()> selectedCompanyGuid;
  // The name and GUID of the company the app shows as selected (empty texts when none).
  std::function<std::pair<QString, QString>()> selectedCompany;
  std::function<QCoro::Task<CompanySyncStatus>(QString guid)> syncStatus;
  // The program's single-run flag.
  std::function<bool()> syncRunning;
  std::function<QCoro::Task<SyncCounts>(Progress, bool resume)> syncAll;
  std::function<QCoro::Task<SyncCounts>(Progress)> syncIncremental;
  // `confirmation`: the one a CleanupNeedsConfirmationError carried, once the user agreed.
  std::function<QCoro::Task<CleanupResult>(Progress, QString confirmation)> cleanUp;
  // A floating notice that replaces the one shown; `error` gives the red one.
  std::function<void(const QString& text, bool error)> snack;
  // Opens the set-up guide over the page of `host` and completes when it closes.
  std::function<QCoro::Task<void>(DialogHost* host, std::function<void()> onCompaniesChanged)> openSetupGuide;

  static SyncControlsServices defaults();
  // The role checks over `service` (which must outlive the section); the rest as defaults().
  static SyncControlsServices over(AccountService& service);
};
