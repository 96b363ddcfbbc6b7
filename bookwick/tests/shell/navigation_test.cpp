// The way back: every page the app opens over another can be left by its back control, Escape, Alt+Left
// and the mouse's back button, an open dialog takes Escape first, and the first page stays. Every
// registered page opens and closes through the navigator, as the program does it, without a QML warning.
#include "kits/base/app_info.h"
#include "screens/account/account_screens.h"
#include "screens/account/account_selection_screen_state.h"
#include "screens/account/account_settings_screen_state.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "app_state/app_state.h"
#include "screens/shell/app_shell_state.h"
#include "screens/shell/splash_screen_state.h"
#include "screens/account/account_screen_ids.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "screens/desktop/desktop_screen_ids.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "screens/gst/gst_screen_ids.h"
#include "screens/onboarding/onboarding_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/theme_mode_notifier.h"
#include "shell_test_support.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/workspace_cloud.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QPointer>
#include <QQuickWindow>
#include <QTest>
#include <memory>

namespace navigation_test {

enum class Way { BackControl, Escape, AltLeft, MouseBack };
constexpr Way kEveryWay[] = {Way::BackControl, Way::Escape, Way::AltLeft, Way::MouseBack};

const char* nameOf(Way way) {
  switch (way) {
    case Way::BackControl: return "the back control";
    case Way::Escape: return "Escape";
    case Way::AltLeft: return "Alt+Left";
    case Way::MouseBack: return "the mouse's back button";
  }
  return "";
}

// A page with no view of its own: the "not built yet" page under an id only these tests name.
const QString kPlainPage = QStringLiteral("plainTestPage");

void selectCompany() {
  AppCompany c;
  c.companyGuid = QStringLiteral("guid-7");
  c.companyName = QStringLiteral("Shree Traders");
  AppState::setSelectedCompany(c);
}

class NavigationTest : public ShellFixture {
 protected:
  void TearDown() override {
    AppInfo::setPhone(false);
    AppState::setCompanies({});
    ThemeModeNotifier::instance().publish(ThemeModeNotifier::Mode::System);
    AppBrightness::instance().syncBrightness();
    ShellFixture::TearDown();
    // Other shell tests meet the workspace screens as names for later.
    ScreenRegistry::registerPlaceholder(ScreenIds::accountSelection, QStringLiteral("Choose a workspace"));
    ScreenRegistry::registerPlaceholder(ScreenIds::accountSettings, QStringLiteral("Team & roles"));
    cloud.reset();
  }

  // The workspace screens over the cloud stand-in, signed in as its owner with ws-1 selected.
  void useWorkspaceScreens() {
    cloud = std::make_unique<WorkspaceCloud>();
    registerAccountScreens(AccountScreenServices::over(*cloud->service));
    testing_support::run(cloud->service->selectAccount(cloud->membershipOf("ws-1")));
  }

  QQuickWindow* window() const { return harness->window(); }

  // The page's own back control, when one is shown.
  QQuickItem* backControl() const {
    for (const char* name : {"backButton", "wsBackChip"}) {
      if (auto* item = qobject_cast<QQuickItem*>(findOnPage(QString::fromLatin1(name)))) return item;
    }
    return nullptr;
  }

  void leaveBy(Way way) {
    switch (way) {
      case Way::BackControl:
        if (QQuickItem* back = backControl()) tapItem(back);
        else ADD_FAILURE() << "no back control on " << currentId().toStdString();
        break;
      case Way::Escape: QTest::keyClick(window(), Qt::Key_Escape); break;
      case Way::AltLeft: QTest::keyClick(window(), Qt::Key_Left, Qt::AltModifier); break;
      case Way::MouseBack:
        QTest::mouseClick(window(), Qt::BackButton, Qt::NoModifier, QPoint(window()->width() / 2, window()->height() / 2));
        break;
    }
  }

  // The page that left is deleted (the navigator hands it to deleteLater as it goes), tearing down its
  // bindings, and the page under it is laid out and drawn again.
  void settleLeftPage() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settleAnimations();
    harness->window()->grabWindow();
  }

  // Fails on the warnings so far, naming where they came from, and starts afresh.
  void expectNoWarnings(const std::string& where) {
    EXPECT_TRUE(harness->warnings().isEmpty()) << where << ":\n" << harness->warnings().join('\n').toStdString();
    harness->clearWarnings();
  }

