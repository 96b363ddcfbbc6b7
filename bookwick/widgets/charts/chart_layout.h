#pragma once
// The chart base: what one chart draws, in the chart item's own coordinates. The kinds build it as plain
// geometry (tested as tables); ChartPaint paints it and the QML overlay shows its tips.
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

struct ChartText {
  QString text;
  QPointF at;  // left labels: right end of the text on the line; bottom labels: centre of the point
};

struct ChartBar {
  enum class Role { bar, wick, body, stick, head, sales, purchase };
  QRectF rect;
  QColor colour;
  QColor bottomColour;  // valid: a vertical gradient from colour at the top to this at the bottom
  double topRadius = 0;
  double bottomRadius = 0;
  double rightRadius = 0;  // the outer end of a rod growing to the right
  int point = -1;
  Role role = Role::bar;
};

struct ChartSegment {
  QPointF from, to;
  QColor colour;
  double width = 1;
};

struct ChartDot {
  QPointF centre;
  double radius = 0;
  QColor fill;
  QColor outline;
  double outlineWidth = 0;
};

// A line through points: straight, curved (smoothness above 0) or stepped halfway between points, with an
// optional fill under it down to `fillTo` (a vertical gradient from fillTop to fillBottom).
struct ChartPath {
  std::vector<QPointF> points;
  double smoothness = 0;
  bool stepped = false;
  double width = 2;
  QColor colour;
  QColor fillTop, fillBottom;
  double fillTo = 0;
};

// One slice of a ring: angles in degrees, clockwise from three o'clock.
struct ChartSlice {
  QPointF centre;
  double inner = 0, outer = 0;
  double start = 0, sweep = 0;
  QColor colour;
  QString text;  // empty: no text on the slice
  QPointF textAt;
  double textSize = 8;
};

struct ChartReferenceLine {
  double y = 0;
  QColor colour;
  QString label;
};

struct ChartTipLine {
  QString text;
  double size = 13;
  int weight = 700;
};

// A touch target and what its tip says; the tip stands centred above `anchor`.
struct ChartTip {
  QRectF hit;
  QPointF anchor;
  int point = -1;
  std::vector<ChartTipLine> lines;
};

struct ChartLayout {
  // Set when the kind draws no chart: the view shows this text centred in the chart's height instead.
  QString message;
  QRectF plot;  // the area between the axes
  double minY = 0, maxY = 1, interval = 1, top = 0;
  std::vector<double> gridYs;  // pixel rows of the dashed grid lines
  std::vector<double> gridXs;  // pixel columns of upright grid lines (the horizontal bars)
  bool frameTop = false;       // frame lines on the left and top edges instead of the left and bottom
  std::vector<ChartText> leftLabels, bottomLabels;
  // Upright texts: topLabels centred above `at`; rowLabels right-aligned ending at `at`, cut to rowLabelWidth.
  std::vector<ChartText> topLabels, rowLabels;
  double rowLabelWidth = 76;
  std::vector<ChartBar> bars;
  std::vector<QPointF> area;  // a filled outline under the points, closed along the plot's bottom
  QColor areaColour;
  std::vector<ChartSegment> segments;
  std::vector<ChartPath> paths;
  std::vector<ChartSlice> slices;
  std::vector<ChartDot> dots;
  std::vector<ChartReferenceLine> references;
  std::vector<ChartTip> tips;
  bool tipsByNearestX = false;  // the range line: the point nearest along x within 10 is touched
  bool tipsInside = true;       // tips kept inside the chart item
  // The home trend's look: solid grid lines in the card kit's grid colour, a frame along the bottom only,
  // month labels flat on one line, and lines and dots clipped to the plot.
  bool solidGrid = false;
  bool bottomFrameOnly = false;
  bool flatBottomLabels = false;
  bool clipToPlot = false;

  // Pixel row of a value on the value axis.
  double yOf(double value) const {
    return plot.bottom() - (value - minY) / (maxY - minY) * plot.height();
  }
  // The tip a touch at `at` shows, or -1.
  int tipAt(const QPointF& at) const;
  // Top-left of a tip of `size` for tip `index`: centred above its anchor, kept inside `bounds` when asked.
  QPointF placeTip(int index, const QSizeF& size, const QRectF& bounds) const;
};
