/*
 * Opens the shell, splash, error and placeholder pages in a test window at phone and desktop sizes
 * and checks what they show, where each item lies and which colours they wear. Those tests share
 * process-wide state (the phone flag, the selected company, the theme, the sync service), so each
 * sets what it needs before loading a page and puts back what a later test could trip over. The
 * tests further down need no window: they drive ScreenState through two probes whose reads stay
 * suspended until the test answers them. That lets a test choose the order in which replies land
 * and check that late ones are dropped.
 */
#include "kits/base/app_info.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "kits/base/screen_state.h"
#include "app_state/app_state.h"
#include "screens/shell/app_shell_state.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/theme_mode_notifier.h"
#include "services/sync/background_sync_service.h"
#include "shell_test_support.h"
#include "program_window.h"
#include "tests/support/text_contrast.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <qcoro/qcorosignal.h>

namespace app_shell_test {

// The item's box in window coordinates, so that items with different parents can be compared.
// Null, or an object that is not an item, gives an empty rectangle instead of a crash.
QRectF sceneRect(QObject* o) {
  auto* item = qobject_cast<QQuickItem*>(o);
  if (!item) return {};
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The guid is fixed whatever the name: the Home tab's key is expected to end in guid-42, and the
// sync strip test reports its sync under the same guid.
void selectCompany(const QString& name) {
  AppCompany c;
  c.companyGuid = QStringLiteral("guid-42");
  c.companyName = name;
  AppState::setSelectedCompany(c);
}

class AppShellTest : public ShellFixture {
 protected:
  // The form factor is given twice, as the global flag and as the page's own property, and the two
  // must agree. The flag is set before the root loads so that nothing is built for the other
  // layout. The result may be null, so callers assert on it.
  QObject* openShell(bool phone, QSize size) {
    AppInfo::setPhone(phone);
    EXPECT_NE(loadRoot(size), nullptr);
    return openScreen(ScreenIds::appShell, {{QStringLiteral("isMobile"), phone}});
  }
  void TearDown() override {
    // The flag outlives the test, so it goes back to desktop here even when a phone test stopped
    // early.
    AppInfo::setPhone(false);
    ShellFixture::TearDown();
  }
  // No text named in `names` is cut: each fits its own box and lies inside the window.
  void expectWhole(const QStringList& names) {
    // The window's box starts at 0,0 because sceneRect gives scene coordinates, not screen ones.
    const QRectF window(0, 0, harness->window()->width(), harness->window()->height());
    for (const QString& name : names) {
      QObject* o = findOnPage(name);
      // A fatal assertion in a helper leaves the helper alone: the test is marked failed, the
      // remaining names go unchecked and the caller carries on.
      ASSERT_NE(o, nullptr) << name.toStdString();
      // Items without a "truncated" property, such as buttons, are judged by their box alone.
      if (o->property("truncated").isValid()) {
        EXPECT_FALSE(o->property("truncated").toBool()) << name.toStdString();
      }
      const QRectF r = sceneRect(o);
      // QRectF does not count an empty rectangle as contained, so an item laid out with no width
      // or height fails here too.
      EXPECT_TRUE(window.contains(r)) << name.toStdString() << " lies outside the window";
    }
  }
  // Boxes that merely share an edge count as apart. So does a missing item, whose empty box
  // intersects nothing; call expectWhole on the same names first, as the tests here do, since that
  // is what proves they exist.
  void expectApart(const QString& a, const QString& b) {
    const QRectF ra = sceneRect(findOnPage(a));
    const QRectF rb = sceneRect(findOnPage(b));
    EXPECT_FALSE(ra.intersects(rb)) << a.toStdString() << " overlaps " << b.toStdString();
  }
};

TEST_F(AppShellTest, DesktopWithACompanyAtBothTextScales) {
  // A long name that also holds markup: it strains the chip's width, and it shows whether the tags
  // are kept as typed.
  selectCompany(QStringLiteral("Shree Ganesh Trading Company <b>Pvt</b> Ltd"));
  for (double scale : {1.0, 1.3}) {
    setTextScale(scale);
    QObject* shell = openShell(false, QSize(1280, 800));
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(textOf(QStringLiteral("brandTitle")), QStringLiteral("Velmora"));
    EXPECT_EQ(textOf(QStringLiteral("chipButtonLabel")), QStringLiteral("Shree Ganesh Trading Company <b>Pvt</b> Ltd"));
    // 0 is Qt's PlainText. A QML Text left at its default guesses the format from the content and
    // would draw "Pvt" in bold, dropping the tags.
    EXPECT_EQ(findOnPage(QStringLiteral("chipButtonLabel"))->property("textFormat").toInt(), 0) << "plain text";
    expectWhole({"brandTitle", "gstDataButton", "questionBankButton", "companySwitcherChip", "notificationBell",
                 "desktopTab_Sync Process", "desktopTab_Profile"});
    expectApart(QStringLiteral("brandTitle"), QStringLiteral("gstDataButton"));
    expectApart(QStringLiteral("gstDataButton"), QStringLiteral("questionBankButton"));
    expectApart(QStringLiteral("questionBankButton"), QStringLiteral("companySwitcherChip"));
    expectApart(QStringLiteral("companySwitcherChip"), QStringLiteral("notificationBell"));
    expectApart(QStringLiteral("desktopTab_Sync Process"), QStringLiteral("desktopTab_Profile"));
    // The same 64 is expected at both scales, so larger text must fit the bar and not stretch it.
    EXPECT_EQ(sceneRect(findOnPage(QStringLiteral("topBar"))).height(), 64);
    // The window is 800 high; 799 leaves one pixel for rounding while still requiring the strip to
    // reach the bottom edge.
    EXPECT_GE(sceneRect(findOnPage(QStringLiteral("bottomStrip"))).bottom(), 799);
    harness->savePng(QStringLiteral("shell_desktop_company_scale%1").arg(scale == 1.0 ? "100" : "130"));
  }

  // This is the shell from the loop's last pass, still open at text scale 1.3.
  auto* state = qobject_cast<AppShellState*>(currentPage()->property("screenState").value<QObject*>());
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->screenViewName(), QString()) << "the desktop shell reports no view name";
  // Moving to tab 1 first gives the next check its force: had the tab stayed at 0, an unknown name
  // that reset it to 0 would look the same as one that was ignored.
  state->goToTab(QStringLiteral("Profile"));
  EXPECT_EQ(state->currentTab(), 1);
  state->goToTab(QStringLiteral("Home"));  // not a desktop tab
  EXPECT_EQ(state->currentTab(), 1);
}

TEST_F(AppShellTest, PhoneWithAndWithoutACompanyAtBothTextScales) {
  for (double scale : {1.0, 1.3}) {
    setTextScale(scale);
    const QString tag = scale == 1.0 ? QStringLiteral("100") : QStringLiteral("130");
    // The second pass would otherwise start with the company that the first pass selected.
    AppState::setSelectedCompany(std::nullopt);
    QObject* shell = openShell(true, QSize(390, 844));
    ASSERT_NE(shell, nullptr);
    auto* state = qobject_cast<AppShellState*>(shell->property("screenState").value<QObject*>());
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->hasBooks());
    EXPECT_EQ(state->rise(), 0);
    EXPECT_EQ(state->floatingButton(), QStringLiteral("none"));
    EXPECT_EQ(findOnPage(QStringLiteral("askVelmoraTabButton")), nullptr);
    EXPECT_EQ(textOf(QStringLiteral("noCompanyPageTitle")), QStringLiteral("Dashboard"));
    expectWhole({"noCompanyPageTitle", "noCompanyTitle", "noCompanyText", "showSampleBooksButton", "phoneTab_Home",
                 "phoneTab_Analytics", "phoneTab_Reports", "phoneTab_Profile"});
    harness->savePng(QStringLiteral("shell_phone_nocompany_scale") + tag);

    // The company is chosen while the shell is already open and the same state object is read
    // again, so these checks cover the shell following a change, not a fresh load.
    selectCompany(QStringLiteral("Shree Traders"));
    harness->settle();
    EXPECT_TRUE(state->hasBooks());
    EXPECT_EQ(state->rise(), 15);
    EXPECT_EQ(state->floatingButton(), QStringLiteral("addVoucher"));
    EXPECT_NE(findOnPage(QStringLiteral("askVelmoraTabButton")), nullptr);
    EXPECT_EQ(findOnPage(QStringLiteral("noCompanyView")), nullptr);
    expectWhole({"phoneTab_Home", "phoneTab_Analytics", "phoneTab_Reports", "phoneTab_Profile", "askVelmoraTabButton",
                 "addVoucherFab"});
    // The middle button sits among the tabs, so each tab is compared with it and not with its
    // neighbours.
    for (const char* tab : {"phoneTab_Home", "phoneTab_Analytics", "phoneTab_Reports", "phoneTab_Profile"})
      expectApart(QString::fromLatin1(tab), QStringLiteral("askVelmoraTabButton"));
    expectApart(QStringLiteral("addVoucherFab"), QStringLiteral("askVelmoraTabButton"));
    harness->savePng(QStringLiteral("shell_phone_company_scale") + tag);

    // The floating button follows the tab, and says what it opens; the tab label is the view name.
    const struct {
      // The index handed to the tap handler. The rows visit 1, 2 and 3 and finish on 0, so Home is
      // checked after coming back to it and the tab keys below are read from there.
      int tab;
      // The expected button kind; with "Fab" added it is also the object name looked up on the
      // page.
      const char* fab;
      const char* name;
      // Empty means that no floating button may be on the page.
      const char* label;
      const char* opens;
    } tabs[] = {{1, "none", "Analytics", "", ""},
                {2, "none", "Reports", "", ""},
                {3, "none", "Profile", "", ""},
                {0, "addVoucher", "Home", "+  Add Voucher", "mobileVoucherEntry"}};
    for (const auto& t : tabs) {
      state->onBottomNavTapped(t.tab);
      harness->settle();
      EXPECT_EQ(state->floatingButton(), QString::fromLatin1(t.fab));
      EXPECT_EQ(state->screenViewName(), QString::fromLatin1(t.name));
      EXPECT_EQ(state->floatingButtonScreen(), QString::fromLatin1(t.opens)) << t.tab;
      // For Home, "addVoucher" gives "addVoucherFab", which must exist because the label's first
      // character is not zero. For Reports, "none" gives "noneFab", which must be absent because
      // the label is empty.
      EXPECT_EQ(findOnPage(QString::fromLatin1(t.fab) + QStringLiteral("Fab")) != nullptr, *t.label != 0) << t.tab;
      EXPECT_EQ(textOf(QStringLiteral("floatingButtonLabel")), QString::fromUtf8(t.label)) << t.tab;
    }
    // Home's key carries the selected company's guid, while Profile's is the bare screen id with
    // no company in it.
    EXPECT_EQ(state->tabKey(0), QStringLiteral("mobile-home-guid-42"));
    EXPECT_EQ(state->tabKey(3), ScreenIds::mobileProfile);
  }
}