  // The shown focus rings, the app's and the workspace kit's.
  QList<QQuickItem*> shownRings() const {
    QList<QQuickItem*> out;
    for (const char* name : {"focusRing", "wsFocusRing"})
      for (QQuickItem* ring : itemsNamed(window()->contentItem(), QString::fromLatin1(name)))
        if (ring->isVisible()) out << ring;
    return out;
  }

  // The control among `names` that holds the focus (the focused item or its nearest named ancestor).
  QString focusedAmong(const QStringList& names) const {
    for (QQuickItem* up = window()->activeFocusItem(); up; up = up->parentItem())
      if (names.contains(up->objectName())) return up->objectName();
    return QStringLiteral("<elsewhere>");
  }

  // One Tab (or Shift+Tab) per expected control: each takes the focus in turn and shows the one ring.
  void walk(const QStringList& order, bool backwards, const QStringList& names) {
    for (const QString& want : order) {
      QTest::keyClick(window(), backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
      harness->settle(10);
      EXPECT_EQ(focusedAmong(names), want) << (backwards ? "Shift+Tab" : "Tab");
      const QList<QQuickItem*> rings = shownRings();
      ASSERT_EQ(rings.size(), 1) << want.toStdString();
      EXPECT_EQ(rings.first()->property("control").value<QQuickItem*>(), window()->activeFocusItem()) << want.toStdString();
    }
  }

  bool tabTo(const QString& name, const QStringList& names) {
    for (int i = 0; i < 12; ++i) {
      QTest::keyClick(window(), Qt::Key_Tab);
      harness->settle(10);
      if (focusedAmong(names) == name) return true;
    }
    return false;
  }

  std::unique_ptr<WorkspaceCloud> cloud;
};

// The keyboard reaches the desktop shell's chip, bell and tabs in reading order with the focus ring,
// Shift+Tab walks back, and Space or Enter on each does what a click does.
TEST_F(NavigationTest, TheKeyboardWalksTheDesktopShellInReadingOrderAndPressesItsControls) {
  selectCompany();
  // The chip opens its picker only with a list to pick from.
  AppState::setCompanies({*AppState::selectedCompany()});
  AppInfo::setPhone(false);
  ASSERT_NE(loadRoot(), nullptr);
  QObject* shell = openScreen(ScreenIds::appShell, {{QStringLiteral("isMobile"), false}});
  ASSERT_NE(shell, nullptr);
  auto* state = qobject_cast<AppShellState*>(shell->property("screenState").value<QObject*>());
  ASSERT_NE(state, nullptr);
  window()->requestActivate();
  harness->settle();
  EXPECT_TRUE(shownRings().isEmpty()) << "no ring before the keyboard is used";

  const QStringList order = {QStringLiteral("gstDataButton"), QStringLiteral("questionBankButton"),
                             QStringLiteral("companySwitcherChip"), QStringLiteral("notificationBell"),
                             QStringLiteral("desktopTab_Sync Process"), QStringLiteral("desktopTab_Profile")};
  walk(order + QStringList{order.first()}, false, order);  // round once, back to the first
  walk({order[5], order[4], order[3], order[2], order[1], order[0]}, true, order);
  harness->savePng(QStringLiteral("shell_focus_chip_desktop"));

  // The chip opens the company picker and the bell its sheet over the shell (Escape closes either); GST
  // Data opens its page.
  const struct {
    const char* control;
    Qt::Key key;
    const char* shows;  // an item of the sheet that opens; none: a page opens
    QString opens;
  } presses[] = {{"companySwitcherChip", Qt::Key_Return, "companySearchTitle", QString()},
                 {"notificationBell", Qt::Key_Space, "notificationSheetTitle", QString()},
                 {"companySwitcherChip", Qt::Key_Enter, "companySearchTitle", QString()},
                 {"notificationBell", Qt::Key_Return, "notificationSheetTitle", QString()},
                 {"gstDataButton", Qt::Key_Space, nullptr, ScreenIds::gstReturns},
                 {"questionBankButton", Qt::Key_Return, nullptr, ScreenIds::finalQuestionBank}};
  for (const auto& p : presses) {
    SCOPED_TRACE(p.control);
    ASSERT_TRUE(tabTo(QString::fromLatin1(p.control), order));
    QTest::keyClick(window(), p.key);
    if (p.shows) {
      const auto opened = [&] {
        for (QQuickItem* t : itemsNamed(window()->contentItem(), QString::fromLatin1(p.shows)))
          if (t->isVisible()) return true;
        return false;
      };
      ASSERT_TRUE(waitFor(opened)) << "nothing opened";
      EXPECT_TRUE(settleAnimations());
      QTest::keyClick(window(), Qt::Key_Escape);
      ASSERT_TRUE(waitFor([&] { return !opened(); }));
      EXPECT_EQ(currentPage(), shell);
    } else {
      ASSERT_TRUE(waitFor([&] { return currentId() == p.opens; })) << "opened " << currentId().toStdString();
      Navigator::instance().back();
      ASSERT_TRUE(waitFor([&] { return currentPage() == shell; }));
    }
    harness->settle();
  }
  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Enter, Qt::Key_Return}) {
    ASSERT_TRUE(tabTo(order[5], order));
    QTest::keyClick(window(), key);
    EXPECT_EQ(state->currentTab(), 1) << key;
    ASSERT_TRUE(tabTo(order[4], order));
    QTest::keyClick(window(), key);
    EXPECT_EQ(state->currentTab(), 0) << key;
  }
  expectNoWarnings("the desktop shell by keyboard");
}

