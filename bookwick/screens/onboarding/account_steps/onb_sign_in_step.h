#pragma once
// The wizard's first page: e-mail and password, or on to create an account or to confirm an e-mail not
// yet verified. After a sign-in the session is stored, the profile completed and the workspace settled;
// then the wizard goes on, or the workspace picker or the app takes over. Arriving straight after an
// e-mail code, the step signs in by itself with the password typed moments before.
#include "onb_account_step_services.h"
#include "onb_step_looks.h"
#include "kits/base/screen_state.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <qcoro/qcorotask.h>

class OnboardingFlowState;

class OnbSignInStepState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
  Q_PROPERTY(bool passwordHidden READ passwordHidden NOTIFY changed)
  Q_PROPERTY(bool keepSignedIn READ keepSignedIn NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
  Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
  Q_PROPERTY(bool canVerify READ canVerify NOTIFY changed)
  Q_PROPERTY(QString verifiedNotice READ verifiedNotice NOTIFY changed)
  Q_PROPERTY(bool autoSigningIn READ autoSigningIn NOTIFY changed)
  Q_PROPERTY(OnbCheckBoxLook keepBox READ keepBox NOTIFY changed)
  Q_PROPERTY(QString eyeIcon READ eyeIcon NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* features READ featureModel CONSTANT)

 public:
  explicit OnbSignInStepState(QObject* parent = nullptr);
  void setServices(OnbAccountStepServicesPtr services) { services_ = std::move(services); }

  // The view calls this once with the wizard's state.
  Q_INVOKABLE void start(QObject* flow);
  Q_INVOKABLE void signIn();
  Q_INVOKABLE void togglePasswordHidden();
  Q_INVOKABLE void toggleKeepSignedIn();
  Q_INVOKABLE void forgotPassword();
  Q_INVOKABLE void openSignup();
  Q_INVOKABLE void openVerification();

  // The flows, public so a test awaits them.
  QCoro::Task<void> prefill();
  QCoro::Task<void> signInFlow();

  QString email() const { return email_; }
  void setEmail(const QString& v);
  QString password() const { return password_; }
  void setPassword(const QString& v);
  bool passwordHidden() const { return passwordHidden_; }
  bool keepSignedIn() const { return keepSignedIn_; }
  bool busy() const { return busy_; }
  QString emailError() const { return emailError_; }
  QString passwordError() const { return passwordError_; }
  bool canVerify() const { return unverifiedEmail_.has_value(); }
  QString verifiedNotice() const;
  bool autoSigningIn() const { return autoSigningIn_; }
  OnbCheckBoxLook keepBox() const;
  QString eyeIcon() const;
  // What the connector does, beside the form.
  static std::vector<OnbSideFeatureRow> features();
  KeyedListModel<OnbSideFeatureRow>* featureModel() const { return features_; }
  // How many sign-ins the step started by itself (a test waits for the one after the first frame).
  int autoSignIns() const { return autoSignIns_; }

  // The form's own rules: none when the text passes.
  static std::optional<QString> emailRule(const QString& text);
  static std::optional<QString> passwordRule(const QString& text);

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<void> autoSignIn();
  QCoro::Task<void> pickAccountThenContinue(QString email);
  bool validate();
  void setBusy(bool on);
  void fail(const QString& text, std::optional<QString> unverified = std::nullopt);
  // Once a sign-in has ended for good, no state or field keeps its password.
  void forgetPassword();

  OnbAccountStepServicesPtr services_;
  QPointer<OnboardingFlowState> flow_;
  bool started_ = false;
  QString email_;
  QString password_;
  bool passwordHidden_ = true;
  bool keepSignedIn_ = true;
  bool busy_ = false;
  QString emailError_;
  QString passwordError_;
  std::optional<QString> unverifiedEmail_;
  bool autoSigningIn_ = false;
  int autoSignIns_ = 0;
  KeyedListModel<OnbSideFeatureRow>* features_;
};
