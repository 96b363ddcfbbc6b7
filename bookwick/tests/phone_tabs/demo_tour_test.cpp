/*
 * Checks the demo tour in layers, from its arithmetic up to a real phone shell. The placement and
 * wording functions are called directly, then showIfFirstTime runs against a scripted context that
 * answers in place of a screen, then the overlay's state is stepped by hand, and last the tour
 * opens over the shell for a sample company. The layers share the seen mark in the preferences: it
 * is written just before the tour shows and stops later showings, so a test that needs the tour
 * again must remove it first.
 */
#include "app_state/app_state.h"
#include "kits/report/views/onb_motion.h"
#include "platform/preferences_store.h"
#include "kits/base/navigator.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "screens/mobile/onb_deck_launcher.h"
#include "screens/shell/app_shell_state.h"
#include "tab_bar_fixture.h"
#include "widgets/demo_tour/demo_tour.h"
#include "widgets/demo_tour/demo_tour_overlay.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace demo_tour_test {

using testing_support::run;

// The card has a preferred width, 360 below a screen width of 700 and 420 from there on, but
// leaves 16 at each side: 300 gives 300 - 32 = 268 and 390 gives 358, while 1280 stays at 420.
TEST(DemoTourGeometry, TheCardIsAsWideAsTheScreenAllows) {
  const QRectF hole(100, 700, 60, 40);
  const struct {
    qreal screenWidth;
    qreal width;
  } cases[] = {{699, 360}, {700, 420}, {300, 268}, {390, 358}, {1280, 420}};
  for (const auto& c : cases)
    EXPECT_EQ(DemoTour::placeCard(QSizeF(c.screenWidth, 844), {}, hole).width, c.width) << c.screenWidth;
  EXPECT_FALSE(DemoTour::wide(699));
  EXPECT_TRUE(DemoTour::wide(700));
}

TEST(DemoTourGeometry, TheCardGoesWhereThereIsMoreRoomAboveWhenEqual) {
  const QSizeF screen(390, 844);
  const struct {
    const char* what;
    QRectF hole;
    QMarginsF insets;
    bool above;
    // The card's side that faces the hole, 4 away from it: its bottom when above (780 - 4 = 776),
    // its top when below (10 + 50 + 4 = 64).
    qreal edge;
  } cases[] = {
      {"near the bottom", QRectF(20, 780, 60, 50), {}, true, 776},
      {"at the top", QRectF(20, 10, 60, 50), {}, false, 64},
      // Room above: 400 - 0 - 16 = 384; below: 844 - 460 - 0 - 16 = 368 ... made equal by the insets.
      {"equal room", QRectF(20, 400, 60, 60), QMarginsF(0, 16, 0, 0), true, 396},
      {"one more unit below", QRectF(20, 400, 60, 60), QMarginsF(0, 17, 0, 0), false, 464},
  };
  // For the equal row the top inset of 16 takes the room above to 400 - 16 - 16 = 368, the same as
  // below, and above wins. With 17 it is 367, so the card goes below, at 460 + 4 = 464.
  for (const auto& c : cases) {
    const DemoTourCard card = DemoTour::placeCard(screen, c.insets, c.hole);
    EXPECT_EQ(card.above, c.above) << c.what;
    EXPECT_EQ(card.edge, c.edge) << c.what;
    EXPECT_GE(card.maxHeight, 120) << c.what;
  }
  // The card stays 16 from the edges and its pointer's tip over the hole's centre, within the card.
  const DemoTourCard left = DemoTour::placeCard(screen, {}, QRectF(0, 780, 40, 40));
  EXPECT_EQ(left.left, 16);
  // The hole's centre is at 20 and the tip lies 11 into the pointer, so the pointer would start at
  // 20 - 16 - 11 = -7 within the card; it is held at 18.
  EXPECT_EQ(left.pointerLeft, 18) << "kept 18 in from the card's edge";
  const DemoTourCard right = DemoTour::placeCard(screen, {}, QRectF(340, 780, 40, 40));
  EXPECT_EQ(right.left, 390 - 16 - 358);
  // Unbounded, the pointer would start at 360 - 16 - 11 = 333. The limit is 358 - 40 = 318, which
  // leaves 18 beyond a pointer 22 wide.
  EXPECT_EQ(right.pointerLeft, 358 - 40);
  const DemoTourCard middle = DemoTour::placeCard(screen, {}, QRectF(170, 780, 50, 40));
  // The hole's centre is 170 + 25 = 195, far enough from both sides that no limit applies. The
  // card starts at 16 and the pointer at 168, and 16 + 168 + 11 = 195.
  EXPECT_EQ(middle.left + middle.pointerLeft + 11, 195) << "the tip sits over the centre";
  // The height may fill the room above the hole less the 16 at the screen's edge and the gap of 4,
  // here 760.
  EXPECT_EQ(middle.maxHeight, 780 - 16 - 4);
}

