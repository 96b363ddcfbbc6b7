#pragma once
// The stock-in-hand figure of one company on one day ("getFinalStockHeadline"), accepted only when it
// answers exactly that request under "stock.headline.v1". Read-only: the reply is returned unchanged.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

class StockHeadlineApi {
 public:
  // Without a route the shared cloud client carries the call.
  explicit StockHeadlineApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  // Throws FormatError "Stock headline scope or value is incomplete" or "Stock statement date is invalid".
  static void validate(const Json& reply, const QString& asOnYmd, const QString& companyGuid);

  QCoro::Task<Json> read(QString asOnYmd, QString companyGuid) const;

 private:
  CallRoutePtr rpc_;
};
