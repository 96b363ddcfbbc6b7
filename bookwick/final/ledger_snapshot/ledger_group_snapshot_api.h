#pragma once
// The group snapshots of the balance sheet: Sundry Creditors ("getFinalCreditorsGroupSnapshot") and Duties &
// Taxes ("getFinalDutiesTaxGroupSnapshot") for a company and dates. Each reply is checked whole before it is
// handed on: the echo, the group's identity, every balance a decimal text with its side, and each ledger
// once in the right section or tax category. Keeps no state and no cache.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

// A company and two yyyyMMdd dates, from on or before to.
struct FixedAssetGroupScope {
  QString companyGuid;
  QString fromDate;
  QString toDate;

  // ArgumentError "Choose a company and valid dates.".
  void validate() const;
  // company_guid, from_date, to_date.
  Json selections() const;
};

struct CreditorsGroupScope : FixedAssetGroupScope {};
struct DutiesTaxGroupScope : FixedAssetGroupScope {};

class CreditorsGroupApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalCreditorsGroupSnapshot");
  explicit CreditorsGroupApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  QCoro::Task<Json> load(CreditorsGroupScope scope) const;
  static void validate(const Json& reply, const CreditorsGroupScope& scope);

 private:
  CallRoutePtr rpc_;
};

class DutiesTaxGroupApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalDutiesTaxGroupSnapshot");
  explicit DutiesTaxGroupApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  // An "unavailable" reply is handed back as it came.
  QCoro::Task<Json> load(DutiesTaxGroupScope scope) const;
  static void validate(const Json& reply, const DutiesTaxGroupScope& scope);

 private:
  CallRoutePtr rpc_;
};
