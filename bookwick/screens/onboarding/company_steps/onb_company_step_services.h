#pragma once
// What the wizard's company steps (choose the company, its type) call outside themselves: Tally's companies
// registered through the company sync, the app database's rows, the stored selections, the workspace
// service and the background sync. The defaults are the program's own; a test registers its own set (over
// its workspace service and the stand-ins) before the wizard opens, or gives a step its set directly.
#include "models/account_model.h"
#include "services/sync/company_sync.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class AccountService;

struct OnbCompanyStepServices {
  // The selected workspace's membership; none without one.
  std::function<QCoro::Task<std::optional<AccountMembership>>()> membership;
  // Reads Tally's open companies, stores and registers them.
  std::function<QCoro::Task<CompanySyncResult>()> syncCompanies;
  // The workspace's company rows of the app database, newest first, without the sample companies.
  std::function<QCoro::Task<QList<QVariantMap>>()> companyRows;
  std::function<QCoro::Task<std::optional<QString>>()> selectedCompanyGuid;
  std::function<QCoro::Task<void>(QString guid)> saveCompanyGuid;
  // Tells every company list to reload.
  std::function<void()> companiesChanged;
  std::function<bool()> syncRunning;
  // Starts the background full sync and returns without waiting for it.
  std::function<void(QString guid, QString name)> startFullSync;

  std::function<QCoro::Task<std::optional<QString>>(std::optional<QString> companyGuid)> companyType;
  std::function<QCoro::Task<void>(QString typeId, std::optional<QString> companyGuid)> saveCompanyType;
  std::function<std::optional<AccountMembership>()> selectedAccount;
  std::function<QCoro::Task<std::vector<AccountMembership>>()> loadAccounts;
  std::function<QCoro::Task<void>(AccountMembership membership)> selectAccount;

  static OnbCompanyStepServices defaults();
  // The workspace calls over `service` (which must outlive the calls); the rest as defaults().
  static OnbCompanyStepServices over(AccountService& service);
};

// The set the company steps take when they are made: the program registers its defaults at start-up; a
// test registers its own.
void registerOnboardingCompanySteps(OnbCompanyStepServices services = OnbCompanyStepServices::defaults());
OnbCompanyStepServices registeredOnboardingCompanyStepServices();
