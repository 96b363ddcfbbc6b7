#pragma once
// The rates one item was sold (or, buying, bought) at between two days, read with "getFinalItemRateRange"
// or "getFinalItemPurchaseRange", and the strict check of its reply.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

struct ItemRateRangeScope {
  QString companyGuid;
  QString itemGuid;
  QString fromDate;  // yyyyMMdd
  QString toDate;

  ItemRateRangeScope withDates(const QString& from, const QString& to) const { return {companyGuid, itemGuid, from, to}; }
  bool operator==(const ItemRateRangeScope&) const = default;
};

class ItemRateRangeApi {
 public:
  ItemRateRangeApi(CallRoutePtr call, bool buying) : call_(std::move(call)), buying_(buying) {}
  QCoro::Task<Json> load(ItemRateRangeScope scope) const;
  static void validate(const Json& reply, const ItemRateRangeScope& scope, bool buying);
  static Json request(const ItemRateRangeScope& scope);
  static QString callName(bool buying);

 private:
  CallRoutePtr call_;
  bool buying_ = false;
};