// The shell's controls that open a page over it: each page has a back control inside the window, and
// each way back returns to the same shell; at the shell itself every way leaves it in place.
TEST_F(NavigationTest, EveryPageTheShellOpensCanBeLeftEveryWay) {
  const struct {
    bool phone;
    bool company;
    const char* control;
    QString opens;
  } openers[] = {
      {true, true, "askVelmoraTabButton", ScreenIds::assistant},
      {true, true, "addVoucherFab", ScreenIds::mobileVoucherEntry},
  };
  for (const auto& o : openers) {
    SCOPED_TRACE(o.control);
    if (o.company) selectCompany();
    else AppState::setSelectedCompany(std::nullopt);
    AppInfo::setPhone(o.phone);
    const QSize size = o.phone ? QSize(390, 844) : QSize(1280, 800);
    ASSERT_NE(loadRoot(size), nullptr);
    QObject* shell = openScreen(ScreenIds::appShell, {{QStringLiteral("isMobile"), o.phone}});
    ASSERT_NE(shell, nullptr);
    for (const Way way : kEveryWay) {
      auto* opener = qobject_cast<QQuickItem*>(findOnPage(QString::fromLatin1(o.control)));
      ASSERT_NE(opener, nullptr);
      tapItem(opener);
      ASSERT_TRUE(waitFor([&] { return currentId() == o.opens; })) << "opened " << currentId().toStdString();
      harness->settle();
      QQuickItem* back = backControl();
      ASSERT_NE(back, nullptr) << o.opens.toStdString() << " has no way back";
      EXPECT_TRUE(QRectF(0, 0, size.width(), size.height()).contains(sceneRect(back))) << "back control outside the window";
      leaveBy(way);
      EXPECT_TRUE(waitFor([&] { return currentPage() == shell; })) << "not left by " << nameOf(way);
      EXPECT_EQ(Navigator::instance().depth(), 1);
    }
    for (const Way way : {Way::Escape, Way::AltLeft, Way::MouseBack}) {
      leaveBy(way);
      harness->settle();
      EXPECT_EQ(currentPage(), shell) << "the first page left by " << nameOf(way);
      EXPECT_EQ(Navigator::instance().depth(), 1);
    }
    expectNoWarnings(o.control);
  }
}

// A slot's host that gives new properties hands the page only those it changed and the page declares: one the
// page moved itself stays as it is when the host did not change it; a page not in a slot takes nothing.
TEST_F(NavigationTest, ASlotHandsItsPageOnlyTheInputsItsHostChanged) {
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData("import QtQuick\nItem { property int reloadToken: 1; property string toDate: \"20260331\"; "
                    "property bool deferLoad }", QUrl());
  std::unique_ptr<QObject> page(component.create());
  ASSERT_TRUE(page) << component.errorString().toStdString();
  const QVariantMap before{{QStringLiteral("reloadToken"), 1}, {QStringLiteral("toDate"), QStringLiteral("20260331")},
                           {QStringLiteral("deferLoad"), true}};
  const QVariantMap after{{QStringLiteral("reloadToken"), 2}, {QStringLiteral("toDate"), QStringLiteral("20260331")},
                          {QStringLiteral("deferLoad"), false}, {QStringLiteral("notAnInput"), 5}};
  EXPECT_EQ(Navigator::instance().handInputs(page.get(), before, after), 0) << "not a slot's page";
  page->setProperty("screenSlotPage", true);
  page->setProperty("toDate", QStringLiteral("20260301"));  // the page's own move
  page->setProperty("deferLoad", true);
  EXPECT_EQ(Navigator::instance().handInputs(page.get(), before, after), 2);
  EXPECT_EQ(page->property("reloadToken").toInt(), 2);
  EXPECT_FALSE(page->property("deferLoad").toBool());
  EXPECT_EQ(page->property("toDate").toString(), QStringLiteral("20260301")) << "the host did not change it";
  EXPECT_FALSE(page->property("notAnInput").isValid());
  EXPECT_EQ(Navigator::instance().handInputs(page.get(), after, after), 0) << "nothing new";
}

