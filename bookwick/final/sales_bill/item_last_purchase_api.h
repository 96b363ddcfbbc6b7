#pragma once
// An item's latest Purchase bill or bills on or before a day, from any supplier or one, read with
// "getFinalItemLastPurchase", and the strict check of its reply.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

struct ItemLastPurchaseScope {
  QString companyGuid;
  QString itemGuid;
  QString asOnDate;  // yyyyMMdd
  std::optional<QString> supplierGuid;
  std::optional<QString> supplierName;  // none whenever supplierGuid is none

  ItemLastPurchaseScope withSupplier(std::optional<QString> guid, std::optional<QString> name) const {
    ItemLastPurchaseScope s = *this;
    s.supplierGuid = std::move(guid);
    s.supplierName = s.supplierGuid ? std::move(name) : std::nullopt;
    return s;
  }
  ItemLastPurchaseScope withAsOn(const QString& day) const {
    ItemLastPurchaseScope s = *this;
    s.asOnDate = day;
    return s;
  }
  bool operator==(const ItemLastPurchaseScope&) const = default;
};

class ItemLastPurchaseApi {
 public:
  explicit ItemLastPurchaseApi(CallRoutePtr call) : call_(std::move(call)) {}
  QCoro::Task<Json> load(ItemLastPurchaseScope scope) const;
  static void validate(const Json& reply, const ItemLastPurchaseScope& scope);
  static Json request(const ItemLastPurchaseScope& scope);

 private:
  CallRoutePtr call_;
};
