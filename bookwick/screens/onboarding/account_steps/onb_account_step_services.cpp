#include "onb_account_step_services.h"

#include "kits/sign_in/sign_in_landing.h"
#include "services/auth/auth_service.h"
#include "kits/base/screen_state.h"
#include "services/workspaces/account_service.h"

#include <memory>

OnbAccountStepServices OnbAccountStepServices::over(AccountService& service) {
  OnbAccountStepServices s;
  s.signIn = SignInServices::over(service);
  s.signup = [](QString email, QString fullName, QString password, QString phone) {
    return AuthService::signup(std::move(email), std::move(fullName), std::move(password), std::move(phone));
  };
  s.verifyOtp = [](QString email, QString code) { return AuthService::verifyOtp(std::move(email), std::move(code)); };
  s.listInvitations = [&service] { return service.listInvitations(); };
  s.acceptInvitation = [&service](QString id) { return service.acceptInvitation(std::move(id)); };
  s.declineInvitation = [&service](QString id) { return service.declineInvitation(std::move(id)); };
  s.createAccount = [&service](QString name) { return service.createAccount(std::move(name)); };
  s.selectAccount = [&service](AccountMembership m) { return service.selectAccount(std::move(m)); };
  s.openWorkspacePicker = [](ScreenState* screen, std::vector<AccountMembership> accounts, QString email) {
    return openWorkspacePickerAfterSignIn(screen, std::move(accounts), std::move(email));
  };
  return s;
}

OnbAccountStepServices OnbAccountStepServices::defaults() { return over(AccountService::instance()); }

namespace {
std::unique_ptr<OnbAccountStepServices>& registered() {
  static std::unique_ptr<OnbAccountStepServices> services;
  return services;
}
}  // namespace

void registerOnboardingSteps(OnbAccountStepServices services) {
  registered() = std::make_unique<OnbAccountStepServices>(std::move(services));
}

OnbAccountStepServices registeredOnboardingStepServices() {
  // Registered at start-up with the program's own; a step made before that still gets them.
  if (!registered()) registerOnboardingSteps();
  return *registered();
}

void followFlowShown(ScreenState* step, ScreenState* flow) {
  if (!flow) return;
  step->setShown(flow->isShown());
  QObject::connect(flow, &ScreenState::shownChanged, step, [step, flow] {
    if (!flow->isShown()) step->setShown(false);
  });
  QObject::connect(flow, &QObject::destroyed, step, [step] { step->setShown(false); });
}
