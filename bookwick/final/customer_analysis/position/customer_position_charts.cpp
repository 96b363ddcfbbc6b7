#include "final/customer_analysis/position/customer_position_charts.h"

#include "final/customer_analysis/position/customer_overdue_movement_screen.h"

#include <QPainter>
#include <QPainterPath>

OverdueTrendItem::OverdueTrendItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &OverdueTrendItem::lookChanged, this, [this] { update(); });
  connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
}

void OverdueTrendItem::paint(QPainter* p) {
  using G = OverdueTrendGeometry;
  const double w = width();
  const double mid = G::kBaseline;
  if (!drawable_) {
    // Two muted ends joined by two border lines with a gap of 24 in the middle.
    p->setPen(QPen(border_, 1));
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
  p->setPen(QPen(card_, 2));
  p->setBrush(line_);
  p->drawEllipse(g.earlier, 5, 5);
  p->drawEllipse(g.latest, 5, 5);
}
