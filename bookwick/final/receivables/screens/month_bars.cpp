/*
 * Paints a month's bars from the customer details state it is given, asking for the points and
 * their rectangles afresh on each paint, so they fit the item's current size. The setters ignore
 * an unchanged value and otherwise signal and request a repaint.
 */
#include "final/receivables/screens/month_bars.h"

#include "core/json.h"
#include "final/receivables/receivables_loaders.h"
#include "final/receivables/screens/customer_details_screen.h"

#include <QPainter>
#include <nlohmann/json.hpp>

MonthBars::MonthBars(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void MonthBars::setDetails(QObject* details) {
  if (details == details_) return;
  // Without this the former object would go on triggering repaints.
  if (details_) disconnect(details_, nullptr, this, nullptr);
  details_ = details;
  // An object of another type is kept but not listened to, and paint() then works from an empty
  // array.
  if (auto* d = qobject_cast<CustomerDetailsState*>(details)) connect(d, &CustomerDetailsState::changed, this, [this] { update(); });
  Q_EMIT pointsChanged();
  update();
}

void MonthBars::setMonth(const QString& month) {
  if (month == month_) return;
  month_ = month;
  Q_EMIT pointsChanged();
  update();
}

void MonthBars::setSalesColour(const QColor& c) {
  if (c == sales_) return;
  sales_ = c;
  Q_EMIT coloursChanged();
  update();
}

void MonthBars::setOtherColour(const QColor& c) {
  if (c == other_) return;
  other_ = c;
  Q_EMIT coloursChanged();
  update();
}

void MonthBars::paint(QPainter* painter) {
  const auto* d = qobject_cast<const CustomerDetailsState*>(details_.data());
  const Json points = d ? d->bars(month_) : Json::array();
  // No outline, so each bar covers just its rectangle.
  painter->setPen(Qt::NoPen);
  for (const receivables_loaders::MonthBar& b : receivables_loaders::monthBars(points, width(), height())) {
    painter->setBrush(b.sales ? sales_ : other_);
    painter->drawRect(b.rect);
  }
}
