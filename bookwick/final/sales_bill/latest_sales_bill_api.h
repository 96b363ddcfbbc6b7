#pragma once
// A customer's latest posted sales bill on or before a day, read with "getFinalLatestSalesBill", and the
// strict check of its reply.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

struct LatestSalesBillScope {
  QString companyGuid;
  QString customerLedgerGuid;
  QString asOnDate;  // yyyyMMdd

  LatestSalesBillScope withAsOn(const QString& day) const { return {companyGuid, customerLedgerGuid, day}; }
  bool operator==(const LatestSalesBillScope&) const = default;
};

class LatestSalesBillApi {
 public:
  explicit LatestSalesBillApi(CallRoutePtr call) : call_(std::move(call)) {}
  QCoro::Task<Json> load(LatestSalesBillScope scope) const;
  // Throws FormatError with the first failed check's sentence.
  static void validate(const Json& reply, const LatestSalesBillScope& scope);
  static Json request(const LatestSalesBillScope& scope);

 private:
  CallRoutePtr call_;
};
