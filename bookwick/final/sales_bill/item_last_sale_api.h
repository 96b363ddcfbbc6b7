#pragma once
// An item's latest Sales bill or bills on or before a day, to any customer or one, read with
// "getFinalItemLastSale", and the strict check of its reply. The summary and rate range pages use it too.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

struct ItemLastSaleScope {
  QString companyGuid;
  QString itemGuid;
  QString asOnDate;  // yyyyMMdd
  std::optional<QString> customerGuid;
  std::optional<QString> customerName;  // none whenever customerGuid is none

  ItemLastSaleScope withCustomer(std::optional<QString> guid, std::optional<QString> name) const {
    ItemLastSaleScope s = *this;
    s.customerGuid = std::move(guid);
    s.customerName = s.customerGuid ? std::move(name) : std::nullopt;
    return s;
  }
  ItemLastSaleScope withAsOn(const QString& day) const {
    ItemLastSaleScope s = *this;
    s.asOnDate = day;
    return s;
  }
  bool operator==(const ItemLastSaleScope&) const = default;
};

class ItemLastSaleApi {
 public:
  explicit ItemLastSaleApi(CallRoutePtr call) : call_(std::move(call)) {}
  QCoro::Task<Json> load(ItemLastSaleScope scope) const;
  static void validate(const Json& reply, const ItemLastSaleScope& scope);
  static Json request(const ItemLastSaleScope& scope);

 private:
  CallRoutePtr call_;
};
