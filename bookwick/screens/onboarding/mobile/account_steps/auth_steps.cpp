/*
 * Runs the account steps of the phone onboarding as coroutines: a button or field event passes a
 * guard, a launched task copies its inputs, awaits the services, and touches the step again once
 * the screen proves to be still shown. Busy flags on the step hold back a second run, and the
 * changed signal carries state to the view. The steps hand over to each other through the flow's
 * e-mail and its just-verified mark, and through a password held under that e-mail. So a created
 * account goes to the code step, then to a sign-in step that can fill itself in and submit.
 * Password and provider sign-ins both end in the same landing routine.
 */
#include "auth_steps.h"

#include "core/async.h"
#include "core/log.h"
#include "kits/base/app_colors.h"
#include "mobile_onboarding_flow.h"
#include "kits/sign_in/sign_in_landing.h"
#include "kits/base/app_colors.h"
#include "services/api/user_messages.h"
#include "services/auth/signup_password_handoff.h"
#include "utils/secure_storage.h"
#include "utils/validators.h"
#include "kits/base/shown_message.h"

#include <QJsonDocument>
#include <QTimer>

namespace {

const QString kPrefix = QStringLiteral("[ONBOARDING] ");

// Both sign-in paths store the user through this one form, so saved users share a single shape.
QString userJson(const QVariantMap& user) {
  return QString::fromUtf8(QJsonDocument::fromVariant(user).toJson(QJsonDocument::Compact));
}

// A text of the user map, none when missing, null or blank.
std::optional<QString> textOf(const QVariantMap& map, const QString& key) {
  const QVariant v = map.value(key);
  if (!v.isValid() || v.isNull()) return std::nullopt;
  const QString t = v.toString();
  // Trimming is for the test alone: "   " counts as none, while " Ann " comes back with its
  // spaces.
  if (t.trimmed().isEmpty()) return std::nullopt;
  return t;
}

// Unlike textOf, this lets an empty message through as a value. A caller's value_or therefore
// replaces a missing or null message, not a blank one.
std::optional<QString> messageOf(const QVariantMap& result) {
  const QVariant v = result.value(QStringLiteral("message"));
  if (!v.isValid() || v.isNull()) return std::nullopt;
  return v.toString();
}

}  // namespace

// The e-mail and the services come by value because a coroutine's frame keeps its own copies,
// while references could outlive what they point to across an await. The two raw pointers have no
// such protection and are wrapped before the first await.
QCoro::Task<std::optional<QString>> mobAfterSignedIn(ScreenState* screen, MobileOnboardingFlowState* flow,
                                                     QString email, bool forSetup, MobStepServicesPtr services) {
  // Screen and flow can be destroyed while a service call is pending. A QPointer then reads null,
  // so the code below tests these two and leaves the raw parameters alone.
  QPointer<ScreenState> caller(screen);
  QPointer<MobileOnboardingFlowState> guard(flow);
  std::vector<AccountMembership> accounts;
  try {
    auto loading = services->signIn->loadAccounts();
    accounts = co_await std::move(loading);
  } catch (...) {
    co_return UserMessages::friendly(std::current_exception(), QStringLiteral("load your workspaces"));
  }
  auto selected = services->signIn->selectedAccount();
  // An account that is already selected is kept; otherwise the first loaded one is selected and
  // the selection read again. With an empty list nothing is selected, so the pull and the app
  // state set-up below are skipped and the landing is chosen without an account.
  if (!selected && !accounts.empty()) {
    try {
      auto selecting = services->selectAccount(accounts.front());
      co_await std::move(selecting);
    } catch (...) {
      co_return UserMessages::friendly(std::current_exception(), QStringLiteral("open your workspace"));
    }
    selected = services->signIn->selectedAccount();
  }
  // Stays false when no account is selected, and also when the pull throws. A failed pull does not
  // end the sign-in: the app state is still initialised, and the set-up landing asks the service
  // instead.
  bool pulled = false;
  if (selected) {
    try {
      auto pulling = services->pullCompanies();
      pulled = co_await std::move(pulling);
    } catch (...) {
      pulled = false;  // the companies simply count as not pulled
    }
    auto initialising = services->signIn->initializeAppState();
    co_await std::move(initialising);
  }
  switch (signInLandingFor(forSetup, selected.has_value())) {
    case SignInLanding::setup: {
      // Starts true so that pulled companies count as a finished set-up without a further call.
      // With pulled false and onboardingComplete answering false, the person goes to the workspace
      // step; with an answer of true, the flow finishes.
      bool complete = true;
      if (!pulled) {
        auto asking = services->onboardingComplete(email);
        complete = co_await std::move(asking);
      }
      if (!complete) {
        // The early return keeps this path from reaching finishFlow, which would close the
        // onboarding before the workspace step is done.
        if (guard) guard->goTo(MobStep::Workspace);
        co_return std::nullopt;
      }
      if (guard) {
        auto finishing = guard->finishFlow();
        co_await std::move(finishing);
      }
      break;
    }
    case SignInLanding::home:
      if (guard) {
        auto finishing = guard->finishFlow();
        co_await std::move(finishing);
      }
      break;
    case SignInLanding::workspacePicker:
      // The picker is opened from the calling screen, so it needs that screen to be shown still.
      // If it is gone, nothing opens and the answer is the same as on success: no message.
      if (ScreenState::stillShown(caller)) {
        auto opening = services->openWorkspacePicker(caller.data(), accounts, email);
        co_await std::move(opening);
      }
      break;
  }
  co_return std::nullopt;
}

