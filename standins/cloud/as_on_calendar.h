#pragma once
// The cloud's as-on dates ("getFinalAsOnDates") worked out from the period desk's day: the quick dates (today
// and the ends of last month, last quarter and last financial year) and, for a period end asked for, its date:
// "month" and "quarter" the last day of month m of year y, "cy" 31 December y, "fy" 31 March y (the financial
// year that ends in y). The reply echoes the closing, year and month it answered.
#include "core/json.h"
#include "standins/cloud/period_calendar.h"

#include <utility>

namespace cloud_standin {

// The status and envelope answering one request body.
std::pair<int, Json> finalAsOnDatesReply(const PeriodDesk& desk, const Json& request);

}  // namespace cloud_standin
