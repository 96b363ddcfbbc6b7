/*
 * Checks a typed six-digit code with the services and asks them for a new one, in two coroutines
 * with separate flags, so a resend may run during a check. start() comes first, as it sets the
 * address and the way out. Refused codes add up in wrongCodes_; at the limit showHint() takes the
 * place of the error and can lead into the resend flow.
 */
#include "screens/auth/otp_verification_screen_state.h"

#include "platform/preferences_store.h"
#include "screens/auth/account_form_rules.h"
#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "services/app/onboarding_state.h"
#include "kits/base/message_helper.h"

#include <QPointer>

namespace {
const QString kPrefix = QStringLiteral("[OTP] ");
}

OtpVerificationScreenState::OtpVerificationScreenState(QObject* parent)
    : ScreenState(parent),
      close_([](QVariant result) { Navigator::instance().pop(result); }),
      code_(new AuthCodeInput(this)) {
  // Six digits typed start the check, unless one is running (the field is off then anyway).
  connect(code_, &AuthCodeInput::completed, this, [this](const QString&) { verify(); });
}

// Only the first call counts: a later one, even with another address, changes nothing.
void OtpVerificationScreenState::start(const QString& email, bool returnToLogin) {
  if (started_) return;
  started_ = true;
  email_ = email;
  returnToLogin_ = returnToLogin;
  setShown(true);
  emit changed();
}

QString OtpVerificationScreenState::subtitle() const { return account_form_rules::codeScreenSubtitle(email_); }
QString OtpVerificationScreenState::resendLabel() const {
  return sending_ ? QStringLiteral("Sending…") : QStringLiteral("Resend code");
}
QStringList OtpVerificationScreenState::tips() const { return account_form_rules::codeTips(); }

// The flag and the input change together, so the boxes are off for as long as a check runs.
void OtpVerificationScreenState::setVerifying(bool on) {
  if (verifying_ == on) return;
  verifying_ = on;
  code_->setEnabled(!on);
  emit changed();
}

void OtpVerificationScreenState::verify() {
  if (verifying_) return;
  launchAndLog(verifyFlow(), kPrefix);
}

void OtpVerificationScreenState::resend() {
  if (sending_) return;
  launchAndLog(resendFlow(), kPrefix);
}

QCoro::Task<void> OtpVerificationScreenState::verifyFlow() {
  if (verifying_) co_return;
  const QString typed = code_->text().trimmed();
  // The trimmed text is measured: five digits and a space count as five and are refused here, with
  // no request sent.
  if (typed.size() != AuthCodeInput::kLength) {
    MessageHelper::showError(this, QStringLiteral("Please enter a valid 6-digit OTP"));
    co_return;
  }
  // The pointer turns null if the screen is destroyed during the await, so `me` may be used only
  // once stillShown(self) has passed. The services, address and way out are copied to locals,
  // which live in the coroutine and outlast the screen.
  QPointer<ScreenState> self(this);
  auto* me = this;
  const SignInServicesPtr services = services_;
  const QString email = email_;
  const bool returnToLogin = returnToLogin_;
  setVerifying(true);
  const QVariantMap result = co_await account_form_rules::settledResult(
      [&] { return services->verifyOtp(email, typed); }, kPrefix, "verification");
  if (result.value(QStringLiteral("success")).toBool()) {
    // A new account runs the set-up flow: the device-wide mark is cleared, not the per-user one.
    PreferencesStore::instance().setValue(OnboardingState::kDeviceKey, false);
    // Tested only now, so the mark above is cleared even when the user left during the check.
    if (!ScreenState::stillShown(self)) co_return;
    me->setVerifying(false);
    if (returnToLogin) {
      MessageHelper::showSuccess(me, QStringLiteral("Email verified! Please log in."));
      Navigator::instance().replaceAll(ScreenIds::login,
                                       {{QStringLiteral("email"), email}, {QStringLiteral("afterVerification"), true}});
    } else {
      MessageHelper::showSuccess(me, QStringLiteral("Email verified!"));
      // Calling an empty std::function throws, and setClose() accepts one.
      if (me->close_) me->close_(true);
    }
    co_return;
  }
  if (!ScreenState::stillShown(self)) co_return;
  me->setVerifying(false);
  // With a limit of 3, failures 1 and 2 show a notice and failure 3 opens the dialog. Closing it
  // keeps the count, so failure 4 opens it again.
  const int failed = ++me->wrongCodes_;
  // The boxes empty and the highlight goes back to the first one.
  me->code_->setText(QString());
  if (failed < account_form_rules::kAttemptsBeforeHint) {
    MessageHelper::showError(me, account_form_rules::wrongCodeNotice(result.value(QStringLiteral("message")), failed));
    co_return;
  }
  auto hint = me->showHint();
  co_await std::move(hint);
}

QCoro::Task<void> OtpVerificationScreenState::showHint() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  DialogHost* host = dialogs();
  if (!host) co_return;
  auto asking = host->open(account_form_rules::choiceDialog(
      QStringLiteral("Trouble verifying?"), account_form_rules::troubleMessage(), QStringLiteral("help"),
      QVariantList{account_form_rules::choice(QStringLiteral("close"), QStringLiteral("Close")),
                   account_form_rules::choice(QStringLiteral("resend"), QStringLiteral("Resend code"), true)}));
  const std::optional<QVariant> answer = co_await std::move(asking);
  // No answer at all is treated like Close.
  if (!answer || answer->toString() != QLatin1String("resend") || !ScreenState::stillShown(self)) co_return;
  // A fresh code starts the count again.
  me->wrongCodes_ = 0;
  // Goes through resend(), so a request already running isn't doubled.
  me->resend();
}

QCoro::Task<void> OtpVerificationScreenState::resendFlow() {
  if (sending_) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  const SignInServicesPtr services = services_;
  // QCoro runs a task at once up to its first suspension, so the flag is on before resend()
  // returns and a second press is dropped.
  sending_ = true;
  emit changed();
  const QVariantMap result = co_await account_form_rules::settledResult(
      [&] { return services->sendOtp(email_); }, kPrefix, "resend");
  if (!ScreenState::stillShown(self)) co_return;
  me->sending_ = false;
  emit me->changed();
  if (result.value(QStringLiteral("success")).toBool())
    MessageHelper::showSuccess(me, QStringLiteral("New OTP sent to your email!"));
  else
    MessageHelper::showError(
        me, account_form_rules::refusalNotice(result, QStringLiteral("Couldn’t send a new code. Please try again.")));
}
