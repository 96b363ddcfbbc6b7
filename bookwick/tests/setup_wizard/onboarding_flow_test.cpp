// The desktop set-up wizard's frame: the entry rule read from the real stores and the step it opens on,
// the rail's done, current and upcoming rows, the history through goTo and back, and finish handing over
// to the shell of the setting in use with onboarding marked complete.
#include "tests/support/flow_finish_cases.h"
#include "tests/support/onboarding_page.h"
#include "tests/support/main_window.h"
#include "tests/support/animations_done.h"
#include "kits/base/app_info.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "kits/base/navigator.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "screens/onboarding/onboarding_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "screens/onboarding/onboarding_flow.h"
#include "screens/onboarding/onboarding_screens.h"
#include "services/app/onboarding_state.h"
#include "services/app/shell_services.h"
#include "services/workspaces/account_service.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/support/text_fit.h"
#include "utils/secure_storage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <algorithm>
#include <stdexcept>

namespace onboarding_flow_test {

using testing_support::run;

// The cases are listed in step order, because the loop counter doubles as each step's expected
// number. Seven steps share five rail rows: the first three all sit on row 0, so the two account
// steps show a "CREATE ACCOUNT" kicker in place of a step count.
TEST(OnbStepTest, KeysRailRowsAndKickersFollowTheStepOrder) {
  struct Case {
    OnbStep::Value step;
    const char* key;
    int railRow;
    const char* kicker;
  } const cases[] = {
      {OnbStep::SignIn, "signIn", 0, "STEP 1 OF 5"},
      {OnbStep::CreateAccount, "createAccount", 0, "CREATE ACCOUNT"},
      {OnbStep::VerifyEmail, "verifyEmail", 0, "CREATE ACCOUNT  \u00B7  VERIFY EMAIL"},
      {OnbStep::Workspace, "workspace", 1, "STEP 2 OF 5"},
      {OnbStep::ConnectTally, "connectTally", 2, "STEP 3 OF 5"},
      {OnbStep::ChooseCompany, "chooseCompany", 3, "STEP 4 OF 5"},
      {OnbStep::StartWith, "startWith", 4, "STEP 5 OF 5"},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Pins the numeric values, SignIn 0 up to StartWith 6. A step inserted or moved without
    // changing this table in the same way fails here.
    EXPECT_EQ(int(c.step), index++);
    EXPECT_EQ(OnbStep::key(c.step), QString::fromLatin1(c.key));
    // fromKey gives an optional, so this holds only when the key was recognised and leads back to
    // the same step.
    EXPECT_EQ(OnbStep::fromKey(QString::fromLatin1(c.key)), c.step);
    EXPECT_EQ(OnbStep::railRow(c.step), c.railRow);
    EXPECT_EQ(OnbStep::kicker(c.step), QString::fromUtf8(c.kicker));
  }
  // Keys match exactly: an empty string, a wrong capital or an underscore spelling gives nullopt,
  // not a default step. Falling back to sign-in is left to open, as the "nowhere" case in the next
  // test shows.
  for (const char* unknown : {"", "SignIn", "start_with", "tour"}) EXPECT_EQ(OnbStep::fromKey(QString::fromLatin1(unknown)), std::nullopt) << unknown;
}

TEST(OnboardingFlowStateTest, ToAThenBThenBackThreeTimesEndsOnTheFirstStep) {
  OnboardingFlowState flow;
  flow.open(QStringLiteral("workspace"));
  // open sets the starting step without putting it in the history, so the way back is empty until
  // the first goTo.
  EXPECT_FALSE(flow.canGoBack());
  flow.back();  // opened on the workspace step: nothing to go back to
  EXPECT_EQ(flow.currentStep(), OnbStep::Workspace);

  // After these two calls the history holds Workspace and ConnectTally, and StartWith is current.
  // The two back calls take them off in reverse order, and the third finds the history empty and
  // leaves the step alone.
  flow.goTo(OnbStep::ConnectTally);
  flow.goTo(OnbStep::StartWith);
  EXPECT_EQ(flow.railRow(), 4);
  flow.back();
  EXPECT_EQ(flow.currentStep(), OnbStep::ConnectTally);
  flow.back();
  EXPECT_EQ(flow.currentStep(), OnbStep::Workspace);
  flow.back();
  EXPECT_EQ(flow.currentStep(), OnbStep::Workspace);
  EXPECT_TRUE(flow.history().empty());

  // Going to the step shown still remembers it; once the page has left, a late step call changes nothing.
  flow.goTo(OnbStep::Workspace);
  EXPECT_EQ(flow.history(), std::vector<OnbStep::Value>{OnbStep::Workspace});
  flow.setShown(false);
  flow.goTo(OnbStep::ChooseCompany);
  flow.back();
  EXPECT_EQ(flow.currentStep(), OnbStep::Workspace);
  EXPECT_EQ(flow.history().size(), 1u);

  OnboardingFlowState other;
  // An unknown key does not fail the open: the flow starts on the sign-in step.
  other.open(QStringLiteral("nowhere"));
  EXPECT_EQ(other.currentStep(), OnbStep::SignIn);
  // goTo takes a plain number, and the valid steps run from 0 to 6. Values on either side are
  // ignored entirely: the step stays and nothing joins the history, which is why canGoBack is
  // still false.
  other.goTo(99);
  other.goTo(-1);
  EXPECT_EQ(other.currentStep(), OnbStep::SignIn);
  EXPECT_FALSE(other.canGoBack());
}

// finish hands over only after marking and only while the page is shown; a failed mark keeps the wizard.
TEST(OnboardingFlowStateTest, FinishOpensTheShellOnlyAfterMarkingAndOnlyWhileShown) {
  // Stands in for the real services: marking is handed to the probe, and each shell opening is
  // counted there. It keeps only a reference, so the probe must outlive it.
  class Counted : public OnboardingServices {
   public:
    explicit Counted(flow_finish::Probe<OnboardingFlowState>& probe) : probe_(probe) {}
    QCoro::Task<void> markComplete() override { return probe_.mark(); }
    void openShell() override { ++probe_.opened; }

   private:
    flow_finish::Probe<OnboardingFlowState>& probe_;
  };
  // The cases themselves live in the shared template, which is given the state type, the services
  // type and the step to open on, here the last one.
  flow_finish::expectEveryCase<OnboardingFlowState, Counted>(QStringLiteral("startWith"));
}

// The wizard as the program opens it: on the navigator in the root window, with the real stores.
class OnboardingFlowPageTest : public OnboardingPageTest {
 protected:
  OnboardingFlowPageTest() : OnboardingPageTest(QSize(1280, 800)) {}
  void TearDown() override {
    // The phone setting is global to the program and the finish test ends with it switched on, so
    // it is put back to desktop for whichever test runs next.
    AppInfo::setPhone(false);
    OnboardingPageTest::TearDown();
  }
  OnboardingFlowState* openFlow(const QString& step) {
    return openAt<OnboardingFlowState>(ScreenIds::onboardingFlow, step);
  }
  OnboardingFlowState* flowOnPage() const { return stateOnPage<OnboardingFlowState>(); }
  QString shownTitle() const { return textNamed(page(), QStringLiteral("onbHeaderTitle")); }
  // The rail as drawn, top to bottom: each row's label and whether it is done, current or upcoming.
  QString railAsDrawn() const {
    // Rows are ordered by where they are drawn, not by the order the search finds them, so the
    // result describes what a reader sees. On the workspace step it starts "Sign in:done,
    // Workspace:current, Connect Tally:upcoming".
    QList<QQuickItem*> found = itemsNamed(page(), QStringLiteral("onbRailRow"));
    std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) { return sceneRect(a).top() < sceneRect(b).top(); });
    QStringList rows;
    for (QQuickItem* row : found)
      rows << textNamed(row, QStringLiteral("onbRailLabel")) + ":" + row->property("rowState").toString();
    return rows.join(QStringLiteral(", "));
  }
  QString shownKicker() const { return textNamed(page(), QStringLiteral("onbHeaderKicker")); }
  // The step's "Back" button: the placeholder's, or a built step's own.
  QQuickItem* backButton() const {
    // Looks for a visible button, since one that exists but is hidden offers no way back. A null
    // result is meaningful: the tests use it to assert that the step shown has no "Back".
    for (const char* name : {"onbStepBack", "chooseCompanyBack", "startWithBack"})
      for (auto* item : itemsNamed(page(), QLatin1String(name)))
        if (item->isVisible()) return item;
    return nullptr;
  }
};

