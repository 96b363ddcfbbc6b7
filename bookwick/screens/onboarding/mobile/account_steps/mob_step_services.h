#pragma once
// What the phone onboarding's account, workspace, invitation and connector steps call outside themselves.
// The defaults are the program's own; a test registers its own set (over its workspace service, the
// stand-ins, a recording share sheet) before the flow opens.
#include "models/account_model.h"
#include "kits/sign_in/sign_in_services.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class AccountService;
class ScreenState;

// The app state's company list once a workspace is loaded.
struct MobCompanyFacts {
  QStringList guids;
  std::optional<QString> selectedGuid;
};

struct MobStepServices {
  SignInServices signIn;
  std::function<QCoro::Task<QVariantMap>(QString email, QString fullName, QString password, QString phone)> signup;
  std::function<QCoro::Task<QVariantMap>(QString email, QString code)> verifyOtp;
  std::function<QCoro::Task<void>(QString email, QString fullName, QString phone, QString company)> rememberSignup;
  std::function<QCoro::Task<void>(QString email)> savePendingProfile;
  std::function<QCoro::Task<bool>(QString email)> onboardingComplete;
  // Set-up marked complete for `email`, then, while `screen` is shown, the workspace picker alone.
  std::function<QCoro::Task<void>(ScreenState* screen, std::vector<AccountMembership> accounts, QString email)>
      openWorkspacePicker;
  std::function<void(QString email)> openForgotPassword;

  std::function<QCoro::Task<std::vector<AccountMembership>>()> listInvitations;
  std::function<QCoro::Task<std::optional<AccountMembership>>(QString accountId)> acceptInvitation;
  std::function<QCoro::Task<void>(QString accountId)> declineInvitation;
  std::function<QCoro::Task<std::optional<AccountMembership>>(QString name)> createAccount;
  std::function<QCoro::Task<void>(AccountMembership membership)> selectAccount;
  std::function<QCoro::Task<std::optional<AccountMember>>(QString email, QString role)> inviteMember;
  // The workspace's companies from the cloud into the app database; false when the cloud has none.
  std::function<QCoro::Task<bool>()> pullCompanies;
  std::function<MobCompanyFacts()> companies;
  std::function<QCoro::Task<void>(QString guid)> saveCompanyGuid;
  // The whole navigation replaced by a new phone flow on its sign-in step.
  std::function<void()> restartOnSignIn;

  std::function<QCoro::Task<std::optional<QString>>()> userEmail;
  std::function<void(QString text)> copyText;
  // None when the sheet was offered; else the system's sentence on why it cannot share.
  std::function<QCoro::Task<std::optional<QString>>(QString text, QString subject)> share;

  static MobStepServices defaults();
  // The workspace calls over `service` (which must outlive the calls); the rest as defaults().
  static MobStepServices over(AccountService& service);
};

// The set the steps take when they are made: the program registers its defaults at start-up; a test
// registers its own.
void registerMobileOnboardingSteps(MobStepServices services = MobStepServices::defaults());
MobStepServices registeredMobStepServices();

// A step is shown while its flow is, and no longer once the flow has left or the step was swapped out.
void followMobFlowShown(ScreenState* step, ScreenState* flow);
