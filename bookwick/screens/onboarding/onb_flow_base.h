#pragma once
// What the desktop wizard and the phone flow share: the step shown and the history behind it (goTo, back,
// finish), and the e-mail and verified flag the account steps hand on. Each flow keeps its own step enum;
// the base holds a step as its enum's int value.
#include "kits/base/screen_state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// The step a flow's step table (entries with `step` and `key`) names by `key`; none for a key that names no step.
template <typename Entries>
auto onbStepOfKey(const Entries& entries, const QString& key) -> std::optional<decltype(entries.begin()->step)> {
  for (const auto& e : entries) {
    if (key == QLatin1String(e.key)) return e.step;
  }
  return std::nullopt;
}

class OnbFlowBase : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the base of the onboarding flows")
  Q_PROPERTY(int step READ step NOTIFY stepChanged)
  Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY stepChanged)
  Q_PROPERTY(QString email READ emailText NOTIFY fieldsChanged)
  Q_PROPERTY(bool justVerified READ justVerified WRITE setJustVerified NOTIFY fieldsChanged)

 public:
  int step() const { return step_; }
  bool canGoBack() const { return !history_.empty(); }

  // Shows `step`, remembering the one shown (also when it is the same); only while shown.
  Q_INVOKABLE void goTo(int step);
  // Shows `step` once the account is made and its e-mail verified: the sign-up and code steps leave the
  // history (and so does `step` itself), so going back never returns to a code already used.
  void goToPastAccountSteps(int step);
  // Shows the step shown before this one; nothing with an empty history or once the page left.
  Q_INVOKABLE void back();
  // Ends the flow: marks onboarding complete, then, if still shown, only the app shell is left.
  Q_INVOKABLE void finish();
  QCoro::Task<void> finishFlow();

  // What the steps hand on.
  std::optional<QString> email() const { return email_; }
  QString emailText() const { return email_.value_or(QString()); }
  void setEmail(std::optional<QString> email);
  bool justVerified() const { return justVerified_; }
  void setJustVerified(bool on);

 Q_SIGNALS:
  void stepChanged();
  void fieldsChanged();

 protected:
  // The account steps a flow's history drops once they are done, and its last step (its first is 0).
  struct Steps {
    int createAccount;
    int verifyEmail;
    int last;
  };
  OnbFlowBase(QObject* parent, Steps steps);

  // Opens the flow at `step` with an empty history.
  void start(int step);
  // The history as the flow's own enum.
  template <typename Step>
  std::vector<Step> historyAs() const {
    std::vector<Step> steps;
    for (const int v : history_) steps.push_back(static_cast<Step>(v));
    return steps;
  }

  // The flow's outside calls: marking onboarding complete (may throw) and opening its app shell.
  virtual QCoro::Task<void> markComplete() = 0;
  virtual void openShell() = 0;

 private:
  Steps steps_;
  int step_ = 0;
  std::vector<int> history_;
  std::optional<QString> email_;
  bool justVerified_ = false;
};
