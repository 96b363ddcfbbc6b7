#include "widgets/dashboard_cards/dashboard_card_state.h"

#include "core/errors.h"
#include "services/api/user_messages.h"

DashboardCardState::DashboardCardState(QObject* parent, const QString& logPrefix, const QString& failureAction)
    : OneSignalScreenState(parent), failureAction_(failureAction) {
  setLogPrefix(logPrefix);
}

void DashboardCardState::retry() {
  ++requests_;
  ScreenState::retry();
}

QString DashboardCardState::failureText(const std::exception& e) {
  lastError_ = ::errorText(e);
  return UserMessages::friendly(&e, failureAction_);
}
