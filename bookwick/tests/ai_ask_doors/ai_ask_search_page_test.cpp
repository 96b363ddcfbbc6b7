// The search fallback page offscreen: its message, the words the home search starts with, the search going
// through the route the chat screen handed over, and leaving by Escape; screenshots in every look.
#include "core/call_route.h"
#include "core/clock.h"
#include "final/ai_ask/search/ai_ask_search_page_state.h"
#include "final/ai_ask/search/ai_ask_search_screen_ids.h"
#include "final/ai_ask/search/ai_ask_search_screens.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QQuickItem>
#include <QStyleHints>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ai_ask_search_page_test {

const QUrl kPageHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_AI_ASK_DOORS_TEST_DIR "/PageHost.qml"));

// Answers every search with no hits, echoing what was asked as the cloud does; records the queries.
struct SearchCloud {
  QStringList queries;
  CallRoutePtr route = makeCallRoute([this](QString name, Json p) -> QCoro::Task<Json> {
    if (name == "getFinalHomeSearchExamples")
      co_return Json{{"company_guid", p.value("companyGuid", Json())}, {"from_date", p.value("fromDate", Json())},
                     {"to_date", p.value("toDate", Json())}, {"examples", Json::array()}};
    EXPECT_EQ(name, "searchFinalHome");
    queries.append(json::textOf(p, "query"));
    Json sections = Json::array();
    for (const char* key : {"ledger", "item", "group", "stock_group", "godown", "voucher", "narration"})
      sections.push_back(Json{{"key", key}, {"rows", Json::array()}, {"offset", 0}, {"has_more", false},
                              {"next_count", 0}, {"next_offset", nullptr}, {"total", 0}});
    co_return Json{{"company_guid", p.value("companyGuid", Json())},
                   {"query", p.value("query", Json())},
                   {"from_date", p.value("fromDate", Json())},
                   {"to_date", p.value("toDate", Json())},
                   {"view", "sections"},
                   {"section", p.value("section", Json())},
                   {"offset", p.value("offset", Json(0))},
                   {"page_size", p.value("pageSize", Json(0))},
                   {"snapshot", "s1"},
                   {"sections", std::move(sections)}};
  });
};

QQuickItem* findItem(QQuickWindow* w, const QString& name) {
  QList<QQuickItem*> todo{w->contentItem()};
  while (!todo.isEmpty()) {
    QQuickItem* i = todo.takeLast();
    if (i->objectName() == name) return i;
    todo << i->childItems();
  }
  return nullptr;
}

// The search's pause before it asks and its results' arrival run on the clock, here a fake one that ends
// them at once; the page's own fades run on stepped animation time.
struct Page {
  FakeClock clock;
  ScopedClock scopedClock{clock};
  SearchCloud cloud;
  QmlHarness h;
  QObject* root = nullptr;
  explicit Page(const QString& question, QSize size = QSize(390, 844)) {
    registerAiAskSearchScreens();
    h.stepAnimations();
    root = h.load(*ScreenRegistry::viewFor(ScreenIds::aiAskSearch),
                  {{"companyGuid", "g-7"}, {"companyName", "Shree Traders"}, {"fromYmd", "20250401"},
                   {"toYmd", "20250630"}, {"question", question}, {"call", QVariant::fromValue(cloud.route)}},
                  size);
    if (root) h.settleUntil([this] { return !cloud.queries.isEmpty(); });
  }
  QString text(const QString& name) const {
    QQuickItem* i = findItem(h.window(), name);
    return i ? i->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
  }
};

TEST(DoorsAndSearch, TheSearchPageSearchesTheQuestionsWordsThroughTheGivenRoute) {
  Page p(QStringLiteral("  How much cement did we sell in March?  "));
  ASSERT_TRUE(p.root);
  EXPECT_EQ(p.text("ai-ask-search-message"),
            QStringLiteral("No ready answer matched \u201CHow much cement did we sell in March?\u201D, so this is what "
                           "your books hold for those words."));
  ASSERT_FALSE(p.cloud.queries.isEmpty());
  EXPECT_EQ(p.cloud.queries.first(), "cement sell March?");
  EXPECT_TRUE(p.h.warnings().isEmpty()) << p.h.warnings().join('\n').toStdString();
}

