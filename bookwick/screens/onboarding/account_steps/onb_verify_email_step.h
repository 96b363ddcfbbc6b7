#pragma once
// The wizard's code page: the 6-digit code the sign-in provider e-mailed for a new account. A code that
// is accepted sends the person back to the sign-in page, which signs in by itself. Refused codes are
// counted only for the wording; the provider decides how many tries it allows.
#include "onb_account_step_services.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <vector>
#include <qcoro/qcorotask.h>

class OnboardingFlowState;

// One of the six code boxes; its place is its key.
struct OnbCodeBox {
  int slot = 0;
  QString digit;
  QColor fill;
  QColor border;
  double borderWidth = 1;
  bool bar = false;
  bool operator==(const OnbCodeBox&) const = default;
};

class OnbVerifyEmailStepState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString emailShown READ emailShown NOTIFY changed)
  Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
  Q_PROPERTY(bool codeFocused READ codeFocused WRITE setCodeFocused NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool resending READ resending NOTIFY changed)
  Q_PROPERTY(QString infoText READ infoText NOTIFY changed)
  Q_PROPERTY(bool canVerify READ canVerify NOTIFY changed)
  Q_PROPERTY(bool canResend READ canResend NOTIFY changed)
  Q_PROPERTY(QString resendLabel READ resendLabel NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* boxes READ boxModel CONSTANT)

 public:
  explicit OnbVerifyEmailStepState(QObject* parent = nullptr);
  void setServices(OnbAccountStepServicesPtr services) { services_ = std::move(services); }

  Q_INVOKABLE void start(QObject* flow);
  Q_INVOKABLE void verify();
  Q_INVOKABLE void resend();
  Q_INVOKABLE void backToCreateAccount();

  QCoro::Task<void> verifyFlow();
  QCoro::Task<void> resendFlow();

  QString email() const;
  QString emailShown() const;
  QString code() const { return code_; }
  // Digits only, at most six; anything else is refused and the field keeps what it had.
  void setCode(const QString& v);
  bool codeFocused() const { return codeFocused_; }
  void setCodeFocused(bool on);
  bool busy() const { return busy_; }
  bool resending() const { return resending_; }
  QString infoText() const { return infoText_; }
  bool canVerify() const { return !busy_ && code_.size() == 6; }
  bool canResend() const { return !busy_ && !resending_; }
  QString resendLabel() const;
  // The six boxes as they are drawn now.
  std::vector<OnbCodeBox> boxes() const;
  KeyedListModel<OnbCodeBox>* boxModel() const { return boxModel_; }
  int failures() const { return failures_; }

  // The notice after a refused code: the message, then how many tries the wording still counts.
  static QString refusedText(const QString& message, int failures);

 Q_SIGNALS:
  void changed();
  // The view empties nothing itself: it puts the focus back into the code field.
  void focusRequested();

 private:
  OnbAccountStepServicesPtr services_;
  QPointer<OnboardingFlowState> flow_;
  bool started_ = false;
  QString code_;
  bool codeFocused_ = false;
  bool busy_ = false;
  bool resending_ = false;
  QString infoText_;
  int failures_ = 0;
  KeyedListModel<OnbCodeBox>* boxModel_;
};
