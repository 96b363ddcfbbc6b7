#pragma once
// The readers every adapter group takes its amounts and texts with, and the usual zero test.
#include "ai_ask/compose/compose_answer.h"
#include "core/json.h"

#include <QString>
#include <optional>

namespace compose {

// A finite number; or a text that, trimmed, is "^-?\d+(\.\d+)?$". Negative zero reads as zero.
std::optional<double> composeMoneyReader(const Json* v);
// A finite number; texts give none.
std::optional<double> composeNumberReader(const Json* v);
// A finite number; or any text that, trimmed, parses as a number ("1e3" does, "1,200" does not).
std::optional<double> composeLenientReader(const Json* v);
// A text that is not blank once trimmed, trimmed; else none.
std::optional<QString> composeTextReader(const Json* v);
// Below 0.01 in size; NaN is never zero.
bool composeIsZero(double x);
// The value under a dotted path; none where a step meets a non-map or a missing key.
const Json* composeAtPath(const Json& root, const QString& path);
// A read's fields as every adapter starts them: its id, label, the request's dates and the basis line.
ComposeReadFields composeReadFields(const ComposeRequest& r, const QString& id, const QString& label,
                                    const QString& basis = {});
// A read that gives no figure, with its reason: unavailable unless `state` says otherwise, its dates as on one
// day when `asOn`.
ComposeRead composeUnavailable(const ComposeRequest& r, const QString& id, const QString& label, const QString& basis,
                               const QString& reason, bool asOn = false,
                               ComposeState state = ComposeState::unavailable);
// "Apr 2024" for "202404"; a key that is no month stays as it is.
QString composeMonthLabel(const QString& yyyymm);

}  // namespace compose
