// The first-time deck launcher in the app's root view, on a fake clock, against the cloud stand-in: once per
// company and device (the mark outlives sign-out), never over a pushed page or a dialog but right after it
// closes, none once the shell is gone; the launched page, its way back, and the hosts it leaves behind, also
// when a prebuild overlaps it.
#include "app_state/app_state.h"
#include "core/clock.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_runway_host.h"
#include "kits/report/views/onb_home_screen.h"
#include "kits/report/views/onb_motion.h"
#include "platform/preferences_store.h"
#include "kits/base/navigator.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "screens/mobile/mobile_screens.h"
#include "screens/mobile/onb_collections_host.h"
#include "screens/mobile/onb_deck_launcher.h"
#include "services/deck_answers/deck_prebuild.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/shown_item.h"
#include "tests/support/qml_harness.h"
#include "tests/support/standin_cloud_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/phone_main_window.h"
#include "utils/secure_storage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace deck_launcher_test {

using namespace std::chrono_literals;
using testing_support::run;

// Two companies are needed because the mark is kept per company: a test that has opened the deck
// for one needs the other to see it open again.
const QString kGuid = QStringLiteral("c0ffee00-0000-4000-8000-0000000000f1");
const QString kSecond = QStringLiteral("c0ffee00-0000-4000-8000-0000000000f2");

struct NoState {};

AppCompany company(const QString& guid, const QString& name = QStringLiteral("Sahyadri Trading & Co.")) {
  AppCompany c;
  c.companyGuid = guid;
  c.companyName = name;
  return c;
}

class DeckLauncherTest : public ::testing::Test {
 protected:
  DeckLauncherTest() : cloud([](cloud_standin::CloudStandin&, NoState&, auto) {}) {
    // With auto-advance off, a sleep on this clock ends when a test moves the time on, which lets
    // a test look at the launcher while it is still waiting.
    clock.setAutoAdvance(false);
    cloud.standin.setReply(QStringLiteral("getDeckAnswers"),
                           Json{{"ok", true}, {"data", Json{{"answers", Json::object()}}}});
    // The mark "plain" shows in the last assertions that a read reached the cloud client and not a
    // deck's or a prebuild's own call.
    cloud.standin.setReply(QStringLiteral("getOnbOutflow"), Json{{"ok", true}, {"data", Json{{"from", "plain"}}}});
    registerOnbDeckPlaceholders();
    ScreenRegistry::registerPlaceholder(ScreenIds::dashboard, QStringLiteral("Home"));
    ScreenRegistry::registerPlaceholder(ScreenIds::chaseList, QStringLiteral("Chase list"));
    registerMobileScreens();
    // A plain page to push over the shell, in place of the area's voucher entry (a sheet, not a page).
    ScreenRegistry::registerPlaceholder(ScreenIds::mobileVoucherEntry, QStringLiteral("Add Voucher"));
    // The setting and the host slots below are static, so each test starts by putting them into a
    // known state, and the destructor turns the animations on again.
    OnbMotion::setAnimationsOff(true);
    OnbRunwayHost::outflow().clear();
    OnbRunwayHost::burn().clear();
    OnbChaseHost::slot().clear();
  }
  ~DeckLauncherTest() override {
    // Reads still on their way end against this test's stand-in, not the next one's.
    QElapsedTimer t;
    // Measured in real time, because the fake clock stands still here and a loop waiting on it
    // would not end.
    t.start();
    while (t.elapsed() < 250) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // A QML warning raised anywhere in the test fails it here, even if the test's own checks
    // passed.
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join('\n').toStdString();
    AppState::setSelectedCompany(std::nullopt);
    OnbMotion::setAnimationsOff(false);
    OnbPreload::reset();
  }
  void SetUp() override {
    // Set before the dashboard opens, so that the first page is already shown under it.
    harness.stepAnimations();
    ASSERT_TRUE(openPhoneDashboard(harness));
    // The page the launcher is given as its context. The QPointer turns null when the page is
    // deleted, which is how a test sees that the shell has gone.
    shell = Navigator::instance().currentPage();
  }

