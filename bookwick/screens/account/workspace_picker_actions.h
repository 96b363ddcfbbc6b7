#pragma once
// The workspace picker's actions over the workspace service: one action at a time (a second tap
// while one runs does nothing), the row menu from the membership's abilities, and the device's own
// refusal to delete the only workspace.
#include "models/account_model.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class AccountService;

class WorkspacePickerActions {
 public:
  using OnSelected = std::function<QCoro::Task<void>(AccountMembership)>;

  WorkspacePickerActions(AccountService& service, OnSelected onSelected);

  bool busy() const { return busy_; }
  const std::optional<AccountMembership>& savedMembership() const { return saved_; }
  const QString& lastError() const { return lastError_; }

  // Entries of a workspace row's menu, in order.
  static QStringList menuFor(const AccountMembership& m, int workspacesListed);
  // The refusal shown before any question when deleting would leave no workspace; none otherwise.
  static std::optional<QString> deleteRefusal(int workspacesListed);

  // Selects and hands the workspace on; false when another action was already running.
  QCoro::Task<bool> select(AccountMembership m);

 private:
  AccountService& service_;
  OnSelected onSelected_;
  bool busy_ = false;
  std::optional<AccountMembership> saved_;
  QString lastError_;
};
