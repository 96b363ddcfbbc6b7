/*
 * Keeps the fetch and the check of a purchase reply apart: load runs validate itself, while the
 * static validate can be used on a reply without an object or a call route.
 */
#pragma once
// One purchase voucher's reply: the call and its strict check.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

struct PurchaseVoucherScope {
  QString companyGuid, voucherGuid;
  // The comparison is case-sensitive: guids that differ only in letter case count as different
  // vouchers.
  bool sameAs(const PurchaseVoucherScope& o) const { return companyGuid == o.companyGuid && voucherGuid == o.voucherGuid; }
};

class PurchaseVoucherApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalPurchaseVoucherSnapshot");
  static inline const QString kPageId = QStringLiteral("purchase.voucher_snapshot");
  explicit PurchaseVoucherApi(CallRoutePtr call = nullptr) : call_(std::move(call)) {}
  QCoro::Task<Json> load(PurchaseVoucherScope scope) const;
  static void validate(const Json& reply, const PurchaseVoucherScope& scope);
  static void money(const Json& value);

 private:
  CallRoutePtr call_;
};