TEST(DoorsAndSearch, AQuestionOfStopWordsAloneIsSearchedWhole) {
  Page p(QStringLiteral("What is this?"));
  ASSERT_TRUE(p.root);
  ASSERT_FALSE(p.cloud.queries.isEmpty());
  EXPECT_EQ(p.cloud.queries.first(), "What is this?");
}

TEST(DoorsAndSearch, TheSearchPageIsLeftByEscape) {
  SearchCloud cloud;
  registerAiAskSearchScreens();
  QmlHarness h;
  ASSERT_TRUE(h.load(kPageHost, {}, QSize(390, 844)));
  const QVariantMap props{{"companyGuid", "g-7"}, {"companyName", "Shree"}, {"fromYmd", "20250401"},
                          {"toYmd", "20250630"}, {"question", "cement"}, {"call", QVariant::fromValue(cloud.route)}};
  Navigator::instance().replaceAll(ScreenIds::aiAskSearch, props);
  Navigator::instance().open(ScreenIds::aiAskSearch, props);
  ASSERT_TRUE(h.settleUntil([] { return Navigator::instance().depth() == 2; }));
  h.settleLayout();
  QTest::keyClick(h.window(), Qt::Key_Escape);
  EXPECT_TRUE(h.settleUntil([] { return Navigator::instance().depth() == 1; }));
  Navigator::instance().replaceAll(ScreenIds::aiAskSearch, props);
  h.settleLayout();
}

// The field's caret blinks by a timer on the real clock. For the pictures that timer is kept from coming
// due and the caret is turned over as the wall clock turned it: blinked off after the half second a page
// took to settle, and back on in the first look at the larger text, which took a whole blink longer.
struct HeldCaret {
  static constexpr int kHeldFlash = 2 * 3600 * 1000;
  const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
  HeldCaret() { QGuiApplication::styleHints()->setCursorFlashTime(kHeldFlash); }
  ~HeldCaret() { QGuiApplication::styleHints()->setCursorFlashTime(flashTime); }
  static void blink(QQuickWindow* w, int times) {
    QQuickItem* field = findItem(w, QStringLiteral("home-search-editor"));
    ASSERT_NE(field, nullptr);
    int timer = 0;
    for (const auto& t : QAbstractEventDispatcher::instance()->registeredTimers(field))
      if (t.interval == kHeldFlash / 2) timer = t.timerId;
    ASSERT_NE(timer, 0) << "the caret does not blink";
    for (int i = 0; i < times; ++i) {
      QTimerEvent tick(timer);
      QCoreApplication::sendEvent(field, &tick);
    }
  }
};

TEST(DoorsAndSearch, ScreenshotsOfTheSearchPage) {
  const HeldCaret caret;
  for (const bool dark : {false, true}) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    for (const double scale : {1.0, 1.3}) {
      testing_support::run(FontScaleNotifier::instance().setScale(scale));
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        Page p(QStringLiteral("How much cement did we sell in March to Shree Ganesh Hardware & Sons?"), size);
        ASSERT_TRUE(p.root);
        p.h.settleStill();
        HeldCaret::blink(p.h.window(), !dark && scale > 1 && size.width() < 600 ? 2 : 1);
        EXPECT_FALSE(p.h.savePng(QStringLiteral("ai_ask_search_%1_%2x%3_%4")
                                     .arg(dark ? "dark" : "light")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(scale == 1.0 ? "1.0" : "1.3"))
                         .isEmpty());
        EXPECT_TRUE(p.h.warnings().isEmpty()) << p.h.warnings().join('\n').toStdString();
      }
    }
  }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace ai_ask_search_page_test
