#pragma once
// The root window the launcher shows at once, and the program makes when none was shown.
#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QStringList>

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

// The root view (AppRoot.qml, all that Main.qml's window holds) made by `engine` into `window`; null, with the
// errors in `errors`, when it cannot be made. Owned by the window.
inline QQuickItem* hostRootView(QQmlEngine& engine, QQuickWindow* window, QStringList* errors) {
  // The views' asynchronous loaders go on in this window's frames.
  engine.setIncubationController(window->incubationController());
  QQmlComponent view(&engine, QUrl(QStringLiteral("qrc:/Velmora/AppRoot.qml")));
  QObject* made = view.beginCreate(engine.rootContext());
  auto* root = qobject_cast<QQuickItem*>(made);
  if (!root) {
    for (const QQmlError& e : view.errors()) errors->append(e.toString());
    delete made;
    return nullptr;
  }
  // In the window before its bindings run, so what they read of the window is there.
  root->setParent(window);
  root->setParentItem(window->contentItem());
  view.completeCreate();
  return root;
}

// Once the first screen is in: the window leaves the splash's colour for the theme's background.
inline void tintRootWindow(QQuickItem* root) { root->setProperty("tintsWindow", true); }

}  // namespace program_launch
