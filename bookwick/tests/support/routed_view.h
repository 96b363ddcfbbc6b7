#pragma once
// A screen opened on the navigator as its route opens it, drawn in the looks a test sets; the app's look put
// back to light at text scale 1.0 when the test ends.
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "tests/support/qml_harness.h"
#include "tests/support/shown_item.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace routed_view {

struct Look {
  QSize size;
  double scale;
  bool dark;
  QString tag;  // as 390x844_10_light
};
// Phone then desktop size, text scale 1.0 then 1.3, light then dark, the last changing fastest.
inline std::vector<Look> everyLook() {
  std::vector<Look> looks;
  for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
    for (const double scale : {1.0, 1.3})
      for (const bool dark : {false, true})
        looks.push_back({size, scale, dark,
                         QStringLiteral("%1x%2_%3_%4").arg(size.width()).arg(size.height()).arg(scale == 1.0 ? "10" : "13", dark ? "dark" : "light")});
  return looks;
}
// The app's brightness and text scale of a look.
inline void useLook(bool dark, double scale) {
  AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(scale));
}

}  // namespace routed_view

class RoutedViewTest : public ::testing::Test {
 protected:
  ~RoutedViewTest() override { routed_view::useLook(false, 1.0); }

  static QQuickItem* findIn(QQuickItem* at, const QString& name) { return firstShownDepthFirst(at, name); }
  static QQuickItem* shown(QmlHarness& h, const QString& name) { return findIn(h.window()->contentItem(), name); }
  // The state of the page on top of the navigator, when it is a `State`.
  template <typename State>
  static State* onTop() {
    QObject* page = Navigator::instance().currentPage();
    return page ? qobject_cast<State*>(page->property("screenState").value<QObject*>()) : nullptr;
  }
  // A click in the middle of `item`, then the layout settled.
  static void click(QmlHarness& h, QQuickItem* item) {
    ASSERT_TRUE(item);
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    h.settleLayout();
  }
};
