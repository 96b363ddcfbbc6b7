#pragma once
// The report kit's small chart of amounts per bucket, as plain geometry: the shared vertical scale, the bar
// row (ordinary bars, comparison pairs, projection outlines, deck bars with their pace cap), the line with
// its dashed comparison, the pointer's bucket, where the tip points and sits, and the axis labels. The views
// only paint what these give. Every y is measured down from the top of the 96 px chart area.
#include "kits/report_theme/onb_theme.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

struct OnbPoint {
  QString key;
  QString label;
  double value = 0;
  bool partial = false;
  std::optional<double> projected;
  std::optional<int> elapsedDays;
  std::optional<int> totalDays;
  bool operator==(const OnbPoint&) const = default;
};

enum class OnbChartKind { bars, line };
QString onbChartKindText(OnbChartKind kind);

constexpr double kOnbChartHeight = 96;

struct OnbChartScale {
  double max = 0;
  double min = 0;
  double height = kOnbChartHeight;

  // Over every value and projection of both series (comparison points past the main ones included).
  static OnbChartScale of(const std::vector<OnbPoint>& points, const std::vector<OnbPoint>& compare);
  double span() const { return max - min; }
  double zeroY() const;
  // Never under 2 px, also for 0.
  double barLength(double v) const;
  bool allZero() const { return !(max > 0) && !(min < 0); }
};

// A colour at an opacity (its own alpha multiplied).
quint32 onbFade(quint32 argb, double opacity);

struct OnbCorners {
  bool topLeft = true, topRight = true, bottomLeft = true, bottomRight = true;
  bool operator==(const OnbCorners&) const = default;
};

struct OnbBarShape {
  QRectF rect;
  quint32 color = 0;
  OnbCorners corners;
  int keyIndex = -1;                 // the point whose key the bar carries; -1: none (a comparison bar)
  std::optional<QRectF> outline;     // the projection outline, behind the bar
  quint32 outlineColor = 0;
  std::optional<QRectF> paceCap;     // deck bars: the pace cap sitting on the bar
  bool dimmed = false;
};

struct OnbBarCell {
  QRectF rect;
  std::vector<OnbBarShape> bars;
};

struct OnbBarRowInput {
  std::vector<OnbPoint> points;
  std::vector<OnbPoint> compare;  // matched by index; the surplus is not drawn
  OnbChartScale scale;
  OnbFamily family = OnbFamily::income;
  std::optional<int> selected;    // already checked to be within the points
  bool deck = false;
};

namespace onb_chart {

constexpr double kBarRadius = 4;
constexpr quint32 kDeckGreen = 0xFF16A34A;
constexpr quint32 kDeckGreenPartial = 0xFF4ADE80;
constexpr quint32 kPaceCapFill = 0xFFDCFCE7;

double gap(bool deck);
double cellWidth(double width, int n, bool deck);
std::vector<OnbBarCell> barRow(const OnbBarRowInput& rowIn, double width);

// The pace cap of a w x h area: its corner radius, its fill and its open outline (left, top, right).
double paceCapRadius(double w);
QPainterPath paceCapFill(double w, double h);
QPainterPath paceCapOutline(double w, double h);
// A rounded rectangle's outline starting at its top-left corner's end, clockwise.
QPainterPath roundedOutline(const QRectF& r, double radius);

// Dashes along a length: [start, end) pairs from 0, each `dash` long (cut at the end), `gap` apart.
std::vector<std::pair<double, double>> dashRanges(double length, double dash, double gap);
// The path cut into dashes along its length.
QPainterPath dashed(const QPainterPath& path, double dash, double gap);

// Line points: x spread over the count (0 for one point), y from min..max.
std::vector<QPointF> linePoints(const std::vector<OnbPoint>& series, double width, double min, double max);
QPointF linePoint(int i, int n, double v, double width, double min, double max);
int nearestIndex(double x, double width, int n);

// Where the tip points for bucket i (the top of the highest thing drawn there).
QPointF tipAnchor(OnbChartKind kind, const std::vector<OnbPoint>& points, const std::vector<OnbPoint>& compare,
                  const OnbChartScale& scale, int i, double width, bool deck);
enum class OnbTipCorner { bottomLeft, bottomCentre, bottomRight };
struct OnbTipPlacement {
  OnbTipCorner corner;
  QPointF at;  // where that corner of the tip goes
  // The tip's top-left for a tip of that size.
  QPointF topLeft(double tipWidth, double tipHeight) const;
};
OnbTipPlacement tipPlacement(QPointF anchor, double width);

OnbChartKind kindFor(int points, int compare, bool line);

// Axis labels.
QString axisLabel(const OnbPoint& p, bool withYear);
bool axisWithYear(const std::vector<OnbPoint>& points, bool hasCompare, bool deck);
std::vector<int> lineAxisIndices(int n, double width, double widestLabel);
int barAxisStep(int n);
int deckAxisStep(int n, double width, double widestLabel);

}  // namespace onb_chart

QString onbAxisLabel(const OnbPoint& p, bool withYear);
// "<label> · <compact>" and, against a comparison that is not 0, " · <signed change>"; "" off the points.
QString onbChartReadout(const std::vector<OnbPoint>& points, const std::vector<OnbPoint>& compare, int index);
