#pragma once
// Which GST purchase bills stay unpaid more than 180 days after their book date ("getFinalItcUnpaidReview"),
// with the cases the server leaves to be checked apart. The reply must leave the reversal amount empty: the
// books cannot say what credit to reverse. Checked whole against the request and handed back unchanged.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace itc_unpaid_review {

inline const QString kCallName = QStringLiteral("getFinalItcUnpaidReview");
inline const QString kQuestionId = QStringLiteral("payables.itc_unpaid_review");

struct Request {
  QString companyGuid, asOn;
  std::optional<QString> ledgerGuid;  // none: every supplier
};
Json request(const Request& r);
// Throws FormatError with the sentence of the first check that fails.
void check(const Json& reply, const Request& r);

}  // namespace itc_unpaid_review

class ItcUnpaidReviewApi {
 public:
  // Without a route the cloud client carries the call.
  explicit ItcUnpaidReviewApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  QCoro::Task<Json> load(QString companyGuid, QString asOn, std::optional<QString> ledgerGuid) const;

 private:
  CallRoutePtr rpc_;
};
