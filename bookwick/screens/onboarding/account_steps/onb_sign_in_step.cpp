/*
 * Runs the wizard's sign-in page from filling in the e-mail to choosing where the user lands.
 * start() launches prefill(), which may queue an automatic sign-in; that and the button both go
 * through signInFlow(), which stores the session and then passes to pickAccountThenContinue(). The
 * busy flag set at the start of an attempt spans both flows and blocks edits and further attempts.
 * Failures are shown through fail(), which unlocks the form, while the password is dropped or kept
 * according to whether the e-mail still has to be confirmed.
 */
#include "onb_sign_in_step.h"

#include "onb_step_looks.h"
#include "core/log.h"
#include "kits/sign_in/sign_in_landing.h"
#include "kits/base/navigator.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "screens/onboarding/onboarding_flow.h"
#include "services/api/user_messages.h"
#include "services/app/onboarding_state.h"
#include "services/auth/signup_password_handoff.h"
#include "services/auth/user_profile_service.h"
#include "utils/secure_storage.h"
#include "kits/base/shown_message.h"

#include <QJsonDocument>
#include <QTimer>

namespace {

const QString kPrefix = QStringLiteral("[ONB-SIGNIN] ");

QString userJson(const QVariantMap& user) {
  return QString::fromUtf8(QJsonDocument::fromVariant(user).toJson(QJsonDocument::Compact));
}

// A text value of the user map, or none when it is missing, null or blank.
std::optional<QString> textOf(const QVariantMap& user, const char* key) {
  const QVariant v = user.value(QLatin1String(key));
  if (!v.isValid() || v.isNull()) return std::nullopt;
  const QString t = v.toString();
  // Blankness is judged on the trimmed text, but the value is returned untrimmed: "  " gives none,
  // while " Asha " comes back with its spaces.
  if (t.trimmed().isEmpty()) return std::nullopt;
  return t;
}

}  // namespace

OnbSignInStepState::OnbSignInStepState(QObject* parent)
    : ScreenState(parent),
      services_(registeredOnboardingStepServices()),
      features_(onb_step_looks::featureModel(features(), this)) {}

std::optional<QString> OnbSignInStepState::emailRule(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QStringLiteral("Enter your work email");
  if (!t.contains(QLatin1Char('@')) || !t.contains(QLatin1Char('.'))) return QStringLiteral("Enter a valid email address");
  return std::nullopt;
}

// Not trimmed, since spaces can be part of a password.
std::optional<QString> OnbSignInStepState::passwordRule(const QString& text) {
  if (text.isEmpty()) return QStringLiteral("Enter your password");
  return std::nullopt;
}

void OnbSignInStepState::start(QObject* flow) {
  if (started_) return;
  started_ = true;
  flow_ = qobject_cast<OnboardingFlowState*>(flow);
  setShown(true);
  followFlowShown(this, flow_);
  // verifiedNotice() reads the wizard's state, so a change there has to be announced as a change
  // of this step too.
  if (flow_) connect(flow_, &OnboardingFlowState::fieldsChanged, this, &OnbSignInStepState::changed);
  launchAndLog(prefill(), kPrefix);
}

QString OnbSignInStepState::verifiedNotice() const {
  // Beside a sign-in error the green notice would read as stale news: the error alone stands.
  if (!flow_ || !flow_->justVerified() || !errorText().isEmpty()) return {};
  return autoSigningIn_ ? QStringLiteral("Email verified. Signing you in…")
                        : QStringLiteral("Email verified. Sign in to carry on with setup.");
}

OnbCheckBoxLook OnbSignInStepState::keepBox() const { return onb_step_looks::checkBox(keepSignedIn_); }

QString OnbSignInStepState::eyeIcon() const { return onb_step_looks::eyeIcon(passwordHidden_); }

std::vector<OnbSideFeatureRow> OnbSignInStepState::features() {
  using onb_step_looks::feature;
  return {feature(QStringLiteral("plug"), 0xFF1A6FD8u, 0xFFE8F1FDu, QStringLiteral("Reads Tally on this PC"),
                  QStringLiteral("Connects to the Tally Prime running on this PC.")),
          feature(QStringLiteral("storage"), 0xFF16A34Au, 0xFFE7F7EEu, QStringLiteral("Builds your company database"),
                  QStringLiteral("Groups, ledgers, voucher types, vouchers, entries, stock & more.")),
          feature(QStringLiteral("phone"), 0xFF8B5CF6u, 0xFFF1EBFEu, QStringLiteral("Feeds the phone app"),
                  QStringLiteral("Your team signs in on Velmora mobile and reads the same books."))};
}

