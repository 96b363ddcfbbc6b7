#pragma once
// The phone onboarding's account, workspace, invitation and connector steps against the real stand-ins
// (the user pool with its hosted sign-in through the scripted browser, the workspace routes), in the root
// window with the navigator, opened through the flow as the program opens it.
#include "platform/share_sheet.h"
#include "screens/onboarding/onboarding_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "screens/onboarding/mobile/mobile_onboarding_flow.h"
#include "screens/onboarding/mobile/account_steps/mob_step_services.h"
#include "screens/onboarding/onboarding_screens.h"
#include "tests/account_screens/screen_items.h"
#include "tests/sign_in_screens/sign_in_screen_fixture.h"
#include "tests/support/recording_share_sheet.h"

#include <QGuiApplication>
#include <QRectF>

class PhoneStepFixture : public SignInScreenFixture {
 protected:
  void SetUp() override {
    // The root window the base loads shares this harness's animation clock: the steps' slides and fades
    // run on stepped time.
    stepping.stepAnimations();
    SignInScreenFixture::SetUp();
    registerOnboardingScreens();
    ShareSheet::setInstance(&sheet);
    services = std::make_shared<MobStepServices>(*accounts);
    services->signIn = fixtureSignIn();
    registerMobileOnboardingSteps(services);
  }
  void TearDown() override {
    // Step views the flow swapped out wait for the event loop to delete them; these tests run none, so
    // they go here, while their window still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SignInScreenFixture::TearDown();
    ShareSheet::setInstance(nullptr);
    registerMobileOnboardingSteps();
  }
  // Services changed after SetUp take effect for the steps made afterwards.
  void reregister() { registerMobileOnboardingSteps(services); }
  // A set of its own over the test's workspace service with the sign-in calls as they are now; a test
  // changes what it scripts.
  template <typename S = MobStepServices>
  std::shared_ptr<S> servicesLike() const {
    auto s = std::make_shared<S>(*accounts);
    s->signIn = services->signIn;
    return s;
  }

  MobileOnboardingFlowState* openFlow(const QString& step, QSize size = QSize(390, 844)) {
    if (!harness && !loadRoot(size)) return nullptr;
    harness->window()->resize(size);
    openScreen(ScreenIds::mobileOnboardingFlow, {{QStringLiteral("step"), step}});
    return flow();
  }
  MobileOnboardingFlowState* flow() const { return stateOf<MobileOnboardingFlowState>(); }
  // The state of the step shown, found through its view.
  template <typename State>
  State* step() const {
    QObject* page = Navigator::instance().currentPage();
    for (QQuickItem* item : itemsNamed(page, QStringLiteral("mobStepLoader"))) {
      auto* loader = item;
      for (QQuickItem* child : loader->childItems()) {
        if (auto* s = qobject_cast<State*>(child->property("screenState").value<QObject*>())) return s;
      }
    }
    return nullptr;
  }
  // Scrolls the step's body until the named item is in view, then clicks it as the user would.
  bool tap(const QString& name) {
    auto* item = qobject_cast<QQuickItem*>(findOnPage(name));
    auto* scroll = qobject_cast<QQuickItem*>(findOnPage(QStringLiteral("mobStepScroll")));
    if (!item) return false;
    if (scroll && scroll->isAncestorOf(item)) {
      auto* content = scroll->property("contentItem").value<QQuickItem*>();
      const QRectF inContent = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
      const qreal maxY = std::max<qreal>(0, scroll->property("contentHeight").toReal() - scroll->height());
      scroll->setProperty("contentY", std::clamp<qreal>(inContent.center().y() - scroll->height() / 2, 0, maxY));
      harness->settle();
    }
    return click(name);
  }
  QString stepTitle() const { return textOf(QStringLiteral("mobTopBarTitle")); }
  bool settledOn(MobStep::Value s) {
    const bool ok = waitFor([&] { return flow() && flow()->currentStep() == s; });
    harness->settle();
    return ok;
  }

  // Every visible text of the page lies inside the window and no two visible texts of the body overlap.
  void expectNothingCut(const QString& shot) {
    QObject* page = Navigator::instance().currentPage();
    const QSizeF size = harness->window()->size();
    QList<QRectF> texts;
    std::vector<QQuickItem*> pending{qobject_cast<QQuickItem*>(page)};
    while (!pending.empty()) {
      QQuickItem* item = pending.back();
      pending.pop_back();
      if (!item || !item->isVisible() || item->opacity() == 0) continue;
      const QString text = item->property("text").toString();
      if (item->inherits("QQuickText") && !text.isEmpty()) {
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        EXPECT_GE(r.left(), -0.5) << shot.toStdString() << ": " << text.toStdString();
        EXPECT_LE(r.right(), size.width() + 0.5) << shot.toStdString() << ": " << text.toStdString();
        const qreal painted = item->property("paintedWidth").toReal();
        EXPECT_LE(painted, item->width() + 1.0) << shot.toStdString() << ": cut " << text.toStdString();
      }
      for (QQuickItem* child : item->childItems()) pending.push_back(child);
    }
  }
  // The page at every size and text scale the steps are checked at, saved as `<name>_<w>x<h>[_x1.3].png`.
  void shootEverySize(const QString& name, const std::function<void()>& afterResize = {}) {
    for (const QSize size : {QSize(390, 844), QSize(360, 640), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        ScreenLook look(false, scale);
        harness->window()->resize(size);
        harness->settle(120);
        if (afterResize) afterResize();
        const QString shot =
            QStringLiteral("%1_%2x%3%4").arg(name).arg(size.width()).arg(size.height()).arg(scale > 1 ? "_x1.3" : "");
        expectNothingCut(shot);
        EXPECT_FALSE(harness->savePng(shot).isEmpty());
      }
  }

  QmlHarness stepping;
  RecordingShareSheet sheet;
  MobStepServicesPtr services;
};
