#pragma once
// The low-stock pages' two calls: the items of one view (running low, nil or negative stock) as on the end of
// a usage window with every view's count ("getFinalLowStock"), and one item's cover, monthly movement with
// the vouchers behind each figure, top customer with its bills and open orders ("getFinalLowStockMovement").
// Each reply is refused unless it answers exactly the request and has the shape the pages read; it is
// returned as received. The object holds only its call, handed on to the pages it opens.
#include "core/call_route.h"
#include "core/json.h"
#include "kits/qb/stock_movement_api.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class LowStockApi {
 public:
  // Without a route the shared cloud client carries the calls.
  explicit LowStockApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  const CallRoutePtr& rpc() const { return rpc_; }
  // The evidence pages open a full voucher through the same call.
  StockMovementApi vouchers() const { return StockMovementApi(rpc_); }

  static inline const QString kScope = QStringLiteral("Stock answer scope does not match.");
  static inline const QString kIdentity = QStringLiteral("Stock item identity is incomplete.");
  static inline const QString kView = QStringLiteral("Stock view is incomplete.");
  static inline const QString kCounts = QStringLiteral("Stock counts are incomplete.");
  static inline const QString kRow = QStringLiteral("Stock row is incomplete.");
  static inline const QString kDuplicate = QStringLiteral("Duplicate stock item.");
  static inline const QString kMovement = QStringLiteral("Stock movement is incomplete.");
  static inline const QString kCustomer = QStringLiteral("Customer sales identity is incomplete.");
  static inline const QString kBill = QStringLiteral("Customer bill scope does not match.");
  static inline const QString kOrders = QStringLiteral("Order coverage is incomplete.");
  static inline const QString kOrderScope = QStringLiteral("Order item scope does not match.");
  static inline const QString kMonth = QStringLiteral("Stock month is incomplete.");
  static inline const QString kMonthScope = QStringLiteral("Stock month scope does not match.");
  static inline const QString kQuantity = QStringLiteral("Stock quantity is incomplete.");
  static inline const QString kEvidence = QStringLiteral("Movement evidence is incomplete.");
  static inline const QString kEvidenceScope = QStringLiteral("Movement evidence scope does not match.");

  // A decimal: none, a finite number, or a text of an optional minus, digits and an optional point with digits.
  static bool isNumber(const Json& v);

  // Throw FormatError with the sentence of the first failed check.
  static void validateList(const Json& reply, const QString& companyGuid, const QString& fromDate, const QString& toDate,
                           const QString& tab, const QString& sort);
  static void validateMovement(const Json& reply, const QString& companyGuid, const QString& fromDate, const QString& itemGuid,
                               const QString& toDate);

  QCoro::Task<Json> read(QString companyGuid, QString fromDate, QString toDate, QString tab, QString sort) const;
  QCoro::Task<Json> movement(QString companyGuid, QString fromDate, QString itemGuid, QString toDate) const;

 private:
  CallRoutePtr rpc_;
};
