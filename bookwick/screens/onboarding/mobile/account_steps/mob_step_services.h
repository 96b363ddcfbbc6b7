#pragma once
// What the phone onboarding's account, workspace, invitation and connector steps call outside themselves.
// Each member's own body is the program's own; a test registers its own set (over its workspace service,
// the stand-ins, a recording share sheet, deriving what it scripts) before the flow opens.
#include "models/account_model.h"
#include "kits/sign_in/sign_in_services.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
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

class MobStepServices {
 public:
  // Over the process's shared workspace service.
  MobStepServices();
  // The workspace calls over `service` (which must outlive the calls).
  explicit MobStepServices(AccountService& service);
  virtual ~MobStepServices() = default;
  MobStepServices(const MobStepServices&) = delete;
  MobStepServices& operator=(const MobStepServices&) = delete;

  virtual QCoro::Task<QVariantMap> signup(QString email, QString fullName, QString password, QString phone);
  virtual QCoro::Task<QVariantMap> verifyOtp(QString email, QString code);
  virtual QCoro::Task<void> rememberSignup(QString email, QString fullName, QString phone, QString company);
  virtual QCoro::Task<void> savePendingProfile(QString email);
  virtual QCoro::Task<bool> onboardingComplete(QString email);
  // Set-up marked complete for `email`, then, while `screen` is shown, the workspace picker alone.
  virtual QCoro::Task<void> openWorkspacePicker(ScreenState* screen, std::vector<AccountMembership> accounts,
                                                QString email);
  virtual void openForgotPassword(QString email);

  virtual QCoro::Task<std::vector<AccountMembership>> listInvitations();
  virtual QCoro::Task<std::optional<AccountMembership>> acceptInvitation(QString accountId);
  virtual QCoro::Task<void> declineInvitation(QString accountId);
  virtual QCoro::Task<std::optional<AccountMembership>> createAccount(QString name);
  virtual QCoro::Task<void> selectAccount(AccountMembership membership);
  virtual QCoro::Task<std::optional<AccountMember>> inviteMember(QString email, QString role);
  // The workspace's companies from the cloud into the app database; false when the cloud has none.
  virtual QCoro::Task<bool> pullCompanies();
  virtual MobCompanyFacts companies();
  virtual QCoro::Task<void> saveCompanyGuid(QString guid);
  // The whole navigation replaced by a new phone flow on its sign-in step.
  virtual void restartOnSignIn();

  virtual QCoro::Task<std::optional<QString>> userEmail();
  virtual void copyText(QString text);
  // None when the sheet was offered; else the system's sentence on why it cannot share.
  virtual QCoro::Task<std::optional<QString>> share(QString text, QString subject);

  SignInServicesPtr signIn;

 private:
  AccountService& service_;
};

using MobStepServicesPtr = std::shared_ptr<MobStepServices>;

// The set the steps take when they are made: the program registers its own at start-up; a test registers
// its own.
void registerMobileOnboardingSteps(MobStepServicesPtr services = std::make_shared<MobStepServices>());
MobStepServicesPtr registeredMobStepServices();

// A step is shown while its flow is, and no longer once the flow has left or the step was swapped out.
void followMobFlowShown(ScreenState* step, ScreenState* flow);
