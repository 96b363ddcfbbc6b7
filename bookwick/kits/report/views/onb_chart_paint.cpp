/*
 * Paints the chart described by the state object it is bound to, and repaints whenever that object
 * reports a change. The state picks bars or line and supplies the shapes for this item's own
 * width; only colours, pens and drawing order are settled here. A tap lookup walks the same bar
 * cells as the painting, so the rectangle it reports is the one on the screen.
 */
#include "kits/report/views/onb_chart_paint.h"

#include "kits/report/views/onb_chart_state.h"
#include "kits/report/views/onb_kit.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <cmath>

namespace {

QColor argb(quint32 v) { return QColor::fromRgba(v); }

// A rectangle with only the named corners rounded.
QPainterPath cornered(const QRectF& r, const OnbCorners& c, double radius) {
  // The radius is capped at half of each side so opposite corners cannot overlap: a bar 4 wide
  // asked for a radius of 6 gets 2.
  const double rad = std::max(0.0, std::min({radius, r.width() / 2, r.height() / 2}));
  auto rr = [&](bool on) { return on ? rad : 0.0; };
  QPainterPath path;
  const double tl = rr(c.topLeft), tr = rr(c.topRight), br = rr(c.bottomRight), bl = rr(c.bottomLeft);
  path.moveTo(r.left() + tl, r.top());
  path.lineTo(r.right() - tr, r.top());
  // Qt measures angles anticlockwise from three o'clock, so starting at 90 and sweeping -90 leads
  // the top edge into the right one.
  if (tr > 0) path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
  path.lineTo(r.right(), r.bottom() - br);
  if (br > 0) path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
  path.lineTo(r.left() + bl, r.bottom());
  if (bl > 0) path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
  path.lineTo(r.left(), r.top() + tl);
  if (tl > 0) path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
  path.closeSubpath();
  return path;
}

// Qt's default square cap would lengthen each dash by half the pen's width at both ends and eat
// into the gaps.
QPen flatPen(const QColor& c, double width) {
  QPen pen(c, width);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

}  // namespace

OnbChartPaint::OnbChartPaint(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void OnbChartPaint::setChart(OnbChartState* chart) {
  if (chart_ == chart) return;
  // Without this a replaced chart would go on repainting the item.
  if (chart_) disconnect(chart_, nullptr, this, nullptr);
  chart_ = chart;
  if (chart_) connect(chart_, &OnbChartState::changed, this, [this] { update(); });
  Q_EMIT chartChanged();
  update();
}

void OnbChartPaint::paint(QPainter* p) {
  // Written as a negated test so that a not-a-number width is turned away too.
  if (!chart_ || !chart_->drawn() || !(width() > 0)) return;
  p->setRenderHint(QPainter::Antialiasing, true);
  if (chart_->kind() == OnbChartKind::bars)
    paintBars(p);
  else
    paintLine(p);
}

void OnbChartPaint::paintBars(QPainter* p) {
  for (const OnbBarCell& cell : chart_->barCells(width())) {
    for (const OnbBarShape& bar : cell.bars) {
      // The outline goes down first, so the filled bar covers it where they meet.
      if (bar.outline) {
        p->setBrush(Qt::NoBrush);
        p->setPen(flatPen(argb(bar.outlineColor), 1.3));
        p->drawPath(onb_chart::dashed(onb_chart::roundedOutline(*bar.outline, onb_chart::kBarRadius), 4, 3));
      }
      p->setPen(Qt::NoPen);
      p->setBrush(argb(bar.color));
      p->drawPath(cornered(bar.rect, bar.corners, onb_chart::kBarRadius));
      if (bar.paceCap && bar.paceCap->width() > 0 && bar.paceCap->height() > 0) {
        const double a = bar.dimmed ? 0.32 : 1;
        p->save();
        // The cap's path is built from its width and height alone, so the painter moves to its
        // corner and is restored before the next bar.
        p->translate(bar.paceCap->topLeft());
        p->setPen(Qt::NoPen);
        p->setBrush(argb(onbFade(onb_chart::kPaceCapFill, a)));
        p->drawPath(onb_chart::paceCapFill(bar.paceCap->width(), bar.paceCap->height()));
        p->setBrush(Qt::NoBrush);
        p->setPen(flatPen(argb(onbFade(onb_chart::kDeckGreen, a)), 1));
        p->drawPath(onb_chart::dashed(onb_chart::paceCapOutline(bar.paceCap->width(), bar.paceCap->height()), 3, 2));
        p->restore();
      }
    }
  }
}

void OnbChartPaint::paintLine(QPainter* p) {
  const OnbChartScale s = chart_->scale();
  const double w = width();
  const quint32 base = OnbTheme::base(OnbKit::family(chart_->family()));
  p->setPen(QPen(argb(OnbTheme::of(chart_->context().dark).track), 1));
  p->drawLine(QPointF(0, s.zeroY()), QPointF(w, s.zeroY()));
  // Uses the same minimum and maximum as the main line, so the two can be compared by height.
  const auto cmp = onb_chart::linePoints(chart_->comparePoints(), w, s.min, s.max);
  if (cmp.size() > 1) {
    p->setPen(flatPen(argb(onbFade(base, 0.45)), 1.6));
    QPainterPath dashes;
    // Each segment is dashed by itself, so the pattern starts anew at every point.
    for (size_t k = 1; k < cmp.size(); ++k) {
      QPainterPath seg;
      seg.moveTo(cmp[k - 1]);
      seg.lineTo(cmp[k]);
      dashes.addPath(onb_chart::dashed(seg, 4, 3));
    }
    p->drawPath(dashes);
  }
  const auto pts = onb_chart::linePoints(chart_->points(), w, s.min, s.max);
  QPen pen(argb(base), 2.2);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p->setPen(pen);
  p->setBrush(Qt::NoBrush);
  // A polyline needs two points; a single one is drawn as a dot by the round-capped pen.
  if (pts.size() == 1)
    p->drawPoint(pts[0]);
  else if (!pts.empty())
    p->drawPolyline(pts.data(), int(pts.size()));
  if (const auto sel = chart_->validSelected()) {
    const QPointF at = pts[size_t(*sel)];
    p->setPen(QPen(argb(onbFade(base, 0.25)), 1));
    p->drawLine(QPointF(at.x(), 0), QPointF(at.x(), s.height));
    p->setPen(Qt::NoPen);
    p->setBrush(argb(base));
    p->drawEllipse(at, 4.5, 4.5);
  }
}

QVariantMap OnbChartPaint::barTap(int index) const {
  if (!chart_ || !isVisible() || !window() || !(width() > 0) || chart_->kind() != OnbChartKind::bars) return {};
  for (const OnbBarCell& cell : chart_->barCells(width()))
    for (const OnbBarShape& bar : cell.bars) {
      // A cell can hold several bars, so the match is on the bar's own key index and not on the
      // cell's position.
      if (bar.keyIndex != index) continue;
      if (bar.rect.isEmpty() || qAlpha(bar.color) == 0) return {};
      const QPointF topLeft = mapToGlobal(bar.rect.topLeft());
      return {{QStringLiteral("index"), index},
              {QStringLiteral("rect"), QRectF(topLeft, bar.rect.size())},
              {QStringLiteral("color"), argb(bar.color)}};
    }
  return {};
}
