/*
 * Runs a sign-in from the remembered profile read at start to the page that replaces this one. The
 * password and browser ways each save the session, have the profile completed through
 * continueOnceCompleted(), and then meet in continueAfterSignIn(), which leads to the account
 * picker or the app shell; a password account that is not verified is first asked about
 * verification. The flows are coroutines that can outlast the screen, so they copy what they need
 * before waiting and ask stillShown() before going on with the page.
 */
#include "screens/auth/login_screen_state.h"

#include "core/log.h"
#include "screens/auth/login_rules.h"
#include "kits/sign_in/sign_in_landing.h"
#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "screens/account/account_screen_ids.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "services/api/user_messages.h"
#include "services/auth/signup_password_handoff.h"
#include "services/auth/user_profile_service.h"
#include "utils/secure_storage.h"
#include "utils/validators.h"
#include "kits/base/message_helper.h"

#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <qcoro/qcorotimer.h>

namespace {

const QString kLoginPrefix = QStringLiteral("[LOGIN] ");

QString userJson(const QVariantMap& user) {
  return QString::fromUtf8(QJsonDocument::fromVariant(user).toJson(QJsonDocument::Compact));
}

// A text value of the user map, or none when it is missing, null or blank.
std::optional<QString> loginTextOf(const QVariantMap& user, const QString& key) {
  const QVariant v = user.value(key);
  if (!v.isValid() || v.isNull()) return std::nullopt;
  const QString t = v.toString();
  // Trimming serves the test only: a text of spaces gives none, while " Ann " is returned with its
  // spaces.
  if (t.trimmed().isEmpty()) return std::nullopt;
  return t;
}

// The user's name as the sign-in knew it: "name", else "full_name" (else "username" when asked).
std::optional<QString> nameOf(const QVariantMap& user, bool orUsername) {
  if (auto t = loginTextOf(user, QStringLiteral("name"))) return t;
  if (auto t = loginTextOf(user, QStringLiteral("full_name"))) return t;
  // The remembered profile accepts the username as a last resort. The completion step asks without
  // it, so a username is not passed off there as the person's known name.
  if (orUsername) return loginTextOf(user, QStringLiteral("username"));
  return std::nullopt;
}

// It has no "message", so passwordRefusal() starts from "Login failed" when a sign-in threw.
QVariantMap failedResult() { return {{QStringLiteral("success"), false}}; }

DialogQuestion question(QString title, QString message, QString confirm, QString cancel, QString icon) {
  DialogQuestion q;
  q.title = std::move(title);
  q.message = std::move(message);
  q.confirmLabel = std::move(confirm);
  q.cancelLabel = std::move(cancel);
  q.icon = std::move(icon);
  return q;
}

DialogQuestion verifyQuestion() {
  return question(QStringLiteral("Verify your email"),
                  QStringLiteral("Your email isn't verified yet. We'll email you a 6-digit code so you can verify it now."),
                  QStringLiteral("Verify now"), QStringLiteral("Cancel"), QStringLiteral("mail"));
}

DialogQuestion accountGoneQuestion(const QString& email) {
  const QString who = email.isEmpty() ? QStringLiteral("this email") : email;
  return question(QStringLiteral("Account no longer exists"),
                  QStringLiteral("We don't see an account for ") + who +
                      QStringLiteral(" any more. It may have been deleted. Want to sign in with a different account?"),
                  QStringLiteral("Switch account"), QStringLiteral("Try again"), QStringLiteral("person"));
}

DialogQuestion notVerifiedQuestion() {
  return question(QStringLiteral("Email Not Verified"),
                  QStringLiteral("Your email is not verified yet. Would you like to verify it now?"),
                  QStringLiteral("Verify Now"), QStringLiteral("Later"), QStringLiteral("warning"));
}

ProfileCompletionAsk completionAsk(const QString& email, std::optional<QString> name, const QString& method,
                                   std::optional<QString> phone) {
  ProfileCompletionAsk ask;
  ask.email = email;
  ask.knownName = std::move(name);
  ask.method = method;
  ask.knownPhone = std::move(phone);
  return ask;
}

QCoro::Task<void> pause(std::chrono::milliseconds ms) {
  // The timer lives in the coroutine's frame, so it survives the suspension and is destroyed once
  // the wait ends.
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(ms);
  co_await timer;
}

}  // namespace

