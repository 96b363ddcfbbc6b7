#pragma once
// Two periods' profit side by side ("getFinalProfitComparison"), for the comparison, the margins and the
// growth-together pages. Without an earlier period the server chooses one and names it; an available reply
// carries both periods' own profit answers, each for its own dates.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class ProfitComparisonApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalProfitComparison");
  explicit ProfitComparisonApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  QCoro::Task<Json> compare(QString companyGuid, QString fromDate, QString toDate,
                            std::optional<QString> previousFrom = std::nullopt,
                            std::optional<QString> previousTo = std::nullopt) const;
  // FormatError "Profit comparison is for other dates." or "Captured profit period scope differs.".
  static void validate(const Json& reply, const Json& request);

  const CallRoutePtr& route() const { return rpc_; }

 private:
  CallRoutePtr rpc_;
};
