#pragma once
// The group snapshots of the balance sheet: Sundry Creditors ("getFinalCreditorsGroupSnapshot", with one
// creditor's months "getFinalCreditorMonths") and Duties & Taxes ("getFinalDutiesTaxGroupSnapshot") for a
// company and dates. Each reply is checked whole before it is handed on, unchanged: the echo, the group's
// identity, every balance a decimal text with its side, and each ledger once in the right section or tax
// category (hash sets, so a check is linear in the reply). Keeps no state and no cache.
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
  // company_guid, from_date, to_date: a new map each time.
  Json selections() const;
};

struct CreditorsGroupScope : FixedAssetGroupScope {};
struct DutiesTaxGroupScope : FixedAssetGroupScope {};

class CreditorsGroupApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalCreditorsGroupSnapshot");
  static inline const QString kMonthsCall = QStringLiteral("getFinalCreditorMonths");
  explicit CreditorsGroupApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  const CallRoutePtr& rpc() const { return rpc_; }

  // The reply as the route gave it, once checked.
  QCoro::Task<Json> load(CreditorsGroupScope scope) const;
  static void validate(const Json& reply, const CreditorsGroupScope& scope);
  // One creditor's months of the period, each with its vouchers.
  QCoro::Task<Json> months(CreditorsGroupScope scope, QString ledgerGuid) const;
  static void validateMonths(const Json& reply, const CreditorsGroupScope& scope, const QString& ledgerGuid);

  // A list of maps, copied; else FormatError "Creditor rows unavailable.".
  static Json rows(const Json& value);
  // A copy of a map; an empty map for anything else.
  static Json map(const Json& value);
  // "available" with every selection echoed; else FormatError "Company or dates changed.".
  static void validateScope(const Json& reply, const CreditorsGroupScope& scope);

 private:
  CallRoutePtr rpc_;
};

class DutiesTaxGroupApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalDutiesTaxGroupSnapshot");
  explicit DutiesTaxGroupApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  const CallRoutePtr& rpc() const { return rpc_; }
  // An "unavailable" reply is handed back as it came.
  QCoro::Task<Json> load(DutiesTaxGroupScope scope) const;
  static void validate(const Json& reply, const DutiesTaxGroupScope& scope);

 private:
  CallRoutePtr rpc_;
};
