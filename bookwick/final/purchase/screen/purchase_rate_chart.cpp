/*
 * Paints a rate geometry that is already laid out: positions and texts come from the maps in
 * geometry_, so nothing is scaled here. Setting a property emits changed, which the constructor
 * ties to update, and Qt then calls paint. Painting goes from back to front, with the dots after
 * the line so that they cover its joins.
 */
#include "final/purchase/screen/purchase_rate_chart.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace Qt::StringLiterals;

PurchaseRateChart::PurchaseRateChart(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &PurchaseRateChart::changed, this, [this] { update(); });
}

void PurchaseRateChart::setGeometry(const PurchaseRateGeometry& g) {
  // An equal geometry is dropped here, so a binding that delivers the same value again causes no
  // repaint.
  if (g == geometry_) return;
  geometry_ = g;
  Q_EMIT changed();
}

void PurchaseRateChart::paint(QPainter* p) {
  // The top rate label needs room above the plot.
  p->translate(0, 10);
  const double left = geometry_.leftWidth;
  const double plotHeight = geometry_.plotHeight;
  QFont font = p->font();
  // Qt refuses a pixel size of zero or less, hence the floor of 1.
  font.setPixelSize(std::max(1, int(fontPixels_)));
  p->setFont(font);
  // Grid and rate labels.
  for (const QVariant& v : geometry_.grid) {
    const QVariantMap g = v.toMap();
    const double y = g.value(u"y"_s).toDouble();
    p->setPen(QPen(gridColor_, 1));
    p->drawLine(QPointF(left, y), QPointF(width(), y));
    p->setPen(labelColor_);
    p->drawText(QRectF(0, y - fontPixels_, left - 6, 2 * fontPixels_), Qt::AlignRight | Qt::AlignVCenter,
                g.value(u"label"_s).toString());
  }
  // The line, broken at months without a rate.
  const QVariantList points = geometry_.points;
  QPainterPath path;
  // Tells whether the previous month had a rate. Rates at months 0, 1 and 3 give a move, a line
  // and another move, so no stroke crosses month 2.
  bool open = false;
  for (const QVariant& v : points) {
    const QVariantMap pt = v.toMap();
    if (!pt.value(u"usable"_s).toBool()) {
      open = false;
      continue;
    }
    const QPointF at(pt.value(u"x"_s).toDouble(), pt.value(u"y"_s).toDouble());
    if (open) path.lineTo(at);
    else path.moveTo(at);
    open = true;
  }
  p->setPen(QPen(lineColor_, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p->setBrush(Qt::NoBrush);
  p->drawPath(path);
  for (const QVariant& v : points) {
    const QVariantMap pt = v.toMap();
    if (!pt.value(u"usable"_s).toBool()) continue;
    const double r = pt.value(u"selected"_s).toBool() ? 6 : 4;
    p->setPen(QPen(ringColor_, 2));
    p->setBrush(lineColor_);
    p->drawEllipse(QPointF(pt.value(u"x"_s).toDouble(), pt.value(u"y"_s).toDouble()), r, r);
  }
  // Month labels under the plot.
  p->setPen(labelColor_);
  for (const QVariant& v : geometry_.labels) {
    const QVariantMap l = v.toMap();
    const double x = l.value(u"x"_s).toDouble();
    // The box is 80 wide and starts 40 left of x, which centres the text under its month.
    p->drawText(QRectF(x - 40, plotHeight + 6, 80, 2 * fontPixels_), Qt::AlignHCenter | Qt::AlignTop, l.value(u"text"_s).toString());
  }
}