// Checks the answer before storing anything, then stores the session, completes the profile and
// lands. A returned sentence is meant for display; none means either that the landing went through
// or that there is nothing to tell, as when the screen has gone or the profile was not completed.
QCoro::Task<std::optional<QString>> mobAfterFederatedSignIn(ScreenState* screen, MobileOnboardingFlowState* flow,
                                                            QVariantMap result, QString provider, bool forSetup,
                                                            MobStepServicesPtr services) {
  QPointer<ScreenState> caller(screen);
  const QVariant userValue = result.value(QStringLiteral("user"));
  // A missing, null or differently typed user is turned away here, while the stored session is
  // still untouched.
  if (userValue.typeId() != QMetaType::QVariantMap)
    co_return std::optional<QString>(QStringLiteral("Couldn’t sign in. Please try again."));
  QVariantMap user = userValue.toMap();
  const QString email = SecureStorage::normalizeUserIdentifier(user.value(QStringLiteral("email")).toString());
  if (email.isEmpty())
    co_return std::optional<QString>(QStringLiteral("Couldn’t get your email from that sign-in. Please try again."));
  // The normalized address goes back into the map, so the saved user, the remembered profile and
  // the later landing all use the same spelling.
  user.insert(QStringLiteral("email"), email);
  // Must come before the landing: mobAfterSignedIn keeps whatever account it finds selected, so a
  // choice left from an earlier session would otherwise be taken over by this person.
  auto clearing = services->signIn->clearSelectedAccount();
  co_await std::move(clearing);
  const QString token = result.value(QStringLiteral("access_token")).toString();
  // An answer without a token skips the write instead of storing an empty one.
  if (!token.isEmpty()) co_await SecureStorage::saveToken(token);
  co_await SecureStorage::saveUser(userJson(user));
  co_await SecureStorage::saveRememberedProfile(email, textOf(user, QStringLiteral("name")), provider,
                                                textOf(user, QStringLiteral("avatar_url")));
  // The session is already saved at this point. Leaving the screen ends the profile and landing
  // part, since both need a screen to work on.
  if (!ScreenState::stillShown(caller)) co_return std::nullopt;
  auto completing = services->signIn->completeProfile(
      caller.data(), ProfileCompletionAsk{email, textOf(user, QStringLiteral("name")), provider, std::nullopt});
  const bool mayGoOn = co_await std::move(completing);
  // A profile that was not completed ends the new session again. No sentence is returned, so the
  // step goes back to its idle state without an error.
  if (!mayGoOn) {
    auto leaving = services->signIn->logout();
    co_await std::move(leaving);
    co_return std::nullopt;
  }
  if (!ScreenState::stillShown(caller)) co_return std::nullopt;
  auto landing = mobAfterSignedIn(caller.data(), flow, email, forSetup, services);
  co_return co_await std::move(landing);
}

// --- shared by the sign-in and create-account steps ---

