#pragma once
// What the signed-in user is in one workspace (AccountMembership), one member of the selected
// workspace's team (AccountMember), the role and permission vocabulary with the abilities every
// screen asks, and the one-line workspace descriptions (WsMeta).
#include "core/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

// Permission keys in their fixed order.
const std::vector<QString>& accountPermissionKeys();

class AccountMembership {
 public:
  using Permissions = std::vector<std::pair<QString, bool>>;  // keys in the fixed order

  // Made in code: status "active", no permissions, invitation "not_sent".
  AccountMembership(QString accountId = {}, QString accountName = {}, QString userEmail = {}, QString role = {},
                    QString status = QStringLiteral("active"), Permissions permissions = {});

  static AccountMembership fromJson(const Json& map);
  Json toJson() const;

  QString accountId;
  QString accountName;
  QString userEmail;
  QString role;
  QString status;
  Permissions permissions;
  QString invitationEmailStatus = QStringLiteral("not_sent");
  std::optional<QString> invitationEmailSentAt;
  std::optional<QString> invitationEmailError;
  std::optional<QDateTime> createdAt;
  std::optional<qint64> companyCount;

  bool canSyncData() const;
  bool canReview() const;
  bool canManageMembers() const;
  bool canManageCompanies() const;
  bool canManageWorkspace() const;
  bool canDeleteWorkspace() const;
  bool canViewBooks() const;
  bool isReadOnly() const;
  bool isCustom() const { return role == QStringLiteral("custom"); }

  QString roleLabel() const;
  QString roleSummary() const;
  QStringList accessClauses() const;
  QString simpleAccessLine() const;

 private:
  bool granted(const QString& key) const;
  int grantedCount() const;
};

// The six keys in order, to the abilities of a membership made in code with that role.
AccountMembership::Permissions permissionsForNamedRole(const QString& role);

class AccountMember {
 public:
  static AccountMember fromJson(const Json& map);

  QString accountId;
  QString userEmail;
  QString role;
  QString status;
  AccountMembership::Permissions permissions;
  QString invitationEmailStatus = QStringLiteral("not_sent");
  std::optional<QString> invitationEmailError;

  QString roleLabel() const;
  QString roleSummary() const;

 private:
  AccountMembership asMembership() const;
};

class WsMeta {
 public:
  WsMeta() = delete;
  static QString accessClause(const QString& roleSummary);
  static QString line(const QString& accessClause, std::optional<qint64> companyCount,
                      const std::optional<QDateTime>& createdAt, const std::optional<QDateTime>& lastOpenedAt,
                      bool owns, bool resumeCard);
  static QString shortDate(const QDateTime& time);
  static QString relativeDay(const QDateTime& time);
};
