/*
 * Declares the two GUIDs that pick a Payment voucher and the class that loads and checks its
 * reply; validate and money are static, so they need no call route.
 */
#pragma once
// One payment voucher's reply: the call and its strict check.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

struct PaymentVoucherScope {
  QString companyGuid, voucherGuid;
  // True only when both GUIDs are equal, letter case included.
  bool sameAs(const PaymentVoucherScope& o) const { return companyGuid == o.companyGuid && voucherGuid == o.voucherGuid; }
};

class PaymentVoucherApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalPaymentVoucherSnapshot");
  static inline const QString kPageId = QStringLiteral("payment.voucher_snapshot");
  explicit PaymentVoucherApi(CallRoutePtr call = nullptr) : call_(std::move(call)) {}
  QCoro::Task<Json> load(PaymentVoucherScope scope) const;
  static void validate(const Json& reply, const PaymentVoucherScope& scope);
  static void money(const Json& value);

 private:
  CallRoutePtr call_;
};
