// The phone onboarding frame: its steps and their reported names, the history through goTo and back, the
// back keys on the page, and finish handing over to the phone shell with onboarding marked complete.
#include "tests/support/flow_finish_cases.h"
#include "tests/support/onboarding_page.h"
#include "tests/support/main_window.h"
#include "tests/support/animations_done.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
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
#include "utils/secure_storage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <stdexcept>

namespace mob_flow_test {

using testing_support::run;

// The running index ties each row to its enum value, Tour being 0 and CompanyType 8, so moving a
// step or inserting one between these fails here. Each key must also survive the trip back through
// fromKey.
TEST(MobStepTest, KeysAndScreenViewNamesFollowTheStepOrder) {
  struct Case {
    MobStep::Value step;
    const char* key;
    const char* viewName;
  } const cases[] = {
      {MobStep::Tour, "tour", "Welcome Tour"},
      {MobStep::WhyVelmora, "whyVelmora", "Why Velmora"},
      {MobStep::SignIn, "signIn", "Sign In"},
      {MobStep::CreateAccount, "createAccount", "Create Account"},
      {MobStep::VerifyEmail, "verifyEmail", "Verify Email"},
      {MobStep::Workspace, "workspace", "Workspace Setup"},
      {MobStep::InviteTeam, "inviteTeam", "Invite Team"},
      {MobStep::InstallConnector, "installConnector", "Install Connector"},
      {MobStep::CompanyType, "companyType", "Company Type"},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(int(c.step), index++);
    EXPECT_EQ(MobStep::key(c.step), QString::fromLatin1(c.key));
    EXPECT_EQ(MobStep::fromKey(QString::fromLatin1(c.key)), c.step);
    EXPECT_EQ(MobStep::screenViewName(c.step), QString::fromLatin1(c.viewName));
  }
  // Matching is exact, including case: "SignIn" is refused although "signIn" names a step. An
  // unknown key gives nullopt here and not a default; the fall back to the tour belongs to open,
  // as the next test shows with "nowhere".
  for (const char* unknown : {"", "SignIn", "sign_in", "done"}) EXPECT_EQ(MobStep::fromKey(QString::fromLatin1(unknown)), std::nullopt) << unknown;
}

// Drives the state object alone, without a page or navigator. open sets the first step and leaves
// the history empty, goTo remembers the step it leaves, and back returns to the last one
// remembered.
TEST(MobileOnboardingFlowStateTest, HistoryGoesBackStepByStepAndAnEmptyOneChangesNothing) {
  MobileOnboardingFlowState flow;
  flow.open(QStringLiteral("signIn"));
  EXPECT_EQ(flow.currentStep(), MobStep::SignIn);
  EXPECT_FALSE(flow.canGoBack());
  flow.back();
  EXPECT_EQ(flow.currentStep(), MobStep::SignIn);

  // The history grows to SignIn and then SignIn, Workspace. Moving on to WhyVelmora, which comes
  // earlier in the enum, shows that back follows the visits and not the step order.
  flow.goTo(MobStep::Workspace);
  EXPECT_EQ(flow.screenViewName(), "Workspace Setup");
  flow.goTo(MobStep::WhyVelmora);
  EXPECT_EQ(flow.screenViewName(), "Why Velmora");
  flow.back();
  EXPECT_EQ(flow.currentStep(), MobStep::Workspace);
  flow.back();
  EXPECT_EQ(flow.currentStep(), MobStep::SignIn);
  EXPECT_FALSE(flow.canGoBack());
  flow.back();
  EXPECT_EQ(flow.currentStep(), MobStep::SignIn);

  // Going to the step shown still remembers it; nothing moves once the page has left.
  flow.goTo(MobStep::SignIn);
  EXPECT_EQ(flow.history(), std::vector<MobStep::Value>{MobStep::SignIn});
  flow.setShown(false);
  flow.goTo(MobStep::Tour);
  flow.back();
  EXPECT_EQ(flow.currentStep(), MobStep::SignIn);
  // The current step can't prove that back was ignored, because the one remembered entry is SignIn
  // too. The history still holding that entry does.
  EXPECT_EQ(flow.history().size(), 1u);

  // A key that names no step opens the tour.
  MobileOnboardingFlowState other;
  other.open(QStringLiteral("nowhere"));
  EXPECT_EQ(other.currentStep(), MobStep::Tour);
  EXPECT_EQ(other.workspaceName(), "Main workspace");
  EXPECT_EQ(other.uploader(), MobUploader::Me);
}

// finish hands over only while the page is shown, and a failure to mark completion keeps the flow.
TEST(MobileOnboardingFlowStateTest, FinishOpensTheShellOnlyAfterMarkingAndOnlyWhileShown) {
  // Passes both service calls to a probe shared with the case runner: marking returns the probe's
  // own task, so the probe decides how it ends, and each opening of the shell is counted. The
  // probe is held by reference and must outlive this object.
  class Counted : public MobileOnboardingServices {
   public:
    explicit Counted(flow_finish::Probe<MobileOnboardingFlowState>& probe) : probe_(probe) {}
    QCoro::Task<void> markComplete() override { return probe_.mark(); }
    void openPhoneShell() override { ++probe_.opened; }

   private:
    flow_finish::Probe<MobileOnboardingFlowState>& probe_;
  };
  flow_finish::expectEveryCase<MobileOnboardingFlowState, Counted>(QStringLiteral("companyType"));
}

// The flow as the program opens it: on the navigator in the root window, with its own back keys.
class MobFlowPageTest : public OnboardingPageTest {
 protected:
  MobFlowPageTest() : OnboardingPageTest(QSize(390, 844)) {}
  MobileOnboardingFlowState* openFlow(const QString& step) {
    return openAt<MobileOnboardingFlowState>(ScreenIds::mobileOnboardingFlow, step);
  }
  QString title() const { return textNamed(page(), QStringLiteral("mobTopBarTitle")); }
  // Gives the first visible arrow, or null when there is none, so a null result covers an arrow
  // that exists but is hidden. Check for null before tapping.
  QQuickItem* backArrow() const {
    for (auto* item : itemsNamed(page(), QStringLiteral("mobTopBarBack")))
      if (item->isVisible()) return item;
    return nullptr;
  }
};

TEST_F(MobFlowPageTest, OpenedOnSignInItHasNoWayBackAndTheBackKeysLeaveItShown) {
  MobileOnboardingFlowState* flow = openFlow(QStringLiteral("signIn"));
  ASSERT_NE(flow, nullptr);
  EXPECT_EQ(title(), "Sign in");
  EXPECT_TRUE(visibleNamed(page(), QStringLiteral("mobSignInStep")));
  EXPECT_EQ(backArrow(), nullptr);
  // Three ways back are tried: Escape, the Back key and Alt+Left. With no history each must be
  // swallowed, changing neither the step nor the navigator's single entry.
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Back}) pressKey(harness->window(), key);
  QTest::keyClick(harness->window(), Qt::Key_Left, Qt::AltModifier);
  harness->settle();
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::mobileOnboardingFlow);
  EXPECT_EQ(Navigator::instance().depth(), 1);
  EXPECT_EQ(flow->currentStep(), MobStep::SignIn);
}