// The entry rule as the splash asks it, over what is stored, and the wizard opened on its answer.
TEST_F(OnboardingFlowPageTest, TheEntryRuleOverTheStoresOpensTheSpecifiedStepOrNone) {
  struct Case {
    const char* name;
    bool signedIn;
    bool completeForUser;
    bool workspaceSelected;
    const char* remembered;  // the remembered profile's e-mail; null: none remembered
    bool rememberedComplete;
    const char* step;        // null: no wizard
  };
  // The workspace selection lives in the one account service for the whole run, so the cases without one
  // come first.
  const Case cases[] = {
      {"signed in, done", true, true, false, nullptr, false, nullptr},
      {"signed in, not done, no workspace", true, false, false, nullptr, false, "signIn"},
      {"signed in, not done, no workspace, remembered done", true, false, false, "asha@example.in", true, "signIn"},
      {"nobody, nothing remembered", false, false, false, nullptr, false, "signIn"},
      {"nobody, remembered and done", false, false, false, "  Asha@Example.IN ", true, nullptr},
      {"nobody, remembered, not done", false, false, false, "asha@example.in", false, "signIn"},
      {"nobody, remembered without e-mail", false, false, false, "", true, "signIn"},
      {"signed in, done, a workspace", true, true, true, nullptr, false, nullptr},
      {"signed in, not done, a workspace", true, false, true, nullptr, false, "workspace"},
      {"nobody, a workspace, remembered and done", false, false, true, "asha@example.in", true, nullptr},
  };
  // Each case gets fresh stores, so a token, profile or mark saved by one cannot answer for the
  // next. Only the workspace selection carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryPreferencesStore casePrefs;
    MemorySecureStore caseSecrets;
    // The scopes are declared after the stores they point at, so they are destroyed first and the
    // program is never left pointing at a store that is gone.
    ScopedPreferences p{casePrefs};
    ScopedSecureStore s{caseSecrets};
    if (c.signedIn) {
      run(SecureStorage::saveToken(QStringLiteral("token-1")));
      // The signed-in user has a different e-mail from the remembered profile. That lets the third
      // case show that a mark for asha does not count for ravi: the answer is still "signIn".
      run(SecureStorage::saveUser(QStringLiteral(R"({"email":"ravi@example.in","name":"Ravi"})")));
      if (c.completeForUser) run(OnboardingState::markComplete(QStringLiteral("ravi@example.in")));
    }
    if (c.remembered) {
      run(SecureStorage::saveRememberedProfile(QString::fromUtf8(c.remembered), QStringLiteral("Asha"),
                                               QStringLiteral("email")));
      // The second condition tests the first character, so an empty e-mail is never marked even
      // where the case asks for it. The "remembered without e-mail" case therefore has a profile
      // but no mark, and expects the wizard.
      if (c.rememberedComplete && *c.remembered)
        run(OnboardingState::markComplete(QString::fromUtf8(c.remembered)));
    }
    // Runs for the first case that needs a workspace and is skipped by the later ones, because the
    // service still holds the selection although their stores are new and empty.
    if (c.workspaceSelected && !AccountService::instance().selectedAccount()) {
      run(SecureStorage::saveSelectedAccount(QStringLiteral("ws-1"),
                                             QStringLiteral(R"({"account_id":"ws-1","account_name":"Shree Books","role":"owner"})")));
      ASSERT_TRUE(run(AccountService::instance().loadCachedSelectedAccount()).has_value());
    }
    // Checks the precondition before the rule is asked. A case without a workspace placed after
    // one that selects it would stop here, not fail later with a puzzling step.
    ASSERT_EQ(AccountService::instance().selectedAccount().has_value(), c.workspaceSelected);

    auto entry = ShellServices::defaults().onboardingEntry;
    const std::optional<QString> step = run(entry());
    ASSERT_EQ(step.has_value(), c.step != nullptr) << (step ? step->toStdString() : "none");
    // An empty answer means no wizard, so those cases are finished once the emptiness has been
    // checked. The others go on to open the page.
    if (!step) continue;
    EXPECT_EQ(*step, QString::fromLatin1(c.step));
    OnboardingFlowState* flow = openFlow(*step);
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->stepKey(), *step);
    const bool onWorkspace = *step == QStringLiteral("workspace");
    // The part after the colon is the row's state, so "Workspace:current" gives "current". Row 1
    // is read for the workspace step and row 0 for sign-in.
    EXPECT_EQ(railAsDrawn().split(QStringLiteral(", ")).value(onWorkspace ? 1 : 0).section(':', 1), "current");
    EXPECT_EQ(backButton(), nullptr) << "a wizard just opened has no way back";
  }
}

