#pragma once
// The login screen: e-mail and password, or the browser with Google or Apple; a remembered profile shows
// as a card instead of the e-mail field. After a sign-in the session and remembered profile are saved,
// the profile is completed, the workspaces loaded, and the picker or the app shell replaces every page.
#include "kits/sign_in/sign_in_services.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <QVariantMap>
#include <optional>
#include <qcoro/qcorotask.h>

class LoginScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasRemembered READ hasRemembered NOTIFY profileChanged)
  Q_PROPERTY(QString rememberedName READ rememberedName NOTIFY profileChanged)
  Q_PROPERTY(QString rememberedEmail READ rememberedEmail NOTIFY profileChanged)
  Q_PROPERTY(QString avatarLetter READ avatarLetter NOTIFY profileChanged)
  Q_PROPERTY(QString badge READ badge NOTIFY profileChanged)
  Q_PROPERTY(QString badgeLabel READ badgeLabel NOTIFY profileChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY profileChanged)
  Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY profileChanged)
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
  Q_PROPERTY(bool passwordHidden READ passwordHidden NOTIFY fieldsChanged)
  Q_PROPERTY(bool passwordBusy READ passwordBusy NOTIFY busyChanged)
  Q_PROPERTY(bool browserBusy READ browserBusy NOTIFY busyChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  Q_PROPERTY(QString emailError READ emailError NOTIFY fieldsChanged)
  Q_PROPERTY(QString passwordError READ passwordError NOTIFY fieldsChanged)

 public:
  explicit LoginScreenState(QObject* parent = nullptr);
  void setServices(SignInServicesPtr services) { services_ = std::move(services); }

  // `email`: one to prefill ("" for none); `afterVerification`: opened right after an e-mail code was
  // verified (set-up is then not marked complete before the shell opens).
  Q_INVOKABLE void start(const QString& email = {}, bool afterVerification = false);
  Q_INVOKABLE void signIn();
  Q_INVOKABLE void signInWithGoogle();
  Q_INVOKABLE void signInWithApple();
  Q_INVOKABLE void togglePasswordHidden();
  Q_INVOKABLE void forgotPassword();
  Q_INVOKABLE void openSignup();
  Q_INVOKABLE void switchAccount();

  // The flows, public so a test awaits them.
  QCoro::Task<void> loadRememberedProfile();
  QCoro::Task<void> passwordSignIn();
  QCoro::Task<void> browserSignIn(QString provider);
  QCoro::Task<void> signupFlow();
  QCoro::Task<void> switchAccountFlow();

  bool hasRemembered() const { return remembered_.has_value(); }
  QString rememberedName() const;
  QString rememberedEmail() const;
  QString avatarLetter() const;
  QString badge() const;
  QString badgeLabel() const;
  QString subtitle() const;
  QString primaryLabel() const;
  QString email() const { return email_; }
  void setEmail(const QString& v);
  QString password() const { return password_; }
  void setPassword(const QString& v);
  bool passwordHidden() const { return passwordHidden_; }
  bool passwordBusy() const { return passwordBusy_; }
  bool browserBusy() const { return browserBusy_; }
  bool busy() const { return passwordBusy_ || browserBusy_; }
  QString emailError() const { return emailError_; }
  QString passwordError() const { return passwordError_; }
  // The password sign-in started by a held sign-up password (for tests: it starts after the first frame).
  int autoSignIns() const { return autoSignIns_; }

 Q_SIGNALS:
  void changed();
  // The remembered profile and the texts it sets.
  void profileChanged();
  // The fields and their messages.
  void fieldsChanged();
  // A sign-in running.
  void busyChanged();
  // The view moves the focus to the password field.
  void passwordFocusRequested();

 private:
  QCoro::Task<void> federatedStep(QVariantMap result, QString provider);
  QCoro::Task<void> verifyNow(bool replaceEverything, QString password);
  QCoro::Task<void> continueAfterSignIn();
  // Awaits the profile's completion after a sign-in: when it says stop, signs out again and forgets the
  // password; else, while shown, continues as after any sign-in.
  QCoro::Task<void> continueOnceCompleted(QCoro::Task<bool> completing);
  bool validate();
  // Once a sign-in has ended (or the user was signed out), no state or field keeps its password.
  void forgetPassword();
  void setPasswordBusy(bool on);
  void setBrowserBusy(bool on);

  SignInServicesPtr services_ = std::make_shared<SignInServices>();
  std::optional<QVariantMap> remembered_;
  QString givenEmail_;
  bool afterVerification_ = false;
  bool started_ = false;
  QString email_;
  QString password_;
  bool passwordHidden_ = true;
  bool passwordBusy_ = false;
  bool browserBusy_ = false;
  QString emailError_;
  QString passwordError_;
  int autoSignIns_ = 0;
  NotifyGroups groups_{&LoginScreenState::profileChanged, &LoginScreenState::fieldsChanged,
                       &LoginScreenState::busyChanged};
};
