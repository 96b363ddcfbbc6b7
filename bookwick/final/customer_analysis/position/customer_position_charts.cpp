/*
 * Three painted items draw trends from properties set in QML. Writing a changed property emits
 * lookChanged, which each constructor ties to update(), so paint() runs later and reads whatever
 * the members hold by then. Geometry structs supply the trend coordinates, while paint() picks
 * pens and the drawing order, where later shapes cover earlier ones.
 */
#include "final/customer_analysis/position/customer_position_charts.h"

#include "final/customer_analysis/position/customer_buying_payment_trend_screen.h"
#include "final/customer_analysis/position/customer_overdue_movement_screen.h"

#include <QPainter>
#include <QPainterPath>

OverdueTrendItem::OverdueTrendItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &OverdueTrendItem::lookChanged, this, [this] { update(); });
  // Horizontal positions follow the width while the baseline is a constant, so a height change
  // needs no repaint request here.
  connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
}

void OverdueTrendItem::paint(QPainter* p) {
  using G = OverdueTrendGeometry;
  const double w = width();
  const double mid = G::kBaseline;
  if (!drawable_) {
    // Two muted ends joined by two border lines with a gap of 24 in the middle.
    p->setPen(QPen(border_, 1));
    // With a width of 200 the left line stops at 88 and the right one starts at 112.
    p->drawLine(QPointF(G::kInset, mid), QPointF(w / 2 - 12, mid));
    p->drawLine(QPointF(w / 2 + 12, mid), QPointF(w - G::kInset, mid));
    p->setPen(Qt::NoPen);
    p->setBrush(muted_);
    p->drawEllipse(QPointF(G::kInset, mid), 5, 5);
    p->drawEllipse(QPointF(w - G::kInset, mid), 5, 5);
    return;
  }
  const G g = G::of(true, earlier_, latest_, w);
  p->setPen(QPen(border_, 1));
  p->drawLine(QPointF(G::kInset, G::kBaseline), QPointF(w - G::kInset, G::kBaseline));
  p->setPen(QPen(line_, 3, Qt::SolidLine, Qt::RoundCap));
  p->drawLine(g.earlier, g.latest);
  // Drawn after the trend line, the card-coloured outline separates each dot from the line running
  // into it.
  p->setPen(QPen(card_, 2));
  p->setBrush(line_);
  p->drawEllipse(g.earlier, 5, 5);
  p->drawEllipse(g.latest, 5, 5);
}

TrendBarItem::TrendBarItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &TrendBarItem::lookChanged, this, [this] { update(); });
  connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void TrendBarItem::paint(QPainter* p) {
  const TrendBarGeometry g = TrendBarGeometry::of(fraction_, height());
  // Centres the one-pixel line: a height of 41 puts it at 20. The floor keeps an item without
  // height from giving a negative position.
  const double half = std::max(0.0, (height() - 1) / 2);
  p->setPen(Qt::NoPen);
  p->setBrush(line_);
  p->drawRect(QRectF(0, half, width(), 1));
  if (g.height <= 0) return;
  p->setBrush(fill_);
  // Half the height caps the corner radius, so a bar 6 high gets 3 and a bar 20 high gets 4.
  p->drawRoundedRect(QRectF(0, g.top, width(), g.height), std::min(4.0, g.height / 2), std::min(4.0, g.height / 2));
}

ClosingTrendItem::ClosingTrendItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &ClosingTrendItem::lookChanged, this, [this] { update(); });
  connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
}

void ClosingTrendItem::paint(QPainter* p) {
  const std::vector<double> values(values_.begin(), values_.end());
  // A dot of radius 4 stays inside at either end.
  const std::vector<QPointF> pts = ClosingLineGeometry::points(values, std::max(0.0, width() - 8), height());
  if (pts.empty()) return;
  p->translate(4, 0);
  p->setPen(QPen(line_, 2));
  for (size_t i = 1; i < pts.size(); ++i) p->drawLine(pts[i - 1], pts[i]);
  p->setPen(Qt::NoPen);
  p->setBrush(dot_);
  for (size_t i = 0; i < pts.size(); ++i) {
    // The default selection of -1 matches no index, leaving every dot small.
    const double r = int(i) == selected_ ? 4 : 2.5;
    p->drawEllipse(pts[i], r, r);
  }
}
