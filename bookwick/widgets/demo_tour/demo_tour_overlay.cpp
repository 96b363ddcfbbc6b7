/*
 * Runs the tour's overlay: a state object walks the steps, painted items draw the backdrop, ring
 * and pointer, and a host puts the overlay over the shell's page. The host's show() hands the
 * steps to the state, then waits until the overlay closes or its page or window goes. The state
 * asks its context for each control's rectangle, moves on when asked or when a control vanishes,
 * and requests closing once no shown step is left.
 */
#include "demo_tour_overlay.h"

#include "kits/base/navigator.h"
#include "kits/base/notify_groups.h"

#include <QPainter>
#include <QPainterPath>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>
#include <vector>

// ---- state ----

void DemoTourOverlayState::setContext(QObject* context) {
  // An object of another type becomes null here; rectOf() then finds nothing, and the next
  // measure() with steps ends the tour.
  context_ = qobject_cast<DemoTourContext*>(context);
  Q_EMIT changed();
}

DemoTourOverlayState::DemoTourOverlayState(QObject* parent) : QObject(parent) {
  // Each changed() passes through tell(), which handles the step's texts and the placement as two
  // groups with a signal each.
  connect(this, &DemoTourOverlayState::changed, this, &DemoTourOverlayState::tell);
}

void DemoTourOverlayState::tell() {
  tellIfMoved(this, toldStep_, {index(), count(), last(), title(), body(), stepLabel(), buttonLabel(), announcement()},
              &DemoTourOverlayState::stepChanged);
  tellIfMoved(this, toldPlace_,
              {wide(), hasHole(), hole(), holeRadius(), cardWidth(), cardLeft(), cardAbove(), pointerLeft(),
               cardMaxHeight(), cardEdge()},
              &DemoTourOverlayState::placeChanged);
}

void DemoTourOverlayState::setSteps(QList<DemoTourStep> steps) {
  steps_ = std::move(steps);
  index_ = 0;
  // An empty target makes the next successful measure() count as the first, which is what requests
  // the pulse.
  target_.reset();
  Q_EMIT changed();
}

DemoTourCard DemoTourOverlayState::card() const {
  return DemoTour::placeCard(QSizeF(screenWidth_, screenHeight_), QMarginsF(0, insetTop_, 0, insetBottom_), hole());
}

std::optional<QRectF> DemoTourOverlayState::rectOf(int index) const {
  if (!context_ || index < 0 || index >= steps_.size()) return std::nullopt;
  return context_->rectOf(steps_[index].key);
}

QList<bool> DemoTourOverlayState::shown() const {
  QList<bool> out;
  for (int i = 0; i < steps_.size(); ++i) out << rectOf(i).has_value();
  return out;
}

void DemoTourOverlayState::measureFrom(QPointF origin) {
  origin_ = origin;
  measure();
}

void DemoTourOverlayState::measure() {
  if (finished_ || steps_.isEmpty()) return;
  // The control may have gone since the last measure. The tour then skips forward to the next one
  // shown, never back, and finishes when there is none.
  std::optional<QRectF> rect = rectOf(index_);
  if (!rect) {
    const auto next = DemoTour::nextShownFrom(shown(), index_ + 1);
    if (!next) {
      finish();
      return;
    }
    index_ = *next;
    rect = rectOf(index_);
    Q_EMIT changed();
  }
  // From the screen into the overlay's own coordinates.
  if (rect) rect->translate(-origin_);
  // An unchanged rectangle emits nothing, so measuring repeatedly is harmless.
  if (rect == target_) return;
  const bool first = !target_;
  target_ = rect;
  Q_EMIT changed();
  if (first) Q_EMIT pulseRequested();
}

void DemoTourOverlayState::next() {
  if (finished_) return;
  if (last()) {
    finish();
    return;
  }
  const auto next = DemoTour::nextShownFrom(shown(), index_ + 1);
  if (!next) {
    finish();
    return;
  }
  index_ = *next;
  Q_EMIT changed();
  measure();
  // measure() requests a pulse only when there was no target before, so a move between steps
  // requests its own.
  Q_EMIT pulseRequested();
}

void DemoTourOverlayState::finish() {
  if (finished_) return;
  // Set before the signal, so a slot that calls back into next(), measure() or finish() returns at
  // once and closing is requested once.
  finished_ = true;
  Q_EMIT closeRequested();
}