void MobAuthStepState::attach(QObject* flow) {
  // The cast gives null for a null object and for one of another type. Without a flow there is
  // nobody to say when the step is visible, so the step marks itself as shown; the stillShown
  // tests in the coroutines depend on that mark.
  flow_ = qobject_cast<MobileOnboardingFlowState*>(flow);
  if (flow_)
    followMobFlowShown(this, flow_);
  else
    setShown(true);
}

void MobAuthStepState::back() {
  if (flow_ && !blocked()) flow_->back();
}

// None clears the notice. It is virtual because the sign-in step ties more state to the error, so
// shared code such as socialFlow must go through it and not set error_ directly.
void MobAuthStepState::showError(const std::optional<QString>& text) {
  error_ = text.value_or(QString());
  Q_EMIT changed();
}

void MobAuthStepState::social(const QString& provider) {
  // The names are compared exactly, so "Google" with a capital is ignored. The check matters
  // because socialFlow treats every name other than "google" as Apple.
  if (blocked() || (provider != QLatin1String("google") && provider != QLatin1String("apple"))) return;
  launchAndLog(socialFlow(provider), kPrefix);
}

// While provider_ is filled, blocked() is true and the other actions of the step are held back.
// Each exit that still finds the screen shown has to empty it, or the step would stay disabled.
QCoro::Task<void> MobAuthStepState::socialFlow(QString provider) {
  // The pair used throughout these coroutines: self tells whether the step is still there, me is
  // the plain pointer to work with. After an await, me may dangle until stillShown(self) has
  // answered true.
  QPointer<ScreenState> self(this);
  auto* me = this;
  me->showError(std::nullopt);
  me->provider_ = provider;
  Q_EMIT me->changed();
  // Taken into the coroutine's frame so that later calls need not reach through a step that may be
  // gone.
  const MobStepServicesPtr services = me->services_;
  QVariantMap result;
  try {
    auto signingIn = provider == QLatin1String("google") ? services->signIn->signInWithGoogle()
                                                          : services->signIn->signInWithApple();
    result = co_await std::move(signingIn);
  } catch (...) {
    const auto failure = std::current_exception();
    if (ScreenState::stillShown(self)) {
      me->provider_.clear();
      me->showError(UserMessages::friendly(failure, QStringLiteral("sign in with ") + provider));
    }
    co_return;
  }
  if (result.value(QStringLiteral("success")).toBool()) {
    if (!ScreenState::stillShown(self)) co_return;
    // provider_ stays set during this whole stretch, so the step remains blocked until the profile
    // and the landing are through, not just until the provider has answered.
    auto after = mobAfterFederatedSignIn(me, me->flow_, result, provider, me->socialForSetup(), services);
    const std::optional<QString> message = co_await std::move(after);
    if (!ScreenState::stillShown(self)) co_return;
    me->provider_.clear();
    Q_EMIT me->changed();
    if (message) me->showError(message);
    co_return;
  }
  if (!ScreenState::stillShown(self)) co_return;
  me->provider_.clear();
  Q_EMIT me->changed();
  // A closed sign-in page is no error.
  if (result.value(QStringLiteral("cancelled")).toBool()) {
    me->showError(std::nullopt);
  } else {
    me->showError(shown_message::shownOrPlain(messageOf(result), QStringLiteral("Sign-in with ") + provider.toLower() +
                                                                     QStringLiteral(" failed")));
  }
}

// --- sign-in ---

void MobSignInStepState::start(QObject* flow) {
  // The flow has to be attached before prefill runs, because prefill reads the e-mail and the
  // just-verified mark from it.
  attach(flow);
  Q_EMIT changed();
  launchAndLog(prefill(), kPrefix);
}

// Each new or cleared error also withdraws the offer to verify an address, so canVerify cannot
// outlast the refusal it belongs to. Code that wants to make the offer must set unverifiedEmail_
// after calling this.
void MobSignInStepState::showError(const std::optional<QString>& text) {
  unverifiedEmail_.reset();
  MobAuthStepState::showError(text);
}

QString MobSignInStepState::verifiedNotice() const {
  // Beside a sign-in error the green notice would read as stale news: the error alone stands.
  if (!flow_ || !flow_->justVerified() || !error_.isEmpty()) return {};
  return autoSigningIn_ ? QStringLiteral("Email verified. Signing you in…")
                        : QStringLiteral("Email verified. Sign in to carry on.");
}