TEST_F(OnboardingFlowPageTest, TheRailMarksRowsBeforeTheStepDoneItsOwnCurrentAndTheRestUpcoming) {
  OnboardingFlowState* flow = openFlow(QStringLiteral("signIn"));
  ASSERT_NE(flow, nullptr);
  struct Case {
    OnbStep::Value step;
    QString rail;
  };
  const QStringList labels{"Sign in", "Workspace", "Connect Tally", "Choose company", "Company type"};
  // Builds the expected rail from the current row alone. For 2 it gives "Sign in:done,
  // Workspace:done, Connect Tally:current, Choose company:upcoming, Company type:upcoming".
  auto railWith = [&](int current) {
    QStringList rows;
    for (int i = 0; i < labels.size(); ++i)
      rows << labels[i] + ":" + (i < current ? "done" : i == current ? "current" : "upcoming");
    return rows.join(QStringLiteral(", "));
  };
  const Case cases[] = {
      {OnbStep::SignIn, railWith(0)},        {OnbStep::CreateAccount, railWith(0)},
      {OnbStep::VerifyEmail, railWith(0)},   {OnbStep::Workspace, railWith(1)},
      {OnbStep::ConnectTally, railWith(2)},  {OnbStep::ChooseCompany, railWith(3)},
      {OnbStep::StartWith, railWith(4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(OnbStep::key(c.step).toStdString());
    // One open page is walked through all the steps, so this also checks that the rail follows a
    // change of step and is not only right when first built.
    flow->goTo(c.step);
    harness->settle();
    EXPECT_EQ(railAsDrawn(), c.rail);
    EXPECT_EQ(textNamed(page(), QStringLiteral("onbHeaderKicker")), OnbStep::kicker(c.step));
    // A done row shows its check, the others their number.
    int numbersShown = 0;
    for (QQuickItem* number : itemsNamed(page(), QStringLiteral("onbRailNumber"))) numbersShown += number->isVisible();
    // The rows above the current one are done and hide their number. On the choose-company step,
    // row 3, three checks leave 5 - 3 = 2 numbers visible.
    EXPECT_EQ(numbersShown, 5 - OnbStep::railRow(c.step));
  }

  // The current row and a done row's circle are white washes over the rail's blue, never solid white
  // (which would hide the current label and the check).
  flow->goTo(OnbStep::ChooseCompany);
  harness->settle();
  const QImage shot = harness->window()->grabWindow();
  QList<QQuickItem*> rows = itemsNamed(page(), QStringLiteral("onbRailRow"));
  // Sorted from top to bottom so that index 3 is the current "Choose company" row and index 0 is
  // the done "Sign in" row. The size check that follows guards both lookups.
  std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return sceneRect(a).top() < sceneRect(b).top(); });
  ASSERT_EQ(rows.size(), 5);
  const QRectF current = sceneRect(rows[3]);
  const QColor currentFill = shot.pixelColor(QPoint(int(current.left()) + 4, int(current.center().y())));
  // White and grey have equal blue and red, a difference of 0, so a solid white fill fails. A thin
  // wash keeps enough of the rail's blue to pass 60.
  EXPECT_GT(currentFill.blue() - currentFill.red(), 60) << currentFill.name().toStdString();
  const QRectF done = sceneRect(rows[0]);
  // Samples 16 pixels in from the row's left edge at mid height, 4 past the 12 where the circle
  // begins, to land on its fill and not on the check.
  const QColor doneCircle = shot.pixelColor(QPoint(int(done.left()) + 12 + 4, int(done.center().y())));
  EXPECT_GT(doneCircle.blue() - doneCircle.red(), 60) << doneCircle.name().toStdString();
}