TEST_F(MobFlowPageTest, TwoStepsOnTheArrowAndTheBackKeyLeadBackToTheFirstAndNoFurther) {
  MobileOnboardingFlowState* flow = openFlow(QStringLiteral("signIn"));
  ASSERT_NE(flow, nullptr);
  // After these two moves the history is SignIn, Workspace. The arrow uses up Workspace and the
  // first Escape SignIn, so the second Escape finds nothing and must leave the page open.
  flow->goTo(MobStep::Workspace);
  flow->goTo(MobStep::InviteTeam);
  harness->settle();
  EXPECT_EQ(title(), "Invite team / accountant");
  ASSERT_NE(backArrow(), nullptr);
  tapItem(backArrow());
  harness->settle();
  EXPECT_EQ(title(), "Workspace");
  pressKey(harness->window(), Qt::Key_Escape);
  harness->settle();
  EXPECT_EQ(title(), "Sign in");
  EXPECT_EQ(backArrow(), nullptr);
  pressKey(harness->window(), Qt::Key_Escape);
  harness->settle();
  EXPECT_EQ(title(), "Sign in");
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::mobileOnboardingFlow);
}

TEST_F(MobFlowPageTest, FinishLeavesOnlyThePhoneShellAndMarksTheStoredUserComplete) {
  run(SecureStorage::saveUser(QStringLiteral(R"({"email":"  Asha@Example.IN ","name":"Asha"})")));
  Navigator::instance().replaceAll(ScreenIds::login);  // something under the flow, which must go too
  // Waiting for login to be current first means that the depth of 2 below stands for login with
  // the flow above it.
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::login; }));
  Navigator::instance().open(ScreenIds::mobileOnboardingFlow, {{QStringLiteral("step"), QStringLiteral("companyType")}});
  ASSERT_TRUE(waitFor([] { return Navigator::instance().depth() == 2; }));
  auto* flow = qobject_cast<MobileOnboardingFlowState*>(qvariant_cast<QObject*>(page()->property("screenState")));
  ASSERT_NE(flow, nullptr);
  flow->finish();
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::appShell; }));
  EXPECT_EQ(Navigator::instance().depth(), 1);
  EXPECT_EQ(Navigator::instance().currentProperties().value(QStringLiteral("isMobile")), QVariant(true));
  // No further wait is needed, because the shell opens only after marking has succeeded.
  const auto mark = PreferencesStore::instance().value(QStringLiteral("onboarding_completed_asha@example.in"));
  ASSERT_TRUE(mark.has_value());
  EXPECT_TRUE(mark->toBool());
}