// An id no area registered (a typo, an area left out of the build) still opens the "not built yet" page in
// the program, with a warning that fails a screen test. Every id the program names is registered.
TEST_F(NavigationTest, AnUnregisteredIdWarnsAndStillShowsTheNotBuiltPage) {
  registerAccountScreens();
  for (const QString& id : ScreenIds::all()) EXPECT_TRUE(ScreenRegistry::isKnown(id)) << id.toStdString();

  ASSERT_NE(loadRoot(), nullptr);
  QObject* root = openScreen(ScreenIds::universalVoucherDrilldown);
  expectNoWarnings("a registered placeholder");
  const QString typo = QStringLiteral("notifcations");
  Navigator::instance().open(typo);
  ASSERT_TRUE(waitFor([&] { return currentId() == typo; }));
  EXPECT_EQ(currentPage()->objectName(), QStringLiteral("notBuiltScreen"));
  EXPECT_EQ(textOf(QStringLiteral("notBuiltText")), QStringLiteral("This screen is not built yet."));
  EXPECT_EQ(harness->warnings(), QStringList{QStringLiteral("[NAV] no screen registered as \"notifcations\"")});
  harness->clearWarnings();
  Navigator::instance().back();
  EXPECT_TRUE(waitFor([&] { return currentPage() == root; }));
}

// A page's state is given its services after the page is made and before its Component.onCompleted starts
// it, both on the navigator's stack and in a tab's slot: the splash's first question goes to the script
// the registration carries, never to the program's own services.
TEST_F(NavigationTest, AStateHasItsServicesBeforeItsViewStartsIt) {
  const QUrl splashView = ScreenRegistry::viewFor(ScreenIds::splash).value();
  auto asked = std::make_shared<int>(0);
  auto givenBeforeStart = std::make_shared<int>(0);
  ShellServices script = services;
  script.splashDelay = std::chrono::milliseconds(0);
  script.sessionTokenStored = [asked]() -> QCoro::Task<bool> {
    ++*asked;
    co_return false;
  };
  const auto setup = [script, givenBeforeStart](QObject* state) {
    auto* splash = qobject_cast<SplashScreenState*>(state);
    ASSERT_NE(splash, nullptr);
    if (!splash->isShown()) ++*givenBeforeStart;  // start() shows it
    splash->setServices(script);
  };
  // The splash's view as a page over another, and as the desktop shell's first tab.
  const QString probe = QStringLiteral("splashProbe");
  ScreenRegistry::registerScreen(probe, splashView, {}, setup);
  ScreenRegistry::registerScreen(ScreenIds::syncProcess, splashView, {}, setup);
  services.sessionTokenStored = [] () -> QCoro::Task<bool> {
    ADD_FAILURE() << "the fixture's services were asked";
    co_return false;
  };

  ASSERT_NE(loadRoot(), nullptr);
  openScreen(ScreenIds::universalVoucherDrilldown);
  Navigator::instance().open(probe);
  EXPECT_TRUE(waitFor([&] { return *asked == 1; })) << "the page's splash asked " << *asked;
  EXPECT_EQ(*givenBeforeStart, 1);

  selectCompany();
  ASSERT_NE(openScreen(ScreenIds::appShell, {{QStringLiteral("isMobile"), false}}), nullptr);
  EXPECT_TRUE(waitFor([&] { return *asked == 2; })) << "the tab's splash asked " << *asked - 1;
  EXPECT_EQ(*givenBeforeStart, 2);
  ScreenRegistry::registerPlaceholder(ScreenIds::syncProcess, QStringLiteral("Sync Process"));
  expectNoWarnings("splash pages given their services");
}

