/*
 * Holds the code typed so far, has it checked and can ask for a new one, with the address read
 * from the wizard's flow. Setters and the two coroutines change the members and then emit changed,
 * which also rebuilds the six boxes. A sixth digit starts the check by itself; an accepted code
 * moves the flow on, a refused one is counted and cleared. start() has to run first, as without a
 * flow there is no address and both coroutines return at once. After a wait, members are touched
 * only if the step is still shown.
 */
#include "onb_verify_email_step.h"

#include "screens/onboarding/onboarding_flow.h"
#include "kits/base/app_colors.h"
#include "services/api/user_messages.h"
#include "kits/base/shown_message.h"

#include <QColor>

namespace {
const QString kVerifyEmailPrefix = QStringLiteral("[ONB-VERIFY] ");
}  // namespace

OnbVerifyEmailStepState::OnbVerifyEmailStepState(QObject* parent)
    : ScreenState(parent),
      services_(registeredOnboardingStepServices()),
      boxModel_(new KeyedListModel<OnbCodeBox>({{"digit", &OnbCodeBox::digit},
                                                {"fill", &OnbCodeBox::fill},
                                                {"border", &OnbCodeBox::border},
                                                {"borderWidth", &OnbCodeBox::borderWidth},
                                                {"bar", &OnbCodeBox::bar}},
                                               [](const OnbCodeBox& b) { return QString::number(b.slot); }, this)) {
  boxModel_->setRows(boxes());
  // The setters do not rebuild the boxes themselves, so a change to code_ or codeFocused_ reaches
  // them only through changed().
  connect(this, &OnbVerifyEmailStepState::changed, this, [this] { boxModel_->setRows(boxes()); });
}

// Runs once; later calls return. An object of another type casts to null, which leaves the address
// empty. changed() is needed at the end because emailShown depends on flow_.
void OnbVerifyEmailStepState::start(QObject* flow) {
  if (started_) return;
  started_ = true;
  flow_ = qobject_cast<OnboardingFlowState*>(flow);
  setShown(true);
  followFlowShown(this, flow_);
  emit changed();
}

QString OnbVerifyEmailStepState::email() const { return flow_ ? flow_->emailText() : QString(); }

QString OnbVerifyEmailStepState::emailShown() const {
  const QString e = email();
  return e.isEmpty() ? QStringLiteral("your email") : e;
}

void OnbVerifyEmailStepState::setCode(const QString& v) {
  // A wrong entry is refused whole, not cut: 1234567 and 12a both leave code_ as it was. An empty
  // text passes, so the field can be cleared.
  bool digits = v.size() <= 6;
  for (const QChar c : v) digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
  if (busy_ || !digits) {
    emit changed();  // the field goes back to the code kept
    return;
  }
  if (v == code_) return;
  code_ = v;
  emit changed();
  // The equality check above keeps a repeated write from sending the same code twice. After an
  // exception code_ is kept, so verify() is the way to try it again.
  if (code_.size() == 6 && !busy_) launchAndLog(verifyFlow(), kVerifyEmailPrefix);
}

void OnbVerifyEmailStepState::setCodeFocused(bool on) {
  if (codeFocused_ == on) return;
  codeFocused_ = on;
  emit changed();
}

QString OnbVerifyEmailStepState::resendLabel() const {
  return resending_ ? QStringLiteral("Sending…") : QStringLiteral("Resend code");
}

std::vector<OnbCodeBox> OnbVerifyEmailStepState::boxes() const {
  std::vector<OnbCodeBox> out;
  const int n = int(code_.size());
  for (int i = 0; i < 6; ++i) {
    const bool filled = i < n;
    // With 3 digits and focus, slot 3 gets the bar and the thicker border; with 6 digits n matches
    // no slot, so no box gets them.
    const bool next = i == n && codeFocused_;
    out.push_back({i, filled ? QString(code_.at(i)) : QString(), filled ? AppColors::surface() : AppColors::fieldFill(),
                   next ? AppColors::brand() : AppColors::onboardingBorder(), next ? 1.5 : 1.0, next});
  }
  return out;
}

