/*
 * Takes a reset code with a new password and its repeat, checks all three on the device, and only
 * then sends code and password to the services; success replaces every page with the login screen.
 * A second flow asks for another code for the address given to start(). The two have separate
 * flags, so neither blocks the other.
 */
#include "screens/auth/reset_password_screen_state.h"

#include "screens/auth/account_form_rules.h"
#include "kits/base/navigator.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "utils/validators.h"
#include "kits/base/message_helper.h"

#include <QPointer>

namespace {
const QString kResetPasswordPrefix = QStringLiteral("[RESET] ");
}

ResetPasswordScreenState::ResetPasswordScreenState(QObject* parent)
    : ScreenState(parent), code_(new AuthCodeInput(this)) {
  // Reaching six digits saves nothing: only the button does.
  code_->setValidator([](const QString& text) { return account_form_rules::validateResetCode(text); });
}

// The first call fixes the address. One made only of spaces is trimmed to empty, and then no new
// code can be asked for.
void ResetPasswordScreenState::start(const QString& email) {
  if (started_) return;
  started_ = true;
  email_ = email.trimmed();
  setShown(true);
  emit changed();
}

QString ResetPasswordScreenState::subtitle() const { return account_form_rules::resetScreenSubtitle(email_); }
QString ResetPasswordScreenState::resendLabel() const {
  return sending_ ? QStringLiteral("Sending…") : QStringLiteral("Resend code");
}

// Writes through the reference into the caller's own field. An equal value emits nothing, so a
// two-way binding writing back the same text doesn't loop.
void ResetPasswordScreenState::set(QString& field, const QString& value) {
  if (field == value) return;
  field = value;
  emit changed();
}

void ResetPasswordScreenState::toggleNewPasswordHidden() {
  newPasswordHidden_ = !newPasswordHidden_;
  emit changed();
}

void ResetPasswordScreenState::toggleConfirmHidden() {
  confirmHidden_ = !confirmHidden_;
  emit changed();
}

// All three checks run before their results are combined, so every faulty field shows its message
// at once. A check that finds nothing gives an empty string, which also clears the message of an
// earlier try.
bool ResetPasswordScreenState::validate() {
  const bool codeOk = code_->validate();
  newPasswordError_ = Validators::validatePassword(newPassword_).value_or(QString());
  confirmError_ = Validators::validateConfirmPassword(confirm_, newPassword_).value_or(QString());
  emit changed();
  return codeOk && newPasswordError_.isEmpty() && confirmError_.isEmpty();
}

void ResetPasswordScreenState::submit() {
  if (busy_) return;
  launchAndLog(saveFlow(), kResetPasswordPrefix);
}

void ResetPasswordScreenState::resend() {
  if (sending_ || email_.isEmpty()) return;
  launchAndLog(resendFlow(), kResetPasswordPrefix);
}

QCoro::Task<void> ResetPasswordScreenState::saveFlow() {
  // busy_ is tested first, so a call during a save leaves the messages alone. It is set only after
  // the form passes, so a rejected form can be sent again at once.
  if (busy_ || !validate()) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  const SignInServicesPtr services = services_;
  busy_ = true;
  emit changed();
  const QVariantMap result = co_await account_form_rules::settledResult(
      [&] { return services->resetPassword(newPassword_, code_->text().trimmed()); }, kResetPasswordPrefix, "reset");
  if (!ScreenState::stillShown(self)) co_return;
  me->busy_ = false;
  emit me->changed();
  // A result without a "success" entry reads as false and is handled as a refusal.
  if (!result.value(QStringLiteral("success")).toBool()) {
    MessageHelper::showError(
        me, account_form_rules::refusalNotice(result, QStringLiteral("Couldn’t reset the password. Please try again.")));
    co_return;
  }
  MessageHelper::showSuccess(me, QStringLiteral("Password reset successful!"));
  Navigator::instance().replaceAll(ScreenIds::login);
}

QCoro::Task<void> ResetPasswordScreenState::resendFlow() {
  if (sending_ || email_.isEmpty()) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  const SignInServicesPtr services = services_;
  // One copy serves both the request and the notice, so the notice names the address the code was
  // asked for.
  const QString email = email_;
  sending_ = true;
  emit changed();
  const QVariantMap result = co_await account_form_rules::settledResult(
      [&] { return services->forgotPassword(email); }, kResetPasswordPrefix, "resend");
  if (!ScreenState::stillShown(self)) co_return;
  me->sending_ = false;
  emit me->changed();
  if (result.value(QStringLiteral("success")).toBool())
    MessageHelper::showSuccess(me, QStringLiteral("New code sent to ") + email);
  else
    MessageHelper::showError(
        me, account_form_rules::refusalNotice(result, QStringLiteral("Couldn’t send a new code. Please try again.")));
}
