/*
 * Stacks the visible children in the polish step. Changes to the gap, the children or the width
 * only call polish(), so several in one frame end in a single updatePolish, which positions the
 * children and reports the implicit size.
 */
#include "d_spaced_column.h"

#include "desktop_ui.h"

#include <algorithm>

DSpacedColumn::DSpacedColumn(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents, false); }

void DSpacedColumn::setGap(double gap) {
  if (gap == gap_) return;
  gap_ = gap;
  Q_EMIT gapChanged();
  polish();
}

void DSpacedColumn::componentComplete() {
  QQuickItem::componentComplete();
  polish();
}

void DSpacedColumn::watch(QQuickItem* child) {
  // UniqueConnection keeps a child from being connected twice to the same signal.
  for (auto signal : {&QQuickItem::visibleChanged, &QQuickItem::implicitHeightChanged, &QQuickItem::heightChanged,
                      &QQuickItem::implicitWidthChanged})
    connect(child, signal, this, &QQuickItem::polish, Qt::UniqueConnection);
}

void DSpacedColumn::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemChildAddedChange) {
    watch(data.item);
    polish();
  } else if (change == ItemChildRemovedChange) {
    disconnect(data.item, nullptr, this, nullptr);
    polish();
  }
  QQuickItem::itemChange(change, data);
}

void DSpacedColumn::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  // Height is left out because the layout does not depend on it.
  if (newGeometry.width() != oldGeometry.width()) polish();
}

void DSpacedColumn::updatePolish() {
  QList<QQuickItem*> shown;
  for (QQuickItem* child : childItems())
    if (child->isVisible()) shown << child;
  double y = 0;
  double widest = 0;
  int gaps = 0;
  for (const auto& entry : desktop_ui::spaced(shown, gap_)) {
    if (const auto* g = std::get_if<desktop_ui::Gap>(&entry)) {
      y += g->height;
      ++gaps;
      continue;
    }
    QQuickItem* child = std::get<QQuickItem*>(entry);
    // The width is set before the height is read below, as a wrapping text's height follows its
    // width.
    if (child->property("fillWidth").toBool()) child->setWidth(width());
    child->setPosition(QPointF(0, y));
    y += child->height();
    // A stretched child counts with its implicit width; its actual width would feed the column's
    // own width back into its implicit width. Children 20, 30 and 10 high with gap 8 sit at y 0,
    // 28 and 66, giving an implicit height of 76.
    widest = std::max(widest, child->property("fillWidth").toBool() ? child->implicitWidth() : child->width());
  }
  setImplicitSize(widest, y);
  if (gaps != gapCount_) {
    gapCount_ = gaps;
  }
  Q_EMIT laidOut();
}
