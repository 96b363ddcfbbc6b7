// The search layer through the navigator: the bar pushes it over the page once, Escape and the back control
// leave it from either stage, and other books take it away.
#include "core/clock.h"
#include "kits/base/navigator.h"
#include "widgets/home/home_search_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "widgets/home/home_search_bar_state.h"
#include "widgets/home/home_search_layer_state.h"
#include "widgets/home/home_search_screens.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace home_search_layer_test {

using namespace Qt::StringLiterals;

// Drives one long test through a loaded QML host: the bar pushes its layer on the shared
// Navigator, then Escape, the back control or a change of dates takes it off, in three rounds.
// Each round needs depth 1 from the round before, so their order matters. Leaving may finish only
// on a later turn of events, so waitFor keeps pumping them until the condition holds or time runs
// out, and returns the condition's final value.
bool waitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_HOME_VIEWS_TEST_DIR "/LayerHost.qml"));

// Searches breadth first: items are taken from the front and their children added at the back, so
// the match nearest the root wins. A hidden match is passed over, though its children are still
// searched, and null means that nothing visible has the name.
QQuickItem* named(QQuickItem* root, const QString& name) {
  QList<QQuickItem*> todo{root};
  while (!todo.isEmpty()) {
    QQuickItem* i = todo.takeFirst();
    if (i->objectName() == name && i->isVisible()) return i;
    todo << i->childItems();
  }
  return nullptr;
}

TEST(HomeSearchLayer, TheBarPushesItOnceAndItIsLeftFromEitherStage) {
  registerHomeSearchScreens();
  ScreenRegistry::registerPlaceholder(ScreenIds::appShell, u"Home"_s);
  QmlHarness h;
  h.stepAnimations();
  ASSERT_NE(h.load(kHost, {}, QSize(390, 844)), nullptr);
  Navigator& nav = Navigator::instance();
  // The navigator is one shared instance, so the stack is reset here; the depths checked below all
  // count from this single page.
  nav.replaceAll(ScreenIds::appShell);
  ASSERT_TRUE(waitFor([&] { return nav.depth() == 1; }));
  HomeSearchBarState bar;
  struct NoLabels final : HomeSearchBarServices {
    QCoro::Task<QStringList> examples(HomeSearchScope) override { co_return QStringList(); }
  };
  bar.setServices(std::make_shared<NoLabels>());
  bar.setReduceMotion(true);
  bar.setCompanyGuid(u"C1"_s);
  bar.setCompanyName(u"Acme Traders"_s);
  bar.setFromDate(QDate(2025, 4, 1));
  bar.setToDate(QDate(2026, 3, 31));
  bar.start();

  bar.open();
  bar.open();
  // The home page is 1 and the layer 2; a second push from the repeated open would give 3.
  ASSERT_EQ(nav.depth(), 2);
  EXPECT_EQ(nav.currentId(), ScreenIds::homeSearchLayer);
  EXPECT_EQ(nav.currentProperties().value(u"routeName"_s), u"/home-search"_s);
  EXPECT_TRUE(bar.layerOpen());
  h.settle(30);
  auto* page = qobject_cast<QQuickItem*>(nav.currentPage());
  ASSERT_NE(named(page, u"homeSearchLayerField"_s), nullptr);
  EXPECT_TRUE(named(page, u"homeSearchLayerField"_s)->hasActiveFocus());
  h.settle(50);
  EXPECT_FALSE(h.savePng(u"home_search_layer_over_home_light_390"_s).isEmpty());
  QTest::keyClick(h.window(), Qt::Key_Escape);
  EXPECT_TRUE(waitFor([&] { return nav.depth() == 1 && !bar.layerOpen(); }));

  // The second stage: its back control leaves too.
  bar.open();
  ASSERT_EQ(nav.depth(), 2);
  // Fetched again because this is a newly pushed page; the earlier pointer belonged to the layer
  // that Escape took away.
  page = qobject_cast<QQuickItem*>(nav.currentPage());
  auto* layer = qobject_cast<HomeSearchLayerState*>(page->property("layerState").value<QObject*>());
  ASSERT_NE(layer, nullptr);
  // Blank words stay on the first stage.
  auto* field = named(page, u"homeSearchLayerField"_s);
  ASSERT_NE(field, nullptr);
  field->setProperty("text", u"   "_s);
  QTest::keyClick(h.window(), Qt::Key_Return);
  EXPECT_FALSE(layer->searching());
  field->setProperty("text", u"  acme "_s);
  QTest::keyClick(h.window(), Qt::Key_Return);
  ASSERT_TRUE(layer->searching());
  EXPECT_EQ(layer->submitted(), u"acme"_s);
  h.settle(50);
  QQuickItem* stage = named(page, u"home-layer-search-acme"_s);
  ASSERT_NE(stage, nullptr);
  EXPECT_TRUE(stage->isAncestorOf(h.window()->activeFocusItem())) << "the keys go to the search, not the words left";
  EXPECT_NE(named(page, u"homeSearchLayerTitle"_s), nullptr);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u"\n"_s).toStdString();
  QQuickItem* back = named(page, u"homeSearchLayerBack"_s);
  ASSERT_NE(back, nullptr);
  // Emits the control's signal by name, so the check does not depend on where the control is
  // drawn.
  QMetaObject::invokeMethod(back, "tapped");
  EXPECT_TRUE(waitFor([&] { return nav.depth() == 1 && !bar.layerOpen(); }));

  // Other books while it is open: it goes after the frame.
  bar.open();
  ASSERT_EQ(nav.depth(), 2);
  bar.setToDate(QDate(2025, 12, 31));
  // The setter must not pop the layer on the spot: the depth is still 2 right after it, and falls
  // to 1 only once events run.
  EXPECT_EQ(nav.depth(), 2);
  EXPECT_TRUE(waitFor([&] { return nav.depth() == 1; }));
  EXPECT_FALSE(bar.layerOpen());
}

}  // namespace home_search_layer_test
