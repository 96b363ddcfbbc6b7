#pragma once
// How one item sold over a period, net of Credit Notes, read with "getFinalItemSalesSummary", and the check
// of its reply.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

struct ItemSalesSummaryScope {
  QString companyGuid;
  QString itemGuid;
  QString fromDate;  // yyyyMMdd, both days included
  QString toDate;

  ItemSalesSummaryScope withDates(const QString& from, const QString& to) const { return {companyGuid, itemGuid, from, to}; }
  bool operator==(const ItemSalesSummaryScope&) const = default;
};

class ItemSalesSummaryApi {
 public:
  explicit ItemSalesSummaryApi(CallRoutePtr call) : call_(std::move(call)) {}
  QCoro::Task<Json> load(ItemSalesSummaryScope scope) const;
  static void validate(const Json& reply, const ItemSalesSummaryScope& scope);
  static Json request(const ItemSalesSummaryScope& scope);

 private:
  CallRoutePtr call_;
};