TEST(DemoTourGeometry, HoleRingAndSkipping) {
  // The hole is the target grown by 6 on each side, so 30 by 40 becomes 42 by 52.
  EXPECT_EQ(DemoTour::holeFor(QRectF(10, 20, 30, 40)), QRectF(4, 14, 42, 52));
  // The radius is 16 but no more than half the shorter side: half of 42 is 21, so 16 holds, while
  // a height of 20 allows 10.
  EXPECT_EQ(DemoTour::holeRadius(QRectF(0, 0, 42, 52)), 16);
  EXPECT_EQ(DemoTour::holeRadius(QRectF(0, 0, 100, 20)), 10);
  EXPECT_EQ(DemoTour::ring(0.5, false), (DemoTourRing{3, 0.35})) << "steady without the pulse";
  // Over one pulse the spread grows from 2 to 10 as the opacity falls from 0.6 to 0. A linear
  // growth would be at 6 half way, which is what the easing check compares with.
  EXPECT_EQ(DemoTour::ring(0, true), (DemoTourRing{2, 0.6}));
  EXPECT_EQ(DemoTour::ring(1, true), (DemoTourRing{10, 0}));
  EXPECT_GT(DemoTour::ring(0.5, true).spread, 6) << "eased out: past half the spread at half time";
  // The search includes the index it starts from and does not wrap: from 1 it passes two hidden
  // steps to 3, from 3 it finds nothing although 0 and 2 are shown, and a start past the end gives
  // nothing.
  EXPECT_EQ(DemoTour::nextShownFrom({true, false, false, true}, 1), 3);
  EXPECT_EQ(DemoTour::nextShownFrom({true, false, true, false}, 3), std::nullopt);
  EXPECT_EQ(DemoTour::nextShownFrom({true, true}, 2), std::nullopt);
  // Indexes count from 0 and the text from 1, so index 2 of 3 is the last step.
  EXPECT_EQ(DemoTour::stepLabel(2, 3), QStringLiteral("Step 3 of 3"));
  EXPECT_EQ(DemoTour::buttonLabel(true), QStringLiteral("Start exploring"));
  EXPECT_EQ(DemoTour::buttonLabel(false), QStringLiteral("Next"));
  EXPECT_EQ(DemoTour::announcement(0, 4), QStringLiteral("Quick tour, step 1 of 4"));
}