LoginScreenState::LoginScreenState(QObject* parent) : ScreenState(parent) {
  groups_.follow(this, &LoginScreenState::changed);
}

void LoginScreenState::start(const QString& email, bool afterVerification) {
  // A second start would read the profile again and overwrite the e-mail typed in the meantime.
  if (started_) return;
  started_ = true;
  givenEmail_ = email;
  afterVerification_ = afterVerification;
  setShown(true);
  launchAndLog(loadRememberedProfile(), kLoginPrefix);
}

QString LoginScreenState::rememberedName() const { return remembered_ ? login_rules::displayName(*remembered_) : QString(); }
QString LoginScreenState::rememberedEmail() const {
  return remembered_ ? remembered_->value(QStringLiteral("email")).toString() : QString();
}
QString LoginScreenState::avatarLetter() const { return remembered_ ? login_rules::avatarLetter(*remembered_) : QString(); }
QString LoginScreenState::badge() const { return remembered_ ? login_rules::badge(*remembered_) : QString(); }
QString LoginScreenState::badgeLabel() const {
  const QString b = badge();
  if (b.isEmpty()) return {};
  // badge() gives only "", "google" or "apple", so what remains here is "apple".
  return b == QLatin1String("google") ? QStringLiteral("Google") : QStringLiteral("Apple");
}

QString LoginScreenState::subtitle() const {
  return remembered_ ? QStringLiteral("Enter your password to pick up where you left off.")
                     : QStringLiteral("Use the email and password you signed up with.");
}

QString LoginScreenState::primaryLabel() const {
  return remembered_ ? QStringLiteral("Continue as ") + rememberedName() : QStringLiteral("Login");
}

void LoginScreenState::setEmail(const QString& v) {
  if (email_ == v) return;
  email_ = v;
  emit changed();
}

void LoginScreenState::setPassword(const QString& v) {
  if (password_ == v) return;
  password_ = v;
  emit changed();
}

void LoginScreenState::forgetPassword() {
  if (password_.isEmpty()) return;
  password_.clear();
  emit changed();
}

void LoginScreenState::togglePasswordHidden() {
  passwordHidden_ = !passwordHidden_;
  emit changed();
}

void LoginScreenState::setPasswordBusy(bool on) {
  if (passwordBusy_ == on) return;
  passwordBusy_ = on;
  emit changed();
}

void LoginScreenState::setBrowserBusy(bool on) {
  if (browserBusy_ == on) return;
  browserBusy_ = on;
  emit changed();
}

QCoro::Task<void> LoginScreenState::loadRememberedProfile() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto reading = SecureStorage::getRememberedProfile();
  const std::optional<QVariantMap> profile = co_await std::move(reading);
  // The read may finish after the page has gone; nothing below may touch the screen then.
  if (!ScreenState::stillShown(self)) co_return;
  me->remembered_ = profile;
  // An e-mail given to start() wins over the remembered one. With neither, email_ is left as it
  // is.
  const QString given = SecureStorage::normalizeUserIdentifier(me->givenEmail_);
  if (!given.isEmpty())
    me->email_ = given;
  else if (profile)
    me->email_ = SecureStorage::normalizeUserIdentifier(profile->value(QStringLiteral("email")).toString());
  emit me->changed();
  // A held password is looked up only for an e-mail that was handed in, never for one that merely
  // came from the remembered profile.
  if (given.isEmpty()) co_return;
  // Just signed up and verified: the held password signs in once, after the first frame.
  if (const std::optional<QString> held = SignupPasswordHandoff::take(given)) {
    me->setPassword(*held);
    // The zero timer runs signIn() from the event loop, after this coroutine has returned. Having
    // me as its context drops the call if the screen is destroyed first, and isShown() covers a
    // screen that still exists but is no longer shown.
    QTimer::singleShot(0, me, [me] {
      if (!me->isShown()) return;
      ++me->autoSignIns_;
      me->signIn();
    });
  }
}

