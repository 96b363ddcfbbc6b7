#pragma once
// The one place the program talks to the cloud about workspaces and keeps which one is selected.
// Selecting a workspace ties the rest of the program to it: the cloud client sends the stored id with
// every call, and a change of workspace blanks the selected company and drops every saved answer.
// The selection is kept by the settings store.
#include "core/call_route.h"
#include "core/json.h"
#include "models/account_model.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class ApiCache;

class AccountService : public QObject {
  Q_OBJECT
 public:
  using AttachLegacy = std::function<QCoro::Task<void>(QString accountId)>;

  struct Deps {
    CallRoutePtr rpc;                    // none: the cloud route
    ApiCache* cache = nullptr;           // none: ApiCache::instance()
    AttachLegacy attachLegacyCompanies;  // none: DatabaseHelper::instance()
  };

  AccountService();
  explicit AccountService(Deps deps);
  ~AccountService() override;
  static AccountService& instance();

  QCoro::Task<std::vector<AccountMembership>> loadAccounts();
  QCoro::Task<std::vector<AccountMembership>> listInvitations();
  QCoro::Task<std::optional<AccountMembership>> createAccount(QString name);
  QCoro::Task<std::optional<AccountMembership>> updateAccount(QString accountId, QString name);
  QCoro::Task<void> deleteAccount(QString accountId);
  QCoro::Task<std::optional<AccountMembership>> acceptInvitation(QString accountId);
  QCoro::Task<void> declineInvitation(QString accountId);
  QCoro::Task<std::vector<AccountMember>> listMembers();
  // The permissions go with the role as given; a member whose access is kept sends their own.
  QCoro::Task<std::optional<AccountMember>> inviteMember(QString email, QString role,
                                                         AccountMembership::Permissions permissions = {});
  QCoro::Task<std::optional<AccountMember>> resendInvitation(QString email);
  QCoro::Task<void> removeMember(QString email);

  QCoro::Task<void> selectAccount(AccountMembership membership);
  QCoro::Task<void> clearSelectedAccount();
  QCoro::Task<std::optional<AccountMembership>> loadCachedSelectedAccount();

  std::optional<AccountMembership> selectedAccount() const;
  bool canSyncData() const;
  bool canManageCompanies() const;
  bool canViewBooks() const;
  QString restrictionMessage(const QString& action) const;

 Q_SIGNALS:
  // The selected membership was set to a new value (every newly built membership counts as new).
  void selectedAccountChanged();

 private:
  QCoro::Task<Json> call(QString name, Json args);
  QCoro::Task<Json> call(QString name);  // with an empty argument map
  // Calls `name` for the one workspace it answers with, and selects that one when `selects` says so.
  QCoro::Task<std::optional<AccountMembership>> callSelecting(QString name, Json args,
                                                              std::function<bool(const AccountMembership&)> selects);
  void setSelected(std::shared_ptr<const AccountMembership> m);
  QCoro::Task<void> dropAnswers();

  Deps deps_;
  std::shared_ptr<const AccountMembership> selected_;
};
