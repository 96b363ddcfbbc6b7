/*
 * Holds the sign-up form's state, checks it and sends it, then hands the wizard on to the code
 * page. Edits pass through one setter, which also removes errors that no longer apply, and the
 * changed() signal refreshes both the bound properties and the password checklist. Submitting
 * validates every field, copies the values, marks the form busy and awaits the sign-up call. The
 * page may be gone when the reply arrives, so the shown state is checked again before the form is
 * touched.
 */
#include "onb_create_account_step.h"

#include "onb_step_looks.h"
#include "screens/onboarding/onboarding_flow.h"
#include "kits/base/app_colors.h"
#include "services/api/user_messages.h"
#include "services/auth/signup_password_handoff.h"
#include "services/auth/user_profile_service.h"
#include "utils/secure_storage.h"
#include "utils/validators.h"
#include "kits/base/shown_message.h"

#include <QColor>
#include <functional>

namespace {

const QString kCreateAccountPrefix = QStringLiteral("[ONB-SIGNUP] ");

struct PasswordRule {
  const char* label;
  std::function<bool(const QString&)> met;
};

// Feeds the checklist beside the form and nothing else: validate() asks
// Validators::validatePassword, so a rule added here refuses no password by itself. With the
// present rule a password of 7 characters shows as unmet and one of 8 as met.
const std::vector<PasswordRule>& passwordRuleList() {
  static const std::vector<PasswordRule> rules{
      {"At least 8 characters", [](const QString& p) { return p.size() >= 8; }},
  };
  return rules;
}

}  // namespace

OnbCreateAccountStepState::OnbCreateAccountStepState(QObject* parent)
    : ScreenState(parent),
      services_(registeredOnboardingStepServices()),
      passwordRuleModel_(new KeyedListModel<OnbPasswordRuleRow>({{"label", &OnbPasswordRuleRow::label},
                                                                 {"met", &OnbPasswordRuleRow::met},
                                                                 {"icon", &OnbPasswordRuleRow::icon},
                                                                 {"ink", &OnbPasswordRuleRow::ink}},
                                                                [](const OnbPasswordRuleRow& r) { return r.label; }, this)) {
  passwordRuleModel_->setRows(passwordRules());
  // The rows are worked out again from password_ on each changed(), so code that alters password_
  // must emit it for the ticks to follow.
  connect(this, &OnbCreateAccountStepState::changed, this, [this] { passwordRuleModel_->setRows(passwordRules()); });
}

void OnbCreateAccountStepState::start(QObject* flow) {
  if (started_) return;
  started_ = true;
  // An object of another type casts to null. The form then still works, but nothing moves the
  // wizard on.
  flow_ = qobject_cast<OnboardingFlowState*>(flow);
  // This has to come before followFlowShown(), which replaces it with the wizard's own state when
  // there is a wizard.
  setShown(true);
  followFlowShown(this, flow_);
  if (flow_ && !flow_->emailText().isEmpty()) email_ = flow_->emailText();
  emit changed();
}

// `field` refers to one of this object's own strings. Edits during a sign-up are dropped, so the
// form keeps showing what was sent.
void OnbCreateAccountStepState::setField(QString& field, const QString& v) {
  if (busy_ || field == v) return;
  field = v;
  // A shown error goes as soon as its field is mended (the confirmation follows the password too).
  for (auto it = fieldErrors_.begin(); it != fieldErrors_.end();) {
    // Typing only takes errors away; new ones come from validate(). erase() already returns the
    // next entry, so the iterator is advanced only when the entry stays.
    if (!fieldProblem(it.key())) it = fieldErrors_.erase(it);
    else ++it;
  }
  emit changed();
}

// The keys match the list in validate(). A new field needs a branch here and its key there, since
// an unknown key counts as having no problem.
std::optional<QString> OnbCreateAccountStepState::fieldProblem(const QString& key) const {
  if (key == QLatin1String("fullName")) return Validators::validateName(fullName_);
  if (key == QLatin1String("companyName")) return Validators::validateCompanyName(companyName_);
  if (key == QLatin1String("email")) return Validators::validateEmail(email_);
  if (key == QLatin1String("mobile")) return Validators::validateMobile(mobile_);
  if (key == QLatin1String("password")) return Validators::validatePassword(password_);
  if (key == QLatin1String("confirm")) return Validators::validateConfirmPassword(confirm_, password_);
  return std::nullopt;
}

QString OnbCreateAccountStepState::passwordEye() const { return onb_step_looks::eyeIcon(passwordHidden_); }
QString OnbCreateAccountStepState::confirmEye() const { return onb_step_looks::eyeIcon(confirmHidden_); }

