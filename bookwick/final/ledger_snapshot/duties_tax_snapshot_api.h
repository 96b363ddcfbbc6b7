#pragma once
// One ledger of the Duties & Taxes group over a period: its snapshot ("getFinalDutiesTaxSnapshot": the
// balances, the period's credits and debits, the daily closing chart, and the drill of parties, months and
// vouchers) and the check of one voucher before it opens ("getFinalDutiesTaxVoucher"). Each reply is checked
// in a fixed order and handed on unchanged. Keeps nothing but its route.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

struct DutiesTaxSnapshotScope {
  QString companyGuid;
  QString ledgerGuid;
  QString fromDate;  // yyyyMMdd
  QString toDate;    // yyyyMMdd

  // FormatError "Select a customer and a valid period.".
  void validate() const;
  // company_guid, ledger_guid, from_date, to_date: a new map each time.
  Json selections() const;
  bool sameAs(const DutiesTaxSnapshotScope& other) const;
};

class DutiesTaxSnapshotApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalDutiesTaxSnapshot");
  static inline const QString kVoucherCall = QStringLiteral("getFinalDutiesTaxVoucher");
  explicit DutiesTaxSnapshotApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  const CallRoutePtr& rpc() const { return rpc_; }

  QCoro::Task<Json> load(DutiesTaxSnapshotScope scope) const;
  static void validate(const Json& reply, const DutiesTaxSnapshotScope& scope);
  // The voucher_presentation of a voucher row, once the reply answers that row.
  QCoro::Task<Json> voucherPresentation(DutiesTaxSnapshotScope scope, Json entry, QString parentDataFingerprint) const;
  static void validatePresentation(const Json& reply, const DutiesTaxSnapshotScope& scope, const Json& entry);
  // A list of maps; else FormatError "Ledger details unavailable.".
  static Json rows(const Json& value);

 private:
  CallRoutePtr rpc_;
};
