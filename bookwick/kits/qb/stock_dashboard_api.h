#pragma once
// The stock dashboard's one call ("getFinalStockDashboard"): the Stock-in-Hand headline of the as-on date,
// the items of that date ranked by value or by quantity within one unit, and for the selling sorts the
// items ranked by the period's sales. A reply is accepted only when it answers exactly the request sent,
// and is returned as received.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class StockDashboardApi {
 public:
  // Without a route the shared cloud client carries the call; the pages the dashboard opens get the same.
  explicit StockDashboardApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  const CallRoutePtr& rpc() const { return rpc_; }

  struct Ask {
    QString companyGuid, fromDate, toDate, sort;
    bool all = false;
    std::optional<QString> unit;  // sent only when given
    QString asOnDate;
  };

  static inline const QString kHeadlineMissing = QStringLiteral("Stock headline is missing");
  static inline const QString kScope = QStringLiteral("Stock dashboard scope is incomplete");
  static inline const QString kValue = QStringLiteral("Stock value is incomplete");
  static inline const QString kItem = QStringLiteral("Stock item is incomplete");
  static inline const QString kFullList = QStringLiteral("Complete stock item view is incomplete");
  static inline const QString kUnits = QStringLiteral("Stock unit selection is incomplete");
  static inline const QString kSalesScope = QStringLiteral("Item sales scope is incomplete");
  static inline const QString kSalesRow = QStringLiteral("Item sales row is incomplete");

  static bool isQuantitySort(const QString& sort) { return sort.endsWith(u"_qty"); }
  static bool isSellingSort(const QString& sort) { return sort.endsWith(u"_selling"); }

  // The parameter map, in the order the call takes it (`unit` left out when none is given).
  static Json request(const Ask& ask);
  // Throws FormatError with one of the sentences above (or the headline check's own) on the first failed test.
  static void validate(const Json& reply, const Ask& ask);

  QCoro::Task<Json> read(Ask ask) const;

 private:
  CallRoutePtr rpc_;
};
