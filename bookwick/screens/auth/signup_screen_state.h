#pragma once
// The sign-up screen: name, company, mobile, work e-mail and password make an account in the user pool,
// then the code screen takes this screen's place (the login screen stays under it). It closes with
// {"social": provider} to have the login screen sign in through the browser, or {"email": e} to sign in
// there; an e-mail that already has an account is offered login or a password reset.
#include "kits/sign_in/sign_in_services.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <qcoro/qcorotask.h>

class SignupScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString fullName READ fullName WRITE setFullName NOTIFY fieldsChanged)
  Q_PROPERTY(QString company READ company WRITE setCompany NOTIFY fieldsChanged)
  Q_PROPERTY(QString mobile READ mobile WRITE setMobile NOTIFY fieldsChanged)
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
  Q_PROPERTY(QString confirm READ confirm WRITE setConfirm NOTIFY fieldsChanged)
  Q_PROPERTY(QString fullNameError READ fullNameError NOTIFY errorsChanged)
  Q_PROPERTY(QString companyError READ companyError NOTIFY errorsChanged)
  Q_PROPERTY(QString mobileError READ mobileError NOTIFY errorsChanged)
  Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
  Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
  Q_PROPERTY(QString confirmError READ confirmError NOTIFY errorsChanged)
  Q_PROPERTY(bool passwordHidden READ passwordHidden NOTIFY formChanged)
  Q_PROPERTY(bool confirmHidden READ confirmHidden NOTIFY formChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY formChanged)

 public:
  explicit SignupScreenState(QObject* parent = nullptr);
  void setServices(SignInServicesPtr services) { services_ = std::move(services); }
  // How the screen closes with its result (the navigator's pop by default; a test records it).
  void setClose(std::function<void(QVariant)> close) { close_ = std::move(close); }

  Q_INVOKABLE void start();
  // "Create account".
  Q_INVOKABLE void submit();
  // "Google" / "Apple": back to the login screen to sign in with that provider.
  Q_INVOKABLE void useProvider(const QString& provider);
  // "Already have an account? Sign in".
  Q_INVOKABLE void goToLogin();
  // The back arrow: closes with nothing.
  Q_INVOKABLE void back();
  Q_INVOKABLE void togglePasswordHidden();
  Q_INVOKABLE void toggleConfirmHidden();

  QCoro::Task<void> signupFlow();

  QString fullName() const { return fullName_; }
  void setFullName(const QString& v) { set(fullName_, v); }
  QString company() const { return company_; }
  void setCompany(const QString& v) { set(company_, v); }
  QString mobile() const { return mobile_; }
  void setMobile(const QString& v) { set(mobile_, v); }
  QString email() const { return email_; }
  void setEmail(const QString& v) { set(email_, v); }
  QString password() const { return password_; }
  void setPassword(const QString& v) { set(password_, v); }
  QString confirm() const { return confirm_; }
  void setConfirm(const QString& v) { set(confirm_, v); }
  QString fullNameError() const { return fullNameError_; }
  QString companyError() const { return companyError_; }
  QString mobileError() const { return mobileError_; }
  QString emailError() const { return emailError_; }
  QString passwordError() const { return passwordError_; }
  QString confirmError() const { return confirmError_; }
  bool passwordHidden() const { return passwordHidden_; }
  bool confirmHidden() const { return confirmHidden_; }
  bool busy() const { return busy_; }
  // Runs every field's check and shows the messages; true when all pass.
  bool validate();

 Q_SIGNALS:
  void changed();
  // What was typed.
  void fieldsChanged();
  // The fields' messages.
  void errorsChanged();
  // The eyes and the account being made.
  void formChanged();

 private:
  void set(QString& field, const QString& value);
  void close(const QVariant& result);
  QCoro::Task<void> existingAccount(QString email);

  SignInServicesPtr services_ = std::make_shared<SignInServices>();
  std::function<void(QVariant)> close_;
  bool closed_ = false;
  QString fullName_, company_, mobile_, email_, password_, confirm_;
  QString fullNameError_, companyError_, mobileError_, emailError_, passwordError_, confirmError_;
  bool passwordHidden_ = true;
  bool confirmHidden_ = true;
  bool busy_ = false;
  NotifyGroups groups_{&SignupScreenState::fieldsChanged, &SignupScreenState::errorsChanged,
                       &SignupScreenState::formChanged};
};
