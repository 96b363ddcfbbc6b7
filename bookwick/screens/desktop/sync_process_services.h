#pragma once
// What the sync process page calls outside itself: the app database's company rows, the stored selection,
// the sync log, the workspace's rights, the cloud delete and the local purge, the company picker, Tally's
// monitor, the sync-running flag, the clock and the notices. The defaults are the program's own; a test
// gives the page its own set.
#include "core/json.h"
#include "models/data_model.h"
#include "services/sync/sync_logger.h"
#include "services/tally_setup/tally_step_monitor.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class AccountService;
class BoolNotifier;
class Clock;
class DialogHost;

struct SyncProcessServices {
  std::function<QCoro::Task<QList<Json>>()> companyRows;
  std::function<QCoro::Task<std::optional<QString>>()> selectedGuid;
  std::function<QCoro::Task<void>(QString guid)> selectEverywhere;
  std::function<QCoro::Task<SyncLogOwner>()> logOwner;
  std::function<SyncHistory(std::optional<QString> guid, QString email)> history;
  std::function<bool()> canManageCompanies;
  // The role's sentence for an action in the selected workspace.
  std::function<QString(QString action)> restriction;
  std::function<QCoro::Task<void>(QString guid)> deleteCloud;
  std::function<QCoro::Task<void>(QString guid)> purgeLocally;
  std::function<QCoro::Task<std::optional<Company>>(DialogHost*, QList<Company>, std::optional<Company>)> pick;
  // A floating notice; `error` gives the red one.
  std::function<void(const QString& text, bool error)> snack;
  // Opens the phone-voucher inbox over the page.
  std::function<void()> openPendingVouchers;
  TallyStepMonitorOptions monitor;  // its pause always follows `syncRunning`
  BoolNotifier* syncRunning = nullptr;  // none: SyncService::syncRunningNotifier()
  Clock* clock = nullptr;               // none: Clock::instance()

  static SyncProcessServices defaults();
  // The workspace's rights from `service` (which must outlive the page); the rest as defaults().
  static SyncProcessServices over(AccountService& service);
};