// The window the program shows before it loads is the splash's first frame: the splash covers the whole
// window in that colour, in either theme, on desktop and phone (its brand fades in after).
TEST_F(AppShellTest, TheLaunchWindowWearsTheSplashsColour) {
  // A pause of a minute outlasts the measurements, so the splash does not move on while it is
  // being compared.
  services.splashDelay = std::chrono::milliseconds(60000);
  for (bool dark : {false, true}) {
    for (bool phone : {false, true}) {
      SCOPED_TRACE(std::string(dark ? "dark " : "light ") + (phone ? "phone" : "desktop"));
      // Theme and form factor are set before the launch window is made, because its colour and
      // size are read as they stand after creation.
      ThemeModeNotifier::instance().publish(dark ? ThemeModeNotifier::Mode::Dark : ThemeModeNotifier::Mode::Light);
      AppInfo::setPhone(phone);
      // The caller owns this window. It is made for its colour and size alone: the splash is drawn
      // in the harness's own window, loaded at the same size.
      const std::unique_ptr<QQuickWindow> launched(program_launch::makeRootWindow(phone));
      ASSERT_NE(loadRoot(launched->size()), nullptr);
      auto* splash = qobject_cast<QQuickItem*>(openScreen(ScreenIds::splash));
      ASSERT_NE(splash, nullptr);
      harness->settle();
      EXPECT_EQ(splash->property("color").value<QColor>(), launched->color());
      // The splash's box must equal the window exactly; a gap at an edge would let another colour
      // show through.
      EXPECT_EQ(splash->mapRectToScene(splash->boundingRect()), QRectF(QPointF(0, 0), QSizeF(launched->size())));
      // Leaving the splash ends its long pause before the next round changes the theme and the
      // form factor under it.
      Navigator::instance().replaceAll(ScreenIds::universalVoucherDrilldown);
      harness->settle();
    }
  }
  // The theme notifier is shared by the whole process, so the dark theme of the last round must
  // not leak into later tests.
  ThemeModeNotifier::instance().publish(ThemeModeNotifier::Mode::Light);
  AppInfo::setPhone(false);
}

