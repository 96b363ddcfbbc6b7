// The panel's view offscreen: what the card shows and where, the spinner with animations off, a page pushed
// over the panel on the real navigator, and the panel rotating through the shipped catalogue (screenshots
// loading_panel_*).
#include "core/clock.h"
#include "kits/loading/loading_message_panel.h"
#include "kits/report/views/onb_motion.h"
#include "screen_registry.h"
#include "navigator.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/loading/loading_test_support.h"
#include "tests/support/look_grid.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace loading_panel_view_test {

using namespace std::chrono_literals;
using loading_test::catalogueOf;
using loading_test::evergreen;
using loading_test::ScriptedSources;

// The pages are loaded from the test folder that the build passes in as a macro, so the tests do
// not depend on the working directory.
const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_LOADING_TEST_DIR "/PanelHost.qml"));
const QUrl kRouteRoot = QUrl::fromLocalFile(QStringLiteral(VELMORA_LOADING_TEST_DIR "/RouteRoot.qml"));
const QUrl kCover = QUrl::fromLocalFile(QStringLiteral(VELMORA_LOADING_TEST_DIR "/CoverPage.qml"));

// By the item tree, which holds a repeater's rows too.
QQuickItem* named(QObject* root, const QString& name) {
  // Searches level by level and returns the first match, so the item nearest the root wins if a
  // name occurs twice. A null root, or one that is no item, puts a null in the list, which is
  // skipped, and the result is null.
  QList<QQuickItem*> stack{qobject_cast<QQuickItem*>(root)};
  while (!stack.isEmpty()) {
    QQuickItem* item = stack.takeFirst();
    if (!item) continue;
    if (item->objectName() == name) return item;
    stack << item->childItems();
  }
  return nullptr;
}

