// The decks tab against the cloud stand-in: blank and silent until first shown; a sync that completes while
// it is hidden (not one that fails) and a replaced local copy of the shown company make the next showing
// build a fresh deck; a pull refreshes only from an insight's list; drawn at phone sizes.
#include "app_state/app_state.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_runway_host.h"
#include "kits/report/views/onb_home_screen.h"
#include "kits/report/views/onb_motion.h"
#include "platform/preferences_store.h"
#include "kits/base/screen_registry.h"
#include "screens/mobile/analytics_deck_tab.h"
#include "screens/mobile/deck_pull_area.h"
#include "screens/mobile/mobile_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "services/local_store/local_company_store.h"
#include "services/sync/background_sync_service.h"
#include "tests/support/qml_harness.h"
#include "tests/support/standin_cloud_harness.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace decks_tab_test {

using testing_support::run;

// The company the deck is made for; the guid below it belongs to a second company, whose changes
// must leave that deck alone.
const QString kGuid = QStringLiteral("c0ffee00-0000-4000-8000-0000000000e1");
const QString kOther = QStringLiteral("c0ffee00-0000-4000-8000-0000000000e2");
// The tab is loaded by itself, without the shell, so these tests set its "active" property
// directly.
const QUrl kTab(QStringLiteral("qrc:/Velmora/Mobile/AnalyticsDeckTab.qml"));

struct NoState {};

// The sync time is a parameter because selecting the same guid with a later time is how a test
// reports new data for a company.
AppCompany company(const QString& guid, const QString& name, const QString& synced) {
  AppCompany c;
  c.companyGuid = guid;
  c.companyName = name;
  c.lastSyncedAt = synced;
  return c;
}

class DecksTabTest : public ::testing::Test {
 protected:
  // Preload state, outflow and selected company are process-wide, so they are put into a known
  // state before each test. The harness is left to the tests, which choose their own size and
  // whether the tab starts active.
  DecksTabTest() : cloud([](cloud_standin::CloudStandin&, NoState&, auto) {}) {
    // The deck home's stock check is the first read a shown deck makes.
    cloud.standin.setReply(QStringLiteral("getFinalStockItemPresence"),
                           Json{{"ok", true}, {"data", Json{{"company_guid", kGuid.toStdString()}, {"stock_item_count", 0}}}});
    registerOnbDeckPlaceholders();
    registerMobileScreens();
    OnbMotion::setAnimationsOff(true);
    OnbPreload::reset();
    // Wiring left by an earlier test would make the first test's check for no plain call fail.
    OnbRunwayHost::outflow().clear();
    AppState::setSelectedCompany(company(kGuid, QStringLiteral("Sahyadri Trading & Co."), QStringLiteral("2026-03-30T10:00:00")));
  }
  ~DecksTabTest() override {
    // Reads still on their way end against this test's stand-in, not the next one's.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 250) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    AppState::setSelectedCompany(std::nullopt);
    BackgroundSyncService::instance().acknowledge();
    OnbMotion::setAnimationsOff(false);
    OnbPreload::reset();
  }

  // "active" is given as an initial property, so the tab is created already shown or hidden, with
  // no change in between. Null means that the QML did not load or its state has another type.
  AnalyticsDeckTabState* load(QmlHarness& h, bool active, QSize size = QSize(390, 844)) {
    if (!h.load(kTab, {{"active", active}}, size)) return nullptr;
    return qobject_cast<AnalyticsDeckTabState*>(h.root()->property("screenState").value<QObject*>());
  }
  // Items made by a repeater are found through the item tree only.
  static QQuickItem* named(QmlHarness& h, const QString& name) {
    QList<QQuickItem*> stack{h.window()->contentItem()};
    while (!stack.isEmpty()) {
      QQuickItem* item = stack.takeFirst();
      if (item->objectName() == name) return item;
      stack << item->childItems();
    }
    return nullptr;
  }
  static QQuickItem* home(QmlHarness& h) { return named(h, QStringLiteral("analyticsDeckHome")); }
  // Looks, then settles for 20 ms, up to 250 times with the default 5000. The last look after the
  // loop counts a condition that came true during the final step.
  static bool until(QmlHarness& h, const std::function<bool()>& done, int ms = 5000) {
    for (int waited = 0; waited < ms; waited += 20) {
      if (done()) return true;
      h.settle(20);
    }
    return done();
  }
  int stockChecks() { return cloud.standin.countFor("/v1/rpc/getFinalStockItemPresence"); }
  // Reports a whole sync of the shown company: start, half way, end. Without an argument it
  // succeeds; with a text it ends as failed, which must not mark the deck stale.
  void completeSync(std::optional<QString> error = std::nullopt) {
    BackgroundSyncService& sync = BackgroundSyncService::instance();
    sync.reportExternalStart(QStringLiteral("Sahyadri Trading & Co."), kGuid);
    sync.reportExternalProgress(0.5);
    sync.reportExternalEnd(std::move(error));
  }