TEST_F(AppShellTest, SplashAtBothTextScalesOnDesktopAndPhone) {
  services.splashDelay = std::chrono::milliseconds(60000);  // stays up for the picture
  for (bool phone : {false, true}) {
    for (double scale : {1.0, 1.3}) {
      setTextScale(scale);
      AppInfo::setPhone(phone);
      ASSERT_NE(loadRoot(phone ? QSize(390, 844) : QSize(1280, 800)), nullptr);
      openScreen(ScreenIds::splash);
      ASSERT_TRUE(settleAnimations());  // the entrance animation ends
      EXPECT_EQ(textOf(QStringLiteral("splashTitle")), QStringLiteral("Velmora"));
      EXPECT_EQ(textOf(QStringLiteral("splashTagline")), QStringLiteral("Ask · Analyse · Report"));
      expectWhole({"appIcon", "splashTitle", "splashTagline", "splashProgress"});
      expectApart(QStringLiteral("appIcon"), QStringLiteral("splashTitle"));
      expectApart(QStringLiteral("splashTitle"), QStringLiteral("splashTagline"));
      // On the phone at 1.3 this gives "splash_phone_scale130", so the four pictures do not
      // overwrite one another.
      harness->savePng(QStringLiteral("splash_%1_scale%2").arg(phone ? "phone" : "desktop", scale == 1.0 ? "100" : "130"));
      Navigator::instance().replaceAll(ScreenIds::universalVoucherDrilldown);  // the splash leaves; its decision stops
      harness->settle();
    }
  }
}

// Every page of the shell in the dark theme at text scale 1.3, and the unreadable-database page in both
// themes: each text and icon reads against what is drawn behind it. That page keeps its light page in the
// dark theme, so its texts must keep the light theme's colours.
// The background sync's strip is the first thing in either layout while there is something to report, and
// takes no room otherwise.
TEST_F(AppShellTest, TheSyncStripSitsAtopBothLayouts) {
  BackgroundSyncService& sync = BackgroundSyncService::instance();
  selectCompany(QStringLiteral("Shree Traders"));
  struct Case {
    bool phone;
    QSize size;
    // Object names of the strip and of the first item under it, which differ between the two
    // layouts.
    const char* strip;
    const char* below;
  } const cases[] = {{false, QSize(1280, 800), "desktopSyncStrip", "topBar"},
                     {true, QSize(390, 844), "phoneSyncStrip", "phoneContent"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strip);
    // Clears whatever sync report is still standing, so the shell opens with the strip hidden and
    // the first check measures the layout without it.
    sync.acknowledge();
    QObject* shell = openShell(c.phone, c.size);
    ASSERT_NE(shell, nullptr);
    harness->settle();
    EXPECT_EQ(sceneRect(findOnPage(QString::fromLatin1(c.below))).top(), 0) << "no room kept for a hidden strip";
    // The sync is reported by hand, which brings the strip up over a shell that is already open.
    sync.reportExternalStart(QStringLiteral("Shree Traders"), QStringLiteral("guid-42"));
    // The strip words this progress as a stage and not as a percentage: 0.45 is expected as
    // "Organising the records…". Changing the number may call for another phrase below.
    sync.reportExternalProgress(0.45);
    harness->settle();
    const QRectF strip = sceneRect(findOnPage(QString::fromLatin1(c.strip)));
    EXPECT_EQ(strip.top(), 0);
    EXPECT_EQ(strip.width(), c.size.width());
    EXPECT_GT(strip.height(), 0);
    // The content must begin exactly where the strip ends, so an overlap and a gap both fail.
    EXPECT_EQ(sceneRect(findOnPage(QString::fromLatin1(c.below))).top(), strip.bottom());
    EXPECT_EQ(textOf(QStringLiteral("syncStripLine")), QStringLiteral("Syncing Shree Traders \u2014 Organising the records\u2026"));
    harness->savePng(QStringLiteral("shell_sync_strip_%1").arg(c.phone ? "phone" : "desktop"));
    // End and then acknowledge, so the shared service has nothing left to report in the next case
    // or the next test.
    sync.reportExternalEnd();
    sync.acknowledge();
  }
}

