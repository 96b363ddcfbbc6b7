/*
 * Paints one timeline step as a connector, an optional halo and a dot, all centred on x = 4. The
 * order matters: each later shape covers the earlier ones.
 */
#include "final/stories/journey_rail.h"

#include "final/stories/bill_journey_screen.h"

#include <QPainter>

BillJourneyRail::BillJourneyRail(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &BillJourneyRail::flagsChanged, this, [this] { update(); });
}

void BillJourneyRail::paint(QPainter* p) {
  const double h = height();
  if (!last_) {
    p->setPen(QPen(border_, 1));
    if (nextUpcoming_) {
      // The last dash is cut at the item's bottom edge, so it does not run past it.
      for (const double y : bill_journey_view::railDashes(h)) p->drawLine(QPointF(4, y), QPointF(4, std::min(h, y + 2)));
    } else {
      p->drawLine(QPointF(4, 8), QPointF(4, h));
    }
  }
  p->setPen(Qt::NoPen);
  if (current_) {
    QColor halo = accent_;
    halo.setAlphaF(0.12f);
    p->setBrush(halo);
    p->drawEllipse(QPointF(4, 9), 7, 7);
  }
  const QColor dot = current_ ? accent_ : muted_;
  if (upcoming_) {
    // The card colour is filled first to hide the connector, which would otherwise show inside the
    // hollow ring.
    p->setBrush(card_);
    p->drawEllipse(QPointF(4, 9), 4, 4);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(dot, 1.5));
    p->drawEllipse(QPointF(4, 9), 4, 4);
  } else {
    p->setBrush(dot);
    p->drawEllipse(QPointF(4, 9), 3.5, 3.5);
  }
}
