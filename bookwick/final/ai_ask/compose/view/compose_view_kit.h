#pragma once
// The small rules the composed answer view is drawn by: amount texts with a leading minus (never " Dr"),
// friendly dates, the view in force, the series and change colours, the lead of a refusal, quoted ids as
// labels, button and picker titles, the total label of a list, and the geometry of the bars. Plain C++,
// so each rule is tested as a table.
#include "ai_ask/compose/compose_answer.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

namespace compose {

// "-" and the magnitude for a negative amount, "—" for none.
QString composeViewMoney(std::optional<double> x);
QString composeViewCompact(std::optional<double> x);
// Two decimals through the kit's signed money text: -₹1,234.50 and ₹1,234.50 (never "+"); "—" for none.
QString composeViewSigned(std::optional<double> x);
// "+" or "-" before the compact text; 0 as the compact 0.
QString composeViewSignedCompact(double x);
// Every plain range of a run's window in the text replaced by its friendly label.
QString composeViewFriendly(const QString& text, const QList<ComposeStepRun>& runs);

// The plan's view when the answer holds what it needs, else "auto".
QString composeEffectiveView(const ComposedAnswer& answer);

// ARGB colours. Series i of n on the neutral family (n taken as at least 2).
quint32 composeSeriesColor(int i, int n);
// Light green for a rise or no change, light red for a fall.
quint32 composeChangeFill(double difference);
// The change fill, or light grey for exactly 0, at 45% opacity.
quint32 composePctPillColor(double difference);
// Light grey at 45% opacity.
quint32 composeNeutralPill();

QString composeRefusalLead(ComposeShape shape, const QString& bucket);
// Each "<id>" (no quote, no white space inside) replaced by "<label>" when labelFor knows one.
QString composeReadableIds(const QString& text, const std::function<std::optional<QString>(const QString&)>& labelFor);
// "See open bills" for "Open bills", else "Open " and the label.
QString composeOpenLabel(const QString& label);
QString composePeriodPickerTitle(bool pickingComparison, const QString& otherFrom, const QString& otherTo,
                                 ComposeShape shape);
// The label of a one-column total: the rows with and without a figure, "matching" after a filter.
QString composeTotalLabel(const ComposedTable& table, bool filtered);

// A fraction held between 0 and 1 (NaN as 0).
double composeBarFraction(double value, double scale);

// A diverging bar laid out in a width: the two ends, the two halves, the tick and the fill.
struct ComposeDivergingGeometry {
  QRectF minusEnd, leftHalf, axis, rightHalf, plusEnd;
  std::optional<QRectF> fill;  // none for a difference of 0
  int side = 0;                // -1 a fall, 1 a rise, 0 none
};
ComposeDivergingGeometry composeDivergingGeometry(double width, double height, double difference, double scale,
                                                  double endWidth = 14, double axisWidth = 2);

// The columns of a trend chart: per point the A column and, with two series, the B column beside it, each
// rising to its amount over the largest value. A missing amount gives no column.
struct ComposeTrendColumn {
  int point = 0;
  int series = 0;  // 0 A, 1 B
  QRectF rect;
};
struct ComposeTrendPoint {
  std::optional<double> a;
  std::optional<double> b;
};
QList<ComposeTrendColumn> composeTrendColumns(const QList<ComposeTrendPoint>& points, bool twoSeries, double width,
                                              double height);
// Whether a trend is drawn as a chart: at least 3 points, a value, none below 0, the largest above 0, and a
// view other than "table" or "headline".
bool composeTrendChartOn(const ComposedSeries& series, const QString& view);

}  // namespace compose