TEST_F(OnboardingFlowPageTest, TwoStepsOnThenTheBackButtonAndTheBackKeyLeadToTheFirstAndNoFurther) {
  OnboardingFlowState* flow = openFlow(QStringLiteral("workspace"));
  ASSERT_NE(flow, nullptr);
  const QString workspaceTitle = QStringLiteral("Which workspace should this PC sync into?");
  EXPECT_EQ(shownTitle(), workspaceTitle);
  EXPECT_TRUE(visibleNamed(page(), QStringLiteral("onbWorkspaceStep")));
  // Leaves Workspace and ConnectTally in the history with step 5 showing. The button then leads to
  // step 3 and Escape to the workspace step, so both ways back are shown to use the same history.
  flow->goTo(OnbStep::ConnectTally);
  flow->goTo(OnbStep::StartWith);
  harness->settle();
  EXPECT_EQ(shownKicker(), "STEP 5 OF 5");
  ASSERT_NE(backButton(), nullptr);
  tapItem(backButton());
  harness->settle();
  EXPECT_EQ(shownKicker(), "STEP 3 OF 5");
  pressKey(harness->window(), Qt::Key_Escape);
  harness->settle();
  EXPECT_EQ(shownTitle(), workspaceTitle);
  EXPECT_EQ(backButton(), nullptr);
  // With the history empty, Escape and Alt+Left must do nothing at all. The navigator is checked
  // as well as the title, since a key passed on to it could close or replace the wizard.
  pressKey(harness->window(), Qt::Key_Escape);
  QTest::keyClick(harness->window(), Qt::Key_Left, Qt::AltModifier);
  harness->settle();
  EXPECT_EQ(shownTitle(), workspaceTitle);
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::onboardingFlow);
  EXPECT_EQ(Navigator::instance().depth(), 1);
}