void MobSignInStepState::setEmail(const QString& text) {
  // An unchanged text emits nothing, which keeps a field bound in both directions from looping.
  if (text == email_) return;
  email_ = text;
  Q_EMIT changed();
}

void MobSignInStepState::setPassword(const QString& text) {
  if (text == password_) return;
  password_ = text;
  Q_EMIT changed();
}

void MobSignInStepState::toggleObscure() {
  obscure_ = !obscure_;
  Q_EMIT changed();
}

// Two sources, in order: the flow's e-mail, then the profile remembered on the device. The second
// is not read when the first is there, so an address typed during this onboarding wins over an
// older one.
QCoro::Task<void> MobSignInStepState::prefill() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const QString flowEmail = me->flow_ ? me->flow_->emailText() : QString();
  if (!flowEmail.isEmpty()) {
    me->email_ = flowEmail;
    if (me->flow_->justVerified()) {
      // The password was held under this e-mail by account creation or by an earlier sign-in that
      // ended at the code step. Without one, the address alone is filled in and the person types
      // the password.
      if (const auto held = SignupPasswordHandoff::take(flowEmail)) {
        me->password_ = *held;
        // Switches the notice to its "Signing you in" wording until autoSignIn ends. The timer
        // below has the step as its context object, so it does not fire once the step is
        // destroyed.
        me->autoSigningIn_ = true;
        // After the first frame, so the step is drawn with its notice first.
        QTimer::singleShot(0, me, [me] { launchAndLog(me->autoSignIn(), kPrefix); });
      }
    }
    Q_EMIT me->changed();
    co_return;
  }
  auto reading = SecureStorage::getRememberedProfile();
  const std::optional<QVariantMap> profile = co_await std::move(reading);
  if (!ScreenState::stillShown(self) || !profile) co_return;
  me->email_ = SecureStorage::normalizeUserIdentifier(profile->value(QStringLiteral("email")).toString());
  Q_EMIT me->changed();
}

// Goes through the same signInFlow as the button, including validation and error display. The flag
// is lowered on success and failure alike, since signInFlow reports failures on the step and
// returns normally for them.
QCoro::Task<void> MobSignInStepState::autoSignIn() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  if (!ScreenState::stillShown(self)) co_return;
  ++me->autoSignIns_;
  auto signingIn = me->signInFlow();
  co_await std::move(signingIn);
  if (!ScreenState::stillShown(self)) co_return;
  me->autoSigningIn_ = false;
  Q_EMIT me->changed();
}

bool MobSignInStepState::validate() {
  const QString e = email_.trimmed();
  if (e.isEmpty())
    emailError_ = QStringLiteral("Enter your email");
  else if (e.contains(QLatin1Char('@')) && e.contains(QLatin1Char('.')))
    emailError_.clear();
  else
    emailError_ = QStringLiteral("Enter a valid email address");
  passwordError_ = password_.isEmpty() ? QStringLiteral("Enter your password") : QString();
  Q_EMIT changed();
  return emailError_.isEmpty() && passwordError_.isEmpty();
}

void MobSignInStepState::signIn() {
  if (blocked()) return;
  launchAndLog(signInFlow(), kPrefix);
}

