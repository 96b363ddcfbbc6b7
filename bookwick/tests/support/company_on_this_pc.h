#pragma once

#include "database/database_helper.h"
#include "services/sync/company_selection.h"
#include "services/sync/company_sync.h"
#include "services/sync/sync_access.h"
#include "tests/support/test_support.h"
#include "tests/support/workspace_cloud.h"

namespace testing_support {

// The company brought onto this PC and into a workspace as a person does in the window: the account chosen, the
// company's first sync and the company selected for every reader.
inline void bringCompanyOntoThisPc(WorkspaceCloud& cloud, const char* workspace, const QString& companyGuid) {
  DatabaseHelper db(DatabaseHelper::Options{cloud.home.path(), QString()});
  DatabaseHelper::setInstance(&db);
  run(cloud.service->selectAccount(cloud.membershipOf(workspace)));
  CompanySyncDeps deps;
  AccountService* accounts = cloud.service.get();
  deps.accessGate = [accounts] { return SyncAccess::requireSyncAccess(accounts); };
  CompanySync sync(std::move(deps));
  run(sync.syncCompany());
  run(company_selection::selectCompanyEverywhere(companyGuid));
  run(db.close());
  DatabaseHelper::setInstance(nullptr);
}

}  // namespace testing_support
