#pragma once
// The phone onboarding's account steps: sign-in (filled in from what the flow or the device remembers, and
// run by itself right after an e-mail code), account creation, the e-mail code, and the Google and Apple
// way in that both the sign-in and the create-account steps offer. After any sign-in the session is
// stored, the profile completed and the workspaces loaded; then the flow goes on, or the app or the
// workspace picker takes over.
#include "kits/onboarding/onb_field_errors.h"
#include "mob_step_services.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class MobileOnboardingFlowState;

// After a sign-in: loads the workspaces (selecting the first when none is), pulls the companies and lands
// the person: the workspace step or the app for a set-up sign-in, else the app or the workspace picker.
// Answers the sentence to show when something failed.
QCoro::Task<std::optional<QString>> mobAfterSignedIn(ScreenState* screen, MobileOnboardingFlowState* flow,
                                                     QString email, bool forSetup, MobStepServicesPtr services);
// After a Google or Apple sign-in answered success: stores its session, completes the profile, then as
// mobAfterSignedIn.
QCoro::Task<std::optional<QString>> mobAfterFederatedSignIn(ScreenState* screen, MobileOnboardingFlowState* flow,
                                                            QVariantMap result, QString provider, bool forSetup,
                                                            MobStepServicesPtr services);

// What the sign-in and create-account steps share: the flow, the error notice and the Google and Apple
// sign-in, which keeps the rest of the step disabled while it runs.
class MobAuthStepState : public ScreenState {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool blocked READ blocked NOTIFY changed)
  Q_PROPERTY(QString provider READ provider NOTIFY changed)

 public:
  explicit MobAuthStepState(QObject* parent = nullptr) : ScreenState(parent) {}
  void setServices(MobStepServicesPtr services) { services_ = std::move(services); }

  Q_INVOKABLE void back();
  Q_INVOKABLE void social(const QString& provider);
  QCoro::Task<void> socialFlow(QString provider);

  QString error() const { return error_; }
  bool busy() const { return busy_; }
  bool blocked() const { return busy_ || !provider_.isEmpty(); }
  QString provider() const { return provider_; }

 Q_SIGNALS:
  void changed();

 protected:
  void attach(QObject* flow);
  virtual bool socialForSetup() const = 0;
  virtual void showError(const std::optional<QString>& text);

  MobStepServicesPtr services_ = registeredMobStepServices();
  QPointer<MobileOnboardingFlowState> flow_;
  QString error_;
  bool busy_ = false;
  QString provider_;
};

class MobSignInStepState : public MobAuthStepState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
  Q_PROPERTY(bool obscure READ obscure NOTIFY changed)
  Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
  Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
  Q_PROPERTY(QString verifiedNotice READ verifiedNotice NOTIFY changed)
  Q_PROPERTY(bool canVerify READ canVerify NOTIFY changed)

 public:
  explicit MobSignInStepState(QObject* parent = nullptr) : MobAuthStepState(parent) {}

  Q_INVOKABLE void start(QObject* flow);
  Q_INVOKABLE void signIn();
  Q_INVOKABLE void toggleObscure();
  Q_INVOKABLE void verifyNow();
  Q_INVOKABLE void forgotPassword();
  Q_INVOKABLE void createOne();

  QCoro::Task<void> prefill();
  QCoro::Task<void> signInFlow();
  QCoro::Task<void> autoSignIn();

  QString email() const { return email_; }
  void setEmail(const QString& text);
  QString password() const { return password_; }
  void setPassword(const QString& text);
  bool obscure() const { return obscure_; }
  QString emailError() const { return emailError_; }
  QString passwordError() const { return passwordError_; }
  // The just-verified notice ("" when the flow did not just verify an e-mail).
  QString verifiedNotice() const;
  bool canVerify() const { return unverifiedEmail_.has_value(); }
  bool autoSigningIn() const { return autoSigningIn_; }
  int autoSignIns() const { return autoSignIns_; }

 protected:
  bool socialForSetup() const override { return false; }
  void showError(const std::optional<QString>& text) override;

 private:
  bool validate();
  // Once a sign-in has ended for good, no state or field keeps its password.
  void forgetPassword();

  QString email_;
  QString password_;
  bool obscure_ = true;
  QString emailError_;
  QString passwordError_;
  std::optional<QString> unverifiedEmail_;
  bool autoSigningIn_ = false;
  int autoSignIns_ = 0;
};

// One password rule as the form shows it; its label is its key.
struct MobPasswordRuleRow {
  QString label;
  bool passed = false;
  QColor fill;
  QColor ink;
  QString icon;
  bool operator==(const MobPasswordRuleRow&) const = default;
};

