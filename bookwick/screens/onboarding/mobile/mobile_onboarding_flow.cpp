#include "mobile_onboarding_flow.h"

#include "core/log.h"
#include "kits/base/navigator.h"
#include "screens/shell/shell_screen_ids.h"
#include "services/app/onboarding_state.h"

#include <QVariantMap>
#include <array>

namespace MobStep {
namespace {
struct Entry {
  Value step;
  const char* key;
  const char* view;  // below the flow's own folder
  const char* viewName;
};
constexpr std::array<Entry, 9> kSteps{{
    {Tour, "tour", "steps/MobTourStep.qml", "Welcome Tour"},
    {WhyVelmora, "whyVelmora", "steps/MobWhyVelmoraStep.qml", "Why Velmora"},
    {SignIn, "signIn", "account_steps/MobSignInStep.qml", "Sign In"},
    {CreateAccount, "createAccount", "account_steps/MobCreateAccountStep.qml", "Create Account"},
    {VerifyEmail, "verifyEmail", "account_steps/MobVerifyEmailStep.qml", "Verify Email"},
    {Workspace, "workspace", "account_steps/MobWorkspaceStep.qml", "Workspace Setup"},
    {InviteTeam, "inviteTeam", "account_steps/MobInviteTeamStep.qml", "Invite Team"},
    {InstallConnector, "installConnector", "account_steps/MobInstallConnectorStep.qml", "Install Connector"},
    {CompanyType, "companyType", "steps/MobCompanyTypeStep.qml", "Company Type"},
}};
}  // namespace

QString key(Value step) { return QString::fromLatin1(kSteps.at(step).key); }

const char* viewOf(Value step) { return kSteps.at(step).view; }

std::optional<Value> fromKey(const QString& key) { return onbStepOfKey(kSteps, key); }

QString screenViewName(Value step) { return QString::fromLatin1(kSteps.at(step).viewName); }
}  // namespace MobStep

QCoro::Task<void> MobileOnboardingServices::markComplete() { return OnboardingState::markComplete(); }

void MobileOnboardingServices::openPhoneShell() {
  Navigator::instance().replaceAll(ScreenIds::appShell, {{QStringLiteral("isMobile"), true}});
}

MobileOnboardingFlowState::MobileOnboardingFlowState(QObject* parent)
    : OnbFlowBase(parent, {MobStep::CreateAccount, MobStep::VerifyEmail, MobStep::CompanyType}) {}

void MobileOnboardingFlowState::open(const QString& initialStepKey) {
  const auto step = MobStep::fromKey(initialStepKey);
  if (!step) vlog::print(QStringLiteral("[ONBOARDING] no phone step named \"%1\"; the tour opens").arg(initialStepKey));
  start(step.value_or(MobStep::Tour));
}

QUrl MobileOnboardingFlowState::stepView() const {
  // A step without a view yet shows the frame's placeholder step.
  const char* view = MobStep::viewOf(currentStep());
  return QUrl(QStringLiteral("qrc:/Velmora/Onboarding/mobile/") + QLatin1String(view ? view : "MobNotBuiltStep.qml"));
}

QCoro::Task<void> MobileOnboardingFlowState::markComplete() {
  // The services stay alive while the mark runs, even if the flow is freed meanwhile.
  const MobileOnboardingServicesPtr services = services_;
  co_await services->markComplete();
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
