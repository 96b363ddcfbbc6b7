#pragma once
// The reader of one godown's snapshot ("getFinalGodownSnapshot"): sends the request map as given and hands
// back the reply only when it answers that request (company, godown and as-on date echoed, the item page and
// the movement selection asked for). Keeps no state.
#include "core/call_route.h"
#include "core/json.h"

#include <qcoro/qcorotask.h>

class GodownSnapshotApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalGodownSnapshot");
  // Without a route the cloud client carries the call.
  explicit GodownSnapshotApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  // request: companyGuid, godownGuid, asOnDate, itemOffset, itemLimit, itemSearch, movementMode, movementItemGuid,
  // periodKind or periodFromDate and periodToDate, periodAnchor.
  QCoro::Task<Json> read(Json request) const;
  // FormatError with the reader's sentence for a reply that is not the asked snapshot.
  static void validate(const Json& reply, const Json& request);

  const CallRoutePtr& route() const { return rpc_; }
  bool operator==(const GodownSnapshotApi& other) const { return rpc_ == other.rpc_; }

 private:
  CallRoutePtr rpc_;
};

// Whether reply `b` was taken from the same cut of the books as `a`: company, godown, as-on date and a
// non-empty sync time all equal.
bool sameGodownSnapshotCut(const Json& a, const Json& b);
