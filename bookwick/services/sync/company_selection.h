#pragma once
// Keeps the selected company in step in its three homes (the settings store, the app database's
// `is_selected` and AppState), forgets a company on this device, replaces the workspace's list with the
// cloud's, and runs the user-started full sync of one company.
#include "services/sync/sync_access.h"
#include "services/sync/sync_service.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// The screen's short notices (a snack bar on the screen that asked).
class CompanyNotices {
 public:
  virtual ~CompanyNotices() = default;
  virtual void show(const QString& text, bool error) = 0;
};

// What the user-started full sync needs from outside; each left empty is the program's own.
struct FullSyncFromTallyDeps {
  std::function<QCoro::Task<SyncGate>()> check;
  std::function<QString()> restriction;  // the role's sentence for "pull data from Tally"
  std::function<bool()> syncRunning;
  // The full run: the sentence saying why it did not start (no company selected, another run going), or
  // none when it ran to its end; throws on failure (a TallySyncPreflightException carries the preflight's
  // sentence).
  std::function<QCoro::Task<std::optional<QString>>(std::function<void(double, QString)>)> fullSync;
};

namespace company_selection {

QCoro::Task<void> selectCompanyEverywhere(QString companyGuid);
QCoro::Task<void> purgeCompanyLocally(QString companyGuid);
QCoro::Task<bool> pullSelectedWorkspaceCompanies(
    std::function<QCoro::Task<QList<Json>>()> listCompanies = {});
// True when the full sync ran to its end. `changed` is called when the selection or the books changed.
QCoro::Task<bool> fullSyncCompanyFromTally(QString companyGuid, CompanyNotices* notices,
                                           std::function<void()> changed, FullSyncFromTallyDeps deps = {});

// Why a full or incremental run did not start (another run holds the flag, no company selected); none
// when it ran.
std::optional<QString> runNotStartedReason(const SyncCounts& counts);

// The sync engine's full run and flag for the program's own wiring (installed at start-up).
void setEngine(std::function<bool()> syncRunning,
               std::function<QCoro::Task<std::optional<QString>>(std::function<void(double, QString)>)> fullSync);

}  // namespace company_selection
