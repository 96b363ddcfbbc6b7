#pragma once
// The money-in against money-out chart's axes: the rounded maximum in four equal steps, its five labels,
// which month labels are shown and how each is written, and the chart's fixed height.
#include <QList>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <vector>

// Four times the nice ceiling of a quarter of the largest absolute value; 1 when there is none above 0.
double moneyFlowAxisMax(const QList<double>& values);

class MoneyFlowChart {
 public:
  MoneyFlowChart() = delete;
  // 1, 2, 2.5, 5 or 10 times the power of ten at or under x; 1 for x not above 0.
  static double niceCeil(double x);
  // All indices up to five labels; else five at round(i × (n − 1) / 4).
  static QList<int> axisLabels(int n);
  // A period key in its compact form, a text over 16 characters cut to 14 and "..", else unchanged.
  static QString xLabel(const QString& text);
  // The y axis from the top: the maximum, three quarters, half, a quarter and "0".
  static QStringList yLabels(double axisMax);
  // The axis maximum of both series together.
  static double yMax(const QList<double>& moneyIn, const QList<double>& moneyOut);
  // One line of axis labels at the text scale, plus 156.
  static double heightFor(double textScale);
};

// One shaded piece of the gap between the lines: kept (money in on top) or overspent.
struct MoneyFlowShape {
  QPolygonF points;
  bool kept = true;
};

// The gap shading month to month in a plot of w × h on the scale top: one four-sided shape where a month
// keeps its side, two triangles meeting at t = d0 / (d0 − d1) where the lines cross.
std::vector<MoneyFlowShape> moneyFlowShapes(const QList<double>& moneyIn, const QList<double>& moneyOut, double top,
                                            double w, double h);
