#include "widgets/app_wide_views/dismiss_keyboard_on_tap_outside.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QMouseEvent>
#include <QQuickItem>
#include <QTimer>
#include <QTouchEvent>

void KeyboardDismisser::setWindow(QQuickWindow* window) {
  if (window == window_) return;
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  if (window_) window_->installEventFilter(this);
  Q_EMIT windowChanged();
}

bool KeyboardDismisser::isTextField(const QObject* item) {
  return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

bool KeyboardDismisser::eventFilter(QObject* watched, QEvent* event) {
  // The event's kind first: a window being destroyed still sends events, and is no longer a QQuickWindow
  // to read through the pointer.
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::TouchBegin) return false;
  if (!window_ || watched != window_) return false;
  QPointF at;
  if (type == QEvent::MouseButtonPress) {
    at = static_cast<QMouseEvent*>(event)->scenePosition();
  } else {
    const auto* touch = static_cast<QTouchEvent*>(event);
    if (touch->points().isEmpty()) return false;
    at = touch->points().first().scenePosition();
  }
  QQuickItem* field = window_->activeFocusItem();
  if (!isTextField(field)) return false;
  if (field->contains(field->mapFromScene(at))) return false;
  // After the tap was delivered: a tap on another field gave that one the focus, and stays so.
  QPointer<QQuickItem> was(field);
  QTimer::singleShot(0, this, [was] {
    if (!was || !was->hasActiveFocus()) return;
    was->setFocus(false);
    if (QQuickItem* scope = was->parentItem()) scope->setFocus(false);
    if (was->hasActiveFocus() && was->window()) was->window()->contentItem()->forceActiveFocus();
    if (QGuiApplication::inputMethod()) QGuiApplication::inputMethod()->hide();
  });
  return false;  // the tap goes on to its target
}
