#pragma once
// What the workspace picker asks of the workspace service and of the device, in one place so a screen
// test can script every answer or point them at a service of its own. The defaults call the program's
// shared service and settings store.
#include "models/account_model.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class AccountService;

struct AccountSelectionServices {
  template <typename T>
  using Call = std::function<QCoro::Task<T>()>;
  using Memberships = std::vector<AccountMembership>;
  using Maybe = std::optional<AccountMembership>;

  Call<Memberships> loadAccounts;
  Call<Memberships> listInvitations;
  std::function<Maybe()> selectedAccount;  // the service's selection in memory
  Call<Maybe> loadCachedSelectedAccount;   // the one stored on the device, published as the selection
  Call<std::optional<QString>> userEmail;  // the stored e-mail, else the remembered profile's
  Call<QMap<QString, QDateTime>> openedAt; // workspace id -> last opened on this device

  std::function<QCoro::Task<void>(AccountMembership)> selectAccount;
  std::function<QCoro::Task<Maybe>(QString name)> createAccount;
  std::function<QCoro::Task<Maybe>(QString accountId, QString name)> updateAccount;
  std::function<QCoro::Task<void>(QString accountId)> deleteAccount;
  std::function<QCoro::Task<Maybe>(QString accountId)> acceptInvitation;
  std::function<QCoro::Task<void>(QString accountId)> declineInvitation;

  // Every call over `service` (which must outlive the calls) and the settings store.
  static AccountSelectionServices over(AccountService& service);
  static AccountSelectionServices defaults();
};