// The navigator makes the pages, so it deletes them: pushing and popping, replacing and restarting a
// tab's slot many times leaves no page behind.
TEST_F(NavigationTest, PagesAreDeletedOnceTheyLeaveHoweverOftenTheyOpen) {
  ASSERT_NE(loadRoot(QSize(390, 844)), nullptr);
  AppInfo::setPhone(true);
  ScreenRegistry::registerPlaceholder(kPlainPage, QStringLiteral("Plain"));
  std::vector<QPointer<QObject>> made;
  const auto settleDeletes = [&] {
    harness->settle(10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  for (int i = 0; i < 60; ++i) {
    Navigator::instance().replaceAll(ScreenIds::universalVoucherDrilldown);
    ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::universalVoucherDrilldown; }));
    made.emplace_back(currentPage());
    Navigator::instance().open(kPlainPage);
    made.emplace_back(currentPage());
    Navigator::instance().back();
    Navigator::instance().replace(ScreenIds::assistant);
    ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::assistant; }));
    made.emplace_back(currentPage());
  }
  settleDeletes();
  const auto alive = [&] { return std::count_if(made.begin(), made.end(), [](const QPointer<QObject>& p) { return !p.isNull(); }); };
  EXPECT_EQ(alive(), 1) << "only the page shown lives";
  EXPECT_EQ(made.back().data(), currentPage());

  // Each change of company restarts the phone shell's three book tabs in their slots.
  selectCompany();
  QObject* shell = openScreen(ScreenIds::appShell, {{QStringLiteral("isMobile"), true}});
  ASSERT_NE(shell, nullptr);
  settleDeletes();
  const auto slotPages = [&] { return itemsNamed(shell, QStringLiteral("notBuiltScreen")).size(); };
  const qsizetype before = slotPages();
  for (int i = 0; i < 40; ++i) {
    AppCompany c;
    c.companyGuid = QStringLiteral("guid-%1").arg(i);
    c.companyName = QStringLiteral("Company %1").arg(i);
    AppState::setSelectedCompany(c);
    harness->settle(5);
  }
  settleDeletes();
  EXPECT_EQ(alive(), 0);
  EXPECT_GT(before, 0);
  EXPECT_EQ(slotPages(), before) << "restarted tabs left their old pages";
  expectNoWarnings("many pages");
}

// A page over another that lets it show through fades in, closes faded, and can be taken out from under
// a page opened over it.
TEST_F(NavigationTest, AnOverlayShowsThePageBelowAndComesOutFromUnderOthers) {
  ASSERT_NE(loadRoot(QSize(390, 844)), nullptr);
  ScreenRegistry::registerPlaceholder(kPlainPage, QStringLiteral("Plain"));
  QObject* root = openScreen(ScreenIds::universalVoucherDrilldown);
  auto* below = qobject_cast<QQuickItem*>(root);
  ASSERT_NE(below, nullptr);
  auto* overlay = qobject_cast<QQuickItem*>(Navigator::instance().openOverlay(kPlainPage, {}, 180, 220));
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(Navigator::instance().depth(), 2);
  EXPECT_TRUE(below->isVisible()) << "the page below shows through";
  EXPECT_LT(overlay->opacity(), 1.0);
  EXPECT_TRUE(waitFor([&] { return overlay->opacity() == 1.0; }));
  // Closed: it fades out, then the page below is the current one.
  Navigator::instance().pop();
  EXPECT_EQ(Navigator::instance().currentPage(), root);
  QPointer<QQuickItem> gone(overlay);
  EXPECT_TRUE(waitFor([&] { return !gone || gone->opacity() == 0.0; }));

  // Without a fade it shows at once; a page opened over it stays when it is taken out.
  overlay = qobject_cast<QQuickItem*>(Navigator::instance().openOverlay(kPlainPage, {}, 0, 0));
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->opacity(), 1.0);
  Navigator::instance().open(ScreenIds::assistant);
  QObject* top = Navigator::instance().currentPage();
  ASSERT_EQ(Navigator::instance().depth(), 3);
  Navigator::instance().removePageLater(overlay);
  EXPECT_EQ(Navigator::instance().depth(), 3) << "not before the frame";
  EXPECT_TRUE(waitFor([&] { return Navigator::instance().depth() == 2; }));
  EXPECT_EQ(Navigator::instance().currentPage(), top);
  auto* stack = qobject_cast<QQuickItem*>(Navigator::instance().host());
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(stack->property("depth").toInt(), 2);
  EXPECT_EQ(stack->property("currentItem").value<QObject*>(), top);
  Navigator::instance().back();
  EXPECT_EQ(Navigator::instance().currentPage(), root);
  EXPECT_EQ(stack->property("currentItem").value<QObject*>(), root);
  expectNoWarnings("overlay");
}