// The anchors are passed in the order analytics, ask, home, reports, but the steps come out as
// home, analytics, reports, ask. All four are strings, so a mix-up would compile and show up only
// here.
TEST(DemoTourSteps, FourStepsInOrderOnTheirAnchors) {
  const auto steps = DemoTour::steps(QStringLiteral("a"), QStringLiteral("ask"), QStringLiteral("h"), QStringLiteral("r"));
  ASSERT_EQ(steps.size(), 4);
  EXPECT_EQ(steps[0], (DemoTourStep{QStringLiteral("h"), QString::fromUtf8("Home — your business at a glance"),
                                    QStringLiteral("Sales, purchases and expenses for the dates you pick. Tap any card to see the detail.")}));
  EXPECT_EQ(steps[1].key, QStringLiteral("a"));
  EXPECT_EQ(steps[1].title, QString::fromUtf8("Analytics — ready insights"));
  EXPECT_EQ(steps[2].key, QStringLiteral("r"));
  EXPECT_EQ(steps[2].body, QStringLiteral("Profit & Loss, Balance Sheet, Trial Balance and more, straight from the books."));
  EXPECT_EQ(steps[3].key, QStringLiteral("ask"));
  EXPECT_EQ(steps[3].body, QString::fromUtf8("Type any question about your business in plain words, like “Who owes me the "
                                             "most?” Velmora answers straight from the books."));
}

// A scripted screen: covered for a number of looks, targets by key, and what was shown.
class ScriptedTourContext : public DemoTourContext {
 public:
  bool isMounted = true;
  // Each wait takes one off, so a value of 3 makes the screen look covered until three waits have
  // passed.
  int coveredLooks = 0;
  // Taking a key out makes rectOf find no target for it, as when a tab is not on the screen.
  QSet<QString> onScreen{QStringLiteral("h"), QStringLiteral("a"), QStringLiteral("r"), QStringLiteral("ask")};
  QList<std::chrono::milliseconds> waits;
  int frames = 0;
  QList<QList<DemoTourStep>> shown;
  // A snapshot of the seen mark taken inside show, since by the time the call returns the order of
  // marking and showing can no longer be told.
  bool seenWhenShown = false;
  std::function<void()> duringWait;

  bool mounted() const override { return isMounted; }
  bool routeIsCurrent() const override { return coveredLooks == 0; }
  // No time passes: the length is noted and the wait ends at once. The hook runs after the count
  // has gone down and before the caller resumes, so a test can change the screen or make another
  // call in the middle of a wait.
  QCoro::Task<void> wait(std::chrono::milliseconds ms) override {
    waits << ms;
    if (coveredLooks > 0) --coveredLooks;
    if (duringWait) duringWait();
    co_return;
  }
  QCoro::Task<void> afterFrame() override {
    ++frames;
    co_return;
  }
  // Targets share one rectangle, as the tests ask whether a target is there and not where. Its
  // hole is (4, 4, 52, 52).
  std::optional<QRectF> rectOf(const QString& key) const override {
    if (!onScreen.contains(key)) return std::nullopt;
    return QRectF(10, 10, 40, 40);
  }
  // Returns at once, as if the user had closed the tour straight away.
  QCoro::Task<void> show(QList<DemoTourStep> steps) override {
    seenWhenShown = DemoTour::hasSeen();
    shown << steps;
    co_return;
  }
};

class DemoTourShowTest : public ::testing::Test {
 protected:
  MemoryPreferencesStore prefs;
  ScopedPreferences scoped{prefs};
  ScriptedTourContext ctx;
  bool wanted = true;
  // Runs the call to its end before returning, so the tests can check the results directly. The
  // condition reads "wanted" when it is called, so a change made beforehand takes effect.
  void showOnce() {
    run(DemoTour::showIfFirstTime(
        &ctx, [] { return DemoTour::steps("a", "ask", "h", "r"); }, [this] { return wanted; }));
  }
};

TEST_F(DemoTourShowTest, ShownOnceMarkedSeenBeforeItShows) {
  showOnce();
  ASSERT_EQ(ctx.shown.size(), 1);
  EXPECT_EQ(ctx.shown[0].size(), 4);
  EXPECT_TRUE(ctx.seenWhenShown) << "marked seen before it shows";
  EXPECT_EQ(prefs.value(DemoTour::kSeenKey), QVariant(true));
  // The second call finds the mark written by the first and shows nothing, though the screen would
  // allow it.
  showOnce();
  EXPECT_EQ(ctx.shown.size(), 1) << "never again on this installation";
  EXPECT_FALSE(DemoTour::underWay());
}

