#pragma once
// What the member access dialog holds while open: the e-mail, the offered roles and the chosen one.
// Editing never changes a member's access by itself: the member's own role is always among the
// choices and chosen at first, and keeping it keeps their permissions as they are.
#include "kits/workspace/ws_choice.h"
#include "models/account_model.h"

#include <QString>
#include <optional>
#include <vector>


struct MemberAccessResult {
  QString email;
  QString role;
  // Sent with the role: the member's own permissions when the role is kept, else none.
  AccountMembership::Permissions permissions;
};

class MemberAccessForm {
 public:
  MemberAccessForm(QString initialRole, std::optional<AccountMember> member, QString metaLine,
                   std::vector<WsChoice> offered, QString workspaceName, bool removable);

  bool editMode() const { return member_.has_value(); }
  QString title() const;
  QString message() const;
  QString confirmLabel() const;
  QString badge() const { return QStringLiteral("EMAIL CANNOT BE CHANGED"); }
  QString metaLine() const { return metaLine_; }
  bool showsRemoveLink() const { return editMode() && removable_; }

  const std::vector<WsChoice>& choices() const { return choices_; }
  QString selectedRole() const { return selected_; }
  void choose(const QString& value) { selected_ = value; }

  QString email() const { return email_; }
  void setEmail(const QString& text);  // ignored in edit mode: the e-mail cannot be changed
  bool emailAcceptable() const;

  // The result of the primary action or the done key; none while the e-mail is not acceptable.
  std::optional<MemberAccessResult> submit() const;

 private:
  std::optional<AccountMember> member_;
  QString metaLine_;
  QString workspaceName_;
  bool removable_;
  std::vector<WsChoice> choices_;
  QString selected_;
  QString email_;
};
