#pragma once
// The wizard drawn offscreen over scripted masters: the window at phone size on the home page, the wizard
// opened with the fixture's services, taps that scroll their target into sight, and the checks every
// picture gets (contrast, nothing outside the window or cut).
#include "core/async.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/mobile/mobile_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/shown_item.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/voucher_wizard/wizard_fixture.h"
#include "tests/support/phone_main_window.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace wizard_screen_fixture {

using namespace wizard_fixture;

inline QQuickItem* findVisible(QQuickWindow* window, const QString& name) {
  return firstShownNamed(window->contentItem(), name);
}

class WizardScreen : public WizardFixture {
 protected:
  QmlHarness harness;

  WizardScreen() {
    registerMobileScreens();
    ScreenRegistry::registerPlaceholder(ScreenIds::dashboard, QStringLiteral("Home"));
  }
  ~WizardScreen() override {
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join('\n').toStdString();
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
  void SetUp() override {
    // Slides and fades run on the harness's animation clock; the screen's own holds stay on the real one.
    harness.stepAnimations();
    ASSERT_TRUE(openPhoneDashboard(harness));
  }
  QQuickItem* item(const QString& name) { return findVisible(harness.window(), name); }
  QString textOf(const QString& name) {
    QQuickItem* i = item(name);
    return i ? i->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
  }
  MobileAddVoucherWizardScreenState* wizard() {
    return qobject_cast<MobileAddVoucherWizardScreenState*>(
        Navigator::instance().currentPage()->property("screenState").value<QObject*>());
  }
  // Opens the wizard with this fixture's services and waits until it is ready.
  void openWizard(bool waitReady = true) {
    registerVoucherWizardScreen(services);
    Navigator::instance().open(ScreenIds::mobileAddVoucherWizard, {{"startWithPrompt", false}});
    ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::mobileAddVoucherWizard; }));
    // The step frame, whatever the window's width.
    wizard()->setFollowWindow(false);
    if (waitReady) {
      ASSERT_TRUE(waitFor([&] { return item("wizardStepCounter") != nullptr; }));
      settled();
    } else {
      EXPECT_TRUE(harness.settleLayout());  // the caller watches the load itself
    }
  }
  // Waits out what the last step set going: what the screen holds back for a moment, the layout and what
  // it queued, then every slide and fade (the window's picture holds still). A loaded machine stretches a
  // 250 ms sheet well past 250 ms.
  void settled() {
    EXPECT_TRUE(harness.settleUntil([&] { return calm(); }));
    EXPECT_TRUE(harness.settleLayout());
    if (spinning())
      harness.settle(250);  // a spinner never holds still: its view is given the time of its fade
    else
      harness.settleStill();
  }
  // The screen's own short holds (a tap guard) are over.
  virtual bool calm() { return true; }
  // The screen shows an animation that does not end.
  virtual bool spinning() { return item(QStringLiteral("wizardSpinner")) != nullptr; }
  // Scrolls the step so the item stands in sight above the bottom bar.
  void reveal(QQuickItem* i) {
    QQuickItem* scroll = item(QStringLiteral("wizardScroll"));
    if (!scroll || !scroll->isAncestorOf(i)) return;
    auto* content = scroll->property("contentItem").value<QQuickItem*>();
    const double top = i->mapToItem(content, QPointF(0, 0)).y();
    const double want = std::clamp(top - 24, 0.0, std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height()));
    scroll->setProperty("contentY", want);
    EXPECT_TRUE(harness.settleLayout());
  }
  void tap(const QString& name) {
    QQuickItem* i = item(name);
    ASSERT_NE(i, nullptr) << name.toStdString();
    reveal(i);
    tapItem(i);
    settled();
  }
  void expectContrast(const QString& what) {
    const text_contrast::Report report = text_contrast::measure(harness.window());
    EXPECT_TRUE(report.faults.empty()) << what.toStdString() << "\n" << report.describe().join('\n').toStdString();
  }
  // Every text inside the window's width and none cut short, but for texts held to `elideUpTo` lines or fewer.
  void expectInside(const QString& what, int elideUpTo = 0) {
    const QSizeF size = harness.window()->size();
    QList<QQuickItem*> todo{harness.window()->contentItem()};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeFirst();
      if (!i->isVisible() || i->opacity() == 0) continue;
      if (i->inherits("QQuickText") && !i->property("text").toString().isEmpty()) {
        const QRectF r = sceneRect(i);
        EXPECT_LE(r.right(), size.width() + 0.5) << what.toStdString() << ": " << i->property("text").toString().toStdString();
        EXPECT_FALSE(i->property("truncated").toBool() && i->property("maximumLineCount").toInt() > elideUpTo)
            << what.toStdString() << " cut: " << i->property("text").toString().toStdString();
      }
      todo += i->childItems();
    }
  }
  void toTop() {
    if (QQuickItem* scroll = item(QStringLiteral("wizardScroll"))) scroll->setProperty("contentY", 0);
    EXPECT_TRUE(harness.settleLayout());
  }
  // Opens the e-way notice and gives what it answered once closed by `close`.
  std::optional<bool> ewayAnswer(const std::function<void()>& close, const QString& picture = {}) {
    auto answer = std::make_shared<std::optional<bool>>();
    launchAndLog([](MobileAddVoucherWizardScreenState* w, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
      *out = co_await w->confirmEwayNotice();
    }(wizard(), answer), QStringLiteral("[TEST] "));
    if (!waitFor([&] { return item(QStringLiteral("wizardEwayQueue")) != nullptr; })) return std::nullopt;
    settled();
    if (!picture.isEmpty()) {
      shoot(picture);
      expectContrast(picture);
    }
    close();
    waitFor([&] { return answer->has_value(); });
    return *answer;
  }
  // The app in this theme and text scale, the window at `size`; gives the look's part of a picture's name.
  QString useLook(bool dark, double scale, QSize size) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(scale));
    harness.window()->resize(size);
    return QStringLiteral("%1x%2_%3_%4").arg(size.width()).arg(size.height())
        .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")).arg(scale, 0, 'f', 1);
  }
  void shoot(const QString& name) { harness.savePng(QStringLiteral("voucher_wizard_") + name); }
};

}  // namespace wizard_screen_fixture
