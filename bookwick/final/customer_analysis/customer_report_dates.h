#pragma once
// Reading one report again for another period: the selections sent, and the echo check a reply must pass
// before it replaces the report. Any failed step is the format error "The period reply does not match".
#include "core/json.h"
#include "kits/final_shared/final_date_api.h"

#include <QString>
#include <optional>

namespace customer_report_dates {

inline const QString kPeriodMismatch = QStringLiteral("The period reply does not match");
inline const QString kPeriodsUnread = QStringLiteral("These periods could not be read. Try again.");

// The map sent for report `id`: the base selections (a custom grain drops `period_request` and
// `period_report_id`), `report_id`, then the preset request as `period_request`, or the custom dates (S9 also
// as its history, the selected item and unit kept); S5 adds its basis.
Json periodSelections(const Json& report, const QString& id, const Json& base, const Json& request,
                      const QString& basis);
// Whether the echoed main and comparison dates are those the request names in the report's own period
// controls (the request's own dates for a custom grain; for S9's preset history, its first and last option).
bool salesPeriodBoundsMatch(const Json& report, const Json& request, const Json& echo);
// Throws FormatError kPeriodMismatch unless the reply answers this request for this customer.
void checkPeriodEcho(const QString& id, const Json& reply, const Json& report, const Json& base, const Json& request,
                     const QString& basis);
// A new main period or comparison picked in the report dates control: the custom request, or none when
// the dates did not change (no comparison on either side counting as equal) or the report names no period.
std::optional<Json> customDatesRequest(const Json& report, const QString& fromYmd, const QString& toYmd,
                                       const std::optional<std::pair<QString, QString>>& compare);

// A report's period as its dates control shows it: the two days, or none when either is missing.
FinalDateSelection reportRange(const QString& fromYmd, const QString& toYmd);

}  // namespace customer_report_dates
