/*
 * Decides what the access dialog offers, accepts and returns. The constructor settles the choices
 * and the first selection, setEmail() and choose() change the draft, and submit() checks it and
 * builds the result. Whether a member was given decides between editing and inviting throughout.
 */
#include "screens/account/member_access_form.h"

namespace {

bool offers(const std::vector<WsChoice>& choices, const QString& value) {
  for (const WsChoice& c : choices)
    if (c.value == value) return true;
  return false;
}

}  // namespace

// With role A offered and a member holding B, the choices become B, A and B is selected. An invite
// takes initialRole if offered, else the first choice; with no choices the selection stays empty
// and submit() returns none.
MemberAccessForm::MemberAccessForm(QString initialRole, std::optional<AccountMember> member, QString metaLine,
                                   std::vector<WsChoice> offered, QString workspaceName, bool removable)
    : member_(std::move(member)),
      metaLine_(std::move(metaLine)),
      workspaceName_(std::move(workspaceName)),
      removable_(removable),
      choices_(std::move(offered)) {
  if (member_) {
    email_ = member_->userEmail;
    // A role the offered list cannot express is shown as it is and chosen, so saving keeps it.
    if (!member_->role.isEmpty() && !offers(choices_, member_->role))
      choices_.insert(choices_.begin(), WsChoice{member_->role, member_->roleLabel(),
                                                 QStringLiteral("Their current access: ") +
                                                     WsMeta::accessClause(member_->roleSummary()) + QLatin1Char('.')});
    if (!member_->role.isEmpty()) initialRole = member_->role;
  }
  if (offers(choices_, initialRole))
    selected_ = initialRole;
  else if (!choices_.empty())
    selected_ = choices_.front().value;
}

QString MemberAccessForm::title() const {
  return editMode() ? QStringLiteral("Edit access") : QStringLiteral("Invite someone to ") + workspaceName_;
}

QString MemberAccessForm::message() const {
  return editMode() ? QStringLiteral("It takes effect the next time they open Velmora.")
                    : QString::fromUtf8("They get access the moment they sign in with this email — no approval step.");
}

QString MemberAccessForm::confirmLabel() const {
  return editMode() ? QStringLiteral("Save changes") : QStringLiteral("Send invite");
}

void MemberAccessForm::setEmail(const QString& text) {
  if (!editMode()) email_ = text;
}

bool MemberAccessForm::emailAcceptable() const {
  if (editMode()) return true;
  const QString t = email_.trimmed();
  const qsizetype at = t.indexOf(QLatin1Char('@'));
  if (at < 1 || at == t.size() - 1) return false;
  return t.indexOf(QLatin1Char('.'), at + 1) > at && !t.endsWith(QLatin1Char('.'));
}

// The address is trimmed and lowercased here, so the typed text stays untouched in the field.
// Choosing another role sends empty permissions.
std::optional<MemberAccessResult> MemberAccessForm::submit() const {
  if (!emailAcceptable() || selected_.isEmpty()) return std::nullopt;
  MemberAccessResult r{email_.trimmed().toLower(), selected_, {}};
  if (member_ && member_->role == selected_) r.permissions = member_->permissions;
  return r;
}
