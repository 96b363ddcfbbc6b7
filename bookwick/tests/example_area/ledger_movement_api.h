#pragma once
// One ledger's movement over a period ("getExampleLedgerMovement"): its debits, credits and net in paise and
// the vouchers that touched it, accepted only when the reply answers exactly that request.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <cstdint>
#include <qcoro/qcorotask.h>

struct LedgerMovementRequest {
  QString companyGuid;
  QString ledgerName;
  QString fromYmd;
  QString toYmd;
};

struct LedgerMovement {
  std::int64_t debitPaise = 0;   // the debits, as a positive amount
  std::int64_t creditPaise = 0;  // the credits, as a positive amount
  std::int64_t netPaise = 0;     // credits less debits (Tally's sign: a credit up)
  int vouchers = 0;
};

class LedgerMovementApi {
 public:
  inline static const QString kCallName = QStringLiteral("getExampleLedgerMovement");

  // Without a route the shared cloud client carries the call.
  explicit LedgerMovementApi(CallRoutePtr call = nullptr) : call_(std::move(call)) {}

  QCoro::Task<Json> read(LedgerMovementRequest request) const;
  // The whole reply, checked: throws FormatError "The ledger's movement is incomplete." for a reply of another
  // request, a missing or mistyped field, or figures that do not add up.
  static LedgerMovement check(const Json& reply, const LedgerMovementRequest& request);

  const CallRoutePtr& route() const { return call_; }

 private:
  CallRoutePtr call_;
};
