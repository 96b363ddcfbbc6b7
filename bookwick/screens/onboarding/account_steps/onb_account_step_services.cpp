/*
 * Forwards the account steps' outside calls to the auth service, the workspace service and the
 * sign-in landing code, and keeps the one registered set of those calls. A step fetches that set
 * in its constructor and holds it from then on, so registering another set reaches only steps made
 * afterwards. The last function ties a step's shown state to the wizard's.
 */
#include "onb_account_step_services.h"

#include "kits/sign_in/sign_in_landing.h"
#include "services/auth/auth_service.h"
#include "kits/base/screen_state.h"
#include "services/workspaces/account_service.h"

#include <memory>

OnbAccountStepServices::OnbAccountStepServices() : OnbAccountStepServices(AccountService::instance()) {}

// signIn is declared before service_ and so is built first; it takes the parameter because the
// member reference is not bound yet.
OnbAccountStepServices::OnbAccountStepServices(AccountService& service)
    : signIn(std::make_shared<SignInServices>(service)), service_(service) {}

QCoro::Task<QVariantMap> OnbAccountStepServices::signup(QString email, QString fullName, QString password,
                                                        QString phone) {
  return AuthService::signup(std::move(email), std::move(fullName), std::move(password), std::move(phone));
}

QCoro::Task<QVariantMap> OnbAccountStepServices::verifyOtp(QString email, QString code) {
  return AuthService::verifyOtp(std::move(email), std::move(code));
}

QCoro::Task<std::vector<AccountMembership>> OnbAccountStepServices::listInvitations() {
  return service_.listInvitations();
}

QCoro::Task<std::optional<AccountMembership>> OnbAccountStepServices::acceptInvitation(QString accountId) {
  return service_.acceptInvitation(std::move(accountId));
}

QCoro::Task<void> OnbAccountStepServices::declineInvitation(QString accountId) {
  return service_.declineInvitation(std::move(accountId));
}

QCoro::Task<std::optional<AccountMembership>> OnbAccountStepServices::createAccount(QString name) {
  return service_.createAccount(std::move(name));
}

QCoro::Task<void> OnbAccountStepServices::selectAccount(AccountMembership membership) {
  return service_.selectAccount(std::move(membership));
}

QCoro::Task<void> OnbAccountStepServices::openWorkspacePicker(ScreenState* screen,
                                                              std::vector<AccountMembership> accounts, QString email) {
  return openWorkspacePickerAfterSignIn(screen, std::move(accounts), std::move(email));
}

namespace {
// A function-local static is built on first use, so it is ready however early the first
// registration comes. It starts out null.
OnbAccountStepServicesPtr& registeredAccountStepServices() {
  static OnbAccountStepServicesPtr services;
  return services;
}
}  // namespace

// Steps that already hold the previous set keep it alive through their own shared pointer.
// Registering null makes the next lookup install the default set.
void registerOnboardingSteps(OnbAccountStepServicesPtr services) {
  registeredAccountStepServices() = std::move(services);
}

OnbAccountStepServicesPtr registeredOnboardingStepServices() {
  // Registered at start-up with the program's own; a step made before that still gets them.
  if (!registeredAccountStepServices()) registerOnboardingSteps();
  return registeredAccountStepServices();
}

// With no wizard the step keeps the shown state it already has.
void followFlowShown(ScreenState* step, ScreenState* flow) {
  if (!flow) return;
  step->setShown(flow->isShown());
  // The link only ever hides: a wizard shown again does not bring the step back. With the step as
  // context object, Qt drops the connection when the step is destroyed.
  QObject::connect(flow, &ScreenState::shownChanged, step, [step, flow] {
    if (!flow->isShown()) step->setShown(false);
  });
  QObject::connect(flow, &QObject::destroyed, step, [step] { step->setShown(false); });
}