TEST_F(DemoTourShowTest, ACoveringSheetDelaysItInThreeHundredMillisecondSteps) {
  ctx.coveredLooks = 3;
  showOnce();
  EXPECT_EQ(ctx.waits, (QList<std::chrono::milliseconds>{std::chrono::milliseconds(300), std::chrono::milliseconds(300),
                                                          std::chrono::milliseconds(300)}));
  EXPECT_EQ(ctx.shown.size(), 1);
  // One frame is awaited for the whole call, not one for each covered look.
  EXPECT_EQ(ctx.frames, 1);
}

TEST_F(DemoTourShowTest, WithoutTheReportsTabThreeStepsAndNothingWithoutTargets) {
  // A step whose target is missing is left out and the others keep their order, so three remain.
  ctx.onScreen.remove(QStringLiteral("r"));
  showOnce();
  ASSERT_EQ(ctx.shown.size(), 1);
  QStringList keys;
  for (const auto& s : ctx.shown[0]) keys << s.key;
  EXPECT_EQ(keys, (QStringList{"h", "a", "ask"}));

  // The first half has marked the tour as seen; without removing the mark, the second half would
  // pass for that reason and not for want of targets.
  prefs.remove(DemoTour::kSeenKey);
  ctx.shown.clear();
  ctx.onScreen.clear();
  showOnce();
  EXPECT_TRUE(ctx.shown.isEmpty());
  EXPECT_FALSE(prefs.contains(DemoTour::kSeenKey)) << "not shown, so not marked seen";
}

// Three ways to end without showing: the condition says no, the shell goes during a wait, and a
// call is already waiting.
TEST_F(DemoTourShowTest, NothingWhenTheTestFailsTheShellWentOrAnotherCallWaits) {
  wanted = false;
  showOnce();
  EXPECT_TRUE(ctx.shown.isEmpty());
  EXPECT_FALSE(prefs.contains(DemoTour::kSeenKey));

  wanted = true;
  // Five covered looks would mean five waits. The shell is gone after the first, so a single wait
  // shows that mounted is checked again before going on.
  ctx.coveredLooks = 5;
  ctx.duringWait = [this] { ctx.isMounted = false; };  // the shell goes while the sheet covers it
  showOnce();
  EXPECT_TRUE(ctx.shown.isEmpty());
  EXPECT_EQ(ctx.waits.size(), 1);
  EXPECT_FALSE(DemoTour::underWay()) << "the mark is cleared on every way out";

  // A second call while the first waits returns at once.
  ctx.isMounted = true;
  // Set afresh, as the case before left four looks. One is enough to make the first call wait, and
  // the second call is made from inside that wait.
  ctx.coveredLooks = 1;
  ScriptedTourContext other;
  ctx.duringWait = [&] {
    // The second call has a context of its own with all targets there and nothing covering it, so
    // only the first call being under way can stop it.
    run(DemoTour::showIfFirstTime(&other, [] { return DemoTour::steps("a", "ask", "h", "r"); }, [] { return true; }));
  };
  showOnce();
  EXPECT_TRUE(other.shown.isEmpty()) << "the second call did nothing";
  EXPECT_EQ(ctx.shown.size(), 1);
}

