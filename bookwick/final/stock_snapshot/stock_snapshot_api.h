#pragma once
// The reader of one item's stock snapshot ("getFinalStockSnapshot"), whole or one section of it. It sends its
// request map as given and hands back the reply only when it answers that request: company, item and as-on
// date, the batch page, the godown page, the production answer, the section and its exact keys, the rates
// period and the chosen month. Keeps no state.
#include "core/call_route.h"
#include "core/json.h"

#include <qcoro/qcorotask.h>

class StockSnapshotApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalStockSnapshot");
  // Without a route the cloud client carries the call.
  explicit StockSnapshotApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  // request: companyGuid, itemGuid and, when they hold a value, asOnDate, section, withProduction, the batch
  // keys, godownPageSize, the rates period and month.
  QCoro::Task<Json> read(Json request) const;
  // FormatError with the reader's sentence for a reply that is not the asked snapshot.
  static void validate(const Json& reply, const Json& request);

  const CallRoutePtr& route() const { return rpc_; }
  bool operator==(const StockSnapshotApi& other) const { return rpc_ == other.rpc_; }

 private:
  CallRoutePtr rpc_;
};

// Whether section reply `reply` was cut from the same books as the snapshot `previous`: company, item, as-on
// date and a non-empty sync time all equal.
bool sameStockSnapshotCut(const Json& previous, const Json& reply);