// Reached from the splash in either setting, the wizard hands over to that setting's shell, and nothing of
// what was under it stays.
TEST_F(OnboardingFlowPageTest, FinishLeavesOnlyTheShellOfTheSettingInUseAndMarksTheStoredUserComplete) {
  for (const bool phone : {false, true}) {
    SCOPED_TRACE(phone ? "phone" : "desktop");
    AppInfo::setPhone(phone);
    // Both passes use the same preferences and the same user. Without this removal the mark left
    // by the desktop pass would satisfy the phone pass even if finish marked nothing.
    prefs.remove(QStringLiteral("onboarding_completed_asha@example.in"));
    // The stored e-mail has outer spaces and capitals, while the mark is looked for under the
    // trimmed, lower-case address. The test so also covers how finish forms the key.
    run(SecureStorage::saveUser(QStringLiteral(R"({"email":"  Asha@Example.IN ","name":"Asha"})")));
    Navigator::instance().replaceAll(ScreenIds::login);  // something under the wizard, which must go too
    ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::login; }));
    Navigator::instance().open(ScreenIds::onboardingFlow, {{QStringLiteral("step"), QStringLiteral("startWith")}});
    ASSERT_TRUE(waitFor([] { return Navigator::instance().depth() == 2; }));
    OnboardingFlowState* flow = flowOnPage();
    ASSERT_NE(flow, nullptr);
    flow->finish();
    // finish returns before its work is over: the mark is saved first and the shell opens
    // afterwards, so the result has to be waited for.
    ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::appShell; }));
    // A depth of 1 shows that both the wizard and the login page beneath it are gone. Opening the
    // shell on top would have given 3.
    EXPECT_EQ(Navigator::instance().depth(), 1);
    EXPECT_EQ(Navigator::instance().currentProperties().value(QStringLiteral("isMobile")), QVariant(phone));
    const auto mark = PreferencesStore::instance().value(QStringLiteral("onboarding_completed_asha@example.in"));
    ASSERT_TRUE(mark.has_value());
    EXPECT_TRUE(mark->toBool());
  }
}

