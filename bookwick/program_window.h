#pragma once
// The root window the launcher shows at once, and the program makes when none was shown.
#include <QColor>
#include <QQuickWindow>
#include <QSize>

namespace program_launch {

// The splash's own colour (SplashScreen.qml): the window's first frame is the one the splash draws first,
// before its brand fades in.
inline constexpr QRgb kSplashColour = 0xFFF4F6FB;

// The root window, as Main.qml's: the phone's size with --phone, the desktop's otherwise; not shown.
inline QQuickWindow* makeRootWindow(bool phone) {
  auto* window = new QQuickWindow;
  window->setObjectName(QStringLiteral("rootWindow"));
  window->setTitle(QStringLiteral("Velmora"));
  window->resize(phone ? QSize(390, 844) : QSize(1280, 800));
  window->setMinimumSize(QSize(320, 480));
  window->setColor(QColor::fromRgb(kSplashColour));
  return window;
}

}  // namespace program_launch