bool LoginScreenState::validate() {
  // With a remembered profile the e-mail rule is skipped and its old error emptied, so only the
  // password can refuse. Otherwise both checks run before the result is formed, and both errors
  // can show at once.
  emailError_ = remembered_ ? QString() : Validators::validateEmail(email_).value_or(QString());
  passwordError_ = Validators::validateLoginPassword(password_).value_or(QString());
  emit changed();
  return emailError_.isEmpty() && passwordError_.isEmpty();
}

void LoginScreenState::signIn() {
  if (busy()) return;
  launchAndLog(passwordSignIn(), kLoginPrefix);
}

void LoginScreenState::signInWithGoogle() {
  if (busy()) return;
  launchAndLog(browserSignIn(QStringLiteral("google")), kLoginPrefix);
}

void LoginScreenState::signInWithApple() {
  if (busy()) return;
  launchAndLog(browserSignIn(QStringLiteral("apple")), kLoginPrefix);
}

QCoro::Task<void> LoginScreenState::passwordSignIn() {
  // busy() is tested first, so a call during a running sign-in does not even rewrite the field
  // errors.
  if (busy() || !validate()) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  // These copies are taken before the first wait. The attempt then uses one consistent set of
  // values, even if the fields change or the screen goes away while the service works.
  const SignInServicesPtr services = services_;
  const QString e = SecureStorage::normalizeUserIdentifier(email_);
  const QString typed = password_;
  const bool rememberedShown = remembered_.has_value();
  setPasswordBusy(true);

  QVariantMap result;
  try {
    // The earlier account choice is dropped before the login, since continueAfterSignIn() later
    // goes by selectedAccount(). It sits inside the try, so a failure here ends as a refused
    // sign-in too.
    auto clearing = services->clearSelectedAccount();
    co_await std::move(clearing);
    auto signing = services->login(e, typed);
    result = co_await std::move(signing);
  } catch (const std::exception& error) {
    // The service gives a result map; anything it throws still ends in a sentence, not a stuck button.
    vlog::print(kLoginPrefix + QStringLiteral("sign-in threw: ") + QString::fromUtf8(error.what()));
    result = failedResult();
  }
  // The attempt is over either way: the password leaves every state and field now (the flows below that
  // still need it, a verification's sign-in, were given their own copy).
  if (self) me->forgetPassword();
  if (!ScreenState::stillShown(self)) co_return;
  // Released before any dialog below is asked, so the wait for the user's answer does not count as
  // a running password sign-in.
  me->setPasswordBusy(false);

  if (!result.value(QStringLiteral("success")).toBool()) {
    const login_rules::Refusal refusal =
        login_rules::passwordRefusal(result.value(QStringLiteral("message")), rememberedShown);
    // Without a dialog host neither question can be asked. Both kinds then fall through to the
    // error notice at the end, which uses kSignInFallback because their message is empty.
    DialogHost* host = me->dialogs();
    if (refusal.kind == login_rules::RefusalKind::VerifyEmail && host) {
      auto asking = host->ask(verifyQuestion());
      const bool yes = co_await std::move(asking);
      if (yes && ScreenState::stillShown(self)) {
        // The typed copy is passed on because password_ has been cleared by now. With false, the
        // code page opens on top of this one, so the user can come back here.
        auto job = me->verifyNow(false, typed);
        co_await std::move(job);
      }
      co_return;
    }
    if (refusal.kind == login_rules::RefusalKind::AccountGone && host) {
      auto asking = host->ask(accountGoneQuestion(me->rememberedEmail()));
      const bool yes = co_await std::move(asking);
      if (yes && ScreenState::stillShown(self)) {
        auto job = me->switchAccountFlow();
        co_await std::move(job);
      }
      co_return;
    }
    MessageHelper::showError(me, refusal.kind == login_rules::RefusalKind::Message ? refusal.message
                                                                                     : login_rules::kSignInFallback);
    co_return;
  }

  const QVariant userValue = result.value(QStringLiteral("user"));
  // A missing, null or differently typed "user" is refused here, before anything is saved.
  if (userValue.typeId() != QMetaType::QVariantMap) {
    MessageHelper::showError(me, QStringLiteral("Failed to load user data"));
    co_return;
  }
  const QVariantMap user = userValue.toMap();
  auto tokenJob = services->accessToken();
  const std::optional<QString> token = co_await std::move(tokenJob);
  // A missing or empty token is not written, so this call does not replace a stored token with
  // nothing.
  if (token && !token->isEmpty()) co_await SecureStorage::saveToken(*token);
  co_await SecureStorage::saveUser(userJson(user));
  // The service's e-mail is preferred, and the normalized typed one stands in when it is missing
  // or blank.
  co_await SecureStorage::saveRememberedProfile(loginTextOf(user, QStringLiteral("email")).value_or(e),
                                                nameOf(user, true),
                                                QStringLiteral("cognito"));
  co_await UserProfileService::savePendingAfterSignIn(e);
  MessageHelper::showSuccess(nullptr, QStringLiteral("Login successful!"));
  co_await pause(std::chrono::milliseconds(500));
  // The session is already saved at this point, so a screen that went away during the half second
  // only ends the navigation and does not undo the sign-in.
  if (!ScreenState::stillShown(self)) co_return;

  // A user map without "is_verified" reads as false and so leads to the verification question.
  if (user.value(QStringLiteral("is_verified")).toBool()) {
    auto completing = services->completeProfile(
        me, completionAsk(e, nameOf(user, false), QStringLiteral("password"), loginTextOf(user, QStringLiteral("phone"))));
    auto finishing = me->continueOnceCompleted(std::move(completing));
    co_await std::move(finishing);
    co_return;
  }

  DialogHost* host = me->dialogs();
  // Stays false when there is no dialog host, which then goes on just as the answer "Later" does.
  bool verify = false;
  if (host) {
    auto asking = host->ask(notVerifiedQuestion());
    verify = co_await std::move(asking);
  }
  if (!ScreenState::stillShown(self)) co_return;
  // Here the user is signed in already, so verifying replaces all pages, unlike the refused
  // sign-in above, which keeps this page underneath.
  auto job = verify ? me->verifyNow(true, typed) : me->continueAfterSignIn();
  co_await std::move(job);
}

