#pragma once
// What the wizard's account and workspace steps call outside themselves: the sign-in calls the login
// screen uses, and the sign-up, code and workspace calls. The defaults are the program's own; a test
// registers its own set (over its workspace service and the stand-ins) before the wizard opens.
#include "models/account_model.h"
#include "kits/sign_in/sign_in_services.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class AccountService;
class ScreenState;

struct OnbAccountStepServices {
  SignInServices signIn;
  std::function<QCoro::Task<QVariantMap>(QString email, QString fullName, QString password, QString phone)> signup;
  std::function<QCoro::Task<QVariantMap>(QString email, QString code)> verifyOtp;
  std::function<QCoro::Task<std::vector<AccountMembership>>()> listInvitations;
  std::function<QCoro::Task<std::optional<AccountMembership>>(QString accountId)> acceptInvitation;
  std::function<QCoro::Task<void>(QString accountId)> declineInvitation;
  std::function<QCoro::Task<std::optional<AccountMembership>>(QString name)> createAccount;
  std::function<QCoro::Task<void>(AccountMembership membership)> selectAccount;
  // Set-up marked complete for `email`, then, while `screen` is shown, the workspace picker alone.
  std::function<QCoro::Task<void>(ScreenState* screen, std::vector<AccountMembership> accounts, QString email)>
      openWorkspacePicker;

  static OnbAccountStepServices defaults();
  // The workspace calls over `service` (which must outlive the calls); the rest as defaults().
  static OnbAccountStepServices over(AccountService& service);
};

// The set the steps take when they are made: the program registers its defaults at start-up; a test
// registers its own.
void registerOnboardingSteps(OnbAccountStepServices services = OnbAccountStepServices::defaults());
OnbAccountStepServices registeredOnboardingStepServices();

// A step is shown while its wizard is: once the wizard's page leaves, the step's late replies are dropped.
void followFlowShown(ScreenState* step, ScreenState* flow);
