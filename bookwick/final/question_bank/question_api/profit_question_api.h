#pragma once
// The profit statement read ("getFinalProfit"): one company and one period. A reply in any state must name
// the company and the dates asked, so another company's or period's reason is never shown; an available
// answer must also carry its figures and ledger lists. An answer in another state (no answer for these
// dates) is handed on for the screen to show its reason.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

class ProfitQuestionApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalProfit");

  // Without a route the cloud client carries the call.
  explicit ProfitQuestionApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  // Dates as yyyyMMdd.
  QCoro::Task<Json> load(QString companyGuid, QString fromDate, QString toDate) const;

  static Json request(const QString& companyGuid, const QString& fromDate, const QString& toDate);
  // FormatError "Profit answer is for other dates.", "Profit answer is for another company." or "Profit
  // answer is incomplete.".
  static void validate(const Json& reply, const Json& request);

  const CallRoutePtr& route() const { return rpc_; }

 private:
  CallRoutePtr rpc_;
};
