#pragma once
// What the workspace picker asks of the workspace service, of the device and of the navigation, in one
// place so a screen test can derive and script every answer or point them at a service of its own. Each
// member's own body is the program's: the shared service (or the one given) and the settings store.
#include "models/account_model.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class AccountService;

class AccountSelectionServices {
 public:
  using Memberships = std::vector<AccountMembership>;
  using Maybe = std::optional<AccountMembership>;

  // Over the process's shared workspace service.
  AccountSelectionServices() = default;
  // Over `service`, which must outlive the calls.
  explicit AccountSelectionServices(AccountService& service) : service_(&service) {}
  virtual ~AccountSelectionServices() = default;
  AccountSelectionServices(const AccountSelectionServices&) = delete;
  AccountSelectionServices& operator=(const AccountSelectionServices&) = delete;

  virtual QCoro::Task<Memberships> loadAccounts();
  virtual QCoro::Task<Memberships> listInvitations();
  virtual Maybe selectedAccount();                     // the service's selection in memory
  virtual QCoro::Task<Maybe> loadCachedSelectedAccount();  // the one stored on the device, published as the selection
  virtual QCoro::Task<std::optional<QString>> userEmail();  // the stored e-mail, else the remembered profile's
  virtual QCoro::Task<QMap<QString, QDateTime>> openedAt(); // workspace id -> last opened on this device

  virtual QCoro::Task<void> selectAccount(AccountMembership membership);
  virtual QCoro::Task<Maybe> createAccount(QString name);
  virtual QCoro::Task<Maybe> updateAccount(QString accountId, QString name);
  virtual QCoro::Task<void> deleteAccount(QString accountId);
  virtual QCoro::Task<Maybe> acceptInvitation(QString accountId);
  virtual QCoro::Task<void> declineInvitation(QString accountId);

  // The team screen of the selected workspace; completes when it closes.
  virtual QCoro::Task<void> openTeam();

 private:
  AccountService& service();

  AccountService* service_ = nullptr;
};

using AccountSelectionServicesPtr = std::shared_ptr<AccountSelectionServices>;
