/*
 * Keeps the current step and a stack of the steps behind it as plain ints. start() has to come
 * first, because it shows the screen and the moves do nothing while it is hidden. After that
 * goTo() pushes and back() pops, and each announces stepChanged, which canGoBack relies on as
 * well.
 */
#include "onb_flow_base.h"

#include "core/async.h"

#include <QPointer>

OnbFlowBase::OnbFlowBase(QObject* parent, Steps steps) : ScreenState(parent), steps_(steps) {}

void OnbFlowBase::start(int step) {
  step_ = step;
  history_.clear();
  setShown(true);
  Q_EMIT stepChanged();
}

void OnbFlowBase::goTo(int step) {
  if (!isShown() || step < 0 || step > steps_.last) return;
  history_.push_back(step_);
  step_ = step;
  Q_EMIT stepChanged();
}

void OnbFlowBase::goToPastAccountSteps(int step) {
  if (!isShown() || step < 0 || step > steps_.last) return;
  // The step being left is not pushed either. In the desktop wizard, with history 0, 1 and step 2
  // shown, moving to 3 leaves just 0, so back() shows 0.
  std::erase_if(history_,
                [this, step](int v) { return v == steps_.createAccount || v == steps_.verifyEmail || v == step; });
  step_ = step;
  Q_EMIT stepChanged();
}

void OnbFlowBase::back() {
  if (!isShown() || history_.empty()) return;
  step_ = history_.back();
  history_.pop_back();
  Q_EMIT stepChanged();
}

void OnbFlowBase::finish() { launchAndLog(finishFlow(), QStringLiteral("[ONBOARDING] ")); }

QCoro::Task<void> OnbFlowBase::finishFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto marking = me->markComplete();
  co_await std::move(marking);
  if (!ScreenState::stillShown(self)) co_return;
  me->openShell();
}

void OnbFlowBase::setEmail(std::optional<QString> email) {
  if (email == email_) return;
  email_ = std::move(email);
  Q_EMIT fieldsChanged();
}

void OnbFlowBase::setJustVerified(bool on) {
  if (on == justVerified_) return;
  justVerified_ = on;
  Q_EMIT fieldsChanged();
}
