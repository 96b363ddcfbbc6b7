#pragma once
// The sales and purchase snapshots: one ledger (`load`), the whole Sales Accounts or Purchase Accounts group
// (`loadGroup`), and on the sales side the ledgers under the group (`loadMembers`). Each reply is checked
// against its request and handed back unchanged; a refusal is a FormatError whose sentence starts with the
// side's word. One implementation over the side table; SalesLedgerApi and PurchaseLedgerApi only pick it.
#include "core/call_route.h"
#include "core/json.h"
#include "final/ledger_snapshot/revenue_group_scope.h"
#include "final/ledger_snapshot/revenue_side.h"
#include "final_records/customer_snapshot_scope.h"

#include <QMetaType>
#include <memory>
#include <qcoro/qcorotask.h>

class RevenueLedgerApi {
 public:
  RevenueLedgerApi(const RevenueSide& side, CallRoutePtr rpc) : side_(side), rpc_(std::move(rpc)) {}
  virtual ~RevenueLedgerApi() = default;

  const RevenueSide& side() const { return side_; }
  // The route given, or null (each call then takes the cloud client at the moment of the call).
  const CallRoutePtr& rpc() const { return rpc_; }

  QCoro::Task<Json> load(CustomerSnapshotScope scope) const;
  QCoro::Task<Json> loadGroup(RevenueGroupScope scope) const;

  // A figure: a finite number, or a text that reads in full as one (sign, fraction, exponent; no grouping).
  static bool isFigure(const Json& value);
  // The figure as a number; the side's "figure unavailable" otherwise.
  static double number(const RevenueSide& side, const Json& value);
  static void validate(const RevenueSide& side, const Json& reply, const CustomerSnapshotScope& scope);
  // Purchase: the net, credits, debits, a non-blank basis and the top-level chart.
  static void validateSummary(const RevenueSide& side, const Json& reply);
  static void validateChart(const RevenueSide& side, const Json& chart);
  static void validateGroup(const RevenueSide& side, const Json& reply, const RevenueGroupScope& scope);
  // The ledger rows of a directory reply under the scope's group (sales).
  static Json memberRows(const RevenueSide& side, const Json& reply, const RevenueGroupScope& scope);

 protected:
  QCoro::Task<Json> loadMembersOf(RevenueGroupScope scope) const;

 private:
  const RevenueSide& side_;
  CallRoutePtr rpc_;
};

class SalesLedgerApi : public RevenueLedgerApi {
 public:
  explicit SalesLedgerApi(CallRoutePtr rpc = nullptr) : RevenueLedgerApi(kSalesSide, std::move(rpc)) {}
  // The directory's ledger rows, in its order.
  QCoro::Task<Json> loadMembers(SalesGroupScope scope) const { return loadMembersOf(std::move(scope)); }
  static double number(const Json& value) { return RevenueLedgerApi::number(kSalesSide, value); }
};

class PurchaseLedgerApi : public RevenueLedgerApi {
 public:
  explicit PurchaseLedgerApi(CallRoutePtr rpc = nullptr) : RevenueLedgerApi(kPurchaseSide, std::move(rpc)) {}
  static double number(const Json& value) { return RevenueLedgerApi::number(kPurchaseSide, value); }
};

Q_DECLARE_METATYPE(std::shared_ptr<const RevenueLedgerApi>)
