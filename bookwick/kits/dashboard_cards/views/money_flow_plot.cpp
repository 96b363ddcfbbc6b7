/*
 * Paints the two money series into an item in three layers: grid, shaded gap, then lines. The
 * setters normalise what QML passes, skip equal values and emit changed, which the constructor
 * ties to a repaint. Grid aside, positions come from pointAt, so the shading and the lines share
 * one clamping and one scale.
 */
#include "kits/dashboard_cards/views/money_flow_plot.h"

#include "kits/dashboard_cards/money_flow_trend_card.h"

#include <QJSValue>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

MoneyFlowPlot::MoneyFlowPlot(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &MoneyFlowPlot::changed, this, [this] { update(); });
}

namespace {

QList<double> numbersOf(const QVariant& value) {
  const QVariant plain = value.canConvert<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
  if (plain.canConvert<QList<double>>() && plain.metaType() == QMetaType::fromType<QList<double>>())
    return plain.value<QList<double>>();
  QList<double> out;
  for (const QVariant& v : plain.toList()) out << v.toDouble();
  return out;
}

}  // namespace

void MoneyFlowPlot::setMoneyIn(const QVariant& value) {
  const QList<double> v = numbersOf(value);
  if (v == in_) return;
  in_ = v;
  emit changed();
}
void MoneyFlowPlot::setMoneyOut(const QVariant& value) {
  const QList<double> v = numbersOf(value);
  if (v == out_) return;
  out_ = v;
  emit changed();
}
void MoneyFlowPlot::setAxisMax(double v) {
  if (v == max_) return;
  max_ = v;
  emit changed();
}
void MoneyFlowPlot::setGridColour(const QColor& c) {
  if (c == grid_) return;
  grid_ = c;
  emit changed();
}

// Month 1 of 5 at value 150, with max 200 in a 400 by 100 plot, lands at x = 400 * 1 / 4 = 100 and
// y = 100 * (1 - 0.75) = 25. A single month sits in the middle. Negative or non-finite values, and
// a max of 0 or less, put the point on the bottom axis.
QPointF MoneyFlowPlot::pointAt(int i, int n, double v, double max, QSizeF size) {
  const double x = n > 1 ? size.width() * i / (n - 1) : size.width() / 2;
  const double clamped = std::isfinite(v) && max > 0 ? std::clamp(v, 0.0, max) : 0;
  return {x, size.height() * (1 - clamped / (max > 0 ? max : 1))};
}

void MoneyFlowPlot::paint(QPainter* p) {
  const QSizeF size(width(), height());
  p->setPen(QPen(grid_, 1));
  for (int k = 0; k <= 4; ++k) {
    // The half pixel centres a 1-wide line on a pixel row; the last one moves up instead of down
    // to stay inside the item. Height 100 gives 0.5, 25.5, 50.5, 75.5 and 99.5.
    const double y = std::round(size.height() * k / 4) + (k == 4 ? -0.5 : 0.5);
    p->drawLine(QPointF(0, y), QPointF(size.width(), y));
  }
  // Only months present in both series are drawn, so a longer list loses its tail.
  const int n = int(std::min(in_.size(), out_.size()));
  if (n == 0) return;
  const QColor green = QColor::fromRgba(0xFF16A34Au), red = QColor::fromRgba(0xFFE4685Fu);
  // The gap between the lines: kept (money in on top) green, overspent red; values above the axis are
  // clamped as the lines are.
  QList<double> in, out;
  // Turns y, which grows downwards, into a height above the axis: y 25 in a plot 100 high becomes
  // 75.
  for (int i = 0; i < n; ++i) {
    in << size.height() - pointAt(i, n, in_[i], max_, size).y();
    out << size.height() - pointAt(i, n, out_[i], max_, size).y();
  }
  QColor kept = green, overspent = red;
  kept.setAlpha(36);
  overspent.setAlpha(46);
  p->setPen(Qt::NoPen);
  for (const MoneyFlowShape& shape : moneyFlowShapes(in, out, size.height(), size.width(), size.height())) {
    p->setBrush(shape.kept ? kept : overspent);
    p->drawPolygon(shape.points);
  }
  // Money in is drawn last, so green lies on top where the lines meet.
  for (const auto& [series, colour] : {std::pair{&out_, red}, std::pair{&in_, green}}) {
    QPainterPath path;
    for (int i = 0; i < n; ++i) {
      const QPointF pt = pointAt(i, n, (*series)[i], max_, size);
      if (i == 0) path.moveTo(pt);
      else path.lineTo(pt);
    }
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->drawPath(path);
    // A path with one point has no segment to stroke, so a lone month is drawn as a dot.
    if (n == 1) {
      p->setBrush(colour);
      p->drawEllipse(pointAt(0, 1, (*series)[0], max_, size), 3, 3);
    }
  }
}
