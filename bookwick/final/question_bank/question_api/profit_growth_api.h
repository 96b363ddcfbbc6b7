#pragma once
// Why profit changed between two periods: "getFinalProfitGrowth" or "getFinalProfitChangeReasons", one
// request and one reply shape, chosen by the name the object holds.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class ProfitGrowthApi {
 public:
  static inline const QString kGrowth = QStringLiteral("getFinalProfitGrowth");
  static inline const QString kChangeReasons = QStringLiteral("getFinalProfitChangeReasons");

  explicit ProfitGrowthApi(QString callName = kGrowth, CallRoutePtr rpc = nullptr)
      : callName_(std::move(callName)), rpc_(std::move(rpc)) {}

  QCoro::Task<Json> load(QString companyGuid, QString fromDate, QString toDate,
                         std::optional<QString> previousFrom = std::nullopt,
                         std::optional<QString> previousTo = std::nullopt) const;
  // FormatError "Profit comparison scope differs" or "Profit comparison is incomplete".
  static void validate(const Json& reply, const Json& request);

  const QString& callName() const { return callName_; }
  const CallRoutePtr& route() const { return rpc_; }

 private:
  QString callName_;
  CallRoutePtr rpc_;
};
