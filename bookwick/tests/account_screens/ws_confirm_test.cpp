// The are-you-sure dialog answers true only for its confirm button, and shows what will be lost in a
// red strip only when told.
#include "tests/support/animations_done.h"
#include "kits/workspace/ws_confirm.h"
#include "kits/base/app_colors.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace ws_confirm_test {

// Drives the are-you-sure dialog by taps and keys inside a real QML window and checks the answer
// its coroutine gives back. Most tests go through ask, which opens the dialog, hands the open
// window to a callback and returns the answer as an optional, so silence stays distinct from a
// false. The tests that tear down the window, delete the screen or reuse one root start the
// coroutine themselves, since they need a hold on those objects while the question is still open.
const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_ACCOUNT_SCREENS_TEST_DIR "/DialogHost.qml"));

// The last two fields are the consequence and its icon; with no icon named, the strip is expected
// to show "report".
WsConfirm deleteAsk() {
  return {QStringLiteral("Delete workspace?"), QStringLiteral("Gupta Traders and its cloud data go for everyone."),
          QStringLiteral("Delete"), QStringLiteral("Cancel"), QStringLiteral("trash"),
          QStringLiteral("Synced books of 3 companies are removed."), std::nullopt};
}

// Opens the dialog at `width`, runs `act` on the open window, and gives the answer (none if it never came).
std::optional<bool> ask(int width, const std::function<void(QmlHarness&)>& act, const QString& shot = {},
                        WsConfirm question = deleteAsk()) {
  // Declared first so that it is destroyed last, after the answer and the coroutine's task.
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(kHost, {}, QSize(width, 640));
  EXPECT_NE(root, nullptr);
  // ASSERT_NE can't be used here, because it returns nothing and this function has a value to
  // return.
  if (!root) return std::nullopt;
  std::optional<bool> answer;
  // The coroutine reads its captures through this lambda object, so the lambda needs a name and
  // must live as long as the task; a temporary would leave them dangling at the first suspension.
  auto run = [&]() -> QCoro::Task<void> {
    answer = co_await showWsConfirm(qobject_cast<QQuickItem*>(root), question);
  };
  auto task = run();
  animations_done::settle(h);  // past the colour changes' 200 ms
  EXPECT_TRUE(visibleNamed(h.window()->contentItem(), QStringLiteral("wsConfirmTitle")));
  if (!shot.isEmpty()) h.savePng(shot);
  act(h);
  // If no answer comes the result stays nullopt, which equals neither true nor false, so a test
  // expecting false can't pass on a dialog that never replied.
  h.settleUntil([&] { return answer.has_value(); });
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  return answer;
}

// Gives the first visible item of that name, or null when there is none or all are hidden.
QQuickItem* shown(QmlHarness& h, const char* name) {
  for (auto* item : itemsNamed(h.window()->contentItem(), QString::fromLatin1(name)))
    if (item->isVisible()) return item;
  return nullptr;
}

// A failed ASSERT leaves only this helper; the calling test carries on.
void tapNamed(QmlHarness& h, const char* name) {
  QQuickItem* item = shown(h, name);
  ASSERT_NE(item, nullptr) << name;
  tapItem(item);
}

TEST(WsConfirmTest, OnlyTheConfirmButtonAnswersTrue) {
  EXPECT_EQ(ask(1200, [](QmlHarness& h) { tapNamed(h, "wsConfirmButton"); }), std::optional<bool>(true));
  EXPECT_EQ(ask(700, [](QmlHarness& h) { tapNamed(h, "wsCancelButton"); }), std::optional<bool>(false));
}

TEST(WsConfirmTest, ATapOutsideOrTheBackKeyAnswersFalse) {
  // The card is 520 wide and keeps about 24 from the top, so a tap at (3, 3) lands outside it.
  EXPECT_EQ(ask(1200, [](QmlHarness& h) { tapAt(h.window(), QPointF(3, 3)); }), std::optional<bool>(false));
  EXPECT_EQ(ask(1200, [](QmlHarness& h) { pressKey(h.window(), Qt::Key_Escape); }), std::optional<bool>(false));
}

