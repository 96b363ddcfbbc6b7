// The decks tab in the phone shell's tab frame: it learns from the shell's current tab when it is shown, so it
// reads nothing until "Analytics" is chosen, and a sync that completes while another tab is up rebuilds it when
// "Analytics" comes back.
#include "app_state/app_state.h"
#include "database/database_helper.h"
#include "kits/base/app_info.h"
#include "kits/report/onb_preload.h"
#include "kits/report/views/onb_home_screen.h"
#include "kits/report/views/onb_motion.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "kits/base/navigator.h"
#include "screens/shell/shell_screen_ids.h"
#include "screens/mobile/analytics_deck_tab.h"
#include "screens/mobile/mobile_screens.h"
#include "screens/mobile/onb_deck_launcher.h"
#include "screens/shell/app_shell_state.h"
#include "screens/shell/shell_screens.h"
#include "services/app/shell_services.h"
#include "services/sync/background_sync_service.h"
#include "tests/support/qml_harness.h"
#include "tests/support/standin_cloud_harness.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace decks_in_shell_test {

// The stock check's reply, the selected company and the reported sync all carry this guid, so the
// three concern one company.
const QString kGuid = QStringLiteral("c0ffee00-0000-4000-8000-0000000000b1");

struct NoState {};

// Wraps a fixed value as a shell service call. The value is captured by copy and the coroutine has
// nothing to await, so it is finished as soon as it is called and can be called again with the
// same result.
template <typename T>
ShellServices::Call<T> gives(T value) {
  return [value]() -> QCoro::Task<T> { co_return value; };
}

class DecksInShellTest : public ::testing::Test {
 protected:
  DecksInShellTest() : cloud([](cloud_standin::CloudStandin&, NoState&, auto) {}) {
    cloud.standin.setReply(QStringLiteral("getFinalStockItemPresence"),
                           Json{{"ok", true}, {"data", Json{{"company_guid", kGuid.toStdString()}, {"stock_item_count", 0}}}});
  }
  // The database, the services, the selected company and the phone flag are process-wide, so they
  // are put in place before Main.qml loads and can ask for them. The shell is made the current
  // page last. A failed ASSERT here skips the test body but not TearDown.
  void SetUp() override {
    db = std::make_unique<DatabaseHelper>(DatabaseHelper::Options{home.path(), QString()});
    DatabaseHelper::setInstance(db.get());
    // With these answers startup ends at once, onboarding counts as done and the books may be
    // viewed.
    services->initializeAppState = []() -> QCoro::Task<void> { co_return; };
    services->onboardingComplete = gives(true);
    services->openIfNoBooks = gives(false);
    services->canViewBooks = [] { return true; };
    services->logout = []() -> QCoro::Task<void> { co_return; };
    ShellServices::setInstance(services.get());
    registerShellScreens(services);
    registerOnbDeckPlaceholders();
    registerMobileScreens();
    OnbMotion::setAnimationsOff(true);
    OnbPreload::reset();
    AppCompany c;
    c.companyGuid = kGuid;
    c.companyName = QStringLiteral("Sahyadri Trading & Co.");
    c.lastSyncedAt = QStringLiteral("2026-03-30T10:00:00");
    // Its first-insight deck was seen before: the shell opens none over the tabs.
    prefs.setValue(OnbDeckLauncher::kOpenedKey, QStringList{kGuid});
    AppState::setSelectedCompany(c);
    AppInfo::setPhone(true);
    harness = std::make_unique<QmlHarness>();
    harness->stepAnimations();
    ASSERT_NE(harness->load(QUrl(QStringLiteral("qrc:/Velmora/Main.qml"))), nullptr);
    harness->window()->resize(390, 844);
    harness->window()->show();
    Navigator::instance().replaceAll(ScreenIds::appShell, {{QStringLiteral("isMobile"), true}});
    ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::appShell; }));
    harness->settle(100);
  }
  // Events are pumped for 250 ms first, so that calls still under way end while the services and
  // the database exist. The harness goes next, taking the QML down before the instances it uses
  // are cleared, and the database is closed before its instance is unset.
  void TearDown() override {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 250) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The warnings are read before the harness is reset, as they go with it. The harness is null
    // when SetUp failed before making it. EXPECT rather than ASSERT lets the cleanup below run
    // after a failure.
    if (harness) EXPECT_TRUE(harness->warnings().isEmpty()) << harness->warnings().join('\n').toStdString();
    harness.reset();
    AppInfo::setPhone(false);
    AppState::setSelectedCompany(std::nullopt);
    BackgroundSyncService::instance().acknowledge();
    ShellServices::setInstance(nullptr);
    testing_support::run(db->close());
    DatabaseHelper::setInstance(nullptr);
    OnbMotion::setAnimationsOff(false);
    OnbPreload::reset();
  }
  bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    return testing_support::pumpUntil(done, std::chrono::milliseconds(ms));
  }
  // Walks the visual tree breadth first, so of several items with one name the one nearest the
  // window's root is returned, and null when there is none.
  QQuickItem* named(const QString& name) {
    QList<QQuickItem*> stack{harness->window()->contentItem()};
    while (!stack.isEmpty()) {
      QQuickItem* item = stack.takeFirst();
      if (item->objectName() == name) return item;
      stack << item->childItems();
    }
    return nullptr;
  }
  // The cast gives null when the current page's state is of another type, which the test's first
  // assertion would catch.
  AppShellState* shell() {
    return qobject_cast<AppShellState*>(Navigator::instance().currentPage()->property("screenState").value<QObject*>());
  }
  // Null both when the tab item is not in the tree and when its state has another type.
  AnalyticsDeckTabState* decks() {
    QQuickItem* tab = named(QStringLiteral("analyticsDeckTab"));
    return tab ? qobject_cast<AnalyticsDeckTabState*>(tab->property("screenState").value<QObject*>()) : nullptr;
  }
  int stockChecks() { return cloud.standin.countFor("/v1/rpc/getFinalStockItemPresence"); }
  // The tab bar's tab: whichever shape the bar has, a tap goes to the shell's handler with its index.
  void show(int tab) {
    shell()->onBottomNavTapped(tab);
    harness->settle(50);
  }

  // Members are destroyed in reverse order, so the folder outlasts the database kept in it, and
  // each store outlasts the scope object that refers to it.
  testing_support::TempHome home;
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  MemorySecureStore secrets;
  ScopedSecureStore scopedSecrets{secrets};
  std::unique_ptr<DatabaseHelper> db;
  std::shared_ptr<ShellServices> services = std::make_shared<ShellServices>();
  StandinCloudHarness<NoState> cloud;
  std::unique_ptr<QmlHarness> harness;
};

