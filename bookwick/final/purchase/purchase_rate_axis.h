#pragma once
// The geometry of an item's monthly purchase-rate chart, plain and testable: which months can be drawn, whether
// they share one unit, the zoomed rate axis, the label widths and positions, the chart's size and the tap's
// hit test. The chart item paints what these give.
#include "core/json.h"

#include <QString>
#include <optional>
#include <vector>

namespace purchase_rate_axis {

// A month's rate when it is a finite number or a text that reads as one.
std::optional<double> rateOf(const Json& month);
// The positions of the months with a usable rate.
std::vector<int> usableMonths(const Json& series);

// The usable months' unit when they share one (a missing unit is a value of its own).
struct UnitCheck {
  bool single = true;
  QString unit;
};
UnitCheck oneUnit(const Json& series, const std::vector<int>& usable);

struct Axis {
  double margin = 0, step = 1, bottom = 0, top = 1;
  // bottom, bottom + step, ... up to top.
  std::vector<double> ticks() const;
};
// The axis over the lowest and highest usable rate. The top stays at least a step above the bottom, so rates
// all below zero never invert it.
Axis axisFor(double low, double high);
Axis axisFor(const Json& series, const std::vector<int>& usable);

// The left labels' reserved width: the smaller of 0.48 of the width and the larger of 72 and 8 x scale x the
// length of the top value's text.
double leftLabelWidth(double available, double textScale, const QString& topText);
// The positions that carry a month label: the last always, another at multiples of the label step that keep a
// step clear of the last.
std::vector<int> bottomLabels(int count);
double chartHeight(double textScale);
double bottomLabelHeight(double textScale);
// Widened past the available width to 25 x scale a month (plus the labels) beyond 12 months or at another scale.
double chartWidth(double available, int count, double textScale, double leftWidth);
// Whether the swipe sentence shows.
bool swipes(int count, double textScale);

// Where a month sits and a rate lies inside the plot (the area right of the labels, above the month labels).
struct Plot {
  double left = 0, width = 0, height = 0;
  int count = 0;
  Axis axis;
  double x(int position) const;
  double y(double rate) const;
};
// The month a tap released at `x` selects: the nearest point within 10 pixels sideways when that month is
// usable; none otherwise.
std::optional<int> hitTest(const Plot& plot, double x, const std::vector<int>& usable);

}  // namespace purchase_rate_axis