TEST_F(MobFlowPageTest, AStepPageAtPhoneAndDesktopSizeAndLargeText) {
  MobileOnboardingFlowState* flow = openFlow(QStringLiteral("tour"));
  ASSERT_NE(flow, nullptr);
  // Moving on from the tour leaves one step in the history, which makes the back arrow visible;
  // the assertion in the loop depends on it.
  flow->goTo(MobStep::InstallConnector);
  for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
    for (const double scale : {1.0, 1.3}) {
      // Stays in scope for the whole pass, so the measurements and the saved picture share one
      // text scale.
      LookScope look(false, scale);
      harness->window()->resize(size);
      // Positions are read only after animations end, otherwise the rectangles could be those of a
      // page still moving.
      animations_done::settle(*harness);
      const QRectF window(QPointF(0, 0), QSizeF(size));
      // value(0) yields null for an empty list, so a missing item stops at the assertion below and
      // is never dereferenced.
      QQuickItem* bar = itemsNamed(page(), QStringLiteral("mobTopBarTitle")).value(0);
      QQuickItem* footer = itemsNamed(page(), QStringLiteral("mobStepFooter")).value(0);
      ASSERT_TRUE(bar && footer && backArrow());
      EXPECT_TRUE(window.contains(sceneRect(footer)));
      // The title may touch the footer's top edge but not overlap it, even with large text.
      EXPECT_LE(sceneRect(bar).bottom(), sceneRect(footer).top());
      EXPECT_EQ(bar->property("text").toString(), "Windows connector");
      // The names keep the four pictures apart, for example mob_flow_390 and mob_flow_390_x1.3.
      EXPECT_FALSE(harness->savePng(QStringLiteral("mob_flow_%1%2").arg(size.width()).arg(scale > 1 ? "_x1.3" : "")).isEmpty());
    }
}

}  // namespace mob_flow_test