// Stages in order: validate, clear the old account choice, log in, store the session, then branch
// on is_verified. A verified user completes the profile and lands; any other is sent to the code
// step with the password held for the return.
QCoro::Task<void> MobSignInStepState::signInFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  if (!me->validate()) co_return;
  const QString email = SecureStorage::normalizeUserIdentifier(me->email_);
  // The local copy is needed because forgetPassword empties the field soon after the login, while
  // the branch to the code step at the end still has to hand the password on.
  const QString password = me->password_;
  const MobStepServicesPtr services = me->services_;
  // Set before showError, whose changed signal then tells the view about the busy state and the
  // cleared error together.
  me->busy_ = true;
  me->showError(std::nullopt);
  auto clearing = services->signIn->clearSelectedAccount();
  co_await std::move(clearing);
  QVariantMap result;
  try {
    auto login = services->signIn->login(email, password);
    result = co_await std::move(login);
  } catch (...) {
    const auto failure = std::current_exception();
    if (ScreenState::stillShown(self)) {
      me->busy_ = false;
      me->forgetPassword();
      me->showError(UserMessages::friendly(failure, QStringLiteral("sign in")));
    }
    co_return;
  }
  if (!result.value(QStringLiteral("success")).toBool()) {
    const QString message = messageOf(result).value_or(QStringLiteral("Sign in failed"));
    if (!ScreenState::stillShown(self)) co_return;
    me->busy_ = false;
    me->showError(shown_message::shownOrPlain(message, QStringLiteral("Sign in failed")));
    // The refusal is recognised by its wording, ignoring case: "User is Not Verified" matches "not
    // verified". If the service words it otherwise, the verify offer does not appear and the
    // password is dropped.
    const QString lower = message.toLower();
    // An e-mail still to confirm keeps the password for the sign-in after the code; any other refusal ends it.
    if (lower.contains(QStringLiteral("not verified")) || lower.contains(QStringLiteral("verify your email"))) {
      // Has to follow the showError above, which resets this field; the extra signal is there
      // because canVerify changed after that one went out.
      me->unverifiedEmail_ = email;
      Q_EMIT me->changed();
    } else {
      me->forgetPassword();
    }
    co_return;
  }
  const QVariant userValue = result.value(QStringLiteral("user"));
  if (userValue.typeId() != QMetaType::QVariantMap) {
    if (ScreenState::stillShown(self)) {
      me->busy_ = false;
      me->forgetPassword();
      me->showError(QStringLiteral("Signed in, but the profile did not come through."));
    }
    co_return;
  }
  const QVariantMap user = userValue.toMap();
  // Signed in: the password is in no state or field from here on (a code still to enter takes it along).
  if (ScreenState::stillShown(self)) me->forgetPassword();
  auto tokenRead = services->signIn->accessToken();
  const std::optional<QString> token = co_await std::move(tokenRead);
  if (token) co_await SecureStorage::saveToken(*token);
  co_await SecureStorage::saveUser(userJson(user));
  std::optional<QString> name = textOf(user, QStringLiteral("name"));
  if (!name) name = textOf(user, QStringLiteral("full_name"));
  // The username serves as a last resort for the remembered profile alone. For a user with just
  // username "ann7", "ann7" is remembered, while completeProfile is given no name and can tell
  // that one is missing.
  const std::optional<QString> rememberedName = name ? name : textOf(user, QStringLiteral("username"));
  co_await SecureStorage::saveRememberedProfile(textOf(user, QStringLiteral("email")).value_or(email), rememberedName,
                                                QStringLiteral("cognito"));
  auto pending = services->savePendingProfile(email);
  co_await std::move(pending);
  if (!ScreenState::stillShown(self)) co_return;
  // A missing is_verified reads as false and leads to the code step.
  if (user.value(QStringLiteral("is_verified")).toBool()) {
    auto completing = services->signIn->completeProfile(
        me, ProfileCompletionAsk{email, name, QStringLiteral("password"), textOf(user, QStringLiteral("phone"))});
    const bool mayGoOn = co_await std::move(completing);
    if (mayGoOn && ScreenState::stillShown(self)) {
      // A password sign-in counts as set-up just when it follows a confirmed code in this flow;
      // otherwise it lands like a returning person's. The provider buttons take this from
      // socialForSetup instead.
      const bool forSetup = me->flow_ && me->flow_->justVerified();
      auto landing = mobAfterSignedIn(me, me->flow_, email, forSetup, services);
      const std::optional<QString> message = co_await std::move(landing);
      if (!ScreenState::stillShown(self)) co_return;
      me->busy_ = false;
      if (message) me->showError(message);
      Q_EMIT me->changed();
    } else if (!mayGoOn) {
      // Logging out comes before the shown test, so the session ends even if the person has left
      // the screen meanwhile.
      auto leaving = services->signIn->logout();
      co_await std::move(leaving);
      if (!ScreenState::stillShown(self)) co_return;
      me->busy_ = false;
      Q_EMIT me->changed();
    }
    co_return;
  }
  // Not confirmed yet: the code step offers a fresh code; none is sent from here.
  me->busy_ = false;
  Q_EMIT me->changed();
  if (me->flow_) {
    // E-mail and password are put in place before the move: the code step reads its address from
    // the flow, and the later sign-in step looks the password up under that same address.
    me->flow_->setEmail(email);
    SignupPasswordHandoff::hold(email, password);
    me->flow_->goTo(MobStep::VerifyEmail);
  }
}