// Drives the overlay's state without QML: the test sets the screen size and calls measure itself.
TEST(DemoTourOverlayStateTest, StepsMoveForwardPastHiddenTargetsAndFinish) {
  ScriptedTourContext ctx;
  DemoTourOverlayState tour;
  tour.setContext(&ctx);
  tour.setSteps(DemoTour::steps("a", "ask", "h", "r"));
  tour.setProperty("screenWidth", 390);
  tour.setProperty("screenHeight", 844);
  int pulses = 0;
  int closes = 0;
  QObject::connect(&tour, &DemoTourOverlayState::pulseRequested, [&] { ++pulses; });
  QObject::connect(&tour, &DemoTourOverlayState::closeRequested, [&] { ++closes; });
  // Steps and context are set, but there is no hole until the first measure has asked for the
  // target's place.
  EXPECT_FALSE(tour.hasHole());
  tour.measure();
  EXPECT_TRUE(tour.hasHole());
  // The scripted rectangle (10, 10, 40, 40) grown by 6 on each side.
  EXPECT_EQ(tour.hole(), QRectF(4, 4, 52, 52));
  EXPECT_EQ(pulses, 1) << "the first hole starts the pulse";
  tour.measure();
  EXPECT_EQ(pulses, 1) << "an unchanged target changes nothing";
  EXPECT_EQ(tour.stepLabel(), QStringLiteral("Step 1 of 4"));
  // The analytics tab goes: Next skips it.
  ctx.onScreen.remove(QStringLiteral("a"));
  // From index 0 the next step would be 1, whose target has just gone, so the search goes on to 2.
  tour.next();
  EXPECT_EQ(tour.index(), 2);
  EXPECT_EQ(tour.title(), QString::fromUtf8("Reports — the full picture"));
  // The current target goes while shown: the next shown step takes over.
  ctx.onScreen.remove(QStringLiteral("r"));
  // Here nobody presses Next: measure finds the current target missing and moves to 3 by itself.
  // That is the last step, so its button changes its label.
  tour.measure();
  EXPECT_EQ(tour.index(), 3);
  EXPECT_TRUE(tour.last());
  EXPECT_EQ(tour.buttonLabel(), QStringLiteral("Start exploring"));
  // On the last step Next asks to close instead of moving on. The finish that follows must not ask
  // a second time.
  tour.next();
  EXPECT_EQ(closes, 1);
  tour.finish();
  EXPECT_EQ(closes, 1) << "closes once";
}

// The tour over the real phone shell, with a sample company open on Home.
class DemoTourShellTest : public TabBarFixture {
 protected:
  // The base is set up first because its script is changed here. The tour needs the selected
  // company to be the active sample, so both get the same guid.
  void SetUp() override {
    TabBarFixture::SetUp();
    DemoCompany sample;
    sample.companyGuid = QStringLiteral("sample-guid");
    sample.companyName = QStringLiteral("Sharma Textiles (sample)");
    // The sample is captured by copy, as the local is gone when SetUp returns and the shell asks
    // later.
    script->activeSample = [sample] { return std::optional<DemoCompany>(sample); };
    selectCompany(sample.companyGuid, sample.companyName);
    OnbMotion::setAnimationsOff(true);
  }
  // Undoes the setup in reverse, with the base last.
  void TearDown() override {
    OnbMotion::setAnimationsOff(false);
    TabBarFixture::TearDown();
  }
  // Gives the page only if a tour host is found in it, so one check for null covers a shell that
  // did not open and a shell without a host.
  QObject* openShell(QSize size = QSize(390, 844)) {
    QObject* page = openPhoneShell(size);
    host_ = page ? page->findChild<DemoTourHost*>() : nullptr;
    return host_ ? page : nullptr;
  }
  QObject* overlay() const { return host_ ? host_->overlay() : nullptr; }
  // Becomes null by itself when the host is destroyed with its page, so overlay() then reports no
  // tour and does not follow a dangling pointer.
  QPointer<DemoTourHost> host_;
  // Searches below the overlay alone, so it gives null when no tour is up and cannot match an item
  // of the shell beneath.
  QObject* inTour(const char* name) const { return overlay() ? find(QString::fromLatin1(name), overlay()) : nullptr; }
  // The key is sent to the window and not to an item, so it also tests that the tour has the
  // keyboard focus.
  void key(Qt::Key k) {
    QTest::keyClick(harness->window(), k);
    harness->settle();
  }
};

