/*
 * Follows press, move and release events on the items inside the area and turns them into a
 * progress value and a pull report. A press picks the nearest list and decides whether the drag
 * counts, moves update the progress, and a release far enough down emits the list's depth. The
 * filter returns false on every path, so the items still receive their events.
 */
#include "screens/mobile/deck_pull_area.h"

#include <QPointerEvent>
#include <algorithm>

namespace {
bool isList(const QQuickItem* item) { return item && item->inherits("QQuickFlickable"); }
}  // namespace

DeckPullArea::DeckPullArea(QQuickItem* parent) : QQuickItem(parent) { setFiltersChildMouseEvents(true); }

void DeckPullArea::setMark(qreal mark) {
  if (qFuzzyCompare(mark_, mark)) return;
  // The floor of 1 keeps the division by mark_ during a move away from zero.
  mark_ = std::max<qreal>(1, mark);
  Q_EMIT changed();
}

void DeckPullArea::setProgress(qreal p) {
  // qFuzzyCompare is unreliable next to zero, so both sides are shifted by 1.
  if (qFuzzyCompare(progress_ + 1, p + 1)) return;
  progress_ = p;
  Q_EMIT changed();
}

QQuickItem* DeckPullArea::listAround(QQuickItem* item, const QQuickItem* area) {
  for (QQuickItem* i = item; i && i != area; i = i->parentItem())
    if (isList(i)) return i;
  return nullptr;
}

int DeckPullArea::depthOf(const QQuickItem* list, const QQuickItem* area) {
  int depth = 0;
  for (const QQuickItem* i = list ? list->parentItem() : nullptr; i && i != area; i = i->parentItem())
    if (isList(i)) ++depth;
  return depth;
}

bool DeckPullArea::childMouseEventFilter(QQuickItem* item, QEvent* event) {
  if (!event->isPointerEvent()) return false;
  auto* pe = static_cast<QPointerEvent*>(event);
  if (pe->points().isEmpty()) return false;
  const QPointF at = pe->points().first().scenePosition();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
      list_ = listAround(item, this);
      start_ = at;
      // Only a list already at its top can be pulled past it.
      tracking_ = list_ && list_->property("atYBeginning").toBool();
      setProgress(0);
      break;
    case QEvent::MouseMove:
    case QEvent::TouchUpdate:
      // With a mark of 80, 40 down gives 0.5, 200 down is held at 1.5, and upward gives 0.
      if (tracking_) setProgress(std::clamp((at.y() - start_.y()) / mark_, 0.0, 1.5));
      break;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      if (tracking_ && event->type() != QEvent::TouchCancel && at.y() - start_.y() >= mark_ && list_)
        Q_EMIT pulled(depthOf(list_, this));
      tracking_ = false;
      list_ = nullptr;
      setProgress(0);
      break;
    default:
      break;
  }
  return false;
}
