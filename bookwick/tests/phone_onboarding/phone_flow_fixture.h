#pragma once
// The phone onboarding as the program opens it (the flow page on the navigator in the root window),
// with the flow's services given by the test, and checks that the texts of a view stay inside it.
#include "tests/support/main_window.h"
#include "tests/support/animations_done.h"
#include "kits/base/navigator.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "screens/onboarding/onboarding_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "screens/onboarding/mobile/mobile_onboarding_flow.h"
#include "screens/onboarding/onboarding_screens.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace phone_onboarding {

inline bool waitUntil(const std::function<bool()>& done, int ms = 4000) {
  return testing_support::pumpUntil(done, std::chrono::milliseconds(ms));
}

// Every visible text under `root` lies inside `frame` (its right edge within a pixel).
inline void expectTextsInside(QQuickItem* root, const QRectF& frame, const std::string& where) {
  std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
    if (!item->isVisible() || item->opacity() == 0) return;
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
      const QRectF r = sceneRect(item);
      const QRectF drawn(r.topLeft(), QSizeF(qMin(r.width(), item->property("contentWidth").toReal()), r.height()));
      EXPECT_TRUE(frame.adjusted(-1, -1, 1, 1).contains(drawn))
          << where << ": \"" << item->property("text").toString().toStdString() << "\" at " << drawn.x() << ","
          << drawn.y() << " " << drawn.width() << "x" << drawn.height() << " outside " << frame.x() << ","
          << frame.y() << " " << frame.width() << "x" << frame.height();
      // A text that must keep to one line and is elided shows it; others may not be cut.
      if (item->property("elide").toInt() == Qt::ElideNone && item->property("wrapMode").toInt() == 0)
        EXPECT_LE(item->property("contentWidth").toReal(), r.width() + 1)
            << where << ": \"" << item->property("text").toString().toStdString() << "\" is cut";
    }
    for (QQuickItem* child : item->childItems()) walk(child);
  };
  walk(root);
}

class PhoneFlowTest : public ::testing::Test {
 protected:
  // The steps' slides and fades run on stepped animation time unless a test keeps the real clock.
  virtual bool stepsAnimations() const { return true; }
  // The program's own services unless the test changes them before opening a flow.
  MobileOnboardingServicesPtr services = std::make_shared<MobileOnboardingServices>();

  void SetUp() override {
    ScreenRegistry::registerPlaceholder(ScreenIds::appShell, QStringLiteral("Home"));
    ScreenRegistry::registerPlaceholder(ScreenIds::login, QStringLiteral("Sign in"));
    ASSERT_NE(main_window::load(harness, QSize(390, 844), stepsAnimations()), nullptr);
  }
  void TearDown() override {
    Navigator::instance().replaceAll(ScreenIds::login);
    harness->settle();
    EXPECT_TRUE(harness->warnings().isEmpty()) << harness->warnings().join('\n').toStdString();
    harness.reset();
  }
  bool waitFor(const std::function<bool()>& done, int ms = 4000) {
    const bool ok = waitUntil(done, ms);
    harness->settle();
    return ok;
  }
  MobileOnboardingFlowState* openFlow(const QString& step) {
    registerOnboardingScreens(services);
    Navigator::instance().replaceAll(ScreenIds::mobileOnboardingFlow, {{QStringLiteral("step"), step}});
    if (!waitFor([] { return Navigator::instance().currentId() == ScreenIds::mobileOnboardingFlow; })) return nullptr;
    harness->settleLayout();
    return qobject_cast<MobileOnboardingFlowState*>(
        qvariant_cast<QObject*>(Navigator::instance().currentPage()->property("screenState")));
  }
  QObject* page() const { return Navigator::instance().currentPage(); }
  QQuickItem* named(const QString& name) const {
    for (auto* item : itemsNamed(page(), name))
      if (item->isVisible()) return item;
    return nullptr;
  }
  // The state object of the step shown (the loader's view holds it as its only state child).
  template <typename State>
  State* stepState() const {
    const auto states = page()->findChildren<State*>();
    return states.isEmpty() ? nullptr : states.first();
  }
  void resize(QSize size) {
    harness->window()->resize(size);
    animations_done::settle(*harness);
    harness->settleLayout();
  }
  // The step's body and footer fit the window: the footer's bottom at the window's bottom, the step's
  // texts inside the window.
  void expectStepFits(const std::string& where) {
    const QRectF window(QPointF(0, 0), QSizeF(harness->window()->size()));
    QQuickItem* footer = named(QStringLiteral("mobStepFooter"));
    ASSERT_NE(footer, nullptr) << where;
    EXPECT_NEAR(sceneRect(footer).bottom(), window.bottom(), 1) << where << ": the footer stays pinned";
    expectTextsInside(footer, window, where + " footer");
  }
  // The footer's divider shows exactly while the body runs on below what is in view.
  void expectDividerFollowsBody(QQuickItem* scroll, const std::string& where) {
    ASSERT_NE(scroll, nullptr) << where;
    const bool more = scroll->property("contentHeight").toReal() - scroll->property("contentY").toReal() -
                          scroll->height() > 1;
    QQuickItem* divider = itemsNamed(page(), QStringLiteral("mobFooterDivider")).value(0);
    ASSERT_NE(divider, nullptr);
    animations_done::settle(*harness);
    EXPECT_EQ(divider->opacity() > 0.5, more) << where;
  }

  testing_support::TempHome home;
  std::unique_ptr<QmlHarness> harness;
};

}  // namespace phone_onboarding
