#pragma once
// What the company fetch button calls outside itself: the workspace's right to sync, Tally's companies
// registered through the company sync, the app database's rows, the cloud's company list, the notices and
// the user-started full sync. Each member's own body is the program's own; a test derives, and registers its
// own set or gives one button its own.
#include "core/json.h"
#include "services/sync/company_sync.h"
#include "services/sync/sync_access.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class AccountService;
class CompanyFetchServices {
 public:
  // The workspace calls over the process's workspace service, reached at the first call (it must not be made
  // before the app).
  CompanyFetchServices() = default;
  // The workspace calls over `service` (which must outlive the calls).
  explicit CompanyFetchServices(AccountService& service) : accounts_(&service) {}
  virtual ~CompanyFetchServices() = default;
  CompanyFetchServices(const CompanyFetchServices&) = delete;
  CompanyFetchServices& operator=(const CompanyFetchServices&) = delete;

  virtual QCoro::Task<SyncGate> checkAccess();
  // The role's sentence for "pull data from Tally" in the selected workspace.
  virtual QString tallyRestriction();
  // The workspace's company rows of the app database, newest first.
  virtual QCoro::Task<QList<Json>> companyRows();
  // Reads Tally's open companies, stores them here and registers them in the cloud.
  virtual QCoro::Task<CompanySyncResult> syncCompanies();
  // The workspace's companies in the cloud, and copying those that are new into the app database (gives
  // the GUIDs it added).
  virtual QCoro::Task<QList<Json>> cloudCompanies();
  virtual QCoro::Task<QStringList> mergeFromCloud(QList<Json> rows);
  // Tells every company list to reload.
  virtual void companiesChanged();
  // A floating notice; `error` gives the red one.
  virtual void snack(const QString& text, bool error);
  // Starts the user's full sync of one company and returns without waiting; it reports through the app's
  // notices and calls `changed` when the selection or the books changed.
  virtual void startFullSync(QString companyGuid, std::function<void()> changed);
  // True while the shared demo-viewer login is signed in.
  virtual bool demoViewerSignedIn();

  static std::shared_ptr<CompanyFetchServices> defaults();
  static std::shared_ptr<CompanyFetchServices> over(AccountService& service);

 protected:
  AccountService& accounts();

 private:
  AccountService* accounts_ = nullptr;
};
using CompanyFetchServicesPtr = std::shared_ptr<CompanyFetchServices>;

// The set every fetch button takes when it is made (the owners embed it, so none hands it one): the
// program's defaults unless a test registers its own.
void registerCompanyFetchServices(CompanyFetchServicesPtr services = CompanyFetchServices::defaults());
CompanyFetchServicesPtr registeredCompanyFetchServices();
