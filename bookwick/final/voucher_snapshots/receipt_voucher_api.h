/*
 * An object is needed only to make the call, since it holds the route; the checks on a receipt
 * reply are static and run without one.
 */
#pragma once
// One receipt voucher's reply: the call and its strict check.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

struct ReceiptVoucherScope {
  QString companyGuid, voucherGuid;
  bool sameAs(const ReceiptVoucherScope& o) const { return companyGuid == o.companyGuid && voucherGuid == o.voucherGuid; }
};

class ReceiptVoucherApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalReceiptVoucherSnapshot");
  static inline const QString kPageId = QStringLiteral("receipt.voucher_snapshot");
  explicit ReceiptVoucherApi(CallRoutePtr call = nullptr) : call_(std::move(call)) {}
  QCoro::Task<Json> load(ReceiptVoucherScope scope) const;
  // Returns nothing to test: coming back normally is the only sign that the reply was accepted.
  static void validate(const Json& reply, const ReceiptVoucherScope& scope);
  static void money(const Json& value);

 private:
  CallRoutePtr call_;
};
