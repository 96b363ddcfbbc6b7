#pragma once
// The running-expenses answer of two periods ("getFinalProfitExpenses"): the reply names the earlier period
// it compared whether or not one was sent, and echoes exactly the one that was.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class ProfitExpensesApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalProfitExpenses");
  explicit ProfitExpensesApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  QCoro::Task<Json> load(QString companyGuid, QString fromDate, std::optional<QString> previousFrom,
                         std::optional<QString> previousTo, QString toDate) const;
  // FormatError "Expense period scope differs" or "Expense answer is incomplete".
  static void validate(const Json& reply, const Json& request);

  const CallRoutePtr& route() const { return rpc_; }

 private:
  CallRoutePtr rpc_;
};