TEST_F(AppShellTest, EveryPageReadsInTheDarkThemeAtLargeText) {
  services.splashDelay = std::chrono::milliseconds(60000);  // stays up to be measured
  setTextScale(1.3);
  // One row for each picture: the page, the form factor, whether a company is selected, the theme,
  // and the name used for both the failure trace and the saved image.
  const struct {
    QString id;
    bool phone;
    bool company;
    bool dark;
    const char* shot;
  } pages[] = {
      {ScreenIds::dbCorrupt, false, false, true, "dark_db_corrupt_desktop_130"},
      {ScreenIds::dbCorrupt, true, false, true, "dark_db_corrupt_phone_130"},
      {ScreenIds::dbCorrupt, false, false, false, "light_db_corrupt_desktop_130"},
      {ScreenIds::splash, true, false, true, "dark_splash_phone_130"},
      {ScreenIds::appError, false, false, true, "dark_app_error_desktop_130"},
      {QStringLiteral("notBuiltExample"), false, false, true, "dark_not_built_desktop_130"},
      {ScreenIds::appShell, false, true, true, "dark_shell_desktop_company_130"},
      {ScreenIds::appShell, true, false, true, "dark_shell_phone_nocompany_130"},
      {ScreenIds::appShell, true, true, true, "dark_shell_phone_company_130"},
  };
  // Gives the example id a title but no view of its own, so that the "not built yet" page can be
  // measured as well.
  ScreenRegistry::registerPlaceholder(QStringLiteral("notBuiltExample"), QStringLiteral("Purchase orders"));
  for (const auto& p : pages) {
    SCOPED_TRACE(p.shot);
    ThemeModeNotifier::instance().publish(p.dark ? ThemeModeNotifier::Mode::Dark : ThemeModeNotifier::Mode::Light);
    // Run after the mode is published, so that the brightness is brought in line with the new
    // theme before the page is loaded.
    AppBrightness::instance().syncBrightness();
    AppInfo::setPhone(p.phone);
    if (p.company) selectCompany(QStringLiteral("Shree Traders"));
    else AppState::setSelectedCompany(std::nullopt);
    ASSERT_NE(loadRoot(p.phone ? QSize(390, 844) : QSize(1280, 800)), nullptr);
    const QString id = p.id;
    // The shell alone is given the form factor as a property; the other pages have just the global
    // flag to go by.
    const QVariantMap props = id == ScreenIds::appShell ? QVariantMap{{QStringLiteral("isMobile"), p.phone}} : QVariantMap{};
    ASSERT_NE(openScreen(id, props), nullptr);
    if (id == ScreenIds::dbCorrupt) {
      // Emits the button's signal directly, without a simulated tap, so that the confirmation text
      // is on the page and its contrast is measured with the rest.
      QMetaObject::invokeMethod(findOnPage(QStringLiteral("resetLocalDataButton")), "tapped");  // the question shows
      ASSERT_NE(findOnPage(QStringLiteral("resetConfirmText")), nullptr);
    }
    ASSERT_TRUE(settleAnimations());  // entrance and colour animations end
    const text_contrast::Report seen = text_contrast::measure(harness->window());
    // Guards against an empty pass: a measurement that found no text or icons would report no
    // faults either.
    EXPECT_GE(seen.measured, 2);
    EXPECT_TRUE(seen.faults.empty()) << seen.describe().join(QLatin1Char('\n')).toStdString();
    harness->savePng(QString::fromLatin1(p.shot));
    Navigator::instance().replaceAll(ScreenIds::universalVoucherDrilldown);  // a splash leaves; its decision stops
    harness->settle();
  }
  // Hands the choice of theme back to the system and brings the brightness along, since both
  // objects outlive this test.
  ThemeModeNotifier::instance().publish(ThemeModeNotifier::Mode::System);
  AppBrightness::instance().syncBrightness();
}

// A splash that leaves during its pause asks nothing more: its check ends with the page instead of
// resuming later against whatever services are installed by then.
TEST_F(AppShellTest, ASplashThatLeavesDuringItsPauseAsksNothingMore) {
  ASSERT_NE(loadRoot(), nullptr);
  // Short on purpose: the 500 ms wait further down outlasts this pause, so a check that wrongly
  // resumed would do so while the test is still watching.
  services.splashDelay = std::chrono::milliseconds(150);
  int asked = 0;
  // Stands in for the splash's question and counts it. The counter is a local captured by
  // reference, so this must not be called once the test has returned.
  services.sessionTokenStored = [&asked]() -> QCoro::Task<bool> {
    ++asked;
    co_return false;
  };
  // A QPointer turns null when its object is deleted, which is how the test sees that the page is
  // really gone and not just hidden.
  QPointer<QObject> splash = openScreen(ScreenIds::splash);
  ASSERT_TRUE(splash);
  Navigator::instance().replaceAll(ScreenIds::universalVoucherDrilldown);
  harness->settle(500);
  EXPECT_FALSE(splash) << "the splash page is gone";
  EXPECT_EQ(asked, 0);
}

