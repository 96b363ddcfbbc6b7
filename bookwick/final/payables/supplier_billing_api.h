#pragma once
// What suppliers billed us in a period ("getFinalSupplierBilling"): bills and bookings with their tax, the
// returns, the net, by supplier or, for one supplier, with the entries behind them. The reply is checked
// whole against the request and handed back unchanged; nothing is kept between calls.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace supplier_billing {

inline const QString kCallName = QStringLiteral("getFinalSupplierBilling");
inline const QString kQuestionId = QStringLiteral("supplier.billing");

struct Request {
  QString companyGuid, fromYmd, toYmd;
  std::optional<QString> ledgerGuid;  // none: every supplier
};
Json request(const Request& r);
// Throws FormatError with the sentence of the first check that fails.
void check(const Json& reply, const Request& r);

}  // namespace supplier_billing

class SupplierBillingApi {
 public:
  // Without a route the cloud client carries the call.
  explicit SupplierBillingApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  QCoro::Task<Json> load(QString companyGuid, QString fromYmd, std::optional<QString> ledgerGuid, QString toYmd) const;

 private:
  CallRoutePtr rpc_;
};
