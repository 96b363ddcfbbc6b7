/*
 * Turns the items' properties into shapes through stock_drawing and walks the result with
 * QPainter. Nothing is cached between paints, so a property change only has to schedule an update
 * and the next paint reads the new values.
 */
#include "kits/stock_chart/stock_painters.h"

#include "kits/stock_chart/stock_drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <optional>

namespace {

std::optional<double> numberOf(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return std::nullopt;
  bool ok = false;
  const double d = v.toDouble(&ok);
  return ok ? std::optional<double>(d) : std::nullopt;
}

void draw(QPainter* p, const StockShapes& s) {
  p->setRenderHint(QPainter::Antialiasing);
  for (const StockLine& l : s.lines) {
    p->setPen(QPen(QColor::fromRgba(l.color), l.width));
    p->drawLine(l.line);
  }
  // The last line's pen would otherwise outline the bars and dots. Dots come last, so they cover
  // the ends of the lines.
  p->setPen(Qt::NoPen);
  for (const StockBar& b : s.bars) {
    p->setBrush(QColor::fromRgba(b.color));
    p->drawRoundedRect(b.rect, b.radius, b.radius);
  }
  for (const StockDot& d : s.dots) {
    p->setBrush(QColor::fromRgba(d.color));
    p->drawEllipse(d.centre, d.radius, d.radius);
  }
}

}  // namespace

StockBarPairItem::StockBarPairItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  connect(this, &StockBarPairItem::changed, this, [this] { update(); });
}

void StockBarPairItem::paint(QPainter* painter) {
  std::vector<double> values;
  for (const qreal v : rangeValues_)
    if (std::isfinite(v)) values.push_back(v);
  draw(painter, stockBarPair(PlotRange::of(values), numberOf(received_), numberOf(issued_), width(), height(), grid_.rgba()));
}

StockClosingLineItem::StockClosingLineItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  connect(this, &StockClosingLineItem::changed, this, [this] { update(); });
}

void StockClosingLineItem::paint(QPainter* painter) {
  std::vector<std::optional<double>> points;
  std::vector<double> present;
  for (const qreal v : points_) {
    // A missing month keeps its place as none so that later months do not shift: 5, NaN, 8 gives
    // three points but only two values for the range.
    points.push_back(std::isfinite(v) ? std::optional<double>(v) : std::nullopt);
    if (points.back()) present.push_back(*points.back());
  }
  draw(painter, stockClosingLine(points, PlotRange::of(present), width(), height(), baseline_.rgba()));
}