// At desktop widths the rail is beside the step; at phone size it gives way to a one-line band. Nothing is
// cut or overlaps at either text scale.
TEST_F(OnboardingFlowPageTest, TheFrameAtDesktopAndPhoneSizesAndLargeText) {
  OnboardingFlowState* flow = openFlow(QStringLiteral("workspace"));
  ASSERT_NE(flow, nullptr);
  // Moving on one step gives the page a history and with it a "Back" button, which the geometry
  // checks below need.
  flow->goTo(OnbStep::ConnectTally);
  for (const QSize size : {QSize(1000, 700), QSize(1440, 900), QSize(390, 844)})
    for (const double scale : {1.0, 1.3}) {
      SCOPED_TRACE(QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(scale).toStdString());
      LookScope look(false, scale);
      harness->window()->resize(size);
      // Positions are read straight after this, so the resize and any running animation must have
      // come to rest first.
      animations_done::settle(*harness);
      const QRectF window(QPointF(0, 0), QSizeF(size));
      QQuickItem* title = itemsNamed(page(), QStringLiteral("onbHeaderTitle")).value(0);
      QQuickItem* back = backButton();
      ASSERT_TRUE(title && back);
      EXPECT_TRUE(window.contains(sceneRect(back)));
      EXPECT_LE(sceneRect(title).bottom(), sceneRect(back).top());
      // The layout follows the window's width, not the program's phone setting, which this test
      // never switches on. Of the three sizes only 390 falls below 760 and shows the band.
      const bool phone = size.width() < 760;
      EXPECT_EQ(visibleNamed(page(), QStringLiteral("onbRail")), !phone);
      EXPECT_EQ(visibleNamed(page(), QStringLiteral("onbCompactRail")), phone);
      if (phone) {
        QQuickItem* band = itemsNamed(page(), QStringLiteral("onbCompactRail")).value(0);
        EXPECT_EQ(textNamed(page(), QStringLiteral("onbCompactRailText")), "Velmora  \u00B7  Step 3 of 5  \u00B7  Connect Tally");
        EXPECT_LE(sceneRect(band).bottom(), sceneRect(title).top());
      } else {
        QQuickItem* rail = itemsNamed(page(), QStringLiteral("onbRail")).value(0);
        EXPECT_LE(sceneRect(rail).right(), sceneRect(title).left());
        for (QQuickItem* row : itemsNamed(page(), QStringLiteral("onbRailRow"))) {
          const QRectF r = sceneRect(row);
          // Containment is checked in two stages, row inside rail and then label inside row, so a
          // label that outgrows its row at scale 1.3 is caught even while it still fits the rail.
          EXPECT_TRUE(sceneRect(rail).contains(r));
          QQuickItem* label = itemsNamed(row, QStringLiteral("onbRailLabel")).value(0);
          ASSERT_NE(label, nullptr);
          EXPECT_TRUE(r.contains(sceneRect(label)));
        }
      }
      EXPECT_FALSE(harness->savePng(QStringLiteral("onb_flow_%1%2").arg(size.width()).arg(scale > 1 ? "_x1.3" : "")).isEmpty());
    }
}