TEST(WsConfirmTest, ADialogTornDownWithItsScreenAnswersFalse) {
  // Held by pointer so the window and engine can be destroyed mid-test while the answer outlives
  // them.
  auto h = std::make_unique<QmlHarness>();
  h->stepAnimations();
  QObject* root = h->load(kHost, {}, QSize(700, 640));
  ASSERT_NE(root, nullptr);
  std::optional<bool> answer;
  auto run = [&]() -> QCoro::Task<void> { answer = co_await showWsConfirm(qobject_cast<QQuickItem*>(root), deleteAsk()); };
  auto task = run();
  h->settle(50);
  // Shows that the false checked below comes from the teardown and not from something earlier.
  ASSERT_FALSE(answer.has_value());
  h.reset();
  // The harness is gone and can't settle, so the event loop is pumped by hand, at most 20 rounds.
  for (int i = 0; i < 20 && !answer; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(answer, std::optional<bool>(false));
}

TEST(WsConfirmTest, AScreenClosedUnderTheDialogTakesItAlongAndAnswersFalse) {
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(kHost, {}, QSize(700, 640));
  ASSERT_NE(root, nullptr);
  QQmlComponent screenComponent(&h.engine());
  screenComponent.setData("import QtQuick\nItem { anchors.fill: parent }", QUrl());
  QPointer<QQuickItem> screen = qobject_cast<QQuickItem*>(screenComponent.create());
  ASSERT_NE(screen, nullptr);
  // This sets the visual parent only, not an owner, so the test still has to delete the item
  // itself.
  screen->setParentItem(qobject_cast<QQuickItem*>(root));
  std::optional<bool> answer;
  auto run = [&]() -> QCoro::Task<void> { answer = co_await showWsConfirm(screen, deleteAsk()); };
  auto task = run();
  animations_done::settle(h);
  ASSERT_NE(shown(h, "wsConfirmTitle"), nullptr);
  // Only the screen goes; the window stays, so a leftover dialog or a QML warning can still be
  // seen.
  delete screen.data();
  h.settleUntil([&] { return answer.has_value(); });
  EXPECT_EQ(answer, std::optional<bool>(false));
  EXPECT_EQ(shown(h, "wsConfirmTitle"), nullptr) << "the dialog went with its screen";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Asked and dismissed many times over one screen, no dialog is left behind.
TEST(WsConfirmTest, RepeatedQuestionsLeaveNoDialogsBehind) {
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(kHost, {}, QSize(700, 640));
  ASSERT_NE(root, nullptr);
  for (int i = 0; i < 12; ++i) {
    std::optional<bool> answer;
    auto run = [&]() -> QCoro::Task<void> { answer = co_await showWsConfirm(qobject_cast<QQuickItem*>(root), deleteAsk()); };
    auto task = run();
    h.settle(20);
    // Even rounds press Return and odd ones Escape. Return must leave the question open, so Cancel
    // is then tapped; had it confirmed, the answer would be true and the round would fail.
    pressKey(h.window(), i % 2 ? Qt::Key_Escape : Qt::Key_Return);  // the back key, or nothing on Return
    if (!answer) tapNamed(h, "wsCancelButton");
    h.settleUntil([&] { return answer.has_value(); });
    ASSERT_EQ(answer, std::optional<bool>(false)) << i;
  }
  h.settle(50);
  // Searches the QObject tree, so a dialog that was hidden but not deleted is found too.
  EXPECT_TRUE(root->findChildren<QObject*>(QStringLiteral("wsConfirmDialog")).isEmpty());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// With and without a consequence, at both widths and text scales: the strip, its icon and the card's size.
TEST(WsConfirmTest, TheRedStripShowsOnlyWithAConsequence) {
  struct Case {
    const char* tag;
    std::optional<QString> consequence, icon;
    const char* expectedIcon;
  } const cases[] = {{"plain", std::nullopt, std::nullopt, nullptr},
                     {"consequence", QStringLiteral("Synced books of 3 companies are removed."), std::nullopt, "report"},
                     {"own_icon", QStringLiteral("Their invitation link stops working."), QStringLiteral("mail"), "mail"}};
  // Three cases at two widths and two scales make 12 dialogs, each in its own harness.
  for (const auto& c : cases)
    for (const int width : {700, 1200})
      for (const double scale : {1.0, 1.3}) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(width) + " x" + std::to_string(scale));
        LookScope look(false, scale);
        WsConfirm q = deleteAsk();
        q.consequence = c.consequence;
        q.consequenceIcon = c.icon;
        // Each combination gets its own picture name: plain at 700 and 1.3 gives
        // ws_confirm_plain_700_x1.3, and scale 1.0 adds no suffix.
        const QString shot = QStringLiteral("ws_confirm_%1_%2%3")
                                 .arg(QLatin1String(c.tag))
                                 .arg(width)
                                 .arg(scale > 1 ? QStringLiteral("_x1.3") : QString());
        const auto answer = ask(
            width,
            [&](QmlHarness& h) {
              QQuickItem* strip = shown(h, "wsConfirmConsequence");
              EXPECT_EQ(strip != nullptr, c.consequence.has_value());
              if (strip) {
                EXPECT_EQ(strip->property("color").value<QColor>(), AppColors::dangerBg());
                EXPECT_EQ(itemsNamed(strip, QStringLiteral("ws-dialog-strip-icon")).value(0)->property("name").toString(),
                          QString::fromLatin1(c.expectedIcon));
                EXPECT_EQ(itemsNamed(strip, QStringLiteral("ws-dialog-strip-text")).value(0)->property("text").toString(),
                          *c.consequence);
              }
              QQuickItem* card = shown(h, "ws-dialog-card");
              // On failure this leaves the callback before Cancel is tapped, so the answer check
              // after ask fails as well.
              ASSERT_NE(card, nullptr);
              EXPECT_NEAR(card->width(), 520, 0.5);
              const QRectF box = sceneRect(card);
              // The window is 640 high, so the card must lie between 24 and 616, give or take half
              // a unit, even with the larger text and the strip.
              EXPECT_GE(box.top(), 24 - 0.5);
              EXPECT_LE(box.bottom(), 640 - 24 + 0.5);
              EXPECT_EQ(shown(h, "wsConfirmButton")->property("color").value<QColor>(), AppColors::dangerFg());
              // The callback has to answer the dialog itself, as ask waits for that once it
              // returns.
              tapNamed(h, "wsCancelButton");
            },
            shot, q);
        EXPECT_EQ(answer, std::optional<bool>(false));
      }
}

}  // namespace ws_confirm_test
