#pragma once
// The profit dashboard's one read ("getFinalProfitDashboard"): the period's profit statement, its months, the
// comparison with an earlier period, the largest running expenses, the question listings behind the links
// and the basis note. A reply is handed back unchanged once it names the company, dates and earlier dates
// asked and, when "available", every section and month is of that request.
#include "core/call_route.h"
#include "core/errors.h"
#include "core/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// `monthly.months` of an available reply is not a list.
class ProfitDashboardTypeError : public FormatError {
 public:
  using FormatError::FormatError;
};

class ProfitDashboardApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalProfitDashboard");
  explicit ProfitDashboardApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  // The earlier dates are sent only when given; without them the server chooses and echoes its choice.
  QCoro::Task<Json> load(QString companyGuid, QString fromDate, std::optional<QString> previousFromDate,
                         std::optional<QString> previousToDate, QString toDate) const;

  // FormatError "Profit dashboard scope differs", "Profit dashboard is incomplete", "Profit dashboard section
  // scope differs", "Profit dashboard comparison scope differs" or "Profit dashboard month scope differs";
  // ProfitDashboardTypeError when the months are no list.
  static void validate(const Json& reply, const Json& request);

  const CallRoutePtr& route() const { return rpc_; }

 private:
  CallRoutePtr rpc_;
};