// A page that could not be built over another is left like any other.
TEST_F(NavigationTest, TheErrorPageInPlaceOfAPageOverAnotherLeadsBack) {
  ASSERT_NE(loadRoot(), nullptr);
  QObject* root = openScreen(ScreenIds::universalVoucherDrilldown);
  Navigator::instance().open(Navigator::errorScreenId());
  ASSERT_TRUE(waitFor([&] { return currentId() == Navigator::errorScreenId(); }));
  harness->settle();
  ASSERT_NE(backControl(), nullptr);
  leaveBy(Way::BackControl);
  EXPECT_TRUE(waitFor([&] { return currentPage() == root; }));
  EXPECT_EQ(backControl(), nullptr) << "the first page offers no way back";
}

// The team page opened from the picker: Escape closes its open dialog first, then the page itself.
TEST_F(NavigationTest, EscapeClosesTheTopDialogThenTheTeamPage) {
  useWorkspaceScreens();
  ASSERT_NE(loadRoot(), nullptr);
  QObject* picker = openScreen(ScreenIds::accountSelection,
                               {{QStringLiteral("selectedHandler"), QString()}, {QStringLiteral("signOutHandler"), QString()}});
  ASSERT_NE(picker, nullptr);
  Navigator::instance().open(ScreenIds::accountSettings);
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::accountSettings; }));
  auto* team = qobject_cast<AccountSettingsScreenState*>(currentPage()->property("screenState").value<QObject*>());
  ASSERT_NE(team, nullptr);
  ASSERT_TRUE(waitFor([&] { return !team->loading() && team->mayManage(); }));
  harness->settle();

  team->invite();
  const auto dialogShown = [&] { return visibleNamed(window()->contentItem(), QStringLiteral("memberDialogTitle")); };
  ASSERT_TRUE(waitFor(dialogShown));
  harness->settle();
  QTest::keyClick(window(), Qt::Key_Escape);
  EXPECT_TRUE(waitFor([&] { return !dialogShown(); })) << "the dialog stays open";
  harness->settle();
  EXPECT_EQ(currentId(), ScreenIds::accountSettings) << "Escape closed the page under the dialog";

  QTest::keyClick(window(), Qt::Key_Escape);
  EXPECT_TRUE(waitFor([&] { return currentPage() == picker; }));
  settleLeftPage();
  expectNoWarnings("closing the team page");
}

// The pages with their way back at a phone's and a desktop's size, light and dark, at large text: the
// back control lies inside the window, clear of the page's title. The windows are saved for a person.
TEST_F(NavigationTest, PagesWithTheirWayBackAtLargeTextInBothThemes) {
  useWorkspaceScreens();
  for (const bool phone : {true, false})
    for (const bool dark : {false, true}) {
      ThemeModeNotifier::instance().publish(dark ? ThemeModeNotifier::Mode::Dark : ThemeModeNotifier::Mode::Light);
      AppBrightness::instance().syncBrightness();
      setTextScale(1.3);
      AppInfo::setPhone(phone);
      const QSize size = phone ? QSize(390, 844) : QSize(1280, 800);
      ASSERT_NE(loadRoot(size), nullptr);
      const QString tag = QStringLiteral("%1_%2").arg(phone ? "phone" : "desktop", dark ? "dark" : "light");
      openScreen(ScreenIds::accountSelection,
                 {{QStringLiteral("selectedHandler"), QString()}, {QStringLiteral("signOutHandler"), QString()}});
      const struct {
        QString id;
        const char* title;
      } pages[] = {{ScreenIds::universalVoucherDrilldown, "notBuiltTitle"},
                   {ScreenIds::appError, "appErrorTitle"},
                   {ScreenIds::accountSettings, "wsPageTitle"}};
      for (const auto& p : pages) {
        SCOPED_TRACE(p.id.toStdString());
        Navigator::instance().open(p.id);
        ASSERT_TRUE(waitFor([&] { return currentId() == p.id; }));
        auto* state = currentPage()->property("screenState").value<QObject*>();
        if (state) waitFor([&] { return !state->property("loading").toBool(); });
        EXPECT_TRUE(settleAnimations());
        QQuickItem* back = backControl();
        ASSERT_NE(back, nullptr);
        const QRectF backRect = sceneRect(back);
        EXPECT_TRUE(QRectF(0, 0, size.width(), size.height()).contains(backRect)) << tag.toStdString();
        if (auto* title = qobject_cast<QQuickItem*>(findOnPage(QString::fromLatin1(p.title)))) {
          EXPECT_FALSE(backRect.intersects(sceneRect(title))) << "the back control covers the title at " << tag.toStdString();
        }
        harness->savePng(QStringLiteral("way_back_%1_%2_x1.3").arg(p.id, tag));
        Navigator::instance().back();
        ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::accountSelection; }));
      }
      settleLeftPage();
      expectNoWarnings(tag.toStdString());
    }
}

