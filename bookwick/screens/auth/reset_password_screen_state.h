#pragma once
// The reset-password screen: the e-mailed code and a new password, for the account of the last code
// request; success leaves a fresh login screen alone on the stack. A new code can be asked for while the
// e-mail is known, even while a save runs.
#include "screens/auth/auth_code_input.h"
#include "kits/sign_in/sign_in_services.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <qcoro/qcorotask.h>

class ResetPasswordScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(AuthCodeInput* code READ code CONSTANT)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
  Q_PROPERTY(bool canResend READ canResend NOTIFY changed)
  Q_PROPERTY(QString resendLabel READ resendLabel NOTIFY changed)
  Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY changed)
  Q_PROPERTY(QString confirm READ confirm WRITE setConfirm NOTIFY changed)
  Q_PROPERTY(QString newPasswordError READ newPasswordError NOTIFY changed)
  Q_PROPERTY(QString confirmError READ confirmError NOTIFY changed)
  Q_PROPERTY(bool newPasswordHidden READ newPasswordHidden NOTIFY changed)
  Q_PROPERTY(bool confirmHidden READ confirmHidden NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool sending READ sending NOTIFY changed)

 public:
  explicit ResetPasswordScreenState(QObject* parent = nullptr);
  void setServices(SignInServicesPtr services) { services_ = std::move(services); }

  // `email`: where the code went ("" when not known: no resend link).
  Q_INVOKABLE void start(const QString& email = {});
  // "Save new password".
  Q_INVOKABLE void submit();
  // "Resend code": nothing without an e-mail or while one is being asked for.
  Q_INVOKABLE void resend();
  Q_INVOKABLE void toggleNewPasswordHidden();
  Q_INVOKABLE void toggleConfirmHidden();

  QCoro::Task<void> saveFlow();
  QCoro::Task<void> resendFlow();
  bool validate();

  AuthCodeInput* code() const { return code_; }
  QString subtitle() const;
  bool canResend() const { return !email_.isEmpty(); }
  QString resendLabel() const;
  QString newPassword() const { return newPassword_; }
  void setNewPassword(const QString& v) { set(newPassword_, v); }
  QString confirm() const { return confirm_; }
  void setConfirm(const QString& v) { set(confirm_, v); }
  QString newPasswordError() const { return newPasswordError_; }
  QString confirmError() const { return confirmError_; }
  bool newPasswordHidden() const { return newPasswordHidden_; }
  bool confirmHidden() const { return confirmHidden_; }
  bool busy() const { return busy_; }
  bool sending() const { return sending_; }

 Q_SIGNALS:
  void changed();

 private:
  void set(QString& field, const QString& value);

  SignInServicesPtr services_ = std::make_shared<SignInServices>();
  AuthCodeInput* code_;
  bool started_ = false;
  QString email_;
  QString newPassword_, confirm_;
  QString newPasswordError_, confirmError_;
  bool newPasswordHidden_ = true;
  bool confirmHidden_ = true;
  bool busy_ = false;
  bool sending_ = false;
};
