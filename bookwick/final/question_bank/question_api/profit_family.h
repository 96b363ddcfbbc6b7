#pragma once
// What every profit read shares: the request (one company, one main period and, for the reads that compare,
// an earlier period whose keys are left out when the caller has none) and the echo checks of a reply.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace profit_family {

// company_guid, from_date, to_date, then previous_from_date and previous_to_date each only when given.
Json request(const QString& companyGuid, const QString& fromDate, const QString& toDate,
             const std::optional<QString>& previousFrom = std::nullopt,
             const std::optional<QString>& previousTo = std::nullopt);

// The reply's `key` is a text equal to the request's.
bool echoes(const Json& reply, const Json& request, const char* key);
// company_guid, from_date and to_date all echoed.
bool echoesScope(const Json& reply, const Json& request);
// The reply's `key` is absent or null when the request has none, else a text equal to it.
bool echoesOptional(const Json& reply, const Json& request, const char* key);
// Both earlier days are texts, and each one sent is echoed exactly.
bool echoesEarlier(const Json& reply, const Json& request);

// A plain decimal text: an optional "-", digits, and optionally "." and digits.
bool decimalText(const Json& v);

[[noreturn]] void fail(const char* sentence);

// One read: `request` sent as `callName` through `route` (none: the cloud), its reply given only once `check`
// has passed it.
QCoro::Task<Json> read(CallRoutePtr route, QString callName, Json request,
                       void (*check)(const Json& reply, const Json& request));

}  // namespace profit_family