// Loads the panel in a real offscreen window on a fake clock. Each test builds its own deck, so
// that it can choose the sources and have a separate deck for each look.
class PanelViewTest : public ::testing::Test {
 protected:
  PanelViewTest() { clock.setAutoAdvance(false); }
  // Animations, brightness and font scale are shared by the process, and the tests below change
  // them. Setting the font scale is asynchronous, so it is waited for before the next test begins.
  ~PanelViewTest() override {
    OnbMotion::setAnimationsOff(false);
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
  // Finds the state object by its type below the given root. It is null if the page did not load
  // or holds no panel, and most callers assert on that before using it.
  static LoadingMessagePanelState* stateIn(QObject* root) {
    return root ? root->findChild<LoadingMessagePanelState*>() : nullptr;
  }
  // Two kinds of time are at work: the fake clock drives the panel in quarter second steps, and
  // the harness then lets the window catch up. Without the settling, positions would still be
  // those from before the message appeared.
  void pass(QmlHarness& h, std::chrono::milliseconds d) {
    for (auto left = d; left > 0ms; left -= 250ms) {
      clock.advance(std::min<std::chrono::milliseconds>(250ms, left));
      for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    }
    h.settle(30);
    h.settleLayout();  // what the checks measure is placed in the layout pass
  }
  // Reads the fixture's own sources, so it says nothing about a test that builds separate ones.
  bool recorded(const QString& id) const {
    const auto v = src.prefs.value(LoadingMessageDeck::historyKey(QStringLiteral("ravi@shop.in")));
    return v && v->toStringList().contains(LoadingMessageDeck::seenId(id));
  }

  FakeClock clock{QDateTime(QDate(2026, 4, 1), QTime(6, 30), Qt::UTC)};
  ScopedClock scopedClock{clock};
  ScriptedSources src;
};

TEST_F(PanelViewTest, TheCardShowsEachLineOfAPersonalMessageInOrderInsideTheCard) {
  // Declared before the harness, so that it is destroyed after it. The panel inside the loaded
  // page points to this deck and must not outlive it.
  LoadingMessageDeck deck(src.sources());
  QmlHarness h;
  h.stepAnimations();
  // The company and period are those of the fact below. With others the fact would not match and
  // the card would show something else or stay hidden.
  QObject* root = h.load(kHost, {{"companyGuid", "guid-1"}, {"fromDate", "20250401"}, {"toDate", "20260331"}},
                         QSize(390, 844));
  ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
  LoadingMessagePanelState* st = stateIn(root);
  ASSERT_TRUE(st);
  st->setDeck(&deck);
  Json fact = loading_test::personalFact("fact.mine", "guid-1", "2026-05-01T00:00:00Z", "anomaly");
  fact["title"] = "A sale well above the usual";
  fact["body"] = "One bill this month is far larger than the customer's other bills.";
  // A negative amount, to check that the card shows it without a sign and with Dr behind it:
  // -1250.5 becomes ₹1,250.50 Dr.
  fact["money"] = -1250.5;
  fact["basis"] = "From your synced sales vouchers.";
  fact["instruction"] = "Open the bill to check it.";
  // The set is given before the clock moves, so the pick at one second already finds it.
  st->setPreparedSet(PreparedLoadingMessages::fromJson(
      Json{{"user_key", "ravi@shop.in"}, {"messages", Json::array({fact})}}, PreparedLoadingMessages::currentSession()));
  // Stops a quarter second short of the pick, so the card must be in the tree but hidden. The next
  // quarter second brings it up.
  pass(h, 750ms);
  EXPECT_FALSE(named(root, "loadingMessageCard")->isVisible());
  pass(h, 250ms);
  QQuickItem* card = named(root, "loadingMessageCard");
  ASSERT_TRUE(card && card->isVisible());

  // Listed from top to bottom as they must appear, because the loop below checks each line against
  // the one before it.
  const std::vector<std::pair<const char*, QString>> lines = {
      {"loadingMessageTitle", "A sale well above the usual"},
      {"loadingMessageBody", "One bill this month is far larger than the customer's other bills."},
      {"loadingMessageMoney", QStringLiteral("₹1,250.50 Dr")},
      {"loadingMessagePeriod", "01-Apr-2025 to 31-Mar-2026"},
      {"loadingMessageBasis", "From your synced sales vouchers."},
      {"loadingMessageInstruction", "Open the bill to check it."},
  };
  // The lower edge of the line before, in the card's coordinates. It starts at the card's top, and
  // each line must begin at or below it. Half a pixel is allowed throughout for rounding.
  double bottom = 0;
  for (const auto& [name, text] : lines) {
    QQuickItem* line = named(root, QString::fromLatin1(name));
    ASSERT_TRUE(line && line->isVisible()) << name;
    EXPECT_EQ(line->property("text").toString(), text) << name;
    // Each line is measured in the card's coordinates, since its own x and y are relative to its
    // parent and could not be compared with the card's edges.
    const QRectF r = line->mapRectToItem(card, QRectF(0, 0, line->width(), line->height()));
    EXPECT_GE(r.top(), bottom - 0.5) << name << " overlaps the line above";
    EXPECT_GE(r.left(), 16 - 0.5) << name;
    EXPECT_LE(r.right(), card->width() - 16 + 0.5) << name;
    bottom = r.bottom();
  }
  EXPECT_LE(bottom, card->height() - 16 + 0.5);
  QQuickItem* panel = named(root, "loadingMessagePanel");
  EXPECT_NEAR(card->mapToItem(panel, QPointF(0, 0)).x(), 16, 0.5) << "not compact: 16 around";
  EXPECT_LE(card->mapRectToItem(panel, QRectF(0, 0, card->width(), card->height())).bottom(), panel->height() - 16 + 0.5);

  // In no page of the navigator, the panel counts as on top: three seconds read it.
  pass(h, 3s);
  // The personal message is recorded through the same history as a tip, and the card stays up
  // after it.
  EXPECT_TRUE(recorded("fact.mine"));
  EXPECT_TRUE(card->isVisible());
  h.savePng(QStringLiteral("loading_panel_personal_light_390x844"));
}

TEST_F(PanelViewTest, WithAnimationsOffTheWaitingRowIsTheTextAlone) {
  // Both settings run through the same checks, so the row without a spinner is compared with the
  // normal one and the label's shift from 30 to 0 is seen to come from the setting alone.
  for (const bool off : {false, true}) {
    // Set before the page is loaded, so this covers a panel that is created with animations
    // already off.
    OnbMotion::setAnimationsOff(off);
    LoadingMessageDeck deck(src.sources());
    QmlHarness h;
    h.stepAnimations();
    QObject* root = h.load(kHost, {{"compact", true}}, QSize(390, 844));
    ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    stateIn(root)->setDeck(&deck);
    h.settle(30);
    QQuickItem* spinner = named(root, "loadingSpinner");
    QQuickItem* label = named(root, "loadingLabel");
    ASSERT_TRUE(spinner && label);
    EXPECT_EQ(spinner->isVisible(), !off);
    EXPECT_EQ(label->x(), off ? 0 : 30) << "18 of spinner and a gap of 12";
    EXPECT_EQ(label->property("text").toString(), "Preparing your bill…");
    EXPECT_NEAR(named(root, "loadingWaitingRow")->mapToItem(named(root, "loadingMessagePanel"), QPointF(0, 0)).x(), 12,
                0.5)
        << "compact: 12 around";
  }
}

// The same rule as with a scripted place, but here the real navigator decides whether the panel is
// on top.
TEST_F(PanelViewTest, APagePushedOverThePanelStopsTheReadCountUntilItIsClosed) {
  // The navigator opens pages by registered name, so both must be registered before the first
  // open.
  ScreenRegistry::registerScreen(QStringLiteral("loadingTestPage"), kHost);
  ScreenRegistry::registerScreen(QStringLiteral("loadingTestCover"), kCover);
  LoadingMessageDeck deck(src.sources());
  QmlHarness h;
  h.stepAnimations();
  ASSERT_NE(h.load(kRouteRoot, {}, QSize(390, 844)), nullptr) << h.warnings().join('\n').toStdString();
  Navigator::instance().open(QStringLiteral("loadingTestPage"));
  h.settle(30);
  // Kept so that the test can later tell that the pop uncovered this same page. A newly built page
  // would have a new panel, and its count would start at zero for another reason.
  QObject* page = Navigator::instance().currentPage();
  LoadingMessagePanelState* st = stateIn(page);
  ASSERT_TRUE(st);
  // The page was created by the navigator, so the deck can be handed over only now. The clock has
  // not moved yet, so the first pick already uses it.
  st->setDeck(&deck);
  pass(h, 1s);
  ASSERT_TRUE(st->messageShown());
  pass(h, 1s);
  // One second after the message appeared makes four ticks, which gives the cover something to
  // reset.
  EXPECT_EQ(st->readTicks(), 4);

  Navigator::instance().open(QStringLiteral("loadingTestCover"));
  pass(h, 250ms);
  EXPECT_EQ(st->readTicks(), 0);
  pass(h, 5s);
  // More than the three seconds a reading takes, so a count that still ran under the cover would
  // have recorded the message.
  EXPECT_EQ(st->readTicks(), 0);
  EXPECT_FALSE(recorded("tip.one"));
  EXPECT_TRUE(st->messageShown()) << "covered, it stays lent";

  Navigator::instance().pop();
  h.settle(30);
  ASSERT_EQ(Navigator::instance().currentPage(), page);
  // Eleven ticks since the cover went. If the earlier four had been kept, the message would be
  // recorded by now.
  pass(h, 2750ms);
  EXPECT_FALSE(recorded("tip.one"));
  pass(h, 250ms);
  EXPECT_TRUE(recorded("tip.one"));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A card for each topic the screens pass and one for a message without a topic, then the slow line, in both
// themes, at phone and desktop size, at both text scales.
TEST_F(PanelViewTest, RotatingThroughTheShippedCatalogue) {
  // Reads the real catalogue through the default sources and hands the same bytes to the scripted
  // ones below, so the texts are the shipped ones while the user and the pick stay under the
  // test's control.
  const QByteArray shipped = testing_support::run(LoadingDeckSources::defaults()->readCatalogue());
  const std::vector<LoadingMessage> catalogue = LoadingMessageDeck::readCatalogue(shipped);
  // The index of the first message without topics, found in the order in which the catalogue is
  // read. It equals the size if there is none, and the assertion then stops the test before the
  // index is used.
  std::size_t firstWithoutTopic = 0;
  while (firstWithoutTopic < catalogue.size() && !catalogue[firstWithoutTopic].topics().isEmpty()) ++firstWithoutTopic;
  ASSERT_LT(firstWithoutTopic, catalogue.size());
  // "none" has to come last. Its panel stays up for twelve seconds, long enough for its message to
  // be read, while the others close after about one second and leave nothing in the history for
  // the next topic.
  const QStringList topics = {"sales", "vouchers", "search", "customer", "question_bank", "supplier", "none"};

  for (const auto& [dark, size, scale] : themeLooks()) {
    // Applied before the page is loaded, so the first layout already has the right theme and text
    // scale. The fixture's destructor puts both back.
    applyAppLook(dark, scale);
    // Makes each screenshot's name unique to its look. A dark look of 390 by 844 with enlarged
    // text gives dark_390x844_x1.3, and at normal scale the last part is left out.
    const QString variant = QStringLiteral("%1_%2x%3%4")
                                .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                .arg(size.width())
                                .arg(size.height())
                                .arg(scale > 1 ? QStringLiteral("_x1.3") : QString());
    // New sources for each look, so a message read in one look is not held back in the next.
    ScriptedSources s;
    s.catalogue = shipped;
    LoadingMessageDeck deck(s.sources());
    for (const QString& topic : topics) {
      SCOPED_TRACE((topic + u' ' + variant).toStdString());
      // Each topic's first message; for "none", the first message that names no topic.
      s.pickIndex = topic == u"none" ? firstWithoutTopic : 0;
      QmlHarness h;
      h.stepAnimations();
      QObject* root = h.load(kHost, {{"topic", topic}, {"label", QStringLiteral("Preparing your answer…")}}, size);
      ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
      LoadingMessagePanelState* st = stateIn(root);
      st->setDeck(&deck);
      pass(h, 1s);
      ASSERT_TRUE(st->messageShown());
      const LoadingMessage& m = st->shownLease()->message();
      // Confirms that the picked index led to the intended message, since a wrong pick would still
      // give a tidy card and a screenshot under the wrong name.
      if (topic == u"none") EXPECT_TRUE(m.topics().isEmpty());
      else EXPECT_TRUE(m.topics().contains(topic));

      QQuickItem* card = named(root, "loadingMessageCard");
      double bottom = 0;
      for (const char* name : {"loadingMessageTitle", "loadingMessageBody", "loadingMessageInstruction"}) {
        QQuickItem* line = named(root, QString::fromLatin1(name));
        // Not every message has an instruction. A hidden line is skipped and leaves the lower edge
        // where it was, so the last visible line is the one checked against the card's bottom.
        if (!line->isVisible()) continue;
        const QRectF r = line->mapRectToItem(card, QRectF(0, 0, line->width(), line->height()));
        EXPECT_GE(r.top(), bottom - 0.5) << name;
        EXPECT_LE(r.right(), card->width() - 16 + 0.5) << name;
        // The content width is what the text needs and the width is what it was given. A larger
        // content width means the text runs beyond its line, which the check on the right edge
        // would not notice.
        EXPECT_LE(line->property("contentWidth").toDouble(), line->width() + 0.5) << name << " is cut";
        bottom = r.bottom();
      }
      EXPECT_LE(bottom, card->height() - 16 + 0.5);
      // Checked against the window and not the panel, since a card can fit its panel and still run
      // off the bottom of a small screen at the large text scale.
      EXPECT_LE(card->mapRectToScene(QRectF(0, 0, card->width(), card->height())).bottom(), size.height());
      // Measured on the window as drawn, so it covers the colours of this theme with this
      // message's text.
      const auto contrast = text_contrast::measure(h.window());
      EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
      EXPECT_FALSE(h.savePng(QStringLiteral("loading_panel_%1_%2").arg(topic, variant)).isEmpty());

      if (topic == u"none") {
        // One second has passed already, so eleven more reach the twelve at which the slow line
        // comes.
        pass(h, 11s);
        EXPECT_TRUE(st->slow());
        QQuickItem* slowLine = named(root, "loadingSlowLine");
        ASSERT_TRUE(slowLine && slowLine->isVisible());
        // In the card's coordinates the top edge is zero, so a lower edge at or below zero means
        // that the line ends before the card begins.
        const QRectF r = slowLine->mapRectToItem(card, QRectF(0, 0, slowLine->width(), slowLine->height()));
        EXPECT_LE(r.bottom(), 0.5) << "the slow line sits above the card";
        EXPECT_FALSE(h.savePng(QStringLiteral("loading_panel_slow_%1").arg(variant)).isEmpty());
      }
      // Checked for each topic and look, so a QML warning is reported with the combination that
      // caused it.
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
  }
}

}  // namespace loading_panel_view_test
