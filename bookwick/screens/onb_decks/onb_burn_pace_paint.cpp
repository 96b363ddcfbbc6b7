/*
 * Paints the pace chart from two lists of running totals that QML sets. The setters store, signal
 * and ask for a repaint; paint then has onbBurnPaceGeometry work out the points afresh for the
 * item's present size, so no geometry is kept that could go stale on a resize.
 */
#include "screens/onb_decks/onb_burn_pace_paint.h"

#include "screens/onb_decks/onb_burn_charts.h"

#include <QPainter>
#include <QPainterPath>

OnbBurnPacePaint::OnbBurnPacePaint(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void OnbBurnPacePaint::setCurrent(const QList<qreal>& v) {
  current_ = v;
  Q_EMIT seriesChanged();
  update();
}

void OnbBurnPacePaint::setPrevious(const QList<qreal>& v) {
  previous_ = v;
  Q_EMIT seriesChanged();
  update();
}

void OnbBurnPacePaint::setGridColor(const QColor& c) {
  if (c == grid_) return;
  grid_ = c;
  Q_EMIT seriesChanged();
  update();
}

void OnbBurnPacePaint::paint(QPainter* p) {
  const double w = width(), h = height();
  // An empty list stands for no comparison, so it reaches the geometry as none and the grey line
  // is skipped.
  const std::optional<std::vector<double>> previous =
      previous_.isEmpty() ? std::nullopt : std::optional(std::vector<double>(previous_.begin(), previous_.end()));
  const OnbBurnPaceGeometry g = onbBurnPaceGeometry(std::vector<double>(current_.begin(), current_.end()), previous, w, h);
  for (const double y : g.gridY) p->fillRect(QRectF(0, y, w, 1), grid_);
  p->setRenderHint(QPainter::Antialiasing);
  const auto line = [p](const std::vector<QPointF>& points, QColor colour, double stroke, Qt::PenCapStyle cap) {
    if (points.empty()) return;
    QPainterPath path(points.front());
    for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    p->setPen(QPen(colour, stroke, Qt::SolidLine, cap, Qt::RoundJoin));
    p->setBrush(Qt::NoBrush);
    p->drawPath(path);
  };
  // Grey goes first so that the red line covers it where the two meet.
  line(g.previous, QColor::fromRgba(kOnbBurnPaceGrey), 1.5, Qt::FlatCap);
  line(g.current, QColor::fromRgba(kOnbBurnPaceRed), 2.5, Qt::RoundCap);
}
