#pragma once
// The forgot-password screen: the registered e-mail is sent a reset code, then the reset screen takes
// this screen's place.
#include "kits/sign_in/sign_in_services.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <qcoro/qcorotask.h>

class ForgotPasswordScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
  Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)

 public:
  explicit ForgotPasswordScreenState(QObject* parent = nullptr);
  void setServices(SignInServicesPtr services) { services_ = std::move(services); }

  // `email`: one to fill in ("" for none), shown trimmed and in lower case.
  Q_INVOKABLE void start(const QString& email = {});
  // "Send reset code" and the field's submit key: nothing while a request runs.
  Q_INVOKABLE void submit();
  QCoro::Task<void> sendFlow();

  QString email() const { return email_; }
  void setEmail(const QString& v);
  QString emailError() const { return emailError_; }
  bool busy() const { return busy_; }

 Q_SIGNALS:
  void changed();

 private:
  SignInServicesPtr services_ = std::make_shared<SignInServices>();
  bool started_ = false;
  QString email_;
  QString emailError_;
  bool busy_ = false;
};
