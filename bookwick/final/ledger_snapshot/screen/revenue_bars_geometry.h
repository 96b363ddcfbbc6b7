#pragma once
// Where the sales and purchase bars and the income month bars put their axis, grid, bars and time labels:
// plain numbers and texts, so the painted charts are tested as tables without drawing. The replies' points
// are drawn in their own order; nothing is bucketed here.
#include "core/json.h"
#include "final/ledger_snapshot/revenue_side.h"

#include <QString>
#include <optional>
#include <vector>

// The value axis of the sales and purchase bars: step a power of ten, top and bottom whole steps.
struct RevenueBarAxis {
  double step = 1, top = 1, bottom = 0;
  double range() const { return top - bottom; }
};
RevenueBarAxis revenueBarAxis(const std::vector<double>& values);

// One tappable slot and its bar.
struct ChartBarSlot {
  double x = 0, width = 0;           // the slot, in the plot
  double barX = 0, barWidth = 0;     // the bar inside it (2.5 each side)
  double barTop = 0, barHeight = 0;  // from the plot's top
  quint32 color = 0;                 // ARGB
  QString key;                       // "sales-bar-3"
  QString accessibleName;            // "Apr 2024: ₹1,200.00"
};

struct ChartTimeLabel {
  int index = 0;
  QString text;
  bool alignRight = false;
};

struct RevenueBarsGeometry {
  double axisWidth = 48, plotHeight = 171, plotWidth = 0;
  RevenueBarAxis axis;
  QString axisLabels[3];  // top, middle, bottom
  double gridY[3] = {0, 0, 0};
  std::vector<ChartBarSlot> bars;
  std::vector<ChartTimeLabel> timeLabels;
};

// `points`: checked chart points; `width`: the whole chart's; `selected`: purchase only. Without `spoken` the
// slots' accessible names are left empty (a page that words them when a slot is made).
RevenueBarsGeometry layoutRevenueBars(const RevenueSide& side, const Json& points, double width, double textScale,
                                      std::optional<int> selected = std::nullopt, bool spoken = true);
// A bar's accessible name: its label, ": " and its signed money text.
QString revenueBarName(const QString& label, const Json& value);

// The income month bars: the reply's own scale (top, foot, zero fraction) and each month's plot ratio and tone.
struct IncomeBarsGeometry {
  double axisWidth = 56, height = 190, plotWidth = 0;
  double middle = 0.5;    // the middle level, as a fraction from the top
  double gridY[3] = {0, 0, 0};
  double labelY[3] = {0, 0, 0};
  QString axisLabels[3];  // top, middle, foot
  std::vector<ChartBarSlot> bars;
  std::vector<ChartTimeLabel> timeLabels;
};
IncomeBarsGeometry layoutIncomeBars(const Json& reply, double width, double textScale, std::optional<int> selected);

// Above 1.3 the charts take more room and drop labels.
inline bool largeChartText(double textScale) { return textScale > 1.3; }
