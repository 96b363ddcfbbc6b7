#pragma once
// What the payables screen and page tests share: the page the navigator shows, hosted in a window over the
// placeholder home with animations off; the brightness, text scale and navigator put back after each test;
// and the screenshots' round of looks.
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "kits/report/views/onb_motion.h"
#include "tests/support/qml_harness.h"
#include "tests/support/shown_item.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// One look of the screenshots' round.
struct PayablesLook {
  bool dark;
  QSize size;
  double scale;
  QString tone() const { return dark ? QStringLiteral("dark") : QStringLiteral("light"); }
};

class PayablesHostFixture : public ::testing::Test {
 protected:
  // `pageHost`: the window the pages open in; `stepInHost`: whether hosting puts the window on stepped
  // animation time (otherwise only the round of looks does).
  PayablesHostFixture(QUrl pageHost, bool stepInHost) : pageHost_(std::move(pageHost)), stepInHost_(stepInHost) {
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
    if (stepInHost_) h->stepAnimations();
    ASSERT_TRUE(h->load(pageHost_, {}, size));
    Navigator::instance().replaceAll(QStringLiteral("dashboard"));
    h->settleLayout();
  }
  template <class S>
  S* stateOf() {
    QObject* page = Navigator::instance().currentPage();
    return page ? qobject_cast<S*>(page->property("screenState").value<QObject*>()) : nullptr;
  }
  QQuickItem* shown(const QString& name) { return firstShownDepthFirst(h->window()->contentItem(), name); }

  // Light and dark, phone and desktop, two text scales, each on a fresh window hosted at its size on stepped
  // animation time, where `shoot` draws the page. A fatal failure ends the round.
  void inEveryLook(const std::function<void(const PayablesLook&)>& shoot) {
    for (const bool dark : {false, true})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
        for (const double scale : {1.0, 1.3}) {
          AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
          testing_support::run(FontScaleNotifier::instance().setScale(scale));
          Navigator::instance().replaceAll(QStringLiteral("dashboard"));
          harness = std::make_unique<QmlHarness>();
          h = harness.get();
          if (!stepInHost_) h->stepAnimations();  // animations are off: each settle then ends once the page is idle
          host(size);
          if (::testing::Test::HasFatalFailure()) return;
          shoot(PayablesLook{dark, size, scale});
          if (::testing::Test::HasFatalFailure()) return;
        }
  }
  // The drawn window under a look: its text readable, then as expectSavedClean.
  void expectDrawnClean(const QString& name) {
    const auto measured = text_contrast::measure(h->window());
    EXPECT_TRUE(measured.faults.empty()) << name.toStdString() << "\n" << measured.describe().join('\n').toStdString();
    expectSavedClean(name);
  }
  // The window's picture saved as `name`, and no QML warnings.
  void expectSavedClean(const QString& name) {
    EXPECT_FALSE(h->savePng(name).isEmpty());
    EXPECT_TRUE(h->warnings().isEmpty()) << name.toStdString() << "\n" << h->warnings().join('\n').toStdString();
  }

  std::unique_ptr<QmlHarness> harness = std::make_unique<QmlHarness>();
  QmlHarness* h = harness.get();

 private:
  QUrl pageHost_;
  bool stepInHost_;
};