QCoro::Task<void> LoginScreenState::verifyNow(bool replaceEverything, QString password) {
  QPointer<ScreenState> self(this);
  const QString e = SecureStorage::normalizeUserIdentifier(email_);
  // Held under the normalized e-mail because loadRememberedProfile() takes it back under the same
  // form. It is stored before the code is sent, so it is in place by the time the code page opens.
  SignupPasswordHandoff::hold(e, password);
  auto sending = services_->sendOtp(e);
  co_await std::move(sending);
  if (!ScreenState::stillShown(self)) co_return;
  const QVariantMap props{{QStringLiteral("email"), e}, {QStringLiteral("returnToLogin"), true}};
  if (replaceEverything)
    Navigator::instance().replaceAll(ScreenIds::otpVerification, props);
  else
    Navigator::instance().open(ScreenIds::otpVerification, props);
}

QCoro::Task<void> LoginScreenState::browserSignIn(QString provider) {
  if (busy()) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  const bool google = provider == QLatin1String("google");
  const SignInServicesPtr services = services_;
  // Raised before the first wait and lowered only at the end, so it also covers saving the
  // session, completing the profile and loading the accounts.
  setBrowserBusy(true);
  try {
    auto signing = google ? services->signInWithGoogle() : services->signInWithApple();
    const QVariantMap result = co_await std::move(signing);
    vlog::print(QStringLiteral("[GAUTH] result: success=") +
                (result.value(QStringLiteral("success")).toBool() ? QStringLiteral("true") : QStringLiteral("false")));
    // federatedStep() is awaited inside the try, so an exception from saving or from the profile
    // step reaches the same notice as one from the browser sign-in itself.
    if (ScreenState::stillShown(self)) {
      auto step = me->federatedStep(result, provider);
      co_await std::move(step);
    }
  } catch (const std::exception& error) {
    vlog::print(QStringLiteral("[GAUTH] threw: ") + QString::fromUtf8(error.what()));
    MessageHelper::showError(nullptr, UserMessages::friendly(&error, google ? QStringLiteral("sign in with Google")
                                                                            : QStringLiteral("sign in with Apple")));
  }
  // Reached after success, refusal and exception alike; without it, a sign-in that did not leave
  // the page would keep it busy.
  if (ScreenState::stillShown(self)) me->setBrowserBusy(false);
}

