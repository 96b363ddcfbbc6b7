#pragma once
// The reader of one item's stock snapshot ("getFinalStockSnapshot"). It sends its request map as given and
// hands back the reply only when it answers that request: the company, item and as-on date echoed, the
// section asked for. Keeps no state.
#include "core/call_route.h"
#include "core/json.h"

#include <qcoro/qcorotask.h>

class StockSnapshotApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalStockSnapshot");
  // Without a route the cloud client carries the call.
  explicit StockSnapshotApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  // request: companyGuid, itemGuid, asOnDate, section.
  QCoro::Task<Json> read(Json request) const;
  // FormatError with the reader's sentence for a reply that is not the asked snapshot.
  static void validate(const Json& reply, const Json& request);

 private:
  CallRoutePtr rpc_;
};
