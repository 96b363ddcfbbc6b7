#pragma once
// One stock item's closing stock on a day ("getFinalStockItemClosing"): its closing quantity and value and
// one page of its godown split. A reply is handed over only when it speaks of exactly the company, item,
// day and godown page asked for and its amounts are exact decimal texts; otherwise it is refused whole.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

class StockItemClosingApi {
 public:
  inline static const QString kScopeIncomplete = QStringLiteral("Item closing stock scope is incomplete");
  inline static const QString kValuesIncomplete = QStringLiteral("Item closing stock values or godowns are incomplete");
  inline static const QString kDecimalIncomplete = QStringLiteral("Item closing stock decimal is incomplete");
  inline static const QString kRowChangedScope = QStringLiteral("Item godown row changed scope");

  // Without a route the shared cloud client carries the call.
  explicit StockItemClosingApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  CallRoutePtr route() const { return rpc_; }

  // The request, keys in their order: `godownOffset` only when it is not 0.
  static Json request(const QString& asOnYmd, const QString& companyGuid, const QString& itemGuid, qint64 godownOffset);
  // Throws FormatError with one of the four sentences at the first check the reply fails.
  static void validate(const Json& reply, const QString& asOnYmd, const QString& companyGuid, const QString& itemGuid,
                       qint64 godownOffset);

  // The reply as it came, once checked. The call's own failures reach the caller unchanged.
  QCoro::Task<Json> read(QString asOnYmd, QString companyGuid, QString itemGuid, qint64 godownOffset = 0) const;

 private:
  CallRoutePtr rpc_;
};
