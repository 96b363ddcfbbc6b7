#pragma once
// Every stock item's opening, inward, outward and closing quantity over a period with its closing value
// ("getFinalStockSummary"), accepted only when it echoes the request and every item is whole. The same
// module holds the check of one closing value (the movement call's item summary uses it) and the one
// quantity text of the stock screens.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

// A text of an optional "-", digits and optionally "." and digits; nothing else (no "+", grouping, exponent).
bool isStockDecimal(const Json& v);
bool isStockDecimal(const QString& text);

// A copy of a valid closing-value object. Throws FormatError "Incomplete closing value.", "Incomplete
// closing value decimal." or "Incomplete closing value explanation.".
Json validateStockSummaryClosingValue(const Json& value);

// The shown text of an exact quantity: Indian grouping, trailing fraction zeros dropped, U+2212 for a
// negative one, nothing rounded; "—" for anything that is not a decimal text.
QString stockSummaryQuantity(const Json& value);
QString stockSummaryQuantity(const QString& text);

class StockSummaryApi {
 public:
  // Without a route the shared cloud client carries the call.
  explicit StockSummaryApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  // Throws FormatError "Stock summary scope is incomplete.", "Incomplete stock item.", "Incomplete stock
  // quantity." or a closing value's sentence.
  static void validate(const Json& reply, const QString& companyGuid, const QString& fromYmd, const QString& toYmd);

  QCoro::Task<Json> read(QString companyGuid, QString fromYmd, QString toYmd) const;
  const CallRoutePtr& rpc() const { return rpc_; }

 private:
  CallRoutePtr rpc_;
};
