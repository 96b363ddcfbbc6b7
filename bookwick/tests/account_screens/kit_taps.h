#pragma once
// Real taps and key presses on a loaded view, for tests that must go through the views' own handling
// (a disabled control has to ignore them).
#include "platform/preferences_store.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <vector>

// Presses and releases the left button at `at` in the window, the way the platform would.
inline void tapAt(QQuickWindow* window, QPointF at) {
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at.toPoint());
}

// A tap at the centre of `item`.
inline void tapItem(QQuickItem* item) {
  tapAt(item->window(), item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
}

inline void pressKey(QQuickWindow* window, Qt::Key key) { QTest::keyClick(window, key); }

inline void typeText(QQuickWindow* window, const QString& text) {
  for (const QChar c : text) QTest::keyClick(window, c.toLatin1());
}

// An item's rectangle in the window's coordinates.
inline QRectF sceneRect(const QQuickItem* item) {
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// A look's name, as dark_390_x1.3 (light_1280 at text scale 1.0).
inline QString lookName(bool dark, QSize size, double scale) {
  return QStringLiteral("%1_%2%3")
      .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
      .arg(size.width())
      .arg(scale > 1 ? QStringLiteral("_x1.3") : QString());
}

struct DrawnLook {
  QSize size;
  bool dark;
  double scale;
  QString name;  // as lookName gives it
};
// Phone then desktop size, light then dark, text scale 1.0 then 1.3, the last changing fastest.
inline std::vector<DrawnLook> drawnLooks() {
  std::vector<DrawnLook> looks;
  for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
    for (const bool dark : {false, true})
      for (const double scale : {1.0, 1.3}) looks.push_back({size, dark, scale, lookName(dark, size, scale)});
  return looks;
}

// Sets the brightness and text scale for one look, and puts both back when it ends.
class LookScope {
 public:
  LookScope(bool dark, double scale) : scoped_(prefs_) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(scale));
  }
  ~LookScope() {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
  LookScope(const LookScope&) = delete;
  LookScope& operator=(const LookScope&) = delete;

 private:
  MemoryPreferencesStore prefs_;
  ScopedPreferences scoped_;
};