void OnbSignInStepState::setEmail(const QString& v) {
  if (busy_ || email_ == v) return;
  email_ = v;
  emit changed();
}

// Typing leaves the messages under the fields as they are; they are worked out again at the next
// validate().
void OnbSignInStepState::setPassword(const QString& v) {
  if (busy_ || password_ == v) return;
  password_ = v;
  emit changed();
}

void OnbSignInStepState::togglePasswordHidden() {
  passwordHidden_ = !passwordHidden_;
  emit changed();
}

void OnbSignInStepState::toggleKeepSignedIn() {
  keepSignedIn_ = !keepSignedIn_;
  emit changed();
}

void OnbSignInStepState::setBusy(bool on) {
  if (busy_ == on) return;
  busy_ = on;
  emit changed();
}

// Clears the member directly because setPassword() ignores writes while busy, and this is called
// during an attempt.
void OnbSignInStepState::forgetPassword() {
  if (password_.isEmpty()) return;
  password_.clear();
  emit changed();
}

// Ends an attempt with the form usable again. Leaving out `unverified` also withdraws the way to
// the code page, as canVerify() depends on it.
void OnbSignInStepState::fail(const QString& text, std::optional<QString> unverified) {
  busy_ = false;
  unverifiedEmail_ = std::move(unverified);
  setErrorText(text);
  emit changed();
}

// An address already in the wizard wins. The remembered profile is read only when there is none,
// and the automatic sign-in is considered only for the wizard's address.
QCoro::Task<void> OnbSignInStepState::prefill() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const QString given = flow_ ? flow_->emailText() : QString();
  if (given.isEmpty()) {
    auto reading = SecureStorage::getRememberedProfile();
    const std::optional<QVariantMap> profile = co_await std::move(reading);
    if (!ScreenState::stillShown(self) || !profile) co_return;
    me->email_ = SecureStorage::normalizeUserIdentifier(profile->value(QStringLiteral("email")).toString());
    emit me->changed();
    co_return;
  }
  me->email_ = given;
  emit me->changed();
  if (!me->flow_ || !me->flow_->justVerified()) co_return;
  // Just confirmed: the password typed at sign-up (or before the code) signs in once, after the first frame.
  if (const std::optional<QString> held = SignupPasswordHandoff::take(given)) {
    me->password_ = *held;
    // Set before the sign-in is queued, so the notice already reads "Signing you in…" while it
    // waits its turn.
    me->autoSigningIn_ = true;
    emit me->changed();
    // Passing the step as the timer's context makes Qt drop the call if the step is destroyed
    // first.
    QTimer::singleShot(0, me, [me] { launchAndLog(me->autoSignIn(), kPrefix); });
  }
}

QCoro::Task<void> OnbSignInStepState::autoSignIn() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  if (!ScreenState::stillShown(self)) co_return;
  ++autoSignIns_;
  auto signing = signInFlow();
  co_await std::move(signing);
  if (!ScreenState::stillShown(self)) co_return;
  // Reset however the attempt ended. If it failed, the form is left for a sign-in by hand.
  me->autoSigningIn_ = false;
  emit me->changed();
}

// Both rules run before the result is formed, so an empty form shows both messages at once.
bool OnbSignInStepState::validate() {
  emailError_ = emailRule(email_).value_or(QString());
  passwordError_ = passwordRule(password_).value_or(QString());
  emit changed();
  return emailError_.isEmpty() && passwordError_.isEmpty();
}

void OnbSignInStepState::signIn() {
  if (busy_) return;
  launchAndLog(signInFlow(), kPrefix);
}

