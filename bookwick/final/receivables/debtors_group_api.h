#pragma once
// The Sundry Debtors group ("getFinalDebtorsGroup"): each customer in debit as on the scope's last day, with
// the total owed. Asked with a customer scope whose ledger is the directory, which is not sent; the reply
// must echo that scope and say one of its three states. Keeps no state and no cache.
#include "core/call_route.h"
#include "core/json.h"
#include "kits/qb/sales_bill_openers.h"

#include <QString>
#include <qcoro/qcorotask.h>

class DebtorsGroupApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalDebtorsGroup");

  // Without a route the cloud client carries the call.
  explicit DebtorsGroupApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  // The scope is validated before anything is sent; the reply map is returned once checked.
  QCoro::Task<Json> load(CustomerSnapshotScope scope) const;

  // The scope's selections without ledger_guid.
  static Json request(const CustomerSnapshotScope& scope);
  // FormatError "Customer scope differs" or "Customer balances unavailable".
  static void validate(const Json& reply, const CustomerSnapshotScope& scope);

 private:
  CallRoutePtr rpc_;
};
