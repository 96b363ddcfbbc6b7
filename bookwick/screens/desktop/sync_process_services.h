#pragma once
// What the sync process page calls outside itself: the app database's company rows, the stored selection,
// the sync log, the workspace's rights, the cloud delete and the local purge, the company picker, Tally's
// monitor, the sync-running flag, the clock and the notices. Each member's own body is the program's own;
// a test derives and overrides what it substitutes.
#include "core/json.h"
#include "models/data_model.h"
#include "services/sync/sync_logger.h"
#include "services/tally_setup/tally_step_monitor.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AccountService;
class BoolNotifier;
class Clock;
class DialogHost;

class SyncProcessServices {
 public:
  // The workspace's rights from the signed-in account service.
  SyncProcessServices() = default;
  // The workspace's rights from `service` (which must outlive the page).
  explicit SyncProcessServices(AccountService& service) : accounts_(&service) {}
  virtual ~SyncProcessServices() = default;
  SyncProcessServices(const SyncProcessServices&) = delete;
  SyncProcessServices& operator=(const SyncProcessServices&) = delete;

  virtual QCoro::Task<QList<Json>> companyRows();
  virtual QCoro::Task<std::optional<QString>> selectedGuid();
  virtual QCoro::Task<void> selectEverywhere(QString guid);
  virtual QCoro::Task<SyncLogOwner> logOwner();
  virtual SyncHistory history(std::optional<QString> guid, QString email) const;
  virtual bool canManageCompanies() const;
  // The role's sentence for an action in the selected workspace.
  virtual QString restriction(QString action) const;
  virtual QCoro::Task<void> deleteCloud(QString guid);
  virtual QCoro::Task<void> purgeLocally(QString guid);
  virtual QCoro::Task<std::optional<Company>> pick(DialogHost* host, QList<Company> companies,
                                                   std::optional<Company> current);
  // A floating notice; `error` gives the red one.
  virtual void snack(const QString& text, bool error);
  // Opens the phone-voucher inbox over the page.
  virtual void openPendingVouchers();
  // Tally's monitor; its pause always follows syncRunning().
  virtual TallyStepMonitorOptions monitor() const;
  virtual BoolNotifier& syncRunning() const;
  virtual Clock& clock() const;

 private:
  AccountService& accounts() const;

  AccountService* accounts_ = nullptr;  // none: AccountService::instance()
};

using SyncProcessServicesPtr = std::shared_ptr<SyncProcessServices>;
