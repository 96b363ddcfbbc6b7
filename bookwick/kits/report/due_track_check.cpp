/*
 * Refuses a bill's journey whole when its report date differs or one needed date is missing, null
 * or not a date.
 */
#include "kits/report/due_track_check.h"

#include "kits/report/onb_period.h"

#include <nlohmann/json.hpp>

bool dueTrackDrawable(const Json& journey, const QString& asOn) {
  if (!journey.is_object() || json::textOf(journey, "as_on") != asOn) return false;
  for (const char* key : {"clock_start_date", "due_now_from", "due_now_to", "overdue_from"}) {
    const auto it = journey.find(key);
    if (it == journey.end() || it->is_null() || !onbParseTypedDate(json::textForm(*it))) return false;
  }
  // Matching as_on as text does not prove it a date.
  return onbParseTypedDate(asOn).has_value();
}