// Every registered id, as the first page and over another page, opened and closed the way the program
// does it; the pages that load wait for their answers before they go. The ids are dealt out to a few slices
// (the i-th id to slice i mod kPageSlices), so they run side by side.
constexpr int kPageSlices = 4;
class EveryPageTest : public NavigationTest, public testing::WithParamInterface<int> {
 protected:
  // The points where the page just opened logs what is wrong with it: its state has its reply, its layout
  // is done and a frame of it is drawn. The navigator makes a page at once; one that goes on by itself
  // (the splash) is waited for as the page it went on to.
  void settleOpenedPage() {
    QObject* page = currentPage();
    QPointer<QObject> state = page ? page->property("screenState").value<QObject*>() : nullptr;
    EXPECT_TRUE(waitFor([&] { return !state || !state->property("loading").toBool(); }, 5000)) << "still loading";
    harness->settleLayout(2000);
    harness->window()->grabWindow();
  }
};

TEST_P(EveryPageTest, EveryRegisteredPageOpensAndClosesWithoutAWarning) {
  useWorkspaceScreens();
  services.splashDelay = std::chrono::milliseconds(0);
  ASSERT_NE(loadRoot(), nullptr);
  const QString base = ScreenIds::universalVoucherDrilldown;
  const QStringList all = ScreenRegistry::ids();
  ASSERT_TRUE(all.contains(ScreenIds::accountSettings));
  QStringList ids;
  for (qsizetype i = GetParam(); i < all.size(); i += kPageSlices) ids << all[i];
  ASSERT_FALSE(ids.isEmpty());
  for (const QString& id : ids) {
    SCOPED_TRACE(id.toStdString());
    Navigator::instance().replaceAll(id);
    settleOpenedPage();
    Navigator::instance().replaceAll(base);
    ASSERT_TRUE(waitFor([&] { return currentId() == base; }));
    settleLeftPage();
    expectNoWarnings(id.toStdString() + " as the first page");

    QObject* under = currentPage();
    Navigator::instance().open(id);
    settleOpenedPage();
    while (Navigator::instance().depth() > 1) Navigator::instance().back();
    EXPECT_TRUE(waitFor([&] { return currentPage() == under; }));
    settleLeftPage();
    expectNoWarnings(id.toStdString() + " over another page");
  }
}

INSTANTIATE_TEST_SUITE_P(Slices, EveryPageTest, testing::Range(0, kPageSlices));

// Closing a notice twice before its waiting task resumes finishes the wait once: a second resume of a
// finished coroutine crashed.
TEST(NavigatorNotice, ClosedTwiceBeforeTheWaitResumesFinishesOnce) {
  int finished = 0;
  auto wait = [&]() -> QCoro::Task<void> {
    co_await Navigator::instance().showNotice(QStringLiteral("Saved"), QStringLiteral("Done."));
    ++finished;
  };
  auto task = wait();
  Navigator::instance().closeNotice();
  Navigator::instance().closeNotice();
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished > 0; }, 2000));
  QTest::qWait(50);
  EXPECT_EQ(finished, 1);
}


class AppWideShellTest : public ShellFixture {
 protected:
  void TearDown() override {
    AppInfo::setPhone(false);
    ShellFixture::TearDown();
    ScreenRegistry::registerPlaceholder(ScreenIds::accountSelection, QStringLiteral("Choose a workspace"));
    cloud.reset();
  }
  QList<QQuickItem*> shown(const QString& name) const {
    QList<QQuickItem*> out;
    QList<QQuickItem*> todo{harness->window()->contentItem()};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeFirst();
      if (!i->isVisible()) continue;
      if (i->objectName() == name) out << i;
      todo += i->childItems();
    }
    return out;
  }
  std::unique_ptr<WorkspaceCloud> cloud;
};

