#pragma once
// What the wizard's company steps (choose the company, its type) call outside themselves: Tally's companies
// registered through the company sync, the app database's rows, the stored selections, the workspace
// service and the background sync. Each member's own body is the program's own; a test registers its own
// set (over its workspace service and the stand-ins, deriving what it scripts) before the wizard opens, or
// gives a step its set directly.
#include "models/account_model.h"
#include "services/sync/company_sync.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class AccountService;

class OnbCompanyStepServices {
 public:
  // Over the process's shared workspace service.
  OnbCompanyStepServices();
  // The workspace calls over `service` (which must outlive the calls).
  explicit OnbCompanyStepServices(AccountService& service) : accounts_(&service) {}
  virtual ~OnbCompanyStepServices() = default;
  OnbCompanyStepServices(const OnbCompanyStepServices&) = delete;
  OnbCompanyStepServices& operator=(const OnbCompanyStepServices&) = delete;

  // The selected workspace's membership; none without one.
  virtual QCoro::Task<std::optional<AccountMembership>> membership();
  // Reads Tally's open companies, stores and registers them.
  virtual QCoro::Task<CompanySyncResult> syncCompanies();
  // The workspace's company rows of the app database, newest first, without the sample companies.
  virtual QCoro::Task<QList<QVariantMap>> companyRows();
  virtual QCoro::Task<std::optional<QString>> selectedCompanyGuid();
  virtual QCoro::Task<void> saveCompanyGuid(QString guid);
  // Tells every company list to reload.
  virtual void companiesChanged();
  virtual bool syncRunning();
  // Starts the background full sync and returns without waiting for it.
  virtual void startFullSync(QString guid, QString name);

  virtual QCoro::Task<std::optional<QString>> companyType(std::optional<QString> companyGuid);
  virtual QCoro::Task<void> saveCompanyType(QString typeId, std::optional<QString> companyGuid);
  virtual std::optional<AccountMembership> selectedAccount();
  virtual QCoro::Task<std::vector<AccountMembership>> loadAccounts();
  virtual QCoro::Task<void> selectAccount(AccountMembership membership);

 private:
  AccountService* accounts_;
};

using OnbCompanyStepServicesPtr = std::shared_ptr<OnbCompanyStepServices>;

// The set the company steps take when they are made: the program registers its own at start-up; a test
// registers its own.
void registerOnboardingCompanySteps(OnbCompanyStepServicesPtr services = std::make_shared<OnbCompanyStepServices>());
OnbCompanyStepServicesPtr registeredOnboardingCompanyStepServices();
