/*
 * Runs the sign-up form from typed fields to an account, and decides which page comes next.
 * submit() starts signupFlow(), which validates, copies the fields, waits for the service and then
 * moves to the code page, offers choices for an existing account, or shows an error. busy_ blocks
 * a second request, and closed_ lets the page answer once. After a wait, the flows check that the
 * page is still shown before they touch it again.
 */
#include "screens/auth/signup_screen_state.h"

#include "screens/auth/account_form_rules.h"
#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "services/auth/signup_password_handoff.h"
#include "services/auth/user_profile_service.h"
#include "utils/secure_storage.h"
#include "utils/validators.h"
#include "kits/base/message_helper.h"

#include <QPointer>
#include <QTimer>
#include <qcoro/qcorotimer.h>

namespace {

// Marks this screen's log lines, both for launched flows and for the settled sign-up call.
const QString kSignupPrefix = QStringLiteral("[SIGNUP] ");

// Waits without blocking the event loop: the timer lives in the coroutine's frame and its timeout
// resumes the caller.
QCoro::Task<void> signupPause(std::chrono::milliseconds ms) {
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(ms);
  co_await timer;
}

}  // namespace

SignupScreenState::SignupScreenState(QObject* parent)
    : ScreenState(parent), close_([](QVariant result) { Navigator::instance().pop(result); }) {
  // The code here emits the plain changed signal, while the properties notify through three group
  // signals; groups_ links the two.
  groups_.follow(this, &SignupScreenState::changed);
}

void SignupScreenState::start() { setShown(true); }

void SignupScreenState::set(QString& field, const QString& value) {
  // Writing back the same text emits nothing, so a two-way binding settles instead of looping.
  if (field == value) return;
  field = value;
  emit changed();
}

void SignupScreenState::togglePasswordHidden() {
  passwordHidden_ = !passwordHidden_;
  emit changed();
}

void SignupScreenState::toggleConfirmHidden() {
  confirmHidden_ = !confirmHidden_;
  emit changed();
}

bool SignupScreenState::validate() {
  // A check gives a message or nothing, and nothing becomes an empty string. Every check runs
  // before the result is worked out, so two bad fields show two messages at once and a corrected
  // field loses its old one.
  fullNameError_ = Validators::validateName(fullName_).value_or(QString());
  companyError_ = Validators::validateCompanyName(company_).value_or(QString());
  mobileError_ = Validators::validateMobile(mobile_).value_or(QString());
  emailError_ = Validators::validateEmail(email_).value_or(QString());
  passwordError_ = Validators::validatePassword(password_).value_or(QString());
  confirmError_ = Validators::validateConfirmPassword(confirm_, password_).value_or(QString());
  emit changed();
  return fullNameError_.isEmpty() && companyError_.isEmpty() && mobileError_.isEmpty() && emailError_.isEmpty() &&
         passwordError_.isEmpty() && confirmError_.isEmpty();
}

void SignupScreenState::close(const QVariant& result) {
  // One answer per page: a second tap while the page leaves must not close the page under it.
  if (closed_ || !isShown()) return;
  // Set before close_ runs, so a call that comes back in while the page is being popped is turned
  // away.
  closed_ = true;
  if (close_) close_(result);
}

void SignupScreenState::useProvider(const QString& provider) {
  // A provider sign-in must not start while an account is being made from the form.
  if (busy_) return;
  close(QVariantMap{{QStringLiteral("social"), provider}});
}

void SignupScreenState::goToLogin() {
  // The e-mail typed so far goes along in normalized form, even when it is empty or not yet valid.
  close(QVariantMap{{QStringLiteral("email"), SecureStorage::normalizeUserIdentifier(email_)}});
}

void SignupScreenState::back() { close(QVariant()); }

void SignupScreenState::submit() {
  if (busy_) return;
  launchAndLog(signupFlow(), kSignupPrefix);
}

QCoro::Task<void> SignupScreenState::signupFlow() {
  // busy_ is tested here as well as in submit(), because the flow is public and can be started
  // directly.
  if (busy_ || !validate()) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  // The services and the field values are copied before the wait, so later typing cannot change
  // what is sent or remembered.
  const SignInServicesPtr services = services_;
  const QString e = SecureStorage::normalizeUserIdentifier(email_);
  // If the number cannot be normalized, the trimmed text is sent as typed.
  const QString p = Validators::normalizeMobile(mobile_).value_or(mobile_.trimmed());
  const QString n = fullName_.trimmed();
  const QString typed = password_;
  const QString companyName = company_;
  busy_ = true;
  emit changed();

  const QVariantMap result = co_await account_form_rules::settledResult(
      [&] { return services->signup(e, n, typed, p); }, kSignupPrefix, "sign-up");
  const bool ok = result.value(QStringLiteral("success")).toBool();
  if (ok) {
    // Done before the shown check, so the password and the details are kept for a new account even
    // if the user has already left this page.
    SignupPasswordHandoff::hold(e, typed);
    co_await UserProfileService::rememberSignupDetails(e, n, p, companyName);
  }
  // Back and the login link still work during the request, so the page may be gone by now.
  if (!ScreenState::stillShown(self)) co_return;
  me->busy_ = false;
  emit me->changed();

  if (ok) {
    MessageHelper::showSuccess(me, QStringLiteral("Account created! Enter the code we emailed you."));
    // Leaves the success message half a second on this page before the code screen replaces it.
    co_await signupPause(std::chrono::milliseconds(500));
    if (!ScreenState::stillShown(self)) co_return;
    // The code screen takes this page's place: its back arrow leads to the login screen, not this form.
    Navigator::instance().replace(ScreenIds::otpVerification,
                                  {{QStringLiteral("email"), e}, {QStringLiteral("returnToLogin"), true}});
    co_return;
  }
  // Tested ahead of the general error, since an existing account gets a choice of ways on instead
  // of a refusal message.
  if (account_form_rules::isExistingAccount(result)) {
    auto asking = me->existingAccount(e);
    co_await std::move(asking);
    co_return;
  }
  MessageHelper::showError(
      me, account_form_rules::refusalNotice(result, QStringLiteral("Couldn’t create the account. Please try again.")));
}

QCoro::Task<void> SignupScreenState::existingAccount(QString email) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  DialogHost* host = dialogs();
  if (!host) co_return;
  auto asking = host->open(account_form_rules::choiceDialog(
      QStringLiteral("Use Login For This Email"), account_form_rules::existingAccountMessage(email),
      QStringLiteral("person"),
      QVariantList{account_form_rules::choice(QStringLiteral("stay"), QStringLiteral("Stay Here")),
                   account_form_rules::choice(QStringLiteral("reset"), QStringLiteral("Reset Password")),
                   account_form_rules::choice(QStringLiteral("login"), QStringLiteral("Go To Login"), true)}));
  const std::optional<QVariant> answer = co_await std::move(asking);
  // No answer means the dialog was dismissed, which is treated like "stay": the form remains as it
  // was.
  if (!answer || !ScreenState::stillShown(self)) co_return;
  const QString key = answer->toString();
  if (key == QLatin1String("reset")) {
    // This path replaces the page without going through close(), so it marks the answer as given
    // itself.
    me->closed_ = true;
    Navigator::instance().replace(ScreenIds::forgotPassword, {{QStringLiteral("email"), email}});
  } else if (key == QLatin1String("login")) {
    me->close(QVariantMap{{QStringLiteral("email"), email}});
  }
}
