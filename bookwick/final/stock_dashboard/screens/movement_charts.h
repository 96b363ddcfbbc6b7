#pragma once
// The geometry and texts of the item movement charts: the plotted value of a month, the slots of the
// received-and-issued bars and of the month-end line at a width and text scale, which half of a slot a tap
// falls in, and what a screen reader says of each slot. The painters draw from these; nothing here sums.
#include "core/json.h"

#include <QString>
#include <optional>
#include <vector>

namespace movement_charts {

// A month's quantity under `key` of its exact_decimal, when its quantities are available and the entry reads
// as a number.
std::optional<double> value(const Json& month, const char* key);

struct Range {
  double low = 0, high = 1;
  bool operator==(const Range&) const = default;
};
// Zero always inside; a flat (or empty) list gives low to low + 1.
Range plotRange(const std::vector<double>& values);

struct Slots {
  double axis = 0;     // the axis column's width (bars only)
  double content = 0;  // the months' width
  double slot = 0;     // one month's width
  bool swipe = false;  // the months scroll past the view: "Swipe to see all months ↔"
  bool operator==(const Slots&) const = default;
};
// The bars: an axis column of 38·s, the months over the rest, each at least 44·s wide.
Slots barSlots(double width, int months, double textScale);
// The line: no axis; each month at least 44·s.
Slots lineSlots(double width, int months, double textScale);
// "inward" left of the slot's centre, "outward" at it or right of it.
QString tapSeries(double xInSlot, double slotWidth);
// "Apr 2025. Received 12, issued —."
QString barSpoken(const Json& month);
// "Apr 2025, closing stock 40 kg. View movements."
QString lineSpoken(const Json& month, const QString& unit);
inline const QString kSwipe = QStringLiteral("Swipe to see all months ↔");

}  // namespace movement_charts
