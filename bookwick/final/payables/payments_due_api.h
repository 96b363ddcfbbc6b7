#pragma once
// What falls due for payment to suppliers ("getFinalPaymentsDue"): unpaid bills as on a day by payment date,
// the chosen window of dates and the four sections outside it. The reply is checked whole against exactly
// what was asked and handed back unchanged; nothing is kept between calls.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace payments_due {

inline const QString kCallName = QStringLiteral("getFinalPaymentsDue");
inline const QString kQuestionId = QStringLiteral("payables.payments_due");
// The sections in their order.
inline const char* const kSections[] = {"selected", "overdue", "past_estimated", "earlier", "unknown"};

struct Request {
  QString asOn, companyGuid;
  std::optional<QString> fromYmd, ledgerGuid, toYmd;  // none: left out
};
// The request in its order, absent values left out.
Json request(const Request& r);
// Throws FormatError with the sentence of the first check that fails.
void check(const Json& reply, const Request& r);

}  // namespace payments_due

class PaymentsDueApi {
 public:
  // Without a route the cloud client carries the call.
  explicit PaymentsDueApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  QCoro::Task<Json> load(QString asOn, QString companyGuid, std::optional<QString> fromYmd, std::optional<QString> ledgerGuid,
                         std::optional<QString> toYmd) const;

 private:
  CallRoutePtr rpc_;
};
