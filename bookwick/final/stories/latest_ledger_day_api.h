#pragma once
// The latest-entry answer's way to one voucher: getVoucherDetail through the call it was given (else the
// shared client), held to the voucher asked for, read by the drilldown's voucher detail service.
#include "core/call_route.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <qcoro/qcorotask.h>

class LatestLedgerDayApi {
 public:
  explicit LatestLedgerDayApi(CallRoutePtr call = nullptr) : call_(std::move(call)) {}

  // FormatError "Voucher identity changed." unless the reply's "voucher" is a map echoing the request's
  // company and voucher GUIDs (an absent echo fails too); the call's own failures go to the caller.
  QCoro::Task<VoucherDetail> loadVoucher(UniversalVoucherRequest request) const;

 private:
  CallRoutePtr call_;
};
