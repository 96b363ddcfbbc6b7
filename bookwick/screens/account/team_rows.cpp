/*
 * Decides what each member's row shows and offers on the team screen, from the member, the viewer
 * and the number of active owners. Small predicates for pending, own row and owner feed the
 * filter, the chips, the meta line and the menu, so these agree on what a member is. Nothing is
 * stored between calls and nothing is sent; menu actions are returned as names for the caller to
 * run.
 */
#include "screens/account/team_rows.h"

#include <QRegularExpression>

namespace {

bool isOwner(const AccountMember& m) { return m.role == QStringLiteral("owner"); }

bool canDeleteWorkspaceFlag(const AccountMember& m) {
  // The first entry with this key decides, and a member without the key counts as not allowed.
  for (const auto& [key, on] : m.permissions)
    if (key == QStringLiteral("delete_workspace")) return on;
  return false;
}

}  // namespace

bool TeamRows::isPending(const AccountMember& m) { return m.status.toLower() == QStringLiteral("pending"); }

bool TeamRows::isOwnRow(const AccountMember& m, const AccountMembership& viewer) {
  return m.userEmail.toLower() == viewer.userEmail.toLower();
}

QString TeamRows::article(const QString& label) {
  static const QString vowels = QStringLiteral("AEIOUaeiou");
  // Goes by the first letter, not the sound. The empty check must come first, since an empty
  // string has no character at 0.
  return !label.isEmpty() && vowels.contains(label.at(0)) ? QStringLiteral("an") : QStringLiteral("a");
}

std::vector<AccountMember> TeamRows::listed(const std::vector<AccountMember>& members,
                                            const std::optional<AccountMembership>& viewer, const QString& search,
                                            int filter) {
  std::vector<AccountMember> out;
  // Without a viewer there is no one to judge the rows against, so the list stays empty.
  if (!viewer) return out;
  const QString needle = search.trimmed().toLower();
  for (const AccountMember& m : members) {
    // Active means not pending: a member with any other status is kept here. A filter value other
    // than Active or Invited keeps everyone.
    if (filter == Active && isPending(m)) continue;
    if (filter == Invited && !isPending(m)) continue;
    // The search looks at the e-mail only, in lower case on both sides, so " ANN" finds
    // "joanna@...".
    if (!needle.isEmpty() && !m.userEmail.toLower().contains(needle)) continue;
    out.push_back(m);
  }
  return out;
}

std::vector<int> TeamRows::segmentCounts(const std::vector<AccountMember>& members) {
  int pending = 0;
  for (const AccountMember& m : members) pending += isPending(m) ? 1 : 0;
  const int all = int(members.size());
  // The order follows the Filter values, so a filter can serve as index: five members with two
  // pending give {5, 3, 2}.
  return {all, all - pending, pending};
}

std::vector<TeamRows::Chip> TeamRows::chipList(const AccountMember& m, const AccountMembership& viewer) {
  std::vector<Chip> out{{m.roleLabel(), isOwner(m) ? QStringLiteral("owner") : QStringLiteral("role")}};
  if (isOwnRow(m, viewer)) out.push_back({QStringLiteral("You"), QStringLiteral("you")});
  if (isPending(m)) out.push_back({QStringLiteral("Invite pending"), QStringLiteral("pending")});
  // An owner gets no such chip, even when the permission is set on the record.
  if (canDeleteWorkspaceFlag(m) && !isOwner(m))
    out.push_back({QStringLiteral("Can delete workspace"), QStringLiteral("danger")});
  return out;
}

QStringList TeamRows::chips(const AccountMember& m, const AccountMembership& viewer) {
  QStringList out;
  for (const Chip& c : chipList(m, viewer)) out << c.label;
  return out;
}

