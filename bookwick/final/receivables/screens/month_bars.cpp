#include "final/receivables/screens/month_bars.h"

#include "core/json.h"
#include "final/receivables/receivables_loaders.h"

#include <QPainter>
#include <nlohmann/json.hpp>

MonthBars::MonthBars(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void MonthBars::setPoints(const QVariantList& points) {
  if (points == points_) return;
  points_ = points;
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
  Json points = Json::array();
  for (const QVariant& v : points_) {
    const QVariantMap m = v.toMap();
    points.push_back({{"metric", json::toStd(m.value(QStringLiteral("metric")).toString())},
                      {"start_ratio", m.value(QStringLiteral("start_ratio")).toDouble()},
                      {"end_ratio", m.value(QStringLiteral("end_ratio")).toDouble()}});
  }
  painter->setPen(Qt::NoPen);
  for (const receivables_loaders::MonthBar& b : receivables_loaders::monthBars(points, width(), height())) {
    painter->setBrush(b.sales ? sales_ : other_);
    painter->drawRect(b.rect);
  }
}