TEST_F(DemoTourShellTest, OpensOverTheShellOnHomeAndKeysMoveItOn) {
  ASSERT_NE(openShell(), nullptr);
  ASSERT_TRUE(waitFor([&] { return overlay() != nullptr; })) << "the tour opens for the sample company on Home";
  harness->settleLayout();
  EXPECT_TRUE(DemoTour::hasSeen());
  EXPECT_EQ(inTour("demo-tour-step-label")->property("text").toString(), QStringLiteral("Step 1 of 4"));
  ASSERT_NE(inTour("demo-tour-step-0"), nullptr);
  // The hole is around the Home tab, and the card sits above it with the pointer down.
  const QRectF home = sceneRect(find(QStringLiteral("phoneTab_Home")));
  const QRectF ring = sceneRect(inTour("demo-tour-ring"));
  // Half a unit is allowed for rounding in the layout. Only the horizontal centre is compared,
  // which is where the pointer must aim.
  EXPECT_NEAR(ring.center().x(), home.center().x(), 0.5);
  EXPECT_LE(sceneRect(inTour("demo-tour-card")).bottom(), home.top());
  auto* ringItem = qobject_cast<DemoTourRingItem*>(inTour("demo-tour-ring"));
  ASSERT_NE(ringItem, nullptr);
  EXPECT_FALSE(ringItem->property("running").toBool()) << "reduced motion: a steady ring";
  // The same values that DemoTour::ring gives without the pulse.
  EXPECT_EQ(ringItem->spread(), 3);
  EXPECT_EQ(ringItem->outlineOpacity(), 0.35);
  // A tap on the screen, the hole's included, does nothing.
  click(find(QStringLiteral("phoneTab_Reports")));
  // The Reports tab is outside the hole of the first step. The tap stays with the overlay, so the
  // shell is still on Home.
  EXPECT_EQ(shellState()->currentTab(), 0);
  key(Qt::Key_Right);
  EXPECT_NE(inTour("demo-tour-step-1"), nullptr);
  // Right and Return both move on, from index 0 to 1 and to 2, which reads as step 3 of 4.
  key(Qt::Key_Return);
  EXPECT_EQ(inTour("demo-tour-step-label")->property("text").toString(), QStringLiteral("Step 3 of 4"));
  click(inTour("demo-tour-next"));
  EXPECT_EQ(inTour("demo-tour-next-label")->property("text").toString(), QStringLiteral("Start exploring"));
  // The last step points at the ask button and not at a tab.
  EXPECT_NEAR(sceneRect(inTour("demo-tour-ring")).center().x(), sceneRect(find(QStringLiteral("askVelmoraFab"))).center().x(), 0.5);
  key(Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return overlay() == nullptr; })) << "Escape closes the tour";
  click(find(QStringLiteral("phoneTab_Reports")));
  EXPECT_EQ(shellState()->currentTab(), 2) << "the shell takes taps again";
  // Home again: seen, so no tour.
  click(find(QStringLiteral("phoneTab_Home")));
  harness->settle(200);
  EXPECT_EQ(overlay(), nullptr);
}

