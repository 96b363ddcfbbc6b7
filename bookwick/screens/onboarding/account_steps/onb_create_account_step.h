#pragma once
// The wizard's create-account page: name, company, work e-mail, mobile and a password typed twice. A
// sign-up that goes through keeps the details for the first sign-in, holds the password in memory for
// the sign-in after the e-mail code, and moves on to the code page.
#include "kits/onboarding/onb_field_errors.h"
#include "onb_account_step_services.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

class OnboardingFlowState;

// One password rule as the form shows it; its label is its key.
struct OnbPasswordRuleRow {
  QString label;
  bool met = false;
  QString icon;
  QColor ink;
  bool operator==(const OnbPasswordRuleRow&) const = default;
};

class OnbCreateAccountStepState : public ScreenState {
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
  Q_PROPERTY(QString passwordEye READ passwordEye NOTIFY changed)
  Q_PROPERTY(QString confirmEye READ confirmEye NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(OnbFieldErrors fieldErrors READ fieldErrors NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* passwordRules READ passwordRuleModel CONSTANT)

 public:
  explicit OnbCreateAccountStepState(QObject* parent = nullptr);
  void setServices(OnbAccountStepServicesPtr services) { services_ = std::move(services); }

  Q_INVOKABLE void start(QObject* flow);
  Q_INVOKABLE void submit();
  Q_INVOKABLE void backToSignIn();
  Q_INVOKABLE void togglePasswordHidden();
  Q_INVOKABLE void toggleConfirmHidden();

  QCoro::Task<void> submitFlow();

  QString fullName() const { return fullName_; }
  void setFullName(const QString& v) { setField(fullName_, v); }
  QString companyName() const { return companyName_; }
  void setCompanyName(const QString& v) { setField(companyName_, v); }
  QString email() const { return email_; }
  void setEmail(const QString& v) { setField(email_, v); }
  QString mobile() const { return mobile_; }
  void setMobile(const QString& v) { setField(mobile_, v); }
  QString password() const { return password_; }
  void setPassword(const QString& v) { setField(password_, v); }
  QString confirm() const { return confirm_; }
  void setConfirm(const QString& v) { setField(confirm_, v); }
  bool passwordHidden() const { return passwordHidden_; }
  bool confirmHidden() const { return confirmHidden_; }
  QString passwordEye() const;
  QString confirmEye() const;
  bool busy() const { return busy_; }
  // The message under each refused field, by field: fullName, companyName, email, mobile, password, confirm.
  OnbFieldErrors fieldErrors() const { return OnbFieldErrors::of(fieldErrors_); }
  // The same by field name, only the fields with an error.
  QVariantMap fieldErrorsByField() const { return fieldErrors_; }
  // The rules beside the form, each {label, met, icon, ink} for the password as typed now.
  std::vector<OnbPasswordRuleRow> passwordRules() const;
  KeyedListModel<OnbPasswordRuleRow>* passwordRuleModel() const { return passwordRuleModel_; }

  // The refusal's wording: the provider's message (or the fallback), with the sign-in hint when the
  // account is already there.
  static QString refusalText(const QVariant& message);

 Q_SIGNALS:
  void changed();

 private:
  void setField(QString& field, const QString& v);
  // What is wrong with the field under `key` ("fullName" ... "confirm"), if anything.
  std::optional<QString> fieldProblem(const QString& key) const;
  bool validate();

  OnbAccountStepServicesPtr services_;
  QPointer<OnboardingFlowState> flow_;
  bool started_ = false;
  QString fullName_, companyName_, email_, mobile_, password_, confirm_;
  bool passwordHidden_ = true;
  bool confirmHidden_ = true;
  bool busy_ = false;
  QVariantMap fieldErrors_;
  KeyedListModel<OnbPasswordRuleRow>* passwordRuleModel_;
};