// The pattern's own rules: a page that leaves is no longer shown, late replies are dropped, an awaited
// page gives its result, and an id named for later opens the "not built yet" page.
TEST_F(AppShellTest, NavigatorAwaitsPagesAndMarksLeftPagesNotShown) {
  ASSERT_NE(loadRoot(), nullptr);
  services.splashDelay = std::chrono::milliseconds(60000);
  QObject* splash = openScreen(ScreenIds::splash);
  // Held weakly because the state dies with its page at the end of the test, and that is checked
  // through this same pointer.
  QPointer<ScreenState> state(qobject_cast<ScreenState*>(splash->property("screenState").value<QObject*>()));
  ASSERT_TRUE(state);
  const quint64 token = state->currentRequest();
  EXPECT_TRUE(ScreenState::stillShown(state, token));
  // Cancelling moves the request number on while the page stays shown, so the old token fails and
  // the new one passes. This separates a dropped request from a page that has left.
  state->cancel();
  const quint64 newer = state->currentRequest();
  EXPECT_TRUE(ScreenState::stillShown(state, newer));
  EXPECT_FALSE(ScreenState::stillShown(state, token)) << "a dropped request is no longer current";

  bool done = false;
  QVariant result;
  // The coroutine reaches its captures through this closure, so the closure must outlive the task;
  // both are locals of the test.
  auto awaited = [&]() -> QCoro::Task<void> {
    result = co_await Navigator::instance().push(ScreenIds::universalVoucherDrilldown, {});
    done = true;
  };
  // A QCoro task starts at once: the page is pushed here and the coroutine then waits until that
  // page is popped.
  auto task = awaited();
  harness->settle();
  EXPECT_EQ(currentId(), ScreenIds::universalVoucherDrilldown);
  EXPECT_EQ(textOf(QStringLiteral("notBuiltTitle")), QStringLiteral("Voucher"));
  EXPECT_FALSE(done);
  // The popped value becomes the result of the awaited push, and the splash underneath is current
  // again.
  Navigator::instance().pop(QStringLiteral("chosen"));
  ASSERT_TRUE(waitFor([&] { return done; }));
  EXPECT_EQ(result.toString(), QStringLiteral("chosen"));
  EXPECT_EQ(currentId(), ScreenIds::splash);

  Navigator::instance().replaceAll(ScreenIds::appError);
  // Checked before any waiting: the page must count as left as soon as the replacement is asked
  // for, even though it is destroyed later.
  EXPECT_FALSE(ScreenState::stillShown(state, newer)) << "not shown from the moment it leaves";
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::appError; }));
  harness->settle();
  EXPECT_FALSE(state) << "a replaced page is destroyed with its state";
}