// ---- painted pieces ----

DemoTourBackdrop::DemoTourBackdrop(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &DemoTourBackdrop::changed, this, [this] { update(); });
}

void DemoTourBackdrop::paint(QPainter* painter) {
  QPainterPath path;
  // The hole lies inside both shapes, and under the odd-even rule an area covered twice is left
  // unpainted.
  path.setFillRule(Qt::OddEvenFill);
  path.addRect(QRectF(0, 0, width(), height()));
  if (hasHole_) path.addRoundedRect(hole_, radius_, radius_);
  painter->setRenderHint(QPainter::Antialiasing);
  painter->fillPath(path, color_);
}

DemoTourRingItem::DemoTourRingItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &DemoTourRingItem::changed, this, [this] { update(); });
}

void DemoTourRingItem::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing);
  // The margin leaves room for the ring, which at its widest reaches 11.5 past this box: spread 10
  // plus half of the 3-wide pen.
  const QRectF box(kMargin, kMargin, width() - 2 * kMargin, height() - 2 * kMargin);
  const DemoTourRing r = DemoTour::ring(t_, running_);
  QColor blue = QColor::fromRgba(0xFF1A6FD8);
  blue.setAlphaF(r.opacity);
  painter->setPen(QPen(blue, 3));
  const QRectF outer = box.adjusted(-r.spread, -r.spread, r.spread, r.spread);
  painter->drawRoundedRect(outer, radius_ + r.spread, radius_ + r.spread);
  // Drawn last so that the steady white outline lies over the pulsing blue one.
  painter->setPen(QPen(Qt::white, 2.5));
  painter->drawRoundedRect(box, radius_, radius_);
}

DemoTourPointer::DemoTourPointer(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &DemoTourPointer::changed, this, [this] { update(); });
}

void DemoTourPointer::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing);
  QPainterPath p;
  if (down_) {
    p.moveTo(0, 0);
    p.lineTo(width(), 0);
    p.lineTo(width() / 2, height());
  } else {
    p.moveTo(0, height());
    p.lineTo(width(), height());
    p.lineTo(width() / 2, 0);
  }
  p.closeSubpath();
  painter->fillPath(p, color_);
}

// ---- host ----

void DemoTourHost::setPage(QQuickItem* page) {
  if (page_ == page) return;
  page_ = page;
  Q_EMIT pageChanged();
}

bool DemoTourHost::mounted() const { return page_ && page_->window(); }

bool DemoTourHost::routeIsCurrent() const {
  if (!mounted()) return false;
  // Another page pushed over the shell covers it (a shell outside the navigator counts as on top).
  const Navigator& nav = Navigator::instance();
  if (nav.depth() > 0 && nav.currentPage() != page_) return false;
  // An open sheet or dialog (a popup in the window's overlay layer) covers the shell too.
  const QQuickItem* content = page_->window()->contentItem();
  for (QQuickItem* child : content->childItems()) {
    // The overlay layer's class is private to Qt, so it is recognised by its class name.
    if (!child->inherits("QQuickOverlay")) continue;
    for (QQuickItem* popup : child->childItems())
      if (popup->isVisible()) return false;
  }
  return true;
}

QCoro::Task<void> DemoTourHost::wait(std::chrono::milliseconds ms) { co_await QCoro::sleepFor(ms); }

QCoro::Task<void> DemoTourHost::afterFrame() {
  QPointer<DemoTourHost> self(this);
  if (!mounted()) co_return;
  QQuickWindow* window = page_->window();
  // An idle window draws nothing by itself, so a frame is requested for frameSwapped to follow.
  window->update();
  // The offscreen and hidden windows may draw no frame at all: do not wait for one for long.
  QTimer limit;
  limit.setSingleShot(true);
  // Not the host's child: the host may go while this waits, and the wait must still end.
  DemoTourClosed done;
  connect(window, &QQuickWindow::frameSwapped, &done, &DemoTourClosed::fire);
  connect(&limit, &QTimer::timeout, &done, &DemoTourClosed::fire);
  // Whichever comes first ends the wait, a swapped frame or 100 ms; the timer also covers a window
  // destroyed meanwhile.
  limit.start(100);
  co_await qCoro(&done, &DemoTourClosed::done);
}