  // The store is declared before the scope object that refers to it, so it is destroyed after it.
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  StandinCloudHarness<NoState> cloud;
};

TEST_F(DecksTabTest, BlankAndSilentUntilFirstShownThenTheDeckOfTheSelectedCompany) {
  QmlHarness h;
  h.stepAnimations();
  AnalyticsDeckTabState* st = load(h, false);
  ASSERT_TRUE(st);
  h.settle(300);
  EXPECT_FALSE(st->opened());
  EXPECT_EQ(home(h), nullptr);
  EXPECT_TRUE(cloud.standin.requests().isEmpty()) << "nothing is read before the tab is shown";
  EXPECT_FALSE(OnbRunwayHost::outflow().hasPlain()) << "nor is anything wired";

  h.root()->setProperty("active", true);
  ASSERT_TRUE(until(h, [&] { return home(h) != nullptr; }));
  // The key joins the company's guid and the generation, so the first deck ends in "-0" and each
  // rebuild changes the key.
  EXPECT_EQ(st->deckKey(), QStringLiteral("analytics-deck-") + kGuid + "-0");
  EXPECT_EQ(home(h)->property("companyName").toString(), "Sahyadri Trading & Co.");
  EXPECT_FALSE(home(h)->property("hasBack").toBool());
  EXPECT_FALSE(home(h)->property("hasFinish").toBool());
  EXPECT_FALSE(home(h)->property("showNextBar").toBool());
  EXPECT_EQ(home(h)->property("finishLabel").toString(), "Full access");
  ASSERT_TRUE(until(h, [&] { return stockChecks() == 1; }));
  EXPECT_TRUE(OnbRunwayHost::outflow().hasPlain()) << "opening wires the hosts with the plain call";
  EXPECT_TRUE(OnbChaseHost::opener().has_value());
}

TEST_F(DecksTabTest, WithoutACompanyTheTabStaysBlank) {
  // The selection is cleared before the tab is made, as the tab under test is active from the
  // start and would open at once for a selected company.
  AppState::setSelectedCompany(std::nullopt);
  QmlHarness h;
  h.stepAnimations();
  AnalyticsDeckTabState* st = load(h, true);
  ASSERT_TRUE(st);
  h.settle(200);
  EXPECT_FALSE(st->opened());
  EXPECT_EQ(home(h), nullptr);
  EXPECT_TRUE(cloud.standin.requests().isEmpty());
}

TEST_F(DecksTabTest, ASyncCompletingWhileHiddenRebuildsOnTheNextShowingAFailedOneDoesNot) {
  QmlHarness h;
  h.stepAnimations();
  AnalyticsDeckTabState* st = load(h, true);
  ASSERT_TRUE(st);
  ASSERT_TRUE(until(h, [&] { return stockChecks() == 1; }));
  // Kept for its identity: the same item later means that the deck was left alone, a different one
  // that it was built again.
  QQuickItem* first = home(h);
  h.root()->setProperty("active", false);

  completeSync(QStringLiteral("Tally stopped answering."));
  EXPECT_FALSE(st->stale()) << "a failed sync marks nothing";
  h.root()->setProperty("active", true);
  h.settle(100);
  // Showing the tab again is not enough for a rebuild; without the stale mark the generation stays
  // 0 and the item is the same.
  EXPECT_EQ(st->generation(), 0);
  EXPECT_EQ(home(h), first);

  h.root()->setProperty("active", false);
  // Taken before the sync, so the later comparison sees a rise whether it comes with the mark or
  // with the rebuild.
  const qint64 refreshes = OnbPreload::refreshCounter();
  completeSync();
  EXPECT_TRUE(st->stale());
  h.settle(100);
  EXPECT_EQ(st->generation(), 0) << "nothing rebuilds while hidden";
  EXPECT_EQ(stockChecks(), 1);
  h.root()->setProperty("active", true);
  // During the exchange there may be no home item for a moment, so the condition asks for one that
  // exists and differs from the first.
  ASSERT_TRUE(until(h, [&] { return home(h) && home(h) != first; }));
  EXPECT_EQ(st->generation(), 1);
  EXPECT_FALSE(st->stale());
  EXPECT_GT(OnbPreload::refreshCounter(), refreshes) << "the deck reads are dropped";
  EXPECT_EQ(st->deckKey(), QStringLiteral("analytics-deck-") + kGuid + "-1");
  ASSERT_TRUE(until(h, [&] { return stockChecks() == 2; })) << "the fresh deck reads again";
}

