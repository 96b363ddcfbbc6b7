#pragma once
// What the payables screen tests share: the page the navigator shows, hosted in a window over the placeholder
// home with animations off; the brightness, text scale and navigator put back after each test; and the
// screenshots' round of looks.
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "kits/report/views/onb_motion.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The visible item named `name` at or under `at`.
inline QQuickItem* shownPayablesItem(QQuickItem* at, const QString& name) {
  if (!at || !at->isVisible()) return nullptr;
  if (at->objectName() == name) return at;
  for (QQuickItem* c : at->childItems())
    if (QQuickItem* f = shownPayablesItem(c, name)) return f;
  return nullptr;
}

// One look of the screenshots' round.
struct PayablesLook {
  bool dark;
  QSize size;
  double scale;
  QString tone() const { return dark ? QStringLiteral("dark") : QStringLiteral("light"); }
};

class PayablesScreenFixture : public ::testing::Test {
 protected:
  PayablesScreenFixture() {
    OnbMotion::setAnimationsOff(true);
    ScreenRegistry::registerPlaceholder(QStringLiteral("dashboard"), QStringLiteral("Home"));
  }
  // Before the test's own members go: its pages may still hold its scripted calls and services.
  void TearDown() override {
    Navigator::instance().replaceAll(QStringLiteral("dashboard"));
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
  void host(QSize size = QSize(390, 844)) {
    h->stepAnimations();
    ASSERT_TRUE(h->load(QUrl::fromLocalFile(QStringLiteral(VELMORA_PAYABLES_AGEING_TEST_DIR "/PageHost.qml")), {}, size));
    Navigator::instance().replaceAll(QStringLiteral("dashboard"));
    h->settleLayout();
  }
  template <class S>
  S* stateOf() {
    QObject* page = Navigator::instance().currentPage();
    return page ? qobject_cast<S*>(page->property("screenState").value<QObject*>()) : nullptr;
  }
  QQuickItem* shown(const QString& name) { return shownPayablesItem(h->window()->contentItem(), name); }

  // Light and dark, phone and desktop, two text scales, each on a fresh window hosted at its size, where
  // `shoot` draws the page. A fatal failure ends the round.
  void inEveryLook(const std::function<void(const PayablesLook&)>& shoot) {
    for (const bool dark : {false, true})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
        for (const double scale : {1.0, 1.3}) {
          AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
          testing_support::run(FontScaleNotifier::instance().setScale(scale));
          Navigator::instance().replaceAll(QStringLiteral("dashboard"));
          harness = std::make_unique<QmlHarness>();
          h = harness.get();
          host(size);
          if (::testing::Test::HasFatalFailure()) return;
          shoot(PayablesLook{dark, size, scale});
          if (::testing::Test::HasFatalFailure()) return;
        }
  }
  // The drawn window: its text readable, its picture saved as `name`, no QML warnings.
  void expectDrawnClean(const QString& name) {
    const auto contrast = text_contrast::measure(h->window());
    EXPECT_TRUE(contrast.faults.empty()) << name.toStdString() << "\n" << contrast.describe().join('\n').toStdString();
    EXPECT_FALSE(h->savePng(name).isEmpty());
    EXPECT_TRUE(h->warnings().isEmpty()) << name.toStdString() << "\n" << h->warnings().join('\n').toStdString();
  }

  std::unique_ptr<QmlHarness> harness = std::make_unique<QmlHarness>();
  QmlHarness* h = harness.get();
};
