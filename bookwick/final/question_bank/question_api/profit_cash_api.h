#pragma once
// Profit against the change in cash and bank ("getFinalProfitCash") and one ledger's supporting entries
// under it ("getFinalProfitCashDrill", chosen by a ledger GUID). Every drill sends back the answer's
// fingerprint and accepts only a reply that echoes it, so entries of other evidence are never shown.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

// Each key is sent only when given (not empty).
struct ProfitCashDrill {
  QString componentId{}, fingerprint{}, ledgerGuid{}, voucherGuid{};
};

class ProfitCashApi {
 public:
  using Drill = ProfitCashDrill;
  static inline const QString kCallName = QStringLiteral("getFinalProfitCash");
  static inline const QString kDrillName = QStringLiteral("getFinalProfitCashDrill");

  explicit ProfitCashApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  QCoro::Task<Json> load(QString companyGuid, QString fromDate, QString toDate, Drill drill = {}) const;
  static Json request(const QString& companyGuid, const QString& fromDate, const QString& toDate, const Drill& drill);
  // FormatError "Answer scope changed", "Supporting entries changed" (a drill) or "Incomplete answer".
  static void validate(const Json& reply, const Json& request);

  const CallRoutePtr& route() const { return rpc_; }

 private:
  CallRoutePtr rpc_;
};