// The tab stays shown while the copy is replaced, which proves that a visible deck is not pulled
// away from under the user. It is rebuilt when it is next shown.
TEST_F(DecksTabTest, ReplacingTheShownCompanysLocalCopyMarksItStale) {
  QmlHarness h;
  h.stepAnimations();
  AnalyticsDeckTabState* st = load(h, true);
  ASSERT_TRUE(st && until(h, [&] { return st->opened(); }));
  run(LocalCompanyStore::invalidate(kOther));
  EXPECT_FALSE(st->stale()) << "another company's copy";
  run(LocalCompanyStore::invalidate(kGuid));
  EXPECT_TRUE(st->stale());
  EXPECT_EQ(st->generation(), 0) << "marked only";
  // Leaving and coming back without pumping events between is enough: the change of "active" to
  // true does the rebuild, and the generation is 1 straight after it.
  h.root()->setProperty("active", false);
  h.root()->setProperty("active", true);
  EXPECT_EQ(st->generation(), 1);
}

// A tab never opened has no deck to rebuild. The mark then makes the first opening drop reads
// preloaded earlier, while the generation stays 0.
TEST_F(DecksTabTest, ANewSyncTimeOfTheSameCompanyMarksItStaleBeforeTheFirstShowingToo) {
  QmlHarness h;
  h.stepAnimations();
  AnalyticsDeckTabState* st = load(h, false);
  ASSERT_TRUE(st);
  // Guid and name are unchanged and the sync time moves from 30 to 31 March, so the time alone
  // sets the mark.
  AppState::setSelectedCompany(company(kGuid, QStringLiteral("Sahyadri Trading & Co."), QStringLiteral("2026-03-31T09:00:00")));
  EXPECT_TRUE(st->stale());
  const qint64 refreshes = OnbPreload::refreshCounter();
  h.root()->setProperty("active", true);
  ASSERT_TRUE(until(h, [&] { return st->opened(); }));
  EXPECT_FALSE(st->stale()) << "the first opening drops the old reads";
  EXPECT_GT(OnbPreload::refreshCounter(), refreshes);
  EXPECT_EQ(st->generation(), 0);
}

// The shell gives another company a tab of its own; the one going away neither reopens nor reads.
TEST_F(DecksTabTest, AnotherCompanySelectedLeavesTheTabAsItIs) {
  // Covers two tabs. The first is open and keeps its company and repository when another company
  // is selected; the second is made with none selected and stays closed when one is chosen later.
  QmlHarness h;
  h.stepAnimations();
  AnalyticsDeckTabState* st = load(h, true);
  ASSERT_TRUE(st && until(h, [&] { return stockChecks() == 1; }));
  // Comparing the repository object as well as the guid shows that the tab did not build a new one
  // for the same company.
  QObject* repository = st->repositoryObject();
  AppState::setSelectedCompany(company(kOther, QStringLiteral("Konkan Spices"), QStringLiteral("2026-03-31T09:00:00")));
  h.settle(100);
  EXPECT_EQ(st->companyGuid(), kGuid);
  EXPECT_EQ(st->repositoryObject(), repository);
  EXPECT_FALSE(st->stale());
  AppState::setSelectedCompany(std::nullopt);
  // The first harness is still alive, so the single stock check expected at the end covers both
  // tabs: the first did not read again and the second did not read at all.
  QmlHarness blank;
  blank.stepAnimations();
  AnalyticsDeckTabState* none = load(blank, true);
  ASSERT_TRUE(none);
  AppState::setSelectedCompany(company(kOther, QStringLiteral("Konkan Spices"), QString()));
  blank.settle(100);
  EXPECT_FALSE(none->opened());
  EXPECT_EQ(stockChecks(), 1);
}