QCoro::Task<void> LoginScreenState::federatedStep(QVariantMap result, QString provider) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const SignInServicesPtr services = services_;
  if (!result.value(QStringLiteral("success")).toBool()) {
    const QString notice = login_rules::federatedFailure(result);
    // A cancelled sign-in gives an empty notice and ends silently.
    if (!notice.isEmpty()) MessageHelper::showError(me, notice);
    co_return;
  }
  const QVariant userValue = result.value(QStringLiteral("user"));
  if (userValue.typeId() != QMetaType::QVariantMap) {
    vlog::print(QStringLiteral("[AUTH] ") + provider + QStringLiteral(" sign-in returned no user"));
    MessageHelper::showError(me, login_rules::kSignInFallback);
    co_return;
  }
  QVariantMap user = userValue.toMap();
  QString e = SecureStorage::normalizeUserIdentifier(user.value(QStringLiteral("email")).toString());
  // When the provider gives no e-mail, the one in the form is used. Only if that is empty as well
  // does the sign-in stop, still before anything is saved.
  if (e.isEmpty()) e = SecureStorage::normalizeUserIdentifier(email_);
  if (e.isEmpty()) {
    vlog::print(QStringLiteral("[AUTH] ") + provider + QStringLiteral(" sign-in returned no email"));
    MessageHelper::showError(me, QStringLiteral("Couldn’t get your email from that sign-in. Please try again."));
    co_return;
  }
  // Written back so that the stored user carries the same normalized e-mail as the remembered
  // profile, including when it came from the form.
  user.insert(QStringLiteral("email"), e);
  // Signed in another way: a password typed before is for no sign-in now.
  me->forgetPassword();
  // As with a password, the earlier account choice is removed before continueAfterSignIn() looks
  // at selectedAccount().
  auto clearing = services->clearSelectedAccount();
  co_await std::move(clearing);
  const QString accessToken = result.value(QStringLiteral("access_token")).toString();
  if (!accessToken.isEmpty()) co_await SecureStorage::saveToken(accessToken);
  co_await SecureStorage::saveUser(userJson(user));
  co_await SecureStorage::saveRememberedProfile(e, loginTextOf(user, QStringLiteral("name")), provider,
                                                loginTextOf(user, QStringLiteral("avatar_url")));
  // Asked only after all the saves, so a browser sign-in that outlasts its page still leaves a
  // complete stored session; only the next pages are skipped.
  const bool shown = ScreenState::stillShown(self);
  vlog::print(QStringLiteral("[GAUTH] session saved for ") + e + QStringLiteral("; mounted=") +
              (shown ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(" -> loading accounts"));
  if (!shown) co_return;
  // No phone is passed as known here, whereas the password way hands over the one in its user map.
  auto completing = services->completeProfile(me, completionAsk(e, loginTextOf(user, QStringLiteral("name")), provider, std::nullopt));
  auto finishing = me->continueOnceCompleted(std::move(completing));
  co_await std::move(finishing);
}

QCoro::Task<void> LoginScreenState::continueOnceCompleted(QCoro::Task<bool> completing) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const SignInServicesPtr services = services_;
  const bool mayGoOn = co_await std::move(completing);
  // A false answer means the profile was not completed. The logout comes before the shown check,
  // so the session is ended even if this screen has gone; only clearing the password needs the
  // screen object.
  if (!mayGoOn) {
    auto out = services->logout();
    co_await std::move(out);
    if (self) me->forgetPassword();
    co_return;
  }
  if (!ScreenState::stillShown(self)) co_return;
  auto job = me->continueAfterSignIn();
  co_await std::move(job);
}