  // The limit is real time and the fake clock is not moved, so something asleep on that clock
  // stays asleep through the wait. A timeout returns false, which is why the callers assert the
  // result.
  bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    return testing_support::pumpUntil(done, std::chrono::milliseconds(ms));
  }
  // Moves the clock on in 100 ms steps, letting what woke up run.
  void tick(int steps = 1) {
    // Events are run after each step, so a loop that woke can look around and go back to sleep
    // before the next one. A single jump of the whole time would not give it a look per 100 ms.
    for (int i = 0; i < steps; ++i) {
      clock.advance(100ms);
      harness.settle(10);
    }
  }
  // Starts openIfFirstTime for the company; `ended` is set when it completes.
  std::shared_ptr<bool> trigger(QObject* context, std::optional<AppCompany> current) {
    // Shared with the coroutine, which may finish after the test's own variable has gone out of
    // scope.
    auto ended = std::make_shared<bool>(false);
    // The coroutine takes its values as parameters and not as captures: the lambda is a temporary
    // that is gone after this statement, while parameters are copied into the coroutine's frame
    // and last until it ends.
    launchAndLog(
        [](QPointer<QObject> context, std::optional<AppCompany> current, std::shared_ptr<bool> ended) -> QCoro::Task<void> {
          // The launcher gets a function to ask for the company and not the company itself; here
          // the answer stays the same throughout.
          auto open = OnbDeckLauncher::openIfFirstTime(context, [current] { return current; });
          co_await std::move(open);
          *ended = true;
        }(context, std::move(current), ended),
        QStringLiteral("[TEST] "));
    return ended;
  }
  // Looks at the top page, so it turns false while another page lies over an open deck.
  bool deckShown() { return Navigator::instance().currentId() == ScreenIds::onbDeckLaunch; }
  QQuickItem* item(const QString& name) {
    // Null when no shown item has the name, so the result has to be checked before it is tapped.
    return firstShownNamed(harness.window()->contentItem(), name);
  }
  // Sends a press and a release to the window at the item's middle, so the event finds its target
  // as a real one would, and an item covered by something else does not get it.
  void tap(QQuickItem* target) {
    const QPointF p = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // The list of held buttons differs from the button that changed: it holds the left one at
      // the press and is empty at the release.
      QMouseEvent e(t, p, p, harness.window()->mapToGlobal(p), Qt::LeftButton,
                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(harness.window(), &e);
    }
    harness.settle(30);
  }

  // The order of these members matters, since they are destroyed from the last to the first. The
  // QML goes before the cloud, preferences and clock it may still use, and each scoped override
  // goes before the object it installed.
  FakeClock clock;
  ScopedClock scopedClock{clock};
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  StandinCloudHarness<NoState> cloud;
  QmlHarness harness;
  QPointer<QObject> shell;
};

