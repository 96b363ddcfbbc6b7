#pragma once
// How the position reports read their replies, beside the customer kit's readers: a list of maps keeps one
// entry per element (a non-map becomes an empty map), and a yyyyMMdd text is a day only when it names one.
#include "core/json.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace customer_position {
// A list's elements in order, each a copy when a map, else an empty map; a non-list gives none.
std::vector<Json> mapsKept(const Json* value);
// The member's value, or null when absent.
const Json* at(const Json& map, const char* key);
// The member as trimmed text ("" when absent or null; numbers in their JSON form).
QString textIn(const Json& map, const char* key);
// Exactly eight digits that form a real day (30 February is none).
std::optional<QDate> day(const QString& ymd);
// "₹1,250.00" → "₹1,250"; any other text unchanged.
QString withoutZeroPaise(const QString& exact);
}  // namespace customer_position