// The predicate is tried first by itself, then through the state. The depth is the number of lists
// around the one pulled: 0 is the pager, 1 an insight's list, 2 and more something nested deeper.
TEST_F(DecksTabTest, APullRefreshesOnlyFromOneListBelowTheRefreshArea) {
  EXPECT_TRUE(analyticsDeckPullPredicate(1));
  for (const int depth : {0, 2, 3}) EXPECT_FALSE(analyticsDeckPullPredicate(depth)) << depth;
  QmlHarness h;
  h.stepAnimations();
  AnalyticsDeckTabState* st = load(h, false);
  ASSERT_TRUE(st);
  // Depth 1 would pass the predicate, so what stops this pull is that no deck has been opened.
  st->pulled(1);
  EXPECT_EQ(st->generation(), 0) << "nothing to refresh before the deck is made";
  h.root()->setProperty("active", true);
  ASSERT_TRUE(until(h, [&] { return st->opened(); }));
  // The rows run against one deck, so the expected generation adds up: depths 0 and 2 leave it at
  // 0, then two pulls at depth 1 raise it to 1 and 2.
  const struct {
    int depth;
    int generation;
  } pulls[] = {{0, 0}, {2, 0}, {1, 1}, {1, 2}};
  for (const auto& p : pulls) {
    st->pulled(p.depth);
    EXPECT_EQ(st->generation(), p.generation) << "depth " << p.depth;
  }
}

// A drag down on the pager (a list with no list around it) refreshes nothing; the depth of a list inside it
// is one.
TEST_F(DecksTabTest, DraggingDownOnThePagerIsAPullAtDepthZero) {
  // A first deck without a list of its own: the drag is the pager's.
  ScreenRegistry::registerPlaceholder(QStringLiteral("onbSalesDeck"), QStringLiteral("Sales"));
  QmlHarness h;
  h.stepAnimations();
  AnalyticsDeckTabState* st = load(h, true);
  ASSERT_TRUE(st && until(h, [&] { return home(h) != nullptr; }));
  h.settle(200);
  auto* area = qobject_cast<DeckPullArea*>(named(h, QStringLiteral("analyticsDeckPull")));
  QQuickItem* pager = named(h, QStringLiteral("onb-deck-pages"));
  ASSERT_TRUE(area && pager);
  EXPECT_EQ(DeckPullArea::depthOf(pager, area), 0);
  // Stands in for content inside the pager, placed under its first child. The nearest list around
  // it is the pager, which is why a list at that place has depth 1. The item is on the stack and
  // detaches from its parent when the test ends.
  QQuickItem inner(pager->childItems().value(0));
  EXPECT_EQ(DeckPullArea::listAround(&inner, area), pager);
  QList<int> depths;
  QObject::connect(area, &DeckPullArea::pulled, [&](int d) { depths << d; });
  // The middle of the pager's width, 40 below its top, turned into scene coordinates because the
  // events are sent to the window.
  const QPointF from = pager->mapToScene(QPointF(pager->width() / 2, 40));
  auto send = [&](QEvent::Type t, QPointF at) {
    // A release names the left button as the one that changed but no button as still held; a press
    // or move reports it as held.
    QMouseEvent e(t, at, at, h.window()->mapToGlobal(at), Qt::LeftButton,
                  t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(h.window(), &e);
  };
  send(QEvent::MouseButtonPress, from);
  // Sixteen moves of 10 make a drag of 160, so the drag distance is crossed gradually as with a
  // finger instead of in one jump.
  for (int dy = 10; dy <= 160; dy += 10) send(QEvent::MouseMove, from + QPointF(0, dy));
  send(QEvent::MouseButtonRelease, from + QPointF(0, 160));
  h.settle(50);
  // One drag gives one signal, and its depth is 0. The signal does reach the tab's side, so it is
  // the predicate that keeps the generation at 0.
  EXPECT_EQ(depths, QList<int>{0});
  EXPECT_EQ(st->generation(), 0);
}

// Two sizes, two themes and two text scales give eight pictures. Each has a harness of its own,
// made after theme and scale are set, so the tab is laid out with them from the start.
TEST_F(DecksTabTest, DrawnAtPhoneSizesInBothThemesAndTextScales) {
  QDir().mkpath(testing_support::outputDir(QStringLiteral("screens")));
  for (const QSize size : {QSize(390, 844), QSize(360, 640)})
    for (const bool dark : {false, true})
      for (const double scale : {1.0, 1.3}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        QmlHarness h;
        h.stepAnimations();
        AnalyticsDeckTabState* st = load(h, true, size);
        ASSERT_TRUE(st && until(h, [&] { return home(h) != nullptr; }));
        h.settle(300);
        // Dark at 360 by 640 with larger text becomes "decks_tab_dark_360x640_x1.3"; at scale 1.0
        // the suffix is left out.
        const QString name = QStringLiteral("decks_tab_%1_%2x%3%4")
                                 .arg(dark ? "dark" : "light")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(scale > 1.0 ? "_x1.3" : "");
        EXPECT_FALSE(h.savePng(name).isEmpty());
      }
  // Theme and text scale are process-wide and would carry over into the tests that run next.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace decks_tab_test