QString TeamRows::metaLine(const AccountMember& m) {
  if (isPending(m)) {
    // For a role labelled "Admin" this reads "Invited · Becomes an Admin the moment they sign in",
    // plus the e-mail part when it was sent.
    QStringList parts{QStringLiteral("Invited"), QStringLiteral("Becomes ") + article(m.roleLabel()) +
                                                     QLatin1Char(' ') + m.roleLabel() +
                                                     QStringLiteral(" the moment they sign in")};
    if (m.invitationEmailStatus == QStringLiteral("sent")) parts << QStringLiteral("Invite email sent");
    return parts.join(QString::fromUtf8(" · "));
  }
  return WsMeta::accessClause(m.roleSummary());
}

// Nobody edits their own row or an owner's. A member who may delete the workspace can be edited
// only by an owner, so others cannot change the rights of someone holding that permission.
bool TeamRows::offersEdit(const AccountMember& m, const AccountMembership& viewer) {
  return !isOwnRow(m, viewer) && !isOwner(m) &&
         (viewer.role == QStringLiteral("owner") || !canDeleteWorkspaceFlag(m));
}

int TeamRows::activeOwners(const std::vector<AccountMember>& members) {
  int n = 0;
  for (const AccountMember& x : members)
    if (isOwner(x) && x.status.toLower() == QStringLiteral("active")) ++n;
  return n;
}

std::vector<TeamRows::MenuItem> TeamRows::menuItems(const AccountMember& m, const AccountMembership& viewer,
                                                    const std::vector<AccountMember>& members) {
  // Counts the owners anew on each call; when building many rows, count once and use the other
  // overload.
  return menuItems(m, viewer, activeOwners(members));
}

std::vector<TeamRows::MenuItem> TeamRows::menuItems(const AccountMember& m, const AccountMembership& viewer,
                                                    int activeOwners) {
  std::vector<MenuItem> out;
  if (isPending(m))
    out.push_back({QStringLiteral("Send the invite email again"), QStringLiteral("resend"), false, QStringLiteral("send")});
  if (offersEdit(m, viewer))
    out.push_back({QStringLiteral("Change what they may do"), QStringLiteral("edit"), false, QStringLiteral("tune")});
  const bool viewerOwns = viewer.role == QStringLiteral("owner");
  // Only an owner may remove an owner, and an owner who is not pending goes only while more than
  // one active owner is left: with one the entry is missing, with two it appears. A pending owner
  // is not in that count, so removing them is allowed either way.
  if (!isOwnRow(m, viewer) && !(isOwner(m) && !viewerOwns) && (!isOwner(m) || isPending(m) || activeOwners > 1))
    out.push_back({QStringLiteral("Remove from workspace"), QStringLiteral("remove"), true, QStringLiteral("person-remove")});
  return out;
}

QStringList TeamRows::menu(const AccountMember& m, const AccountMembership& viewer,
                           const std::vector<AccountMember>& members) {
  QStringList out;
  for (const MenuItem& i : menuItems(m, viewer, members)) out << i.label;
  return out;
}

bool TeamRows::showsNotice(const AccountMember& m) {
  // Only these two states bring the notice; an unknown or empty one stays quiet.
  return isPending(m) && (m.invitationEmailStatus == QStringLiteral("not_configured") ||
                          m.invitationEmailStatus == QStringLiteral("failed"));
}

QString TeamRows::inviteMessage(const QString& workspaceName, const AccountMember& m) {
  const QString w = workspaceName.isEmpty() ? QStringLiteral("this workspace") : workspaceName;
  return QStringLiteral("You have been invited to ") + w + QStringLiteral(" on Velmora.\nSign in with ") +
         m.userEmail + QString::fromUtf8(" — the invite will be waiting for you as ") + article(m.roleLabel()) +
         QLatin1Char(' ') + m.roleLabel() + QLatin1Char('.');
}

bool TeamRows::validEmail(const QString& email) {
  // \z: a final line feed must not pass as the end.
  static const QRegularExpression re(QStringLiteral("\\A[^@\\s]+@[^@\\s]+\\.[^@\\s]+\\z"));
  return re.match(email).hasMatch();
}