void OnbCreateAccountStepState::togglePasswordHidden() {
  passwordHidden_ = !passwordHidden_;
  emit changed();
}

void OnbCreateAccountStepState::toggleConfirmHidden() {
  confirmHidden_ = !confirmHidden_;
  emit changed();
}

std::vector<OnbPasswordRuleRow> OnbCreateAccountStepState::passwordRules() const {
  std::vector<OnbPasswordRuleRow> out;
  for (const PasswordRule& rule : passwordRuleList()) {
    const bool met = rule.met(password_);
    out.push_back({QString::fromUtf8(rule.label), met, met ? QStringLiteral("check-circle") : QStringLiteral("circle"),
                   met ? QColor(0xFF16A34Au) : AppColors::faint()});
  }
  return out;
}

QString OnbCreateAccountStepState::refusalText(const QVariant& message) {
  const QString text = message.isNull() ? QString() : message.toString();
  QString shown = shown_message::shownOrPlain(text, QStringLiteral("Could not create account"));
  // The hint depends on the raw message, not on the wording shown, and case does not matter:
  // "Email ALREADY registered" gets it too.
  const QString lower = text.toLower();
  if (lower.contains(QLatin1String("already")) || lower.contains(QLatin1String("exists")))
    shown += QStringLiteral("  You can sign in with this email instead.");
  return shown;
}

// Every field is checked rather than stopping at the first problem, so all the messages appear
// together.
bool OnbCreateAccountStepState::validate() {
  fieldErrors_.clear();
  for (const char* key : {"fullName", "companyName", "email", "mobile", "password", "confirm"})
    if (const std::optional<QString> said = fieldProblem(QString::fromLatin1(key)))
      fieldErrors_.insert(QString::fromLatin1(key), *said);
  emit changed();
  return fieldErrors_.isEmpty();
}

void OnbCreateAccountStepState::submit() {
  if (busy_) return;
  launchAndLog(submitFlow(), kCreateAccountPrefix);
}

QCoro::Task<void> OnbCreateAccountStepState::submitFlow() {
  // Checked here as well as in submit() because this flow is public and can be awaited directly.
  if (busy_ || !validate()) co_return;
  // The step can be destroyed while a call is awaited. `self` turns null then, so it is tested
  // before `me` is used again.
  QPointer<ScreenState> self(this);
  auto* me = this;
  // Everything needed after the first await is copied to locals, so the calls do not depend on the
  // step still existing. The password is the one text passed on exactly as typed, spaces included.
  const OnbAccountStepServicesPtr services = services_;
  const QString e = SecureStorage::normalizeUserIdentifier(email_);
  // A number that cannot be normalised is sent as typed, less its outer spaces.
  const QString phone = Validators::normalizeMobile(mobile_).value_or(mobile_.trimmed());
  const QString name = fullName_.trimmed();
  const QString company = companyName_.trimmed();
  const QString typed = password_;
  // Set before the first suspension, so a second press during the call stops at the busy check.
  busy_ = true;
  setErrorText({});
  emit changed();

  QVariantMap result;
  try {
    auto signing = services->signup(e, name, typed, phone);
    result = co_await std::move(signing);
  } catch (const std::exception& error) {
    if (!ScreenState::stillShown(self)) co_return;
    me->busy_ = false;
    me->setErrorText(UserMessages::friendly(&error, QStringLiteral("create your account")));
    emit me->changed();
    co_return;
  }
  const bool created = result.value(QStringLiteral("success")).toBool();
  // Kept even when the page has gone meanwhile: they go into the profile at the first sign-in.
  if (created) co_await UserProfileService::rememberSignupDetails(e, name, phone, company);
  // If the page has left by now, the password is not held and the wizard is not moved.
  if (!ScreenState::stillShown(self)) co_return;
  me->busy_ = false;
  if (created) {
    // Held under the same normalised address the wizard is given below, because the sign-in step
    // looks the password up by the wizard's address.
    SignupPasswordHandoff::hold(e, typed);
    emit me->changed();
    if (me->flow_) {
      me->flow_->setEmail(e);
      me->flow_->goTo(OnbStep::VerifyEmail);
    }
    co_return;
  }
  me->setErrorText(refusalText(result.value(QStringLiteral("message"))));
  emit me->changed();
}

void OnbCreateAccountStepState::backToSignIn() {
  if (busy_ || !flow_) return;
  flow_->goTo(OnbStep::SignIn);
}