QCoro::Task<void> LoginScreenState::continueAfterSignIn() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const SignInServicesPtr services = services_;
  const bool afterVerification = afterVerification_;
  std::vector<AccountMembership> accounts;
  // A failed load does not undo the sign-in: the catch opens the picker with no accounts and a
  // readable error in place of the list.
  try {
    auto loading = services->loadAccounts();
    accounts = co_await std::move(loading);
  } catch (const std::exception& error) {
    const bool shown = ScreenState::stillShown(self);
    vlog::print(QStringLiteral("[GAUTH] loadAccounts failed: ") + QString::fromUtf8(error.what()) +
                QStringLiteral(" (mounted=") + (shown ? QStringLiteral("true") : QStringLiteral("false")) +
                QLatin1Char(')'));
    if (!shown) co_return;
    Navigator::instance().replaceAll(
        ScreenIds::accountSelection,
        pickerAfterSignIn({}, UserMessages::friendly(&error, QStringLiteral("load accounts")),
                          SecureStorage::normalizeUserIdentifier(me->email_), afterVerification));
    co_return;
  }
  const bool shown = ScreenState::stillShown(self);
  // Read only after loadAccounts() has finished. A selection leads straight to the app shell, and
  // none leads to the picker with the loaded accounts.
  const std::optional<AccountMembership> selected = services->selectedAccount();
  // The last two values go in through one arg() call, which fills %2 and %3 together. In separate
  // calls, an account id containing "%3" would itself be filled in.
  vlog::print(QStringLiteral("[GAUTH] loadAccounts ok: %1 account(s), selected=%2, mounted=%3")
                  .arg(accounts.size())
                  .arg(selected ? selected->accountId : QStringLiteral("none"),
                       shown ? QStringLiteral("true") : QStringLiteral("false")));
  if (!shown) co_return;
  if (!selected) {
    Navigator::instance().replaceAll(
        ScreenIds::accountSelection,
        pickerAfterSignIn(accounts, {}, SecureStorage::normalizeUserIdentifier(me->email_), afterVerification));
    co_return;
  }
  auto opening = openAppShellAfterSignIn(afterVerification, services);
  co_await std::move(opening);
}

void LoginScreenState::forgotPassword() { Navigator::instance().open(ScreenIds::forgotPassword); }

void LoginScreenState::openSignup() {
  if (busy()) return;
  launchAndLog(signupFlow(), kLoginPrefix);
}

QCoro::Task<void> LoginScreenState::signupFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto page = Navigator::instance().push(ScreenIds::signup);
  const QVariant answer = co_await std::move(page);
  if (!ScreenState::stillShown(self)) co_return;
  // Leaving the sign-up page without a map answer gives an empty map here, so both "social" and
  // "email" are empty and the flow ends with the form unchanged.
  const QVariantMap result = answer.toMap();
  const QString social = result.value(QStringLiteral("social")).toString();
  // Choosing a provider on the sign-up page only closes that page; the browser sign-in itself runs
  // here, with this screen's busy state and notices.
  if (social == QLatin1String("google")) {
    me->signInWithGoogle();
  } else if (social == QLatin1String("apple")) {
    me->signInWithApple();
  } else {
    const QString email = result.value(QStringLiteral("email")).toString().trimmed();
    if (email.isEmpty()) co_return;
    me->setEmail(email);
    // The e-mail is filled in by now, so the password is what remains to be typed.
    emit me->passwordFocusRequested();
  }
}

void LoginScreenState::switchAccount() { launchAndLog(switchAccountFlow(), kLoginPrefix); }

QCoro::Task<void> LoginScreenState::switchAccountFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const SignInServicesPtr services = services_;
  // The stored profile and account choice are cleared before the shown check, so the switch holds
  // for the next start even if this page goes away meanwhile.
  co_await SecureStorage::clearRememberedProfile();
  auto clearing = services->clearSelectedAccount();
  co_await std::move(clearing);
  if (!ScreenState::stillShown(self)) co_return;
  // With remembered_ empty, the labels return to the plain login form and validate() checks the
  // e-mail again. The members are cleared directly, so one changed signal covers them all and no
  // half-cleared form is announced.
  me->remembered_.reset();
  me->email_.clear();
  me->password_.clear();
  me->emailError_.clear();
  me->passwordError_.clear();
  emit me->changed();
}