void MobSignInStepState::forgetPassword() {
  if (password_.isEmpty()) return;
  password_.clear();
  Q_EMIT changed();
}

// Available while a "not verified" refusal stands, which is also the case in which signInFlow
// leaves password_ filled. The hand-over follows the same order as at the end of signInFlow.
void MobSignInStepState::verifyNow() {
  if (blocked() || !unverifiedEmail_ || !flow_) return;
  flow_->setEmail(*unverifiedEmail_);
  SignupPasswordHandoff::hold(*unverifiedEmail_, password_);
  flow_->goTo(MobStep::VerifyEmail);
}

void MobSignInStepState::forgotPassword() {
  if (blocked()) return;
  services_->openForgotPassword(SecureStorage::normalizeUserIdentifier(email_));
}

void MobSignInStepState::createOne() {
  if (!blocked() && flow_) flow_->goTo(MobStep::CreateAccount);
}

// --- create account ---

void MobCreateAccountStepState::start(QObject* flow) {
  attach(flow);
  // An empty flow e-mail leaves the field as it is.
  if (flow_ && !flow_->emailText().isEmpty()) email_ = flow_->emailText();
  Q_EMIT changed();
}

// One setter for all the text fields; the reference names the member to change. Its changed signal
// also refreshes the password rules through the connection made in the constructor.
void MobCreateAccountStepState::set(QString& field, const QString& text) {
  if (field == text) return;
  field = text;
  Q_EMIT changed();
}

void MobCreateAccountStepState::togglePasswordHidden() {
  passwordHidden_ = !passwordHidden_;
  Q_EMIT changed();
}

void MobCreateAccountStepState::toggleConfirmHidden() {
  confirmHidden_ = !confirmHidden_;
  Q_EMIT changed();
}

void MobCreateAccountStepState::signInInstead() {
  if (!blocked() && flow_) flow_->goTo(MobStep::SignIn);
}

MobCreateAccountStepState::MobCreateAccountStepState(QObject* parent) : MobAuthStepState(parent) {
  // The label is the row key, so a rule keeps its identity while its state and colours change. The
  // model is a child of this step and is deleted with it.
  rulesModel_ = new KeyedListModel<MobPasswordRuleRow>(
      {{"label", &MobPasswordRuleRow::label},
       {"passed", &MobPasswordRuleRow::passed},
       {"fill", &MobPasswordRuleRow::fill},
       {"ink", &MobPasswordRuleRow::ink},
       {"icon", &MobPasswordRuleRow::icon}},
      [](const MobPasswordRuleRow& r) { return r.label; }, this);
  // Fills the list once by hand, as no changed signal has gone out yet. After that each changed
  // signal rebuilds the rows, whichever field caused it.
  rulesModel_->setRows(rules());
  connect(this, &MobCreateAccountStepState::changed, this, [this] { rulesModel_->setRows(rules()); });
}

std::vector<MobPasswordRuleRow> MobCreateAccountStepState::rules() const {
  // A password of 7 characters shows the open circle, one of 8 the check. This drives the display;
  // whether a submit goes through is decided by validatePassword in validate().
  const bool passed = password_.size() >= 8;
  return {{QStringLiteral("8+ characters"), passed, passed ? AppColors::phoneStepGreenTint() : AppColors::disabledFill(),
           passed ? AppColors::positiveGreen() : AppColors::faint(),
           passed ? QStringLiteral("check") : QStringLiteral("circle")}};
}

// Runs all the validators without stopping at the first failure, so every wrong field gets its
// sentence at once. Old entries are cleared first, and an empty map means the form may be sent.
bool MobCreateAccountStepState::validate() {
  fieldErrors_.clear();
  auto check = [this](const char* field, const Validators::Text& said) {
    // A validator answers with a sentence on failure and with nothing when the text is fine.
    if (said) fieldErrors_.insert(QString::fromLatin1(field), *said);
  };
  check("fullName", Validators::validateName(fullName_.trimmed()));
  check("companyName", Validators::validateCompanyName(companyName_.trimmed()));
  check("email", Validators::validateEmail(email_));
  check("mobile", Validators::validateMobile(mobile_));
  check("password", Validators::validatePassword(password_));
  check("confirm", Validators::validateConfirmPassword(confirm_, password_));
  Q_EMIT changed();
  return fieldErrors_.isEmpty();
}

