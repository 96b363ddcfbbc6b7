#pragma once
// What the wizard's account and workspace steps call outside themselves: the sign-in calls the login
// screen uses, and the sign-up, code and workspace calls. Each member's own body is the program's own; a
// test registers its own set (over its workspace service and the stand-ins, deriving what it scripts)
// before the wizard opens.
#include "models/account_model.h"
#include "kits/sign_in/sign_in_services.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class AccountService;
class ScreenState;

class OnbAccountStepServices {
 public:
  // Over the process's shared workspace service.
  OnbAccountStepServices();
  // The workspace calls over `service` (which must outlive the calls).
  explicit OnbAccountStepServices(AccountService& service);
  virtual ~OnbAccountStepServices() = default;
  OnbAccountStepServices(const OnbAccountStepServices&) = delete;
  OnbAccountStepServices& operator=(const OnbAccountStepServices&) = delete;

  virtual QCoro::Task<QVariantMap> signup(QString email, QString fullName, QString password, QString phone);
  virtual QCoro::Task<QVariantMap> verifyOtp(QString email, QString code);
  virtual QCoro::Task<std::vector<AccountMembership>> listInvitations();
  virtual QCoro::Task<std::optional<AccountMembership>> acceptInvitation(QString accountId);
  virtual QCoro::Task<void> declineInvitation(QString accountId);
  virtual QCoro::Task<std::optional<AccountMembership>> createAccount(QString name);
  virtual QCoro::Task<void> selectAccount(AccountMembership membership);
  // Set-up marked complete for `email`, then, while `screen` is shown, the workspace picker alone.
  virtual QCoro::Task<void> openWorkspacePicker(ScreenState* screen, std::vector<AccountMembership> accounts,
                                                QString email);

  SignInServicesPtr signIn;

 private:
  AccountService& service_;
};

using OnbAccountStepServicesPtr = std::shared_ptr<OnbAccountStepServices>;

// The set the steps take when they are made: the program registers its own at start-up; a test registers
// its own.
void registerOnboardingSteps(OnbAccountStepServicesPtr services = std::make_shared<OnbAccountStepServices>());
OnbAccountStepServicesPtr registeredOnboardingStepServices();

// A step is shown while its wizard is: once the wizard's page leaves, the step's late replies are dropped.
void followFlowShown(ScreenState* step, ScreenState* flow);
