/*
 * Gathers the outside calls of the phone steps behind one object and forwards them to the account
 * service, authentication, storage, navigation and system sharing. Most methods hand back the
 * underlying task unchanged, so its result or exception reaches the step that awaits it. A single
 * registered instance is kept for the steps, which pick it up while they are constructed. The last
 * function ties a step's visibility to that of its flow.
 */
#include "mob_step_services.h"

#include "app_state/app_state.h"
#include "platform/share_sheet.h"
#include "kits/sign_in/sign_in_landing.h"
#include "kits/base/navigator.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "screens/onboarding/onboarding_screen_ids.h"
#include "kits/base/screen_state.h"
#include "services/app/onboarding_state.h"
#include "services/auth/auth_service.h"
#include "services/auth/user_profile_service.h"
#include "services/sync/company_selection.h"
#include "services/workspaces/account_service.h"
#include "utils/secure_storage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <memory>

MobStepServices::MobStepServices() : MobStepServices(AccountService::instance()) {}

// The sign-in services and this object work on the same AccountService. It is held by reference
// and not owned, so it must outlive both.
MobStepServices::MobStepServices(AccountService& service) : signIn(std::make_shared<SignInServices>(service)), service_(service) {}

QCoro::Task<QVariantMap> MobStepServices::signup(QString email, QString fullName, QString password, QString phone) {
  return AuthService::signup(std::move(email), std::move(fullName), std::move(password), std::move(phone));
}

QCoro::Task<QVariantMap> MobStepServices::verifyOtp(QString email, QString code) {
  return AuthService::verifyOtp(std::move(email), std::move(code));
}

QCoro::Task<void> MobStepServices::rememberSignup(QString email, QString fullName, QString phone, QString company) {
  // A plain return rather than a coroutine: this call ends as soon as the task is handed over and
  // keeps no state of its own for it.
  return UserProfileService::rememberSignupDetails(std::move(email), std::move(fullName), std::move(phone),
                                                   std::move(company));
}

QCoro::Task<void> MobStepServices::savePendingProfile(QString email) {
  return UserProfileService::savePendingAfterSignIn(std::move(email));
}

QCoro::Task<bool> MobStepServices::onboardingComplete(QString email) { return OnboardingState::isComplete(std::move(email)); }

QCoro::Task<void> MobStepServices::openWorkspacePicker(ScreenState* screen, std::vector<AccountMembership> accounts,
                                                       QString email) {
  return openWorkspacePickerAfterSignIn(screen, std::move(accounts), std::move(email));
}

void MobStepServices::openForgotPassword(QString email) {
  Navigator::instance().open(ScreenIds::forgotPassword, {{QStringLiteral("email"), email}});
}

QCoro::Task<std::vector<AccountMembership>> MobStepServices::listInvitations() { return service_.listInvitations(); }

QCoro::Task<std::optional<AccountMembership>> MobStepServices::acceptInvitation(QString accountId) {
  return service_.acceptInvitation(std::move(accountId));
}

QCoro::Task<void> MobStepServices::declineInvitation(QString accountId) {
  return service_.declineInvitation(std::move(accountId));
}

QCoro::Task<std::optional<AccountMembership>> MobStepServices::createAccount(QString name) {
  return service_.createAccount(std::move(name));
}

QCoro::Task<void> MobStepServices::selectAccount(AccountMembership membership) {
  return service_.selectAccount(std::move(membership));
}

// Nothing is caught here; the invite step relies on a failure coming through the awaited task to
// turn it into its error text.
QCoro::Task<std::optional<AccountMember>> MobStepServices::inviteMember(QString email, QString role) {
  return service_.inviteMember(std::move(email), std::move(role));
}

QCoro::Task<bool> MobStepServices::pullCompanies() { return company_selection::pullSelectedWorkspaceCompanies(); }

// Takes a snapshot of the company guids, in the order of the application state, and of the
// selected one. Later changes do not reach the returned value, so callers ask again after
// pullCompanies().
MobCompanyFacts MobStepServices::companies() {
  MobCompanyFacts facts;
  for (const AppCompany& c : AppState::companies()) facts.guids << c.companyGuid;
  // With no company selected, selectedGuid keeps its initial value.
  if (const auto& selected = AppState::selectedCompany()) facts.selectedGuid = selected->companyGuid;
  return facts;
}

QCoro::Task<void> MobStepServices::saveCompanyGuid(QString guid) { return SecureStorage::saveCompanyGuid(std::move(guid)); }

void MobStepServices::restartOnSignIn() {
  // The flow screen is handed over with its "step" argument set to "signIn", through replaceAll()
  // and not the open() used for the forgotten password.
  Navigator::instance().replaceAll(ScreenIds::mobileOnboardingFlow, {{QStringLiteral("step"), QStringLiteral("signIn")}});
}

QCoro::Task<std::optional<QString>> MobStepServices::userEmail() { return SecureStorage::getUserEmail(); }

void MobStepServices::copyText(QString text) {
  // A null clipboard makes the copy do nothing, and the caller is not told.
  if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

QCoro::Task<std::optional<QString>> MobStepServices::share(QString text, QString subject) {
  return ShareSheet::instance().share(std::move(text), std::move(subject));
}

namespace {
MobStepServicesPtr& registeredMobSteps() {
  // A static inside the function is created on first use, so registration works even from code
  // that runs during static initialisation.
  static MobStepServicesPtr services;
  return services;
}
}  // namespace

// Steps take the pointer once, in a member initialiser, so a later registration reaches only steps
// created afterwards; an existing step is changed through setServices().
void registerMobileOnboardingSteps(MobStepServicesPtr services) { registeredMobSteps() = std::move(services); }

MobStepServicesPtr registeredMobStepServices() {
  // Registered at start-up with the program's own; a step made before that still gets them.
  if (!registeredMobSteps()) registerMobileOnboardingSteps();
  return registeredMobSteps();
}

// Copies the flow's present visibility once and from then on passes on only its hiding. A flow
// that is shown, hidden and shown again leaves the step hidden until something else shows it.
void followMobFlowShown(ScreenState* step, ScreenState* flow) {
  if (!flow) return;
  step->setShown(flow->isShown());
  // The step is the context object, so Qt drops the connection when the step is destroyed and the
  // lambda never runs on a dead pointer.
  QObject::connect(flow, &ScreenState::shownChanged, step, [step, flow] {
    if (!flow->isShown()) step->setShown(false);
  });
  // Counts the end of the flow as hiding, so tasks still awaiting in the step fail their
  // stillShown() check. The lambda leaves the flow alone, which is already being destroyed.
  QObject::connect(flow, &QObject::destroyed, step, [step] { step->setShown(false); });
}
