#pragma once
// The recorded usage of a company's stock items over a window, ranked within one unit
// ("getFinalStockUsage"). A reply is accepted only when it answers exactly the request sent and every
// figure the usage screen shows is there in its exact form; it is returned as received.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class StockUsageApi {
 public:
  // Without a route the shared cloud client carries the call.
  explicit StockUsageApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}
  const CallRoutePtr& rpc() const { return rpc_; }

  struct Ask {
    QString companyGuid, fromDate, toDate, mode;  // mode: "fast", "slow", "none" or "unavailable"
    std::optional<QString> unit;                  // sent only when one is chosen
  };

  static inline const QString kSelection = QStringLiteral("Stock usage selection is incomplete");
  static inline const QString kCounts = QStringLiteral("Stock usage counts are incomplete");
  static inline const QString kUnits = QStringLiteral("Recorded units are incomplete");
  static inline const QString kPopulation = QStringLiteral("Stock usage population is incomplete");
  static inline const QString kRowScope = QStringLiteral("Stock usage row scope is incomplete");
  static inline const QString kObservations = QStringLiteral("Usage observations are incomplete");
  static inline const QString kQuantity = QStringLiteral("Exact usage quantity is incomplete");
  static inline const QString kRate = QStringLiteral("Usage rate is incomplete");

  static Json request(const Ask& ask);
  // Throws FormatError with the sentence of the first failed check.
  static void validate(const Json& reply, const Ask& ask);

  QCoro::Task<Json> read(Ask ask) const;

 private:
  CallRoutePtr rpc_;
};
