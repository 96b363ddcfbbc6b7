/*
 * Paints one of two marks into the largest centred square of the item, with all positions and
 * strokes as fractions of its side. The setters signal and ask for a repaint only on a real
 * change.
 */
#include "kits/statement_sheet/statement_mark.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

StatementMark::StatementMark(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void StatementMark::setTies(bool t) {
  if (ties_ == t) return;
  ties_ = t;
  emit changed();
  update();
}

void StatementMark::setColor(const QColor& c) {
  if (color_ == c) return;
  color_ = c;
  emit changed();
  update();
}

void StatementMark::paint(QPainter* p) {
  const double s = std::min(width(), height());
  if (s <= 0) return;
  p->setRenderHint(QPainter::Antialiasing);
  const double ox = (width() - s) / 2, oy = (height() - s) / 2;
  // The stroke is 12 % of the side but at least 1.2: a side of 20 gives 2.4, and any side under 10
  // stays at 1.2.
  QPen pen(color_, std::max(1.2, s * 0.12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p->setPen(pen);
  p->setBrush(Qt::NoBrush);
  if (ties_) {
    QPainterPath tick;
    tick.moveTo(ox + s * 0.16, oy + s * 0.54);
    tick.lineTo(ox + s * 0.40, oy + s * 0.77);
    tick.lineTo(ox + s * 0.86, oy + s * 0.26);
    p->drawPath(tick);
    return;
  }
  // Inset by half the pen, so the ring's outer edge stays inside the square.
  const double w = pen.widthF();
  p->drawEllipse(QRectF(ox + w / 2, oy + w / 2, s - w, s - w));
  p->drawLine(QPointF(ox + s / 2, oy + s * 0.28), QPointF(ox + s / 2, oy + s * 0.56));
  p->setPen(Qt::NoPen);
  p->setBrush(color_);
  p->drawEllipse(QPointF(ox + s / 2, oy + s * 0.72), w * 0.65, w * 0.65);
}
