#include "mobile_onboarding_flow.h"

#include "core/async.h"
#include "core/log.h"
#include "kits/base/navigator.h"
#include "screens/shell/shell_screen_ids.h"
#include "services/app/onboarding_state.h"

#include <QPointer>
#include <QVariantMap>
#include <array>

namespace MobStep {
namespace {
struct Entry {
  Value step;
  const char* key;
  const char* viewName;
};
constexpr std::array<Entry, 9> kSteps{{
    {Tour, "tour", "Welcome Tour"},
    {WhyVelmora, "whyVelmora", "Why Velmora"},
    {SignIn, "signIn", "Sign In"},
    {CreateAccount, "createAccount", "Create Account"},
    {VerifyEmail, "verifyEmail", "Verify Email"},
    {Workspace, "workspace", "Workspace Setup"},
    {InviteTeam, "inviteTeam", "Invite Team"},
    {InstallConnector, "installConnector", "Install Connector"},
    {CompanyType, "companyType", "Company Type"},
}};
}  // namespace

QString key(Value step) { return QString::fromLatin1(kSteps.at(step).key); }

std::optional<Value> fromKey(const QString& key) {
  for (const Entry& e : kSteps) {
    if (key == QLatin1String(e.key)) return e.step;
  }
  return std::nullopt;
}

QString screenViewName(Value step) { return QString::fromLatin1(kSteps.at(step).viewName); }
}  // namespace MobStep

QCoro::Task<void> MobileOnboardingServices::markComplete() { return OnboardingState::markComplete(); }

void MobileOnboardingServices::openPhoneShell() {
  Navigator::instance().replaceAll(ScreenIds::appShell, {{QStringLiteral("isMobile"), true}});
}

MobileOnboardingFlowState::MobileOnboardingFlowState(QObject* parent)
    : ScreenState(parent) {}

void MobileOnboardingFlowState::open(const QString& initialStepKey) {
  const auto step = MobStep::fromKey(initialStepKey);
  if (!step) vlog::print(QStringLiteral("[ONBOARDING] no phone step named \"%1\"; the tour opens").arg(initialStepKey));
  step_ = step.value_or(MobStep::Tour);
  history_.clear();
  setShown(true);
  Q_EMIT stepChanged();
}

QUrl MobileOnboardingFlowState::stepView() const {
  // Each step has its own view; a step without one yet shows the frame's placeholder step.
  const char* view = "MobNotBuiltStep.qml";
  switch (step_) {
    case MobStep::Tour:
      view = "steps/MobTourStep.qml";
      break;

    case MobStep::WhyVelmora:
      view = "steps/MobWhyVelmoraStep.qml";
      break;

    case MobStep::SignIn:
      view = "account_steps/MobSignInStep.qml";
      break;

    case MobStep::CreateAccount:
      view = "account_steps/MobCreateAccountStep.qml";
      break;

    case MobStep::VerifyEmail:
      view = "account_steps/MobVerifyEmailStep.qml";
      break;

    case MobStep::Workspace:
      view = "account_steps/MobWorkspaceStep.qml";
      break;

    case MobStep::InviteTeam:
      view = "account_steps/MobInviteTeamStep.qml";
      break;

    case MobStep::InstallConnector:
      view = "account_steps/MobInstallConnectorStep.qml";
      break;

    case MobStep::CompanyType:
      view = "steps/MobCompanyTypeStep.qml";
      break;
  }
  return QUrl(QStringLiteral("qrc:/Velmora/Onboarding/mobile/") + QLatin1String(view));
}

void MobileOnboardingFlowState::goTo(int step) {
  if (!isShown() || step < MobStep::Tour || step > MobStep::CompanyType) return;
  history_.push_back(step_);
  step_ = static_cast<MobStep::Value>(step);
  Q_EMIT stepChanged();
}

void MobileOnboardingFlowState::goToPastAccountSteps(int step) {
  if (!isShown() || step < MobStep::Tour || step > MobStep::CompanyType) return;
  std::erase_if(history_, [step](MobStep::Value v) {
    return v == MobStep::CreateAccount || v == MobStep::VerifyEmail || v == step;
  });
  step_ = static_cast<MobStep::Value>(step);
  Q_EMIT stepChanged();
}

void MobileOnboardingFlowState::back() {
  if (!isShown() || history_.empty()) return;
  step_ = history_.back();
  history_.pop_back();
  Q_EMIT stepChanged();
}

void MobileOnboardingFlowState::finish() { launchAndLog(finishFlow(), QStringLiteral("[ONBOARDING] ")); }

QCoro::Task<void> MobileOnboardingFlowState::finishFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  const MobileOnboardingServicesPtr services = me->services_;
  auto marking = services->markComplete();
  co_await std::move(marking);
  if (!ScreenState::stillShown(self)) co_return;
  me->services_->openPhoneShell();
}

void MobileOnboardingFlowState::setEmail(std::optional<QString> email) {
  if (email == email_) return;
  email_ = std::move(email);
  Q_EMIT fieldsChanged();
}

void MobileOnboardingFlowState::setJustVerified(bool on) {
  if (on == justVerified_) return;
  justVerified_ = on;
  Q_EMIT fieldsChanged();
}

void MobileOnboardingFlowState::setWorkspaceName(const QString& name) {
  if (name == workspaceName_) return;
  workspaceName_ = name;
  Q_EMIT fieldsChanged();
}

void MobileOnboardingFlowState::setUploaderValue(int value) {
  const auto uploader = value == MobUploader::SomeoneElse ? MobUploader::SomeoneElse : MobUploader::Me;
  if (uploader == uploader_) return;
  uploader_ = uploader;
  Q_EMIT fieldsChanged();
}

void MobileOnboardingFlowState::setInvitedEmails(const QStringList& emails) {
  if (emails == invitedEmails_) return;
  invitedEmails_ = emails;
  Q_EMIT fieldsChanged();
}
