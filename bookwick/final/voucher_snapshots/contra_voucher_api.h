#pragma once
// One contra voucher's reply: the call and its strict check.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

struct ContraVoucherScope {
  QString companyGuid, voucherGuid;
  bool sameAs(const ContraVoucherScope& o) const { return companyGuid == o.companyGuid && voucherGuid == o.voucherGuid; }
};

class ContraVoucherApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalContraVoucherSnapshot");
  static inline const QString kPageId = QStringLiteral("contra.voucher_snapshot");
  explicit ContraVoucherApi(CallRoutePtr call = nullptr) : call_(std::move(call)) {}
  QCoro::Task<Json> load(ContraVoucherScope scope) const;
  // Throws a FormatError with the sentence of the first test the reply fails.
  static void validate(const Json& reply, const ContraVoucherScope& scope);
  static void money(const Json& value);

 private:
  CallRoutePtr call_;
};