TEST_F(DecksInShellTest, TheDecksTabReadsNothingUntilAnalyticsIsChosenAndRebuildsAfterASyncSeenFromAnotherTab) {
  ASSERT_TRUE(shell());
  AnalyticsDeckTabState* st = decks();
  ASSERT_TRUE(st) << "the shell's second tab is the decks tab";
  EXPECT_FALSE(st->active());
  harness->settle(200);
  EXPECT_FALSE(st->opened());
  EXPECT_EQ(stockChecks(), 0);

  // The index is looked up by the tab's name, so the test does not depend on the order of the
  // tabs.
  const int analytics = int(AppShellState::phoneTabs().indexOf(QStringLiteral("Analytics")));
  show(analytics);
  EXPECT_TRUE(st->active());
  ASSERT_TRUE(waitFor([&] { return stockChecks() == 1; }));
  harness->settle(200);
  QDir().mkpath(testing_support::outputDir(QStringLiteral("screens")));
  harness->savePng(QStringLiteral("decks_tab_in_shell_light_390x844"));

  show(0);
  EXPECT_FALSE(st->active());
  BackgroundSyncService& sync = BackgroundSyncService::instance();
  // A start followed by an end without an error text counts as a completed sync. It is reported
  // while tab 0 is up, so the hidden decks tab can do no more than mark itself stale.
  sync.reportExternalStart(QStringLiteral("Sahyadri Trading & Co."), kGuid);
  sync.reportExternalEnd();
  EXPECT_TRUE(st->stale());
  harness->settle(100);
  // The mark alone builds nothing, even with 100 ms to react. The generation goes from 0 to 1 when
  // the tab is shown again, and the second stock check proves that the new deck really reads anew.
  EXPECT_EQ(st->generation(), 0);
  show(analytics);
  EXPECT_EQ(st->generation(), 1);
  ASSERT_TRUE(waitFor([&] { return stockChecks() == 2; }));
}

}  // namespace decks_in_shell_test
