#include "screens/account/workspace_picker_actions.h"

#include "services/account_service.h"
#include "utils/user_messages.h"

WorkspacePickerActions::WorkspacePickerActions(AccountService& service, OnSelected onSelected)
    : service_(service), onSelected_(std::move(onSelected)) {}

QStringList WorkspacePickerActions::menuFor(const AccountMembership& m, int workspacesListed) {
  QStringList out;
  if (m.canManageWorkspace()) out << QStringLiteral("Rename workspace");
  if (m.canManageMembers()) out << QStringLiteral("Manage team");
  if (m.canDeleteWorkspace() && workspacesListed > 1) out << QStringLiteral("Delete workspace");
  return out;
}

std::optional<QString> WorkspacePickerActions::deleteRefusal(int workspacesListed) {
  if (workspacesListed > 1) return std::nullopt;
  return QStringLiteral("Keep at least one workspace. Create another workspace before deleting this one.");
}

QCoro::Task<bool> WorkspacePickerActions::select(AccountMembership m) {
  // Taken before the first suspension, so a second tap in the same frame finds it set.
  if (busy_) co_return false;
  busy_ = true;
  lastError_.clear();
  try {
    QCoro::Task<void> selecting = service_.selectAccount(m);
    co_await std::move(selecting);
    saved_ = m;
    if (onSelected_) {
      QCoro::Task<void> handing = onSelected_(m);
      co_await std::move(handing);
    }
  } catch (const std::exception& e) {
    lastError_ = UserMessages::friendly(&e, QStringLiteral("select account"));
  }
  busy_ = false;
  co_return true;
}