TEST_F(DeckLauncherTest, ADecksOpensOncePerCompanyEvenWhenClosedAtOnceAndTheMarkOutlivesSignOut) {
  EXPECT_FALSE(run(OnbDeckLauncher::hasOpened(kGuid)));
  auto ended = trigger(shell, company(kGuid));
  ASSERT_TRUE(waitFor([&] { return deckShown(); }));
  // The page has not been closed yet, so the mark does not depend on how the deck ends: closing it
  // at once uses up the first time.
  EXPECT_TRUE(run(OnbDeckLauncher::hasOpened(kGuid))) << "marked before the page shows";
  EXPECT_EQ(prefs.value(OnbDeckLauncher::kOpenedKey)->toStringList(), QStringList{kGuid});
  const QVariantMap props = Navigator::instance().currentProperties();
  EXPECT_EQ(props.value("companyGuid").toString(), kGuid);
  EXPECT_EQ(props.value("companyName").toString(), "Sahyadri Trading & Co.");
  EXPECT_EQ(props.value("finishLabel").toString(), "Dashboard");
  EXPECT_FALSE(*ended) << "open completes when the page closes";
  Navigator::instance().back();
  ASSERT_TRUE(waitFor([&] { return *ended; }));

  // Again for the same company: nothing; for another one: its deck.
  auto again = trigger(shell, company(kGuid));
  // Completes without a page and without moving the clock, so a company already marked is turned
  // away before any waiting.
  ASSERT_TRUE(waitFor([&] { return *again; }));
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::dashboard);
  auto second = trigger(shell, company(kSecond));
  ASSERT_TRUE(waitFor([&] { return deckShown(); }));
  Navigator::instance().back();
  ASSERT_TRUE(waitFor([&] { return *second; }));
  // One list holds the guids in the order their decks were opened; the second open adds to it and
  // does not replace it.
  EXPECT_EQ(prefs.value(OnbDeckLauncher::kOpenedKey)->toStringList(), (QStringList{kGuid, kSecond}));

  // The sign-out wipe keeps the list.
  prefs.setValue(QStringLiteral("selected_company_guid"), kGuid);
  try {
    run(SecureStorage::wipeAccountValues());
  } catch (const SettingsRemovalError&) {
    // The credential store of the test machine may refuse; the preferences were still gone through.
  }
  EXPECT_FALSE(prefs.contains(QStringLiteral("selected_company_guid")));
  EXPECT_TRUE(run(OnbDeckLauncher::hasOpened(kSecond)));
}

TEST_F(DeckLauncherTest, AnEmptyGuidCountsAsOpenedAndNoCompanyOpensNothing) {
  // An empty guid is reported as opened with nothing stored, so a company without one is not
  // offered a deck, and marking it writes no key.
  EXPECT_TRUE(run(OnbDeckLauncher::hasOpened(QString())));
  run(OnbDeckLauncher::markOpened(QString()));
  EXPECT_FALSE(prefs.contains(OnbDeckLauncher::kOpenedKey));
  for (const std::optional<AppCompany>& current : {std::optional<AppCompany>(company(QString())), std::optional<AppCompany>()}) {
    auto ended = trigger(shell, current);
    // The clock isn't moved in this test, so completing shows that neither case goes into the
    // wait.
    ASSERT_TRUE(waitFor([&] { return *ended; }));
    EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::dashboard);
  }
  // open skips the first-time check, so it has to turn an empty guid away itself.
  run(OnbDeckLauncher::open(shell, company(QString())));
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::dashboard);
}

TEST_F(DeckLauncherTest, ATriggerDuringAPageOrADialogOpensRightAfterItClosesLookingEveryHundredMilliseconds) {
  // A pushed page over the shell.
  Navigator::instance().open(ScreenIds::mobileVoucherEntry);
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::mobileVoucherEntry; }));
  auto ended = trigger(shell, company(kGuid));
  // Five steps of 100 ms let the waiting launcher look five times, which the count of sleeps below
  // relies on.
  tick(5);
  EXPECT_FALSE(deckShown());
  EXPECT_FALSE(*ended);
  EXPECT_FALSE(run(OnbDeckLauncher::hasOpened(kGuid))) << "nothing is marked while it waits";
  ASSERT_GE(clock.sleeps().size(), 5u);
  for (const auto nap : clock.sleeps()) EXPECT_EQ(nap, 100ms);
  Navigator::instance().back();
  // Runs events but leaves the clock alone, so the launcher is still asleep although the way is
  // already clear.
  harness.settle(20);
  EXPECT_FALSE(deckShown()) << "not before the next look";
  tick();
  ASSERT_TRUE(waitFor([&] { return deckShown(); }));
  Navigator::instance().back();
  ASSERT_TRUE(waitFor([&] { return *ended; }));

  // A notice (a dialog over the shell's own page).
  launchAndLog(Navigator::instance().showNotice(QStringLiteral("Saved"), QStringLiteral("Your change was saved.")),
               QStringLiteral("[TEST] "));
  harness.settle(50);
  // Uses the second company, because the first was marked when its deck opened above and would end
  // at once without waiting for the notice.
  auto during = trigger(shell, company(kSecond));
  // The dialog has to hold the deck back although no other page was pushed over the shell.
  tick(3);
  EXPECT_FALSE(deckShown());
  Navigator::instance().closeNotice();
  harness.settle(20);
  tick();
  ASSERT_TRUE(waitFor([&] { return deckShown(); }));
  Navigator::instance().back();
  ASSERT_TRUE(waitFor([&] { return *during; }));
}