TEST_F(AppShellTest, AViewThatFailsToBuildGivesTheErrorPage) {
  ASSERT_NE(loadRoot(), nullptr);
  QTemporaryDir dir;
  QFile broken(dir.filePath(QStringLiteral("Broken.qml")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("import QtQuick\nItem { this is not qml }\n");
  // Closing writes out the buffered text, so the engine reads the whole broken file.
  broken.close();
  ScreenRegistry::registerScreen(QStringLiteral("brokenScreen"), QUrl::fromLocalFile(broken.fileName()));
  Navigator::instance().replaceAll(QStringLiteral("brokenScreen"));
  // Waits for whichever page becomes current, so a wrong page is reported by the next check and
  // not as a timeout.
  ASSERT_TRUE(waitFor([&] { return !currentId().isEmpty(); }));
  EXPECT_EQ(currentId(), Navigator::errorScreenId());
  EXPECT_EQ(textOf(QStringLiteral("appErrorTitle")), QStringLiteral("Something went wrong on this screen"));
  harness->clearWarnings();  // the broken view's own error, provoked on purpose
}

// A state whose reads wait until the test answers them: `failWith` set, the read throws it.
class ProbeState : public ScreenState {
 public:
  using ScreenState::ScreenState;
  // One suspended read. The queue and the waiting coroutine share it, so it stays alive after it
  // is taken off the queue.
  struct Pending {
    async_detail::Signal answered;
    QString failWith;
    bool empty = false;
  };
  std::deque<std::shared_ptr<Pending>> pending;
  // True makes the reply one that acceptReply turns down, which leaves the state empty; false
  // makes it one that shows.
  void answer(bool empty) { settleOldest([empty](Pending& p) { p.empty = empty; }); }
  void fail(const QString& text) { settleOldest([text](Pending& p) { p.failWith = text; }); }

 protected:
  // Queues its record and then suspends until the signal fires. The outcome is read after
  // resuming, so the test can settle it at any moment in between.
  QCoro::Task<Json> fetch() override {
    auto p = std::make_shared<Pending>();
    pending.push_back(p);
    co_await qCoro(&p->answered, &async_detail::Signal::fired);
    if (!p->failWith.isEmpty()) throw std::runtime_error(p->failWith.toStdString());
    co_return Json{{"empty", p->empty}};
  }
  bool acceptReply(const Json& reply) override { return !reply.value("empty", false); }
  QString failureText(const std::exception& e) override { return QString::fromUtf8(e.what()); }

 private:
  template <typename F>
  void settleOldest(F f) {
    // Takes the read that has waited longest, which is how a test answers a stale request before a
    // newer one. A read must be waiting: the queue is not checked.
    auto p = pending.front();
    pending.pop_front();
    // The outcome is written before the signal fires, because the resumed read looks at it
    // straight away.
    f(*p);
    Q_EMIT p->answered.fired();
  }
};

// The base every query-backed screen shares: only the latest read may end the loading, set the error or
// the empty state; cancel and leaving drop the one in flight.
TEST(ScreenStateBase, OnlyTheLatestRequestLandsAndCancelDropsIt) {
  ProbeState state;
  // The state belongs to no page here, so it is marked shown by hand; replies to a state that is
  // not shown are dropped, as the end of this test checks.
  state.setShown(true);
  auto first = state.reload();
  EXPECT_TRUE(state.loading());
  auto second = state.reload();
  // Two reads are waiting and this fails the older one. The second is the current request, so
  // loading stays on and no error appears.
  state.fail(QStringLiteral("late failure"));
  waitForTask(std::move(first));
  EXPECT_TRUE(state.loading());
  EXPECT_TRUE(state.errorText().isEmpty()) << "a stale reply never shows";
  state.answer(true);
  waitForTask(std::move(second));
  EXPECT_FALSE(state.loading());
  EXPECT_TRUE(state.empty());

  auto third = state.reload();
  state.cancel();
  EXPECT_FALSE(state.loading());
  // The cancelled read is still suspended and has to be answered, or waiting for its task would
  // not end.
  state.fail(QStringLiteral("after cancel"));
  waitForTask(std::move(third));
  EXPECT_TRUE(state.errorText().isEmpty());

  auto fourth = state.reload();
  state.fail(QStringLiteral("Could not load"));
  waitForTask(std::move(fourth));
  EXPECT_EQ(state.errorText(), QStringLiteral("Could not load"));
  auto fifth = state.reload();
  EXPECT_TRUE(state.errorText().isEmpty()) << "a new read clears the error";

  const quint64 underIt = state.currentRequest();
  state.setShown(false);
  EXPECT_FALSE(ScreenState::stillShown(QPointer<ScreenState>(&state), underIt));
  state.answer(false);
  waitForTask(std::move(fifth));
  // Leaving differs from cancelling: cancel ends the loading at once, while a page that has left
  // keeps its last status.
  EXPECT_TRUE(state.loading()) << "a reply after the page left changes nothing";
}

// A page read in parts: a summary and a list the page follows, a comparison card aside and the list's next
// page. Each read waits until the test answers it (`failWith`: it throws); an answer "empty" shows nothing.
class SectionsProbe : public ScreenState {
 public:
  // True builds a page that follows its summary and list; false leaves the page to its own fetch.
  // Both kinds have a next page.
  explicit SectionsProbe(bool pageInSections) {
    if (pageInSections) {
      summary = addSection(SectionKind::Page);
      list = addSection(SectionKind::Page);
      comparison = addSection(SectionKind::Aside);
    }
    more = addSection(SectionKind::More);
  }
  using ScreenState::settleWithoutRead;
  // The first three pointers stay null in a probe built with false. Null is also the key for the
  // page's own fetch, so passing one of them there would address that fetch.
  ScreenSection* summary = nullptr;
  ScreenSection* list = nullptr;
  ScreenSection* comparison = nullptr;
  ScreenSection* more = nullptr;
  struct Pending {
    async_detail::Signal answered;
    QString failWith;
    bool empty = false;
  };
  // The reads asked and not answered, by section (null: the page's own fetch).
  std::map<ScreenSection*, std::deque<std::shared_ptr<Pending>>> pending;
  // Sections in the order their replies were checked. Failed reads, dropped replies and the page's
  // own fetch leave no entry.
  std::vector<ScreenSection*> accepted;
  int settledMoves = 0;
  std::vector<ScreenState::Status> pageWhenSettled;  // the page's status each section hook saw
  // A section that was not asked for yet gets an empty queue here and so counts 0.
  size_t waiting(ScreenSection* s) { return pending[s].size(); }
  void answer(ScreenSection* s, bool empty = false) { settleOldest(s, [empty](Pending& p) { p.empty = empty; }); }
  void fail(ScreenSection* s, const QString& text) { settleOldest(s, [text](Pending& p) { p.failWith = text; }); }

 protected:
  QCoro::Task<Json> fetch() override { return wait(nullptr); }
  bool acceptReply(const Json& reply) override { return !reply.value("empty", false); }
  QCoro::Task<Json> fetchSection(ScreenSection* s) override { return wait(s); }
  bool acceptSectionReply(ScreenSection* s, Json& reply) override {
    // Recorded before the verdict, so a reply that turns out empty still counts as checked.
    accepted.push_back(s);
    return !reply.value("empty", false);
  }
  void sectionSettled(ScreenSection*) override {
    ++settledMoves;
    pageWhenSettled.push_back(status());
  }
  QString failureText(const std::exception& e) override { return QString::fromUtf8(e.what()); }

 private:
  QCoro::Task<Json> wait(ScreenSection* s) {
    auto p = std::make_shared<Pending>();
    pending[s].push_back(p);
    co_await qCoro(&p->answered, &async_detail::Signal::fired);
    if (!p->failWith.isEmpty()) throw std::runtime_error(p->failWith.toStdString());
    co_return Json{{"empty", p->empty}};
  }
  template <typename F>
  void settleOldest(ScreenSection* s, F f) {
    // Answering a section with no read waiting fails the test here and returns before the empty
    // queue is touched.
    ASSERT_FALSE(pending[s].empty());
    auto p = pending[s].front();
    pending[s].pop_front();
    f(*p);
    Q_EMIT p->answered.fired();
  }
};

using Status = ScreenState::Status;

// The page is still loading until every part it follows has answered; then a failed part fails it with its
// sentence, else it shows whatever one part shows. A card aside fails alone and is tried again alone.
TEST(ScreenStateSections, ThePageFollowsItsPartsAndACardAsideFailsAlone) {
  SectionsProbe state(true);
  state.setShown(true);
  auto read = state.reload();
  EXPECT_EQ(state.status(), Status::Loading);
  EXPECT_EQ(state.waiting(state.summary), 1u);
  EXPECT_EQ(state.waiting(state.list), 1u);
  EXPECT_EQ(state.waiting(state.comparison), 1u);
  EXPECT_EQ(state.waiting(nullptr), 0u) << "a page in sections does not use its own fetch";
  EXPECT_EQ(state.waiting(state.more), 0u) << "the next page is read only when asked";

  // Two of the three reads settle and the list is left waiting. The page must stay loading for the
  // list's sake, while the failed comparison already shows its own sentence.
  state.answer(state.summary);
  state.fail(state.comparison, QStringLiteral("No comparison"));
  ASSERT_TRUE(testing_support::pumpUntil([&] { return state.summary->settled() && state.comparison->failed(); }));
  EXPECT_EQ(state.status(), Status::Loading) << "the list still reads";
  EXPECT_EQ(state.summary->status(), Status::Loaded);
  EXPECT_TRUE(state.comparison->failed());
  EXPECT_EQ(state.comparison->errorText(), QStringLiteral("No comparison"));
  // The list answers empty. With the summary loaded, one showing part is enough, so the page
  // becomes Loaded.
  state.answer(state.list, true);
  waitForTask(std::move(read));
  EXPECT_EQ(state.status(), Status::Loaded) << "the summary shows though the list is empty";
  EXPECT_EQ(state.pageWhenSettled.back(), Status::Loaded) << "a part's hook sees the page already following it";
  EXPECT_TRUE(state.list->empty());
  EXPECT_TRUE(state.errorText().isEmpty()) << "a card aside never fails the page";

  // Reads the one card again; the summary and the list are not asked a second time.
  auto again = state.readSection(state.comparison);
  EXPECT_EQ(state.status(), Status::Loaded) << "a card read aside leaves the page as it is";
  EXPECT_TRUE(state.comparison->loading());
  state.answer(state.comparison);
  waitForTask(std::move(again));
  EXPECT_EQ(state.comparison->status(), Status::Loaded);

  // How the summary and the list settle, then the page status and sentence expected. A failure
  // outweighs an empty part, two empty parts make an empty page, and one showing part is enough
  // when nothing failed.
  const std::vector<std::pair<std::pair<const char*, const char*>, std::pair<Status, QString>>> cases = {
      {{"fail", "empty"}, {Status::Failed, QStringLiteral("Summary down")}},
      {{"empty", "fail"}, {Status::Failed, QStringLiteral("List down")}},
      {{"empty", "empty"}, {Status::Empty, QString()}},
      {{"shows", "empty"}, {Status::Loaded, QString()}},
  };
  auto partly = state.reload();
  state.fail(state.summary, QStringLiteral("Summary down"));
  ASSERT_TRUE(testing_support::pumpUntil([&] { return state.summary->failed(); }));
  EXPECT_EQ(state.status(), Status::Loading) << "a failed part waits for the parts still reading";
  EXPECT_TRUE(state.errorText().isEmpty());
  // The list and the comparison both succeed, yet the page ends as Failed: the summary's earlier
  // failure was held back until the list had answered.
  state.answer(state.list);
  state.answer(state.comparison);
  waitForTask(std::move(partly));
  EXPECT_EQ(state.status(), Status::Failed);

  for (const auto& [answers, expected] : cases) {
    auto next = state.reload();
    EXPECT_TRUE(state.errorText().isEmpty()) << "a new read clears the page's sentence";
    // "fail" throws the given sentence and "empty" answers with nothing to show; a different word,
    // such as "shows", answers with content.
    const auto settle = [&](ScreenSection* s, const char* how, const QString& text) {
      if (QByteArray(how) == "fail")
        state.fail(s, text);
      else
        state.answer(s, QByteArray(how) == "empty");
    };
    // For "empty" and "fail" the summary answers first with nothing to show, then the list fails,
    // and the page must carry "List down". The comparison succeeds in each case, so it cannot be
    // the cause.
    settle(state.summary, answers.first, QStringLiteral("Summary down"));
    settle(state.list, answers.second, QStringLiteral("List down"));
    state.answer(state.comparison);
    waitForTask(std::move(next));
    EXPECT_EQ(state.status(), expected.first) << answers.first << " " << answers.second;
    EXPECT_EQ(state.errorText(), expected.second) << answers.first << " " << answers.second;
  }
}

// Each part drops a reply older than its latest read, and leaving the page or cancelling drops them all.
TEST(ScreenStateSections, OnlyEachPartsLatestReadLandsAndLeavingDropsThem) {
  SectionsProbe state(true);
  state.setShown(true);
  // One section can be read without reloading the page. The list is not asked here, and the page
  // still becomes Loaded once the summary's latest read lands.
  auto first = state.readSection(state.summary);
  auto second = state.readSection(state.summary);
  state.fail(state.summary, QStringLiteral("late failure"));
  waitForTask(std::move(first));
  EXPECT_TRUE(state.summary->loading()) << "the older read's failure never shows";
  EXPECT_EQ(state.status(), Status::Loading);
  state.answer(state.summary);
  waitForTask(std::move(second));
  EXPECT_EQ(state.status(), Status::Loaded);
  EXPECT_EQ(state.accepted, std::vector<ScreenSection*>{state.summary}) << "a stale reply is never checked";

  auto third = state.reload();
  state.cancel();
  EXPECT_NE(state.status(), Status::Loading);
  EXPECT_FALSE(state.summary->loading());
  // All three reads of the cancelled reload are answered, since its task ends when its parts have.
  // None of the replies may show.
  state.fail(state.summary, QStringLiteral("after cancel"));
  state.answer(state.list);
  state.answer(state.comparison);
  waitForTask(std::move(third));
  EXPECT_TRUE(state.errorText().isEmpty());
  // The list had not landed a reply before the cancel, so it returns to Idle.
  EXPECT_EQ(state.list->status(), Status::Idle);

  auto fourth = state.reload();
  // Sections keep request numbers of their own; leaving the page must outdate this one as well.
  const quint64 underIt = state.list->currentRequest();
  state.setShown(false);
  EXPECT_FALSE(state.list->isCurrent(underIt));
  state.answer(state.summary);
  state.answer(state.list);
  state.answer(state.comparison);
  waitForTask(std::move(fourth));
  EXPECT_EQ(state.status(), Status::Loading) << "a reply after the page left changes nothing";
  EXPECT_GT(state.settledMoves, 0);

  SectionsProbe other(true);
  other.setShown(true);
  // Asks one state to read a section that belongs to another. The task ends at once and no read is
  // queued on the owner.
  auto foreign = state.readSection(other.summary);
  waitForTask(std::move(foreign));
  EXPECT_EQ(other.waiting(other.summary), 0u) << "a state reads only its own sections";
}

// The next page of a list: read only over a shown page, once at a time, with its own status; a fresh read
// of the page sets it Idle and drops the reply of the page before.
TEST(ScreenStatePaging, TheNextPageReadsOverAShownPageWithItsOwnStatus) {
  SectionsProbe state(false);
  state.setShown(true);
  // The page is still idle, so the request ends without a read and its task can be awaited with
  // nothing answered.
  auto early = state.readSection(state.more);
  waitForTask(std::move(early));
  EXPECT_EQ(state.waiting(state.more), 0u) << "no next page before the first";

  auto page = state.reload();
  // Null stands for the page's own fetch, the one this probe uses because it has no page sections.
  state.answer(nullptr);
  waitForTask(std::move(page));
  ASSERT_EQ(state.status(), Status::Loaded);

  auto more = state.readSection(state.more);
  auto twice = state.readSection(state.more);
  // The second request finishes while the first is still suspended, which shows that it was turned
  // away and not queued.
  waitForTask(std::move(twice));
  EXPECT_EQ(state.waiting(state.more), 1u) << "one next page at a time";
  EXPECT_TRUE(state.more->loading());
  EXPECT_EQ(state.status(), Status::Loaded) << "the list stays shown while its next page reads";
  state.fail(state.more, QStringLiteral("Page two failed"));
  waitForTask(std::move(more));
  EXPECT_TRUE(state.more->failed());
  EXPECT_EQ(state.more->errorText(), QStringLiteral("Page two failed"));
  EXPECT_EQ(state.status(), Status::Loaded) << "a failed next page leaves the list";
  EXPECT_TRUE(state.errorText().isEmpty());

  // A failed next page can be asked for again without reloading the list.
  auto retried = state.readSection(state.more);
  EXPECT_TRUE(state.more->loading());
  auto fresh = state.reload();
  EXPECT_EQ(state.more->status(), Status::Idle) << "a fresh read of the page forgets its next page";
  // Answers the retry begun before the reload. It would show if accepted, so the Idle status below
  // proves that it was dropped.
  state.answer(state.more);
  waitForTask(std::move(retried));
  EXPECT_EQ(state.more->status(), Status::Idle) << "the old page's next page is dropped";
  // Still empty after two next-page reads: the first failed and the second was outdated, so
  // neither reply reached the check.
  EXPECT_TRUE(state.accepted.empty());
  state.answer(nullptr, true);
  waitForTask(std::move(fresh));
  EXPECT_EQ(state.status(), Status::Empty);

  // A page kept from before shown again without a read: the read running is dropped, the page settles.
  auto dropped = state.reload();
  // The argument says whether the kept page has something to show: true settles it as Loaded,
  // false as Empty.
  state.settleWithoutRead(true);
  EXPECT_EQ(state.status(), Status::Loaded);
  state.fail(nullptr, QStringLiteral("late"));
  waitForTask(std::move(dropped));
  EXPECT_EQ(state.status(), Status::Loaded) << "the dropped read's failure never shows";
  EXPECT_TRUE(state.errorText().isEmpty());
  state.settleWithoutRead(false);
  EXPECT_EQ(state.status(), Status::Empty);
  auto none = state.readSection(state.more);
  waitForTask(std::move(none));
  EXPECT_EQ(state.waiting(state.more), 0u) << "no next page of an empty list";
}

}  // namespace app_shell_test
