#pragma once
// What the dashboard's money cards share: the route they read through, the company they read for (no
// company, no read), and what a test reads of them: how many reads were asked and the last failure as it
// was.
#include "core/call_route.h"
#include "kits/base/one_signal_screen_state.h"

#include <QString>
#include <exception>

class DashboardCardState : public OneSignalScreenState {
  Q_OBJECT

 public:
  void setRpc(CallRoutePtr rpc) { rpc_ = std::move(rpc); }
  // Counts the read asked for, then reads again.
  void retry() override;

  // How many reads were asked for (a change of inputs or a retry), whether or not one could start.
  int requests() const { return requests_; }
  QString lastError() const { return lastError_; }

 protected:
  // `failureAction` ends the friendly sentence of a failed read ("load your stock value").
  DashboardCardState(QObject* parent, const QString& logPrefix, const QString& failureAction);

  bool canFetch() const override { return !companyGuid_.isEmpty(); }
  QString failureText(const std::exception& error) override;

  CallRoutePtr rpc_;
  QString companyGuid_;
  int requests_ = 0;

 private:
  QString failureAction_;
  QString lastError_;
};