TEST_F(DeckLauncherTest, NoDeckOpensOnceTheShellWentWhileItWaited) {
  Navigator::instance().open(ScreenIds::mobileVoucherEntry);
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::mobileVoucherEntry; }));
  auto ended = trigger(shell, company(kGuid));
  tick(2);
  // Sign-out: the login page alone on the stack.
  Navigator::instance().replaceAll(ScreenIds::chaseList);
  ASSERT_TRUE(waitFor([&] { return shell.isNull(); })) << "the shell's page is deleted";
  // The launcher is asleep when the shell goes and finds out at its next look, so the clock has to
  // move before it can end.
  tick(2);
  ASSERT_TRUE(waitFor([&] { return *ended; }));
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::chaseList);
  // Left unmarked, so the company's first deck is still due the next time it is triggered.
  EXPECT_FALSE(run(OnbDeckLauncher::hasOpened(kGuid)));
}

TEST_F(DeckLauncherTest, TheLaunchedDeckServesTheHostsWhileOpenAndLeavesThePlainCallBehindHowever) {
  // The chase opener passes just a guid, and the company's name comes from this selection; without
  // it the name checked below would be empty.
  AppState::setSelectedCompany(company(kGuid));
  auto ended = std::make_shared<bool>(false);
  launchAndLog(
      [](QPointer<QObject> shell, std::shared_ptr<bool> ended) -> QCoro::Task<void> {
        // Calls open directly, so the test does not depend on the company's mark.
        auto open = OnbDeckLauncher::open(shell, company(kGuid));
        co_await std::move(open);
        *ended = true;
      }(shell, ended),
      QStringLiteral("[TEST] "));
  ASSERT_TRUE(waitFor([&] { return deckShown(); }));
  // Counts the wirings held by a handle, so the plain call underneath is not part of the 1.
  EXPECT_EQ(OnbRunwayHost::outflow().wiringCount(), 1) << "the answering call serves the decks";
  EXPECT_EQ(OnbRunwayHost::burn().wiringCount(), 1);
  ASSERT_TRUE(waitFor([&] { return cloud.standin.countFor("/v1/rpc/getDeckAnswers") == 1; }));

  // The chase deck's opener pushes the chase list over the deck, naming the selected company.
  ASSERT_TRUE(OnbChaseHost::opener().has_value());
  (*OnbChaseHost::opener())(nullptr, kGuid, QStringLiteral("20260215"), QStringLiteral("L-9"));
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::chaseList; }));
  const QVariantMap chase = Navigator::instance().currentProperties();
  EXPECT_EQ(chase.value("companyName").toString(), "Sahyadri Trading & Co.");
  // 15 February 2026 falls in the year that began on 1 April 2025.
  EXPECT_EQ(chase.value("fromDate").toString(), "20250401");
  EXPECT_EQ(chase.value("asOn").toString(), "20260215");
  EXPECT_EQ(chase.value("ledgerGuid").toString(), "L-9");
  Navigator::instance().back();
  // The chase list was pushed over the deck and did not replace it, so one step back finds the
  // deck again, still open and still wired.
  ASSERT_TRUE(waitFor([&] { return deckShown(); }));

  // A prebuild starts while the deck is open and ends after it closed.
  DeckPrebuild::hostMounted();
  // Gives the prebuild a call of its own with its own mark, so the last read can tell its answer
  // from the plain one.
  DeckPrebuild::setRpc(makeCallRoute([](QString, Json) -> QCoro::Task<Json> { co_return Json{{"from", "prebuild"}}; }));
  auto prebuilt = std::make_shared<bool>(false);
  launchAndLog(
      [](std::shared_ptr<bool> done) -> QCoro::Task<void> {
        auto r = DeckPrebuild::run(kSecond);
        co_await std::move(r);
        *done = true;
      }(prebuilt),
      QStringLiteral("[TEST] "));
  harness.settle(20);
  // The prebuild's wiring now lies over the deck's, the newer one on top.
  EXPECT_EQ(OnbRunwayHost::outflow().wiringCount(), 2);
  // Back closes the deck by its own control.
  QQuickItem* back = item(QStringLiteral("onb-deck-back"));
  ASSERT_TRUE(back);
  tap(back);
  ASSERT_TRUE(waitFor([&] { return *ended; }));
  // The deck's wiring was the lower of the two and is taken out from underneath, leaving the
  // prebuild's in place.
  EXPECT_EQ(OnbRunwayHost::outflow().wiringCount(), 1) << "only the prebuild's wiring is left";
  // The prebuild waits on the fake clock, so the time is moved on until it is done, by at most 200
  // steps of 250 ms, which is 50 seconds of fake time.
  for (int i = 0; i < 200 && !*prebuilt; ++i) {
    clock.advance(250ms);
    harness.settle(5);
  }
  ASSERT_TRUE(*prebuilt);
  // The prebuild's mount and its call are static, so they are undone here before another test can
  // meet them.
  DeckPrebuild::hostUnmounted();
  DeckPrebuild::setRpc({});
  EXPECT_EQ(OnbRunwayHost::outflow().wiringCount(), 0);
  auto read = OnbRunwayHost::take(kGuid);
  ASSERT_TRUE(read);
  EXPECT_EQ(json::textOf(run(std::move(*read)).reply(), "from"), "plain") << "neither the deck's call nor the prebuild's";
}

