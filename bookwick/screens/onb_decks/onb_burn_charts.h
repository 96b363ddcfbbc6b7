#pragma once
// The Burn Report's two charts as plain values: the pace of burn (the window's running total against the
// comparison's, where it crossed, its sentence and the lines' points) and the days money left (the grid's
// places, Monday first for a calendar of days, dense past six rows, each cell's shade, name and label). The
// deck's state hands these to its views; nothing here paints.
#include "kits/report/onb_burn_snapshot.h"

#include <QPointF>
#include <QRgb>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// The two running totals the pace card draws; none when the snapshot has under 2 cells.
struct OnbBurnPace {
  std::vector<double> current;
  std::optional<std::vector<double>> previous;  // 2 or more comparison cells
  std::optional<int> crossing;                  // where the window reached the comparison's final total
};
std::optional<OnbBurnPace> onbBurnPace(const OnbBurnSnapshot& s);
// The sentence under the chart; `compareOn` is the deck's Compare.
QString onbBurnPaceSentence(const OnbBurnSnapshot& s, const OnbBurnPace& pace, bool compareOn);
// A whole month by month and year ("April 2025"), any other span as a window of two dates.
QString onbBurnSpanName(const QString& fromYmd, const QString& toYmd);

// The chart's lines on a canvas: the three grid lines' tops and each series' points.
struct OnbBurnPaceGeometry {
  std::array<double, 3> gridY{};
  std::vector<QPointF> current, previous;  // empty when nothing is above zero
};
OnbBurnPaceGeometry onbBurnPaceGeometry(const std::vector<double>& current, const std::optional<std::vector<double>>& previous,
                                        double width, double height);

inline constexpr QRgb kOnbBurnPaceRed = 0xFFEF4444;
inline constexpr QRgb kOnbBurnPaceGrey = 0xFF9AA3AF;
// The five shades from no money to the most; the first is the palette's track.
std::array<QRgb, 5> onbBurnHeatShades(QRgb track);
// A cell's shade: the track at zero or below, else by its share of the largest (each bound the lighter's).
QRgb onbBurnHeatFill(double amount, double largest, QRgb track);

// The days grid: places of seven, each a cell's index or -1 for a blank.
struct OnbBurnHeatGrid {
  bool calendar = false;
  std::vector<int> places;
  int rows = 0;
  bool dense = false;
  double cellHeight = 34;
  int selected = 0;
  double largest = 0;
  QString unit;  // "day", "week" or "month"
};
// None when no cell is above zero. `picked` is the tapped cell, used when it lies within the cells.
std::optional<OnbBurnHeatGrid> onbBurnHeatGrid(const OnbBurnSnapshot& s, std::optional<int> picked);
// The cell's name (the selected line and what is read out) and the label drawn in it (empty for none).
QString onbBurnCellName(const OnbBurnSnapshot& s, int index);
QString onbBurnCellLabel(const OnbBurnSnapshot& s, const OnbBurnHeatGrid& grid, int index);