// The order is: clear the old workspace choice, log in, store the session, check that the e-mail
// is verified, complete the profile, then settle the workspace. Each stage can end the attempt,
// and the later ones rely on the token and user stored before them.
QCoro::Task<void> OnbSignInStepState::signInFlow() {
  if (busy_ || !validate()) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  const OnbAccountStepServicesPtr services = services_;
  // The address and password are copied before the first suspension. The normalised address is the
  // one used for the login, the held sign-up details and the workspace stage.
  const QString e = SecureStorage::normalizeUserIdentifier(email_);
  const QString typed = password_;
  busy_ = true;
  unverifiedEmail_.reset();
  setErrorText({});
  emit changed();

  QVariantMap result;
  try {
    // No workspace stays selected from before, whatever this attempt gives.
    auto clearing = services->signIn->clearSelectedAccount();
    // Inside the try block, so if clearing fails the attempt ends with a message and no login is
    // sent.
    co_await std::move(clearing);
    auto signing = services->signIn->login(e, typed);
    result = co_await std::move(signing);
  } catch (const std::exception& error) {
    if (ScreenState::stillShown(self)) {
      me->forgetPassword();
      me->fail(UserMessages::friendly(&error, QStringLiteral("sign in")));
    }
    co_return;
  }
  // If the page left during the login, the flow stops here, before it has saved a token, user or
  // remembered profile.
  if (!ScreenState::stillShown(self)) co_return;

  if (!result.value(QStringLiteral("success")).toBool()) {
    const QVariant raw = result.value(QStringLiteral("message"));
    const QString message = raw.isNull() ? QStringLiteral("Sign in failed") : raw.toString();
    const QString lower = message.toLower();
    // Only the provider's wording tells the two refusals apart. It is matched in lower case, so
    // "User is NOT verified" opens the way to the code page while "Incorrect password" does not.
    const bool unverified = lower.contains(QLatin1String("not verified")) || lower.contains(QLatin1String("verify your email"));
    // An e-mail still to confirm keeps the password for the sign-in after the code; any other refusal ends it.
    if (!unverified) me->forgetPassword();
    me->fail(shown_message::shownOrPlain(message, QStringLiteral("Sign in failed")),
             unverified ? std::optional<QString>(e) : std::nullopt);
    co_return;
  }

  const QVariant userValue = result.value(QStringLiteral("user"));
  // toMap() on any other type would give an empty map, which would then be stored as the user.
  if (userValue.typeId() != QMetaType::QVariantMap) {
    me->forgetPassword();
    me->fail(QStringLiteral("Signed in, but the user profile did not come through. Please try again."));
    co_return;
  }
  const QVariantMap user = userValue.toMap();
  auto tokenJob = services->signIn->accessToken();
  const std::optional<QString> token = co_await std::move(tokenJob);
  if (token && !token->isEmpty()) co_await SecureStorage::saveToken(*token);
  co_await SecureStorage::saveUser(userJson(user));
  if (me->keepSignedIn_) {
    // The first non-blank value wins. With name "" and full_name "Asha Rao" the remembered name is
    // "Asha Rao"; username is tried last.
    std::optional<QString> name = textOf(user, "name");
    if (!name) name = textOf(user, "full_name");
    if (!name) name = textOf(user, "username");
    co_await SecureStorage::saveRememberedProfile(textOf(user, "email").value_or(e), name, QStringLiteral("cognito"));
  } else {
    co_await SecureStorage::clearRememberedProfile();
  }
  // Saving the held details is a side job: a failure is logged and the sign-in carries on.
  try {
    co_await UserProfileService::savePendingAfterSignIn(e);
  } catch (const std::exception& error) {
    vlog::print(kPrefix + QStringLiteral("held sign-up details not saved: ") + QString::fromUtf8(error.what()));
  }
  if (!ScreenState::stillShown(self)) co_return;

  // A missing flag also reads as false, so a user map without it is treated as unverified. The
  // password stays in the form here, because openVerification() passes it on.
  if (!user.value(QStringLiteral("is_verified")).toBool()) {
    // The session stays stored: the code step confirms the account, and the sign-in after it starts afresh.
    me->fail(QStringLiteral("This email is not verified yet. Enter the 6-digit code we emailed you to finish "
                            "setting up the account."),
             e);
    co_return;
  }

  // Signed in for good: the password is in no state or field from here on.
  me->forgetPassword();
  ProfileCompletionAsk ask;
  ask.email = e;
  ask.knownName = textOf(user, "name");
  if (!ask.knownName) ask.knownName = textOf(user, "full_name");
  ask.method = QStringLiteral("password");
  ask.knownPhone = textOf(user, "phone");
  // The names and phone gathered above may be absent. The step passes itself as the screen, and
  // the answer decides whether the session is kept.
  auto completing = services->signIn->completeProfile(me, std::move(ask));
  const bool complete = co_await std::move(completing);
  // The session was stored earlier, so an unfinished profile has to be signed out again. That
  // happens even when the page has gone; only the unlocking needs it still shown.
  if (!complete) {
    auto out = services->signIn->logout();
    co_await std::move(out);
    if (ScreenState::stillShown(self)) me->setBusy(false);
    co_return;
  }
  if (!ScreenState::stillShown(self)) co_return;
  auto next = me->pickAccountThenContinue(e);
  co_await std::move(next);
}