// In the dark theme every step draws on the dark ground with light text, and every text is readable on
// what lies under it, at a desktop and a phone size.
TEST_F(OnboardingFlowPageTest, TheStepsInTheDarkTheme) {
  OnboardingFlowState* flow = openFlow(QStringLiteral("workspace"));
  ASSERT_NE(flow, nullptr);
  for (const QSize size : {QSize(1280, 800), QSize(390, 844)})
    for (const OnbStep::Value step : {OnbStep::Workspace, OnbStep::ConnectTally, OnbStep::ChooseCompany,
                                      OnbStep::StartWith}) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(size.width()).arg(OnbStep::key(step)).toStdString());
      LookScope look(true, 1.0);
      flow->goTo(step);
      harness->window()->resize(size);
      animations_done::settle(*harness);
      // Lightness runs from 0 to 255, so the ground must be below 40 and the title, checked
      // further down, above 200.
      EXPECT_LT(page()->property("color").value<QColor>().lightness(), 40);
      for (QQuickItem* ground : itemsNamed(page(), QStringLiteral("onbPage")))
        EXPECT_LT(ground->property("color").value<QColor>().lightness(), 40);
      QQuickItem* title = itemsNamed(page(), QStringLiteral("onbHeaderTitle")).value(0);
      ASSERT_NE(title, nullptr);
      EXPECT_GT(title->property("color").value<QColor>().lightness(), 200);
      const auto report = text_contrast::measure(harness->window());
      // A measurement that found no text would report no faults and pass unnoticed, so a minimum
      // number of measured texts is required first.
      EXPECT_GT(report.measured, 3);
      // Each fault is added as a non-fatal failure, so one run lists all the unreadable texts of a
      // step and still goes on to the remaining steps and sizes.
      for (const QString& fault : report.describe()) ADD_FAILURE() << fault.toStdString();
      harness->savePng(QStringLiteral("onb_dark_%1_%2").arg(size.width()).arg(OnbStep::key(step)));
    }
}

// No text of any step is cut, at the desktop and phone sizes, at text scale 1.0 and 1.3.
TEST_F(OnboardingFlowPageTest, NoStepCutsItsTextAtLargeText) {
  OnboardingFlowState* flow = openFlow(QStringLiteral("signIn"));
  ASSERT_NE(flow, nullptr);
  // Three sizes, two scales and seven steps make 42 passes over one open page. Between passes goTo
  // also jumps from the last step to the first, which it allows.
  for (const QSize size : {QSize(1000, 700), QSize(1440, 900), QSize(390, 844)})
    for (const double scale : {1.0, 1.3})
      for (const OnbStep::Value step : {OnbStep::SignIn, OnbStep::CreateAccount, OnbStep::VerifyEmail,
                                        OnbStep::Workspace, OnbStep::ConnectTally, OnbStep::ChooseCompany,
                                        OnbStep::StartWith}) {
        SCOPED_TRACE(QStringLiteral("%1 x%2 %3").arg(size.width()).arg(scale).arg(OnbStep::key(step)).toStdString());
        LookScope look(false, scale);
        flow->goTo(step);
        harness->window()->resize(size);
        animations_done::settle(*harness);
        // The whole window is searched, so the rail or band and the header are covered along with
        // the step's own text.
        const QStringList cut = text_fit::cutTexts(harness->window());
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        // A picture is saved only for a failing pass, under a name that tells which one, such as
        // "onb_cut_390_1.3_verifyEmail".
        if (!cut.isEmpty())
          harness->savePng(QStringLiteral("onb_cut_%1_%2_%3").arg(size.width()).arg(scale).arg(OnbStep::key(step)));
      }
}

}  // namespace onboarding_flow_test
