/*
 * Checks the e-mail, requests a reset code for it and hands the same address to the reset screen,
 * which replaces this page. submit() launches sendFlow(), where busy_ spans the request and a
 * refusal leaves the page in place for another try.
 */
#include "screens/auth/forgot_password_screen_state.h"

#include "screens/auth/account_form_rules.h"
#include "kits/base/navigator.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "utils/secure_storage.h"
#include "utils/validators.h"
#include "kits/base/message_helper.h"

#include <QPointer>

namespace {
const QString kForgotPasswordPrefix = QStringLiteral("[FORGOT] ");
}

ForgotPasswordScreenState::ForgotPasswordScreenState(QObject* parent) : ScreenState(parent) {}

void ForgotPasswordScreenState::start(const QString& email) {
  // Only the first call counts, so a repeated start cannot overwrite what the user has typed
  // since.
  if (started_) return;
  started_ = true;
  const QString given = SecureStorage::normalizeUserIdentifier(email);
  if (!given.isEmpty()) email_ = given;
  setShown(true);
  emit changed();
}

void ForgotPasswordScreenState::setEmail(const QString& v) {
  if (email_ == v) return;
  email_ = v;
  emit changed();
}

void ForgotPasswordScreenState::submit() {
  if (busy_) return;
  launchAndLog(sendFlow(), kForgotPasswordPrefix);
}

QCoro::Task<void> ForgotPasswordScreenState::sendFlow() {
  if (busy_) co_return;
  emailError_ = Validators::validateEmail(email_).value_or(QString());
  emit changed();
  if (!emailError_.isEmpty()) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  const SignInServicesPtr services = services_;
  // The normalized copy serves both the request and the reset screen, so the two agree even if the
  // field is edited during the wait.
  const QString e = SecureStorage::normalizeUserIdentifier(email_);
  busy_ = true;
  emit changed();
  // The lambda refers to services and e, which live in this coroutine's frame and so last through
  // the wait. A throwing request comes back as success = false, so busy_ is still released below.
  const QVariantMap result = co_await account_form_rules::settledResult(
      [&] { return services->forgotPassword(e); }, kForgotPasswordPrefix, "reset request");
  if (!ScreenState::stillShown(self)) co_return;
  me->busy_ = false;
  emit me->changed();
  if (!result.value(QStringLiteral("success")).toBool()) {
    MessageHelper::showError(
        me, account_form_rules::refusalNotice(result, QStringLiteral("Couldn’t send a reset code. Please try again.")));
    co_return;
  }
  // The service's own sentence is preferred; the fixed one stands in when "message" is missing or
  // empty.
  const QString said = result.value(QStringLiteral("message")).toString();
  MessageHelper::showSuccess(me, said.isEmpty() ? QStringLiteral("Reset link sent to email") : said);
  // The reset screen takes this page's place: back from it returns to the page under this one.
  Navigator::instance().replace(ScreenIds::resetPassword, {{QStringLiteral("email"), e}});
}