TEST_F(DemoTourShellTest, APageOverTheShellCoversItAndTheTourWaits) {
  // With the mark set, the shell opens without a tour and the host can be looked at on its own.
  prefs.setValue(DemoTour::kSeenKey, true);  // not on opening
  ASSERT_NE(openShell(), nullptr);
  DemoTourHost* host = host_;
  AppShellState* state = shellState();
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(host->routeIsCurrent());
  EXPECT_TRUE(host->rectOf(QStringLiteral("phoneTab_Reports")).has_value());
  EXPECT_FALSE(host->rectOf(QStringLiteral("no-such-control")).has_value());
  Navigator::instance().open(ScreenIds::assistant);
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::assistant; }));
  EXPECT_FALSE(host->routeIsCurrent());
  // The mark is removed once the other page is on top, so the next request is held back by the
  // covering page and nothing else.
  prefs.remove(DemoTour::kSeenKey);
  state->onBottomNavTapped(0);  // asks for the tour while covered
  // Longer than two waits of 300 ms, so the tour has looked again at least twice and found the
  // shell covered.
  harness->settle(700);
  EXPECT_EQ(overlay(), nullptr);
  // Waiting must not use up the single showing: the mark is still missing.
  EXPECT_FALSE(DemoTour::hasSeen());
  Navigator::instance().back();
  // No new tap is made after going back; the request that was waiting carries on and shows the
  // tour.
  ASSERT_TRUE(waitFor([&] { return overlay() != nullptr; })) << "shown once the shell is on top again";
}

TEST_F(DemoTourShellTest, StepsOneAndFourAtPhoneSizes) {
  for (bool dark : {false, true}) {
    for (double scale : {1.0, 1.3}) {
      for (QSize size : {QSize(390, 844), QSize(360, 640)}) {
        const QString tag = QStringLiteral("%1x%2_%3_%4").arg(size.width()).arg(size.height())
                                .arg(scale == 1.0 ? "100" : "130", dark ? "dark" : "light");
        SCOPED_TRACE(tag.toStdString());
        // The round before has marked the tour as seen, which would keep it from opening in this
        // one.
        prefs.remove(DemoTour::kSeenKey);
        setDark(dark);
        setTextScale(scale);
        ASSERT_NE(openShell(size), nullptr);
        ASSERT_TRUE(waitFor([&] { return overlay() != nullptr; }));
        harness->settleLayout();
        const QRectF window(0, 0, size.width(), size.height());
        EXPECT_TRUE(window.contains(sceneRect(inTour("demo-tour-card"))));
        harness->savePng(QStringLiteral("demo_tour_step1_") + tag);
        // Three presses go from index 0 to 3, whose target is the ask button. Being low on the
        // screen, it is the one the card could most easily cover, above all at 360 by 640 with
        // larger text.
        for (int i = 0; i < 3; ++i) key(Qt::Key_Right);
        harness->settleLayout();
        ASSERT_NE(inTour("demo-tour-step-3"), nullptr);
        const QRectF card = sceneRect(inTour("demo-tour-card"));
        EXPECT_TRUE(window.contains(card));
        EXPECT_FALSE(card.intersects(sceneRect(find(QStringLiteral("askVelmoraFab"))))) << "the card leaves the button in sight";
        harness->savePng(QStringLiteral("demo_tour_step4_") + tag);
        // Closes the tour before the next round opens a new shell.
        key(Qt::Key_Escape);
      }
    }
  }
}

}  // namespace demo_tour_test

namespace demo_tour_test {

TEST_F(DemoTourShellTest, TheFirstInsightDeckComesFirstAndTheTourAfterIt) {
  // Without the opened mark the selected company counts as new, so the shell opens its deck over
  // itself.
  prefs.remove(OnbDeckLauncher::kOpenedKey);
  // Called directly and not through openShell, because the deck comes on top and the host is
  // looked up once the shell is the current page again.
  openPhoneShell();
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::onbDeckLaunch; }))
      << "a company seen for the first time opens its deck";
  // Longer than one wait of 300 ms, so a tour that ignored the deck would have shown by now.
  harness->settle(400);
  EXPECT_FALSE(DemoTour::hasSeen()) << "no tour while the deck is open";
  Navigator::instance().back();
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::appShell; }));
  // The host belongs to the shell's page, so it can be found from the current page only after the
  // deck has been left.
  host_ = Navigator::instance().currentPage()->findChild<DemoTourHost*>();
  ASSERT_TRUE(waitFor([&] { return overlay() != nullptr; })) << "the tour follows once the deck has been dealt with";
}

}  // namespace demo_tour_test
