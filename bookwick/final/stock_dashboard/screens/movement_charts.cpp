/*
 * Works out the numbers and sentences behind the movement charts. A month's quantity is read
 * strictly or not at all, the plotted range is kept from collapsing, and bars and line share one
 * slot layout that differs only in the axis column.
 */
#include "final/stock_dashboard/screens/movement_charts.h"

#include "core/reply_check.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace movement_charts {

std::optional<double> value(const Json& month, const char* key) {
  // Anything but a JSON true here means no value, even if a number is present.
  if (json::member(month, "quantities_available") != Json(true)) return std::nullopt;
  const std::optional<double> d = QbFields::number(json::member(json::member(month, "exact_decimal"), key));
  return d && std::isfinite(*d) ? d : std::nullopt;
}

Range plotRange(const std::vector<double>& values) {
  // Starting from zero keeps the zero line inside: 5 and 12 give 0 to 12, and -3 and 4 give -3 to
  // 4.
  Range r{0, 0};
  for (const double v : values) {
    r.low = std::min(r.low, v);
    r.high = std::max(r.high, v);
  }
  // Keeps the height above zero, so that scaling by it does not divide by zero.
  if (r.high == r.low) r.high = r.low + 1;
  return r;
}

namespace {
Slots layoutSlots(double inner, int months, double s, double axis) {
  Slots out;
  out.axis = axis;
  // With no months the single slot takes the whole width instead of dividing by zero.
  const int n = std::max(months, 1);
  // At scale 1 and 320 wide, 12 months need 528 and swipe with slots of 44; 6 months need only
  // 264, so they spread over 320 without a swipe.
  out.content = std::max(inner, months * 44 * s);
  out.slot = out.content / n;
  out.swipe = months > 0 && out.content > inner;
  return out;
}
}  // namespace

Slots barSlots(double width, int months, double textScale) {
  const double axis = 38 * textScale;
  return layoutSlots(width - axis, months, textScale, axis);
}

Slots lineSlots(double width, int months, double textScale) { return layoutSlots(width, months, textScale, 0); }

QString tapSeries(double xInSlot, double slotWidth) {
  return xInSlot < slotWidth / 2 ? QStringLiteral("inward") : QStringLiteral("outward");
}

QString barSpoken(const Json& month) {
  const QString name = OnbFmt::month(json::textAt(month, "month"));
  return name + QStringLiteral(". Received ") + QbQty::format(value(month, "inward_quantity")) + QStringLiteral(", issued ") +
         QbQty::format(value(month, "outward_quantity")) + QStringLiteral(".");
}

QString lineSpoken(const Json& month, const QString& unit) {
  return OnbFmt::month(json::textAt(month, "month")) + QStringLiteral(", closing stock ") +
         QbQty::format(value(month, "closing_quantity")) + QStringLiteral(" ") + unit + QStringLiteral(". View movements.");
}

}  // namespace movement_charts
