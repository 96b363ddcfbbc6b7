#pragma once
// Which suppliers to pay first on a day ("getFinalSupplierPaymentPriority"): each supplier's balance split by
// the timing of his bills, the same list cut into three timing bands, and the side groups (old balances,
// terms to check, salary creditors). The reply is checked whole against exactly what was asked and handed
// back unchanged; nothing is kept between calls.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace supplier_due_now {

inline const QString kCallName = QStringLiteral("getFinalSupplierPaymentPriority");
inline const QString kQuestionId = QStringLiteral("payables.payment_priority");

struct Request {
  QString companyGuid, asOn;
  std::optional<QString> ledgerGuid;  // none: every supplier
  QString paymentOrder = QStringLiteral("regular");
};
// The request in its order; the ledger key left out for every supplier.
Json request(const Request& r);
// Throws FormatError with the sentence of the first check that fails.
void check(const Json& reply, const Request& r);

}  // namespace supplier_due_now

class SupplierDueNowApi {
 public:
  // Without a route the cloud client carries the call.
  explicit SupplierDueNowApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  QCoro::Task<Json> load(QString companyGuid, QString asOn, std::optional<QString> ledgerGuid, QString paymentOrder) const;

 private:
  CallRoutePtr rpc_;
};
