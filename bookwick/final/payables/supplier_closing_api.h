#pragma once
// What makes up one supplier's closing balance on a day ("getFinalSupplierClosingComposition"): the entries
// still open, section by section, the adjustments that bridge them to the ledger's closing, and the closing
// itself. The reply is checked whole against the request and handed back unchanged; nothing is kept.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace supplier_closing {

inline const QString kCallName = QStringLiteral("getFinalSupplierClosingComposition");
inline const QString kQuestionId = QStringLiteral("supplier.closing_composition");

struct Request {
  QString companyGuid, ledgerGuid, asOn;
};
Json request(const Request& r);
// Throws FormatError with the sentence of the first check that fails.
void check(const Json& reply, const Request& r);

}  // namespace supplier_closing

class SupplierClosingApi {
 public:
  // Without a route the cloud client carries the call.
  explicit SupplierClosingApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  QCoro::Task<Json> load(QString companyGuid, QString ledgerGuid, QString asOn) const;

 private:
  CallRoutePtr rpc_;
};
