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

MobStepServices MobStepServices::over(AccountService& service) {
  MobStepServices s;
  s.signIn = SignInServices::over(service);
  s.signup = [](QString email, QString fullName, QString password, QString phone) {
    return AuthService::signup(std::move(email), std::move(fullName), std::move(password), std::move(phone));
  };
  s.verifyOtp = [](QString email, QString code) { return AuthService::verifyOtp(std::move(email), std::move(code)); };
  s.rememberSignup = [](QString email, QString fullName, QString phone, QString company) {
    return UserProfileService::rememberSignupDetails(std::move(email), std::move(fullName), std::move(phone),
                                                     std::move(company));
  };
  s.savePendingProfile = [](QString email) { return UserProfileService::savePendingAfterSignIn(std::move(email)); };
  s.onboardingComplete = [](QString email) { return OnboardingState::isComplete(std::move(email)); };
  s.openWorkspacePicker = [](ScreenState* screen, std::vector<AccountMembership> accounts, QString email) {
    return openWorkspacePickerAfterSignIn(screen, std::move(accounts), std::move(email));
  };
  s.openForgotPassword = [](QString email) {
    Navigator::instance().open(ScreenIds::forgotPassword, {{QStringLiteral("email"), email}});
  };
  s.listInvitations = [&service] { return service.listInvitations(); };
  s.acceptInvitation = [&service](QString id) { return service.acceptInvitation(std::move(id)); };
  s.declineInvitation = [&service](QString id) { return service.declineInvitation(std::move(id)); };
  s.createAccount = [&service](QString name) { return service.createAccount(std::move(name)); };
  s.selectAccount = [&service](AccountMembership m) { return service.selectAccount(std::move(m)); };
  s.inviteMember = [&service](QString email, QString role) {
    return service.inviteMember(std::move(email), std::move(role));
  };
  s.pullCompanies = [] { return company_selection::pullSelectedWorkspaceCompanies(); };
  s.companies = [] {
    MobCompanyFacts facts;
    for (const AppCompany& c : AppState::companies()) facts.guids << c.companyGuid;
    if (const auto& selected = AppState::selectedCompany()) facts.selectedGuid = selected->companyGuid;
    return facts;
  };
  s.saveCompanyGuid = [](QString guid) { return SecureStorage::saveCompanyGuid(std::move(guid)); };
  s.restartOnSignIn = [] {
    Navigator::instance().replaceAll(ScreenIds::mobileOnboardingFlow, {{QStringLiteral("step"), QStringLiteral("signIn")}});
  };
  s.userEmail = [] { return SecureStorage::getUserEmail(); };
  s.copyText = [](QString text) {
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
  };
  s.share = [](QString text, QString subject) { return ShareSheet::instance().share(std::move(text), std::move(subject)); };
  return s;
}

MobStepServices MobStepServices::defaults() { return over(AccountService::instance()); }

namespace {
std::unique_ptr<MobStepServices>& registered() {
  static std::unique_ptr<MobStepServices> services;
  return services;
}
}  // namespace

void registerMobileOnboardingSteps(MobStepServices services) {
  registered() = std::make_unique<MobStepServices>(std::move(services));
}

MobStepServices registeredMobStepServices() {
  // Registered at start-up with the program's own; a step made before that still gets them.
  if (!registered()) registerMobileOnboardingSteps();
  return *registered();
}

void followMobFlowShown(ScreenState* step, ScreenState* flow) {
  if (!flow) return;
  step->setShown(flow->isShown());
  QObject::connect(flow, &ScreenState::shownChanged, step, [step, flow] {
    if (!flow->isShown()) step->setShown(false);
  });
  QObject::connect(flow, &QObject::destroyed, step, [step] { step->setShown(false); });
}