void MobCreateAccountStepState::submit() {
  if (blocked()) return;
  launchAndLog(submitFlow(), kPrefix);
}

QCoro::Task<void> MobCreateAccountStepState::submitFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  if (!me->validate()) co_return;
  const QString email = SecureStorage::normalizeUserIdentifier(me->email_);
  // When the number cannot be normalized, the trimmed text goes out as typed.
  const QString mobile = Validators::normalizeMobile(me->mobile_).value_or(me->mobile_.trimmed());
  const QString fullName = me->fullName_.trimmed();
  const QString company = me->companyName_.trimmed();
  const QString password = me->password_;
  const MobStepServicesPtr services = me->services_;
  me->busy_ = true;
  me->showError(std::nullopt);
  QVariantMap result;
  try {
    auto signingUp = services->signup(email, fullName, password, mobile);
    result = co_await std::move(signingUp);
  } catch (...) {
    const auto failure = std::current_exception();
    if (ScreenState::stillShown(self)) {
      me->busy_ = false;
      me->showError(UserMessages::friendly(failure, QStringLiteral("create your account")));
    }
    co_return;
  }
  const bool ok = result.value(QStringLiteral("success")).toBool();
  // Done ahead of the shown test, so an accepted account is remembered even if the person left the
  // screen during the call.
  if (ok) {
    auto remembering = services->rememberSignup(email, fullName, mobile, company);
    co_await std::move(remembering);
  }
  if (!ScreenState::stillShown(self)) co_return;
  me->busy_ = false;
  if (ok) {
    Q_EMIT me->changed();
    if (me->flow_) {
      // The address must be set and the password held before the move; once the code is confirmed,
      // prefill uses the two to sign in unaided.
      me->flow_->setEmail(email);
      SignupPasswordHandoff::hold(email, password);
      me->flow_->goTo(MobStep::VerifyEmail);
    }
    co_return;
  }
  const QString message = messageOf(result).value_or(QString());
  const QString text = shown_message::shownOrPlain(message, QStringLiteral("Could not create account"));
  // The hint is chosen from the service's own message, not from the text finally shown. "User
  // already exists" gets the sentence about signing in; a missing message is empty here and gets
  // none.
  const QString lower = message.toLower();
  me->showError(lower.contains(QStringLiteral("already")) || lower.contains(QStringLiteral("exists"))
                    ? text + QStringLiteral("  You can sign in with this email instead.")
                    : text);
}

// --- the e-mail code ---

void MobVerifyEmailStepState::start(QObject* flow) {
  // Repeats what attach does, because this step derives from ScreenState directly and has no
  // provider sign-in to share.
  flow_ = qobject_cast<MobileOnboardingFlowState*>(flow);
  if (flow_)
    followMobFlowShown(this, flow_);
  else
    setShown(true);
  Q_EMIT changed();
}

QString MobVerifyEmailStepState::flowEmail() const { return flow_ ? flow_->emailText() : QString(); }

QString MobVerifyEmailStepState::emailShown() const {
  const QString e = flowEmail();
  return e.isEmpty() ? QStringLiteral("your email") : e;
}

QString MobVerifyEmailStepState::resendLabel() const {
  return resending_ ? QStringLiteral("Sending…") : QStringLiteral("Resend code");
}

void MobVerifyEmailStepState::back() {
  if (flow_ && !verifying_) flow_->back();
}

// Takes pasted text as well: "12a3 456 7" becomes "123456", and reading stops at the sixth digit.
// The comparison with '0' to '9' admits ASCII digits and leaves out those of other scripts.
void MobVerifyEmailStepState::setCode(const QString& text) {
  QString digits;
  for (const QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    if (digits.size() == 6) break;
  }
  // With "123" kept and "123x" typed, the digits are unchanged but the field shows too much; the
  // second branch signals anyway so that the view reads the code back.
  if (digits != code_) {
    code_ = digits;
    Q_EMIT changed();
  } else if (digits != text) {
    Q_EMIT changed();  // the field drops what was not kept
  }
  if (code_.size() == 6 && !verifying_) verify();
}

