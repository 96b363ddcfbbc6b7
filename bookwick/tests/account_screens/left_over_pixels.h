#pragma once
// Pixels a view left behind: the window as its partial repaints built it, against the same window drawn
// whole. Anything drawn outside the region a frame repaints (over a bar above it, say) stays on screen
// after the piece that drew it moved or hid; the whole redraw does not have it.
#include "tests/support/animations_done.h"
#include "tests/support/qml_harness.h"

#include <QGuiApplication>
#include <QImage>
#include <QStyleHints>
#include <QQuickWindow>
#include <QRect>
#include <string>

// The smallest rectangle around every pixel that differs between the window as shown and the window
// redrawn from scratch; empty when the two agree.
inline QRect leftOverPixels(QmlHarness& h) {
  QQuickWindow* window = h.window();
  if (!window) return {};
  // A text cursor blinks; held steady it draws the same in both.
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  QGuiApplication::styleHints()->setCursorFlashTime(0);
  animations_done::settle(h);  // colour changes animate over 200 ms
  h.settleStill();  // and longer on a loaded machine
  const QImage shown = window->grabWindow();
  // A change of size repaints every pixel: nothing of what was drawn before is kept.
  const QSize size = window->size();
  window->resize(size + QSize(0, 1));
  h.settle(30);
  window->resize(size);
  h.settle(30);
  const QImage whole = window->grabWindow();
  QGuiApplication::styleHints()->setCursorFlashTime(flash);
  if (shown.size() != whole.size()) return QRect(QPoint(0, 0), whole.size());
  QRect out;
  for (int y = 0; y < whole.height(); ++y)
    for (int x = 0; x < whole.width(); ++x)
      if (shown.pixel(x, y) != whole.pixel(x, y)) out |= QRect(x, y, 1, 1);
  return out;
}

// "none", or where the pixels are, for a failure message.
inline std::string describeRect(const QRect& r) {
  return r.isEmpty() ? std::string("none")
                     : QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}