std::optional<QRectF> DemoTourHost::rectOf(const QString& key) const {
  if (!mounted() || key.isEmpty()) return std::nullopt;
  QQuickWindow* window = page_->window();
  const QRectF screen(0, 0, window->width(), window->height());
  // Depth-first over the whole window, taking later siblings first. The first visible item with
  // the name decides: if it has no size or lies off screen, the search ends with none.
  std::vector<QQuickItem*> pending{window->contentItem()};
  while (!pending.empty()) {
    QQuickItem* item = pending.back();
    pending.pop_back();
    // Skipping an item skips its whole subtree, so controls under a hidden parent are not found,
    // nor is anything inside the tour's own overlay.
    if (!item->isVisible() || item == overlay_) continue;
    if (item->objectName() == key) {
      if (item->width() <= 0 || item->height() <= 0) return std::nullopt;
      // Scene coordinates are the window's; the overlay's state later subtracts its own origin.
      // With an origin of (0, 40), a control at y 700 is drawn at 660.
      const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
      if (!screen.intersects(r)) return std::nullopt;
      return r;
    }
    const auto children = item->childItems();
    pending.insert(pending.end(), children.begin(), children.end());
  }
  return std::nullopt;
}

QCoro::Task<void> DemoTourHost::show(QList<DemoTourStep> steps) {
  QPointer<DemoTourHost> self(this);
  if (!mounted()) co_return;
  QQmlEngine* engine = qmlEngine(page_);
  if (!engine) co_return;
  QQuickWindow* window = page_->window();
  QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Velmora/DemoTour/DemoTourOverlay.qml")));
  QObject* made = component.createWithInitialProperties(
      {{QStringLiteral("context"), QVariant::fromValue<QObject*>(this)}}, qmlContext(page_));
  // The steps go straight to the overlay's state, before its first measure (a later event).
  if (auto* tour = made ? made->property("tour").value<DemoTourOverlayState*>() : nullptr) tour->setSteps(std::move(steps));
  auto* overlay = qobject_cast<QQuickItem*>(made);
  if (!overlay) {
    // Covers both a failed build, where this is null, and a root object that is not an item.
    delete made;
    qWarning().noquote() << "[TOUR] the overlay did not build:" << component.errorString();
    co_return;
  }
  // Over the shell's page, and gone with it.
  overlay->setParent(page_);
  // The QObject parent above decides when the overlay is deleted; this visual parent puts it in
  // the scene.
  overlay->setParentItem(page_);
  overlay->forceActiveFocus();  // the keys: Escape, the right arrow, Enter
  overlay_ = overlay;
  // Tells of the overlay closing, or going with the shell, whichever comes; nobody's child, so that it
  // outlives whatever goes first and the wait always ends.
  auto* closed = new DemoTourClosed;
  // The signal is looked up by name because QQuickItem, the type held here, has no closed() in
  // C++.
  connect(overlay, SIGNAL(closed()), closed, SLOT(markClosed()));
  connect(overlay, &QObject::destroyed, closed, &DemoTourClosed::fire);
  connect(page_, &QObject::destroyed, closed, &DemoTourClosed::fire);
  // A page can leave its window without being destroyed; a null window ends the wait then too.
  connect(page_, &QQuickItem::windowChanged, closed, [closed](QQuickWindow* w) {
    if (!w) closed->fire();
  });
  connect(window, &QObject::destroyed, closed, &DemoTourClosed::fire);
  Q_EMIT overlayShown();
  co_await qCoro(closed, &DemoTourClosed::done);
  // After the wait the host, page and overlay may all be gone, so only the closed object is read
  // until self has been tested.
  const bool normally = closed->closedNormally;
  closed->deleteLater();
  // Torn down with the shell, the overlay goes with the page: nothing to touch here.
  if (normally && self) self->dropOverlay();
}

void DemoTourHost::dropOverlay() {
  if (!overlay_) return;
  // Out of the window's focus chain before it goes.
  overlay_->setFocus(false);
  overlay_->setVisible(false);
  // deleteLater() acts only once control returns to the event loop, so the overlay is hidden and
  // taken out of the scene at once.
  overlay_->setParentItem(nullptr);
  overlay_->deleteLater();
  overlay_ = nullptr;
}