void MobVerifyEmailStepState::verify() {
  if (verifying_) return;
  launchAndLog(verifyFlow(), kPrefix);
}

QCoro::Task<void> MobVerifyEmailStepState::verifyFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const QString code = me->code_.trimmed();
  if (code.size() != 6) co_return;
  const QString email = me->flowEmail();
  // Without an address there is nothing to check the code against, so the call ends before any
  // state changes.
  if (email.isEmpty()) co_return;
  me->verifying_ = true;
  me->error_.clear();
  me->info_.clear();
  Q_EMIT me->changed();
  QVariantMap result;
  try {
    auto checking = me->services_->verifyOtp(email, code);
    result = co_await std::move(checking);
  } catch (...) {
    const auto failure = std::current_exception();
    if (ScreenState::stillShown(self)) {
      me->verifying_ = false;
      me->error_ = UserMessages::friendly(failure, QStringLiteral("verify the code"));
      Q_EMIT me->changed();
    }
    co_return;
  }
  if (!ScreenState::stillShown(self)) co_return;
  if (result.value(QStringLiteral("success")).toBool()) {
    me->verifying_ = false;
    Q_EMIT me->changed();
    if (me->flow_) {
      // The mark goes first, because the sign-in step reads it to show its notice and to decide
      // whether to pick up the held password.
      me->flow_->setJustVerified(true);
      me->flow_->goToPastAccountSteps(MobStep::SignIn);
    }
    co_return;
  }
  // Counts codes the service answered and refused. A call that threw, such as on a lost
  // connection, returned earlier and uses up no try.
  ++me->wrongCodes_;
  const QString message = shown_message::shownOrPlain(messageOf(result), QStringLiteral("That code did not match"));
  // The sign-in pool ends a code after five wrong tries: the count left is the pool's.
  constexpr int kCodeTries = 5;
  // After the first wrong code 5 - 1 gives "4 attempts left.", after the fourth "1 attempt left."
  // without the s. The fifth gives 0 and switches to the advice to send a fresh code.
  const int left = kCodeTries - me->wrongCodes_;
  me->verifying_ = false;
  me->error_ = left < 1 ? message + QStringLiteral(" Check the spam folder, or send a fresh code.")
                        : message + QStringLiteral(" — ") + QString::number(left) + QStringLiteral(" attempt") +
                              (left == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" left.");
  // Emptied so that the next six digits start a new check by themselves; verifying_ is already
  // false by then, or setCode would hold that check back.
  me->code_.clear();
  Q_EMIT me->changed();
  Q_EMIT me->focusCode();
}

void MobVerifyEmailStepState::resend() {
  // A code under check blocks a resend, so a new code is not requested while the present one is
  // still being judged.
  if (resending_ || verifying_) return;
  launchAndLog(resendFlow(), kPrefix);
}

QCoro::Task<void> MobVerifyEmailStepState::resendFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const QString email = me->flowEmail();
  if (email.isEmpty()) co_return;
  me->resending_ = true;
  me->error_.clear();
  me->info_.clear();
  Q_EMIT me->changed();
  QVariantMap result;
  try {
    auto sending = me->services_->signIn->sendOtp(email);
    result = co_await std::move(sending);
  } catch (...) {
    const auto failure = std::current_exception();
    if (ScreenState::stillShown(self)) {
      me->resending_ = false;
      me->error_ = UserMessages::friendly(failure, QStringLiteral("send a new code"));
      Q_EMIT me->changed();
    }
    co_return;
  }
  if (!ScreenState::stillShown(self)) co_return;
  me->resending_ = false;
  me->wrongCodes_ = 0;
  if (result.value(QStringLiteral("success")).toBool())
    me->info_ = QStringLiteral("A fresh code is on its way.");
  else
    me->error_ = shown_message::shownOrPlain(messageOf(result), QStringLiteral("Could not send a new code"));
  Q_EMIT me->changed();
  // Comes after changed, so the view has the current state before the focus returns to the field,
  // whether or not the code was sent.
  Q_EMIT me->focusCode();
}
