/*
 * Paints a bar on its track, a bar to one side of an axis, and a column chart as Qt Quick items. A
 * property write emits changed, and the handler connected in each constructor asks for a repaint.
 * The diverging bar and the columns are worked out anew from the current size and properties on
 * each read, by the same functions paint() calls, so the geometry QML reads matches what is drawn.
 */
#include "final/ai_ask/compose/view/composed_paint.h"

#include "final/ai_ask/compose/view/compose_view_kit.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace compose {

namespace {

QList<ComposeTrendPoint> trendPoints(const QList<ComposedTrendSpot>& points) {
  QList<ComposeTrendPoint> out;
  for (const ComposedTrendSpot& p : points) out.append({p.a, p.b});
  return out;
}

// A rectangle rounded on its left end, right end, or both.
QPainterPath roundedEnds(const QRectF& r, bool left, bool right) {
  // Half the shorter side, so a narrow fill gets no corner larger than itself: 40 by 10 gives 5, 6
  // by 10 gives 3.
  const double rad = std::min(r.height() / 2, r.width() / 2);
  QPainterPath path;
  if (r.width() <= 0) return path;
  QPainterPath full;
  full.addRoundedRect(r, rad, rad);
  if (left && right) return full;
  // A square-cornered half laid over the flat end hides its rounding: with left only, a rect 40
  // wide from x 0 is squared from 20 to 40.
  QPainterPath square;
  if (left)
    square.addRect(QRectF(r.center().x(), r.top(), r.width() / 2, r.height()));
  else
    square.addRect(QRectF(r.left(), r.top(), r.width() / 2, r.height()));
  return full.united(square);
}

}  // namespace

ComposedBarPaint::ComposedBarPaint(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &ComposedBarPaint::changed, this, [this] { update(); });
}

// The fraction is clamped: at width 200, 1.3 fills 200 and -0.2 fills 0, for which paint() leaves
// the bare track.
double ComposedBarPaint::fillWidth() const { return width() * std::clamp(fraction_, 0.0, 1.0); }

void ComposedBarPaint::paint(QPainter* p) {
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(Qt::NoPen);
  const double rad = height() / 2;
  p->setBrush(track_);
  p->drawRoundedRect(QRectF(0, 0, width(), height()), rad, rad);
  const double w = fillWidth();
  if (w <= 0) return;
  p->setBrush(color_);
  p->drawRoundedRect(QRectF(0, 0, w, height()), std::min(rad, w / 2), rad);
}

ComposedDivergingPaint::ComposedDivergingPaint(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  // fillRect, axisRect and side depend on these properties as well as on the size, so bindings to
  // them need geometryMoved from here too.
  connect(this, &ComposedDivergingPaint::changed, this, [this] {
    update();
    Q_EMIT geometryMoved();
  });
}

void ComposedDivergingPaint::geometryChange(const QRectF& next, const QRectF& old) {
  QQuickPaintedItem::geometryChange(next, old);
  Q_EMIT geometryMoved();
}

QRectF ComposedDivergingPaint::fillRect() const {
  return composeDivergingGeometry(width(), height(), difference_, scale_, endWidth_).fill.value_or(QRectF());
}
QRectF ComposedDivergingPaint::axisRect() const {
  return composeDivergingGeometry(width(), height(), difference_, scale_, endWidth_).axis;
}
int ComposedDivergingPaint::side() const {
  return composeDivergingGeometry(width(), height(), difference_, scale_, endWidth_).side;
}

void ComposedDivergingPaint::paint(QPainter* p) {
  const ComposeDivergingGeometry g = composeDivergingGeometry(width(), height(), difference_, scale_, endWidth_);
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(Qt::NoPen);
  p->setBrush(track_);
  p->drawPath(roundedEnds(g.leftHalf, true, false));
  p->drawPath(roundedEnds(g.rightHalf, false, true));
  if (g.fill) {
    p->setBrush(fill_);
    // The end at the axis stays flat: side below 0 rounds the left end, above 0 the right.
    p->drawPath(roundedEnds(*g.fill, g.side < 0, g.side > 0));
  }
  // Drawn last so that it lies over both halves and the fill, reaching 2 units beyond the axis
  // rect above and below.
  p->setBrush(axis_);
  p->drawRect(QRectF(g.axis.left(), g.axis.top() - 2, g.axis.width(), g.axis.height() + 4));
}

ComposedTrendPaint::ComposedTrendPaint(QQuickItem* parent) : QQuickPaintedItem(parent) {
  connect(this, &ComposedTrendPaint::changed, this, [this] { update(); });
}

QVariantList ComposedTrendPaint::columns() const {
  QVariantList out;
  for (const ComposeTrendColumn& c : composeTrendColumns(trendPoints(points_), two_, width(), height()))
    out << QVariantMap{{"point", c.point}, {"series", c.series}, {"x", c.rect.x()},
                       {"y", c.rect.y()}, {"width", c.rect.width()}, {"height", c.rect.height()}};
  return out;
}

QStringList ComposedTrendPaint::labels() const {
  QStringList out;
  for (const ComposedTrendSpot& p : points_) out << p.label;
  return out;
}

void ComposedTrendPaint::paint(QPainter* p) {
  p->setPen(Qt::NoPen);
  for (const ComposeTrendColumn& c : composeTrendColumns(trendPoints(points_), two_, width(), height())) {
    p->setBrush(c.series == 0 ? colorA_ : colorB_);
    p->drawRect(c.rect);
  }
}

}  // namespace compose
