#pragma once
// The Sundry Debtors group ("getFinalDebtorsGroup"): each customer in debit as on the scope's last day, with
// the total owed, asked with a customer scope whose ledger is the directory, which is not sent; and one
// customer's details ("getFinalCustomerDetails"), asked with the whole scope. The reply must echo every key
// of the scope (more keys are allowed) and say one of its three states. Keeps no state and no cache.
#include "core/call_route.h"
#include "core/json.h"
#include "kits/qb/sales_bill_openers.h"

#include <QString>
#include <vector>
#include <qcoro/qcorotask.h>

// A copy of the value when it is a map, else an empty map.
Json debtorMap(const Json& v);
// A list's elements each through debtorMap (none dropped); anything else an empty list.
std::vector<Json> debtorRows(const Json& v);

class DebtorsGroupApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalDebtorsGroup");
  static inline const QString kDetailsCall = QStringLiteral("getFinalCustomerDetails");

  // Without a route the cloud client carries the call.
  explicit DebtorsGroupApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  // The scope is validated before anything is sent; the reply map is returned once checked.
  QCoro::Task<Json> load(CustomerSnapshotScope scope, bool details = false) const;
  // The answer source's reply, which must be a map.
  QCoro::Task<Json> call(QString name, Json params) const;
  // One voucher of a details reply: the scope's selections with the voucher and the reply's fingerprint;
  // FormatError "Voucher scope differs" unless the reply is that voucher, available, for the scope.
  QCoro::Task<Json> voucher(CustomerSnapshotScope scope, QString voucherGuid, QString fingerprint) const;
  static inline const QString kVoucherCall = QStringLiteral("getFinalCustomerDetailsVoucher");
  static void validateVoucher(const Json& reply, const CustomerSnapshotScope& scope, const QString& voucherGuid);
  const CallRoutePtr& route() const { return rpc_; }

  // The scope's selections, without ledger_guid for the group.
  static Json request(const CustomerSnapshotScope& scope, bool details = false);
  // FormatError "Customer scope differs" or "Customer balances unavailable".
  static void validate(const Json& reply, const CustomerSnapshotScope& scope, bool details = false);

 private:
  CallRoutePtr rpc_;
};
