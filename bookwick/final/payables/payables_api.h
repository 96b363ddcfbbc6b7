#pragma once
// The payables position ("getFinalPayablesDashboard"): what the firm owes its suppliers on a day, what stands in
// its favour, the age of the balance by bands and, in the entries view, the open bills behind one band. The
// reply is checked against exactly what was asked and handed back unchanged; nothing is kept.
#include "core/call_route.h"
#include "core/errors.h"
#include "core/json.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

namespace payables_api {

inline const QString kCallName = QStringLiteral("getFinalPayablesDashboard");
inline const QString kQuestionId = QStringLiteral("payables.position");

// A row list that is there but is no list: the reply is of another shape, not merely of other figures.
class PayablesShapeError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

struct PayablesRequest {
  QString asOn, companyGuid;
  std::optional<QString> ledgerGuid;
  QString view = QStringLiteral("summary");  // or "entries"
  std::optional<QString> band, method, clock;
  std::optional<std::vector<std::int64_t>> ageingEdges;
};

// The call's parameters in their order; what was not given is left out, never sent as null.
Json request(const PayablesRequest& r);
// Throws FormatError with the fixed sentence of the first check that fails, or PayablesShapeError.
void check(const Json& reply, const PayablesRequest& r);
// The amount rule: the value's text form, trimmed, reads as a finite number; absent fails.
bool isAmount(const Json* value);

}  // namespace payables_api

class PayablesApi {
 public:
  // Without a route the cloud client carries the call.
  explicit PayablesApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  QCoro::Task<Json> load(payables_api::PayablesRequest request) const;
  const CallRoutePtr& route() const { return rpc_; }

 private:
  CallRoutePtr rpc_;
};
