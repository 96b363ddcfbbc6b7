#pragma once
// The month-by-month profit read ("getFinalMonthlyProfit"). A reply in any state must name the company and
// dates asked; an "available" or "partial" one carries its months, chart and information, and every month
// its own profit answer for exactly that month's days.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

class MonthlyProfitApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalMonthlyProfit");
  explicit MonthlyProfitApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  QCoro::Task<Json> load(QString companyGuid, QString fromDate, QString toDate) const;
  // FormatError "Monthly profit scope differs", "Monthly profit is incomplete" or "Monthly detail scope differs".
  static void validate(const Json& reply, const Json& request);
  // "available" or "partial": the months can be shown.
  static bool answered(const Json& reply);

  const CallRoutePtr& route() const { return rpc_; }

 private:
  CallRoutePtr rpc_;
};