QString OnbVerifyEmailStepState::refusedText(const QString& message, int failures) {
  // The sign-in pool ends a code after five wrong tries: the count left is the pool's.
  constexpr int kCodeTries = 5;
  // 2 failures give 3 attempts left, 4 give 1 attempt without the s, and 5 or more ask for a fresh
  // code instead.
  const int left = kCodeTries - failures;
  if (left <= 0) return message + QStringLiteral(" Check the spam folder, or send yourself a fresh code.");
  return message + QStringLiteral(" — %1 attempt%2 left.").arg(left).arg(left == 1 ? "" : "s");
}

void OnbVerifyEmailStepState::verify() {
  if (busy_) return;
  launchAndLog(verifyFlow(), kVerifyEmailPrefix);
}

QCoro::Task<void> OnbVerifyEmailStepState::verifyFlow() {
  const QString code = code_.trimmed();
  const QString e = email();
  // The flow is public, so it guards itself; busy_ goes up before the first wait, and a second
  // call ends here.
  if (busy_ || code.size() != 6 || e.isEmpty()) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  const OnbAccountStepServicesPtr services = services_;
  busy_ = true;
  infoText_.clear();
  setErrorText({});
  emit changed();

  QVariantMap result;
  try {
    auto checking = services->verifyOtp(e, code);
    result = co_await std::move(checking);
  } catch (const std::exception& error) {
    if (!ScreenState::stillShown(self)) co_return;
    me->busy_ = false;
    me->setErrorText(UserMessages::friendly(&error, QStringLiteral("verify the code")));
    emit me->changed();
    co_return;
  }
  if (!ScreenState::stillShown(self)) co_return;
  me->busy_ = false;
  if (result.value(QStringLiteral("success")).toBool()) {
    emit me->changed();
    if (me->flow_) {
      // Set before the move, so the flag is there when the sign-in step comes up.
      me->flow_->setJustVerified(true);
      me->flow_->goToPastAccountSteps(OnbStep::SignIn);
    }
    co_return;
  }
  // Only an answer that refuses the code counts; an exception has already returned above.
  ++me->failures_;
  const QVariant raw = result.value(QStringLiteral("message"));
  const QString message = shown_message::shownOrPlain(raw.isNull() ? std::nullopt : std::optional<QString>(raw.toString()),
                                                      QStringLiteral("That code did not match"));
  me->setErrorText(refusedText(message, me->failures_));
  me->code_.clear();
  emit me->changed();
  emit me->focusRequested();
}

void OnbVerifyEmailStepState::resend() {
  if (!canResend()) return;
  launchAndLog(resendFlow(), kVerifyEmailPrefix);
}

QCoro::Task<void> OnbVerifyEmailStepState::resendFlow() {
  const QString e = email();
  if (e.isEmpty() || !canResend()) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  const OnbAccountStepServicesPtr services = services_;
  // busy_ stays down, so a code can still be typed and checked while a new one is being sent.
  resending_ = true;
  infoText_.clear();
  setErrorText({});
  emit changed();

  QVariantMap result;
  try {
    auto sending = services->signIn->sendOtp(e);
    result = co_await std::move(sending);
  } catch (const std::exception& error) {
    if (!ScreenState::stillShown(self)) co_return;
    me->resending_ = false;
    me->setErrorText(UserMessages::friendly(&error, QStringLiteral("send a new code")));
    emit me->changed();
    co_return;
  }
  if (!ScreenState::stillShown(self)) co_return;
  me->resending_ = false;
  me->failures_ = 0;
  if (result.value(QStringLiteral("success")).toBool()) {
    // e was read before the wait, so the text names the address the code was sent to.
    me->infoText_ = QStringLiteral("A fresh code is on its way to ") + e + QStringLiteral(".");
  } else {
    const QVariant raw = result.value(QStringLiteral("message"));
    me->setErrorText(shown_message::shownOrPlain(raw.isNull() ? std::nullopt : std::optional<QString>(raw.toString()),
                                                 QStringLiteral("Could not send a new code")));
  }
  emit me->changed();
  emit me->focusRequested();
}

void OnbVerifyEmailStepState::backToCreateAccount() {
  if (busy_ || !flow_) return;
  flow_->goTo(OnbStep::CreateAccount);
}
