#pragma once
// What the company fetch button calls outside itself: the workspace's right to sync, Tally's companies
// registered through the company sync, the app database's rows, the cloud's company list, the notices and
// the user-started full sync. The defaults are the program's own; a test registers its own set or gives one
// button its own.
#include "core/json.h"
#include "services/sync/company_sync.h"
#include "services/sync/sync_access.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

class AccountService;
struct CompanyFetchServices {
  std::function<QCoro::Task<SyncGate>()> checkAccess;
  // The role's sentence for "pull data from Tally" in the selected workspace.
  std::function<QString()> tallyRestriction;
  // The workspace's company rows of the app database, newest first.
  std::function<QCoro::Task<QList<Json>>()> companyRows;
  // Reads Tally's open companies, stores them here and registers them in the cloud.
  std::function<QCoro::Task<CompanySyncResult>()> syncCompanies;
  // The workspace's companies in the cloud, and copying those that are new into the app database (gives
  // the GUIDs it added).
  std::function<QCoro::Task<QList<Json>>()> cloudCompanies;
  std::function<QCoro::Task<QStringList>(QList<Json>)> mergeFromCloud;
  // Tells every company list to reload.
  std::function<void()> companiesChanged;
  // A floating notice; `error` gives the red one.
  std::function<void(const QString& text, bool error)> snack;
  // Starts the user's full sync of one company and returns without waiting; it reports through the app's
  // notices and calls `changed` when the selection or the books changed.
  std::function<void(QString companyGuid, std::function<void()> changed)> startFullSync;
  // True while the shared demo-viewer login is signed in.
  std::function<bool()> demoViewerSignedIn;

  static CompanyFetchServices defaults();
  // The workspace calls over `service` (which must outlive the calls); the rest as defaults().
  static CompanyFetchServices over(AccountService& service);
};

// The set every fetch button takes when it is made (the owners embed it, so none hands it one): the
// program's defaults unless a test registers its own.
void registerCompanyFetchServices(CompanyFetchServices services = CompanyFetchServices::defaults());
CompanyFetchServices registeredCompanyFetchServices();
