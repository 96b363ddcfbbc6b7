#pragma once
// What the "Team & roles" screen shows for its members: the filter and its counts, each member's
// chips, meta line and menu, and the invite message. Pure rules over the loaded members.
#include "models/account_model.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TeamRows {
 public:
  TeamRows() = delete;
  enum Filter { Everyone = 0, Active = 1, Invited = 2 };

  static bool isPending(const AccountMember& m);
  static bool isOwnRow(const AccountMember& m, const AccountMembership& viewer);
  // "an" before a vowel, else "a".
  static QString article(const QString& label);

  // The members the filter and the search keep, in order; none without a viewer.
  static std::vector<AccountMember> listed(const std::vector<AccountMember>& members,
                                           const std::optional<AccountMembership>& viewer, const QString& search,
                                           int filter);
  static bool filtering(const QString& search, int filter) { return !search.trimmed().isEmpty() || filter != 0; }
  // Everyone, Active, Invited: counts ignore the search.
  static std::vector<int> segmentCounts(const std::vector<AccountMember>& members);

  // A chip's tone names its colours: "owner", "role", "you", "pending", "danger".
  struct Chip {
    QString label;
    QString tone;
  };
  static std::vector<Chip> chipList(const AccountMember& m, const AccountMembership& viewer);
  static QStringList chips(const AccountMember& m, const AccountMembership& viewer);
  static QString metaLine(const AccountMember& m);
  // A menu entry, the flow it runs ("resend", "edit" or "remove") and its icon.
  struct MenuItem {
    QString label;
    QString action;
    bool destructive = false;
    QString icon;
  };
  static std::vector<MenuItem> menuItems(const AccountMember& m, const AccountMembership& viewer,
                                         const std::vector<AccountMember>& members);
  // The same for a list whose active owners were counted once (activeOwners(members)).
  static std::vector<MenuItem> menuItems(const AccountMember& m, const AccountMembership& viewer, int activeOwners);
  static int activeOwners(const std::vector<AccountMember>& members);
  static QStringList menu(const AccountMember& m, const AccountMembership& viewer,
                          const std::vector<AccountMember>& members);
  // A pending invitation whose e-mail did not go out gets a notice under its row.
  static bool showsNotice(const AccountMember& m);
  static bool offersEdit(const AccountMember& m, const AccountMembership& viewer);
  static QString inviteMessage(const QString& workspaceName, const AccountMember& m);
  // The screen's own, stricter check before saving.
  static bool validEmail(const QString& email);
};