TEST_F(DeckLauncherTest, EscapeClosesTheLaunchedDeckAndItsPageIsDrawnAtPhoneSizes) {
  auto ended = std::make_shared<bool>(false);
  launchAndLog(
      [](QPointer<QObject> shell, std::shared_ptr<bool> ended) -> QCoro::Task<void> {
        auto open = OnbDeckLauncher::open(shell, company(kGuid));
        co_await std::move(open);
        *ended = true;
      }(shell, ended),
      QStringLiteral("[TEST] "));
  ASSERT_TRUE(waitFor([&] { return deckShown(); }));
  // Two sizes, two brightness settings and two font scales give eight pictures, and the file name
  // carries all three so that none overwrites another.
  for (const QSize size : {QSize(390, 844), QSize(360, 640)})
    for (const bool dark : {false, true})
      for (const double scale : {1.0, 1.3}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        harness.window()->resize(size);
        // The pointer rests mid-page, away from the controls that show a hint under it.
        QTest::mouseMove(harness.window(), QPoint(size.width() / 2, size.height() / 2));
        harness.settle(200);
        // An empty result means that no picture was saved. The content is not compared with
        // anything; it is there to be looked at.
        EXPECT_FALSE(harness.savePng(QStringLiteral("deck_launched_%1_%2x%3%4")
                                         .arg(dark ? "dark" : "light")
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(scale > 1.0 ? "_x1.3" : ""))
                         .isEmpty());
      }
  // Brightness and font scale belong to shared instances, so they are set back before the test
  // goes on to close the deck.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
  QTest::keyClick(harness.window(), Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return *ended; }));
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::dashboard);
  EXPECT_EQ(OnbRunwayHost::outflow().wiringCount(), 0);
  // Closing by Escape takes the deck's own wiring away and leaves a plain call, so a later read
  // still has something to ask.
  EXPECT_TRUE(OnbRunwayHost::outflow().hasPlain());
}

}  // namespace deck_launcher_test
