#pragma once
// The code screen: confirms a new account's e-mail with the six-digit code the user pool sent, or asks for
// a new one. Two wrong codes count down to the tips; the third shows them in a dialog that can send a
// fresh code. After success it leaves a fresh login screen alone (which signs in with a held sign-up
// password), or, opened from the profile, closes with true.
#include "screens/auth/auth_code_input.h"
#include "kits/sign_in/sign_in_services.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <qcoro/qcorotask.h>

class OtpVerificationScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(AuthCodeInput* code READ code CONSTANT)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
  Q_PROPERTY(bool verifying READ verifying NOTIFY changed)
  Q_PROPERTY(bool sending READ sending NOTIFY changed)
  Q_PROPERTY(QString resendLabel READ resendLabel NOTIFY changed)
  Q_PROPERTY(QStringList tips READ tips CONSTANT)

 public:
  explicit OtpVerificationScreenState(QObject* parent = nullptr);
  void setServices(SignInServicesPtr services) { services_ = std::move(services); }
  // How the screen closes with true when opened from the profile (the navigator's pop by default).
  void setClose(std::function<void(QVariant)> close) { close_ = std::move(close); }

  // `returnToLogin`: after success a fresh login screen replaces every page; else the screen closes with true.
  Q_INVOKABLE void start(const QString& email, bool returnToLogin);
  // "Verify email".
  Q_INVOKABLE void verify();
  // "Resend code": nothing while a new code is being asked for.
  Q_INVOKABLE void resend();

  QCoro::Task<void> verifyFlow();
  QCoro::Task<void> resendFlow();

  AuthCodeInput* code() const { return code_; }
  QString email() const { return email_; }
  QString subtitle() const;
  bool verifying() const { return verifying_; }
  bool sending() const { return sending_; }
  QString resendLabel() const;
  QStringList tips() const;
  int failedAttempts() const { return wrongCodes_; }

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<void> showHint();
  void setVerifying(bool on);

  SignInServicesPtr services_ = std::make_shared<SignInServices>();
  std::function<void(QVariant)> close_;
  AuthCodeInput* code_;
  QString email_;
  bool returnToLogin_ = true;
  bool started_ = false;
  bool verifying_ = false;
  bool sending_ = false;
  int wrongCodes_ = 0;  // wrong codes entered since the last fresh one: a flow's count, no read's
};
