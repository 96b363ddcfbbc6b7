#pragma once
// The masters of one company from the named cloud call getVoucherMasters.
#include "core/call_route.h"
#include "models/voucher_masters.h"

#include <qcoro/qcorotask.h>

class VoucherMastersApi {
 public:
  // Calls through `route`, the cloud client when none is given.
  explicit VoucherMastersApi(CallRoutePtr route = {});
  static VoucherMastersApi& instance();

  // Every failure of the call reaches the caller, and so does a reply that cannot be read.
  QCoro::Task<VoucherMasters> fetch(QString companyGuid) const;

 private:
  CallRoutePtr route_;
};
