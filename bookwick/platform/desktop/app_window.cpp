#include "platform/desktop/app_window.h"

#include "core/errors.h"

#include <QEvent>
#include <QWindow>

QtAppWindow::QtAppWindow(QWindow* window) : window_(window) {
  if (window_) window_->installEventFilter(this);
}

bool QtAppWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    switch (event->type()) {
      case QEvent::Close:
        if (hold_) {
          event->ignore();
          Q_EMIT windowEvent(QStringLiteral("close"));
          return true;
        }
        break;
      case QEvent::Show:
        Q_EMIT windowEvent(QStringLiteral("show"));
        break;
      case QEvent::Hide:
        Q_EMIT windowEvent(QStringLiteral("hide"));
        break;
      default:
        break;
    }
  }
  return AppWindow::eventFilter(watched, event);
}

void QtAppWindow::show() {
  if (window_) window_->show();
}

void QtAppWindow::focus() {
  if (!window_) return;
  window_->raise();
  window_->requestActivate();
}

void QtAppWindow::hide() {
  if (window_) window_->hide();
}

bool QtAppWindow::isVisible() const {
  if (!window_) throw VelmoraError(QStringLiteral("The main window is gone."));
  return window_->isVisible();
}

void QtAppWindow::destroy() {
  hold_ = false;
  if (window_) window_->close();
}

void FakeAppWindow::show() {
  const bool was = visible;
  visible = true;
  if (!was) Q_EMIT windowEvent(QStringLiteral("show"));
}

void FakeAppWindow::hide() {
  const bool was = visible;
  visible = false;
  if (was) Q_EMIT windowEvent(QStringLiteral("hide"));
}

bool FakeAppWindow::isVisible() const {
  if (failVisibility) throw VelmoraError(QStringLiteral("window service failed"));
  return visible;
}

void FakeAppWindow::pressClose() {
  if (heldBack) {
    Q_EMIT windowEvent(QStringLiteral("close"));
  } else {
    destroyed = true;
  }
}