// Entered with busy still on from signInFlow(). Failures release it through fail(), and going on
// to set-up releases it through setBusy().
QCoro::Task<void> OnbSignInStepState::pickAccountThenContinue(QString email) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const OnbAccountStepServicesPtr services = services_;
  std::vector<AccountMembership> accounts;
  try {
    auto loading = services->signIn->loadAccounts();
    accounts = co_await std::move(loading);
  } catch (const std::exception& error) {
    if (ScreenState::stillShown(self)) me->fail(UserMessages::friendly(&error, QStringLiteral("load accounts")));
    co_return;
  }
  try {
    // A workspace is chosen for the user only when there is exactly one and none is selected yet.
    // With no membership, or with two or more, the selection stays empty and the landing below
    // decides.
    if (!services->signIn->selectedAccount() && accounts.size() == 1) {
      auto selecting = services->selectAccount(accounts.front());
      co_await std::move(selecting);
    }
    // Asked again because the step above may just have made the selection. The app state is
    // prepared only when there is a workspace to prepare it for.
    if (services->signIn->selectedAccount()) {
      auto preparing = services->signIn->initializeAppState();
      co_await std::move(preparing);
    }
  } catch (const std::exception& error) {
    if (ScreenState::stillShown(self)) me->fail(UserMessages::friendly(&error, QStringLiteral("open your workspace")));
    co_return;
  }
  if (!ScreenState::stillShown(self) || !me->flow_) co_return;
  // A guarded copy, because the wizard can be destroyed during the awaits below; the set-up case
  // tests it again before using it.
  QPointer<OnboardingFlowState> flow = me->flow_;
  // The landing is decided by two facts: whether the wizard has just confirmed an e-mail, and
  // whether a workspace is selected by now.
  const SignInLanding landing = signInLandingFor(flow->justVerified(), services->signIn->selectedAccount().has_value());
  switch (landing) {
    case SignInLanding::home: {
      // Busy stays on: the wizard is replaced.
      auto finishing = flow->finishFlow();
      co_await std::move(finishing);
      co_return;
    }
    case SignInLanding::workspacePicker: {
      auto opening = services->openWorkspacePicker(me, std::move(accounts), email);
      co_await std::move(opening);
      co_return;
    }
    case SignInLanding::setup: {
      // Set-up may already be done for this address. If so the wizard finishes as it does for
      // home; otherwise it goes on to the workspace page.
      auto asking = OnboardingState::isComplete(email);
      const bool done = co_await std::move(asking);
      if (!ScreenState::stillShown(self) || !flow) co_return;
      if (done) {
        auto finishing = flow->finishFlow();
        co_await std::move(finishing);
        co_return;
      }
      // The wizard stays open on this path, so the form is unlocked before the page changes.
      me->setBusy(false);
      flow->goTo(OnbStep::Workspace);
      co_return;
    }
  }
}

void OnbSignInStepState::forgotPassword() {
  if (busy_) return;
  Navigator::instance().open(ScreenIds::forgotPassword,
                             {{QStringLiteral("email"), SecureStorage::normalizeUserIdentifier(email_)}});
}

void OnbSignInStepState::openSignup() {
  if (busy_ || !flow_) return;
  const QString e = SecureStorage::normalizeUserIdentifier(email_);
  // A blank field leaves the wizard's address as it was. The create-account step fills its own
  // e-mail from there.
  if (!e.isEmpty()) flow_->setEmail(e);
  flow_->goTo(OnbStep::CreateAccount);
}

void OnbSignInStepState::openVerification() {
  if (!unverifiedEmail_ || !flow_) return;
  // The address is the one from the refused attempt, not email_, which may have been edited since.
  flow_->setEmail(*unverifiedEmail_);
  // The password is still in password_ because the unverified branches do not clear it. It is held
  // before moving on, so that prefill() can find it once the code is confirmed.
  SignupPasswordHandoff::hold(*unverifiedEmail_, password_);
  flow_->goTo(OnbStep::VerifyEmail);
}
