/*
 * Pairs the two ids that name a voucher with a class that fetches its snapshot and checks it; the
 * check is static, so a reply already in hand can be checked without a route.
 */
#pragma once
// One stock journal voucher's reply: the call and its strict check.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

struct StockJournalVoucherScope {
  QString companyGuid, voucherGuid;
  bool sameAs(const StockJournalVoucherScope& o) const { return companyGuid == o.companyGuid && voucherGuid == o.voucherGuid; }
};

class StockJournalVoucherApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalStockJournalVoucherSnapshot");
  static inline const QString kPageId = QStringLiteral("stock_journal.voucher_snapshot");
  // A null route is left to callSnapshot to replace.
  explicit StockJournalVoucherApi(CallRoutePtr call = nullptr) : call_(std::move(call)) {}
  QCoro::Task<Json> load(StockJournalVoucherScope scope) const;
  static void validate(const Json& reply, const StockJournalVoucherScope& scope);
  static void money(const Json& value);

 private:
  CallRoutePtr call_;
};
