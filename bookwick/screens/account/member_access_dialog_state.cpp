/*
 * Passes the dialog's input to the form and keeps how it ended, for outcome() to report after
 * closed().
 */
#include "member_access_dialog_state.h"

#include "screens/account/member_access_host.h"

#include <QVariantMap>

// Clears the earlier ending too, so a reused dialog does not report it again.
void MemberAccessDialogState::setForm(MemberAccessForm form) {
  form_ = std::move(form);
  choices_->setRows(form_->choices());
  result_.reset();
  removing_ = false;
  Q_EMIT changed();
}

void MemberAccessDialogState::setEmail(const QString& text) {
  if (!form_ || form_->email() == text) return;
  form_->setEmail(text);
  Q_EMIT changed();
}


void MemberAccessDialogState::choose(const QString& value) {
  if (!form_) return;
  form_->choose(value);
  Q_EMIT changed();
}

// A refused submit leaves the dialog open and emits nothing.
void MemberAccessDialogState::submit() {
  if (!form_) return;
  auto r = form_->submit();
  if (!r) return;
  result_ = std::move(r);
  Q_EMIT closed();
}

QVariant MemberAccessDialogState::outcome() const {
  MemberAccessOutcome out;
  out.removeRequested = removing_;
  if (!removing_) out.result = result_;
  return QVariant::fromValue(out);
}
