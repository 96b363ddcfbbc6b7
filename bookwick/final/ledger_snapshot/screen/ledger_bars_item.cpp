/*
 * Turns chart slots that are already placed into plain rectangles and colours, then paints them
 * over thin grid lines. A changed plot or grid colour is announced and schedules a repaint; an
 * equal one does neither.
 */
#include "final/ledger_snapshot/screen/ledger_bars_item.h"

#include "final/ledger_snapshot/screen/revenue_bars_geometry.h"

#include <QPainter>
#include <QPainterPath>

LedgerBarsPlot LedgerBarsPlot::of(const std::vector<ChartBarSlot>& cells, const double (&grid)[3]) {
  LedgerBarsPlot p;
  p.bars.reserve(cells.size());
  for (const ChartBarSlot& s : cells) p.bars.push_back({QRectF(s.barX, s.barTop, s.barWidth, s.barHeight), QColor::fromRgba(s.color)});
  p.gridY.assign(std::begin(grid), std::end(grid));
  return p;
}

LedgerBarsItem::LedgerBarsItem(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void LedgerBarsItem::setPlot(const QVariant& plot) {
  LedgerBarsPlot next = plot.value<LedgerBarsPlot>();
  if (next == plot_) return;
  plot_ = std::move(next);
  Q_EMIT plotChanged();
  update();
}

void LedgerBarsItem::setGridColor(const QColor& c) {
  if (c == gridColor_) return;
  gridColor_ = c;
  Q_EMIT plotChanged();
  update();
}

void LedgerBarsItem::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setPen(Qt::NoPen);
  // Grid lines go down first, so the bars cover them where they cross.
  for (const double y : plot_.gridY) painter->fillRect(QRectF(0, y, width(), 1), gridColor_);
  for (const LedgerBarsPlot::Bar& b : plot_.bars) {
    if (b.rect.height() <= 0 || b.rect.width() <= 0) continue;
    painter->setBrush(b.color);
    // The radius is capped at 3 and at half of either side: a bar 10 wide and 4 high gets 2, so
    // the corners of a low bar never overlap.
    const double r = std::min({3.0, b.rect.width() / 2, b.rect.height() / 2});
    painter->drawRoundedRect(b.rect, r, r);
  }
}
