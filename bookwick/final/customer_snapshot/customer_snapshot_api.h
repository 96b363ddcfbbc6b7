#pragma once
// The customer snapshot ("getFinalCustomerSnapshot") for one customer and period: the request built from
// the scope, and the check that the reply is that customer's for those dates, section by section. Keeps
// no state and no cache.
#include "core/call_route.h"
#include "core/json.h"
#include "final_records/customer_snapshot_scope.h"
#include "final_records/customer_snapshot_section.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

struct CustomerSnapshotData {
  CustomerSnapshotScope scope;
  std::shared_ptr<const Json> reply;  // never changed once checked

  // The reply checked against the scope (CustomerSnapshotApi::validate), frozen.
  static CustomerSnapshotData fromJson(Json reply, CustomerSnapshotScope scope);
  // The named entry of `sections` (an empty section when it is missing or not a map).
  CustomerSnapshotSection section(const QString& name) const;
};

class CustomerSnapshotApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalCustomerSnapshot");

  // Without a route the cloud client carries the call.
  explicit CustomerSnapshotApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  // The scope is validated before anything is sent; limits below 1 are refused the same way.
  QCoro::Task<CustomerSnapshotData> load(CustomerSnapshotScope scope, int activityLimit = 2, int itemLimit = 2,
                                         bool loadBalanceMovement = false, bool summaryOnly = false,
                                         std::optional<QString> focusQuestion = std::nullopt) const;

  // The body load sends.
  static Json request(const CustomerSnapshotScope& scope, int activityLimit = 2, int itemLimit = 2,
                      bool loadBalanceMovement = false, bool summaryOnly = false,
                      const std::optional<QString>& focusQuestion = std::nullopt);
  // FormatError with the reader's sentences for a reply that is not the scope's (the scope is validated first).
  static void validate(const Json& reply, const CustomerSnapshotScope& scope);

 private:
  CallRoutePtr rpc_;
};