class MobCreateAccountStepState : public MobAuthStepState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString fullName READ fullName WRITE setFullName NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName WRITE setCompanyName NOTIFY changed)
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
  Q_PROPERTY(QString mobile READ mobile WRITE setMobile NOTIFY changed)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
  Q_PROPERTY(QString confirm READ confirm WRITE setConfirm NOTIFY changed)
  Q_PROPERTY(bool passwordHidden READ passwordHidden NOTIFY changed)
  Q_PROPERTY(bool confirmHidden READ confirmHidden NOTIFY changed)
  Q_PROPERTY(OnbFieldErrors fieldErrors READ fieldErrors NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rules READ rulesModel CONSTANT)

 public:
  explicit MobCreateAccountStepState(QObject* parent = nullptr);

  Q_INVOKABLE void start(QObject* flow);
  Q_INVOKABLE void submit();
  Q_INVOKABLE void togglePasswordHidden();
  Q_INVOKABLE void toggleConfirmHidden();
  Q_INVOKABLE void signInInstead();

  QCoro::Task<void> submitFlow();

  QString fullName() const { return fullName_; }
  void setFullName(const QString& t) { set(fullName_, t); }
  QString companyName() const { return companyName_; }
  void setCompanyName(const QString& t) { set(companyName_, t); }
  QString email() const { return email_; }
  void setEmail(const QString& t) { set(email_, t); }
  QString mobile() const { return mobile_; }
  void setMobile(const QString& t) { set(mobile_, t); }
  QString password() const { return password_; }
  void setPassword(const QString& t) { set(password_, t); }
  QString confirm() const { return confirm_; }
  void setConfirm(const QString& t) { set(confirm_, t); }
  bool passwordHidden() const { return passwordHidden_; }
  bool confirmHidden() const { return confirmHidden_; }
  // Field name -> the validator's sentence, for the fields that failed the last submit.
  OnbFieldErrors fieldErrors() const { return OnbFieldErrors::of(fieldErrors_); }
  // The same by field name, only the fields with an error.
  QVariantMap fieldErrorsByField() const { return fieldErrors_; }
  // {label, passed, fill, ink, icon} per password rule, on the password as typed.
  std::vector<MobPasswordRuleRow> rules() const;
  KeyedListModel<MobPasswordRuleRow>* rulesModel() const { return rulesModel_; }

 protected:
  bool socialForSetup() const override { return true; }

 private:
  void set(QString& field, const QString& text);
  bool validate();

  QString fullName_;
  QString companyName_;
  QString email_;
  QString mobile_;
  QString password_;
  QString confirm_;
  bool passwordHidden_ = true;
  bool confirmHidden_ = true;
  QVariantMap fieldErrors_;
  KeyedListModel<MobPasswordRuleRow>* rulesModel_ = nullptr;
};

class MobVerifyEmailStepState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
  Q_PROPERTY(QString emailShown READ emailShown NOTIFY changed)
  Q_PROPERTY(bool verifying READ verifying NOTIFY changed)
  Q_PROPERTY(bool resending READ resending NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(QString info READ info NOTIFY changed)
  Q_PROPERTY(QString resendLabel READ resendLabel NOTIFY changed)

 public:
  explicit MobVerifyEmailStepState(QObject* parent = nullptr) : ScreenState(parent) {}
  void setServices(MobStepServicesPtr services) { services_ = std::move(services); }

  Q_INVOKABLE void start(QObject* flow);
  Q_INVOKABLE void back();
  Q_INVOKABLE void verify();
  Q_INVOKABLE void resend();

  QCoro::Task<void> verifyFlow();
  QCoro::Task<void> resendFlow();

  QString code() const { return code_; }
  // Keeps the digits of `text`, at most six; six digits are checked at once unless a check runs.
  void setCode(const QString& text);
  QString emailShown() const;
  bool verifying() const { return verifying_; }
  bool resending() const { return resending_; }
  QString error() const { return error_; }
  QString info() const { return info_; }
  QString resendLabel() const;
  int failedAttempts() const { return wrongCodes_; }

 Q_SIGNALS:
  void changed();
  // The view puts the focus back on the code field.
  void focusCode();

 private:
  QString flowEmail() const;

  MobStepServicesPtr services_ = registeredMobStepServices();
  QPointer<MobileOnboardingFlowState> flow_;
  QString code_;
  bool verifying_ = false;
  bool resending_ = false;
  QString error_;
  QString info_;
  int wrongCodes_ = 0;  // wrong codes since the last fresh one: a flow's count, no read's
};