// A member who may not read the books sees the sync-only screen in place of the tabs (whatever company is
// selected); a viewer sees the tabs. Its "Switch workspace" opens the picker with a way back, and "Sign out"
// leaves the login page alone on the stack with the device's settings in place.
TEST_F(AppWideShellTest, TheSyncOnlyScreenStandsInForTheTabs) {
  selectCompany();
  AppInfo::setPhone(true);
  for (const bool reads : {true, false}) {
    SCOPED_TRACE(reads);
    services.canViewBooks = [reads] { return reads; };
    ASSERT_NE(loadRoot(QSize(390, 844)), nullptr);
    openScreen(ScreenIds::appShell, {{QStringLiteral("isMobile"), true}});
    EXPECT_TRUE(settleAnimations());
    EXPECT_EQ(shown(QStringLiteral("syncOnlyPhoneScreen")).size(), reads ? 0 : 1);
    EXPECT_EQ(shown(QStringLiteral("phoneTabBar")).size(), reads ? 1 : 0);
  }

  cloud = std::make_unique<WorkspaceCloud>();
  registerAccountScreens(AccountScreenServices::over(*cloud->service));
  testing_support::run(cloud->service->selectAccount(cloud->membershipOf("ws-1")));
  prefs.setValue(QStringLiteral("app_font_scale"), 1.15);
  prefs.setValue(QStringLiteral("demo_tour_seen_v1"), true);
  int logouts = 0;
  services.logout = [&]() -> QCoro::Task<void> {
    ++logouts;
    co_return;
  };
  ASSERT_NE(loadRoot(QSize(390, 844)), nullptr);
  QObject* shell = openScreen(ScreenIds::appShell, {{QStringLiteral("isMobile"), true}});
  EXPECT_TRUE(settleAnimations());
  ASSERT_EQ(shown(QStringLiteral("switchWorkspaceButton")).size(), 1);
  tapItem(shown(QStringLiteral("switchWorkspaceButton")).first());
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::accountSelection; }));
  EXPECT_TRUE(settleAnimations());
  QQuickItem* back = nullptr;
  for (const char* name : {"backButton", "wsBackChip"})
    if (auto* item = qobject_cast<QQuickItem*>(findOnPage(QString::fromLatin1(name)))) back = item;
  ASSERT_NE(back, nullptr) << "the picker has a way back";
  tapItem(back);
  ASSERT_TRUE(waitFor([&] { return currentPage() == shell; }));

  EXPECT_TRUE(settleAnimations());
  tapItem(shown(QStringLiteral("syncOnlySignOut")).first());
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::login; }));
  EXPECT_EQ(logouts, 1);
  EXPECT_EQ(Navigator::instance().depth(), 1) << "nothing under the login page";
  EXPECT_TRUE(prefs.contains(QStringLiteral("app_font_scale")));
  EXPECT_TRUE(prefs.contains(QStringLiteral("demo_tour_seen_v1")));
  harness->clearWarnings();
}

// "Show sample books" opens the sample-company picker over the phone's no-company page; Escape closes it.
TEST_F(AppWideShellTest, ShowSampleBooksOpensThePicker) {
  AppInfo::setPhone(true);
  ASSERT_NE(loadRoot(QSize(390, 844)), nullptr);
  QObject* shell = openScreen(ScreenIds::appShell, {{QStringLiteral("isMobile"), true}});
  EXPECT_TRUE(settleAnimations());
  auto* button = qobject_cast<QQuickItem*>(findOnPage(QStringLiteral("showSampleBooksButton")));
  ASSERT_NE(button, nullptr);
  tapItem(button);
  ASSERT_TRUE(waitFor([&] { return !shown(QStringLiteral("demoPickerTitle")).isEmpty(); }));
  EXPECT_TRUE(settleAnimations());
  EXPECT_EQ(shown(QStringLiteral("demoTile")).size(), 3);
  QTest::keyClick(harness->window(), Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("demoPickerTitle")).isEmpty(); }));
  EXPECT_EQ(currentPage(), shell) << "the open sheet took the key, not the page";
}

// A sign-out's sign-in page belongs to the setting: the desktop's is the wizard's sign-in step, at the
// window's width, not the phone's narrow sign-in screen.
TEST_F(NavigationTest, TheSignInPageAfterASignOutIsTheSettingsOwn) {
  ASSERT_NE(loadRoot(QSize(1280, 800)), nullptr);
  for (const bool phone : {false, true}) {
    SCOPED_TRACE(phone ? "phone" : "desktop");
    AppInfo::setPhone(phone);
    openScreen(ScreenIds::appShell, {{QStringLiteral("isMobile"), phone}});
    Navigator::instance().replaceAllWithSignIn();
    const QString expected = phone ? ScreenIds::login : ScreenIds::onboardingFlow;
    ASSERT_TRUE(waitFor([&] { return currentId() == expected; }));
    EXPECT_EQ(Navigator::instance().depth(), 1);
    if (!phone) EXPECT_EQ(Navigator::instance().currentProperties().value(QStringLiteral("step")).toString(), u"signIn");
  }
  harness->clearWarnings();
}

}  // namespace navigation_test
