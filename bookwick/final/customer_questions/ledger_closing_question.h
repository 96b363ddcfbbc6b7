#pragma once
// A ledger's closing on a day or one figure of a period ("getFinalLedgerClosingQuestion",
// "getFinalLedgerPeriodQuestion"): the request, its scope check before any call, and the reply's checks.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

struct LedgerClosingAsk {
  QString companyGuid, ledgerGuid, date, questionId;  // date: the as-on day, or the period's end
  std::optional<QString> fromDate, measure;           // both set for a period question
  bool period() const { return measure.has_value(); }
  QString callName() const;
  // In the order the call takes them.
  Json request() const;
};

namespace ledger_closing {
// The scope first (CustomerSnapshotScope's validation: "Select a customer and a valid period."), then the
// call through `route`, then `check`.
QCoro::Task<Json> load(CallRoutePtr route, LedgerClosingAsk ask);
// FormatError with the first failing step's sentence; an unavailable reply passes after the echo.
void check(const Json& reply, const LedgerClosingAsk& ask);
}  // namespace ledger_closing
